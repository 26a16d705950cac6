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
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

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
// Reads the list `key` of `data` (as the first form reads it), the values
// the client cut of it before (ROWS_CUT_KEY) counted as cut too.
RecordRows read_record_rows(const boost::json::object& data, std::string_view key,
                            RowValues values = RowValues::Records);
// The same of the first of `keys` that is not empty (none: no rows).
RecordRows read_record_rows(const boost::json::object& data, std::initializer_list<std::string_view> keys,
                            RowValues values = RowValues::Records);

// The one reader line a message of `packet` is worth when its rows were
// not a list or held values that are not records; empty when neither.
SourceText rows_reader_line(const QString& packet, const RecordRows& rows);

// The key of a record the client passes on cut: a record naming each
// list that lost values to the cap with how many it lost (absent when none
// did). The reader of a list adds its count to the rows it cuts itself.
inline constexpr std::string_view ROWS_CUT_KEY = "_rowsCut";

// The list `v` as a record the client keeps holds it: its first ROW_CAP
// values (none when `v` is not a list), only those copied; how many were
// left out is written under `key` in `cut` (the record's ROWS_CUT_KEY
// entry) when any were.
boost::json::array kept_list(const boost::json::value* v, std::string_view key, boost::json::object& cut);
// Puts `cut` under ROWS_CUT_KEY in `record`, or takes the entry away when
// `cut` is empty.
void set_rows_cut(boost::json::object& record, boost::json::object cut);

// `data` with each list it holds directly cut to its first ROW_CAP values,
// the values left out counted under ROWS_CUT_KEY (a count the server wrote
// there is dropped); none when no list is longer and no count was written
// (nothing to copy then). What the client hands a page of a message, and
// what the bridge copies of it, is bounded by the cap.
std::optional<boost::json::object> lists_capped(const boost::json::object& data);
// The same for a message's value: none unless it is such a record.
std::optional<boost::json::value> value_capped(const boost::json::value& data);
// `data` copied, capped as lists_capped caps it.
boost::json::object capped_copy(const boost::json::object& data);

// What a capped copy recorded for the list `key`, or for all its lists
// (0 when nothing).
qint64 rows_cut_before(const boost::json::object& data, std::string_view key);
qint64 rows_cut_before(const boost::json::object& data);

// How many rows the readers and capped copies have cut so far, in this
// process: a change says a flood came (the window gives its memory back
// once it is over, ui/flood_memory.h). Any thread.
std::uint64_t rows_cut_so_far();
// Counts `n` rows a reader left out by a bound of its own (the party's
// size), as the readers above count theirs.
void count_rows_cut(qint64 n);

// A figure a reply states (a page, a total, a page size) as an int between
// `lo` and `hi`: nothing the server sends overflows the paging arithmetic.
inline int bounded_int(qint64 v, int lo, int hi) { return int(std::clamp<qint64>(v, lo, hi)); }

}  // namespace orvex
