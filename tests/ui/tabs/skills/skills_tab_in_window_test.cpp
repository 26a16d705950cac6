// The skills page as the window shows it: in the window's own page scroll
// area at the default size, each sub-page as tall as its own content.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include "tests/test_support.h"
#include "tests/ui/scoped_language.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/window_fixture.h"
#include "ui/tabs/skills/berserk_devil_page.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/theme.h"

namespace orvex::test {
namespace {

// The height the page scroll area gives its content (the shown page and
// what stands around it) with `page` the skills page's sub-page, once the
// window has laid it out.
struct Shown {
    int content = 0;   // the scrolled content's height
    int viewport = 0;  // the area's visible height
    int own = 0;       // the sub-page's own height for its width
};

// The Berserk & Devil page stands in the scroll area at its own height
// (no taller than the area, as it fits), not at the Basic page's: its
// status line stands right under its boxes. The Basic page, shown again,
// makes the area scroll to its full height. Both in English and after a
// switch to Spanish at run time.
TEST(SkillsTabInWindow, TheScrolledPageIsAsTallAsTheShownSubPage) {
    ScopedUserDir home;
    ScopedLanguage language;
    ScopedLook look;
    set_application_look(qApp, false);
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_skills");  // the real page, from its registry row
    OrvexMainWindow w(std::move(o));
    auto* skills = dynamic_cast<SkillsTab*>(w.page_skills);
    ASSERT_NE(skills, nullptr);
    auto* area = w.findChild<QScrollArea*>(QStringLiteral("page_scroll"));
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->widget(), w.stacked_pages);
    w.resize(1220, 650);
    w.show();
    w.stacked_pages->setCurrentWidget(skills);
    drain();
    QTabWidget* tabs = skills->tabs;
    const auto show = [&](QWidget* page) {
        tabs->setCurrentWidget(page);
        drain();
        Shown s;
        s.content = area->widget()->height();
        s.viewport = area->viewport()->height();
        s.own = page->hasHeightForWidth() ? page->heightForWidth(page->width()) : page->sizeHint().height();
        return s;
    };
    for (const char* lang : {"en", "es"}) {
        SCOPED_TRACE(lang);
        w._apply_language_mode(QString::fromLatin1(lang), false);
        drain();
        const Shown basic = show(skills->tab_attack);
        ASSERT_GT(basic.own, basic.viewport) << "the Basic page is taller than the area";
        EXPECT_GE(basic.content, basic.own);
        const Shown berserk = show(skills->tab_berserk_devil);
        ASSERT_LT(berserk.own + tabs->tabBar()->height() + 40, basic.own);
        // The tab strip, the page's margins and the frame around the sub-page.
        const int around = tabs->tabBar()->height() + 60;
        EXPECT_LE(berserk.content, std::max(berserk.viewport, berserk.own + around))
            << "own " << berserk.own << ", Basic's " << basic.own;
        EXPECT_EQ(area->verticalScrollBar()->maximum(), std::max(0, berserk.content - berserk.viewport));
        // Each panel's status line stands right under its boxes' last row:
        // what the page has to spare stays below the line, not inside the
        // box above it.
        for (skills::BerserkDevilPanel* panel : {skills->bd_page->_zerk_ui, skills->bd_page->_devil_ui}) {
            const QWidget* last = panel->refs.mobs.back();
            const QLabel* status = panel->refs.status_lbl;
            const int last_bottom = last->mapTo(panel, QPoint(0, last->height())).y();
            const int gap = status->mapTo(panel, QPoint(0, 0)).y() - last_bottom;
            EXPECT_LE(gap, 3 * status->fontMetrics().height()) << "the last row ends at " << last_bottom;
        }
        // Basic grows back when shown again.
        const Shown again = show(skills->tab_attack);
        EXPECT_EQ(again.content, basic.content);
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    }
    w.close();
}

}  // namespace
}  // namespace orvex::test
