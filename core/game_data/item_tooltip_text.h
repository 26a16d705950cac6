#pragma once

// An item's tool tip as a kept text: the data's name, figures and magic
// lines as given inside the tip's markup, our labels (attack, defence,
// degree, sell price) and the gift or event suffix rendered in the
// reader's language, so a page keeps it and a switch of language writes it
// again. Widget-free; reads the game data, so interface thread.

#include <QString>
#include <boost/json/value.hpp>

#include "core/i18n/source_text.h"

namespace orvex {

class GameDataManager;

// Empty for a record that is not an object or is empty.
SourceText item_tooltip_text(const GameDataManager& gd, const boost::json::value& item);

// An item's kind by the data's type key ("petConsumable", "magicstone"):
// its word in the reader's language; a key the program does not know as
// given.
SourceText item_kind_text(const QString& type);
// The data's equipment slot ("weapon", "chest", "ring") by our word in the
// reader's language; a slot we do not know shows as the data gives it.
SourceText item_slot_text(const QString& slot);

}  // namespace orvex
