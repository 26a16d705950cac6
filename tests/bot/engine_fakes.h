#pragma once

// Small fakes of the pages the combat tests set per case: a monster
// preference with chosen keys and vetoes, a quests tab with hints that
// records the monsters reported to it, the tactical map and the main
// window's walk control, each recording the calls made on it.

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <QSet>

#include "bot/engine_input_defaults.h"
#include "bot/engine_inputs.h"

namespace orvex::test {

class FakeMonsterPref : public MonsterPrefInputs {
public:
    // Per entity id; unset ids get (2, distance, hp). A key of none vetoes.
    QHash<qint64, std::optional<SortKey>> keys;
    mutable std::vector<qint64> asked;
    std::optional<SortKey> evaluate_monster(const Entity& ent, double dist_to_player, bool) const override {
        asked.push_back(ent.entity_id);
        if (keys.contains(ent.entity_id)) return keys.value(ent.entity_id);
        return SortKey{2.0, dist_to_player, double(ent.hp)};
    }
};

class FakeQuests : public QuestsInputs {
public:
    QuestMobHints hints;
    struct Seen {
        QString name;
        double x, z;
    };
    std::vector<Seen> seen;
    const QuestMobHints& get_active_quest_mob_hints() const override { return hints; }
    void record_seen_mob(QStringView name, double x, double z) override { seen.push_back({name.toString(), x, z}); }
    void run_automation_tick() override {}
    bool auto_goto_slot = false;
    std::optional<QuestTargetSpot> spot;
    bool chk_auto_goto_slot() const override { return auto_goto_slot; }
    std::optional<QuestTargetSpot> get_active_quest_target_spot() const override { return spot; }
};

class FakeRadar : public RadarInputs {
public:
    std::vector<GroundPoint> route;
    std::optional<GroundPoint> destination;
    int clears = 0;
    int repaints = 0;
    const std::vector<GroundPoint>& waypoints() const override { return route; }
    std::optional<GroundPoint> destination_point() const override { return destination; }
    void clear_waypoints() override {
        ++clears;
        route.clear();
        destination.reset();
    }
    void set_waypoints(const std::vector<GroundPoint>& path) override { route = path; }
    void set_destination_point(GroundPoint p) override { destination = p; }
    void update() override { ++repaints; }
};

class FakeJob : public JobInputs {
public:
    bool caravan = false;
    bool _auto_caravan_running() const override { return caravan; }
};

class FakeMainWindow : public MainWindowInputs {
public:
    bool pending_teleport_walk = false;
    bool deferred_walk = false;
    std::vector<GroundPoint> navigations;
    std::optional<GroundPoint> saved_spot;
    std::optional<bool> returned_from_spot;
    std::optional<bool> resume_bot;
    const JobInputs* job = nullptr;
    void _action_navigate_to(double x, double z) override { navigations.emplace_back(x, z); }
    bool _pending_teleport_walk() const override { return pending_teleport_walk; }
    bool _deferred_walk_after_buff() const override { return deferred_walk; }
    void set_saved_spot_before_town(double x, double z) override { saved_spot = GroundPoint{x, z}; }
    void set_returned_from_spot(bool on) override { returned_from_spot = on; }
    void set_resume_bot_after_town(bool on) override { resume_bot = on; }
    const JobInputs* page_job() const override { return job; }
};

// The protection tab at its defaults that records its status line, its
// scroll count and its town-loop starts, and offers the start when asked.
class ReviveProtection : public DefaultProtectionInputs {
public:
    struct Status {
        QString text, colour;
        bool operator==(const Status&) const = default;
    };
    std::vector<Status> statuses;
    std::vector<int> scroll_counts;
    std::vector<bool> town_loop_starts;
    bool offers = true;
    std::function<void(bool)> on_town_loop;
    std::vector<SourceText> status_sources;
    void set_revive_status(const SourceText& text, const QString& colour) override {
        statuses.push_back({text.turkish(), colour});
        status_sources.push_back(text);
    }
    void update_revive_scroll_used(int count) override { scroll_counts.push_back(count); }
    bool offers_start_town_loop() const override { return offers; }
    void _on_start_town_loop(bool from_spot) override {
        town_loop_starts.push_back(from_spot);
        if (on_town_loop) on_town_loop(from_spot);
    }
};

// The loot tab with a rule per item id or name and drops it refuses.
class FakeLoot : public DefaultLootInputs {
public:
    QHash<QString, LootRule> rules;
    QSet<qint64> refused;
    mutable std::vector<QString> rule_asks;
    bool should_char_pickup(const Entity& drop) const override { return !refused.contains(drop.entity_id); }
    LootRule get_item_rule(const QString& key) const override {
        rule_asks.push_back(key);
        return rules.value(key, LootRule{});
    }
};

}  // namespace orvex::test
