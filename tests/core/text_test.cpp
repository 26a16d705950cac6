// The shared number rounding of route points, click targets and member
// distances: decimals from the exact binary value, exact halves to even,
// whatever the C library's number format.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/text.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

TEST(TextRound2, TwoDecimalsHalvesToEven) {
    const struct {
        double in, out;
    } cases[] = {
        {0.125, 0.12},  {0.375, 0.38},   {-0.125, -0.12},       // exact halves
        {2.675, 2.67},  {1.005, 1.0},    {10.126, 10.13},       // just below / above a half in binary
        {9653.25, 9653.25}, {16.666666, 16.67}, {-33.335, -33.34},
        {123456789.125, 123456789.12}, {1e300, 1e300}, {0.004, 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(text::round2(c.in), c.out) << c.in;
    EXPECT_TRUE(std::signbit(text::round2(-0.001)));  // -0.00
    EXPECT_TRUE(std::isnan(text::round2(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(text::round2(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
    test::ScopedCommaNumericLocale comma;
    if (comma.active()) {
        EXPECT_EQ(text::round2(2.675), 2.67);
    }
}

// The allocation-free rounding gives the number the fixed text reads back
// as, at every precision, halves and non-finite values included.
TEST(TextRoundTo, IsTheFixedTextReadBack) {
    const double values[] = {0.05, 0.15, 0.25, 2.5, 3.5, 14.95, 15.0, 15.049999, 1.005, -0.05, -2.45,
                             123456.75, 1e17 + 0.5, 5e-324, std::numeric_limits<double>::max()};
    for (int decimals : {0, 1, 2, 3})
        for (double v : values)
            EXPECT_EQ(text::round_to(v, decimals), text::fixed(v, decimals).toDouble()) << v << " at " << decimals;
    EXPECT_EQ(text::round_to(0.25, 1), 0.2);
    EXPECT_EQ(text::round_to(0.35, 1), 0.3);  // 0.34999... in binary
    EXPECT_TRUE(std::isnan(text::round_to(std::numeric_limits<double>::quiet_NaN(), 1)));
    EXPECT_EQ(text::round_to(std::numeric_limits<double>::infinity(), 1), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace orvex

// Outside text in a dialog, notice, tip or status text: one plain line of
// at most the cap, counted in code points, "…" marking a cut; only the
// kept part is read.
TEST(TextShownLine, OnePlainLineOfAtMostTheCap) {
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    const struct {
        QString in;
        qsizetype cap;
        QString out;
        bool cut;
    } cases[] = {
        {QStringLiteral("Ayla"), 4, QStringLiteral("Ayla"), false},
        {QStringLiteral("Ayla!"), 4, QStringLiteral("Ayla…"), true},
        {QStringLiteral("A\u202Eyla"), 48, QStringLiteral("A yla"), false},
        {QStringLiteral("A\u2028B"), 2, QStringLiteral("A …"), true},
        {QStringLiteral("{1} %1 <b>x</b>"), 48, QStringLiteral("{1} %1 <b>x</b>"), false},
        {clef + clef + clef, 2, clef + clef + QStringLiteral("…"), true},
        {QString(), 4, QString(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvex::text::shown_line(c.in, c.cap), c.out) << c.in.toStdString();
        EXPECT_EQ(orvex::text::cut_when_shown(c.in, c.cap), c.cut) << c.in.toStdString();
    }
    const QString huge(100 * 1024, u'x');
    EXPECT_EQ(orvex::text::shown_line(huge).size(), orvex::text::SHOWN_NAME_CHARS + 1);
}

TEST(TextGrouped, CommasEveryThreeDigitsFromTheRight) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},          {999, "999"},           {1000, "1,000"},
        {1234567, "1,234,567"}, {-1200, "-1,200"}, {-999, "-999"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, want] : cases) EXPECT_EQ(orvex::text::grouped(n), QString::fromLatin1(want)) << n;
}

// Outside text in one log line: nothing in it may start a second line on
// screen or turn the direction of what follows. Our own isolates are added
// after the text is made plain.
TEST(TextPlainLine, LineBreaksAndDirectionControlsBecomeBlanks) {
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("P\u2028[!] x"), QStringLiteral("P [!] x")},
        {QStringLiteral("a\u2029b"), QStringLiteral("a b")},
        {QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee"), QStringLiteral(" a b c d e")},
        {QStringLiteral("\u2066x\u2067y\u2068z\u2069"), QStringLiteral(" x y z ")},
        {QStringLiteral("tab\there\nand\r\x7f"), QStringLiteral("tab here and  ")},
        {QStringLiteral("\u200Ejoin\u200F \u2065 \u206A"), QStringLiteral(" join  \u2065 \u206A")},
        {QStringLiteral("a\u061Cb\u200Fc"), QStringLiteral("a b c")},
        {QStringLiteral("Gölge Lonca 龍 مرحبا"), QStringLiteral("Gölge Lonca 龍 مرحبا")},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(orvex::text::plain_line(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(orvex::text::ltr_isolate(orvex::text::plain_line(u"\u2066a")), QStringLiteral("\u2066 a\u2069"));
}
