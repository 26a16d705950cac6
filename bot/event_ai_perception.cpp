// How the event AI sees the world: entity predicates, the own side and the
// two searches every handler takes its targets from. Read-only; one pass
// over `ws.entities` in table order per search, without an allocation per
// entity once the buffers are warm.

#include <algorithm>
#include <cmath>
#include <functional>

#include "bot/event_ai.h"
#include "bot/event_ai_support.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

using namespace event_ai_detail;

namespace {

constexpr std::array<std::string_view, 4> kMonsterKinds = {"monster", "mob", "unique", "boss"};
constexpr std::array<std::string_view, 3> kPlayerKinds = {"player", "char", "character"};
constexpr std::array<std::string_view, 3> kBossRarities = {"unique", "boss", "elite_boss"};
constexpr std::array<std::string_view, 13> kBossNames = {
    "unique", "boss",        "flame cow",     "tiger girl", "cerberus", "captain ivy", "uruchi",
    "isyutaru", "lord yarkan", "demon shaitan", "medusa",     "kalia",    "zealot"};

// Kinds arrive lower-cased, so the exact compare usually decides; the
// size test keeps the case-blind compare for the rare other spelling.
template <std::size_t N>
bool equals_any(QStringView s, const std::array<std::string_view, N>& words) {
    for (std::string_view w : words)
        if (s.size() == qsizetype(w.size()) && (s == latin1(w) || equals_ci(s, w))) return true;
    return false;
}
template <std::size_t N>
bool contains_any(QStringView s, const std::array<std::string_view, N>& words) {
    for (std::string_view w : words)
        if (contains_ci(s, w)) return true;
    return false;
}

// `s` trimmed and lower-cased into `buf`, reusing its storage.
void fold_into(QString& buf, QStringView s) {
    s = s.trimmed();
    buf.resize(s.size());
    QChar* out = buf.data();
    for (qsizetype i = 0; i < s.size(); ++i) out[i] = s[i].toLower();
}

void add_name(QSet<QString>& set, const boost::json::object& rec, bool with_char_name) {
    const boost::json::value* v = json::get(rec, "name");
    if (json::is_empty(v) && with_char_name) v = json::get(rec, "charName");
    const QString name = lower_text(v);
    if (!name.isEmpty()) set.insert(name);
}

}  // namespace

double EventAIController::_dist(double x1, double z1, double x2, double z2) {
    const double dx = x1 - x2;
    const double dz = z1 - z2;
    // World coordinates are far below the range where squaring overflows;
    // hypot (several times slower) only guards the absurd case.
    if (std::fabs(dx) < 1e150 && std::fabs(dz) < 1e150) return std::sqrt(dx * dx + dz * dz);
    return std::hypot(dx, dz);
}

std::pair<double, double> EventAIController::_entity_pos(const Entity& ent) {
    return {ent.position.x, ent.position.z};
}

bool EventAIController::_is_alive_entity(const Entity& ent) {
    if (!ent.is_alive) return false;
    if (ent.hp == -1) return true;  // never reported: unknown, not dead
    return ent.hp > 0;
}

bool EventAIController::_is_monster(const Entity& ent) { return equals_any(ent.entity_type, kMonsterKinds); }

bool EventAIController::_is_player(const Entity& ent) { return equals_any(ent.entity_type, kPlayerKinds); }

bool EventAIController::_is_boss_or_unique(const Entity& ent) {
    if (!_is_monster(ent)) return false;
    if (equals_ci(ent.entity_type, "unique")) return true;
    if (contains_any(ent.rarity, kBossRarities)) return true;
    return contains_any(ent.name, kBossNames);
}

QStringView EventAIController::_get_entity_team(const Entity& ent) {
    if (!ent.event_team) return {};
    return QStringView(*ent.event_team).trimmed();
}

QSet<QString> EventAIController::_my_guild_and_party_names() const {
    QSet<QString> names;
    if (const QString own = ws.char_name().trimmed().toLower(); !own.isEmpty()) names.insert(own);
    for (const auto& kv : ws.party_members)
        if (const auto* rec = json::as_object(&kv.value())) add_name(names, *rec, false);
    if (const auto* members = list_of(ws.guild_state, "members"))
        for (const auto& m : *members)
            if (const auto* rec = json::as_object(&m)) add_name(names, *rec, true);
    return names;
}

bool EventAIController::_is_player_dead(const CharacterStats& stats) { return stats.is_dead(); }

bool EventAIController::is_own_character(const Entity& ent) const {
    if (ws.stats.entity_id != 0 && ent.entity_id == ws.stats.entity_id) return true;
    return ent.char_id && !ent.char_id->isEmpty() && !ws.stats.char_id.isEmpty() && *ent.char_id == ws.stats.char_id;
}

const std::vector<EventAIController::EnemyEntry>& EventAIController::_find_enemy_players(
    double my_x, double my_z, QStringView my_team, bool ignore_allies, double max_dist) {
    enemies_.clear();
    if (ignore_allies) allies_ = _my_guild_and_party_names();
    for (const auto& [id, ent] : ws.entities) {
        if (!_is_player(ent) || !_is_alive_entity(ent)) continue;
        if (is_own_character(ent)) continue;
        if (ignore_allies && !allies_.isEmpty()) {
            fold_into(name_buf_, ent.name);
            if (!name_buf_.isEmpty() && allies_.contains(name_buf_)) continue;
        }
        if (!my_team.isEmpty()) {
            const QStringView team = _get_entity_team(ent);
            if (!team.isEmpty() && equals_ci(team, my_team)) continue;
        }
        const double d = _dist(my_x, my_z, ent.position.x, ent.position.z);
        if (!(d <= max_dist)) continue;
        // HP never reported reads as full, so the low-HP focus does not
        // pick an unknown first; a missing maximum reads as 100.
        double hp_pct = 100.0;
        if (ent.hp != -1) {
            const double hp = ent.hp == 0 ? 100.0 : double(ent.hp);
            const double max = ent.max_hp == 0 ? 100.0 : double(ent.max_hp);
            if (max > 0.0) hp_pct = hp / max * 100.0;
        }
        enemies_.push_back({d, hp_pct, &ent});
    }
    return enemies_;
}

bool EventAIController::boss_memo(const Entity& ent) const {
    // The word tests over name and rarity cost far more than the rest of a
    // scan; a monster's texts rarely change, so the answer is kept per id
    // until they do (comparing shared texts is a pointer test).
    BossMemo& m = boss_memo_[ent.entity_id];
    if (m.known && m.name == ent.name && m.rarity == ent.rarity && m.type == ent.entity_type) return m.boss;
    const bool boss = _is_boss_or_unique(ent);
    m = {ent.name, ent.rarity, ent.entity_type, boss, true};
    // Ids of objects long gone are dropped now and then, so the memo stays
    // near the size of the table (erasing moves entries: `m` is not used
    // after this).
    if (std::size_t(boss_memo_.size()) > 2 * ws.entities.size() + 64) {
        for (auto it = boss_memo_.begin(); it != boss_memo_.end();)
            it = ws.entities.contains(it.key()) ? std::next(it) : boss_memo_.erase(it);
    }
    return boss;
}

template <class Visit>
void EventAIController::scan_monsters(double my_x, double my_z, bool boss_only, double max_dist, Visit&& visit) const {
    for (const auto& [id, ent] : ws.entities) {
        if (!_is_monster(ent) || !_is_alive_entity(ent)) continue;
        const bool boss = boss_memo(ent);
        if (boss_only && !boss) continue;
        const double d = _dist(my_x, my_z, ent.position.x, ent.position.z);
        if (!(d <= max_dist)) continue;
        visit(boss ? 0 : 1, d, ent);
    }
}

const std::vector<EventAIController::MonsterEntry>& EventAIController::_find_monsters(double my_x, double my_z,
                                                                                    bool boss_only,
                                                                                    double max_dist) {
    monsters_.clear();
    scan_monsters(my_x, my_z, boss_only, max_dist,
                  [this](int tier, double d, const Entity& ent) { monsters_.push_back({tier, d, &ent}); });
    std::stable_sort(monsters_.begin(), monsters_.end(), [](const MonsterEntry& a, const MonsterEntry& b) {
        return a.tier != b.tier ? a.tier < b.tier : a.dist < b.dist;
    });
    return monsters_;
}

const Entity* EventAIController::first_monster(double my_x, double my_z, bool boss_only, double max_dist) {
    // The first entry of the sorted list in one pass: only a strictly
    // better entry replaces, so the first in table order wins among equals.
    const Entity* best = nullptr;
    int best_tier = 2;
    double best_dist = 0.0;
    scan_monsters(my_x, my_z, boss_only, max_dist, [&](int tier, double d, const Entity& ent) {
        if (!best || tier < best_tier || (tier == best_tier && d < best_dist)) {
            best = &ent;
            best_tier = tier;
            best_dist = d;
        }
    });
    return best;
}

const Entity* EventAIController::nearest(const std::vector<EnemyEntry>& enemies,
                                         const std::function<bool(const Entity&)>& eligible) {
    // The same answer as a stable sort by distance followed by the first
    // eligible entry.
    const EnemyEntry* best = nullptr;
    for (const auto& e : enemies)
        if ((!best || e.dist < best->dist) && (!eligible || eligible(*e.ent))) best = &e;
    return best ? best->ent : nullptr;
}

const Entity* EventAIController::lowest_hp_within(const std::vector<EnemyEntry>& enemies, double close) {
    const EnemyEntry* best = nullptr;
    for (const auto& e : enemies) {
        if (!(e.dist <= close)) continue;
        if (!best || e.hp_pct < best->hp_pct || (e.hp_pct == best->hp_pct && e.dist < best->dist)) best = &e;
    }
    return best ? best->ent : nullptr;
}

}  // namespace orvex
