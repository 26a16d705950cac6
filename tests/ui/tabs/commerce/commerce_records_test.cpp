// The widget-free commerce pieces: item flattening and names, the bag walk,
// the stall list and its check against the bag, the whitelist and the
// trade decisions, and the "commerce" settings record.

#include <gtest/gtest.h>

#include <QStringList>

#include "core/settings/section_page.h"
#include "ui/tabs/commerce/commerce_record.h"
#include "ui/tabs/commerce/item_presentation.h"
#include "ui/tabs/commerce/stall_list.h"
#include "ui/tabs/commerce/trade_state.h"

using namespace orvex;
using namespace orvex::commerce;
namespace bj = boost::json;

namespace {

bj::value val(const char* json) { return bj::parse(json); }
bj::object obj(const char* json) { return bj::parse(json).as_object(); }

// Knows a single id, so any other one makes display_name fall back on what the record itself
// carries.
ItemNameLookup names() {
    return [](const QString& id) -> std::optional<QString> {
        if (id == QLatin1String("def_id")) return QStringLiteral("Defined Name");
        return std::nullopt;
    };
}

}  // namespace

TEST(ItemPresentation, UnwrapMergesNestedRecordsAndCompletesFromTheBag) {
    // The same bag in its two shapes: an object keyed by the slot's text, and a list whose
    // position is the slot.
    const bj::value bag = val(R"({"5":{"itemId":"y","qty":9,"plus":3}})");
    const bj::value list_bag = val(R"([{"itemId":"a"},{"itemId":"b"},{"itemId":"c"},{"itemId":"d"}])");
    struct Case {
        const char* it;
        const bj::value* bag;
        const char* want;
    };
    // The two merges run in opposite directions. A nested item wins over its wrapper (qty 1
    // outside, 3 inside gives 3), while the bag fills only what the record lacks (qty 2 stays
    // against the bag's 9, itemId and plus are added). A bagSlot that is present but null stops
    // the look at slot 5. The text "3" picks the fourth entry, "d"; 4 and -1 lie outside the list
    // of four and leave the record as it was.
    const Case cases[] = {
        {"5", nullptr, "{}"},
        {R"({"qty":1,"item":{"itemId":"x","qty":3}})", nullptr, R"({"qty":3,"item":{"itemId":"x","qty":3},"itemId":"x"})"},
        {R"({"slot":5,"qty":2})", &bag, R"({"itemId":"y","qty":2,"plus":3,"slot":5})"},
        {R"({"slot":5,"qty":2})", nullptr, R"({"slot":5,"qty":2})"},
        {R"({"bagSlot":null,"slot":5})", &bag, R"({"bagSlot":null,"slot":5})"},
        {R"({"slot":"3"})", &list_bag, R"({"itemId":"d","slot":"3"})"},
        {R"({"slot":4})", &list_bag, R"({"slot":4})"},
        {R"({"slot":-1})", &list_bag, R"({"slot":-1})"},
    };
    // Objects compare equal whatever the order of their keys, so the wanted texts need not follow
    // the order of the merge.
    for (const Case& c : cases) EXPECT_EQ(bj::value(unwrap_item(val(c.it), c.bag)), val(c.want)) << c.it;
}

TEST(ItemPresentation, DisplayNamesAndAmounts) {
    struct Case {
        const char* rec;
        const char* want;
    };
    // The order of choice is the looked-up name, the record's own name, its id, then "Eşya";
    // itemDefId is looked up ahead of id. A plus that is present hides optLevel even at 0, so 0
    // with optLevel 7 shows no suffix, while optLevel alone gives (+7). A null or non-numeric plus
    // adds nothing.
    const Case cases[] = {
        {R"({"id":"other","itemDefId":"def_id","name":"own"})", "Defined Name"},
        {R"({"itemId":"zzz","name":"Own"})", "Own"},
        {R"({"itemId":"zzz"})", "zzz"},
        {R"({})", "Eşya"},
        {R"({"name":"N","plus":0,"optLevel":7})", "N"},
        {R"({"name":"N","optLevel":7})", "N (+7)"},
        {R"({"name":"N","plus":null})", "N"},
        {R"({"name":"N","plus":"x"})", "N"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display_name(obj(c.rec), names()), QString::fromUtf8(c.want)) << c.rec;
    struct Gold {
        const char* v;
        const char* want;
    };
    // Each entry is JSON text, so the escaped quotes make a string value. A fraction is cut, not
    // rounded (12.9 gives 12), spaces around a number are ignored, and words come back unchanged,
    // while an empty string and false read as 0.
    const Gold golds[] = {{"1234567", "1,234,567"}, {"-5000", "-5,000"}, {"12.9", "12"}, {"\" 42 \"", "42"},
                          {"\"abc\"", "abc"},      {"\"1,000\"", "1,000"}, {"\"\"", "0"},  {"false", "0"}};
    for (const Gold& g : golds) {
        const bj::value v = val(g.v);
        EXPECT_EQ(fmt_gold(&v), QString::fromUtf8(g.want)) << g.v;
    }
}

TEST(ItemPresentation, TheBagWalkTakesDigitSlotsInOrder) {
    // Slot 10 stands before 2 here and would also sort first as text, so getting 2 and then 10
    // shows that slots are ordered as numbers. "abc" is no slot and slot 3 holds a number instead
    // of a record; both are skipped.
    const bj::value bag = val(R"({"10":{"itemId":"b"},"2":{"itemId":"a"},"abc":{"itemId":"z"},"3":5})");
    const auto pairs = bag_pairs(&bag);
    // Stops the test here on a wrong size, since the next lines index into the pairs.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, 2);
    EXPECT_EQ(pairs[1].first, 10);
    EXPECT_FALSE(listed_in_bag_tables(obj(R"({"itemId":"gift_box"})")));
    // A bound given as the number 1 counts as true and keeps the item out, just as the id gift_box
    // does above.
    EXPECT_FALSE(listed_in_bag_tables(obj(R"({"itemId":"a","bound":1})")));
    EXPECT_TRUE(listed_in_bag_tables(obj(R"({"itemId":"a","bound":false})")));
    // A qty that is present wins over count even at 0, and the result is raised to at least one
    // piece: 1 here, not 5.
    EXPECT_EQ(bag_quantity(obj(R"({"qty":0,"count":5})")), 1);
    EXPECT_EQ(bag_quantity(obj(R"({"count":5})")), 5);
    EXPECT_EQ(bag_quantity(obj(R"({"qty":"x"})")), 1);
}

TEST(StallList, EntriesAreOnePerSlotInTheOrderAdded) {
    std::vector<StallItem> items;
    add_or_replace(items, {5, "a", "A", 3, 100});
    add_or_replace(items, {12, "b", "B", 1, 100});
    // Slot 5 is listed already: its old entry goes and the new one joins at the end, so slot 12
    // moves up to the front.
    add_or_replace(items, {5, "a", "A", 7, 100});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].bagSlot, 12);
    EXPECT_EQ(items[1].qty, 7);
    // An itemId of 0 counts as missing, so id is used.
    EXPECT_EQ(stall_item_id(obj(R"({"itemId":0,"id":"x"})")), QStringLiteral("x"));
}

TEST(StallList, TheBagCheckDropsMovedItemsAndBringsDownWhatIsPastTheStack) {
    // Slot 3 is left out on purpose, and slot 4 has no qty, which counts as a single piece.
    const bj::value bag =
        val(R"({"1":{"itemId":"a","qty":4},"2":{"itemId":"other","qty":9},"4":{"itemId":"c"},"5":{"itemId":"d","qty":6}})");
    const std::vector<StallItem> items = {
        {1, "a", "A", 10, 5},  // more than the 4 there
        {2, "b", "B", 1, 5},   // another item now
        {3, "c", "C", 1, 5},   // slot empty
        {4, "", "?", 2, 5},    // no id known: any item, a single piece there
        {5, "d", "D", 6, 5},   // the whole stack
    };
    const StallCheck check = check_against_bag(items, &bag);
    ASSERT_EQ(check.kept.size(), 3u);
    EXPECT_EQ(check.kept[0], (StallItem{1, "a", "A", 4, 5})) << "what the slot holds now";
    EXPECT_EQ(check.kept[1], (StallItem{4, "", "?", 1, 5}));
    EXPECT_EQ(check.kept[2], items[4]);
    // A dropped entry is reported by its slot alone and does not appear among those past the
    // stack.
    EXPECT_EQ(check.dropped, (std::vector<std::int64_t>{2, 3}));
    // Each holds the slot, the amount listed and the amount held: slot 1 listed 10 and holds 4.
    // Slot 5 lists exactly its 6, so it is not reported.
    EXPECT_EQ(check.past_held, (std::vector<StallPastHeld>{{1, 10, 4}, {4, 2, 1}}));
    EXPECT_EQ(stall_dropped_line(2), QStringLiteral("[!] Tezgâh: slot 2 artık aynı eşyayı tutmuyor, listeden çıkarıldı."));
    // Unlike the dropped line, this one is put into words by render for a given language, and its
    // figures are grouped (1500 reads 1,500).
    EXPECT_EQ(render(stall_past_held_line({1, 1500, 4}), QStringLiteral("tr")),
              QStringLiteral("[!] Tezgâh: slot 1 artık 4 adet tutuyor; listedeki 1,500 adet 4 adede indirildi."));
}

TEST(TradeState, TheWhitelistSplitsAtCommasOnly) {
    struct Case {
        const char* text;
        QStringList want;
    };
    // Pieces are trimmed and lowercased and blank ones dropped, so "Ali,, ,  CEM  " gives two
    // names. Semicolons and inner spaces stay part of a name.
    const Case cases[] = {
        {"   ", {}},
        {",,,", {}},
        {"Ali,, ,  CEM  ", {"ali", "cem"}},
        {"a;b, c d", {"a;b", "c d"}},
    };
    for (const Case& c : cases) {
        const QSet<QString> got = whitelist_set(QString::fromUtf8(c.text));
        EXPECT_EQ(got, QSet<QString>(c.want.begin(), c.want.end())) << c.text;
    }
    EXPECT_TRUE(whitelisted(whitelist_set(QStringLiteral("Cem")), QStringLiteral(" cEm ")));
    // Names match whole: "Cem" is not let in by a listed "Cemal".
    EXPECT_FALSE(whitelisted(whitelist_set(QStringLiteral("Cemal")), QStringLiteral("Cem")));
    // An empty partnerName is passed over like a missing one; with no name at all a general word
    // stands in.
    EXPECT_EQ(incoming_name(obj(R"({"partnerName":"","fromName":"Bora"})")), QStringLiteral("Bora"));
    EXPECT_EQ(incoming_name(obj(R"({})")), QStringLiteral("Oyuncu"));
}

TEST(TradeState, UpdatesSetTheFieldsAndGuardBadNumbers) {
    struct Case {
        const char* update;
        const char* partner;
        std::int64_t rev;
        std::int64_t gold;
        bool rev_ok;
        bool gold_ok;
        std::size_t other_items;
    };
    // The partner and revision carry over from row to row, the gold does not: without a figure in
    // the update it is 0. A revision that does not convert keeps the 4 and clears rev_ok, while
    // null is accepted as 0. A nested gold of 0 still wins over otherGold 9. A list or text in
    // place of a side is ignored, and rev is read all the same.
    const Case cases[] = {
        {R"({"partnerName":"Cem","rev":4,"other":{"gold":250000,"items":[{}]}})", "Cem", 4, 250000, true, true, 1},
        {R"({"rev":"x"})", "Cem", 4, 0, false, true, 0},
        {R"({"otherGold":9,"otherItems":[{},{}]})", "Cem", 4, 9, true, true, 2},
        {R"({"other":{"gold":0},"otherGold":9})", "Cem", 4, 0, true, true, 0},
        {R"({"other":{"gold":"lots"},"rev":null})", "Cem", 0, 0, true, false, 0},
        {R"({"other":[1],"self":"x","rev":6})", "Cem", 6, 0, true, true, 0},
    };
    // One state runs through all the rows, so their order matters: only the first names the
    // partner the others expect.
    TradeState st;
    for (const Case& c : cases) {
        const TradeUpdate u = take_update(st, obj(c.update), 0.0);
        EXPECT_EQ(st.partner, QLatin1String(c.partner)) << c.update;
        EXPECT_EQ(st.rev, c.rev) << c.update;
        EXPECT_EQ(u.other_gold, c.gold) << c.update;
        EXPECT_EQ(u.rev_ok, c.rev_ok) << c.update;
        EXPECT_EQ(u.gold_ok, c.gold_ok) << c.update;
        EXPECT_EQ(u.other_items.size(), c.other_items) << c.update;
    }
    EXPECT_TRUE(st.active);
}

TEST(TradeState, ApprovalThenConfirmationOncePerSoundRevision) {
    // The flags given to decide_auto_step after the state are, in order, the switch, the whitelist
    // match, the client and whether the revision converted.
    TradeState st;
    auto update = [&](const char* json) { return take_update(st, obj(json), 0.0); };
    update(R"({"partnerName":"Cem","rev":1,"self":{"approved":true},"other":{}})");
    EXPECT_EQ(decide_auto_step(st, true, true, true, true), AutoStep::None) << "never before the partner";
    update(R"({"rev":2,"self":{},"other":{"approved":true}})");
    EXPECT_EQ(decide_auto_step(st, false, true, true, true), AutoStep::None) << "switch off";
    EXPECT_EQ(decide_auto_step(st, true, false, true, true), AutoStep::None) << "not whitelisted";
    EXPECT_EQ(decide_auto_step(st, true, true, false, true), AutoStep::None) << "no client";
    // The three refusals above did not use up revision 2, so the step is still due. This call
    // marks it as taken, which is why the same call next gives None.
    EXPECT_EQ(decide_auto_step(st, true, true, true, true), AutoStep::Approve);
    EXPECT_EQ(decide_auto_step(st, true, true, true, true), AutoStep::None) << "once per revision";
    update(R"({"rev":3,"self":{"approved":true},"other":{"approved":true}})");
    EXPECT_EQ(decide_auto_step(st, true, true, true, true), AutoStep::Confirm);
    update(R"({"rev":3,"self":{"approved":true},"other":{"approved":true}})");
    EXPECT_EQ(decide_auto_step(st, true, true, true, true), AutoStep::None) << "the same revision again";
    // take_update keeps the old revision when the new one does not convert, so the state alone
    // cannot show the failure; its rev_ok has to be handed on to the decision.
    const TradeUpdate bad = update(R"({"rev":"4x","self":{"approved":true},"other":{"approved":true}})");
    EXPECT_EQ(decide_auto_step(st, true, true, true, bad.rev_ok), AutoStep::None) << "a revision that does not convert";
    update(R"({"rev":5,"self":{"approved":true},"other":{"approved":true}})");
    EXPECT_EQ(decide_auto_step(st, true, true, true, true), AutoStep::Confirm);
}

TEST(TradeState, OnlyAnAutomaticWindowStalls) {
    TradeState st;
    // The limit is 120 seconds counted from the last update, here at 100, and is reached at 220.0
    // exactly.
    take_update(st, obj(R"({"rev":1})"), 100.0);
    EXPECT_FALSE(stalled(st, 1000.0)) << "the user's trade";
    st.automated = true;
    EXPECT_FALSE(stalled(st, 219.9));
    EXPECT_TRUE(stalled(st, 220.0));
    // A new update restarts the count: 300 is only 81 seconds after 219.
    take_update(st, obj(R"({"rev":2})"), 219.0);
    EXPECT_FALSE(stalled(st, 300.0));
    // At 1000 the last update is 781 seconds old, so it is the close that ends the stall, not the
    // time.
    take_close(st);
    EXPECT_FALSE(stalled(st, 1000.0));
}

namespace {

struct ReadResult {
    CommerceSettings s;
    QStringList lines;
};
// `start` stands for the settings held before the read, so a key that is refused can be seen to
// keep its value.
ReadResult read(const char* json, CommerceSettings start = {}) {
    ReadResult out;
    out.s = start;
    const bj::object rec = obj(json);
    settings::LogSink log = [&](const QString& l) { out.lines << l; };
    // New for each call, so the lines of one read do not depend on what an earlier read logged.
    settings::OnceLog once;
    settings::SectionReader r("commerce", rec, log, once);
    read_record(r, out.s);
    return out;
}

}  // namespace

TEST(CommerceRecord, KeysConvertOneByOneAndABadValueCostsOnlyItsKey) {
    CommerceSettings start;
    // Differs from the 500000 that other reads end with, so a kept value cannot be mistaken for
    // that one.
    start.market_auto_price = 777;
    start.stall_title = QStringLiteral("Old");
    // 1 and 0 convert to switches and 42 to text. Only "lots" and the list are refused, which
    // accounts for the two lines expected below.
    const ReadResult r = read(
        R"({"market_auto_claim":1,"market_auto_price":"lots","stall_title":"","stall_auto_reopen":0,"trade_whitelist":42,"trade_auto_accept":[1]})",
        start);
    EXPECT_TRUE(r.s.market_auto_claim);
    EXPECT_EQ(r.s.market_auto_price, 777) << "kept";
    EXPECT_EQ(r.s.stall_title, QString()) << "an empty title stays empty";
    EXPECT_FALSE(r.s.stall_auto_reopen);
    EXPECT_EQ(r.s.trade_whitelist, QStringLiteral("42"));
    EXPECT_FALSE(r.s.trade_auto_accept);
    EXPECT_EQ(r.lines.size(), 2) << r.lines.join(QLatin1Char('|')).toStdString();
    struct Price {
        const char* json;
        std::int64_t want;
    };
    // 0 and null end at 500000, not at the lower bound of 1 that -4 is raised to; 3000000000 is
    // brought down to the upper bound, and a number written as text converts.
    const Price prices[] = {{R"({"market_auto_price":0})", 500000},
                            {R"({"market_auto_price":null})", 500000},
                            {R"({"market_auto_price":3000000000})", 2000000000},
                            {R"({"market_auto_price":-4})", 1},
                            {R"({"market_auto_price":"1200"})", 1200}};
    for (const Price& p : prices) EXPECT_EQ(read(p.json).s.market_auto_price, p.want) << p.json;
}

TEST(CommerceRecord, WritesTheTenKeysInOrderAndReadsThemBack) {
    CommerceSettings s;
    s.market_auto_relist = true;
    s.market_auto_item = QStringLiteral("Elixir");
    s.market_auto_price = 1234;
    s.stall_notice = QStringLiteral("  hi ");
    s.trade_auto_confirm = true;
    s.trade_whitelist = QStringLiteral("Cem, Bora");
    bj::object rec;
    settings::SectionWriter w(rec);
    write_record(w, s);
    std::vector<std::string> keys;
    // The object iterates in the order its keys were inserted, so comparing the two lists checks
    // the writing order as well as the names.
    for (const auto& kv : rec) keys.emplace_back(kv.key());
    std::vector<std::string> want;
    for (const RecordKey& k : COMMERCE_KEYS) want.emplace_back(k.key);
    EXPECT_EQ(keys, want);
    // The read starts from default settings, so the values set above can only come back through
    // the record, the spaces around "hi" included.
    EXPECT_EQ(read(bj::serialize(rec).c_str()).s, s);
}
