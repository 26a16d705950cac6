#pragma once

// The real window with the real skills page and the engine hunting in the
// simulator's world, over the real socket on an accelerated clock. The world
// is the demo's with its monsters replaced by `monsters()`: by default one
// tough monster beside her that never hurts, so the fight goes on.

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeView>
#include <QLineEdit>
#include <boost/json.hpp>
#include <chrono>
#include <optional>
#include <vector>

#include "bot/bot_engine.h"
#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/settings/settings_files.h"
#include "core/world/qjson.h"
#include "tests/fake_save_timers.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/game_data_gen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/skills/skills_tab.h"

namespace orvex::test {

constexpr double K = 4.0;
constexpr double CX = 9651.0;  // the default training area's centre
constexpr double CZ = 1445.0;

class SkillsEngineWindowTest : public AcceleratedWorldTest {
protected:
    SkillsEngineWindowTest() : AcceleratedWorldTest(K) {}
    // A monster that neither dies nor hurts, `dx` metres east of her.
    static sim::SimMonsterSpec tough_monster(qint64 id, double dx, double dz = 0.0) {
        sim::SimMonsterSpec m = sim::SimWorld::demo().monsters.front();
        m.id = id;
        m.x = CX + dx;
        m.z = CZ + dz;
        m.hp = m.max_hp = 50000000;
        m.damage = 0;
        m.drop_item.clear();
        return m;
    }
    virtual std::vector<sim::SimMonsterSpec> monsters() const { return {tough_monster(7801, 4.0)}; }
    // The party mate Aria (`MATE`) standing `dx`, `dz` metres from her, in
    // the world and in her party.
    static constexpr qint64 MATE = 7700;
    static void add_mate(sim::SimWorld& world, double dx, double dz) {
        sim::SimMate mate;
        mate.id = MATE;
        mate.x = CX + dx;
        mate.z = CZ + dz;
        world.buffs.mate = mate;
        world.extra_entities.push_back(boost::json::object{{"id", MATE}, {"type", "player"}, {"name", "Aria"},
                                                           {"x", mate.x}, {"z", mate.z}, {"hp", 1000}, {"maxHp", 1000}});
    }
    // A test's other changes to the world before the simulator starts.
    virtual void shape(sim::SimWorld&) {}
    // A test's changes to the window's options (its pages) before it is built.
    virtual void window_options(MainWindowOptions&) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.skill_trees = datagen::skill_tree_masteries();
        world.spawn = {CX, CZ};
        world.monsters = monsters();
        shape(world);
        ASSERT_TRUE(start_sim(std::move(world)));
        build_window();
    }
    void build_window() {
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_skills");
        window_options(o);
        w.emplace(std::move(o));
        w->api = std::make_shared<net::VavUvoApiClient>(sim_->endpoints());
        w->select_dialog_factory = [](OrvexMainWindow&, const boost::json::array& chars) {
            return CharSelectOutcome{false, chars, std::nullopt};
        };
        tab = dynamic_cast<SkillsTab*>(w->page_skills);
        ASSERT_NE(tab, nullptr);
        tab->use_tree_data(datagen::skill_tree_masteries());
        accelerate_and_show(*w, K, nullptr);
    }
    void enter_ayla() {
        ASSERT_NO_THROW(w->api->login("demo", "demo"));
        w->_enter_character_world(boost::json::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}, {"race", "chinese"}});
        ASSERT_TRUE(wait_until(
            [&] {
                drain();
                return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0 &&
                       tab->state.mastery(QStringLiteral("bicheon")) == 40 && w->ws->stats.vitals_known;
            },
            15000));
        sim_->clear_records();
    }
    void start_bot() {
        w->_action_start_bot();
        ASSERT_TRUE(w->bot_engine->is_active());
    }
    // The times the simulator received casts of `gid`.
    std::vector<double> casts(const char* gid) const {
        std::vector<double> out;
        for (const auto& f : sim_->frames(QStringLiteral("skill.cast")))
            if (qtext_of(json::get(json::get(f.message, "d"), "groupId")) == QLatin1String(gid))
                out.push_back(f.received_at);
        return out;
    }
    bool cast_after(const char* gid, double t, int ms = 30000) {
        return wait_until(
            [&] {
                for (double at : casts(gid))
                    if (at > t) return true;
                return false;
            },
            ms);
    }
    // `seconds` of game time pass (the window's events run meanwhile).
    void wait_game(double seconds) {
        const double until = clock() + seconds;
        wait_until([&] { return clock() >= until; }, int(seconds * 1000.0 / K) + 5000);
    }
    // Picks a skill through the picker: the search box, then its row.
    void pick(const QString& search, const char* gid) {
        tab->atk.txt_search_skill->clear();
        QTest::keyClicks(tab->atk.txt_search_skill, search);
        const QModelIndex ix = tab->avail_filter.index_of(QLatin1String(gid));
        ASSERT_TRUE(ix.isValid()) << gid;
        tab->atk.tree_avail_skills->setCurrentIndex(ix);
    }

    SkillsTab* tab = nullptr;
};

}  // namespace orvex::test
