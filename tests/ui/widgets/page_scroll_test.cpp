// The window's page stack in its scroll area: the stack's minimum is the
// current page's alone, whichever page is current and whichever order the
// pages came in, and a stack handed over empty leaves its pages unstyled
// until they are shown (handed over full, the area's size hint would style
// every page at once, most of the window's construction). A page with
// wrapping texts is as tall as its own texts in the area, whether it is one
// of the stack's pages or a tab of a page's tab widget, and a taller one out
// of sight makes it no taller.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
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
    QStackedWidget* stack = nullptr;
    QScrollArea* area = nullptr;
    QWidget* wide = nullptr;
    QWidget* narrow = nullptr;

    // `window_stack`: the window's own stack (new_page_stack), a plain one
    // otherwise.
    explicit Area(bool pages_first, bool window_stack = false)
        : stack(window_stack ? new_page_stack(host.get()) : new QStackedWidget(host.get())) {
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

// The area is one for all pages: each page is entered where it was left,
// one never shown at the top, whatever the page before it showed (a click
// aimed at a button seen there lands on it).
TEST(PageScroll, EachPageKeepsItsScrollPosition) {
    Area a(false);
    QWidget* tall = page_of(200, 2000);
    QWidget* taller = page_of(200, 2400);
    a.stack->addWidget(tall);
    a.stack->addWidget(taller);
    a.area->resize(400, 300);
    a.host->resize(400, 300);
    a.host->show();
    QScrollBar* v = a.area->verticalScrollBar();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    const auto enter = [&](QWidget* page) {
        a.stack->setCurrentWidget(page);
        settle();
        return v->value();
    };
    enter(tall);
    ASSERT_GT(v->maximum(), 500);
    v->setValue(60);
    EXPECT_EQ(enter(taller), 0) << "never shown: at the top";
    v->setValue(700);
    struct Step {
        QWidget* page;
        int want;
    };
    const Step steps[] = {{tall, 60}, {taller, 700}, {a.narrow, 0}, {tall, 60}, {a.wide, 0}, {taller, 700}};
    for (const Step& s : steps) EXPECT_EQ(enter(s.page), s.want) << a.stack->indexOf(s.page);
}

// A page of `lines` wrapping lines: its height follows its width.
QWidget* wrapping_page(int lines) {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* label = new QLabel(QStringList(lines, QStringLiteral("a line of words that wraps")).join(u' '));
    label->setWordWrap(true);
    lay->addWidget(label);
    return page;
}

// The scrolled content's height with a short page shown, a tall one beside
// it, and then with the tall one shown: the window's stack holding both,
// or a page holding a tab widget (new_current_page_tabs) of both.
TEST(PageScroll, TheShownPageAloneSetsTheScrolledHeightForTheAreasWidth) {
    for (const bool as_tabs : {false, true}) {
        SCOPED_TRACE(as_tabs ? "tabs of a page" : "pages of the stack");
        Area a(false, true);
        QWidget* short_page = wrapping_page(3);
        QWidget* tall_page = wrapping_page(300);
        QTabWidget* tabs = nullptr;
        if (as_tabs) {
            auto* holder = new QWidget;
            auto* lay = new QVBoxLayout(holder);
            tabs = new_current_page_tabs(holder);
            tabs->addTab(short_page, QStringLiteral("short"));
            tabs->addTab(tall_page, QStringLiteral("tall"));
            lay->addWidget(tabs);
            a.stack->addWidget(holder);
            a.stack->setCurrentWidget(holder);
        } else {
            a.stack->addWidget(short_page);
            a.stack->addWidget(tall_page);
            a.stack->setCurrentWidget(short_page);
        }
        a.area->resize(400, 300);
        a.host->resize(400, 300);
        a.host->show();
        const auto content = [&](QWidget* page) {
            if (tabs) tabs->setCurrentWidget(page);
            else a.stack->setCurrentWidget(page);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            return a.stack->height();
        };
        const int viewport = a.area->viewport()->height();
        EXPECT_EQ(content(short_page), viewport);
        EXPECT_EQ(a.area->verticalScrollBar()->maximum(), 0);
        const int tall = content(tall_page);
        EXPECT_GT(tall, 2 * viewport);
        EXPECT_EQ(a.area->verticalScrollBar()->maximum(), tall - a.area->viewport()->height());
        EXPECT_EQ(content(short_page), viewport) << "back to the short page";
        if (tabs) {
            // The tab widget's own measures follow the shown page too.
            EXPECT_LT(tabs->sizeHint().height(), tall_page->sizeHint().height());
            EXPECT_LT(tabs->heightForWidth(380), tall / 2);
            EXPECT_TRUE(tabs->hasHeightForWidth());
        }
    }
}

}  // namespace
