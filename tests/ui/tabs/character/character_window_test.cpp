// The character page in the window: its row builds the real tab with the
// contracts the shell binds; a recorded death reaches its counter; the
// hosted rows build their pages from the window's factories, the
// placeholder without one; the drop details open the item log page.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "core/world/death_record.h"
#include "tests/test_support.h"
#include "tests/ui/fake_pages.h"
#include "tests/ui/window_fixture.h"
#include "ui/page_registry.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/unavailable_page.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

class ListPage : public QWidget, public SocialListView {
public:
    using QWidget::QWidget;
    void sync_from_ws() override {}
};

}  // namespace

TEST(CharacterWindow, ARecordedDeathCountsOnTheCharacterPage) {
    ScopedUserDir home;
    auto w = std::make_unique<OrvexMainWindow>(fake_window_options());
    page_calls().clear();
    DeathRecord rec;
    rec.ts = "2026-12-28 04:00:00";
    w->_on_player_death(rec);
    w->_on_player_death(rec);
    EXPECT_EQ(page_calls().count("char.record_death"), 2);
    w->close();
}

TEST(CharacterWindow, TheRowBuildsTheTabWithItsHostedPagesAndContracts) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_char");
    o.hosted_page_factories["page_char.friends_tab"] = [](OrvexMainWindow&, QWidget* p) { return new ListPage(p); };
    auto w = std::make_unique<OrvexMainWindow>(std::move(o));
    auto* tab = dynamic_cast<CharacterTab*>(w->page_char);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(missing_contracts(*page_row("page_char"), tab).isEmpty());
    EXPECT_NE(dynamic_cast<ListPage*>(tab->hosted_page(2)), nullptr);
    // The guild row builds the real guild panel.
    auto* guild = dynamic_cast<GuildTab*>(tab->hosted_page(1));
    ASSERT_NE(guild, nullptr);
    EXPECT_EQ(tab->guild_tab(), static_cast<GuildView*>(guild));
    // Every hosted row stands.
    QStringList rows;
    for (const HostedPageRow& r : hosted_page_rows())
        rows << QString::fromLatin1(r.host) + "." + r.attribute + "@" + QString::number(r.index);
    EXPECT_EQ(rows, (QStringList{"page_char.guild_tab@1", "page_char.friends_tab@2", "page_char.block_tab@3",
                                 "page_party.taxi_tab@3"}));
    // A death reaches the real tab's counter.
    DeathRecord rec;
    rec.ts = "2026-12-28 04:00:00";
    w->_on_player_death(rec);
    EXPECT_EQ(tab->lbl_stat_kd->property(I18N_TEXT_PROP).toString(), "0 / 1");
    // The drop details show the item log page.
    tab->btn_drop_details->click();
    EXPECT_EQ(w->stacked_pages->currentWidget(), w->page_item_logs);
    w->close();
}
