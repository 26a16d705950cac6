/*
 * Installs test callbacks as the source of reference data and checks what a client makes of their
 * answers. ScopedReferenceData sets the source for the length of one test and puts an empty one in
 * its place at the end. The first test sends a zone entry and a combat event through the
 * dispatcher and then resolves a chat key; the second lets the template load throw and expects the
 * bare key back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "core/client/reference_data.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

namespace bj = boost::json;

struct ScopedReferenceData {
    explicit ScopedReferenceData(ReferenceDataSource s) { set_reference_data_source(std::move(s)); }
    // Runs even when an ASSERT leaves the test early. Without it the callbacks would outlive the
    // test, and one of them holds a reference to its local `loads`.
    ~ScopedReferenceData() { set_reference_data_source({}); }
};

// Skill names, portraits and chat templates come from the injected source,
// not from the game data store or the asset pack.
TEST(ReferenceData, TheDispatcherReadsTheInjectedSource) {
    ReferenceDataSource src;
    src.skill_display_name = [](const QString& id) { return id == u"SKILL_FIRE" ? QStringLiteral("Ateş") : QString(); };
    src.portrait_icon = [](const QString& style, int, const QString& race, const QString&) {
        return QStringLiteral("portrait:") + style + QLatin1Char(':') + race;
    };
    src.chat_templates = [] { return bj::object{{"sys.greet", "Hello {name}"}}; };
    ScopedReferenceData scoped(std::move(src));

    test::DispatchFixture f;
    f.feed("zone.init", R"({"zoneId": "jangan", "self": {"entityId": 555, "style": "s1", "race": "European"}})");
    // Only the style is pinned; the race text that follows it is left open.
    EXPECT_TRUE(f.ws.stats.portrait_icon.startsWith(QStringLiteral("portrait:s1:"))) << f.ws.stats.portrait_icon.toStdString();

    // The target 555 is the entityId from the zone entry, so this is a hit on the player, with
    // 1234 as the attacker.
    f.feed("combat.event", R"({"kind": "skill", "src": 1234, "dst": 555, "dmg": 7, "skillId": "SKILL_FIRE"})");
    ASSERT_TRUE(f.ws._last_attacker.has_value());
    EXPECT_EQ(f.ws._last_attacker->skill, QStringLiteral("Ateş"));

    const bj::value params = bj::parse(R"({"name": "Ada"})");
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("sys.greet"), &params), QStringLiteral("Hello Ada"));
}

TEST(ReferenceData, DamagedChatTemplatesLeaveEveryKeyAsItself) {
    ReferenceDataSource src;
    int loads = 0;
    src.chat_templates = [&loads]() -> std::optional<bj::object> {
        ++loads;
        throw std::runtime_error("damaged entry");
    };
    ScopedReferenceData scoped(std::move(src));
    test::DispatchFixture f;
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("sys.greet")), QStringLiteral("sys.greet"));
    EXPECT_EQ(f.ws._resolve_chat_i18n(QStringLiteral("sys.greet")), QStringLiteral("sys.greet"));
    EXPECT_EQ(loads, 1) << "the templates are read once for the life of the client";
}

}  // namespace
}  // namespace orvex
