// The attack step: debuffs, rotation, basic attack and closing in.

#include "bot/bot_engine.h"

#include "core/client/vavuvo_ws_client.h"

namespace orvex {

void BotEngine::_engage_target(double, const CharacterStats&, const Entity&) {}

}  // namespace orvex
