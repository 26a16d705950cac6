#pragma once

#include <QApplication>

namespace orvex {

// The application object of both programs. An exception that escapes an
// event handler is caught here and handed to exception_hook; the event
// loop goes on.
class OrvexApplication : public QApplication {
    Q_OBJECT
public:
    OrvexApplication(int& argc, char** argv);
    ~OrvexApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

// Lets exception_hook show its critical box (a modal QMessageBox with no
// parent and a single OK button).
void install_crash_box();

}  // namespace orvex
