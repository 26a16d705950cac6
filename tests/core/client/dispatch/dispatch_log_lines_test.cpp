// Server texts quoted in log lines: a name, zone or reason with a line
// break or a NUL must not start a line of its own in the console.

#include <gtest/gtest.h>

#include <string>

#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// A text that forges a console line: a line break, a marker, a NUL.
constexpr const char* kForged = R"("Ali\n[12:00:00] [+] Giriş Başarılı!\u0000x")";
// What a log line shows of it.
const QString kShown = QStringLiteral("Ali [12:00:00] [+] Giriş Başarılı! x");

bool has_control(const QString& line) {
    for (const QChar c : line)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// `@` in a template stands for the forged text.
std::string with_forged(const char* templ) {
    std::string out(templ);
    for (std::size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + 1)) {
        out.replace(at, 1, kForged);
        at += std::string(kForged).size() - 1;
    }
    return out;
}

TEST(DispatchLogLines, ServerTextsStayOnTheirOwnLine) {
    struct Case {
        const char* frame;  // one whole message; `@` is the forged text
    };
    const Case cases[] = {
        {R"({"t": "hello", "d": {"build": @}})"},
        {R"({"t": "zone.init", "d": {"zoneId": "jangan", "zoneName": @}})"},
        {R"({"t": "zone.init", "d": {"zoneId": @}})"},
        {R"({"t": "world.ready", "d": {"hp": @, "mp": 5}})"},
        {R"({"t": "world.ready", "d": {"hp": 5, "mp": @}})"},
        {R"({"t": "world.activate", "d": {"loadMs": @}})"},
        {R"({"t": @, "d": 1})"},                                    // an unknown type
        {R"({"t": "kick", "d": {"reason": @}})"},
        {R"({"t": "item.enhanced", "d": {"plus": @, "success": true}})"},
        {R"({"t": "item.enhanced", "d": {"plus": @}})"},
        {R"({"t": "shop.info", "d": {"name": @}})"},
        {R"({"t": "caravan.state", "d": {"state": @}})"},
        {R"({"t": "trade.leash", "d": {"on": true, "distance": @}})"},
        {R"({"t": "trade.safe_notice", "d": {"text": @}})"},
        {R"({"t": "revive.offer", "d": {"casterName": @}})"},
        {R"({"t": "cast.start", "d": {"id": 555, "groupId": @}})"},
        {R"({"t": "err", "d": {"code": @, "msg": "x"}})"},
        {R"({"t": "err", "d": {"code": 4, "msg": @}})"},
        {R"({"t": "guild.invited", "d": {"guildName": @, "fromName": "B"}})"},
        {R"({"t": "guild.invited", "d": {"guildName": "G", "fromName": @}})"},
        {R"({"t": "entity.job", "d": {"id": 555, "job": "hunter", "name": @}})"},
        {R"({"t": "entity.job", "d": {"id": 555, "job": @}})"},
        {R"({"t": "job.cast", "d": {"state": "cancel", "reason": @}})"},
        {R"({"t": "job.cancel", "d": {"reason": @}})"},
        {R"({"t": "party.invite", "d": {"inviter": @}})"},
        {R"({"t": "party.matchApplication", "d": {"name": @, "level": 3}})"},
        {R"({"t": "party.matchApplication", "d": {"name": "A", "race": @}})"},
        {R"({"t": "skill.learned", "d": {"skill": @}})"},
        {R"({"t": "mastery.raised", "d": {"mastery": @}})"},
        {R"({"t": "progress.levelUp", "d": {"level": @}})"},
        {R"({"t": "trade.result", "d": {"outcome": "refused", "why": @}})"},
        {R"({"t": "combat.event", "d": {"kind": "attack", "src": 9, "dst": 555, "skillId": @, "dmg": 3}})"},
        {R"({"t": "combat.event", "d": {"kind": "attack", "src": @, "dst": 555, "dmg": 3}})"},
        {R"({"t": "combat.event", "d": {"kind": "attack", "src": 555, "dst": 9, "dmg": @}})"},
        {R"({"t": "combat.event", "d": {"kind": "attack", "src": 9, "dst": 555, "lethal": true, "killerName": @}})"},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.stats.entity_id = 555;
        f.ws.auto_accept_revive = false;
        f.put(9);
        const std::string frame = with_forged(c.frame);
        f.frame(frame.c_str());
        bool quoted = false;
        for (const QString& line : f.logs) {
            EXPECT_FALSE(has_control(line)) << frame << "\n" << line.toStdString();
            quoted = quoted || line.contains(kShown, Qt::CaseInsensitive);
        }
        EXPECT_TRUE(quoted) << frame << "\n" << f.logs.join('\n').toStdString();
    }
}

// The names the death line takes from earlier messages: the character's
// own name and the zone.
TEST(DispatchLogLines, TheDeathLineQuotesTheOwnNameAndZonePlainly) {
    DispatchFixture f;
    f.frame(with_forged(R"({"t": "zone.init", "d": {"zoneId": @, "self": {"entityId": 555, "name": @}}})").c_str());
    f.logs.clear();
    f.feed("combat.event", R"({"kind": "attack", "src": 9, "dst": 555, "lethal": true})");
    ASSERT_EQ(f.count_logs_starting(QStringLiteral("[💀 Ölüm Kaydı] ")), 1) << f.logs.join('\n').toStdString();
    const QString line = f.logs.filter(QStringLiteral("Ölüm Kaydı")).first();
    EXPECT_FALSE(has_control(line)) << line.toStdString();
    EXPECT_EQ(line.count(kShown), 2) << line.toStdString();
    // The stored texts stay as the server sent them; the answer to
    // "world.ready" names the zone verbatim.
    EXPECT_TRUE(f.ws.stats.name.contains(QLatin1Char('\n')));
    f.feed("world.ready", "{}");
    ASSERT_FALSE(f.sent.empty());
    EXPECT_EQ(f.sent.back().first, "world.ready");
    EXPECT_NE(f.sent.back().second.find(R"(\n[12:00:00])"), std::string::npos) << f.sent.back().second;
}

}  // namespace
}  // namespace orvex
