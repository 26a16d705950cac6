// The party page in the window: its row builds the real tab with the
// contracts the shell binds, the taxi sub-tab is the placeholder until its
// hosted row has a factory (then the shell binds it), and a party message
// reaches the members table and the map's party panel.

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTableWidget>

#include "core/client/vavuvo_ws_client.h"
#include "tests/test_support.h"
#include "tests/ui/fake_pages.h"
#include "tests/ui/window_fixture.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/page_registry.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "ui/unavailable_page.h"

using namespace orvex;
using namespace orvex::test;

namespace {

MainWindowOptions with_real_party_tab() {
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_party");
    return o;
}

}  // namespace

TEST(PartyWindow, TheRowBuildsTheTabAndTheMapPanelFollowsTheParty) {
    ScopedUserDir home;
    auto w = std::make_unique<OrvexMainWindow>(with_real_party_tab());
    auto* tab = dynamic_cast<PartyTab*>(w->page_party);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(missing_contracts(*page_row("page_party"), tab).isEmpty());
    // The hosted row builds the taxi page: the shell binds it and plugs its section.
    auto* taxi = dynamic_cast<TaxiTab*>(tab->tabs->widget(3));
    ASSERT_NE(taxi, nullptr);
    EXPECT_EQ(w->page_taxi, static_cast<QObject*>(taxi));
    EXPECT_EQ(taxi->settings_section(), "taxi");
    EXPECT_EQ(w->party_hud_source(), static_cast<PartyHudSource*>(tab));

    w->ws->stats.name = QStringLiteral("Ayla");
    w->ws->stats.position.x = 10.0;
    w->ws->stats.position.z = 10.0;
    w->ws->on_party_update(boost::json::object{
        {"partyId", 3},
        {"leader", "c-bora"},
        {"members", boost::json::array{boost::json::object{{"charId", "c-bora"}, {"name", "Bora"}, {"x", 13}, {"z", 14}},
                                       boost::json::object{{"charId", "c-ayla"}, {"name", "Ayla"}}}}});
    ASSERT_TRUE(wait_until([&] { return tab->table_members->rowCount() == 2; }, 3000));
    EXPECT_EQ(tab->table_members->item(0, 1)->text(), "👑 Bora");
    // The book follows the party while the taxi is off too.
    ASSERT_TRUE(wait_until([&] { return taxi->book().customers().size() == 1; }, 3000));
    EXPECT_EQ(taxi->book().customers()[0].name, "Bora");  // the own row is no customer
    taxi->_toggle_taxi();
    EXPECT_EQ(taxi->book().customers().size(), 1u);
    taxi->_toggle_taxi();
    TacticalMapWidget* map = w->map_widget();
    if (map) {
        ASSERT_TRUE(wait_until([&] { return map->_party_hud_members.size() == 2; }, 3000));
        EXPECT_EQ(map->_party_hud_members[0].name, "Bora");
    }
    w->close();
}

TEST(PartyWindow, AHostedTaxiPageIsBoundByTheShell) {
    ScopedUserDir home;
    MainWindowOptions o = with_real_party_tab();
    o.hosted_page_factories["page_party.taxi_tab"] = [](OrvexMainWindow&, QWidget* p) { return new FakeTaxiPage(p); };
    auto w = std::make_unique<OrvexMainWindow>(std::move(o));
    auto* tab = dynamic_cast<PartyTab*>(w->page_party);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->taxi_tab(), nullptr);
    EXPECT_EQ(w->page_taxi, dynamic_cast<QObject*>(tab->taxi_tab()));
    EXPECT_EQ(tab->tabs->widget(3), dynamic_cast<QWidget*>(tab->taxi_tab()));
    w->close();
}
