#pragma once

// What the engine reads of the tab pages, the tactical map and the main
// window: one abstract interface per page, one const getter per widget
// (named after the widget) and the few page operations the engine calls.
// The engine never sees a widget; the tabs implement these interfaces over
// their widgets, bot/engine_input_defaults.h implements every tab page at
// its defaults, and tests use small fakes.
//
// Interface thread only: the engine reads these at every tick. List getters
// hand out references to rows the page keeps, so reading them allocates
// nothing.

#include <QSet>
#include <QString>
#include <QStringView>
#include <array>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <compare>
#include <optional>
#include <utility>
#include <vector>

#include "bot/event_ai_config.h"
#include "core/i18n/source_text.h"
#include "core/world/entity.h"

namespace orvex {

// One row of a skill list: the item data under role 100 as text ("" when
// there is none) and the row text.
struct SkillRow {
    QString data;
    QString text;
    bool operator==(const SkillRow&) const = default;
};

// A combo box's current item: its data, index and text.
struct ComboState {
    QString data;
    int index = -1;
    QString text;
    bool operator==(const ComboState&) const = default;
};

// One party-buff assignment: the skill and the member label it goes to.
struct PartyBuffTask {
    QString skill_id;
    QString member_label;
    bool operator==(const PartyBuffTask&) const = default;
};

// The monsters the active quests ask for: lower-case names and ids, and
// level bands (minimum, maximum).
struct QuestMobHints {
    QSet<QString> mob_names;
    QSet<QString> mob_ids;
    std::vector<std::pair<int, int>> bands;
    bool empty() const { return mob_names.isEmpty() && mob_ids.isEmpty() && bands.empty(); }
};

// A monster's rank: up to four numbers compared element by element, the
// smaller first; a key that is a prefix of another is the smaller one.
struct SortKey {
    std::array<double, 4> v{};
    int n = 0;

    SortKey() = default;
    SortKey(std::initializer_list<double> values) {
        for (double x : values)
            if (n < int(v.size())) v[std::size_t(n++)] = x;
    }
    // The key with `first` put in front (the last element drops out when
    // the key is full).
    SortKey with_front(double first) const {
        SortKey k;
        k.v[0] = first;
        k.n = 1;
        for (int i = 0; i < n && k.n < int(k.v.size()); ++i) k.v[std::size_t(k.n++)] = v[std::size_t(i)];
        return k;
    }
    friend bool operator<(const SortKey& a, const SortKey& b) {
        const int m = std::min(a.n, b.n);
        for (int i = 0; i < m; ++i) {
            if (a.v[std::size_t(i)] < b.v[std::size_t(i)]) return true;
            if (b.v[std::size_t(i)] < a.v[std::size_t(i)]) return false;
        }
        return a.n < b.n;
    }
    friend bool operator==(const SortKey& a, const SortKey& b) { return !(a < b) && !(b < a); }
};

// A point on the ground: (x, z) in metres.
using GroundPoint = std::pair<double, double>;

// The loot tab's rule for one item: pick up by the character, by the pet,
// move into storage, sell.
struct LootRule {
    bool char_ = true;
    bool pet = true;
    bool store = false;
    bool sell = false;
    bool operator==(const LootRule&) const = default;
};

// The hunting spot of an active quest: where, how wide, and its label.
struct QuestTargetSpot {
    QString quest_id;
    double x = 0.0;
    double z = 0.0;
    double radius = 0.0;
    SourceText label;  // the spot's words, or the server's title as given
    bool operator==(const QuestTargetSpot&) const = default;
};

// ---- The monster-preference component of the skills tab ----------------------

class MonsterPrefInputs {
public:
    virtual ~MonsterPrefInputs() = default;
    // The monster's sort key, smaller = more wanted; none: do not attack it.
    virtual std::optional<SortKey> evaluate_monster(const Entity& ent, double dist_to_player,
                                                    bool is_attacking_me) const = 0;
};

// ---- The skills tab ----------------------------------------------------------

// The lure loop's centre and the radius around it that it counts.
struct LureCentreFight {
    double cx = 0.0, cz = 0.0, r = 0.0;
};

class SkillsInputs {
public:
    virtual ~SkillsInputs() = default;

    // Null: the fallback ranking.
    virtual const MonsterPrefInputs* tab_monster_pref() const = 0;

    // Debuffs and the attack rotation.
    virtual bool chk_debuff_enable() const = 0;
    virtual bool chk_debuff_switch_mob() const = 0;
    virtual int spn_debuff_count() const = 0;
    virtual bool chk_debuff_no_attack() const = 0;
    virtual const std::vector<SkillRow>& list_debuff_skills() const = 0;
    virtual const std::vector<SkillRow>& list_active_rotation() const = 0;
    virtual bool chk_range_dash() const = 0;

    // Buffs, imbue and emergency heals.
    virtual bool chk_buff_during_attack() const = 0;
    virtual bool chk_auto_rebuff() const = 0;
    virtual bool chk_emergency_buff() const = 0;
    virtual QString cmb_emergency_hp() const = 0;  // current text, e.g. "50%"
    virtual const std::vector<SkillRow>& list_emergency_skills() const = 0;
    virtual bool chk_imbue_enable() const = 0;
    virtual ComboState cmb_imbue() const = 0;
    virtual const std::vector<SkillRow>& list_active_buffs() const = 0;
    virtual const std::vector<SkillRow>& list_switch_buffs() const = 0;
    // The current data when it is a record; none otherwise.
    virtual std::optional<boost::json::object> cmb_buff_weapon() const = 0;

    // Party buffs. The whole-party entry arrives as the label
    // "★ Tüm Parti (Otomatik)".
    // By reference: read and used within one pass on one thread.
    virtual const std::vector<PartyBuffTask>& get_active_party_buff_tasks() const = 0;
    // (range in metres, walk up to a member in range).
    virtual std::pair<double, bool> get_party_buff_range() const = 0;
    // Null: no party update seen by the tab.
    virtual const boost::json::array* _live_party_members() const = 0;
    virtual bool chk_pb_auto_weapon_switch() const = 0;
    virtual bool chk_pb_no_attack() const = 0;

    // The lure.
    virtual bool chk_lure_enable() const = 0;
    virtual bool _lure_running() const = 0;
    virtual void start_lure_loop() = 0;
    virtual void tick_lure_engine() = 0;
    virtual void stop_lure_loop() = 0;
    // While the running lure loop waits for the monsters at its centre: the
    // circle the hunt's combat step may fight in (the one step that runs
    // while the loop holds the steering claim). None otherwise.
    virtual std::optional<LureCentreFight> lure_centre_fight() { return std::nullopt; }

    // Resurrection of dead party members: the switch and the chosen skill's
    // group id ("none" for no skill).
    virtual bool chk_auto_ress() const = 0;
    virtual QString cmb_ress_skill() const = 0;
};

// ---- The protection tab ------------------------------------------------------

class ProtectionInputs {
public:
    virtual ~ProtectionInputs() = default;

    virtual bool chk_hp() const = 0;
    virtual int spn_hp() const = 0;
    virtual bool chk_hp_grain() const = 0;
    virtual int spn_hp_grain() const = 0;
    virtual bool chk_mp() const = 0;
    virtual int spn_mp() const = 0;
    virtual bool chk_mp_grain() const = 0;
    virtual int spn_mp_grain() const = 0;
    virtual bool chk_vigor() const = 0;
    virtual int spn_vigor() const = 0;
    virtual bool chk_vigor_mp() const = 0;
    virtual int spn_vigor_mp() const = 0;
    virtual bool chk_vigor_grain() const = 0;
    virtual int spn_vigor_grain() const = 0;
    // Bag slots; negative = automatic (the best item of the group).
    virtual int spn_hp_slot() const = 0;
    virtual int spn_mp_slot() const = 0;
    virtual int spn_vigor_slot() const = 0;
    virtual bool chk_purif_pill() const = 0;
    virtual bool chk_pet_cure() const = 0;
    virtual QString cmb_pet_cure() const = 0;  // current data: "auto", "cos_cure_all_02", "cos_cure_all_01"
    virtual bool chk_buff_before_walk() const = 0;
    // Shows the revive progress (text, colour such as "#4ADE80").
    virtual void set_revive_status(const SourceText& text, const QString& colour) = 0;

    // Return-to-town reasons: a switch and a threshold each (inclusive).
    virtual bool chk_ret_hp_pot() const = 0;
    virtual int spn_ret_hp_pot() const = 0;
    virtual bool chk_ret_mp_pot() const = 0;
    virtual int spn_ret_mp_pot() const = 0;
    virtual bool chk_ret_pill() const = 0;
    virtual int spn_ret_pill() const = 0;
    virtual bool chk_ret_bag() const = 0;
    virtual int spn_ret_bag_free() const = 0;
    virtual bool chk_ret_dur() const = 0;
    virtual int spn_ret_dur_pct() const = 0;
    virtual bool chk_ret_arrow() const = 0;
    virtual int spn_ret_arrow() const = 0;
    virtual bool chk_ret_pet_pot() const = 0;
    // The potions page's attack-pet potion switches and ammunition choice.
    virtual bool chk_pet_hp() const = 0;
    virtual bool chk_pet_feed() const = 0;
    virtual QString cmb_buy_ammo() const = 0;  // current data: "arrow_01", "bolt_01"

    // The return itself.
    virtual QString cmb_ret_method() const = 0;  // current data: "auto", "scroll", "teleport"
    virtual bool chk_auto_town_loop() const = 0;
    virtual bool chk_revive_return_spot() const = 0;

    // Death and revive.
    virtual bool chk_accept_revive() const = 0;
    virtual bool chk_revive_use_scroll() const = 0;
    virtual bool chk_revive_limit_scroll() const = 0;
    virtual int spn_revive_scroll_limit() const = 0;
    virtual bool chk_ret_death() const = 0;
    virtual bool chk_revive_wait() const = 0;
    virtual double spn_revive_wait_sec() const = 0;
    // Shows the number of resurrection scrolls used in this session.
    virtual void update_revive_scroll_used(int count) = 0;

    // The hand-over to the town supply loop: whether the page can start it,
    // and the start (`from_spot`: walk back to the farm spot afterwards).
    virtual bool offers_start_town_loop() const = 0;
    virtual void _on_start_town_loop(bool from_spot) = 0;
};

// ---- The training-area tab ---------------------------------------------------

class TrainingInputs {
public:
    virtual ~TrainingInputs() = default;
    virtual double spn_x() const = 0;
    virtual double spn_z() const = 0;
    virtual int spn_range() const = 0;
    virtual bool chk_stay_in_area() const = 0;
    virtual bool chk_return_to_center() const = 0;
    virtual bool chk_prefer_near() const = 0;
    // Moves the training area (the widgets round and clamp as they do for
    // the user).
    virtual void set_spn_x(double x) = 0;
    virtual void set_spn_z(double z) = 0;
    virtual void set_spn_range(int r) = 0;
};

// ---- The loot tab ------------------------------------------------------------

class LootInputs {
public:
    virtual ~LootInputs() = default;
    // Sends the pet's pick-up settings to the server.
    virtual void _on_sync_pet_settings() = 0;
    // The character is to pick up this drop.
    virtual bool should_char_pickup(const Entity& drop) const = 0;
    // The rule of the item with this id or name.
    virtual LootRule get_item_rule(const QString& id_or_name) const = 0;
    // Sell items ruled "sell" from anywhere; store items ruled "store" at a
    // storage keeper.
    virtual bool chk_sell_junk() const = 0;
    virtual bool chk_auto_bank() const = 0;
};

// ---- The events panel --------------------------------------------------------

class EventsInputs {
public:
    virtual ~EventsInputs() = default;
    virtual EventAIConfig get_event_ai_config() const = 0;
};

// ---- The quests tab ----------------------------------------------------------

class QuestsInputs {
public:
    virtual ~QuestsInputs() = default;
    // The page's own hints, read in place (the target choice asks at every
    // tick): valid until the page next changes them.
    virtual const QuestMobHints& get_active_quest_mob_hints() const = 0;
    // Remembers where a monster was last seen.
    virtual void record_seen_mob(QStringView name, double x, double z) = 0;
    // Turns in and accepts quests (paced by the tab itself).
    virtual void run_automation_tick() = 0;
    // Move the training area onto the active quest's hunting spot.
    virtual bool chk_auto_goto_slot() const = 0;
    // None: no active quest, or no spot known for it.
    virtual std::optional<QuestTargetSpot> get_active_quest_target_spot() const = 0;
};

// ---- The tactical map --------------------------------------------------------

class RadarInputs {
public:
    virtual ~RadarInputs() = default;
    // The route still to walk; empty: none.
    virtual const std::vector<GroundPoint>& waypoints() const = 0;
    virtual std::optional<GroundPoint> destination_point() const = 0;
    virtual void clear_waypoints() = 0;
    virtual void set_waypoints(const std::vector<GroundPoint>& path) = 0;
    virtual void set_destination_point(GroundPoint p) = 0;
    virtual void update() = 0;  // repaint
};

// ---- The job page --------------------------------------------------------------

class JobInputs {
public:
    virtual ~JobInputs() = default;
    // The automatic caravan run is on.
    virtual bool _auto_caravan_running() const = 0;
};

// ---- The main window's walk control ------------------------------------------

class MainWindowInputs {
public:
    virtual ~MainWindowInputs() = default;
    // Where the town supply loop leads back to after a town return, and
    // whether it walks back and restarts the bot.
    virtual void set_saved_spot_before_town(double x, double z) = 0;
    virtual void set_returned_from_spot(bool on) = 0;
    virtual void set_resume_bot_after_town(bool on) = 0;
    // Null: no job page.
    virtual const JobInputs* page_job() const = 0;
    // Plans a route (a teleport hop allowed) and starts walking it.
    virtual void _action_navigate_to(double x, double z) = 0;
    // A walk after a teleport is pending.
    virtual bool _pending_teleport_walk() const = 0;
    // A walk is held until the pre-walk buffs are done.
    virtual bool _deferred_walk_after_buff() const = 0;
};

// The pages the engine reads. Non-owning; null = the page is absent.
struct EngineInputs {
    SkillsInputs* page_skills = nullptr;
    ProtectionInputs* page_protect = nullptr;
    TrainingInputs* page_training = nullptr;
    LootInputs* page_loot = nullptr;
    EventsInputs* page_events = nullptr;
    QuestsInputs* page_quests = nullptr;
    RadarInputs* page_radar = nullptr;
    MainWindowInputs* main_win = nullptr;
};

// Every tab page at its defaults; no map and no main window
// (bot/engine_input_defaults.cpp).
EngineInputs default_engine_inputs();

}  // namespace orvex
