#pragma once

// The party match board as the page holds it: the entries taken out of any
// board container, normalised to one set of keys, the own advert found,
// and the filter, sort and paging of the board page. A count, capacity or
// level that does not read as a whole number takes the field's default in
// the filter, the sort and the cells. Widget-free.

#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <vector>

namespace orvex::party {

// A whole number read from outside data: an integer, a finite number cut
// toward zero, or a text holding a decimal integer; none for anything else.
std::optional<qint64> whole_number(const boost::json::value* v);

// The entries of a board message (a list, or a record holding one under
// the first container key that has a list, else its one "entry" record);
// elements that are not records are dropped.
boost::json::array board_entries(const boost::json::value& board);
// The same entries, each handed to `fn` in place (no copy of the board).
// Says what was left out: elements that are not records, and whether the
// board held no list at all (neither a list, nor a record with one or
// with its one entry).
struct BoardScan {
    qint64 skipped = 0;
    bool not_a_list = false;
};
BoardScan for_each_board_entry(const boost::json::value& board, const std::function<void(const boost::json::object&)>& fn);

// A copy with the match id, count, capacity, levels and leader name under
// each of their keys; nothing converted.
boost::json::object normalise_entry(const boost::json::object& raw);

// Whole numbers of a normalised entry, defaults for values that do not read.
struct EntryNumbers {
    qint64 count = 1;
    qint64 max = 8;
    qint64 min_lvl = 1;
    qint64 max_lvl = 80;
};
EntryNumbers entry_numbers(const boost::json::object& e);
// Whether each of them read (automatic joining skips an entry that does not).
bool entry_numbers_read(const boost::json::object& e);

struct OwnParty {
    QString own_name;   // folded
    QString leader_name;  // folded
    std::optional<boost::json::value> leader_id;
    std::optional<boost::json::value> party_id;
};
// The own advert's match id; null when none matches.
boost::json::value find_own_match_id(const boost::json::array& entries, const OwnParty& own);

enum class LevelBand { All = 0, Mine = 1, B1_20 = 2, B21_40 = 3, B41_60 = 4, B61_80 = 5 };
enum class ShareMode { All = 0, ExpShared = 1, ExpFree = 2 };

struct BoardFilter {
    QString search;  // trimmed, lower-cased; empty: none
    int level_band = 0;
    int share_mode = 0;
    bool free_only = false;
    QString sort_key = QStringLiteral("id");
    bool ascending = true;
    qint64 own_level = 1;
};

// The entries that pass, in display order (indices into `entries`).
std::vector<std::size_t> filter_board(const boost::json::array& entries, const BoardFilter& f);

// Pages of n entries at `page_size` per page (0 or less: one page), and
// the page kept within them.
int total_pages(std::size_t n, int page_size);
int clamp_page(int page, int total);

// The "id" sort value: the digits of the id's text, else 0.
qint64 id_value(const boost::json::object& e);

}  // namespace orvex::party
