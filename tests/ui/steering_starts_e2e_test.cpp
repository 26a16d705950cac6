// Every start the user can make that moves the character, in the real
// window in the simulator's world, while another owner (the event's
// take-over) holds the steering claim: each is refused with that owner's
// line, sends no move, teleport, return or take-off, and leaves the claim
// where it was. With nobody holding it, each of the same starts goes and
// shows no refusal.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <boost/json.hpp>
#include <functional>
#include <string>
#include <vector>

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

// One start the user can make: how it is pressed, its refusal line's start
// and where the page shows it, and, with nobody else steering, what goes
// out and how it is ended again.
struct Start {
    const char* name;
    std::function<void()> press;
    const char* refusal;  // the start of its line, the owner named after it
    std::function<QString()> shown;  // the page's line (the map, which has none: the log)
    bool on_status_bar = true;
    std::function<void()> before = {};  // readies the page's line
    // Any of these going out shows the start went (none: one that ends at
    // once without a frame, where no refusal is what counts).
    std::vector<const char*> goes = {};
    std::function<void()> end = {};      // ends it (nothing: it ends by itself)
};

class SteeringStartsTable : public SteeringStarts {
protected:
    void SetUp() override {
        SteeringStarts::SetUp();
        if (HasFatalFailure()) return;
        // The status bar shows the line in the window's language: Turkish
        // here, so it reads as the kept lines do.
        set_language_code(QStringLiteral("tr"));
        quests = dynamic_cast<QuestsTab*>(w->page_quests);
        shop = dynamic_cast<ShopTab*>(w->page_shop);
        follow = dynamic_cast<FollowTab*>(w->page_follow);
        skills = dynamic_cast<SkillsTab*>(w->page_skills);
        job = dynamic_cast<JobTab*>(w->page_job);
        protect = dynamic_cast<ProtectionTab*>(w->page_protect);
        alchemy = dynamic_cast<AlchemyTab*>(w->page_alchemy);
        inv = dynamic_cast<InventoryTab*>(w->page_inv);
        map = w->map_page();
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
    }
    std::vector<Start> starts() {
        const auto console = [this] { return log_text(); };
        const auto label = [](const QLabel* l) { return [l] { return kept_source(l).turkish(); }; };
        const auto storage_tab = [this] {
            inv->tabs->setCurrentIndex(0);
            inv->tabs->setCurrentIndex(1);
        };
        return {
            {"a click on the map", [this] { w->map_widget()->on_click_move(9700.0, 1628.0); },
             "[-] Harita yürüyüşü başlamadı: karakteri şu an Etkinlik", console, true, {}, {"move.click"},
             [this] { w->_action_nav_stop(); }},
            {"🧭 Görev Slotuna Git", [this] { quests->btn_goto->click(); }, "⚠️ Karakteri şu an Etkinlik",
             label(quests->lbl_goto), true, {}, {"move.click"}, [this] { w->_action_nav_stop(); }},
            {"the map's 🔄 Şehre Dön", [this] { map->btn_town->click(); },
             "[-] Şehre dönüş başlamadı: karakteri şu an Etkinlik", console, true, {},
             {"move.stop", "inv.use", "taction.teleport"}},
            {"the Jangan job shop walk", [this] { shop->btn_go_job->click(); }, "⚠️ Karakteri şu an Etkinlik",
             label(shop->_job_walk.status), true, {}, {"move.click", "taction.teleport"},
             [this] { shop->_end_jangan_walk(shop->_job_walk, std::nullopt, std::nullopt); }},
            {"the Jangan gift shop walk", [this] { shop->btn_go_gift->click(); }, "⚠️ Karakteri şu an Etkinlik",
             label(shop->_gift_walk.status), true, {}, {"move.click", "taction.teleport"},
             [this] { shop->_end_jangan_walk(shop->_gift_walk, std::nullopt, std::nullopt); }},
            {"Depoya Yatır",
             [this] {
                 ModalAnswers answers;
                 answers.box(QMessageBox::Yes);
                 inv->btn_st_deposit->click();
             },
             "[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik", label(inv->lbl_storage_note), true, {},
             {"move.click", "exch.open"}},
            {"opening the storage tab", storage_tab, "[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik",
             label(inv->lbl_storage_note), true,
             [this] { set_source_text(inv->lbl_storage_note, SourceText()); },  // the deposit's line goes first
             {"exch.open"}},
            // No page sells at the shop's NPC: the client's call, its log line.
            {"a sale at the shop's NPC", [this] { w->ws->sell_at_shop_npc(2, 1, QString(), true); },
             "[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik", console, false, {}, {"move.click", "shop.sell"}},
            {"Start Following", [this] { follow->btn_start_follow->click(); },
             "Hedef: <b style='color:#EF4444;'>Başlamadı — karakteri Etkinlik", label(follow->lbl_target_info), true, {},
             {"move.click"}, [this] { follow->btn_stop_follow->click(); }},
            {"Lure On", [this] { skills->lu.btn_lure_start->click(); }, "Lure başlamadı: karakteri şu an Etkinlik",
             [this] { return kept_view_text(skills->lu.txt_lure_logs); }, true, {}, {"move.click"},
             [this] { skills->lu.btn_lure_stop->click(); }},
            {"▶️ Şehir Döngüsünü Şimdi Başlat", [this] { protect->ui.btn_start_town_loop->click(); },
             "Durum: [-] Şehir Döngüsü başlamadı: karakteri şu an Etkinlik", label(protect->ui.lbl_town_loop_status),
             true, {}, {},  // the demo's stocks are full: it ends at once, buying nothing
             [this] { protect->ui.btn_stop_town_loop->click(); }},
            {"alchemy on the worn sword",
             [this] {
                 alchemy->_on_slot_clicked(QStringLiteral("equip"), QStringLiteral("weapon"));
                 alchemy->btn_start_alc->click();
             },
             "[!] Simya başlamadı: karakteri şu an Etkinlik", label(alchemy->lbl_alc_state), true, {},
             {}, [this] { alchemy->btn_stop_alc->click(); }},  // nothing to enhance with in the demo's bag
            // Last: its channel switch ends the session (the simulator has no
            // second channel).
            {"the caravan's start", [this] { job->btn_auto_caravan->click(); }, "İptal: karakteri şu an Etkinlik",
             label(job->lbl_caravan_route), true, {}, {"move.stop", "move.click", "taction.teleport"},
             [this] {
                 if (job->_auto_caravan_running()) job->btn_auto_caravan->click();
             }},
        };
    }
    QuestsTab* quests = nullptr;
    ShopTab* shop = nullptr;
    FollowTab* follow = nullptr;
    SkillsTab* skills = nullptr;
    JobTab* job = nullptr;
    ProtectionTab* protect = nullptr;
    AlchemyTab* alchemy = nullptr;
    InventoryTab* inv = nullptr;
    MapPage* map = nullptr;
};

TEST_F(SteeringStartsTable, EachUserStartIsRefusedWhileAnotherOwnerSteers) {
    SteeringToken event = w->ws->claim_steering(SteeringKind::Event);
    ASSERT_TRUE(event.held());
    for (const Start& s : starts()) {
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
}

// With nobody else steering each of the same starts goes: its frame goes
// out, and no refusal line shows on its page, in the log or on the status
// bar (an open of the storage, done within its start, among them).
TEST_F(SteeringStartsTable, EachUserStartGoesWhileNobodyElseSteers) {
    for (const Start& s : starts()) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(settle([&] { return !w->ws->steering_owner(); }, 30000))
            << steering_owner_text(*w->ws->steering_owner()).turkish().toStdString();
        const QString refusal = QString::fromUtf8(s.refusal).section(QStringLiteral("Etkinlik"), 0, 0);
        const qsizetype lines_before = s.shown().count(refusal);
        const qsizetype log_refusals_before = log_text().count(QStringLiteral("başlamadı"));
        sim_->clear_records();
        w->status_bar->clearMessage();
        s.press();
        const auto went = [&] {
            for (const char* t : s.goes)
                if (!sim_->frames(QLatin1String(t)).empty()) return true;
            return false;
        };
        if (!s.goes.empty())
            EXPECT_TRUE(settle(went, 20000)) << log_text().right(1500).toStdString();
        else
            run_for(2.0);
        EXPECT_EQ(s.shown().count(refusal), lines_before) << s.shown().right(1500).toStdString();
        EXPECT_EQ(log_text().count(QStringLiteral("başlamadı")), log_refusals_before)
            << log_text().right(1500).toStdString();
        EXPECT_FALSE(w->status_bar->currentMessage().contains(QStringLiteral("yönetiyor")))
            << w->status_bar->currentMessage().toStdString();
        if (s.end) s.end();
    }
}

}  // namespace
}  // namespace orvex::test
