#include <QApplication>

#include "ui/main_window.h"
#include "ui/theme.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setStyleSheet(QString::fromUtf8(orvex::KELDANE_THEME));
    orvex::OrvexMainWindow w;
    w.show();
    return app.exec();
}
