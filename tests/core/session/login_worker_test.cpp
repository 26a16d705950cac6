/*
 * Runs the login routine against a simulated game server and checks both the outcome it returns
 * and the log lines it emits on the way. The fixture starts a fresh simulator for each test and
 * points a real API client at its endpoints; the login helper then collects the lines in Turkish.
 * Tests bend the server's behaviour by scripting replies or adding latency to a route before they
 * log in. One test leaves the simulator aside and uses an unreachable endpoint, so that a refusal
 * and a dead network can be told apart.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <stop_token>
#include <thread>

#include "core/net/game_endpoints.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/login_worker.h"
#include "tests/test_support.h"
#include "tests/tools/sim_session_worlds.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::session {
namespace {

using sim::GameSimulator;

sim::SimHttpReply reply(int status, const char* body) { return sim::SimHttpReply::of(status, body); }

class LoginWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<GameSimulator>(sim::SimConfig{}, sim::session_world());
        // A failed assertion in SetUp makes gtest skip the test body, so no test runs with api
        // still null.
        ASSERT_TRUE(sim->listen());
        api = std::make_shared<VavUvoApiClient>(sim->endpoints());
        api->set_sleeper([](double) {});
    }
    LoginOutcome login(const char* user, const char* pass) {
        // Starting from an empty list lets a count such as the single line after the wrong
        // password cover that login alone.
        lines.clear();
        return run_login(api, QString::fromUtf8(user), QString::fromUtf8(pass),
                         [this](const SourceText& l) { lines << l.turkish(); });
    }
    std::unique_ptr<GameSimulator> sim;
    std::shared_ptr<VavUvoApiClient> api;
    QStringList lines;
};

TEST_F(LoginWorkerTest, OutcomesAndTheirLines) {
    LoginOutcome ok = login("demo", "demo");
    EXPECT_EQ(ok.kind, LoginOutcome::Kind::SignedIn);
    EXPECT_EQ(ok.characters.size(), 2u);
    EXPECT_EQ(ok.channels.size(), 5u);
    EXPECT_TRUE(ok.retry_reason().isEmpty());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[+] Giriş Başarılı! Aktif oyun oturumu açıldı. Karakterler getiriliyor...")}));

    const LoginOutcome bad = login("demo", "wrong");
    EXPECT_EQ(bad.kind, LoginOutcome::Kind::Failed);
    // The retry reason reads as an unreachable server even though the server answered; refused and
    // failure_text are what tell the two cases apart.
    EXPECT_EQ(bad.retry_reason(), QStringLiteral("Sunucuya erişilemedi"));
    // The window names a refusal as such.
    EXPECT_TRUE(bad.refused);
    EXPECT_EQ(bad.failure_text(), QStringLiteral("Giriş başarısız"));
    // The server's own words follow, as given.
    EXPECT_EQ(bad.server_reason, QStringLiteral("bad credentials"));
    EXPECT_EQ(bad.failure_line().turkish(), QStringLiteral("Giriş başarısız: bad credentials"));
    EXPECT_EQ(render(bad.failure_line(), QStringLiteral("en")), QStringLiteral("Login failed: bad credentials"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[-] Giriş Hatası: ")));

    const LoginOutcome empty = login("empty", "empty");
    EXPECT_EQ(empty.kind, LoginOutcome::Kind::SignedIn);
    EXPECT_TRUE(empty.characters.empty());
}

TEST_F(LoginWorkerTest, NoTokenTextCarriesNoSecretAtAnyDepth) {
    // Both replies have status 200, yet the run ends in NoToken. The secrets sit at the top level
    // and inside profile, so masking has to walk nested objects.
    sim->script(GameSimulator::route_login(),
                reply(200, R"({"sessionToken": "S-SECRET", "channel": 1, "profile": {"apiSecret": "X-SECRET"}})"));
    sim->script(GameSimulator::route_session(), reply(200, R"({"channel": 1, "refreshToken": "R-SECRET"})"));
    const LoginOutcome o = login("demo", "demo");
    EXPECT_EQ(o.kind, LoginOutcome::Kind::NoToken);
    EXPECT_EQ(o.retry_reason(), QStringLiteral("Giriş başarısız"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[-] Giriş Başarısız: ")));
    for (const char* secret : {"S-SECRET", "X-SECRET", "R-SECRET"}) EXPECT_FALSE(lines[0].contains(QLatin1String(secret)));
    // The prefix "[-] Giriş Başarısız: " is 21 characters long with its last blank, which leaves
    // at most 300 for the text behind it.
    EXPECT_LE(lines[0].size(), 300 + 21);
}

TEST_F(LoginWorkerTest, NonRecordElementsAreSkippedWithOneLine) {
    sim->script(GameSimulator::route_characters_list(),
                reply(200, R"({"characters": [{"id": 1, "name": "A"}, 5, "x", {"id": 2}]})"));
    // The 7 is dropped from the channels but not counted: skipped_records stays at 2, for the 5
    // and "x" among the characters.
    sim->script(GameSimulator::route_channels(), reply(200, R"([{"id": 1}, 7, {"id": 3, "monsters": true}])"));
    const LoginOutcome o = login("demo", "demo");
    EXPECT_EQ(o.kind, LoginOutcome::Kind::SignedIn);
    EXPECT_EQ(o.characters.size(), 2u);
    EXPECT_EQ(o.skipped_records, 2);
    EXPECT_EQ(o.channels.size(), 2u);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[!] ")));
}

TEST_F(LoginWorkerTest, ANetworkThatIsDownIsAnErrorLine) {
    auto offline = std::make_shared<VavUvoApiClient>(net::GameEndpoints::loopback(1));
    QStringList out;
    const LoginOutcome o = run_login(offline, QStringLiteral("demo"), QStringLiteral("demo"),
                                     [&out](const SourceText& l) { out << l.turkish(); });
    EXPECT_EQ(o.kind, LoginOutcome::Kind::Failed);
    EXPECT_FALSE(o.refused);
    EXPECT_EQ(o.failure_text(), QStringLiteral("Sunucuya erişilemedi"));
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].startsWith(QStringLiteral("[-] Giriş Hatası: ")));
    EXPECT_LE(out[0].size(), 300 + 18);
}

TEST_F(LoginWorkerTest, ACancelledLoginEndsSilentlyAndGivesNoRetryReason) {
    // Held in the character list, after the sign-in line.
    sim->set_latency(GameSimulator::route_characters_list(), 5000);
    std::stop_source stop;
    api->set_cancel_token(stop.get_token());
    LoginOutcome o;
    std::thread worker([&] { o = login("demo", "demo"); });
    // Stopping before this request is seen could end the login ahead of its sign-in line. A
    // timeout is an EXPECT, not an ASSERT, because returning with the thread still joinable would
    // terminate the program.
    EXPECT_TRUE(test::wait_until([&] { return !sim->requests(GameSimulator::route_characters_list()).empty(); }, 3000));
    stop.request_stop();
    // The worker writes o and lines without a lock, so they may be read only after this join.
    worker.join();
    EXPECT_EQ(o.kind, LoginOutcome::Kind::Cancelled);
    EXPECT_TRUE(o.retry_reason().isEmpty());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[+] Giriş Başarılı! Aktif oyun oturumu açıldı. Karakterler getiriliyor...")}));
    EXPECT_TRUE(sim->requests(GameSimulator::route_channels()).empty());
}

}  // namespace
}  // namespace orvex::session
