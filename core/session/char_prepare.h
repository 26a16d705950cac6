#pragma once

// Prepares the client's live character record for the character about to
// enter the world, from its record in the account's list: race and gender
// words, the appearance preset (an empty one keeps the style before), the
// portrait, name and level. Server data never throws here: an unreadable
// "refObjId" counts as 0 and yields one warning line. Interface thread
// (`stats` is the client's record).

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <functional>
#include <string>

#include "core/game_data/game_data_manager.h"
#include "core/session/char_record.h"
#include "core/world/character_stats.h"

namespace orvex::session {

using PortraitLookup = std::function<std::string(const PortraitQuery&)>;
// GAME_DATA().get_char_portrait_icon.
PortraitLookup game_data_portraits();

struct PreparedCharacter {
    CharacterRecord record;
    QStringList lines;           // warnings to log
    bool fill_auto_char = false; // the name may go into the automatic-character field
};

PreparedCharacter prepare_live_record(const boost::json::object& rec, CharacterStats& stats,
                                      const PortraitLookup& portrait = game_data_portraits());

}  // namespace orvex::session
