// The simulator's connections when sockets end in the middle of its
// handlers: a second and third login to one character, a re-entry while
// the old socket stands, sockets closed, aborted or gone mid-message. Under
// the sanitizers of the test build (freed memory filled, see
// freed_memory_fill.cpp) a freed connection used is a failure.

#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/vavuvo_sim/sim_raw_player.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

TEST(SimConnections, TwoClientsEnterOneCharacterTheFirstEndsWith4009AndAThirdIsStillServed) {
    GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    RawPlayer first(sim);
    ASSERT_TRUE(first.enter());
    RawPlayer second(sim);
    ASSERT_TRUE(second.enter());
    ASSERT_TRUE(test::wait_until([&] { return first.closed; }, 5000));
    EXPECT_EQ(first.close_code, 4009);
    ASSERT_NE(first.last("kick"), nullptr);
    EXPECT_EQ(json::text_of(json::get(*first.last("kick"), "reason")), "login_elsewhere");
    EXPECT_TRUE(second.answers());

    RawPlayer third(sim);
    ASSERT_TRUE(third.enter());
    ASSERT_TRUE(test::wait_until([&] { return second.closed; }, 5000));
    EXPECT_EQ(second.close_code, 4009);
    EXPECT_TRUE(third.answers());
    EXPECT_TRUE(test::wait_until([&] { return sim.open_connections() == 1; }, 5000)) << sim.open_connections();
    EXPECT_EQ(sim.players().size(), 1u);
}

TEST(SimConnections, AClientReEntersWhileItsOldSocketStands) {
    SimConfig config;
    config.close_after_kick = false;  // the old socket stays open after the kick
    GameSimulator sim(config);
    ASSERT_TRUE(sim.listen());
    RawPlayer old_socket(sim);
    ASSERT_TRUE(old_socket.enter());
    RawPlayer again(sim);
    ASSERT_TRUE(again.enter());
    ASSERT_TRUE(test::wait_until([&] { return old_socket.last("kick") != nullptr; }, 5000));
    EXPECT_FALSE(old_socket.closed);
    // The old socket speaks for a character that is no longer there: the
    // world does not take its requests, and the new connection's bag stays.
    const std::size_t from = old_socket.frames.size();
    old_socket.send("inv.sell", bj::object{{"bagSlot", 0}, {"itemId", "hp_potion_05"}, {"qty", 1}, {"nonce", "n1"}});
    EXPECT_TRUE(old_socket.answers());
    EXPECT_EQ(old_socket.after(from, "inv.update"), nullptr);
    old_socket.socket().close();
    ASSERT_TRUE(test::wait_until([&] { return sim.open_connections() == 1; }, 5000));
    EXPECT_TRUE(again.answers());
    ASSERT_EQ(sim.players().size(), 1u);
    EXPECT_EQ(SimPlayerRules::count_of(sim.players().front().bag.at(0)), 30);
}

// Each case ends a socket inside one of the server's handlers (or right
// after a message it has not read yet); the simulator serves a new login
// afterwards.
TEST(SimConnections, SocketsEndingInsideHandlersLeaveTheWorldServing) {
    struct Case {
        const char* name;
        SimConfig config;
        std::function<void(RawPlayer&)> end;
    };
    SimConfig logout_closes;
    logout_closes.close_on_logout = true;
    const Case cases[] = {
        {"a bad ticket closes inside auth", {},
         [](RawPlayer& p) { p.send("auth", bj::object{{"ticket", "nope"}}); }},
        {"a logout closes inside its handler", logout_closes,
         [](RawPlayer& p) { p.send("world.logout", bj::object{}); }},
        {"the peer aborts after a request", {},
         [](RawPlayer& p) {
             p.send("inv.sell", bj::object{{"bagSlot", 0}, {"itemId", "hp_potion_05"}, {"qty", 1}, {"nonce", "x"}});
             p.socket().abort();
         }},
        {"the peer goes mid-message", {},
         [](RawPlayer& p) {
             // Half of a frame's bytes, then the connection is gone.
             p.send_text(QString(20000, QLatin1Char('x')));
             p.socket().abort();
         }},
        {"the peer closes after a walk", {},
         [](RawPlayer& p) {
             p.send("move.click", bj::object{{"x", 9660.0}, {"z", 1630.0}});
             p.socket().close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSimulator sim(c.config);
        ASSERT_TRUE(sim.listen());
        {
            RawPlayer p(sim);
            ASSERT_TRUE(p.enter());
            c.end(p);
            test::wait_until([&] { return sim.open_connections() == 0 || p.closed; }, 3000);
        }
        ASSERT_TRUE(test::wait_until([&] { return sim.open_connections() == 0; }, 5000)) << sim.open_connections();
        RawPlayer next(sim);
        ASSERT_TRUE(next.enter());
        EXPECT_TRUE(next.answers());
    }
}

}  // namespace
}  // namespace orvex::sim
