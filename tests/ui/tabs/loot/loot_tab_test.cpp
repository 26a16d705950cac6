// The pick-up filter tab offscreen: its start state and record, clicks on
// check cells and bulk buttons, keys in the search field, the filters in a
// translated window, the fixed widths of the text columns, the settings
// record both ways, the change notifications, the pet sync against a
// loopback peer, the engine's questions through the tab, and its texts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <boost/json.hpp>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/theme/theme_colors.h"
#include "tests/action_harness.h"
#include "tests/ui/tabs/loot/loot_clicks.h"
#include "tests/ui/tabs/loot/loot_fixture.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "tests/ui/contrast_probe.h"
#include "tests/ui/scoped_look.h"
#include "ui/theme.h"
#include "ui/tabs/loot/loot_cell_delegate.h"
#include "ui/tabs/loot/loot_header_view.h"
#include "ui/tabs/loot/loot_summary_label.h"
#include "ui/tabs/loot/loot_tab.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

const char* const FILE_JSON = R"J({"items": {
    "hp_potion_05": {"name": "Vitality Draught (XL)", "type": "consumable", "reqLevel": 40},
    "elixir_weapon_01": {"name": "Weapon Elixir", "type": "elixir"},
    "sun_blade": {"name": "Sun Blade", "type": "weapon", "seal": "gold", "degree": 9, "race": "chinese"},
    "bronze_robe": {"name": "Bronze Robe", "type": "armor", "seal": "bronze", "degree": 3, "race": "european"},
    "sword01": {"name": "Iron Sword", "type": "weapon", "degree": 1, "race": "chinese"},
    "armor_chest_01": {"name": "Leather Vest", "type": "armor", "degree": 1, "race": "chinese"},
    "ring_01": {"name": "Copper Ring", "type": "accessory", "degree": 1},
    "rune_01": {"name": "Old Rune", "type": "etc"}
}})J";

QStringList item_names(const LootCatalog& cat) {
    QStringList out;
    for (const LootItem& e : cat.all()) out << e.name;
    return out;
}

class LootTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        lang = get_language();
        set_language_code(QStringLiteral("tr"));
        // The summary's figures carry the dark look's colours; a light look
        // left by an earlier test would adapt them.
        _set_current_theme(false);
        make(nullptr);
    }
    void TearDown() override {
        tab.reset();
        set_language_code(lang);
    }
    void make(VavUvoWsClient* ws) {
        tab.reset();
        TabHooks hooks;
        const auto ask = [this](const SourceText& title, const SourceText& text) {
            asked << title.turkish() + "|" + text.turkish();
            // What the engine's ticks, which run under an open question, read.
            sell_on_while_asked << tab->chk_sell_junk();
            return answer;
        };
        tab = std::make_unique<LootTab>(ws, hooks, nullptr,
                                        LootTab::Sources{cat, [](const QString&) { return QPixmap(); }, ask});
        tab->attach_settings("loot", [this](const QString& l) { lines << l; }, [this] { ++changes; });
        tab->resize(1100, 700);
        tab->show();
        QApplication::processEvents();
    }
    QStringList listed() const {
        QStringList out;
        for (const LootItem* e : tab->model()->get_filtered()) out << e->id;
        return out;
    }
    QPushButton* button(const char* name) const { return tab->findChild<QPushButton*>(QLatin1String(name)); }
    int row_of(const char* id) const { return loot_row_of(*tab->model(), id); }
    void click_check(const char* id, int col) { click_loot_check(tab->tbl_items, *tab->model(), id, col); }
    void choose(QComboBox* c, const QVariant& data) { c->setCurrentIndex(c->findData(data)); }
    bj::object record() const { return tab->get_settings().as_object(); }
    LootRule rule(const char* id) const { return tab->get_item_rule(QLatin1String(id)); }

    QString lang;
    std::shared_ptr<const LootCatalog> cat = catalog_of(FILE_JSON);
    std::unique_ptr<LootTab> tab;
    QStringList lines;
    int changes = 0;
    QStringList asked;  // "title|text" of each question
    QList<bool> sell_on_while_asked;
    bool answer = false;
};

TEST_F(LootTabTest, ANewTabListsEveryItemWithItsSwitchesAndGivesTheDefaultRecord) {
    for (QCheckBox* b : {tab->chk_gold, tab->chk_sos, tab->chk_elixir, tab->chk_stones, tab->chk_pots,
                         tab->chk_quest, tab->chk_use_pet})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_FALSE(tab->chk_equip->isChecked());
    EXPECT_EQ(tab->cmb_pet_scope->currentData().toString(), "own");
    EXPECT_TRUE(tab->edt_search->text().isEmpty());
    for (QComboBox* c : {tab->cmb_category, tab->cmb_degree, tab->cmb_race, tab->cmb_seal, tab->cmb_action_filter})
        EXPECT_EQ(c->currentIndex(), 0);
    EXPECT_EQ(tab->cmb_category->count(), 12);
    ASSERT_EQ(tab->cmb_degree->count(), 13);
    EXPECT_EQ(tab->cmb_degree->itemData(0).toInt(), -1);
    EXPECT_EQ(tab->cmb_degree->itemText(11), "11 DG");
    EXPECT_EQ(tab->cmb_degree->itemData(12).toInt(), 0);
    EXPECT_EQ(tab->model()->rowCount(), int(cat->size()));
    EXPECT_TRUE(tab->lbl_summary->text().startsWith("Toplam: <b>8</b> VavUVO Eşyası  |  Listelenen: <b style='color:#38BDF8;'>8</b>"));
    for (const char* name : {"chk_gold", "cmb_pet_scope", "edt_search", "tbl_items", "lbl_summary", "gb_quick",
                             "btn_sync_pet", "btn_reset", "cmb_action_filter"})
        EXPECT_NE(tab->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(bj::serialize(tab->get_settings()),
              R"({"gold":true,"sos":true,"equip":false,"elixir":true,"stones":true,"pots":true,"quest":true,)"
              R"("use_pet":true,"sell_junk":false,"auto_bank":false,"pet_scope":"own","item_rules":{}})");
    EXPECT_FALSE(tab->chk_sell_junk());
    EXPECT_FALSE(tab->chk_auto_bank());
    EXPECT_EQ(tab->ws(), nullptr);
    tab->_on_sync_pet_settings();  // no client: nothing, no line
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(LootTabTest, ClicksOnCheckCellsWriteTheRuleAndARuleEqualToTheDefaultIsNotStored) {
    click_check("sword01", 4);
    EXPECT_EQ(rule("sword01"), (LootRule{true, false, false, false}));
    EXPECT_EQ(record().at("item_rules"), bj::parse(R"({"sword01":{"char":true,"pet":false,"store":false,"sell":false}})"));
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(tab->lbl_summary->text().contains("🧍 Karakter: <b>5</b>"));
    click_check("sword01", 4);
    EXPECT_EQ(rule("sword01"), (LootRule{false, false, false, false}));
    EXPECT_EQ(tab->rules().size(), 1u);  // kept, equal to the default
    EXPECT_TRUE(record().at("item_rules").as_object().empty());
    // The sealed blade's sell box stays clear.
    tab->box_sell_junk->setChecked(true);
    click_check("sun_blade", 7);
    EXPECT_FALSE(rule("sun_blade").sell);
}

TEST_F(LootTabTest, TheBagSwitchesStartOffAndWhileOffTheirColumnAndBulkButtonAreNotInEffect) {
    LootItemTableModel* m = tab->model();
    const QModelIndex sword = m->index(row_of("sword01"), 0);
    const auto enabled = [&](int col) { return bool(m->flags(sword.siblingAtColumn(col)) & Qt::ItemIsEnabled); };
    const auto tip = [&](int col) { return m->headerData(col, Qt::Horizontal, Qt::ToolTipRole).toString(); };
    QPushButton* store = button("btn_bulk_store_on");
    QPushButton* sell = button("btn_bulk_sell_on");
    struct State {
        bool bank, sell;
    };
    for (const State st : {State{false, false}, State{true, false}, State{false, true}, State{true, true}}) {
        SCOPED_TRACE(std::to_string(st.bank) + std::to_string(st.sell));
        tab->box_auto_bank->setChecked(st.bank);
        tab->box_sell_junk->setChecked(st.sell);
        EXPECT_EQ(tab->chk_auto_bank(), st.bank);
        EXPECT_EQ(tab->chk_sell_junk(), st.sell);
        EXPECT_TRUE(enabled(4) && enabled(5));
        EXPECT_EQ(enabled(6), st.bank);
        EXPECT_EQ(enabled(7), st.sell);
        EXPECT_EQ(store->isEnabled(), st.bank);
        EXPECT_EQ(sell->isEnabled(), st.sell);
        EXPECT_EQ(tip(6).isEmpty(), st.bank);
        EXPECT_EQ(tip(7).isEmpty(), st.sell);
        EXPECT_EQ(store->toolTip(), st.bank ? QString() : render(LootItemTableModel::not_in_effect_reason(6)));
        EXPECT_EQ(sell->toolTip(), st.sell ? QString() : render(LootItemTableModel::not_in_effect_reason(7)));
        EXPECT_EQ(m->data(sword.siblingAtColumn(7), Qt::ToolTipRole).toString().isEmpty(), st.sell);
    }
    // A click on a column out of effect changes no rule; the rules stored
    // for it stay as they are.
    tab->box_sell_junk->setChecked(false);
    tab->box_auto_bank->setChecked(false);
    click_check("sword01", 7);
    click_check("sword01", 6);
    EXPECT_EQ(rule("sword01"), (LootRule{false, false, false, false}));
    tab->apply_settings(bj::parse(R"({"item_rules": {"sword01": {"sell": true}}})"));
    EXPECT_TRUE(rule("sword01").sell);
    EXPECT_EQ(record().at("item_rules").at("sword01").at("sell"), bj::value(true));
    EXPECT_TRUE(asked.isEmpty());
}

// A bulk button whose switch is off is out of effect and looks it, in
// both looks: it is never drawn as the enabled one is.
TEST_F(LootTabTest, ABulkButtonOutOfEffectLooksDisabledInBothLooks) {
    ScopedLook look;
    answer = true;  // ticking sell asks first
    for (const bool light : {false, true}) {
        apply_app_theme(qApp, tab.get(), light ? QStringLiteral("light") : QStringLiteral("dark"));
        QApplication::processEvents();
        for (const auto& [box, name] : {std::pair{tab->box_auto_bank, "btn_bulk_store_on"},
                                        std::pair{tab->box_sell_junk, "btn_bulk_sell_on"}}) {
            QPushButton* bulk = button(name);
            const auto drawn = [&](bool on) {
                box->setChecked(on);
                QApplication::processEvents();
                return bulk->grab().toImage();
            };
            const TextReading enabled = read_area(drawn(true), bulk->rect());
            const TextReading disabled = read_area(drawn(false), bulk->rect());
            EXPECT_FALSE(bulk->isEnabled());
            EXPECT_TRUE(enabled.fg != disabled.fg || enabled.bg != disabled.bg)
                << name << (light ? " light" : " dark") << ": " << enabled.fg.name().toStdString() << " on "
                << enabled.bg.name().toStdString();
        }
    }
}

// The summary counts an item as going to storage or sale only while that
// switch is on; while it is off the figure is "—" (not in effect, like its
// column) and the label's tool tip says why.
TEST_F(LootTabTest, TheSummaryCountsStorageAndSaleOnlyWhileTheirSwitchIsOn) {
    tab->apply_settings(bj::parse(R"({"item_rules": {"sword01": {"store": true, "sell": true},
                                                     "ghost_item": {"store": true}}})"));
    struct Case {
        bool bank, sell;
        const char* store_fig;
        const char* sell_fig;
        std::vector<int> why;  // the columns whose reason the tool tip gives
    } cases[] = {
        {false, false, "—", "—", {6, 7}},
        {true, false, "1", "—", {7}},
        {false, true, "—", "1", {6}},
        {true, true, "1", "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bank) + std::to_string(c.sell));
        tab->box_auto_bank->setChecked(c.bank);
        tab->box_sell_junk->setChecked(c.sell);
        const QString t = tab->lbl_summary->text();
        EXPECT_TRUE(t.contains(QStringLiteral("🏦 Depo: <b style='color:#4ADE80;'>%1</b>").arg(QString::fromUtf8(c.store_fig))))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("💰 Sat: <b style='color:#FBBF24;'>%1</b>").arg(QString::fromUtf8(c.sell_fig))))
            << t.toStdString();
        const QString tip = tab->lbl_summary->toolTip();
        for (int col : {6, 7}) {
            const bool named = std::find(c.why.begin(), c.why.end(), col) != c.why.end();
            EXPECT_EQ(tip.contains(render(LootItemTableModel::not_in_effect_reason(col))), named) << col;
        }
        EXPECT_EQ(tip.isEmpty(), c.why.empty());
        // In another language too.
        apply_language(tab.get(), QStringLiteral("en"));
        EXPECT_EQ(tab->lbl_summary->toolTip().isEmpty(), c.why.empty());
        if (!c.why.empty()) {
            EXPECT_TRUE(tab->lbl_summary->toolTip().startsWith(QStringLiteral("Not in effect")))
                << tab->lbl_summary->toolTip().toStdString();
        }
        apply_language(tab.get(), QStringLiteral("tr"));
    }
}

TEST_F(LootTabTest, TheBagSwitchesRoundTripTheirKeysAndAnOlderRecordLeavesThemOff) {
    tab->apply_settings(bj::parse(R"({"sell_junk": true, "auto_bank": "TRUE"})"));
    EXPECT_TRUE(tab->chk_sell_junk());
    EXPECT_TRUE(tab->chk_auto_bank());
    EXPECT_TRUE(asked.isEmpty());  // a stored switch is no tick
    EXPECT_EQ(record().at("sell_junk"), bj::value(true));
    EXPECT_EQ(record().at("auto_bank"), bj::value(true));
    // Not a switch value: the widget kept, the reader's line.
    tab->apply_settings(bj::parse(R"({"sell_junk": "yes", "auto_bank": 1})"));
    EXPECT_TRUE(tab->chk_sell_junk());
    EXPECT_TRUE(lines.contains(settings::unreadable_setting_line("loot", "sell_junk").turkish()));
    // A record written before the switches existed.
    tab->apply_settings(bj::parse(R"({"gold": true})"));
    EXPECT_FALSE(tab->chk_sell_junk());
    EXPECT_FALSE(tab->chk_auto_bank());
    // Not a record: the defaults, off.
    tab->box_auto_bank->setChecked(true);
    tab->apply_settings(bj::parse("[1]"));
    EXPECT_FALSE(tab->chk_auto_bank());
}

TEST_F(LootTabTest, TickingSellAsksFirstNamingTheStacksThatGo) {
    VavUvoWsClient ws;
    make(&ws);
    // Ruled "sell": the sword (by hand), the sealed blade (a stored rule the
    // table would not take) and a nameless rune by its name; the potion not.
    tab->rules().insert_or_assign(QStringLiteral("sword01"), LootRule{false, false, false, true});
    tab->rules().insert_or_assign(QStringLiteral("sun_blade"), LootRule{false, false, false, true});
    tab->rules().insert_or_assign(QStringLiteral("rune_01"), LootRule{false, false, false, true});
    ws.inventory = bj::object{{"bag", bj::parse(R"({"0": {"itemId": "sword01", "qty": 1},
        "1": {"itemId": "sun_blade", "seal": "gold"}, "2": {"itemId": "hp_potion_05", "qty": 50},
        "3": {"name": "Old Rune"}, "4": {"itemId": "sword01", "qty": 1}, "5": "empty"})")}};
    EXPECT_EQ(tab->sellable_stacks(), 3);
    // No: the switch stays off.
    answer = false;
    tab->box_sell_junk->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Otomatik Satış|Çantadaki 3 yığın 'Sat' işaretli")) << asked[0].toStdString();
    EXPECT_FALSE(tab->chk_sell_junk());
    EXPECT_EQ(record().at("sell_junk"), bj::value(false));
    // Yes: on; unticking asks nothing.
    answer = true;
    tab->box_sell_junk->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(tab->chk_sell_junk());
    EXPECT_EQ(record().at("sell_junk"), bj::value(true));
    // Not in effect while either question was open.
    EXPECT_EQ(sell_on_while_asked, (QList<bool>{false, false}));
    tab->box_sell_junk->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(tab->chk_sell_junk());
    // The store switch asks nothing.
    tab->box_auto_bank->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(tab->chk_auto_bank());
}

TEST_F(LootTabTest, ACategorySwitchSaysItRulesItemsWithoutTheirOwnRuleAndOffersToClearThem) {
    EXPECT_TRUE(tab->chk_pots->text().endsWith("(kendi kuralı olmayanlar)"));
    EXPECT_FALSE(tab->chk_pots->toolTip().isEmpty());
    EXPECT_FALSE(tab->chk_gold->text().contains("kendi kuralı"));  // gold decides the gold drop alone
    // No: the potion keeps its ticks; the switch is off all the same.
    answer = false;
    tab->chk_pots->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("işaretli 1 eşyanın (\"🧪 Pot & İksirler\")"))
        << asked[0].toStdString();
    EXPECT_FALSE(tab->chk_pots->isChecked());
    EXPECT_EQ(rule("hp_potion_05"), (LootRule{true, true, false, false}));
    // Yes: the category's pick-up ticks go, its other ticks and the other
    // categories stay; the rules keep their stored form.
    tab->chk_pots->click();
    EXPECT_EQ(asked.size(), 1);  // turning on asks nothing
    tab->box_sell_junk->setChecked(true);
    click_check("hp_potion_05", 7);
    answer = true;
    tab->chk_pots->click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(rule("hp_potion_05"), (LootRule{false, false, false, true}));
    EXPECT_EQ(rule("elixir_weapon_01"), (LootRule{true, true, false, false}));
    EXPECT_EQ(record().at("item_rules"),
              bj::parse(R"({"hp_potion_05":{"char":false,"pet":false,"store":false,"sell":true}})"));
    // Nothing of the category left to pick up: no question.
    tab->chk_pots->click();
    tab->chk_pots->click();
    EXPECT_EQ(asked.size(), 2);
    // The sealed items answer to their own switch.
    tab->chk_sos->click();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[2].contains(" 2 eşyanın")) << asked[2].toStdString();
    EXPECT_FALSE(rule("sun_blade").char_ || rule("sun_blade").pet || rule("bronze_robe").char_);
    EXPECT_EQ(rule("sword01"), (LootRule{false, false, false, false}));
}

TEST(LootSwitchItems, EachCategorySwitchNamesItsCatalogueItems) {
    const auto cat = catalog_of(FILE_JSON);
    const struct {
        const char* sw;
        QStringList ids;
    } cases[] = {
        {"sos", {"sun_blade", "bronze_robe"}},
        {"elixir", {"elixir_weapon_01"}},
        {"stones", {}},
        {"pots", {"hp_potion_05"}},
        {"equip", {"sword01", "armor_chest_01", "ring_01"}},
        {"quest", {"rune_01"}},
        {"gold", {}},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const LootItem* e : switch_items(*cat, QString::fromLatin1(c.sw))) got << e->id;
        got.sort();
        QStringList want = c.ids;
        want.sort();
        EXPECT_EQ(got, want) << c.sw;
    }
}

TEST_F(LootTabTest, KeysInTheSearchAndTheFiltersNarrowTheTableInATranslatedWindow) {
    apply_language(tab.get(), QStringLiteral("en"));
    QTest::keyClicks(tab->edt_search, QStringLiteral("ELIX"));
    EXPECT_EQ(listed(), QStringList{"elixir_weapon_01"});
    tab->edt_search->clear();
    QTest::keyClicks(tab->edt_search, QStringLiteral("   "));
    EXPECT_EQ(listed().size(), int(cat->size()));
    tab->edt_search->clear();
    // Shown in English, chosen by data.
    EXPECT_NE(tab->cmb_category->itemText(2), "Zırh");
    choose(tab->cmb_category, QStringLiteral("Zırh"));
    EXPECT_EQ(listed(), (QStringList{"bronze_robe", "armor_chest_01"}));
    tab->cmb_category->setCurrentIndex(0);
    EXPECT_EQ(listed().size(), int(cat->size()));
    choose(tab->cmb_degree, 0);
    EXPECT_EQ(listed(), (QStringList{"elixir_weapon_01", "hp_potion_05", "rune_01"}));
    tab->cmb_degree->setCurrentIndex(0);
    choose(tab->cmb_race, QString(""));
    EXPECT_EQ(listed(), (QStringList{"elixir_weapon_01", "hp_potion_05", "ring_01", "rune_01"}));
    tab->cmb_race->setCurrentIndex(0);
    choose(tab->cmb_seal, QString(""));
    EXPECT_EQ(listed().size(), 6);
    choose(tab->cmb_seal, QStringLiteral("gold"));
    EXPECT_EQ(listed(), QStringList{"sun_blade"});
    tab->cmb_seal->setCurrentIndex(0);
    // Switches and the scope filter nothing and save no filter.
    tab->chk_gold->setChecked(false);
    tab->cmb_pet_scope->setCurrentIndex(1);
    EXPECT_EQ(listed().size(), int(cat->size()));
    EXPECT_FALSE(record().contains("search"));
}

TEST_F(LootTabTest, BulkButtonsActOnTheListedRowsWhichStayListedUntilAFilterChanges) {
    choose(tab->cmb_action_filter, QStringLiteral("char"));
    const QStringList before = listed();
    EXPECT_EQ(before.size(), 4);
    const int changes_before = changes;
    button("btn_bulk_char_off")->click();
    EXPECT_EQ(listed(), before);
    EXPECT_TRUE(tab->lbl_summary->text().contains("🧍 Karakter: <b>0</b>"));
    EXPECT_GT(changes, changes_before);
    tab->cmb_action_filter->setCurrentIndex(0);
    choose(tab->cmb_action_filter, QStringLiteral("char"));
    EXPECT_TRUE(listed().isEmpty());
    tab->cmb_action_filter->setCurrentIndex(0);
    // "+Sat" skips the sealed items and clears store.
    tab->box_sell_junk->setChecked(true);
    tab->box_auto_bank->setChecked(true);
    button("btn_bulk_store_on")->click();
    button("btn_bulk_sell_on")->click();
    EXPECT_EQ(rule("sword01"), (LootRule{false, false, false, true}));
    EXPECT_EQ(rule("sun_blade"), (LootRule{false, true, true, false}));
    // The reset after a search touches only the listed items.
    QTest::keyClicks(tab->edt_search, QStringLiteral("sword"));
    button("btn_reset")->click();
    EXPECT_EQ(rule("sword01"), (LootRule{false, false, false, false}));
    EXPECT_EQ(rule("sun_blade"), (LootRule{false, true, true, false}));
    // "+Karakter" on rows whose default has char adds nothing to the record.
    tab->edt_search->clear();
    button("btn_reset")->click();
    choose(tab->cmb_category, QStringLiteral("Pot & İksir"));
    button("btn_bulk_char_on")->click();
    EXPECT_TRUE(record().at("item_rules").as_object().empty());
    choose(tab->cmb_category, QStringLiteral("Silah"));
    button("btn_bulk_char_on")->click();
    EXPECT_EQ(record().at("item_rules").as_object().size(), 1u);  // the plain sword only
}

TEST_F(LootTabTest, TheTextColumnsKeepFixedWidthsThatFitEveryLanguage) {
    QHeaderView* h = tab->tbl_items->horizontalHeader();
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Stretch);
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(h->sectionResizeMode(c), QHeaderView::Fixed) << c;
    for (int c = 4; c <= 7; ++c) EXPECT_EQ(h->sectionSize(c), 86) << c;
    const QFontMetrics fm = tab->tbl_items->fontMetrics();
    QStringList texts[3];
    for (const char* c : CATEGORY_LABELS) texts[0] << QString::fromUtf8(c);
    texts[1] << QStringLiteral("9 DG · Lv.40");
    for (const LabelPair& s : SEAL_LABELS) texts[2] << QString::fromUtf8(s.label);
    for (const char* lang : {"tr", "en", "ar", "vi", "es"})
        for (int i = 0; i < 3; ++i)
            for (const QString& t : texts[i])
                EXPECT_LE(fm.horizontalAdvance(tr(t, QLatin1String(lang))), h->sectionSize(i + 1)) << lang << " " << t.toStdString();
    const int widths[] = {h->sectionSize(1), h->sectionSize(2), h->sectionSize(3)};
    QTest::keyClicks(tab->edt_search, QStringLiteral("ir"));
    tab->edt_search->clear();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h->sectionSize(i + 1), widths[i]);
}

// The name and label columns draw from kept layouts: the table looks
// exactly as the default delegate draws it, a selected sealed row (with
// its emoji) and both themes included.
TEST_F(LootTabTest, TheLabelColumnsLookAsTheDefaultDelegateDrawsThem) {
    QTableView* t = tab->tbl_items;
    t->selectRow(row_of("sun_blade"));
    for (bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        _set_current_theme(light);
        tab->on_theme_changed(light);
        auto* kept = t->itemDelegateForColumn(2);
        ASSERT_NE(kept, nullptr);
        QApplication::processEvents();
        const QImage ours = t->viewport()->grab().toImage();
        const QImage ours_again = t->viewport()->grab().toImage();  // from the kept layouts
        for (int c = 0; c <= 3; ++c) t->setItemDelegateForColumn(c, nullptr);
        const QImage plain = t->viewport()->grab().toImage();
        for (int c = 0; c <= 3; ++c) t->setItemDelegateForColumn(c, kept);
        const auto* cells = dynamic_cast<const LootCellDelegate*>(kept);
        ASSERT_NE(cells, nullptr);
        EXPECT_GT(cells->cached_layouts(), 0u);  // it drew from its own layouts
        EXPECT_EQ(ours, plain);
        EXPECT_EQ(ours_again, plain);
    }
    _set_current_theme(false);
}

// The largest difference of one colour channel between two images of one
// size.
int channel_distance(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size()) return 256;
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// The check cells copy their marks from kept pixmaps and the header its
// sections: the cells look as the default delegate draws them (the marks'
// antialiased edges within a shade), ticked, unticked and selected, in
// both themes; a keystroke's model reset draws no header section anew,
// and the theme hook and a style change start the header again.
TEST_F(LootTabTest, TheCheckCellsAndTheHeaderAreCopiedFromKeptPixmaps) {
    QTableView* t = tab->tbl_items;
    t->selectRow(row_of("sun_blade"));
    auto* header = dynamic_cast<LootHeaderView*>(t->horizontalHeader());
    ASSERT_NE(header, nullptr);
    for (bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        _set_current_theme(light);
        tab->on_theme_changed(light);
        EXPECT_EQ(header->cached_sections(), 0u);
        QApplication::processEvents();
        auto* kept = t->itemDelegateForColumn(4);
        const auto* checks = dynamic_cast<const LootCheckDelegate*>(kept);
        ASSERT_NE(checks, nullptr);
        const QImage ours = t->viewport()->grab().toImage();
        EXPECT_GT(checks->cached_marks(), 0u);
        EXPECT_LE(checks->cached_marks(), 8u);  // a handful of looks for every cell
        for (int c = 4; c <= 7; ++c) t->setItemDelegateForColumn(c, nullptr);
        const QImage plain = t->viewport()->grab().toImage();
        for (int c = 4; c <= 7; ++c) t->setItemDelegateForColumn(c, kept);
        EXPECT_LE(channel_distance(ours, plain), 2);

        const QImage head = header->grab().toImage();
        const std::size_t sections = header->cached_sections();
        EXPECT_EQ(sections, std::size_t(LootItemTableModel::COLUMNS));
        QTest::keyClicks(tab->edt_search, QStringLiteral("o"));
        ASSERT_LT(tab->model()->rowCount(), int(cat->size()));
        EXPECT_EQ(header->grab().toImage(), head);
        EXPECT_EQ(header->cached_sections(), sections);
        tab->edt_search->clear();
    }
    header->setStyleSheet(QStringLiteral("QHeaderView::section { color: #FF0000; }"));
    EXPECT_EQ(header->cached_sections(), 0u);
    header->setStyleSheet(QString());
    _set_current_theme(false);
}

// The summary line is drawn from pieces, not as rich text, and looks like
// the rich-text label of its text: the same size, every word and figure
// starting where the rich text puts it, the figures in their colours.
TEST_F(LootTabTest, TheSummaryLooksLikeTheRichTextOfItsTextInEachLanguage) {
    tab->box_auto_bank->setChecked(true);
    tab->_apply_bulk_action(QStringLiteral("store"), true);  // four-figure counts and colours
    for (const char* lang : {"en", "tr"}) {
        SCOPED_TRACE(lang);
        apply_language(tab.get(), QLatin1String(lang));
        QApplication::processEvents();  // the page laid out for the new width
        QLabel* ours = tab->lbl_summary;
        EXPECT_TRUE(ours->text().startsWith(*lang == 'e' ? "Total: <b>8</b> VavUVO Items" : "Toplam: <b>8</b> VavUVO Eşyası"))
            << ours->text().toStdString();
        QLabel ref(ours->parentWidget());
        ref.setStyleSheet(ours->styleSheet());
        ref.setTextFormat(Qt::RichText);
        ref.setText(ours->text());
        ref.setGeometry(ours->geometry());
        ref.show();
        QApplication::processEvents();
        EXPECT_EQ(ours->sizeHint().height(), ref.sizeHint().height());
        // The document's ideal width rounds its own way; the page gives the
        // line its whole width in any case.
        EXPECT_NEAR(ours->sizeHint().width(), ref.sizeHint().width(), 4);
        const QImage a = ours->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage b = ref.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), b.size());
        const QRgb bg = b.pixel(b.width() / 2, 2);  // inside the border, above the text
        // Where each run of inked columns starts (runs apart by 3 or more
        // blank columns: the words and figures), and the rows with ink.
        const auto starts_of = [&](const QImage& img, std::optional<QColor> colour) {
            std::vector<int> starts;
            int blank = 99;
            for (int x = 2; x < img.width() - 2; ++x) {
                bool ink = false;
                for (int y = 2; y < img.height() - 2 && !ink; ++y) {
                    const QColor p(img.pixel(x, y));
                    ink = colour ? std::abs(p.red() - colour->red()) + std::abs(p.green() - colour->green()) +
                                           std::abs(p.blue() - colour->blue()) < 24
                                 : img.pixel(x, y) != bg;
                }
                if (ink && blank >= 3) starts.push_back(x);
                blank = ink ? 0 : blank + 1;
            }
            return starts;
        };
        for (const char* c : {"", "#38BDF8", "#4ADE80"}) {
            SCOPED_TRACE(c);
            const std::optional<QColor> colour = *c ? std::optional<QColor>(QColor(QLatin1String(c))) : std::nullopt;
            const std::vector<int> x = starts_of(a, colour), y = starts_of(b, colour);
            ASSERT_EQ(x.size(), y.size());
            ASSERT_FALSE(y.empty());
            for (std::size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(x[k], y[k], 1) << k;
        }
    }
}

TEST_F(LootTabTest, ApplyingARecordSetsWhatIsPresentAndKeepsUnknownIds) {
    const int changes_before = changes;
    tab->apply_settings(bj::parse(R"({"gold": 0, "equip": "TRUE", "pet_scope": "all",
        "item_rules": {"sword01": {"sell": "x"}, "ghost_item": {"char": true, "pet": 1}, "bad": [1], "num": 3},
        "zone_note": "kept"})"));
    EXPECT_EQ(changes, changes_before);  // applying is no edit
    EXPECT_FALSE(tab->chk_gold->isChecked());
    EXPECT_TRUE(tab->chk_equip->isChecked());
    EXPECT_EQ(tab->cmb_pet_scope->currentData().toString(), "all");
    EXPECT_EQ(rule("sword01"), (LootRule{false, false, false, true}));
    EXPECT_EQ(tab->rules().size(), 2u);
    const bj::object rec = record();
    EXPECT_EQ(rec.at("item_rules"),
              bj::parse(R"({"sword01":{"char":false,"pet":false,"store":false,"sell":true},)"
                        R"("ghost_item":{"char":true,"pet":true,"store":false,"sell":false}})"));
    EXPECT_EQ(rec.at("zone_note"), bj::value("kept"));
    // Marked for sale, but the sale switch is off: not counted.
    EXPECT_TRUE(tab->lbl_summary->text().contains("💰 Sat: <b style='color:#FBBF24;'>—</b>"));
    tab->box_sell_junk->setChecked(true);
    EXPECT_TRUE(tab->lbl_summary->text().contains("💰 Sat: <b style='color:#FBBF24;'>1</b>"));
    tab->box_sell_junk->setChecked(false);
    // A scope no entry carries, and switch keys alone: nothing else moves.
    tab->apply_settings(bj::parse(R"({"pet_scope": "nobody", "sos": false})"));
    EXPECT_EQ(tab->cmb_pet_scope->currentData().toString(), "all");
    EXPECT_FALSE(tab->chk_sos->isChecked());
    EXPECT_EQ(tab->rules().size(), 2u);
    // Wrong kinds: the record reader's line, the value unchanged.
    tab->apply_settings(bj::parse(R"({"item_rules": [1], "pet_scope": 5})"));
    EXPECT_EQ(tab->rules().size(), 2u);
    EXPECT_EQ(tab->cmb_pet_scope->currentData().toString(), "all");
    EXPECT_TRUE(lines.contains(settings::unreadable_setting_line("loot", "item_rules").turkish()));
    EXPECT_TRUE(lines.contains(settings::unreadable_setting_line("loot", "pet_scope").turkish()));
    // An empty rule table clears every override.
    tab->apply_settings(bj::parse(R"({"item_rules": {}})"));
    EXPECT_TRUE(tab->rules().empty());
    EXPECT_EQ(rule("sword01"), (LootRule{false, false, false, false}));
    // Not a record: kept aside, the defaults.
    for (const char* bad : {"[1, 2]", "\"loot\"", "null"}) {
        tab->chk_gold->setChecked(false);
        tab->apply_settings(bj::parse(bad));
        EXPECT_TRUE(tab->chk_gold->isChecked()) << bad;
        EXPECT_TRUE(tab->set_aside().has_value()) << bad;
    }
}

TEST_F(LootTabTest, EveryEditNotifiesTheSave) {
    struct Edit {
        const char* name;
        std::function<void()> run;
    } edits[] = {
        {"a switch", [&] { tab->chk_equip->toggle(); }},
        {"the scope", [&] { tab->cmb_pet_scope->setCurrentIndex(1); }},
        {"a check cell", [&] { click_check("rune_01", 5); }},
        {"a bulk action", [&] { button("btn_bulk_pet_on")->click(); }},
        {"the reset", [&] { button("btn_reset")->click(); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        const int before = changes;
        e.run();
        EXPECT_GT(changes, before);
    }
}

TEST_F(LootTabTest, PetOnlyItemsAreLeftOnlyForAGrabPetThatCollects) {
    VavUvoWsClient ws;
    make(&ws);
    tab->rules().insert_or_assign(QStringLiteral("ring_01"), LootRule{false, true, false, false});
    Entity ring;
    ring.entity_id = 9;
    ring.entity_type = QStringLiteral("drop");
    ring.name = QStringLiteral("Copper Ring");
    ring.item_id = ring.code_name = QStringLiteral("ring_01");
    EXPECT_TRUE(tab->should_char_pickup(ring));  // no "pet.state" yet
    ws.pet_state = bj::parse(R"({"id": 5, "active": true})").as_object();
    EXPECT_FALSE(tab->should_char_pickup(ring));
    ws.pet_state = bj::parse(R"({"id": 5, "active": false})").as_object();
    EXPECT_TRUE(tab->should_char_pickup(ring));
    ws.pet_state = bj::parse(R"({"id": 5})").as_object();
    EXPECT_FALSE(tab->should_char_pickup(ring));
    tab->chk_use_pet->setChecked(false);
    EXPECT_TRUE(tab->should_char_pickup(ring));
    // Gold by its switch, before the catalogue.
    Entity gold;
    gold.entity_id = 10;
    gold.name = QStringLiteral("Gold");
    EXPECT_TRUE(tab->should_char_pickup(gold));
    tab->chk_gold->setChecked(false);
    EXPECT_FALSE(tab->should_char_pickup(gold));
}

TEST(LootTabPetSync, SendsTheRecordOfTheSwitchesOrLogsThatItCannot) {
    const QString lang = get_language();
    set_language_code(QStringLiteral("tr"));
    ActionHarness h;
    LootTab tab(h.ws.get(), {}, nullptr, LootTab::Sources{catalog_of(FILE_JSON), [](const QString&) { return QPixmap(); }});
    for (QCheckBox* b : {tab.chk_gold, tab.chk_sos, tab.chk_elixir, tab.chk_stones, tab.chk_pots, tab.chk_equip})
        b->setChecked(false);
    tab.chk_use_pet->setChecked(false);
    tab.cmb_pet_scope->setCurrentIndex(1);
    h.take_logs();
    tab.findChild<QPushButton*>(QStringLiteral("btn_sync_pet"))->click();
    tab.findChild<QPushButton*>(QStringLiteral("btn_sync_pet"))->click();
    const auto sent = h.sent();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& f : sent) {
        EXPECT_EQ(f.type, "pet.settings");
        EXPECT_EQ(bj::serialize(f.data), R"({"grab":false,"scope":"all","gold":false,"sos":false,"elixirs":false,)"
                                         R"("stones":false,"potions":false,"equipment":false,"pet_items":true,"other":true})");
    }
    const QString ok = QStringLiteral("[🐾 Pet Filtresi] Toplama peti ayarları sunucuya uygulandı (pet.settings).");
    const auto logs = h.take_logs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), ok), 2);
    set_language_code(lang);
}

TEST_F(LootTabTest, EveryFixedTextHasItsTranslations) {
    // Item names are written alike in every language; the degree entries
    // ("9 DG") have their rows like every other text.
    EXPECT_EQ(untranslated_sources(tab.get(), item_names(*cat)), QStringList());
}

TEST_F(LootTabTest, TheDegreeEntriesAndTheItemTipsFollowEachLanguage) {
    EXPECT_EQ(texts_after_switches(tab.get(), {"en", "es", "en"}), QStringList());
    apply_language(tab.get(), "en");
    const int nine = tab->cmb_degree->findData(9);
    ASSERT_GE(nine, 0);
    EXPECT_EQ(tab->cmb_degree->itemText(nine), "DG 9");
    EXPECT_EQ(tab->cmb_degree->itemText(tab->cmb_degree->findData(11)), "DG 11");
    // Chosen by data in any language.
    choose(tab->cmb_degree, 9);
    EXPECT_EQ(listed(), QStringList{"sun_blade"});
    const QString tip = tab->model()->data(tab->model()->index(0, 0), Qt::ToolTipRole).toString();
    EXPECT_EQ(tip, "Sun Blade\nID: sun_blade | Type: weapon | Race: Chinese\nDegree: 9 DG | Min Lv: 1 | Sell: 0 Gold");
    apply_language(tab.get(), "tr");
    EXPECT_EQ(tab->cmb_degree->itemText(nine), "9 DG");
}

TEST_F(LootTabTest, TheThemeHookRepaintsWithoutRebuilding) {
    QTableView* before = tab->tbl_items;
    tab->on_theme_changed(true);
    tab->on_theme_changed(false);
    EXPECT_EQ(tab->tbl_items, before);
}

}  // namespace
