#pragma once

// The bound on server rows any one list holds, for the client's own lists
// and for every table of the window (ui/row_cap.h). Whoever reads a
// message's rows keeps at most ROW_CAP of them, in the server's order, and
// counts the rest. A real server sends pages or small sets, far below it.

#include <QtGlobal>
#include <algorithm>
#include <boost/json/array.hpp>
#include <cstddef>

namespace orvex {

inline constexpr int ROW_CAP = 500;

// The first ROW_CAP values of `rows` (none when it is null), in order, and
// how many were left out.
struct CappedRows {
    boost::json::array kept;
    qint64 cut = 0;
};

inline CappedRows cap_rows(const boost::json::array* rows) {
    CappedRows out;
    if (!rows) return out;
    const std::size_t n = std::min(rows->size(), std::size_t(ROW_CAP));
    out.kept.reserve(n);
    // Copies only what is kept: a flood's surplus is counted, never held.
    out.kept.insert(out.kept.end(), rows->begin(), rows->begin() + std::ptrdiff_t(n));
    out.cut = qint64(rows->size() - n);
    return out;
}

}  // namespace orvex
