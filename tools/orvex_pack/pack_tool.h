#pragma once

#include <QStringList>
#include <ostream>

namespace orvex {

// The orvex-pack command line (arguments without the program name):
//   build STAGE_DIR OUT.pack [--level N]   pack a staging folder
//   list PACK                              one line per entry: plain size,
//                                          stored size, name (tab-separated)
//   cat PACK PATH                          the entry's plain bytes
// Returns the exit code: 0 done, 1 failure (told on `err`), 2 bad usage.
int run_pack_tool(const QStringList& args, std::ostream& out, std::ostream& err);

}  // namespace orvex
