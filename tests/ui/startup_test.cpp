#include <gtest/gtest.h>

#include <QImage>
#include <stdexcept>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "tests/test_support.h"
#include "ui/main_window.h"
#include "ui/startup.h"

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

    // Observations.
    QStringList set_codes;
    int update_calls = 0;
    QString update_target, update_lang;
    bool window_made = false;
    QString window_lang;
    Qt::WindowStates window_state;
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
            for (auto* w : app.topLevelWidgets())
                if (auto* mw = qobject_cast<OrvexMainWindow*>(w)) {
                    window_lang = mw->_current_language.value_or(QStringLiteral("(none)"));
                    window_state = mw->windowState();
                }
            return exec_result;
        };
        d.log = [this](const QString& line) { logs << line; };
        char* argv[] = {const_cast<char*>(argv0), nullptr};
        code = bot_main(1, argv, d);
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

TEST(Startup, UpdateCheckSkippedForManagerAndEndsWithZeroWhenHandedOver) {
    {
        test::ScopedUserDir home;
        EnvVar mgr("ORVEX_MANAGER_TELEMETRY_FILE", "/tmp/t.json");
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
    {
        test::ScopedUserDir home;
        reload_assets();
        EXPECT_TRUE(load_window_icon().isNull());
    }
    reload_assets();
}
