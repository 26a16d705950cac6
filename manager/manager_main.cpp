#include "manager/manager_main.h"

#include <exception>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/platform/held_lock_file.h"
#include "core/platform/termination_signals.h"
#include "manager/manager_application.h"
#include "manager/manager_texts.h"
#include "manager/manager_window.h"
#include "ui/loose_icon.h"
#include "ui/qt_conf.h"
#include "ui/message_box.h"
#include "ui/modal_close.h"
#include "ui/startup.h"
#include "ui/theme.h"
#include "ui/update_startup.h"
#include "ui/wheel_guard.h"

namespace orvex {

QIcon load_manager_icon() {
    const QString dir = get_user_dir();
    // The first file that stands there is the icon, whatever it gives (read
    // through the one reader: a FIFO there never holds the start).
    for (const char* name : {"orvex_manager_icon.ico", "orvex_manager_icon.png"}) {
        const QString path = join_path(dir, {QStringLiteral("ui"), QStringLiteral("icons"), QString::fromUtf8(name)});
        if (std::optional<QIcon> loose = loose_icon(path)) return *loose;
    }
    for (const char* name : {"ui/icons/orvex_manager_icon.ico", "ui/icons/orvex_manager_icon.png",
                             "ui/icons/orvex_icon.ico", "ui/icons/orvex_icon.png"}) {
        const QPixmap pm = ASSETS().load_pixmap(QString::fromUtf8(name));
        if (!pm.isNull()) return QIcon(pm);
    }
    return {};
}

QString manager_lock_path() { return get_user_data_path({QStringLiteral("manager.lock")}); }

ManagerStartupDeps default_manager_startup_deps() {
    ManagerStartupDeps d;
    d.make_app = [](int& argc, char** argv) -> std::unique_ptr<QApplication> {
        return std::make_unique<ManagerApplication>(argc, argv);
    };
    d.load_saved_language = [](const QString& path) { return load_saved_language(path); };
    d.set_language_code = [](const QString& l) { return set_language_code(l); };
    d.update_check = [](const QString& target, const QString& l) { return run_startup_update_check(target, l); };
    d.make_window = [](const QString& l, const QIcon& icon) {
        ManagerWindowOptions o;
        return std::make_unique<OrvexManagerWindow>(l, icon, std::move(o));
    };
    d.exec = [](QApplication& app) { return app.exec(); };
    d.show_box = [](QMessageBox::Icon icon, const QString& title, const QString& text) {
        MsgBox::plain(icon, nullptr, title, text);
    };
    return d;
}

int manager_main(int argc, char** argv, ManagerStartupDeps deps) {
    // Qt's settings from the resources, never a file beside the program.
    use_compiled_qt_conf();
    static int s_argc;  // the application object keeps a reference
    s_argc = argc;
    const QString title = QStringLiteral("ORVEX Manager");
    // 1. The application object (null: one exists already).
    std::unique_ptr<QApplication> own_app = deps.make_app(s_argc, argv);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return 1;
    // The box of a failed start speaks the language chosen so far: the
    // manager's default until the saved one is known.
    QString lang = QStringLiteral("en");
    // Until the window routes them, a termination request closes the boxes
    // of the start (a second manager's, a folder at the lock's path, the
    // update question, a failed start's) and ends it.
    StartupTermination ended;
    try {
        install_font_substitutions();
        // A value field without focus leaves the wheel to the window.
        install_wheel_guard(app);
        // Termination signals become a close without the question once
        // the window exists; until then they end the start.
        install_termination_signals();

        // 2-4. Icon.
        const QIcon icon = load_manager_icon();
        if (!icon.isNull()) app->setWindowIcon(icon);

        // 5-6. Language: the saved one, else "en".
        const QString cfg = get_user_data_path({QStringLiteral("account_config.json")});
        const QString saved = deps.load_saved_language(cfg);
        lang = deps.set_language_code(saved.isEmpty() ? QStringLiteral("en") : saved);

        // One manager per data folder: a second would start the same bots
        // and overwrite the first one's profiles. Held for this process's
        // life by the kernel, so a file left by one that was killed, or
        // naming a process id handed out again, keeps no manager off; a
        // folder where no lock can be made keeps none off either (a folder
        // standing at the lock's path is told).
        HeldLockFile lock;
        switch (lock.take(manager_lock_path())) {
        case HeldLockFile::Outcome::Held:
            deps.show_box(QMessageBox::Information, title, manager_text(manager_lang(lang), QStringLiteral("already_running")));
            return 0;
        case HeldLockFile::Outcome::Blocked:
            deps.show_box(QMessageBox::Warning, title, render(HeldLockFile::blocked_line(manager_lock_path()), lang));
            if (ended.requested()) return 0;
            break;
        default:
            break;
        }

        // A save killed at the last start left its temporary file.
        remove_left_saves_of_the_data_folder();

        // 7-8. The update check.
        if (deps.update_check(relaunch_target(argc, argv), lang)) return 0;
        if (ended.requested()) return 0;

        // 9-10. The window and the loop.
        std::unique_ptr<OrvexManagerWindow> window = deps.make_window(lang, icon);
        if (ended.requested()) return 0;
        window->route_termination_requests();
        window->keep_folder_lock(&lock, manager_lock_path());
        OrvexManagerWindow* w = window.get();
        ManagerApplication::set_error_sink([w](const ManagerLine& what) {
            w->_set_status(ManagerLine(QStringLiteral("status_internal_error")).with("e", what));
        });
        struct Reset {
            ~Reset() {
                ManagerApplication::set_error_sink({});
                set_termination_handler({});
            }
        } reset;
        window->show();
        return deps.exec(*app);
    } catch (const std::exception& e) {
        // The program's own failures carry their text; anything else is
        // shown in its own words. The box ends on a termination request too.
        ended.arm();
        deps.show_box(QMessageBox::Critical, title,
                      fill_placeholders(manager_text(manager_lang(lang), QStringLiteral("startup_failed")),
                                        {{"e", render(error_text(e), lang)}}));
        return 1;
    }
}

}  // namespace orvex
