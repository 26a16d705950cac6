#pragma once

// A zone key as a person reads it: the game's name of a known zone
// ("sook_ctf" is "Capture the Flag (So-Ok)"), else the key with a leading
// capital and the rest in lower case; "—" for an empty or blank key. The
// names are the game's proper names and read the same in every language.
// Pure; any thread.

#include <QString>
#include <optional>

namespace orvex {

QString zone_title(const QString& key);

// The game's name of `key` when it is one of the known zones (any case,
// blanks around it); none for another key.
std::optional<QString> known_zone_title(const QString& key);

// A zone the server names, as a label shows it: a known zone's name, else
// the server's words as one plain line of a bounded length.
QString zone_as_shown(const QString& name);

}  // namespace orvex
