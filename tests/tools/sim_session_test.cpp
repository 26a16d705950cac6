/*
 * Drives the real REST and game clients against an in-process simulator and checks what a session
 * can meet between login and standing in the world. Each test logs in first. Requests made through
 * the REST client alone end at a ticket, while the fixture's enter also hands that ticket to the
 * game client and waits until it is idle. Refusals come back as ApiError with the status and body,
 * which the tests read to tell one cause from another.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <boost/json.hpp>
#include <thread>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/api_error.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tests/tools/sim_session_worlds.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

SimHttpReply reply(int status, const QByteArray& body) { return SimHttpReply::of(status, body); }

class SimSessionFlow : public SimSessionFixture {
protected:
    // gtest builds a new fixture for each test, so characters created or replies scripted in one
    // never reach the next.
    void SetUp() override { start(); }
};

TEST_F(SimSessionFlow, TestWorldsCarryTheAwkwardRecords) {
    api->login(QStringLiteral("quirks"), QStringLiteral("quirks"));
    const bj::array chars = api->get_characters();
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_TRUE(json::truthy(json::get(chars[0], "jobActive")));
    // The second record has no "name" key, and the lookup reports that as a null pointer, not as
    // an empty text.
    EXPECT_EQ(json::get(chars[1], "name"), nullptr);
    EXPECT_EQ(qtext_of(json::get(chars[2], "refObjId")), QStringLiteral("abc"));
    EXPECT_EQ(qtext_of(json::get(chars[3], "name")), QString::fromUtf8("Çağrı"));

    api->login(QStringLiteral("empty"), QStringLiteral("empty"));
    EXPECT_TRUE(api->get_characters().empty());
    api->login(QStringLiteral("full"), QStringLiteral("full"));
    EXPECT_EQ(api->get_characters().size(), 5u);
}

TEST_F(SimSessionFlow, AnAccountHoldsUpToFiveCharacters) {
    api->login(QStringLiteral("empty"), QStringLiteral("empty"));
    // The loop runs to the constant but the count below is a literal 5, so changing the limit
    // fails this test.
    for (int i = 1; i <= SIM_MAX_CHARACTERS; ++i) {
        CharacterCreateRequest req;
        req.name = QStringLiteral("Yeni%1").arg(i);
        req.style = QStringLiteral("europeman_knight");
        EXPECT_NO_THROW(api->create_character(req)) << i;
    }
    EXPECT_EQ(api->get_characters().size(), 5u);
    CharacterCreateRequest sixth;
    sixth.name = QStringLiteral("Fazla");
    sixth.style = QStringLiteral("europeman_knight");
    EXPECT_THROW(api->create_character(sixth), net::ApiError);
}

TEST_F(SimSessionFlow, TicketRepliesScriptedPerChannel) {
    api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    // Two scripted replies serve two calls. A client that repeated a 503 by itself would use up
    // both in the first call, and the second would then succeed.
    sim->script_enter(5, reply(503, R"({"redirect": 7})"), 2);
    for (int i = 0; i < 2; ++i) {
        try {
            api->enter_character(QStringLiteral("11"), 5, 1);
            ADD_FAILURE() << "scripted refusal expected";
        } catch (const net::ApiError& e) {
            EXPECT_EQ(e.status(), 503);
            EXPECT_TRUE(e.body().contains("redirect"));
        }
    }
    // Other channels and later requests get the game's answer.
    EXPECT_FALSE(qtext_of(json::get(api->enter_character(QStringLiteral("11"), 3, 1), "ticket")).isEmpty());
    EXPECT_FALSE(qtext_of(json::get(api->enter_character(QStringLiteral("11"), 5, 1), "ticket")).isEmpty());
}

TEST_F(SimSessionFlow, LatencyDelaysTheReplyButNotTheRecord) {
    sim->set_latency(GameSimulator::route_login(), 400);
    std::atomic<bool> done{false};
    QElapsedTimer clock;
    clock.start();
    std::thread login([&] {
        api->login(QStringLiteral("demo"), QStringLiteral("demo"));
        done = true;
    });
    // The request is on record while its reply is still held, so this wait ends well before the
    // 400 ms are over.
    ASSERT_TRUE(test::wait_until([&] { return !sim->requests(GameSimulator::route_login()).empty(); }));
    EXPECT_FALSE(done.load());  // in flight
    ASSERT_TRUE(test::wait_until([&] { return done.load(); }));
    // Joining before the token is read makes the thread's writes to the client visible here.
    login.join();
    EXPECT_GE(clock.elapsed(), 380);
    EXPECT_FALSE(api->token().isEmpty());
}

TEST_F(SimSessionFlow, ACharacterThatVanishedIsBeingSavedOneThatLoggedOutIsNot) {
    api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(enter("11"));
    // Logged out cleanly: the next entry goes through at once.
    ws->stop(1.0);
    EXPECT_NO_THROW(api->enter_character(QStringLiteral("11"), 3, 1));

    // The fixture keeps its game client, so this restarts the one stopped above.
    ASSERT_TRUE(enter("11"));
    sim->drop_all();  // gone without "world.logout"
    // The next entry is asked for only once the simulator itself counts no connection.
    ASSERT_TRUE(test::wait_until([&] { return sim->open_connections() == 0; }));
    try {
        api->enter_character(QStringLiteral("11"), 3, 1);
        ADD_FAILURE() << "a busy answer expected";
    } catch (const net::ApiError& e) {
        EXPECT_EQ(e.status(), 409);
        const auto body = json::try_parse(e.body().toStdString());
        ASSERT_TRUE(body.has_value());
        EXPECT_EQ(qtext_of(json::get(*body, "code")), QStringLiteral("ERR_BUSY"));
        // The fallback is 0, so a missing "retryMs" fails just as a zero one does.
        EXPECT_GT(json::to_int(json::get(*body, "retryMs"), 0), 0);
    }
}

}  // namespace
}  // namespace orvex::sim
