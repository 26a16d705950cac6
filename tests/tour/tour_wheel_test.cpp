// The tour's one hand on the wheel: the demo world as shipped, the bot
// hunting. Following Bora the engine neither picks a target nor clicks on
// its own, and she keeps the distance she keeps with the bot stopped; an
// alchemy run on the worn sword sends no attack or cast between the
// take-off and the sword worn again; the lure loop alone fights what it
// pulled at its centre and goes round. The simulator is a child process:
// what went out is recorded at the client's send tap.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/tour/tour_fixture.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/follow/follow_steps.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/tabs/protection/protection_tab.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/tabs/shop/shop_cards.h"
#include "ui/tabs/shop/shop_tab.h"
#include "ui/tabs/skills/lure_runner.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/training_area.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

class TourWheel : public TourTest {
protected:
    // A follow step aims 0.7 x the keep distance short of where she last
    // saw Bora; he walks at 2 m/s, so on a loaded machine, where a tick
    // comes late, he may be a few metres on when the step goes out.
    static constexpr double NEAR_BORA = 9.0;
    struct Sent {
        std::string type;
        double at = 0.0;                    // the automation clock
        double x = 0.0, z = 0.0;            // a click's point
        double from_bora = -1.0;            // a click's point to Bora as the client sees him; -1: not in sight
        double her_to_bora = -1.0;          // she to Bora then
        double step = 0.0;                  // she to the click's point
    };

    void SetUp() override {
        TourTest::SetUp();
        if (HasFatalFailure()) return;
        w->ws->send_tap = [this](std::string_view type, const std::optional<bj::value>& d) {
            Sent s{std::string(type), w->ws->now()};
            if (type == "move.click" && d && d->is_object()) {
                s.x = d->as_object().contains("x") ? d->at("x").to_number<double>() : 0.0;
                s.z = d->as_object().contains("z") ? d->at("z").to_number<double>() : 0.0;
                const Vector3& me = w->ws->stats.position;
                s.step = std::hypot(s.x - me.x, s.z - me.z);
                if (const Entity* b = bora()) {
                    s.from_bora = std::hypot(s.x - b->position.x, s.z - b->position.z);
                    s.her_to_bora = std::hypot(me.x - b->position.x, me.z - b->position.z);
                }
            }
            sent.push_back(std::move(s));
        };
    }
    void TearDown() override {
        if (w) w->ws->send_tap = nullptr;
        TourTest::TearDown();
    }

    const Entity* bora() const {
        for (const auto& [id, e] : w->ws->entities)
            if (e.entity_type == QLatin1String("player") && e.name == QLatin1String("Bora")) return &e;
        return nullptr;
    }
    double to_bora() const {
        const Entity* b = bora();
        if (!b) return 1e9;
        const Vector3& me = w->ws->stats.position;
        return std::hypot(me.x - b->position.x, me.z - b->position.z);
    }
    int count_of(const char* type, double from = -1e18, double to = 1e18) const {
        int n = 0;
        for (const Sent& s : sent)
            if (s.type == type && s.at >= from && s.at <= to) ++n;
        return n;
    }
    // She has caught up with Bora (within the keep distance and 6 m).
    void catch_up(FollowTab* follow) {
        const double near = follow->spn_dist->value() + 6.0;
        ASSERT_TRUE(settle([&] { return to_bora() <= near; }, 60000)) << to_bora() << " m\n" << context();
    }
    // Her mean distance to Bora over `game_s` seconds of the game's clock,
    // sampled as the window goes.
    double mean_distance(double game_s) {
        const double end = w->ws->now() + game_s;
        double sum = 0.0;
        int n = 0;
        while (w->ws->now() < end) {
            QTest::qWait(40);
            drain();
            sum += to_bora();
            ++n;
        }
        return n ? sum / n : 1e9;
    }
    // A follow step: one click on her way to Bora, short of him by a little
    // (`near`) or, while he is more than a click's length ahead (she fell
    // behind on a loaded machine), a whole click's length straight at him.
    static bool follow_step(const Sent& s, double near) {
        if (s.from_bora < 0.0 || s.step > follow::MAX_STEP_M + 0.5) return false;
        return s.from_bora <= std::max(near, s.her_to_bora - follow::MAX_STEP_M + 1.0);
    }
    bool wait_for_the_hunt() {
        return settle([&] { return count_of("combat.attack") + count_of("skill.cast") > 0; }, 180000);
    }
    // The lure loop started from its page on the hunting ground (the
    // centre is her own spot there), with its automatic route.
    void start_lure_on_the_ground(SkillsTab* skills) {
        ASSERT_TRUE(wait_for_the_hunt()) << context();
        show_page("page_skills");
        skills->tabs->setCurrentWidget(skills->tab_lure);
        drain();
        click(skills->lu.btn_lure_auto_route);
        click(skills->lu.btn_lure_start);
        ASSERT_TRUE(skills->_lure_running());
    }

    std::vector<Sent> sent;
};

TEST_F(TourWheel, FollowingBoraTheHuntNeitherClicksNorTargetsAndSheKeepsTheBotStoppedDistance) {
    auto* follow = dynamic_cast<FollowTab*>(w->page_follow);
    ASSERT_NE(follow, nullptr);
    show_page("page_follow");
    follow->txt_target_player->setText(QStringLiteral("Bora"));
    // The bot stopped: the distance she keeps behind the walking Bora.
    w->_action_stop_bot();
    ASSERT_TRUE(settle([&] { return !w->bot_engine->is_active(); }, 5000));
    click(follow->btn_start_follow);
    ASSERT_TRUE(follow->_following());
    catch_up(follow);
    if (HasFatalFailure()) return;
    const double stopped = mean_distance(60.0);
    click(follow->btn_stop_follow);

    // The bot hunting again, then following: the engine waits.
    w->_action_start_bot();
    ASSERT_TRUE(settle([&] { return w->bot_engine->is_active(); }, 5000));
    let_pass(3.0);
    click(follow->btn_start_follow);
    ASSERT_TRUE(follow->_following());
    catch_up(follow);
    if (HasFatalFailure()) return;
    sent.clear();
    const int targets_before = log_lines_with(QStringLiteral("[🎯 Hedef]"));
    const double running = mean_distance(60.0);
    // Her follow steps end 0.7 x the keep distance short of Bora; a click
    // of the hunt goes to a monster or the training area.
    int hunt_clicks = 0;
    std::string far;
    for (const Sent& s : sent)
        if (s.type == "move.click" && !follow_step(s, NEAR_BORA)) {
            ++hunt_clicks;
            far += " " + std::to_string(s.from_bora);
        }
    EXPECT_EQ(hunt_clicks, 0) << "clicks this far from Bora:" << far << "\n"
                              << log_lines_with_any({QStringLiteral("[*]"), QStringLiteral("[🎯 Hedef]")});
    EXPECT_EQ(log_lines_with(QStringLiteral("[🎯 Hedef]")) - targets_before, 0)
        << log_lines_with_any({QStringLiteral("[🎯 Hedef]")});
    EXPECT_EQ(count_of("combat.attack") + count_of("skill.cast"), 0);
    RecordProperty("metres_behind_bora_bot_stopped", std::to_string(stopped));
    RecordProperty("metres_behind_bora_bot_running", std::to_string(running));
    EXPECT_NEAR(running, stopped, 1.0) << "bot stopped " << stopped << " m, bot running " << running << " m";
    EXPECT_TRUE(w->_compute_current_activity().text.startsWith(QStringLiteral("🧭 Takip")))
        << w->_compute_current_activity().text.toStdString();
    click(follow->btn_stop_follow);
    EXPECT_FALSE(w->ws->steering_owner());
    expect_sim_alive();
}

// A shop walk asked while she follows Bora is refused at once, with the
// owner's line in the log and on the shop's page: nothing goes out for it,
// every click is still a follow step and she goes on following.
TEST_F(TourWheel, AShopWalkAskedWhileFollowingIsRefusedWithTheOwnersLineAndNothingGoesOut) {
    auto* follow = dynamic_cast<FollowTab*>(w->page_follow);
    auto* shop = dynamic_cast<ShopTab*>(w->page_shop);
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(shop, nullptr);
    show_page("page_follow");
    follow->txt_target_player->setText(QStringLiteral("Bora"));
    click(follow->btn_start_follow);
    ASSERT_TRUE(follow->_following());
    catch_up(follow);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(w->ws->steering_owner());
    ASSERT_EQ(w->ws->steering_owner()->kind, SteeringKind::Follow);

    show_page("page_shop");
    shop->sub_tabs->setCurrentIndex(3);
    ASSERT_TRUE(settle([&] { return !shop->npc_cards->cards().empty(); }, 20000)) << context();
    QTest::mouseClick(shop->npc_cards->cards()[0], Qt::LeftButton);
    sent.clear();
    click(shop->btn_go_npc);
    EXPECT_EQ(log_lines_with(QStringLiteral("[-] Dükkan yürüyüşü başlamadı: karakteri şu an Takip")), 1) << context();
    EXPECT_TRUE(kept_source(shop->_npc_det.guard).turkish().startsWith(QStringLiteral("⚠️ Karakteri şu an Takip")))
        << kept_source(shop->_npc_det.guard).turkish().toStdString();
    EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::Follow);
    let_pass(5.0);
    std::string far;
    for (const Sent& s : sent)
        if (s.type == "move.click" && !follow_step(s, NEAR_BORA))
            far += " " + std::to_string(s.from_bora) + " (she " + std::to_string(s.her_to_bora) + ")";
    EXPECT_TRUE(far.empty()) << "clicks away from Bora (m):" << far;
    EXPECT_TRUE(follow->_following());
    expect_sim_alive();
}

TEST_F(TourWheel, AnAlchemyRunOnTheWornSwordSendsNoAttackOrCastUntilTheSwordIsBack) {
    auto* tab = dynamic_cast<AlchemyTab*>(w->page_alchemy);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(wait_for_the_hunt()) << context();
    show_page("page_alchemy");
    tab->_on_slot_clicked(QStringLiteral("equip"), QStringLiteral("weapon"));
    ASSERT_TRUE(settle([&] { return tab->lbl_target_title->text().contains(QStringLiteral("+")); }, 16000))
        << tab->lbl_target_title->text().toStdString();
    tab->spn_target_plus->setValue(5);
    if (!tab->chk_re_equip_after->isChecked()) click(tab->chk_re_equip_after);
    sent.clear();
    click(tab->btn_start_alc);
    // Taken off, enhanced, and worn again.
    const auto first = [&](const char* type, std::size_t from = 0) -> std::optional<std::size_t> {
        for (std::size_t i = from; i < sent.size(); ++i)
            if (sent[i].type == type) return i;
        return std::nullopt;
    };
    ASSERT_TRUE(settle([&] { return first("inv.move").has_value(); }, 16000)) << context();
    EXPECT_TRUE(w->_compute_current_activity().text.startsWith(QStringLiteral("⚗️ Simya")))
        << w->_compute_current_activity().text.toStdString();
    ASSERT_TRUE(settle([&] { return first("inv.use", *first("inv.move")).has_value(); }, 120000))
        << tab->txt_log->toPlainText().toStdString() << "\n" << context();
    const std::size_t off = *first("inv.move"), on = *first("inv.use", off);
    int acts = 0;
    for (std::size_t i = off; i < on; ++i)
        if (sent[i].type == "combat.attack" || sent[i].type == "skill.cast") ++acts;
    EXPECT_EQ(acts, 0) << "between the take-off and the re-wear";
    int enhancements = 0;
    for (std::size_t i = off; i < on; ++i)
        if (sent[i].type == "item.enhance") ++enhancements;
    EXPECT_GE(enhancements, 1);
    // The hunt goes on once the sword is back.
    EXPECT_FALSE(w->ws->steering_owner());
    const double back_at = sent[on].at;
    EXPECT_TRUE(settle([&] { return count_of("combat.attack", back_at) + count_of("skill.cast", back_at) > 0; }, 60000))
        << context();
    expect_sim_alive();
}

TEST_F(TourWheel, TheLureLoopAloneFightsWhatItPulledAndGoesRound) {
    auto* skills = dynamic_cast<SkillsTab*>(w->page_skills);
    ASSERT_NE(skills, nullptr);
    start_lure_on_the_ground(skills);
    if (HasFatalFailure()) return;
    const double started = w->ws->now();
    // The first centre wait, then an attack within 5 s of it.
    std::optional<double> waited;
    const auto centre_state = [&] {
        return kept_source(skills->lu.lbl_lure_state).turkish().contains(QStringLiteral("Merkezde"));
    };
    ASSERT_TRUE(settle(
        [&] {
            if (!waited && centre_state()) waited = w->ws->now();
            return waited.has_value();
        },
        30000))
        << log_lines_with_any({QStringLiteral("[LURE]")});
    EXPECT_TRUE(settle([&] { return count_of("combat.attack", *waited) + count_of("skill.cast", *waited) > 0; },
                       int(5.0 * 1000.0 / k())))
        << log_lines_with_any({QStringLiteral("[LURE]")});
    EXPECT_TRUE(w->_compute_current_activity().text.startsWith(QStringLiteral("🪤 Lure")))
        << w->_compute_current_activity().text.toStdString();
    // The loop goes on to its first point (after the binding and the
    // centre) within 60 s of its start.
    EXPECT_TRUE(settle([&] { return skills->lure_runner().index() >= 3; }, int(60.0 * 1000.0 / k())))
        << "at step " << skills->lure_runner().index() << " after " << (w->ws->now() - started) << " s\n"
        << log_lines_with_any({QStringLiteral("[LURE]")});
    EXPECT_TRUE(skills->_lure_running());
    click(skills->lu.btn_lure_stop);
    EXPECT_FALSE(w->ws->steering_owner());
    expect_sim_alive();
}

// The lure loop steering, the bot hunting: "▶️ Start Town Loop Now" and a
// storage deposit answered "Yes" are refused with the loop's line on their
// pages and the status bar; nothing goes out, and no page says a deposit is
// under way.
TEST_F(TourWheel, TownLoopAndDepositPressedDuringTheLureAreRefusedOnTheirPages) {
    auto* skills = dynamic_cast<SkillsTab*>(w->page_skills);
    auto* protect = dynamic_cast<ProtectionTab*>(w->page_protect);
    auto* inv = dynamic_cast<InventoryTab*>(w->page_inv);
    ASSERT_NE(skills, nullptr);
    ASSERT_NE(protect, nullptr);
    ASSERT_NE(inv, nullptr);
    start_lure_on_the_ground(skills);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(w->ws->steering_owner());
    ASSERT_EQ(w->ws->steering_owner()->kind, SteeringKind::Lure);
    const auto status_bar_names_the_lure = [&] {
        const QString m = w->status_bar->currentMessage();
        return m.contains(QStringLiteral("Lure")) && m.contains(QStringLiteral("is steering the character"));
    };

    show_page("page_protect");
    protect->build_pages();
    ASSERT_NE(protect->ui.btn_start_town_loop, nullptr);
    const double from = w->ws->now();
    w->status_bar->clearMessage();
    click(protect->ui.btn_start_town_loop);
    EXPECT_FALSE(w->ws->_town_loop_running);
    EXPECT_TRUE(kept_source(protect->ui.lbl_town_loop_status)
                    .turkish()
                    .startsWith(QStringLiteral("Durum: [-] Şehir Döngüsü başlamadı: karakteri şu an Lure")))
        << kept_source(protect->ui.lbl_town_loop_status).turkish().toStdString();
    EXPECT_TRUE(status_bar_names_the_lure()) << w->status_bar->currentMessage().toStdString();

    show_page("page_inv");
    inv->tabs->setCurrentIndex(1);
    drain();
    ASSERT_NE(inv->lbl_storage_note, nullptr);
    // Opening the tab asked for the storage, refused as well.
    EXPECT_TRUE(kept_source(inv->lbl_storage_note).turkish().startsWith(QStringLiteral("[-] NPC yürüyüşü başlamadı")))
        << kept_source(inv->lbl_storage_note).turkish().toStdString();
    set_source_text(inv->lbl_storage_note, SourceText());  // the deposit's own line next
    inv->spn_st_gold->setValue(1000);
    w->status_bar->clearMessage();
    {
        ModalAnswers answers;
        answers.box(QMessageBox::Yes);
        click(inv->btn_st_deposit);
    }
    drain();
    EXPECT_TRUE(kept_source(inv->lbl_storage_note)
                    .turkish()
                    .startsWith(QStringLiteral("[-] NPC yürüyüşü başlamadı: karakteri şu an Lure")))
        << kept_source(inv->lbl_storage_note).turkish().toStdString();
    EXPECT_TRUE(inv->lbl_storage_note->isVisible());
    EXPECT_TRUE(status_bar_names_the_lure()) << w->status_bar->currentMessage().toStdString();
    EXPECT_EQ(log_lines_with(QStringLiteral("[*] Depoya")), 0) << context();
    let_pass(2.0);
    for (const char* t : {"exch.open", "bank.depositGold", "exch.close", "shop.buy"})
        EXPECT_EQ(count_of(t, from), 0) << t;
    EXPECT_TRUE(skills->_lure_running());
    ASSERT_TRUE(w->ws->steering_owner());
    EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::Lure);
    show_page("page_skills");
    click(skills->lu.btn_lure_stop);
    expect_sim_alive();
}

// "🧭 Görev Slotuna Git" during a caravan trip, the bot hunting before it:
// refused with the caravan's line on the quests page and the status bar;
// the training area stays, nothing goes out towards the quest's spot, and
// the trip goes on with the claim.
TEST_F(TourWheel, GoToQuestSpotDuringACaravanTripIsRefusedAndTheTripAndAreaStay) {
    auto* quests = dynamic_cast<QuestsTab*>(w->page_quests);
    auto* job = dynamic_cast<JobTab*>(w->page_job);
    ASSERT_NE(quests, nullptr);
    ASSERT_NE(job, nullptr);
    show_page("page_quests");
    if (!quests->chk_auto_accept->isChecked()) click(quests->chk_auto_accept);
    ASSERT_TRUE(wait_for_the_hunt()) << context();
    // The kill quest is taken by itself: its spot is where the button leads.
    ASSERT_TRUE(settle([&] { return quests->get_active_quest_target_spot().has_value(); }, 60000)) << context();

    show_page("page_job");
    if (job->chk_auto_caravan->isChecked()) click(job->chk_auto_caravan);  // one trip
    ASSERT_TRUE(settle([&] { return job->btn_auto_caravan->isEnabled(); }, 16000)) << context();
    click(job->btn_auto_caravan);
    ASSERT_TRUE(w->ws->steering_owner()) << context();
    ASSERT_EQ(w->ws->steering_owner()->kind, SteeringKind::Caravan);

    show_page("page_quests");
    const auto spot = quests->get_active_quest_target_spot();
    ASSERT_TRUE(spot);
    const double ax = w->training_area->spn_x(), az = w->training_area->spn_z();
    const int ar = w->training_area->spn_range();
    click(quests->btn_goto);
    ASSERT_TRUE(w->ws->steering_owner());
    EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::Caravan) << "the press took nothing";
    EXPECT_FALSE(w->map_walk_under_way());
    EXPECT_TRUE(kept_source(quests->lbl_goto).turkish().startsWith(QStringLiteral("<span style='color:#F87171;'>⚠️ Karakteri şu an Kervan")))
        << kept_source(quests->lbl_goto).turkish().toStdString();
    EXPECT_TRUE(quests->lbl_goto->isVisible());
    EXPECT_TRUE(w->status_bar->currentMessage().startsWith(QStringLiteral("⚠️ Caravan")) &&
                w->status_bar->currentMessage().contains(QStringLiteral("is steering the character")))
        << w->status_bar->currentMessage().toStdString();
    let_pass(5.0);
    EXPECT_EQ(w->training_area->spn_x(), ax);
    EXPECT_EQ(w->training_area->spn_z(), az);
    EXPECT_EQ(w->training_area->spn_range(), ar);
    EXPECT_EQ(log_lines_with(QStringLiteral("[🧭 Görev Rotası]")), 0) << context();
    // No walk was planned to the spot (the caravan's own routes lead to
    // its stable and town): no route on the map ends there, no hop waits for it.
    const auto at_spot = [&](double x, double z) { return std::hypot(x - spot->x, z - spot->z) < 1.0; };
    if (const TacticalMapWidget* map = w->map_widget()) {
        if (const std::optional<GroundPoint> dst = map->destination_point()) {
            EXPECT_FALSE(at_spot(dst->first, dst->second)) << dst->first << ", " << dst->second;
        }
    }
    if (w->_pending_teleport_walk) {
        EXPECT_FALSE(at_spot(w->_pending_teleport_walk->target_x, w->_pending_teleport_walk->target_z));
    }
    EXPECT_FALSE(w->map_walk_under_way());
    if (job->_auto_caravan_running()) click(job->btn_auto_caravan);  // stopped by hand
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
