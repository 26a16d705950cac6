// The zone's title for people: the game's name of a known key in any
// letter case and with blanks around it, an unknown key with a leading
// capital, a blank key a dash; never the lower-case id of a known zone.

#include <gtest/gtest.h>

#include "core/nav/zone_title.h"

namespace orvex {
namespace {

TEST(ZoneTitle, KnownKeysUnknownKeysAndBlanks) {
    struct Case {
        const char* key;
        const char* want;
    };
    const Case cases[] = {
        {"jangan", "Jangan"},
        {"DONWHANG", "Donwhang"},
        {"  hotan ", "Hotan"},
        {"europe", "Europe"},
        {"sook_ctf", "Capture the Flag (So-Ok)"},
        {"Zealot_Hideout", "Zealots Hideout"},
        {"survival_colosseum", "Survival Arena"},
        {"arena_1v1", "Arena 1v1"},
        {"new_FIELD", "New_field"},
        {"x", "X"},
        {"çayır", "Çayır"},
        {"", "—"},
        {"   ", "—"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zone_title(QString::fromUtf8(c.key)), QString::fromUtf8(c.want)) << c.key;
}

}  // namespace
}  // namespace orvex
