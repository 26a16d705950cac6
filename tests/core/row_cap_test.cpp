// The shared reader of a message's rows: what it keeps, what it counts as
// cut or skipped, and the one line it is worth.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "core/row_cap.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// `n` records {"i": k} with the values of `others` after the `at`-th one.
bj::value rows_with(int n, int at = -1, bj::array others = {}) {
    bj::array out;
    for (int k = 0; k < n; ++k) {
        if (k == at)
            for (const bj::value& o : others) out.push_back(o);
        out.push_back(bj::object{{"i", k}});
    }
    return out;
}

TEST(RowCapReader, KeepsRecordsInOrderAndCountsTheRest) {
    struct Case {
        const char* name;
        std::optional<bj::value> rows;  // none: the key is absent
        std::size_t kept;
        qint64 cut, skipped;
        bool not_a_list;
        const char* line;  // the reader line for packet "x.list"
    };
    const Case cases[] = {
        {"absent", std::nullopt, 0, 0, 0, false, ""},
        {"null", bj::value(nullptr), 0, 0, 0, false, ""},
        {"a text", bj::value("many"), 0, 0, 0, true, "[!] x.list: satırlar liste değil, liste boş gösteriliyor."},
        {"a record", bj::value(bj::object{{"i", 1}}), 0, 0, 0, true,
         "[!] x.list: satırlar liste değil, liste boş gösteriliyor."},
        {"a number", bj::value(7), 0, 0, 0, true, "[!] x.list: satırlar liste değil, liste boş gösteriliyor."},
        {"empty", bj::value(bj::array{}), 0, 0, 0, false, ""},
        {"under the cap", rows_with(3), 3, 0, 0, false, ""},
        {"values that are not records", rows_with(3, 1, bj::array{1, "x", nullptr, bj::array{}}), 2 + 1, 0, 4, false,
         "[!] x.list: kayıt olmayan 4 satır atlandı."},
        {"exactly the cap", rows_with(ROW_CAP), std::size_t(ROW_CAP), 0, 0, false, ""},
        // Non-records past the cap are skipped, not cut: the line under
        // the table counts records only.
        {"past the cap", rows_with(ROW_CAP + 1200, ROW_CAP + 5, bj::array{9, 9}), std::size_t(ROW_CAP), 1200, 2,
         false, "[!] x.list: kayıt olmayan 2 satır atlandı."},
    };
    for (const Case& c : cases) {
        const RecordRows r = read_record_rows(c.rows ? &*c.rows : nullptr);
        EXPECT_EQ(r.kept.size(), c.kept) << c.name;
        EXPECT_EQ(r.cut, c.cut) << c.name;
        EXPECT_EQ(r.skipped, c.skipped) << c.name;
        EXPECT_EQ(r.not_a_list, c.not_a_list) << c.name;
        EXPECT_EQ(rows_reader_line(QStringLiteral("x.list"), r).turkish(), QString::fromUtf8(c.line)) << c.name;
        // Kept in the server's order, records only.
        for (std::size_t k = 0; k < r.kept.size(); ++k)
            ASSERT_EQ(r.kept[k].at("i").as_int64(), std::int64_t(k)) << c.name;
    }
}

// The friend and block lists name players by bare texts as well: texts
// are kept beside records, anything else is skipped; the cap counts both.
TEST(RowCapReader, ListsOfNamesKeepTextsAndSkipTheRest) {
    struct Case {
        const char* name;
        bj::value rows;
        std::size_t kept;
        qint64 cut, skipped;
    };
    bj::array texts_past_cap;
    for (int k = 0; k < ROW_CAP + 7; ++k) texts_past_cap.emplace_back(k % 2 ? bj::value("n") : bj::value(bj::object{}));
    const Case cases[] = {
        {"texts and records", bj::array{"a", bj::object{{"name", "b"}}, "c"}, 3, 0, 0},
        {"numbers, lists and nulls", bj::array{"a", 1, nullptr, bj::array{"x"}, true}, 1, 0, 4},
        {"past the cap", bj::value(texts_past_cap), std::size_t(ROW_CAP), 7, 0},
    };
    for (const Case& c : cases) {
        const RecordRows r = read_record_rows(&c.rows, RowValues::RecordsOrTexts);
        EXPECT_EQ(r.kept.size(), c.kept) << c.name;
        EXPECT_EQ(r.cut, c.cut) << c.name;
        EXPECT_EQ(r.skipped, c.skipped) << c.name;
    }
    // A record reader skips the same texts.
    const bj::value names = bj::array{"a", "b", bj::object{}};
    EXPECT_EQ(read_record_rows(&names).skipped, 2);
}

// The client's copy of a message for a page: every list it holds directly
// cut to the cap, what they lost counted for the reader, the rest as sent.
TEST(RowCapReader, ACappedCopyCutsEachListAndCountsWhatTheyLost) {
    struct Case {
        const char* name;
        bj::object data;
        qint64 cut;
    };
    const Case cases[] = {
        {"short lists", bj::object{{"quests", rows_with(3)}, {"page", 1}}, 0},
        {"one long list", bj::object{{"quests", rows_with(ROW_CAP + 5)}, {"page", 1}}, 5},
        {"two long lists", bj::object{{"a", rows_with(ROW_CAP + 1)}, {"b", rows_with(ROW_CAP + 2)}}, 3},
        {"a record of records is no list", bj::object{{"mine", {{"q1", {{"state", "active"}}}}}}, 0},
        {"nothing", bj::object{}, 0},
        {"the server's own count", bj::object{{ROWS_CUT_KEY, 999}, {"quests", rows_with(2)}}, 0},
    };
    for (const Case& c : cases) {
        const bj::object copy = capped_copy(c.data);
        EXPECT_EQ(rows_cut_before(copy), c.cut) << c.name;
        EXPECT_EQ(copy.contains(ROWS_CUT_KEY), c.cut > 0) << c.name;
        for (const bj::key_value_pair& kv : c.data) {
            if (kv.key() == ROWS_CUT_KEY) continue;
            const bj::value& kept = copy.at(kv.key());
            if (const bj::array* list = kv.value().if_array(); list && list->size() > std::size_t(ROW_CAP)) {
                ASSERT_EQ(kept.as_array().size(), std::size_t(ROW_CAP)) << c.name;
                EXPECT_EQ(kept.as_array().back(), list->at(ROW_CAP - 1)) << c.name;
            } else {
                EXPECT_EQ(kept, kv.value()) << c.name;
            }
        }
    }
    // A count the server wrote itself is read as a count, never below 0.
    EXPECT_EQ(rows_cut_before(bj::object{{ROWS_CUT_KEY, -4}}), 0);
    EXPECT_EQ(rows_cut_before(bj::object{{ROWS_CUT_KEY, "9"}}), 0);
}

// The process's count of cut rows, which tells the window a flood came.
TEST(RowCapReader, EveryCutIsCountedOnce) {
    const std::uint64_t before = rows_cut_so_far();
    const bj::value rows = rows_with(ROW_CAP + 3);
    (void)read_record_rows(&rows);
    (void)lists_capped(bj::object{{"a", rows}, {"b", rows_with(2)}});
    (void)read_record_rows(&rows);  // a second reading counts again
    EXPECT_EQ(rows_cut_so_far() - before, 9u);
    (void)lists_capped(bj::object{{"b", rows_with(2)}});
    EXPECT_EQ(rows_cut_so_far() - before, 9u);
}

TEST(RowCapReader, FiguresAreBoundedIntoInt) {
    struct Case {
        qint64 v;
        int lo, hi, out;
    };
    const Case cases[] = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {INT64_MAX, 0, 1'000'000'000, 1'000'000'000},
        {INT64_MIN, INT_MIN, INT_MAX, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(bounded_int(c.v, c.lo, c.hi), c.out) << c.v;
}

}  // namespace
