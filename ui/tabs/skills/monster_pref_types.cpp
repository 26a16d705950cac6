#include "ui/tabs/skills/monster_pref_types.h"

namespace orvex {

namespace {

bool has(QStringView text, const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); }

enum : int {
    T_NORMAL,
    T_CHAMPION,
    T_GIANT,
    T_PARTY_NORMAL,
    T_PARTY_CHAMPION,
    T_PARTY_GIANT,
    T_ELITE,
    T_STRONG,
    T_UNIQUE,
    T_EVENT,
    T_JOB_THIEF,
};

}  // namespace

int monster_type_index(QStringView key) {
    for (int i = 0; i < MONSTER_TYPE_COUNT; ++i)
        if (key == QLatin1String(MONSTER_TYPE_DEFS[std::size_t(i)].key)) return i;
    return -1;
}

int pref_option_index(QStringView text) {
    for (int i = 0; i < int(PREF_OPTIONS.size()); ++i)
        if (text == QString::fromUtf8(PREF_OPTIONS[std::size_t(i)])) return i;
    return -1;
}

QStringView monster_code(const Entity& ent) {
    if (ent.code_name && !ent.code_name->isEmpty()) return QStringView(*ent.code_name);
    return QStringView(ent.model_key);
}

int classify_entity_type_index(const Entity& ent) {
    const QStringView rarity(ent.rarity);
    if (QStringView(ent.entity_type).compare(QLatin1String("unique"), Qt::CaseInsensitive) == 0 ||
        has(rarity, "unique") || has(rarity, "boss"))
        return T_UNIQUE;
    if (has(rarity, "thief") || has(rarity, "job") || has(rarity, "caravan") || has(rarity, "opposer"))
        return has(rarity, "thief") || has(rarity, "caravan") ? T_JOB_THIEF : T_EVENT;
    if (has(rarity, "event") || monster_code(ent).startsWith(QLatin1String("mob_ev_"), Qt::CaseInsensitive))
        return T_EVENT;
    if (has(rarity, "elite")) return T_ELITE;
    if (has(rarity, "strong")) return T_STRONG;
    const bool party = has(rarity, "party") || has(rarity, "pt");
    if (has(rarity, "giant")) return party ? T_PARTY_GIANT : T_GIANT;
    if (has(rarity, "champion") || has(rarity, "champ")) return party ? T_PARTY_CHAMPION : T_CHAMPION;
    return party ? T_PARTY_NORMAL : T_NORMAL;
}

QString classify_entity_type(const Entity& ent) {
    return QString::fromLatin1(MONSTER_TYPE_DEFS[std::size_t(classify_entity_type_index(ent))].key);
}

}  // namespace orvex
