/*
 * Checks the simulator from the bytes of its HTTP requests up to the finished program. The parser
 * is tested on plain byte strings; the account and character rules go through VavUvoApiClient
 * against a simulator listening in the test's own process; the entry into the world is played
 * message by message on a bare WebSocket. The calls build on each other: a login comes before
 * anything about characters, and entering a character yields the ticket and address for the
 * socket. The last test starts the program as a process of its own and reads its port from its
 * output.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QWebSocket>
#include <boost/json.hpp>

#include "core/json/json_read.h"
#include "core/net/api_error.h"
#include "core/net/http_exchange.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_http.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// Covers a request with all its parts, the same one cut short, the detection of a WebSocket
// upgrade and the bytes of a reply.
TEST(SimHttp, ParsesCompleteRequestsOnly) {
    const QByteArray full =
        "POST /api/v1/characters/a%2Fb/enter?ch=3 HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n"
        "Authorization: Bearer g-1\r\n\r\nbody";
    qsizetype used = 0;
    const auto req = SimHttp::parse(full, &used);
    ASSERT_TRUE(req);
    // parse() reports through `used` how many bytes the request took; here that is the whole
    // buffer, body included.
    EXPECT_EQ(used, full.size());
    EXPECT_EQ(req->method, "POST");
    // The path comes decoded, so %2F is a slash like the others. Only the raw target still shows
    // that "a%2Fb" was a single segment.
    EXPECT_EQ(req->path, QStringLiteral("/api/v1/characters/a/b/enter"));
    EXPECT_EQ(req->raw_target, "/api/v1/characters/a%2Fb/enter?ch=3");
    EXPECT_EQ(req->query_item(QStringLiteral("ch")), QStringLiteral("3"));
    EXPECT_EQ(req->bearer(), QStringLiteral("g-1"));
    EXPECT_EQ(req->body, "body");
    // One byte short: the headers promise 4 bytes of body and 3 are there, so there is no request
    // yet.
    EXPECT_FALSE(SimHttp::parse(full.left(full.size() - 1)));
    // The blank line that ends the headers is missing.
    EXPECT_FALSE(SimHttp::parse("GET / HTTP/1.1\r\nHost: x\r\n"));
    // Recognised without the closing blank line, and with "WebSocket" in mixed case.
    EXPECT_TRUE(SimHttp::is_websocket_upgrade("GET /ws HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: Upgrade"));
    EXPECT_FALSE(SimHttp::is_websocket_upgrade("GET /api HTTP/1.1\r\nHost: x"));
    SimHttpReply reply;
    reply.status = 409;
    reply.body = "{}";
    // The reply sets only a status and a body; the reason phrase, the length 2 of "{}" and the
    // other headers come from format().
    EXPECT_EQ(SimHttp::format(reply),
              "HTTP/1.1 409 Conflict\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
}

// GoogleTest builds a new fixture object for each test, so every test starts with the simulator's
// initial accounts, and characters created in one are not there in another.
class SimGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen());
        api = std::make_unique<VavUvoApiClient>(sim.endpoints());
    }
    GameSimulator sim;
    std::unique_ptr<VavUvoApiClient> api;
};

TEST_F(SimGameTest, AccountsTokensAndCharacters) {
    EXPECT_THROW(api->login(QStringLiteral("demo"), QStringLiteral("wrong")), net::ApiError);
    api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    const QString first = api->token();
    // A new session replaces the token of the login and carries the channel, here 2.
    api->create_session(2);
    EXPECT_NE(api->token(), first);
    EXPECT_EQ(api->current_channel(), 2);

    CharacterCreateRequest req;
    req.name = QStringLiteral("Deniz");
    req.style = QStringLiteral("chinaman_adventurer");
    const bj::object created = api->create_character(req);
    EXPECT_EQ(json::text_of(json::get(created, "name")), "Deniz");
    // The account's two characters and the new one.
    EXPECT_EQ(api->get_characters().size(), 3u);
    // Caught by hand instead of with EXPECT_THROW, because the error's text is checked as well.
    try {
        api->create_character(req);
        ADD_FAILURE() << "a taken name was accepted";
    } catch (const net::ApiError& e) {
        EXPECT_NE(std::string(e.what()).find("name_taken"), std::string::npos);
    }
    req.name = QStringLiteral("Ab");
    EXPECT_THROW(api->create_character(req), net::ApiError);
    EXPECT_THROW(api->enter_character(QStringLiteral("999"), 2), net::ApiError);
}

// Runs the refusals and successes on one account, then repeats the basic path on a second account
// that starts empty.
TEST_F(SimGameTest, CharacterCreationFollowsTheGamesRules) {
    api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    struct Case {
        const char* name;
        const char* want;  // the refusal's code word, "" when created
        const char* style = "chinaman_adventurer";
        const char* race = "";
        const char* gender = "";
    };
    // Tries to create the character and returns the error's text up to the first colon, so
    // "bad_name: some detail" gives "bad_name"; a text without a colon comes back whole. Empty
    // means that the character now exists and takes a place in the account.
    const auto refusal = [&](const Case& c) -> std::string {
        CharacterCreateRequest req;
        req.name = QString::fromUtf8(c.name);
        req.style = QString::fromUtf8(c.style);
        req.race = QString::fromUtf8(c.race);
        req.gender = QString::fromUtf8(c.gender);
        try {
            api->create_character(req);
        } catch (const net::ApiError& e) {
            return std::string(e.what()).substr(0, std::string(e.what()).find(':'));
        }
        return {};
    };
    // The order matters. The account starts with two characters; "Deniz7", the 16-letter name and
    // "Cem" fill it to five, and only then can "Ekin" meet the limit. The names also mark the
    // length limits: 2 and 17 characters are refused, 3 and 16 pass.
    const Case cases[] = {
        {"Ab", "bad_name"},    {"ab_cd", "bad_name"}, {"ab cd", "bad_name"}, {"Çelik", "bad_name"},
        {"12345", "bad_name"}, {"abcdefghijklmnopq", "bad_name"},
        {"aYLA", "name_taken"},  // taken, whatever the case
        // Only a look the game has active, for the race and gender sent.
        {"Stil1", "bad_style", ""},
        {"Stil2", "bad_style", "chinaman_warrior", "chinese", "male"},
        {"Stil3", "bad_style", "chinaman_adventurer", "chinese", "female"},
        {"Stil4", "bad_style", "europeman_knight", "chinese"},
        {"Deniz7", "", " ChinaWoman_Adventurer ", "Chinese", "FEMALE"},
        {"abcdefghijklmno6", "", "europeman_warrior", "european", "male"},
        {"Cem", ""},
        {"Ekin", "max_characters"},  // the sixth character of an account
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c), c.want) << c.name;
    const bj::array listed = api->get_characters();
    // Two from the start and three created, so the refused attempts left no record.
    ASSERT_EQ(listed.size(), 5u);
    // A record takes the look's own key, race and gender.
    EXPECT_EQ(json::text_of(json::get(listed[2], "style")), "chinawoman_adventurer");
    // Entry 2 is "Deniz7", sent as "FEMALE" with a padded, mixed-case look; the record holds the
    // plain lower-case forms.
    EXPECT_EQ(json::text_of(json::get(listed[2], "gender")), "female");
    // Entry 4 is "Cem", created with a look alone; its race follows from the look.
    EXPECT_EQ(json::text_of(json::get(listed[4], "race")), "chinese");  // none sent

    // The second demo account starts without characters; what it creates
    // is listed and can enter the world.
    VavUvoApiClient fresh(sim.endpoints());
    fresh.login(QStringLiteral("yeni"), QStringLiteral("yeni"));
    EXPECT_TRUE(fresh.get_characters().empty());
    CharacterCreateRequest req;
    req.style = QStringLiteral("europewoman_adventurer");
    req.name = QStringLiteral("KAAN");  // another account's character
    // Names are unique across accounts and regardless of case. The refusal must leave this account
    // empty, as the count of 1 below relies on it.
    EXPECT_THROW(fresh.create_character(req), net::ApiError);
    req.name = QStringLiteral("Yeni1");
    const bj::object created = fresh.create_character(req);
    ASSERT_EQ(fresh.get_characters().size(), 1u);
    const bj::object ticket = fresh.enter_character(QString::fromStdString(json::text_of(json::get(created, "id"))), 3);
    EXPECT_FALSE(json::is_empty(json::get(ticket, "ticket")));
}

// A client with a build below the minimum must get in by itself, taking the build the server asks
// for.
TEST_F(SimGameTest, MinimumBuildIsEnforced) {
    SimConfig cfg;
    cfg.min_build = QStringLiteral("2027.01.01");
    GameSimulator strict(cfg);
    ASSERT_TRUE(strict.listen());
    net::GameEndpoints e = strict.endpoints();
    // Without a manifest address the client can't learn the build beforehand and has to take it
    // from the refused login.
    e.manifest_url.clear();
    VavUvoApiClient client(e);
    client.login(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_EQ(client.build_version(), QStringLiteral("2027.01.01"));
    // Two requests: the refused login and its repetition with the required build.
    EXPECT_EQ(strict.requests(GameSimulator::route_login()).size(), 2u);
}

// Plays the same ticket on two sockets, one after the other. The first goes through the whole
// entry and a logout; the second must be closed.
TEST_F(SimGameTest, ATicketIsGoodForOneEntryOnly) {
    api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    const bj::object t = api->enter_character(QStringLiteral("12"), 1);
    const QString ticket = QString::fromStdString(json::text_of(json::get(t, "ticket")));
    const QUrl url(QString::fromStdString(json::text_of(json::get(t, "wsUrl"))));
    for (int round = 0; round < 2; ++round) {
        QWebSocket ws;
        QStringList types;
        // -1 means "still open", as a close code is not negative.
        int close_code = -1;
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& text) {
            const auto v = json::parse(text.toStdString());
            types << QString::fromStdString(json::text_of(json::get(v, "t")));
            // Each answer depends on the message just received: the ticket goes out on "hello",
            // and the client's own "world.ready" goes out on the server's.
            if (types.last() == QLatin1String("hello"))
                ws.sendTextMessage(QStringLiteral(R"({"t": "auth", "d": {"ticket": "%1"}})").arg(ticket));
            if (types.last() == QLatin1String("world.ready"))
                ws.sendTextMessage(QStringLiteral(R"({"t": "world.ready", "d": {"zone": "jangan", "loadMs": 500}})"));
        });
        QObject::connect(&ws, &QWebSocket::disconnected, [&] { close_code = int(ws.closeCode()); });
        ws.open(url);
        if (round == 0) {
            ASSERT_TRUE(test::wait_until([&] { return types.contains(QStringLiteral("world.activate")); }));
            // The character's guild and the worn gear's "derived" record
            // follow the zone entry.
            EXPECT_EQ(types, (QStringList{QStringLiteral("hello"), QStringLiteral("auth.ok"), QStringLiteral("zone.init"),
                                          QStringLiteral("world.ready"), QStringLiteral("guild.state"),
                                          QStringLiteral("stats.update"),
                                          QStringLiteral("world.activate")}));
            ws.sendTextMessage(QStringLiteral(R"({"t": "ping", "d": {"t": 17}})"));
            ASSERT_TRUE(test::wait_until([&] { return types.contains(QStringLiteral("pong")); }));
            ws.sendTextMessage(QStringLiteral(R"({"t": "world.logout"})"));
            // A logout ends with the normal close code 1000, which also ends the first use of the
            // ticket before the second round starts.
            ASSERT_TRUE(test::wait_until([&] { return close_code == 1000; }));
        } else {
            // Waits for any close code and compares afterwards, so a wrong code is shown instead
            // of ending in a timeout.
            ASSERT_TRUE(test::wait_until([&] { return close_code >= 0; }));
            EXPECT_EQ(close_code, 4003);  // the ticket was used up
        }
    }
}

// Needs the built program beside the tests and skips itself when it isn't there.
TEST(SimProgram, RunsAsAProgramOnTheGivenPort) {
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/vavuvo_sim/vavuvo-sim");
    if (!QFileInfo::exists(exe)) GTEST_SKIP() << "vavuvo-sim not built";
    QProcess proc;
    // Port 0 lets the system pick a free port, so the real one has to be read from the output.
    proc.start(exe, {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(proc.waitForStarted(5000));
    QString line;
    ASSERT_TRUE(test::wait_until(
        [&] {
            // The output may come in pieces, so it is collected until the line is complete.
            // Without the check for the line's end, a port 40123 could be read as 401. The short
            // wait of 10 ms leaves the overall limit to wait_until.
            proc.waitForReadyRead(10);
            line += QString::fromUtf8(proc.readAllStandardOutput());
            return line.contains(QStringLiteral("listening on")) && line.endsWith('\n');
        },
        10000));
    const auto m = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    net::HttpRequest req;
    req.url = QUrl(QStringLiteral("http://127.0.0.1:%1/client/manifest.json").arg(m.captured(1)));
    const net::HttpReply reply = net::HttpExchange::perform(req);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.contains("\"build\""));
    proc.terminate();
    EXPECT_TRUE(proc.waitForFinished(5000));

    // A port above 65535, a time scale of zero and one that is no number must each end the program
    // by itself with exit code 2.
    for (const QStringList& args : {QStringList{QStringLiteral("--port"), QStringLiteral("70000")},
                                    QStringList{QStringLiteral("--time-scale"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--time-scale"), QStringLiteral("fast")}}) {
        QProcess bad;
        bad.start(exe, args);
        ASSERT_TRUE(bad.waitForFinished(5000));
        EXPECT_EQ(bad.exitCode(), 2) << args.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace orvex::sim
