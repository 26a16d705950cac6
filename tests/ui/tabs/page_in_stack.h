#pragma once

// A page built alone (its own window, so always in sight) put for a while
// into a shown stack beside a blank page: out of sight while the blank page
// is current, in sight once it is. The page goes back to its owner at the
// end, unparented.

#include <QStackedWidget>

namespace orvex::test {

class PageInStack {
public:
    explicit PageInStack(QWidget* page) : page_(page) {
        stack_.addWidget(new QWidget(&stack_));
        stack_.addWidget(page);
        stack_.setCurrentIndex(0);
        stack_.show();
    }
    ~PageInStack() {
        stack_.removeWidget(page_);
        page_->setParent(nullptr);
    }
    PageInStack(const PageInStack&) = delete;
    PageInStack& operator=(const PageInStack&) = delete;

    void bring_into_sight() { stack_.setCurrentWidget(page_); }
    void take_out_of_sight() { stack_.setCurrentIndex(0); }

private:
    QStackedWidget stack_;
    QWidget* page_;
};

}  // namespace orvex::test
