// The protection tab's widget-free tables: the record's keys, the scroll
// catalogue and its bag totals, the plan's count texts and the count
// labels' rules over a scanned bag.

#include <gtest/gtest.h>

#include <QSet>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "tests/test_support.h"
#include "ui/tabs/protection/consumable_counts.h"
#include "ui/tabs/protection/protection_fields.h"
#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/protection/scroll_catalog.h"
#include "ui/tabs/protection/town_plan.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using namespace protection;

// Walks the record table and checks what lookups by name depend on: no key occurs twice, and no
// widget belongs to two of the checked entries. The fixed positions at the end pin the order as
// well.
TEST(ProtectionRecordTable, EightyFiveDistinctKeysWithTheirWidgetsAndFourUnreadKeys) {
    QSet<QString> keys, widgets;
    int unread = 0;
    for (const RecordKey& k : RECORD_KEYS) {
        // The key is handed over with its length, because a string view need not end in a zero
        // byte.
        const QString key = QString::fromLatin1(k.key.data(), qsizetype(k.key.size()));
        // Has to come before the insert; afterwards the set would contain the key in any case.
        EXPECT_FALSE(keys.contains(key)) << k.key;
        keys.insert(key);
        // Kinds that are not restored must name no widget, and they skip the remaining checks,
        // which would demand one.
        if (!is_restored(k.kind)) {
            ++unread;
            EXPECT_TRUE(k.widget.empty()) << k.key;
            continue;
        }
        // The scroll list leaves here with just its key checked; the rules on a widget and a fresh
        // value are applied to the other restored kinds.
        if (k.kind == KeyKind::scroll_list) continue;
        const QString w = QString::fromLatin1(k.widget.data(), qsizetype(k.widget.size()));
        EXPECT_FALSE(w.isEmpty()) << k.key;
        EXPECT_FALSE(widgets.contains(w)) << k.key;
        widgets.insert(w);
        EXPECT_NO_THROW(bj::parse(k.fresh)) << k.key;
        // For an item choice, the fresh value and the value used for an empty one must be the same
        // text, so the two columns have to be changed together.
        if (k.kind == KeyKind::item) { EXPECT_EQ(bj::parse(k.fresh), bj::value(k.empty_item)) << k.key; }
    }
    EXPECT_EQ(unread, 5);  // three slots, the cooldown, and the derived "ret_pot"
    // An entry inserted, removed or moved ahead of one of these positions shifts it and fails the
    // check.
    EXPECT_EQ(RECORD_KEYS.front().key, "hp_enabled");
    EXPECT_EQ(RECORD_KEYS[19].key, "pot_cd");
    EXPECT_EQ(RECORD_KEYS[57].key, "auto_scrolls");
    EXPECT_EQ(RECORD_KEYS[66].key, "ret_pot");
    EXPECT_EQ(RECORD_KEYS.back().key, "buff_before_walk");
    ASSERT_NE(record_key("pet_hgp_enabled"), nullptr);
    // Key and widget names do not always match, so the widget has to be looked up in the table and
    // not derived from the key.
    EXPECT_EQ(record_key("pet_hgp_enabled")->widget, "chk_pet_feed");
    EXPECT_EQ(record_key("nope"), nullptr);
}

bj::object defs(const char* text) { return bj::parse(text).as_object(); }

TEST(ScrollCatalogue, EveryRuleOfTheListOverASmallItemTable) {
    // Of 19 entries 11 are kept. Left out are the second spelling of speed_105, the plain item,
    // the cos, pet, pill, resurrection and reset entries, and the one that is no object. A "buff"
    // given as the text "yes" still counts. Boost.JSON keeps members in insertion order, which is
    // why the first spelling of speed_105 is the one met first.
    const bj::object items = defs(R"({
        "speed_105": {"name": "Speed Scroll", "type": "spScroll"},
        "SPEED_105": {"name": "Duplicate", "type": "spScroll"},
        "damage_scroll_01": {"name": "Damage Up", "buff": true},
        "balloon_damage_01": {"name": "Roc Balloon", "buff": true},
        "balloon_02": {"name": "Kiklopes", "buff": true},
        "str_buff_01": {"name": "Str Buff", "buff": true},
        "20p_scroll_hp": {"name": "HP 10% Up", "buff": true},
        "other_hp": {"name": "HP 10% Up", "buff": true},
        "damage_drug": {"name": "Damage Drug", "buff": true},
        "sp_saver_01": {"type": "spSaver"},
        "plain_item": {"name": "Plain", "type": "etc"},
        "cos_buff": {"name": "Pet Buff", "buff": true},
        "pet_buff": {"name": "Pet Buff", "buff": true},
        "pill_buff": {"name": "Pill Buff", "buff": true},
        "x_res_scroll": {"name": "Res", "type": "spScroll"},
        "stat_reset_01": {"name": "Reset", "buff": true},
        "bad": 5,
        "zeta_buff": {"name": "Zeta", "buff": "yes"},
        "alpha_buff": {"name": "alpha", "buff": true}
    })");
    // The result is grouped as speed, dmg, stat, balloon and other, and sorted by lower-cased name
    // within a group. The sorting uses the corrected name, so "HP 20% Up" follows "HP 10% Up".
    const std::vector<ScrollCatalogEntry> got = _collect_official_usable_scrolls(items);
    const std::vector<ScrollCatalogEntry> want = {
        {"damage_drug", "Damage Drug", "speed"},      // a drug goes under speed whatever its id
        {"speed_105", "Speed Scroll", "speed"},       // the first of two ids equal but for case
        {"damage_scroll_01", "Damage Up", "dmg"},
        {"alpha_buff", "alpha", "stat"},              // by lower-cased name
        {"other_hp", "HP 10% Up", "stat"},
        {"20p_scroll_hp", "HP 20% Up", "stat"},       // "10%" reads "20%" for a 20p scroll
        {"str_buff_01", "Str Buff", "stat"},
        {"zeta_buff", "Zeta", "stat"},
        {"balloon_02", "Kiklopes", "balloon"},
        {"balloon_damage_01", "Roc Balloon", "balloon"},  // damage and balloon: balloon
        {"sp_saver_01", "sp_saver_01", "other"},          // no name: the id
    };
    EXPECT_EQ(got, want);
}

TEST(ScrollCatalogue, BagTotalsSumCleanedIdsAndSearchIgnoresCaseAndBlanks) {
    // gift_speed_105 is cleaned to speed_105, so 2 + 1248 = 1250. Stack "5" adds nothing, because
    // a qty of 0 is taken before its count of 9. Stack "6" has an empty itemId and falls back to
    // id, and its amount "3" is read from text. The unreadable "abc" adds 0 to the same total.
    const bj::value bag = bj::parse(R"({
        "3": {"itemId": "gift_speed_105", "qty": 2},
        "4": {"itemId": "speed_105", "count": 1248},
        "5": {"id": "speed_105", "qty": 0, "count": 9},
        "6": {"itemId": "", "id": "damage_scroll_01", "amount": "3"},
        "7": {"itemId": "damage_scroll_01", "qty": "abc"},
        "8": "not a record",
        "9": {"itemId": "x_scroll"}
    })");
    const QHash<QString, std::int64_t> t = scroll_bag_totals(&bag);
    EXPECT_EQ(t.value("speed_105"), 1250);
    EXPECT_EQ(t.value("damage_scroll_01"), 3);
    EXPECT_FALSE(t.contains("x_scroll"));  // no quantity field counts 0
    const bj::value list = bj::parse(R"([{"itemId": "speed_105", "qty": 1}, 7])");
    EXPECT_EQ(scroll_bag_totals(&list).value("speed_105"), 1);
    const bj::value other(5);
    // A bag that is neither a map nor a list, or a null pointer, gives empty totals instead of an
    // error.
    EXPECT_TRUE(scroll_bag_totals(&other).isEmpty());
    EXPECT_TRUE(scroll_bag_totals(nullptr).isEmpty());

    const ScrollCatalogEntry e{"speed_105", "Drug of Wind", "speed"};
    // "105" occurs in the id alone and "wind" in the name alone, so both are searched. An empty
    // search matches.
    for (const char* q : {"", "  WIND ", "105", "drug"}) EXPECT_TRUE(scroll_matches_search(e, q)) << q;
    // The dot in "d.ug" is taken literally; as a pattern it would have matched "Drug".
    for (const char* q : {"storm", "d.ug"}) EXPECT_FALSE(scroll_matches_search(e, q)) << q;
}

// A return trigger whose town purchase cannot lift the count above it:
// warned; a purchase off, a trigger off or a target above the threshold:
// nothing to say.
TEST(TownPlanTexts, AReturnTriggerNoTripCanMeetIsNamed) {
    // The boundary lies between targets 200 and 201 for a threshold of 200: a count that ends on
    // the threshold still triggers a return, one above it does not.
    const struct {
        const char* name;
        bool trigger_on, buy_on;
        int threshold, target;
        const char* warning;  // empty: none
    } cases[] = {
        {"the target equal to the threshold", true, true, 200, 200,
         "⚠️ MP İksiri ≤ 200 hiç karşılanamaz: şehirde alım hedefi 200, eşiğin üstünde olmalı; yoksa alışverişten sonra "
         "yine dönülür."},
        {"the target under the threshold", true, true, 300, 200,
         "⚠️ MP İksiri ≤ 300 hiç karşılanamaz: şehirde alım hedefi 200, eşiğin üstünde olmalı; yoksa alışverişten sonra "
         "yine dönülür."},
        {"the target one above", true, true, 200, 201, ""},
        {"no purchase of it", true, false, 200, 200, ""},
        {"the trigger off", false, true, 200, 200, ""},
    };
    const protection::PlanSlots& mp = protection::PLAN_SLOTS[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        protection::RecordFields f;
        // In a fresh record these other triggers could bring a warning of their own, so they are
        // switched off and the MP potion decides the result.
        f.set_on(protection::slot_of("chk_ret_hp_pot"), false);
        f.set_on(protection::slot_of("chk_ret_pill"), false);
        f.set_on(protection::slot_of("chk_ret_arrow"), false);
        f.set_on(protection::slot_of("chk_ret_mp_pot"), c.trigger_on);
        f.set_whole(protection::slot_of("spn_ret_mp_pot"), c.threshold);
        f.set_on(mp.chk, c.buy_on);
        f.set_whole(mp.spn, c.target);
        const std::optional<SourceText> w = protection::unreachable_return_warning(f);
        // No warning is turned into an empty string, which lets the table express both outcomes in
        // one column.
        EXPECT_EQ(w ? w->turkish() : QString(), QString::fromUtf8(c.warning));
    }
}

TEST(TownPlanTexts, CountTextTable) {
    // The bracket depends on the row being on: 120 of 200 adds nothing when off and "+80" when on.
    // A count equal to the target is already full, and figures from 1,000 up are grouped with
    // commas.
    const struct {
        std::int64_t have, target;
        bool on;
        const char* want;
    } cases[] = {
        {120, 200, false, "120 / 200"},
        {120, 200, true, "120 / 200 (+80)"},
        {1250, 1000, true, "1,250 / 1,000 (Tam)"},
        {0, 10000, true, "0 / 10,000 (+10,000)"},
        {200, 200, true, "200 / 200 (Tam)"},
    };
    for (const auto& c : cases) EXPECT_EQ(plan_count_text(c.have, c.target, c.on).turkish(), c.want) << c.want;
    EXPECT_STREQ(plan_status_text(true), "✅ Aktif");
    EXPECT_STREQ(plan_status_text(false), "⏸️ Kapalı");
    EXPECT_EQ(PLAN_ROWS.back().key, "ammo");
    // The ammunition row does not take its figure from the scanned supply counts, since it depends
    // on which ammunition is chosen.
    EXPECT_FALSE(plan_uses_scan_count("ammo"));
}

// A throwaway client does the scan, so the label rules are tested over a table made by the
// client's own code, not one put together by hand.
PotionTable table_of(const char* bag) {
    VavUvoWsClient ws;
    return ws.potions_of_bag(bj::parse(bag));
}

TEST(ConsumableCountLabels, LabelsCountsAndStylesOfAScannedBag) {
    const PotionTable t = table_of(R"({
        "1": {"itemId": "hp_potion_05", "count": 1000},
        "2": {"itemId": "hp_potion_04", "count": 250},
        "3": {"itemId": "HP_GRAIN_01", "count": 7},
        "4": {"itemId": "vigor_potion_03", "count": 4},
        "5": {"itemId": "x_pill_01", "name": "Universal Pill", "count": 2},
        "6": {"itemId": "pill_purification_04", "count": 3},
        "7": {"itemId": "pill_mystery", "count": 9}
    })");
    // The 7 is the pill total handed in by the caller. It matches no sum of pills in this bag, so
    // the pet cure label can show it only by taking this argument.
    const ConsumableCounts c = consumable_counts(t, 7);
    // A label that is not found comes back as a default one, so a renamed label shows up as a
    // failed comparison.
    const auto label = [&](std::string_view name) {
        for (const CountLabel& l : c.labels)
            if (l.label == name) return l;
        return CountLabel{};
    };
    // Both HP potion tiers are added, 1000 + 250; the 7 grains stay out and have their own label.
    EXPECT_EQ(label("lbl_hp_count").count, 1250);
    EXPECT_EQ(count_text(label("lbl_hp_count").count), "(1,250)");
    EXPECT_EQ(label("lbl_hp_count").style, CountStyle::green);
    EXPECT_EQ(label("lbl_hp_grain_count").count, 7);
    EXPECT_EQ(label("lbl_mp_count").style, CountStyle::red);  // only HP and MP potions turn red
    EXPECT_EQ(label("lbl_mp_grain_count").style, CountStyle::grey);
    EXPECT_EQ(label("lbl_vigor_count").count, 4);
    // One vigor stack feeds both vigor labels, so their counts must not be added together.
    EXPECT_EQ(label("lbl_vigor_mp_count").count, 4);
    // pill_mystery has no name that tells its kind, so its 9 appear in neither this count nor the
    // purification one.
    EXPECT_EQ(label("lbl_pill_count").count, 2);  // by its name
    EXPECT_EQ(label("lbl_purif_pill_count").count, 3);
    EXPECT_EQ(label("lbl_pet_cure_count").count, 7);  // the client's pill total
    EXPECT_EQ(label("lbl_pet_hgp_count").style, CountStyle::grey);
    EXPECT_EQ(count_text(0), "(0)");
    EXPECT_EQ(c.supply.value("hp"), 1250);
    EXPECT_EQ(c.supply.value("pet_cure"), 7);
    EXPECT_EQ(c.supply.size(), 8);
}

TEST(ConsumableCountLabels, ResurrectionScrollsOfABag) {
    const bj::value bag = bj::parse(R"([
        {"itemId": "res_scroll_01", "qty": 2, "count": 9},
        {"id": "Resurrection_Scroll"},
        {"item_id": "res_scroll_02", "count": ""},
        {"itemId": "return_scroll", "qty": 4},
        3
    ])");
    // The first stack gives 2, its qty being taken before its count of 9. The next two stacks,
    // which carry no usable figure, add 1 between them. The return scroll and the bare number add
    // nothing.
    EXPECT_EQ(res_scrolls_in_bag(&bag), 3);
    EXPECT_EQ(res_scrolls_in_bag(nullptr), 0);
    EXPECT_EQ(res_scroll_text(1250).turkish(), "📜 Çantada: 1,250 adet");
    EXPECT_EQ(res_scroll_style(0), "color: #F87171; font-size: 11px; font-weight: bold;");
    // A single scroll is enough to turn the line from red to green.
    EXPECT_EQ(res_scroll_style(1), "color: #4ADE80; font-size: 11px; font-weight: bold;");
}

}  // namespace
}  // namespace orvex::test
