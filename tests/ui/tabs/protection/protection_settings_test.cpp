// The protection tab's "protection" record: the 85 keys in order with a
// fresh tab's values, a write and restore that leaves every widget as it
// was, the restore's edge cases (a value that does not convert costs only
// its key), the kept unknown keys and the scroll list.

#include "tests/ui/tabs/protection/protection_tab_fixture.h"

#include "core/world/qjson.h"
#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/protection/scroll_catalog.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using ProtectionSettingsTest = ProtectionTabFixture;

// The record and RECORD_KEYS are walked side by side, so both the set of keys and their order are
// pinned. A misplaced key stops the test at once, since every later value would be compared with
// the wrong row.
TEST_F(ProtectionSettingsTest, AFreshTabWritesTheEightyFiveKeysInOrderWithTheirFreshValues) {
    const bj::object rec = tab->get_settings().as_object();
    ASSERT_EQ(rec.size(), 85u);
    std::size_t i = 0;
    for (const auto& kv : rec) {
        const protection::RecordKey& k = protection::RECORD_KEYS[i++];
        ASSERT_EQ(std::string_view(kv.key()), k.key);
        // The fresh scroll list depends on the loaded catalog, not on a constant, so it is checked
        // after the loop.
        if (k.kind == protection::KeyKind::scroll_list) continue;
        if (k.kind == protection::KeyKind::fixed_cd) {
            // Compared as a double because Boost.JSON does not treat an integer 1 and a floating
            // 1.0 as equal values.
            EXPECT_EQ(kv.value().to_number<double>(), 1.0);
            continue;
        }
        // The fresh value is kept as JSON text and parsed here, so its type counts too: a number
        // written as a string would fail.
        EXPECT_EQ(kv.value(), bj::parse(k.fresh)) << k.key;
    }
    // Array equality is ordered, so the ticked ids must be written in catalog order. With an empty
    // catalog both sides are empty arrays.
    bj::array ticked;
    for (const ScrollCatalogEntry& e : tab->scroll_catalog())
        if (is_default_ticked_scroll(e.id)) ticked.emplace_back(to_json_string(e.id));
    EXPECT_EQ(rec.at("auto_scrolls"), bj::value(ticked));
}

TEST_F(ProtectionSettingsTest, WriteThenRestoreLeavesEveryWidgetAsItWasAndRefreshesThePlanOnce) {
    // A key without a widget comes only from a record.
    tab->settings::SectionPage::apply_settings(js(R"({"ret_dur_pct": 20})"));
    tab->ui.spn_hp->setValue(44);
    tab->ui.chk_buy[3]->setChecked(true);
    tab->ui.cmb_buy[3]->setCurrentIndex(4);
    tab->ui.cmb_ret_method->setCurrentIndex(2);
    tab->ui.chk_ret_mp_pot->setChecked(false);
    turn();
    const bj::value first = tab->get_settings();
    // The snapshot outlives the old tab, so whatever the new one shows can only have come from the
    // record.
    make();  // a fresh tab
    tab->settings::SectionPage::apply_settings(first);
    turn();
    EXPECT_EQ(tab->get_settings(), first);
    EXPECT_EQ(first.as_object().at("ret_dur_pct"), bj::value(20));
    EXPECT_EQ(tab->spn_ret_dur_pct(), 20);
    // One restore writes dozens of keys but may rebuild the plan only once, not once per changed
    // widget.
    EXPECT_EQ(tab->plan_rebuilds(), 2);  // the build's own and the restore's one
    EXPECT_TRUE(lines.isEmpty());

    // An empty record is a no-op: no plan rebuild, no transfer, and absent keys keep their current
    // value (44) instead of falling back to the fresh one.
    const int now = tab->plan_rebuilds();
    const int sent = transfers;
    tab->settings::SectionPage::apply_settings(bj::object());
    turn();
    EXPECT_EQ(tab->plan_rebuilds(), now);
    EXPECT_EQ(transfers, sent);
    EXPECT_EQ(tab->get_settings().as_object().at("hp_threshold"), bj::value(44));
}

TEST_F(ProtectionSettingsTest, RestoreEdgeCases) {
    struct Case {
        const char* name;
        const char* record;
        // The tab is passed in because each case gets its own; a lambda that captured one here
        // would hold a tab already replaced.
        std::function<void(RecordingProtectionTab&)> check;
        // The complete expected output in order, so an unexpected extra line fails the case as
        // well.
        QStringList lines;
    };
    const QString bad = QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: protection.");
    const Case cases[] = {
        {"clamped and converted", R"({"hp_threshold": 200, "mp_threshold": 3, "vigor_threshold": "40",
                                      "pet_hp_threshold": 40.9})",
         [](RecordingProtectionTab& t) {
             // Out-of-range numbers are clamped without a message: 200 comes down to 95 and 3 goes
             // up to 5. The text "40" is converted, and 40.9 is cut to 40, not rounded to 41.
             EXPECT_EQ(t.ui.spn_hp->value(), 95);
             EXPECT_EQ(t.ui.spn_mp->value(), 5);
             EXPECT_EQ(t.ui.spn_vigor->value(), 40);
             EXPECT_EQ(t.ui.spn_pet_hp->value(), 40);
         },
         {}},
        {"a bad integer costs only its key", R"({"hp_enabled": false, "hp_threshold": "abc", "mp_enabled": false,
                                                 "buy_hp_qty": null, "buy_mp_qty": [1], "buy_ammo_qty": 1e300})",
         [](RecordingProtectionTab& t) {
             EXPECT_FALSE(t.ui.chk_hp->isChecked());
             // 50 is the fresh tab's value, left in place by "abc". Null, an array and 1e300,
             // which no int can hold, are refused in the same way, each with its own line.
             EXPECT_EQ(t.ui.spn_hp->value(), 50);
             EXPECT_FALSE(t.ui.chk_mp->isChecked());  // the keys after it still apply
         },
         {bad + "hp_threshold", bad + "buy_hp_qty", bad + "buy_mp_qty", bad + "buy_ammo_qty"}},
        {"ret_pot alone", R"({"ret_pot": false})",
         [](RecordingProtectionTab& t) {
             // On its own, ret_pot sets both the HP and the MP box.
             EXPECT_FALSE(t.ui.chk_ret_hp_pot->isChecked());
             EXPECT_FALSE(t.ui.chk_ret_mp_pot->isChecked());
         },
         {}},
        {"ret_pot with ret_hp_pot", R"({"ret_pot": false, "ret_hp_pot": true})",
         [](RecordingProtectionTab& t) {
             // The specific key wins where it is present; MP has none here and still follows
             // ret_pot.
             EXPECT_TRUE(t.ui.chk_ret_hp_pot->isChecked());
             EXPECT_FALSE(t.ui.chk_ret_mp_pot->isChecked());
         },
         {}},
        {"items by data", R"({"pet_cure_mode": "cos_cure_all_01", "buy_pill_item": "pill_universal_05",
                              "ret_method": "nothing_like_it"})",
         [](RecordingProtectionTab& t) {
             // Combos are matched by their item data, and an unknown value ends on the first entry
             // without a message.
             EXPECT_EQ(t.ui.cmb_pet_cure->currentIndex(), 2);
             EXPECT_EQ(t.ui.cmb_buy[3]->currentIndex(), 4);
             EXPECT_EQ(t.ui.cmb_ret_method->currentIndex(), 0);
         },
         {}},
        {"the text false is off", R"({"chk": 1, "chk_vigor": 0, "vigor_enabled": true, "hp_enabled": "false"})",
         [](RecordingProtectionTab& t) {
             // The stray keys "chk" and "chk_vigor" must not reach the box: the 0 would have
             // unticked it.
             EXPECT_TRUE(t.ui.chk_vigor->isChecked());
             EXPECT_FALSE(t.ui.chk_hp->isChecked());
         },
         {}},
        {"the text TRUE is on", R"({"vigor_enabled": "TRUE"})",
         [](RecordingProtectionTab& t) { EXPECT_TRUE(t.ui.chk_vigor->isChecked()); }, {}},
        {"a text other than true or false keeps the box", R"({"vigor_enabled": "yes"})",
         [](RecordingProtectionTab& t) { EXPECT_FALSE(t.ui.chk_vigor->isChecked()); },  // the fresh page's value
         {bad + "vigor_enabled"}},
        {"constants are never read back", R"({"hp_slot": 12, "pot_cd": 3.0})",
         [](RecordingProtectionTab& t) {
             const bj::object rec = t.get_settings().as_object();
             EXPECT_EQ(rec.at("hp_slot"), bj::value(-1));
             EXPECT_EQ(rec.at("pot_cd").to_number<double>(), 1.0);
         },
         {}},
        {"auto_scrolls not a list", R"({"auto_scrolls": "speed_105"})",
         [](RecordingProtectionTab& t) {
             // A bare string is not taken as a list of one id; the default ticks stay.
             for (const ScrollCatalogEntry& e : t.scroll_catalog())
                 EXPECT_EQ(t.scroll_check(e.id)->isChecked(), is_default_ticked_scroll(e.id)) << e.id.toStdString();
         },
         {bad + "auto_scrolls"}},
        {"auto_scrolls empty", R"({"auto_scrolls": []})",
         [](RecordingProtectionTab& t) {
             // Unlike a malformed value, an empty list is a valid choice and clears the default
             // ticks too.
             for (const ScrollCatalogEntry& e : t.scroll_catalog()) EXPECT_FALSE(t.scroll_check(e.id)->isChecked());
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Build first, then clear the lines and read the rebuild count, so that only the restore's
        // own effects are measured.
        make();
        lines.clear();
        const int rebuilds = tab->plan_rebuilds();
        tab->settings::SectionPage::apply_settings(bj::parse(c.record));
        turn();
        c.check(*tab);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(tab->plan_rebuilds(), rebuilds + 1);  // the refresh runs after a bad key too
    }
}

TEST_F(ProtectionSettingsTest, UnknownKeysAreKeptAndAListedScrollTicksItsRow) {
    const std::vector<ScrollCatalogEntry>& cat = tab->scroll_catalog();
    bj::object rec;
    rec["mystery"] = "kept";
    rec["hp_threshold"] = 33;
    bj::array ids;
    // The catalog may be empty in this process; the test then still checks that the foreign ids
    // are dropped.
    if (!cat.empty()) ids.emplace_back(to_json_string(cat.back().id));
    ids.emplace_back("no_such_scroll");
    ids.emplace_back(7);
    rec["auto_scrolls"] = ids;
    tab->settings::SectionPage::apply_settings(rec);
    turn();
    const bj::object out = tab->get_settings().as_object();
    EXPECT_EQ(out.at("mystery"), bj::value("kept"));
    EXPECT_EQ(out.at("hp_threshold"), bj::value(33));
    bj::array want;
    // The list replaces the default ticks, and only ids with a row are written back: the unknown
    // id and the number 7 disappear without affecting the valid one.
    if (!cat.empty()) want.emplace_back(to_json_string(cat.back().id));
    EXPECT_EQ(out.at("auto_scrolls"), bj::value(want));
    // The 85 known keys plus "mystery".
    EXPECT_EQ(out.size(), 86u);
}

}  // namespace
}  // namespace orvex::test
