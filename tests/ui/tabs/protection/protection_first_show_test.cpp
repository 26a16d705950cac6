// The protection tab's pages are built at their first show, from the tab's
// fields and kept labels: what happens before (a restored record, counts,
// status lines, a language or theme switch) is what the pages show then;
// the engine and the record never wait for them; building writes no edit.

#include "tests/ui/tabs/protection/protection_tab_fixture.h"

#include <QTabWidget>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <functional>

#include "core/world/qjson.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/page_sight.h"
#include "ui/tabs/protection/consumable_counts.h"
#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/training/training_counts.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

class ProtectionFirstShow : public ProtectionTabFixture {
protected:
    ProtectionFirstShow() { make(/*built=*/false); }
    ~ProtectionFirstShow() override {
        apply_language(nullptr, "tr");
        _set_current_theme(false);
    }
    // The user opens the tab and each of its pages in turn.
    void open_every_page() {
        tab->resize(1000, 800);
        tab->show();
        for (int i = 0; i < tab->ui.tabs->count(); ++i) {
            tab->ui.tabs->setCurrentIndex(i);
            turn();
        }
    }
    int widgets() const { return int(tab->findChildren<QWidget*>().size()); }
};

TEST_F(ProtectionFirstShow, NoPageIsBuiltBeforeItsFirstShowAndEachIsBuiltAtIts) {
    EXPECT_LT(widgets(), 40);
    for (const char* n : {"chk_hp", "lbl_scroll_summary", "chk_accept_revive", "tbl_town_plan"})
        EXPECT_EQ(tab->named(QString::fromLatin1(n)), nullptr) << n;
    tab->resize(1000, 800);
    tab->show();  // the potions page is the current one
    turn();
    EXPECT_NE(tab->ui.chk_hp, nullptr);
    EXPECT_EQ(tab->ui.lbl_scroll_summary, nullptr);
    EXPECT_EQ(tab->ui.tbl_town_plan, nullptr);
    tab->ui.tabs->setCurrentIndex(3);
    turn();
    EXPECT_NE(tab->ui.tbl_town_plan, nullptr);
    EXPECT_EQ(tab->ui.chk_accept_revive, nullptr);
    open_every_page();
    EXPECT_GT(widgets(), 250);
    // Building is no edit: nothing saved, and the record is as before.
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(lines.isEmpty());
}

// Each case: what happens before the pages are first shown, what the
// engine and the record read then, and what the pages show once opened.
TEST_F(ProtectionFirstShow, WhatHappensBeforeTheFirstShowIsWhatThePagesShow) {
    ScopedItemDefinitions defs(R"({"hp_potion_05": {"name": "HP XL", "cooldownGroup": "hp", "restoreHp": 1200}})");
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> engine;  // before the show
        std::function<void()> shown;   // after it
    };
    const Case cases[] = {
        {"a record restored",
         [this] {
             tab->settings::SectionPage::apply_settings(js(
                 R"({"hp_threshold": 33, "mp_enabled": false, "pet_cure_mode": "cos_cure_all_01",
                     "buy_hp_enabled": true, "buy_hp_item": "hp_potion_02", "buy_hp_qty": 5000,
                     "ret_method": "teleport", "revive_wait_sec": 300, "auto_scrolls": [], "ret_dur": true})"));
         },
         [this] {
             const ProtectionInputs& in = *tab;
             EXPECT_EQ(in.spn_hp(), 33);
             EXPECT_FALSE(in.chk_mp());
             EXPECT_EQ(in.cmb_pet_cure(), "cos_cure_all_01");
             EXPECT_EQ(in.cmb_ret_method(), "teleport");
             EXPECT_EQ(in.spn_revive_wait_sec(), 300.0);
             EXPECT_TRUE(in.chk_ret_dur());
             const bj::object rec = tab->get_settings().as_object();
             EXPECT_EQ(rec.at("buy_hp_qty"), bj::value(2000));  // clamped as the spin box does
             EXPECT_EQ(rec.at("buy_hp_item"), bj::value("hp_potion_02"));
             EXPECT_EQ(rec.at("auto_scrolls"), bj::value(bj::array()));
         },
         [this] {
             const auto& ui = tab->ui;
             EXPECT_EQ(ui.spn_hp->value(), 33);
             EXPECT_FALSE(ui.chk_mp->isChecked());
             EXPECT_EQ(ui.cmb_pet_cure->currentData().toString(), "cos_cure_all_01");
             EXPECT_TRUE(ui.chk_buy[0]->isChecked());
             EXPECT_EQ(ui.spn_buy_qty[0]->value(), 2000);
             EXPECT_EQ(ui.cmb_ret_method->currentData().toString(), "teleport");
             EXPECT_EQ(ui.spn_revive_wait_sec->value(), 300);
             for (const ScrollCatalogEntry& e : tab->scroll_catalog()) EXPECT_FALSE(tab->scroll_check(e.id)->isChecked());
             EXPECT_EQ(ui.tbl_town_plan->item(0, 0)->text(), "✅ Aktif");
             EXPECT_EQ(ui.tbl_town_plan->item(0, 2)->text(), "Küçük (Small)");
             EXPECT_EQ(ui.tbl_town_plan->item(0, 3)->text(), "0 / 2,000 (+2,000)");
         }},
        {"counts and status lines",
         [this] {
             // The client's bag: each showing counts it again, and finds
             // nothing new.
             ws().inventory = js(R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 1250},
                                             "1": {"itemId": "res_scroll_01", "count": 2}}})")
                                  .as_object();
             tab->update_inventory();
             turn();
             tab->set_revive_status(SourceText(QStringLiteral("Canlandı")), QStringLiteral("#4ADE80"));
             tab->update_revive_scroll_used(3);
             tab->_on_stop_town_loop();
         },
         [this] {
             ASSERT_TRUE(tab->last_supply_counts());
             EXPECT_EQ(tab->last_supply_counts()->value("hp"), 1250);
         },
         [this] {
             const auto& ui = tab->ui;
             EXPECT_EQ(ui.lbl_hp_count->text(), "(1,250)");
             EXPECT_EQ(ui.lbl_hp_count->styleSheet(), protection::GREEN_COUNT_STYLE);
             EXPECT_EQ(ui.lbl_mp_count->text(), "(0)");
             EXPECT_EQ(ui.lbl_res_scroll_bag->text(), "📜 Çantada: 2 adet");
             EXPECT_EQ(ui.lbl_revive_live_status->text(), "Durum: Canlandı");
             EXPECT_TRUE(ui.lbl_revive_live_status->styleSheet().startsWith("color: #4ADE80;"));
             EXPECT_EQ(ui.lbl_res_scroll_used->text(), "Kullanılan: 3");
             EXPECT_EQ(ui.lbl_town_loop_status->text(), "Durum: ⏹️ Durduruldu");
             EXPECT_EQ(ui.tbl_town_plan->item(0, 3)->text(), "1,250 / 200");
             EXPECT_TRUE(ui.lbl_scroll_summary->text().startsWith("Toplam ")) << ui.lbl_scroll_summary->text().toStdString();
         }},
        {"a language switch",
         [this] {
             tab->set_revive_status(SourceText(QStringLiteral("Canlandı")), {});
             apply_language(tab.get(), "en");
         },
         [] {},
         [this] {
             EXPECT_NE(tab->ui.chk_hp->text(), "HP'yi otomatik kullan");
             EXPECT_NE(tab->ui.lbl_revive_live_status->text(), "Durum: Canlandı");
             EXPECT_EQ(tab->ui.spn_revive_wait_sec->suffix(), " s");
             EXPECT_EQ(stale_texts(tab.get()), QStringList());
             EXPECT_EQ(untracked_texts(tab.get()), QStringList());
         }},
        {"a theme switch",
         [this] {
             ws().inventory = js(R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 3}}})").as_object();
             tab->update_inventory();
             turn();
             _set_current_theme(true);
             tab->on_theme_changed(true);
         },
         [] {},
         [this] {
             // In the light look's colours (a theme pass over the window may
             // have written the sheet again without its spaces).
             const QString shown = tab->ui.lbl_hp_count->styleSheet().remove(' ');
             EXPECT_EQ(shown, training::live_style(protection::GREEN_COUNT_STYLE).remove(' '));
             EXPECT_NE(shown, QString::fromLatin1(protection::GREEN_COUNT_STYLE).remove(' '));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apply_language(nullptr, "tr");
        _set_current_theme(false);
        ws().inventory = bj::object();
        make(/*built=*/false);
        saves = 0;
        c.before();
        turn();
        const bj::value before_show = tab->get_settings();
        c.engine();
        EXPECT_EQ(tab->ui.chk_hp, nullptr);
        open_every_page();
        c.shown();
        // The show changed no value: the record saved now is the one of before.
        EXPECT_EQ(tab->get_settings(), before_show);
        EXPECT_EQ(saves, 0);
    }
}

// After the show the widgets are the fields' editors: an edit reaches the
// engine in the same turn, the record, the save and the client's copy.
TEST_F(ProtectionFirstShow, AnEditAfterTheShowReachesTheEngineTheRecordAndTheClient) {
    open_every_page();
    const int sent = transfers;
    struct Edit {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> engine_sees;
        const char* key;
        bj::value stored;
    };
    const Edit edits[] = {
        {"spin", [&] { QTest::keyClick(tab->ui.spn_hp, Qt::Key_Up); }, [&] { return tab->spn_hp() == 51; },
         "hp_threshold", bj::value(51)},
        {"check", [&] { tab->ui.chk_ret_bag->click(); }, [&] { return !tab->chk_ret_bag(); }, "ret_bag", bj::value(false)},
        {"combo", [&] { tab->ui.cmb_buy[9]->setCurrentIndex(1); }, [&] { return tab->cmb_buy_ammo() == "bolt_01"; },
         "buy_ammo_item", bj::value("bolt_01")},
        {"preset", [&] { tab->ui.btn_wait_presets[2]->click(); }, [&] { return tab->spn_revive_wait_sec() == 600.0; },
         "revive_wait_sec", bj::value(600)},
    };
    int n = 0;
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        e.edit();
        EXPECT_TRUE(e.engine_sees());
        EXPECT_EQ(tab->get_settings().as_object().at(e.key), e.stored);
        turn();
        EXPECT_EQ(saves, ++n);
        EXPECT_EQ(transfers, sent + n);
    }
    const ScrollCatalogEntry* first = tab->scroll_catalog().empty() ? nullptr : &tab->scroll_catalog().front();
    if (!first) return;
    const bool was = tab->scroll_check(first->id)->isChecked();
    tab->scroll_check(first->id)->click();
    const bj::array& ids = tab->get_settings().as_object().at("auto_scrolls").as_array();
    EXPECT_EQ(std::find(ids.begin(), ids.end(), bj::value(to_json_string(first->id))) != ids.end(), !was);
}

}  // namespace
}  // namespace orvex::test
