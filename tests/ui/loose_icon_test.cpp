// The loose images beside the program as a style sheet names them: the
// bytes read through the one reader, kept as a resource Qt reads from
// memory, whatever stands at the path (a FIFO is never waited on, a folder
// gives nothing, a link is followed); and the compiled resource form that
// carries them, read back by Qt itself.

#include "ui/loose_icon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "tests/fifo_release.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
#include "ui/memory_resource.h"

using namespace orvex;

namespace {

// What Qt reads at `url`; nullopt when it opens nothing there.
std::optional<QByteArray> read_url(const QString& url) {
    QFile f(url);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

QByteArray every_byte(int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i)
        for (int b = 0; b < 256; ++b) out.append(char(b));
    return out;
}

}  // namespace

TEST(MemoryResource, QtReadsTheFileItWasGivenAndNothingOnceItGoes) {
    const struct {
        const char* what;
        QString name;
        QByteArray bytes;
    } cases[] = {
        {"an image's text", QStringLiteral("chevron_down.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
        {"every byte, many times", QStringLiteral("arrow.png"), every_byte(4000)},
        {"a name outside ASCII", QStringLiteral("ok_ğüş_أ.png"), "x"},
        {"nothing", QStringLiteral("empty.svg"), QByteArray()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = QStringLiteral("/orvex/memory-test/%1").arg(n++);
        QString url;
        {
            MemoryResource r(root, c.name, c.bytes);
            ASSERT_TRUE(r.ok());
            url = r.url();
            EXPECT_EQ(url, QLatin1Char(':') + root + QLatin1Char('/') + c.name);
            EXPECT_EQ(read_url(url), std::optional<QByteArray>(c.bytes));
            EXPECT_TRUE(QFileInfo(QLatin1Char(':') + root).isDir());
            EXPECT_FALSE(read_url(QLatin1Char(':') + root + QStringLiteral("/other.png")).has_value());
        }
        EXPECT_FALSE(read_url(url).has_value());
    }
    // A name that is no file's of a folder, or a root that is no folder, is not taken.
    EXPECT_FALSE(MemoryResource(QStringLiteral("/orvex/memory-test/x"), QStringLiteral("a/b.png"), "x").ok());
    EXPECT_FALSE(MemoryResource(QStringLiteral("orvex/memory-test/y"), QStringLiteral("b.png"), "x").ok());
    EXPECT_FALSE(MemoryResource(QStringLiteral("/orvex/memory-test/z"), QString(), "x").ok());
}

// Qt draws an image a sheet names from the kept bytes: the resource is
// decoded as the file would be.
TEST(LooseSheetUrl, AnImageIsDrawnFromTheBytesRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(5, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("arrow.png"));
    ASSERT_TRUE(red.save(path));
    const std::optional<QString> url = loose_sheet_url(path);
    ASSERT_TRUE(url.has_value());
    ASSERT_TRUE(QFile::remove(path));  // gone from the disk: drawn from memory
    const QIcon icon(*url);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(QSize(5, 3)).toImage().pixelColor(2, 1), QColor(Qt::red));
}

// What may stand at a loose image's path: each gives its url within a
// moment, holding what a read of it gives; Qt is given only the url.
TEST(LooseSheetUrl, WhatStandsAtThePathGivesItsBytesOrNothingAndNeverWaits) {
    const QByteArray kept = "<svg kept/>";
    const struct {
        const char* what;
        std::function<bool(const QString& path, const QString& dir)> make;
        std::optional<QByteArray> gives;  // nullopt: no url (nothing stands there)
    } cases[] = {
        {"nothing", [](const QString&, const QString&) { return true; }, std::nullopt},
        {"a regular file",
         [&](const QString& p, const QString&) {
             test::write_all(p, kept);
             return true;
         },
         kept},
        {"a FIFO",
         [](const QString& p, const QString&) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         QByteArray()},
        {"a folder", [](const QString& p, const QString&) { return QDir().mkpath(p + "/inside"); }, QByteArray()},
        // A shipped file may be a link: followed.
        {"a link to a file",
         [&](const QString& p, const QString& d) {
             test::write_all(d + "/real.svg", kept);
             return QFile::link(d + "/real.svg", p);
         },
         kept},
        {"a link to nothing",
         [](const QString& p, const QString& d) { return QFile::link(d + "/gone.svg", p); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("chevron_down.svg"));
        ASSERT_TRUE(c.make(path, dir.path()));
        // A reader waiting on a FIFO there is let go after 3 s.
        const test::FifoRelease release(path);
        QElapsedTimer t;
        t.start();
        const std::optional<QString> url = loose_sheet_url(path);
        // A margin: a moment when quiet.
        EXPECT_LT(test::timed_figure("loose sheet url", t.elapsed()), 2500);
        ASSERT_EQ(url.has_value(), c.gives.has_value());
        if (!url) continue;
        EXPECT_TRUE(url->startsWith(QStringLiteral(":/orvex/loose/"))) << url->toStdString();
        EXPECT_TRUE(url->endsWith(QStringLiteral("/chevron_down.svg"))) << url->toStdString();
        EXPECT_EQ(read_url(*url), c.gives);
    }
}

// The url names the bytes as read then: the same bytes name the same url,
// a file changed since names another, and the earlier one still holds
// what it held (a sheet made before draws as it did).
TEST(LooseSheetUrl, TheUrlNamesTheBytesAsRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chevron_down.svg"));
    test::write_all(path, "<svg first/>");
    const std::optional<QString> first = loose_sheet_url(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(loose_sheet_url(path), first);
    test::write_all(path, "<svg second/>");
    const std::optional<QString> second = loose_sheet_url(path);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second, first);
    EXPECT_EQ(read_url(*first), std::optional<QByteArray>("<svg first/>"));
    EXPECT_EQ(read_url(*second), std::optional<QByteArray>("<svg second/>"));
}

// Images past the bound are taken as ones that give nothing; those kept
// still hold their bytes, and an object's images go with it.
TEST(SheetImages, PastTheBoundAnImageGivesNothingAndTheKeptOnesStay) {
    QString first;
    QString past;
    {
        SheetImages images(3);
        first = images.url_of(QStringLiteral("a.svg"), "<svg 0/>");
        for (int i = 1; i < 3; ++i) EXPECT_FALSE(images.url_of(QStringLiteral("a.svg"), "<svg " + QByteArray::number(i) + "/>").isEmpty());
        EXPECT_EQ(images.size(), 3);
        past = images.url_of(QStringLiteral("a.svg"), "<svg 3/>");
        EXPECT_EQ(read_url(past), std::optional<QByteArray>(QByteArray()));
        // Taken once: every image past the bound under that name names it.
        EXPECT_EQ(images.url_of(QStringLiteral("a.svg"), "<svg 4/>"), past);
        EXPECT_EQ(images.size(), 4);
        EXPECT_EQ(read_url(first), std::optional<QByteArray>("<svg 0/>"));
        EXPECT_EQ(images.url_of(QStringLiteral("a.svg"), "<svg 0/>"), first);
        // Another object's urls are its own.
        SheetImages other;
        EXPECT_NE(other.url_of(QStringLiteral("a.svg"), "<svg 0/>"), first);
    }
    EXPECT_FALSE(read_url(first).has_value());
    EXPECT_FALSE(read_url(past).has_value());
}
