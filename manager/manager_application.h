#pragma once

// The manager's application object. An exception that escapes an event
// handler is caught here and reported (standard error, and the sink the
// window sets: its status line); the event loop and the supervision of
// every bot go on. The manager writes no crash log: the bot's crash.log
// in the shared folder is the bots' own.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

#include "manager/manager_texts.h"

namespace orvex {

class ManagerApplication : public QApplication {
    Q_OBJECT
public:
    ManagerApplication(int& argc, char** argv);
    ~ManagerApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Receives the text of each caught error (interface thread), to be
    // shown in the manager's language; empty: none.
    static void set_error_sink(std::function<void(const ManagerLine& what)> sink);
    // What notify does with a caught error (tests call it directly): the
    // error's own text (error_text; "why_unknown" for what is no
    // std::exception) in Turkish to standard error, as a line to the sink.
    static void report_error(const std::exception_ptr& error);
};

}  // namespace orvex
