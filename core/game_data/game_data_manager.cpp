#include "core/game_data/game_data_manager.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <set>

#include "core/assets/asset_pack.h"
#include "core/errors.h"
#include "core/game_data/builtin_items.h"
#include "core/game_data/data_text.h"
#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;
using gamedata::print_line;
using gamedata::to_lower;
using gamedata::trim;

namespace {

constexpr std::string_view kGeneralLine = "[GameData] Veri yükleme hatası: ";
constexpr std::string_view kSkillTreeLine = "[GameData] Skill tree yükleme hatası: ";
constexpr std::string_view kTooltipLine = "[GameData] Skill tooltip yükleme hatası: ";
constexpr std::string_view kMacroLine = "[GameData] macro_skills yükleme hatası: ";

// Runs one load step; a failure writes `line` + the error's text and the
// next step runs all the same.
template <class F>
void guarded(std::string_view line, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        print_line(line, e.what());
    }
}

// A table file of DATA_REL; nothing for a missing file or a JSON null.
std::optional<bj::value> read_table(const AssetPack& source, std::string_view name) {
    std::string rel(DATA_REL);
    rel += '/';
    rel += name;
    std::optional<bj::value> v = source.read_json(to_qstring(rel));
    if (v && v->is_null()) v.reset();
    return v;
}

const char* kind_name(const bj::value& v) {
    switch (v.kind()) {
    case bj::kind::null: return "null";
    case bj::kind::bool_: return "bool";
    case bj::kind::int64:
    case bj::kind::uint64: return "int";
    case bj::kind::double_: return "float";
    case bj::kind::string: return "str";
    case bj::kind::array: return "list";
    case bj::kind::object: return "dict";
    }
    return "value";
}

// A member that must be an object when present: missing gives nothing,
// any other kind (null included) is an error.
bj::object* object_member(bj::object& o, std::string_view key, std::string_view where) {
    bj::value* m = o.if_contains(key);
    if (!m) return nullptr;
    if (!m->is_object())
        throw DataError(std::string(where) + ": '" + std::string(key) + "' is " + kind_name(*m) + ", not an object");
    return &m->get_object();
}

bj::array* array_member(bj::object& o, std::string_view key, std::string_view where) {
    bj::value* m = o.if_contains(key);
    if (!m) return nullptr;
    if (!m->is_array())
        throw DataError(std::string(where) + ": '" + std::string(key) + "' is " + kind_name(*m) + ", not a list");
    return &m->get_array();
}

// Splits "base_<digits>" at its last "_": the base and the digits, or
// nothing when the name does not end that way.
std::optional<std::pair<std::string_view, std::string_view>> split_number_suffix(std::string_view s) {
    const auto us = s.rfind('_');
    if (us == std::string_view::npos) return std::nullopt;
    std::string_view suffix = s.substr(us + 1);
    if (!text::is_digits(suffix)) return std::nullopt;
    return std::make_pair(s.substr(0, us), suffix);
}

// Decimal digits without leading zeros ("05" -> "5", "000" -> "0").
std::string strip_leading_zeros(std::string_view digits) {
    const auto nz = digits.find_first_not_of('0');
    return nz == std::string_view::npos ? std::string("0") : std::string(digits.substr(nz));
}

}  // namespace

// ---------------------------------------------------------------- ItemStats

const double* ItemStats::find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void ItemStats::set(std::string_view key, double v) {
    for (auto& e : entries_)
        if (e.first == key) {
            e.second = v;
            return;
        }
    entries_.emplace_back(std::string(key), v);
}

// ---------------------------------------------------------------- loading

GameDataManager::GameDataManager() { _load_all(); }

GameDataManager::GameDataManager(const AssetPack& source) : source_(&source) {
    icon_provider.use_pack(&source);
    _load_all();
}

const AssetPack& GameDataManager::source() const { return source_ ? *source_ : ASSETS(); }

GameDataManager::~GameDataManager() = default;

void GameDataManager::_load_all() {
    guarded(kGeneralLine, [&] { load_skill_groups(); });
    load_skill_trees();
    load_skill_tooltips();
    guarded(kGeneralLine, [&] { load_skill_window(); });
    load_macro_skills();
    guarded(kGeneralLine, [&] { load_item_defs(); });
    guarded(kGeneralLine, [&] { load_item_icons(); });
    guarded(kGeneralLine, [&] { load_item_texts(); });
    guarded(kGeneralLine, [&] { load_beta_items(); });
    guarded(kGeneralLine, [&] { load_alchemy_items(); });
    guarded(kGeneralLine, [&] { load_stone_families(); });
    guarded(kGeneralLine, [&] { load_builtin_items(); });
    load_plain_tables();
    guarded(kGeneralLine, [&] { load_char_presets(); });
    guarded(kGeneralLine, [&] { load_portraits(); });
    guarded(kGeneralLine, [&] { index_combat_data(); });
    is_loaded = true;
    guarded(kGeneralLine, [&] { write_summary(); });
}

void GameDataManager::load_skill_groups() {
    auto v = read_table(source(), "skill_groups.json");
    if (!v) return;
    if (!v->is_object()) throw DataError(std::string("skill_groups.json is ") + kind_name(*v) + ", not an object");
    skills = std::move(v->get_object());
}

void GameDataManager::load_skill_trees() {
    std::optional<bj::value> index;
    guarded(kGeneralLine, [&] { index = read_table(source(), "skill_tree/index.json"); });
    if (!index) return;
    bj::array masteries;
    bool ok = false;
    guarded(kSkillTreeLine, [&] {
        if (!index->is_object())
            throw DataError(std::string("skill_tree/index.json is ") + kind_name(*index) + ", not an object");
        skill_tree_index = std::move(index->get_object());
        if (bj::array* m = array_member(skill_tree_index, "masteries", "skill_tree/index.json")) masteries = *m;
        ok = true;
    });
    if (!ok) return;
    // Each mastery file stands on its own: a damaged one is reported and
    // the others still load.
    for (const bj::value& entry : masteries) {
        guarded(kSkillTreeLine, [&] {
            if (!entry.is_object()) throw DataError(std::string("mastery entry is ") + kind_name(entry) + ", not an object");
            const bj::value* id = entry.get_object().if_contains("id");
            if (!id) throw DataError("mastery entry without 'id'");
            const std::string id_text = json::text_of(id);
            auto file = read_table(source(), "skill_tree/" + id_text + ".json");
            if (file) skill_tree_masteries.insert_or_assign(id_text, std::move(*file));
        });
    }
}

void GameDataManager::load_skill_tooltips() {
    std::optional<bj::value> v;
    guarded(kGeneralLine, [&] { v = read_table(source(), "skill_tooltips.json"); });
    if (!v) return;
    guarded(kTooltipLine, [&] {
        if (!v->is_object()) throw DataError(std::string("skill_tooltips.json is ") + kind_name(*v) + ", not an object");
        bj::object* groups = object_member(v->get_object(), "groups", "skill_tooltips.json");
        skill_tooltips = groups ? std::move(*groups) : bj::object{};
    });
}

void GameDataManager::load_skill_window() {
    if (auto v = read_table(source(), "skill_window_orig.json")) skill_window_layout = std::move(*v);
}

void GameDataManager::load_macro_skills() {
    std::optional<bj::value> v;
    guarded(kGeneralLine, [&] { v = read_table(source(), "macro_skills.json"); });
    if (!v) return;
    macro_skills = std::move(*v);
    if (!macro_skills.is_object()) return;
    guarded(kMacroLine, [&] {
        bj::object& mo = macro_skills.get_object();
        static const bj::object kEmpty;
        const bj::object* per_level = object_member(mo, "skills", "macro_skills.json");
        const bj::object* groups = object_member(mo, "groups", "macro_skills.json");
        const bj::object* weapon_range = object_member(mo, "weaponRange", "macro_skills.json");
        if (!per_level) per_level = &kEmpty;
        if (!weapon_range) weapon_range = &kEmpty;

        // Bad numbers fall back to the defaults once, here, with one line
        // each; the engine's look-ups then never meet them.
        auto number = [&](const bj::value* x, double dflt, std::string_view what) {
            if (auto d = json::try_float(x)) return *d;
            print_line(kMacroLine, std::string(what) + ": could not convert to float: " + json::text_of(x));
            return dflt;
        };
        auto whole = [&](const bj::value* x, std::string_view what) -> std::int64_t {
            if (json::is_empty(x)) return 0;
            if (auto i = json::try_int(x)) return *i;
            print_line(kMacroLine, std::string(what) + ": invalid literal for int(): " + json::text_of(x));
            return 0;
        };
        const bj::value* auto_range = mo.if_contains("autoRangeU");
        if (json::truthy(auto_range)) default_reach_ = number(auto_range, 2.5, "autoRangeU");
        const double reach = default_reach_;
        for (const auto& kv : *weapon_range)
            weapon_range_.emplace(std::string(kv.key()),
                                  number(&kv.value(), reach, "weaponRange." + std::string(kv.key())));
        if (!groups) return;

        for (const auto& g : *groups) {
            const bj::array* ids = g.value().if_array();
            if (!ids || ids->empty()) continue;
            const bj::value* rec = per_level->if_contains(json::text_of(&ids->back()));
            if (!json::truthy(rec)) rec = per_level->if_contains(json::text_of(&ids->front()));
            if (json::truthy(rec) && !rec->is_object()) continue;
            static const bj::value kEmptyRec = bj::object{};
            if (!json::truthy(rec)) rec = &kEmptyRec;
            const bj::object& r = rec->get_object();
            const std::string gid(g.key());

            const bj::value* w = r.if_contains("w");
            const bj::array* weapons = json::truthy(w) ? w->if_array() : nullptr;
            double range = reach;
            const bj::value* rv = r.if_contains("r");
            if (rv && !rv->is_null()) {
                range = number(rv, reach, gid + ".r");
            } else if (weapons && !weapons->empty()) {
                if (auto it = weapon_range_.find(json::text_of(&weapons->front())); it != weapon_range_.end())
                    range = it->second;
            }
            bj::value& def = skills[gid];
            if (!def.is_object()) def = bj::object{};
            bj::object& d = def.get_object();
            d["range"] = range;
            d["castMs"] = whole(r.if_contains("c"), gid + ".c");
            d["actionMs"] = whole(r.if_contains("a"), gid + ".a");
            if (weapons && !weapons->empty()) d["weapons"] = *weapons;
        }
    });
}

void GameDataManager::load_item_defs() {
    const AssetPack* pack = &source();
    auto v = read_table(*pack, "item_defs.json");
    if (!v || !v->is_object()) return;
    bj::object& o = v->get_object();
    bj::object* its = object_member(o, "items", "item_defs.json");
    bj::object* magic = object_member(o, "magic", "item_defs.json");
    if (its) {
        items.reserve(its->size() + 64);
        for (auto& kv : *its)
            if (kv.value().is_object()) items.add(std::string(kv.key()), std::move(kv.value().get_object()));
        item_defs_count = items.size();
        if (item_defs_count > 0) item_defs_read_from = pack;
    }
    if (magic) magic_opts = std::move(*magic);
}

void GameDataManager::load_item_icons() {
    auto v = read_table(source(), "item_icons.json");
    if (!v) return;
    if (!v->is_object()) throw DataError(std::string("item_icons.json is ") + kind_name(*v) + ", not an object");
    item_icons = std::move(v->get_object());
}

void GameDataManager::load_item_texts() {
    auto v = read_table(source(), "item_texts.json");
    if (!v || !v->is_object()) return;
    bj::object* its = object_member(v->get_object(), "items", "item_texts.json");
    item_texts = its ? std::move(*its) : bj::object{};
}

void GameDataManager::load_beta_items() {
    auto v = read_table(source(), "beta_items.json");
    if (!v || !v->is_object()) return;
    bj::object& o = v->get_object();
    bj::object* its = object_member(o, "items", "beta_items.json");
    bj::object* aliases = object_member(o, "aliases", "beta_items.json");
    if (its)
        for (auto& kv : *its)
            if (kv.value().is_object()) items.add(std::string(kv.key()), std::move(kv.value().get_object()));
    if (aliases)
        for (const auto& kv : *aliases) items.add_alias(std::string(kv.key()), json::text_of(&kv.value()));
}

void GameDataManager::load_alchemy_items() {
    auto v = read_table(source(), "alchemy_items.json");
    if (!v || !v->is_object()) return;
    bj::object* its = object_member(v->get_object(), "items", "alchemy_items.json");
    if (!its) return;
    for (auto& kv : *its) {
        if (!kv.value().is_object()) continue;
        bj::object rec = std::move(kv.value().get_object());
        const std::string key(kv.key());
        const std::string kl = to_lower(key);
        const bj::value* code_v = rec.if_contains("code");
        const std::string code_text = json::text_of(code_v);
        const bool code_set = json::truthy(code_v);
        const bool attr = gamedata::contains(kl, "attrstone") ||
                          gamedata::contains(gamedata::to_upper(code_text), "ATTRSTONE");
        if (!attr) {
            items.add(key, std::move(rec));
            continue;
        }
        if (!json::truthy(rec.if_contains("type"))) rec["type"] = "attrstone";

        std::set<std::string> aliases;
        if (kl.starts_with("alch_")) aliases.insert(kl.substr(5));
        if (auto split = split_number_suffix(kl)) {
            const auto [base, suffix] = *split;
            const std::string n = strip_leading_zeros(suffix);
            aliases.insert(std::string(base) + "_" + n);
            if (base.starts_with("alch_")) {
                aliases.insert(std::string(base.substr(5)) + "_" + n);
                aliases.insert(std::string(base.substr(5)) + "_" + std::string(suffix));
            }
        }
        const std::string c(trim(code_set ? code_text : std::string()));
        if (!c.empty()) {
            aliases.insert(c);
            aliases.insert(to_lower(c));
        }
        const std::uint32_t idx = items.store(std::move(rec));
        bool used = items.add_ref(key, idx);
        for (const auto& a : aliases)
            if (!a.empty()) used = items.add_ref(a, idx) || used;
        if (!used) items.drop_unreferenced(idx);
    }
}

void GameDataManager::load_stone_families() {
    auto v = read_table(source(), "stone_13_families.json");
    if (!v) return;
    bj::value* list = nullptr;
    if (v->is_array()) {
        list = &*v;
    } else if (v->is_object()) {
        bj::object& o = v->get_object();
        bj::value* a = o.if_contains("items");
        list = json::truthy(a) ? a : o.if_contains("stones");
        if (!json::truthy(list)) list = nullptr;
    } else {
        throw DataError(std::string("stone_13_families.json is ") + kind_name(*v) + ", not a list or an object");
    }
    if (!list || !list->is_array()) return;
    for (bj::value& e : list->get_array()) {
        if (!e.is_object()) continue;
        const bj::value* id = e.get_object().if_contains("id");
        const std::string s(trim(json::truthy(id) ? json::text_of(id) : std::string()));
        if (s.empty()) continue;
        const std::uint32_t idx = items.store(std::move(e.get_object()));
        bool used = items.add_ref(s, idx);
        if (auto split = split_number_suffix(s)) {
            std::string n = strip_leading_zeros(split->second);
            if (n.size() < 2) n.insert(0, 2 - n.size(), '0');
            used = items.add_ref(std::string(split->first) + "_" + n, idx) || used;
        }
        if (!used) items.drop_unreferenced(idx);
    }
}

void GameDataManager::load_builtin_items() {
    for (const auto& [key, rec] : gamedata::builtin_item_records()) items.add(std::string(key), rec);
}

void GameDataManager::load_plain_tables() {
    guarded(kGeneralLine, [&] {
        if (auto v = read_table(source(), "shop_data.json")) shops = std::move(*v);
    });
    guarded(kGeneralLine, [&] {
        if (auto v = read_table(source(), "alchemy_data.json")) alchemy = std::move(*v);
    });
    guarded(kGeneralLine, [&] {
        if (auto v = read_table(source(), "pet_data.json")) pets = std::move(*v);
    });
    guarded(kGeneralLine, [&] {
        if (auto v = read_table(source(), "teleporters.json")) teleporters = std::move(*v);
    });
}

void GameDataManager::load_char_presets() {
    auto v = read_table(source(), "char_presets.json");
    if (!v || !v->is_object()) return;
    // A "presets" object or text holds no preset objects; other kinds than a
    // list are damage.
    bj::value* pv = v->get_object().if_contains("presets");
    if (!pv || pv->is_object() || pv->is_string()) return;
    bj::array* presets = array_member(v->get_object(), "presets", "char_presets.json");
    std::vector<bj::object> list;
    list.reserve(presets->size());
    for (bj::value& p : *presets)
        if (p.is_object()) list.push_back(std::move(p.get_object()));
    char_presets = std::move(list);
    auto name_of = [](const bj::object& p, std::string_view key) {
        const bj::value* m = p.if_contains(key);
        return json::truthy(m) ? to_lower(trim(json::text_of(m))) : std::string();
    };
    for (const bj::object& p : char_presets) {
        const std::string k = name_of(p, "key"), c = name_of(p, "code"), i = name_of(p, "icon");
        if (!k.empty()) char_preset_by_key[k] = &p;
        if (!c.empty()) char_preset_by_key[c] = &p;
        if (!i.empty()) char_preset_by_icon[i] = &p;
        const bj::value* ref = p.if_contains("refObjId");
        if (ref && !ref->is_null())
            if (auto n = json::try_int(ref)) char_preset_by_ref[*n] = &p;
    }
}

void GameDataManager::load_portraits() {
    auto v = read_table(source(), "portraits.json");
    if (!v || !v->is_object()) return;
    std::unordered_map<std::string, std::string> map;
    for (const auto& kv : v->get_object()) map[to_lower(kv.key())] = json::text_of(&kv.value());
    char_portraits = std::move(map);
}

// Skill numbers that the engine asks for on every tick are checked here,
// once; a value that does not convert falls back to its default.
void GameDataManager::index_combat_data() {
    for (const auto& kv : skills) {
        const bj::object* s = kv.value().if_object();
        if (!s || s->empty()) continue;
        SkillCombat c;
        const std::string id(kv.key());
        if (const bj::value* r = s->if_contains("range"); r && !r->is_null()) {
            c.range = json::try_float(r);
            if (!c.range) print_line(kGeneralLine, id + ".range: could not convert to float: " + json::text_of(r));
        }
        auto whole = [&](std::string_view key) -> std::int64_t {
            const bj::value* x = s->if_contains(key);
            if (json::is_empty(x)) return 0;
            if (auto i = json::try_int(x)) return *i;
            print_line(kGeneralLine, id + "." + std::string(key) + ": invalid literal for int(): " + json::text_of(x));
            return 0;
        };
        c.cast_ms = whole("castMs");
        c.action_ms = whole("actionMs");
        skill_combat_.emplace(id, c);
    }

    if (const bj::value* mx = skill_tree_index.if_contains("maxLevel")) {
        if (auto n = json::try_int(mx))
            max_level_ = *n;
        else
            print_line(kGeneralLine, "maxLevel: invalid literal for int(): " + json::text_of(mx));
    }
    if (const bj::object* cost = json::as_object(skill_tree_index.if_contains("cost")))
        for (const auto& kv : *cost) {
            if (auto n = json::try_int(&kv.value()))
                mastery_cost_.emplace(std::string(kv.key()), *n);
            else
                print_line(kGeneralLine, "cost." + std::string(kv.key()) +
                                             ": invalid literal for int(): " + json::text_of(&kv.value()));
        }
}

namespace {

std::atomic<bool> g_summary_held{false};

}  // namespace

void GameDataManager::hold_summary() { g_summary_held = true; }

void GameDataManager::print_summary() const {
    // A hold asked after the store was built holds nothing more.
    g_summary_held = false;
    if (summary_written_ || summary_.is_empty()) return;
    summary_written_ = true;
    print_line(render(summary_).toStdString());
}

void GameDataManager::write_summary() {
    std::size_t npcs = 0;
    if (const bj::value* n = json::get(shops, "npcs")) {
        if (n->is_object()) npcs = n->get_object().size();
        if (n->is_array()) npcs = n->get_array().size();
    }
    summary_ = SourceText(QStringLiteral("[GameData] Resmi veri tabanı yüklendi: {1} Beceri, {2} Eşya, {3} Dükkan NPC'si."),
                          {plain(QString::number(skills.size())), plain(QString::number(items.size())),
                           plain(QString::number(npcs))});
    // Held, the program's store writes it once the language is chosen;
    // every other store (a tool's, the simulator's) in the language in
    // force now. A store built while the summary is held is the first.
    if (!g_summary_held.exchange(false)) print_summary();
}

const GameDataManager& GAME_DATA() {
    static const GameDataManager instance;
    return instance;
}

}  // namespace orvex
