#pragma once

// The supervisor's look-ups over a test's profile list, in Turkish, as the
// window answers them over its own list.

#include <QStringList>
#include <vector>

#include "manager/bot_supervisor.h"

namespace orvex::test {

inline BotSupervisor::Hooks profile_list_hooks(const std::vector<BotProfile>& profiles) {
    BotSupervisor::Hooks h;
    h.find_profile = [&profiles](const QString& uid) -> const BotProfile* {
        for (const BotProfile& p : profiles)
            if (p.uid == uid) return &p;
        return nullptr;
    };
    h.profile_uids = [&profiles] {
        QStringList out;
        for (const BotProfile& p : profiles) out << p.uid;
        return out;
    };
    h.language = [] { return QStringLiteral("tr"); };
    return h;
}

}  // namespace orvex::test
