// The build of a page's heavy part at its first show: once, at the show or
// when asked before it, at once for a part already shown; painting after it.
// A page's styling held until its first show; the style sheet's caches let
// go without a change of look.

#include "ui/page_sight.h"

#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "tests/ui/scoped_look.h"
#include "ui/theme.h"
#include "ui/widgets/page_scroll.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <initializer_list>

using namespace orvex;

TEST(PageSight, AHeavyPartIsBuiltOnceAtItsFirstShowOrWhenAskedFirst) {
    enum class Trigger { show, asked, already_shown };
    struct Case {
        const char* name;
        Trigger trigger;
    };
    const Case cases[] = {{"shown", Trigger::show}, {"asked before a show", Trigger::asked},
                          {"already in sight", Trigger::already_shown}};
    // A language other than the source's: the build's pass over the texts
    // runs.
    set_language_code(QStringLiteral("en"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStackedWidget stack;
        auto* first = new QWidget;
        auto* part = new QWidget;
        stack.addWidget(first);
        stack.addWidget(part);
        stack.resize(200, 100);
        if (c.trigger == Trigger::already_shown) stack.setCurrentWidget(part);
        stack.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
        int built = 0;
        build_at_first_show(part, [&] {
            ++built;
            // What the build makes is shown with its part.
            (new QWidget(part))->show();
        });
        if (c.trigger == Trigger::already_shown) {
            EXPECT_EQ(built, 1);
        } else {
            EXPECT_EQ(built, 0) << "nothing built while the part is out of sight";
            EXPECT_FALSE(is_built(part));
            if (c.trigger == Trigger::asked) build_now(part);
            stack.setCurrentWidget(part);
            EXPECT_EQ(built, 1);
        }
        EXPECT_TRUE(is_built(part));
        // Built inside the stack's switch, which holds the stack's painting
        // meanwhile: the part and what it built paint again after it.
        EXPECT_TRUE(part->updatesEnabled());
        for (QWidget* child : part->findChildren<QWidget*>()) EXPECT_TRUE(child->updatesEnabled());
        stack.setCurrentWidget(first);
        stack.setCurrentWidget(part);
        build_now(part);
        EXPECT_EQ(built, 1) << "built once";
        EXPECT_EQ(part->findChildren<QWidget*>().size(), 1);
    }
    set_language_code(QStringLiteral("tr"));
}

namespace {

// A page of the kinds of widget the pages hold, one of them under a sheet
// of its own.
void build_sample_page(QWidget* page) {
    auto* lay = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("Hedef bölgesi"), page);
    label->setStyleSheet(QStringLiteral("font-size: 17px; padding: 5px;"));
    auto* combo = new QComboBox(page);
    combo->addItems({QStringLiteral("bir"), QStringLiteral("oldukça uzun bir öğe")});
    auto* button = new QPushButton(QStringLiteral("Botu Başlat"), page);
    button->setProperty("class", QStringLiteral("green-btn"));
    auto* box = new QGroupBox(QStringLiteral("Koruma"), page);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(new QCheckBox(QStringLiteral("İksir kullan"), box));
    inner->addWidget(new QSpinBox(box));
    for (QWidget* w : std::initializer_list<QWidget*>{label, combo, button, box}) lay->addWidget(w);
}

}  // namespace

// Two pages alike in two stacks alike, one styled from the start, the other
// out of sight with its styling held: nothing of the held page is polished
// by the window's first show or the polish Qt posts, a dialog of its own is
// styled as usual, the stack is measured on its current page, and at its
// first show the held page has the fonts, colours, sizes and places of the
// other.
TEST(PageSight, APageHeldOutOfSightShowsAsIfStyledFromTheStart) {
    test::ScopedLook look;
    set_application_look(qApp, false);
    QWidget window;
    auto* lay = new QHBoxLayout(&window);
    QStackedWidget* held_stack = new_page_stack(&window);
    QStackedWidget* twin_stack = new_page_stack(&window);
    auto* first = new QLabel(QStringLiteral("giriş"), held_stack);
    held_stack->addWidget(first);
    auto* held = new QWidget(held_stack);
    build_sample_page(held);
    held_stack->addWidget(held);
    hold_styling_until_first_show(held);
    auto* twin = new QWidget(twin_stack);
    build_sample_page(twin);
    twin_stack->addWidget(twin);
    for (QStackedWidget* s : {held_stack, twin_stack}) {
        s->setFixedSize(360, 300);
        lay->addWidget(s);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    EXPECT_TRUE(styling_held(held->findChild<QComboBox*>()));
    EXPECT_FALSE(styling_held(twin->findChild<QComboBox*>()));
    for (QWidget* w : held->findChildren<QWidget*>())
        EXPECT_FALSE(w->testAttribute(Qt::WA_WState_Polished)) << w->metaObject()->className() << " polished out of sight";
    EXPECT_EQ(held_stack->sizeHint(), first->sizeHint()) << "the page out of sight is not measured";
    QDialog dialog(held);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_WState_Polished)) << "a window of its own is styled as usual";
    EXPECT_FALSE(styling_held(&dialog));
    dialog.hide();

    held_stack->setCurrentWidget(held);
    QCoreApplication::processEvents();
    EXPECT_FALSE(styling_held(held->findChild<QComboBox*>()));
    // Shown, the page lays itself out in the turns that follow (more than
    // one on a loaded machine): compared once it has settled.
    test::wait_until([&] { return held->findChild<QComboBox*>()->geometry() == twin->findChild<QComboBox*>()->geometry(); },
                     2000);
    // The widgets of the window (a combo box's list is one of its own).
    const auto in_window = [&window](QWidget* page) {
        QList<QWidget*> out;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->window() == &window) out << w;
        return out;
    };
    const QList<QWidget*> a = in_window(held);
    const QList<QWidget*> b = in_window(twin);
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->metaObject()->className());
        EXPECT_TRUE(a[i]->testAttribute(Qt::WA_WState_Polished));
        EXPECT_EQ(a[i]->font(), b[i]->font());
        EXPECT_EQ(a[i]->palette().color(QPalette::WindowText), b[i]->palette().color(QPalette::WindowText));
        EXPECT_EQ(a[i]->palette().color(QPalette::Button), b[i]->palette().color(QPalette::Button));
        EXPECT_EQ(a[i]->sizeHint(), b[i]->sizeHint());
        EXPECT_EQ(a[i]->geometry(), b[i]->geometry());
    }
    EXPECT_EQ(held->grab().toImage(), twin->grab().toImage());
}

// The style sheet's caches let go: what is shown looks as before, and a page
// styled before the drop and shown after it too.
TEST(PageSight, TheStyleSheetsCachesGoAndTheLookStays) {
    test::ScopedLook look;
    set_application_look(qApp, false);
    QStackedWidget stack;
    auto* shown = new QWidget;
    auto* later = new QWidget;
    build_sample_page(shown);
    build_sample_page(later);
    stack.addWidget(shown);
    stack.addWidget(later);
    stack.resize(360, 300);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    QCoreApplication::processEvents();
    const QImage before = shown->grab().toImage();
    stack.setCurrentWidget(later);
    QCoreApplication::processEvents();
    const QImage later_before = later->grab().toImage();
    stack.setCurrentWidget(shown);
    QCoreApplication::processEvents();

    drop_style_sheet_caches();
    shown->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->grab().toImage(), before);
    stack.setCurrentWidget(later);
    QCoreApplication::processEvents();
    EXPECT_EQ(later->grab().toImage(), later_before);
}
