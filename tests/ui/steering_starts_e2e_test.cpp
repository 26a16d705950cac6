// Every start the user can make that moves the character, in the real
// window in the simulator's world, while another owner (the event's
// take-over) holds the steering claim: each is refused with that owner's
// line, sends no move, teleport, return or take-off, and leaves the claim
// where it was. With nobody holding it, the same start goes.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <boost/json.hpp>
#include <functional>
#include <string>

#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/tabs/inventory/inventory_tab.h"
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
                      "page_alchemy", "page_inv"});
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
    // The status bar shows the line in the window's language: Turkish here,
    // so it reads as the kept lines do.
    set_language_code(QStringLiteral("tr"));
    auto* quests = dynamic_cast<QuestsTab*>(w->page_quests);
    auto* shop = dynamic_cast<ShopTab*>(w->page_shop);
    auto* follow = dynamic_cast<FollowTab*>(w->page_follow);
    auto* skills = dynamic_cast<SkillsTab*>(w->page_skills);
    auto* job = dynamic_cast<JobTab*>(w->page_job);
    auto* protect = dynamic_cast<ProtectionTab*>(w->page_protect);
    auto* alchemy = dynamic_cast<AlchemyTab*>(w->page_alchemy);
    auto* inv = dynamic_cast<InventoryTab*>(w->page_inv);
    MapPage* map = w->map_page();
    for (const void* p : {(const void*)quests, (const void*)shop, (const void*)follow, (const void*)skills,
                          (const void*)job, (const void*)protect, (const void*)alchemy, (const void*)inv,
                          (const void*)map})
        ASSERT_NE(p, nullptr);
    protect->build_pages();
    for (const void* b : {(const void*)shop->btn_go_job, (const void*)shop->btn_go_gift,
                          (const void*)protect->ui.btn_start_town_loop, (const void*)inv->btn_st_deposit,
                          (const void*)skills->lu.btn_lure_start, (const void*)job->btn_auto_caravan,
                          (const void*)alchemy->btn_start_alc})
        ASSERT_NE(b, nullptr);
    follow->txt_target_player->setText(QStringLiteral("Bora"));
    inv->spn_st_gold->setValue(1000);
    const auto console = [&] { return log_text(); };
    const auto label = [](const QLabel* l) { return [l] { return kept_source(l).turkish(); }; };
    const struct {
        const char* name;
        std::function<void()> press;
        const char* refusal;  // the start of its line, the owner named after it
        std::function<QString()> shown;  // the page's line (the map, which has none: the log)
        bool on_status_bar = true;
        std::function<void()> before = {};  // readies the page's line
    } starts[] = {
        {"a click on the map", [&] { w->map_widget()->on_click_move(9700.0, 1628.0); },
         "[-] Harita yürüyüşü başlamadı: karakteri şu an Etkinlik", console},
        {"🧭 Görev Slotuna Git", [&] { quests->btn_goto->click(); }, "⚠️ Karakteri şu an Etkinlik", label(quests->lbl_goto)},
        {"the map's 🔄 Şehre Dön", [&] { map->btn_town->click(); }, "[-] Şehre dönüş başlamadı: karakteri şu an Etkinlik",
         console},
        {"the Jangan job shop walk", [&] { shop->btn_go_job->click(); }, "⚠️ Karakteri şu an Etkinlik",
         label(shop->_job_walk.status)},
        {"the Jangan gift shop walk", [&] { shop->btn_go_gift->click(); }, "⚠️ Karakteri şu an Etkinlik",
         label(shop->_gift_walk.status)},
        {"Depoya Yatır",
         [&] {
             ModalAnswers answers;
             answers.box(QMessageBox::Yes);
             inv->btn_st_deposit->click();
         },
         "[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik", label(inv->lbl_storage_note)},
        {"opening the storage tab", [&] { inv->tabs->setCurrentIndex(1); },
         "[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik", label(inv->lbl_storage_note), true,
         [&] { set_source_text(inv->lbl_storage_note, SourceText()); }},  // the deposit's line goes first
        // No page sells at the shop's NPC: the client's call, its log line.
        {"a sale at the shop's NPC", [&] { w->ws->sell_at_shop_npc(2, 1, QString(), true); },
         "[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik", console, false},
        {"Start Following", [&] { follow->btn_start_follow->click(); }, "Hedef: <b style='color:#EF4444;'>Başlamadı — karakteri Etkinlik",
         label(follow->lbl_target_info)},
        {"Lure On", [&] { skills->lu.btn_lure_start->click(); }, "Lure başlamadı: karakteri şu an Etkinlik",
         [&] { return kept_view_text(skills->lu.txt_lure_logs); }},
        {"the caravan's start", [&] { job->btn_auto_caravan->click(); }, "İptal: karakteri şu an Etkinlik",
         label(job->lbl_caravan_route)},
        {"▶️ Şehir Döngüsünü Şimdi Başlat", [&] { protect->ui.btn_start_town_loop->click(); },
         "Durum: [-] Şehir Döngüsü başlamadı: karakteri şu an Etkinlik", label(protect->ui.lbl_town_loop_status)},
        {"alchemy on the worn sword",
         [&] {
             alchemy->_on_slot_clicked(QStringLiteral("equip"), QStringLiteral("weapon"));
             alchemy->btn_start_alc->click();
         },
         "[!] Simya başlamadı: karakteri şu an Etkinlik", label(alchemy->lbl_alc_state)},
    };
    SteeringToken event = w->ws->claim_steering(SteeringKind::Event);
    ASSERT_TRUE(event.held());
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        const QString refusal = QString::fromUtf8(s.refusal);
        if (s.before) s.before();
        const qsizetype lines_before = s.shown().count(refusal);
        const qsizetype under_way_before = log_text().count(QStringLiteral("[*] Depoya"));
        run_for(0.5);
        sim_->clear_records();
        w->status_bar->clearMessage();
        s.press();
        run_for(2.0);
        EXPECT_EQ(s.shown().count(refusal) - lines_before, 1) << s.shown().right(1500).toStdString();
        // The status bar names the owner too (its line without markup).
        if (s.on_status_bar) {
            EXPECT_TRUE(w->status_bar->currentMessage().contains(QStringLiteral("Etkinlik")) &&
                        w->status_bar->currentMessage().contains(QStringLiteral("yönetiyor")))
                << w->status_bar->currentMessage().toStdString();
        }
        // Nothing is said to be under way.
        EXPECT_EQ(log_text().count(QStringLiteral("[*] Depoya")), under_way_before);
        EXPECT_EQ(moving_frames(), 0);
        EXPECT_TRUE(sim_->frames(QStringLiteral("exch.open")).empty());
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
