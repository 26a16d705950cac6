// The social pages' rows: order, details and counters from the client's
// lists, outside data of any shape.

#include "ui/tabs/friends/social_rows.h"

#include <gtest/gtest.h>

#include "tests/action_harness.h"

using namespace orvex;
using namespace orvex::social;
using orvex::test::js;

namespace {

QStringList names_of(const std::vector<FriendRow>& rows) {
    QStringList out;
    for (const FriendRow& r : rows) out << r.name;
    return out;
}

TEST(FriendRows, OnlineFirstThenByNameStable) {
    const auto rows = friend_rows(js(R"([{"name":"bora","online":false},{"name":"Ada","online":true},
        {"name":"cem","online":true},{"name":"Cem","online":true},{"name":"İpek","online":false}])")
                                      .as_array());
    EXPECT_EQ(names_of(rows), QStringList({"Ada", "cem", "Cem", "bora", "İpek"}));
    EXPECT_EQ(online_count(rows), 3);
    EXPECT_EQ(friends_count_html(3, 5).turkish(), "Çevrimiçi: <b style='color:#10B981;'>3 / 5</b>");
}

TEST(FriendRows, DetailsAndOddEntries) {
    struct Case {
        const char* entry;
        const char* detail;
    } cases[] = {
        // A zone's key reads as the zone's name; another name is the
        // server's, one plain line.
        {R"({"name":"a","level":40,"channel":1,"zone":"jangan"})", "Lv.40 · CH 1 · Jangan"},
        {R"({"name":"a","level":0,"channel":0,"zone":" DONWHANG "})", "Donwhang"},
        {R"({"name":"a","zone":"sook_ctf"})", "Capture the Flag (So-Ok)"},
        {R"({"name":"a","zone":"Yeni Vadi"})", "Yeni Vadi"},
        {R"({"name":"a","zone":"Vadi\u2028[!]\u202Ex"})", "Vadi [!] x"},
        {R"({"name":"a","online":false})", "—"},
        {R"({"name":"a","level":"57","channel":null,"zone":""})", "Lv.57"},
        {R"({"name":"a","level":{"x":1},"channel":[2]})", "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(friend_detail(js(c.entry).as_object()), QString::fromUtf8(c.detail));
    }
    // Entries that are not records or have no name still make a row, never
    // online.
    const auto rows = friend_rows(js(R"([7, "x", {"online":true,"name":{"n":1}}, {"name":"z","online":"yes"}])").as_array());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(online_count(rows), 1);
    EXPECT_EQ(rows[0].name, "");
}

TEST(BlockRows, ByNameStableAndTheListLeftAlone) {
    const QStringList list{"bob", "ABC", "Alice", "abc", "carol"};
    EXPECT_EQ(sorted_blocks(list), QStringList({"ABC", "abc", "Alice", "bob", "carol"}));
    EXPECT_EQ(list.front(), "bob");
    EXPECT_EQ(blocks_count_html(0).turkish(), "Engellenen: <b style='color:#F87171;'>0</b>");
}

}  // namespace
