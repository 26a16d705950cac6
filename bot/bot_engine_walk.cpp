// Walking along a navigation path and the training area.

#include "bot/bot_engine.h"

#include "core/client/vavuvo_ws_client.h"

namespace orvex {

void BotEngine::_walk_to(double, double) {}

TrainingBounds BotEngine::_get_training_bounds() const {
    if (page_training) return {page_training->spn_x(), page_training->spn_z(), double(page_training->spn_range())};
    return {9651.0, 1445.0, 45.0};
}

}  // namespace orvex
