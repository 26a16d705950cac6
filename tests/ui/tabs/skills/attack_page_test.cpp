// The attack page offscreen: the picker's buttons and routing, the context
// menu through its seam, the list edits with their store writes, the two
// combos' switches, the imbue choice, the skill tree's handlers, the
// engine's getters, and the picker keeping the user's place.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "bot/engine_input_defaults.h"
#include "core/i18n/i18n.h"
#include "tests/ui/layout_check.h"
#include "tests/ui/tabs/skills/attack_page_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/skills/skill_detail_panel.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

using skills::SkillListModel;

const QString NO_SELECTION = QStringLiteral("⚠️ Lütfen sol listeden bir beceri seçin!");

// ---- The engine's view ----------------------------------------------------------------

TEST(AttackPageEngine, AFreshPageReadsAsTheDefaultsTable) {
    SkillsTabBench b(false);
    const SkillsInputs& t = *b.tab;
    const SkillsDefaults d;
    EXPECT_EQ(t.chk_debuff_enable(), d.chk_debuff_enable);
    EXPECT_EQ(t.chk_debuff_switch_mob(), d.chk_debuff_switch_mob);
    EXPECT_EQ(t.spn_debuff_count(), d.spn_debuff_count);
    EXPECT_EQ(t.chk_debuff_no_attack(), d.chk_debuff_no_attack);
    EXPECT_EQ(t.list_debuff_skills(), d.list_debuff_skills);
    EXPECT_EQ(t.list_active_rotation(), d.list_active_rotation);
    EXPECT_EQ(t.chk_range_dash(), d.chk_range_dash);
    EXPECT_EQ(t.chk_buff_during_attack(), d.chk_buff_during_attack);
    EXPECT_EQ(t.chk_auto_rebuff(), d.chk_auto_rebuff);
    EXPECT_EQ(t.chk_emergency_buff(), d.chk_emergency_buff);
    EXPECT_EQ(t.cmb_emergency_hp(), d.cmb_emergency_hp);
    EXPECT_EQ(t.list_emergency_skills(), d.list_emergency_skills);
    EXPECT_EQ(t.chk_imbue_enable(), d.chk_imbue_enable);
    EXPECT_EQ(t.cmb_imbue(), d.cmb_imbue);
    EXPECT_EQ(t.list_active_buffs(), d.list_active_buffs);
    EXPECT_EQ(t.list_switch_buffs(), d.list_switch_buffs);
    EXPECT_EQ(t.cmb_buff_weapon(), d.cmb_buff_weapon);
    EXPECT_EQ(t.get_active_party_buff_tasks(), d.party_buff_tasks);
    EXPECT_EQ(t.get_party_buff_range(), d.party_buff_range);
    EXPECT_EQ(t._live_party_members(), nullptr);
    EXPECT_EQ(t.chk_pb_auto_weapon_switch(), d.chk_pb_auto_weapon_switch);
    EXPECT_EQ(t.chk_pb_no_attack(), d.chk_pb_no_attack);
    EXPECT_EQ(t.chk_lure_enable(), d.chk_lure_enable);
    EXPECT_EQ(t._lure_running(), d.lure_running);
    EXPECT_EQ(t.chk_auto_ress(), d.chk_auto_ress);
    EXPECT_EQ(t.cmb_ress_skill(), d.cmb_ress_skill);
    // The default ranking: every monster by distance, none vetoed.
    ASSERT_NE(t.tab_monster_pref(), nullptr);
    Entity e;
    e.hp = 50;
    const DefaultMonsterPrefInputs ref;
    EXPECT_EQ(t.tab_monster_pref()->evaluate_monster(e, 7.5, false), ref.evaluate_monster(e, 7.5, false));
}

TEST(AttackPageEngine, TheGettersFollowTheWidgets) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    t.atk.chk_debuff_enable->setChecked(true);
    t.atk.chk_debuff_switch_mob->setChecked(true);
    t.atk.spn_debuff_count->setValue(7);
    t.atk.chk_debuff_no_attack->setChecked(true);
    t.atk.chk_range_dash->setChecked(false);
    t.atk.chk_buff_during_attack->setChecked(false);
    t.atk.chk_auto_rebuff->setChecked(false);
    t.atk.chk_emergency_buff->setChecked(false);
    t.atk.cmb_emergency_hp->setCurrentText(QStringLiteral("70%"));
    t.atk.cmb_attack_imbue->setCurrentIndex(1);
    ASSERT_TRUE(b.pick("sword_slash"));
    t.atk.btn_q_atk->click();
    ASSERT_TRUE(b.pick("sword_guard"));
    t.atk.btn_q_buf1->click();
    ASSERT_TRUE(b.pick("sword_song"));
    t.atk.btn_q_buf2->click();
    ASSERT_TRUE(b.pick("sword_curse"));
    t.atk.btn_q_deb->click();
    ASSERT_TRUE(b.pick("sword_selfheal"));
    t.atk.btn_q_emg->click();

    const SkillsInputs& in = t;
    EXPECT_TRUE(in.chk_debuff_enable());
    EXPECT_TRUE(in.chk_debuff_switch_mob());
    EXPECT_EQ(in.spn_debuff_count(), 7);
    EXPECT_TRUE(in.chk_debuff_no_attack());
    EXPECT_FALSE(in.chk_range_dash());
    EXPECT_FALSE(in.chk_buff_during_attack());
    EXPECT_FALSE(in.chk_auto_rebuff());
    EXPECT_FALSE(in.chk_emergency_buff());
    EXPECT_EQ(in.cmb_emergency_hp(), QStringLiteral("70%"));
    EXPECT_EQ(in.cmb_imbue(), (ComboState{QStringLiteral("fire_flame_imbue"), 1, QStringLiteral("Flame Imbue")}));
    EXPECT_EQ(in.list_active_rotation(), (std::vector<SkillRow>{{QStringLiteral("sword_slash"), QStringLiteral("Slash")}}));
    EXPECT_EQ(in.list_active_buffs(), (std::vector<SkillRow>{{QStringLiteral("sword_guard"), QStringLiteral("Guard")}}));
    EXPECT_EQ(in.list_switch_buffs(), (std::vector<SkillRow>{{QStringLiteral("sword_song"), QStringLiteral("Harp Song")}}));
    EXPECT_EQ(in.list_debuff_skills(), (std::vector<SkillRow>{{QStringLiteral("sword_curse"), QStringLiteral("Curse")}}));
    EXPECT_EQ(in.list_emergency_skills(),
              (std::vector<SkillRow>{{QStringLiteral("sword_selfheal"), QStringLiteral("Second Wind")}}));
    // By reference: the rows the engine holds are the list's own.
    EXPECT_EQ(&in.list_active_rotation(), &t.rotation.engine_rows());
    // Every option edit reaches the save.
    EXPECT_GE(b.changes, 9);
}

// ---- The page and the picker ----------------------------------------------------------

TEST(AttackPagePicker, ThePageOpensFirstWithItsFilledPicker) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    EXPECT_EQ(t.tabs->currentWidget(), t.tab_attack);
    // The picker is at least 258 wide and as wide as its buttons need.
    QWidget* left = t.tab_attack->findChild<QWidget*>(QStringLiteral("left_panel"));
    EXPECT_GE(left->width(), 258);
    EXPECT_EQ(clipped_lines(clipped_texts(left)), QStringList());
    QStringList filters;
    for (int i = 0; i < t.atk.cmb_mastery->count(); ++i) filters << t.atk.cmb_mastery->itemData(i).toString();
    EXPECT_EQ(filters, (QStringList{"all", "attack", "buff", "debuff", "unassigned"}));
    // The normal attack first, then the cells in tree order; unlearned ones
    // only without the only-learned box.
    EXPECT_EQ(b.shown().first(), QStringLiteral("normal_attack"));
    EXPECT_FALSE(b.shown().contains(QStringLiteral("fire_frost_imbue")));
    t.atk.chk_only_learned->click();
    EXPECT_TRUE(b.shown().contains(QStringLiteral("fire_frost_imbue")));
    EXPECT_EQ(t.atk.tree_avail_skills->header()->sectionSize(1), 36);
    // The store combos carry the Turkish keys as their data.
    for (QComboBox* c : {t.atk.cmb_atk_mob_type, t.atk.cmb_buff_mode})
        for (int i = 0; i < c->count(); ++i) EXPECT_EQ(c->itemData(i).toString(), c->itemText(i));
    EXPECT_EQ(t.atk.cmb_attack_imbue->itemText(0), QStringLiteral("Yok"));
}

// Another character's race fills the filter again, long after the
// window's language pass: its words read in the language shown, and the
// filter chosen stays.
TEST(AttackPagePicker, TheFilterReadsInTheLanguageShownAfterAnotherCharacter) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    b.set_filter("buff");
    set_language_code(QStringLiteral("en"));
    CharacterStats kaan = b.character();
    kaan.char_id = QStringLiteral("12");
    kaan.name = QStringLiteral("Kaan");
    kaan.race = QStringLiteral("european");
    t.update_stats(kaan);
    QStringList texts;
    for (int i = 0; i < t.atk.cmb_mastery->count(); ++i) texts << t.atk.cmb_mastery->itemText(i);
    set_language_code(QStringLiteral("tr"));
    EXPECT_EQ(texts, (QStringList{"All", "Attack", "Buff", "Debuff", "Unassigned"}));
    EXPECT_EQ(t.atk.cmb_mastery->currentData().toString(), QStringLiteral("buff"));
    // And the next language switch reaches them.
    apply_language(&t, QStringLiteral("es"));
    EXPECT_EQ(t.atk.cmb_mastery->itemText(0), QStringLiteral("Todos"));
    set_language_code(QStringLiteral("tr"));
}

TEST(AttackPagePicker, ButtonsWithoutASelectionOnlyWarn) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    for (QPushButton* btn : {t.atk.btn_q_atk, t.atk.btn_q_deb, t.atk.btn_q_buf1, t.atk.btn_q_buf2, t.atk.btn_q_emg}) {
        b.tab->show_feedback(QString());
        btn->click();
        EXPECT_EQ(t.last_feedback(), NO_SELECTION) << btn->objectName().toStdString();
    }
    for (const SkillListModel* l : {&t.rotation, &t.buffs, &t.switch_buffs, &t.debuffs, &t.emergency})
        EXPECT_EQ(l->rowCount(), 0);
    EXPECT_EQ(b.changes, 0);
}

// Which list a button puts each kind into, and what it says.
TEST(AttackPagePicker, TheButtonsRouteByKind) {
    struct Case {
        const char* gid;
        const char* button;
        const SkillListModel SkillsTab::*list;  // null: none
        const char* feedback;                   // null: none
    };
    const Case cases[] = {
        {"sword_slash", "btn_q_atk", &SkillsTab::rotation, "⚔️ 'Slash' Saldırı · Hotbar 1 listesine eklendi!"},
        {"sword_curse", "btn_q_atk", &SkillsTab::rotation, "⚔️ 'Curse' Saldırı · Hotbar 1 listesine eklendi!"},
        {"sword_guard", "btn_q_atk", &SkillsTab::buffs, "✦ 'Guard' bir Buff becerisi olduğu için Buff listesine eklendi!"},
        {"sword_nuke", "btn_q_buf1", &SkillsTab::rotation,
         "⚔️ 'Nuke' bir Saldırı becerisi olduğu için Saldırı listesine eklendi!"},
        {"sword_song", "btn_q_buf1", &SkillsTab::buffs, "✦ 'Harp Song' Buff · Hotbar 1 listesine eklendi!"},
        {"fire_flame_imbue", "btn_q_atk", nullptr, "🔥 'Flame Imbue' aktif El Yakma (İmbue) olarak seçildi!"},
        {"fire_flame_imbue", "btn_q_buf1", nullptr, "🔥 'Flame Imbue' aktif El Yakma (İmbue) olarak seçildi!"},
        {"fire_flame_imbue", "btn_q_buf2", &SkillsTab::switch_buffs, nullptr},
        {"sword_slash", "btn_q_deb", &SkillsTab::debuffs, nullptr},
        {"sword_guard", "btn_q_emg", &SkillsTab::emergency, nullptr},
    };
    for (const Case& c : cases) {
        AttackBench b;
        SkillsTab& t = *b.tab;
        ASSERT_TRUE(b.pick(c.gid)) << c.gid;
        t.findChild<QPushButton*>(QLatin1String(c.button))->click();
        const std::string at = std::string(c.gid) + " " + c.button;
        for (const SkillListModel* l : {&t.rotation, &t.buffs, &t.switch_buffs, &t.debuffs, &t.emergency})
            EXPECT_EQ(AttackBench::gids(*l), c.list && l == &(t.*(c.list)) ? QStringList{c.gid} : QStringList()) << at;
        EXPECT_EQ(t.last_feedback(), c.feedback ? QString::fromUtf8(c.feedback) : QString()) << at;
        EXPECT_EQ(t.cmb_imbue().data, c.list ? QStringLiteral("none") : QString::fromLatin1(c.gid)) << at;
        // The shown lists' stores follow at once.
        EXPECT_EQ(AttackBench::stored(t.mob_rotations, QStringLiteral("Normal")), AttackBench::gids(t.rotation)) << at;
        EXPECT_EQ(AttackBench::stored(t.buff_rotations, QStringLiteral("Normal")), AttackBench::gids(t.buffs)) << at;
        EXPECT_GT(b.changes, 0) << at;
    }
}

TEST(AttackPagePicker, ADoubleClickSendsTheSkillWhereItsKindCallsFor) {
    struct Case {
        const char* gid;
        const SkillListModel SkillsTab::*list;
        const char* feedback;
    };
    const Case cases[] = {
        {"sword_curse", &SkillsTab::debuffs, "☠️ 'Curse' Zayıflatma (Debuff) listesine eklendi!"},
        {"sword_selfheal", &SkillsTab::emergency, "🚨 'Second Wind' Acil Durum Becerilerine eklendi!"},
        {"sword_nuke", &SkillsTab::rotation, "⚔️ 'Nuke' Saldırı · Hotbar 1 listesine eklendi!"},
        {"normal_attack", &SkillsTab::rotation, "⚔️ 'Normal Saldırı' Saldırı · Hotbar 1 listesine eklendi!"},
        {"sword_wall", &SkillsTab::switch_buffs, "🪄 'Shield Wall' 2. Hotbar Buff (Silah Değişimli) listesine eklendi!"},
        {"sword_song", &SkillsTab::switch_buffs, "🪄 'Harp Song' 2. Hotbar Buff (Silah Değişimli) listesine eklendi!"},
        {"sword_blade", &SkillsTab::buffs, "✦ 'Blade Aura' Buff · Hotbar 1 listesine eklendi!"},
        {"sword_guard", &SkillsTab::buffs, "✦ 'Guard' Buff · Hotbar 1 listesine eklendi!"},
        {"fire_flame_imbue", nullptr, "🔥 'Flame Imbue' aktif El Yakma (İmbue) olarak seçildi!"},
    };
    for (const Case& c : cases) {
        AttackBench b;
        SkillsTab& t = *b.tab;
        t._on_avail_tree_double_clicked(b.avail(c.gid));
        t._on_avail_tree_double_clicked(b.avail(c.gid));  // twice: still one row, still confirmed
        for (const SkillListModel* l : {&t.rotation, &t.buffs, &t.switch_buffs, &t.debuffs, &t.emergency})
            EXPECT_EQ(AttackBench::gids(*l), c.list && l == &(t.*(c.list)) ? QStringList{c.gid} : QStringList())
                << c.gid;
        EXPECT_EQ(t.last_feedback(), QString::fromUtf8(c.feedback)) << c.gid;
        EXPECT_EQ(AttackBench::stored(t.mob_rotations, QStringLiteral("Normal")), AttackBench::gids(t.rotation));
        EXPECT_EQ(AttackBench::stored(t.buff_rotations, QStringLiteral("Normal")), AttackBench::gids(t.buffs));
    }
    // The confirmation is one template in the reader's language, the
    // skill's name as given.
    AttackBench b;
    set_language_code(QStringLiteral("en"));
    b.tab->_on_avail_tree_double_clicked(b.avail("sword_curse"));
    EXPECT_EQ(b.tab->last_feedback(), QStringLiteral("☠️ 'Curse' was added to the Weakening (Debuff) list!"));
    set_language_code(QStringLiteral("tr"));
}

TEST(AttackPagePicker, TheMenuPutsAnySkillIntoAnyList) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    t.resize(1200, 800);
    t.show();
    QCoreApplication::processEvents();
    QTreeView* tree = t.atk.tree_avail_skills;
    int entry = 0;
    QStringList seen;
    t.menu_runner = [&](QMenu& m, const QPoint&) -> QAction* {
        seen.clear();
        QList<QAction*> choices;
        for (QAction* a : m.actions())
            if (!a->isSeparator()) {
                seen << a->text();
                choices << a;
            }
        return entry < 0 ? nullptr : choices[entry];
    };
    const QPoint slash = tree->visualRect(b.avail("sword_slash")).center();
    for (entry = 0; entry < 5; ++entry) t._on_avail_tree_context_menu(slash);
    EXPECT_EQ(seen, (QStringList{"⚔️ Saldırı · Hotbar 1'e Ekle", "✦ Buff · Hotbar 1'e Ekle",
                                 "🪄 2. Hotbar Buff'a (Silah Değişimli) Ekle", "☠️ Zayıflatma (Debuff) Listesine Ekle",
                                 "🚨 Acil Durum Becerilerine Ekle", "🔥 İmbue (El Yakma) Olarak Seç"}));
    // Opened in English, the entries read in English.
    set_language_code(QStringLiteral("en"));
    entry = -1;
    t._on_avail_tree_context_menu(slash);
    EXPECT_EQ(seen, (QStringList{"⚔️ Add to Attack · Hotbar 1", "✦ Add to Buffs · Hotbar 1",
                                 "🪄 Add to 2nd Hotbar Buffs (Weapon Switch)", "☠️ Add to the Weakening (Debuff) List",
                                 "🚨 Add to Emergency Skills", "🔥 Choose as Imbue"}));
    set_language_code(QStringLiteral("tr"));
    for (const SkillListModel* l : {&t.rotation, &t.buffs, &t.switch_buffs, &t.debuffs, &t.emergency})
        EXPECT_EQ(AttackBench::gids(*l), QStringList{"sword_slash"});
    EXPECT_EQ(AttackBench::stored(t.buff_rotations, QStringLiteral("Normal")), QStringList{"sword_slash"});
    EXPECT_TRUE(t.last_feedback().isEmpty());  // the menu confirms nothing
    // The imbue entry for an imbue; closing the menu changes nothing.
    entry = 5;
    t._on_avail_tree_context_menu(tree->visualRect(b.avail("fire_flame_imbue")).center());
    EXPECT_EQ(t.cmb_imbue().data, QStringLiteral("fire_flame_imbue"));
    entry = -1;
    t._on_avail_tree_context_menu(tree->visualRect(b.avail("sword_guard")).center());
    EXPECT_EQ(AttackBench::gids(t.buffs), QStringList{"sword_slash"});
    // Empty space: no menu at all.
    seen.clear();
    t._on_avail_tree_context_menu(QPoint(5, tree->viewport()->height() - 2));
    EXPECT_TRUE(seen.isEmpty());
}

// A filter change or a keystroke keeps the user's row while it stays shown;
// a change of the skills resets the rows and brings the row back by id.
TEST(AttackPagePicker, ThePickerKeepsTheUsersPlace) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    ASSERT_TRUE(b.pick("sword_guard"));
    int resets = 0;
    QObject::connect(&t.avail_model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    b.set_filter("buff");
    QTest::keyClicks(t.atk.txt_search_skill, QStringLiteral("gua"));
    EXPECT_EQ(t.atk.tree_avail_skills->currentIndex(), b.avail("sword_guard"));
    EXPECT_EQ(b.shown(), QStringList{"sword_guard"});
    EXPECT_EQ(resets, 0);
    // A stats update without a change of the skills resets nothing; a level
    // change does, and the row comes back.
    CharacterStats st = b.character();
    st.current_hp = 10;
    t.update_stats(st);
    EXPECT_EQ(resets, 0);
    t.update_stats(b.character(2));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(t.atk.tree_avail_skills->currentIndex(), b.avail("sword_guard"));
    // Search texts: "vuruş" finds the normal attack, "SALDIRI" does not.
    b.set_filter("all");
    t.atk.txt_search_skill->setText(QStringLiteral("vuruş"));
    EXPECT_EQ(b.shown(), QStringList{"normal_attack"});
    t.atk.txt_search_skill->setText(QStringLiteral("SALDIRI"));
    EXPECT_TRUE(b.shown().isEmpty());
}

// ---- Editing the lists ----------------------------------------------------------------

TEST(AttackPageLists, ArrowsRemovalAndDoubleClicksWriteTheShownStore) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    t.resize(1400, 900);
    t.show();
    QCoreApplication::processEvents();
    for (const char* g : {"sword_slash", "sword_nuke", "normal_attack"})
        t._insert_into_attack_rotation(t._build_skill_meta(QLatin1String(g)));
    const QString normal = QStringLiteral("Normal");
    QListView* v = t.atk.list_active_rotation;
    EXPECT_EQ(v->currentIndex().row(), 2);  // the last insert is current
    t.atk.btn_atk_up->click();
    t.atk.btn_atk_up->click();
    t.atk.btn_atk_up->click();  // at the top: nothing moves
    EXPECT_EQ(AttackBench::gids(t.rotation), (QStringList{"normal_attack", "sword_slash", "sword_nuke"}));
    EXPECT_EQ(v->currentIndex().row(), 0);
    EXPECT_EQ(AttackBench::stored(t.mob_rotations, normal), AttackBench::gids(t.rotation));
    t.atk.btn_atk_dn->click();
    EXPECT_EQ(AttackBench::gids(t.rotation), (QStringList{"sword_slash", "normal_attack", "sword_nuke"}));
    // The picker's "unassigned" filter gets a removed skill back at once.
    b.set_filter("unassigned");
    EXPECT_FALSE(b.shown().contains(QStringLiteral("normal_attack")));
    t.atk.btn_atk_del->click();
    EXPECT_EQ(AttackBench::gids(t.rotation), (QStringList{"sword_slash", "sword_nuke"}));
    EXPECT_EQ(AttackBench::stored(t.mob_rotations, normal), AttackBench::gids(t.rotation));
    EXPECT_TRUE(b.shown().contains(QStringLiteral("normal_attack")));
    // A double click removes the row clicked.
    const QRect r0 = v->visualRect(t.rotation.index(0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r0.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r0.center());
    EXPECT_EQ(AttackBench::gids(t.rotation), QStringList{"sword_nuke"});
    EXPECT_EQ(AttackBench::stored(t.mob_rotations, normal), QStringList{"sword_nuke"});
    // Without a current row "✕ Kaldır" takes nothing.
    v->setCurrentIndex({});
    t.atk.btn_atk_del->click();
    EXPECT_EQ(AttackBench::gids(t.rotation), QStringList{"sword_nuke"});

    // The other four lists: the switch list's arrows, removal by button.
    for (const char* g : {"sword_song", "sword_wall"})
        t._insert_into_list_widget(t.switch_buffs, t._build_skill_meta(QLatin1String(g)));
    t.atk.btn_b2_up->click();
    EXPECT_EQ(AttackBench::gids(t.switch_buffs), (QStringList{"sword_wall", "sword_song"}));
    t.atk.btn_b2_del->click();
    EXPECT_EQ(AttackBench::gids(t.switch_buffs), QStringList{"sword_song"});
    t._insert_into_list_widget(t.debuffs, t._build_skill_meta(QStringLiteral("sword_curse")));
    t._insert_into_list_widget(t.emergency, t._build_skill_meta(QStringLiteral("sword_selfheal")));
    t.atk.btn_deb_del->click();
    t.atk.btn_emg_del->click();
    EXPECT_EQ(t.debuffs.rowCount() + t.emergency.rowCount(), 0);
    // The buff list writes its store too.
    t._insert_into_list_widget(t.buffs, t._build_skill_meta(QStringLiteral("sword_guard")));
    t._insert_into_list_widget(t.buffs, t._build_skill_meta(QStringLiteral("sword_blade")));
    t.atk.btn_b1_up->click();
    EXPECT_EQ(AttackBench::stored(t.buff_rotations, normal), (QStringList{"sword_blade", "sword_guard"}));
    t.atk.btn_b1_del->click();
    EXPECT_EQ(AttackBench::stored(t.buff_rotations, normal), QStringList{"sword_guard"});
}

TEST(AttackPageLists, TheCombosSwitchTheShownListsByTheirTurkishKeys) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    t._insert_into_attack_rotation(t._build_skill_meta(QStringLiteral("sword_slash")));
    t._insert_into_list_widget(t.switch_buffs, t._build_skill_meta(QStringLiteral("sword_song")));
    // A translated interface: the combos show other texts, the keys stay.
    apply_language(t.tab_attack, QStringLiteral("en"));
    ASSERT_EQ(t.atk.cmb_atk_mob_type->itemText(1), QStringLiteral("Champion"));
    b.changes = 0;
    t.atk.cmb_atk_mob_type->setCurrentIndex(3);  // "Unique (Boss)": empty, shows Normal's
    EXPECT_EQ(t.mob_rotations.active_key(), QStringLiteral("Unique (Boss)"));
    EXPECT_EQ(AttackBench::gids(t.rotation), QStringList{"sword_slash"});
    t.atk.list_active_rotation->setCurrentIndex(t.rotation.index(0));
    t._action_rot_del();
    t._insert_into_attack_rotation(t._build_skill_meta(QStringLiteral("sword_nuke")));
    t.atk.cmb_atk_mob_type->setCurrentIndex(1);  // "Şampiyon (Champion)"
    EXPECT_EQ(t.mob_rotations.active_key(), QStringLiteral("Şampiyon (Champion)"));
    EXPECT_EQ(AttackBench::gids(t.rotation), QStringList{"sword_slash"});
    t.atk.cmb_atk_mob_type->setCurrentIndex(3);
    EXPECT_EQ(AttackBench::gids(t.rotation), QStringList{"sword_nuke"});
    EXPECT_EQ(AttackBench::stored(t.mob_rotations, QStringLiteral("Normal")), QStringList{"sword_slash"});
    EXPECT_FALSE(t.mob_rotations.entries().find(QStringLiteral("Champion")));
    // The buff mode: "Parti Modu" keeps the switch list.
    t._insert_into_list_widget(t.buffs, t._build_skill_meta(QStringLiteral("sword_guard")));
    t._save_current_buff_mode_list();
    t.atk.cmb_buff_mode->setCurrentIndex(1);
    EXPECT_EQ(t.buff_rotations.active_key(), QStringLiteral("Parti Modu"));
    EXPECT_EQ(AttackBench::gids(t.switch_buffs), QStringList{"sword_song"});
    EXPECT_GT(b.changes, 0);
    apply_language(t.tab_attack, QStringLiteral("tr"));
}

// ---- The imbue choice -----------------------------------------------------------------

TEST(AttackPageImbue, TheRefillKeepsTheRememberedChoice) {
    struct Case {
        const char* saved;  // null: never set
        QStringList items;  // texts after the refill
        int current;
    };
    const Case cases[] = {
        {nullptr, {"Yok", "Flame Imbue", "Gigong"}, 0},
        {"none", {"Yok", "Flame Imbue", "Gigong"}, 0},
        {"fire_flame_imbue", {"Yok", "Flame Imbue", "Gigong"}, 1},
        {"Gigong", {"Yok", "Flame Imbue", "Gigong"}, 2},
        // Not learned: an extra entry named from the data's skill record
        // (none here), the remembered value itself.
        {"fire_frost_imbue", {"Yok", "Flame Imbue", "Gigong", "fire_frost_imbue"}, 3},
    };
    for (const Case& c : cases) {
        AttackBench b;
        SkillsTab& t = *b.tab;
        if (c.saved) t._saved_imbue_target = QLatin1String(c.saved);
        t._rebuild_imbue_options();
        QStringList items;
        for (int i = 0; i < t.atk.cmb_attack_imbue->count(); ++i) items << t.atk.cmb_attack_imbue->itemText(i);
        EXPECT_EQ(items, c.items) << (c.saved ? c.saved : "-");
        EXPECT_EQ(t.atk.cmb_attack_imbue->currentIndex(), c.current) << (c.saved ? c.saved : "-");
        EXPECT_EQ(t._saved_imbue_target, c.saved ? QLatin1String(c.saved) : QString());  // a refill never writes it
    }
    // Once learned, the extra entry goes and the learned one is current.
    AttackBench b;
    SkillsTab& t = *b.tab;
    t._saved_imbue_target = QStringLiteral("fire_frost_imbue");
    CharacterStats st = b.character();
    st.skills[QStringLiteral("fire_frost_imbue")] = 1;
    t.update_stats(st);
    EXPECT_EQ(t.atk.cmb_attack_imbue->count(), 4);
    EXPECT_EQ(t.cmb_imbue(), (ComboState{QStringLiteral("fire_frost_imbue"), 2, QStringLiteral("Frost Imbue")}));
    // Choosing by hand remembers the data; "Yok" remembers "none" and frees
    // the imbue in the picker's "unassigned" view.
    b.set_filter("unassigned");
    EXPECT_FALSE(b.shown().contains(QStringLiteral("fire_frost_imbue")));
    b.changes = 0;
    t.atk.cmb_attack_imbue->setCurrentIndex(0);
    EXPECT_EQ(t._saved_imbue_target, QStringLiteral("none"));
    EXPECT_TRUE(b.shown().contains(QStringLiteral("fire_frost_imbue")));
    EXPECT_EQ(b.changes, 1);
    EXPECT_TRUE(t.chk_imbue_enable());  // a hand choice leaves the switch
}

// ---- The skill tree's handlers --------------------------------------------------------

TEST(AttackPageTree, TheTreeHandsSkillsToTheListsAndTheImbue) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    t._action_add_skill_to_rotation(QStringLiteral("sword_slash"), QStringLiteral("Slash"), 3, QString());
    t._action_add_skill_to_rotation(QStringLiteral("sword_slash"), QStringLiteral("Slash"), 3, QString());
    EXPECT_EQ(AttackBench::gids(t.rotation), QStringList{"sword_slash"});
    EXPECT_EQ(t.rotation.meta(0).cur_lv, 3);
    EXPECT_EQ(t.last_feedback(), QStringLiteral("⚔️ 'Slash' Saldırı (Hotbar 1) listesine eklendi!"));
    EXPECT_EQ(AttackBench::stored(t.mob_rotations, QStringLiteral("Normal")), QStringList{"sword_slash"});

    // A buff needing a shield with the attack slot on "auto" goes to the
    // switch list; with a sword-and-shield slot to Buff 1.
    t._action_add_buff_to_list(QStringLiteral("sword_wall"), QStringLiteral("Shield Wall"), QString());
    EXPECT_EQ(AttackBench::gids(t.switch_buffs), QStringList{"sword_wall"});
    EXPECT_EQ(t.last_feedback(), QStringLiteral("🪄 'Shield Wall' 2. Hotbar Buff (Silah Değişimli) listesine eklendi!"));
    t._weapon_combo_codes.insert_or_assign(QStringLiteral("attack"), QStringLiteral("eu_sword,shield"));
    t._action_add_buff_to_list(QStringLiteral("sword_wall"), QStringLiteral("Shield Wall"), QString());
    EXPECT_EQ(AttackBench::gids(t.buffs), QStringList{"sword_wall"});
    EXPECT_EQ(t.last_feedback(), QStringLiteral("✦ 'Shield Wall' Buff (Hotbar 1) listesine eklendi!"));
    EXPECT_EQ(AttackBench::stored(t.buff_rotations, QStringLiteral("Normal")), QStringList{"sword_wall"});
    // Not learned: level 1.
    t._action_add_buff_to_list(QStringLiteral("fire_frost_imbue"), QStringLiteral("Frost Imbue"), QString());
    EXPECT_EQ(t.buffs.meta(1).cur_lv, 1);

    // The imbue: by name, by part of the id, not learned (an extra entry),
    // and with no entry at all.
    t.imbue_enabled_ = false;
    t._action_set_as_imbue(QStringLiteral("flame"));
    EXPECT_EQ(t.cmb_imbue().data, QStringLiteral("fire_flame_imbue"));
    EXPECT_TRUE(t.chk_imbue_enable());
    EXPECT_EQ(t.last_feedback(), QStringLiteral("🔥 'flame' aktif El Yakma (İmbue) olarak seçildi!"));
    t._action_set_as_imbue(QStringLiteral("gigongta"));
    EXPECT_EQ(t.cmb_imbue().data, QStringLiteral("fire_gigongta"));
    t._action_set_as_imbue(QStringLiteral("fire_frost_imbue"));
    EXPECT_EQ(t.cmb_imbue().data, QStringLiteral("fire_frost_imbue"));
    EXPECT_EQ(t.last_feedback(), QStringLiteral("🔥 'fire_frost_imbue' aktif El Yakma (İmbue) olarak seçildi!"));
    // No name: the warning, and the choice stays.
    t._action_set_as_imbue(QString());
    EXPECT_EQ(t.last_feedback(), QStringLiteral("⚠️ '' henüz açık (Sv > 0) olmadığı için İmbue listesinde yer almıyor!"));
    EXPECT_EQ(t.cmb_imbue().data, QStringLiteral("fire_frost_imbue"));
    // The detail card's rotation and buff buttons are offered now.
    t._on_slot_selected(*t.trees().find(QStringLiteral("sword_slash")).cell);
    EXPECT_FALSE(t.detail_panel->btn_add_rotation->isHidden());
    EXPECT_FALSE(t.detail_panel->btn_add_buff->isHidden());
}

TEST(AttackPageText, TheAttackPageIsTranslated) {
    AttackBench b;
    QStringList allowed;  // the test tree's skill names and what English writes alike
    for (const char* n : {"Slash", "Nuke", "Guard", "Shield Wall", "Curse", "Second Wind", "Harp Song", "Blade Aura",
                          "Frost Imbue", "Flame Imbue", "Gigong", "Normal Saldırı", "Buff", "Unique (Boss)",
                          "Unique / Boss"})
        allowed << QString::fromUtf8(n);
    b.tab->_action_set_as_imbue(QStringLiteral("flame"));
    EXPECT_EQ(untranslated_sources(b.tab->tab_attack, allowed), QStringList());
    // The tips around a skill's name.
    EXPECT_EQ(orvex::tr(QStringLiteral("⚔️ 'Slash' Saldırı · Hotbar 1 listesine eklendi!"), QStringLiteral("en")),
              QStringLiteral("⚔️ 'Slash' was added to the Attack · Hotbar 1 list!"));
    EXPECT_EQ(orvex::tr(NO_SELECTION, QStringLiteral("es")), QStringLiteral("⚠️ ¡Elige una habilidad de la lista de la izquierda!"));
}

}  // namespace
}  // namespace orvex::test
