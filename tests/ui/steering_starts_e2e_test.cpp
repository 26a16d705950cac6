// Every start the user can make that moves the character, in the real
// window in the simulator's world, while another owner (the event's
// take-over) holds the steering claim: each is refused with that owner's
// line, sends no move, teleport, return or take-off, and leaves the claim
// where it was. With nobody holding it, the same start goes.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <boost/json.hpp>
#include <functional>
#include <string>

#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/map/map_page.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/tabs/shop/shop_tab.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

// What would move her or act for her, as the simulator receives it.
constexpr const char* MOVING[] = {"move.click", "taction.teleport", "move.stop", "inv.use", "inv.move",
                                  "inv.unequip"};

class SteeringStarts : public AcceleratedWorldTest {
protected:
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        ASSERT_TRUE(start_sim(std::move(world)));
        build_window({"page_quests", "page_shop", "page_follow", "page_skills", "page_job", "page_protect",
                      "page_alchemy"});
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        // An active quest with its spot on the hunting ground.
        auto* quests = dynamic_cast<QuestsTab*>(w->page_quests);
        ASSERT_NE(quests, nullptr);
        quests->update_quests(bj::parse(R"({"_pkt":"quest.catalog","quests":[{"id":"p","title":"Point",
            "objective":{"x":9651,"z":1480}}]})"));
        quests->update_quests(bj::parse(R"({"_pkt":"quest.state","quests":[{"questId":"p"}]})"));
    }
    int moving_frames() const {
        int n = 0;
        for (const char* t : MOVING) n += int(sim_->frames(QLatin1String(t)).size());
        return n;
    }
    QString log_text() const { return kept_console_text(*w); }
};

TEST_F(SteeringStarts, EachUserStartIsRefusedWhileAnotherOwnerSteers) {
    auto* quests = dynamic_cast<QuestsTab*>(w->page_quests);
    auto* shop = dynamic_cast<ShopTab*>(w->page_shop);
    auto* follow = dynamic_cast<FollowTab*>(w->page_follow);
    auto* skills = dynamic_cast<SkillsTab*>(w->page_skills);
    auto* job = dynamic_cast<JobTab*>(w->page_job);
    auto* protect = dynamic_cast<ProtectionTab*>(w->page_protect);
    auto* alchemy = dynamic_cast<AlchemyTab*>(w->page_alchemy);
    MapPage* map = w->map_page();
    for (const void* p : {(const void*)quests, (const void*)shop, (const void*)follow, (const void*)skills,
                          (const void*)job, (const void*)protect, (const void*)alchemy, (const void*)map})
        ASSERT_NE(p, nullptr);
    follow->txt_target_player->setText(QStringLiteral("Bora"));
    const auto console = [&] { return log_text(); };
    const struct {
        const char* name;
        std::function<void()> press;
        const char* refusal;  // the start of its line, the owner named after it
        std::function<QString()> shown = {};  // where the line shows; empty: the log console
    } starts[] = {
        {"a click on the map", [&] { w->map_widget()->on_click_move(9700.0, 1628.0); },
         "[-] Harita yürüyüşü başlamadı: karakteri şu an Etkinlik"},
        {"🧭 Görev Slotuna Git", [&] { quests->btn_goto->click(); }, "⚠️ Karakteri şu an Etkinlik"},
        {"the map's 🔄 Şehre Dön", [&] { map->btn_town->click(); }, "[-] Şehre dönüş başlamadı: karakteri şu an Etkinlik"},
        {"the Jangan job shop walk", [&] { shop->_action_go_to_job_shop(); },
         "[-] Dükkan yürüyüşü başlamadı: karakteri şu an Etkinlik"},
        {"the Jangan gift shop walk", [&] { shop->_action_go_to_gift_shop(); },
         "[-] Dükkan yürüyüşü başlamadı: karakteri şu an Etkinlik"},
        {"a storage deposit at the NPC", [&] { w->ws->deposit_storage_gold(100); },
         "[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik"},
        {"a sale at the shop's NPC", [&] { w->ws->sell_at_shop_npc(2, 1, QString(), true); },
         "[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik"},
        {"Start Following", [&] { follow->btn_start_follow->click(); }, "[-] Takip başlamadı: karakteri şu an Etkinlik"},
        {"Lure On", [&] { skills->start_lure_loop(); }, "Lure başlamadı: karakteri şu an Etkinlik"},
        {"the caravan's start", [&] { job->_on_toggle_auto_caravan(); },
         "[🐪 Oto Kervan] Başlamadı: karakteri şu an Etkinlik"},
        {"the town trip",
         [&] {
             protect->build_pages();
             protect->_on_start_button();
         },
         "[-] Şehir Döngüsü başlamadı: karakteri şu an Etkinlik"},
        {"alchemy on the worn sword",
         [&] {
             alchemy->_on_slot_clicked(QStringLiteral("equip"), QStringLiteral("weapon"));
             alchemy->_action_start_enhance();
         },
         "[!] Simya başlamadı: karakteri şu an Etkinlik",
         [&] { return kept_source(alchemy->lbl_alc_state).turkish(); }},
    };
    SteeringToken event = w->ws->claim_steering(SteeringKind::Event);
    ASSERT_TRUE(event.held());
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        const QString refusal = QString::fromUtf8(s.refusal);
        const std::function<QString()> shown = s.shown ? s.shown : std::function<QString()>(console);
        const qsizetype lines_before = shown().count(refusal);
        run_for(0.5);
        sim_->clear_records();
        s.press();
        run_for(2.0);
        EXPECT_EQ(shown().count(refusal) - lines_before, 1) << shown().right(1500).toStdString();
        EXPECT_EQ(moving_frames(), 0);
        ASSERT_TRUE(w->ws->steering_owner());
        EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::Event);
        EXPECT_TRUE(event.held());
    }
    EXPECT_FALSE(follow->_following());
    EXPECT_FALSE(skills->_lure_running());
    EXPECT_FALSE(job->_auto_caravan_running());

    // Nobody steering: the map's walk and the quest's walk go.
    event.release();
    sim_->clear_records();
    quests->btn_goto->click();
    ASSERT_TRUE(settle([&] { return !sim_->frames(QStringLiteral("move.click")).empty(); })) << log_text().toStdString();
    EXPECT_TRUE(w->map_walk_under_way());
    EXPECT_FALSE(quests->lbl_goto->isVisible());
}

}  // namespace
}  // namespace orvex::test
