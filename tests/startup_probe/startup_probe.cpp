// The bot program's start-up run in a process of its own, with the real
// application object: the start-up tests start it to see what a start-up
// error leaves for the user. The critical box is printed to standard output
// ("BOX|<title>|<text>") instead of waiting for a click.
//
// ORVEX_PROBE_USER_DIR: the user folder; ORVEX_PROBE_FAIL: the step that
// throws ("window" or "language"); the event loop is not entered (its
// stand-in prints "LOOP" and ends with 5). ORVEX_PROBE_REAL_BOXES: the
// boxes are the real ones, waiting for a click ("BOX-SHOWN|<title>" is
// printed once one shows), and the update check asks its question in one unless a step
// is to fail or a profile is held. ORVEX_PROBE_HELD_PROFILE: this process
// holds that character's profile as another program would, and the window
// enters the character's world in the real event loop, so that it refuses
// the profile with its "Profile in use" box.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <boost/json.hpp>
#include <cstdio>
#include <stdexcept>

#include "core/app_paths.h"
#include "core/crash_log.h"
#include "core/settings/profile_lock.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/startup.h"

using namespace orvex;

namespace {

void print_line(const QString& line) {
    const QByteArray text = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    set_user_dir_override(qEnvironmentVariable("ORVEX_PROBE_USER_DIR"));
    const QString fail = qEnvironmentVariable("ORVEX_PROBE_FAIL");
    const QString held = qEnvironmentVariable("ORVEX_PROBE_HELD_PROFILE");
    static QPointer<OrvexMainWindow> window;

    StartupDeps d = default_startup_deps();
    const auto real_app = d.make_app;
    const bool real_boxes = qEnvironmentVariableIsSet("ORVEX_PROBE_REAL_BOXES");
    d.make_app = [real_app, real_boxes](int& c, char** v) {
        auto app = real_app(c, v);
        if (real_boxes) {
            auto* look = new QTimer(app.get());
            QObject::connect(look, &QTimer::timeout, look, [look] {
                QWidget* box = QApplication::activeModalWidget();
                if (!box) return;
                print_line(QStringLiteral("BOX-SHOWN|") + box->windowTitle());
                look->stop();
            });
            look->start(20);
            return app;
        }
        set_crash_box_shower([](const QString& title, const QString& text) {
            print_line(QStringLiteral("BOX|") + title + QLatin1Char('|') + QString(text).replace('\n', QStringLiteral("\\n")));
        });
        return app;
    };
    d.load_saved_language = [fail](const QString&) -> QString {
        if (fail == QStringLiteral("language")) throw std::runtime_error("language failed");
        return {};
    };
    d.update_check = [real_boxes, fail, held](const QString&, const QString&) {
        // A start-up update question, where no later step fails.
        if (real_boxes && fail.isEmpty() && held.isEmpty())
            MsgBox::question(nullptr, QStringLiteral("ORVEX"), QStringLiteral("Güncelleme var. Kurulsun mu?"));
        return false;
    };
    d.make_window = [fail]() -> std::unique_ptr<OrvexMainWindow> {
        if (fail == QStringLiteral("window")) throw std::runtime_error("window failed");
        MainWindowOptions o;
        o.refresh_channels_at_start = false;  // no server here
        auto made = std::make_unique<OrvexMainWindow>(std::move(o));
        window = made.get();
        return made;
    };
    d.exec = [held](QApplication& app) {
        print_line(QStringLiteral("LOOP"));
        if (held.isEmpty()) return 5;
        static settings::ProfileLock other_program;
        if (other_program.take(held)) return 6;
        QTimer::singleShot(0, [held] {
            if (window) window->_enter_character_world({{"id", 7}, {"name", held.toStdString()}});
        });
        return app.exec();
    };
    d.log = [](const QString& line) { print_line(QStringLiteral("LOG|") + line); };
    return bot_main(argc, argv, d);
}
