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

// Calls `f` with the name value of each party member and each guild
// member ("name", else "charName"); null when a record has none.
template <class F>
void for_each_member_name(const VavUvoWsClient& ws, F&& f) {
    for (const auto& kv : ws.party_members)
        if (const auto* rec = json::as_object(&kv.value())) f(json::get(*rec, "name"));
    if (const auto* members = list_of(ws.guild_state, "members"))
        for (const auto& m : *members)
            if (const auto* rec = json::as_object(&m)) {
                const boost::json::value* v = json::get(*rec, "name");
                f(json::is_empty(v) ? json::get(*rec, "charName") : v);
            }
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
    for_each_member_name(ws, [&names](const boost::json::value* v) {
        if (QString name = lower_text(v); !name.isEmpty()) names.insert(std::move(name));
    });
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
    const QSet<QString>* allies = ignore_allies ? &this->allies() : nullptr;
    if (allies && allies->isEmpty()) allies = nullptr;
    for (const auto& [id, ent] : ws.entities) {
        if (!_is_player(ent) || !_is_alive_entity(ent)) continue;
        // The cheap tests first; each only passes players over, so the
        // order does not change the result.
        const double d = _dist(my_x, my_z, ent.position.x, ent.position.z);
        if (!(d <= max_dist)) continue;
        if (is_own_character(ent)) continue;
        if (!my_team.isEmpty()) {
            const QStringView team = _get_entity_team(ent);
            if (!team.isEmpty() && equals_ci(team, my_team)) continue;
        }
        if (allies) {
            fold_into(name_buf_, ent.name);
            if (!name_buf_.isEmpty() && allies->contains(name_buf_)) continue;
        }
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

const EventAIController::NameFacts& EventAIController::facts(const Entity& ent) const {
    NameFacts& f = facts_[ent.entity_id];
    const auto same = [](const QString& kept, const QString& now) {
        return kept.constData() == now.constData() ? kept.size() == now.size() : kept == now;
    };
    if (same(f.type, ent.entity_type) && same(f.name, ent.name) && same(f.rarity, ent.rarity) &&
        !(f.type.isNull() && f.name.isNull()))
        return f;
    f.type = ent.entity_type;
    f.name = ent.name;
    f.rarity = ent.rarity;
    f.boss = _is_boss_or_unique(ent);
    f.tower = contains_ci(ent.name, "tower");
    f.box = contains_ci(ent.name, "box") || contains_ci(ent.name, "storage") || contains_ci(ent.name, "styria");
    f.flag = contains_ci(ent.name, "flag");
    return f;
}

void EventAIController::prune_facts() {
    if (std::size_t(facts_.size()) <= 2 * ws.entities.size() + 64) return;
    for (auto it = facts_.begin(); it != facts_.end();)
        it = ws.entities.contains(it.key()) ? std::next(it) : facts_.erase(it);
}

const QSet<QString>& EventAIController::allies() {
    // The raw names, read without converting: most ticks find them as
    // they were and keep the set.
    ally_scratch_.clear();
    const auto raw = [this](const boost::json::value* v) {
        if (v && v->is_string()) ally_scratch_.emplace_back(v->get_string().data(), v->get_string().size());
        else if (!json::is_empty(v)) ally_scratch_.push_back(json::text_of(v));
        else ally_scratch_.emplace_back();
    };
    ally_scratch_.push_back(ws.stats.name.toStdString());
    for_each_member_name(ws, raw);
    if (!allies_built_ || ally_scratch_ != ally_sources_) {
        allies_ = _my_guild_and_party_names();
        std::swap(ally_sources_, ally_scratch_);
        allies_built_ = true;
    }
    return allies_;
}

template <class Visit>
void EventAIController::scan_monsters(double my_x, double my_z, bool boss_only, double max_dist, Visit&& visit) const {
    // Distance before the word tests: those are the dearer part.
    for (const auto& [id, ent] : ws.entities) {
        if (!_is_monster(ent) || !_is_alive_entity(ent)) continue;
        const double d = _dist(my_x, my_z, ent.position.x, ent.position.z);
        if (!(d <= max_dist)) continue;
        const bool boss = facts(ent).boss;
        if (boss_only && !boss) continue;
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

const Entity* EventAIController::first_monster(double my_x, double my_z, bool boss_only, double max_dist,
                                               const EventAIHost* host) {
    // The first entry of the sorted list in one pass: only a strictly
    // better entry replaces, so the first in table order wins among equals.
    const Entity* best = nullptr;
    int best_tier = 2;
    double best_dist = 0.0;
    scan_monsters(my_x, my_z, boss_only, max_dist, [&](int tier, double d, const Entity& ent) {
        if (host && (host->_is_target_ignored(ent.entity_id) || host->_is_refused_by_rules(ent, d))) return;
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
