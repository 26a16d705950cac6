#include "ui/widgets/page_scroll.h"

#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>

namespace orvex {

namespace {

// Follows the current page's minimum (a language switch, a page growing
// a row) and the change of page. The scroll area is one for all pages:
// each page's position is kept when it is left and given back when it is
// entered again (a page never shown starts at the top), so a page does not
// enter at another page's position.
class CurrentPageMinimum : public QObject {
public:
    CurrentPageMinimum(QStackedWidget* stack, QScrollArea* area) : QObject(stack), stack_(stack), area_(area) {
        connect(stack, &QStackedWidget::currentChanged, this, [this] { follow(); });
        // The range follows the new page's size once the area has laid it
        // out; the position waits for it.
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            connect(bar, &QScrollBar::rangeChanged, this, [this] {
                if (restoring_) restore();
            });
        follow();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == page_ && e->type() == QEvent::LayoutRequest) update_minimum();
        return QObject::eventFilter(o, e);
    }

private:
    void follow() {
        if (page_) {
            page_->removeEventFilter(this);
            // The bars still show the page left: the area lays the new one
            // out later.
            if (area_) kept_[page_.data()] = {area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value()};
        }
        page_ = stack_ ? stack_->currentWidget() : nullptr;
        if (page_) {
            page_->installEventFilter(this);
            if (!kept_.contains(page_.data()))
                connect(page_.data(), &QObject::destroyed, this, [this](QObject* gone) { kept_.remove(gone); });
        }
        update_minimum();
        restoring_ = true;
        restore();
        // After the area's own layout pass for the new page.
        QMetaObject::invokeMethod(
            this,
            [this] {
                restore();
                restoring_ = false;
            },
            Qt::QueuedConnection);
    }
    void restore() {
        if (!area_) return;
        const QPoint at = page_ ? kept_.value(page_.data(), QPoint()) : QPoint();
        area_->horizontalScrollBar()->setValue(at.x());
        area_->verticalScrollBar()->setValue(at.y());
    }
    void update_minimum() {
        if (!stack_) return;
        QSize need(1, 1);
        if (page_) need = need.expandedTo(page_->minimumSizeHint()).expandedTo(page_->minimumSize());
        if (stack_->minimumSize() != need) stack_->setMinimumSize(need);
    }
    QPointer<QStackedWidget> stack_;
    QPointer<QScrollArea> area_;
    QPointer<QWidget> page_;
    QHash<const QObject*, QPoint> kept_;
    bool restoring_ = false;
};

class PageStack : public QStackedWidget {
public:
    explicit PageStack(QWidget* parent) : QStackedWidget(parent) {}
    QSize sizeHint() const override { return around(current() ? current()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override { return around(current() ? current()->minimumSizeHint() : QSize()); }

private:
    const QWidget* current() const { return currentWidget(); }
    QSize around(QSize s) const {
        const int f = 2 * frameWidth();
        return s.expandedTo(QSize(0, 0)) + QSize(f, f);
    }
};

// The page's own policy while it is shown, kept on it while it is hidden.
constexpr const char* SHOWN_POLICY_PROP = "_orvex_shown_size_policy";

void follow_current_tab(QTabWidget* tabs) {
    const QWidget* shown = tabs->currentWidget();
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        if (!page) continue;
        if (!page->property(SHOWN_POLICY_PROP).isValid())
            page->setProperty(SHOWN_POLICY_PROP, QVariant::fromValue(page->sizePolicy()));
        const QSizePolicy policy = page == shown ? page->property(SHOWN_POLICY_PROP).value<QSizePolicy>()
                                                 : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        if (page->sizePolicy() != policy) page->setSizePolicy(policy);
    }
    tabs->updateGeometry();
}

}  // namespace

void size_tabs_to_current_page(QTabWidget* tabs) {
    if (!tabs) return;
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs] { follow_current_tab(tabs); });
    follow_current_tab(tabs);
}

QStackedWidget* new_page_stack(QWidget* parent) { return new PageStack(parent); }

QScrollArea* scroll_current_page(QStackedWidget* stack, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("page_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(stack);
    new CurrentPageMinimum(stack, area);
    return area;
}

}  // namespace orvex
