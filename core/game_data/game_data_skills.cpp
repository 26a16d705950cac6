// Skill combat metadata, skill lists, skill icons and mastery rules of
// GameDataManager.
#include <algorithm>
#include <string>

#include "core/game_data/data_text.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"

namespace orvex {

namespace bj = boost::json;
using gamedata::contains;
using gamedata::to_lower;
using gamedata::trim;

namespace {

// Stands for "no data" where a reference must be returned. It has static lifetime, so such a
// reference stays valid after the call.
const bj::object kEmptyObject;

// A substring test without regard to case: "EU" and "Europe" pass, while an empty race counts as
// not European.
bool is_european(std::string_view race) { return contains(to_lower(race), "eu"); }

// The view points into the object's own string, so it must not outlive the object or a change to
// that member. A missing or non-text member reads as empty.
std::string_view str_member(const bj::object& o, std::string_view key) {
    const bj::value* v = o.if_contains(key);
    return v && v->is_string() ? std::string_view(v->get_string()) : std::string_view();
}

}  // namespace

// ------------------------------------------------------- combat metadata

const bj::object* GameDataManager::get_skill(std::string_view group_id) const {
    // The id must match exactly, with no trimming or change of case. The pointer is borrowed from
    // the skills table, and an entry that is not an object reads as unknown.
    const bj::value* v = skills.if_contains(group_id);
    return v ? v->if_object() : nullptr;
}

// The trimmed id is tried as written before its lower-case form, so an entry with the exact case
// wins. The pointer is borrowed from skill_combat_.
const GameDataManager::SkillCombat* GameDataManager::find_combat(std::string_view group_id) const {
    const std::string id(trim(group_id));
    if (auto it = skill_combat_.find(id); it != skill_combat_.end()) return &it->second;
    if (auto it = skill_combat_.find(to_lower(id)); it != skill_combat_.end()) return &it->second;
    return nullptr;
}

// Two tables work together: "groups" lists the skill ids of a group by level, and "skills" holds
// the record of one id. When nothing is found the result is the shared empty object, so callers
// test for empty rather than null.
const bj::object& GameDataManager::get_macro_skill_meta(std::string_view group_id, std::int64_t level) const {
    const bj::object* mo = macro_skills.if_object();
    if (!mo || mo->empty()) return kEmptyObject;
    const bj::object* groups = json::as_object(mo->if_contains("groups"));
    const bj::object* per_level = json::as_object(mo->if_contains("skills"));
    auto record = [&](std::string_view id) -> const bj::object& {
        const bj::object* r = per_level ? json::as_object(per_level->if_contains(id)) : nullptr;
        return r ? *r : kEmptyObject;
    };
    const bj::array* ids = groups ? json::as_array(groups->if_contains(group_id)) : nullptr;
    // Without a level list the group id itself is taken as the record's id.
    if (!ids || ids->empty()) return record(group_id);
    const std::int64_t last = static_cast<std::int64_t>(ids->size()) - 1;
    // Levels count from 1 and are clamped to the list. With three ids, level 1 reads index 0,
    // level 10 reads index 2 and level 0 also reads index 0. The empty check above keeps the last
    // index from being negative.
    const std::int64_t idx = std::max<std::int64_t>(0, std::min(level - 1, last));
    return record(json::text_of(&(*ids)[static_cast<std::size_t>(idx)]));
}

// An empty or unknown weapon type gives the default reach, so callers get a usable distance in
// both cases.
double GameDataManager::get_weapon_range(std::string_view weapon_type) const {
    const std::string key = to_lower(trim(weapon_type));
    if (!key.empty())
        if (auto it = weapon_range_.find(key); it != weapon_range_.end()) return it->second;
    return default_reach_;
}

// The skill's own combat range wins. Next come the macro record's "r", the range of the first
// weapon type in its "w", and at last the weapon the character holds.
double GameDataManager::get_skill_range(std::string_view group_id, std::string_view equipped_wtype) const {
    if (const SkillCombat* c = find_combat(group_id); c && c->range) return *c->range;
    const std::string_view id = trim(group_id);
    const bj::object* mo = macro_skills.if_object();
    const bj::object* per_level = mo ? json::as_object(mo->if_contains("skills")) : nullptr;
    // The record is read directly under the trimmed id; the level lists of get_macro_skill_meta
    // are not consulted here.
    if (const bj::object* meta = per_level ? json::as_object(per_level->if_contains(id)) : nullptr) {
        const bj::value* r = meta->if_contains("r");
        // A null or unreadable "r" is no answer and falls through to the weapon list, while a
        // readable number is returned as it is.
        if (r && !r->is_null())
            if (auto d = json::try_float(r)) return *d;
        const bj::array* w = json::as_array(meta->if_contains("w"));
        if (w && !w->empty()) return get_weapon_range(json::text_of(&w->front()));
    }
    return get_weapon_range(equipped_wtype);
}

// An unknown skill gives zero for both times, which a caller cannot tell from a skill recorded
// with zeros.
std::pair<std::int64_t, std::int64_t> GameDataManager::get_skill_timing_ms(std::string_view group_id) const {
    const SkillCombat* c = find_combat(group_id);
    return c ? std::make_pair(c->cast_ms, c->action_ms) : std::make_pair<std::int64_t, std::int64_t>(0, 0);
}

// ------------------------------------------------------------ skill lists

template <class Pred>
std::vector<bj::object> GameDataManager::select_skills(Pred pred) const {
    // Shared filter behind the skill lists. It walks the skills in table order, skips entries that
    // are not objects and returns copies, so callers may change the results without touching the
    // table.
    std::vector<bj::object> out;
    for (const auto& kv : skills) {
        const bj::object* s = kv.value().if_object();
        if (!s || !pred(kv.key(), *s)) continue;
        bj::object rec;
        rec.reserve(s->size() + 1);
        // The table holds the id just as the key, so it is added to the copy. It is set before the
        // members are copied, so a record's own "id" member would replace it.
        rec["id"] = kv.key();
        for (const auto& m : *s) rec[m.key()] = m.value();
        out.push_back(std::move(rec));
    }
    return out;
}

std::vector<bj::object> GameDataManager::get_skills_by_mastery(std::string_view mastery_prefix) const {
    // The added underscore keeps a prefix from matching a longer word: "fire" takes "fire_a" but
    // not "firewall_a".
    const std::string prefix = std::string(mastery_prefix) + "_";
    auto out = select_skills([&](std::string_view id, const bj::object&) { return id.starts_with(prefix); });
    // A missing or unreadable level counts as 0 and so sorts ahead of the positive levels.
    auto lv = [](const bj::object& s) {
        const bj::value* v = s.if_contains("lv");
        return v ? json::try_float(v).value_or(0.0) : 0.0;
    };
    // Skills of equal level keep their table order, because the sort is stable.
    std::stable_sort(out.begin(), out.end(), [&](const bj::object& a, const bj::object& b) { return lv(a) < lv(b); });
    return out;
}

std::vector<bj::object> GameDataManager::get_skills_by_race(std::string_view race) const {
    static constexpr std::string_view kEuropean[] = {"warrior_", "wizard_", "rog_", "warlock_", "bard_", "cleric_"};
    static constexpr std::string_view kChinese[] = {"sword_", "spear_", "bow_", "cold_", "lightning_", "fire_", "water_"};
    // The race picks one of the two prefix lists. A race without "eu" in it, an empty one
    // included, gets the Chinese list.
    const bool eu = is_european(race);
    return select_skills([&](std::string_view id, const bj::object& s) {
        const std::string_view kind = str_member(s, "kind");
        if (kind != "attack" && kind != "nuke") return false;
        auto has = [&](std::string_view p) { return id.starts_with(p); };
        return eu ? std::any_of(std::begin(kEuropean), std::end(kEuropean), has)
                  : std::any_of(std::begin(kChinese), std::end(kChinese), has);
    });
}

// The comparison is exact and respects case. An empty kind selects the records whose "kind" is
// missing, empty or not text.
std::vector<bj::object> GameDataManager::get_skills_by_kind(std::string_view kind) const {
    return select_skills([&](std::string_view, const bj::object& s) { return str_member(s, "kind") == kind; });
}

std::vector<bj::object> GameDataManager::get_imbues() const { return get_skills_by_kind("imbue"); }

// Buffs with another target, or with none given, are left out.
std::vector<bj::object> GameDataManager::get_party_buffs() const {
    return select_skills([](std::string_view, const bj::object& s) {
        const std::string_view t = str_member(s, "target");
        return str_member(s, "kind") == "buff" && (t == "ally" || t == "corpse");
    });
}

// Either condition is enough, so a buff aimed at a corpse appears both here and in
// get_party_buffs.
std::vector<bj::object> GameDataManager::get_revive_skills() const {
    return select_skills([](std::string_view, const bj::object& s) {
        return str_member(s, "kind") == "revive" || str_member(s, "target") == "corpse";
    });
}

// ------------------------------------------------------------- icons

QPixmap GameDataManager::get_skill_icon(std::string_view icon_name, int size) const {
    // The default picture serves just the empty name. A name that fails the lookups below gives
    // whatever the last one returned, which can be a null pixmap.
    if (icon_name.empty()) return icon_provider.get_pixmap("default_skill", size);
    QPixmap pm = icon_provider.get_pixmap(icon_name, size);
    if (!pm.isNull()) return pm;
    // The name is tried in its other form, with the "zuv_" prefix removed or added.
    pm = icon_name.starts_with("zuv_") ? icon_provider.get_pixmap(icon_name.substr(4), size)
                                       : icon_provider.get_pixmap("zuv_" + std::string(icon_name), size);
    if (!pm.isNull()) return pm;
    // The folder part is then dropped, with either slash as separator. For "x/y/zuv_a" the last
    // two tries are "zuv_a" and "a".
    const auto sep = icon_name.find_last_of("/\\");
    const std::string_view base = sep == std::string_view::npos ? icon_name : icon_name.substr(sep + 1);
    pm = icon_provider.get_pixmap(base, size);
    if (!pm.isNull()) return pm;
    if (base.starts_with("zuv_")) pm = icon_provider.get_pixmap(base.substr(4), size);
    return pm;
}

QPixmap GameDataManager::get_mastery_icon(std::string_view icon_name, int size) const {
    return get_skill_icon(icon_name, size);
}

// ----------------------------------------------------------- mastery rules

std::int64_t GameDataManager::get_mastery_sp_cost(std::int64_t target_level) const {
    // The cost table is keyed by the level as decimal text. A level it lacks costs five points per
    // level, so level 20 gives 100.
    if (auto it = mastery_cost_.find(std::to_string(target_level)); it != mastery_cost_.end()) return it->second;
    return target_level * 5;
}

std::int64_t GameDataManager::get_server_max_level() const { return max_level_; }

// The cap depends on the race alone; text without "eu" in it gets 300.
int GameDataManager::get_mastery_cap(std::string_view race) const { return is_european(race) ? 160 : 300; }

// An empty record counts as missing, which lets get_skill_tooltip_data go on to its fallback.
const bj::object* GameDataManager::find_tooltip_level(const bj::object& levels, std::string_view level) const {
    const bj::object* r = json::as_object(levels.if_contains(level));
    return r && !r->empty() ? r : nullptr;
}

const bj::object* GameDataManager::get_skill_tooltip_data(std::string_view group_id, std::int64_t level) const {
    const bj::object* levels = json::as_object(skill_tooltips.if_contains(group_id));
    if (!levels) return nullptr;
    if (const bj::object* r = find_tooltip_level(*levels, std::to_string(level))) return r;
    // Level 1 stands in when the wanted level has no usable record. This result is not tested for
    // content, so it can be an empty object, or null when there is no such entry.
    return json::as_object(levels->if_contains("1"));
}

const bj::object* GameDataManager::get_mastery_layout(std::string_view mid) const {
    const bj::array* list = json::as_array(json::get(skill_window_layout, "masteries"));
    if (!list) return nullptr;
    for (const bj::value& m : *list) {
        const bj::object* o = m.if_object();
        if (!o) continue;
        const bj::value* id = o->if_contains("id");
        // The id must be text and match exactly; on duplicates the first entry in the list wins.
        if (id && id->is_string() && id->get_string() == mid) return o;
    }
    return nullptr;
}

namespace {

// Row numbers start at 1: row 1 reads index 0, while row 0 or a row past the end gives an empty
// text. A null layout does too, so the two getters below can pass on the result of
// get_mastery_layout unchecked.
std::string row_member(const bj::object* layout, std::int64_t row_num, std::string_view key) {
    const bj::array* rows = layout ? json::as_array(layout->if_contains("groups")) : nullptr;
    const std::int64_t idx = row_num - 1;
    if (!rows || idx < 0 || idx >= static_cast<std::int64_t>(rows->size())) return {};
    const bj::value* v = json::get((*rows)[static_cast<std::size_t>(idx)], key);
    // A null icon or name reads as the empty text.
    return v && !v->is_null() ? json::text_of(v) : std::string();
}

}  // namespace

std::string GameDataManager::get_mastery_group_icon(std::string_view mid, std::int64_t row_num) const {
    return row_member(get_mastery_layout(mid), row_num, "icon");
}

std::string GameDataManager::get_mastery_group_name(std::string_view mid, std::int64_t row_num) const {
    return row_member(get_mastery_layout(mid), row_num, "name");
}

}  // namespace orvex
