/*
 * Feeds caravan, trade pet and cargo messages to a client through DispatchFixture and compares the
 * stats record, the log lines and the number of reported stats updates with what is expected. The
 * messages touch two groups of fields: the caravan's status and pot, and the mount fields with the
 * pet's bag and goods count. TransportFixture starts with the mount fields filled, so a value that
 * is kept can be told from one that is reset. A test builds a new fixture for each case; state
 * carries over just between messages fed to the same fixture.
 */
#include <gtest/gtest.h>

#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::DispatchFixture;

// A key that is present wins over its alternative even when its value is empty or false: "state"
// "" beats "status" "x", and "pot" false counts as 0 although "gold" says 9. Without any status
// key the word is Beklemede. The status goes into the line as plain text, so braces and %1 come
// out unchanged, and thousands are grouped for a negative pot too (-1000 gives -1,000).
TEST(DispatchCaravan, CaravanStateAndResult) {
    struct Case {
        const char* type;
        const char* data;
        const char* status;
        qint64 pot;
        const char* line;
    };
    const Case cases[] = {
        {"caravan.state", R"({"state": "Yolda", "pot": 1234567})", "Yolda", 1234567,
         "[Kervan] Kervan Durumu: Yolda (Havuz: 1,234,567 Gold)"},
        {"caravan.result", R"({"status": "Bitti", "gold": "1500"})", "Bitti", 1500,
         "[Kervan] Kervan Durumu: Bitti (Havuz: 1,500 Gold)"},
        {"caravan.state", "{}", "Beklemede", 0, "[Kervan] Kervan Durumu: Beklemede (Havuz: 0 Gold)"},
        {"caravan.state", R"({"state": "", "status": "x", "pot": false, "gold": 9})", "", 0,
         "[Kervan] Kervan Durumu:  (Havuz: 0 Gold)"},
        {"caravan.state", R"({"state": 3, "pot": 999})", "3", 999, "[Kervan] Kervan Durumu: 3 (Havuz: 999 Gold)"},
        {"caravan.state", R"({"state": "A {name} %1", "pot": -1000})", "A {name} %1", -1000,
         "[Kervan] Kervan Durumu: A {name} %1 (Havuz: -1,000 Gold)"},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        // Starting from 77 makes the rows that expect 0 prove a write; from 0 they would also pass
        // if the pot were left alone.
        f.ws.stats.caravan_pot = 77;
        f.feed(c.type, c.data);
        EXPECT_EQ(f.ws.stats.caravan_status, QString::fromUtf8(c.status)) << c.data;
        EXPECT_EQ(f.ws.stats.caravan_pot, c.pot) << c.data;
        ASSERT_EQ(f.logs.size(), 1) << c.data;
        EXPECT_EQ(f.logs[0], QString::fromUtf8(c.line));
        EXPECT_EQ(f.stats_updates, 1);
    }
}

// The status is stored before the pot is read. When "lots" fails as a number, the new status
// therefore stays, while the caravan line and the stats update are left out; the single line
// logged names the type of the message that failed.
TEST(DispatchCaravan, AnUnreadablePotSkipsTheLineAndTheEvent) {
    DispatchFixture f;
    f.feed("caravan.state", R"({"state": "Yolda", "pot": "lots"})");
    EXPECT_EQ(f.ws.stats.caravan_status, QStringLiteral("Yolda"));
    EXPECT_EQ(f.ws.stats.caravan_pot, 0);
    EXPECT_EQ(f.stats_updates, 0);
    ASSERT_EQ(f.logs.size(), 1);
    EXPECT_TRUE(f.logs[0].startsWith(QStringLiteral("[-] Paket işlenemedi [caravan.state]")));
}

// A client whose trade pet is already out. The bag size of 6 differs from the fallback of 5 that
// CargoRules expects, so a fallback cannot be mistaken for the old value.
struct TransportFixture : DispatchFixture {
    TransportFixture() {
        auto& s = ws.stats;
        s.mount_active = true;
        s.mount_riding = true;
        s.mount_entity_id = 900;
        s.mount_name = QStringLiteral("Deve");
        s.mount_hp = 50;
        s.mount_max_hp = 80;
        s.mount_bag = {CargoSlot{bj::value(0), QStringLiteral("İpek"), 2}};
        s.mount_bag_max = 6;
        s.trade_goods_count = 2;
        s.mount_pos_x = 1.0;
        s.mount_pos_z = 2.0;
    }
};

// The pet counts as out when "summoned" and "show" are both truthy (1 and "yes" will do); a
// missing key counts as false. Switching on just sets mount_active and leaves the known id and
// goods alone.
TEST(DispatchCaravan, TransportButton) {
    {
        TransportFixture f;
        f.ws.stats.mount_active = false;
        f.feed("trade.transport_button", R"({"summoned": 1, "show": "yes"})");
        EXPECT_TRUE(f.ws.stats.mount_active);
        EXPECT_EQ(f.ws.stats.mount_entity_id, 900);
        EXPECT_EQ(f.ws.stats.trade_goods_count, 2);
        EXPECT_EQ(f.stats_updates, 1);
    }
    // One false or missing key is enough to take the pet away. That resets the flags, id, health,
    // bag and goods count, but leaves the bag size, name and position as they were, and it writes
    // no log line.
    for (const char* data : {R"({"show": true, "summoned": false})", "{}", R"({"summoned": true})"}) {
        TransportFixture f;
        f.feed("trade.transport_button", data);
        const auto& s = f.ws.stats;
        EXPECT_FALSE(s.mount_active) << data;
        EXPECT_FALSE(s.mount_riding);
        EXPECT_EQ(s.mount_entity_id, 0);
        EXPECT_EQ(s.mount_hp, 0);
        EXPECT_EQ(s.mount_max_hp, 0);
        EXPECT_TRUE(s.mount_bag.empty());
        EXPECT_EQ(s.trade_goods_count, 0);
        EXPECT_EQ(s.mount_bag_max, 6);  // kept
        EXPECT_EQ(s.mount_name, QStringLiteral("Deve"));
        EXPECT_EQ(s.mount_pos_x, 1.0);
        EXPECT_EQ(f.stats_updates, 1);
        EXPECT_TRUE(f.logs.isEmpty());
    }
}

// Numbers sent as text ("901", "150") are read as numbers, and the transport's "code" serves as
// the name when it has no "name".
TEST(DispatchCaravan, CargoWithTransport) {
    TransportFixture f;
    f.feed("cos.cargo", R"({"transport": {"id": "901", "code": "camel_2", "hp": 120, "maxHp": "150", "x": 10.5, "z": -3,
                                           "cargo": 8},
                            "cells": [{"name": "İpek", "qty": 3, "slot": 4}, {"id": "tea", "count": 4, "cell": 7},
                                      7, {"itemId": "salt"}, {"qty": 0}, {"qty": -2, "name": "x"},
                                      {"qty": null, "count": 5}, {"name": "", "id": 0, "itemId": "", "amount": "2"}]})");
    const auto& s = f.ws.stats;
    EXPECT_TRUE(s.mount_active);
    EXPECT_TRUE(s.mount_riding);  // not touched by the cargo
    EXPECT_EQ(s.mount_entity_id, 901);
    EXPECT_EQ(s.mount_name, QStringLiteral("camel_2"));
    EXPECT_EQ(s.mount_hp, 120);
    EXPECT_EQ(s.mount_max_hp, 150);
    EXPECT_EQ(s.mount_pos_x, 10.5);
    EXPECT_EQ(s.mount_pos_z, -3.0);
    // A cell without "slot" or "cell" takes its index in the sent list, counted with the skipped
    // entries: "salt" is at index 3 because the bare 7 before it still counts. So slot 4 appears
    // twice, once as sent and once as an index, and both stay. A quantity of 0 or null becomes 1,
    // with null not falling back to "count"; -2 drops the cell. Empty or zero names end in the
    // stock name.
    const std::vector<CargoSlot> expect = {
        {bj::value(4), QStringLiteral("İpek"), 3},           {bj::value(7), QStringLiteral("tea"), 4},
        {bj::value(3), QStringLiteral("salt"), 1},           {bj::value(4), QStringLiteral("Kervan Malı"), 1},
        {bj::value(6), QStringLiteral("Kervan Malı"), 1},    {bj::value(7), QStringLiteral("Kervan Malı"), 2},
    };
    EXPECT_EQ(s.mount_bag, expect);
    EXPECT_EQ(s.mount_bag_max, 8);  // the transport's "cargo"
    // The goods count is the sum of the kept quantities: 3 + 4 + 1 + 1 + 1 + 2 = 12.
    EXPECT_EQ(s.trade_goods_count, 12);
    EXPECT_EQ(f.stats_updates, 1);
}

// The bag size comes from "size", then from the transport's "cargo", then from the fallback 5, and
// is raised to the entry count if that is larger. A size of 0 counts as not sent. An entry without
// a quantity counts as 1, so seven empty entries make 7 goods. The bag is stored even when the
// message has no transport.
TEST(DispatchCaravan, CargoRules) {
    struct Case {
        const char* data;
        int entries;
        int bag_max;
        int goods;
    };
    const Case cases[] = {
        // Two entries of 3 and 4 without any size: five slots.
        {R"({"transport": {"id": 1}, "cells": [{"qty": 3}, {"qty": 4}]})", 2, 5, 7},
        // More entries than the size: the entry count.
        {R"({"size": 5, "slots": [{}, {}, {}, {}, {}, {}, {}]})", 7, 7, 7},
        // An empty "cells" list reads "slots"; so does one that is no list.
        {R"({"cells": [], "slots": [{"qty": 2}]})", 1, 5, 2},
        {R"({"cells": {"a": 1}, "slots": [{"qty": 2}]})", 1, 5, 2},
        {R"({"cells": "x"})", 0, 5, 0},
        {R"({"slots": {"qty": 2}, "size": 0})", 0, 5, 0},
        {R"({"size": "3", "transport": {"cargo": 9}})", 0, 3, 0},
    };
    for (const Case& c : cases) {
        TransportFixture f;
        f.feed("cos.cargo", c.data);
        EXPECT_EQ(int(f.ws.stats.mount_bag.size()), c.entries) << c.data;
        EXPECT_EQ(f.ws.stats.mount_bag_max, c.bag_max) << c.data;
        EXPECT_EQ(f.ws.stats.trade_goods_count, c.goods) << c.data;
    }
}

// A transport with some content but no name gets the stock name in place of the old one, while a
// missing id keeps the old id.
TEST(DispatchCaravan, CargoTransportNameAndMissingTransport) {
    TransportFixture f;
    f.feed("cos.cargo", R"({"transport": {"hp": 5}})");
    EXPECT_EQ(f.ws.stats.mount_name, QStringLiteral("Trade Camel"));
    EXPECT_EQ(f.ws.stats.mount_entity_id, 900);  // no id: kept
    EXPECT_TRUE(f.ws.stats.mount_bag.empty());    // replaced, also by nothing

    // An absent, empty or non-object transport means that the pet is gone: flags, id and health
    // are cleared and the update is still reported.
    for (const char* data : {"{}", R"({"transport": {}})", R"({"transport": 5})"}) {
        TransportFixture g;
        g.feed("cos.cargo", data);
        const auto& s = g.ws.stats;
        EXPECT_FALSE(s.mount_active) << data;
        EXPECT_FALSE(s.mount_riding);
        EXPECT_EQ(s.mount_entity_id, 0);
        EXPECT_EQ(s.mount_hp, 0);
        EXPECT_EQ(s.mount_max_hp, 0);
        EXPECT_EQ(s.mount_name, QStringLiteral("Deve"));  // never cleared here
        EXPECT_EQ(g.stats_updates, 1);
    }
}

// An unreadable id or coordinate is passed over without failing the message, so the update is
// still reported and nothing is logged. Coordinates are converted one at a time, which can leave a
// new x beside the old z.
TEST(DispatchCaravan, TransportIdAndPositionFailuresAreSkipped) {
    TransportFixture f;
    f.feed("cos.cargo", R"({"transport": {"id": "camel", "x": 4, "z": "north"}})");
    EXPECT_EQ(f.ws.stats.mount_entity_id, 900);
    EXPECT_EQ(f.ws.stats.mount_pos_x, 4.0);  // x taken before z failed
    EXPECT_EQ(f.ws.stats.mount_pos_z, 2.0);
    EXPECT_EQ(f.stats_updates, 1);
    EXPECT_TRUE(f.logs.isEmpty());

    // A null coordinate is caught before either is converted, so x keeps its old value here,
    // unlike with the unreadable "north" above.
    TransportFixture g;
    g.feed("cos.cargo", R"({"transport": {"x": 4, "z": null}})");
    EXPECT_EQ(g.ws.stats.mount_pos_x, 1.0);  // both are needed
}

TEST(DispatchCaravan, FirstPositionMakesTheFieldsPresent) {
    DispatchFixture f;
    EXPECT_FALSE(f.ws.stats.mount_pos_x.has_value());
    f.feed("trade.leash", R"({"transport": {"id": 77, "x": "1.5", "z": 2}})");
    EXPECT_EQ(f.ws.stats.mount_entity_id, 77);
    EXPECT_EQ(f.ws.stats.mount_pos_x, 1.5);
    EXPECT_EQ(f.ws.stats.mount_pos_z, 2.0);
}

// The second message replaces the bag of the first, so "b" is gone and "d", with the default
// quantity 1, is all that remains. Its unreadable [1] adds no second report; the one line quotes
// the first bad value.
TEST(DispatchCaravan, AnUnreadableCargoQuantitySkipsThatCellOnly) {
    TransportFixture f;
    f.feed("cos.cargo", R"({"transport": {"id": 5}, "cells": [{"name": "a", "qty": "many"}, {"name": "b", "qty": 2}]})");
    f.feed("cos.cargo", R"({"transport": {"id": 5}, "cells": [{"name": "c", "count": [1]}, {"name": "d"}]})");
    const auto& s = f.ws.stats;
    EXPECT_EQ(s.mount_entity_id, 5);
    ASSERT_EQ(s.mount_bag.size(), 1u);
    EXPECT_EQ(s.mount_bag[0].name, QStringLiteral("d"));
    EXPECT_EQ(s.trade_goods_count, 1);
    EXPECT_EQ(f.stats_updates, 2);  // both messages applied
    // Reported once for the session, never as a failed message.
    EXPECT_EQ(f.logs, QStringList{QStringLiteral("[!] Kervan yükünde okunamayan miktar atlandı: \"many\"")});
}

// A leash message without "on" updates id and position silently. With a truthy "on" it warns, here
// twice in a row, and a missing distance shows as 0. None of the three reports a stats update.
TEST(DispatchCaravan, Leash) {
    TransportFixture f;
    f.feed("trade.leash", R"({"transport": {"id": 902, "x": 3, "z": 4}})");
    EXPECT_EQ(f.ws.stats.mount_entity_id, 902);
    EXPECT_EQ(f.ws.stats.mount_pos_x, 3.0);
    EXPECT_TRUE(f.logs.isEmpty());
    f.feed("trade.leash", R"({"on": true, "distance": 35.5})");
    f.feed("trade.leash", R"({"on": 1})");
    ASSERT_EQ(f.logs.size(), 2);
    EXPECT_EQ(f.logs[0], QStringLiteral("[!] Kervan peti çok uzakta (35.5m) — pete geri yaklaşmalısınız."));
    EXPECT_EQ(f.logs[1], QStringLiteral("[!] Kervan peti çok uzakta (0m) — pete geri yaklaşmalısınız."));
    EXPECT_EQ(f.stats_updates, 0);
}

// The key trade.safe.on marks the pet as active and raises the goods count to at least 1: 0
// becomes 1, while 4 stays 4. The log line depends on the text alone, so a notice can do either,
// both or neither.
TEST(DispatchCaravan, SafeNotice) {
    struct Case {
        const char* data;
        int goods_before;
        int goods_after;
        bool event;
        const char* line;
    };
    const Case cases[] = {
        {R"({"key": "trade.safe.on"})", 0, 1, true, nullptr},
        {R"({"key": "trade.safe.on", "text": "Güvenli ticaret açık"})", 4, 4, true, "[🐪 Kervan] Güvenli ticaret açık"},
        {R"({"key": "trade.safe.off", "text": "{name} <b>x</b>"})", 0, 0, false, "[🐪 Kervan] {name} <b>x</b>"},
        {R"({"text": ""})", 0, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.stats.trade_goods_count = c.goods_before;
        f.feed("trade.safe_notice", c.data);
        EXPECT_EQ(f.ws.stats.trade_goods_count, c.goods_after) << c.data;
        EXPECT_EQ(f.ws.stats.mount_active, c.event) << c.data;
        EXPECT_EQ(f.stats_updates, c.event ? 1 : 0) << c.data;
        ASSERT_EQ(f.logs.size(), c.line ? 1 : 0) << c.data;
        if (c.line) {
            EXPECT_EQ(f.logs[0], QString::fromUtf8(c.line));
        }
        // The call list holds the stats update alone even though a line was logged too.
        if (c.event && c.line) {
            EXPECT_EQ(f.calls, QStringList{"stats"});
        }
    }
}

// Data that is not an object leaves the whole record equal to its copy. An empty object is
// different: for the button and the cargo message it takes the pet away.
TEST(DispatchCaravan, NonObjectDataIsIgnored) {
    for (const char* t : {"caravan.state", "caravan.result", "trade.transport_button", "cos.cargo", "trade.leash",
                          "trade.safe_notice"}) {
        TransportFixture f;
        const CharacterStats before = f.ws.stats;
        for (const char* d : {"null", "[]", "\"x\"", "1"}) f.feed(t, d);
        EXPECT_TRUE(f.ws.stats == before) << t;
        EXPECT_EQ(f.stats_updates, 0) << t;
        EXPECT_TRUE(f.logs.isEmpty()) << t;
    }
}

}  // namespace
}  // namespace orvex
