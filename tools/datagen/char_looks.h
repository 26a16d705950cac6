#pragma once

// The character looks the demo world has active: the data generator marks
// them "shipped" in its creation catalogue. One list, so that a server
// stand-in can check a new character's style against the same looks.

#include <string_view>

namespace orvex::datagen {

struct ShippedLook {
    std::string_view key;
    std::string_view race;
    std::string_view gender;
};

inline constexpr ShippedLook SHIPPED_LOOKS[] = {
    {"chinaman_adventurer", "chinese", "male"},
    {"chinawoman_adventurer", "chinese", "female"},
    {"europeman_knight", "european", "male"},
    {"europewoman_adventurer", "european", "female"},
    {"europeman_warrior", "european", "male"},
};

// Whether `key` is an active look of that race and gender (all compared as
// given: the simulator lower-cases before asking).
constexpr bool is_shipped_look(std::string_view key, std::string_view race, std::string_view gender) {
    for (const ShippedLook& l : SHIPPED_LOOKS)
        if (l.key == key && l.race == race && l.gender == gender) return true;
    return false;
}

}  // namespace orvex::datagen
