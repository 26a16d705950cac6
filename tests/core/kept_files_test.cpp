// The files a program also holds in memory, written back when they go from
// under it: which losses count (a file removed, its folder removed, its
// folder made anew with another program's file in it), which do not (a
// file never there, one removed on purpose), and the bound on the writes
// (once a loss; a failing write tried again after 1, 2, 4 ... 60 s, never at
// every look).

#include "core/kept_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <vector>

#include "tests/test_support.h"

namespace orvex {
namespace {

using test::read_all;
using test::write_all;

// One entry over `data/a.json` and `data/sub/b.json` of `home`, whose
// write-back writes what it holds (or fails while `failing`).
struct Held {
    test::ScopedUserDir home;
    KeptFiles kept;
    int writes = 0;
    bool failing = false;
    QString a() const { return home.file("data/a.json"); }
    QString b() const { return home.file("data/sub/b.json"); }
    QString data() const { return home.file("data"); }
    QString sub() const { return home.file("data/sub"); }
    void write_both() {
        write_all(a(), "held a");
        write_all(b(), "held b");
    }
    Held(bool on_disk = true) {
        if (on_disk) write_both();
        kept.keep(
            QStringLiteral("both"), [this] { return QStringList{a(), b()}; },
            [this] {
                ++writes;
                if (failing) return false;
                write_both();
                return true;
            });
    }
};

TEST(KeptFiles, WhatCountsAsALossIsWrittenBackOnce) {
    const struct {
        const char* what;
        bool on_disk;  // the files were there when the entry was kept
        std::function<void(Held&)> meanwhile;
        bool lost;
        QStringList lost_files, lost_folders;  // relative to the home
    } cases[] = {
        {"nothing happened", true, [](Held&) {}, false, {}, {}},
        {"one file removed", true, [](Held& h) { ASSERT_TRUE(QFile::remove(h.b())); }, true, {"data/sub/b.json"}, {}},
        {"the data folder removed", true, [](Held& h) { ASSERT_TRUE(QDir(h.data()).removeRecursively()); }, true,
         {"data/a.json", "data/sub/b.json"}, {"data", "data/sub"}},
        {"the data folder made anew, another program's file in it", true,
         [](Held& h) {
             ASSERT_TRUE(QDir(h.data()).removeRecursively());
             write_all(h.a(), "another program's");
         },
         true, {"data/a.json", "data/sub/b.json"}, {"data", "data/sub"}},
        {"a file written over in place", true, [](Held& h) { write_all(h.a(), "edited by hand"); }, false, {}, {}},
        {"files never there, then made by someone", false, [](Held& h) { h.write_both(); }, false, {}, {}},
        {"files never there, the folder removed", false, [](Held& h) { QDir(h.data()).removeRecursively(); }, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Held h(c.on_disk);
        EXPECT_FALSE(h.kept.look());
        c.meanwhile(h);
        EXPECT_EQ(h.kept.look(), c.lost);
        const std::vector<KeptFiles::Done> done = h.kept.write_back(10.0);
        EXPECT_EQ(h.writes, c.lost ? 1 : 0);
        if (!c.lost) {
            EXPECT_TRUE(done.empty());
            continue;
        }
        ASSERT_EQ(done.size(), 1u);
        EXPECT_TRUE(done[0].written);
        QStringList files, folders;
        for (const QString& rel : c.lost_files) files << h.home.file(rel);
        for (const QString& rel : c.lost_folders) folders << h.home.file(rel);
        EXPECT_EQ(done[0].paths, files);
        EXPECT_EQ(done[0].folders, folders);
        EXPECT_EQ(read_all(h.a()), "held a");
        EXPECT_EQ(read_all(h.b()), "held b");
        // Written once: the next looks find nothing new.
        EXPECT_FALSE(h.kept.look());
        EXPECT_TRUE(h.kept.write_back(11.0).empty());
        EXPECT_EQ(h.writes, 1);
    }
}

// A file the program itself removed on purpose is no loss once it takes
// the disk as it stands.
TEST(KeptFiles, AFileRemovedOnPurposeIsNoLoss) {
    Held h;
    ASSERT_TRUE(QFile::remove(h.a()));
    h.kept.take_as_seen();
    EXPECT_FALSE(h.kept.look());
    EXPECT_TRUE(h.kept.write_back(1.0).empty());
    EXPECT_EQ(h.writes, 0);
}

// A write-back that fails is tried again after a wait that doubles up to a
// minute, however often the program looks meanwhile; once written, a new
// loss starts from the first wait.
TEST(KeptFiles, AFailingWriteIsTriedAgainAfterADoublingWait) {
    Held h;
    h.failing = true;
    ASSERT_TRUE(QDir(h.data()).removeRecursively());
    std::vector<double> tried_at;
    std::vector<double> waits;
    // A look and a write-back every 100 ms for ten minutes.
    for (int tick = 0; tick <= 6000; ++tick) {
        const double now = 100.0 + tick * 0.1;
        EXPECT_TRUE(h.kept.look());
        for (const KeptFiles::Done& d : h.kept.write_back(now)) {
            EXPECT_FALSE(d.written);
            tried_at.push_back(now);
            waits.push_back(d.retry_in_s);
        }
    }
    ASSERT_GE(waits.size(), 8u);
    const std::vector<double> first(waits.begin(), waits.begin() + 8);
    EXPECT_EQ(first, (std::vector<double>{1, 2, 4, 8, 16, 32, 60, 60}));
    for (std::size_t i = 1; i < tried_at.size(); ++i) EXPECT_NEAR(tried_at[i] - tried_at[i - 1], waits[i - 1], 0.11);
    EXPECT_LE(h.writes, 16);
    // Written at last; a later loss is tried at once and then after 1 s.
    h.failing = false;
    const std::vector<KeptFiles::Done> last = h.kept.write_back(tried_at.back() + 61.0);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_TRUE(last[0].written);
    EXPECT_FALSE(h.kept.look());
    ASSERT_TRUE(QFile::remove(h.a()));
    h.failing = true;
    EXPECT_TRUE(h.kept.look());
    ASSERT_EQ(h.kept.write_back(2000.0).size(), 1u);
    EXPECT_TRUE(h.kept.write_back(2000.5).empty());
    const std::vector<KeptFiles::Done> again = h.kept.write_back(2001.0);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].retry_in_s, 2.0);
}

// The files of an entry may change (a window's profile follows its
// character): a path it did not name before starts from what stands there.
TEST(KeptFiles, APathNamedAnewStartsFromWhatStandsThere) {
    const test::ScopedUserDir home;
    QString name = QStringLiteral("Ayla");
    int writes = 0;
    KeptFiles kept;
    kept.keep(
        QStringLiteral("profile"), [&] { return QStringList{home.file("profiles/" + name + ".json")}; },
        [&] {
            ++writes;
            return true;
        });
    write_all(home.file("profiles/Ayla.json"), "{}");
    EXPECT_FALSE(kept.look());
    // Another character: Kaan has no profile yet; Ayla's going is no loss of his.
    name = QStringLiteral("Kaan");
    ASSERT_TRUE(QFile::remove(home.file("profiles/Ayla.json")));
    EXPECT_FALSE(kept.look());
    write_all(home.file("profiles/Kaan.json"), "{}");
    EXPECT_FALSE(kept.look());
    ASSERT_TRUE(QFile::remove(home.file("profiles/Kaan.json")));
    EXPECT_TRUE(kept.look());
    EXPECT_EQ(kept.write_back(1.0).size(), 1u);
    EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace orvex
