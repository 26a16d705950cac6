// Protection: potions, grains, vigour, purification pill, pet cure and
// timed scrolls.

#include "bot/bot_engine.h"

#include "core/client/vavuvo_ws_client.h"

namespace orvex {

void BotEngine::_check_protection(double, const CharacterStats&) {}

}  // namespace orvex
