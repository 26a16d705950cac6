// The combat and targeting step, target loss, target choice and buffer-only
// mode.

#include "bot/bot_engine.h"

#include "core/client/vavuvo_ws_client.h"

namespace orvex {

void BotEngine::_check_combat_and_targeting(double, const CharacterStats&) {}

void BotEngine::on_target_lost(std::optional<qint64>) {}

bool BotEngine::_is_buffer_only_mode() const { return page_skills && page_skills->chk_pb_no_attack(); }

}  // namespace orvex
