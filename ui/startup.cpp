#include "ui/startup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/atomic_file.h"
#include "core/crash_log.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "core/game_data/game_data_manager.h"
#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/client/item_definitions.h"
#include "core/async/task_scope.h"
#include "core/updater/restart_script.h"
#include "core/platform/bot_process.h"
#include "core/platform/heap_settings.h"
#include "core/platform/termination_signals.h"
#include "ui/loose_icon.h"
#include "ui/qt_conf.h"
#include "ui/main_window.h"
#include "ui/modal_close.h"
#include "ui/orvex_application.h"
#include "ui/theme.h"
#include "ui/update_startup.h"
#include "ui/wheel_guard.h"

namespace orvex {

namespace {

[[noreturn]] void on_terminate() {
    // An exception escaped somewhere no handler could catch it (a thread,
    // a destructor): report it like every unhandled error, then abort.
    if (std::current_exception()) exception_hook(describe_current_exception());
    std::abort();
}

QString env_text(const char* name) { return qEnvironmentVariable(name); }

}  // namespace

bool started_by_manager() { return !qEnvironmentVariableIsEmpty("ORVEX_MANAGER_TELEMETRY_FILE"); }

bool started_out_of_sight() { return env_text("ORVEX_START_MINIMIZED") == QStringLiteral("1"); }

QString relaunch_target(int argc, char** argv) {
    if (argc > 0 && argv && argv[0]) {
        const QString first = QString::fromLocal8Bit(argv[0]);
        if (first.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) return first;
    }
    const QString exe = executable_path();
    if (!exe.isEmpty()) return exe;
    return join_path(get_bundle_dir(), {QStringLiteral("ORVEX")});
}

QIcon load_window_icon() {
    QIcon icon;
    const QString dir = get_user_dir();
    // The first file that stands there is the one tried (read through the
    // one reader: a FIFO there never holds the start).
    for (const char* name : {"orvex_icon.ico", "orvex_icon.png"}) {
        const QString path = join_path(dir, {QStringLiteral("ui"), QStringLiteral("icons"), QString::fromUtf8(name)});
        if (std::optional<QIcon> loose = loose_icon(path)) {
            icon = std::move(*loose);
            break;
        }
    }
    // A file that gives no image leaves the icon null.
    if (icon.isNull() || icon.availableSizes().isEmpty()) {
        icon = QIcon();
        for (const char* name : {"ui/icons/orvex_icon.ico", "ui/icons/orvex_icon.png"}) {
            const QPixmap pm = ASSETS().load_pixmap(QString::fromUtf8(name));
            if (!pm.isNull()) {
                icon = QIcon(pm);
                break;
            }
        }
    }
    return icon;
}

StartupDeps default_startup_deps() {
    StartupDeps d;
    d.make_app = [](int& argc, char** argv) -> std::unique_ptr<QApplication> {
        auto app = std::make_unique<OrvexApplication>(argc, argv);
        install_crash_box();
        return app;
    };
    d.load_saved_language = [](const QString& config_path) { return load_saved_language(config_path); };
    d.set_language_code = [](const QString& lang) { return set_language_code(lang); };
    d.update_check = [](const QString& target, const QString& lang) { return run_startup_update_check(target, lang); };
    d.make_window = [] { return std::make_unique<OrvexMainWindow>(); };
    d.exec = [](QApplication& app) { return app.exec(); };
    d.log = [](const QString& line) {
        const QByteArray text = (QStringLiteral("[ORVEX] ") + line + QLatin1Char('\n')).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    };
    d.end_process = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    return d;
}

int bot_main(int argc, char** argv, StartupDeps deps) {
    // Qt's settings from the resources, never a file beside the program.
    use_compiled_qt_conf();
    // The allocator's thresholds and the matcher's mode, while this is
    // the only thread.
    fix_heap_thresholds();
    interpret_regular_expressions();
    // 1-2. The two safety nets, before anything else.
    setup_crash_log();
    std::set_terminate(on_terminate);
    // A failed multi-step routine is an unhandled error too.
    set_default_task_error_handler([](const QString&, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            exception_hook(describe_current_exception());
        }
    });

    // The crypto library initialises here, on the main thread, before any
    // worker exists (its clean-up at exit must follow the workers).
    crypto::init_library();

    // The game's reference tables are read once, here, before the
    // application object, a window or a thread exists; the client's item
    // look-ups then go to them. Their summary line waits for the user's
    // language (below).
    GameDataManager::hold_summary();
    (void)GAME_DATA();
    set_item_definition_source([](std::string_view key) { return GAME_DATA().get_item(key); });

    static int s_argc;  // QApplication keeps a reference to argc
    s_argc = argc;
    // The application object outlives the catch below: the error handler
    // shows its box only while one exists. Everything built inside the try
    // (the window first) is gone before the box shows.
    std::unique_ptr<QApplication> own_app;
    // Until the window routes them, a termination request closes the boxes
    // of the start (the update question, a failed start's box) and ends it.
    StartupTermination ended;
    try {
        // 3. The application object (null: one exists already).
        own_app = deps.make_app(s_argc, argv);
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) throw OrvexError("no application object");

        // Termination signals become calls on this thread; until the window
        // exists they end the start.
        install_termination_signals();

        // 4. Window icon.
        const QIcon icon = load_window_icon();
        if (!icon.isNull()) app->setWindowIcon(icon);

        // 5. Dark application style, palette and sheet (with the sheet's
        // font families mapped to installed ones).
        install_font_substitutions();
        set_application_look(app, false);
        // A value field without focus leaves the wheel to the page.
        install_wheel_guard(app);

        // 6-8. Language: ORVEX_LANG, else the saved choice, else "en". A
        // data folder that cannot be made (a read-only program folder) holds
        // no saved settings: the program runs on, and each save says itself
        // that it failed, in the language then chosen.
        std::optional<QString> data_dir;
        bool data_dir_failed = false;
        try {
            data_dir = get_user_data_path();
        } catch (const OrvexError&) {
            data_dir_failed = true;
        }
        QString lang = env_text("ORVEX_LANG");
        if (lang.isEmpty() && data_dir)
            lang = deps.load_saved_language(join_path(*data_dir, {QStringLiteral("account_config.json")}));
        if (lang.isEmpty()) lang = QStringLiteral("en");
        deps.set_language_code(lang);
        GAME_DATA().print_summary();
        if (data_dir_failed && deps.log)
            deps.log(render(SourceText(QStringLiteral("[!] Veri klasörü oluşturulamadı: {1} — kayıtlı ayarlar olmadan devam ediliyor."),
                                       {plain(join_path(get_user_dir(), {QStringLiteral("data")}))})));

        // A save killed at its last start left its temporary file.
        if (data_dir) remove_left_saves_of_the_data_folder();

        // An update whose restart script could not copy every file: said
        // once (the list is renamed), and the program runs on.
        if (data_dir) {
            if (const QString line = take_incomplete_update_report(*data_dir); !line.isEmpty() && deps.log)
                deps.log(line);
        }

        // 9. Start-up update check, unless the manager started us.
        if (!started_by_manager() && deps.update_check(relaunch_target(argc, argv), lang)) return 0;
        if (ended.requested()) return 0;

        // 10-14. The main window.
        std::unique_ptr<OrvexMainWindow> window = deps.make_window();
        if (ended.requested()) return 0;
        if (!lang.isEmpty() && lang != QStringLiteral("tr")) window->_apply_language_mode(lang, false);
        if (!icon.isNull()) window->setWindowIcon(icon);
        window->route_termination_requests();
        struct HandlerReset {
            ~HandlerReset() { set_termination_handler({}); }
        } handler_reset;
        if (started_out_of_sight()) {
            // Not every desktop delivers the minimise event of a first show,
            // so with a tray the window goes straight there. A bot the
            // manager started out of sight stays unmapped until its 👁 asks
            // for it: without a window manager a minimised window is still
            // mapped, on top of the manager, and never painted.
            if ((window->_main_tray_icon && window->tray_available()) || started_by_manager())
                window->hide();
            else
                window->showMinimized();
        } else {
            window->show();
            window->raise();
            window->activateWindow();
        }
        window->_apply_manager_launch_env();
        // A bot the manager started keeps the log of its output itself.
        BotProcess::keep_own_log(window.get());

        // 15. The event loop.
        const int code = deps.exec(*app);
        // 16. The end. Everything the session keeps is written by now: the
        // settings and the telemetry's last record by the close path, the
        // death log at each death; the workers are joined. Taking some
        // thousands of widgets and the heap apart only to hand the memory
        // back was most of a bot's CPU from its stop to its end. A window
        // that holds the desktop's clipboard is taken apart in order, so
        // that the platform hands the copied text over as it goes; so is a
        // run inside a process that made the application object itself.
        window->finish_before_exit();
        if (own_app && deps.end_process && !QGuiApplication::clipboard()->ownsClipboard()) deps.end_process(code);
        return code;
    } catch (...) {
        // The box of a failed start ends on a termination request too.
        ended.arm();
        exception_hook(describe_current_exception());
        return 1;
    }
}

}  // namespace orvex
