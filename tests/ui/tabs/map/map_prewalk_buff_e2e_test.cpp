// Buffs before walking in the real window with the real skills and
// protection pages, over the real socket on an accelerated clock shared with
// the simulator: after a teleport hop of the map the listed self buff is cast
// before the first step of the walk (and a buff the server never confirms
// holds the walk for 15 s only), and the town loop's way back, planned by the
// window, waits for the same buff.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <cmath>

#include "tests/ui/window_fixture.h"
#include "core/nav/nav_mesh.h"
#include "tests/ui/tabs/skills/skills_engine_fixture.h"
#include "tools/datagen/demo_places.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/tabs/map/map_page.h"
#include "ui/tabs/protection/protection_tab.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

constexpr const char* BUFF = "water_harmony_a";

class MapBuffFlows : public SkillsEngineWindowTest {
protected:
    void SetUp() override {
        NAV_MESH().clear();
        NAV_MESH().set_tuning(NavTuning::unbounded());
        SkillsEngineWindowTest::SetUp();
        if (HasFatalFailure()) return;
        page = dynamic_cast<MapPage*>(w->page_map);
        ASSERT_NE(page, nullptr);
        map = page->radar_widget;
        protect = dynamic_cast<ProtectionTab*>(w->page_protect);
        ASSERT_NE(protect, nullptr);
        w->stacked_pages->setCurrentWidget(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*w));
        enter_ayla();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wait_until([&] { return map->_has_received_pos && NAV_MESH().current_zone() == "jangan"; }, 5000));
        sim_->set_move_speed(30.0);
        // The self buff listed, and buffs before walking on.
        tab->_insert_into_list_widget(tab->buffs, tab->_build_skill_meta(QLatin1String(BUFF)));
        tab->_save_current_buff_mode_list();
        protect->build_pages();  // its return page is not shown here
        protect->ui.chk_buff_before_walk->setChecked(true);
        sim_->clear_records();
    }
    void TearDown() override {
        SkillsEngineWindowTest::TearDown();
        NAV_MESH().clear();
        NAV_MESH().set_tuning({});
    }
    // No monsters: nothing but the buffs is cast. She starts in Jangan.
    std::vector<sim::SimMonsterSpec> monsters() const override { return {}; }
    void shape(sim::SimWorld& world) override {
        world.spawn = {demo::SPAWN.x, demo::SPAWN.z};
        if (unconfirmed) world.buffs.unanswered_casts = {QLatin1String(BUFF)};
    }
    void window_options(MainWindowOptions& o) override { o.page_factories.erase("page_protect"); }

    QString log() const { return orvex::test::kept_console_text(*w); }
    sim::SimPlayer player() const {
        const auto ps = sim_->players();
        return ps.empty() ? sim::SimPlayer{} : ps.back();
    }
    // The times of the walk's clicks, in order.
    std::vector<double> clicks() const {
        std::vector<double> out;
        for (const auto& f : sim_->frames(QStringLiteral("move.click"))) out.push_back(f.received_at);
        return out;
    }
    // A click near Hotan's storage keeper on the map, seen from Jangan.
    std::pair<double, double> click_near_hotans_keeper() {
        const auto& keeper = demo::TOWN_NPCS[4];
        page->cmb_map_scene->activated(8);
        map->zoom = 1.0;
        const double tx = keeper.x + 3.0, tz = keeper.z + 3.0;
        const QPoint at = map->world_to_screen(tx, tz, map->width() * 0.5, map->height() * 0.5).toPoint();
        EXPECT_TRUE(map->rect().contains(at));
        QTest::mouseMove(map, at);
        QTest::mouseClick(map, Qt::LeftButton, {}, at);
        return {tx, tz};
    }

    bool unconfirmed = false;  // set before SetUp
    MapPage* page = nullptr;
    TacticalMapWidget* map = nullptr;
    ProtectionTab* protect = nullptr;
};

TEST_F(MapBuffFlows, AfterTheTeleportTheBuffGoesUpBeforeTheWalk) {
    const auto [tx, tz] = click_near_hotans_keeper();
    ASSERT_TRUE(wait_until([&] { return !sim_->frames(QStringLiteral("taction.teleport")).empty(); }, 10000))
        << log().toStdString();
    const double asked = sim_->frames(QStringLiteral("taction.teleport")).front().received_at;
    ASSERT_TRUE(wait_until([&] { return log().contains(QStringLiteral("[+] Bufflar tamamlandı! '")); }, 20000))
        << log().toStdString();
    ASSERT_TRUE(wait_until([&] { return std::hypot(player().x - tx, player().z - tz) < 2.0; }, 30000))
        << player().x << "," << player().z << "\n" << log().toStdString();
    const std::vector<double> buffs = casts(BUFF);
    const std::vector<double> steps = clicks();
    ASSERT_FALSE(buffs.empty()) << log().toStdString();
    ASSERT_FALSE(steps.empty());
    EXPECT_GT(buffs.front(), asked);
    EXPECT_LT(buffs.front(), steps.front());
    const QString text = log();
    const qsizetype held = text.indexOf(QStringLiteral("[🛡️ Buff Önceliği] '"));
    ASSERT_GE(held, 0) << text.toStdString();
    EXPECT_LT(held, text.indexOf(QStringLiteral("[+] Bufflar tamamlandı! '")));
    EXPECT_FALSE(w->_deferred_walk_after_buff);
    EXPECT_FALSE(w->_deferred_walk_timer->isActive());
    EXPECT_EQ(NAV_MESH().current_zone(), "hotan");
}

class MapBuffFlowsUnconfirmed : public MapBuffFlows {
protected:
    MapBuffFlowsUnconfirmed() { unconfirmed = true; }
};

// The server never answers the buff's cast: the walk sets off 15 s after the
// arrival on the game clock, the last cast before it.
TEST_F(MapBuffFlowsUnconfirmed, ABuffNeverConfirmedHoldsTheWalkFor15Seconds) {
    const auto [tx, tz] = click_near_hotans_keeper();
    ASSERT_TRUE(wait_until([&] { return log().contains(QStringLiteral("[🛡️ Buff Önceliği] '")); }, 15000))
        << log().toStdString();
    const double held_at = clock();
    ASSERT_TRUE(wait_until([&] { return !clicks().empty(); }, 30000)) << log().toStdString();
    const double walked_at = clicks().front();
    const std::vector<double> buffs = casts(BUFF);
    ASSERT_FALSE(buffs.empty());
    EXPECT_LT(buffs.front(), walked_at);
    EXPECT_GE(walked_at - buffs.front(), 15.0 - 0.5) << log().toStdString();
    EXPECT_LT(walked_at - held_at, 15.0 + 3.0);
    EXPECT_TRUE(log().contains(QStringLiteral("[+] Bufflar tamamlandı! '"))) << log().toStdString();
    ASSERT_TRUE(wait_until([&] { return std::hypot(player().x - tx, player().z - tz) < 2.0; }, 30000))
        << player().x << "," << player().z;
}

// The town loop, started with the window's navigation, asks for buffs before
// its way back: the buff goes up before the first step, then the window plans
// the way to the spot and she walks it.
TEST_F(MapBuffFlows, TheTownLoopsWayBackWaitsForTheBuff) {
    const std::pair<double, double> spot{CX, CZ};
    w->ws->start_town_loop(bj::object{}, [this](double x, double z) { w->_action_navigate_to(x, z); }, {}, spot);
    ASSERT_TRUE(wait_until([&] { return log().contains(QStringLiteral("[✅ Şehir Döngüsü] Kasma alanına ulaşıldı!")); },
                           60000))
        << player().x << "," << player().z << "\n" << log().toStdString();
    const std::vector<double> buffs = casts(BUFF);
    const std::vector<double> steps = clicks();
    ASSERT_FALSE(buffs.empty()) << log().toStdString();
    ASSERT_FALSE(steps.empty());
    EXPECT_LT(buffs.front(), steps.front());
    const QString text = log();
    const qsizetype waited = text.indexOf(QStringLiteral("[🛡️ Şehir Döngüsü] Slota yürümeden önce eksik bufflar basılıyor..."));
    ASSERT_GE(waited, 0) << text.toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral("[*] Güvenli rota oluşturuldu ("), waited), waited) << text.toStdString();
    const Vector3 at = w->ws->stats.position;
    EXPECT_LT(std::hypot(at.x - CX, at.z - CZ), 15.0 + 1e-6);
}

}  // namespace
}  // namespace orvex::test
