#pragma once

// The bound on server rows any one list holds, for the client's own lists
// and for every table of the window (ui/row_cap.h). Whoever reads a
// message's rows keeps at most ROW_CAP of them, in the server's order, and
// counts the rest. A real server sends pages or small sets, far below it.

#include <QtGlobal>
#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <optional>

#include "core/i18n/source_text.h"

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

// A message's rows as a page keeps them: the records among them, at most
// ROW_CAP, in the server's order. Values that are not records are skipped
// and counted apart from the records past the cap.
struct RecordRows {
    boost::json::array kept;
    qint64 cut = 0;         // records past the cap
    qint64 skipped = 0;     // values that are not records (nor texts, where those count)
    bool not_a_list = false;  // the rows were sent, but not as a list
};

// What a list's rows may be: records only, or records and texts (the
// friend and block lists name a player by a bare text too).
enum class RowValues { Records, RecordsOrTexts };

// Reads `rows` (null or absent: no rows). Only the kept rows are copied.
RecordRows read_record_rows(const boost::json::value* rows, RowValues values = RowValues::Records);

// The one reader line a message of `packet` is worth when its rows were
// not a list or held values that are not records; empty when neither.
SourceText rows_reader_line(const QString& packet, const RecordRows& rows);

// `data` with each list it holds directly cut to its first ROW_CAP values;
// none when no list is longer (nothing to copy then).
std::optional<boost::json::object> lists_capped(const boost::json::object& data);

// A figure a reply states (a page, a total, a page size) as an int between
// `lo` and `hi`: nothing the server sends overflows the paging arithmetic.
inline int bounded_int(qint64 v, int lo, int hi) { return int(std::clamp<qint64>(v, lo, hi)); }

}  // namespace orvex
