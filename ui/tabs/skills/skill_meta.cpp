/*
 * Works out a skill's profile from the tree's cell, the skill table and the macro record of a
 * level, and converts it to and from stored JSON and into badges. `SkillIndex` comes first: it
 * maps each group id to its cell and mastery for one race. `build_skill_meta` looks the cell up,
 * picks the level's record and fills each field from the first source that has it. `apply_stored`
 * then lays saved fields over the profile, and `to_json` writes it back, carrying unknown keys in
 * `extra`. The index points into the trees' JSON, which must outlive it unchanged.
 */
#include "ui/tabs/skills/skill_meta.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "core/game_data/game_data_manager.h"
#include "core/i18n/joined_text.h"
#include "core/json/json_read.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/skill_state.h"

namespace orvex::skills {

namespace bj = boost::json;

namespace {

// Stands in for a missing cell, level or table record, so later lookups need no null checks. It is
// static because callers hold a reference to it.
const bj::object& empty_object() {
    static const bj::object e;
    return e;
}

// A candidate is present unless absent, null, false, 0 or an empty text,
// list or object.
const bj::value* present(const bj::object& o, std::string_view key) {
    const bj::value* v = json::get(o, key);
    return json::is_empty(v) ? nullptr : v;
}

QString text(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

// A value that yields no number counts as 0.
double number(const bj::value* v) { return json::try_float(v).value_or(0.0); }

// Anything but an array gives an empty list.
QStringList texts(const bj::value* v) {
    QStringList out;
    if (const bj::array* a = json::as_array(v))
        for (const bj::value& e : *a) out.push_back(text(&e));
    return out;
}

// Keeps whole values as JSON integers, so 12.0 is stored as 12 while 7.5 stays a real number. The
// limit keeps the cast in range and exact.
bj::value number_value(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
    return d;
}

SkillMeta normal_attack() {
    SkillMeta m;
    m.gid = NORMAL_ATTACK;
    m.name = QStringLiteral("Normal Saldırı");
    m.icon = QStringLiteral("act_attack");
    m.mastery = QStringLiteral("Temel");
    m.mastery_id = QStringLiteral("common");
    // Lower than the orders `SkillIndex` gives, which start at 0.
    m.mastery_order = -1;
    m.series_row = 0;
    m.series_col = 0;
    m.cur_lv = 1;
    m.max_lv = 1;
    m.req_m = 0;
    m.eff_summary = QStringLiteral("Seçili hedefe kuşanılmış silah ile temel (normal) saldırı yapar.");
    return m;
}

}  // namespace

// Holds a pointer to the global trees and lookups that ask the global data at each call, so
// nothing is read from the skill records yet.
SkillData SkillData::game() {
    SkillData d;
    d.trees = &GAME_DATA().skill_tree_masteries;
    d.skill = [](std::string_view gid) { return GAME_DATA().get_skill(gid); };
    // The return type is spelled out because a lambda without it would return the object by value,
    // not the reference.
    d.macro = [](std::string_view gid, std::int64_t lv) -> const bj::object& {
        return GAME_DATA().get_macro_skill_meta(gid, lv);
    };
    return d;
}

// Two passes fill the map: first the masteries of the given race, then every tree in the data. The
// second pass adds skills outside the race's masteries, so they can be found too.
SkillIndex::SkillIndex(const bj::object& trees, const QString& race) : race_(race) {
    auto add_cells = [this](const bj::value* rec, const Entry& base) {
        const bj::array* cells = json::as_array(json::get(rec, "cells"));
        if (!cells) return;
        for (const bj::value& c : *cells) {
            const bj::object* cell = json::as_object(&c);
            if (!cell) continue;
            const QString g = text(json::get(*cell, "g"));
            // The first cell met for an id stays. This is why the race's own masteries must be
            // added first: they keep their display name and order.
            if (map_.contains(g)) continue;
            Entry e = base;
            e.cell = cell;
            map_.insert(g, e);
        }
    };
    int i = 0;
    for (const MasteryRow& r : masteries_of(race)) {
        // The position counts up even when a mastery has no tree, so the orders of the others do
        // not depend on which trees are present.
        add_cells(json::get(trees, r.id), Entry{nullptr, QString::fromUtf8(r.name), QString::fromLatin1(r.id), i});
        ++i;
    }
    // One numbering runs through both lists, with the first European mastery following the last
    // Chinese one. It can differ from the first pass, which counts within the race's list alone.
    QHash<QString, int> order;
    int n = 0;
    for (const MasteryRow& r : CHINESE_MASTERIES) order.insert(QString::fromLatin1(r.id), n++);
    for (const MasteryRow& r : EUROPEAN_MASTERIES) order.insert(QString::fromLatin1(r.id), n++);
    for (const auto& kv : trees) {
        const QString mid = QString::fromUtf8(kv.key().data(), static_cast<int>(kv.key().size()));
        // A tree's key is the only name at hand here, so it is capitalized for display. Trees in
        // neither list get order 999.
        add_cells(&kv.value(), Entry{nullptr, capitalized(mid), mid, order.value(mid, 999)});
    }
}

// The pointer leads into `map_`, so it must not be kept longer than the index. It is null for an
// id that no tree holds.
const SkillIndex::Entry* SkillIndex::find(const QString& gid) const {
    auto it = map_.constFind(gid);
    return it == map_.constEnd() ? nullptr : &it.value();
}

// Always yields a profile, even for an id that no source knows: the missing records read as empty
// and the name falls back to the given one, then to the id itself.
SkillMeta build_skill_meta(const QString& gid, const QString& fallback_name, const QString& fallback_icon,
                           int force_lv, const MetaContext& ctx) {
    if (gid == NORMAL_ATTACK) return normal_attack();
    SkillMeta m;
    m.gid = gid;
    const SkillIndex::Entry* found = ctx.index.find(gid);
    const bj::object& cell = found ? *found->cell : empty_object();
    if (found) {
        m.mastery = found->mastery.isEmpty() ? QStringLiteral("Genel") : found->mastery;
        m.mastery_id = found->mastery_id;
        m.mastery_order = found->mastery_order;
        // An absent row or column leaves the default, while one that is there but unreadable
        // becomes 999.
        if (const bj::value* r = json::get(cell, "row")) m.series_row = static_cast<int>(json::try_int(r).value_or(999));
        if (const bj::value* c = json::get(cell, "col")) m.series_col = static_cast<int>(json::try_int(c).value_or(999));
    }
    // A forced level of 0 or less means none is forced, and the level comes from the state.
    m.cur_lv = force_lv > 0 ? force_lv : ctx.state.skill(gid);
    const bj::array* levels = json::as_array(json::get(cell, "lv"));
    const int count = levels ? static_cast<int>(levels->size()) : 0;
    m.max_lv = count > 0 ? count : 1;
    const bj::object* entry_p = nullptr;
    if (count > 0) {
        // Level n uses index n - 1, held inside the list. With 12 levels, level 0 reads index 0,
        // level 5 index 4 and level 15 index 11. `cur_lv` itself is not clamped.
        const int c = m.cur_lv > 0 ? m.cur_lv - 1 : 0;
        entry_p = json::as_object(&(*levels)[static_cast<std::size_t>(std::max(0, std::min(c, count - 1)))]);
    }
    const bj::object& lv = entry_p ? *entry_p : empty_object();
    const std::string gid_s = gid.toStdString();
    // The macro record is asked for level 1 at the least, so an unlearned skill is described by
    // its first level.
    const bj::object& macro = ctx.data.macro ? ctx.data.macro(gid_s, std::max(1, m.cur_lv)) : empty_object();
    const bj::object* def_p = ctx.data.skill ? ctx.data.skill(gid_s) : nullptr;
    const bj::object& def = def_p ? *def_p : empty_object();

    // An empty name counts as missing and passes the choice on to the next source.
    if (const bj::value* v = present(cell, "n")) m.name = text(v);
    else if (const bj::value* v = present(def, "name")) m.name = text(v);
    else m.name = fallback_name.isEmpty() ? gid : fallback_name;

    if (const bj::value* v = present(cell, "i")) m.icon = text(v);
    else if (const bj::value* v = present(def, "icon")) m.icon = text(v);
    else m.icon = fallback_icon;

    // The order of sources differs by field. The kind prefers the level's record, then the
    // macro's, then the table's.
    if (const bj::value* v = present(lv, "k")) m.kind = text(v);
    else if (const bj::value* v = present(macro, "k")) m.kind = text(v);
    else if (const bj::value* v = json::get(def, "kind")) m.kind = text(v);

    // Here the macro record comes first and the level's own "tg" last, the reverse of the kind.
    if (const bj::value* v = present(macro, "t")) m.target = text(v);
    else if (const bj::value* v = present(def, "target")) m.target = text(v);
    else if (const bj::value* v = json::get(lv, "tg")) m.target = text(v);

    // A cost of 0 counts as missing: with 0 in the level's record and 45 in the macro's, the
    // result is 45.
    if (const bj::value* v = present(lv, "mp")) m.mp = number(v);
    else if (const bj::value* v = present(macro, "mp")) m.mp = number(v);
    else if (const bj::value* v = json::get(def, "mp")) m.mp = number(v);

    // The sources give milliseconds and the profile holds seconds, so 15000 becomes 15.0. The
    // duration comes from the level's record alone and is 0 without it.
    double cd_ms = 0;
    if (const bj::value* v = present(lv, "cd")) cd_ms = number(v);
    else if (const bj::value* v = json::get(def, "cd")) cd_ms = number(v);
    m.cd_s = cd_ms / 1000.0;
    const double du_ms = number(present(lv, "du"));
    m.du_s = du_ms / 1000.0;

    // Read without `present`, so a stored 0 stays 0. A value that is there but unreadable becomes
    // 1.
    if (const bj::value* v = json::get(lv, "rm")) m.req_m = static_cast<int>(json::try_int(v).value_or(1));

    // The list is taken whole from one source; the two are never merged.
    if (const bj::value* v = present(lv, "w")) m.weapons = texts(v);
    else if (const bj::value* v = present(macro, "w")) m.weapons = texts(v);
    if (const bj::array* kw = json::as_array(present(macro, "kw"))) m.keep_weapons = *kw;
    // Used as a truth test: false or 0 under "sh" means no shield, and either source is enough.
    m.needs_shield = present(lv, "sh") || present(macro, "sh");
    const double area = number(present(macro, "ra"));
    const double buff_area = number(present(macro, "ba"));

    // Only a non-empty array counts as effects. Otherwise the cell's description serves as the
    // summary, and the word checks on `effect` below then run on it.
    if (const bj::value* eff = present(lv, "eff"); json::as_array(eff))
        m.eff_summary = texts(eff).join(QStringLiteral(" • "));
    else
        m.eff_summary = text(json::get(cell, "d"));

    // Lower case makes the word checks ignore case; the checks on the group id stay
    // case-sensitive.
    const QString effect = m.eff_summary.toLower();
    const QString desc = text(json::get(cell, "d")).toLower();
    auto id_has = [&gid](const char* k) { return gid.contains(QLatin1String(k)); };
    // "knocked-down" describes a target already on the ground, "knock-down" the act of felling it.
    // Neither text contains the other, so an effect with only "knocked-down" does not set
    // `is_knockdown`.
    m.is_down_attack = id_has("downattack") || effect.contains(QLatin1String("knocked-down")) ||
                       effect.contains(QLatin1String("downed"));
    m.is_knockdown = id_has("knockdown") || effect.contains(QLatin1String("knock-down")) ||
                     effect.contains(QLatin1String("knockdown"));
    // A macro radius above 0 is enough; otherwise the description or the id must tell.
    m.is_aoe = area > 0 || desc.contains(QLatin1String("surrounding")) || desc.contains(QLatin1String("simultaneously")) ||
               id_has("frontarea") || id_has("area");
    const bool party_kind = m.kind == QLatin1String("heal") || m.kind == QLatin1String("cure") ||
                            m.kind == QLatin1String("dance");
    m.is_party_capable = m.target == QLatin1String("ally") || m.target == QLatin1String("ally / self") ||
                         buff_area > 0 || party_kind;
    // The `cleric_blessa` ids count only with a known duration of up to 60 seconds: 30000 ms
    // passes and 300000 does not. The test against 0 is needed because a missing duration reads as
    // 0 and would otherwise pass.
    m.is_emergency = id_has("cold_shield") || id_has("cleric_blessa_default") ||
                     (id_has("cleric_blessa") && du_ms != 0 && du_ms <= 60000) || id_has("selfheal") ||
                     id_has("warrior_frenzya_physical_block") || id_has("warrior_frenzya_magical_block") ||
                     (m.kind == QLatin1String("heal") && m.target == QLatin1String("self") && !id_has("cleric_recoverya"));
    // The target must be exactly "ally": a skill for "ally / self" is party capable but starts in
    // "self" mode, unless it is a dance.
    m.party_target_mode =
        (m.target == QLatin1String("ally") || m.kind == QLatin1String("dance")) ? QStringLiteral("party")
                                                                                 : QStringLiteral("self");
    return m;
}

// The keys must match those `apply_stored` knows. A key it does not know would go to `extra` on
// loading, and its member would keep the built value.
bj::object SkillMeta::to_json() const {
    auto s = [](const QString& q) { return bj::value(q.toStdString()); };
    bj::array w;
    for (const QString& c : weapons) w.emplace_back(c.toStdString());
    bj::object o;
    // 26 is the number of fixed keys written below.
    o.reserve(26 + extra.size());
    o["gid"] = s(gid);
    o["name"] = s(name);
    o["icon"] = s(icon);
    o["mastery"] = s(mastery);
    o["mastery_id"] = s(mastery_id);
    o["mastery_order"] = mastery_order;
    o["series_row"] = series_row;
    o["series_col"] = series_col;
    o["cur_lv"] = cur_lv;
    o["max_lv"] = max_lv;
    o["req_m"] = req_m;
    o["kind"] = s(kind);
    o["target"] = s(target);
    // The cost alone goes through `number_value`; the two times are stored as real numbers even
    // when whole.
    o["mp"] = number_value(mp);
    o["cd_s"] = cd_s;
    o["du_s"] = du_s;
    o["weapons"] = std::move(w);
    o["keep_weapons"] = keep_weapons;
    o["needs_shield"] = needs_shield;
    o["is_down_attack"] = is_down_attack;
    o["is_knockdown"] = is_knockdown;
    o["is_aoe"] = is_aoe;
    o["is_party_capable"] = is_party_capable;
    o["is_emergency"] = is_emergency;
    o["party_target_mode"] = s(party_target_mode);
    o["eff_summary"] = s(eff_summary);
    // Unknown keys go back as they were read, but they never replace a fixed field.
    for (const auto& kv : extra)
        if (!o.contains(kv.key())) o[kv.key()] = kv.value();
    return o;
}

// Each field stands alone: one of the wrong kind leaves its member as built and makes the result
// false, while the rest are still applied. Unknown keys are kept in `extra` and do not count as
// failures.
bool apply_stored(SkillMeta& m, const bj::object& stored) {
    bool ok = true;
    auto str = [&ok](const bj::value& v, QString& out) {
        if (v.is_string()) out = QString::fromStdString(std::string(v.get_string()));
        else ok = false;
    };
    auto whole = [&ok](const bj::value& v, int& out) {
        // A text is refused even when it spells a number. The range check comes before the cast,
        // so 3000000000 is rejected, not wrapped.
        const std::optional<std::int64_t> n = v.is_string() ? std::nullopt : json::try_int(&v);
        if (n && *n >= INT_MIN && *n <= INT_MAX) out = static_cast<int>(*n);
        else ok = false;
    };
    auto real = [&ok](const bj::value& v, double& out) {
        // Texts and booleans are refused before any conversion is tried.
        const std::optional<double> d = v.is_number() ? json::try_float(&v) : std::nullopt;
        if (d) out = *d;
        else ok = false;
    };
    auto flag = [&ok](const bj::value& v, bool& out) {
        if (v.is_bool()) out = v.get_bool();
        else ok = false;
    };
    for (const auto& kv : stored) {
        const std::string_view k = kv.key();
        const bj::value& v = kv.value();
        if (k == "gid") str(v, m.gid);
        else if (k == "name") str(v, m.name);
        else if (k == "icon") str(v, m.icon);
        else if (k == "mastery") str(v, m.mastery);
        else if (k == "mastery_id") str(v, m.mastery_id);
        else if (k == "mastery_order") whole(v, m.mastery_order);
        else if (k == "series_row") whole(v, m.series_row);
        else if (k == "series_col") whole(v, m.series_col);
        else if (k == "cur_lv") whole(v, m.cur_lv);
        else if (k == "max_lv") whole(v, m.max_lv);
        else if (k == "req_m") whole(v, m.req_m);
        else if (k == "kind") str(v, m.kind);
        else if (k == "target") str(v, m.target);
        else if (k == "mp") real(v, m.mp);
        else if (k == "cd_s") real(v, m.cd_s);
        else if (k == "du_s") real(v, m.du_s);
        else if (k == "weapons") {
            const bj::array* a = v.if_array();
            // Collected aside so the list is taken whole or not at all: a text followed by a
            // number leaves `m.weapons` untouched. An empty array is valid and clears it.
            QStringList w;
            bool all_text = a != nullptr;
            if (a)
                for (const bj::value& e : *a) {
                    if (!e.is_string()) { all_text = false; break; }
                    w.push_back(QString::fromStdString(std::string(e.get_string())));
                }
            if (all_text) m.weapons = std::move(w);
            else ok = false;
        } else if (k == "keep_weapons") {
            // Only the outer kind is checked; the elements are kept as they come.
            if (const bj::array* a = v.if_array()) m.keep_weapons = *a;
            else ok = false;
        } else if (k == "needs_shield") flag(v, m.needs_shield);
        else if (k == "is_down_attack") flag(v, m.is_down_attack);
        else if (k == "is_knockdown") flag(v, m.is_knockdown);
        else if (k == "is_aoe") flag(v, m.is_aoe);
        else if (k == "is_party_capable") flag(v, m.is_party_capable);
        else if (k == "is_emergency") flag(v, m.is_emergency);
        else if (k == "party_target_mode") str(v, m.party_target_mode);
        else if (k == "eff_summary") str(v, m.eff_summary);
        else m.extra[k] = v;
    }
    return ok;
}

SourceText weapon_type_name(const QString& code) {
    // Our words for the weapon kinds; the game's own names (Blade, Glavie,
    // the European staves) and unlisted codes read as given everywhere.
    static const QHash<QString, QString> words = {
        {QStringLiteral("sword"), QStringLiteral("Kılıç")},
        {QStringLiteral("spear"), QStringLiteral("Mızrak")},
        {QStringLiteral("bow"), QStringLiteral("Yay")},
        {QStringLiteral("eu_sword"), QStringLiteral("1H Kılıç")},
        {QStringLiteral("eu_tsword"), QStringLiteral("2H Kılıç")},
        {QStringLiteral("eu_axe"), QStringLiteral("Çift Balta")},
        {QStringLiteral("eu_dagger"), QStringLiteral("Hançer")},
        {QStringLiteral("eu_crossbow"), QStringLiteral("Arbalet")},
    };
    static const QHash<QString, QString> names = {
        {QStringLiteral("blade"), QStringLiteral("Blade")},
        {QStringLiteral("glavie"), QStringLiteral("Glavie")},
        {QStringLiteral("eu_tstaff"), QStringLiteral("Wizard Staff")},
        {QStringLiteral("eu_darkstaff"), QStringLiteral("Warlock Rod")},
        {QStringLiteral("eu_harp"), QStringLiteral("Bard Harp")},
        {QStringLiteral("eu_staff"), QStringLiteral("Cleric Rod")},
    };
    if (const auto w = words.constFind(code); w != words.constEnd()) return SourceText(*w);
    return as_given(names.value(code, code));
}

// Joins the weapon names with "/", the shield last: sword and blade with a shield give
// "Kılıç/Blade/Kalkan". The text for no requirement appears only when there is neither a weapon
// nor a shield.
SourceText format_weapon_badge(const SkillMeta& m) {
    std::vector<SourceText::Arg> out;
    QStringList seen;
    for (const QString& c : m.weapons) {
        const SourceText n = weapon_type_name(c);
        // Repeats are found by the shown name, not the code, so two codes with one name appear
        // once. The Turkish text is the same key in every display language.
        const QString key = n.turkish();
        if (seen.contains(key)) continue;
        seen.push_back(key);
        out.emplace_back(n);
    }
    if (m.needs_shield) out.emplace_back(SourceText(QStringLiteral("Kalkan")));
    return out.empty() ? SourceText(QStringLiteral("Silah Şartsız")) : joined(std::move(out), QStringLiteral("/"));
}

// The first match wins, so the order is the rule. For attacks and nukes, hitting a downed target
// beats knocking down, which beats area, which beats the plain kind: an area nuke shows as area.
// The shield is asked last, so an attack that needs one keeps its attack badge. A kind not listed
// reads as a buff.
SourceText format_combat_role_badge(const SkillMeta& m) {
    const QString& k = m.kind;
    const bool hit = k == QLatin1String("attack") || k == QLatin1String("nuke");
    const char* word = "✦ Buff";
    if (k == QLatin1String("imbue")) word = "🔥 El Yakma";
    else if (hit && m.is_down_attack) word = "\u2B07\uFE0F Yerde Vuruş";
    else if (hit && m.is_knockdown) word = "💫 Yere Devirme";
    else if (hit && m.is_aoe) word = "🌀 Alan (AoE)";
    else if (k == QLatin1String("nuke")) word = "💥 Nuke";
    else if (k == QLatin1String("attack")) word = "\u2694\uFE0F Saldırı";
    else if (k == QLatin1String("debuff")) word = "\u2620\uFE0F Zayıflatma (Debuff)";
    else if (k == QLatin1String("dance")) word = "🎵 Tambour/Dans";
    else if (k == QLatin1String("heal")) word = "💚 Şifa (Heal)";
    else if (k == QLatin1String("cure")) word = "✨ Cure";
    else if (k == QLatin1String("teleport")) word = "⚡ Teleport";
    else if (k == QLatin1String("stealth")) word = "\U0001F576\uFE0F Görünmezlik";
    else if (m.needs_shield) word = "\U0001F6E1\uFE0F Kalkan Buff";
    return SourceText(QString::fromUtf8(word));
}

}  // namespace orvex::skills
