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
    QuestMobHints get_active_quest_mob_hints() const override { return hints; }
    void record_seen_mob(QStringView name, double x, double z) override { seen.push_back({name.toString(), x, z}); }
    void run_automation_tick() override {}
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

class FakeMainWindow : public MainWindowInputs {
public:
    bool pending_teleport_walk = false;
    bool deferred_walk = false;
    std::vector<GroundPoint> navigations;
    void _action_navigate_to(double x, double z) override { navigations.emplace_back(x, z); }
    bool _pending_teleport_walk() const override { return pending_teleport_walk; }
    bool _deferred_walk_after_buff() const override { return deferred_walk; }
};

}  // namespace orvex::test
