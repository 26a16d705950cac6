#pragma once

// The demo profiles of `./scripts/run manager`: ORVEX_MANAGER_DEMO_PROFILES=N
// (1 to 50), read at start-up only while no profile file exists, gives N
// profiles "Demo 1" ... "Demo N" on the simulator's accounts demo1 ...
// demoN (password "demo", characters Demo1 ... DemoN), with automatic
// login, start and restart, headless. Widget-free.

#include <QString>
#include <optional>
#include <vector>

#include "manager/bot_profile.h"

namespace orvex {

inline constexpr int DEMO_PROFILES_MAX = 50;

struct DemoProfilesRequest {
    bool set = false;           // the variable is set and not empty
    std::optional<int> count;   // a whole number in 1..50
    QString raw;                // the value as given
};
DemoProfilesRequest demo_profiles_request();

std::vector<BotProfile> make_demo_profiles(int n);

}  // namespace orvex
