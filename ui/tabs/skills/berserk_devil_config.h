#pragma once

// The berserk and devil's spirit rules of one panel (`BerserkDevilConfig`),
// as the panel holds them and as the skills record stores them; the
// remaining-time text and the two status lines of the one-second tick. No
// widgets here.

#include <QString>
#include <array>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>

#include "core/i18n/source_text.h"
#include "core/world/character_stats.h"

namespace orvex::skills {

struct BdTier {
    const char* key;    // the client's tier word
    const char* label;  // the box's text
};

inline constexpr std::array<BdTier, 9> BD_TIERS{{
    {"champion", "Şampiyon (Champion)"},
    {"giant", "Dev (Giant)"},
    {"party_normal", "Parti Normal"},
    {"party_champion", "Parti Şampiyonu"},
    {"party_giant", "Parti Devi"},
    {"elite", "Seçkin (Elite)"},
    {"strong", "Güçlü (Strong)"},
    {"event", "Etkinlik (Event)"},
    {"unique", "Benzersiz (Unique)"},
}};

struct BerserkDevilConfig {
    bool enabled = false;
    bool attackers_enabled = false;
    // The attackers that call for Berserk: the page's box and a stored
    // record both hold it within these.
    static constexpr int ATTACKERS_LEAST = 1;
    static constexpr int ATTACKERS_MOST = 20;
    int attackers_min = 3;
    bool full_enabled = false;
    bool even_no_attackers = false;
    std::array<bool, 9> mobs{};  // in the order of BD_TIERS
    // Keys of a stored record that name no widget, kept in their order.
    boost::json::object kept;

    // The 14 keys in order, then the kept keys.
    boost::json::object to_json() const;
    // Takes a stored record key by key: flags by the truth rule,
    // "attackers_min" as a whole number held within the bounds; missing keys
    // leave their values. A value that is not a record changes nothing and
    // gives false; `unreadable` is called with the key of a value that does
    // not convert (it is skipped, the other keys still apply).
    bool apply(const boost::json::value& stored, const std::function<void(std::string_view key)>& unreadable = {});
    bool operator==(const BerserkDevilConfig&) const = default;
};

// The status lines; `stats` null counts as not connected. What is left of
// a timer shows in its two largest units, to the second (half to even).
SourceText berserk_status_line(const CharacterStats* stats, double now);
SourceText devil_status_line(const CharacterStats* stats, double now);
// Whether the status says the power can be switched on now: berserk at full
// points and not active; the devil's spirit worn, neither active nor cooling
// down, its awakening not run out. Connected only (`stats` not null).
bool berserk_ready(const CharacterStats* stats, double now);
bool devil_ready(const CharacterStats* stats, double now);

}  // namespace orvex::skills
