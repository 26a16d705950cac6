#pragma once

// The activity line a bot shows on its status bar and hands the manager in
// its telemetry record. The record keeps the line as the bot composed it in
// the source language, names and figures filled in; the rows below are the
// lines that carry such places, so that a reader can take a composed line
// apart again and show it in its own language with the names as written.
//
// Plain values; any thread.

#include <QString>

#include "core/i18n/source_text.h"

namespace orvex::activity_rows {

// The hunt's target: "{1}" the monster's name.
inline constexpr const char* FARM_AT = "⚔️ Farm ({1})";
// A walk to an NPC or a shop for one owner: "{1}" the owner's label.
inline constexpr const char* NPC_WALK_TO = "🚶 NPC yürüyüşü: {1}";
inline constexpr const char* SHOP_WALK_TO = "🛒 Dükkan yürüyüşü: {1}";
// The lure loop: "{1}" the step under way, "{2}" the script's steps.
inline constexpr const char* LURE_STEP = "🪤 Lure ({1}/{2})";
// A walk back from town given up outside the town, the hunt going on where
// she stood: "{1}" the way left ("100 m").
inline constexpr const char* WALK_BACK_GAVE_UP = "⚠️ Kasma alanına ulaşılamadı ({1} kaldı) — bulunduğu yerden kasılıyor.";

}  // namespace orvex::activity_rows

namespace orvex {

// A composed activity line again as its row and places: one of the rows
// above when the line fills it (each place with at least one character),
// else the line itself as its own source.
SourceText activity_source(const QString& composed);

}  // namespace orvex
