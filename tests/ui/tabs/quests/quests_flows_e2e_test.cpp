// The quests tab in the real window with the engine running in the
// simulator's world (its quests tab demo), over the real socket on an
// accelerated clock: the kill quest taken, counted from the hunt and turned
// in by itself while the repeatable quest waits for its cooldown and the
// level-locked one is never taken; a claim the server keeps refusing left
// alone after three tries; the active quest's spot moving the training area
// and the walk there, the quest's monster chosen first, and the chosen
// quest staying chosen through a refill.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <boost/json.hpp>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "tests/ui/window_fixture.h"
#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tools/datagen/demo_places.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/training_area.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;
// The survey's own place on the hunting ground (its objective's "x"/"z").
constexpr double SURVEY_X = 9651.0;
constexpr double SURVEY_Z = 1480.0;

class QuestFlows : public AcceleratedWorldTest {
protected:
    QuestFlows() : AcceleratedWorldTest(K) {}
    // A test's changes to the world before the simulator starts.
    virtual void shape(sim::SimWorld&) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.add_quests_tab_demo();
        world.spawn = {demo::JANGAN_HUNTING_GROUND.x, demo::JANGAN_HUNTING_GROUND.z};
        shape(world);
        sim::SimConfig cfg = sim_config();
        cfg.attack_damage = 400;  // a monster a blow: the counts fill within seconds
        ASSERT_TRUE(start_sim(std::move(world), cfg));
        build_window({"page_quests"}, &OrvexMainWindow::page_quests);
        tab = dynamic_cast<QuestsTab*>(w->page_quests);
        ASSERT_NE(tab, nullptr);
    }
    // World entry; the tab has asked for the lists and holds the catalogue.
    void enter_world() {
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        ASSERT_TRUE(wait_until([&] { return tab->book().catalog.size() == 6; }, 10000));
    }
    sim::SimPlayer player() const {
        const auto ps = sim_->players();
        return ps.empty() ? sim::SimPlayer{} : ps.front();
    }
    // The simulator's record of one of the character's quests.
    std::optional<sim::SimPlayer::Quest> sim_quest(const char* id) const {
        const sim::SimPlayer p = player();
        const auto it = p.quests.find(QLatin1String(id));
        if (it == p.quests.end()) return std::nullopt;
        return it->second;
    }
    // When the simulator received each request of `type` for quest `id`.
    std::vector<double> sent_at(const char* type, const char* id) const {
        std::vector<double> out;
        for (const auto& f : sim_->frames(QLatin1String(type)))
            if (qtext_of(json::get(json::get(f.message, "d"), "questId")) == QLatin1String(id))
                out.push_back(f.received_at);
        return out;
    }
    // The units the tab holds for quest `id`.
    std::optional<std::int64_t> units(const char* id) const {
        const quests::Rec* st = tab->book().state(QLatin1String(id));
        return st ? quests::whole_of(json::get(*st, "units")) : std::nullopt;
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }

    QuestsTab* tab = nullptr;
};

TEST_F(QuestFlows, TheKillQuestFillsWithTheHuntAndIsTurnedInWhileTheRepeatableWaitsForItsCooldown) {
    enter_world();
    const qint64 gold0 = player().gold;
    ASSERT_TRUE(start_bot());
    std::set<std::int64_t> seen;
    ASSERT_TRUE(wait_until(
        [&] {
            if (const auto u = units("q_mangyang_cull")) seen.insert(*u);
            const auto q = sim_quest("q_mangyang_cull");
            return q && q->status == QLatin1String("claimed");
        },
        120000))
        << log_text().toStdString();
    // Taken by itself, its progress rose kill by kill, claimed once at the count.
    EXPECT_EQ(sent_at("quest.accept", "q_mangyang_cull").size(), 1u);
    EXPECT_TRUE(seen.count(1) && seen.count(2)) << seen.size();
    EXPECT_EQ(sent_at("quest.claim", "q_mangyang_cull").size(), 1u);
    EXPECT_GE(player().gold, gold0 + 2500);

    // The report is finished on acceptance and claimed; it is taken again
    // only once its 36 s cooldown on the server's clock is over.
    ASSERT_TRUE(wait_until([&] { return sent_at("quest.accept", "q_daily_report").size() >= 2; }, 60000))
        << log_text().toStdString();
    const auto claims = sent_at("quest.claim", "q_daily_report");
    const auto accepts = sent_at("quest.accept", "q_daily_report");
    ASSERT_FALSE(claims.empty());
    EXPECT_GE(accepts[1] - claims.front(), 35.9);
    EXPECT_EQ(sent_at("quest.accept", "q_daily_report").size(), 2u);  // no refused early attempts
    // Above her level: never asked for, and shown as locked.
    EXPECT_TRUE(sent_at("quest.accept", "q_elder_trial").empty());
    QString status;
    for (int r = 0; r < tab->table_avail->rowCount(); ++r)
        if (tab->table_avail->item(r, 0)->text() == QLatin1String("Elder's Trial"))
            status = tab->table_avail->item(r, 4)->data(I18N_CELL_ROLE).toString();
    EXPECT_EQ(status, QStringLiteral("🔒 Seviye Uygun Değil")) << w->ws->stats.level;
}

// No monsters: the engine's tick only paces the automation.
class QuietQuestFlows : public QuestFlows {
protected:
    void shape(sim::SimWorld& world) override { world.monsters.clear(); }
};

TEST_F(QuietQuestFlows, AClaimTheServerRefusesIsAskedForThreeTimesAndThenLeftWithOneLine) {
    sim_->change_town([](sim::SimTown& t) { t.refused_claims[QStringLiteral("1001")] = 1000; });
    enter_world();
    ASSERT_TRUE(start_bot());
    const QString line = QStringLiteral("'1001' için otomatik istek 3 kez sonuçsuz kaldı");
    ASSERT_TRUE(wait_until([&] { return log_text().contains(line); }, 60000)) << log_text().toStdString();
    EXPECT_EQ(sent_at("quest.claim", "1001").size(), 3u);
    // Left alone while its state stays: no fourth claim, one line.
    run_for(30.0);
    EXPECT_EQ(sent_at("quest.claim", "1001").size(), 3u);
    EXPECT_EQ(log_text().count(line), 1);
    // The button still asks.
    tab->_action_claim(QStringLiteral("1001"));
    ASSERT_TRUE(wait_until([&] { return sent_at("quest.claim", "1001").size() == 4u; }, 5000));
}

// Ayla enters in the town, 148 m from the survey's place.
class QuestGuidanceFlows : public QuestFlows {
protected:
    void shape(sim::SimWorld& world) override { world.spawn = {demo::SPAWN.x, demo::SPAWN.z}; }
    // The names of the monsters the character attacked or cast on, in order.
    std::vector<QString> attacked() const {
        std::vector<QString> out;
        const auto hunts = sim_->hunts();
        for (const char* type : {"combat.attack", "skill.cast"})
            for (const auto& f : sim_->frames(QLatin1String(type))) {
                const bj::value* d = json::get(f.message, "d");
                const auto id = json::try_int(json::first_non_empty(d ? d->as_object() : bj::object{}, {"id", "targetId"}));
                if (!id || hunts.empty()) continue;
                // A killed monster comes back under a new id; its first id stays in its spec.
                for (const auto& m : hunts.front().monsters)
                    if (m.id == *id || m.spec.id == *id) {
                        out.push_back(m.spec.name);
                        break;
                    }
            }
        return out;
    }
};

TEST_F(QuestGuidanceFlows, TheQuestsSpotLeadsTheAreaAndTheWalkAndTheChosenQuestStaysChosen) {
    tab->chk_auto_accept->setChecked(false);
    tab->chk_auto_turnin->setChecked(false);
    tab->chk_repeatable->setChecked(false);
    enter_world();
    tab->_action_accept(QStringLiteral("q_lang_survey"));
    ASSERT_TRUE(wait_until([&] { return tab->mine_ids() == QStringList{"q_lang_survey"}; }, 5000));
    QTest::mouseClick(tab->chk_auto_goto_slot_box, Qt::LeftButton, {}, QPoint(8, tab->chk_auto_goto_slot_box->height() / 2));
    ASSERT_TRUE(tab->chk_auto_goto_slot());
    sim_->clear_records();
    ASSERT_TRUE(start_bot());
    // The area moves onto the objective's place and the character walks there.
    ASSERT_TRUE(wait_until([&] { return w->training_area->spn_x() == SURVEY_X && w->training_area->spn_z() == SURVEY_Z; }, 15000));
    EXPECT_EQ(w->training_area->spn_range(), 65);
    EXPECT_TRUE(log_text().contains(QStringLiteral("[🧭 Görev Rotası] 'q_lang_survey' görevi için slota gidiliyor: Lang Survey")))
        << log_text().toStdString();
    ASSERT_TRUE(wait_until([&] { return std::hypot(player().x - SURVEY_X, player().z - SURVEY_Z) < 45.0; }, 60000))
        << player().x << "," << player().z;
    // Among Langs, boars and Mangyangs the quest's monster goes first.
    ASSERT_TRUE(wait_until([&] { return !attacked().empty(); }, 60000)) << log_text().toStdString();
    EXPECT_EQ(attacked().front(), QStringLiteral("Lang"));
    w->_action_stop_bot();

    // "🧭 Görev Slotuna Git" with the other active quest chosen: its spot.
    tab->_action_accept(QStringLiteral("q_mangyang_cull"));
    ASSERT_TRUE(wait_until([&] { return tab->mine_ids().size() == 2; }, 5000));
    ASSERT_EQ(tab->mine_ids().indexOf("q_mangyang_cull"), 0);
    const QRect cell = tab->table_mine->visualItemRect(tab->table_mine->item(0, 0));
    QTest::mouseClick(tab->table_mine->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(tab->table_mine->currentRow(), 0);
    QTest::mouseClick(tab->btn_goto, Qt::LeftButton);
    const auto spot = tab->get_active_quest_target_spot();
    ASSERT_TRUE(spot.has_value());
    EXPECT_EQ(spot->quest_id, QStringLiteral("q_mangyang_cull"));
    EXPECT_EQ(w->training_area->spn_x(), spot->x);
    EXPECT_EQ(w->training_area->spn_z(), spot->z);
    EXPECT_NE(std::make_pair(spot->x, spot->z), std::make_pair(SURVEY_X, SURVEY_Z));

    // A refill that moves the quest down a row keeps it chosen.
    tab->_action_accept(QStringLiteral("q_wolf_hunt"));  // before both in the catalogue
    ASSERT_TRUE(wait_until([&] { return tab->mine_ids().size() == 3; }, 5000));
    ASSERT_EQ(tab->mine_ids().indexOf("q_mangyang_cull"), 1);
    EXPECT_EQ(tab->table_mine->currentRow(), 1);
    EXPECT_EQ(tab->get_active_quest_target_spot()->quest_id, QStringLiteral("q_mangyang_cull"));
}

}  // namespace
