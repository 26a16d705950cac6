#pragma once

// The bound on server rows any one list holds, for the client's own lists
// and for every table of the window (ui/row_cap.h). Whoever reads a
// message's rows keeps at most ROW_CAP of them, in the server's order, and
// counts the rest. A real server sends pages or small sets, far below it.

namespace orvex {

inline constexpr int ROW_CAP = 500;

}  // namespace orvex
