#include <gtest/gtest.h>

#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

// The world operations fire the client's own slots, read at each call: a
// slot set, replaced or cleared after the first message is the one called.
TEST(ClientSlots, WorldOperationsFireTheSlotsAsTheyStandAtTheCall) {
    test::DispatchFixture f;
    const char* zone = R"({"zoneId": "jangan", "self": {"entityId": 555, "name": "Hero"}})";
    f.feed("zone.init", zone);
    const int before = f.stats_updates;
    EXPECT_GT(before, 0);

    QStringList calls;
    f.ws.on_stats_update = [&](const CharacterStats& s) { calls << QStringLiteral("stats ") + s.name; };
    f.ws.on_inventory_update = [&](const boost::json::object&) { calls << QStringLiteral("inventory"); };
    f.ws.on_target_lost = [&](std::optional<qint64> id) { calls << QStringLiteral("lost %1").arg(id.value_or(-1)); };
    f.feed("zone.init", zone);
    EXPECT_TRUE(calls.contains(QStringLiteral("stats Hero"))) << calls.join(u'|').toStdString();
    EXPECT_EQ(f.stats_updates, before) << "the replaced slot is not called any more";

    calls.clear();
    f.ws.on_stats_update = nullptr;
    f.feed("zone.init", zone);
    EXPECT_FALSE(calls.contains(QStringLiteral("stats Hero")));
}

}  // namespace
}  // namespace orvex
