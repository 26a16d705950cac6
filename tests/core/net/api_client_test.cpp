/*
 * Drives the REST client against a simulated game server that listens in the same process, so
 * requests go over real loopback HTTP. Tests queue replies per route; a queued reply is used up by
 * one request, and once the queue is empty the simulator gives its own answer. A login asks for
 * the manifest, then the login route, then a session, and later calls build on the token and
 * channel it leaves in the client. The fixture replaces the client's sleep with a recorder, so
 * retry waits are compared as numbers instead of being lived through. Assertions then look at
 * three things: the returned JSON or error text, the client's state, and the requests the
 * simulator recorded.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QUrlQuery>
#include <boost/json.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/api_error.h"
#include "core/net/vavuvo_api_client.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using sim::GameSimulator;
using sim::SimHttpReply;

// The body goes out exactly as given and is not checked, so the same helper serves valid JSON,
// broken JSON and plain text.
SimHttpReply reply(int status, const QByteArray& body) {
    SimHttpReply r;
    r.status = status;
    r.body = body;
    return r;
}

// A body that does not parse, or that is not an object, comes back as an empty object. A
// comparison with the expected text then fails with a readable difference instead of throwing.
bj::object body_of(const sim::SimRequestRecord& rec) {
    auto v = json::try_parse(rec.request.body.toStdString());
    return v && v->is_object() ? v->get_object() : bj::object();
}

// Gives a test its own simulator and client, so queued replies, tokens and a build adopted from
// the server do not carry over to the next test.
class ApiClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must succeed before endpoints() is read, because the client's addresses carry the port
        // the simulator listens on. ASSERT leaves SetUp at once, so no client is made for a server
        // that is not there.
        ASSERT_TRUE(sim.listen());
        api = std::make_unique<VavUvoApiClient>(sim.endpoints());
        // Stores the seconds the client would have slept and returns at once. Waits of up to 5 s
        // cost nothing this way, and their number and order can be compared. Clients that a test
        // builds for itself do not get this recorder.
        api->set_sleeper([this](double s) { waits.push_back(s); });
    }

    // The text of the ApiError that `fn` throws; "" when it does not throw.
    // `shown` (optional) gets the error as the user is told it.
    std::string error_of(const std::function<void()>& fn, SourceText* shown = nullptr) {
        // An exception that is not an ApiError passes through and fails the test, so a wrong
        // exception type cannot be mistaken for the expected refusal.
        try {
            fn();
        } catch (const net::ApiError& e) {
            // The texts are also kept in order, so that a test can search them together after
            // several failing calls.
            errors.push_back(e.what());
            if (shown) *shown = error_text(e);
            return e.what();
        }
        return {};
    }

    // Queued replies for the manifest, login and session routes are consumed by this call too.
    // Tests that want to disturb a later step therefore log in first and queue afterwards. It
    // asserts nothing itself, and tests that expect a refused login wrap it in error_of.
    void login_ok() { api->login(QStringLiteral("demo"), QStringLiteral("demo")); }

    // Declared before the client, so it is destroyed after it: members go in reverse order, and
    // the server outlives the client that talks to it.
    GameSimulator sim;
    std::unique_ptr<VavUvoApiClient> api;
    std::vector<double> waits;
    std::vector<std::string> errors;
};

// Follows the two tokens through a login with nothing queued. The login route returns
// sessionToken, which is the bearer of the session request; that request returns token, which is
// the bearer of the character list.
TEST_F(ApiClientTest, LoginAgainstTheGameGrantsASessionAndListsCharacters) {
    const bj::object result = api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_FALSE(api->token().isEmpty());
    EXPECT_EQ(QString::fromStdString(json::text_of(json::get(result, "token"))), api->token());
    EXPECT_EQ(QString::fromStdString(json::text_of(json::get(result, "sessionToken"))), api->session_token());
    EXPECT_EQ(api->current_channel(), 1);

    const auto logins = sim.requests(GameSimulator::route_login());
    ASSERT_EQ(logins.size(), 1u);
    const bj::object sent = body_of(logins[0]);
    // Comparing the whole compact text pins the members, their order and the default build in one
    // step, so a member added to the login body shows up here.
    EXPECT_EQ(json::dump_compact(sent),
              R"({"userId": "demo", "password": "demo", "deviceName": "ORVEX", "build": "2026.10.29-p9h364"})");
    // At this point the client holds no token yet, so the login has to go out without the header.
    EXPECT_TRUE(logins[0].request.header("authorization").isEmpty());
    const auto sessions = sim.requests(GameSimulator::route_session());
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].request.bearer(), api->session_token());

    const bj::array chars = api->get_characters();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(json::text_of(json::get(chars[0], "name")), "Ayla");
    const auto lists = sim.requests(GameSimulator::route_characters_list());
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].request.header("authorization"), "Bearer " + api->token().toUtf8());
}

struct LoginRow {
    const char* name;
    std::vector<std::pair<int, QByteArray>> logins;    // scripted login replies
    std::vector<std::pair<int, QByteArray>> sessions;  // scripted session replies
    std::string error;                                 // "" = success (what(): Turkish)
    // The channel expected after the call, in failing rows too. It shows when the client takes the
    // channel over: no_session_token replies with channel 3 but stays on the initial 1, while
    // session_busy ends on 2 although no session was opened. The login reply's channel thus counts
    // as soon as a sessionToken came with it.
    int channel;
    int login_requests;
    // Rows that succeed leave this empty, which matches the untouched SourceText that is rendered
    // when nothing was thrown.
    const char* english = "";                          // the error as an English user reads it
};

class LoginTable : public ApiClientTest, public ::testing::WithParamInterface<LoginRow> {};

// Queues a row's replies and logs in once. The number of login requests is checked as well as the
// text, since a retry too many could end in the same error.
TEST_P(LoginTable, Row) {
    const LoginRow& row = GetParam();
    for (const auto& [status, body] : row.logins) sim.script(GameSimulator::route_login(), reply(status, body));
    for (const auto& [status, body] : row.sessions) sim.script(GameSimulator::route_session(), reply(status, body));
    bj::object result;
    SourceText shown;
    const std::string err =
        error_of([&] { result = api->login(QStringLiteral("demo"), QStringLiteral("pw")); }, &shown);
    EXPECT_EQ(err, row.error);
    EXPECT_EQ(render(shown, QStringLiteral("en")), QString::fromUtf8(row.english));
    EXPECT_EQ(api->current_channel(), row.channel);
    EXPECT_EQ(int(sim.requests(GameSimulator::route_login()).size()), row.login_requests);
}

// The wait in the text comes from retryMs: 90000 ms is 90 s, so 1 min 30 s, and a JSON reply
// without it counts as 1 min. A 429 that is not JSON gets another text that quotes the body. A 426
// with minBuild is answered by one more login, and a second 426 ends the call. session_busy needs
// four 409 replies because the client tries four times; with three, the simulator would grant the
// fourth try.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoginTable,
    ::testing::Values(
        LoginRow{"channel_from_login", {{200, R"({"sessionToken": "s-9", "channel": 3, "message": "ok"})"}},
                 {{200, R"({"token": "g-9"})"}}, "", 3, 1},
        LoginRow{"channel_as_text", {{200, R"({"sessionToken": "s-9", "channel": "3"})"}}, {{200, R"({"token": "g-9"})"}},
                 "", 3, 1},
        LoginRow{"channel_missing", {{200, R"({"sessionToken": "s-9"})"}}, {{200, R"({"token": "g-9"})"}}, "", 1, 1},
        LoginRow{"min_build_then_ok",
                 {{426, R"({"minBuild": "2026.11.01-b1"})"}, {200, R"({"sessionToken": "s-9"})"}},
                 {{200, R"({"token": "g-9"})"}}, "", 1, 2},
        LoginRow{"rate_limit_minutes", {{429, R"({"retryMs": 90000})"}}, {},
                 "Sunucu güvenlik kısıtlaması (Rate Limit): Çok sık giriş denendi. Lütfen 1 dk 30 sn bekleyip "
                 "tekrar 'Giriş' butonuna tıklayın.",
                 1, 1,
                 "Server security limit (rate limit): too many login attempts. Please wait 1 min 30 s, then click "
                 "'Login' again."},
        LoginRow{"rate_limit_seconds", {{429, R"({"retryMs": 5000})"}}, {},
                 "Sunucu güvenlik kısıtlaması (Rate Limit): Çok sık giriş denendi. Lütfen 5 sn bekleyip tekrar "
                 "'Giriş' butonuna tıklayın.",
                 1, 1,
                 "Server security limit (rate limit): too many login attempts. Please wait 5 s, then click 'Login' "
                 "again."},
        LoginRow{"rate_limit_default", {{429, R"({})"}}, {},
                 "Sunucu güvenlik kısıtlaması (Rate Limit): Çok sık giriş denendi. Lütfen 1 dk bekleyip "
                 "tekrar 'Giriş' butonuna tıklayın.",
                 1, 1,
                 "Server security limit (rate limit): too many login attempts. Please wait 1 min, then click 'Login' "
                 "again."},
        LoginRow{"rate_limit_unreadable", {{429, "not json"}}, {}, "Giriş kısıtlandı (HTTP 429): not json", 1, 1,
                 "Login limited (HTTP 429): not json"},
        LoginRow{"refused", {{401, R"({"message": "bad credentials"})"}}, {},
                 R"(Giriş Başarısız (HTTP 401): {"message": "bad credentials"})", 1, 1,
                 R"(Login Failed (HTTP 401): {"message": "bad credentials"})"},
        LoginRow{"min_build_twice", {{426, R"({"minBuild": "2026.11.01-b1"})"}, {426, R"({"minBuild": "2026.11.02"})"}},
                 {}, R"(Giriş Başarısız (HTTP 426): {"minBuild": "2026.11.02"})", 1, 2,
                 R"(Login Failed (HTTP 426): {"minBuild": "2026.11.02"})"},
        LoginRow{"no_session_token", {{200, R"({"channel": 3})"}}, {}, "Sunucu sessionToken döndürmedi!", 1, 1,
                 "The server returned no sessionToken!"},
        LoginRow{"session_busy",
                 {{200, R"({"sessionToken": "s-9", "channel": 2})"}},
                 {{409, R"({"code": "ERR_BUSY", "retryMs": 100})"},
                  {409, R"({"code": "ERR_BUSY", "retryMs": 100})"},
                  {409, R"({"code": "ERR_BUSY", "retryMs": 100})"},
                  {409, R"({"code": "ERR_BUSY", "retryMs": 100})"}},
                 "Önceki oturumun sunucuda kaydedilmesi bekleniyor (HTTP 409 ERR_BUSY).", 2, 1,
                 "Waiting for the server to save the previous session (HTTP 409 ERR_BUSY)."},
        LoginRow{"session_fails", {{200, R"({"sessionToken": "s-9"})"}}, {{500, "oops"}},
                 "Oturum Alınamadı (HTTP 500): oops", 1, 1, "Could not get a session (HTTP 500): oops"}),
    [](const auto& info) { return std::string(info.param.name); });

// Member order shows how the merge works: message keeps its place from the login reply and takes
// the session's value, while token, new in the session reply, is added at the end.
TEST_F(ApiClientTest, LoginMergesTheSessionReplyOverTheLoginReply) {
    sim.script(GameSimulator::route_login(), reply(200, R"({"sessionToken": "s-9", "channel": 3, "message": "ok"})"));
    sim.script(GameSimulator::route_session(), reply(200, R"({"token": "g-9", "message": "granted"})"));
    const bj::object result = api->login(QStringLiteral("demo"), QStringLiteral("pw"));
    EXPECT_EQ(json::dump_compact(result), R"({"sessionToken": "s-9", "channel": 3, "message": "granted", "token": "g-9"})");
    EXPECT_EQ(api->token(), QStringLiteral("g-9"));
    const auto sessions = sim.requests(GameSimulator::route_session());
    ASSERT_EQ(sessions.size(), 1u);
    // The 3 comes from the login reply, so the session is opened on the channel the server
    // assigned and not on the client's initial 1.
    EXPECT_EQ(json::dump_compact(body_of(sessions[0])), R"({"channel": 3, "build": "2026.10.29-p9h364"})");
}

// One 426 is queued, so the second login reaches the simulator's own answer and succeeds. The
// build from minBuild stays in the client after the call, which means later requests carry it too.
TEST_F(ApiClientTest, MinimumBuildIsAdoptedAndSentAgain) {
    sim.script(GameSimulator::route_login(), reply(426, R"({"minBuild": "2026.11.01-b1"})"));
    login_ok();
    EXPECT_EQ(api->build_version(), QStringLiteral("2026.11.01-b1"));
    const auto logins = sim.requests(GameSimulator::route_login());
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(json::text_of(json::get(body_of(logins[1]), "build")), "2026.11.01-b1");
}

TEST_F(ApiClientTest, SessionBusyWaitsAreBoundedAndNoWaitFollowsTheLastTry) {
    sim.script(GameSimulator::route_login(), reply(200, R"({"sessionToken": "s-9"})"));
    sim.script(GameSimulator::route_session(), reply(409, R"({"retryMs": 100})"), 4);
    error_of([&] { login_ok(); });
    EXPECT_EQ(waits, (std::vector<double>{1.5, 1.5, 1.5}));
}

// A session reply of 200 without a token is not an error, so the first login's token would still
// look valid if it were not cleared at the start of the second.
TEST_F(ApiClientTest, NewLoginClearsTheOldTokensFirst) {
    login_ok();
    ASSERT_FALSE(api->token().isEmpty());
    sim.script(GameSimulator::route_login(), reply(200, R"({"sessionToken": "s-9"})"));
    sim.script(GameSimulator::route_session(), reply(200, R"({})"));
    const bj::object result = api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_TRUE(api->token().isEmpty());  // no stale success
    EXPECT_FALSE(result.contains("token"));
    // The client holds s-9 from the login before. The refused login brings no token of its own, so
    // an empty session token afterwards proves that the clearing happens even when the login
    // fails.
    sim.script(GameSimulator::route_login(), reply(401, R"({"message": "no"})"));
    error_of([&] { login_ok(); });
    EXPECT_TRUE(api->session_token().isEmpty());
}

// The manifest is advisory: a usable build replaces the default, while an unusable one or a 404
// leaves the default in place and the login goes on.
TEST_F(ApiClientTest, ManifestBuildIsUsedWhenPlausibleAndIgnoredOtherwise) {
    sim.script(GameSimulator::route_manifest(), reply(200, R"({"build": "2027.01.01-a"})"));
    login_ok();
    EXPECT_EQ(api->build_version(), QStringLiteral("2027.01.01-a"));

    // A new client is needed because the first one keeps the build it adopted, which would hide
    // whether this manifest was ignored.
    VavUvoApiClient other(sim.endpoints());
    // The doubled backslashes reach the parser as JSON escapes, so the reply is valid JSON whose
    // build value holds a real carriage return and line feed. The value is turned down for its
    // content, not for a parse error.
    sim.script(GameSimulator::route_manifest(), reply(200, "{\"build\": \"x\\r\\nEvil: 1\"}"));
    other.login(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_EQ(other.build_version(), QStringLiteral("2026.10.29-p9h364"));

    VavUvoApiClient third(sim.endpoints());
    sim.script(GameSimulator::route_manifest(), reply(404, "missing"));
    third.login(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_EQ(third.build_version(), QStringLiteral("2026.10.29-p9h364"));
    EXPECT_FALSE(third.token().isEmpty());
}

// Needs no server, as format_wait is called without a client object.
TEST(ApiClientWait, RateLimitWaitText) {
    struct Row {
        double ms;
        const char* turkish;
        const char* english;
    };
    // Seconds are rounded with halves to even: 2500 ms gives 2 and 3500 ms gives 4. The rounded
    // figure is then split, so 125400 ms becomes 125 s and reads 2 min 5 s. Zero seconds are
    // dropped after whole minutes but kept when there is nothing else to show, and a negative wait
    // counts as 0.
    const Row rows[] = {
        {60000, "1 dk", "1 min"}, {90000, "1 dk 30 sn", "1 min 30 s"}, {5000, "5 sn", "5 s"},
        {2500, "2 sn", "2 s"},    {3500, "4 sn", "4 s"},               {0, "0 sn", "0 s"},
        {125400, "2 dk 5 sn", "2 min 5 s"}, {-50, "0 sn", "0 s"},
    };
    for (const Row& r : rows) {
        const SourceText wait = VavUvoApiClient::format_wait(r.ms);
        EXPECT_EQ(wait.turkish(), QString::fromUtf8(r.turkish)) << r.ms;
        EXPECT_EQ(render(wait, QStringLiteral("en")), QString::fromUtf8(r.english)) << r.ms;
    }
}

// ---- character list and channels ----------------------------------------------------

TEST_F(ApiClientTest, CharacterListNeedsAToken) {
    EXPECT_EQ(error_of([&] { api->get_characters(); }), "Giriş yapılmamış (Token yok)!");
    // The refusal comes from the client itself, before a request is made.
    EXPECT_TRUE(sim.requests(GameSimulator::route_characters_list()).empty());
}

// Covers a bare array and the two member names for the list. An object with neither gives an empty
// list, and an empty "characters" does not hide a filled "chars", so the last row yields 1.
TEST_F(ApiClientTest, CharacterListShapesAndErrors) {
    login_ok();
    const QByteArray rec = R"({"id": 11, "name": "Ayla", "level": 42, "className": "Blader"})";
    const std::vector<std::pair<QByteArray, size_t>> shapes = {
        {"[" + rec + "]", 1}, {R"({"characters": [)" + rec + "]}", 1}, {R"({"chars": [)" + rec + "," + rec + "]}", 2},
        {"{}", 0},            {R"({"characters": [], "chars": [)" + rec + "]}", 1},
    };
    for (const auto& [body, n] : shapes) {
        sim.script(GameSimulator::route_characters_list(), reply(200, body));
        EXPECT_EQ(api->get_characters().size(), n) << body.constData();
    }
    // One queued 500 is enough to show that it is not retried: a second request would get the
    // simulator's own list and no error would be thrown.
    sim.script(GameSimulator::route_characters_list(), reply(500, "boom"));
    EXPECT_EQ(error_of([&] { api->get_characters(); }), "Karakterler alınamadı (HTTP 500): boom");
}

// A 409 whose body can be read gives a wait derived from retryMs, here raised to 1.5 s; one that
// cannot be read gives 2 s. The third request meets an empty queue and gets the simulator's two
// characters.
TEST_F(ApiClientTest, CharacterListWaitsOutABusyServer) {
    login_ok();
    sim.script(GameSimulator::route_characters_list(), reply(409, R"({"retryMs": 100})"));
    sim.script(GameSimulator::route_characters_list(), reply(409, "not json"));
    EXPECT_EQ(api->get_characters().size(), 2u);
    EXPECT_EQ(waits, (std::vector<double>{1.5, 2.0}));
    EXPECT_EQ(sim.requests(GameSimulator::route_characters_list()).size(), 3u);

    waits.clear();
    // Queued four times to cover all four tries. With fewer, the last try would succeed and the
    // final text would not appear. The hour asked for, 3600 s, becomes 5 s in each of the three
    // gaps.
    sim.script(GameSimulator::route_characters_list(), reply(409, R"({"retryMs": 3600000})"), 4);
    EXPECT_EQ(error_of([&] { api->get_characters(); }),
              "Önceki cihazın oturum kaydı bekleniyor (HTTP 409). Lütfen birkaç saniye sonra tekrar deneyin.");
    EXPECT_EQ(waits, (std::vector<double>{5.0, 5.0, 5.0}));  // a server's hours are capped
}

// The channel asked for is the argument if there is one, otherwise the client's current channel,
// which is 1 before a login.
TEST_F(ApiClientTest, ChannelListWorksWithoutLoginAndAsksForTheCurrentChannel) {
    EXPECT_EQ(api->get_channels().size(), 5u);
    api->set_current_channel(4);
    api->get_channels();
    api->get_channels(2);
    const auto reqs = sim.requests(GameSimulator::route_channels());
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].request.query, QStringLiteral("ch=1"));
    EXPECT_EQ(reqs[1].request.query, QStringLiteral("ch=4"));
    EXPECT_EQ(reqs[2].request.query, QStringLiteral("ch=2"));
    EXPECT_TRUE(reqs[0].request.header("authorization").isEmpty());
}

// An unknown object and a 503 both give an empty list without an error, so a caller cannot tell
// them from a server that has no channels. A 200 that is not JSON is treated differently and
// throws.
TEST_F(ApiClientTest, ChannelListShapes) {
    const std::vector<std::pair<SimHttpReply, int>> rows = {
        {reply(200, R"({"kanallar": [{"id": 1}, {"id": 2}]})"), 2},
        {reply(200, R"({"channels": [{"id": 1}]})"), 1},
        {reply(200, R"({"other": 1})"), 0},
        {reply(503, "down"), 0},
    };
    for (const auto& [r, n] : rows) {
        sim.script(GameSimulator::route_channels(), r);
        EXPECT_EQ(int(api->get_channels().size()), n) << r.body.constData();
    }
    sim.script(GameSimulator::route_channels(), reply(200, "not json"));
    EXPECT_FALSE(error_of([&] { api->get_channels(); }).empty());
}

// A server that floods the channel list: the JSON routes' cap (4 MiB) ends
// the call with one short error, and the login route has it too.
TEST_F(ApiClientTest, AFloodingServerIsCutOffAtTheCap) {
    // 4 MiB is 4194304 bytes, which the error text below gives as 4096 KiB. The reply built here
    // is just over 5 MiB.
    EXPECT_EQ(api->limits().max_reply_bytes, 4 * 1024 * 1024);
    QByteArray flood = "[";
    const QByteArray record = R"({"id": 1, "name": "CH-1", "load": 0.5},)";
    while (flood.size() < 5 * 1024 * 1024) flood += record;
    // Closes the array after the last comma, so the reply is valid JSON and its size is the sole
    // reason to refuse it.
    flood += R"({"id": 2}])";
    sim.script(GameSimulator::route_channels(), reply(200, flood));
    const std::string err = error_of([&] { api->get_channels(); });
    EXPECT_TRUE(QString::fromStdString(err).startsWith("Sunucu yanıtı çok büyük (en çok 4096 KiB): ")) << err.substr(0, 300);
    // A short text shows that the oversized body is not quoted in the error.
    EXPECT_LT(err.size(), 300u);
    // Other 401 replies are quoted in the login error. Here the size error comes instead, so the
    // cap applies before the status is looked at.
    sim.script(GameSimulator::route_login(), reply(401, flood));
    EXPECT_TRUE(QString::fromStdString(error_of([&] { login_ok(); })).startsWith("Sunucu yanıtı çok büyük"));
    // The next reply of a sound size is read as ever.
    EXPECT_EQ(api->get_channels().size(), 5u);
}

// A server that drips its replies, one byte well within the time-out each:
// each route's time-out bounds the call as a whole.
TEST_F(ApiClientTest, ADrippingServerEndsTheCallAtTheRoutesDeadline) {
    // The time-outs are shortened so that the test ends quickly, and they differ so that the text
    // tells which one fired: 600 ms reads 0.6 sn and 900 ms reads 0.9 sn. They are passed at
    // construction, hence the separate client.
    net::ApiLimits limits;
    limits.list_timeout_ms = 600;
    limits.login_timeout_ms = 900;
    limits.manifest_timeout_ms = 300;
    VavUvoApiClient client(sim.endpoints(), limits);
    const std::string port = std::to_string(sim.port());
    struct Case {
        QString route;
        std::function<void()> call;
        std::string error;
    };
    const Case cases[] = {
        {GameSimulator::route_channels(), [&] { client.get_channels(); },
         "Sunucu yanıt vermedi (zaman aşımı, 0.6 sn): http://127.0.0.1:" + port + "/api/v1/channels?ch=1"},
        {GameSimulator::route_login(), [&] { client.login(QStringLiteral("demo"), QStringLiteral("demo")); },
         "Sunucu yanıt vermedi (zaman aşımı, 0.9 sn): http://127.0.0.1:" + port + "/api/v1/auth/login"},
    };
    for (const Case& c : cases) {
        // Steps of 100 ms stay below both time-outs. A time-out that started again with each byte
        // received would not fire, so the error can come just from a deadline over the whole call.
        sim.set_drip(c.route, 100);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(error_of(c.call), c.error);
        // The bound is far above 600 and 900 ms to leave room for a busy machine, yet still
        // catches a call that waits for the whole dripped reply.
        EXPECT_LT(orvex::test::timed_figure("call to the time-out", t.elapsed()), 2500) << c.error;
        sim.set_drip(c.route, 0);
    }
}

// ---- world entry ----------------------------------------------------------------------

TEST_F(ApiClientTest, WorldEntryAgainstTheGame) {
    login_ok();
    const bj::object ticket = api->enter_character(QStringLiteral("11"), 3);
    EXPECT_EQ(api->current_channel(), 3);
    const QString ws = QString::fromStdString(json::text_of(json::get(ticket, "wsUrl")));
    EXPECT_EQ(ws, QStringLiteral("ws://127.0.0.1:%1/ws?ch=3").arg(sim.port()));
    EXPECT_FALSE(json::is_empty(json::get(ticket, "ticket")));
    // Channel 3 differs from the login's channel 1: a session on 3 came first.
    const auto sessions = sim.requests(GameSimulator::route_session());
    // The first session belongs to the login and the second to the change of channel, so the one
    // to look at is sessions[1].
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(json::to_int(json::get(body_of(sessions[1]), "channel"), 0), 3);
    const auto enters = sim.requests(GameSimulator::route_enter());
    ASSERT_EQ(enters.size(), 1u);
    // The channel is sent in the query and twice in the body, as channel and ch. The three have to
    // agree.
    EXPECT_EQ(enters[0].request.raw_target, "/api/v1/characters/11/enter?ch=3");
    EXPECT_EQ(json::dump_compact(body_of(enters[0])), R"({"channel": 3, "ch": 3, "build": "2026.10.29-p9h364"})");
}

// A world entry given up by its caller may still be answered after the
// one asked next (a channel switch while the login's entry waits): the
// later one's channel stays the current one.
TEST_F(ApiClientTest, AnEarlierEntryAnsweredLastLeavesTheLaterOnesChannel) {
    login_ok();
    sim.set_latency(GameSimulator::route_enter(), 800);
    // Set on the worker thread and read by the test thread. The exception is caught there because
    // one that leaves a std::thread ends the whole program.
    std::atomic<bool> first_failed{false};
    std::thread first([&] {
        try {
            api->enter_character(QStringLiteral("11"), 3);
        } catch (const std::exception&) {
            first_failed = true;
        }
    });
    // Waits up to 5 s (500 times 10 ms) until the first entry has reached the server. Without this
    // the second entry could be asked first, and the order under test would be reversed.
    for (int i = 0; i < 500 && sim.requests(GameSimulator::route_enter()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(sim.requests(GameSimulator::route_enter()).size(), 1u);
    // The first request is already being held for its 800 ms, and this affects the one that
    // follows. The entry on channel 5 is therefore answered while the one on 3 still waits.
    sim.set_latency(GameSimulator::route_enter(), 0);
    api->enter_character(QStringLiteral("11"), 5);
    EXPECT_EQ(api->current_channel(), 5);
    // The channel is checked before and after this join: first that the later entry set 5, then
    // that the late answer for 3 did not overwrite it.
    first.join();
    EXPECT_FALSE(first_failed.load());
    EXPECT_EQ(api->current_channel(), 5) << "the entry answered last was asked first";
}

struct EnterRow {
    const char* name;
    std::vector<std::pair<int, QByteArray>> replies;
    // The largest number of entry requests for one call. Repeats after a 426 or a 401 use it up
    // just like those after a 409.
    int budget;
    std::string error;  // "" = success
    std::vector<double> waits;
    int requests;
};

class EnterTable : public ApiClientTest, public ::testing::WithParamInterface<EnterRow> {};

TEST_P(EnterTable, Row) {
    const EnterRow& row = GetParam();
    login_ok();
    for (const auto& [status, body] : row.replies) sim.script(GameSimulator::route_enter(), reply(status, body));
    const int channel_before = api->current_channel();
    // Channel 1 is where the login left the client, so no new session is opened first and the
    // queued entry replies are met directly.
    const std::string err = error_of([&] { api->enter_character(QStringLiteral("11"), 1, row.budget); });
    EXPECT_EQ(err, row.error);
    EXPECT_EQ(waits, row.waits);
    EXPECT_EQ(int(sim.requests(GameSimulator::route_enter()).size()), row.requests);
    if (!row.error.empty()) {
        EXPECT_EQ(api->current_channel(), channel_before);
    }
}

// Waits follow retryMs within bounds: 100 ms becomes 1.5 s, 60000 ms becomes 5 s, and a body that
// is not JSON gives 2 s. The last permitted request is not followed by a wait, so three busy
// replies give two. A 409 whose code begins with ERR_TRADE, in either letter case, is final and
// not retried. A new build and a renewed token are each tried once: stale_token_repeated_stops has
// a budget of 5 but ends after 2 requests. In the last row 426, 401 and 409 together use up the
// budget of 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, EnterTable,
    ::testing::Values(
        EnterRow{"busy_then_ok", {{409, R"({"code": "ERR_BUSY", "reason": "saving", "retryMs": 100})"}}, 3, "", {1.5}, 2},
        EnterRow{"busy_wait_capped", {{409, R"({"retryMs": 60000})"}}, 3, "", {5.0}, 2},
        EnterRow{"busy_text_then_ok", {{409, "busy"}}, 3, "", {2.0}, 2},
        EnterRow{"busy_exhausted",
                 {{409, R"({"code": "ERR_BUSY", "reason": "saving", "retryMs": 100})"},
                  {409, R"({"code": "ERR_BUSY", "reason": "saving", "retryMs": 100})"},
                  {409, R"({"code": "ERR_BUSY", "reason": "saving", "retryMs": 100})"}},
                 3, "Dünyaya giriş zaman aşımına uğradı (409 ERR_BUSY) [ERR_BUSY: saving].", {1.5, 1.5}, 3},
        EnterRow{"busy_text_exhausted", {{409, "busy"}, {409, "  still busy  "}}, 2,
                 "Dünyaya giriş zaman aşımına uğradı (409 ERR_BUSY) [still busy].", {2.0}, 2},
        EnterRow{"trade_refusal", {{409, R"({"error": "ERR_TRADE_CHANNEL", "message": "job mode"})"}}, 3,
                 "409 ERR_TRADE_CHANNEL: job mode", {}, 1},
        EnterRow{"trade_refusal_no_reason", {{409, R"({"code": "err_trade"})"}}, 3, "409 err_trade", {}, 1},
        EnterRow{"trade_refusal_text", {{409, "ERR_TRADE: caravan only"}}, 3, "409 ERR_TRADE: caravan only", {}, 1},
        EnterRow{"redirect_kept", {{503, R"({"error": "full", "redirect": 5})"}}, 3,
                 R"(Dünyaya giriş bileti alınamadı (HTTP 503): {"error": "full", "redirect": 5})", {}, 1},
        EnterRow{"min_build_then_ok", {{426, R"({"minBuild": "2026.11.01-b1"})"}}, 3, "", {}, 2},
        EnterRow{"min_build_repeated_stops",
                 {{426, R"({"minBuild": "2026.11.01-b1"})"}, {426, R"({"minBuild": "2026.11.01-b2"})"}}, 3,
                 R"(Dünyaya giriş bileti alınamadı (HTTP 426): {"minBuild": "2026.11.01-b2"})", {}, 2},
        EnterRow{"stale_token_renewed", {{401, R"({"message": "stale"})"}}, 3, "", {}, 2},
        EnterRow{"stale_token_repeated_stops", {{401, "a"}, {401, "b"}}, 5,
                 "Dünyaya giriş bileti alınamadı (HTTP 401): b", {}, 2},
        EnterRow{"retries_count_against_the_budget",
                 {{426, R"({"minBuild": "2026.11.01-b1"})"}, {401, "x"}, {409, R"({"retryMs": 0})"}}, 3,
                 "Dünyaya giriş zaman aşımına uğradı (409 ERR_BUSY) [ERR_BUSY].", {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing wsUrl is built from the server's own address. A given one gets ch appended, with &
// when a query is already there. If it names a channel already, that one is kept even when it
// differs from the channel asked for, as with ch=7 on an entry to 1.
TEST_F(ApiClientTest, WorldEntryUrlAlwaysCarriesTheChannelOnce) {
    login_ok();
    const QString base = QStringLiteral("ws://127.0.0.1:%1/ws").arg(sim.port());
    const std::vector<std::pair<QByteArray, QString>> rows = {
        {R"({"ticket": "t-1"})", base + "?ch=1"},
        {R"({"ticket": "t-1", "wsUrl": "wss://game.example/ws?x=1"})", QStringLiteral("wss://game.example/ws?x=1&ch=1")},
        {R"({"ticket": "t-1", "wsUrl": "wss://game.example/ws?ch=3"})", QStringLiteral("wss://game.example/ws?ch=3")},
        {R"({"ticket": "t-1", "wsUrl": "wss://game.example/ws?x=1&ch=7"})", QStringLiteral("wss://game.example/ws?x=1&ch=7")},
        {R"({})", base + "?ch=1"},
    };
    for (const auto& [body, url] : rows) {
        sim.script(GameSimulator::route_enter(), reply(200, body));
        const bj::object t = api->enter_character(QStringLiteral("11"), 1);
        EXPECT_EQ(QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), url) << body.constData();
    }
}

// Slash, question mark and hash are percent-encoded, so an id cannot change the path or start a
// query. Dots are not encoded, which is why "." and ".." have to be refused: as whole segments
// they would be resolved as steps in the path. An empty id is refused too.
TEST_F(ApiClientTest, CharacterIdIsOneEncodedPathSegment) {
    login_ok();
    for (const char* id : {"1/../x", "a?b#c"}) {
        sim.script(GameSimulator::route_enter(), reply(200, R"({"ticket": "t-1"})"));
        api->enter_character(QString::fromLatin1(id), 1);
    }
    for (const char* id : {"..", ".", ""})
        EXPECT_FALSE(error_of([&] { api->enter_character(QString::fromLatin1(id), 1); }).empty()) << id;
    const auto enters = sim.requests(GameSimulator::route_enter());
    ASSERT_EQ(enters.size(), 2u);
    // raw_target is compared because a decoded path would show the slashes again and hide whether
    // they had been encoded.
    EXPECT_EQ(enters[0].request.raw_target, "/api/v1/characters/1%2F..%2Fx/enter?ch=1");
    EXPECT_EQ(enters[1].request.raw_target, "/api/v1/characters/a%3Fb%23c/enter?ch=1");
    EXPECT_EQ(sim.requests().size(), 5u);  // manifest, login, session, two entries: nothing else went out
}

// A change of channel has two steps, the session and then the entry, and the client's channel
// already moves with the first. The second half makes the session fail: the channel stays on 2,
// and the count of entry requests remains 1 because the entry is not attempted.
TEST_F(ApiClientTest, ChannelChangesOnlyOnASuccessfulEntry) {
    login_ok();
    sim.script(GameSimulator::route_enter(), reply(503, "{}"));
    error_of([&] { api->enter_character(QStringLiteral("11"), 2); });
    // The session on channel 2 did open, so the client is on 2 now.
    EXPECT_EQ(api->current_channel(), 2);
    sim.script(GameSimulator::route_session(), reply(500, "down"));
    EXPECT_EQ(error_of([&] { api->enter_character(QStringLiteral("11"), 3); }), "Oturum Alınamadı (HTTP 500): down");
    EXPECT_EQ(api->current_channel(), 2);
    EXPECT_EQ(sim.requests(GameSimulator::route_enter()).size(), 1u);
}

// ---- character creation -------------------------------------------------------------------

TEST_F(ApiClientTest, CreationNeedsATokenAndSendsTheBodyInOrder) {
    EXPECT_EQ(error_of([&] { api->create_character({QStringLiteral("Kaan")}); }),
              "Karakter oluşturmak için önce giriş yapmalısınız.");
    EXPECT_TRUE(sim.requests(GameSimulator::route_create()).empty());
    login_ok();

    // The blanks and capitals are deliberate. The body below has trimmed texts, and race and
    // gender in lower case. The style is sent a second time as presetId.
    CharacterCreateRequest full{QStringLiteral("  Kerem "), QStringLiteral(" chinaman_adventurer "), QStringLiteral("sword"),
                                QStringLiteral(" heavy "), 1907, 1.05, 0.9, QStringLiteral(" Chinese "),
                                QStringLiteral(" Male ")};
    const bj::object rec = api->create_character(full);
    EXPECT_EQ(json::text_of(json::get(rec, "name")), "Kerem");
    // Leaves out the trailing fields. Height and body are then sent as 1.0, while refObjId, race
    // and gender are missing from the body instead of being sent empty.
    CharacterCreateRequest minimal{QStringLiteral("Deniz"), QStringLiteral("europeman_knight"), QStringLiteral("bow"),
                                   QStringLiteral("light")};
    api->create_character(minimal);
    const auto creates = sim.requests(GameSimulator::route_create());
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(json::dump_compact(body_of(creates[0])),
              R"({"name": "Kerem", "style": "chinaman_adventurer", "presetId": "chinaman_adventurer", "weapon": "sword", )"
              R"("armorClass": "heavy", )"
              R"("height": 1.05, "body": 0.9, "refObjId": 1907, "race": "chinese", "gender": "male"})");
    EXPECT_EQ(json::dump_compact(body_of(creates[1])),
              R"({"name": "Deniz", "style": "europeman_knight", "presetId": "europeman_knight", "weapon": "bow", )"
              R"("armorClass": "light", )"
              R"("height": 1.0, "body": 1.0})");
}

TEST_F(ApiClientTest, CreationResultShapes) {
    login_ok();
    // The record is taken from "character" or "char" when that holds something; an empty one is
    // passed over and the whole reply is returned. A JSON reply that is not an object gives a
    // record with just the requested name, trimmed. A successful status with a body that is not
    // JSON gives an empty record, not an error.
    const std::vector<std::pair<SimHttpReply, std::string>> rows = {
        {reply(201, R"({"character": {"id": 12, "name": "Kaan"}})"), R"({"id": 12, "name": "Kaan"})"},
        {reply(200, R"({"char": {"id": 12, "name": "Kaan"}})"), R"({"id": 12, "name": "Kaan"})"},
        {reply(200, R"({"character": {}, "id": 12, "name": "Kaan"})"), R"({"character": {}, "id": 12, "name": "Kaan"})"},
        {reply(200, R"([])"), R"({"name": "Kaan"})"},
        {reply(200, "not json"), R"({})"},
    };
    for (const auto& [r, expected] : rows) {
        sim.script(GameSimulator::route_create(), r);
        EXPECT_EQ(json::dump_compact(api->create_character({QStringLiteral(" Kaan ")})), expected) << r.body.constData();
    }
}

// The word before the first colon is the group the failure was put in. It is found from error or
// code in either letter case, or from the wording of message, as with "All slots are full".
// Failures that fit no group get the general text with the HTTP status. For a bad name the bracket
// holds the server's message, or the lower-case code when there is none.
TEST_F(ApiClientTest, CreationFailuresAreClassified) {
    login_ok();
    const std::vector<std::pair<SimHttpReply, std::string>> rows = {
        {reply(400, R"({"error": "bad_style"})"),
         "bad_style: Bu karakter modeli sunucuda henüz aktif değil, başka bir görünüm seçin."},
        {reply(409, R"({"error": "name_taken"})"), "name_taken: 'Kaan' ismi zaten kullanılıyor."},
        {reply(409, R"({"code": "exists"})"), "name_taken: 'Kaan' ismi zaten kullanılıyor."},
        {reply(400, R"({"code": "invalid_name", "message": "too short"})"), "bad_name: Geçersiz karakter adı (too short)."},
        {reply(400, R"({"error": "BAD_NAME"})"), "bad_name: Geçersiz karakter adı (bad_name)."},
        {reply(400, R"({"error": "max_chars"})"), "max_characters: Maksimum karakter slotuna ulaşıldı."},
        {reply(400, R"({"message": "All slots are full"})"), "max_characters: Maksimum karakter slotuna ulaşıldı."},
        {reply(500, R"({"message": "boom"})"), "Karakter oluşturulamadı (HTTP 500): boom"},
        {reply(500, "plain text"), "Karakter oluşturulamadı (HTTP 500): plain text"},
        // Member names of a JSON reply never pick a group.
        {reply(500, R"({"name": "Kaan", "slot": 3})"), "Karakter oluşturulamadı (HTTP 500): "},
    };
    for (const auto& [r, expected] : rows) {
        sim.script(GameSimulator::route_create(), r);
        EXPECT_EQ(error_of([&] { api->create_character({QStringLiteral("Kaan")}); }), expected) << r.body.constData();
    }
}

// One 401 is queued, so the repeat gets the simulator's answer. The repeat sends the same body
// byte for byte, with the new token as bearer.
TEST_F(ApiClientTest, CreationRenewsAStaleSessionOnce) {
    login_ok();
    const QString old_token = api->token();
    sim.script(GameSimulator::route_create(), reply(401, R"({"message": "stale"})"));
    api->create_character({QStringLiteral("Deniz"), QStringLiteral("europeman_knight")});
    const auto creates = sim.requests(GameSimulator::route_create());
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].request.body, creates[1].request.body);
    EXPECT_NE(api->token(), old_token);
    EXPECT_EQ(creates[1].request.bearer(), api->token());
}

// Shares one logged-in client between four threads. No busy reply may be queued here, because the
// recording sleeper appends to a plain vector without a lock.
TEST_F(ApiClientTest, CallsFromSeveralWorkerThreadsAtOnce) {
    login_ok();
    std::atomic<int> channels{0}, lists{0}, failures{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            try {
                for (int k = 0; k < 3; ++k) {
                    channels += int(api->get_channels().size());
                    lists += int(api->get_characters().size());
                }
            } catch (const std::exception&) {
                // Counted instead of thrown on, since an exception leaving a thread's function
                // would end the program. A failed call also leaves the sums below short of 4 x 3 x
                // 5 = 60 channels and 4 x 3 x 2 = 24 characters.
                ++failures;
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(channels.load(), 4 * 3 * 5);
    EXPECT_EQ(lists.load(), 4 * 3 * 2);
}

// ---- safety -----------------------------------------------------------------------------------

TEST_F(ApiClientTest, NoSecretReachesAnErrorText) {
    sim.script(GameSimulator::route_login(), reply(401, R"({"message": "denied", "sessionToken": "s-1", "token": "g-1"})"));
    const std::string login_err = error_of([&] { api->login(QStringLiteral("demo"), QStringLiteral("hunter2")); });
    EXPECT_NE(login_err.find("denied"), std::string::npos);
    login_ok();
    sim.script(GameSimulator::route_enter(), reply(503, R"({"error": "x", "ticket": "t-1", "redirect": 5})"));
    const std::string enter_err = error_of([&] { api->enter_character(QStringLiteral("11"), 1); });
    EXPECT_NE(enter_err.find(R"("redirect": 5)"), std::string::npos) << enter_err;
    // Queued twice to match the budget of 2, so the call ends with the busy text that quotes the
    // reply.
    sim.script(GameSimulator::route_enter(), reply(409, "ticket=t-1 busy"), 2);
    error_of([&] { api->enter_character(QStringLiteral("11"), 1, 2); });
    sim.script(GameSimulator::route_create(), reply(500, "oops token: g-1"));
    error_of([&] { api->create_character({QStringLiteral("Kaan")}); });
    // Confirms that each of the four calls did throw. Without it, a call that succeeded would
    // leave fewer texts to search and the loop would still pass.
    ASSERT_EQ(errors.size(), 4u);
    for (const auto& e : errors) {
        for (const char* secret : {"s-1", "g-1", "t-1", "hunter2"}) EXPECT_EQ(e.find(secret), std::string::npos) << e;
    }
}

TEST_F(ApiClientTest, PlainHttpIsRefusedOffLoopback) {
    net::GameEndpoints e = sim.endpoints();
    e.api_base = QStringLiteral("http://game.example.invalid");
    // Without a manifest address the login has nothing to fetch first, and the API address is the
    // one that gets judged.
    e.manifest_url.clear();
    VavUvoApiClient remote(e);
    const std::string err = error_of([&] { remote.login(QStringLiteral("demo"), QStringLiteral("demo")); });
    EXPECT_NE(err.find("https"), std::string::npos) << err;
}

// A 307 asks for the same method and body at the new address, so following it would hand the user
// name and password to the other server. Here the host is the same and the port alone makes it
// another origin.
TEST_F(ApiClientTest, RedirectToAnotherOriginIsNotFollowed) {
    GameSimulator other;
    ASSERT_TRUE(other.listen());
    SimHttpReply redirect = reply(307, "");
    redirect.headers.append({"Location", QStringLiteral("http://127.0.0.1:%1/api/v1/auth/login").arg(other.port()).toUtf8()});
    sim.script(GameSimulator::route_login(), redirect);
    EXPECT_FALSE(error_of([&] { login_ok(); }).empty());
    EXPECT_TRUE(other.requests().empty());
    EXPECT_TRUE(api->token().isEmpty());
}

}  // namespace
}  // namespace orvex
