// The follow tab offscreen over a client that is not connected (its
// running flag set by hand) and a recording engine: start, stop and the
// record; the tick's guard order, leash and steps; the channel switch, the
// teleport and the catch-up with the time given; the automation clock; and
// names shown as text.

#include "ui/tabs/follow/follow_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <boost/json.hpp>
#include <cmath>
#include <memory>

#include "bot/follow_hooks.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/theme/theme_colors.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/follow/follow_lookups.h"
#include "ui/tabs/follow/follow_steps.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/training_area.h"
#include "ui/window_translator.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// Plays the engine the tab calls into. Hooks that act or ask about a target are added to calls in
// order, so a test can compare the whole sequence; the getters for the radius, the swap and the
// event only answer and leave no trace. The flags resurrect, active and attack are what their
// hooks return.
class RecordingHooks : public FollowHooks {
public:
    QStringList calls;
    bool resurrect = false, active = false, attack = false, swap_after_buffs = false;
    double radius = 45.0;
    void run_follow_buffs() override {
        calls << "buffs";
        // Turning swapping on from inside the buff hook makes the state change in the middle of a
        // tick, between the buffs and the swap guard that follows them.
        if (swap_after_buffs) swapping = true;
    }
    bool run_follow_resurrect() override {
        calls << "ress";
        return resurrect;
    }
    bool has_active_follow_target(const QString& k) override {
        calls << "active:" + k;
        return active;
    }
    bool run_follow_attack(const QString& k) override {
        calls << "attack:" + k;
        return attack;
    }
    void clear_follow_target() override { calls << "clear"; }
    double follow_training_radius() const override { return radius; }
    bool follow_weapon_swap_active() const override { return swapping; }
    bool follow_event_holds() const override { return event; }
    bool swapping = false, event = false;
};

struct Move {
    double x, z;
};

// Holds a tab over a bare client and catches what it sends out: steps in moves, teleports in
// teleports, lines in log and save requests in saves. Nothing feeds a step back into ws.stats, so
// the character stays put until a test moves it, and time is whatever the test passes in. tab is
// declared after ws and engine, so it is destroyed before these objects it points to.
class FollowTabTest : public ::testing::Test {
protected:
    FollowTabTest() {
        set_language_code("tr");
        // Lines are kept in their Turkish form, so the log expectations hold in whatever language
        // the page shows.
        ws.on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); log << l; };
        FollowTab::Hooks h;
        h.move_to = [this](double x, double z) { moves.push_back({x, z}); };
        h.teleport_to_preset = [this](const QString& id) { teleports << id; };
        tab = std::make_unique<FollowTab>(&ws, std::move(h));
        tab->_timer->stop();  // the tests drive the tick
        tab->attach_settings("follow", [this](const QString& l) { log << l; }, [this] { ++saves; });
        // Running, with current_hp above 0, is what the tick's guards ask for; a test that wants a
        // guard to end the tick changes one of these values.
        ws.is_running = true;
        ws.stats.max_hp = 100;
        ws.stats.current_hp = 100;
    }
    void player(const char* name, double x, double z, qint64 id = 500) {
        Entity e;
        e.entity_id = id;
        e.entity_type = "player";
        e.name = QString::fromUtf8(name);
        e.position.x = float(x);
        e.position.z = float(z);
        ws.entities.insert_or_assign(e);
    }
    void party(const char* members) { ws.set_party(bj::object{{"members", bj::parse(members)}}); }
    void following(const char* name) {
        tab->txt_target_player->setText(QString::fromUtf8(name));
        tab->start_follow();
        log.clear();
    }
    QString info() const { return tab->lbl_target_info->property(I18N_TEXT_PROP).toString(); }
    // Steps are handed over as absolute points, so the length is measured from where the character
    // stands now. Moving the character between the step and this call would give another figure.
    double moved_length(std::size_t i = 0) const {
        return std::hypot(moves[i].x - double(ws.stats.position.x), moves[i].z - double(ws.stats.position.z));
    }

    VavUvoWsClient ws;
    RecordingHooks engine;
    std::unique_ptr<FollowTab> tab;
    QStringList log, teleports;
    std::vector<Move> moves;
    int saves = 0;
};

}  // namespace

TEST_F(FollowTabTest, BothTabsStartAtTheirDefaults) {
    _set_current_theme(false);
    TrainingArea area;
    TrainingTab training(nullptr, area, {});
    const std::pair<QCheckBox*, bool> boxes[] = {
        {tab->chk_enable_follow, false},   {tab->chk_follow_teleport, true},     {tab->chk_follow_channel, true},
        {tab->chk_assist_leader, true},    {tab->box_follow_buffs, false},       {tab->box_follow_ress, false},
        {tab->box_follow_attack, false},   {training.chk_stay_in_area, true},   {training.chk_return_to_center, true},
        {training.chk_walk_back, true},    {training.chk_avoid_obstacles, true}, {training.chk_prefer_near, true},
    };
    for (const auto& [box, on] : boxes) EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
    const std::pair<QLabel*, const char*> lines[] = {
        {tab->lbl_target_info, "Hedef: <b>Seçilmedi</b>"},
        {tab->lbl_target_dist, "Mesafe: <b>-</b>"},
        {tab->lbl_target_pos, "Hedef Konumu: <b>-</b>"},
        {training.lbl_live_pos, "Karakter Konumu: (Bekleniyor...)"},
        {training.lbl_dist_center, "Merkeze Mesafe: 0.0 m"},
        {training.lbl_mobs_in_range, "Menzildeki Canavar: 0 adet"},
    };
    for (const auto& [label, text] : lines) EXPECT_EQ(label->text(), QString::fromUtf8(text));
    EXPECT_FALSE(tab->_following());
    EXPECT_DOUBLE_EQ(tab->spn_dist->value(), 3.5);
    EXPECT_DOUBLE_EQ(tab->spn_dist->minimum(), 1.5);
    EXPECT_DOUBLE_EQ(tab->spn_dist->maximum(), 20.0);
    // The position in this list matters to other tests, which pick entry 3 as giant and entry 5 as
    // elite.
    EXPECT_EQ(tab->cmb_follow_mob_type->count(), 7);
    EXPECT_EQ(tab->cmb_follow_mob_type->currentText(), "Tümü (Tüm Canavarlar)");
    EXPECT_EQ(tab->txt_target_player->placeholderText(), "Boş bırakılırsa Parti Liderini otomatik takip eder...");
    EXPECT_EQ(tab->_timer->interval(), 450);
    EXPECT_EQ(tab->btn_start_follow->property("class").toString(), "green-btn");
    EXPECT_EQ(tab->btn_stop_follow->property("class").toString(), "red-btn");
    // Compares the serialized text, so the order of the keys counts as well as their values.
    // Boost.JSON writes the double 3.5 as 3.5E0.
    EXPECT_EQ(bj::serialize(tab->get_settings()),
              R"({"enabled":false,"target_player":"","dist":3.5E0,"follow_teleport":true,"follow_channel":true,)"
              R"("assist_leader":true,"follow_buffs":false,"follow_ress":false,"follow_attack":false,)"
              R"("follow_mob_type":"all"})");
    // findChild goes by object name, which isn't always the member's name: the buff box is
    // box_follow_buffs in the class but chk_follow_buffs here.
    for (const char* n : {"chk_enable_follow", "txt_target_player", "spn_dist", "chk_follow_teleport",
                          "chk_follow_channel", "chk_assist_leader", "btn_start_follow", "btn_stop_follow",
                          "chk_follow_buffs", "chk_follow_ress", "chk_follow_attack", "cmb_follow_mob_type",
                          "lbl_target_info", "lbl_target_dist", "lbl_target_pos"})
        EXPECT_NE(tab->findChild<QWidget*>(n), nullptr) << n;
}

// The box and the two buttons lead to the same start and stop, and these set the box in turn. A
// change of the box made by the code must therefore not start or stop a second time; counting the
// log lines shows whether it did.
TEST_F(FollowTabTest, StartAndStopRunOnceAndTheBoxFollowsWithoutReentry) {
    tab->txt_target_player->setText("  Bora ");
    tab->btn_start_follow->click();
    tab->btn_start_follow->click();
    EXPECT_TRUE(tab->_following());
    EXPECT_TRUE(tab->chk_enable_follow->isChecked());
    EXPECT_EQ(log, QStringList{"[🧭 Oto Takip] 'Bora' takibi başlatıldı."});
    EXPECT_EQ(info(), "Hedef: <b style='color:#10B981;'>Bora (Aktif)</b>");
    // A marker put in by hand: stopping rewrites the info line but must leave the last known
    // position standing.
    tab->lbl_target_pos->setText("Hedef Konumu: <b>X:1.0  Z:2.0</b>");
    tab->btn_stop_follow->click();
    EXPECT_FALSE(tab->_following());
    EXPECT_FALSE(tab->chk_enable_follow->isChecked());
    EXPECT_EQ(info(), "Hedef: <b style='color:#94A3B8;'>Durduruldu</b>");
    EXPECT_EQ(tab->lbl_target_pos->text(), "Hedef Konumu: <b>X:1.0  Z:2.0</b>");
    // The box: one start, one stop.
    log.clear();
    tab->chk_enable_follow->click();
    EXPECT_TRUE(tab->_following());
    EXPECT_EQ(log.size(), 1);
    tab->chk_enable_follow->click();
    EXPECT_FALSE(tab->_following());
    // Without a typed name or a leader; without a client no line.
    tab->txt_target_player->clear();
    log.clear();
    tab->start_follow();
    EXPECT_EQ(log, QStringList{"[🧭 Oto Takip] 'Parti Lideri' takibi başlatıldı."});
    // With no client there is no steering claim to take, yet the start still goes through.
    FollowTab bare(nullptr);
    bare.start_follow();
    EXPECT_TRUE(bare._following());
    EXPECT_GT(saves, 0);  // the buttons' edits of "enabled" are saved
}

TEST_F(FollowTabTest, TheRecordAppliesKeyByKey) {
    struct Case {
        const char* json;
        double dist;
        const char* kind;
        int lines;
    };
    // Starting from elite, which isn't the default, lets the rows below tell a kept kind from one
    // reset to all.
    tab->cmb_follow_mob_type->setCurrentIndex(5);  // elite
    saves = 0;
    // The rows build on each other: 4.25 from the fourth stays to the end. A number out of range
    // is clamped without a line (50 to 20.0, 0 to 1.5), while "abc" keeps the old value and logs
    // one. An unknown kind such as "boss" keeps the current one; null and "" go back to all.
    const Case cases[] = {
        {R"({"dist":"abc"})", 3.5, "elite", 1},
        {R"({"dist":50})", 20.0, "elite", 0},
        {R"({"dist":0})", 1.5, "elite", 0},
        {R"({"dist":"4.25"})", 4.25, "elite", 0},
        {R"({"follow_mob_type":"boss"})", 4.25, "elite", 0},
        {R"({"follow_mob_type":"Elite"})", 4.25, "elite", 0},
        {R"({"follow_mob_type":"giant"})", 4.25, "giant", 0},
        {R"({"follow_mob_type":null})", 4.25, "all", 0},
        {R"({"follow_mob_type":"unique"})", 4.25, "unique", 0},
        {R"({"follow_mob_type":""})", 4.25, "all", 0},
    };
    for (const Case& c : cases) {
        log.clear();
        tab->apply_settings(bj::parse(c.json));
        EXPECT_DOUBLE_EQ(tab->spn_dist->value(), c.dist) << c.json;
        EXPECT_EQ(tab->cmb_follow_mob_type->currentData().toString(), c.kind) << c.json;
        EXPECT_EQ(log.size(), c.lines) << c.json;
    }
    tab->apply_settings(bj::parse(R"({"target_player":" Bora ","follow_buffs":"True","follow_teleport":0,"x":1})"));
    // The field shows the name as stored, spaces included, and get_settings trims it. "True"
    // counts as on and 0 as off, and the unknown key x is carried through to the next record.
    EXPECT_EQ(tab->txt_target_player->text(), " Bora ");
    EXPECT_TRUE(tab->box_follow_buffs->isChecked());
    EXPECT_FALSE(tab->chk_follow_teleport->isChecked());
    const bj::object back = tab->get_settings().as_object();
    EXPECT_EQ(back.at("target_player"), "Bora");
    EXPECT_TRUE(back.contains("x"));
    // A stored "enabled" true starts following with the stored target;
    // the same record again changes nothing; false stops.
    log.clear();
    tab->apply_settings(bj::parse(R"({"enabled":true,"target_player":"Cem"})"));
    EXPECT_TRUE(tab->_following());
    // Naming 'Cem' shows that the target was set before "enabled" started the following, although
    // "enabled" comes first in the record.
    EXPECT_EQ(log, QStringList{"[🧭 Oto Takip] 'Cem' takibi başlatıldı."});
    tab->apply_settings(bj::parse(R"({"enabled":true,"target_player":"Cem"})"));
    EXPECT_EQ(log.size(), 1);
    tab->apply_settings(bj::parse(R"({"enabled":false})"));
    EXPECT_FALSE(tab->_following());
    // saves was zeroed before the first row, so this covers the whole test so far: loading a
    // record, even one that starts or stops following, must not ask for a save.
    EXPECT_EQ(saves, 0);
    // Not an object: kept aside, the defaults.
    tab->apply_settings(bj::parse(R"([1,2])"));
    EXPECT_TRUE(tab->set_aside().has_value());
    // An earlier record switched teleporting off, so finding it on again shows that the page was
    // reset.
    EXPECT_TRUE(tab->chk_follow_teleport->isChecked());
}

TEST_F(FollowTabTest, TheTicksGuardsComeFirstInOrder) {
    tab->set_follow_hooks(&engine);
    tab->box_follow_buffs->setChecked(true);
    tab->box_follow_ress->setChecked(true);
    player("Bora", 10.0, 0.0);
    struct Case {
        const char* what;
        std::function<void()> set;
        QStringList calls;
    };
    // The expected calls tell how far a tick got: an empty list means it ended before the buffs,
    // and "buffs" alone that the swap ended it before the resurrection. Being dead needs a max_hp
    // above 0, so 0 of 1 ends the tick and 0 of 0 doesn't.
    const Case cases[] = {
        {"not following", [&] { tab->stop_follow(); }, {}},
        {"not running", [&] { ws.is_running = false; }, {}},
        {"dead", [&] { ws.stats.current_hp = 0; }, {}},
        {"before the first vitals", [&] { ws.stats.max_hp = 1; ws.stats.current_hp = 0; }, {}},
        // The event take-over steers: no hook, no step.
        {"the event take-over", [&] { engine.event = true; }, {}},
        {"max hp 0 is no death", [&] { ws.stats.max_hp = 0; ws.stats.current_hp = 0; }, {"buffs", "ress"}},
        {"a swap after the buffs", [&] { engine.swap_after_buffs = true; }, {"buffs"}},
        {"resurrecting", [&] { engine.resurrect = true; }, {"buffs", "ress"}},
        {"following", [] {}, {"buffs", "ress"}},
    };
    for (const Case& c : cases) {
        // The first row stops the following, so it is started anew here; where it is still
        // running, the second start changes nothing.
        following("Bora");
        ws.is_running = true;
        ws.stats.max_hp = 100;
        ws.stats.current_hp = 100;
        // Assigning over the engine resets its flags and calls but keeps its address, which the
        // tab still holds.
        engine = RecordingHooks{};
        moves.clear();
        // The rows all tick at 100.0, so without this reset the step of one row would hold back
        // the next through the 0.85 s spacing.
        tab->_last_move_ts = 0.0;
        c.set();
        tab->tick_at(100.0);
        EXPECT_EQ(engine.calls, c.calls) << c.what;
        const bool moved = QStringList{"max hp 0 is no death", "following"}.contains(c.what);
        EXPECT_EQ(moves.size(), moved ? 1u : 0u) << c.what;
    }
    // The swap guard is looked at only after the buff hook ran.
    tab->box_follow_buffs->setChecked(false);
    engine = RecordingHooks{};
    engine.swapping = true;
    moves.clear();
    tab->_last_move_ts = 0.0;
    tab->tick_at(100.0);
    EXPECT_EQ(moves.size(), 1u);
}

// Following holds the steering claim from its start to its stop; a start
// while another owner holds it is refused with one line naming the owner,
// also on the page, and nothing follows or is sent.
// The tick runs only while following: a new tab, a stop, a refused start
// and the end after steps that got nowhere leave no timer running; a second
// start keeps the one under way.
TEST_F(FollowTabTest, TheTickRunsOnlyWhileFollowing) {
    // fresh and the fixture's tab share one client and with it the one steering claim, so only one
    // of them can follow at a time.
    FollowTab fresh(&ws);
    EXPECT_FALSE(fresh._timer->isActive()) << "running before any start";
    EXPECT_TRUE(fresh.start_follow());
    ASSERT_TRUE(fresh._timer->isActive());
    // Starting a running QTimer registers it anew under another id, so an unchanged id shows that
    // the second start left it alone.
    const int id = fresh._timer->timerId();
    fresh.start_follow();
    EXPECT_EQ(fresh._timer->timerId(), id) << "a second start restarted the tick";
    fresh.stop_follow();
    EXPECT_FALSE(fresh._timer->isActive());

    SteeringToken shop = ws.claim_steering(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"));
    ASSERT_TRUE(shop.held());
    EXPECT_FALSE(fresh.start_follow());
    EXPECT_FALSE(fresh._timer->isActive()) << "a refused start";
    shop.release();

    player("Bora", 30.0, 0.0);
    following("Bora");
    EXPECT_TRUE(tab->_timer->isActive());
    // Ticks a second apart each find a step due. The character never moves, so the first step and
    // then fifteen ticks without progress end the following on the 16th tick. The 40 only bounds
    // the loop should it never end, which the ASSERT below then reports.
    for (int i = 0; i < 40 && tab->_following(); ++i) tab->tick_at(100.0 + i);
    ASSERT_FALSE(tab->_following());
    EXPECT_FALSE(tab->_timer->isActive()) << "the end after steps that got nowhere";
}

TEST_F(FollowTabTest, FollowingHoldsTheClaimAndAStartWhileAnotherHoldsItIsRefused) {
    tab->set_follow_hooks(&engine);
    player("Bora", 10.0, 0.0);
    following("Bora");
    ASSERT_TRUE(ws.steering_owner());
    EXPECT_EQ(ws.steering_owner()->kind, SteeringKind::Follow);
    EXPECT_EQ(ws.steering_owner()->label, "Bora");
    tab->start_follow();  // a second start keeps the claim
    EXPECT_EQ(ws.steering_owner()->kind, SteeringKind::Follow);
    // A refused claim still gives back a token, one that holds nothing, so dropping it here leaves
    // the claim of the following alone.
    EXPECT_FALSE(ws.claim_steering(SteeringKind::ShopWalk).held());
    tab->stop_follow();
    EXPECT_FALSE(ws.steering_owner());

    SteeringToken shop = ws.claim_steering(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"));
    ASSERT_TRUE(shop.held());
    log.clear();
    // The click ticks the box first, and the refused start has to untick it again, or the page
    // would show a following that isn't there.
    tab->chk_enable_follow->click();
    EXPECT_FALSE(tab->_following());
    EXPECT_FALSE(tab->chk_enable_follow->isChecked());
    EXPECT_EQ(log, QStringList{"[-] Takip başlamadı: karakteri şu an Dükkan yürüyüşü: Herbalist Yangyun yönetiyor"});
    // The line is kept as a source with its parts, so it can be rendered in English while the page
    // is Turkish: the owner's kind is translated and its label goes in as given.
    EXPECT_EQ(render(kept_source(tab->lbl_target_info), QStringLiteral("en")),
              "Target: <b style='color:#EF4444;'>Not started — Shop walk: Herbalist Yangyun is steering the "
              "character</b>");
    moves.clear();
    tab->_last_move_ts = 0.0;
    // Bora is 10 m away and the spacing is reset, so a tab that was following would step here.
    tab->tick_at(100.0);
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(ws.steering_owner()->kind, SteeringKind::ShopWalk);
    // Once the walk lets go the start goes through.
    shop.release();
    EXPECT_TRUE(tab->start_follow());
    EXPECT_EQ(ws.steering_owner()->kind, SteeringKind::Follow);
}

TEST_F(FollowTabTest, HooksRunOnlyWithTheirBoxAndAnEngine) {
    player("Bora", 1.0, 0.0);
    following("Bora");
    tab->box_follow_buffs->setChecked(true);
    tab->box_follow_attack->setChecked(true);
    tab->tick_at(10.0);  // no engine: nothing called, nothing to check but no crash
    tab->set_follow_hooks(&engine);
    tab->box_follow_buffs->setChecked(false);
    tab->cmb_follow_mob_type->setCurrentIndex(3);
    engine.active = true;
    engine.attack = true;
    tab->tick_at(11.0);
    // The engine is asked about a target before it is told to attack, both times with the key of
    // the chosen kind. The buff box is off again, so "buffs" is missing although an engine is now
    // set.
    EXPECT_EQ(engine.calls, (QStringList{"active:giant", "attack:giant"}));
    // An attack made: no keep-distance step in that tick.
    ws.stats.position.x = -20.0f;
    moves.clear();
    engine.calls.clear();
    // The player is now 21 m off, more than the 3.5 m to keep but inside the 38.25 m leash, so it
    // is the attack alone that holds the step back.
    tab->tick_at(20.0);
    EXPECT_TRUE(moves.empty());
    // No active target: no attack, the step runs.
    engine.active = false;
    engine.calls.clear();
    tab->tick_at(30.0);
    EXPECT_EQ(engine.calls, QStringList{"active:giant"});
    EXPECT_EQ(moves.size(), 1u);
    // An attack that fails goes on to the step.
    engine.active = true;
    engine.attack = false;
    moves.clear();
    tab->tick_at(40.0);
    EXPECT_EQ(moves.size(), 1u);
}

// A radius of 45 gives 38.25, which is 0.85 of it, and 100 is held at 40.0. Radius 0 gives 25.5,
// less than the 28.0 without a radius, so 0 isn't the same as missing, while NaN is. Without a
// radius a wider distance to keep can lengthen the leash: 15.0 gives 33.0.
TEST(FollowSteps, TheLeashsWorkedValues) {
    const std::tuple<double, std::optional<double>, double> cases[] = {
        {3.5, std::nullopt, 28.0}, {3.5, 45.0, 38.25}, {3.5, 0.0, 25.5},
        {3.5, 100.0, 40.0},        {20.0, 45.0, 38.25}, {3.5, std::nan(""), 28.0},
        {15.0, std::nullopt, 33.0},
    };
    for (const auto& [keep, r, want] : cases) EXPECT_DOUBLE_EQ(follow::combat_leash(keep, r), want) << keep;
}

TEST_F(FollowTabTest, TheLeashAndTheKeepDistanceSteps) {
    tab->set_follow_hooks(&engine);
    tab->box_follow_attack->setChecked(true);
    engine.active = true;
    engine.attack = true;
    struct Case {
        double player_x, keep, radius;
        bool beyond_leash;
        double step;  // 0: no step
    };
    // With radius 45 the leash is 38.25 m. At 30 m the attack goes ahead and uses up the tick. At
    // 50 m the target is cleared, no attack is tried, and a step of 18 m, the longest there is,
    // leads back towards the player.
    const Case cases[] = {
        {30.0, 3.5, 45.0, false, 0.0},      // attacking: no step
        {50.0, 3.5, 45.0, true, 18.0},      // beyond 38.25 m
        {38.25, 3.5, 45.0, false, 0.0},     // exactly at the leash: not beyond
    };
    for (const Case& c : cases) {
        engine.calls.clear();
        engine.radius = c.radius;
        moves.clear();
        ws.entities.clear();
        player("Bora", c.player_x, 0.0);
        following("Bora");
        tab->spn_dist->setValue(c.keep);
        tab->_last_move_ts = 0.0;
        tab->tick_at(100.0);
        EXPECT_EQ(engine.calls.contains("clear"), c.beyond_leash) << c.player_x;
        EXPECT_EQ(engine.calls.contains("attack:all"), !c.beyond_leash) << c.player_x;
        ASSERT_EQ(moves.size(), c.step > 0 ? 1u : 0u) << c.player_x;
        if (c.step > 0) {
            EXPECT_NEAR(moved_length(), c.step, 1e-4) << c.player_x;
        }
        // One step per 0.85 s at most; the leash clears the target every tick.
        tab->tick_at(100.5);
        EXPECT_EQ(moves.size(), c.step > 0 ? 1u : 0u) << c.player_x;
    }
    // Without attacking: 10 m with keep 3.5 gives 7.55 m; 2.3 m with 1.5 the
    // least, 0.5 m; exactly the keep distance no step.
    engine.active = false;
    // A step covers the distance less 0.7 of the distance to keep, so it ends a little inside it:
    // 10.0 - 2.45 = 7.55 and 2.3 - 1.05 = 1.25. The upper limit is 18.0, which the last row meets,
    // as 30.0 - 2.45 = 27.55.
    const std::tuple<double, double, double> steps[] = {{10.0, 3.5, 7.55}, {2.3, 1.5, 1.25}, {1.9, 1.5, 0.85},
                                                        {1.6, 1.5, 0.55}, {3.5, 3.5, 0.0},   {30.0, 3.5, 18.0}};
    for (const auto& [d, keep, want] : steps) {
        moves.clear();
        ws.entities.clear();
        player("Bora", d, 0.0);
        tab->spn_dist->setValue(keep);
        tab->_last_move_ts = 0.0;
        tab->tick_at(200.0);
        ASSERT_EQ(moves.size(), want > 0 ? 1u : 0u) << d;
        if (want > 0) {
            EXPECT_NEAR(moved_length(), want, 1e-4) << d;
        }
    }
    EXPECT_DOUBLE_EQ(follow::walk_step_length(1.6, 1.5), 0.55);
    // 1.0 - 1.05 is below zero, so the least step applies. The function gives a length even inside
    // the distance to keep; whether a step is due at all is decided in the tick.
    EXPECT_DOUBLE_EQ(follow::walk_step_length(1.0, 1.5), 0.5);
    // The status lines show the player.
    EXPECT_EQ(info(), "Hedef: <b style='color:#10B981;'>Bora</b>");
}

// A wall between the character and the player: the steps get it nowhere,
// and after fifteen of them in a row following ends with its line. A step
// that moved the character starts the count again.
TEST_F(FollowTabTest, StepsThatGetNowhereEndTheFollowing) {
    player("Bora", 30.0, 0.0);
    following("Bora");
    double now = 100.0;
    const auto step = [&] {
        // A second is longer than the 0.85 s spacing, so no tick is skipped and the number of
        // moves can be compared with the number of ticks.
        now += 1.0;
        tab->tick_at(now);
    };
    for (int i = 0; i < 14; ++i) step();
    ASSERT_EQ(moves.size(), 14u);  // the first step and 13 that got nowhere
    ws.stats.position.x = 0.3f;    // the 15th got somewhere
    step();
    ASSERT_EQ(moves.size(), 15u);
    // The 0.3 m was enough to count as progress, so the count begins again. These 14 ticks send 14
    // more steps, 15 + 14 = 29, and leave it one short of the limit.
    for (int i = 0; i < 14; ++i) step();
    EXPECT_TRUE(tab->_following());
    EXPECT_EQ(moves.size(), 29u);
    step();  // the 15th in a row without progress
    EXPECT_FALSE(tab->_following());
    EXPECT_FALSE(tab->chk_enable_follow->isChecked());
    // Progress is judged before a step is sent, so the tick that ends the following sends none.
    EXPECT_EQ(moves.size(), 29u);
    EXPECT_TRUE(log.contains("[!] Oto Takip durduruldu: karakter hedefe doğru ilerleyemiyor (yol kapalı)."));
    step();
    EXPECT_EQ(moves.size(), 29u);
    // Started again, the count starts from nothing.
    following("Bora");
    for (int i = 0; i < 14; ++i) step();
    EXPECT_TRUE(tab->_following());
    // The first step after a start has nothing before it to be judged by, so 14 ticks make 13
    // without progress, and the steps add up to 29 + 14 = 43.
    EXPECT_EQ(moves.size(), 43u);
}

TEST_F(FollowTabTest, TheChannelSwitchIsSpacedByTwentySeconds) {
    int switched = 0;
    qint64 asked = 0;
    qint64 current = 1;
    // The first function makes the switch, the second tells which channel the character is on. The
    // switch doesn't change current by itself, so the character stays on channel 1 until the test
    // sets another.
    tab->set_channel_switcher([&](qint64 ch) {
        ++switched;
        asked = ch;
        return true;
    }, [&] { return current; });
    tab->set_follow_hooks(&engine);
    party(R"([{"charId":"9","name":"Bora","channel":3}])");
    following("Bora");
    EXPECT_TRUE(tab->_try_follow_channel_switch("Bora", 100.0));
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(engine.calls, QStringList{"clear"});
    EXPECT_EQ(info(), "Hedef: <b style='color:#38BDF8;'>Bora → CH 3 geçiliyor...</b>");
    EXPECT_EQ(log, QStringList{"[🔀 Oto Takip Kanal] 'Bora' CH 3 kanalında (Mevcut: CH 1) — otomatik aynı kanala geçiliyor!"});
    EXPECT_TRUE(tab->_try_follow_channel_switch("Bora", 105.0));
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(info(), "Hedef: <b style='color:#38BDF8;'>Bora (CH 3 geçiş bekleniyor...)</b>");
    tab->stop_follow();
    tab->start_follow();
    EXPECT_TRUE(tab->_try_follow_channel_switch("Bora", 119.99));
    // A stop and a new start don't shorten the wait: the switch made at 100.0 still counts at
    // 119.99, and 120.0 is the first moment for another.
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(tab->_try_follow_channel_switch("Bora", 120.0));
    EXPECT_EQ(switched, 2);
    current = 3;
    EXPECT_FALSE(tab->_try_follow_channel_switch("Bora", 200.0));
    current = 0;
    // With 0 as the current channel no switch is made, though Bora's is 3 and the last switch lies
    // 80 s back.
    EXPECT_FALSE(tab->_try_follow_channel_switch("Bora", 200.0));
    current = 1;
    tab->chk_follow_channel->setChecked(false);
    // 300.0 is well past the spacing and the channels differ, so only the box holds the switch
    // back.
    EXPECT_FALSE(tab->_try_follow_channel_switch("Bora", 300.0));
    EXPECT_EQ(switched, 2);
}

TEST_F(FollowTabTest, TheTeleportIsSpacedByTwelveSecondsAndTheCatchUpWalks) {
    tab->set_follow_hooks(&engine);
    ws.zone_id = "jangan";
    ws.stats.position.x = 9651.0f;
    ws.stats.position.z = 1445.0f;
    // Another zone: the nearest point of that zone, once per 12.0 s.
    party(R"([{"charId":"9","name":"Bora","zone":"hotan","x":-4500,"z":2100}])");
    following("Bora");
    EXPECT_TRUE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 100.0));
    ASSERT_EQ(teleports.size(), 1);
    EXPECT_EQ(engine.calls, QStringList{"clear"});
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("[🌀 Oto Takip Teleport] 'Bora' ışınlandı (hotan) → '")) << log[0].toStdString();
    EXPECT_TRUE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 111.99));
    EXPECT_EQ(teleports.size(), 1);
    EXPECT_EQ(info(), "Hedef: <b style='color:#38BDF8;'>Bora (Işınlanma bekleniyor...)</b>");
    EXPECT_TRUE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 112.0));
    EXPECT_EQ(teleports.size(), 2);
    // Teleporting off: no walk towards another zone.
    tab->chk_follow_teleport->setChecked(false);
    EXPECT_FALSE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 200.0));
    EXPECT_TRUE(moves.empty());
    // Same zone, 300 m away, teleporting off: an 18 m catch-up step.
    party(R"([{"charId":"9","name":"Bora","zone":"jangan","x":9951,"z":1445}])");
    EXPECT_TRUE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 300.0));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moved_length(), 18.0, 1e-4);
    EXPECT_EQ(info(), "Hedef: <b style='color:#FBBF24;'>Bora (Yetişiliyor)</b>");
    EXPECT_EQ(tab->lbl_target_dist->property(I18N_TEXT_PROP).toString(), "Mesafe: <b>300.0 m</b>");
    EXPECT_EQ(tab->lbl_target_pos->property(I18N_TEXT_PROP).toString(), "Hedef Konumu: <b>X:9951.0  Z:1445.0</b>");
    // Catch-up spacing: 0.84 s none, 0.85 s one.
    EXPECT_TRUE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 300.84));
    // The call above answered true though no step went out: a step that is only waiting for its
    // time still counts as handled.
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_TRUE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 300.85));
    EXPECT_EQ(moves.size(), 2u);
    // The catch-up steps: 2 m short, at least 0.5 m; none at the set distance.
    const std::tuple<double, double, double> steps[] = {{10.0, 3.5, 8.0}, {2.3, 1.5, 0.5}, {3.5, 3.5, 0.0}};
    for (const auto& [d, keep, want] : steps) {
        moves.clear();
        tab->spn_dist->setValue(keep);
        // The record names no zone here, and its coordinates are still used as a place the
        // character can walk to.
        party(("[{\"charId\":\"9\",\"name\":\"Bora\",\"x\":" + std::to_string(9651.0 + d) + ",\"z\":1445}]").c_str());
        tab->_last_move_ts = 0.0;
        EXPECT_TRUE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 400.0)) << d;
        ASSERT_EQ(moves.size(), want > 0 ? 1u : 0u) << d;
        if (want > 0) {
            EXPECT_NEAR(moved_length(), want, 1e-3) << d;
        }
    }
    // No party record, or no coordinates in this zone: nothing to do.
    party(R"([{"charId":"9","name":"Cem","x":1,"z":1}])");
    EXPECT_FALSE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 500.0));
    party(R"([{"charId":"9","name":"Bora","zone":"jangan"}])");
    EXPECT_FALSE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 500.0));
}

TEST_F(FollowTabTest, AFarPlayerWhoseNearestPointIsHereIsWalkedTo) {
    // Jangan's town point lies next to the character; the player is 300 m
    // away in the same zone: no teleport, and the character walks.
    const auto town = follow::preset_point("jangan");
    ASSERT_TRUE(town);
    ws.zone_id = "jangan";
    ws.stats.position.x = float(town->first + 20.0);
    ws.stats.position.z = float(town->second);
    const std::string rec = "[{\"charId\":\"9\",\"name\":\"Bora\",\"zone\":\"jangan\",\"x\":" +
                            std::to_string(town->first + 320.0) + ",\"z\":" + std::to_string(town->second) + "}]";
    party(rec.c_str());
    following("Bora");
    // The time of the last teleport must stay as it was: if it moved without a teleport being
    // sent, it would hold back a real one for 12 s.
    const double tp_before = tab->_last_tp_ts;
    // Teleporting is on here, as by default, so it is the choice of point and not the box that
    // leaves only the walk.
    EXPECT_TRUE(tab->_try_follow_teleport_or_catchup("Bora", ws.stats, 100.0));
    EXPECT_TRUE(teleports.isEmpty());
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moved_length(), 18.0, 1e-3);
    EXPECT_DOUBLE_EQ(tab->_last_tp_ts, tp_before);
}

TEST(FollowClock, TheSpacingsRunOnTheAutomationClock) {
    double mono = 1000.0;
    net::WsSessionOptions o;
    // The lambda holds mono by reference, so raising it moves the client's monotonic time on,
    // while the wall clock below stands still at one value.
    o.monotonic_now = [&] { return mono; };
    o.wall_now = [] { return 1.7e9; };
    VavUvoWsClient ws(QString(), o);
    std::vector<Move> moves;
    FollowTab::Hooks h;
    h.move_to = [&](double x, double z) { moves.push_back({x, z}); };
    FollowTab tab(&ws, std::move(h));
    tab._timer->stop();
    ws.is_running = true;
    ws.stats.max_hp = 100;
    ws.stats.current_hp = 100;
    Entity e;
    e.entity_id = 1;
    e.entity_type = "player";
    e.name = "Bora";
    e.position.x = 30.0f;
    ws.entities.insert_or_assign(e);
    tab.txt_target_player->setText("Bora");
    tab.start_follow();
    // Unlike tick_at, which is given the time, _tick_follow takes it from the client, so this is
    // the call that shows which clock the spacing runs on.
    tab._tick_follow();
    ASSERT_EQ(moves.size(), 1u);
    // A second later on the automation clock, however little wall time
    // passed: the next step goes out; half a second later none.
    mono += 1.0;
    tab._tick_follow();
    EXPECT_EQ(moves.size(), 2u);
    mono += 0.5;
    tab._tick_follow();
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(FollowTabTest, NamesWithMarkupShowAsText) {
    tab->txt_target_player->setText("<b>X</b>&");
    tab->start_follow();
    // The label's text carries markup of its own, so the name has to be escaped there, the
    // ampersand included, or its tags would act on the line.
    EXPECT_EQ(info(), "Hedef: <b style='color:#10B981;'>&lt;b&gt;X&lt;/b&gt;&amp; (Aktif)</b>");
    // The log line takes the name as one plain line.
    EXPECT_EQ(log, QStringList{"[🧭 Oto Takip] '<b>X</b>&' takibi başlatıldı."});
    tab->stop_follow();
    log.clear();
    tab->txt_target_player->setText("A\nB");
    tab->start_follow();
    // A line break in the name becomes a space, so one start stays one line in the log.
    EXPECT_EQ(log, QStringList{"[🧭 Oto Takip] 'A B' takibi başlatıldı."});
    player("<i>Bora</i>", 5.0, 0.0);
    tab->txt_target_player->setText("<i>Bora</i>");
    tab->tick_at(50.0);
    EXPECT_EQ(info(), "Hedef: <b style='color:#10B981;'>&lt;i&gt;Bora&lt;/i&gt;</b>");
    ws.entities.clear();
    tab->tick_at(60.0);
    // With the entity gone and no party record to walk by, the tick falls back to the typed name,
    // which needs the same escaping as the name of a player in sight.
    EXPECT_EQ(info(), "Hedef: <b style='color:#FBBF24;'>&lt;i&gt;Bora&lt;/i&gt; (Görüş dışında)</b>");
}

TEST_F(FollowTabTest, EveryTextIsTranslated) {
    // The monster kinds are the game's own words, alike in every language.
    const QStringList allowed{"Normal", "Champion", "Giant", "Elite", "Unique"};
    EXPECT_EQ(test::untranslated_sources(tab.get(), allowed), QStringList{});
}

// The target lines the tick writes are kept with their figures: a switch
// re-renders them (names as given), new lines come in the language in
// force, and the Turkish form never comes back over a later line.
TEST_F(FollowTabTest, TheTargetLinesFollowTheLanguage) {
    const QStringList allowed{"Normal", "Champion", "Giant", "Elite", "Unique"};
    apply_language(tab.get(), "en");
    // The name is also a Turkish word that the status line itself uses after a start. It has to
    // come through each language unchanged, which translating the finished line word by word
    // wouldn't give.
    player("Aktif", 5.0, 0.0);
    tab->txt_target_player->setText("Aktif");
    tab->start_follow();
    tab->tick_at(50.0);
    EXPECT_EQ(tab->lbl_target_info->text(), "Target: <b style='color:#10B981;'>Aktif</b>");
    EXPECT_EQ(tab->lbl_target_dist->text(), "Distance: <b>5.0 m</b>");
    struct Step {
        const char* lang;
        const char* dist;
    } steps[] = {{"es", "Distancia: <b>5.0 m</b>"}, {"tr", "Mesafe: <b>5.0 m</b>"}, {"en", "Distance: <b>5.0 m</b>"}};
    for (const Step& s : steps) {
        apply_language(tab.get(), s.lang);
        EXPECT_EQ(tab->lbl_target_dist->text(), s.dist) << s.lang;
        EXPECT_EQ(test::stale_texts(tab.get()), QStringList{}) << s.lang;
        EXPECT_EQ(untracked_texts(tab.get()), QStringList{}) << s.lang;
    }
    ws.entities.clear();
    tab->tick_at(60.0);
    EXPECT_EQ(tab->lbl_target_info->text(), "Target: <b style='color:#FBBF24;'>Aktif (Out of sight)</b>");
    tab->stop_follow();
    apply_language(tab.get(), "es");
    // The stop wrote this line in English; the switch alone turns it into Spanish, with no further
    // tick.
    EXPECT_EQ(tab->lbl_target_info->text(), "Objetivo: <b style='color:#94A3B8;'>Detenido</b>");
    EXPECT_EQ(test::untranslated_sources(tab.get(), allowed), QStringList{});
    // The language holds beyond this tab, so it is put back to the fixture's Turkish for whatever
    // runs next.
    apply_language(nullptr, "tr");
}
