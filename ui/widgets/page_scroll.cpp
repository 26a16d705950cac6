#include "ui/widgets/page_scroll.h"

#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace orvex {

namespace {

// What a layout gives `page` at least: its minimum hint, or the minimum set
// on it where that is larger.
QSize page_minimum(const QWidget* page) {
    return QSize(1, 1).expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
}

// The height a layout gives `page` at `width`: its height for the width
// where it has one, its size hint's otherwise, never below its minimum.
int page_height_for(const QWidget* page, int width) {
    const int h = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    return std::max(h, page_minimum(page).height());
}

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
        const QSize need = page_ ? page_minimum(page_) : QSize(1, 1);
        if (stack_->minimumSize() != need) stack_->setMinimumSize(need);
    }
    QPointer<QStackedWidget> stack_;
    QPointer<QScrollArea> area_;
    QPointer<QWidget> page_;
    QHash<const QObject*, QPoint> kept_;
    bool restoring_ = false;
};

// The scroll area sizes its widget from its height for the area's width
// (a page with wrapping texts has one): the stack's is its current page's,
// as are its hints.
class PageStack : public QStackedWidget {
public:
    explicit PageStack(QWidget* parent) : QStackedWidget(parent) {}
    QSize sizeHint() const override { return around(current() ? current()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override { return around(current() ? current()->minimumSizeHint() : QSize()); }
    bool hasHeightForWidth() const override { return current() && current()->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        const int f = 2 * frameWidth();
        return current() ? page_height_for(current(), width - f) + f : -1;
    }

private:
    const QWidget* current() const { return currentWidget(); }
    QSize around(QSize s) const {
        const int f = 2 * frameWidth();
        return s.expandedTo(QSize(0, 0)) + QSize(f, f);
    }
};

// Qt's tab widget takes every page's size hint and, through its page stack,
// every page's height for a width, whatever their size policies: these
// take the shown page's alone, around it the tab strip, the corner widgets
// and the frame as Qt's own measures put them.
class CurrentPageTabs : public QTabWidget {
public:
    explicit CurrentPageTabs(QWidget* parent) : QTabWidget(parent) {
        // The scroll area and the layouts above take the new page's size.
        connect(this, &QTabWidget::currentChanged, this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override {
        const QWidget* page = currentWidget();
        return framed(arrange(page ? page->sizeHint() + margins() : QSize(0, 0), strip(), corners(false)));
    }
    QSize minimumSizeHint() const override {
        const QWidget* page = currentWidget();
        const QSize strip_min = auto_hidden() ? QSize(0, 0) : tabBar()->minimumSizeHint();
        return framed(arrange(page ? page_minimum(page) + margins() : QSize(0, 0), strip_min, corners(true)));
    }
    bool hasHeightForWidth() const override {
        const QWidget* page = currentWidget();
        return sizePolicy().hasHeightForWidth() || (page && page->hasHeightForWidth());
    }
    int heightForWidth(int width) const override {
        const QSize pad = framed(QSize(0, 0));
        const QSize t = strip();
        const Corners c = corners(false);
        int inner = width - pad.width();
        if (!horizontal()) inner -= std::max(t.width(), c.left.width() + c.right.width());
        int h = 0;
        if (const QWidget* page = currentWidget()) {
            const QSize m = margins();
            h = page_height_for(page, inner - m.width()) + m.height();
        }
        return (arrange(QSize(inner, h), t, c) + pad).height();
    }

protected:
    void tabInserted(int index) override {
        QTabWidget::tabInserted(index);
        updateGeometry();
    }
    void tabRemoved(int index) override {
        QTabWidget::tabRemoved(index);
        updateGeometry();
    }

private:
    struct Corners {
        QSize left{0, 0};
        QSize right{0, 0};
    };
    bool horizontal() const { return tabPosition() == North || tabPosition() == South; }
    bool auto_hidden() const { return tabBarAutoHide() && count() <= 1; }
    // The page stack's own margins around the page.
    QSize margins() const {
        const QWidget* page = currentWidget();
        const QWidget* stack = page ? page->parentWidget() : nullptr;
        if (!stack) return {0, 0};
        const QMargins m = stack->contentsMargins();
        return {m.left() + m.right(), m.top() + m.bottom()};
    }
    QSize strip() const {
        if (auto_hidden()) return {0, 0};
        const QSize t = tabBar()->sizeHint();
        return usesScrollButtons() ? t.boundedTo(QSize(200, 200)) : t;
    }
    Corners corners(bool minimum) const {
        Corners c;
        const auto size = [minimum](const QWidget* w) {
            if (!w || !w->isVisible()) return QSize(0, 0);
            return minimum ? w->minimumSizeHint() : w->sizeHint();
        };
        c.left = size(cornerWidget(Qt::TopLeftCorner));
        c.right = size(cornerWidget(Qt::TopRightCorner));
        return c;
    }
    // The page `s` and the strip `t` with its corner widgets beside it.
    QSize arrange(QSize s, QSize t, const Corners& c) const {
        const QSize& lc = c.left;
        const QSize& rc = c.right;
        if (horizontal())
            return {std::max(s.width(), t.width() + rc.width() + lc.width()),
                    s.height() + std::max({rc.height(), lc.height(), t.height()})};
        return {s.width() + std::max({rc.width(), lc.width(), t.width()}),
                std::max(s.height(), t.height() + rc.height() + lc.height())};
    }
    // The frame the style draws around the contents `contents`.
    QSize framed(QSize contents) const {
        QStyleOptionTabWidgetFrame opt;
        initStyleOption(&opt);
        opt.state = QStyle::State_None;
        return style()->sizeFromContents(QStyle::CT_TabWidget, &opt, contents, this);
    }
};

}  // namespace

QTabWidget* new_current_page_tabs(QWidget* parent) { return new CurrentPageTabs(parent); }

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
