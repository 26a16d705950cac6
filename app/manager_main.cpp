#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("ORVEX Manager"));
    w.setCentralWidget(new QLabel(QStringLiteral("ORVEX Manager")));
    w.show();
    return app.exec();
}
