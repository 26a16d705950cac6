#pragma once

// Every tab page the engine reads, at the values a freshly built page
// shows: one table of values per page (`...Defaults`) and one
// implementation per page that answers from such a table. The tab pages
// implement the same interfaces over their widgets later; until then
// `default_engine_inputs()` hands these to the engine, and tests change a
// table's values per case.
//
// Interface thread, like the engine that reads them.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "bot/engine_inputs.h"
#include "core/settings/training_settings.h"

namespace orvex {

// ---- Tables ------------------------------------------------------------------

struct SkillsDefaults {
    bool chk_debuff_enable = false;
    bool chk_debuff_switch_mob = false;
    int spn_debuff_count = 2;
    bool chk_debuff_no_attack = false;
    std::vector<SkillRow> list_debuff_skills;
    std::vector<SkillRow> list_active_rotation;
    bool chk_range_dash = true;
    bool chk_buff_during_attack = true;
    bool chk_auto_rebuff = true;
    bool chk_emergency_buff = true;
    QString cmb_emergency_hp = QStringLiteral("50%");
    std::vector<SkillRow> list_emergency_skills;
    bool chk_imbue_enable = true;
    ComboState cmb_imbue{QStringLiteral("none"), 0, QStringLiteral("Yok")};
    std::vector<SkillRow> list_active_buffs;
    std::vector<SkillRow> list_switch_buffs;
    std::optional<boost::json::object> cmb_buff_weapon;
    std::vector<PartyBuffTask> party_buff_tasks;
    // The larger of 5 and the range box (45), and the walk box (checked).
    std::pair<double, bool> party_buff_range{45.0, true};
    std::optional<boost::json::array> live_party_members;
    bool chk_pb_auto_weapon_switch = true;
    bool chk_pb_no_attack = false;
    bool chk_lure_enable = false;
    bool lure_running = false;
    // Unchecked and disabled until a resurrection skill can be chosen.
    bool chk_auto_ress = false;
    QString cmb_ress_skill = QStringLiteral("none");
};

struct ProtectionDefaults {
    bool chk_hp = true;
    int spn_hp = 50;
    bool chk_hp_grain = false;
    int spn_hp_grain = 50;
    bool chk_mp = true;
    int spn_mp = 30;
    bool chk_mp_grain = false;
    int spn_mp_grain = 30;
    bool chk_vigor = false;
    int spn_vigor = 60;
    bool chk_vigor_mp = false;
    int spn_vigor_mp = 50;
    bool chk_vigor_grain = false;
    int spn_vigor_grain = 40;
    // Automatic: the engine asks the client for the best item of the group,
    // which is the slot the tab's accessor gives.
    int spn_hp_slot = -1;
    int spn_mp_slot = -1;
    int spn_vigor_slot = -1;
    bool chk_purif_pill = true;
    bool chk_pet_cure = true;
    QString cmb_pet_cure = QStringLiteral("auto");
    bool chk_buff_before_walk = false;
    // Return-to-town reasons (the durability pair is hidden on the page).
    bool chk_ret_hp_pot = true;
    int spn_ret_hp_pot = 10;
    bool chk_ret_mp_pot = true;
    int spn_ret_mp_pot = 10;
    bool chk_ret_pill = false;
    int spn_ret_pill = 5;
    bool chk_ret_bag = true;
    int spn_ret_bag_free = 2;
    bool chk_ret_dur = false;
    int spn_ret_dur_pct = 0;
    bool chk_ret_arrow = false;
    int spn_ret_arrow = 50;
    bool chk_ret_pet_pot = false;
    bool chk_pet_hp = true;
    bool chk_pet_feed = true;
    QString cmb_buy_ammo = QStringLiteral("arrow_01");
    QString cmb_ret_method = QStringLiteral("auto");
    bool chk_auto_town_loop = true;
    bool chk_revive_return_spot = true;
    // Death and revive.
    bool chk_accept_revive = true;
    bool chk_revive_use_scroll = false;
    bool chk_revive_limit_scroll = false;
    int spn_revive_scroll_limit = 1;
    bool chk_ret_death = true;
    bool chk_revive_wait = true;
    double spn_revive_wait_sec = 60.0;
};

struct TrainingDefaults {
    double spn_x = 9651.0;
    double spn_z = 1445.0;
    int spn_range = 45;
    bool chk_stay_in_area = true;
    bool chk_return_to_center = true;
    bool chk_prefer_near = true;
};

// The loot tab as created: every drop wanted (its switches on, equipment
// aside, and no catalogue, so every drop falls to a switch that is on),
// the fallback rule for every item, neither selling nor storing.
struct LootDefaults {
    bool pick_up_all = true;
    LootRule rule;
    bool chk_sell_junk = false;
    bool chk_auto_bank = false;
};

// ---- Implementations ---------------------------------------------------------

// Priority "nearest", every type preference "Yok", no preferred or ignored
// monsters: (2, distance, hp) for every monster, never a veto.
class DefaultMonsterPrefInputs : public MonsterPrefInputs {
public:
    std::optional<SortKey> evaluate_monster(const Entity& ent, double dist_to_player,
                                            bool is_attacking_me) const override;
};

class DefaultSkillsInputs : public SkillsInputs {
public:
    SkillsDefaults values;
    // Null: the fallback ranking; the default page has the default component.
    const MonsterPrefInputs* monster_pref = &default_monster_pref_;

    const MonsterPrefInputs* tab_monster_pref() const override { return monster_pref; }
    bool chk_debuff_enable() const override { return values.chk_debuff_enable; }
    bool chk_debuff_switch_mob() const override { return values.chk_debuff_switch_mob; }
    int spn_debuff_count() const override { return values.spn_debuff_count; }
    bool chk_debuff_no_attack() const override { return values.chk_debuff_no_attack; }
    const std::vector<SkillRow>& list_debuff_skills() const override { return values.list_debuff_skills; }
    const std::vector<SkillRow>& list_active_rotation() const override { return values.list_active_rotation; }
    bool chk_range_dash() const override { return values.chk_range_dash; }
    bool chk_buff_during_attack() const override { return values.chk_buff_during_attack; }
    bool chk_auto_rebuff() const override { return values.chk_auto_rebuff; }
    bool chk_emergency_buff() const override { return values.chk_emergency_buff; }
    QString cmb_emergency_hp() const override { return values.cmb_emergency_hp; }
    const std::vector<SkillRow>& list_emergency_skills() const override { return values.list_emergency_skills; }
    bool chk_imbue_enable() const override { return values.chk_imbue_enable; }
    ComboState cmb_imbue() const override { return values.cmb_imbue; }
    const std::vector<SkillRow>& list_active_buffs() const override { return values.list_active_buffs; }
    const std::vector<SkillRow>& list_switch_buffs() const override { return values.list_switch_buffs; }
    std::optional<boost::json::object> cmb_buff_weapon() const override { return values.cmb_buff_weapon; }
    const std::vector<PartyBuffTask>& get_active_party_buff_tasks() const override { return values.party_buff_tasks; }
    std::pair<double, bool> get_party_buff_range() const override { return values.party_buff_range; }
    const boost::json::array* _live_party_members() const override {
        return values.live_party_members ? &*values.live_party_members : nullptr;
    }
    bool chk_pb_auto_weapon_switch() const override { return values.chk_pb_auto_weapon_switch; }
    bool chk_pb_no_attack() const override { return values.chk_pb_no_attack; }
    bool chk_lure_enable() const override { return values.chk_lure_enable; }
    bool _lure_running() const override { return values.lure_running; }
    // The lure box is off by default, so the tick never gets here.
    void start_lure_loop() override {}
    void tick_lure_engine() override {}
    // No lure loop runs without the tab.
    void stop_lure_loop() override {}
    bool chk_auto_ress() const override { return values.chk_auto_ress; }
    QString cmb_ress_skill() const override { return values.cmb_ress_skill; }

private:
    DefaultMonsterPrefInputs default_monster_pref_;
};

class DefaultProtectionInputs : public ProtectionInputs {
public:
    ProtectionDefaults values;

    bool chk_hp() const override { return values.chk_hp; }
    int spn_hp() const override { return values.spn_hp; }
    bool chk_hp_grain() const override { return values.chk_hp_grain; }
    int spn_hp_grain() const override { return values.spn_hp_grain; }
    bool chk_mp() const override { return values.chk_mp; }
    int spn_mp() const override { return values.spn_mp; }
    bool chk_mp_grain() const override { return values.chk_mp_grain; }
    int spn_mp_grain() const override { return values.spn_mp_grain; }
    bool chk_vigor() const override { return values.chk_vigor; }
    int spn_vigor() const override { return values.spn_vigor; }
    bool chk_vigor_mp() const override { return values.chk_vigor_mp; }
    int spn_vigor_mp() const override { return values.spn_vigor_mp; }
    bool chk_vigor_grain() const override { return values.chk_vigor_grain; }
    int spn_vigor_grain() const override { return values.spn_vigor_grain; }
    int spn_hp_slot() const override { return values.spn_hp_slot; }
    int spn_mp_slot() const override { return values.spn_mp_slot; }
    int spn_vigor_slot() const override { return values.spn_vigor_slot; }
    bool chk_purif_pill() const override { return values.chk_purif_pill; }
    bool chk_pet_cure() const override { return values.chk_pet_cure; }
    QString cmb_pet_cure() const override { return values.cmb_pet_cure; }
    bool chk_buff_before_walk() const override { return values.chk_buff_before_walk; }
    // There is no label to show it on.
    void set_revive_status(const SourceText&, const QString&) override {}
    bool chk_ret_hp_pot() const override { return values.chk_ret_hp_pot; }
    int spn_ret_hp_pot() const override { return values.spn_ret_hp_pot; }
    bool chk_ret_mp_pot() const override { return values.chk_ret_mp_pot; }
    int spn_ret_mp_pot() const override { return values.spn_ret_mp_pot; }
    bool chk_ret_pill() const override { return values.chk_ret_pill; }
    int spn_ret_pill() const override { return values.spn_ret_pill; }
    bool chk_ret_bag() const override { return values.chk_ret_bag; }
    int spn_ret_bag_free() const override { return values.spn_ret_bag_free; }
    bool chk_ret_dur() const override { return values.chk_ret_dur; }
    int spn_ret_dur_pct() const override { return values.spn_ret_dur_pct; }
    bool chk_ret_arrow() const override { return values.chk_ret_arrow; }
    int spn_ret_arrow() const override { return values.spn_ret_arrow; }
    bool chk_ret_pet_pot() const override { return values.chk_ret_pet_pot; }
    bool chk_pet_hp() const override { return values.chk_pet_hp; }
    bool chk_pet_feed() const override { return values.chk_pet_feed; }
    QString cmb_buy_ammo() const override { return values.cmb_buy_ammo; }
    QString cmb_ret_method() const override { return values.cmb_ret_method; }
    bool chk_auto_town_loop() const override { return values.chk_auto_town_loop; }
    bool chk_revive_return_spot() const override { return values.chk_revive_return_spot; }
    bool chk_accept_revive() const override { return values.chk_accept_revive; }
    bool chk_revive_use_scroll() const override { return values.chk_revive_use_scroll; }
    bool chk_revive_limit_scroll() const override { return values.chk_revive_limit_scroll; }
    int spn_revive_scroll_limit() const override { return values.spn_revive_scroll_limit; }
    bool chk_ret_death() const override { return values.chk_ret_death; }
    bool chk_revive_wait() const override { return values.chk_revive_wait; }
    double spn_revive_wait_sec() const override { return values.spn_revive_wait_sec; }
    void update_revive_scroll_used(int) override {}
    // The hand-over to the town supply loop belongs to the protection tab
    // (it also transfers the settings and restarts the bot): without the
    // tab the engine stops in town.
    bool offers_start_town_loop() const override { return false; }
    void _on_start_town_loop(bool) override {}
};

class DefaultTrainingInputs : public TrainingInputs {
public:
    TrainingDefaults values;

    double spn_x() const override { return values.spn_x; }
    double spn_z() const override { return values.spn_z; }
    int spn_range() const override { return values.spn_range; }
    bool chk_stay_in_area() const override { return values.chk_stay_in_area; }
    bool chk_return_to_center() const override { return values.chk_return_to_center; }
    bool chk_prefer_near() const override { return values.chk_prefer_near; }
    // By the rules the Training tab's boxes keep (the section's own): one
    // decimal within its centre bounds, whole metres within its radius ones.
    void set_spn_x(double x) override { values.spn_x = settings::TrainingSettings::spin_center(x, values.spn_x); }
    void set_spn_z(double z) override { values.spn_z = settings::TrainingSettings::spin_center(z, values.spn_z); }
    void set_spn_range(int r) override { values.spn_range = settings::TrainingSettings::spin_range(r); }
};

// Without the tab there are no pet settings of the user's to send, and
// sending defaults would overwrite the pet's settings on the server.
class DefaultLootInputs : public LootInputs {
public:
    LootDefaults values;
    void _on_sync_pet_settings() override {}
    bool should_char_pickup(const Entity&) const override { return values.pick_up_all; }
    LootRule get_item_rule(const QString&) const override { return values.rule; }
    bool chk_sell_junk() const override { return values.chk_sell_junk; }
    bool chk_auto_bank() const override { return values.chk_auto_bank; }
};

class DefaultEventsInputs : public EventsInputs {
public:
    EventAIConfig values;
    EventAIConfig get_event_ai_config() const override { return values; }
};

// No quest is active without the tab: no hints, nothing to turn in.
class DefaultQuestsInputs : public QuestsInputs {
public:
    const QuestMobHints& get_active_quest_mob_hints() const override { return none_; }
    void record_seen_mob(QStringView, double, double) override {}
    void run_automation_tick() override {}
    bool chk_auto_goto_slot() const override { return false; }
    std::optional<QuestTargetSpot> get_active_quest_target_spot() const override { return std::nullopt; }

private:
    QuestMobHints none_;
};

// One default implementation of every tab page, as a set.
struct DefaultTabPages {
    DefaultSkillsInputs skills;
    DefaultProtectionInputs protect;
    DefaultTrainingInputs training;
    DefaultLootInputs loot;
    DefaultEventsInputs events;
    DefaultQuestsInputs quests;

    // These pages; no map, no main window.
    EngineInputs inputs() {
        EngineInputs in;
        in.page_skills = &skills;
        in.page_protect = &protect;
        in.page_training = &training;
        in.page_loot = &loot;
        in.page_events = &events;
        in.page_quests = &quests;
        return in;
    }
};

}  // namespace orvex
