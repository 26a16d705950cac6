// The engine with its own event AI: inside an event the controller owns the
// tick (in-event revive, no death step); on the normal maps a cape death is
// revived in place before the death step, which still runs; a world unique
// replaces the combat step.

#include "bot/event_ai.h"
#include "tests/bot/engine_fixture.h"

namespace orvex::test {
namespace {

class EngineEventAI : public EngineFixture {
protected:
    EngineEventAI() {
        vitals(100, 100);
        ws().zone_id = QStringLiteral("jangan");
        engine->steps._handle_character_death = [this](double) { ++deaths; };
        engine->steps._check_combat_and_targeting = [this](double, const CharacterStats&) { ++combats; };
        engine->start();
        engine->timer->stop();
        h.sent();
    }
    int sent_of(const char* type) { return int(frames_of_type(h.sent(), type).size()); }

    int deaths = 0;
    int combats = 0;
};

TEST_F(EngineEventAI, TheEngineMakesItsOwnController) {
    EXPECT_NE(dynamic_cast<EventAIController*>(engine->event_ai.get()), nullptr);
}

TEST_F(EngineEventAI, CapeDeathRevivedInPlaceBeforeTheDeathStep) {
    ws().event_state["pvp_cape_on"] = true;
    events.values.pvp_auto_revive = true;
    engine->attach_ui(inputs());
    vitals(0, 100);
    engine->_do_bot_tick();
    EXPECT_EQ(sent_of("pvp.cape.revive"), 1);
    EXPECT_EQ(deaths, 1) << "the death sequence still runs";
    advance(2.0);
    engine->_do_bot_tick();
    EXPECT_EQ(sent_of("pvp.cape.revive"), 0);
    advance(2.5);
    engine->_do_bot_tick();
    EXPECT_EQ(sent_of("pvp.cape.revive"), 1);
    EXPECT_EQ(deaths, 3);

    events.values.pvp_auto_revive = false;
    advance(5.0);
    engine->_do_bot_tick();
    EXPECT_EQ(sent_of("pvp.cape.revive"), 0) << "off by default";
}

TEST_F(EngineEventAI, InsideAnEventTheControllerOwnsTheDeath) {
    ws().zone_id = QStringLiteral("arena_1v1");
    vitals(0, 100);
    engine->_do_bot_tick();
    EXPECT_EQ(sent_of("event.revive"), 1);
    EXPECT_EQ(deaths, 0);
    events.values.enabled = false;
    engine->attach_ui(inputs());
    engine->_do_bot_tick();
    EXPECT_EQ(deaths, 1) << "switched off, the engine's own death step runs";
}

TEST_F(EngineEventAI, AWorldUniqueReplacesTheCombatStep) {
    add_entity(7, 30, 0, QStringLiteral("unique"), QStringLiteral("Roamer"));
    engine->_do_bot_tick();
    EXPECT_EQ(combats, 0);
    ws().entities.erase(7);
    engine->_do_bot_tick();
    EXPECT_EQ(combats, 1);
}

}  // namespace
}  // namespace orvex::test
