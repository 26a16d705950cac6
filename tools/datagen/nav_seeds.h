#pragma once

// The seeds of the navigation fuzz target (fuzz/corpus/nav/): each demo
// zone at a small scale and the loader's edge files, framed as the target
// reads them (frame_nav_fuzz_input). Every input is at most 16 KB.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace orvex::datagen {

std::vector<std::pair<QString, QByteArray>> nav_fuzz_seeds();

}  // namespace orvex::datagen
