#pragma once

// The engine's target ranking over the monster preference page: whether a
// candidate may be attacked and its key (smaller first). Widget-free: the
// page hands in a small view of itself. Steady-state calls allocate nothing
// (the engine ranks every candidate at every target search).

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "bot/engine_inputs.h"
#include "core/world/entity.h"
#include "core/world/ordered_map.h"
#include "ui/tabs/skills/monster_pref_types.h"

namespace orvex {

// The monster ids of one rule list, looked up by a text that is lower-cased
// on the way (a plain ASCII text without a copy).
class MonsterIdSet {
public:
    void assign(const OrderedMap<QString, QString>& ids);
    // Whether `text` (already trimmed), lower-cased, is one of the ids.
    bool contains_lowered(QStringView text) const;
    bool empty() const { return ids_.empty(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(QStringView v) const;
        std::size_t operator()(const QString& s) const { return (*this)(QStringView(s)); }
    };
    struct Eq {
        using is_transparent = void;
        // The probe is lowered ASCII-wise; stored ids are lower-case already.
        bool operator()(const QString& a, const QString& b) const { return a == b; }
        bool operator()(QStringView probe, const QString& id) const;
        bool operator()(const QString& id, QStringView probe) const { return (*this)(probe, id); }
    };
    std::unordered_set<QString, Hash, Eq> ids_;
    // Texts with letters beyond ASCII, lower-cased once each.
    mutable std::unordered_map<QString, QString> lowered_;
};

enum class PriorityMode { Attacker, Nearest, LowestHp };
// "attacker", "lowest_hp"; anything else (empty included) is "nearest".
PriorityMode priority_mode_of(QStringView key);

struct MonsterPrefView {
    // Each type's preference as a PREF_OPTIONS index (-1: no choice, "Yok").
    std::array<int, MONSTER_TYPE_COUNT> type_pref{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    PriorityMode mode = PriorityMode::Nearest;
    const MonsterIdSet* preferred = nullptr;
    const MonsterIdSet* ignored = nullptr;
};

// None: the monster is not to be attacked. Otherwise, by the mode:
// attacker (0 when attacking else 1, tier, distance), lowest_hp (tier, hp
// when above 0 else 10^9, distance), nearest (tier, distance, hp); the tier
// is 0 for a preferred monster, 1 for a preferred type, else 2.
std::optional<SortKey> evaluate_monster(const MonsterPrefView& page, const Entity& ent, double dist_to_player,
                                        bool is_attacking_me);

}  // namespace orvex
