/*
 * Finds a display name and icon for a buff by trying sources from the most to the least specific
 * and returning at the first that answers. resolve_buff_name_and_icon is the entry; it leaves the
 * search to resolve_uncut and then bounds the length of whatever name came back. The data is read
 * through BuffReference, and game_buff_reference supplies the one backed by GAME_DATA. Nothing is
 * cached here, so a miss walks all skills and cells on each call, and callers that refresh often
 * should keep the results.
 */
#include "ui/tabs/character/buff_names.h"

#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::charpage {

namespace bj = boost::json;

// The first entry whose key occurs anywhere in the id wins, so order counts for an id that holds
// two keys. The size must match the number of rows: a spare element would have a null key, which
// reads as an empty text, and every id contains that.
const std::array<BuffFallback, 37> BUFF_FALLBACK_MAP{{
    {"pain_quota", "Pain Quota", "zuv_warrior_pain_quota"},
    {"physical_fence", "Physical Fence", "zuv_warrior_physical_fence"},
    {"magical_fence", "Magical Fence", "zuv_warrior_magical_fence"},
    {"physical_screen", "Physical Screen", "zuv_cleric_physical_screen"},
    {"morale_screen", "Morale Screen", "zuv_cleric_morale_screen"},
    {"ultimate_screen", "Ultimate Screen", "zuv_cleric_ultimate_screen"},
    {"mana_cycle", "Mana Cycle", "zuv_bard_mana_cycle"},
    {"mana_switch", "Mana Switch", "zuv_bard_mana_switch"},
    {"mana_wind", "Mana Wind", "zuv_bard_mana_wind"},
    {"healing_cycle", "Healing Cycle", "zuv_cleric_healing_cycle"},
    {"healing_division", "Healing Division", "zuv_cleric_heala_divide_a"},
    {"moving_march", "Moving March", "zuv_bard_moving_march"},
    {"noise", "Noise", "zuv_bard_noise"},
    {"guard_tambour", "Guard Tambour", "zuv_bard_guard_tambour"},
    {"mana_tambour", "Mana Tambour", "zuv_bard_mana_tambour"},
    {"hit_march", "Hit March", "zuv_bard_hit_march"},
    {"holy_word", "Holy Word", "zuv_cleric_sainta_abnormal_a"},
    {"holy_spell", "Holy Spell", "zuv_cleric_sainta_abnormal_b"},
    {"bless_spell", "Bless Spell", "zuv_cleric_recoverya_healshield_a"},
    {"body_blessing", "Body Blessing", "zuv_cleric_blessa_physical_a"},
    {"soul_blessing", "Soul Blessing", "zuv_cleric_blessa_magical_a"},
    {"force_blessing", "Force Blessing", "zuv_cleric_blessa_str_a"},
    {"mental_blessing", "Mental Blessing", "zuv_cleric_blessa_int_a"},
    {"recovery_division", "Recovery Division", "zuv_cleric_recoverya_group_a"},
    {"scream_mask", "Scream Mask", "zuv_warlock_scream_mask"},
    {"fire_shield", "Fire Shield", "zuv_fire_shield"},
    {"cold_shield", "Cold Shield", "zuv_cold_shield"},
    {"lightning_shield", "Lightning Shield", "zuv_lightning_shield"},
    {"grass_walk", "Grass Walk", "zuv_grass_walk"},
    {"gwangpa", "Ghost Spear", "zuv_gwangpa"},
    {"iron_wall", "Iron Wall", "zuv_iron_wall"},
    {"magic_protection", "Magic Protection", "zuv_magic_protection"},
    {"intelligent", "Intelligent", "zuv_intelligent"},
    {"strong_bow", "Strong Bow", "zuv_strong_bow"},
    {"smashing_sword", "Smashing Sword", "zuv_smashing_sword"},
    {"hwan", "Berserk (Zerk)", "zuv_hwan"},
    {"devil", "Devil Spirit", "zuv_devil"},
}};

namespace {

// Each call goes to GAME_DATA() afresh and nothing is copied, so the pointers and references
// handed out belong to the game data.
class GameBuffReference final : public BuffReference {
public:
    const bj::object* skill(std::string_view id) const override { return GAME_DATA().get_skill(id); }
    const bj::object& skills() const override { return GAME_DATA().skills; }
    const bj::object& masteries() const override { return GAME_DATA().skill_tree_masteries; }
};

QString field(const bj::object& rec, std::string_view key) {
    const bj::value* v = json::get(rec, key);
    return v ? qtext_of(v) : QString();
}

// A prefix either way is enough, with no regard to word ends: "sk_a_1" is related to "sk_a" and
// also to "sk_a_10". An empty text is related to everything, so callers have to rule it out.
bool related(const QString& a, const QString& b) { return a == b || a.startsWith(b) || b.startsWith(a); }

// Tells a display name from an internal key. An underscore is allowed only together with a space:
// "mana_cycle" is refused, "Mana_Cycle II" passes. The prefixes are matched case-sensitively.
bool readable(const QString& name) {
    if (name.isEmpty()) return false;
    for (const char* p : {"sk_", "res://", "p24", "group_"})
        if (name.startsWith(QLatin1String(p))) return false;
    return !name.contains(QLatin1Char('_')) || name.contains(QLatin1Char(' '));
}

}  // namespace

const BuffReference& game_buff_reference() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const GameBuffReference ref;
    return ref;
}

QString title_case(const QString& s) {
    QString out = s;
    bool prev_cased = false;
    for (QChar& c : out) {
        // Comparing the two case forms finds letters that have a counterpart; isUpper and isLower
        // add cased ones that have none. Digits and marks count as uncased, so "2nd rank" becomes
        // "2Nd Rank".
        const bool cased = c.toUpper() != c.toLower() || c.isUpper() || c.isLower();
        if (cased) c = prev_cased ? c.toLower() : c.toUpper();
        prev_cased = cased;
    }
    return out;
}

namespace {

BuffName resolve_uncut(const BuffReference& ref, const QString& raw_id, const QString& raw_name) {
    // A readable server name ends the search before any lookup, so such a buff comes back without
    // an icon.
    if (readable(raw_name)) return {raw_name, {}};
    const QString id = raw_id.trimmed().toLower();
    if (id.isEmpty()) return {raw_name.isEmpty() ? QStringLiteral("Bilinmeyen Buff") : raw_name, {}};
    // `key` has to stay a named local: `key_view` only points into its bytes.
    const QByteArray key = id.toUtf8();
    const std::string_view key_view(key.constData(), std::size_t(key.size()));

    if (const bj::object* rec = ref.skill(key_view)) {
        const QString name = field(*rec, "name");
        // A record with an empty name does not end the search; the looser matches below get their
        // turn.
        if (!name.isEmpty()) return {name, field(*rec, "icon")};
    }
    // The first related key in the data's order wins, not the closest one. It ends the search even
    // when its value is no object, and then the id itself serves as the name.
    for (const auto& kv : ref.skills()) {
        const QString k = to_qstring(std::string_view(kv.key().data(), kv.key().size()));
        if (!related(id, k)) continue;
        const bj::object* rec = kv.value().if_object();
        if (!rec) return {id, {}};
        return {rec->contains("name") ? field(*rec, "name") : id, field(*rec, "icon")};
    }
    for (const auto& mastery : ref.masteries()) {
        const bj::array* cells = json::as_array(json::get(mastery.value(), "cells"));
        if (!cells) continue;
        for (const bj::value& cv : *cells) {
            const bj::object* cell = cv.if_object();
            if (!cell) continue;
            // Cell ids are lower-cased because `id` already is. An empty one is skipped, as it
            // would match every buff.
            const QString g = field(*cell, "g").toLower();
            if (g.isEmpty() || !related(id, g)) continue;
            return {cell->contains("n") ? field(*cell, "n") : id, field(*cell, "i")};
        }
    }
    for (const BuffFallback& f : BUFF_FALLBACK_MAP)
        if (id.contains(QLatin1String(f.key))) return {QString::fromUtf8(f.name), QString::fromUtf8(f.icon)};

    // The last resort builds words from the id: "sk_ch_fire_force_01" loses "sk_" and "ch_",
    // becomes "fire force 01" and is returned as "Fire Force 01", without an icon.
    QString tidy = id;
    tidy.remove(QStringLiteral("sk_")).remove(QStringLiteral("ch_")).remove(QStringLiteral("eu_"));
    tidy.replace(QLatin1Char('_'), QLatin1Char(' '));
    return {title_case(tidy), {}};
}

}  // namespace

BuffName resolve_buff_name_and_icon(const BuffReference& ref, const QString& raw_id, const QString& raw_name) {
    // The name is the server's or its id's (the reference's names too come
    // with the data): one plain line of a name's bound, so a 100,000-letter
    // name leaves the page its width.
    BuffName n = resolve_uncut(ref, raw_id, raw_name);
    n.name = text::shown_line(n.name, text::SHOWN_NAME_CHARS);
    return n;
}

}  // namespace orvex::charpage
