#pragma once

// A zone key as a person reads it: the game's name of a known zone
// ("sook_ctf" is "Capture the Flag (So-Ok)"), else the key with a leading
// capital and the rest in lower case; "—" for an empty or blank key. The
// names are the game's proper names and read the same in every language.
// Pure; any thread.

#include <QString>

namespace orvex {

QString zone_title(const QString& key);

}  // namespace orvex
