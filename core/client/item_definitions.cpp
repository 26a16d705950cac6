/*
 * Resolves an item id to its definition through one replaceable process-wide source, falling back
 * to the game data store.
 */
#include "core/client/item_definitions.h"

#include <utility>

#include "core/game_data/game_data_manager.h"
#include "core/text.h"

namespace orvex {

namespace {

ItemDefinitionSource& source() {
    // Built on first use, so a call during static initialisation finds it ready.
    static ItemDefinitionSource s;
    return s;
}

}  // namespace

std::optional<boost::json::object> lookup_item_definition(std::string_view item_key) {
    const std::string_view key = text::trim(item_key);
    if (key.empty()) return std::nullopt;
    if (!source()) return GAME_DATA().get_item(key);
    return source()(key);
}

boost::json::object item_definition_or_empty(std::string_view item_key) {
    auto d = lookup_item_definition(item_key);
    return d ? std::move(*d) : boost::json::object();
}

namespace {
unsigned g_generation = 0;
}  // namespace

void set_item_definition_source(ItemDefinitionSource s) {
    source() = std::move(s);
    // Counts even when an equal source is set again, so results kept under the old number lapse.
    ++g_generation;
}

unsigned item_definition_generation() { return g_generation; }

}  // namespace orvex
