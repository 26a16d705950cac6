#include "core/updater/download_worker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/crypto.h"
#include "core/i18n/source_text.h"
#include "tests/core/client/rendered_line_check.h"
#include "tests/lock_holder_child.h"
#include "tests/loopback_http_server.h"
#include "tests/test_support.h"
#include "tests/zip_fixture.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

using test::HttpRoute;

struct Outcome {
    QList<int> pct;
    QList<double> done_mb, total_mb;
    QStringList events;  // "progress", "phase:<key>", "done", "failed"
    QString done, failed;  // failed: the failure as an English reader sees it
    SourceText failure;
    bool mismatch = false;
    std::unique_ptr<FileLock> lock;
};

class DownloadWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString z = dir.file("release.zip");
        ASSERT_TRUE(test::write_zip(z, {{"release/prog", crypto::random_bytes(300000), false, false, 0755},
                                        {"release/data/assets.pack", "pack"}}));
        archive = test::read_all(z);
        sha = QString::fromLatin1(crypto::to_hex(crypto::sha256(archive)));
    }
    UpdateInfo info(const QString& path = "/r.zip", qint64 size = 0) const {
        return UpdateInfo{"1.0.5", false, {}, sha, size, server.url(path)};
    }
    void serve(const HttpRoute& r, const QString& path = "/r.zip") { server.set_route(path, r); }
    HttpRoute archive_route(int chunk = 0, int delay = 0) const {
        HttpRoute r;
        r.body = archive;
        r.chunk_size = chunk;
        r.chunk_delay_ms = delay;
        return r;
    }
    Outcome run(const UpdateInfo& i, const std::function<void(DownloadWorker&, Outcome&)>& on_progress = {}) {
        Outcome out;
        DownloadWorker w(i);
        QObject ctx;
        QObject::connect(&w, &DownloadWorker::progress, &ctx, [&](int p, double d, double t) {
            out.pct << p;
            out.done_mb << d;
            out.total_mb << t;
            out.events << "progress";
            if (on_progress) on_progress(w, out);
        });
        QObject::connect(&w, &DownloadWorker::phase, &ctx, [&](const QString& k) { out.events << "phase:" + k; });
        QObject::connect(&w, &DownloadWorker::done, &ctx, [&](const QString& s) {
            out.done = s;
            out.events << "done";
        });
        QObject::connect(&w, &DownloadWorker::failed, &ctx, [&](const SourceText& e, bool digest_mismatch) {
            out.failure = e;
            out.failed = render(e, "en");
            out.mismatch = digest_mismatch;
            out.events << "failed";
        });
        w.start();
        EXPECT_TRUE(test::wait_until([&] { return w.isFinished(); }, 60000));
        test::wait_until([&] { return !out.done.isEmpty() || !out.failed.isEmpty(); }, 2000);
        out.lock = w.take_stage_lock();
        return out;
    }
    QString stage() const { return get_user_data_path("_update_stage"); }

    test::ScopedUserDir dir;
    test::LoopbackHttpServer server;
    QByteArray archive;
    QString sha;
};

TEST_F(DownloadWorkerTest, StreamsVerifiesAndStages) {
    // An earlier archive is overwritten from its start; the stage is reused.
    test::write_all(stage() + "/update.zip", QByteArray(5000000, 'x'));
    serve(archive_route(40000, 5));
    const Outcome r = run(info());
    ASSERT_EQ(r.failed, "");
    EXPECT_EQ(r.done, stage() + "/files/release");
    ASSERT_GE(r.pct.size(), 2);
    for (int i = 1; i < r.pct.size(); ++i) EXPECT_GE(r.pct[i], r.pct[i - 1]);
    EXPECT_EQ(r.pct.back(), 100);
    EXPECT_DOUBLE_EQ(r.done_mb.back(), archive.size() / 1048576.0);
    EXPECT_DOUBLE_EQ(r.total_mb.back(), archive.size() / 1048576.0);
    EXPECT_EQ(r.events.mid(r.events.size() - 2), (QStringList{"phase:verifying", "done"}));
    EXPECT_EQ(r.events.count("progress"), r.pct.size());
    EXPECT_FALSE(QFileInfo::exists(stage() + "/update.zip"));
    EXPECT_EQ(test::read_all(r.done + "/prog").size(), 300000);
    EXPECT_TRUE(QFileInfo(r.done + "/prog").isExecutable());
    // The stage lock is handed over and still held.
    ASSERT_TRUE(r.lock);
    EXPECT_TRUE(r.lock->locked());
    EXPECT_FALSE(FileLock(stage(), 0, FileLock::Hold::Long).locked());
}

// What stands at the archive's path is never written through nor waited
// on: a FIFO (the open would wait for a reader for ever), a link to a file
// of the user's (which keeps its text) and an empty folder lose their name,
// and the download is staged as always.
TEST_F(DownloadWorkerTest, WhatStandsAtTheArchivesPathIsMadeAnew) {
    const QString mine = dir.file("mine.txt");
    test::write_all(mine, "the user's own\n");
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a link to a file of the user's",
         [&](const QString& p) { return ::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(p).constData()) == 0; }},
        {"an empty folder", [](const QString& p) { return QDir().mkpath(p); }},
    };
    serve(archive_route());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(stage()));
        ASSERT_TRUE(c.make(stage() + "/update.zip"));
        // A writer waiting on the FIFO is given a reader after some seconds
        // (which drains what it writes), so the fault shows as a failure,
        // not a hang.
        std::atomic<bool> stop{false};
        std::thread release([&, p = QFile::encodeName(stage() + "/update.zip")] {
            for (int i = 0; i < 600 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const int fd = stop ? -1 : ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            char buf[65536];
            while (!stop) {
                if (fd < 0 || ::read(fd, buf, sizeof buf) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (fd >= 0) ::close(fd);
        });
        QElapsedTimer t;
        t.start();
        const Outcome r = run(info());
        // A margin: well under a second when quiet; a writer waiting on the FIFO is let go after 6 s.
        EXPECT_LT(test::timed_figure("download", t.elapsed()), 5000);
        stop = true;
        release.join();
        EXPECT_EQ(r.failed, "");
        EXPECT_EQ(r.done, stage() + "/files/release");
        EXPECT_EQ(test::read_all(mine), "the user's own\n");
    }
}

TEST_F(DownloadWorkerTest, DigestMismatchAfterVerifyingKeepsTheArchive) {
    serve(archive_route());
    UpdateInfo i = info();
    i.sha256 = QString(64, 'c');
    const Outcome r = run(i);
    EXPECT_TRUE(r.mismatch);
    EXPECT_EQ(r.failed, "Security error: SHA-256 checksum mismatch!");
    EXPECT_EQ(r.events.mid(r.events.size() - 2), (QStringList{"phase:verifying", "failed"}));
    EXPECT_EQ(test::read_all(stage() + "/update.zip"), archive);
    EXPECT_FALSE(r.lock);
    EXPECT_TRUE(FileLock(stage(), 0, FileLock::Hold::Long).locked());  // released after a failure
}

TEST_F(DownloadWorkerTest, FailuresBeforeTheArchiveIsComplete) {
    struct Case {
        const char* what;
        HttpRoute route;
        qint64 size_bytes;
        const char* error_part;  // expected within the error text
    };
    HttpRoute missing;
    missing.status = 404;
    missing.body = "no such release";
    HttpRoute cut = archive_route();
    cut.close_after = archive.size() / 2;
    HttpRoute huge;
    huge.body = QByteArray(3 << 20, 'h');
    huge.send_content_length = false;
    HttpRoute huge_announced;
    huge_announced.body = QByteArray(3 << 20, 'h');
    HttpRoute bad_length = archive_route();
    bad_length.content_length = "12abc";
    HttpRoute error_page;
    error_page.status = 500;
    error_page.body = QByteArray(500000, 'e');
    const Case cases[] = {
        {"404", missing, 0, "Not Found"},
        {"truncated", cut, 0, ""},
        {"truncated, size announced", cut, 100, ""},
        {"larger than announced, no length", huge, 1000, "download larger than the announced size"},
        {"length larger than announced", huge_announced, 1000, "download larger than the announced size"},
        {"malformed content-length", bad_length, 0, ""},
        {"server error", error_page, 0, ""},
    };
    for (const auto& c : cases) {
        serve(c.route);
        const Outcome r = run(info("/r.zip", c.size_bytes));
        EXPECT_TRUE(r.done.isEmpty()) << c.what;
        EXPECT_FALSE(r.failed.isEmpty()) << c.what;
        EXPECT_TRUE(r.failed.contains(QString::fromUtf8(c.error_part))) << c.what << ": " << r.failed.toStdString();
        EXPECT_FALSE(r.events.contains("phase:verifying")) << c.what;
        EXPECT_LE(test::read_all(stage() + "/update.zip").size(), (1 << 20) + 1000 + DownloadWorker::CHUNK_BYTES)
            << c.what;
        if (c.route.status >= 400) {
            EXPECT_EQ(r.pct.size(), 0) << c.what;
        }
    }
}

TEST_F(DownloadWorkerTest, ExpectedTotalWithoutAnyAnnouncedSize) {
    HttpRoute r = archive_route(100000, 5);
    r.send_content_length = false;
    serve(r);
    Outcome out = run(info());
    ASSERT_EQ(out.failed, "");
    ASSERT_FALSE(out.pct.isEmpty());
    for (int p : out.pct) EXPECT_EQ(p, 100);
    for (double t : out.total_mb) EXPECT_DOUBLE_EQ(t, 1 / 1048576.0);
    EXPECT_DOUBLE_EQ(out.done_mb.back(), archive.size() / 1048576.0);
    out.lock.reset();

    // Without content-length the announced size is the expected total.
    const Outcome sized = run(info("/r.zip", archive.size() * 2));
    ASSERT_EQ(sized.failed, "");
    EXPECT_EQ(sized.pct.back(), 50);
    EXPECT_DOUBLE_EQ(sized.total_mb.back(), archive.size() * 2 / 1048576.0);
}

TEST_F(DownloadWorkerTest, RefusesUncheckedOrUnsafeDownloads) {
    serve(archive_route());
    UpdateInfo no_digest = info();
    no_digest.sha256.clear();
    EXPECT_EQ(run(no_digest).failed, "the release carries no SHA-256 digest");
    UpdateInfo elsewhere = info();
    elsewhere.download_url = "http://example.com/r.zip";
    EXPECT_EQ(run(elsewhere).failed, "download address refused: http://example.com/r.zip");
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DownloadWorkerTest, RedirectsStayOnAllowedAddresses) {
    HttpRoute to_cdn;
    to_cdn.status = 302;
    to_cdn.headers = {{"Location", "/cdn/r.zip"}};
    serve(to_cdn, "/r.zip");
    serve(archive_route(), "/cdn/r.zip");
    Outcome first = run(info());
    EXPECT_EQ(first.failed, "");
    first.lock.reset();
    to_cdn.headers = {{"Location", "http://example.com/r.zip"}};
    serve(to_cdn, "/r.zip");
    EXPECT_FALSE(run(info()).failed.isEmpty());
}

TEST_F(DownloadWorkerTest, SecondUpdaterCannotTakeTheStage) {
    serve(archive_route());
    FileLock other(stage(), 0, FileLock::Hold::Long);
    ASSERT_TRUE(other.locked());
    const Outcome r = run(info());
    EXPECT_EQ(r.failed, "another update is already running");
    EXPECT_TRUE(server.requests().isEmpty());
}

// The other updater of the table below: this test program run again,
// holding the stage of the given folder until its input closes.
TEST(StageLockChild, HoldsTheStageAndAThread) {
    const QString dir = qEnvironmentVariable("ORVEX_STAGE_LOCK_CHILD_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "started by DownloadWorkerTest.OnlyALiveUpdaterKeepsTheStage";
    set_user_dir_override(dir);
    FileLock stage(get_user_data_path("_update_stage"), 0, FileLock::Hold::Long);
    ASSERT_TRUE(stage.locked());
    test::hold_until_input_closes();
    set_user_dir_override({});
}

// The stage is kept only by an updater that lives and holds it: a lock file
// left behind, whatever process id it names (a thread of a live program of
// ours, an unrelated program), lets the download go on; one a live updater
// holds refuses it, and is free once that updater ends.
TEST_F(DownloadWorkerTest, OnlyALiveUpdaterKeepsTheStage) {
    serve(archive_route());
    const QString held_dir = dir.file("held");
    QProcessEnvironment env;
    env.insert("ORVEX_STAGE_LOCK_CHILD_DIR", held_dir);
    test::LockHolderChild child("StageLockChild.HoldsTheStageAndAThread", env);
    ASSERT_TRUE(child.started()) << child.output().toStdString();
    const test::LeftLocks left(child);
    std::vector<test::LeftLock> cases = left.cases();
    cases.push_back({"held by a live updater", QByteArray()});
    for (size_t i = 0; i < cases.size(); ++i) {
        const test::LeftLock& c = cases[i];
        SCOPED_TRACE(c.what);
        const bool taken = !c.content.isNull();
        set_user_dir_override(taken ? dir.file(QStringLiteral("left%1").arg(i)) : held_dir);
        if (taken) test::write_all(stage() + ".lock", c.content);
        Outcome r = run(info());
        if (taken) {
            EXPECT_EQ(r.failed, "");
            EXPECT_EQ(r.done, stage() + "/files/release");
            // Held now by this process, and its file names it.
            EXPECT_TRUE(test::read_all(stage() + ".lock").startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
            r.lock.reset();
            EXPECT_FALSE(QFileInfo::exists(stage() + ".lock"));
        } else {
            EXPECT_EQ(r.failed, "another update is already running");
        }
    }
    // What else stands at the lock's path is never written through: the
    // download goes on, or is refused with the folder's line.
    test::OddLocks odd(dir.file("users"));
    for (size_t i = 0; i < odd.cases().size(); ++i) {
        const test::OddLock& c = odd.cases()[i];
        SCOPED_TRACE(c.what);
        set_user_dir_override(dir.file(QStringLiteral("odd%1").arg(i)));
        c.make(stage() + ".lock");
        Outcome r = run(info());
        EXPECT_TRUE(odd.untouched());
        if (c.taken) {
            EXPECT_EQ(r.failed, "");
            EXPECT_TRUE(test::a_lock_file(stage() + ".lock"));
            r.lock.reset();
            EXPECT_FALSE(QFileInfo::exists(stage() + ".lock"));
        } else {
            EXPECT_EQ(r.failed, stage() + ".lock: a folder stands where the lock file belongs; the lock was not taken");
        }
    }
    {
        SCOPED_TRACE("held by a live updater, its first line 3 GiB long");
        set_user_dir_override(held_dir);
        ASSERT_TRUE(test::make_huge(stage() + ".lock"));
        const long before = test::peak_rss_mib();
        EXPECT_EQ(run(info()).failed, "another update is already running");
        EXPECT_LT(test::peak_rss_mib() - before, 64);
    }

    // Once the holder ends, however it ends, the stage is free.
    child.kill();
    set_user_dir_override(held_dir);
    EXPECT_TRUE(FileLock(stage(), 0, FileLock::Hold::Long).locked());
    set_user_dir_override(dir.path());
}

TEST_F(DownloadWorkerTest, CancelStopsASlowDownload) {
    serve(archive_route(4096, 100));  // about 10 s in all
    QElapsedTimer t;
    t.start();
    const Outcome r = run(info(), [](DownloadWorker& w, Outcome&) { w.cancel(); });
    EXPECT_EQ(r.failed, "update cancelled");
    EXPECT_EQ(render(r.failure, "tr"), "güncelleme iptal edildi");
    EXPECT_LT(test::timed_figure("cancel", t.elapsed()), 5000);
    EXPECT_FALSE(r.events.contains("phase:verifying"));
}

// The worker's own failures reach the dialog as texts of the program, shown
// in the reader's language; the network client's words and the address stay
// as given. Only the digest mismatch is marked as one.
TEST_F(DownloadWorkerTest, FailuresShowInTheReadersLanguage) {
    struct Case {
        const char* what;
        std::function<UpdateInfo()> setup;
        const char* turkish;
        const char* english;  // empty: outside words, the same in every language
        bool mismatch;
    };
    HttpRoute missing;
    missing.status = 404;
    HttpRoute bad_length = archive_route();
    bad_length.content_length = "12abc";
    std::unique_ptr<FileLock> held;
    const Case cases[] = {
        {"stage held by another updater",
         [&] {
             held = std::make_unique<FileLock>(stage(), 0, FileLock::Hold::Long);
             return info();
         },
         "başka bir güncelleme zaten çalışıyor", "another update is already running", false},
        {"no digest",
         [&] {
             held.reset();
             UpdateInfo i = info();
             i.sha256 = "none";
             return i;
         },
         "sürüm bir SHA-256 özeti taşımıyor", "the release carries no SHA-256 digest", false},
        {"address refused",
         [&] {
             UpdateInfo i = info();
             i.download_url = "ftp://127.0.0.1/r.zip";
             return i;
         },
         "indirme adresi reddedildi: ftp://127.0.0.1/r.zip", "download address refused: ftp://127.0.0.1/r.zip", false},
        {"malformed content-length",
         [&] {
             serve(bad_length);
             return info();
         },
         "geçersiz content-length: 12abc", "invalid content-length: 12abc", false},
        {"digest mismatch",
         [&] {
             serve(archive_route());
             UpdateInfo i = info();
             i.sha256 = QString(64, 'd');
             return i;
         },
         "Güvenlik hatası: İndirilen paketin SHA-256 imzası uyuşmadı!", "Security error: SHA-256 checksum mismatch!",
         true},
        {"nobody listening on the loopback port",
         [&] {
             UpdateInfo i = info();
             i.download_url = "http://127.0.0.1:1/r.zip";
             return i;
         },
         "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome r = run(c.setup());
        ASSERT_FALSE(r.failure.is_empty());
        EXPECT_EQ(r.mismatch, c.mismatch);
        if (*c.english) {
            EXPECT_EQ(render(r.failure, "tr"), QString::fromUtf8(c.turkish));
            test::expect_renders_whole(r.failure, c.english);
        } else {
            EXPECT_FALSE(render(r.failure, "tr").isEmpty());
            EXPECT_EQ(render(r.failure, "en"), render(r.failure, "tr"));
        }
        r.lock.reset();
    }
}

TEST_F(DownloadWorkerTest, DestroyingARunningWorkerStopsIt) {
    serve(archive_route(4096, 100));
    QElapsedTimer t;
    t.start();
    {
        DownloadWorker w(info());
        w.start();
        ASSERT_TRUE(test::wait_until([&] { return !server.requests().isEmpty(); }, 5000));
    }
    EXPECT_LT(test::timed_figure("destroy", t.elapsed()), 5000);
    EXPECT_TRUE(FileLock(stage(), 0, FileLock::Hold::Long).locked());
}

}  // namespace
}  // namespace orvex
