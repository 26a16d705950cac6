// The rankings page's widget-free rules: the ranking keys, the key an
// answer is filed under, the bounded cache, the figure formats and the
// texts of a row, over records of any shape.

#include "ui/tabs/rankings/rankings_rules.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <boost/json.hpp>
#include <cmath>

#include "core/json/json_read.h"
#include "core/row_cap.h"

namespace orvex::rankings {
namespace {

namespace bj = boost::json;

// Both the parse and as_object throw on text that is no JSON object, so a mistyped case ends its
// test with an exception instead of comparing wrong values. The object is returned by value, and
// pointers taken into it live only as long as the caller keeps it.
bj::object rec(const char* json) { return bj::parse(json).as_object(); }

TEST(RankingsRules, TheKeyOfTheShownBoardAndOfAnAnswer) {
    EXPECT_EQ(current_key("player", "thief"), "player");
    EXPECT_EQ(current_key("job", "trader"), "job_trader");
    EXPECT_EQ(current_key("arena", "hunter"), "arena");
    // The type is read before the kind, and jobType before profession; an empty text, null, false
    // or 0 counts as missing and passes the turn on. Texts are trimmed and lower-cased, so a
    // jobType of " Hunter " gives job_hunter. A job named directly as the type gets the prefix
    // too: "Thief" becomes job_thief.
    struct Case {
        const char* payload;
        const char* key;
    } cases[] = {
        {R"({"type": "unique"})", "unique"},
        {R"({"type": "rank"})", "unique"},
        {R"({"type": "job", "jobType": " Hunter "})", "job_hunter"},
        {R"({"type": "job", "profession": "TRADER"})", "job_trader"},
        {R"({"type": "job", "jobType": "", "profession": "thief"})", "job_thief"},
        {R"({"type": "Thief"})", "job_thief"},
        {R"({"type": "job_trader"})", "job_trader"},
        {R"({"type": "job"})", "job"},
        {R"({"type": "", "kind": " Guild "})", "guild"},
        {R"({"type": null, "kind": "rich"})", "rich"},
        {R"({"type": 7})", "7"},
        {R"({})", "arena"},  // the shown board
        {R"({"type": false, "kind": 0})", "arena"},
    };
    // The fallback is "arena" because no payload in the table names that board: a result of arena
    // can only come from the shown board's key.
    for (const Case& c : cases) EXPECT_EQ(cache_key(rec(c.payload), "arena"), c.key) << c.payload;
    for (const KeyTexts& k : KEY_TEXTS) EXPECT_TRUE(is_shown_key(QString::fromLatin1(k.key)));
    // The job category is shown only under one of its three jobs. An answer of type "job" that
    // names no job is therefore filed under a key that no button shows.
    EXPECT_FALSE(is_shown_key("job"));
    EXPECT_EQ(empty_message("rich"), QString("Henüz zenginlik sıralamasına giren yok."));
    EXPECT_EQ(value_header("job_hunter"), QString("Hunter Puanı"));
    EXPECT_EQ(value_header("job"), std::nullopt);
}

TEST(RankingsRules, TheCacheKeepsTheShownBoardsAndAtMostSixteenOthers) {
    RankingsCache cache;
    // The shown boards go in first, which makes them the oldest entries. They must still outlast
    // the 40 kinds stored after them.
    for (const KeyTexts& k : KEY_TEXTS) cache.store(QString::fromLatin1(k.key), rec(R"({"rows": [1]})"));
    for (int i = 0; i < 40; ++i) cache.store(QStringLiteral("kind_%1").arg(i), rec(R"({})"));
    EXPECT_EQ(cache.size(), 8u + RankingsCache::MAX_OTHER_KEYS);
    for (const KeyTexts& k : KEY_TEXTS) EXPECT_NE(cache.find(QString::fromLatin1(k.key)), nullptr) << k.key;
    // Of kind_0 to kind_39 the newest 16 stay, which are kind_24 to kind_39, so the limit falls
    // exactly between kind_23 and kind_24.
    EXPECT_EQ(cache.find("kind_23"), nullptr);
    EXPECT_NE(cache.find("kind_24"), nullptr);
    // Storing a kind again makes it the newest.
    cache.store("kind_24", rec(R"({"again": 1})"));
    // One more kind pushes out the oldest of the others. That would have been kind_24, but it was
    // just stored again, so kind_25 goes instead.
    cache.store("kind_40", rec(R"({})"));
    EXPECT_NE(cache.find("kind_24"), nullptr);
    EXPECT_EQ(cache.find("kind_25"), nullptr);
    EXPECT_EQ(cache.size(), 24u);
    // A new answer replaces the old one whole.
    cache.store("player", rec(R"({"rows": [2]})"));
    EXPECT_EQ(bj::serialize(*cache.find("player")), R"({"rows":[2]})");
}

// An answer is kept with each row list cut to the cap; the cut of the list
// the page shows (rows, else board, else list) is counted.
TEST(RankingsRules, TheCacheKeepsAtMostTheCapOfEachListAndCountsTheShownListsCut) {
    // The values count up from 0, so a list cut at the wrong end would no longer begin with 0 and
    // the comparison of the first rows would fail.
    const auto numbers = [](int n) {
        bj::array a;
        for (int i = 0; i < n; ++i) a.push_back(i);
        return a;
    };
    struct Case {
        const char* what;
        bj::object payload;
        qint64 cut;
    };
    // Only the shown list's cut is counted. With 3 rows beside a list of twice the cap, the list
    // is shortened as well, but the page shows the rows, so the count stays 0. Empty rows give way
    // to the board, whose one row past the cap counts as 1.
    const Case cases[] = {
        {"rows past the cap", bj::object{{"rows", numbers(ROW_CAP + 7)}, {"self", {{"rank", 3}}}}, 7},
        {"rows at the cap", bj::object{{"rows", numbers(ROW_CAP)}}, 0},
        {"empty rows, then a board", bj::object{{"rows", bj::array{}}, {"board", numbers(ROW_CAP + 1)}}, 1},
        {"a list beside short rows", bj::object{{"rows", numbers(3)}, {"list", numbers(ROW_CAP * 2)}}, 0},
        {"rows that are no list", bj::object{{"rows", "many"}}, 0},
    };
    for (const Case& c : cases) {
        RankingsCache cache;
        cache.store("player", c.payload);
        const bj::object* kept = cache.find("player");
        ASSERT_NE(kept, nullptr) << c.what;
        EXPECT_EQ(cache.cut("player"), c.cut) << c.what;
        // This goes through every array of the kept answer, not just the shown one, since an uncut
        // list beside the rows would still take up memory.
        for (const bj::key_value_pair& kv : *kept)
            if (const bj::array* a = kv.value().if_array()) EXPECT_LE(a->size(), std::size_t(ROW_CAP)) << c.what;
        // The rest of the answer as sent; the kept rows the first ones.
        EXPECT_EQ(kept->size(), c.payload.size()) << c.what;
        // The guard is needed for the case whose rows are a text: payload_rows gives null there,
        // and there is no first row to compare.
        if (const bj::array* rows = payload_rows(*kept); rows && !rows->empty())
            EXPECT_EQ(rows->front(), payload_rows(c.payload)->front()) << c.what;
    }
    RankingsCache cache;
    EXPECT_EQ(cache.cut("player"), 0);
    // A board the client passed on cut counts its cut with the cache's own.
    cache.store("unique", bj::object{{"rows", numbers(ROW_CAP)}, {ROWS_CUT_KEY, {{"rows", 99500}}}});
    // The rows sit exactly at the cap, so the cache cuts nothing itself and the sum is 99500 + 0.
    // The marker is then taken out of the stored answer.
    EXPECT_EQ(cache.cut("unique"), 99500);
    EXPECT_FALSE(cache.find("unique")->contains(ROWS_CUT_KEY));
    cache.store("player", bj::object{{"rows", numbers(ROW_CAP + 2)}});
    cache.store("player", bj::object{{"rows", numbers(1)}});
    EXPECT_EQ(cache.cut("player"), 0);  // a new answer counts afresh
}

TEST(RankingsRules, FiguresAreGroupedWholeNumbersOrOneDecimal) {
    // Empty values count as 0, and numeric texts are read as numbers, while texts such as "abc",
    // "inf", "0x10" or "1,000" come back unchanged. Rounding comes before grouping, so 999.96
    // gives 1,000.0. A fraction keeps its decimal and sign even when it rounds to zero: -0.04
    // gives -0.0. The largest 64-bit value ends in 616 instead of 615 because it passes through a
    // double.
    struct Case {
        const char* value;
        const char* text;
    } cases[] = {
        {R"("abc")", "abc"},   {"null", "0"},          {"false", "0"},        {R"("")", "0"},
        {R"(" 12 ")", "12"},   {"2.0", "2"},           {"true", "1"},         {R"("1e3")", "1,000"},
        {"-0.04", "-0.0"},     {"1234567", "1,234,567"}, {"-1500", "-1,500"}, {"0", "0"},
        {"-0.0", "0"},         {"1234.56", "1,234.6"}, {"1500.5", "1,500.5"}, {"999.96", "1,000.0"},
        {"1e30", "1,000,000,000,000,000,019,884,624,838,656"},
        {"18446744073709551615", "18,446,744,073,709,551,616"},
        {R"("inf")", "inf"},   {R"("nan")", "nan"},    {"1e999", "1e999"},    {R"("1,000")", "1,000"},
        {"[1]", "[1]"},        {"[]", "0"},            {R"({"a": 1})", R"({"a": 1})"}, {R"("0x10")", "0x10"},
    };
    for (const Case& c : cases) {
        const bj::value v = bj::parse(c.value);
        QString want = QString::fromUtf8(c.text);
        // When the parser turns 1e999 into infinity, the expected text is taken from text_of and
        // the one in the table is not used.
        if (v.is_double() && std::isinf(v.get_double())) want = QString::fromStdString(orvex::json::text_of(&v));
        EXPECT_EQ(fmt_num(&v), want) << c.value;
    }
    // A null pointer stands for a field the row does not have, and reads as 0 like a null value.
    EXPECT_EQ(fmt_num(nullptr), "0");
}

TEST(RankingsRules, TheValueColumnByBoard) {
    // A player's level leads, with points or score in brackets, and the figure stands alone when
    // there is no level. The score "7.25" shows as 7.2 because it lies exactly between two
    // decimals and goes to the even one. On the unique board uniquePoints comes before points, a
    // null one passes to unique_points, and kills are never used as points.
    struct Case {
        const char* key;
        const char* row;
        const char* text;
    } cases[] = {
        {"player", R"({"points": 10})", "10"},
        {"player", R"({"level": 80})", "Lv.80"},
        {"player", R"({"level": 80, "points": null})", "Lv.80"},
        {"player", R"({"level": 95, "points": 1234567})", "Lv.95 (1,234,567)"},
        {"player", R"({"level": 95, "score": "7.25"})", "Lv.95 (7.2)"},
        {"player", R"({"level": null, "score": 3})", "3"},
        {"rich", R"({"silk": 120})", "120 Silk"},
        {"rich", R"({})", "0 Gold"},
        {"rich", R"({"gold": 5000000})", "5,000,000 Gold"},
        {"rich", R"({"gold": 7, "silk": 9})", "7 Silk"},
        {"rich", R"({"amount": null, "unit": "Coins"})", "0 Coins"},
        {"rich", R"({"value": 3, "unit": ""})", "3 Gold"},
        {"unique", R"({})", "0 Puan"},
        {"unique", R"({"points": "n/a"})", "n/a Puan"},
        {"unique", R"({"uniquePoints": 42, "points": 1})", "42 Puan"},
        {"unique", R"({"uniquePoints": null, "unique_points": 4.5})", "4.5 Puan"},
        {"unique", R"({"kills": 7})", "0 Puan"},
        {"arena", R"({})", "0"},
        {"arena", R"({"score": 1500, "wins": 3})", "1,500"},
        {"guild", R"({"level": 4})", "4"},
        {"job_thief", R"({"amount": "12.0"})", "12"},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_value(rec(c.row), c.key).turkish(), QString::fromUtf8(c.text)) << c.key << c.row;
}

TEST(RankingsRules, TheTextsOfARow) {
    // A rank that is missing, null, 0 or not a whole number in text falls back to the row's index
    // plus one, so "2.5" at index 3 gives 4. The number 2.9 is cut to 2, and a negative rank is
    // kept.
    struct Rank {
        const char* row;
        int idx;
        int rank;
    } ranks[] = {
        {R"({})", 0, 1},          {R"({"rank": 0})", 4, 5},   {R"({"rank": "7"})", 0, 7},
        {R"({"rank": 2.9})", 0, 2}, {R"({"rank": "2.5"})", 3, 4}, {R"({"rank": "first"})", 1, 2},
        {R"({"rank": null})", 2, 3}, {R"({"rank": -2})", 0, -2},
    };
    for (const Rank& r : ranks) EXPECT_EQ(row_rank(rec(r.row), r.idx), r.rank) << r.row;
    EXPECT_EQ(rank_text(1), "🥇 1");
    EXPECT_EQ(rank_text(2), "🥈 2");
    EXPECT_EQ(rank_text(3), "🥉 3");
    EXPECT_EQ(rank_text(4), "#4");
    // The first name that is not empty wins, in the order name, charName, guildName; with none of
    // them the row shows a question mark.
    EXPECT_EQ(display_name(rec(R"({"name": "", "charName": "Ayla", "guildName": "G"})")), "Ayla");
    EXPECT_EQ(display_name(rec(R"({"guildName": "Ejderha"})")), "Ejderha");
    EXPECT_EQ(display_name(rec(R"({"name": null})")), "?");
    // Each board leaves out what its other columns already say: the player board its level, the
    // guild board its guild name. One of wins and losses is enough for the pair, the other then
    // reading 0, and a row with nothing left shows a dash.
    struct Detail {
        const char* key;
        const char* row;
        const char* text;
    } details[] = {
        {"player", R"({"level": 80, "race": "Chinese", "guildName": "Ejderha"})", "Çin · [Ejderha]"},
        {"guild", R"({"level": 4, "guildName": "Ejderha", "memberCount": 12})", "Lv.4 · 12 üye"},
        {"arena", R"({"level": 30, "wins": 12})", "Lv.30 · 12W/0L"},
        {"arena", R"({"wins": 5, "losses": 2})", "5W/2L"},
        {"rich", R"({"memberCount": 3, "race": ""})", "—"},
        {"job_thief", R"({})", "—"},
        {"unique", R"({"level": null, "wins": null})", "—"},
    };
    for (const Detail& d : details) EXPECT_EQ(detail_text(rec(d.row), d.key).turkish(), QString::fromUtf8(d.text)) << d.row;
    // Being the own row outweighs the rank: rank 2 would otherwise have the colour of the second
    // and third places.
    EXPECT_STREQ(row_colour(true, 2), "#FACC15");
    EXPECT_STREQ(row_colour(false, 1), "#FDE047");
    EXPECT_STREQ(row_colour(false, 3), "#E2E8F0");
    EXPECT_STREQ(row_colour(false, 4), "#CBD5E1");
}

TEST(RankingsRules, TheOwnRankAndTheUpdateLines) {
    EXPECT_EQ(self_rank_text(rec(R"({"self": {"rank": 2, "level": 42}})"), "player").turkish(), "⭐ Senin Sıran: #2  ·  Lv.42");
    // An empty self object counts as missing, so the line is built from me. That one has no rank,
    // which leaves a dash after the number sign.
    EXPECT_EQ(self_rank_text(rec(R"({"self": {}, "me": {"points": 5}})"), "guild").turkish(), "🏰 Loncam: #—  ·  5");
    EXPECT_EQ(self_rank_text(rec(R"({"self": "Ayla"})"), "player").turkish(), "⭐ Senin Sıran: Listede yok");
    EXPECT_EQ(self_rank_text(rec(R"({})"), "unique").turkish(), "⭐ Senin Sıran: Listede yok");
    // The page shows local time, so the expected text is worked out here the same way; a fixed one
    // would hold in a single time zone only.
    const QString clock = QDateTime::fromSecsSinceEpoch(1'700'000'000).toString("HH:mm:ss");
    // The same moment is given in milliseconds and then in seconds, and both must show the same
    // clock: 1700000000000 is divided by 1000, 1700000000 is used as it is.
    EXPECT_EQ(updated_text(rec(R"({"updatedAt": 1700000000000})"), 5).turkish(), "Son güncelleme: " + clock + " (5 kayıt)");
    EXPECT_EQ(updated_text(rec(R"({"updatedAt": 1700000000})"), 5).turkish(), "Son güncelleme: " + clock + " (5 kayıt)");
    const QString exact = QDateTime::fromSecsSinceEpoch(100'000'000'000).toString("HH:mm:ss");
    EXPECT_EQ(updated_text(rec(R"({"updatedAt": 100000000000})"), 1).turkish(), "Son güncelleme: " + exact + " (1 kayıt)");
    // A time that is missing, zero, negative, not a number or too large for a date gives the line
    // with the total alone.
    for (const char* p : {R"({})", R"({"updatedAt": 0})", R"({"updatedAt": -5})", R"({"updatedAt": "1700000000"})",
                          R"({"updatedAt": true})", R"({"updatedAt": 1e300})", R"({"updatedAt": 1e999})"})
        EXPECT_EQ(updated_text(rec(p), 3).turkish(), "Toplam: 3 kayıt") << p;
    // In another language the words follow; names, figures and the time
    // stay as given, a name like a word or a place included.
    EXPECT_EQ(render(self_rank_text(rec(R"({"self": {"rank": 4, "uniquePoints": 7}})"), "unique"), "en"),
              "⭐ Your Rank: #4  ·  7 Points");
    // The guild board has its own opening words only when there is a rank to show; an unlisted
    // guild gets the general line.
    EXPECT_EQ(render(self_rank_text(rec(R"({"self": 1})"), "guild"), "en"), "⭐ Your Rank: Not listed");
    EXPECT_EQ(render(self_rank_text(rec(R"({"self": {"rank": 1}})"), "guild"), "es"), "🏰 Mi gremio: #1  ·  0");
    EXPECT_EQ(render(updated_text(rec(R"({"updatedAt": 1700000000})"), 5), "en"), "Last update: " + clock + " (5 entries)");
    EXPECT_EQ(render(updated_text(rec(R"({})"), 2), "en"), "Total: 2 entries");
    EXPECT_EQ(render(detail_text(rec(R"({"level": 4, "guildName": "Puan", "memberCount": 12})"), "guild"), "es"),
              "Lv.4 · 12 miembros");
    // "Sen" is also the page's word for the own row, yet as an unknown race it stays untranslated,
    // and the guild name "{1}" is not filled in as a placeholder.
    EXPECT_EQ(render(detail_text(rec(R"({"race": "Sen", "guildName": "{1}"})"), "player"), "en"), "Sen · [{1}]");
}

TEST(RankingsRules, TheRowsOfAPayload) {
    // The result points into the parsed object, which is a temporary here, so it may be used only
    // within the same expression.
    EXPECT_EQ(payload_rows(rec(R"({"rows": [], "board": [1, 2]})"))->size(), 2u);
    EXPECT_EQ(payload_rows(rec(R"({"list": [1]})"))->size(), 1u);
    // Only empty or missing rows pass the turn to the board. Rows that hold something other than a
    // list end the search, even with a usable board beside them.
    EXPECT_EQ(payload_rows(rec(R"({"rows": {"a": 1}, "board": [1]})")), nullptr);
    EXPECT_EQ(payload_rows(rec(R"({"rows": "x"})")), nullptr);
    EXPECT_EQ(payload_rows(rec(R"({})")), nullptr);
}

}  // namespace
}  // namespace orvex::rankings
