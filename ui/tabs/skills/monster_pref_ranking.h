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

    // Whether some type's preference ranks or refuses (prefer, ignore,
    // avoid): without one, no candidate's type needs to be classified.
    bool types_matter() const;
};

// Whether the preference `pref` (a PREF_OPTIONS index, -1: none) changes a
// candidate's rank or refuses it.
inline bool pref_matters(int pref) { return pref == PREF_PREFER || pref == PREF_IGNORE || pref == PREF_AVOID; }

// None: the monster is not to be attacked. Otherwise, by the mode:
// attacker (0 when attacking else 1, tier, distance), lowest_hp (tier, hp
// when above 0 else 10^9, distance), nearest (tier, distance, hp); the tier
// is 0 for a preferred monster, 1 for a preferred type, else 2.
std::optional<SortKey> evaluate_monster(const MonsterPrefView& page, const Entity& ent, double dist_to_player,
                                        bool is_attacking_me);

// The same ranking with the page's settings read only as far as the
// candidate needs them: `type_pref(index)` gives one type's preference,
// `mode()` the priority mode. With `types_matter` false no type has a
// preference that counts, and the candidate's type is not classified.
template <class TypePref, class Mode>
std::optional<SortKey> evaluate_monster_reading(const MonsterIdSet* preferred, const MonsterIdSet* ignored,
                                                bool types_matter, TypePref&& type_pref, Mode&& mode,
                                                const Entity& ent, double dist_to_player, bool is_attacking_me) {
    // Trimmed only when a rule list has ids to compare them with.
    const bool lists = (ignored && !ignored->empty()) || (preferred && !preferred->empty());
    const QStringView name = lists ? QStringView(ent.name).trimmed() : QStringView();
    const QStringView code = lists ? monster_code(ent).trimmed() : QStringView();
    const auto in = [&](const MonsterIdSet* set) {
        return set && !set->empty() && (set->contains_lowered(name) || set->contains_lowered(code));
    };
    if (in(ignored)) return std::nullopt;
    const bool preferred_here = in(preferred);
    const int pref = types_matter ? int(type_pref(classify_entity_type_index(ent))) : int(PREF_NONE);
    if (!preferred_here && (pref == PREF_IGNORE || pref == PREF_AVOID)) return std::nullopt;
    const double tier = preferred_here ? 0.0 : pref == PREF_PREFER ? 1.0 : 2.0;
    const double hp = double(ent.hp);
    switch (PriorityMode(mode())) {
        case PriorityMode::Attacker: return SortKey{is_attacking_me ? 0.0 : 1.0, tier, dist_to_player};
        case PriorityMode::LowestHp: return SortKey{tier, hp > 0 ? hp : 1e9, dist_to_player};
        case PriorityMode::Nearest: break;
    }
    return SortKey{tier, dist_to_player, hp};
}

}  // namespace orvex
