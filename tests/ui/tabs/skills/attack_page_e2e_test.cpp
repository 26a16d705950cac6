// The attack page in the real window with the engine hunting in the
// simulator's world, over the real socket on an accelerated clock: the
// rotation picked through the picker and edited, the monster type shown in
// the combo deciding the casts, the imbue cast before the fight, and the
// page's lists, stores, shown keys and options coming back after a restart.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "tests/ui/tabs/skills/skills_engine_fixture.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {
using AttackFlows = SkillsEngineWindowTest;
}  // namespace

TEST_F(AttackFlows, ThePickedRotationIsWhatSheCasts) {
    enter_ayla();
    tab->tabs->setCurrentWidget(tab->tab_attack);
    pick(QStringLiteral("Blade"), "sword_blade_dance");
    tab->atk.btn_q_atk->click();
    ASSERT_EQ(tab->list_active_rotation().size(), 1u);
    start_bot();
    ASSERT_TRUE(cast_after("sword_blade_dance", 0.0)) << "no Blade Dance cast";
    const auto blade = sim_->frames(QStringLiteral("skill.cast"));
    bool on_monster = false;
    for (const auto& f : blade)
        on_monster = on_monster || json::to_int(json::get(json::get(f.message, "d"), "targetId"), 0) == 7801;
    EXPECT_TRUE(on_monster);

    // The row out, Sword Slash in: from its first cast on only Sword Slash.
    tab->atk.list_active_rotation->setCurrentIndex(tab->rotation.index(0));
    tab->atk.btn_atk_del->click();
    pick(QStringLiteral("Slash"), "sword_slash");
    tab->atk.btn_q_atk->click();
    ASSERT_TRUE(cast_after("sword_slash", 0.0)) << "no Sword Slash cast";
    const double first_slash = casts("sword_slash").front();
    ASSERT_TRUE(cast_after("sword_slash", first_slash));
    for (double at : casts("sword_blade_dance")) EXPECT_LT(at, first_slash);
    // The window reads in English.
    EXPECT_EQ(tab->last_feedback(), QStringLiteral("⚔️ 'Sword Slash' was added to the Attack · Hotbar 1 list!"));
}

TEST_F(AttackFlows, TheMonsterTypeShownDecidesTheCasts) {
    enter_ayla();
    tab->_insert_into_attack_rotation(tab->_build_skill_meta(QStringLiteral("sword_slash")));
    tab->atk.cmb_atk_mob_type->setCurrentIndex(3);  // "Unique (Boss)": starts as a copy of Normal's
    tab->atk.list_active_rotation->setCurrentIndex(tab->rotation.index(0));
    tab->_action_rot_del();
    tab->_insert_into_attack_rotation(tab->_build_skill_meta(QStringLiteral("sword_blade_dance")));
    tab->atk.cmb_atk_mob_type->setCurrentIndex(0);
    start_bot();
    ASSERT_TRUE(cast_after("sword_slash", 0.0));
    EXPECT_TRUE(casts("sword_blade_dance").empty());
    // The boss rotation from the next tick on, whatever the target.
    tab->atk.cmb_atk_mob_type->setCurrentIndex(3);
    const double switched = clock();
    ASSERT_TRUE(cast_after("sword_blade_dance", switched));
    const double first_blade = casts("sword_blade_dance").front();
    ASSERT_TRUE(cast_after("sword_blade_dance", first_blade));
    for (double at : casts("sword_slash")) EXPECT_LT(at, first_blade);
}

TEST_F(AttackFlows, TheChosenImbueIsCastBeforeTheFight) {
    enter_ayla();
    tab->_insert_into_attack_rotation(tab->_build_skill_meta(QStringLiteral("sword_slash")));
    ASSERT_GT(tab->atk.cmb_attack_imbue->findData(QStringLiteral("fire_flame_imbue")), 0);
    tab->atk.cmb_attack_imbue->setCurrentIndex(tab->atk.cmb_attack_imbue->findData(QStringLiteral("fire_flame_imbue")));
    EXPECT_EQ(tab->cmb_imbue().data, QStringLiteral("fire_flame_imbue"));
    start_bot();
    ASSERT_TRUE(cast_after("fire_flame_imbue", 0.0)) << "no imbue cast";
    ASSERT_TRUE(cast_after("sword_slash", 0.0));
    EXPECT_LT(casts("fire_flame_imbue").front(), casts("sword_slash").front());
}

TEST_F(AttackFlows, ThePageComesBackAfterARestart) {
    enter_ayla();
    tab->_insert_into_attack_rotation(tab->_build_skill_meta(QStringLiteral("sword_slash")));
    tab->atk.cmb_atk_mob_type->setCurrentIndex(3);
    tab->atk.list_active_rotation->setCurrentIndex(tab->rotation.index(0));
    tab->_action_rot_del();
    tab->_insert_into_attack_rotation(tab->_build_skill_meta(QStringLiteral("sword_blade_dance")));
    tab->atk.cmb_buff_mode->setCurrentIndex(1);
    tab->_insert_into_list_widget(tab->buffs, tab->_build_skill_meta(QStringLiteral("sword_iron_guard")));
    tab->_save_current_buff_mode_list();
    tab->_insert_into_list_widget(tab->debuffs, tab->_build_skill_meta(QStringLiteral("sword_howling_shout")));
    tab->atk.chk_debuff_enable->setChecked(true);
    tab->atk.spn_debuff_count->setValue(5);
    tab->atk.cmb_emergency_hp->setCurrentText(QStringLiteral("40%"));
    tab->atk.cmb_attack_imbue->setCurrentIndex(tab->atk.cmb_attack_imbue->findData(QStringLiteral("fire_flame_imbue")));
    ASSERT_TRUE(w->edit_save()->pending());
    timers.advance(1000);
    EXPECT_FALSE(w->edit_save()->pending());
    const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
    ASSERT_TRUE(rec.contains("skills"));
    const bj::value saved = rec.at("skills");
    EXPECT_EQ(saved.at("active_mob_type"), bj::value("Unique (Boss)"));
    w->close();
    w.reset();

    build_window();
    enter_ayla();
    EXPECT_EQ(tab->mob_rotations.active_key(), QStringLiteral("Unique (Boss)"));
    EXPECT_EQ(tab->atk.cmb_atk_mob_type->currentIndex(), 3);
    EXPECT_EQ(tab->list_active_rotation(),
              (std::vector<SkillRow>{{QStringLiteral("sword_blade_dance"), QStringLiteral("Blade Dance")}}));
    ASSERT_TRUE(tab->mob_rotations.entries().find(QStringLiteral("Normal")));
    ASSERT_EQ(tab->mob_rotations.entries().find(QStringLiteral("Normal"))->size(), 1u);
    EXPECT_EQ(tab->mob_rotations.entries().find(QStringLiteral("Normal"))->front().gid, QStringLiteral("sword_slash"));
    EXPECT_EQ(tab->buff_rotations.active_key(), QStringLiteral("Parti Modu"));
    ASSERT_EQ(tab->list_active_buffs().size(), 1u);
    EXPECT_EQ(tab->list_active_buffs().front().data, QStringLiteral("sword_iron_guard"));
    ASSERT_EQ(tab->list_debuff_skills().size(), 1u);
    EXPECT_TRUE(tab->chk_debuff_enable());
    EXPECT_EQ(tab->spn_debuff_count(), 5);
    EXPECT_EQ(tab->cmb_emergency_hp(), QStringLiteral("40%"));
    EXPECT_EQ(tab->cmb_imbue().data, QStringLiteral("fire_flame_imbue"));
    EXPECT_TRUE(tab->last_feedback().isEmpty());
    EXPECT_EQ(bj::serialize(tab->get_settings().at("mob_rotations")), bj::serialize(saved.at("mob_rotations")));
}

TEST_F(AttackFlows, ASelfBuffIsCastOnceWhileItIsOn) {
    enter_ayla();
    ASSERT_TRUE(tab->chk_auto_rebuff());
    tab->_insert_into_attack_rotation(tab->_build_skill_meta(QStringLiteral("sword_slash")));
    tab->_insert_into_list_widget(tab->buffs, tab->_build_skill_meta(QStringLiteral("water_harmony_a")));
    tab->_save_current_buff_mode_list();
    start_bot();
    ASSERT_TRUE(cast_after("water_harmony_a", 0.0)) << "no buff cast";
    const double first = casts("water_harmony_a").front();
    // It stays in the server's buff list for its duration: no second cast
    // while the fight goes on.
    ASSERT_TRUE(cast_after("sword_slash", first));
    const double until = clock() + 10.0;
    wait_until([&] { return clock() >= until; }, 10000);
    EXPECT_EQ(casts("water_harmony_a").size(), 1u);
    EXPECT_GT(casts("sword_slash").size(), 1u);
}

// The lure in the same world: a script the loop refuses unticks "Lure
// Aktif", so the engine goes on fighting; a script that runs walks, and
// "Botu Durdur" stops the character (the stop request, then no walk).
TEST_F(AttackFlows, ARefusedLureLeavesTheBotFighting) {
    enter_ayla();
    tab->_insert_into_attack_rotation(tab->_build_skill_meta(QStringLiteral("sword_slash")));
    tab->lu.txt_lure_script->setPlainText(QStringLiteral("MOVE 9651 1445\nSKILL\nMOVE 100 2OO"));
    start_bot();
    tab->lu.chk_lure_enable->setChecked(true);
    EXPECT_FALSE(tab->chk_lure_enable());
    EXPECT_FALSE(tab->_lure_running());
    EXPECT_EQ(kept_source(tab->lu.lbl_lure_state).turkish(), QStringLiteral("Hata: Geçersiz Script (satır 3)"));
    EXPECT_TRUE(test::kept_view_text(tab->lu.txt_lure_logs).contains(QStringLiteral("Satır 3: koordinat sayı değil")));
    ASSERT_TRUE(cast_after("sword_slash", 0.0)) << "the engine does not fight";
    // Refused once: the engine's lure step does not try again on every tick.
    EXPECT_EQ(test::kept_view_text(tab->lu.txt_lure_logs).count(QStringLiteral("Satır 3: koordinat sayı değil")), 1);
}

TEST_F(AttackFlows, StoppingTheBotStopsTheLure) {
    enter_ayla();
    tab->lu.txt_lure_script->setPlainText(QStringLiteral("MOVE 9711 1445\nSKILL\nMOVE 9651 1445"));
    start_bot();
    tab->lu.chk_lure_enable->setChecked(true);
    ASSERT_TRUE(tab->_lure_running());
    ASSERT_TRUE(wait_until([&] { return !sim_->frames(QStringLiteral("move.click")).empty(); }, 15000));
    w->_action_stop_bot();
    EXPECT_FALSE(tab->_lure_running());
    EXPECT_FALSE(tab->chk_lure_enable());
    const double stopped = sim_->now();
    ASSERT_TRUE(wait_until([&] { return !sim_->frames(QStringLiteral("move.stop")).empty(); }, 5000));
    const double until = clock() + 3.0;
    wait_until([&] { return clock() >= until; }, 5000);
    for (const auto& f : sim_->frames(QStringLiteral("move.click"))) EXPECT_LE(f.received_at, stopped + 0.05);
}

// With the party mate Aria beside Ayla: a party buff assigned to the whole
// party on the party-buff page is cast.
class PartyFlows : public AttackFlows {
protected:
    void shape(sim::SimWorld& world) override { add_mate(world, 6.0, 2.0); }
};

TEST_F(PartyFlows, AWholePartyBuffIsCast) {
    enter_ayla();
    ASSERT_TRUE(wait_until([&] { drain(); return w->ws->in_party; }, 5000));
    tab->pb.chk_pb_only_open->setChecked(false);
    auto* m = tab->pb.list_pb_skills->model();
    int row = -1;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data(100).toString() == QLatin1String("Harmony Therapy")) row = i;
    ASSERT_GE(row, 0);
    tab->pb.list_pb_skills->setCurrentIndex(m->index(row, 0));
    tab->pb.cmb_pb_member_input->setCurrentIndex(0);  // the whole party
    tab->_on_pb_add_member();
    ASSERT_EQ(tab->get_active_party_buff_tasks().size(), 1u);
    EXPECT_EQ(tab->get_active_party_buff_tasks()[0].member_label, QStringLiteral("★ Tüm Parti (Otomatik)"));
    start_bot();
    ASSERT_TRUE(cast_after("water_harmony_a", 0.0)) << "no Harmony Therapy cast";
}
