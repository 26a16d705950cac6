#pragma once

// Values with their units, as SourceTexts: the one formatter for durations,
// counts down, distances, rates, percents and pieces, so every page writes
// "2 sa 5 dk" in Turkish and "2 h 5 min" in English from the same call.
// Figures inside keep the program's fixed forms (text::grouped,
// text::fixed): never locale-dependent.
//
// Values; no widgets, any thread.

#include <QString>
#include <cstdint>

#include "core/i18n/source_text.h"

namespace orvex::units {

// A length of time in its two largest units, rounded down to whole
// seconds: 7500 s gives "2 sa 5 dk", 65 s "1 dk 5 sn", 0.4 s "0 sn";
// 90061 s "1 g 1 sa". Negative or not finite: "—".
SourceText duration(double seconds);

// A clock-like count down: "05:07", "1:05:07" from an hour on; negative or
// not finite: "—".
SourceText countdown(double seconds);

// One unit, the figure given as a number with `decimals` places.
SourceText seconds(double value, int decimals = 0);
SourceText minutes(double value, int decimals = 0);
SourceText hours(double value, int decimals = 0);
SourceText metres(double value, int decimals = 0);

// Rates: "187/sa" / "187/h", "3.5/sn" / "3.5/s". `figure` is already
// formatted (grouped or fixed) by the caller.
SourceText per_hour(const QString& figure);
SourceText per_second(const QString& figure);

// "%5" in Turkish, "5%" in English. `figure` formatted by the caller.
SourceText percent(const QString& figure);
SourceText percent(double value, int decimals = 0);

// A count of items: "5 adet" / "5 pcs".
SourceText pieces(std::int64_t count);

// An amount of the game's gold, grouped: "1,250 Gold" / "1,250 oro" /
// "1,250 vàng" / "1,250 ذهب".
SourceText gold(std::int64_t amount);
// The same of a figure already formatted.
SourceText gold(const QString& figure);

// A character's or item's race by the key the data and the server give
// ("chinese", "european", any case): the race's name in the reader's
// language; any other key shown as given.
SourceText race(const QString& key);

// The suffix a spin box shows after its figure, with its leading blank.
enum class Unit { Seconds, Minutes, Hours, Milliseconds, Metres, Percent, Pieces, Gold };
SourceText suffix(Unit unit);

}  // namespace orvex::units
