// The bot program's start-up run in a process of its own, with the real
// application object: the start-up tests start it to see what a start-up
// error leaves for the user. The critical box is printed to standard output
// ("BOX|<title>|<text>") instead of waiting for a click.
//
// ORVEX_PROBE_USER_DIR: the user folder; ORVEX_PROBE_FAIL: the step that
// throws ("window" or "language"); the event loop is not entered (its
// stand-in prints "LOOP" and ends with 5). ORVEX_PROBE_REAL_BOXES: the
// boxes are the real ones, waiting for a click ("BOX-SHOWN" is printed once
// one shows), and the update check asks its question in one unless a step
// is to fail.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "core/app_paths.h"
#include "core/crash_log.h"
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

    StartupDeps d = default_startup_deps();
    const auto real_app = d.make_app;
    const bool real_boxes = qEnvironmentVariableIsSet("ORVEX_PROBE_REAL_BOXES");
    d.make_app = [real_app, real_boxes](int& c, char** v) {
        auto app = real_app(c, v);
        if (real_boxes) {
            auto* look = new QTimer(app.get());
            QObject::connect(look, &QTimer::timeout, look, [look] {
                if (!QApplication::activeModalWidget()) return;
                print_line(QStringLiteral("BOX-SHOWN"));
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
    d.update_check = [real_boxes, fail](const QString&, const QString&) {
        // A start-up update question, where no later step fails.
        if (real_boxes && fail.isEmpty())
            MsgBox::question(nullptr, QStringLiteral("ORVEX"), QStringLiteral("Güncelleme var. Kurulsun mu?"));
        return false;
    };
    d.make_window = [fail]() -> std::unique_ptr<OrvexMainWindow> {
        if (fail == QStringLiteral("window")) throw std::runtime_error("window failed");
        MainWindowOptions o;
        o.refresh_channels_at_start = false;  // no server here
        return std::make_unique<OrvexMainWindow>(std::move(o));
    };
    d.exec = [](QApplication&) {
        print_line(QStringLiteral("LOOP"));
        return 5;
    };
    d.log = [](const QString& line) { print_line(QStringLiteral("LOG|") + line); };
    return bot_main(argc, argv, d);
}
