/*
 * Feeds alchemy, friend and block messages into a client and checks what each leaves behind: a log
 * line, a changed list or rate table, and a slot call. SocialFixture adds recording slots to
 * DispatchFixture, so a test feeds a type with JSON text and then compares the recorded pairs, the
 * logs and the lists on ws. The request tests run the other way: they call the client's methods
 * through an ActionHarness and read back the frames it sent. Lists are compared as compact text,
 * so entry and key order count there. The dispatch tables build a new fixture for each row, so no
 * row sees another's state.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/row_cap.h"
#include "core/world/qjson.h"
#include "tests/action_harness.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::DispatchFixture;

// Both slots store the payload as compact text at the moment of the call, so later changes to the
// client cannot alter what a test compares.
struct SocialFixture : DispatchFixture {
    std::vector<std::pair<QString, std::string>> alchemy;  // (type, data)
    std::vector<std::pair<QString, std::string>> social;
    // Filled in the same call as social, so friends_seen[i] belongs to social[i].
    std::vector<std::string> friends_seen;  // the friend list as the slot saw it

    // The slots capture this and write into the members above, so a fixture has to stay where it
    // was built; a copy's slots would still write into the first one.
    SocialFixture() {
        ws.on_alchemy_event = [this](const QString& t, const bj::value& d) {
            alchemy.emplace_back(t, json::dump_compact(d));
        };
        ws.on_social_event = [this](const QString& t, const bj::value& d) {
            social.emplace_back(t, json::dump_compact(d));
            friends_seen.push_back(json::dump_compact(ws.friends_list));
        };
    }
    std::string friends() const { return json::dump_compact(ws.friends_list); }
};

// ---- alchemy ---------------------------------------------------------------------------

TEST(DispatchAlchemy, ResultsLogAndReachTheSlot) {
    struct Case {
        const char* type;
        const char* data;
        const char* line;  // nullptr: no line
    };
    // In item.enhanced, success is tested before destroyed, so the row carrying both logs a
    // success. A missing success means failure there, but stone.applied without the key counts as
    // success and only a false or null value fails. The level is printed as it came: a missing
    // plus gives "+?", a null gives "+None" and the text "7" gives "+7". The two alchemy rows
    // without a line must still reach the slot.
    const Case cases[] = {
        {"item.enhanced", R"({"success": true, "plus": 5})", "[⚗️ Simya] Artı basma BAŞARILI! Yeni seviye: +5"},
        {"item.enhanced", R"({"success": true, "destroyed": true, "plus": 6})",
         "[⚗️ Simya] Artı basma BAŞARILI! Yeni seviye: +6"},
        {"item.enhanced", R"({"destroyed": 1})", "[💥 Simya] Eşya KIRILDI (destroyed)!"},
        {"item.enhanced", "{}", "[⚗️ Simya] Artı basma başarısız. Mevcut seviye: +?"},
        {"item.enhanced", R"({"success": 0, "plus": "7"})", "[⚗️ Simya] Artı basma başarısız. Mevcut seviye: +7"},
        {"item.enhanced", R"({"plus": null})", "[⚗️ Simya] Artı basma başarısız. Mevcut seviye: +None"},
        {"stone.applied", "{}", "[💎 Simya] Taş basma BAŞARILI!"},
        {"stone.applied", R"({"success": false})", "[💎 Simya] Taş basma başarısız!"},
        {"stone.applied", R"({"success": null})", "[💎 Simya] Taş basma başarısız!"},
        {"item.adv_applied", R"({"slot": 3})", "[✨ Simya] Advanced Elixir başarıyla uygulandı!"},
        {"alchemy.result", R"({"ok": 1})", nullptr},
        {"alchemy.rates", R"({"rates": {"1": 0.9, "2": 0.8}})", nullptr},
    };
    for (const Case& c : cases) {
        SocialFixture f;
        f.feed(c.type, c.data);
        if (c.line) {
            // The assertion stops the test here when no line was logged, so the index below never
            // reads an empty list.
            ASSERT_EQ(f.logs.size(), 1) << c.data;
            EXPECT_EQ(f.logs[0], QString::fromUtf8(c.line)) << c.data;
        } else {
            EXPECT_TRUE(f.logs.isEmpty()) << c.data;
        }
        ASSERT_EQ(f.alchemy.size(), 1u) << c.type;
        EXPECT_EQ(f.alchemy[0].first, QString::fromUtf8(c.type));
        // The expected text goes through the same parser and writer as the recorded one, so
        // spacing in the table does not matter, only content and key order. It shows the slot gets
        // the data as sent, without defaults filled in.
        EXPECT_EQ(f.alchemy[0].second, json::dump_compact(json::parse(c.data)));
        EXPECT_TRUE(f.social.empty());
    }
}

// The whole data object is kept, not the inner rates value, and rates itself may be an array: only
// the outer shape decides whether a message is taken.
TEST(DispatchAlchemy, RatesAreKeptAndNonObjectsIgnored) {
    SocialFixture f;
    f.feed("alchemy.rates", R"({"rates": [1, 2]})");
    ASSERT_TRUE(f.ws.alchemy_rates.has_value());
    EXPECT_EQ(json::dump_compact(*f.ws.alchemy_rates), R"({"rates": [1, 2]})");
    // Fifteen feeds, five types with three non-object payloads each. The slot count below stays at
    // 1, from the first message, and the kept rates survive even a null.
    for (const char* t : {"alchemy.rates", "item.enhanced", "stone.applied", "item.adv_applied", "alchemy.result"})
        for (const char* d : {"[1]", "null", "5"}) f.feed(t, d);
    EXPECT_EQ(json::dump_compact(*f.ws.alchemy_rates), R"({"rates": [1, 2]})");
    EXPECT_EQ(f.alchemy.size(), 1u);
    EXPECT_TRUE(f.logs.isEmpty());
}

// ---- friends -----------------------------------------------------------------------------

TEST(DispatchSocial, FriendListIsReplacedFromRecordsAndNames) {
    SocialFixture f;
    // Seven entries, four kept. Names are trimmed and cname stands in for a missing name; the
    // empty and blank names drop out silently, and only the 7 is counted in the log. A record is
    // written out with all five keys, online 1 becoming true, while a bare name gets just name and
    // online. Ayla's zone comes from zoneName, but Dilek has both keys and zone wins.
    f.feed("friend.list", R"({"friends": [
        {"name": "Ayla", "online": 1, "level": 42, "channel": 3, "zoneName": "Jangan"},
        "  Bora ", {"cname": "Cem"}, {"name": ""}, 7, "   ", {"name": " Dilek ", "zone": "Hotan", "zoneName": "x"}]})");
    EXPECT_EQ(f.friends(),
              R"([{"name": "Ayla", "online": true, "level": 42, "channel": 3, "zone": "Jangan"}, )"
              R"({"name": "Bora", "online": false}, )"
              R"({"name": "Cem", "online": false, "level": null, "channel": null, "zone": ""}, )"
              R"({"name": "Dilek", "online": false, "level": null, "channel": null, "zone": "Hotan"}])");
    // The number among the entries is neither a record nor a name.
    EXPECT_EQ(f.logs, QStringList{QStringLiteral("[!] friend.list: kayıt olmayan 1 satır atlandı.")});
    const char* not_a_list = "[!] friend.list: satırlar liste değil, liste boş gösteriliyor.";
    // Every row ends with an empty list. A missing key or an empty array clears it silently, while
    // a value of another type clears it and logs that the rows were no list.
    const std::pair<const char*, const char*> emptied[] = {
        {"{}", nullptr},
        {R"({"friends": []})", nullptr},
        {R"({"friends": {"a": 1}})", not_a_list},
        {R"({"friends": "Ayla"})", not_a_list},
    };
    for (const auto& [data, line] : emptied) {
        SocialFixture g;
        // An entry put in beforehand makes the empty result prove a replacement; without it a
        // message that was ignored would pass too.
        g.ws.friends_list.push_back(bj::object{{"name", "Old"}, {"online", true}});
        g.feed("friend.list", data);
        EXPECT_EQ(g.friends(), "[]") << data;
        EXPECT_EQ(g.social.size(), 1u) << data;
        EXPECT_EQ(g.logs, line ? QStringList{QString::fromUtf8(line)} : QStringList{}) << data;
    }
}

TEST(DispatchSocial, FriendAddAndUpdate) {
    SocialFixture f;
    f.feed("friend.list", R"({"friends": [{"name": "Ayla", "online": true, "level": 42, "channel": 3, "zone": "Jangan"}, "Bora"]})");
    // Found by name in any case: only the keys the data carries change; the name stays.
    f.feed("friend.update", R"({"name": "ayla", "online": false})");
    EXPECT_EQ(f.friends(),
              R"([{"name": "Ayla", "online": false, "level": 42, "channel": 3, "zone": "Jangan"}, {"name": "Bora", "online": false}])");
    // The two blank values are treated differently: an empty zone leaves "Jangan" in place, while
    // a null level overwrites the 42.
    f.feed("friend.update", R"({"name": "AYLA", "zone": "", "level": null})");
    EXPECT_EQ(f.friends(),
              R"([{"name": "Ayla", "online": false, "level": null, "channel": 3, "zone": "Jangan"}, {"name": "Bora", "online": false}])");
    // An add for a name already listed works as an update and makes no second entry. The empty
    // zone is passed over for zoneName, so the zone becomes "Hotan", and channel goes from 3 to 5.
    f.feed("friend.add", R"({"cname": "Ayla", "zone": "", "zoneName": "Hotan", "channel": 5})");
    f.feed("friend.update", R"({"name": "bora", "zone": 0})");  // a bare-name entry gains an empty zone
    EXPECT_EQ(f.friends(),
              R"([{"name": "Ayla", "online": false, "level": null, "channel": 5, "zone": "Hotan"}, )"
              R"({"name": "Bora", "online": false, "zone": ""}])");
    // Not found: appended as a full record.
    f.feed("friend.update", R"({"name": " Cem ", "online": true})");
    f.feed("friend.add", R"({"name": ""})");  // no name: nothing
    EXPECT_EQ(f.ws.friends_list.size(), 3u);
    EXPECT_EQ(json::dump_compact(f.ws.friends_list.back()),
              R"({"name": "Cem", "online": true, "level": null, "channel": null, "zone": ""})");
    EXPECT_EQ(f.social.size(), 7u);  // every record reaches the slot, also when nothing changed
}

// friend.list keeps repeated names, so a removal has to go through the whole list and not stop at
// the first match. Of the four entries, "AYLA" given as cname takes out three, whatever their
// case, and leaves Bora.
TEST(DispatchSocial, FriendRemoveTakesEveryMatch) {
    SocialFixture f;
    f.feed("friend.list", R"({"friends": ["Ayla", "Bora", "ayla", "AYLA"]})");
    // Without a name nothing matches, so all four entries stay.
    f.feed("friend.remove", "{}");
    EXPECT_EQ(f.ws.friends_list.size(), 4u);
    f.feed("friend.remove", R"({"cname": "AYLA"})");
    EXPECT_EQ(f.friends(), R"([{"name": "Bora", "online": false}])");
}

// If the slot ran before the list was changed, its snapshot would be "[]" and differ from the
// final list. The slot's data is the message itself, not the five-key record built from it.
TEST(DispatchSocial, TheSlotSeesTheListsAlreadyUpdated) {
    SocialFixture f;
    f.feed("friend.add", R"({"name": "Ayla"})");
    ASSERT_EQ(f.friends_seen.size(), 1u);
    EXPECT_EQ(f.friends_seen[0], f.friends());
    EXPECT_EQ(f.social[0].first, QStringLiteral("friend.add"));
    EXPECT_EQ(f.social[0].second, R"({"name": "Ayla"})");
}

TEST(DispatchSocial, NonObjectDataChangesNothing) {
    SocialFixture f;
    // Seven types with three payloads each: an array, a null and a bare string. A bare name is
    // valid inside a list, but not as the data itself, and none of these messages reaches the
    // slot.
    for (const char* t : {"friend.list", "friend.add", "friend.update", "friend.remove", "block.list", "block.add",
                          "block.remove"})
        for (const char* d : {R"(["Ayla"])", "null", "\"Ayla\""}) f.feed(t, d);
    EXPECT_TRUE(f.ws.friends_list.empty());
    EXPECT_TRUE(f.ws.block_list.isEmpty());
    EXPECT_TRUE(f.social.empty());
}

// ---- blocks ------------------------------------------------------------------------------

TEST(DispatchSocial, BlockList) {
    struct Case {
        const char* data;
        QStringList expect;
        const char* line;  // the reader's line; nullptr: none
    };
    const char* not_a_list = "[!] block.list: satırlar liste değil, liste boş gösteriliyor.";
    // The first row keeps x, y and z. The empty text and the records without a usable name vanish
    // uncounted, so the 2 in the log stands for the 5 and the [1]. An empty names array falls
    // through to blocks. The last row shows that a list message keeps repeats and case variants.
    const Case cases[] = {
        {R"({"names": ["x", "  y ", "", {"name": "z"}, {"id": 4}, {"name": null}, 5, [1]]})", {"x", "y", "z"},
         "[!] block.list: kayıt olmayan 2 satır atlandı."},
        {R"({"names": [], "blocks": ["q"]})", {"q"}, nullptr},
        {R"({"names": "x"})", {}, not_a_list},
        {R"({"blocks": {"a": 1}})", {}, not_a_list},
        {"{}", {}, nullptr},
        {R"({"names": ["a", "A", "a"]})", {"a", "A", "a"}, nullptr},
    };
    for (const Case& c : cases) {
        SocialFixture f;
        f.ws.block_list = QStringList{"old"};
        f.feed("block.list", c.data);
        EXPECT_EQ(f.ws.block_list, c.expect) << c.data;
        EXPECT_EQ(f.social.size(), 1u);
        EXPECT_EQ(f.logs, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{}) << c.data;
    }
}

// Unlike block.list, a single addition is compared with the names already held, ignoring case:
// "XENA" adds nothing and the first spelling, trimmed to "Xena", stays. A removal ignores case as
// well.
TEST(DispatchSocial, BlockAddAndRemove) {
    SocialFixture f;
    f.feed("block.add", R"({"name": " Xena "})");
    f.feed("block.add", R"({"name": "XENA"})");
    f.feed("block.add", R"({"cname": "Yusuf"})");
    f.feed("block.add", "{}");
    EXPECT_EQ(f.ws.block_list, (QStringList{"Xena", "Yusuf"}));
    f.feed("block.remove", R"({"name": "xena"})");
    f.feed("block.remove", R"({"name": ""})");
    EXPECT_EQ(f.ws.block_list, QStringList{"Yusuf"});
    // Two of the six messages carry no name and one repeats a name, yet all six reach the slot.
    EXPECT_EQ(f.social.size(), 6u);
}

// A list message far past the row cap keeps the first ROW_CAP entries in
// the server's order and counts the rest; an addition at the cap is
// counted, not kept; the next ordinary list resets the count.
TEST(DispatchSocial, ListsHoldTheRowCapAndCountTheRest) {
    struct Case {
        const char* list_type;
        const char* add_type;
        const char* key;
    };
    // The same steps run for both lists, which differ in their storage: friends are a JSON array
    // of records, blocks a QStringList of names.
    for (const Case& c : {Case{"friend.list", "friend.add", "friends"}, Case{"block.list", "block.add", "names"}}) {
        SocialFixture f;
        bj::array flood;
        for (int i = 0; i < 100'000; ++i) flood.push_back(bj::object{{"name", "P" + std::to_string(i)}});
        flood.push_back(42);  // neither a record nor a name: skipped, not cut
        bj::object d;
        d[c.key] = std::move(flood);
        const std::string text = json::dump_compact(bj::value(std::move(d)));
        f.feed(c.list_type, text.c_str());
        // One side is made a std::string so that the characters are compared; two const char*
        // would compare addresses.
        const bool friends = c.key == std::string("friends");
        // Both branches need one common type, hence the qsizetype cast. The lambdas read through f
        // on each call, so they show the state after the latest feed.
        const auto size = [&] { return friends ? qsizetype(f.ws.friends_list.size()) : f.ws.block_list.size(); };
        const auto cut = [&] { return friends ? f.ws.friends_cut : f.ws.blocks_cut; };
        EXPECT_EQ(size(), ROW_CAP) << c.list_type;
        // The trailing 42 is not part of this count: 100,001 entries were sent, but only the
        // 100,000 usable ones can be cut.
        EXPECT_EQ(cut(), 100'000 - ROW_CAP) << c.list_type;
        EXPECT_EQ(f.logs.size(), 1) << c.list_type;
        const QString last = friends ? qtext_of(f.ws.friends_list.back().as_object().if_contains("name"))
                                     : f.ws.block_list.back();
        // Names count up from P0, so the last one kept ends in ROW_CAP - 1. Keeping the tail of
        // the message or reordering it would show a different name.
        EXPECT_EQ(last, QStringLiteral("P%1").arg(ROW_CAP - 1)) << c.list_type;
        f.feed(c.add_type, R"({"name": "Zed"})");
        EXPECT_EQ(size(), ROW_CAP) << c.add_type;
        // One more than before: the 100,000 from the list plus Zed, less the ROW_CAP entries held.
        EXPECT_EQ(cut(), 100'001 - ROW_CAP) << c.add_type;
        // Joins into {"friends": ["Ayla"]} or {"names": ["Ayla"]}; a bare name is valid in both
        // lists.
        const std::string small = std::string(R"({")") + c.key + R"(": ["Ayla"]})";
        f.feed(c.list_type, small.c_str());
        EXPECT_EQ(size(), 1) << c.list_type;
        EXPECT_EQ(cut(), 0) << c.list_type;
    }
}

// ---- requests ---------------------------------------------------------------------------

TEST(SocialRequests, SendTrimmedNamesAndLog) {
    test::ActionHarness h;
    ASSERT_TRUE(h.ws->has_ws());
    h.ws->add_friend(bj::value("  Ayla "));
    h.ws->remove_friend(bj::value("Bora"));
    // A number is accepted as a name and sent as the text "42".
    h.ws->block_player(bj::value(42));
    h.ws->unblock_player(bj::value("Cem"));
    // Blank, empty and null names send nothing, so the nine calls in this test yield six frames.
    for (const bj::value& empty : {bj::value("   "), bj::value(""), bj::value(nullptr)}) h.ws->add_friend(empty);
    h.ws->request_friends_list();
    h.ws->request_block_list();
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 6u);
    const char* types[] = {"friend.add", "friend.remove", "block.add", "block.remove", "friend.list", "block.list"};
    const char* data[] = {R"({"name": "Ayla"})", R"({"name": "Bora"})", R"({"name": "42"})", R"({"name": "Cem"})", "{}", "{}"};
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].type, QString::fromUtf8(types[i]));
        EXPECT_EQ(f[i].data, test::js(data[i])) << types[i];
    }
    const auto logs = h.take_logs();
    std::vector<QString> mine;
    // The harness log also holds lines starting with [TX]. Without them four remain, one for each
    // named request; the two list requests add none of their own.
    for (const QString& l : logs)
        if (!l.startsWith(QStringLiteral("[TX]"))) mine.push_back(l);
    ASSERT_EQ(mine.size(), 4u);
    EXPECT_EQ(mine[0], QStringLiteral("[👥 Arkadaş] 'Ayla' arkadaş listesine ekleniyor (friend.add)..."));
    EXPECT_EQ(mine[1], QStringLiteral("[👥 Arkadaş] 'Bora' arkadaş listesinden çıkarılıyor (friend.remove)..."));
    EXPECT_EQ(mine[2], QStringLiteral("[🚫 Engelle] '42' engelleniyor (block.add)..."));
    EXPECT_EQ(mine[3], QStringLiteral("[🚫 Engel Kaldır] 'Cem' engeli kaldırılıyor (block.remove)..."));
    EXPECT_TRUE(h.ws->friends_list.empty());  // only the server's answer changes the lists
}

// Offline, a request leaves no frame and no log line, so the log never announces an addition that
// was not sent.
TEST(SocialRequests, NothingWithoutAConnection) {
    test::ActionHarness h(false);
    h.ws->add_friend(bj::value("Ayla"));
    h.ws->block_player(bj::value("Ayla"));
    h.ws->request_friends_list();
    h.ws->request_block_list();
    EXPECT_TRUE(h.take_logs().empty());
    EXPECT_TRUE(h.sent().empty());
}

// ---- alchemy requests --------------------------------------------------------------------

TEST(AlchemyRequests, TargetReferences) {
    struct Case {
        bj::value source, slot;
        const char* ref;
    };
    // The source is matched without regard to case but is not trimmed: "EQUIP" gives equip, while
    // " equip" and null give bag. For equip, a slot text of digits becomes a number and other
    // text, "-1" included, stays text. For bag the slot has to become a whole number: " 7 " gives
    // 7, "+4" gives 4 and 7.9 is cut to 7.
    const Case cases[] = {
        {"bag", 12, R"({"c": "bag", "i": 12})"},
        {"EQUIP", "weapon", R"({"c": "equip", "i": "weapon"})"},
        {"equip", "6", R"({"c": "equip", "i": 6})"},
        {"equip", 0, R"({"c": "equip", "i": 0})"},
        {"equip", "-1", R"({"c": "equip", "i": "-1"})"},
        {" equip", 3, R"({"c": "bag", "i": 3})"},
        {"bag", " 7 ", R"({"c": "bag", "i": 7})"},
        {"bag", 7.9, R"({"c": "bag", "i": 7})"},
        {nullptr, "+4", R"({"c": "bag", "i": 4})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bj::value(VavUvoWsClient::_make_alchemy_ref(c.source, c.slot)), test::js(c.ref)) << c.ref;
    // Text has to be a whole number, so "1.5" throws although the number 7.9 above is accepted.
    for (const bj::value& bad : {bj::value("x"), bj::value("1.5"), bj::value(nullptr), bj::value(bj::array{1})})
        EXPECT_THROW(VavUvoWsClient::_make_alchemy_ref("bag", bad), ConversionError);
}

TEST(AlchemyRequests, SendTheirMessages) {
    test::ActionHarness h;
    ASSERT_TRUE(h.ws->has_ws());
    h.ws->enhance_item("bag", 12, 30);
    // The optional fourth argument is the powder slot, taken from the bag. Leaving it out or
    // passing -1 omits the powder key, while 0 is a real slot and is sent.
    h.ws->enhance_item("EQUIP", "weapon", 30, 31);
    h.ws->enhance_item("equip", "6", 30, -1);
    h.ws->enhance_item("bag", "7", 30, 0);
    // Both slots are converted before anything is sent, so the two throwing calls leave no partial
    // frame and the count below stays at six.
    EXPECT_THROW(h.ws->enhance_item("bag", "x", 30), ConversionError);
    EXPECT_THROW(h.ws->enhance_item("bag", 1, 30, "none"), ConversionError);
    // Goes out as an ordinary item.enhance with slot 9 as the elixir and no powder; it has no
    // message type of its own.
    h.ws->apply_advanced_elixir("bag", 5, 9);
    h.ws->apply_stone("equip", 0, 14);
    const auto f = h.sent();
    const std::pair<const char*, const char*> expect[] = {
        {"item.enhance", R"({"target": {"c": "bag", "i": 12}, "elixir": {"c": "bag", "i": 30}})"},
        {"item.enhance", R"({"target": {"c": "equip", "i": "weapon"}, "elixir": {"c": "bag", "i": 30},
                             "powder": {"c": "bag", "i": 31}})"},
        {"item.enhance", R"({"target": {"c": "equip", "i": 6}, "elixir": {"c": "bag", "i": 30}})"},
        {"item.enhance", R"({"target": {"c": "bag", "i": 7}, "elixir": {"c": "bag", "i": 30},
                             "powder": {"c": "bag", "i": 0}})"},
        {"item.enhance", R"({"target": {"c": "bag", "i": 5}, "elixir": {"c": "bag", "i": 9}})"},
        {"stone.apply", R"({"target": {"c": "equip", "i": 0}, "stone": {"c": "bag", "i": 14}})"},
    };
    ASSERT_EQ(f.size(), std::size(expect));
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].type, QString::fromUtf8(expect[i].first)) << i;
        EXPECT_EQ(f[i].data, test::js(expect[i].second)) << i;
    }
    EXPECT_TRUE(h.take_logs().empty());
}

TEST(AlchemyRequests, NothingWithoutAConnection) {
    test::ActionHarness h(false);
    h.ws->enhance_item("bag", "x", 30);  // not even the conversion is tried
    h.ws->apply_advanced_elixir("bag", 5, 9);
    h.ws->apply_stone("bag", 5, 9);
    EXPECT_TRUE(h.sent().empty());
}

}  // namespace
}  // namespace orvex
