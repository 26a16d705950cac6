// The window's page stack in its scroll area: the stack's minimum is the
// current page's alone, whichever page is current and whichever order the
// pages came in, and a stack handed over empty leaves its pages unstyled
// until they are shown (handed over full, the area's size hint would style
// every page at once, most of the window's construction).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QSignalSpy>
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
    QStackedWidget* stack = new PageStack(host.get());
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

// What the sheet below gives a label (its colour and its font size) and a
// combo box (its font size).
constexpr char SHEET[] = "QLabel { color: #123456; font-size: 23px; } QComboBox { font-size: 17px; }";
const QColor SHEET_COLOUR(0x12, 0x34, 0x56);

// Whether the sheet's polish reached the widget: its palette and font.
bool styled(const QLabel* l) {
    return l->palette().color(QPalette::WindowText) == SHEET_COLOUR && l->font().pixelSize() == 23;
}
bool styled(const QComboBox* c) { return c->font().pixelSize() == 17; }

// A window with a style sheet and a page stack: the page shown first and a
// page out of sight, each with a label; the second page's label styled
// while its page was built, as page constructors do when they measure.
struct Styled {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    PageStack* stack = new PageStack;
    QScrollArea* area = nullptr;
    QWidget* first = page_of(300, 200);
    QWidget* second = page_of(300, 200);
    QLabel* first_label = first->findChild<QLabel*>();
    QLabel* second_label = second->findChild<QLabel*>();
    QSignalSpy styled_pages{stack, &PageStack::page_styled};

    Styled() {
        host->setStyleSheet(QString::fromLatin1(SHEET));
        auto* lay = new QVBoxLayout(host.get());
        area = scroll_current_page(stack, host.get());
        lay->addWidget(area);
        second_label->ensurePolished();
        (void)second_label->sizeHint();
        stack->addWidget(first);
        stack->addWidget(second);
        host->resize(500, 400);
        host->show();
        QCoreApplication::sendPostedEvents();
    }
};

TEST(PageStack, APageOutOfSightWaitsToBeStyledAndThenLooksAsIfStyledAtOnce) {
    Styled s;
    EXPECT_TRUE(styled(s.first_label));
    EXPECT_FALSE(styled(s.second_label));
    EXPECT_TRUE(s.stack->styling_waits(s.second));
    EXPECT_EQ(s.styled_pages.count(), 0);

    s.stack->setCurrentWidget(s.second);
    EXPECT_TRUE(styled(s.second_label));
    EXPECT_EQ(s.second_label->sizeHint(), s.first_label->sizeHint());
    EXPECT_FALSE(s.stack->styling_waits(s.second));
    ASSERT_EQ(s.styled_pages.count(), 1);
    EXPECT_EQ(s.styled_pages.at(0).at(0).value<QWidget*>(), s.second);

    // Back and forth: styled once.
    s.stack->setCurrentWidget(s.first);
    s.stack->setCurrentWidget(s.second);
    EXPECT_EQ(s.styled_pages.count(), 1);
    EXPECT_TRUE(styled(s.first_label));
}

TEST(PageStack, MeasuresOfTheStackAndNewWidgetsLeaveThePageOutOfSightAlone) {
    Styled s;
    // A change on the shown page makes the area measure the stack again; a
    // plain stack asks every page, which styles them.
    s.first_label->setText(QStringLiteral("a longer row than before"));
    s.first->setMinimumSize(420, 260);
    QCoreApplication::sendPostedEvents();
    (void)s.area->sizeHint();
    (void)s.stack->sizeHint();
    (void)s.stack->minimumSizeHint();
    EXPECT_EQ(s.stack->minimumSize(), QSize(420, 260));
    // A widget added to the page out of sight and shown there.
    auto* late = new QLabel(QStringLiteral("late"), s.second);
    late->show();
    EXPECT_FALSE(styled(s.second_label));
    EXPECT_FALSE(styled(late));

    s.stack->setCurrentWidget(s.second);
    EXPECT_TRUE(styled(late));
}

TEST(PageStack, AWindowOfAPageOutOfSightIsStyledWhenItShows) {
    Styled s;
    auto* dialog = new QDialog(s.second);
    auto* text = new QLabel(QStringLiteral("asked"), dialog);
    dialog->show();
    EXPECT_TRUE(styled(text));
    EXPECT_FALSE(styled(s.second_label));
    dialog->hide();
}

TEST(PageStack, EveryPageCanBeStyledAtOnce) {
    Styled s;
    auto* combo = new QComboBox(s.second);
    combo->addItem(QStringLiteral("one"));
    combo->show();
    EXPECT_FALSE(styled(combo));
    s.stack->style_every_page();
    EXPECT_TRUE(styled(combo));
    EXPECT_TRUE(styled(s.second_label));
    EXPECT_FALSE(s.stack->styling_waits(s.second));
    EXPECT_EQ(s.stack->currentWidget(), s.first);
}

}  // namespace
