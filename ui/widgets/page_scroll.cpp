#include "ui/widgets/page_scroll.h"

#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QScrollArea>
#include <QStackedWidget>

namespace orvex {

namespace {

// Follows the current page's minimum (a language switch, a page growing
// a row) and the change of page.
class CurrentPageMinimum : public QObject {
public:
    explicit CurrentPageMinimum(QStackedWidget* stack) : QObject(stack), stack_(stack) {
        connect(stack, &QStackedWidget::currentChanged, this, [this] { follow(); });
        follow();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == page_ && e->type() == QEvent::LayoutRequest) update_minimum();
        return QObject::eventFilter(o, e);
    }

private:
    void follow() {
        if (page_) page_->removeEventFilter(this);
        page_ = stack_ ? stack_->currentWidget() : nullptr;
        if (page_) page_->installEventFilter(this);
        update_minimum();
    }
    void update_minimum() {
        if (!stack_) return;
        QSize need(1, 1);
        if (page_) need = need.expandedTo(page_->minimumSizeHint()).expandedTo(page_->minimumSize());
        if (stack_->minimumSize() != need) stack_->setMinimumSize(need);
    }
    QPointer<QStackedWidget> stack_;
    QPointer<QWidget> page_;
};

}  // namespace

PageStack::PageStack(QWidget* parent) : QStackedWidget(parent) {
    // Before any other listener of the change (the scroll area's minimum),
    // so that they measure the page styled.
    connect(this, &QStackedWidget::currentChanged, this, [this] {
        if (QWidget* page = currentWidget(); page && waiting_for(page)) style_page(page);
    });
}

PageStack::~PageStack() { watch(false); }

QSize PageStack::sizeHint() const {
    const QWidget* page = currentWidget();
    return page ? page->sizeHint() : QSize(0, 0);
}

QSize PageStack::minimumSizeHint() const {
    const QWidget* page = currentWidget();
    return page ? page->minimumSizeHint() : QSize(0, 0);
}

bool PageStack::hasHeightForWidth() const {
    const QWidget* page = currentWidget();
    return page && page->hasHeightForWidth();
}

int PageStack::heightForWidth(int width) const {
    const QWidget* page = currentWidget();
    return page ? page->heightForWidth(width) : -1;
}

bool PageStack::styling_waits(const QWidget* page) const {
    return const_cast<PageStack*>(this)->waiting_for(page) != nullptr;
}

void PageStack::style_every_page() {
    while (!waiting_.empty()) {
        QWidget* page = waiting_.front().page;
        if (page) {
            style_page(page);
        } else {
            waiting_.erase(waiting_.begin());
        }
    }
    watch(false);
}

PageStack::Waiting* PageStack::waiting_for(const QWidget* page) {
    for (Waiting& w : waiting_)
        if (w.page == page) return &w;
    return nullptr;
}

void PageStack::release_waiting_styles() {
    for (Waiting& waiting : waiting_) {
        QWidget* page = waiting.page;
        if (!page || page == currentWidget()) continue;
        QList<QWidget*> below = page->findChildren<QWidget*>();  // parents before their children
        below.prepend(page);
        QSet<const QWidget*> held;
        for (const QPointer<QWidget>& w : waiting.held) held.insert(w.data());
        for (QWidget* w : below) {
            // Styled by the sheet (a polish, or a sheet of its own or of a
            // parent set since): its rules go, its polish waits.
            if (!w->testAttribute(Qt::WA_StyleSheet) || !holds_back(w)) continue;
            w->style()->unpolish(w);
            if (!held.contains(w)) waiting.held.emplace_back(w);
        }
    }
}

bool PageStack::holds_back(const QWidget* w) const {
    const QWidget* page = w;
    while (page && page->parentWidget() != this) {
        if (page->isWindow() && !qobject_cast<const QComboBox*>(page->parentWidget())) return false;
        page = page->parentWidget();
    }
    return page && page != currentWidget();
}

bool PageStack::event(QEvent* e) {
    // The pages' widgets were styled while they were built and as each
    // entered the stack; at the stack's first show what a page not in
    // sight holds is let go, to be styled again at its first show.
    if (e->type() == QEvent::Show && !shown_once_) {
        shown_once_ = true;
        release_waiting_styles();
    }
    // Every page added waits for its first time as the current page; the
    // current one is never held back (below).
    if (e->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(e)->child();
        if (child->isWidgetType() && !waiting_for(static_cast<QWidget*>(child))) {
            waiting_.push_back(Waiting{static_cast<QWidget*>(child), {}});
            watch(true);
        }
    } else if (e->type() == QEvent::ChildRemoved) {
        // A page taken out of the stack is styled as any other widget.
        QObject* child = static_cast<QChildEvent*>(e)->child();
        if (child->isWidgetType())
            if (Waiting* w = waiting_for(static_cast<QWidget*>(child))) style_page(w->page);
    }
    return QStackedWidget::event(e);
}

bool PageStack::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::Polish || !watched->isWidgetType()) return QStackedWidget::eventFilter(watched, e);
    auto* w = static_cast<QWidget*>(watched);
    if (!holds_back(w)) return false;
    QWidget* page = w;
    while (page->parentWidget() != this) page = page->parentWidget();
    Waiting* waiting = waiting_for(page);
    if (!waiting) return false;
    waiting->held.emplace_back(w);
    return true;
}

void PageStack::style_page(QWidget* page) {
    std::vector<QPointer<QWidget>> held;
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        if (it->page == page) {
            held = std::move(it->held);
            waiting_.erase(it);
            break;
        }
    if (waiting_.empty()) watch(false);
    // The polish Qt asked for, now: parents before their children, as Qt
    // orders it (a child's look may follow its parent's palette or font).
    for (const QPointer<QWidget>& w : held) {
        if (!w) continue;
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(w, &polish);
    }
    if (held.empty()) return;
    Q_EMIT page_styled(page);
    // The page was laid out as it showed, on the sizes it had unstyled:
    // laid out again now, before anything measures or paints it (a page of
    // a window not shown is laid out when the window shows).
    if (page->isVisible()) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void PageStack::watch(bool on) {
    if (on == watching_ || !QCoreApplication::instance()) return;
    watching_ = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

QScrollArea* scroll_current_page(QStackedWidget* stack, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("page_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(stack);
    new CurrentPageMinimum(stack);
    return area;
}

}  // namespace orvex
