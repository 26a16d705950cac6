// The skills page offscreen: its frame, the race layout, the mastery bar,
// the tree's rows, slot presses and menus, the detail card, the scroll
// position, the switches, the overlay and the change detection.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/skills/skills_tab_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/page_sight.h"
#include "ui/window_translator.h"
#include "ui/tabs/skills/berserk_devil_page.h"
#include "ui/tabs/skills/monster_pref_widget.h"
#include "ui/tabs/skills/series_badge_widget.h"
#include "ui/tabs/skills/skill_detail_panel.h"
#include "ui/unavailable_page.h"

namespace orvex::test {
namespace {

// Lists the masteries as the bar lays them out, left to right, by cutting the fixed prefix off
// each button's object name: "btn_mastery_warrior" gives "warrior". The cut goes by length and
// does not check the prefix. Layout items that hold no push button are skipped.
QStringList button_order(const SkillsTab& t) {
    QStringList out;
    for (int i = 0; i < t.mastery_btn_layout->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(t.mastery_btn_layout->itemAt(i)->widget()))
            out << b->objectName().mid(QStringLiteral("btn_mastery_").size());
    return out;
}

// Matches a part of a line, so a test can pin the words it cares about without the whole log text.
// An empty list gives false.
bool contains(const std::vector<QString>& lines, const QString& part) {
    for (const QString& l : lines)
        if (l.contains(part)) return true;
    return false;
}

// The bench is built without a client here, so the last checks can show that an action without a
// connection leaves the model and the labels alone.
TEST(SkillsTabFrame, SevenSubPagesInOrderOpeningOnTheAttackPage) {
    SkillsTabBench b(false);
    QTabWidget* tabs = b.tab->tabs;
    const QStringList titles{"⚔️ Temel",          "🛡️ Parti Buff",        "⚡ Berserk & Devil", "🎯 Lure (Canavar Çekme)",
                             "✨ Canlandırma (Ress)", "⚡ Otomatik Skill", "👹 Canavar Tercihi"};
    // Asserted rather than expected, because the loop and the lookups by index below count on
    // seven tabs.
    ASSERT_EQ(tabs->count(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tabs->tabText(i), titles[i]);
    EXPECT_EQ(tabs->currentWidget(), b.tab->tab_attack);
    EXPECT_FALSE(qobject_cast<UnavailablePage*>(b.tab->tab_attack));
    EXPECT_TRUE(qobject_cast<skills::BerserkDevilPage*>(b.tab->tab_berserk_devil));
    // Sub-tab 7 is the monster preference page, and the engine's ranking.
    ASSERT_NE(b.tab->monster_pref_widget(), nullptr);
    EXPECT_EQ(b.tab->page_monster_pref, static_cast<QWidget*>(b.tab->monster_pref_widget()));
    EXPECT_EQ(tabs->widget(6), b.tab->page_monster_pref);
    // The page is also handed out through its MonsterPrefInputs base. The cast turns the widget
    // pointer into that base's pointer, so the comparison is about one and the same object.
    EXPECT_EQ(b.tab->tab_monster_pref(), static_cast<const MonsterPrefInputs*>(b.tab->monster_pref_widget()));
    // Every sub-page is built: none says it is not ready.
    for (int i = 0; i < tabs->count(); ++i) EXPECT_FALSE(qobject_cast<UnavailablePage*>(tabs->widget(i))) << i;
    EXPECT_EQ(tabs->widget(1), b.tab->tab_party_buff);
    EXPECT_EQ(tabs->widget(3), b.tab->tab_lure);
    EXPECT_EQ(tabs->widget(4), b.tab->tab_ress);
    // Without a client nothing is sent and nothing pretends it was.
    EXPECT_EQ(b.tab->ws(), nullptr);
    // The record brings Bicheon 20 and 2,000 SP. A raise that went through would show 21 and
    // 1,895, so the unchanged values below prove that no provisional level was put on.
    b.tab->update_stats(b.ayla());
    b.tab->_action_raise_mastery();
    EXPECT_EQ(b.tab->last_feedback(), QStringLiteral("⚠️ Oyuna bağlı değil; istek gönderilmedi."));
    EXPECT_EQ(b.tab->state.mastery(QStringLiteral("bicheon")), 20);
    EXPECT_EQ(b.tab->lbl_tree_sp->text(), QStringLiteral("⚡ Mevcut SP: 2,000 SP"));
}

// Each sub-page is as tall as its own content: the frame's minimum follows
// the shown sub-page, so a short page (Berserk & Devil) does not stand
// under the Basic page's height of empty panel, and the Basic page gets its
// own height back.
TEST(SkillsTabFrame, TheFrameIsAsTallAsTheShownSubPage) {
    SkillsTabBench b(false);
    QTabWidget* tabs = b.tab->tabs;
    b.tab->resize(1200, 700);
    b.tab->show();
    QCoreApplication::processEvents();
    // Events are run between the switch and the measurement, so that layout work posted by the
    // switch is done before the minimum is read.
    const auto frame_height = [&](QWidget* page) {
        tabs->setCurrentWidget(page);
        QCoreApplication::processEvents();
        return tabs->minimumSizeHint().height();
    };
    // The order Basic, Berserk & Devil, Basic matters: the second step shows that the frame
    // shrinks, the last that the shorter page leaves no smaller minimum behind.
    const int basic = frame_height(b.tab->tab_attack);
    const int berserk = frame_height(b.tab->tab_berserk_devil);
    EXPECT_LT(berserk, basic);
    // Being lower than Basic is not enough, as a frame that shrank just a little would pass. This
    // ties the height to the sub-page's own minimum plus the tab strip, with 20 pixels to spare
    // for what stands around them.
    EXPECT_LE(berserk, b.tab->tab_berserk_devil->minimumSizeHint().height() + tabs->tabBar()->height() + 20);
    EXPECT_EQ(frame_height(b.tab->tab_attack), basic);
}

TEST(SkillsTabFrame, TheTabsTextsAreTranslated) {
    SkillsTabBench b(false);
    // The record is applied first, so that the tree, the mastery bar and the card hold their texts
    // when the page is searched.
    b.tab->update_stats(b.ayla());
    QStringList allowed;  // the skill names of the tree's data
    for (const char* n : {"Alpha", "Beta", "Gamma", "Flame Imbue", "Smash", "Alpha desc", "Bicheon", "Heuksal",
                          "Pacheon", "Cold", "Lightning", "Fire", "Force", "Berserk", "Devil's Spirit",
                          // written alike in English
                          "Buff", "Unique (Boss)", "Unique / Boss", "🎯 BIND_SKILL"})
        allowed << QString::fromUtf8(n);
    // The monster page's column "ID" and the monsters' ids and names.
    allowed << QStringLiteral("ID");
    // The catalog's ids and names are data, not interface texts, so they are taken from the
    // catalog itself instead of being listed by hand.
    for (const auto& [key, e] : b.tab->monster_pref_widget()->catalog()) allowed << e.id << e.name;
    build_now(b.tab->monster_pref_widget());  // its widgets wait for its first show
    EXPECT_EQ(untranslated_sources(b.tab.get(), allowed), QStringList());
}

// Changes the race in both directions: from a record that names a European class, then back by
// calling the layout directly. Both times the buttons, the active mastery and the total have to
// follow.
TEST(SkillsTabRace, EuropeanLayoutAndChineseTwice) {
    SkillsTabBench b(false);
    CharacterStats st = b.ayla();
    st.race = QStringLiteral("Eu_Warrior");
    // Added next to the Bicheon 20 that the bench's record already has. The total must read 40,
    // not 60, since Bicheon is not one of the European masteries.
    st.masteries[QStringLiteral("warrior")] = 40;
    b.tab->update_stats(st);
    // Widgets dropped by the new layout are deleted later, not at once. Running those deletions
    // here leaves just the new buttons for the checks.
    run_deferred_deletes();
    EXPECT_EQ(b.tab->state.char_race, QStringLiteral("European"));
    EXPECT_EQ(button_order(*b.tab), (QStringList{"warrior", "wizard", "rogue", "warlock", "bard", "cleric"}));
    EXPECT_EQ(b.tab->active_mastery_id, QStringLiteral("warrior"));
    EXPECT_EQ(b.tab->lbl_mastery_cap->text(), QStringLiteral("📊 Toplam Ustalık: 40 / 160"));  // bicheon's 20 left out
    EXPECT_EQ(b.tab->lbl_active_m_title->text(), QStringLiteral("Warrior (Lv. 40)"));
    b.tab->_apply_race_layout(QStringLiteral("Chinese"));
    // An empty race gives the seven Chinese masteries as well. Coming right after the first call,
    // it also shows that a second layout replaces the buttons: seven are expected, not fourteen.
    b.tab->_apply_race_layout(QString());
    run_deferred_deletes();
    EXPECT_EQ(b.tab->mastery_btn_layout->count(), 7);
    EXPECT_EQ(b.tab->_mastery_buttons.size(), 7u);
    // Warrior was active but is not in this layout, so the selection has to move to a mastery that
    // is.
    EXPECT_EQ(b.tab->active_mastery_id, QStringLiteral("bicheon"));
}

TEST(SkillsTabMasteryBar, LabelsBadgeAndTheRaiseButton) {
    SkillsTabBench b(false);
    // Set before the first record arrives, so that the first drawing of the bar already carries
    // the badge.
    b.tab->state.mastery_auto_raise[QStringLiteral("heuksal")] = true;
    b.tab->update_stats(b.ayla());
    QPushButton* bicheon = b.tab->_mastery_buttons.at(QStringLiteral("bicheon"));
    QPushButton* heuksal = b.tab->_mastery_buttons.at(QStringLiteral("heuksal"));
    EXPECT_EQ(bicheon->text(), QStringLiteral(" Bicheon Lv.20"));
    EXPECT_TRUE(bicheon->isChecked());
    // The record gives no level for Heuksal, which is shown as 0.
    EXPECT_EQ(heuksal->text(), QStringLiteral(" ⚡ Heuksal Lv.0"));
    EXPECT_TRUE(heuksal->toolTip().endsWith(QStringLiteral("\n(Otomatik Aç/Yükselt: AKTİF ⚡)")));
    EXPECT_EQ(b.tab->lbl_mastery_cap->text(), QStringLiteral("📊 Toplam Ustalık: 20 / 300"));
    // The price goes by the level to be reached, five SP for each: 21 * 5 = 105. The switch test
    // further down relies on the same sum.
    EXPECT_EQ(b.tab->btn_tree_raise_m->text(), QStringLiteral("➕ Ustalık Yükselt: Lv.21 (105 SP)"));
    EXPECT_TRUE(b.tab->btn_tree_raise_m->isEnabled());
    EXPECT_EQ(b.tab->chk_auto_raise->text(), QStringLiteral("Bicheon'u Otomatik Aç/Yükselt"));
    // Clicking the active mastery's button keeps it checked; another selects it.
    QTest::mouseClick(bicheon, Qt::LeftButton);
    EXPECT_TRUE(bicheon->isChecked());
    QTest::mouseClick(heuksal, Qt::LeftButton);
    EXPECT_EQ(b.tab->active_mastery_id, QStringLiteral("heuksal"));
    EXPECT_FALSE(bicheon->isChecked());
    EXPECT_TRUE(b.tab->chk_auto_raise->isChecked());  // set without the toggle handler: nothing sent
    EXPECT_TRUE(b.tab->state.pending.empty());
    // A mastery without tree data says so.
    auto* missing = b.tab->tree_container->findChild<QLabel*>(QStringLiteral("lbl_tree_missing"));
    // Asserted, as the pointer is read right below and again after the language change.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->text(), QStringLiteral("'heuksal' ustalığı için beceri verisi yüklenemedi."));
    // The notice is translated in place: the same label changes its text and keeps the mastery id
    // that was put into it.
    apply_language(b.tab.get(), QStringLiteral("en"));
    EXPECT_EQ(missing->text(), QStringLiteral("Skill data for mastery 'heuksal' could not be loaded."));
    apply_language(b.tab.get(), QStringLiteral("tr"));
    // Drawn again while the light look is on, the notice is in that look at
    // once: no dark-look red on white until the next turn.
    {
        ScopedLook look;
        apply_app_theme(nullptr, nullptr, QStringLiteral("light"));
        // Draws the same mastery again by a direct call, so the only difference from the first
        // notice is the look in force.
        b.tab->_render_skill_tree_nodes(QStringLiteral("heuksal"));
        // The old and the new notice share one object name. Until the old one is deleted,
        // findChild could return it and the check would read the wrong style sheet.
        run_deferred_deletes();  // the first notice goes
        auto* redrawn = b.tab->tree_container->findChild<QLabel*>(QStringLiteral("lbl_tree_missing"));
        ASSERT_TRUE(redrawn);
        // A colour in a style sheet can be written in capitals or small letters, so the case is
        // ignored.
        EXPECT_FALSE(redrawn->styleSheet().contains(QStringLiteral("#EF4444"), Qt::CaseInsensitive))
            << redrawn->styleSheet().toStdString();
    }
}

// Checks the drawn tree against one record in which three skills are in three different states,
// and reads each slot's look from its "skillslot" property, not from pixels.
TEST(SkillsTabTree, RowsBadgesAndSlotLooks) {
    SkillsTabBench b(false);
    b.tab->update_stats(b.ayla());
    run_deferred_deletes();
    const auto badges = b.tab->tree_container->findChildren<SeriesBadgeWidget*>();
    ASSERT_EQ(badges.size(), 14);
    EXPECT_EQ(badges[0]->label->text(), QStringLiteral("I"));
    EXPECT_EQ(badges[13]->label->text(), QStringLiteral("14"));
    EXPECT_TRUE(badges[0]->toolTip().contains(QStringLiteral("Seri 1: Alpha")));
    EXPECT_EQ(b.tab->slots().size(), 3u + 36u);
    // Alpha learned at 1 (selected first), Beta learnable, Gamma locked.
    EXPECT_EQ(b.slot("alpha")->property("skillslot").toString(), QStringLiteral("selected"));
    EXPECT_EQ(b.slot("beta")->property("skillslot").toString(), QStringLiteral("learnable"));
    EXPECT_EQ(b.slot("gamma")->property("skillslot").toString(), QStringLiteral("locked"));
    EXPECT_EQ(b.slot("alpha")->lbl_lv->text(), QStringLiteral("1"));
    const QString tip = b.slot("beta")->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Gereksinim: Ustalık Lv.1 · 100 SP")));
    EXPECT_TRUE(tip.contains(QStringLiteral("🖱️ <b>Çift Tık:</b> Seviye Yükselt (+1)<br>🖱️ <b>Sağ Tık:</b> Seçenekler Menüsü")));
    // The tip names the double click and the right click but leaves out the plain left click.
    EXPECT_FALSE(tip.contains(QStringLiteral("Sol Tık")));
}

// Follows one tree through a selection, a menu choice, double clicks and a closed menu. The steps
// build on each other: Beta is learned through the menu, then Alpha goes from 1 to 2.
TEST(SkillsTabTree, PressesSelectInPlaceAndTheMenuRunsThroughItsSeam) {
    SkillsTabBench b;
    b.tab->update_stats(b.ayla());
    run_deferred_deletes();
    // Kept to compare with after the press: selecting a slot must not draw the tree again.
    const int renders = b.tab->renders();
    SkillSlotWidget* beta = b.slot("beta");
    // The middle button selects too, and it opens no menu, so the selection can be checked by
    // itself.
    QTest::mouseClick(beta, Qt::MiddleButton);
    EXPECT_EQ(b.tab->selected_skill_gid, QStringLiteral("beta"));
    EXPECT_EQ(b.tab->detail_panel->lbl_name->text(), QStringLiteral("Beta"));
    // A selected skill that is not learned yet has a look of its own, "selected_new", while the
    // learned Alpha had "selected".
    EXPECT_EQ(beta->property("skillslot").toString(), QStringLiteral("selected_new"));
    EXPECT_EQ(b.slot("alpha")->property("skillslot").toString(), QStringLiteral("learned"));
    EXPECT_EQ(b.tab->renders(), renders);  // restyled in place
    // The same pointer as before the press, so the slot widget was kept and not replaced by a new
    // one.
    EXPECT_EQ(b.slot("beta"), beta);

    // The menu: the two list entries and the upgrade entry.
    QStringList seen;
    // Stands in for running the menu, which would otherwise wait for a user. It notes the entries
    // without the separators and returns the last action as the chosen one, here the upgrade
    // entry.
    b.tab->menu_runner = [&](QMenu& m, const QPoint&) -> QAction* {
        for (QAction* a : m.actions())
            if (!a->isSeparator()) seen << a->text();
        return m.actions().back();
    };
    QTest::mouseClick(beta, Qt::RightButton);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("⚔️ Saldırı Rotasyonuna Ekle"),
                                 QStringLiteral("🛡️ Parti/Kişisel Bufflara Ekle"),
                                 QStringLiteral("🟢 Beceriyi Aç [SP: 100]")}));
    // One level takes two messages, the learn and then the up. Reading the sent types also empties
    // them, so each later check sees just what came after the one before.
    EXPECT_EQ(b.sent_types(), (std::vector<QString>{"skill.learn", "skill.up"}));
    // The level counts in the page's state at once, before any answer from the server.
    EXPECT_EQ(b.tab->state.skill(QStringLiteral("beta")), 1);
    EXPECT_TRUE(contains(b.logs(), QStringLiteral("[*] 'Beta' becerisi seviye yükseltme gönderildi (-100 SP).")));

    // A double click on a locked slot only selects.
    run_deferred_deletes();
    // Slots are looked up anew from here on, since the learn may have replaced the widgets and
    // `beta` could point to a deleted one.
    QTest::mouseClick(b.slot("gamma"), Qt::LeftButton);
    QTest::mouseDClick(b.slot("gamma"), Qt::LeftButton);
    EXPECT_EQ(b.tab->selected_skill_gid, QStringLiteral("gamma"));
    EXPECT_TRUE(b.sent_types().empty());
    // On a learnable one it learns.
    QTest::mouseClick(b.slot("alpha"), Qt::LeftButton);
    QTest::mouseDClick(b.slot("alpha"), Qt::LeftButton);
    // Alpha was already at 1, so raising a learned skill sends the same pair as opening a new one.
    // One pair for the click and the double click together means one level, from 1 to 2.
    EXPECT_EQ(b.sent_types(), (std::vector<QString>{"skill.learn", "skill.up"}));
    EXPECT_EQ(b.tab->state.skill(QStringLiteral("alpha")), 2);
    // A menu closed without a choice calls nothing.
    run_deferred_deletes();
    // A null action is what QMenu::exec returns when the menu is closed without a choice.
    b.tab->menu_runner = [](QMenu&, const QPoint&) -> QAction* { return nullptr; };
    QTest::mouseClick(b.slot("alpha"), Qt::RightButton);
    EXPECT_TRUE(b.sent_types().empty());
}

// The learn changes the tree's contents while the tree is scrolled, and the view must stay where
// the user left it.
TEST(SkillsTabTree, TheScrollPositionHoldsAfterAClickAndALearn) {
    SkillsTabBench b;
    // A low window, so that the tree is taller than its view and there is something to scroll.
    b.tab->resize(1100, 420);
    b.tab->show();
    b.tab->update_stats(b.ayla());
    QTest::qWait(50);
    QScrollBar* bar = b.tab->tree_scroll->verticalScrollBar();
    // Without a range to scroll, half of it would be 0 and the checks below would pass without
    // proving anything. The sizes in the message tell which part failed to grow.
    ASSERT_GT(bar->maximum(), 0) << b.tab->height() << " " << b.tab->tree_scroll->height() << " "
                                 << b.tab->tree_container->height() << " " << b.tab->tree_container->sizeHint().height()
                                 << " " << b.tab->tree_container->minimumSizeHint().height() << " " << b.tab->tree_scroll->widgetResizable() << " " << b.tab->tree_scroll->viewport()->height();
    // From the middle, a jump to either end shows up.
    const int half = bar->maximum() / 2;
    bar->setValue(half);
    QTest::mouseClick(b.slot("f8_1"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), half);
    b.tab->_action_learn_skill(QStringLiteral("beta_1"), QStringLiteral("beta"), QStringLiteral("Beta"), 100);
    // Checked at once and again after the events and deletions have run, because a late layout of
    // the tree could still move the bar.
    EXPECT_EQ(bar->value(), half);
    QApplication::processEvents();
    run_deferred_deletes();
    EXPECT_EQ(bar->value(), half);
}

// Takes one card through its states with hand-made records. The counters behind the callbacks tell
// a user's action from a value set by the card itself.
TEST(SkillsTabCard, StatesAndHiddenControls) {
    // Two operations are given and the others stay empty. Controls that belong to an empty one are
    // expected to be hidden further down.
    SkillDetailPanel::Callbacks cb;
    int toggles = 0;
    std::vector<QString> upgrades;
    cb.on_upgrade = [&](const QString& id, const QString&, const QString&, qint64) { upgrades.push_back(id); };
    cb.on_auto_raise_toggle = [&](const QString&, bool) { ++toggles; };
    // Declared before the card, so the Turkish texts are in force when the card is built and
    // outlast it, as locals are destroyed in reverse order.
    const TurkishTexts turkish;
    SkillDetailPanel card(cb);
    // 340 at the least; its own measure when a language needs more.
    EXPECT_GE(card.sizeHint().width(), 340);
    EXPECT_EQ(card.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Before any skill: nothing is called.
    card.btn_upgrade_single->click();
    card.chk_auto_raise_skill->setChecked(true);
    EXPECT_TRUE(upgrades.empty());
    EXPECT_EQ(toggles, 0);
    // Unticked again, so that a tick seen after the next call comes from that call.
    card.chk_auto_raise_skill->setChecked(false);

    // Record i of "lv" describes level i + 1. The requirements run 1, 1, 30, 90, 1, which gives an
    // open level, one locked by the mastery, one above the cap and a last one that is cheap but
    // lies behind it.
    const boost::json::object raw = boost::json::parse(R"({"g": "s", "n": "Ess", "lv": [
        {"rm": 1, "sp": 10, "k": "imbue", "cd": 12500, "c": 800, "r": 0, "w": ["SWORD", "blade"], "eff": ["x1", "x2"],
         "notes": ["n1"], "tg": "party"},
        {"rm": 1, "sp": 10}, {"rm": 30, "sp": 1850}, {"rm": 90, "sp": 1}, {"rm": 1, "sp": 1}]})").as_object();
    const skills::Cell c = skills::read_cell(raw);
    // Learned to 3 of 5, level 4 needs 30 while the mastery is 25.
    card.set_skill(c, 2, 25, 5000, 40, 80, true);
    EXPECT_TRUE(card.chk_auto_raise_skill->isChecked());
    EXPECT_EQ(toggles, 0);  // set without calling back
    EXPECT_EQ(card.lbl_status->text(), QStringLiteral("Durum: Aktif Açık [Seviye 2 / 5]"));
    EXPECT_EQ(card.lbl_req_title->text(), QStringLiteral("📌 Bir Sonraki Seviye Şartı (Seviye 3):"));
    EXPECT_EQ(card.lbl_req_mastery->text(), QStringLiteral("• Gereken Ustalık: Lv.30 (Mevcut: Lv.25 ❌)"));
    EXPECT_EQ(card.btn_upgrade_single->text(), QStringLiteral("🔒 Beceriyi Yükselt (+1) [SP: 1,850]"));
    EXPECT_FALSE(card.btn_upgrade_single->isEnabled());
    EXPECT_EQ(card.lbl_target->text(), QStringLiteral("🎯 Hedef: Düşman (Tekil)"));  // level 2 has no "tg"

    // Level 1 shows the first record's stats.
    card.set_skill(c, 1, 25, 5000, 40, 80, false);
    EXPECT_EQ(card.lbl_cd->text(), QStringLiteral("⏱️ Bekleme: 12.5 sn"));
    EXPECT_EQ(card.lbl_cast->text(), QStringLiteral("⚡ Hazırlık: 0.8 sn"));
    EXPECT_EQ(card.lbl_range->text(), QStringLiteral("🏹 Menzil: 0 m"));
    EXPECT_EQ(card.lbl_weapon->text(), QStringLiteral("⚔️ Silah: Sword / Blade"));
    EXPECT_EQ(card.lbl_target->text(), QStringLiteral("🎯 Hedef: Party"));
    EXPECT_EQ(card.lbl_effects->text(), QStringLiteral("• x1\n• x2\n• n1"));
    // No imbue operation given: its button stays hidden; so do the list buttons.
    EXPECT_EQ(card.extra_action_type, QStringLiteral("imbue"));
    // isHidden tells the button's own state. The card is never shown, so isVisible would be false
    // for each of its buttons and prove nothing.
    EXPECT_TRUE(card.btn_extra_action->isHidden());
    EXPECT_TRUE(card.btn_add_rotation->isHidden());
    EXPECT_TRUE(card.btn_add_buff->isHidden());

    // Level 3 whose level 4 needs 90 above a cap of 80: the maximum state.
    card.set_skill(c, 3, 99, 5000, 40, 80, false);
    EXPECT_EQ(card.lbl_status->text(), QStringLiteral("Durum: ★ MAKSİMUM SEVİYE"));
    EXPECT_EQ(card.btn_upgrade_single->text(), QStringLiteral("★ Maksimum"));
    EXPECT_EQ(card.req_mastery, 90);
    EXPECT_FALSE(card.can_upgrade);  // the slot's rule: "rm" above the restriction
    card.btn_upgrade_single->click();
    EXPECT_TRUE(upgrades.empty());

    // A learned level above the records: the maximum state with the last record's stats.
    card.set_skill(c, 9, 99, 5000, 40, 80, false);
    EXPECT_EQ(card.lbl_status->text(), QStringLiteral("Durum: ★ MAKSİMUM SEVİYE"));
    EXPECT_EQ(card.lbl_req_mastery->text(), QStringLiteral("Bu beceri son seviyesine ulaşmıştır."));
    EXPECT_EQ(card.lbl_cd->text(), QStringLiteral("⏱️ Bekleme: Pasif"));

    // Not learned, free first level: can be opened.
    const boost::json::object none = boost::json::parse(R"({"g": "z", "lv": [{"sp": 0}]})").as_object();
    const skills::Cell z = skills::read_cell(none);
    // With neither mastery nor SP a first level that costs 0 is still open: the record has no
    // "rm", and a missing requirement locks nothing.
    card.set_skill(z, 0, 0, 0, 1);
    EXPECT_EQ(card.lbl_status->text(), QStringLiteral("Durum: Açılabilir! [SP: 0]"));
    EXPECT_EQ(card.btn_upgrade_single->text(), QStringLiteral("🟢 Beceriyi Aç [SP: 0]"));
    card.btn_upgrade_single->click();
    // The id handed out is the group id and the level to be reached, so opening "z" gives "z_1".
    EXPECT_EQ(upgrades, std::vector<QString>{QStringLiteral("z_1")});
    EXPECT_EQ(card.lbl_series_badge->text(), QStringLiteral("Kitap 1 · 1. Seri"));
    card.chk_auto_raise_skill->setChecked(true);
    card.chk_auto_raise_skill->setChecked(false);
    // Two flips by hand make two calls. The calls to set_skill above also ticked and unticked the
    // switch, and none of them was counted.
    EXPECT_EQ(toggles, 2);
}

TEST(SkillsTabCard, TheExtraActionShowsOnceItsOperationIsGiven) {
    SkillDetailPanel::Callbacks cb;
    QString lured;
    cb.on_set_lure = [&](const QString& n) { lured = n; };
    SkillDetailPanel card(cb);
    // The kind "attack" together with a bow makes the extra action a lure, while the kind "imbue"
    // gave "imbue" in the test above.
    const boost::json::object raw =
        boost::json::parse(R"({"g": "bow_x", "n": "Bow X", "lv": [{"k": "attack", "w": ["bow"]}]})").as_object();
    const skills::Cell c = skills::read_cell(raw);
    card.set_skill(c, 1, 1, 0, 1);
    EXPECT_EQ(card.extra_action_type, QStringLiteral("lure"));
    EXPECT_FALSE(card.btn_extra_action->isHidden());
    card.btn_extra_action->click();
    // The operation gets the skill's name, not its group id "bow_x".
    EXPECT_EQ(lured, QStringLiteral("Bow X"));
}

TEST(SkillsTabSwitches, TickingRaisesAtOnceAndLogsBothLines) {
    SkillsTabBench b;
    b.tab->update_stats(b.ayla(1000));
    // A click goes through the toggle handler like a user's, which is what starts the raising.
    b.tab->chk_auto_raise->click();
    // Bicheon 21..42 would cost more than 1,000: 21 (105) .. 28 (140) = 980.
    const std::vector<QString> types = b.sent_types();
    // Levels 21 to 28 add up to 196, times five is 980. Level 29 would cost 145 with 20 SP left,
    // so the raising stops far below the target of 42.
    EXPECT_EQ(std::count(types.begin(), types.end(), QStringLiteral("mastery.raise")), 8);
    EXPECT_EQ(b.tab->state.mastery(QStringLiteral("bicheon")), 28);
    const std::vector<QString> logs = b.logs();
    EXPECT_TRUE(contains(logs, QStringLiteral("[+] 'Bicheon' ustalığı ve becerileri Lv.42'e kadar: yükseltme istekleri gönderildi. +8 Ustalık")));
    EXPECT_TRUE(contains(logs, QStringLiteral("[*] 'Bicheon' ustalığı için otomatik aç/yükseltme AÇILDI.")));
    EXPECT_TRUE(b.tab->last_feedback().contains(QLatin1Char('\n')));
    EXPECT_TRUE(b.tab->_mastery_buttons.at(QStringLiteral("bicheon"))->text().contains(QStringLiteral("⚡")));
    b.tab->chk_auto_raise->click();
    EXPECT_TRUE(contains(b.logs(), QStringLiteral("KAPATILDI")));
    EXPECT_TRUE(b.sent_types().empty());
    // Switching off stores false and keeps the entry. The assert guards the pointer that the next
    // line reads.
    ASSERT_TRUE(b.tab->state.mastery_auto_raise.find(QStringLiteral("bicheon")));
    EXPECT_FALSE(*b.tab->state.mastery_auto_raise.find(QStringLiteral("bicheon")));

    // The card's switch raises the selected skill: 1,200 less the 980 asked.
    b.tab->update_stats(b.ayla(1200));
    b.tab->_on_slot_selected(*b.tab->trees().find(QStringLiteral("beta")).cell);
    b.tab->detail_panel->chk_auto_raise_skill->click();
    EXPECT_EQ(b.sent_types().size(), 4u);  // beta 1 and 2 (20 left)
    const std::vector<QString> skill_logs = b.logs();
    EXPECT_TRUE(contains(skill_logs, QStringLiteral("[+] 'Beta' becerisi +2 seviye için istek gönderildi (-200 SP) -> Lv.2")));
    EXPECT_TRUE(contains(skill_logs, QStringLiteral("[*] 'Beta' becerisi için otomatik aç/yükselt AÇILDI.")));
}

TEST(SkillsTabSync, AnUnchangedRecordRedrawsNothing) {
    SkillsTabBench b(false);
    int refreshed = 0;
    // Adds a counter to the refreshers of the skill lists, so the test sees when the page would
    // have them filled again.
    b.tab->add_refresher(SkillsTab::Refresh::SkillLists, QStringLiteral("_populate_avail_skills"),
                         [&](bool) { ++refreshed; });
    CharacterStats st = b.ayla();
    b.tab->update_stats(st);
    EXPECT_EQ(refreshed, 1);
    const int renders = b.tab->renders();
    const int built = b.tab->widgets_built();
    // Health and position change with nearly every record in play but do not touch what this page
    // draws.
    st.current_hp = 77;
    st.position.x = 12;
    for (int i = 0; i < 5; ++i) b.tab->update_stats(st);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(b.tab->renders(), renders);
    EXPECT_EQ(b.tab->widgets_built(), built);
    // One new skill level makes exactly one more refresh and one more drawing.
    st.skills[QStringLiteral("beta")] = 1;
    b.tab->update_stats(st);
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(b.tab->renders(), renders + 1);
}

TEST(SkillsTabSync, ALevelUpRaisesTheSwitchedOnMasteries) {
    SkillsTabBench b;
    b.tab->state.mastery_auto_raise[QStringLiteral("bicheon")] = true;
    CharacterStats st = b.ayla(100000);
    st.level = 20;
    b.tab->update_stats(st);  // the first update never raises
    EXPECT_TRUE(b.sent_types().empty());
    // The masteries are raised up to the character's new level: 21 and 22 for 105 + 110 = 215 SP,
    // far below the 100,000 at hand.
    st.level = 22;
    b.tab->update_stats(st);
    EXPECT_EQ(b.tab->state.mastery(QStringLiteral("bicheon")), 22);
    EXPECT_FALSE(b.sent_types().empty());
    // The same record again still says Bicheon 20, yet nothing is sent: the level did not go up a
    // second time.
    b.tab->update_stats(st);
    EXPECT_TRUE(b.sent_types().empty());
}

TEST(SkillsTabOverlay, ARefusedLearnGoesBackAfterFiveSeconds) {
    SkillsTabBench b;
    CharacterStats st = b.ayla();
    b.tab->update_stats(st);
    b.tab->_action_learn_skill(QStringLiteral("beta_1"), QStringLiteral("beta"), QStringLiteral("Beta"), 100);
    // Empties the log, so that the list compared at the end holds just the line about the refusal.
    b.logs();
    run_deferred_deletes();
    EXPECT_EQ(b.slot("beta")->lbl_lv->text(), QStringLiteral("1"));
    EXPECT_EQ(b.tab->lbl_tree_sp->text(), QStringLiteral("⚡ Mevcut SP: 1,900 SP"));
    // An HP update keeps the level and the SP shown.
    st.current_hp = 5;
    b.tab->update_stats(st);
    EXPECT_EQ(b.tab->lbl_tree_sp->text(), QStringLiteral("⚡ Mevcut SP: 1,900 SP"));
    // The bench's own clock is moved, so the test does not wait. Exactly five seconds is already
    // enough for the level to go back.
    b.clock += 5.0;
    b.tab->check_pending();
    run_deferred_deletes();
    EXPECT_EQ(b.slot("beta")->lbl_lv->text(), QStringLiteral("0"));
    EXPECT_EQ(b.tab->lbl_tree_sp->text(), QStringLiteral("⚡ Mevcut SP: 2,000 SP"));
    EXPECT_EQ(b.logs(), std::vector<QString>{
                            QStringLiteral("[!] Sunucu 'Beta' yükseltmesini onaylamadı; seviye geri alındı.")});
}

TEST(SkillsTabOverlay, ServerConfirmationKeepsTheLevel) {
    SkillsTabBench b;
    CharacterStats st = b.ayla();
    b.tab->update_stats(st);
    b.tab->_action_raise_mastery();
    EXPECT_EQ(b.tab->lbl_active_m_title->text(), QStringLiteral("Bicheon (Lv. 21)"));
    // The record now has both the level and the lowered SP, which confirms the raise and takes it
    // off the pending list.
    st.masteries[QStringLiteral("bicheon")] = 21;
    st.sp = 2000 - 105;
    b.tab->update_stats(st);
    EXPECT_TRUE(b.tab->state.pending.empty());
    // Well past the five seconds. With nothing pending, the check has nothing to take back.
    b.clock += 10;
    b.tab->check_pending();
    EXPECT_EQ(b.tab->lbl_active_m_title->text(), QStringLiteral("Bicheon (Lv. 21)"));
    // 2,000 - 105 = 1,895. A raise still held as pending would take the price off a second time
    // and show 1,790.
    EXPECT_EQ(b.tab->lbl_tree_sp->text(), QStringLiteral("⚡ Mevcut SP: 1,895 SP"));
}

}  // namespace
}  // namespace orvex::test
