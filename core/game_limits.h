#pragma once

// The game's own sizes that bound what the client keeps and sends: a
// party holds at most PARTY_SIZE characters (the map's panel counts
// "(n/8)"), and a character's name is at most NAME_CHARS characters (the
// name rule of character creation). A server record that lists more
// members, or a name longer than the game allows, is hostile or broken.

#include <QString>

#include "core/text.h"

namespace orvex::game {

inline constexpr int PARTY_SIZE = 8;
inline constexpr int NAME_CHARS = 16;

// A name from outside as it may go into a message of ours (a chat line):
// one plain line, trimmed, at most NAME_CHARS code points.
inline QString sent_name(const QString& name) {
    return text::first_code_points(text::plain_line(name).trimmed(), NAME_CHARS).trimmed();
}

// Whether `name` can be a character's name the server would know: not
// empty, within NAME_CHARS code points and unchanged by the plain-line
// filter. Only such a name is sent as the target of a request.
inline bool is_character_name(const QString& name) {
    const QString t = name.trimmed();
    // Two UTF-16 units at most per code point: a longer text is out at once.
    if (t.isEmpty() || t.size() > 2 * NAME_CHARS || text::first_code_points(t, NAME_CHARS) != t) return false;
    return text::plain_line(t) == t;
}

}  // namespace orvex::game
