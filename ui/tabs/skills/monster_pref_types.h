#pragma once

// The monster preference page's fixed tables (the eleven monster types, the
// four preferences a type can take, the three target orders) and the
// classification of a monster into one of the types. Widget-free.
//
// A monster's code is its `code_name` (the server's "itemId" / "code") and,
// when it has none, its `model_key`: the catalogue's ids are model keys, so
// without the fallback a monster picked from the model map would never match
// one the server sends with its model key alone.

#include <QString>
#include <QStringView>
#include <array>

#include "core/world/entity.h"

namespace orvex {

struct MonsterTypeDef {
    const char* key;
    const char* label;  // the Turkish source text beside the type's combo
};

inline constexpr int MONSTER_TYPE_COUNT = 11;
inline constexpr std::array<MonsterTypeDef, MONSTER_TYPE_COUNT> MONSTER_TYPE_DEFS{{
    {"normal", "Normal"},
    {"champion", "Şampiyon"},
    {"giant", "Dev"},
    {"party_normal", "Parti Normal"},
    {"party_champion", "Parti Şampiyonu"},
    {"party_giant", "Parti Devi"},
    {"elite", "Seçkin"},
    {"strong", "Güçlü"},
    {"unique", "Benzersiz / Boss"},
    {"event", "Etkinlik / Opposer"},
    {"job_thief", "Kervan Hırsızı"},
}};

// The preference texts in combo order; the text is the value, whatever the
// display language.
enum MonsterPref : int { PREF_NONE = 0, PREF_PREFER = 1, PREF_IGNORE = 2, PREF_AVOID = 3 };
inline constexpr std::array<const char*, 4> PREF_OPTIONS{{"Yok", "Tercih Et", "Yoksay", "Uzak Dur"}};

struct PriorityModeDef {
    const char* key;
    const char* label;
};
inline constexpr std::array<PriorityModeDef, 3> PRIORITY_MODES{{
    {"attacker", "Düşman (Bize Saldıran)"},
    {"nearest", "En Yakın"},
    {"lowest_hp", "En Düşük Can"},
}};
inline constexpr int DEFAULT_PRIORITY_INDEX = 1;  // "nearest"

// The type's index in MONSTER_TYPE_DEFS, or -1 for an unknown key.
int monster_type_index(QStringView key);
// The option's index in PREF_OPTIONS for exactly its text, or -1.
int pref_option_index(QStringView text);

// The monster's code: its code name when it has a non-empty one, else its
// model key (as stored: not trimmed).
QStringView monster_code(const Entity& ent);

// The monster's type as an index into MONSTER_TYPE_DEFS. Reads the entity
// type, the rarity and the code, letter case ignored; allocates nothing.
int classify_entity_type_index(const Entity& ent);
// The same as the type key.
QString classify_entity_type(const Entity& ent);

}  // namespace orvex
