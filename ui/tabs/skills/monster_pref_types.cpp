/*
 * Sorts a monster into one of the eleven types by its entity type, the words in its rarity and its
 * code. words_in gathers the words into one bit mask, and classify_entity_type_index tests that
 * mask in a fixed order, so the first test that holds decides when several words are present. The
 * result is a position in MONSTER_TYPE_DEFS, which the page also uses to find the type's
 * preference.
 */
#include "ui/tabs/skills/monster_pref_types.h"

#include <string_view>

namespace orvex {

namespace {

// The words the classification looks for in a rarity, letter case ignored
// as Qt ignores it (each UTF-16 unit folded on its own; no surrogate folds
// to ASCII). One pass over the text marks every word found: the engine
// classifies every candidate of every target search.
enum Word : unsigned {
    // One bit a word, so a rarity can carry several at once.
    W_UNIQUE = 1u << 0,
    W_BOSS = 1u << 1,
    W_THIEF = 1u << 2,
    W_JOB = 1u << 3,
    W_CARAVAN = 1u << 4,
    W_OPPOSER = 1u << 5,
    W_EVENT = 1u << 6,
    W_ELITE = 1u << 7,
    W_STRONG = 1u << 8,
    W_PARTY = 1u << 9,
    W_PT = 1u << 10,
    W_GIANT = 1u << 11,
    W_CHAMPION = 1u << 12,
    W_CHAMP = 1u << 13,
};

char16_t fold_unit(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    // A unit beyond ASCII can still fold to a letter of the words: the long s (U+017F) counts as
    // "s".
    return char16_t(QChar::toCaseFolded(c));
}

unsigned words_in(QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    // The word's first letter has matched at `i`: the rest of it?
    const auto at = [p, n](qsizetype i, std::string_view w) {
        // Checked first, so the loop below stays inside the text.
        if (n - i < qsizetype(w.size())) return false;
        for (std::size_t k = 1; k < w.size(); ++k)
            if (fold_unit(p[i + qsizetype(k)]) != char16_t(w[k])) return false;
        return true;
    };
    unsigned found = 0;
    // Tries every position and asks for no word borders: "PARTY_GIANT" sets W_PARTY at 0 and
    // W_GIANT at 6, and "partygiant" sets the same two bits.
    for (qsizetype i = 0; i < n; ++i) {
        switch (fold_unit(p[i])) {
            case u'u': if (at(i, "unique")) found |= W_UNIQUE; break;
            case u'b': if (at(i, "boss")) found |= W_BOSS; break;
            case u't': if (at(i, "thief")) found |= W_THIEF; break;
            case u'j': if (at(i, "job")) found |= W_JOB; break;
            case u'o': if (at(i, "opposer")) found |= W_OPPOSER; break;
            case u's': if (at(i, "strong")) found |= W_STRONG; break;
            case u'g': if (at(i, "giant")) found |= W_GIANT; break;
            case u'c':
                if (at(i, "caravan")) found |= W_CARAVAN;
                // "champion" sets both bits, "champ" alone just W_CHAMP.
                if (at(i, "champ")) found |= W_CHAMP | (at(i, "champion") ? W_CHAMPION : 0u);
                break;
            case u'e':
                if (at(i, "event")) found |= W_EVENT;
                if (at(i, "elite")) found |= W_ELITE;
                break;
            case u'p':
                if (at(i, "party")) found |= W_PARTY;
                if (at(i, "pt")) found |= W_PT;
                break;
            default: break;
        }
    }
    return found;
}

// In the order of MONSTER_TYPE_DEFS, because these values index that table directly: T_NORMAL is 0
// and T_JOB_THIEF is 10. A type added or moved in one place must be added or moved in the other.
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

// The index is also the MonsterPref value: "Yoksay" gives 2, which is PREF_IGNORE.
int pref_option_index(QStringView text) {
    for (int i = 0; i < int(PREF_OPTIONS.size()); ++i)
        if (text == QString::fromUtf8(PREF_OPTIONS[std::size_t(i)])) return i;
    return -1;
}

// The view points into `ent` and must not outlive it.
QStringView monster_code(const Entity& ent) {
    if (ent.code_name && !ent.code_name->isEmpty()) return QStringView(*ent.code_name);
    return QStringView(ent.model_key);
}

int classify_entity_type_index(const Entity& ent) {
    const unsigned words = words_in(ent.rarity);
    const auto has = [words](unsigned w) { return (words & w) != 0; };
    // Folding keeps the length, so only a six-letter type can be "unique".
    if ((ent.entity_type.size() == 6 &&
         QStringView(ent.entity_type).compare(QLatin1String("unique"), Qt::CaseInsensitive) == 0) ||
        has(W_UNIQUE) || has(W_BOSS))
        return T_UNIQUE;
    // A thief or a caravan outranks the other two words; "job" or "opposer" without them counts as
    // an event.
    if (has(W_THIEF) || has(W_JOB) || has(W_CARAVAN) || has(W_OPPOSER))
        return has(W_THIEF) || has(W_CARAVAN) ? T_JOB_THIEF : T_EVENT;
    // Comes after the unique test, so a "mob_ev_" monster whose rarity says "unique" stays
    // T_UNIQUE.
    if (has(W_EVENT) || monster_code(ent).startsWith(QLatin1String("mob_ev_"), Qt::CaseInsensitive)) return T_EVENT;
    if (has(W_ELITE)) return T_ELITE;
    if (has(W_STRONG)) return T_STRONG;
    // Party splits just the normal, champion and giant types: "Party Champion" gives 4, while
    // "Party Elite" has already left as T_ELITE.
    const bool party = has(W_PARTY) || has(W_PT);
    if (has(W_GIANT)) return party ? T_PARTY_GIANT : T_GIANT;
    if (has(W_CHAMPION) || has(W_CHAMP)) return party ? T_PARTY_CHAMPION : T_CHAMPION;
    return party ? T_PARTY_NORMAL : T_NORMAL;
}

QString classify_entity_type(const Entity& ent) {
    // Needs no range check: the index is one of the T_ values, 0 to 10.
    return QString::fromLatin1(MONSTER_TYPE_DEFS[std::size_t(classify_entity_type_index(ent))].key);
}

}  // namespace orvex
