// The protection tab offscreen: its fresh state against the engine's
// defaults, the page order, the spin factories, the revive page, the
// scroll list's filter and counts, the bag scan over both bag shapes, the
// plan table, the slot accessors, the client copy after each change and
// the texts.

#include "tests/ui/tabs/protection/protection_tab_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

#include "bot/engine_input_defaults.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/protection/consumable_counts.h"
#include "ui/tabs/protection/protection_record.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

using ProtectionTabTest = ProtectionTabFixture;

// "MP İksiri ≤ 200" with the town buying MP potions up to 200: the return
// page warns at the setting, in the user's language, until the target is
// raised above the threshold.
TEST_F(ProtectionTabTest, AReturnTriggerNoTripCanMeetIsWarnedAtTheSetting) {
    // The fixture starts in Turkish, so the language is switched before the changes below compose
    // the warning that is compared with English text.
    set_language_code(QStringLiteral("en"));
    // (The return page is not the one shown: its own visibility counts.)
    QLabel* warning = tab->ui.lbl_return_warning;
    ASSERT_NE(warning, nullptr);
    // The other return triggers are switched off so that a warning can come from the MP potion
    // trigger alone.
    for (QCheckBox* c : {tab->ui.chk_ret_hp_pot, tab->ui.chk_ret_pill, tab->ui.chk_ret_arrow}) c->setChecked(false);
    tab->ui.chk_ret_mp_pot->setChecked(true);
    tab->ui.spn_ret_mp_pot->setValue(200);
    // Row 1 of the purchase widgets is the MP potion row, the counterpart of the trigger set
    // above.
    tab->ui.chk_buy[1]->setChecked(true);
    tab->ui.spn_buy_qty[1]->setValue(200);
    // No turn() runs before this check, so the warning has to be renewed while the widgets' change
    // signals are handled. The plan table and the client copy, by contrast, wait for the posted
    // work of the turn. isHidden() reads the label's own state; isVisible() would be false here
    // anyway, because the tab is never shown.
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(warning->text(),
              QStringLiteral("⚠️ MP Potion ≤ 200 can never be met: the town purchase target is 200; it must be above the "
                             "threshold, or she turns back again after shopping."));
    // A target of 250 lies above the threshold of 200, so after shopping the count can exceed the
    // trigger and the warning goes.
    tab->ui.spn_buy_qty[1]->setValue(250);
    EXPECT_TRUE(warning->isHidden());
    // The threshold raised to the target brings it back.
    tab->ui.spn_ret_mp_pot->setValue(250);
    // Equality counts as unreachable: the trigger fires at "≤ 250", and a purchase up to 250 ends
    // exactly on it.
    EXPECT_FALSE(warning->isHidden());
    tab->ui.chk_ret_mp_pot->setChecked(false);
    EXPECT_TRUE(warning->isHidden());
}

// Compares the getters of a fresh tab with those of DefaultProtectionInputs, so a default changed
// on one side alone fails here under the getter's name. Widget defaults outside that comparison
// are pinned one by one further down.
TEST_F(ProtectionTabTest, AFreshTabAnswersTheEngineWhatItsDefaultsAnswer) {
    const DefaultProtectionInputs d;
    const ProtectionInputs& t = *tab;
    // Turning each answer into a QString lets bool, int and text getters share one table and one
    // comparison.
    struct Read {
        const char* name;
        std::function<QString(const ProtectionInputs&)> get;
    };
    // Wraps a pointer to a const bool getter. The bool is promoted to int, so the compared texts
    // are "0" and "1".
    const auto b = [](bool (ProtectionInputs::*f)() const) {
        return [f](const ProtectionInputs& p) { return QString::number((p.*f)()); };
    };
    const auto i = [](int (ProtectionInputs::*f)() const) {
        return [f](const ProtectionInputs& p) { return QString::number((p.*f)()); };
    };
    const auto s = [](QString (ProtectionInputs::*f)() const) {
        return [f](const ProtectionInputs& p) { return (p.*f)(); };
    };
    using P = ProtectionInputs;
    const Read reads[] = {
        {"chk_hp", b(&P::chk_hp)}, {"spn_hp", i(&P::spn_hp)}, {"chk_hp_grain", b(&P::chk_hp_grain)},
        {"spn_hp_grain", i(&P::spn_hp_grain)}, {"chk_mp", b(&P::chk_mp)}, {"spn_mp", i(&P::spn_mp)},
        {"chk_mp_grain", b(&P::chk_mp_grain)}, {"spn_mp_grain", i(&P::spn_mp_grain)}, {"chk_vigor", b(&P::chk_vigor)},
        {"spn_vigor", i(&P::spn_vigor)}, {"chk_vigor_mp", b(&P::chk_vigor_mp)}, {"spn_vigor_mp", i(&P::spn_vigor_mp)},
        {"chk_vigor_grain", b(&P::chk_vigor_grain)}, {"spn_vigor_grain", i(&P::spn_vigor_grain)},
        {"spn_hp_slot", i(&P::spn_hp_slot)}, {"spn_mp_slot", i(&P::spn_mp_slot)},
        {"spn_vigor_slot", i(&P::spn_vigor_slot)}, {"chk_purif_pill", b(&P::chk_purif_pill)},
        {"chk_pet_cure", b(&P::chk_pet_cure)}, {"cmb_pet_cure", s(&P::cmb_pet_cure)},
        {"chk_buff_before_walk", b(&P::chk_buff_before_walk)}, {"chk_ret_hp_pot", b(&P::chk_ret_hp_pot)},
        {"spn_ret_hp_pot", i(&P::spn_ret_hp_pot)}, {"chk_ret_mp_pot", b(&P::chk_ret_mp_pot)},
        {"spn_ret_mp_pot", i(&P::spn_ret_mp_pot)}, {"chk_ret_pill", b(&P::chk_ret_pill)},
        {"spn_ret_pill", i(&P::spn_ret_pill)}, {"chk_ret_bag", b(&P::chk_ret_bag)},
        {"spn_ret_bag_free", i(&P::spn_ret_bag_free)}, {"chk_ret_dur", b(&P::chk_ret_dur)},
        {"spn_ret_dur_pct", i(&P::spn_ret_dur_pct)}, {"chk_ret_arrow", b(&P::chk_ret_arrow)},
        {"spn_ret_arrow", i(&P::spn_ret_arrow)}, {"chk_ret_pet_pot", b(&P::chk_ret_pet_pot)},
        {"chk_pet_hp", b(&P::chk_pet_hp)}, {"chk_pet_feed", b(&P::chk_pet_feed)},
        {"cmb_buy_ammo", s(&P::cmb_buy_ammo)}, {"cmb_ret_method", s(&P::cmb_ret_method)},
        {"chk_auto_town_loop", b(&P::chk_auto_town_loop)}, {"chk_revive_return_spot", b(&P::chk_revive_return_spot)},
        {"chk_accept_revive", b(&P::chk_accept_revive)}, {"chk_revive_use_scroll", b(&P::chk_revive_use_scroll)},
        {"chk_revive_limit_scroll", b(&P::chk_revive_limit_scroll)},
        {"spn_revive_scroll_limit", i(&P::spn_revive_scroll_limit)}, {"chk_ret_death", b(&P::chk_ret_death)},
        {"chk_revive_wait", b(&P::chk_revive_wait)},
        {"spn_revive_wait_sec", [](const P& p) { return QString::number(p.spn_revive_wait_sec()); }},
    };
    // The tab is read through its ProtectionInputs base, so the values compared are what the
    // accessors answer, not what the widgets hold.
    for (const Read& r : reads) EXPECT_EQ(r.get(t), r.get(d)) << r.name;
    EXPECT_TRUE(t.offers_start_town_loop());

    // What the engine does not read: the purchase rows and their choices.
    for (int k = 0; k < 10; ++k) EXPECT_FALSE(tab->ui.chk_buy[k]->isChecked()) << k;
    // These are the item ids stored as combo box data, in row order. The ids are what gets
    // compared because the visible text is a size or a translated name.
    const char* current[10] = {"hp_potion_05", "mp_potion_05", "vigor_potion_05", "pill_universal_03",
                               "pill_purification_04", "cos_hp_potion_03", "cos_cure_all_02", "pet_hgp_potion_01",
                               "pet_revival_grass", "arrow_01"};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(tab->ui.cmb_buy[k]->currentData().toString(), current[k]) << k;
    EXPECT_EQ(tab->ui.cmb_buy[0]->currentText(), "X-Large");
    EXPECT_EQ(tab->ui.cmb_pet_cure->itemData(1).toString(), "cos_cure_all_02");
    // The first entry of row 6 is cos_cure_all_01 while its current one is cos_cure_all_02, so the
    // preselected choice is not simply the first of the list.
    EXPECT_EQ(tab->ui.cmb_buy[6]->itemData(0).toString(), "cos_cure_all_01");
    const int qty[10] = {200, 200, 100, 100, 100, 200, 100, 50, 10, 1000};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(tab->ui.spn_buy_qty[k]->value(), qty[k]) << k;
    // Rows 8 and 9 depart from the usual count range of 10 to 2000 in steps of 50: row 8 starts at
    // 10 and may go down to 1, and row 9 starts at 1000 and may go up to 10000.
    EXPECT_EQ(tab->ui.spn_buy_qty[8]->minimum(), 1);
    EXPECT_EQ(tab->ui.spn_buy_qty[8]->singleStep(), 5);
    EXPECT_EQ(tab->ui.spn_buy_qty[9]->maximum(), 10000);
    EXPECT_EQ(tab->ui.spn_buy_qty[9]->singleStep(), 250);
    EXPECT_EQ(tab->ui.spn_pet_hp->value(), 70);
    EXPECT_EQ(tab->ui.spn_pet_hgp->value(), 50);
    EXPECT_TRUE(tab->ui.chk_pill->isChecked());
    EXPECT_TRUE(tab->ui.chk_town_return_to_spot->isChecked());
    // This key has no widget, so its default can be read only from the record's fields.
    EXPECT_TRUE(tab->fields().on(protection::slot("chk_speed_scroll")));
    EXPECT_EQ(tab->ui.spn_ret_bag_free->suffix(), "");
    EXPECT_EQ(tab->ui.spn_ret_hp_pot->suffix(), " adet");
    EXPECT_TRUE(tab->ui.lbl_hp_count->text().isEmpty());  // until the first bag scan
    EXPECT_EQ(tab->ui.lbl_town_loop_status->text(), "Durum: Beklemede");
    EXPECT_EQ(tab->ui.lbl_revive_live_status->text(), "Durum: Hazır");
}

TEST_F(ProtectionTabTest, FourPagesInFixedOrderAndTheKeysSavedOnlyHaveNoWidget) {
    ASSERT_EQ(tab->ui.tabs->count(), 4);
    EXPECT_EQ(tab->ui.tabs->tabText(0), "💊 İksirler");
    EXPECT_EQ(tab->ui.tabs->tabText(1), "📜 Parşömenler (Scrolls)");
    EXPECT_EQ(tab->ui.tabs->tabText(2), "✨ Dirilme");
    EXPECT_EQ(tab->ui.tabs->tabText(3), "🏰 Şehir Döngüsü");
    // The lookups below run on a tab that has been shown, so a null answer cannot be put down to a
    // page still waiting for its first show.
    tab->resize(900, 700);
    tab->show();
    // Saved and restored only: their fields stand alone.
    for (const char* n : {"chk_speed_scroll", "chk_ret_dur", "spn_ret_dur_pct", "chk_auto_repair"})
        EXPECT_EQ(tab->named(QString::fromLatin1(n)), nullptr) << n;
    // The counterpart of the loop above: if named() answered null for whatever it was asked, that
    // loop would pass and this one would fail.
    for (const char* n : {"chk_hp", "spn_hp", "cmb_pet_cure", "chk_buy_ammo", "spn_buy_ammo_qty", "tbl_town_plan",
                          "lbl_res_scroll_bag", "btn_start_town_loop", "cmb_ret_method"})
        EXPECT_NE(tab->named(QString::fromLatin1(n)), nullptr) << n;
}

TEST_F(ProtectionTabTest, SpinFactoriesClampAndStep) {
    // The wanted values show the clamping: a percentage of 3 becomes 5, the lower limit, and a
    // count of 5 becomes 10. Values already in range, 50 and 100, stay as they are.
    const struct {
        bool pct;
        int value, mn, mx;
        int want_value, want_min, want_max, want_step;
        const char* suffix;
    } cases[] = {
        {true, 50, 5, 95, 50, 5, 95, 1, " %"},
        {true, 3, 5, 95, 5, 5, 95, 1, " %"},
        {false, 100, 10, 2000, 100, 10, 2000, 50, " adet"},
        {false, 5, 10, 2000, 10, 10, 2000, 50, " adet"},
    };
    for (const auto& c : cases) {
        // The factories receive the value alone, so the range, step and suffix checked below are
        // the ones they apply by default.
        QSpinBox* s = c.pct ? tab->_pct_spin(c.value) : tab->_qty_spin(c.value);
        EXPECT_EQ(s->value(), c.want_value);
        EXPECT_EQ(s->minimum(), c.want_min);
        EXPECT_EQ(s->maximum(), c.want_max);
        EXPECT_EQ(s->singleStep(), c.want_step);
        EXPECT_EQ(s->suffix(), c.suffix);
        if (c.pct) {
            EXPECT_EQ(s->size(), QSize(64, 26));
        } else {
            // A count's width is its widest figure with its unit, not fixed.
            EXPECT_EQ(s->minimumHeight(), 26);
            EXPECT_EQ(s->maximumHeight(), 26);
            // QWIDGETSIZE_MAX is Qt's value for "no maximum", so this proves that the width was
            // left open while the height is held at 26.
            EXPECT_EQ(s->maximumWidth(), QWIDGETSIZE_MAX);
        }
        delete s;
    }
    QSpinBox* q = tab->_qty_spin(100);
    // One step from 100 lands on 150, which shows the step of 50 at work and not just stored.
    q->stepUp();
    EXPECT_EQ(q->value(), 150);
    delete q;
    const QString a = ProtectionTab::_colored_card_qss("#111111"), b = ProtectionTab::_colored_card_qss("#222222");
    // The four uses are counted so that a part of the card losing its colour is noticed. The
    // replacement check then proves that the two sheets differ in nothing but the colour.
    EXPECT_EQ(a.count("#111111"), 4);
    EXPECT_EQ(QString(a).replace("#111111", "#222222"), b);
}

TEST_F(ProtectionTabTest, RevivePresetsStatusAndScrollCount) {
    tab->ui.chk_revive_wait->setChecked(false);
    QTest::mouseClick(tab->ui.btn_wait_presets[2], Qt::LeftButton);
    EXPECT_EQ(tab->ui.spn_revive_wait_sec->value(), 600);
    // A preset writes the seconds and nothing else: the waiting option, switched off above, must
    // not come on by itself.
    EXPECT_FALSE(tab->ui.chk_revive_wait->isChecked());
    QTest::mouseClick(tab->ui.btn_wait_presets[1], Qt::LeftButton);
    EXPECT_EQ(tab->ui.spn_revive_wait_sec->value(), 300);
    EXPECT_EQ(tab->ui.spn_revive_wait_sec->minimum(), 2);
    EXPECT_EQ(tab->ui.spn_revive_wait_sec->maximum(), 1800);
    EXPECT_EQ(tab->ui.spn_revive_wait_sec->singleStep(), 10);

    // The caller passes the bare status; the setter puts "Durum: " in front and the colour at the
    // head of the style sheet.
    tab->set_revive_status("Canlandı", "#4ADE80");
    EXPECT_EQ(tab->ui.lbl_revive_live_status->text(), "Durum: Canlandı");
    EXPECT_TRUE(tab->ui.lbl_revive_live_status->styleSheet().startsWith("color: #4ADE80; font-size: 11.5px;"));
    // An empty colour falls back to #94A3B8 instead of leaving a style sheet with no value after
    // "color:".
    tab->set_revive_status("Bekleniyor", {});
    EXPECT_TRUE(tab->ui.lbl_revive_live_status->styleSheet().startsWith("color: #94A3B8;"));
    ProtectionInputs& in = *tab;
    in.update_revive_scroll_used(int(2.0));
    EXPECT_EQ(tab->ui.lbl_res_scroll_used->text(), "Kullanılan: 2");
}

TEST_F(ProtectionTabTest, BagScanOverBothShapesWithAndWithoutAnEventRecord) {
    ScopedItemDefinitions defs(R"({"hp_potion_05": {"name": "HP XL", "cooldownGroup": "hp", "restoreHp": 1200}})");
    struct Case {
        const char* name;
        const char* event;   // null: the form without a record
        const char* client;  // the client's own inventory
        const char* hp;      // lbl_hp_count
        const char* grain;
        const char* res;     // lbl_res_scroll_bag
    };
    // In the map bag, "12" counts by its digit key and "x" by its bagSlot, while "y" has neither
    // and its 999 is left out: 1000 + 250 = 1250. The grain is recognised in upper case and
    // counted apart. In the list bag the stacks give 2, 0 and 1, so 3: a count of 0 stands even
    // beside a qty of 9, a stack without a count is one item, and the bare 7 is passed over.
    const Case cases[] = {
        {"nothing anywhere", nullptr, "{}", "(0)", "(0)", "📜 Çantada: 0 adet"},
        {"map bag by digit keys and bagSlot", R"({"bag": {"12": {"itemId": "hp_potion_05", "count": 1000},
              "x": {"itemId": "hp_potion_05", "bagSlot": 5, "count": 250},
              "y": {"itemId": "hp_potion_05", "count": 999},
              "3": {"itemId": "HP_GRAIN_01", "count": 4}}})",
         "{}", "(1,250)", "(4)", "📜 Çantada: 0 adet"},
        {"list bag by position", R"({"items": [{"itemId": "hp_potion_05", "count": 2}, 7,
              {"itemId": "hp_potion_05", "count": 0, "qty": 9}, {"itemId": "hp_potion_05"}]})",
         "{}", "(3)", "(0)", "📜 Çantada: 0 adet"},
        {"storage only: the client's bag", R"({"storage_gold": 5})",
         R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 30}, "1": {"itemId": "res_scroll", "qty": 2}}})",
         "(30)", "(0)", "📜 Çantada: 2 adet"},
        {"no record: the client's bag", nullptr, R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 8}}})", "(8)",
         "(0)", "📜 Çantada: 0 adet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because the client's own bag would otherwise carry over from the
        // case before.
        ws().inventory = js(c.client).as_object();
        if (c.event)
            tab->update_inventory(js(c.event).as_object());
        else
            tab->update_inventory();
        // The labels are written by posted work; without this turn they would still show the
        // previous case.
        turn();
        EXPECT_EQ(tab->ui.lbl_hp_count->text(), c.hp);
        EXPECT_EQ(tab->ui.lbl_hp_grain_count->text(), c.grain);
        EXPECT_EQ(tab->ui.lbl_res_scroll_bag->text(), c.res);
        // HP potions switch between green and red, but the vigor label, empty in these bags, stays
        // grey: running out of vigor potions is not shown as an alarm.
        const bool some = QString(c.hp) != "(0)";
        EXPECT_EQ(tab->ui.lbl_hp_count->styleSheet(),
                  some ? protection::GREEN_COUNT_STYLE : protection::RED_COUNT_STYLE);
        EXPECT_EQ(tab->ui.lbl_vigor_count->styleSheet(), protection::GREY_COUNT_STYLE);
        ASSERT_TRUE(tab->last_supply_counts());
        // Turns the label text back into a number: "(1,250)" loses its comma, then its first and
        // last characters, which leaves 1250. Label and supply count must therefore agree in each
        // case.
        EXPECT_EQ(tab->last_supply_counts()->value("hp"), QString(c.hp).remove(',').mid(1).chopped(1).toLongLong());
    }
}

TEST_F(ProtectionTabTest, ABadCountFromTheServerIsSkippedAndReportedOnce) {
    // The same bad bag arrives twice with a turn after each, so the single log line below is not
    // just the effect of two events merged into one refresh.
    for (int i = 0; i < 2; ++i) {
        tab->update_inventory(js(R"({"bag": {"0": {"itemId": "hp_potion_05", "count": "lots"},
                                             "1": {"itemId": "hp_potion_05", "count": 4}}})")
                                  .as_object());
        turn();
    }
    // The unreadable stack costs only itself; the good stack of 4 beside it is still counted.
    EXPECT_EQ(tab->ui.lbl_hp_count->text(), "(4)");
    const std::vector<QString> logs = harness.take_logs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "[!] Çantada sayısı okunamayan bir yığın atlandı."), 1);
}

TEST_F(ProtectionTabTest, EventsOfOneTurnGiveOneRefreshAndUnchangedLabelsAreNotWritten) {
    // The counter may already have moved while the fixture built the tab, so the test looks at the
    // difference.
    const int before = tab->count_refreshes();
    // No turn runs inside the loop, so the ten events are all waiting when the one refresh comes.
    for (int i = 0; i < 10; ++i) tab->update_inventory(js(R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 3}}})").as_object());
    turn();
    EXPECT_EQ(tab->count_refreshes(), before + 1);
    EXPECT_EQ(tab->ui.lbl_hp_count->text(), "(3)");
    // The same counts again: no label is written (a written text would
    // reset the label's stored text even when equal).
    tab->ui.lbl_hp_count->setText("sentinel");
    tab->update_inventory(js(R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 3}}})").as_object());
    turn();
    // The marker survives because the refresh compares the new counts with the previous ones, not
    // with the text now in the label. Code that writes to a count label directly cannot rely on
    // the next refresh to restore it.
    EXPECT_EQ(tab->ui.lbl_hp_count->text(), "sentinel");
}

// A bag of 40 stacks of which one changes: the refresh reads that stack
// again (in the counted bag and in the client's own), and the counts are
// those of the whole bag.
TEST_F(ProtectionTabTest, ARefreshAfterOneStackChangedReadsOnlyThatStack) {
    // Builds 40 stacks: one of HP potions, one of scrolls, 19 rings, and 19 MP stacks at the odd
    // places from 3 to 39. With 2 potions in each of those, the MP count is 38 throughout.
    const auto bag = [](int hp, int scrolls) {
        bj::object b;
        for (int i = 0; i < 40; ++i)
            b[std::to_string(i)] = i == 0    ? bj::object{{"itemId", "hp_potion_05"}, {"count", hp}}
                                   : i == 1  ? bj::object{{"itemId", "res_scroll_01"}, {"qty", scrolls}}
                                   : i % 2 ? bj::object{{"itemId", "mp_potion_05"}, {"count", 2}}
                                            : bj::object{{"itemId", "ring_01"}, {"count", 1}};
        return bj::object{{"bag", std::move(b)}};
    };
    ws().inventory = bag(30, 1);
    tab->update_inventory();
    turn();
    EXPECT_EQ(tab->ui.lbl_hp_count->text(), "(30)");
    EXPECT_EQ(tab->ui.lbl_mp_count->text(), "(38)");
    EXPECT_EQ(tab->ui.lbl_res_scroll_bag->text(), "📜 Çantada: 1 adet");
    // Each step differs from the state before it in one stack only: HP from 30 to 29, then scrolls
    // from 1 to 3, then HP from 29 to 0. The last one also checks that a kept total can fall back
    // to zero.
    const struct {
        int hp, scrolls;
        const char* hp_text;
        const char* res_text;
    } steps[] = {{29, 1, "(29)", "📜 Çantada: 1 adet"}, {29, 3, "(29)", "📜 Çantada: 3 adet"}, {0, 3, "(0)", "📜 Çantada: 3 adet"}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.hp_text);
        const int read = tab->stacks_read();
        ws().inventory = bag(st.hp, st.scrolls);
        tab->update_inventory(ws().inventory);
        turn();
        // One read for the event's bag and one for the client's, both holding the changed stack.
        // Reading both bags in full would give 80.
        EXPECT_EQ(tab->stacks_read() - read, 2);
        EXPECT_EQ(tab->ui.lbl_hp_count->text(), st.hp_text);
        EXPECT_EQ(tab->ui.lbl_mp_count->text(), "(38)");
        EXPECT_EQ(tab->ui.lbl_res_scroll_bag->text(), st.res_text);
        EXPECT_EQ(tab->last_supply_counts()->value("hp"), st.hp);
    }
}

TEST_F(ProtectionTabTest, PlanTableRowsFollowThePurchaseWidgetsWithOneRebuildPerTurn) {
    QTableWidget* t = tab->ui.tbl_town_plan;
    // Stops the test if rows are missing, since item() would return null for them and the lines
    // below dereference it.
    ASSERT_EQ(t->rowCount(), 10);
    EXPECT_EQ(t->item(9, 1)->text(), "Ok / Bolt");
    EXPECT_EQ(t->item(0, 0)->text(), "⏸️ Kapalı");
    EXPECT_EQ(t->item(0, 3)->text(), "0 / 200");
    EXPECT_EQ(t->item(0, 4)->text(), "Potçu NPC");

    // The bag holds bolts but no arrows, so the ammunition row can reach its target only once
    // bolts are chosen below.
    ws().inventory = js(R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 120},
                                    "1": {"itemId": "bolt_01", "count": 1250}}})").as_object();
    tab->update_inventory();
    turn();
    EXPECT_EQ(t->item(0, 3)->text(), "120 / 200");
    const int rebuilds = tab->plan_rebuilds();
    tab->ui.chk_buy[0]->click();
    // Together with the click this makes 30 changes in one turn, for which one rebuild is
    // expected.
    for (int i = 0; i < 29; ++i) tab->ui.spn_buy_qty[1]->stepUp();
    // Still the old number: the changes have only requested a rebuild, and the cells keep their
    // previous content until the turn runs.
    EXPECT_EQ(tab->plan_rebuilds(), rebuilds);
    turn();
    EXPECT_EQ(tab->plan_rebuilds(), rebuilds + 1);
    EXPECT_EQ(t->item(0, 0)->text(), "✅ Aktif");
    // The shortfall is 200 - 120 = 80, and it appears only now that the row is switched on.
    EXPECT_EQ(t->item(0, 3)->text(), "120 / 200 (+80)");

    // The ammunition row asks the client with the chosen item.
    tab->ui.chk_buy[9]->setChecked(true);
    tab->ui.spn_buy_qty[9]->setValue(1000);
    tab->ui.cmb_buy[9]->setCurrentIndex(1);
    turn();
    EXPECT_EQ(t->item(9, 2)->text(), "Bolt (Arbalet Oku)");
    EXPECT_EQ(t->item(9, 3)->text(), "1,250 / 1,000 (Tam)");
    // The engine's accessor gives the item id behind the chosen entry, not the text shown in the
    // plan.
    EXPECT_EQ(tab->cmb_buy_ammo(), "bolt_01");
}

TEST_F(ProtectionTabTest, SlotAccessorsAnswerTheBestPotionOfTheBagWithoutGrains) {
    // The two potions differ in restoreHp, 1200 against 800, which gives the slot rule something
    // to rank them by.
    ScopedItemDefinitions defs(R"({"hp_potion_05": {"cooldownGroup": "hp", "restoreHp": 1200},
                                   "hp_potion_04": {"cooldownGroup": "hp", "restoreHp": 800}})");
    ws().inventory = js(R"({"bag": {"3": {"itemId": "hp_grain_09", "count": 5}}})").as_object();
    // Only grains left: the potion rule has no potion.
    EXPECT_EQ(tab->spn_hp_slot(), -1);
    ws().inventory = js(R"({"bag": {"3": {"itemId": "hp_grain_09", "count": 5},
                                    "7": {"itemId": "hp_potion_04", "count": 5},
                                    "9": {"itemId": "hp_potion_05", "count": 5}}})").as_object();
    // Slot 9 wins over slot 7 although it comes later in the bag, because its potion restores
    // more.
    EXPECT_EQ(tab->spn_hp_slot(), 9);
    // The stack is taken straight out of the client's inventory, with no update_inventory() and no
    // turn, so the next answer has to come from the bag as it is at that moment.
    ws().inventory["bag"].as_object().erase("9");
    EXPECT_EQ(tab->spn_hp_slot(), 7);  // computed anew at every call
    EXPECT_EQ(tab->spn_mp_slot(), -1);
    // A tab without a client must still answer, with the same -1 that means no potion was found.
    RecordingProtectionTab bare(nullptr, {});
    EXPECT_EQ(bare.spn_vigor_slot(), -1);
}

TEST_F(ProtectionTabTest, EveryChangeOfTheRecordReachesTheClientOncePerTurn) {
    // Lets work left over from the set-up finish first, so that it is not counted among the
    // transfers below.
    turn();
    const int before = transfers;
    // A key press and a click go through the widgets as a user's edits do, which is what makes
    // them count as changes to be saved.
    QTest::keyClick(tab->ui.spn_hp, Qt::Key_Up);
    tab->ui.chk_mp->click();
    EXPECT_EQ(transfers, before);  // never inside the widget's signal
    turn();
    EXPECT_EQ(transfers, before + 1);
    // Saves are counted per edit, while the two edits share one transfer to the client.
    EXPECT_EQ(saves, 2);
    // The qualified name calls the SectionPage version directly. The restored threshold still has
    // to reach the client, hence one more transfer.
    tab->settings::SectionPage::apply_settings(js(R"({"hp_threshold": 20})"));
    turn();
    EXPECT_EQ(transfers, before + 2);
    EXPECT_EQ(saves, 2);  // a restore is no edit
}

TEST_F(ProtectionTabTest, EveryFixedTextHasItsTranslations) {
    QStringList alike;
    // Scroll names come from the catalogue, not from the translated texts, so they may read the
    // same in each language. The names listed below are excused in the same way.
    for (const ScrollCatalogEntry& e : tab->scroll_catalog()) alike << e.name;
    for (const char* n : {"HP / MP", "Vigor", "Herb", "X-Large", "HP Pot", "MP Pot", "Vigor Pot", "Universal Pill",
                          "Purification Pill", "Grass of Life", "HGP Recovery Potion", "Universal Pill (Small)",
                          "Universal Pill (Medium)", "Universal Pill (Large)", "Special Universal Pill (Small)",
                          "Special Universal Pill (Medium)", "Purification Pill (Small)", "Purification Pill (Medium)",
                          "Purification Pill (Large)", "Purification Pill (X-Large)", "Recovery Kit (Small)",
                          "Recovery Kit (Large)", "Recovery Kit (X-Large)", "Abnormal Pill (Small)",
                          "Abnormal Pill (Large)"})
        alike << QString::fromUtf8(n);
    // Comparing with an empty list, rather than checking for emptiness, makes a failure print the
    // texts concerned.
    EXPECT_EQ(untranslated_sources(tab.get(), alike), QStringList());
}

// The lines the page writes after it is built (revive status and count,
// the resurrection scrolls in the bag, the plan's cells, the units of the
// spin boxes) follow a switch there and back with their last figures.
TEST_F(ProtectionTabTest, WrittenLinesFollowTheLanguage) {
    apply_language(tab.get(), "en");
    tab->set_revive_status("Bekleniyor", {});
    ProtectionInputs& in = *tab;
    in.update_revive_scroll_used(3);
    tab->update_inventory(js(R"({"bag": {"0": {"itemId": "res_scroll_01", "count": 4}}})").as_object());
    turn();
    EXPECT_EQ(tab->ui.lbl_res_scroll_used->text(), "Used: 3");
    EXPECT_EQ(tab->ui.spn_revive_wait_sec->suffix(), " s");
    struct Step {
        const char* lang;
        const char* used;
        const char* wait_suffix;
    } steps[] = {{"es", "Usado: 3", " s"}, {"tr", "Kullanılan: 3", " sn"}, {"en", "Used: 3", " s"}};
    // The figure 3 was written once, before the loop. Each switch has to rebuild the line from it,
    // which works only if the number is kept apart from the finished text.
    for (const Step& st : steps) {
        apply_language(tab.get(), st.lang);
        EXPECT_EQ(tab->ui.lbl_res_scroll_used->text(), st.used) << st.lang;
        EXPECT_EQ(tab->ui.spn_revive_wait_sec->suffix(), st.wait_suffix) << st.lang;
        EXPECT_EQ(stale_texts(tab.get()), QStringList()) << st.lang;
        EXPECT_EQ(untracked_texts(tab.get()), QStringList()) << st.lang;
    }
    // The loop passes through Turkish and ends in English, so a Turkish word here would mean that
    // the line was not renewed by the last switch.
    EXPECT_FALSE(tab->ui.lbl_res_scroll_bag->text().contains(QStringLiteral("Çantada"))) << tab->ui.lbl_res_scroll_bag->text().toStdString();
    apply_language(nullptr, "tr");
}

}  // namespace
}  // namespace orvex::test
