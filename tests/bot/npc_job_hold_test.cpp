// A walk to the storage keeper and its request hold the steering claim, and
// hold her still, until the request is answered: with the bot hunting and a
// monster hitting her from just beyond her reach (the hunt's answer would be
// a step toward it), no move of the hunt goes out between the exchange's
// open and the request, nor before the request's answer, so the request is
// never sent from out of the keeper's reach into a refusal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/client/steering_claim.h"
#include "core/game_data/game_data_manager.h"
#include "core/world/death_record.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

class NpcJobHold : public FieldFixture {
protected:
    NpcJobHold() {
        engine->start();
        engine->timer->stop();  // ticks by hand, at each pause of the job
        h.fake_pauses();
        // The keeper beside her on the field.
        add_entity(1, CX + 3.0, CZ, QStringLiteral("npc"), QStringLiteral("Storage-Keeper Wangu")).model_key =
            QStringLiteral("npc_ch_warehouse");
        h.sent();
        take_lines();
    }
    void hit_by(qint64 id) {
        LastAttacker a;
        a.name = QStringLiteral("Mangyang");
        a.dmg = 40;
        a.ts = now();
        a.entity_id = id;
        ws()._last_attacker = a;
    }
};

TEST_F(NpcJobHold, TheHuntMovesNothingBetweenTheOpenTheRequestAndItsAnswer) {
    struct Walk {
        const char* name;
        std::function<NpcWalkStart(VavUvoWsClient&)> start;
        const char* request;
    };
    const Walk walks[] = {
        {"the guild storage's withdrawal",
         [](VavUvoWsClient& ws) { return ws.withdraw_from_storage(3, 1, true, true); }, "guild.bank"},
        {"the storage's withdrawal", [](VavUvoWsClient& ws) { return ws.withdraw_from_storage(3, 1); },
         "bank.withdrawItem"},
        {"a deposit", [](VavUvoWsClient& ws) { return ws.deposit_to_storage(4, 1); }, "bank.depositItem"},
    };
    // Just beyond her weapon's reach: the hunt's answer from the spot is a step.
    const double beyond = GAME_DATA().get_weapon_range("") + 0.1;
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        ws().inventory["bag"] = js(R"({"4": {"itemId": "hp_grain", "count": 10}})");
        ws().inventory["storage"] = js(R"({"3": {"itemId": "leather_vest", "plus": 5, "count": 1}})");
        ws().inventory["guild_storage"] = js(R"({"3": {"itemId": "leather_vest", "plus": 5, "count": 1}})");
        place(0, 0);
        ws().entities.erase(7);
        mob(7, beyond, 0.0, "", "monster", "Mangyang");
        advance(5.0);
        std::vector<std::string> order;
        ws().send_tap = [&](std::string_view type, const std::optional<boost::json::value>&) {
            order.emplace_back(type);
        };
        NpcAnswers answers(h);
        // The hunt ticks at every pause of the job, the monster hitting her.
        h.on_pause = [&](double) {
            hit_by(7);
            engine->_do_bot_tick();
        };
        ASSERT_EQ(w.start(ws()), NpcWalkStart::Queued);
        ASSERT_TRUE(h.tasks_done());
        h.on_pause = nullptr;
        ws().send_tap = nullptr;
        const auto at = [&](const char* type) {
            return std::find(order.begin(), order.end(), std::string(type)) - order.begin();
        };
        const auto open = at("exch.open"), request = at(w.request), close = at("exch.close");
        ASSERT_LT(open, std::ptrdiff_t(order.size()));
        ASSERT_LT(request, std::ptrdiff_t(order.size())) << "the request went out";
        ASSERT_LT(close, std::ptrdiff_t(order.size()));
        for (auto i = open; i < close; ++i)
            EXPECT_NE(order[std::size_t(i)], "move.click") << "a hunt's move at " << i << " of the exchange";
        EXPECT_EQ(answers.answered, 1);
        (void)h.sent();
        take_lines();
    }
}

}  // namespace
}  // namespace orvex::test
