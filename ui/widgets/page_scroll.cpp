#include "ui/widgets/page_scroll.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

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
    new CurrentPageMinimum(stack);
    return area;
}

}  // namespace orvex
