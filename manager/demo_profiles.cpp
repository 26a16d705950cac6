/*
 * Reads the demo request from the environment and builds the profiles; keeping the raw text beside
 * the parsed count lets a caller tell an unset variable from an unusable value.
 */
#include "manager/demo_profiles.h"

namespace orvex {

DemoProfilesRequest demo_profiles_request() {
    DemoProfilesRequest r;
    r.raw = qEnvironmentVariable("ORVEX_MANAGER_DEMO_PROFILES");
    r.set = !r.raw.isEmpty();
    if (!r.set) return r;
    bool ok = false;
    const int n = r.raw.trimmed().toInt(&ok, 10);
    // " 12 " gives 12; "0", "51" and "abc" leave count empty while set stays true.
    if (ok && n >= 1 && n <= DEMO_PROFILES_MAX) r.count = n;
    return r;
}

std::vector<BotProfile> make_demo_profiles(int n) {
    std::vector<BotProfile> out;
    for (int i = 1; i <= n; ++i) {
        BotProfile p = BotProfile::make(QStringLiteral("Demo %1").arg(i), QStringLiteral("demo%1").arg(i),
                                        QStringLiteral("demo"));
        p.char_name = QStringLiteral("Demo%1").arg(i);
        p.auto_login = p.auto_start = p.auto_restart = true;
        p.start_minimized = true;
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace orvex
