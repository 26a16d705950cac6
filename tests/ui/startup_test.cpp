#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPlainTextEdit>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

#include "tests/ui/window_fixture.h"
#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/i18n/i18n.h"
#include "tests/fifo_release.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
#include "ui/main_window.h"
#include "ui/startup.h"
#include "ui/wheel_guard.h"

using namespace orvex;

namespace {

// Sets or clears an environment variable for one test.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value) qputenv(name, value);
        else qunsetenv(name);
    }
    ~EnvVar() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

struct StartupRun {
    QString saved;                 // what the saved-language loader answers
    bool update_result = false;
    bool window_throws = false;
    int exec_result = 7;
    // Runs inside the event loop's stand-in, with the window built.
    std::function<void(OrvexMainWindow&)> in_loop;

    // Observations.
    QStringList set_codes;
    int update_calls = 0;
    QString update_target, update_lang;
    bool window_made = false;
    QString window_lang;
    Qt::WindowStates window_state;
    bool wheel_guarded = false;  // the wheel guard was on in the loop
    QStringList logs;
    int code = -1;

    void go(const char* argv0 = "/opt/orvex/ORVEX") {
        StartupDeps d = default_startup_deps();
        d.make_app = [](int&, char**) { return std::unique_ptr<QApplication>(); };
        d.load_saved_language = [this](const QString&) { return saved; };
        d.set_language_code = [this](const QString& l) {
            set_codes << l;
            return l;
        };
        d.update_check = [this](const QString& target, const QString& lang) {
            ++update_calls;
            update_target = target;
            update_lang = lang;
            return update_result;
        };
        d.make_window = [this]() -> std::unique_ptr<OrvexMainWindow> {
            if (window_throws) throw std::runtime_error("window failed");
            window_made = true;
            MainWindowOptions o;
            o.refresh_channels_at_start = false;  // no server here
            return std::make_unique<OrvexMainWindow>(std::move(o));
        };
        d.exec = [this](QApplication& app) {
            wheel_guarded = wheel_guard_of(&app) != nullptr;
            for (auto* w : app.topLevelWidgets())
                if (auto* mw = qobject_cast<OrvexMainWindow*>(w)) {
                    window_lang = mw->_current_language.value_or(QStringLiteral("(none)"));
                    window_state = mw->windowState();
                    if (in_loop) in_loop(*mw);
                }
            return exec_result;
        };
        d.log = [this](const QString& line) { logs << line; };
        char* argv[] = {const_cast<char*>(argv0), nullptr};
        const bool guard_before = wheel_guard_of(qApp) != nullptr;
        code = bot_main(1, argv, d);
        // The program's guard stays with the program: the next test starts without.
        if (!guard_before) delete wheel_guard_of(qApp);
    }
};

}  // namespace

TEST(Startup, LanguageComesFromEnvironmentThenSavedChoiceThenEnglish) {
    struct Case { const char* env; const char* saved; const char* expect; };
    const Case cases[] = {
        {nullptr, "", "en"}, {"", "", "en"},    {"", "vi", "vi"},
        {"ar", "vi", "ar"},  {"Es ", "vi", "Es "},  // used exactly as set
    };
    for (const auto& c : cases) {
        test::ScopedUserDir home;
        EnvVar lang("ORVEX_LANG", c.env);
        EnvVar mgr("ORVEX_MANAGER_TELEMETRY_FILE", nullptr);
        StartupRun r;
        r.saved = c.saved;
        r.go();
        EXPECT_EQ(r.set_codes, QStringList{c.expect}) << c.env;
        // The window remembers the code set_language_code made of it.
        EXPECT_EQ(r.window_lang, QString::fromUtf8(c.expect).trimmed().toLower());
        EXPECT_EQ(r.update_lang, c.expect);
        EXPECT_EQ(r.code, 7);
    }
}

// One rule for the wheel on every page: the start-up puts the guard on
// the application before the window is made.
TEST(Startup, TheWheelGuardIsOnBeforeTheWindow) {
    test::ScopedUserDir home;
    ASSERT_EQ(wheel_guard_of(qApp), nullptr);
    StartupRun r;
    r.go();
    EXPECT_TRUE(r.wheel_guarded);
    EXPECT_EQ(wheel_guard_of(qApp), nullptr);
}

TEST(Startup, TurkishLeavesTheWindowUntranslated) {
    test::ScopedUserDir home;
    EnvVar lang("ORVEX_LANG", "tr");
    StartupRun r;
    r.go();
    EXPECT_EQ(r.set_codes, QStringList{"tr"});
    EXPECT_EQ(r.window_lang, "(none)");  // built in Turkish: never switched
}

TEST(Startup, OnlyExactlyOneMinimises) {
    struct Case { const char* value; bool minimised; };
    for (const Case& c : {Case{"1", true}, Case{"true", false}, Case{" 1", false}, Case{nullptr, false}}) {
        test::ScopedUserDir home;
        EnvVar m("ORVEX_START_MINIMIZED", c.value);
        StartupRun r;
        r.go();
        EXPECT_EQ(bool(r.window_state & Qt::WindowMinimized), c.minimised) << (c.value ? c.value : "unset");
    }
}

// A bot the manager starts out of sight is never mapped (no window manager
// would minimise it: it would lie over the manager, unpainted); the raise
// request of its card's 👁 shows it.
TEST(Startup, AManagersBotStartedOutOfSightStaysUnmappedUntilRaised) {
    test::ScopedUserDir home;
    EnvVar m("ORVEX_START_MINIMIZED", "1");
    const QByteArray tele = home.file("tele/bot.json").toUtf8();
    EnvVar mgr("ORVEX_MANAGER_TELEMETRY_FILE", tele.constData());
    StartupRun r;
    bool visible = true, shown_after_raise = false;
    r.in_loop = [&](OrvexMainWindow& w) {
        visible = w.isVisible();
        w._restore_from_tray();
        shown_after_raise = w.isVisible() && !w.isMinimized();
    };
    r.go();
    EXPECT_FALSE(visible);
    EXPECT_TRUE(shown_after_raise);
}

TEST(Startup, UpdateCheckSkippedForManagerAndEndsWithZeroWhenHandedOver) {
    {
        test::ScopedUserDir home;
        const QByteArray tele = home.file("t.json").toUtf8();
        EnvVar mgr("ORVEX_MANAGER_TELEMETRY_FILE", tele.constData());
        StartupRun r;
        r.update_result = true;
        r.go();
        EXPECT_EQ(r.update_calls, 0);
        EXPECT_TRUE(r.window_made);
    }
    {
        test::ScopedUserDir home;
        EnvVar mgr("ORVEX_MANAGER_TELEMETRY_FILE", nullptr);
        StartupRun r;
        r.update_result = true;
        r.go("C:/Games/ORVEX.EXE");
        EXPECT_EQ(r.update_calls, 1);
        EXPECT_EQ(r.update_target, "C:/Games/ORVEX.EXE");
        EXPECT_FALSE(r.window_made);
        EXPECT_EQ(r.code, 0);
    }
    {
        test::ScopedUserDir home;
        EnvVar mgr("ORVEX_MANAGER_TELEMETRY_FILE", nullptr);
        StartupRun r;
        r.go("ORVEX");
        EXPECT_TRUE(r.update_target.startsWith('/'));  // not argv[0]: this executable's real path
    }
}

// The restart script leaves a list when it could not copy everything; the
// next start says so once and runs on.
TEST(Startup, IncompleteUpdateIsReportedOnceAndTheProgramRuns) {
    test::ScopedUserDir home;
    test::write_all(home.file("data/_update_failed.txt"), "/opt/orvex/lib/\n/opt/orvex/prog\n");
    test::write_all(home.file("data/_update_failed.seen.txt"), "older list");
    StartupRun first;
    first.go();
    EXPECT_EQ(first.logs,
              QStringList{QStringLiteral("[-] Güncelleme eksik kuruldu; kopyalanamayan dosyalar: data/_update_failed.txt")});
    EXPECT_TRUE(first.window_made);
    EXPECT_EQ(first.code, 7);
    EXPECT_FALSE(QFileInfo::exists(home.file("data/_update_failed.txt")));
    EXPECT_EQ(test::read_all(home.file("data/_update_failed.seen.txt")), "/opt/orvex/lib/\n/opt/orvex/prog\n");

    StartupRun second;
    second.go();
    EXPECT_TRUE(second.logs.isEmpty());
    EXPECT_TRUE(second.window_made);
}

TEST(Startup, ErrorEscapingStartupIsLoggedAndExitsWithOne) {
    test::ScopedUserDir home;
    StartupRun r;
    r.window_throws = true;
    r.go();
    EXPECT_EQ(r.code, 1);
    const QByteArray log = test::read_all(home.file("crash.log"));
    EXPECT_TRUE(log.contains("] UNHANDLED EXCEPTION:")) << log.constData();
    EXPECT_TRUE(log.contains("std::runtime_error: window failed"));
    EXPECT_TRUE(QFileInfo(home.file("data")).isDir());
}

TEST(Startup, CrashLogExistsAfterACleanStart) {
    test::ScopedUserDir home;
    StartupRun r;
    r.go();
    EXPECT_TRUE(QFileInfo::exists(home.file("crash.log")));
    EXPECT_EQ(test::read_all(home.file("crash.log")), QByteArray());
}

TEST(Startup, IconPrefersIcoThenPngThenTheAssetStore) {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    auto save_png = [&](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(img.save(path, "PNG"));
    };
    {
        test::ScopedUserDir home;
        save_png(home.file("ui/icons/orvex_icon.png"));
        reload_assets();
        EXPECT_FALSE(load_window_icon().isNull());
    }
    {
        // An .ico that gives no image is the only user-dir file tried; the
        // asset store (loose files below the same folder here) then gives
        // the .png.
        test::ScopedUserDir home;
        test::write_all(home.file("ui/icons/orvex_icon.ico"), "not an image");
        save_png(home.file("ui/icons/orvex_icon.png"));
        reload_assets();
        EXPECT_FALSE(load_window_icon().isNull());
    }
    const struct {
        const char* fifo;
        bool png_beside;  // a real .png beside it
    } fifos[] = {{"ui/icons/orvex_icon.ico", true}, {"ui/icons/orvex_icon.png", false}};
    for (const auto& c : fifos) {
        // A FIFO there is the file tried, never waited on: it gives no
        // image; the asset store (loose files below the same folder here)
        // then gives the .png where there is one.
        SCOPED_TRACE(c.fifo);
        test::ScopedUserDir home;
        ASSERT_TRUE(QDir().mkpath(home.file("ui/icons")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(home.file(c.fifo)).constData(), 0600), 0);
        if (c.png_beside) save_png(home.file("ui/icons/orvex_icon.png"));
        reload_assets();
        const test::FifoRelease release(home.file(c.fifo));
        QElapsedTimer t;
        t.start();
        const QIcon icon = load_window_icon();
        // A margin: a few ms when quiet; a reader waiting on the FIFO is let go after 3 s.
        EXPECT_LT(test::timed_figure("icon", t.elapsed()), 2500);
        EXPECT_EQ(!icon.isNull() && !icon.availableSizes().isEmpty(), c.png_beside);
    }
    {
        test::ScopedUserDir home;
        reload_assets();
        EXPECT_TRUE(load_window_icon().isNull());
    }
    reload_assets();
}

// A data folder that cannot be made (here a file stands in its place, as a
// read-only folder does for a user without write rights) means no saved
// settings: the program starts in English and runs on.
TEST(Startup, AnUnwritableDataFolderCountsAsNoSavedSettings) {
    test::ScopedUserDir home;
    EnvVar lang("ORVEX_LANG", nullptr);
    test::write_all(home.file("data"), "not a folder");
    StartupRun r;
    r.saved = "vi";  // never asked: there is no file to read
    // The fake below records the choice only: the language it would set.
    const QString before = get_language();
    set_language_code("en");
    bool saved = true;
    QString console;
    r.in_loop = [&](OrvexMainWindow& w) {
        saved = w._save_account();
        console = w.log_console ? orvex::test::kept_console_text(w) : QString();
    };
    r.go();
    EXPECT_EQ(r.code, 7);
    EXPECT_TRUE(r.window_made);
    EXPECT_EQ(r.set_codes, QStringList{"en"});
    ASSERT_EQ(r.logs.size(), 1);
    // Said once the language is chosen, in it.
    EXPECT_EQ(r.logs[0], "[!] The data folder could not be created: " + home.file("data") +
                             " — continuing without saved settings.");
    set_language_code(before);
    // A save fails with its own line, and the window goes on.
    EXPECT_FALSE(saved);
    EXPECT_TRUE(console.contains("[-] Ayarlar kaydedilirken hata: ")) << console.toStdString();
    EXPECT_FALSE(test::read_all(home.file("crash.log")).contains("UNHANDLED EXCEPTION"));
}

// In a process of its own, where start-up owns the application object: an
// error escaping start-up still finds the application, so the user sees the
// critical box before the program ends with 1.
TEST(Startup, AStartupErrorShowsItsBoxBeforeTheProgramEnds) {
    for (const char* step : {"window", "language"}) {
        SCOPED_TRACE(step);
        test::ScopedUserDir home;
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVEX_PROBE_USER_DIR", home.path());
        env.insert("ORVEX_PROBE_FAIL", step);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("ORVEX_MANAGER_TELEMETRY_FILE");
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(ORVEX_STARTUP_PROBE), {});
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 1) << out.toStdString();
        const QString box = QStringLiteral("BOX|ORVEX Beklenmeyen Hata|Kritik bir hata meydana geldi:\\n\\n") +
                            QString::fromUtf8(step) + QStringLiteral(" failed\\n\\n");
        EXPECT_TRUE(out.contains(box)) << out.toStdString();
        EXPECT_FALSE(out.contains("LOOP"));
        EXPECT_TRUE(test::read_all(home.file("crash.log")).contains(QByteArray(step) + " failed"));
    }
}

// A box the start shows before the window's loop (the update question, a
// failed start's box) ends on SIGTERM, as the manager and the system's
// shutdown send it, and so does the start: no window's loop follows. So
// does the box of a second program whose profile another holds, shown
// while the window's close is already under way.
TEST(Startup, ABoxOfTheStartEndsOnSigterm) {
    const struct {
        const char* what;
        const char* fail;  // the step that throws, or none
        const char* held;  // the profile another program holds, or none
        int code;
    } cases[] = {
        {"the update question", nullptr, nullptr, 0},
        {"a failed start's box", "window", nullptr, 1},
        {"the box of a profile in use", nullptr, "Ayla", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedUserDir home;
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVEX_PROBE_USER_DIR", home.path());
        env.insert("ORVEX_PROBE_REAL_BOXES", "1");
        if (c.fail) env.insert("ORVEX_PROBE_FAIL", c.fail);
        if (c.held) env.insert("ORVEX_PROBE_HELD_PROFILE", c.held);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.remove("ORVEX_MANAGER_TELEMETRY_FILE");
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral(ORVEX_STARTUP_PROBE), {});
        QByteArray out;
        // A margin: a moment when quiet; the fault waits for a click for ever.
        if (!test::terminate_once_said(probe, "BOX-SHOWN", out, 60000, 20000)) {
            ADD_FAILURE() << "the box did not end on SIGTERM: " << out.toStdString();
            continue;
        }
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), c.code) << out.toStdString();
        // The held profile's box is the window's, in its loop.
        EXPECT_EQ(out.contains("LOOP"), c.held != nullptr) << out.toStdString();
        if (c.held) EXPECT_TRUE(out.contains("BOX-SHOWN|Profile in use")) << out.toStdString();
    }
}

// The game's tables are read before the user's language is known; their
// summary line waits for it and reads in that language.
TEST(Startup, TheDataSummaryLineReadsInTheUsersLanguage) {
    test::ScopedUserDir home;
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVEX_PROBE_USER_DIR", home.path());
    env.insert("ORVEX_LANG", "es");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("ORVEX_PROBE_FAIL");
    env.remove("ORVEX_MANAGER_TELEMETRY_FILE");
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(ORVEX_STARTUP_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(out.contains("LOOP")) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("[GameData] Base de datos oficial cargada:")), 1) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Official database"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Resmi veri"))) << out.toStdString();
}
