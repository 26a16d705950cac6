// The quests tab in the real window over the real socket, in the
// simulator's world: world entry asks for the catalogue and then the
// states, the tables list the simulator's quests in catalogue order, and
// with the automatic options on the quest that finishes on its acceptance
// is accepted and turned in by itself (the gold rises) while the bot is
// stopped; the turned-in quest is not accepted again.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTableWidget>
#include <QTabWidget>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

bool enter_world(OrvexMainWindow& w, sim::GameSimulator& sim) {
    net::VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const bj::object t = api.enter_character(QStringLiteral("11"), 1);
    w.ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
    return wait_until([&] { return w.ws->state.load() == BotState::IDLE && !sim.players().empty(); }, 5000);
}

QStringList quest_frames(const sim::GameSimulator& sim) {
    QStringList out;
    for (const auto& f : sim.frames())
        if (f.type.startsWith(QLatin1String("quest."))) out << f.type;
    return out;
}

}  // namespace

TEST(QuestsEndToEnd, WorldEntryAsksForTheListsAndTheFinishedQuestIsTurnedInByItself) {
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_quests");  // the real page
    auto w = std::make_unique<OrvexMainWindow>(std::move(o));
    auto* tab = dynamic_cast<QuestsTab*>(w->page_quests);
    ASSERT_NE(tab, nullptr);
    // Without its automatic options the page only shows the lists.
    tab->chk_auto_accept->setChecked(false);
    ASSERT_TRUE(enter_world(*w, sim));
    ASSERT_TRUE(wait_until([&] { return tab->table_avail->rowCount() == 2 && quest_frames(sim).size() >= 2; }, 5000))
        << quest_frames(sim).join(' ').toStdString();
    const QStringList first = quest_frames(sim);
    ASSERT_GE(first.size(), 2);
    EXPECT_EQ(first.mid(0, 2), (QStringList{"quest.catalog", "quest.state"}));
    EXPECT_EQ(tab->table_avail->item(0, 0)->text(), "Letter to the Guard");
    EXPECT_EQ(tab->table_avail->item(1, 0)->text(), "Wolf Hunt");
    EXPECT_EQ(tab->table_avail->item(0, 1)->data(I18N_CELL_ROLE).toString(), "Lv.1-80");
    EXPECT_EQ(kept_source(tab->tabs->widget(1)).turkish(), "✨ Alınabilir Görevler (2)");

    // Accept by itself; the simulator finishes the letter at once, the
    // page claims it and the gold rises.
    const qint64 gold = sim.players().front().gold;
    tab->chk_auto_accept->setChecked(true);
    tab->chk_repeatable->setChecked(false);
    tab->run_automation_tick(true);
    ASSERT_TRUE(wait_until([&] { return !sim.players().empty() && sim.players().front().gold == gold + 5000; }, 8000))
        << quest_frames(sim).join(' ').toStdString();
    ASSERT_TRUE(wait_until(
        [&] { return tab->book().state("1001") && quests::state_text(tab->book().state("1001")) == "claimed"; }, 5000));
    // The wolf hunt is accepted next and stays in the own table; the letter
    // was claimed once and, one-time, is not taken again.
    ASSERT_TRUE(wait_until([&] { return tab->table_mine->rowCount() == 1; }, 5000));
    EXPECT_EQ(tab->table_mine->item(0, 0)->text(), "Wolf Hunt");
    EXPECT_EQ(sim.frames(QStringLiteral("quest.claim")).size(), 1u);
    EXPECT_EQ(sim.frames(QStringLiteral("quest.accept")).size(), 2u);
    EXPECT_EQ(tab->table_avail->rowCount(), 0);  // a claimed one-time quest is listed nowhere
    w->close();
}
