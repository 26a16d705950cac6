// The window's page stack in its scroll area: the stack's minimum is the
// current page's alone, whichever page is current and whichever order the
// pages came in, and a stack handed over empty leaves its pages unstyled
// until they are shown (handed over full, the area's size hint would style
// every page at once, most of the window's construction).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>

#include "ui/widgets/page_scroll.h"

using namespace orvex;

namespace {

// A page whose minimum is `w` x `h`, a label inside so that styling has a
// child to reach.
QWidget* page_of(int w, int h) {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(new QLabel(QStringLiteral("row")));
    page->setMinimumSize(w, h);
    return page;
}

bool polished(const QWidget* w) { return w->testAttribute(Qt::WA_WState_Polished); }

struct Area {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QStackedWidget* stack = new QStackedWidget(host.get());
    QScrollArea* area = nullptr;
    QWidget* wide = nullptr;
    QWidget* narrow = nullptr;

    explicit Area(bool pages_first) {
        if (!pages_first) area = scroll_current_page(stack, host.get());
        wide = page_of(900, 300);
        narrow = page_of(200, 100);
        stack->addWidget(narrow);
        stack->addWidget(wide);
        if (pages_first) area = scroll_current_page(stack, host.get());
    }
};

TEST(PageScroll, TheStacksMinimumIsTheCurrentPagesInEitherOrder) {
    for (const bool pages_first : {false, true}) {
        SCOPED_TRACE(pages_first ? "pages before the area" : "pages after the area");
        Area a(pages_first);
        ASSERT_EQ(a.area->widget(), a.stack);
        // The wide page elsewhere in the stack does not widen the narrow one.
        EXPECT_EQ(a.stack->currentWidget(), a.narrow);
        EXPECT_EQ(a.stack->minimumSize(), QSize(200, 100));
        a.stack->setCurrentWidget(a.wide);
        EXPECT_EQ(a.stack->minimumSize(), QSize(900, 300));
        // A page growing while current is followed.
        a.wide->setMinimumSize(950, 320);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(a.stack->minimumSize(), QSize(950, 320));
        a.stack->setCurrentWidget(a.narrow);
        EXPECT_EQ(a.stack->minimumSize(), QSize(200, 100));
    }
}

TEST(PageScroll, PagesAddedToTheEmptyStackAreStyledWhenShown) {
    Area a(false);
    const QWidget* label = a.wide->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // The current page is measured for the stack's minimum; the other
    // waits.
    EXPECT_FALSE(polished(a.wide));
    EXPECT_FALSE(polished(label));
    a.host->show();
    a.stack->setCurrentWidget(a.wide);
    EXPECT_TRUE(polished(a.wide));
    EXPECT_TRUE(polished(label));
}

}  // namespace
