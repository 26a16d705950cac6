#include "manager/manager_main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "core/platform/held_lock_file.h"
#include "core/platform/termination_signals.h"
#include "manager/manager_application.h"
#include "manager/manager_window.h"
#include "tests/fifo_release.h"
#include "tests/lock_holder_child.h"
#include "tests/timed_figure.h"
#include "tests/manager/manager_window_fixture.h"
#include "ui/wheel_guard.h"

namespace orvex {
namespace {

using test::ManagerWindowFixture;

// Start-up with its neighbours replaced: no application object of its own
// (the test's exists), no event loop, the boxes recorded.
struct Startup {
    ManagerWindowFixture f;
    std::vector<QString> langs_to_window;
    std::vector<std::pair<QMessageBox::Icon, QString>> boxes;
    bool update_says_exit = false;
    QString update_lang;
    std::function<int(OrvexManagerWindow&)> during_loop;
    OrvexManagerWindow* window = nullptr;
    bool wheel_guarded = false;  // the wheel guard was on in the loop
    // The guard a start-up installs stays with it: the next test starts without.
    const bool guard_before = wheel_guard_of(qApp) != nullptr;
    ~Startup() {
        if (!guard_before) delete wheel_guard_of(qApp);
    }

    ManagerStartupDeps deps() {
        ManagerStartupDeps d = default_manager_startup_deps();
        d.make_app = [](int&, char**) { return std::unique_ptr<QApplication>(); };
        d.update_check = [this](const QString&, const QString& lang) {
            update_lang = lang;
            return update_says_exit;
        };
        d.make_window = [this](const QString& lang, const QIcon& icon) {
            langs_to_window.push_back(lang);
            auto w = std::make_unique<OrvexManagerWindow>(lang, icon, f.options());
            window = w.get();
            return w;
        };
        d.exec = [this](QApplication& app) {
            wheel_guarded = wheel_guard_of(&app) != nullptr;
            return during_loop ? during_loop(*window) : 7;
        };
        d.show_box = [this](QMessageBox::Icon icon, const QString&, const QString& text) {
            boxes.emplace_back(icon, text);
        };
        return d;
    }
    int run() {
        char name[] = "manager";
        char* argv[] = {name, nullptr};
        return manager_main(1, argv, deps());
    }
};

void save_png(const QString& path, QColor c) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(c);
    ASSERT_TRUE(img.save(path, "PNG"));
}

TEST(ManagerStartup, IconChains) {
    {
        test::ScopedUserDir home;
        save_png(home.file("ui/icons/orvex_manager_icon.ico"), Qt::red);
        save_png(home.file("ui/icons/orvex_manager_icon.png"), Qt::blue);
        reload_assets();
        const QIcon icon = load_manager_icon();
        EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(2, 2), QColor(Qt::red));
    }
    {
        // An undecodable .ico is still the icon: nothing else is asked.
        test::ScopedUserDir home;
        test::write_all(home.file("ui/icons/orvex_manager_icon.ico"), "not an icon");
        save_png(home.file("ui/icons/orvex_manager_icon.png"), Qt::blue);
        reload_assets();
        const QIcon icon = load_manager_icon();
        EXPECT_FALSE(icon.isNull());
        EXPECT_TRUE(icon.pixmap(16).isNull() || icon.pixmap(16).toImage().pixelColor(2, 2) != QColor(Qt::blue));
    }
    for (const char* fifo : {"ui/icons/orvex_manager_icon.ico", "ui/icons/orvex_manager_icon.png"}) {
        // A FIFO there is taken as the icon (it stands there) and never
        // waited on: it gives no image.
        SCOPED_TRACE(fifo);
        test::ScopedUserDir home;
        ASSERT_TRUE(QDir().mkpath(home.file("ui/icons")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(home.file(fifo)).constData(), 0600), 0);
        save_png(home.file("ui/icons/orvex_icon.png"), Qt::green);
        reload_assets();
        const test::FifoRelease release(home.file(fifo));
        QElapsedTimer t;
        t.start();
        const QIcon icon = load_manager_icon();
        // A margin: a few ms when quiet; a reader waiting on the FIFO is let go after 3 s.
        EXPECT_LT(test::timed_figure("icon", t.elapsed()), 2500);
        EXPECT_FALSE(icon.isNull());
        EXPECT_TRUE(icon.availableSizes().isEmpty());
    }
    {
        // Only the bot's icon in the asset store.
        test::ScopedUserDir home;
        save_png(home.file("ui/icons/orvex_icon.png"), Qt::green);
        reload_assets();
        EXPECT_EQ(load_manager_icon().pixmap(16).toImage().pixelColor(2, 2), QColor(Qt::green));
    }
    {
        test::ScopedUserDir home;
        reload_assets();
        EXPECT_TRUE(load_manager_icon().isNull());
    }
    reload_assets();
}

TEST(ManagerStartup, LanguageIsTheSavedOneElseEnglish) {
    {
        Startup s;
        EXPECT_EQ(s.run(), 7);
        EXPECT_EQ(s.langs_to_window, (std::vector<QString>{"en"}));
        EXPECT_EQ(s.update_lang, QStringLiteral("en"));
    }
    {
        Startup s;
        test::write_all(s.f.home.file("data/account_config.json"), R"({"language": "vi"})");
        EXPECT_EQ(s.run(), 7);
        EXPECT_EQ(s.langs_to_window, (std::vector<QString>{"vi"}));
        EXPECT_EQ(s.update_lang, QStringLiteral("vi"));
    }
    {
        Startup s;
        test::write_all(s.f.home.file("data/account_config.json"), R"({"language": "de"})");
        s.run();
        EXPECT_EQ(s.langs_to_window, (std::vector<QString>{"en"}));
    }
}

// The bot's rule for the wheel holds in the manager too: its start-up puts
// the same guard on the application before the window is made.
TEST(ManagerStartup, TheWheelGuardIsOnBeforeTheWindow) {
    ASSERT_EQ(wheel_guard_of(qApp), nullptr);
    {
        Startup s;
        EXPECT_EQ(s.run(), 7);
        EXPECT_TRUE(s.wheel_guarded);
    }
    EXPECT_EQ(wheel_guard_of(qApp), nullptr);
}

TEST(ManagerStartup, UpdateCheckThatEndsTheProgramShowsNoWindow) {
    Startup s;
    s.update_says_exit = true;
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(s.langs_to_window.empty());
}

TEST(ManagerStartup, ASecondManagerOnTheFolderIsRefused) {
    // Mend: one manager per data folder.
    Startup s;
    test::write_all(s.f.home.file("data/account_config.json"), R"({"language": "es"})");
    QLockFile first(manager_lock_path());
    ASSERT_TRUE(first.tryLock(0));
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(s.langs_to_window.empty());
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].second, QStringLiteral("ORVEX Manager ya se está ejecutando en esta carpeta."));
    first.unlock();
    Startup again;
    EXPECT_EQ(again.run(), 7);
}

// The other manager of the table below: this test program run again, a
// manager started on the given folder whose window stays until a
// termination signal closes it.
TEST(ManagerLockChild, RunsAManagerUntilSigterm) {
    const QString dir = qEnvironmentVariable("ORVEX_MANAGER_LOCK_CHILD_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "started by ManagerStartup.OnlyALiveManagerKeepsTheFolder";
    Startup s;
    set_user_dir_override(dir);
    s.during_loop = [](OrvexManagerWindow& w) {
        const test::SecondThread other;
        return test::wait_until([&] { return !w.isVisible(); }, 120000) ? 0 : 3;
    };
    EXPECT_EQ(s.run(), 0);
}

// A manager in another process (`ManagerLockChild` above) on a folder of
// its own, until a termination signal closes it.
struct ChildManager {
    test::ScopedUserDir dir;
    test::LockHolderChild process{"ManagerLockChild.RunsAManagerUntilSigterm", env()};
    QProcessEnvironment env() const {
        QProcessEnvironment e;
        e.insert("ORVEX_MANAGER_LOCK_CHILD_DIR", dir.path());
        return e;
    }
};

// One manager per folder is the kernel's word on the lock file, held for
// the manager's life: a file left behind, whatever process id it names (a
// thread of a live manager, an unrelated program), keeps no manager off;
// one a live manager holds refuses the start, until that manager ends, by
// SIGTERM too; an ended manager leaves no file.
TEST(ManagerStartup, OnlyALiveManagerKeepsTheFolder) {
    ChildManager manager;
    test::LockHolderChild& child = manager.process;
    ASSERT_TRUE(child.started()) << child.output().toStdString();
    const QString held = manager.dir.path();
    const test::LeftLocks left(child);
    for (const test::LeftLock& c : left.cases()) {
        SCOPED_TRACE(c.what);
        Startup s;
        test::write_all(manager_lock_path(), c.content);
        EXPECT_EQ(s.run(), 7);
        EXPECT_EQ(s.langs_to_window.size(), 1u);
        EXPECT_TRUE(s.boxes.empty());
        EXPECT_FALSE(QFileInfo::exists(manager_lock_path()));
    }
    // What else stands at the lock's path is never written through: the
    // manager starts, told when a folder there kept the lock from it.
    const test::ScopedUserDir users;
    test::OddLocks odd(users.path());
    for (const test::OddLock& c : odd.cases()) {
        SCOPED_TRACE(c.what);
        Startup s;
        c.make(manager_lock_path());
        EXPECT_EQ(s.run(), 7);
        EXPECT_EQ(s.langs_to_window.size(), 1u);
        EXPECT_TRUE(odd.untouched());
        if (c.taken) {
            EXPECT_TRUE(s.boxes.empty());
            EXPECT_FALSE(QFileInfo::exists(manager_lock_path()));
        } else {
            ASSERT_EQ(s.boxes.size(), 1u);
            EXPECT_EQ(s.boxes[0].first, QMessageBox::Warning);
            EXPECT_EQ(s.boxes[0].second,
                      manager_lock_path() + ": a folder stands where the lock file belongs; the lock was not taken");
        }
    }
    for (const bool huge : {false, true}) {
        SCOPED_TRACE(huge ? "held by a live manager, its first line 3 GiB long" : "held by a live manager");
        Startup s;
        set_user_dir_override(held);
        if (huge) {
            ASSERT_TRUE(test::make_huge(manager_lock_path()));
        }
        const long before = test::peak_rss_mib();
        EXPECT_EQ(s.run(), 0);
        EXPECT_LT(test::peak_rss_mib() - before, 64);
        EXPECT_TRUE(s.langs_to_window.empty());
        ASSERT_EQ(s.boxes.size(), 1u);
        EXPECT_EQ(s.boxes[0].second, QStringLiteral("ORVEX Manager is already running in this folder."));
    }
    EXPECT_TRUE(child.terminate()) << child.output().toStdString();
    set_user_dir_override(held);
    EXPECT_FALSE(QFileInfo::exists(manager_lock_path()));
    Startup after;
    set_user_dir_override(held);
    EXPECT_EQ(after.run(), 7);
}

// The manager's lock file removed, or replaced by another file, under a
// running manager whose data folder stands (emptied by hand while its bots
// write on): the manager holds it again within a few seconds, so a second
// manager is refused. One that took it in between keeps it while it runs:
// the first manager goes on with its bots, tells it in its status line and
// holds the folder again once the other has ended.
TEST(ManagerStartup, AManagerHoldsItsFolderAgainWhenItsLockFileGoes) {
    ChildManager manager;
    test::LockHolderChild& child = manager.process;
    ASSERT_TRUE(child.started()) << child.output().toStdString();
    const QString held = manager.dir.path();
    set_user_dir_override(held);
    const QString path = manager_lock_path();
    const auto names_child = [&] { return test::a_lock_file(path) && HeldLockFile::holder_of(path).pid == child.pid(); };
    ASSERT_TRUE(names_child());
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by another file" : "removed");
        ASSERT_TRUE(QFile::remove(path));
        if (replaced) test::write_all(path, "someone else's\n");
        ASSERT_TRUE(test::wait_until(names_child, 5000));
        Startup second;
        set_user_dir_override(held);
        EXPECT_EQ(second.run(), 0);
        EXPECT_TRUE(second.langs_to_window.empty());
        ASSERT_EQ(second.boxes.size(), 1u);
        EXPECT_EQ(second.boxes[0].second, QStringLiteral("ORVEX Manager is already running in this folder."));
    }
    {
        SCOPED_TRACE("taken by another manager in between");
        ASSERT_TRUE(QFile::remove(path));
        HeldLockFile between;
        ASSERT_EQ(between.take(path), HeldLockFile::Outcome::Taken);
        EXPECT_FALSE(test::wait_until([&] { return names_child(); }, 2500));
        EXPECT_EQ(HeldLockFile::holder_of(path).pid, QCoreApplication::applicationPid());
        between.release();
        EXPECT_TRUE(test::wait_until(names_child, 5000));
    }
    EXPECT_TRUE(child.terminate()) << child.output().toStdString();

    // What the manager that lost its folder says, and once it is back.
    test::ScopedUserDir home;
    Startup s;
    set_user_dir_override(home.path());
    s.during_loop = [&](OrvexManagerWindow& w) {
        const QString lock = manager_lock_path();
        EXPECT_TRUE(QFile::remove(lock));
        HeldLockFile other;
        EXPECT_EQ(other.take(lock), HeldLockFile::Outcome::Taken);
        w._tick_watchdog();
        w._tick_watchdog();
        const QString pid = QString::number(QCoreApplication::applicationPid());
        const QString taken = "! This folder's lock file was removed and another ORVEX Manager (process " + pid +
                              ") took the lock; this window goes on with its bots, close one of the two.";
        const QString back = "The other ORVEX Manager has ended; this folder is this window's again.";
        const auto told = [&](const QString& line) {
            int n = 0;
            for (const QString& shown : w._shown_event_logs()) n += shown.endsWith(line) ? 1 : 0;
            return n;
        };
        EXPECT_EQ(told(taken), 1) << w._shown_event_logs().join('\n').toStdString();
        EXPECT_FALSE(w.closing());
        other.release();
        w._tick_watchdog();
        EXPECT_EQ(told(back), 1) << w._shown_event_logs().join('\n').toStdString();
        HeldLockFile third;
        EXPECT_EQ(third.take(lock), HeldLockFile::Outcome::Held);
        return 7;
    };
    EXPECT_EQ(s.run(), 7);
}

// The start of the boxes' cases below: this test program run again as a
// manager starting on the folder ORVEX_MANAGER_BOX_CHILD_DIR with its real
// boxes; it says when a box shows, when its loop would start and how the
// start ended. ORVEX_MANAGER_BOX_CHILD_FAIL makes the window fail.
TEST(ManagerBoxChild, StartsWithItsBoxes) {
    const QString dir = qEnvironmentVariable("ORVEX_MANAGER_BOX_CHILD_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "started by ManagerStartup.ABoxOfTheStartEndsOnSigterm";
    set_user_dir_override(dir);
    const auto say = [](const char* what) {
        std::fputs(what, stdout);
        std::fflush(stdout);
    };
    QTimer look;
    bool said = false;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (said || !QApplication::activeModalWidget()) return;
        said = true;
        say("box shown\n");
    });
    look.start(20);
    ManagerStartupDeps d = default_manager_startup_deps();
    d.make_app = [](int&, char**) { return std::unique_ptr<QApplication>(); };
    d.update_check = [](const QString&, const QString&) { return false; };
    const auto make = d.make_window;
    d.make_window = [make](const QString& lang, const QIcon& icon) {
        if (qEnvironmentVariableIsSet("ORVEX_MANAGER_BOX_CHILD_FAIL")) throw std::runtime_error("window failed");
        return make(lang, icon);
    };
    d.exec = [&](QApplication&) {
        say("loop\n");
        return 5;
    };
    char name[] = "manager";
    char* argv[] = {name, nullptr};
    const int code = manager_main(1, argv, std::move(d));
    std::printf("ended %d\n", code);
    std::fflush(stdout);
}

// A box the start shows before the window's loop (another manager holds
// the folder; a folder stands at the lock's path; the window failed) ends
// on SIGTERM, as the manager's bots and the system's shutdown send it, and
// so does the start: no window follows it.
TEST(ManagerStartup, ABoxOfTheStartEndsOnSigterm) {
    const struct {
        const char* what;
        std::function<void(const QString& dir)> make;
        bool window_fails;
        int code;
    } cases[] = {
        {"another manager holds the folder", {}, false, 0},
        {"a folder at the lock's path",
         [](const QString& dir) { test::write_all(dir + "/data/manager.lock/inside.txt", "kept\n"); }, false, 0},
        {"the window failed", {}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ScopedUserDir dir;
        HeldLockFile other;
        ASSERT_TRUE(QDir().mkpath(dir.file("data")));
        if (c.make) c.make(dir.path());
        else if (!c.window_fails) ASSERT_EQ(other.take(dir.file("data/manager.lock")), HeldLockFile::Outcome::Taken);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVEX_MANAGER_BOX_CHILD_DIR", dir.path());
        if (c.window_fails) env.insert("ORVEX_MANAGER_BOX_CHILD_FAIL", "1");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ManagerBoxChild.StartsWithItsBoxes"});
        QByteArray out;
        // A margin: a moment when quiet; the fault waits for a click for ever.
        EXPECT_TRUE(test::terminate_once_said(child, "box shown\n", out, 60000, 20000)) << out.toStdString();
        EXPECT_TRUE(out.contains("ended " + QByteArray::number(c.code) + "\n")) << out.toStdString();
        EXPECT_FALSE(out.contains("loop\n")) << out.toStdString();
    }
}

// The data folder deleted under a running manager while its bots run (left
// gone, or made again a moment later by the bots taking their locks there
// again), or the profiles file alone removed: within seconds the profiles
// are back as the manager holds them, and the language it stored, and the
// status line says what happened; a manager started afterwards lists every
// profile, in its language.
TEST(ManagerStartup, ItsProfilesAreWrittenBackWhenTheDataFolderGoes) {
    const struct {
        const char* what;
        std::function<void(const QString& data)> remove;
        const char* line;  // the status line's key
    } cases[] = {
        {"the data folder deleted", [](const QString& data) { ASSERT_TRUE(QDir(data).removeRecursively()); },
         "st_data_folder_written_back"},
        {"the data folder deleted and made again by the bots",
         [](const QString& data) {
             ASSERT_TRUE(QDir(data).removeRecursively());
             test::write_all(data + "/profiles/Demo1.lock", "4242\nORVEX\n");
             test::write_all(data + "/account_config.json", R"({"theme": "dark"})");
         },
         "st_data_folder_written_back"},
        {"the profiles file removed", [](const QString& data) { ASSERT_TRUE(QFile::remove(data + "/manager_profiles.dat")); },
         "st_files_written_back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Startup s;
        const QString data = s.f.home.file("data");
        test::write_all(data + "/account_config.json", R"({"language": "es"})");
        const std::vector<BotProfile> ps = s.f.save_profiles(3);
        s.during_loop = [&](OrvexManagerWindow& w) {
            for (const BotProfile& p : ps) w._start_bot(p.uid);
            EXPECT_EQ(w._running_count(), 3);
            c.remove(data);
            // The watchdog's own one-second timer; a margin.
            EXPECT_TRUE(test::wait_until([&] { return QFileInfo(data + "/manager_profiles.dat").isFile(); }, 10000));
            test::wait_until([&] { return !w._event_logs.empty() && w._event_logs.back().line.key == c.line; }, 5000);
            EXPECT_EQ(w._event_logs.back().line.key, c.line) << w._shown_event_logs().join('\n').toStdString();
            EXPECT_EQ(load_saved_language(data + "/account_config.json"), QStringLiteral("es"));
            EXPECT_EQ(w._running_count(), 3);
            return 0;
        };
        EXPECT_EQ(s.run(), 0);

        // Started afterwards on the folder, with the same protection key.
        const QString home = s.f.home.path();
        const QByteArray key_home = qgetenv("XDG_DATA_HOME");
        Startup after;
        set_user_dir_override(home);
        qputenv("XDG_DATA_HOME", key_home);
        std::vector<QString> listed;
        after.during_loop = [&](OrvexManagerWindow& w) {
            for (const BotProfile& p : w.profiles()) listed.push_back(p.uid);
            return 7;
        };
        EXPECT_EQ(after.run(), 7);
        std::vector<QString> uids;
        for (const BotProfile& p : ps) uids.push_back(p.uid);
        EXPECT_EQ(listed, uids);
        EXPECT_EQ(after.langs_to_window, (std::vector<QString>{"es"}));
    }
}

TEST(ManagerStartup, ADataFolderThatCannotBeMadeEndsWithABox) {
    // Mend: a failure before the window exists is told and ends with 1.
    test::ScopedUserDir home;
    test::write_all(home.file("file"), "x");
    set_user_dir_override(home.file("file/below"));
    Startup s;
    set_user_dir_override(home.file("file/below"));
    EXPECT_EQ(s.run(), 1);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].first, QMessageBox::Critical);
    EXPECT_TRUE(s.langs_to_window.empty());
    // No saved language can be read yet: the manager's default.
    EXPECT_EQ(s.boxes[0].second, QStringLiteral("ORVEX Manager could not start: Could not create the data folder: ") +
                                     home.file("file/below/data"));
}

TEST(ManagerStartup, AFailedStartIsToldInTheSavedLanguage) {
    // Mend: the box showed the program's Turkish wording to every user.
    const struct {
        const char* lang;
        bool own;  // the program's own failure, else outside words
        QString box;
    } cases[] = {
        {"es", true, QStringLiteral("No se pudo iniciar ORVEX Manager: no se pudo crear la carpeta: /x/tele")},
        {"tr", true, QStringLiteral("ORVEX Manager başlatılamadı: klasör oluşturulamadı: /x/tele")},
        {"vi", false, QStringLiteral("Không khởi động được ORVEX Manager: disk on fire")},
        {"en", true, QStringLiteral("ORVEX Manager could not start: the folder could not be created: /x/tele")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        Startup s;
        test::write_all(s.f.home.file("data/account_config.json"),
                        QByteArray(R"({"language": ")") + c.lang + R"("})");
        const bool own = c.own;
        ManagerStartupDeps d = s.deps();
        d.make_window = [own](const QString&, const QIcon&) -> std::unique_ptr<OrvexManagerWindow> {
            if (own) throw OrvexError(SourceText(QStringLiteral("klasör oluşturulamadı: {1}"), {plain("/x/tele")}));
            throw std::runtime_error("disk on fire");
        };
        char name[] = "manager";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(manager_main(1, argv, std::move(d)), 1);
        ASSERT_EQ(s.boxes.size(), 1u);
        EXPECT_EQ(s.boxes[0].first, QMessageBox::Critical);
        EXPECT_EQ(s.boxes[0].second, c.box);
    }
}

template <class E>
std::exception_ptr thrown(E e) {
    return std::make_exception_ptr(std::move(e));
}

TEST(ManagerStartup, AnErrorInAHandlerBecomesAStatusLine) {
    // Mend: what escapes a handler is reported, and the manager runs on;
    // the program's own error is told in the window's language, not in the
    // Turkish of its what().
    const SourceText own(QStringLiteral("klasör oluşturulamadı: {1}"), {plain("/x/tele")});
    const struct {
        const char* lang;  // saved; none: the manager's default
        std::exception_ptr error;
        QString line;
    } cases[] = {
        {"", thrown(std::runtime_error("boom")), QStringLiteral("! Internal error: boom")},
        {"", thrown(OrvexError(own)), QStringLiteral("! Internal error: the folder could not be created: /x/tele")},
        {"es", thrown(OrvexError(own)), QStringLiteral("! Error interno: no se pudo crear la carpeta: /x/tele")},
        {"tr", thrown(OrvexError(own)), QStringLiteral("! İç hata: klasör oluşturulamadı: /x/tele")},
        {"vi", thrown(42), QStringLiteral("! Lỗi nội bộ: lỗi không xác định")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        Startup s;
        if (*c.lang)
            test::write_all(s.f.home.file("data/account_config.json"),
                            QByteArray(R"({"language": ")") + c.lang + R"("})");
        s.during_loop = [&c](OrvexManagerWindow& w) {
            ManagerApplication::report_error(c.error);
            EXPECT_EQ(w.lbl_footer_status->text(), c.line);
            return 0;
        };
        EXPECT_EQ(s.run(), 0);
        // Once the window is gone nothing reaches it.
        ManagerApplication::report_error(thrown(std::runtime_error("late")));
    }
}

TEST(ManagerStartup, SigtermWithAQuestionOpenClosesItThenTheWindowWithoutAsking) {
    Startup s;
    s.f.ask_real_box = true;  // the real question box
    const auto ps = s.f.save_profiles(2);
    s.during_loop = [&](OrvexManagerWindow& w) {
        w._start_bot(ps[0].uid);
        w._start_bot(ps[1].uid);
        bool box_seen = false;
        QTimer::singleShot(100, &w, [&] {
            box_seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
            std::raise(SIGTERM);
        });
        QTimer::singleShot(0, &w, [&w] { w.close(); });
        EXPECT_TRUE(test::wait_until([&] { return !w.isVisible(); }, 5000));
        EXPECT_TRUE(box_seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (const auto& p : ps) EXPECT_FALSE(w.supervisor().is_running(p.uid));
        EXPECT_EQ(s.f.quits, (std::vector<int>{0}));
        return 0;
    };
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
}  // namespace orvex
