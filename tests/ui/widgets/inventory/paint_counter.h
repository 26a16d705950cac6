#pragma once

// Counts the paint events the widgets it is installed on receive.

#include <QEvent>
#include <QObject>

namespace orvex::test {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace orvex::test
