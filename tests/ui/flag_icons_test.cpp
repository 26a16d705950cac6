/*
 * Renders icons from `_make_flag_icon` to 22 by 15 images and checks chosen pixels against exact
 * or near colours. `image_of` turns a code into an image, `at` reads an opaque pixel from it, and
 * `expect_frame` checks the border that known and unknown codes share. The tests cover codes
 * without a flag, the layout of five flags, and whether repeated calls give separate but equal
 * icons.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "ui/flag_icons.h"

using namespace orvex;

namespace {

QImage image_of(const QString& code) {
    const QIcon icon = _make_flag_icon(code);
    const QList<QSize> sizes = icon.availableSizes();
    // The icon must hold exactly one size; a mismatch is recorded but the test goes on.
    EXPECT_EQ(sizes, QList<QSize>{QSize(22, 15)}) << code.toStdString();
    return icon.pixmap(QSize(22, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QRgb rgb(const char* hex) { return QColor(QString::fromLatin1(hex)).rgb(); }

// The colour at (x, y), opaque pixels only.
QRgb at(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    EXPECT_EQ(qAlpha(p), 255) << x << "," << y;
    // Alpha is forced to 255 to match what `rgb` returns, so a translucent pixel fails the alpha
    // check above and not the colour comparison as well.
    return p | 0xFF000000u;
}

// The tolerance applies to each channel separately, and alpha is ignored.
bool near(QRgb a, QRgb b, int tol = 6) {
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// The frame is stroked with antialiasing on pixel edges, so it half covers
// the outer rows and columns (and the row and column inside the right and
// bottom edges). On a transparent ground it shows the frame colour itself.
void expect_frame(const QImage& img, bool transparent_ground) {
    // The two loops together touch every outer pixel except the corner (21, 14).
    for (int x = 0; x < 21; ++x) {
        for (int y : {0, 13, 14}) {
            const QRgb p = img.pixel(x, y);
            EXPECT_GT(qAlpha(p), 0) << x << "," << y;
            if (transparent_ground) {
                // Half coverage lowers alpha but keeps the hue, so alpha is dropped before
                // comparing; the tolerance absorbs rounding.
                EXPECT_TRUE(near(QColor::fromRgba(p).rgb(), rgb("#334155"))) << x << "," << y;
            }
        }
    }
    for (int y = 0; y < 14; ++y) {
        for (int x : {0, 20, 21}) EXPECT_GT(qAlpha(img.pixel(x, y)), 0) << x << "," << y;
    }
}

}  // namespace

TEST(FlagIcons, UnknownCodesGiveTheFrameAlone) {
    // Upper case and a trailing space count as unknown: codes are matched exactly.
    for (const char* code : {"xx", "", "TR", "En", "tr "}) {
        const QImage img = image_of(QString::fromLatin1(code));
        ASSERT_EQ(img.size(), QSize(22, 15));
        expect_frame(img, true);
        for (int y = 1; y < 13; ++y)
            for (int x = 1; x < 20; ++x) EXPECT_EQ(qAlpha(img.pixel(x, y)), 0) << code << " " << x << "," << y;
    }
}

TEST(FlagIcons, StripesAndFields) {
    const QImage es = image_of("es");
    for (int y = 1; y < 13; ++y) {
        const QRgb want = y <= 3 ? rgb("#AA151B") : y <= 10 ? rgb("#F1BF00") : rgb("#AA151B");
        EXPECT_EQ(at(es, 10, y), want) << y;
    }
    const QImage ar = image_of("ar");
    for (int y = 1; y < 13; ++y) {
        EXPECT_EQ(at(ar, 3, y), rgb("#EF3340")) << y;
        const QRgb want = y <= 4 ? rgb("#00732F") : y <= 9 ? rgb("#FFFFFF") : rgb("#111827");
        EXPECT_EQ(at(ar, 6, y), want) << y;
        EXPECT_EQ(at(ar, 15, y), want) << y;
    }
    // Column 5 is still red here while column 6 is white in the loop above, which pins the red
    // band's edge at row 7.
    EXPECT_EQ(at(ar, 5, 7), rgb("#EF3340"));

    const QImage vi = image_of("vi");
    EXPECT_EQ(at(vi, 3, 3), rgb("#DA251D"));
    EXPECT_EQ(at(vi, 11, 7), rgb("#FFFF00"));

    const QImage tr = image_of("tr");
    EXPECT_EQ(at(tr, 18, 3), rgb("#E30A17"));
    EXPECT_EQ(at(tr, 6, 7), rgb("#FFFFFF"));    // the crescent's back
    EXPECT_EQ(at(tr, 10, 7), rgb("#E30A17"));   // inside the red disc
    EXPECT_EQ(at(tr, 14, 7), rgb("#FFFFFF"));   // the star

    const QImage en = image_of("en");
    EXPECT_EQ(at(en, 11, 3), rgb("#C8102E"));   // red upright cross
    EXPECT_EQ(at(en, 10, 3), rgb("#C8102E"));
    EXPECT_EQ(at(en, 18, 6), rgb("#C8102E"));   // red cross bar
    EXPECT_EQ(at(en, 18, 7), rgb("#C8102E"));
    EXPECT_EQ(at(en, 9, 3), rgb("#FFFFFF"));    // white border of the cross
    EXPECT_EQ(at(en, 12, 3), rgb("#FFFFFF"));
    EXPECT_EQ(at(en, 18, 5), rgb("#FFFFFF"));
    EXPECT_EQ(at(en, 18, 8), rgb("#FFFFFF"));
    EXPECT_EQ(at(en, 7, 12), rgb("#012169"));   // navy field
    EXPECT_EQ(at(en, 18, 9), rgb("#012169"));
    // The diagonals are white only.
    const QRgb diag = at(en, 4, 3);
    // With a tolerance of 40, each channel must be at least 215, which leaves room for antialiased
    // edges.
    EXPECT_TRUE(near(diag, rgb("#FFFFFF"), 40)) << std::hex << diag;

    // Over a filled flag the frame blends with the colours below, so only its alpha is checked.
    for (const QImage* img : {&es, &ar, &vi, &tr, &en}) expect_frame(*img, false);
}

TEST(FlagIcons, EveryCallPaintsAFreshIdenticalIcon) {
    for (const char* code : {"tr", "en", "ar", "vi", "es", "xx"}) {
        const QIcon a = _make_flag_icon(code);
        const QIcon b = _make_flag_icon(code);
        // Copies of one QIcon share a cache key, so handing out a stored icon would fail here.
        EXPECT_NE(a.cacheKey(), b.cacheKey()) << code;
        EXPECT_EQ(a.pixmap(QSize(22, 15)).toImage(), b.pixmap(QSize(22, 15)).toImage()) << code;
    }
}
