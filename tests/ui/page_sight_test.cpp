// The build of a page's heavy part at its first show: once, at the show or
// when asked before it, at once for a part already shown; painting after it.

#include "ui/page_sight.h"

#include "core/i18n/i18n.h"

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTest>
#include <QWidget>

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
