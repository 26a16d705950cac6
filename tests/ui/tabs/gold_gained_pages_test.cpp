// The character page's "Gold Gained" and the item log's gold count the same
// gold from the same stats records: a hunt's gold, a town purchase, a
// storage deposit and withdrawal, a caravan's buy and sell, a zone entry.

#include <gtest/gtest.h>

#include <functional>

#include "core/world/character_stats.h"
#include "ui/tabs/character/session_stats.h"
#include "ui/tabs/item_logs/run_counters.h"

namespace orvex {
namespace {

TEST(GoldGainedPages, BothPagesCountOnlyTheGoldEarned) {
    struct Step {
        const char* what;
        std::function<void(CharacterStats&)> change;
        qint64 want;
    };
    const Step steps[] = {
        {"the first record", [](CharacterStats&) {}, 0},
        {"a kill", [](CharacterStats& s) { s.gold += 735; }, 735},
        {"a town purchase", [](CharacterStats& s) { s.gold -= 1200; }, 735},
        {"deposit: the storage", [](CharacterStats& s) { *s.storage_gold += 50000; }, 735},
        {"deposit: the bag", [](CharacterStats& s) { s.gold -= 50000; }, 735},
        {"withdraw: the storage", [](CharacterStats& s) { *s.storage_gold -= 50000; }, 735},
        {"withdraw: the bag", [](CharacterStats& s) { s.gold += 50000; }, 735},
        {"a caravan buys for 100,000", [](CharacterStats& s) {
             s.gold -= 100000;
             s.trade_total_cost += 100000;
         },
         735},
        {"it sells for 170,000: the delivery", [](CharacterStats& s) {
             s.trade_total_payout += 170000;
             s.trade_total_net_profit += 70000;
         },
         735},
        {"it sells for 170,000: the bag", [](CharacterStats& s) { s.gold += 170000; }, 70735},
        {"a kill", [](CharacterStats& s) { s.gold += 265; }, 71000},
        // A zone entry states the figures the server holds: no gain, no loss.
        {"a zone entry restores the bag's gold", [](CharacterStats& s) {
             ++s.zone_entries;
             s.gold += 13500;
         },
         71000},
        {"a zone entry lowers it", [](CharacterStats& s) {
             ++s.zone_entries;
             s.gold -= 20000;
         },
         71000},
        {"a kill", [](CharacterStats& s) { s.gold += 500; }, 71500},
    };
    CharacterStats st;
    st.name = QStringLiteral("Ayla");
    st.gold = 120000;
    st.storage_gold = 300000;
    charpage::SessionStats session;
    item_logs::RunCounters run(0.0);
    for (const Step& s : steps) {
        s.change(st);
        session.take_record(charpage::session_record(st));
        run.feed_stats(st);
        EXPECT_EQ(session.gained_gold, s.want) << s.what;
        EXPECT_EQ(run.total_gold_gained, s.want) << s.what;
    }
}

}  // namespace
}  // namespace orvex
