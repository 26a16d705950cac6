/*
 * Checks the guild calls of VavUvoWsClient by the frames they send, the log lines they write, the
 * value they return and the client state they change. Most cases are table rows handed to the
 * shared check_requests and check_results helpers, which run them against a harness. The later
 * tests drive a harness by hand: they make the calls, then read what went out through sent() and
 * what was logged through take_logs(). Both a connected and an unconnected harness are used there,
 * since some calls do part of their work without a connection.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;
using Json = VavUvoWsClient::Json;

// Builds an expected log line from the guild prefix and a body. The body is a narrow UTF-8 literal
// with Turkish letters, so it goes through fromUtf8.
QString guild(const char* body) { return QStringLiteral("[🛡️ Lonca] ") + QString::fromUtf8(body); }

// Pins the frame and the log lines of the guild calls. A row holds a name, the call, the expected
// frames and the expected lines; empty lists mean that nothing may be sent or logged. Several
// calls, such as kick, transfer and the queries, send a frame but write no line.
TEST(GuildRequests, FramesAndLines) {
    test::ActionHarness h;
    // Pages below 0 go out as 0, so -1 and -3 both give page 0. Search text, names, the apply
    // message and the intro are trimmed, while the notice keeps its spaces. A null id, a blank
    // name or an empty rank sends nothing, but a blank apply message and an empty notice still go
    // out as "". Ids keep their JSON type: 7 stays a number and "g-7" a text. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so a detour through double would turn it into ...992
    // and fail the row.
    test::check_requests(
        h,
        {
            {"log page", [](auto& ws) { ws.guild_query_log(2); }, {{"guild.query", R"({"op": "log", "page": 2})"}}, {}},
            {"log page below 0", [](auto& ws) { ws.guild_query_log(-1); },
             {{"guild.query", R"({"op": "log", "page": 0})"}}, {}},
            {"rankings", [](auto& ws) { ws.guild_query_rankings(); }, {{"rank.list", R"({"type": "guild"})"}}, {}},
            {"directory null search, page -3", [](auto& ws) { ws.guild_query_directory(QString(), -3); },
             {{"guild.query", R"({"op": "directory", "search": "", "page": 0})"}}, {}},
            {"directory trimmed", [](auto& ws) { ws.guild_query_directory(QStringLiteral("  Dragons "), 1); },
             {{"guild.query", R"({"op": "directory", "search": "Dragons", "page": 1})"}}, {}},
            // Asked without a guild too: the own applications.
            {"apps outside a guild", [](auto& ws) { ws.guild_query_apps(); },
             {{"guild.query", R"({"op": "apps"})"}}, {}},
            {"apply with blank message", [](auto& ws) { ws.guild_apply(Json(7), QStringLiteral("   ")); },
             {{"guild.manage", R"({"op": "apply", "guildId": 7, "message": ""})"}},
             {guild("Lonca başvurusu gönderildi (ID: 7).")}},
            {"apply keeps a text id", [](auto& ws) { ws.guild_apply(Json("g-7"), QStringLiteral(" hi ")); },
             {{"guild.manage", R"({"op": "apply", "guildId": "g-7", "message": "hi"})"}},
             {guild("Lonca başvurusu gönderildi (ID: g-7).")}},
            {"apply null id", [](auto& ws) { ws.guild_apply(Json(nullptr)); }, {}, {}},
            {"apply cancel", [](auto& ws) { ws.guild_apply_cancel(Json(9007199254740993LL)); },
             {{"guild.manage", R"({"op": "applyCancel", "guildId": 9007199254740993})"}},
             {guild("Lonca başvurusu geri çekildi (ID: 9007199254740993).")}},
            {"apply respond", [](auto& ws) { ws.guild_apply_respond(Json("c12"), false); },
             {{"guild.manage", R"({"op": "applyRespond", "targetId": "c12", "accept": false})"}},
             {guild("Başvuru reddedildi (Oyuncu ID: c12).")}},
            {"apply respond null", [](auto& ws) { ws.guild_apply_respond(Json(nullptr), true); }, {}, {}},
            {"recruit", [](auto& ws) { ws.guild_set_recruit(true, QStringLiteral(" Welcome ")); },
             {{"guild.manage", R"({"op": "recruit", "applicationsOpen": true, "intro": "Welcome"})"}},
             {guild("Alım ayarları güncellendi (Başvurular: Açık).")}},
            {"recruit closed", [](auto& ws) { ws.guild_set_recruit(false); },
             {{"guild.manage", R"({"op": "recruit", "applicationsOpen": false, "intro": ""})"}},
             {guild("Alım ayarları güncellendi (Başvurular: Kapalı).")}},
            {"create trimmed", [](auto& ws) { ws.guild_create(QStringLiteral("  Iron Wolves ")); },
             {{"guild.create", R"({"name": "Iron Wolves"})"}}, {guild("'Iron Wolves' loncası kuruluyor...")}},
            {"create blank", [](auto& ws) { ws.guild_create(QStringLiteral("   ")); }, {}, {}},
            {"invite trimmed", [](auto& ws) { ws.guild_invite(QStringLiteral(" Alpha ")); },
             {{"guild.manage", R"({"op": "invite", "name": "Alpha"})"}},
             {guild("'Alpha' oyuncusuna lonca daveti gönderildi.")}},
            {"invite blank", [](auto& ws) { ws.guild_invite(QString()); }, {}, {}},
            {"leave", [](auto& ws) { ws.guild_leave(); }, {{"guild.manage", R"({"op": "leave"})"}},
             {guild("Loncadan ayrılma isteği gönderildi.")}},
            {"disband", [](auto& ws) { ws.guild_disband(); }, {{"guild.manage", R"({"op": "disband"})"}},
             {guild("Lonca dağıtma isteği gönderildi.")}},
            {"kick", [](auto& ws) { ws.guild_kick(Json(44)); },
             {{"guild.manage", R"({"op": "kick", "targetId": 44})"}}, {}},
            {"kick null", [](auto& ws) { ws.guild_kick(Json(nullptr)); }, {}, {}},
            {"set rank", [](auto& ws) { ws.guild_set_rank(Json("c1"), QStringLiteral("officer")); },
             {{"guild.manage", R"({"op": "setRank", "targetId": "c1", "rank": "officer"})"}}, {}},
            {"set rank empty", [](auto& ws) { ws.guild_set_rank(Json("c1"), QString()); }, {}, {}},
            {"transfer", [](auto& ws) { ws.guild_transfer(Json("c1")); },
             {{"guild.manage", R"({"op": "transfer", "targetId": "c1"})"}}, {}},
            {"transfer null", [](auto& ws) { ws.guild_transfer(Json(nullptr)); }, {}, {}},
            {"perms", [](auto& ws) { ws.guild_set_perms(Json(3), 21); },
             {{"guild.manage", R"({"op": "setPerms", "targetId": 3, "perms": 21})"}}, {}},
            {"perms null", [](auto& ws) { ws.guild_set_perms(Json(nullptr), 1); }, {}, {}},
            {"notice as written", [](auto& ws) { ws.guild_set_notice(QStringLiteral("  raid at 9 ")); },
             {{"guild.manage", R"({"op": "notice", "text": "  raid at 9 "})"}}, {}},
            {"empty notice", [](auto& ws) { ws.guild_set_notice(QString()); },
             {{"guild.manage", R"({"op": "notice", "text": ""})"}}, {}},
        });
}

// The rows ending in false are the calls refused before a frame is built: a null guild id, and a
// name that is blank once trimmed. Callers can rely on the returned value to tell such a refusal
// from a request that was sent.
TEST(GuildRequests, ApplyAndCreateTellWhetherTheFrameWentOut) {
    test::ActionHarness h;
    test::check_results(h, {
                               {"apply", [](auto& ws) { return ws.guild_apply(Json(7), QStringLiteral("hi")); }},
                               {"apply null id", [](auto& ws) { return ws.guild_apply(Json(nullptr)); }, false},
                               {"create", [](auto& ws) { return ws.guild_create(QStringLiteral("Kartal")); }},
                               {"create blank", [](auto& ws) { return ws.guild_create(QStringLiteral("  ")); }, false},
                           });
}

// The info query does two things in order: it hands the current guild state to on_guild_state,
// then sends one query chosen by that state. The first part needs no connection, the second does.
TEST(GuildRequests, InfoRefreshesThePanelThenAsksForOneQuery) {
    // The argument false gives a harness without a connection, so the callback must still run
    // while no frame appears.
    test::ActionHarness offline(false);
    // Both harnesses below append to this one vector, so its count runs on through the whole test.
    std::vector<bj::object> shown;
    offline.ws->on_guild_state = [&](const bj::object& s) { shown.push_back(s); };
    offline.ws->guild_query_info();
    // An ASSERT, because the next line reads shown[0] and must not run on an empty vector.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], offline.ws->guild_state);
    EXPECT_TRUE(offline.sent().empty());

    test::ActionHarness h;
    h.ws->on_guild_state = [&](const bj::object& s) { shown.push_back(s); };
    h.ws->guild_query_info();  // no guild: the directory
    auto f = h.sent();
    ASSERT_EQ(f.size(), 1u);
    // Boost.JSON compares objects without regard to key order. ordered() turns the data into text
    // that keeps the order, so this check also fails when the keys are sent in another sequence.
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"op": "directory", "search": "", "page": 0})")));

    // A filled "guild" entry is what moves the info query from the directory to the log.
    h.ws->guild_state["guild"] = bj::object{{"name", "Iron Wolves"}, {"id", 5}};
    h.ws->guild_query_info();  // in a guild: its log
    // The applications are asked for separately; the info query does not fetch them by itself.
    h.ws->guild_query_apps();
    f = h.sent();
    // The earlier sent() call already took the directory frame, so these two are the log and the
    // applications.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"op": "log", "page": 0})")));
    EXPECT_EQ(f[1].data, js(R"({"op": "apps"})"));
    // One call offline and two on the connected harness make 3; the applications query does not
    // refresh the panel.
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(h.take_logs().empty());
}

// Answering an invitation removes the matching entries from guild_invites, but only if the answer
// was sent. Otherwise the player would lose an invitation the server still waits on.
TEST(GuildRequests, AnsweringAnInvitationForgetsThatGuildsInvitations) {
    // Four entries that differ in how they carry the id: the number 7, the text "7", no guildId at
    // all, and the number 8. They show that matching goes by JSON type as well as by value.
    const auto invites = js(R"([{"guildId": 7, "guildName": "A"}, {"guildId": "7", "guildName": "B"},
                                {"guildName": "C"}, {"guildId": 8, "guildName": "D"}])");
    test::ActionHarness offline(false);
    offline.ws->guild_invites = invites.as_array();
    offline.ws->guild_respond_invite(Json(7), true);
    EXPECT_EQ(offline.ws->guild_invites, invites.as_array());  // nothing sent: nothing forgotten
    EXPECT_TRUE(offline.take_logs().empty());

    test::ActionHarness h;
    h.ws->guild_invites = invites.as_array();
    h.ws->guild_respond_invite(Json(7), true);  // the number 7 only, not the text "7"
    // The number 7 and the text "7" are different JSON kinds, so entry B stays, and the others
    // keep their order.
    EXPECT_EQ(h.ws->guild_invites, js(R"([{"guildId": "7", "guildName": "B"}, {"guildName": "C"},
                                           {"guildId": 8, "guildName": "D"}])").as_array());
    h.ws->guild_respond_invite(Json(nullptr), false);  // null: the entries without an id
    EXPECT_EQ(h.ws->guild_invites,
              js(R"([{"guildId": "7", "guildName": "B"}, {"guildId": 8, "guildName": "D"}])").as_array());
    // Unlike guild_apply, a null id does not block this call: both answers are sent, the second
    // with guildId null.
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"op": "respond", "guildId": 7, "accept": true})")));
    EXPECT_EQ(test::ordered(f[1].data),
              test::ordered(js(R"({"op": "respond", "guildId": null, "accept": false})")));
    // The accept flag picks the wording, accepted for true and declined for false.
    EXPECT_EQ(h.take_logs(), (std::vector<QString>{guild("Lonca daveti kabul edildi."),
                                                    guild("Lonca daveti reddedildi.")}));
}

}  // namespace
}  // namespace orvex
