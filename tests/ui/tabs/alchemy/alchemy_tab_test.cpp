// The alchemy tab offscreen over an inventory the test holds and recorded
// requests on a fake clock: the fresh page and its defaults, the settings
// record through the reader, the grids (order, columns, borders, badges,
// the default stone, the filter line, a run keeping a vanished target, one
// rebuild per turn, none while hidden), the preview's no-target state and
// markup shown as typed, the runs carried out with the send gate, the take-
// off, the single step's state line, the bot's Stop, the bounded log and
// the translation check.

#include "ui/tabs/alchemy/alchemy_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QImage>
#include <QApplication>
#include <boost/json.hpp>
#include <algorithm>
#include <functional>
#include <optional>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/i18n/i18n.h"
#include "tests/ui/contrast_probe.h"
#include "tests/ui/layout_check.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/scoped_language.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/kept_lines_view.h"
#include "ui/theme.h"
#include "ui/window_translator.h"
#include "ui/tabs/alchemy/alchemy_slot_button.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

bj::object obj(std::string_view t) { return bj::parse(t).as_object(); }

struct Sent {
    QString what;
    std::string data;
};

class AlchemyTabTest : public ::testing::Test {
protected:
    AlchemyTabTest() { make_tab(); }

    // A fresh page over the test's inventory and requests.
    void make_tab() {
        set_language_code("tr");
        tab.reset();
        AlchemyTab::Hooks h;
        h.now = [this] { return clock; };
        h.gate = [this] { return gate_open; };
        h.inventory = [this]() -> const bj::object* { return &inv; };
        h.enhance_item = [this](const bj::value& s, const bj::value& k, const bj::value& e, const bj::value& p) {
            sent.push_back({"enhance", bj::serialize(bj::array{s, k, e, p})});
        };
        h.apply_stone = [this](const bj::value& s, const bj::value& k, const bj::value& st) {
            sent.push_back({"stone", bj::serialize(bj::array{s, k, st})});
        };
        h.apply_advanced_elixir = [this](const bj::value& s, const bj::value& k, const bj::value& a) {
            sent.push_back({"adv", bj::serialize(bj::array{s, k, a})});
        };
        h.unequip_item = [this](const QString& key, int slot) {
            sent.push_back({"unequip", key.toStdString() + ">" + std::to_string(slot)});
            return unequip_ok;
        };
        h.use_item = [this](int slot) {
            sent.push_back({"use", std::to_string(slot)});
            if (use_answer) inv = *use_answer;
        };
        h.hunt_owns_error = [this](const bj::object&) { return hunt_owned; };
        h.character = [this] { return who; };
        h.dead = [this] { return is_dead; };
        h.bag_packing = [this] { return packing; };
        tab = std::make_unique<AlchemyTab>(nullptr, std::move(h));
        tab->attach_settings(
            "alchemy", [this](const QString& l) { log << l; }, [this] { ++saves; }, [this] { ++saves_now; });
        tab->resize(1000, 700);
    }

    void update() {
        tab->on_inventory_update(inv);
        QCoreApplication::processEvents();
    }
    QStringList log_lines() const { return tab->txt_log->toPlainText().split('\n', Qt::SkipEmptyParts); }
    bool logged(const QString& part) const {
        for (const QString& l : log_lines())
            if (l.contains(part)) return true;
        return false;
    }
    std::vector<_AlchemySlotButton*> tiles(QGridLayout* g) const {
        std::vector<_AlchemySlotButton*> out;
        for (int i = 0; i < g->count(); ++i)
            if (auto* b = qobject_cast<_AlchemySlotButton*>(g->itemAt(i)->widget())) out.push_back(b);
        return out;
    }

    double clock = 1000.0;
    bool gate_open = true;
    bool unequip_ok = true;
    bool hunt_owned = false;
    bool is_dead = false;
    bool packing = false;  // an "inv.autostack" awaits its answer
    alchemy::Owner who{QStringLiteral("11"), QStringLiteral("Ayla")};
    // The inventory the server answers a use with (none: no change).
    std::optional<bj::object> use_answer;
    bj::object inv = obj(R"({"bag": {}, "equip": {}})");
    std::vector<Sent> sent;
    QStringList log;
    int saves = 0;
    int saves_now = 0;  // saves that do not wait for the edits' delay
    std::unique_ptr<AlchemyTab> tab;
};

}  // namespace

TEST_F(AlchemyTabTest, FreshPageAndDefaults) {
    EXPECT_EQ(tab->lbl_alc_success->text(), "🟢 Başarılı: <b style='color:#22C55E;'>0</b>");
    EXPECT_EQ(tab->lbl_alc_used->text(), "⚗️ Elixir: <b>0</b>  ·  ✨ Toz: <b>0</b>  ·  💎 Taş: <b>0</b>");
    EXPECT_TRUE(tab->lbl_alc_state->text().contains("Hazır — soldan eşya seçin"));
    EXPECT_EQ(tab->_equip_grid->count(), 0);
    EXPECT_EQ(tab->_mat_grid->count(), 0);
    // The item panel with the detail card under it, beside the forge.
    ASSERT_EQ(tab->splitter->count(), 2);
    EXPECT_EQ(tab->splitter->widget(0), tab->left_splitter);
    EXPECT_EQ(tab->left_splitter->count(), 2);
    EXPECT_TRUE(tab->left_splitter->widget(0)->isAncestorOf(tab->gb_equip_inv));
    EXPECT_TRUE(tab->left_splitter->widget(1)->isAncestorOf(tab->txt_item_detail));
    EXPECT_TRUE(tab->splitter->widget(1)->isAncestorOf(tab->tabs));
    EXPECT_EQ(tab->tabs->currentIndex(), 0);
    EXPECT_FALSE(tab->chk_show_all_mats->isChecked());
    EXPECT_FALSE(tab->_loop_timer->isActive()) << "an idle page runs no timer";
    const bj::object s = tab->get_settings().as_object();
    EXPECT_EQ(bj::serialize(s),
              R"({"target_plus":5,"delay_ms":1350,"lucky_powder":true,"powder_min_plus":0,"immortal":true,"astral":true,)"
              R"("lucky_stone":false,"stop_if_no_protect":true,"stone_max":20,"stone_stop_on_success":true,"re_equip_after":true})");
    EXPECT_EQ(tab->spn_delay_ms->singleStep(), 100);
    EXPECT_EQ(tab->spn_target_plus->prefix(), "+");
}

TEST_F(AlchemyTabTest, SettingsReadKeyByKey) {
    struct Case {
        const char* stored;
        std::function<bool(AlchemyTab&)> check;
        const char* name;
    };
    const Case cases[] = {
        {R"({"target_plus": 15})", [](AlchemyTab& t) { return t.spn_target_plus->value() == 10; }, "target high"},
        {R"({"target_plus": 0})", [](AlchemyTab& t) { return t.spn_target_plus->value() == 1; }, "target low"},
        {R"({"delay_ms": 100})", [](AlchemyTab& t) { return t.spn_delay_ms->value() == 600; }, "delay low"},
        {R"({"delay_ms": 1234.9})", [](AlchemyTab& t) { return t.spn_delay_ms->value() == 1234; }, "fraction cut"},
        {R"({"delay_ms": "2000"})", [](AlchemyTab& t) { return t.spn_delay_ms->value() == 2000; }, "digit text"},
        {R"({"stone_max": 1000})", [](AlchemyTab& t) { return t.spn_stone_max->value() == 500; }, "stone max"},
        {R"({"powder_min_plus": -3})", [](AlchemyTab& t) { return t.spn_powder_min_plus->value() == 0; }, "powder"},
        {R"({"immortal": 0})", [](AlchemyTab& t) { return !t.chk_immortal->isChecked(); }, "truth of 0"},
        {R"({"lucky_stone": "yes"})", [](AlchemyTab& t) { return t.chk_lucky_stone->isChecked(); }, "truth of text"},
    };
    for (const Case& c : cases) {
        tab->apply_settings(bj::parse("{}"));
        tab->apply_settings(bj::parse(c.stored));
        EXPECT_TRUE(c.check(*tab)) << c.name;
    }
    // A bad value costs only its key, with one line; unknown keys round-trip.
    log.clear();
    tab->apply_settings(bj::parse(R"({"target_plus": 7, "delay_ms": "soon", "stone_max": 3, "extra": [1]})"));
    EXPECT_EQ(tab->spn_target_plus->value(), 7);
    EXPECT_EQ(tab->spn_delay_ms->value(), 2000) << "the previous value stays";
    EXPECT_EQ(tab->spn_stone_max->value(), 3) << "the later keys still apply";
    EXPECT_EQ(log, QStringList{"[!] Ayar okunamadı, önceki değer kalıyor: alchemy.delay_ms"});
    const bj::object back = tab->get_settings().as_object();
    EXPECT_TRUE(back.contains("extra"));
    EXPECT_EQ(back.at("delay_ms").as_int64(), 2000);
    // A person's edit notifies the section; applying does not.
    const int before = saves;
    QTest::keyClick(tab->spn_target_plus, Qt::Key_Up);
    EXPECT_EQ(saves, before + 1);
}

TEST_F(AlchemyTabTest, GridsOrderBordersBadgesAndDefaultStone) {
    inv = obj(R"({"bag": {
        "17": {"itemId": "shield_01", "type": "shield"}, "3": {"itemId": "armor_chest_01", "type": "armor", "seal": "Gold"},
        "40": {"itemId": "elixir_x_3", "type": "elixir", "name": "Elixir", "qty": 0, "count": 5},
        "50": {"itemId": "lucky_powder_1", "type": "powder", "count": 20},
        "5": {"itemId": "adv_elixir_a"}, "9": {"itemId": "magicstone_str_2", "degree": 2},
        "30": {"itemId": "ATTRSTONE_x_1", "degree": 1}},
      "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 7}, "ring1": {"itemId": "ring_01", "type": "accessory"}}})");
    tab->show();
    tab->chk_show_all_mats->setChecked(true);
    update();
    const auto eq = tiles(tab->_equip_grid);
    ASSERT_EQ(eq.size(), 4u);
    // Worn first in the equipment's order, then bag slots ascending.
    EXPECT_TRUE(eq[0]->styleSheet().contains("#38BDF8")) << "the first worn item is chosen";
    EXPECT_EQ(tab->_selected_target, (std::pair<QString, QString>{"equip", "weapon"}));
    EXPECT_TRUE(eq[1]->styleSheet().contains("#2563EB")) << "worn, no seal";
    EXPECT_TRUE(eq[2]->styleSheet().contains("#FACC15")) << "gold seal in any case";
    EXPECT_TRUE(eq[3]->styleSheet().contains("#334155")) << "bag, no seal";
    EXPECT_TRUE(eq[0]->badge_texts().contains("G"));
    EXPECT_TRUE(eq[0]->badge_texts().contains("+7"));
    EXPECT_FALSE(eq[2]->badge_texts().contains("G"));
    const auto mats = tiles(tab->_mat_grid);
    ASSERT_EQ(mats.size(), 5u);
    // Elixirs (powder degree 1 before elixir degree 3), advanced elixir, stones by degree.
    EXPECT_TRUE(mats[0]->badge_texts().contains("20"));
    EXPECT_TRUE(mats[1]->badge_texts().isEmpty()) << "qty 0 with count 5 shows 1";
    EXPECT_TRUE(mats[2]->styleSheet().contains("#13294B")) << "the only advanced elixir is chosen";
    EXPECT_TRUE(mats[3]->styleSheet().contains("#EF4444")) << mats[3]->styleSheet().toStdString();
    EXPECT_TRUE(mats[3]->badge_texts().contains("I"));
    EXPECT_TRUE(mats[4]->badge_texts().contains("II"));
    EXPECT_EQ(tab->_selected_stone_slot, 9) << "the lowest stone slot, though shown last";
    EXPECT_TRUE(mats[4]->styleSheet().contains("#13294B"));
    EXPECT_EQ(tab->_equip_grid->itemAtPosition(0, 3)->widget(), eq[3]);
    EXPECT_EQ(tab->lbl_mat_filter_info->text(), "Tüm Simya Malzemeleri (5)");
    EXPECT_EQ(tab->lbl_equip_count->text(), "4 Ekipman (Giyili + Çanta)");
    // A click through the badge selects; a stone click opens the stone page.
    QTest::mouseClick(eq[3], Qt::LeftButton, {}, QPoint(50, 4));
    EXPECT_EQ(tab->_selected_target, (std::pair<QString, QString>{"bag", "17"}));
    QCoreApplication::processEvents();
    QTest::mouseClick(tiles(tab->_mat_grid)[3], Qt::LeftButton);
    EXPECT_EQ(tab->_selected_stone_slot, 30);
    EXPECT_EQ(tab->tabs->currentIndex(), 1);
}

TEST_F(AlchemyTabTest, FilterLineAndFittingMaterials) {
    inv = obj(R"({"bag": {"1": {"itemId": "elixir_weapon_01"}, "2": {"itemId": "elixir_shield_01", "type": "elixir"},
                          "4": {"itemId": "lucky_powder_5", "type": "powder"},
                          "7": {"itemId": "lucky_powder_3", "type": "powder"}},
                "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "degree": 5}}})");
    tab->show();
    update();
    EXPECT_EQ(tab->lbl_mat_filter_info->text(), "Filtre: Silah · 5DG (2 uygun malzeme)");
    EXPECT_EQ(tiles(tab->_mat_grid).size(), 2u);
}

TEST_F(AlchemyTabTest, ARunKeepsAVanishedTargetAndIdlePicksTheFirst) {
    inv = obj(R"({"bag": {"2": {"itemId": "shield_01", "type": "shield"}, "6": {"itemId": "elixir_shield_01", "type": "elixir"}},
                "equip": {"weapon": {"itemId": "sword01", "type": "weapon"}}})");
    tab->show();
    update();
    tab->_on_slot_clicked("bag", "2");
    tab->_action_start_enhance();
    inv["bag"].as_object().erase("2");
    update();
    EXPECT_EQ(tab->_selected_target, (std::pair<QString, QString>{"bag", "2"})) << "never the worn weapon";
    for (auto* t : tiles(tab->_equip_grid)) EXPECT_FALSE(t->styleSheet().contains("#13294B"));
    clock += 1.0;
    tab->_auto_tick();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(logged("[⏹] Hedef eşya bulunamadı (kırılmış veya taşınmış olabilir)"));
    update();
    EXPECT_EQ(tab->_selected_target, (std::pair<QString, QString>{"equip", "weapon"})) << "idle: the first entry";
}

TEST_F(AlchemyTabTest, OneRebuildPerTurnAndNoneWhileHidden) {
    inv = obj(R"({"bag": {"1": {"itemId": "shield_01", "type": "shield"}}, "equip": {}})");
    tab->show();
    const int before = tab->tile_rebuilds;
    for (int i = 0; i < 10; ++i) tab->on_inventory_update(inv);
    EXPECT_EQ(tab->tile_rebuilds, before) << "never inside the handler";
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->tile_rebuilds, before + 1);
    tab->hide();
    const int tiles_before = tab->tiles_built;
    inv["bag"].as_object()["2"] = obj(R"({"itemId": "ring_01", "type": "accessory"})");
    update();
    EXPECT_EQ(tab->tiles_built, tiles_before);
    EXPECT_TRUE(tab->_selected_target) << "the selection follows the update while hidden";
    tab->show();
    EXPECT_EQ(tiles(tab->_equip_grid).size(), 2u) << "rebuilt once when shown again";
}

TEST_F(AlchemyTabTest, PreviewResetsWithoutTargetAndShowsNamesAsTyped) {
    inv = obj(R"({"bag": {"3": {"itemId": "zz_unknown", "type": "weapon", "name": "<b>Sword</b>", "plus": 10,
                                "blues": [{"k": "<i>x</i>", "value": 1}]}}, "equip": {}})");
    tab->show();
    update();
    EXPECT_EQ(tab->lbl_target_title->text(), "<b>Sword</b>  +10");
    EXPECT_EQ(tab->lbl_target_title->textFormat(), Qt::PlainText);
    EXPECT_TRUE(tab->lbl_blues_live->text().startsWith("💎 Blue (1/9): ")) << tab->lbl_blues_live->text().toStdString();
    EXPECT_EQ(tab->lbl_blues_live->textFormat(), Qt::PlainText);
    EXPECT_EQ(tab->lbl_rate_preview->text(), "Maksimum artıya (+10) ulaşıldı!");
    EXPECT_EQ(tab->prg_enhance->value(), 5);
    EXPECT_EQ(tab->prg_enhance->maximum(), 5);
    EXPECT_FALSE(tab->txt_item_detail->toHtml().contains("<b>Sword</b>"));
    EXPECT_TRUE(tab->txt_item_detail->toPlainText().contains("<b>Sword</b>"));
    inv["bag"].as_object().clear();
    update();
    EXPECT_EQ(tab->lbl_target_title->text(), "Hedef Ekipman Seçilmedi");
    EXPECT_EQ(tab->lbl_blues_live->text(), "Blue Statlar (0/9): —");
    EXPECT_TRUE(tab->lbl_slot_target->toolTip().isEmpty());
    EXPECT_EQ(tab->lbl_slot_elixir->text(), "—");
}

// The worn target's place names its slot in the reader's words, never the
// inventory's key; a key the page does not know is shown as given.
TEST_F(AlchemyTabTest, AWornTargetNamesItsSlotInTheReadersLanguage) {
    struct Case {
        const char* key;
        const char* lang;
        const char* place;
    };
    const Case cases[] = {{"weapon", "vi", "[Đang mặc:Vũ khí]"}, {"weapon", "en", "[Worn:Weapon]"},
                          {"ring2", "es", "[Puesto:Anillo 2 (Ring R)]"}, {"neck", "tr", "[Giyili:Kolye (Necklace)]"},
                          {"tail", "en", "[Worn:tail]"}};
    tab->show();
    for (const Case& c : cases) {
        inv = obj((std::string(R"({"bag": {}, "equip": {")") + c.key + R"(": {"itemId": "sword01", "type": "weapon"}}})").c_str());
        update();
        apply_language(tab.get(), QString::fromLatin1(c.lang));
        EXPECT_TRUE(tab->lbl_item_info->text().startsWith(QString::fromUtf8(c.place)))
            << c.key << " " << c.lang << ": " << tab->lbl_item_info->text().toStdString();
    }
    apply_language(tab.get(), QStringLiteral("tr"));
}

TEST_F(AlchemyTabTest, SendsAskTheGateAndCountOnlyWhatWentOut) {
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 2}, "1": {"itemId": "elixir_weapon_01"},
                          "2": {"itemId": "lucky_powder_d1", "type": "powder", "luckTier": 1}}, "equip": {}})");
    tab->show();
    update();
    tab->_action_start_enhance();
    EXPECT_TRUE(tab->_loop_timer->isActive());
    clock += 0.3;
    tab->_auto_tick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, R"(["bag",0,1,2])");
    EXPECT_EQ(tab->_stat_elixir, 1);
    EXPECT_EQ(tab->_stat_powder, 1);
    EXPECT_TRUE(logged("⚗️ +2 → +3 basılıyor (Elixir #1 + Powder #2)..."));
    tab->on_alchemy_event("item.enhanced", bj::parse(R"({"success": true, "plus": 3})"));
    EXPECT_EQ(tab->_stat_ok, 1);
    // The gate closes: the step stops with its reason and counts nothing.
    gate_open = false;
    clock += 2.0;
    tab->_auto_tick();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(tab->_stat_elixir, 1);
    EXPECT_TRUE(logged("[⏹] Bağlantı koptu"));
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    EXPECT_FALSE(tab->_loop_timer->isActive());
}

// Her counters and the state line her run left are hers: another
// character's page starts at nought and ready, her run stopped with its
// line in the page's log.
TEST_F(AlchemyTabTest, AnotherCharacterStartsWithNoneOfTheLastOnesCounters) {
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 2}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    tab->show();
    update();
    const QString fresh_ok = tab->lbl_alc_success->text(), fresh_fail = tab->lbl_alc_fail->text(),
                  fresh_used = tab->lbl_alc_used->text(), fresh_state = tab->lbl_alc_state->text();
    tab->_action_start_enhance();
    clock += 0.3;
    tab->_auto_tick();
    tab->on_alchemy_event("item.enhanced", bj::parse(R"({"success": true, "plus": 3})"));
    ASSERT_EQ(tab->_stat_ok, 1);
    ASSERT_NE(tab->lbl_alc_success->text(), fresh_ok);
    ASSERT_NE(tab->lbl_alc_used->text(), fresh_used);
    tab->start_for_another_character();
    EXPECT_TRUE(logged("[⏹] Başka bir karaktere geçiliyor")) << log_lines().join('\n').toStdString();
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    EXPECT_EQ(tab->lbl_alc_success->text(), fresh_ok);
    EXPECT_EQ(tab->lbl_alc_fail->text(), fresh_fail);
    EXPECT_EQ(tab->lbl_alc_used->text(), fresh_used);
    EXPECT_EQ(tab->lbl_alc_state->text(), fresh_state);
    EXPECT_EQ(tab->_stat_ok + tab->_stat_fail + tab->_stat_elixir + tab->_stat_powder + tab->_stat_stone, 0);
}

TEST_F(AlchemyTabTest, WornTargetWaitsForTheBagAndStopCancelsTheResume) {
    inv = obj(R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 1}}})");
    tab->show();
    update();
    tab->_action_single_enhance();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, "weapon>0");
    EXPECT_EQ(tab->_selected_target, (std::pair<QString, QString>{"bag", "0"}));
    EXPECT_TRUE(logged("🛡️ VavUVO kuralı: Giyili ekipman (weapon) otomatik çanta #0 slotuna çıkarılıyor..."));
    // An update without the move keeps the target (no retarget to gear).
    update();
    EXPECT_EQ(tab->_selected_target, (std::pair<QString, QString>{"bag", "0"}));
    clock += 1.0;
    tab->_auto_tick();
    EXPECT_EQ(sent.size(), 1u) << "nothing before the bag shows the item";
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 1}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    clock += 0.3;
    tab->_auto_tick();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].what, "enhance");
    // The piece off is in her profile at once: a kill now loses nothing.
    EXPECT_GE(saves_now, 1);
    EXPECT_TRUE(tab->get_settings().as_object().contains("taken_off"));

    // Stop before the item arrives: nothing but the wear-again once it is there.
    sent.clear();
    inv = obj(R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 1}}})");
    tab->_selected_target = std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon"));
    tab->_action_single_enhance();
    ASSERT_EQ(sent.size(), 1u);
    QTest::mouseClick(tab->btn_stop_alc, Qt::LeftButton);
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 1}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    clock += 1.0;
    tab->_auto_tick();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].what, "use");
    // The timer waits for the equipment to show it worn, and no longer.
    EXPECT_TRUE(tab->_loop_timer->isActive());
    inv = obj(R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 1}}})");
    update();
    EXPECT_FALSE(tab->_loop_timer->isActive());

    // A take-off that never arrives gives up after 5 s; one that did not go out stops at once.
    inv = obj(R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 1}}})");
    tab->_selected_target = std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon"));
    tab->_action_single_enhance();
    clock += 5.1;
    tab->_auto_tick();
    EXPECT_TRUE(logged("[⏹] Giyili ekipman çantaya alınamadı"));
    unequip_ok = false;
    tab->_selected_target = std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon"));
    tab->_action_single_enhance();
    EXPECT_EQ(tab->_selected_target, (std::pair<QString, QString>{"equip", "weapon"}));
    EXPECT_TRUE(log_lines().last().contains("[⏹] Bağlantı koptu"));
}

// A run on a worn piece holds the steering claim from the take-off until
// the piece is asked back on; while another owner holds the claim such a
// run is refused with one line and nothing goes out; a piece in the bag
// needs no claim.
TEST_F(AlchemyTabTest, AWornPieceHoldsTheSteeringClaimFromItsTakeOffToItsReWear) {
    VavUvoWsClient client;
    tab->ws = &client;
    const bj::object worn = obj(
        R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 1}}})");
    inv = worn;
    tab->show();
    update();
    tab->spn_target_plus->setValue(2);
    tab->_selected_target = std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon"));
    {
        SteeringToken walk = client.claim_steering(SteeringKind::MapWalk);
        const qsizetype lines = log_lines().size();
        tab->_action_start_enhance();
        clock += 1.0;
        tab->_auto_tick();
        EXPECT_TRUE(sent.empty());
        ASSERT_EQ(log_lines().size(), lines + 1);
        EXPECT_TRUE(log_lines().last().contains(
            "[!] Simya başlamadı: karakteri şu an Harita yürüyüşü yönetiyor (giyili ekipman çıkarılamaz)."))
            << log_lines().last().toStdString();
        EXPECT_TRUE(tab->loop().mode.isEmpty());
        EXPECT_EQ(client.steering_owner()->kind, SteeringKind::MapWalk);
        // The status the user sees beside the button says so too.
        EXPECT_TRUE(kept_source(tab->lbl_alc_state).turkish().contains(
            "Simya başlamadı: karakteri şu an Harita yürüyüşü yönetiyor"))
            << kept_source(tab->lbl_alc_state).turkish().toStdString();
    }
    // Nobody steers: the take-off takes the claim and the run keeps it.
    tab->_action_start_enhance();
    clock += 1.0;
    tab->_auto_tick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].what, "unequip");
    ASSERT_TRUE(client.steering_owner());
    EXPECT_EQ(client.steering_owner()->kind, SteeringKind::Alchemy);
    EXPECT_FALSE(client.claim_steering(SteeringKind::Follow).held());
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 1}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    update();
    for (int i = 0; i < 10 && sent.size() < 2; ++i) {
        clock += 0.5;
        tab->_auto_tick();
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].what, "enhance");
    EXPECT_EQ(client.steering_owner()->kind, SteeringKind::Alchemy);
    // The target plus reached: worn again once the bag reports it at +2
    // (the claim held meanwhile), and the claim goes with it.
    tab->on_alchemy_event("item.enhanced", bj::value(obj(R"({"success": true, "plus": 2})")));
    EXPECT_EQ(client.steering_owner()->kind, SteeringKind::Alchemy);
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 2}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    update();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].what, "use");
    EXPECT_FALSE(client.steering_owner());

    // A piece in the bag runs while another owner steers.
    SteeringToken follow = client.claim_steering(SteeringKind::Follow, QStringLiteral("Bora"));
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 0}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    update();
    tab->_on_slot_clicked(QStringLiteral("bag"), QStringLiteral("0"));
    sent.clear();
    tab->_action_start_enhance();
    clock += 1.0;
    tab->_auto_tick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].what, "enhance");
    EXPECT_EQ(client.steering_owner()->kind, SteeringKind::Follow);
    tab->stop_alchemy();
}

TEST_F(AlchemyTabTest, SingleStepDuringARunSaysStopped) {
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 2}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    tab->show();
    update();
    tab->_action_start_enhance();
    EXPECT_TRUE(tab->lbl_alc_state->text().contains("Çalışıyor"));
    const int lines = log_lines().size();
    QTest::mouseClick(tab->btn_single_alc, Qt::LeftButton);
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    EXPECT_TRUE(tab->lbl_alc_state->text().contains("Durduruldu"));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(logged("[⏹]"));
    EXPECT_EQ(log_lines().size(), lines + 1);
}

TEST_F(AlchemyTabTest, ErrorsOfTheHuntLeaveTheRun) {
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 2}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    tab->show();
    update();
    tab->_action_start_enhance();
    clock += 0.3;
    tab->_auto_tick();
    // Rates of any shape are kept as they came, and leave the mark.
    tab->on_alchemy_event("alchemy.rates", bj::parse("[1, 2]"));
    EXPECT_EQ(tab->_rates, bj::parse("[1, 2]"));
    EXPECT_TRUE(tab->loop().waiting);
    hunt_owned = true;
    tab->on_alchemy_event("err", bj::parse(R"({"code": "ERR_RANGE"})"));
    EXPECT_EQ(tab->_running_mode(), "enhance");
    EXPECT_TRUE(tab->loop().waiting);
    hunt_owned = false;
    tab->on_alchemy_event("err", bj::parse(R"({"code": "ERR_NO_ITEM"})"));
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    EXPECT_TRUE(logged("[⏹] Sunucu reddetti: ERR_NO_ITEM"));
}

TEST_F(AlchemyTabTest, BotStopEndsTheRunAndWearsTheTakenOffPieceAgain) {
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 2}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    tab->show();
    update();
    tab->_re_equip = alchemy::TakenOff{alchemy::BagPiece{0, QStringLiteral("sword01")}, QStringLiteral("weapon")};
    tab->_action_start_enhance();
    tab->on_bot_stopped();
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    EXPECT_TRUE(tab->lbl_alc_state->text().contains("Durduruldu"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].what, "use");
    EXPECT_EQ(sent[0].data, "0");
    // Remembered until the equipment shows it worn.
    EXPECT_TRUE(tab->_re_equip);
    inv = obj(R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 2}}})");
    update();
    EXPECT_FALSE(tab->_re_equip);
    clock += 6.0;
    tab->_auto_tick();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(logged("geri kuşanılamadı"));
}

// The worn piece a step took off, at each end: worn again while its bag
// slot still holds that very piece (the option on), never after its
// destruction, and remembered with the option off. It is hers: an end while
// not connected keeps it, her next world entry (a relogin, a reconnect
// whose bag comes after the entry, her return from another character)
// wears it, another character never does. Worn again by hand, or its slot
// holding another piece, its memory ends and nothing is sent; a use the
// server answers without the piece coming back says so.
TEST_F(AlchemyTabTest, ThePieceTakenOffIsWornAgainAtEveryEnd) {
    const bj::object worn = obj(
        R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "uid": "A1", "type": "weapon", "plus": 1}}})");
    const bj::object in_bag = obj(
        R"({"bag": {"0": {"itemId": "sword01", "uid": "A1", "type": "weapon", "plus": 1}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    // The server's answer to the use: worn again (beside a chest).
    const bj::object back_on = obj(R"({"bag": {"1": {"itemId": "elixir_weapon_01"}},
        "equip": {"chest": {"itemId": "armor01", "type": "armor"},
                  "weapon": {"itemId": "sword01", "uid": "A1", "type": "weapon", "plus": 1}}})");
    // Another sword of the same kind, in bag slot 0.
    bj::object other_in_slot = worn;
    other_in_slot["bag"].as_object()["0"] = bj::object{{"itemId", "sword01"}, {"uid", "B2"}, {"type", "weapon"}, {"plus", 1}};
    // Kaan's bag holds a sword of that kind in the same slot.
    const bj::object kaans = obj(
        R"({"bag": {"0": {"itemId": "sword01", "uid": "K9", "type": "weapon"}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    const alchemy::Owner ayla{QStringLiteral("11"), QStringLiteral("Ayla")};
    const alchemy::Owner kaan{QStringLiteral("12"), QStringLiteral("Kaan")};
    // The demo world's records carry no serial: the piece is its record.
    const bj::object plain_worn = obj(
        R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 1}}})");
    const bj::object plain_in_bag = obj(
        R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 1}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    using Step = std::function<void()>;
    // The server's answer, then its report of the bag: the sword in bag
    // slot 0 shows the plus the answer names.
    const auto answer = [this](const char* type, const char* data) -> Step {
        return [=, this] {
            const bj::value d = bj::parse(data);
            tab->on_alchemy_event(type, d);
            bj::object& bag = inv["bag"].as_object();
            if (const bj::value* plus = json::get(d, "plus"); plus && std::string_view(type) == "item.enhanced" && bag.contains("0"))
                bag["0"].as_object()["plus"] = *plus;
            update();
        };
    };
    const Step stop = [this] { QTest::mouseClick(tab->btn_stop_alc, Qt::LeftButton); };
    const Step silence = [this] {
        for (int i = 0; i < 20 && tab->_loop_timer->isActive(); ++i) {
            clock += 0.5;
            tab->_auto_tick();
        }
    };
    const Step nothing = [] {};
    const auto uses = [this] { return std::count_if(sent.begin(), sent.end(), [](const Sent& x) { return x.what == "use"; }); };
    // The session ends under the run: her piece stays, told where.
    const Step drop = [this] {
        gate_open = false;
        clock += 0.5;
        tab->_auto_tick();
        EXPECT_TRUE(logged("çanta #0 içinde kaldı: oyuna bağlı değil")) << log_lines().join('\n').toStdString();
    };
    // A world entry of `c`: the zone's inventory, then the entry.
    const auto enter = [this](const alchemy::Owner& c, const bj::object& bag) {
        gate_open = true;
        who = c;
        inv = bag;
        update();
        tab->on_world_entered();
        QCoreApplication::processEvents();
    };
    const auto switch_to = [&](const alchemy::Owner& c, const bj::object& bag) {
        tab->start_for_another_character();
        enter(c, bag);
    };
    // Kaan plays a while: nothing of hers is worn.
    const Step kaan_plays = [&] {
        switch_to(kaan, kaans);
        const auto before = uses();
        silence();
        tab->_action_single_enhance();  // his own step on his own sword, in the bag
        answer("item.enhanced", R"({"success": true, "plus": 1})")();
        silence();
        EXPECT_EQ(uses(), before) << "Kaan wore none of hers";
    };
    struct Case {
        const char* name;
        bool run;        // an automatic run (else a single step)
        bool arrives;    // the piece reaches the bag before the end
        Step between;    // after the request went out
        Step end;
        const char* want;  // the requests, in order
        bool remembered;   // the piece is still remembered afterwards
        bool comes_back = true;   // the server wears it at a use
        const char* line = nullptr;  // a line the log holds
        bool selection_follows = true;  // the selection stays on the piece
        int use_slot = 0;  // the bag slot the last use names
        const bj::object* start_worn = nullptr;  // else `worn` and `in_bag`
        const bj::object* start_in_bag = nullptr;
        const bj::object* comes_back_as = nullptr;  // else `back_on`
    };
    // Her relogin whose pack answers after the entry: the zone's bag first,
    // nothing worn while the pack is out, then the packed bag.
    const auto relogin_packed = [&](const bj::object& zone_bag, const bj::object& packed) {
        drop();
        packing = true;
        enter(ayla, zone_bag);
        for (int i = 0; i < 3; ++i) {
            clock += 0.3;
            tab->_auto_tick();
        }
        EXPECT_EQ(uses(), 0) << "nothing worn while the pack is out";
        packing = false;
        inv = packed;
        update();
    };
    bj::object packed_moved = obj(R"({"bag": {"0": {"itemId": "elixir_weapon_01"},
        "6": {"itemId": "sword01", "type": "weapon", "plus": 1}}, "equip": {}})");
    bj::object packed_over = obj(R"({"bag": {"0": {"itemId": "lucky_powder_d8", "type": "powder", "count": 8},
        "1": {"itemId": "elixir_weapon_01"}, "7": {"itemId": "sword01", "type": "weapon", "plus": 1}}, "equip": {}})");
    // After its step to +2: a +0 of its kind in its slot, the piece itself
    // in slot 4, or gone.
    bj::object copy_and_piece = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon"},
        "1": {"itemId": "elixir_weapon_01"}, "4": {"itemId": "sword01", "type": "weapon", "plus": 2}}, "equip": {}})");
    bj::object copy_only = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon"},
        "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    const bj::object plain_back = obj(R"({"bag": {"0": {"itemId": "elixir_weapon_01"}},
        "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 1}}})");
    const bj::object plain_back_plus2 = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon"}, "1": {"itemId": "elixir_weapon_01"}},
        "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 2}}})");
    // The program closes mid-run; a new one on the same folder (the page
    // built again from the profile the close saved) enters her world.
    const Step closed_mid_run = [&] {
        use_answer.reset();  // the close's wear-again unanswered within its bound
        tab->end_for_close();
        EXPECT_TRUE(tab->waits_at_close());
        EXPECT_EQ(uses(), 1);
        const bj::value profile = tab->get_settings();
        ASSERT_TRUE(profile.as_object().contains("taken_off")) << bj::serialize(profile);
        make_tab();
        tab->show();
        tab->apply_settings(profile);
        use_answer = plain_back;
        enter(ayla, plain_in_bag);
    };
    const Case cases[] = {
        {"single step, success", false, true, nothing, answer("item.enhanced", R"({"success": true, "plus": 2})"),
         "unequip enhance use", false, true, "🛡️ Simya tamamlandı — çanta #0 ekipmanı otomatik geri kuşanılıyor!"},
        {"single step, failure", false, true, nothing, answer("item.enhanced", R"({"success": false, "plus": 1})"),
         "unequip enhance use", false},
        {"single step, refused", false, true, nothing, answer("err", R"({"code": "ERR_NO_ITEM"})"),
         "unequip enhance use", false},
        {"single step, no answer", false, true, nothing, silence, "unequip enhance use", false},
        {"single step, destroyed", false, true, nothing,
         answer("item.enhanced", R"({"success": false, "destroyed": true})"), "unequip enhance", false},
        {"run, stopped", true, true, nothing, stop, "unequip enhance use", false},
        {"run, target reached", true, true, nothing, answer("item.enhanced", R"({"success": true, "plus": 5})"),
         "unequip enhance use", false},
        {"run, stopped on the way to the bag", true, false, nothing, stop, "unequip use", false},
        {"run, another item in the slot", true, true,
         [this] {
             inv["bag"].as_object()["0"] = bj::object{{"itemId", "axe01"}, {"type", "weapon"}};
             update();
         },
         stop, "unequip enhance", false, true, "artık çanta #0 içinde değil"},
        {"single step, her own world entry between", false, true, [&] { enter(ayla, in_bag); },
         answer("item.enhanced", R"({"success": true, "plus": 2})"), "unequip enhance use", false},
        {"single step, the option off", false, true, [this] { tab->chk_re_equip_after->setChecked(false); },
         answer("item.enhanced", R"({"success": true, "plus": 2})"), "unequip enhance", true},
        // The ends nobody pressed: her next entry wears it.
        {"run, a relogin", true, true, nothing, [&] { drop(); enter(ayla, in_bag); }, "unequip enhance use", false,
         true, "önceki oturumda simya için çıkarılmıştı — çanta #0 içinden geri kuşanılıyor"},
        {"run, a reconnect whose bag comes after the entry", true, true, nothing,
         [&] {
             drop();
             enter(ayla, obj(R"({"bag": {}, "equip": {}})"));
             EXPECT_EQ(uses(), 0);
             inv = in_bag;
             update();
         },
         "unequip enhance use", false, true, nullptr, false},
        {"run, a drop, another character, then her", true, true, nothing,
         [&] {
             drop();
             kaan_plays();
             enter(ayla, in_bag);
         },
         "unequip enhance enhance use", false},
        {"run, another character mid-run, then her", true, true, nothing,
         [&] {
             // Her session wears it as it ends; the server never did.
             use_answer.reset();
             kaan_plays();
             use_answer = back_on;
             enter(ayla, in_bag);
         },
         "unequip enhance use enhance use", false, true, "[⏹] Başka bir karaktere geçiliyor"},
        // Worn again by hand: nothing of the kind in its slot is worn.
        {"single step, worn again by hand, another of its kind in its slot", false, true,
         [&] {
             inv = worn;
             update();
             inv = other_in_slot;
             update();
         },
         answer("item.enhanced", R"({"success": true, "plus": 2})"), "unequip enhance", false},
        {"single step, swapped for another of its kind in one update", false, true,
         [&] {
             inv = other_in_slot;
             update();
         },
         answer("item.enhanced", R"({"success": true, "plus": 2})"), "unequip enhance", false},
        {"single step, the use answered without the piece coming back", false, true, nothing,
         answer("item.enhanced", R"({"success": true, "plus": 2})"), "unequip enhance use", true, false,
         "geri kuşanılamadı: hâlâ çanta #0 içinde."},
        // Known by what it is: the entry's pack, another item in its slot, a
        // copy of another plus.
        {"run, a relogin whose pack moves the piece", true, true, nothing,
         [&] { relogin_packed(plain_in_bag, packed_moved); }, "unequip enhance use", false, true,
         "önceki oturumda simya için çıkarılmıştı — çanta #6 içinden geri kuşanılıyor", true, 6, &plain_worn,
         &plain_in_bag, &plain_back},
        {"run, a relogin whose pack puts another item in its slot", true, true, nothing,
         [&] { relogin_packed(plain_in_bag, packed_over); }, "unequip enhance use", false, true,
         "çanta #7 içinden geri kuşanılıyor", true, 7, &plain_worn, &plain_in_bag, &plain_back},
        {"run to +2, a relogin, a copy of another plus in its slot", true, true, nothing,
         [&] {
             answer("item.enhanced", R"({"success": true, "plus": 2})")();
             drop();
             enter(ayla, copy_and_piece);
         },
         "unequip enhance use", false, true, "çanta #4 içinden geri kuşanılıyor", true, 4, &plain_worn, &plain_in_bag,
         &plain_back_plus2},
        {"single step to +2, then only a copy of another plus in its slot", false, true, nothing,
         [&] {
             tab->on_alchemy_event("item.enhanced", bj::parse(R"({"success": true, "plus": 2})"));
             inv = copy_only;
             update();
         },
         "unequip enhance", false, true, "artık çanta #0 içinde değil", true, 0, &plain_worn, &plain_in_bag},
        // The end nobody pressed: the program closed mid-run.
        {"run, the program closed, a new program on the same folder", true, true, nothing, closed_mid_run,
         "unequip enhance use use", false, true,
         "önceki oturumda simya için çıkarılmıştı — çanta #0 içinden geri kuşanılıyor", true, 0, &plain_worn,
         &plain_in_bag, &plain_back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        clock = 1000.0;
        gate_open = true;
        packing = false;
        who = ayla;
        inv = c.start_worn ? *c.start_worn : worn;
        const bj::object& arrived = c.start_in_bag ? *c.start_in_bag : in_bag;
        use_answer = c.comes_back ? std::optional<bj::object>(c.comes_back_as ? *c.comes_back_as : back_on) : std::nullopt;
        make_tab();
        tab->show();
        update();
        tab->spn_target_plus->setValue(5);
        tab->_selected_target = std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon"));
        if (c.run) {
            tab->_action_start_enhance();
            clock += 1.0;
            tab->_auto_tick();
        } else {
            tab->_action_single_enhance();
        }
        ASSERT_EQ(sent.size(), 1u);
        if (c.arrives) {
            inv = arrived;
            update();
            for (int i = 0; i < 10 && sent.size() < 2; ++i) {
                clock += 0.5;
                tab->_auto_tick();
            }
            ASSERT_EQ(sent.size(), 2u);
        }
        c.between();
        c.end();
        if (!c.arrives) {
            inv = arrived;
            update();
        }
        silence();
        update();
        QStringList got;
        for (const Sent& x : sent) got << x.what;
        EXPECT_EQ(got.join(' '), QString::fromLatin1(c.want));
        if (got.endsWith("use")) {
            EXPECT_EQ(sent.back().data, std::to_string(c.use_slot));
            // The selection follows the piece once it is worn: the next
            // step takes the same piece off again.
            if (c.comes_back && c.selection_follows) {
                EXPECT_EQ(tab->_selected_target, std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon")));
            }
        }
        if (c.line) {
            EXPECT_TRUE(logged(QString::fromUtf8(c.line))) << log_lines().join('\n').toStdString();
        }
        EXPECT_EQ(tab->_re_equip.has_value(), c.remembered);
        EXPECT_FALSE(tab->_loop_timer->isActive());
        EXPECT_TRUE(tab->_running_mode().isEmpty());
        // Every line of the row in the reader's language.
        EXPECT_EQ(test::untranslated_sources(tab.get(), {"Elixir", "✨ Advanced Elixir (item.advanced)"}),
                  QStringList());
    }
}

// Nothing is stepped or worn while she is dead: a run pauses at her death
// (the answer already in flight still counts), stops once she lives again
// and wears the piece it took off; a single step's wear-again waits for her
// too; a start while she is dead is refused with one line.
TEST_F(AlchemyTabTest, ARunPausesAtHerDeathAndStopsOnceSheLivesAgain) {
    const bj::object worn = obj(
        R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 1}}})");
    const bj::object in_bag = obj(
        R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 1}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    use_answer = worn;
    const auto step_until = [this](std::size_t n) {
        for (int i = 0; i < 10 && sent.size() < n; ++i) {
            clock += 0.5;
            tab->_auto_tick();
        }
        ASSERT_EQ(sent.size(), n);
    };
    const auto dies = [this](bool dead) {
        is_dead = dead;
        tab->update_stats(CharacterStats{});
    };
    inv = worn;
    tab->show();
    update();
    tab->spn_target_plus->setValue(5);
    tab->_selected_target = std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon"));
    tab->_action_start_enhance();
    step_until(1);
    inv = in_bag;
    update();
    step_until(2);
    EXPECT_EQ(sent[1].what, "enhance");

    dies(true);
    EXPECT_TRUE(logged("⏸ Karakter öldü — simya duraklatıldı"));
    EXPECT_TRUE(kept_source(tab->lbl_alc_state).turkish().contains("Duraklatıldı (karakter öldü)"));
    tab->on_alchemy_event("item.enhanced", bj::parse(R"({"success": false, "plus": 1})"));
    EXPECT_EQ(tab->_stat_fail, 1);
    for (int i = 0; i < 40; ++i) {
        clock += 0.5;
        tab->_auto_tick();
    }
    EXPECT_EQ(sent.size(), 2u) << "no step and no wear while she is dead";
    EXPECT_EQ(tab->_running_mode(), "enhance");
    EXPECT_TRUE(tab->_loop_timer->isActive());

    dies(false);
    EXPECT_TRUE(logged("[⏹] Karakter öldüğü için durduruldu"));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].what, "use");
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    update();
    EXPECT_FALSE(tab->_re_equip);

    // A single step's end while she is dead: the piece waits for her.
    tab->_selected_target = std::make_pair(QStringLiteral("equip"), QStringLiteral("weapon"));
    tab->_action_single_enhance();
    inv = in_bag;
    update();
    step_until(5);
    dies(true);
    tab->on_alchemy_event("item.enhanced", bj::parse(R"({"success": true, "plus": 2})"));
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 2}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    update();
    EXPECT_EQ(sent.size(), 5u);
    EXPECT_TRUE(logged("çanta #0 içinde bekliyor: karakter ölü; dirilince geri kuşanılacak."));
    // A start while she is dead goes nowhere.
    tab->_action_start_enhance();
    EXPECT_TRUE(log_lines().last().contains("[!] Karakter ölüyken simya yapılamaz."));
    EXPECT_TRUE(tab->_running_mode().isEmpty());
    dies(false);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[5].what, "use");
    EXPECT_TRUE(logged("🛡️ Karakter dirildi — "));
    EXPECT_EQ(test::untranslated_sources(tab.get(), {"Elixir", "✨ Advanced Elixir (item.advanced)"}),
              QStringList());
}

// Wearing the piece again is an action on the character: while another
// owner steers it waits, with one line, for the next end.
TEST_F(AlchemyTabTest, TheWearAgainAsksTheSteeringClaim) {
    VavUvoWsClient client;
    tab->ws = &client;
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 1}, "1": {"itemId": "elixir_weapon_01"}}, "equip": {}})");
    tab->show();
    update();
    // Remembered from an earlier take-off whose claim is gone.
    tab->_re_equip = alchemy::TakenOff{alchemy::BagPiece{0, QStringLiteral("sword01")}, QStringLiteral("weapon")};
    tab->_selected_target = std::make_pair(QStringLiteral("bag"), QStringLiteral("0"));
    {
        SteeringToken follow = client.claim_steering(SteeringKind::Follow, QStringLiteral("Bora"));
        tab->_action_single_enhance();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].what, "enhance");
        tab->on_alchemy_event("item.enhanced", bj::parse(R"({"success": true, "plus": 2})"));
        inv["bag"].as_object()["0"].as_object()["plus"] = 2;
        update();
        EXPECT_EQ(sent.size(), 1u) << "not worn while Follow steers";
        EXPECT_TRUE(log_lines().last().contains("geri kuşanılmadı: karakteri şu an"))
            << log_lines().last().toStdString();
        EXPECT_TRUE(log_lines().last().contains("(çanta #0)")) << log_lines().last().toStdString();
        EXPECT_TRUE(tab->_re_equip);
        EXPECT_EQ(client.steering_owner()->kind, SteeringKind::Follow);
    }
    // Nobody steers: the next end wears it, under the claim, which then goes.
    clock += 2.0;
    tab->_action_single_enhance();
    tab->on_alchemy_event("item.enhanced", bj::parse(R"({"success": true, "plus": 3})"));
    inv["bag"].as_object()["0"].as_object()["plus"] = 3;
    update();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].what, "use");
    EXPECT_FALSE(client.steering_owner());
    inv = obj(R"({"bag": {"1": {"itemId": "elixir_weapon_01"}}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 3}}})");
    update();
    EXPECT_FALSE(tab->_re_equip);
}

// The stone the user chose and the target are known by what they are: a
// "Sort" that moves them moves the choice with them, a chosen stone that is
// gone is never replaced by another one (nothing is burnt), and while the
// sort's answer is out nothing names a slot.
TEST_F(AlchemyTabTest, TheChosenStoneAndTargetFollowTheirPiecesThroughASort) {
    const bj::object before = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 1},
        "3": {"itemId": "stone_immortal_01", "type": "stone", "degree": 1, "qty": 3},
        "9": {"itemId": "stone_astral_01", "type": "stone", "degree": 1, "qty": 3}}, "equip": {}})");
    struct Case {
        const char* what;
        const char* sorted;  // the bag as the sort's answer gives it; null: not yet
        bool run;            // a stone run whose first stone went before the sort (else a single step after it)
        const char* want;    // the stone request after the sort, or "" for none
        const char* line;    // a line the log ends with (null: none asked)
    };
    const char* swapped = R"({"0": {"itemId": "sword01", "type": "weapon", "plus": 1},
        "2": {"itemId": "stone_astral_01", "type": "stone", "degree": 1, "qty": 3},
        "9": {"itemId": "stone_immortal_01", "type": "stone", "degree": 1, "qty": 3}})";
    const char* moved = R"({"1": {"itemId": "sword01", "type": "weapon", "plus": 1},
        "4": {"itemId": "stone_astral_01", "type": "stone", "degree": 1, "qty": 3},
        "9": {"itemId": "stone_immortal_01", "type": "stone", "degree": 1, "qty": 3}})";
    const char* gone = R"({"0": {"itemId": "sword01", "type": "weapon", "plus": 1},
        "9": {"itemId": "stone_immortal_01", "type": "stone", "degree": 1, "qty": 3}})";
    const Case cases[] = {
        {"the sort swapped the stones", swapped, false, R"(["bag",0,2])", "💎 Taş basılıyor (Slot #2"},
        {"mid-run, the sort swapped the stones", swapped, true, R"(["bag",0,2])", "💎 Taş basılıyor (Slot #2"},
        {"mid-run, the sort moved the target and the stone", moved, true, R"(["bag",1,4])", "💎 Taş basılıyor (Slot #4"},
        {"the chosen stone gone, another stone in its slot", gone, false, "", "[⏹] Çantada seçili taş kalmadı"},
        {"mid-run, the chosen stone gone, another stone in its slot", gone, true, "", "[⏹] Çantada seçili taş kalmadı"},
        {"the sort's answer still out", nullptr, false, "", "simya adımı gönderilmedi"},
        {"mid-run, the sort's answer still out", nullptr, true, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        packing = false;
        make_tab();
        inv = before;
        tab->show();
        tab->chk_show_all_mats->setChecked(true);
        tab->chk_stone_stop_on_success->setChecked(false);
        update();
        tab->_on_slot_clicked(QStringLiteral("bag"), QStringLiteral("0"));
        tab->_on_slot_clicked(QStringLiteral("bag"), QStringLiteral("9"));
        ASSERT_EQ(tab->_selected_stone_slot, 9);
        if (c.run) {
            tab->_action_start_stone();
            clock += 1.0;
            tab->_auto_tick();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].data, R"(["bag",0,9])");
            tab->on_alchemy_event("stone.applied", bj::parse(R"({"success": false})"));
            update();
        }
        const std::size_t before_sort = sent.size();
        // "Sort": the request went out; its answer follows, or not yet.
        packing = true;
        if (c.sorted) {
            packing = false;
            inv["bag"] = bj::parse(c.sorted);
            update();
        }
        if (c.run) {
            clock += 2.0;
            tab->_auto_tick();
        } else {
            tab->_action_single_stone();
        }
        std::string got;
        for (std::size_t i = before_sort; i < sent.size(); ++i)
            if (sent[i].what == "stone") got = sent[i].data;
        EXPECT_EQ(got, c.want);
        if (c.line) {
            EXPECT_TRUE(log_lines().last().contains(QString::fromUtf8(c.line))) << log_lines().join('\n').toStdString();
        }
        tab->stop_alchemy();
    }
}

TEST_F(AlchemyTabTest, LogIsBoundedAndShowsMarkupAsTyped) {
    for (int i = 0; i < AlchemyTab::LOG_MAX_LINES + 20; ++i) tab->_append_log(as_given("x" + QString::number(i)));
    EXPECT_EQ(log_lines().size(), AlchemyTab::LOG_MAX_LINES);
    EXPECT_EQ(log_lines().first(), log_lines().first().left(11) + "x20");
    ASSERT_NE(KeptLinesView::of(tab->txt_log), nullptr);
    EXPECT_EQ(int(KeptLinesView::of(tab->txt_log)->lines().size()), AlchemyTab::LOG_MAX_LINES);
    tab->_append_log(as_given("<b>kalın</b>"));
    EXPECT_TRUE(log_lines().last().endsWith("] <b>kalın</b>"));
}

TEST(AlchemySlotButton, BadgesPlaceholderAndSelectedFrame) {
    _AlchemySlotButton plain_tile(QPixmap(), 0, 1, "#F59E0B", false, "t", nullptr, 14);
    EXPECT_EQ(plain_tile.text(), "?");
    EXPECT_TRUE(plain_tile.badge_texts().isEmpty());
    EXPECT_TRUE(plain_tile.styleSheet().contains("1px solid #F59E0B"));
    _AlchemySlotButton full(QPixmap(), 1, 2, "#F59E0B", true, "t", nullptr, 13);
    EXPECT_EQ(full.badge_texts(), (QStringList{"XIII", "+1", "2"}));
    EXPECT_TRUE(full.styleSheet().contains("2px solid #38BDF8"));
    EXPECT_TRUE(full.styleSheet().contains("#13294B"));
    EXPECT_EQ(full.size(), QSize(56, 56));
}

TEST_F(AlchemyTabTest, EveryTextHasItsTranslations) {
    EXPECT_EQ(test::untranslated_sources(tab.get(), {"Elixir", "✨ Advanced Elixir (item.advanced)"}), QStringList());
}

// After a run's events the counters, the state line and the log's lines
// follow a language switch; a server's refusal text stays as given.
// A refusal written in the state line is a sentence: it wraps in the bar,
// cut nowhere, and the page needs no more width than with a short state,
// in each language.
TEST_F(AlchemyTabTest, ARefusalInTheStateLineWrapsInsteadOfWideningThePage) {
    tab->show();
    update();
    const SourceText stopped(QStringLiteral("<span style='color:#FBBF24;'>Durduruldu</span>"));
    const SourceText refusal(QStringLiteral("<span style='color:#F87171; font-weight:bold;'>{1}</span>"),
                             {SourceText(QStringLiteral("[!] Simya başlamadı: karakteri şu an {1} yönetiyor (giyili "
                                                        "ekipman çıkarılamaz)."),
                                         {plain(QStringLiteral("Oto Kervan Döngüsü (Caravan Loop)"))})});
    for (const char* lang : {"tr", "en", "es", "vi", "ar"}) {
        apply_language(tab.get(), QString::fromLatin1(lang));
        tab->_set_state_text(stopped);
        QCoreApplication::processEvents();
        const int fresh = tab->minimumSizeHint().width();
        tab->_set_state_text(refusal);
        QCoreApplication::processEvents();
        EXPECT_LE(tab->minimumSizeHint().width(), fresh) << lang;
        EXPECT_EQ(test::clipped_lines(test::clipped_texts(tab->lbl_alc_state->parentWidget())), QStringList()) << lang;
    }
    apply_language(tab.get(), QStringLiteral("tr"));
}

TEST_F(AlchemyTabTest, CountersStateAndLogFollowALanguageSwitch) {
    inv = obj(R"({"bag": {"0": {"itemId": "sword01", "type": "weapon", "plus": 2}, "1": {"itemId": "elixir_weapon_01"}},
                  "equip": {}})");
    tab->show();
    update();
    tab->_action_start_enhance();
    clock += 0.3;
    tab->_auto_tick();
    tab->on_alchemy_event("item.enhanced", bj::parse(R"({"success": false, "plus": 2})"));
    clock += 2.0;
    tab->_auto_tick();
    tab->on_alchemy_event("err", bj::parse(R"({"message": "Aktif {1} değil"})"));
    ASSERT_TRUE(logged("[⏹] Sunucu reddetti: Aktif {1} değil"));
    const QStringList allowed{"Elixir", "✨ Advanced Elixir (item.advanced)"};
    EXPECT_EQ(test::untranslated_sources(tab.get(), allowed), QStringList());
    EXPECT_EQ(test::texts_after_switches(tab.get(), {"en", "es", "en"}), QStringList());

    apply_language(tab.get(), "en");
    EXPECT_EQ(tab->tabs->tabText(2), "📜 Alchemy Log");
    EXPECT_EQ(tab->lbl_alc_fail->text(), "🔴 Failed: <b style='color:#F87171;'>1</b>");
    EXPECT_TRUE(tab->lbl_alc_state->text().startsWith("Status: ")) << tab->lbl_alc_state->text().toStdString();
    const QStringList en = log_lines();
    ASSERT_FALSE(en.isEmpty());
    EXPECT_TRUE(en.last().endsWith("Aktif {1} değil")) << en.last().toStdString();
    EXPECT_FALSE(logged("basılıyor")) << log_lines().join('\n').toStdString();
    apply_language(tab.get(), "tr");
    EXPECT_TRUE(logged("⚗️ +2 → +3 basılıyor (Elixir #1)..."));
    EXPECT_EQ(log_lines().size(), en.size());
}

// With a target and its materials chosen, the preview's lines, the
// material tips and the card's hint and sale line follow a language
// switch; item names and the data's blue lines stay as given.
TEST_F(AlchemyTabTest, PreviewAndCardFollowALanguageSwitch) {
    EXPECT_TRUE(tab->txt_item_detail->toPlainText().startsWith("Soldaki ekipmanlardan"));
    apply_language(tab.get(), "en");
    EXPECT_TRUE(tab->txt_item_detail->toPlainText().startsWith("When you pick a piece of equipment"))
        << tab->txt_item_detail->toPlainText().toStdString();
    apply_language(tab.get(), "tr");
    inv = obj(R"({"bag": {"0": {"itemId": "zz_sword", "type": "weapon", "name": "Aktif Kılıç", "plus": 2,
                                "blues": [{"k": "str", "value": 3}]},
                          "1": {"itemId": "elixir_weapon_01", "qty": 4}},
                  "equip": {"weapon": {"itemId": "zz_bow", "type": "weapon", "name": "Yay"}}})");
    tab->show();
    update();
    tab->_on_slot_clicked("bag", "0");
    QCoreApplication::processEvents();
    EXPECT_EQ(test::untranslated_sources(tab.get(), {"Elixir", "✨ Advanced Elixir (item.advanced)"}),
              QStringList());
    EXPECT_EQ(test::texts_after_switches(tab.get(), {"en", "ar", "es"}), QStringList());

    apply_language(tab.get(), "en");
    EXPECT_TRUE(tab->lbl_blues_live->text().startsWith("💎 Blue (1/9): ")) << tab->lbl_blues_live->text().toStdString();
    EXPECT_EQ(tab->lbl_slot_elixir->toolTip(), "Elixir Slot #1 (x4)");
    EXPECT_TRUE(tab->txt_item_detail->toPlainText().contains("Cannot Be Sold")) << tab->txt_item_detail->toPlainText().toStdString();
    apply_language(tab.get(), "tr");
    EXPECT_TRUE(tab->txt_item_detail->toPlainText().contains("Satılamaz"));
    EXPECT_EQ(tab->lbl_target_title->text(), "Aktif Kılıç  +2");
}

// The item card as a person reads it, in the five languages and both looks
// (built again at each switch): every word of ours in the language shown,
// each through the text path with its row, and every run of it at 4.5:1 or
// more on the card (the page walk's own readings, tests/ui/page_walk.h and
// tests/ui/contrast_probe.h). Its title once read 1.05:1 and its lines
// 1.23:1 in the light look, and "Sort of item:" and the stat names English
// in every language.
TEST_F(AlchemyTabTest, TheItemCardReadsInEveryLanguageAndBothLooks) {
    const test::ScopedLook look;
    const test::ScopedLanguage language;
    inv = obj(R"({"bag": {}, "equip": {"weapon": {"itemId": "sword01", "type": "weapon", "plus": 3, "advPlus": 1,
                                                    "blues": [{"k": "str", "value": 3}], "sellPrice": 120}}})");
    tab->show();
    update();
    tab->_on_slot_clicked("equip", "weapon");
    QCoreApplication::processEvents();
    const auto card_only = [](const QStringList& all) {
        QStringList out;
        for (const QString& f : all)
            if (f.contains(QLatin1String("txt_item_detail"))) out << f;
        return out;
    };
    int runs = 0;
    for (const bool light : {false, true}) {
        apply_app_theme(qApp, tab.get(), light ? QStringLiteral("light") : QStringLiteral("dark"));
        for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
            apply_language(tab.get(), QString::fromLatin1(lang));
            QCoreApplication::processEvents();
            const std::string at = std::string(light ? "light " : "dark ") + lang;
            test::Look seen;
            test::look_at(tab.get(), seen);
            EXPECT_EQ(card_only(test::rule_failures(seen, tab.get(), QString::fromLatin1(lang), {}, false)), QStringList())
                << at;
            const QImage shot = tab->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const std::vector<test::TextReading> read = test::read_rich_runs(tab.get(), shot);
            std::vector<test::TextReading> card;
            for (const test::TextReading& r : read)
                if (r.where.contains(QLatin1String("txt_item_detail"))) card.push_back(r);
            runs += int(card.size());
            EXPECT_EQ(test::faint_texts(card), QStringList()) << at;
        }
    }
    EXPECT_GE(runs, 40);  // the card was read: title, lines and sale
    // The degree reads in the singular where the card gives it.
    apply_language(tab.get(), QStringLiteral("en"));
    EXPECT_FALSE(tab->txt_item_detail->toPlainText().contains(QLatin1String("degrees")));
}
