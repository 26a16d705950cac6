// The caravan's look-ups as tables: the trader channel and the trade-pet
// gate over recording hooks, the live prices, the stable keeper (NPCs or
// unknown kinds only) and the nearest dropped goods that have not expired.

#include "ui/tabs/job/trade_lookups.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/world/character_stats.h"
#include "ui/tabs/job/caravan_tables.h"
#include "ui/tabs/job/trade_channel.h"

using namespace orvex;
namespace bj = boost::json;

// The client's own channel wins over the chooser; the chooser counts only when the client reports
// none, and then it must read as a number.
TEST(TradeChannel, CurrentAndTraderChannel) {
    struct Case {
        std::optional<qint64> client;
        QVariant chooser;
        qint64 current;
    };
    // With the client on 5 and the chooser on 3 the answer is 5. A chooser text may carry blanks,
    // so " 7 " gives 7, a word gives 0, and a fraction is cut rather than rounded, so 6.9 gives 6.
    const Case cases[] = {
        {5, QVariant(3), 5},
        {std::nullopt, QVariant(4), 4},
        {std::nullopt, QVariant(), 0},
        {std::nullopt, QVariant(QStringLiteral(" 7 ")), 7},
        {std::nullopt, QVariant(QStringLiteral("sieben")), 0},
        {std::nullopt, QVariant(6.9), 6},
        {std::nullopt, QVariant::fromValue<qint64>(9), 9},
    };
    for (const Case& c : cases) {
        JobHooks h;
        h.current_channel = [&c] { return c.client; };
        h.selected_channel = [&c] { return c.chooser; };
        EXPECT_EQ(job::current_channel(h), c.current) << c.chooser.toString().toStdString();
    }
    // Hooks may be left unset: the current channel is then 0 and the trader channel 2, so the two
    // do not match by default.
    JobHooks none;
    EXPECT_EQ(job::current_channel(none), 0);
    EXPECT_EQ(job::trade_channel(none), 2);
    JobHooks h;
    h._get_trader_channel_id = [] { return qint64(4); };
    EXPECT_EQ(job::trade_channel(h), 4);
}

TEST(TradeChannel, TheGate) {
    struct Case {
        const char* job;
        bool suit;
        qint64 current, trader;
        bool open;
    };
    // The gate needs a trading job, the suit on and the current channel equal to the trader's.
    // Each closed row breaks just one of these. The letter case of the job is ignored, and
    // MERCHANT opens the gate as trader does.
    const Case cases[] = {
        {"trader", true, 2, 2, true},   {"trader", false, 2, 2, false},
        {"hunter", true, 2, 2, false},  {"trader", true, 0, 2, false},
        {"TRADER", true, 3, 3, true},   {"MERCHANT", true, 2, 2, true},
        {"thief", true, 2, 2, false},   {"", true, 2, 2, false},
    };
    for (const Case& c : cases) {
        JobHooks h;
        h.current_channel = [&c] { return std::optional<qint64>(c.current); };
        h._get_trader_channel_id = [&c] { return c.trader; };
        CharacterStats st;
        st.job_type = QString::fromUtf8(c.job);
        st.job_active = c.suit;
        EXPECT_EQ(job::caravan_pet_unlocked(&st, h), c.open) << c.job << " " << c.current;
    }
    int asked = 0;
    JobHooks h;
    // Counts its calls, so the test can tell a gate that stops at the missing record from one that
    // asks the hook first.
    h.current_channel = [&asked] {
        ++asked;
        return std::optional<qint64>(2);
    };
    EXPECT_FALSE(job::caravan_pet_unlocked(nullptr, h));
    EXPECT_EQ(asked, 0);  // no record: no channel look-up
    CharacterStats st;
    // A fresh record with no hooks set keeps the gate shut.
    EXPECT_FALSE(job::caravan_pet_unlocked(&st, JobHooks{}));
}

TEST(TradeLookups, LivePrices) {
    // Before any trader's list: unknown, never a figure of our own.
    EXPECT_EQ(job::live_good_prices(nullptr, QStringLiteral("trade_wc_01")), std::nullopt);
    // The goods of npc_a are no list and the first entry of npc_b is no object; both must be
    // passed over without ending the search. npc_c repeats trade_wc_01 at 1 and 2, figures that
    // would show up if a later shop replaced the first.
    const bj::object shops = bj::parse(R"({
        "npc_a": {"goods": "none"},
        "npc_b": {"goods": [7, {"id": "trade_wc_01", "price": 1500000},
                            {"id": "trade_wc_02", "price": 0},
                            {"id": 123, "price": 10, "sellPrice": 30},
                            {"id": "trade_wc_03", "price": "900", "sellPrice": 2500}]},
        "npc_c": {"goods": [{"id": "trade_wc_01", "price": 1, "sellPrice": 2}]}
    })").as_object();
    using Prices = std::optional<std::pair<qint64, qint64>>;
    // Each pair is the buy price, then the sell price. A price written as text counts too, so
    // "900" gives 900.
    const std::pair<const char*, Prices> cases[] = {
        {"trade_wc_01", std::make_pair(1500000, 3000000)},  // the first shop in map order; no sell price: twice the buy
        {"trade_wc_02", std::nullopt},                      // listed at 0: no price
        {"123", std::make_pair(10, 30)},                    // a numeric id matches its digits
        {"trade_wc_03", std::make_pair(900, 2500)},
        {"trade_kt_01", std::nullopt},
    };
    for (const auto& [id, want] : cases)
        EXPECT_EQ(job::live_good_prices(&shops, QString::fromUtf8(id)), want) << id;
    // Five pieces bought at 2,000,000 cost 10,000,000 and deliver at 4,000,000 for 20,000,000, so
    // the profit shown is the difference, +10,000,000.
    EXPECT_EQ(job::cost_preview_text(2000000, 4000000, 5).turkish(),
              QStringLiteral("💰 Alış Maliyeti: <b style='color:#F87171;'>10,000,000 Gold</b> (2,000,000/ad)  |  Teslimat: "
                             "<b style='color:#38BDF8;'>20,000,000 Gold</b>  |  Net Kâr: <b "
                             "style='color:#4ADE80;'>+10,000,000 Gold</b>"));
}

TEST(TradeLookups, TheFittedQuantityTakesTheCargoAndTheGold) {
    // The result is the smallest of the wanted count, the free cargo and the whole pieces the gold
    // pays for: 250'000 at 100'000 each pays for 2.5, so 2. A gold of 0 lifts its limit, while a
    // free cargo of 0 is a real one, because unknown cargo is nullopt.
    struct Case {
        int wanted;
        std::optional<int> free;
        qint64 gold;
        std::optional<qint64> price;
        int want;
    } cases[] = {
        {10, 5, 10'000'000, 100'000, 5},     // the cargo cuts
        {10, 5, 250'000, 100'000, 2},        // the gold cuts
        {10, std::nullopt, 10'000'000, 100'000, 10},  // cargo unknown
        {10, 5, 0, 100'000, 5},              // gold unknown: no gold cut
        {10, 5, 10'000'000, std::nullopt, 5},  // no price: no gold cut
        {10, 0, 10'000'000, 100'000, 0},     // full cargo
        {10, 5, 50'000, 100'000, 0},         // not one affordable
        {3, 5, 10'000'000, 100'000, 3},
    };
    // The -1 in the message marks unknown cargo, so it is not mistaken for a full one, which
    // prints 0.
    for (const Case& c : cases)
        EXPECT_EQ(job::fitted_quantity(c.wanted, c.free, c.gold, c.price), c.want)
            << c.wanted << " " << c.free.value_or(-1) << " " << c.gold;
}

TEST(TradeLookups, StableKeeperIsAnNpcOrOfUnknownKind) {
    EntityTable none;
    // An empty table and a null one are answered alike, with the town's fixed keeper id and
    // position.
    job::StableSpot s = job::live_stable_npc(&none, QStringLiteral("Donwhang"));
    EXPECT_EQ(s.npc_id, QStringLiteral("npc_wc_horse"));
    EXPECT_EQ(s.x, 5330.0);
    s = job::live_stable_npc(nullptr, QStringLiteral("Hotan"));
    EXPECT_EQ(s.npc_id, QStringLiteral("npc_kt_horse"));
    EXPECT_EQ(s.z, -7.04);

    // The z is the same for each entity put here, so x alone tells which one the look-up chose.
    auto put = [](EntityTable& t, qint64 id, const char* kind, const char* name, double x) {
        Entity e;
        e.entity_id = id;
        e.entity_type = QString::fromUtf8(kind);
        e.name = QString::fromUtf8(name);
        e.position.x = x;
        e.position.z = 1.0;
        t.insert_or_assign(e);
    };
    // The player's name fits, so a search that ignored the kind could return its 10. The third
    // entity has no kind and writes the word in capitals, yet it is accepted and its live x of 30
    // is used.
    EntityTable t;
    put(t, 1, "player", "StableBoy", 10.0);  // a player named so is none
    put(t, 2, "monster", "Makgo", 20.0);
    put(t, 3, "", "Horse STABLE keeper", 30.0);
    s = job::live_stable_npc(&t, QStringLiteral("Hotan"));
    EXPECT_EQ(s.npc_id, QStringLiteral("npc_kt_horse"));  // the table's id, not the object's
    EXPECT_EQ(s.x, 30.0);
    // Which names fit depends on the town: Makgo gives Donwhang the live x of 40, while Hotan does
    // not take him and falls back to its fixed 231.13.
    EntityTable t2;
    put(t2, 5, "npc", "Makgo", 40.0);
    EXPECT_EQ(job::live_stable_npc(&t2, QStringLiteral("Donwhang")).x, 40.0);
    EXPECT_EQ(job::live_stable_npc(&t2, QStringLiteral("Hotan")).x, 231.13);
}

TEST(TradeLookups, NearbyDropsThatHaveNotExpired) {
    // The clock is in seconds while expiresAt is in milliseconds, hence the factor of 1000 below;
    // an expiry of 0 means the drop does not expire.
    const double now = 1.7e9;
    CharacterStats st;
    EXPECT_FALSE(job::find_nearby_trade_drop(&st, 60.0, now));
    EXPECT_FALSE(job::find_nearby_trade_drop(nullptr, 60.0, now));
    auto drop = [&](const char* id, double x, double z, double expires_ms) {
        TradeDrop d;
        d.id = QString::fromUtf8(id);
        d.x = x;
        d.z = z;
        d.expiresAt = expires_ms;
        d.ts = 0.0;  // stored long ago: the bound keeps the newest, not the oldest
        st.trade_drops.put(d, 0.0);
    };
    // This one misses the radius by 0.01, and "gone" would win at distance 5 if expiry were
    // ignored. Keep "edge" before "tie": both lie 60 from the origin, so the order of the puts
    // decides between them.
    drop("far", 60.01, 0.0, 0);
    drop("gone", 5.0, 0.0, (now - 1.0) * 1000.0);  // expired: never walked to
    drop("edge", 0.0, 60.0, 0);
    drop("tie", 60.0, 0.0, (now + 60.0) * 1000.0);
    std::optional<job::NearbyDrop> got = job::find_nearby_trade_drop(&st, 60.0, now);
    // Stops the test when nothing was found, since the next lines read through the optional.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->id, QStringLiteral("edge"));  // exactly 60 counts; the first of a tie wins
    EXPECT_EQ(got->dist, 60.0);
    // From x 59, "tie" is 1 away, "far" 1.01 and "edge" about 84, so the answer follows the
    // character's position.
    st.position.x = 59.0;
    EXPECT_EQ(job::find_nearby_trade_drop(&st, 60.0, now)->id, QStringLiteral("tie"));
}

// The gold check's price: only one a shop sent for the good (the first
// listing in map order), never the fallback.
TEST(TradeLookups, ListedBuyPrice) {
    struct Case {
        const char* shops;
        const char* good;
        std::optional<qint64> price;
    };
    // A price of 0, a missing price and a good that is not listed all give no value, so none of
    // them reads as a free good. In the last row the number 7 and the text "7" are the same id,
    // and shop a's 10 comes before shop b's 20.
    const Case cases[] = {
        {"{}", "trade_wc_01", std::nullopt},
        {R"({"a": {"goods": [{"id": "trade_wc_01", "price": 1500000}]}})", "trade_wc_01", 1'500'000},
        {R"({"a": {"goods": [{"id": "trade_wc_01", "price": 0}]}})", "trade_wc_01", std::nullopt},
        {R"({"a": {"goods": [{"id": "trade_wc_01"}]}})", "trade_wc_01", std::nullopt},
        {R"({"a": {"goods": [{"id": "trade_wc_02", "price": 9}]}})", "trade_wc_01", std::nullopt},
        {R"({"a": {"goods": [{"id": 7, "price": 10}]}, "b": {"goods": [{"id": "7", "price": 20}]}})", "7", 10},
    };
    for (const Case& c : cases) {
        const bj::object shops = bj::parse(c.shops).as_object();
        EXPECT_EQ(job::listed_buy_price(&shops, QString::fromUtf8(c.good)), c.price) << c.shops;
    }
    // A missing shop map is answered like an empty one.
    EXPECT_EQ(job::listed_buy_price(nullptr, QStringLiteral("trade_wc_01")), std::nullopt);
}
