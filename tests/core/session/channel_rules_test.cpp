// Channel records as the combo, the status bar, the caravan and the
// switch read them, and the reconnect timings.
#include "core/session/channel_rules.h"

#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/test_support.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

bj::array list(const char* text) { return json::parse(text).as_array(); }

}  // namespace

// The number shown is the id passed in, not the record's own. A trader or activity mark in the
// role or the name wins over the monsters flag, so "My TRADER post" with monsters set is still a
// caravan. Otherwise the name is shown without its closing "Spot", and a name that is nothing but
// "Spot" becomes the word for a town.
TEST(ChannelRules, ItemTexts) {
    struct Case {
        const char* record;
        qint64 cid;
        const char* want;
    };
    // A missing population reads as 0 and a missing hardCap as 400. Numbers are read leniently:
    // the text "12" gives 12 and 2.9 is cut to 2, while "many" and true fall back to the defaults.
    // The monsters flag is strict, so 1 does not make a Mob channel.
    const Case cases[] = {
        {R"({"id": 2, "role": "trader", "population": 35, "hardCap": 400})", 2, "CH 2: Kervan (35/400) 🐪"},
        {R"({"id": 4, "name": "Jangan Spot", "population": 12})", 4, "CH 4: Jangan (12/400) 🏰"},
        {R"({"id": 5, "name": "Spot", "population": 12, "hardCap": 400})", 5, "CH 5: Şehir (12/400) 🏰"},
        {R"({"id": 6})", 6, "CH 6: Kanal (0/400) 🏰"},
        {R"({"name": "Big  Town  Spot "})", 7, "CH 7: Big  Town (0/400) 🏰"},
        {R"({"name": "My TRADER post", "monsters": true})", 8, "CH 8: Kervan (0/400) 🐪"},
        {R"({"name": "trade hall"})", 9, "CH 9: trade hall (0/400) 🏰"},  // only "trader" counts here
        {R"({"role": " Activity ", "monsters": true})", 1, "CH 1: Activity (0/400) 🏆"},
        {R"({"name": "Weekly activity"})", 1, "CH 1: Activity (0/400) 🏆"},
        {R"({"monsters": true, "population": 90, "hardCap": 300})", 3, "CH 3: Mob (90/300) 👾"},
        // Members of another kind take the reader's default.
        {R"({"name": 7, "population": "12", "hardCap": 2.9, "monsters": 1})", 3, "CH 3: Kanal (12/2) 🏰"},
        {R"({"name": null, "population": "many", "hardCap": true, "role": 5})", 3, "CH 3: Kanal (0/400) 🏰"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(channel_item_shown(json::parse(k.record).as_object(), k.cid).turkish(), QString::fromUtf8(k.want)) << k.record;
}

// The combo and the status bar word the same record differently: channel 4, named just "Spot", is
// a Town in the combo but stays "Spot" in the status bar, and the nameless channel 6 is "Channel"
// in one and a town in the other.
TEST(ChannelRules, TheProgramsOwnWordsReadInTheReadersLanguage) {
    const bj::array channels = list(R"([{"id": 1, "role": "activity"}, {"id": 2, "role": "trader", "population": 40},
                                        {"id": 3, "monsters": true}, {"id": 4, "name": "Spot"},
                                        {"id": 5, "name": "Jangan Spot"}, {"id": 6}])");
    QStringList items;
    for (const ChannelItem& item : channel_items(channels).items) items << render(item.shown, QStringLiteral("en"));
    EXPECT_EQ(items, (QStringList{"CH 1: Activity (0/400) 🏆", "CH 2: Caravan (40/400) 🐪", "CH 3: Mob (0/400) 👾",
                                  "CH 4: Town (0/400) 🏰", "CH 5: Jangan (0/400) 🏰", "CH 6: Channel (0/400) 🏰"}));
    EXPECT_EQ(render(channel_status_shown(channels, 2), QStringLiteral("en")), "CH 2 (Trader)");
    EXPECT_EQ(render(channel_status_shown(channels, 4), QStringLiteral("es")), "CH 4 (Spot)") << "a server's name as given";
    EXPECT_EQ(render(channel_status_shown(channels, 6), QStringLiteral("es")), "CH 6 (Ciudad)");
    // With no records at all, channel 2 is still taken for the trader channel.
    EXPECT_EQ(render(channel_status_shown(bj::array(), 2), QStringLiteral("vi")), QString::fromUtf8("CH 2 (Thương nhân)"));
}

TEST(ChannelRules, FillSkipsRecordsWithoutAnIntegerId) {
    const auto items = channel_items(list(R"([{"id": 2, "role": "trader"}, "junk", {"name": "x"},
                                              {"id": "7"}, {"id": 1.5}, {"id": "abc"}, {"id": null}, {"id": 3.0},
                                              {"id": true}])"));
    std::vector<qint64> ids;
    for (const auto& i : items.items) ids.push_back(i.id);
    // Positions count from one and include values that are not records: "junk" is second, so the
    // record without an id is third. The id 3.0 is whole and reads as 3 too; the duplicate is
    // kept.
    EXPECT_EQ(ids, (std::vector<qint64>{2, 3, 7, 3}));  // "x" takes its position (3)
    // An id that is present but unreadable is reported as text, null included. An absent id is not
    // an error, and "junk" is passed over without a mention.
    EXPECT_EQ(items.skipped_ids, (QStringList{"1.5", "abc", "null", "true"}));
    EXPECT_EQ(skipped_channels_line(items.skipped_ids).turkish(),
              QString::fromUtf8("[!] Kanal kaydı atlandı (geçersiz kimlik): 1.5, abc, null, true"));
    EXPECT_EQ(render(skipped_channels_line(items.skipped_ids), QStringLiteral("en")),
              QString::fromUtf8("[!] Channel record skipped (invalid id): 1.5, abc, null, true"));
    EXPECT_TRUE(skipped_channels_line({}).is_empty());
}

// Labels are looked up by id, and the first record with that id wins: 6 is a town because of its
// first record, although a later one has the trader role. The text id "4" matches 4, and its name
// is trimmed.
TEST(ChannelRules, RoleLabels) {
    const auto channels = list(R"([{"id": 2, "role": "trader"}, {"id": 1, "name": "Fun ACTIVITY"},
                                   {"id": 3, "monsters": true, "name": "Hunt"}, {"id": "4", "name": "  Jangan  "},
                                   {"id": 5, "name": ""}, {"id": 6, "name": 9}, {"id": 6, "role": "trader"},
                                   "junk", {"id": 1.5, "name": "Fraction"}, {"name": "No id"}])");
    struct Case {
        qint64 cid;
        const char* want;
    };
    // Channel 7 has no record, so its label comes from the number alone: 2 is the trader, 1 the
    // activity channel and the other numbers tried are Mob. The empty list below shows the same
    // rule.
    const Case cases[] = {{2, "Trader / Kervan"}, {1, "Activity"}, {3, "Mob"},   {4, "Jangan"},
                          {5, "Şehir"},           {6, "Şehir"},    {0, "Fraction"},  // unreadable ids count as 0
                          {7, "Mob"}};
    for (const auto& k : cases) EXPECT_EQ(channel_role_label(channels, k.cid), QString::fromUtf8(k.want)) << k.cid;
    const bj::array none;
    EXPECT_EQ(channel_role_label(none, 2), "Trader / Kervan");
    EXPECT_EQ(channel_role_label(none, 1), "Activity");
    EXPECT_EQ(channel_role_label(none, 9), "Mob");
    EXPECT_EQ(channel_status_shown(channels, 3).turkish(), "CH 3 (Mob)");
    // A line break in a server's name becomes a space, which keeps the status text on one line.
    EXPECT_EQ(channel_status_shown(list(R"([{"id": 4, "name": "Line\nbreak"}])"), 4).turkish(), "CH 4 (Line break)");
}

// Finding the caravan channel is looser than labelling it: "trade" or "kervan" in the name is
// enough here, while the item text asks for "trader". Channel 2 is the answer when no record gives
// a usable id.
TEST(ChannelRules, CaravanChannel) {
    struct Case {
        const char* channels;
        qint64 want;
    };
    // An absent id and a null id differ. A matching record without the key settles the answer at
    // 2, even though channel 9 follows with the trader role; one with a null id is passed over, so
    // the next match, "8", is found.
    const Case cases[] = {
        {"[]", 2},
        {R"([{"id": 1}, {"id": 3, "monsters": true}])", 2},
        {R"([{"id": 1}, {"id": 5, "role": " TRADER "}])", 5},
        {R"([{"id": 6, "name": "Trade Hall"}])", 6},
        {R"([{"id": 7, "name": "kervan yolu"}])", 7},
        {R"([{"name": "trader"}, {"id": 9, "role": "trader"}])", 2},  // a caravan record without id
        {R"([{"id": null, "role": "trader"}, {"id": "8", "name": "Trader"}])", 8},
        {R"([{"id": 1.5, "role": "trader"}, {"id": "x", "role": "trader"}, 4])", 2},
    };
    for (const auto& k : cases) EXPECT_EQ(trader_channel_id(list(k.channels)), k.want) << k.channels;
}

// A target must be a whole number above zero, given as an integer, a whole double or text with
// optional spaces around it. Anything else, true included, yields no channel rather than a guess.
TEST(ChannelRules, SwitchTargetsAndCharacterIds) {
    struct Case {
        QVariant target;
        std::optional<qint64> want;
    };
    const Case cases[] = {
        {QVariant(3), 3},           {QVariant(qint64(12)), 12}, {QVariant(QStringLiteral(" 4 ")), 4},
        {QVariant(5.0), 5},         {QVariant(0), {}},          {QVariant(-1), {}},
        {QVariant(QStringLiteral("abc")), {}},                   {QVariant(2.5), {}},
        {QVariant(true), {}},       {QVariant(), {}},           {QVariant(QStringLiteral("")), {}},
    };
    for (const auto& k : cases) EXPECT_EQ(switch_target_channel(k.target), k.want) << k.target.toString().toStdString();

    // The id is preferred, and charId steps in when id is empty or null. A number is returned as
    // its text, and a value that is not a record gives an empty id.
    EXPECT_EQ(character_record_id(json::parse(R"({"id": "c-1", "charId": "x"})")), "c-1");
    EXPECT_EQ(character_record_id(json::parse(R"({"id": "", "charId": 77})")), "77");
    EXPECT_EQ(character_record_id(json::parse(R"({"id": null, "charId": "c/2"})")), "c/2");
    EXPECT_EQ(character_record_id(json::parse(R"({"name": "x"})")), "");
    EXPECT_EQ(character_record_id(json::parse(R"("not a record")")), "");
}

TEST(ChannelRules, ReconnectTimings) {
    const ReconnectTimings t;
    const int want[] = {4000, 8000, 15000, 30000, 30000, 30000};
    // Attempts count from zero here, and past the end of the list the last delay repeats: attempts
    // 3, 4 and 5 each wait 30000 ms.
    for (int attempts = 0; attempts < 6; ++attempts) EXPECT_EQ(t.delay_ms(attempts), want[attempts]) << attempts;
    EXPECT_EQ(t.auto_start_ms, 1200);
    // An empty list of delays means no wait, and must not be indexed.
    EXPECT_EQ(ReconnectTimings{.delays_ms = {}}.delay_ms(3), 0);

    const SourceText dropped(QStringLiteral("Beklenmedik kopma (Kod {1})"), {plain(QStringLiteral("1006"))});
    EXPECT_EQ(reconnect_wait_line(dropped, 4000, 1).turkish(),
              QString::fromUtf8("[🔄 Oto Bağlan] Beklenmedik kopma (Kod 1006) — 4 saniye içinde otomatik yeniden "
                                "bağlanılıyor (Deneme #1)..."));
    // Without a reason the dash goes too, and the English sentence then starts with a capital, so
    // the two forms need wordings of their own. The delay is given in milliseconds and shown in
    // seconds: 30000 becomes 30.
    EXPECT_EQ(reconnect_wait_line({}, 30000, 5).turkish(),
              QString::fromUtf8("[🔄 Oto Bağlan] 30 saniye içinde otomatik yeniden bağlanılıyor (Deneme #5)..."));
    // The reason is a word of its own: rendered in the line's language.
    EXPECT_EQ(render(reconnect_wait_line(dropped, 4000, 1), QStringLiteral("en")),
              QString::fromUtf8("[🔄 Auto Reconnect] Unexpected disconnection (Code 1006) — reconnecting automatically in 4 "
                                "seconds (attempt #1)..."));
    EXPECT_EQ(render(reconnect_wait_line({}, 30000, 5), QStringLiteral("en")),
              QString::fromUtf8("[🔄 Auto Reconnect] Reconnecting automatically in 30 seconds (attempt #5)..."));
}
