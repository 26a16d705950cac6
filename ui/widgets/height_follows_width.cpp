/*
 * Holds a widget at the height its layout needs for its current width, through an event filter on
 * that widget. The filter is the widget's child, so it is deleted with it.
 */
#include "ui/widgets/height_follows_width.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace orvex {

namespace {

class HeightFollowsWidth : public QObject {
public:
    explicit HeightFollowsWidth(QWidget* w) : QObject(w), w_(w) { w->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override {
        // A layout request counts too: changed contents can need another height while the width
        // stays the same.
        if (o == w_ && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) follow();
        return QObject::eventFilter(o, e);
    }

private:
    void follow() {
        QLayout* l = w_->layout();
        if (!l || !l->hasHeightForWidth()) return;
        const int h = l->totalHeightForWidth(w_->width());
        // Setting the same height again would ask for another layout pass.
        if (h > 0 && (w_->minimumHeight() != h || w_->maximumHeight() != h)) w_->setFixedHeight(h);
    }
    QWidget* w_;
};

}  // namespace

void keep_height_for_width(QWidget* widget) {
    if (!widget || widget->property("_orvex_hfw").toBool()) return;
    widget->setProperty("_orvex_hfw", true);
    new HeightFollowsWidth(widget);
}

}  // namespace orvex
