// Item statistics, magic option lines and the item tooltip of GameDataManager.
#include <QString>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/game_data/data_text.h"
#include "core/game_data/item_name_text.h"
#include "core/game_data/item_tooltip_text.h"
#include "core/i18n/joined_text.h"
#include "core/i18n/units.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"

namespace orvex {

namespace bj = boost::json;
using gamedata::contains;
using gamedata::to_lower;
using gamedata::trim;

namespace {

using RollGroup = GameDataManager::RollGroup;

// The position of a group is its place in the item's variance, five bits per group: "attackRate"
// at index 3 takes bits 15 to 19. Reordering the entries would give stats the wrong rolls. A min
// and max pair sits in one group and so shares one roll.
constexpr RollGroup kWeaponGroups[] = {
    {{"durability"}, 1},
    {{"physReinforceMinPct", "physReinforceMaxPct"}, 2},
    {{"magReinforceMinPct", "magReinforceMaxPct"}, 2},
    {{"attackRate"}, 1},
    {{"physAtkMin", "physAtkMax"}, 2},
    {{"magAtkMin", "magAtkMax"}, 2},
    {{"critRating"}, 1},
};
constexpr RollGroup kArmorGroups[] = {
    {{"durability"}, 1}, {{"physReinforcePct"}, 1}, {{"magReinforcePct"}, 1},
    {{"physDef"}, 1},    {{"magDef"}, 1},           {{"parryRatio"}, 1},
};
// Differs from armor in the last three groups: index 3 is the block ratio here but the physical
// defence there, so the two lists cannot be merged.
constexpr RollGroup kShieldGroups[] = {
    {{"durability"}, 1}, {{"physReinforcePct"}, 1}, {{"magReinforcePct"}, 1},
    {{"blockRatio"}, 1}, {{"physDef"}, 1},          {{"magDef"}, 1},
};
// Two groups use just the lowest ten bits of the variance.
constexpr RollGroup kAccessoryGroups[] = {{{"physAbsorb"}, 1}, {{"magAbsorb"}, 1}};

// The reading of one magic option entry shared by the statistics and the
// display lines. Malformed server values never throw here: an id that is
// no number counts as -1 and an amount that is no number as 0.
struct BlueOption {
    std::string id_text;
    std::string effect;
    std::string name;
    double amount = 0.0;
};

// The option table is preferred over the entry for both the code and the name. The display switch
// changes the fallbacks: the statistics also accept "type" as the code, while the display lines
// also accept the entry's own name.
BlueOption read_blue(const bj::object& entry, const bj::object& magic_opts, bool display) {
    BlueOption o;
    const bj::value* id = entry.if_contains("id");
    // The id is turned back into text because the option table is keyed by text. A missing id
    // becomes "-1" as well.
    o.id_text = std::to_string(id ? json::try_int(id).value_or(-1) : -1);
    const bj::array* def = json::as_array(magic_opts.if_contains(o.id_text));
    if (def && !def->empty()) {
        // A table row holds the effect code first and the option's name second. A row with one
        // element gives a code but no name.
        o.effect = json::text_of(&(*def)[0]);
    } else {
        const bj::value* eff = display ? entry.if_contains("eff") : json::first_present(entry, {"eff", "type"});
        o.effect = json::text_of(eff);
    }
    if (def && def->size() >= 2)
        o.name = json::text_of(&(*def)[1]);
    else if (display)
        o.name = json::text_of(entry.if_contains("name"));
    // "value" is preferred, and "val" is the fallback name for the same amount.
    const bj::value* amount = json::first_non_empty(entry, {"value", "val"});
    o.amount = amount ? json::try_float(amount).value_or(0.0) : 0.0;
    return o;
}

bool is_int_stat(std::string_view key) {
    for (auto k : GameDataManager::INT_STATS)
        if (k == key) return true;
    return false;
}

// [min, max] of a range entry, when it is a list of two numbers.
std::optional<std::pair<double, double>> range_of(const bj::value* v) {
    const bj::array* a = json::as_array(v);
    // Elements after the second are ignored. One bound that is no number drops the whole range, so
    // the stat is not set from it.
    if (!a || a->size() < 2) return std::nullopt;
    auto lo = json::try_float(&(*a)[0]);
    auto hi = json::try_float(&(*a)[1]);
    if (!lo || !hi) return std::nullopt;
    return std::make_pair(*lo, *hi);
}

// Works on QString so that letters outside ASCII change case as well. Whatever is not a letter
// starts a new word: "MAX HP" becomes "Max Hp" and "a2b" becomes "A2B".
std::string title_case(const std::string& s) {
    QString q = QString::fromStdString(s);
    bool prev_letter = false;
    for (QChar& c : q) {
        const bool letter = c.isLetter();
        c = letter ? (prev_letter ? c.toLower() : c.toUpper()) : c;
        prev_letter = letter;
    }
    return q.toStdString();
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would not end.
    for (auto p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

}  // namespace

// Each count must equal the length of its list, since compute_item_stats loops up to it. The type
// names must stay in lower case because they are compared with a lower-cased type.
const GameDataManager::RollType GameDataManager::ROLL_GROUPS[4] = {
    {"weapon", kWeaponGroups, 7},
    {"armor", kArmorGroups, 6},
    {"shield", kShieldGroups, 6},
    {"accessory", kAccessoryGroups, 2},
};

// These stats are cut to whole numbers in compute_item_stats; the others keep their fraction.
const std::string_view GameDataManager::INT_STATS[5] = {"durability", "critRating", "blockRatio", "parryRatio",
                                                        "attackRate"};

// Several codes may lead to one stat, and their amounts then add up: "str", "stra" and "strv" all
// feed "strFlat".
const std::pair<std::string_view, std::string_view> GameDataManager::FLAT_BY_EFFECT[10] = {
    {"str", "strFlat"}, {"stra", "strFlat"}, {"strv", "strFlat"}, {"int", "intFlat"}, {"inta", "intFlat"},
    {"intv", "intFlat"}, {"hp", "hpFlat"},   {"hpa", "hpFlat"},   {"mp", "mpFlat"},   {"mpa", "mpFlat"},
};

// "{n}" marks the amount. get_item_blue_texts merges options by the label's text, so "str", "stra"
// and "strv" share one line because their labels are identical. "hr" and "hra" stay on separate
// lines, although the statistics add them together. Changing a label can therefore merge or split
// lines.
const std::pair<std::string_view, std::string_view> GameDataManager::BLUE_LABELS_TR[44] = {
    {"str", "STR +{n} Artış"},
    {"int", "INT +{n} Artış"},
    {"hp", "HP +{n} Artış"},
    {"mp", "MP +{n} Artış"},
    {"duru", "Dayanıklılık +%{n} Artış"},
    {"dura", "Dayanıklılık -%{n} Azalış"},
    {"hr", "Saldırı Oranı (Hit) +%{n} Artış"},
    {"er", "Savuşturma Oranı (Parry) +%{n} Artış"},
    {"luck", "Şans (Lucky +{n} Kez)"},
    {"astr", "Astral (+{n} Kez)"},
    {"ape", "Koruma (Preservation) +{n}"},
    {"atha", "Ölümsüz (Immortal +{n} Kez)"},
    {"soli", "Sağlam (Steady +{n} Kez)"},
    {"evbl", "Blok Savuşturma Oranı +%{n}"},
    {"evcr", "Kritik Savuşturma Oranı +%{n}"},
    {"rep", "Tamir Limiti (+{n} Kez)"},
    {"cri", "Kritik Oranı +{n} Artış"},
    {"bri", "Blok Oranı +{n} Artış"},
    {"rsti", "Sersemletme (Stun) Direnci +%{n}"},
    {"hpmp", "HP/MP Yenilenme Oranı +%{n}"},
    {"rcsi", "Yanma Direnci +%{n}"},
    {"rdii", "Hastalık Direnci +%{n}"},
    {"rsli", "Uyku Direnci +%{n}"},
    {"rfei", "Korku Direnci +%{n}"},
    {"fz", "Donma Direnci +%{n}"},
    {"es", "Elektrik Şoku Direnci +%{n}"},
    {"bu", "Yanık Direnci +%{n}"},
    {"ps", "Zehir Direnci +%{n}"},
    {"zb", "Zombi Direnci +%{n}"},
    {"umdu", "Unique Canavarlara Hasar +%{n}"},
    {"stra", "STR +{n} Artış"},
    {"inta", "INT +{n} Artış"},
    {"hra", "Saldırı Oranı +%{n} Artış"},
    {"era", "Savuşturma Oranı +%{n} Artış"},
    {"hpa", "HP +{n} Artış"},
    {"mpa", "MP +{n} Artış"},
    {"drua", "Hasar +%{n} Artış"},
    {"dara", "Hasar Emilimi +%{n} Artış"},
    {"mdia", "Canavar Savunmasını Yoksayma +%{n}"},
    {"hprg", "HP Yenilenmesi +%{n} Artış"},
    {"mprg", "MP Yenilenmesi +%{n} Artış"},
    {"luca", "Şans +{n} Artış"},
    {"strv", "STR +{n} Artış"},
    {"intv", "INT +{n} Artış"},
};

int GameDataManager::_roll_group_val(double variance, int group_idx) {
    // Written as a negated test so that a variance that is not a number also gives 0, as zero and
    // negative values do.
    if (!(variance > 0.0)) return 0;
    // Reads one five-bit group with floating-point arithmetic, since the variance is held as a
    // double. For a variance of 1000, group 0 is 1000 mod 32 = 8, and group 1 is floor(1000 / 32)
    // = 31.
    const double shifted = std::floor(variance / std::ldexp(1.0, 5 * group_idx));
    return static_cast<int>(std::fmod(shifted, 32.0));
}

double GameDataManager::_apply_pct(double base_val, double pct) {
    // Without a percentage the base comes back untouched, so a base of 0 is not raised to the
    // minimum of 1 below.
    if (pct == 0.0) return base_val;
    // The change is cut toward zero before it is added: 57 with 10 percent gains 5 and gives 62. A
    // reduction cannot bring the result below 1.
    return std::max(1.0, base_val + std::trunc(base_val * pct / 100.0));
}

std::string GameDataManager::_fmt_num(double val) {
    const double n = std::nearbyint(val);
    char buf[64];
    // Values within 0.05 of a whole number are shown without a decimal: 3.04 gives "3" and 3.4
    // gives "3.4".
    if (std::fabs(val - n) < 0.05) {
        // Rounding a small negative value gives minus zero, which would print as "-0"; it is
        // replaced by plain zero.
        std::snprintf(buf, sizeof buf, "%.0f", n == 0.0 ? 0.0 : n);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f", val);
    }
    return buf;
}

// Works in a fixed order: base values from the definition, the variance and the plus level, then
// the magic options on top. An item that is no object or is empty gives empty statistics.
ItemStats GameDataManager::compute_item_stats(const bj::value& item) const {
    ItemStats out;
    const bj::object* inst = item.if_object();
    if (!inst || inst->empty()) return out;

    const bj::value* idv = json::first_non_empty(*inst, {"itemId", "item_id", "id", "code", "key"});
    // The id is stored as a string of its own because the trimmed view may point into the
    // temporary text, which ends with this statement.
    const std::string id(idv ? trim(json::text_of(idv)) : std::string_view());
    static const bj::object kEmpty;
    const bj::object* found = id.empty() ? nullptr : resolve_item(id).rec;
    // An unknown item goes on with an empty definition, so its magic options can still add flat,
    // critical and block values.
    const bj::object& def = found ? *found : kEmpty;

    // The definition's type wins whenever the member exists; the instance's type counts only when
    // the definition has none. The same test by presence picks "plus" over "optLevel" below.
    const bj::value* tv = def.contains("type") ? def.if_contains("type") : inst->if_contains("type");
    const std::string type = to_lower(json::text_of(tv));
    const bj::value* var = inst->if_contains("variance");
    const double variance = json::is_empty(var) ? 0.0 : json::try_float(var).value_or(0.0);
    const bj::value* plus_v = inst->contains("plus") ? inst->if_contains("plus") : inst->if_contains("optLevel");
    const double plus = json::is_empty(plus_v) ? 0.0 : static_cast<double>(json::try_int(plus_v).value_or(0));
    const bj::array* blues = json::as_array(inst->if_contains("blues"));
    const bj::object* ranges = json::as_object(def.if_contains("rollRanges"));
    const bj::object* per_plus = json::as_object(def.if_contains("perPlus"));
    // Pointing at the empty object spares the code below its null checks.
    if (!ranges) ranges = &kEmpty;
    if (!per_plus) per_plus = &kEmpty;

    auto increase = [&](std::string_view key) {
        const bj::value* l = per_plus->if_contains(key);
        return l ? json::try_float(l).value_or(0.0) : 0.0;
    };
    auto stat = [&](std::string_view key, double c) {
        const double l = increase(key);
        // Whole-number stats are cut twice, first the gain and then the sum. A durability of 61.9
        // with 2.5 per plus at +3 gives trunc(61.9 + 7) = 68, while a stat that keeps its fraction
        // would give 69.4.
        out.set(key, is_int_stat(key) ? std::trunc(c + std::trunc(l * plus)) : c + l * plus);
    };

    // Remembers the keys that belong to a roll group, so that the loop over the remaining ranges
    // does not overwrite them with their minimum.
    std::vector<std::string_view> handled;
    for (const RollType& rt : ROLL_GROUPS) {
        if (rt.type != type) continue;
        for (int g = 0; g < rt.count; ++g) {
            // The roll becomes a fraction from 0 to 1, with 31 as the full roll. Without a
            // variance it is 0, so the stats take their minimum.
            const double f = variance > 0.0 ? _roll_group_val(variance, g) / 31.0 : 0.0;
            // The whole percentage for the tooltip's badge: a roll of 8 is 8 / 31, shown as 26.
            const double p = std::nearbyint(f * 100.0);
            const RollGroup& grp = rt.groups[g];
            for (int i = 0; i < grp.count; ++i) {
                const std::string_view key = grp.keys[i];
                handled.push_back(key);
                // The percentage is stored beside the stat under a "_pct_" key, and only for an
                // item with a variance. The tooltip takes a missing key as "no badge".
                if (variance > 0.0) out.set(std::string("_pct_") + std::string(key), p);
                // The roll picks a point between the bounds: a range of 100 to 200 with a roll of
                // 8 gives about 125.8 before the plus level is added.
                if (auto r = range_of(ranges->if_contains(key))) stat(key, r->first + (r->second - r->first) * f);
            }
        }
    }
    // Ranges outside the type's roll groups take their minimum plus the gain of the plus level.
    // For a type without roll groups that holds for the whole table.
    for (const auto& kv : *ranges) {
        if (std::find(handled.begin(), handled.end(), kv.key()) != handled.end()) continue;
        if (auto r = range_of(&kv.value())) stat(kv.key(), r->first);
    }

    // Percentages are summed first and applied once after the loop, because each application cuts
    // the fraction. Two options of 5 percent on 50 give 55 together, but would give 54 one after
    // the other.
    double dura_pct = 0, hit_pct = 0, parry_pct = 0, crit_bonus = 0, block_bonus = 0;
    if (blues)
        for (const bj::value& e : *blues) {
            const bj::object* eo = e.if_object();
            if (!eo) continue;
            const BlueOption o = read_blue(*eo, magic_opts, false);
            const std::string_view code = o.effect;
            const double v = o.amount;
            bool flat = false;
            for (const auto& [eff, key] : FLAT_BY_EFFECT)
                if (eff == code) {
                    out.set(key, out.value(key) + v);
                    flat = true;
                    break;
                }
            // A flat code is fully handled by its table, so it skips the percentage codes.
            if (flat) continue;
            // "dura" stands for a gain or a loss; "DEC" in the option's name marks the loss. Here
            // the name can come only from the option table, so a code without a table name counts
            // as a gain.
            if (code == "duru" || (code == "dura" && !contains(o.name, "DEC")))
                dura_pct += v;
            else if (code == "dura")
                dura_pct -= v;
            else if (code == "hr" || code == "hra")
                hit_pct += v;
            else if (code == "er" || code == "era")
                parry_pct += v;
            else if (code == "cri")
                crit_bonus += v;
            else if (code == "bri")
                block_bonus += v;
        }

    // The three percentages change a stat the item already has and do not create one.
    if (const double* d = out.find("durability")) out.set("durability", _apply_pct(*d, dura_pct));
    if (const double* d = out.find("attackRate")) out.set("attackRate", _apply_pct(*d, hit_pct));
    if (const double* d = out.find("parryRatio")) out.set("parryRatio", _apply_pct(*d, parry_pct));
    // Unlike the percentages, these bonuses are plain amounts and are set even when the item had
    // no such stat. A sum of zero or less changes nothing.
    if (crit_bonus > 0) out.set("critRating", out.value("critRating") + crit_bonus);
    if (block_bonus > 0) out.set("blockRatio", out.value("blockRatio") + block_bonus);
    return out;
}

// Runs in two passes: the first sums the amounts per label, the second turns the finished sums
// into texts. An item without options gives an empty list.
std::vector<SourceText> GameDataManager::get_item_blue_texts(const bj::value& item) const {
    std::vector<SourceText> lines;
    const bj::object* inst = item.if_object();
    if (!inst || inst->empty()) return lines;
    const bj::array* blues = json::as_array(inst->if_contains("blues"));
    if (!blues || blues->empty()) return lines;

    // One line per label, its amounts summed, in first-seen order. The
    // label is our row (its amount "{n}"), else the data's option name or
    // the option's id, shown as given.
    struct Line {
        std::string key;  // the Turkish label, for the sum
        std::string row, name, id;
        double sum = 0.0;
    };
    // A plain list keeps the first-seen order, and a linear search finds the matching label.
    std::vector<Line> totals;
    for (const bj::value& e : *blues) {
        const bj::object* eo = e.if_object();
        if (!eo) continue;
        const BlueOption o = read_blue(*eo, magic_opts, true);
        std::string code = o.effect;
        // The same rule as in compute_item_stats: a "dura" that is no decrease takes the label of
        // "duru", so both add up on one line. A decrease keeps its own label, which carries the
        // minus sign.
        if (code == "dura" && !contains(o.name, "DEC")) code = "duru";
        Line l;
        for (const auto& [eff, label] : BLUE_LABELS_TR)
            if (eff == code) {
                l.row = label;
                break;
            }
        // The underscores go last because the two patterns before them contain one.
        // "MATTR_FOO_BAR_SET" becomes "FOO_BAR", then "FOO BAR" and finally "Foo Bar".
        if (l.row.empty() && !o.name.empty())
            l.name = title_case(replace_all(replace_all(replace_all(o.name, "MATTR_", ""), "_SET", ""), "_", " "));
        // The id is the last resort, used when there is neither a label nor a name left after the
        // clean-up.
        if (l.row.empty() && l.name.empty()) l.id = o.id_text;
        // The three forms of the key keep options without a label apart by name or by id, so
        // unrelated options are not summed together.
        l.key = !l.row.empty() ? l.row : !l.name.empty() ? l.name + " +{n}" : "Büyü Özelliği #" + l.id + " +{n}";
        auto it = std::find_if(totals.begin(), totals.end(), [&](const Line& t) { return t.key == l.key; });
        if (it == totals.end()) {
            totals.push_back(std::move(l));
            // Adding to the list may move its elements and leaves the old iterator unusable, so it
            // is set anew to the added line.
            it = totals.end() - 1;
        }
        it->sum += o.amount;
    }
    for (const Line& l : totals) {
        const QString n = QString::fromStdString(_fmt_num(l.sum));
        // The amount goes in as an argument, so the text with its "{1}" stays the same whatever
        // the number is. The two fallbacks below pass the name and the id as arguments for the
        // same reason.
        if (!l.row.empty())
            lines.emplace_back(QString::fromStdString(replace_all(l.row, "{n}", "{1}")), std::vector<SourceText::Arg>{plain(n)});
        else if (!l.name.empty())
            lines.emplace_back(QStringLiteral("{1} +{2}"), std::vector<SourceText::Arg>{plain(QString::fromStdString(l.name)), plain(n)});
        else
            lines.emplace_back(QStringLiteral("Büyü Özelliği #{1} +{2}"),
                               std::vector<SourceText::Arg>{plain(QString::fromStdString(l.id)), plain(n)});
    }
    return lines;
}

// Gives the lines in Turkish whatever the reader's language is; get_item_blue_texts is the form
// that can still be translated.
std::vector<std::string> GameDataManager::get_item_blue_lines(const bj::value& item) const {
    std::vector<std::string> lines;
    for (const SourceText& t : get_item_blue_texts(item)) lines.push_back(t.turkish().toStdString());
    return lines;
}

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The words are Turkish source texts. A kind missing from the table is passed on as given, so new
// kinds still show something.
SourceText item_kind_text(const QString& type) {
    // The data's kinds of item by the words the loot page's categories use.
    static const std::pair<const char*, const char*> words[] = {
        {"weapon", "Silah"},          {"armor", "Zırh"},           {"shield", "Kalkan"},
        {"accessory", "Takı"},        {"elixir", "Elixir & Toz"},  {"powder", "Elixir & Toz"},
        {"magicstone", "Simya Taşı"}, {"attrstone", "Simya Taşı"}, {"consumable", "Pot & İksir"},
        {"ammo", "Pot & İksir"},      {"petConsumable", "Pet & Binek"}, {"petScroll", "Pet & Binek"},
        {"growthPetFlute", "Pet & Binek"}, {"mount", "Pet & Binek"}, {"avatar", "Avatar"},
        {"material", "Materyal"}};
    // The keys are compared without regard to case. The words hold Turkish letters, so they are
    // decoded as UTF-8.
    for (const auto& [key, word] : words)
        if (type.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return SourceText(QString::fromUtf8(word));
    return as_given(type);
}

// Several names of one slot share a word, as "ring", "ring1" and "ring2" do. "weapon" and "shield"
// carry the same words as in item_kind_text, which lets the tooltip recognise a repeated word.
SourceText item_slot_text(const QString& slot) {
    static const std::pair<const char*, const char*> words[] = {
        {"weapon", "Silah"},       {"shield", "Kalkan"},      {"head", "Kask"},        {"helmet", "Kask"},
        {"chest", "Gövde"},        {"body", "Gövde"},         {"legs", "Pantolon"},    {"hands", "Eldiven"},
        {"feet", "Ayakkabı"},      {"foot", "Ayakkabı"},      {"shoulders", "Omuzluk"}, {"shoulder", "Omuzluk"},
        {"earring", "Küpe"},       {"neck", "Kolye"},         {"necklace", "Kolye"},   {"ring", "Yüzük"},
        {"ring1", "Yüzük"},        {"ring2", "Yüzük"}};
    for (const auto& [key, word] : words)
        if (slot.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return SourceText(QString::fromUtf8(word));
    return as_given(slot);
}

// Collects the card's pieces in display order and joins them at the end: name, seal, kind and
// degree, figures, magic options and price. An item that is no object or is empty gives an empty
// text.
SourceText item_tooltip_text(const GameDataManager& gd, const bj::value& item) {
    const bj::object* inst = item.if_object();
    if (!inst || inst->empty()) return {};
    // The id members are tried in the same order as in compute_item_stats, so the name and the
    // figures describe the same item.
    const bj::value* idv = json::first_non_empty(*inst, {"itemId", "item_id", "id", "code", "key"});
    const std::string id(idv ? trim(json::text_of(idv)) : std::string_view());
    // The definition below refers into this object, so it has to live until the function ends.
    const std::optional<bj::object> found = gd.get_item(id);
    static const bj::object kEmpty;
    const bj::object& def = found ? *found : kEmpty;

    const bj::value* plus_v = inst->contains("plus") ? inst->if_contains("plus") : inst->if_contains("optLevel");
    const std::int64_t plus = json::is_empty(plus_v) ? 0 : json::try_int(plus_v).value_or(0);
    std::string name = gd.get_item_display_name(id);
    // The instance's own name is used only when the data has no display name for the id.
    if (name.empty()) name = json::text_of(inst->if_contains("name"));

    // The data's words and figures plain (shown escaped: the card is
    // markup), our markup as written; our labels and the gift or event
    // suffix in the reader's language.
    std::vector<SourceText::Arg> parts;
    // This block stays open until the last piece added at the end, so no return may come between
    // the two.
    parts.emplace_back(markup(QStringLiteral("<div style=\"min-width:180px\"><b style=\"color:#F5D76E;font-size:13px\">")));
    parts.emplace_back(item_name_text(q(name)));
    // A plus level of 0 adds an empty piece; level 5 shows as " (+5)".
    parts.emplace_back(plain(q(plus > 0 ? " (+" + std::to_string(plus) + ")" : std::string())));
    parts.emplace_back(markup(QStringLiteral("</b>")));
    if (const bj::value* seal = def.if_contains("seal"); json::truthy(seal))
        parts.emplace_back(concat({markup(QStringLiteral("<br><span style=\"color:#C084FC\">")),
                                   plain(q("Seal of " + json::text_of(seal))), markup(QStringLiteral("</span>"))}));

    // The kind by its word in the reader's language (a key of the data's
    // own as given), then the slot.
    std::vector<SourceText::Arg> kind;
    // Declared outside the test so that the slot can be compared with it. Without a type it stays
    // an empty text.
    SourceText kind_word;
    if (const bj::value* t = def.if_contains("type"); json::truthy(t)) {
        kind_word = item_kind_text(q(json::text_of(t)));
        kind.emplace_back(kind_word);
    }
    // The slot in our words too, unless it is the kind's ("Weapon", not
    // "Weapon · Weapon").
    if (const bj::value* sl = def.if_contains("slot"); json::truthy(sl))
        if (SourceText slot = item_slot_text(q(json::text_of(sl))); slot != kind_word) kind.emplace_back(std::move(slot));
    // Read before the list is moved into the joined text; its content should not be relied on
    // after that.
    const bool has_kind = !kind.empty();
    const bj::value* d = def.if_contains("degree");
    if (has_kind || json::truthy(d)) {
        std::vector<SourceText::Arg> k;
        k.emplace_back(markup(QStringLiteral("<br><span style=\"color:#9CA3AF\">")));
        if (has_kind) k.emplace_back(joined(std::move(kind), QStringLiteral(" · ")));
        // The dot belongs to the degree and appears only when a kind or slot stands before it:
        // "Silah · 8. Derece", or just "8. Derece".
        if (json::truthy(d))
            k.emplace_back(SourceText(QStringLiteral("{1}{2}. Derece"),
                                      {plain(has_kind ? QStringLiteral(" · ") : QString()), plain(q(json::text_of(d)))}));
        k.emplace_back(markup(QStringLiteral("</span>")));
        parts.emplace_back(concat(std::move(k)));
    }

    const ItemStats st = gd.compute_item_stats(item);
    // A figure with its unit in the reader's language ("%10" / "10%"), and
    // the roll's badge beside it.
    auto figure = [](double v, const char* unit) -> SourceText::Arg {
        const QString n = q(GameDataManager::_fmt_num(v));
        // The place of the percent sign depends on the language, so units::percent decides it.
        // Another unit would be put in front of the number, and an empty one adds nothing.
        if (*unit == '%') return units::percent(n);
        return plain(q(unit) + n);
    };
    auto badge = [&](std::string_view key) -> SourceText::Arg {
        // Reads the percentage that compute_item_stats stored for the key. Without it an empty
        // piece is returned, so the callers can add the badge unconditionally.
        const double* p = st.find(std::string("_pct_") + std::string(key));
        if (!p) return plain(QString());
        return concat({markup(QStringLiteral(" <span style=\"color:#60A5FA\">[")),
                       units::percent(q(GameDataManager::_fmt_num(*p))), markup(QStringLiteral("]</span>"))});
    };
    std::vector<SourceText::Arg> rows;
    // The label is a text of its own inside the row, so it is translated apart from the row's
    // pattern.
    auto row = [&rows](const char* label, SourceText::Arg values) {
        rows.emplace_back(SourceText(QStringLiteral("{1}{2}: {3}"),
                                     {markup(QStringLiteral("<br>")), SourceText(QString::fromUtf8(label)), std::move(values)}));
    };
    // The row is left out when both ends are missing; a single missing end is shown as 0. One
    // badge is enough, because both ends come from the same roll group and share its percentage.
    auto pair_row = [&](const char* label, std::string_view lo, std::string_view hi, const char* unit) {
        const double* a = st.find(lo);
        const double* b = st.find(hi);
        if (!a && !b) return;
        row(label, concat({figure(a ? *a : 0, unit), plain(QStringLiteral(" ~ ")), figure(b ? *b : 0, unit), badge(lo)}));
    };
    auto one_row = [&](const char* label, std::string_view key, const char* unit) {
        if (const double* v = st.find(key)) row(label, concat({figure(*v, unit), badge(key)}));
    };
    // The calls set the order of the rows. A stat the item lacks adds no row, so one list serves
    // the different item types.
    pair_row("Fiziksel Saldırı Gücü", "physAtkMin", "physAtkMax", "");
    pair_row("Büyü Saldırı Gücü", "magAtkMin", "magAtkMax", "");
    one_row("Fiziksel Savunma", "physDef", "");
    one_row("Büyü Savunması", "magDef", "");
    one_row("Fiziksel Emilim", "physAbsorb", "");
    one_row("Büyü Emilimi", "magAbsorb", "");
    one_row("Dayanıklılık", "durability", "");
    one_row("Saldırı Oranı", "attackRate", "");
    one_row("Savuşturma Oranı", "parryRatio", "");
    one_row("Blok Oranı", "blockRatio", "");
    one_row("Kritik", "critRating", "");
    // Reinforcement comes in two forms: weapons roll a minimum and a maximum, armor and shields a
    // single value. Both forms use the same labels.
    pair_row("Fiziksel Güçlendirme", "physReinforceMinPct", "physReinforceMaxPct", "%");
    pair_row("Büyü Güçlendirme", "magReinforceMinPct", "magReinforceMaxPct", "%");
    one_row("Fiziksel Güçlendirme", "physReinforcePct", "%");
    one_row("Büyü Güçlendirme", "magReinforcePct", "%");
    // The extra line break sets the figures apart from the header and is added only when there is
    // at least one row.
    if (!rows.empty()) {
        parts.emplace_back(markup(QStringLiteral("<br>")));
        parts.emplace_back(concat(std::move(rows)));
    }

    // These lines show the summed amounts of the options, which are already part of the figures
    // above where compute_item_stats knows their code.
    const std::vector<SourceText> blues = gd.get_item_blue_texts(item);
    if (!blues.empty()) {
        std::vector<SourceText::Arg> b{markup(QStringLiteral("<br>"))};
        for (const SourceText& l : blues) {
            // The data's names and figures are plain arguments: shown as
            // text, never as markup.
            b.emplace_back(concat({markup(QStringLiteral("<br><span style=\"color:#6FA8FF\">")), l,
                                   markup(QStringLiteral("</span>"))}));
        }
        parts.emplace_back(concat(std::move(b)));
    }
    if (const bj::value* sp = def.if_contains("sellPrice"); json::truthy(sp))
        parts.emplace_back(concat({markup(QStringLiteral("<br><br><span style=\"color:#FBBF24\">")),
                                   SourceText(QStringLiteral("Satış Fiyatı: {1} Gold"), {plain(q(json::text_of(sp)))}),
                                   markup(QStringLiteral("</span>"))}));
    // Closes the block opened with the name.
    parts.emplace_back(markup(QStringLiteral("</div>")));
    return concat(std::move(parts));
}

std::string GameDataManager::get_item_tooltip_html(const bj::value& item) const {
    return render(item_tooltip_text(*this, item)).toStdString();
}

}  // namespace orvex
