// Gold earned over a run: what the hunt brings in counts, spending is no
// loss, gold moved between the bag and a storage is neither, and a trade's
// buy and sell net out to its profit.

#include "core/world/gold_gains.h"

#include <gtest/gtest.h>

#include "core/world/character_stats.h"

namespace orvex {
namespace {

TEST(GoldGains, TheFigureAfterEachStepCountsOnlyWhatWasEarned) {
    struct Step {
        const char* what;
        GoldReading reading;
        qint64 want;
    };
    const std::optional<qint64> none;
    const Step steps[] = {
        {"baseline", {100000, 1000000, none, 0}, 0},
        {"a kill's gold", {100735, 1000000, none, 0}, 735},
        {"a town purchase: no loss", {98735, 1000000, none, 0}, 735},
        {"deposit 50,000: the storage's answer", {98735, 1050000, none, 0}, 735},
        {"deposit 50,000: the bag's", {48735, 1050000, none, 0}, 735},
        {"withdraw 50,000: the storage's answer", {48735, 1000000, none, 0}, 735},
        {"withdraw 50,000: the bag's", {98735, 1000000, none, 0}, 735},
        {"withdraw 50,000, the bag first: counted for now", {148735, 1000000, none, 0}, 50735},
        {"withdraw 50,000, the storage after: taken back", {148735, 950000, none, 0}, 735},
        {"deposit, the bag first", {98735, 950000, none, 0}, 735},
        {"deposit, the storage after", {98735, 1000000, none, 0}, 735},
        {"the guild storage first told: its baseline", {98735, 1000000, 5000, 0}, 735},
        {"a guild deposit in one record", {88735, 1000000, 15000, 0}, 735},
        {"a guild withdrawal in one record", {98735, 1000000, 5000, 0}, 735},
        {"a caravan buys goods for 100,000", {-1265, 1000000, 5000, 0}, 735},
        {"the delivery's capital: 100,000 of the payout", {-1265, 1000000, 5000, 100000}, 735},
        {"the payout of 170,000: the profit counts", {168735, 1000000, 5000, 100000}, 70735},
        {"a trip bought for 100,000", {68735, 1000000, 5000, 100000}, 70735},
        {"sold for 80,000: no gain, no loss", {148735, 1000000, 5000, 200000}, 70735},
        {"a kill after it counts whole", {149235, 1000000, 5000, 200000}, 71235},
        {"a record where no figure changed", {149235, 1000000, 5000, 200000}, 71235},
        {"another kill", {149535, 1000000, 5000, 200000}, 71535},
    };
    GoldGains g;
    for (const Step& s : steps) {
        g.take(s.reading);
        EXPECT_EQ(g.gained(), s.want) << s.what;
    }
    // A new count starts from its base; the bag alone keeps the storages.
    g.restart(GoldReading{149535, 1000000, 5000, 200000});
    g.take_bag(150000);
    EXPECT_EQ(g.gained(), 465);
    // A withdrawal right after a kill: the kill's rise is taken for its bag
    // half until the bag's own rise comes, which then counts the rest.
    g.take(GoldReading{150000, 990000, 5000, 200000});
    EXPECT_EQ(g.gained(), 0);
    g.take_bag(160000);
    EXPECT_EQ(g.gained(), 465);
}

TEST(GoldGains, AStatsRecordReadsTheStoragesAndTheTradeCapital) {
    CharacterStats st;
    st.gold = 500;
    st.storage_gold = 70;
    st.trade_total_payout = 170000;
    st.trade_total_net_profit = 70000;
    EXPECT_EQ(gold_reading(st), (GoldReading{500, 70, std::nullopt, 100000}));
    st.trade_total_net_profit = 200000;  // a profit the client saw without its payout
    EXPECT_EQ(gold_reading(st).trade_capital, 0);
}

}  // namespace
}  // namespace orvex
