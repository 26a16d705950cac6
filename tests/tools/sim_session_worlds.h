#pragma once

// Worlds for the session-flow tests: the demo world plus accounts whose
// characters carry the awkward records a server may send; and their
// fixture, a simulator with the real REST and game clients on it.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_world.h"

namespace orvex::sim {

// The demo world plus:
//   "quirks"/"quirks": a character with an active job, one without "name",
//                      one whose "refObjId" is "abc", one named "Çağrı";
//   "empty"/"empty":   no characters;
//   "full"/"full":     five characters (the account's limit).
inline SimWorld session_world() {
    namespace bj = boost::json;
    SimWorld w = SimWorld::demo();
    SimAccount quirks;
    quirks.user_id = quirks.password = QStringLiteral("quirks");
    quirks.characters = bj::array{
        bj::object{{"id", 21}, {"name", "Isci"}, {"level", 30}, {"className", "Trader"}, {"jobActive", true}},
        bj::object{{"id", 22}, {"level", 5}},
        bj::object{{"id", 23}, {"name", "Garip"}, {"level", 8}, {"refObjId", "abc"}},
        bj::object{{"id", 24}, {"name", "Çağrı"}, {"level", 61}, {"className", "Bard"}, {"race", "europe"},
                   {"gender", "woman"}},
    };
    SimAccount empty;
    empty.user_id = empty.password = QStringLiteral("empty");
    SimAccount full;
    full.user_id = full.password = QStringLiteral("full");
    for (int i = 0; i < 5; ++i)
        full.characters.push_back(bj::object{{"id", 31 + i}, {"name", "Dolu" + std::to_string(i + 1)}, {"level", 1}});
    w.accounts.push_back(std::move(quirks));
    w.accounts.push_back(std::move(empty));
    w.accounts.push_back(std::move(full));
    return w;
}

// A simulator of a session world (`start`) with a REST client on it that
// skips its waits between retries; `enter` adds the game client.
class SimSessionFixture : public ::testing::Test {
protected:
    void start(SimConfig config = {}, SimWorld world = session_world()) {
        sim = std::make_unique<GameSimulator>(std::move(config), std::move(world));
        ASSERT_TRUE(sim->listen());
        api = std::make_unique<VavUvoApiClient>(sim->endpoints());
        api->set_sleeper([](double) {});
    }
    void TearDown() override {
        ws.reset();
        sim.reset();
    }
    // Enters `char_id` with the real client; true once it stands idle.
    bool enter(const char* char_id, int channel = 3) {
        const boost::json::object t = api->enter_character(QString::fromLatin1(char_id), channel, 1);
        if (!ws) ws = std::make_unique<VavUvoWsClient>();
        ws->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
        return test::wait_until([&] { return ws->state.load() == BotState::IDLE; }, 10000);
    }

    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoApiClient> api;
    std::unique_ptr<VavUvoWsClient> ws;
};

}  // namespace orvex::sim
