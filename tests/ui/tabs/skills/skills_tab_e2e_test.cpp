// The skills page in the real window over the simulator (the other pages
// are the window fixture's fakes): world entry shows Ayla's tree, a learn
// and a mastery raise confirmed by the server, a refused learn that goes
// back when the refusal arrives and an unanswered one after 5 s, the
// automatic raising by the switch, at a level-up and up to the cap, and
// the switch surviving a restart; the monster page's live
// scan, an ignored monster ranked out and its record after a restart.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <optional>

#include "core/client/vavuvo_ws_client.h"
#include "core/settings/settings_files.h"
#include "tests/ui/tabs/skills/skills_window_fixture.h"
#include "ui/window_translator.h"
#include "tools/datagen/game_data_gen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/page_sight.h"
#include "ui/tabs/skills/monster_pref_widget.h"
#include "ui/tabs/skills/skills_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

sim::SimWorld skills_world() {
    sim::SimWorld w = sim::SimWorld::demo();
    w.skill_trees = datagen::skill_tree_masteries();
    return w;
}

class SkillsE2E : public SkillsWindowTest {
protected:
    SkillsE2E() : SkillsWindowTest(skills_world()) {}
    void build_window() override {
        SkillsWindowTest::build_window();
        if (!tab) return;
        // This process holds no reference data: the tab reads the shipped trees.
        tab->use_tree_data(datagen::skill_tree_masteries());
        tab->set_clock([this] { return clock; });
    }
    void enter_ayla() {
        ASSERT_NO_THROW(w->api->login("demo", "demo"));
        w->_enter_character_world(bj::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}, {"race", "chinese"}});
        ASSERT_TRUE(wait_until(
            [&] {
                drain();
                // At least the world's 40: the simulator keeps what a
                // session before raised.
                return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0 &&
                       tab->state.mastery(QStringLiteral("bicheon")) >= 40;
            },
            10000));
    }
    int learned(const char* gid) const {
        const int* v = tab->state.learned_skills.find(QString::fromLatin1(gid));
        return v ? *v : 0;
    }
    int server_mastery(const char* mid) const {
        const int* v = tab->state.mastery_levels.find(QString::fromLatin1(mid));
        return v ? *v : 0;
    }

    double clock = 5000.0;
};

}  // namespace

TEST_F(SkillsE2E, TheTreeFollowsTheServerThroughLearnRaiseAndRefusal) {
    enter_ayla();
    // World entry: Ayla's masteries, skills and skill points.
    EXPECT_EQ(tab->active_mastery_id, QStringLiteral("bicheon"));
    EXPECT_EQ(tab->lbl_active_m_title->text(), QStringLiteral("Bicheon (Lv. 40)"));
    EXPECT_EQ(tab->state.mastery(QStringLiteral("heuksal")), 12);
    EXPECT_EQ(learned("sword_slash"), 1);
    EXPECT_EQ(learned("water_heal_a"), 2);
    EXPECT_EQ(kept_source(tab->lbl_tree_sp).turkish(), QStringLiteral("⚡ Mevcut SP: 28,500 SP"));
    EXPECT_EQ(kept_source(tab->lbl_mastery_cap).turkish(), QStringLiteral("📊 Toplam Ustalık: 66 / 300"));
    EXPECT_EQ(tab->_mastery_buttons.size(), 7u);

    // A learn: one pair, and the tree and SP follow the answer.
    tab->_action_learn_skill(QStringLiteral("sword_swift_cut_1"), QStringLiteral("sword_swift_cut"),
                             QStringLiteral("Swift Cut"), 100);
    ASSERT_TRUE(settle([&] { return learned("sword_swift_cut") == 1 && tab->state.pending.empty(); }));
    EXPECT_EQ(tab->state.cur_sp, 28400);
    // A mastery raise: 41 costs 205.
    tab->_action_raise_mastery();
    ASSERT_TRUE(settle([&] { return server_mastery("bicheon") == 41 && tab->state.pending.empty(); }));
    EXPECT_EQ(tab->state.cur_sp, 28195);
    EXPECT_EQ(tab->lbl_active_m_title->text(), QStringLiteral("Bicheon (Lv. 41)"));
    EXPECT_EQ(sim.skill_second_frames(), (std::vector<QString>{"skill.up", "mastery.up"}));

    // A refused learn: shown at once, back as soon as the refusal arrives,
    // with its line; the 5 s are only for silence.
    sim.refuse_skill_requests(QStringLiteral("ERR_SP"), 1);
    tab->_action_learn_skill(QStringLiteral("sword_heavenly_strike_1"), QStringLiteral("sword_heavenly_strike"),
                             QStringLiteral("Heavenly Strike"), 200);
    EXPECT_EQ(tab->state.skill(QStringLiteral("sword_heavenly_strike")), 1);
    EXPECT_EQ(kept_source(tab->lbl_tree_sp).turkish(), QStringLiteral("⚡ Mevcut SP: 27,995 SP"));
    ASSERT_TRUE(settle([&] { return tab->state.skill(QStringLiteral("sword_heavenly_strike")) == 0; }));
    EXPECT_EQ(clock, 5000.0);  // the page's clock never moved
    EXPECT_EQ(kept_source(tab->lbl_tree_sp).turkish(), QStringLiteral("⚡ Mevcut SP: 28,195 SP"));
    EXPECT_TRUE(log_text().contains(
        QStringLiteral("[!] Sunucu 'Heavenly Strike' yükseltmesini reddetti (ERR_SP); seviye geri alındı.")));

    // A learn the server leaves unanswered goes back after 5 s.
    sim.refuse_skill_requests(QString(), 1);
    tab->_action_learn_skill(QStringLiteral("sword_heavenly_strike_1"), QStringLiteral("sword_heavenly_strike"),
                             QStringLiteral("Heavenly Strike"), 200);
    for (int i = 0; i < 20; ++i) drain();
    EXPECT_EQ(tab->state.skill(QStringLiteral("sword_heavenly_strike")), 1);
    clock += 5.0;
    tab->check_pending();
    EXPECT_EQ(tab->state.skill(QStringLiteral("sword_heavenly_strike")), 0);
    EXPECT_TRUE(log_text().contains(
        QStringLiteral("[!] Sunucu 'Heavenly Strike' yükseltmesini onaylamadı; seviye geri alındı.")));
}

TEST_F(SkillsE2E, TheSwitchRaisesAtOnceAtALevelUpAndUpToTheCap) {
    enter_ayla();
    tab->chk_auto_raise->click();  // Bicheon: 41 and 42, then its skills
    ASSERT_TRUE(settle([&] { return server_mastery("bicheon") == 42 && tab->state.pending.empty(); }));
    EXPECT_TRUE(log_text().contains(QStringLiteral("[+] 'Bicheon' ustalığı ve becerileri Lv.42'e kadar: yükseltme istekleri gönderildi.")));
    EXPECT_TRUE(log_text().contains(QStringLiteral("[*] 'Bicheon' ustalığı için otomatik aç/yükseltme AÇILDI.")));
    EXPECT_GE(learned("sword_swift_cut"), 1);
    const qint64 sp_after = tab->state.cur_sp;
    EXPECT_LT(sp_after, 28500);

    // A level-up raises it again.
    sim.gain_level();
    ASSERT_TRUE(settle([&] { return server_mastery("bicheon") == 43 && tab->state.pending.empty(); }));
    EXPECT_EQ(tab->state.char_level, 43);

    // The race's cap stops the raise: 43 + 256 = 299, one level left.
    sim.set_skills(100000, {{QStringLiteral("heuksal"), 256}, {QStringLiteral("fire"), 0}, {QStringLiteral("force"), 0}},
                   {});
    ASSERT_TRUE(settle([&] { return server_mastery("heuksal") == 256; }));
    sim.gain_level();
    ASSERT_TRUE(settle([&] { return server_mastery("bicheon") == 44 && tab->state.pending.empty(); }));
    for (int i = 0; i < 20; ++i) drain();
    EXPECT_EQ(server_mastery("bicheon"), 44);
    EXPECT_FALSE(log_text().contains(QStringLiteral("ERR_MASTERY_CAP")));
    EXPECT_EQ(kept_source(tab->lbl_mastery_cap).turkish(), QStringLiteral("📊 Toplam Ustalık: 300 / 300"));
}

TEST_F(SkillsE2E, TheSwitchComesBackAfterARestart) {
    enter_ayla();
    tab->chk_auto_raise->click();
    ASSERT_TRUE(w->edit_save()->pending());
    timers.advance(1000);
    EXPECT_FALSE(w->edit_save()->pending());
    const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
    ASSERT_TRUE(rec.contains("skills"));
    EXPECT_EQ(rec.at("skills").at("mastery_auto_raise"), bj::parse(R"({"bicheon": true})"));
    w->close();
    w.reset();

    build_window();
    enter_ayla();
    EXPECT_TRUE(tab->chk_auto_raise->isChecked());
    ASSERT_TRUE(tab->state.mastery_auto_raise.find(QStringLiteral("bicheon")));
    EXPECT_TRUE(*tab->state.mastery_auto_raise.find(QStringLiteral("bicheon")));
}

TEST_F(SkillsE2E, AnotherCharacterStartsWithItsOwnSkills) {
    enter_ayla();
    ASSERT_EQ(learned("water_heal_a"), 2);
    tab->state.mastery_auto_raise[QStringLiteral("bicheon")] = true;
    // Kaan, European, enters in the same run: at the entry's own call of the
    // page his record alone counts.
    w->_enter_character_world(bj::object{{"id", 12},
                                         {"name", "Kaan"},
                                         {"level", 17},
                                         {"race", "european"},
                                         {"knownSkills", bj::object{{"warrior_smash", 1}}},
                                         {"masteries", bj::object{{"warrior", 9}}}});
    EXPECT_FALSE(w->ws->stats.skills.contains(QStringLiteral("water_heal_a")));
    EXPECT_FALSE(w->ws->stats.masteries.contains(QStringLiteral("bicheon")));
    EXPECT_EQ(learned("water_heal_a"), 0);
    EXPECT_EQ(learned("warrior_smash"), 1);
    EXPECT_EQ(tab->state.char_race, QStringLiteral("European"));
    EXPECT_EQ(tab->state.mastery(QStringLiteral("warrior")), 9);
    EXPECT_TRUE(sim.skill_second_frames().empty());  // no raise by the first character's switches
    ASSERT_TRUE(settle([&] { return w->session_workers_running() == 0; }));
}

namespace {

const Entity* entity_named(const VavUvoWsClient& ws, const char* name) {
    for (const auto& [id, e] : ws.entities)
        if (e.name == QLatin1String(name)) return &e;
    return nullptr;
}

int row_named(const QTableWidget* t, const char* name) {
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 1) && t->item(r, 1)->text() == QLatin1String(name)) return r;
    return -1;
}

}  // namespace

TEST_F(SkillsE2E, TheMonsterPageScansLiveMonstersAndItsIgnoredListComesBackAfterARestart) {
    enter_ayla();
    ASSERT_TRUE(settle([&] { return entity_named(*w->ws, "Tiger Girl") != nullptr; }));
    // The server's record carries the model key, which stands in for a code.
    EXPECT_EQ(entity_named(*w->ws, "Tiger Girl")->model_key, QStringLiteral("mob_tigergirl_25"));
    MonsterPrefWidget* page = tab->monster_pref_widget();
    ASSERT_NE(page, nullptr);
    tab->tabs->setCurrentWidget(tab->page_monster_pref);
    build_now(page);  // the window is not shown here
    page->findChild<QPushButton*>(QStringLiteral("btn_scan_live"))->click();
    const int r = row_named(page->tbl_mobs, "Tiger Girl");
    ASSERT_GE(r, 0);
    EXPECT_EQ(page->tbl_mobs->item(r, 0)->text(), QStringLiteral("tiger girl"));
    EXPECT_EQ(page->tbl_mobs->item(r, 2)->text(), QStringLiteral("-"));
    EXPECT_GE(row_named(page->tbl_mobs, "Mangyang"), 0);

    page->tbl_mobs->selectRow(r);
    page->btn_add_ignore->click();
    const Entity tiger = *entity_named(*w->ws, "Tiger Girl");
    EXPECT_FALSE(page->evaluate_monster(tiger, 5.0).has_value());
    EXPECT_TRUE(page->evaluate_monster(*entity_named(*w->ws, "Mangyang"), 5.0).has_value());
    ASSERT_TRUE(w->edit_save()->pending());
    timers.advance(1000);
    const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
    ASSERT_TRUE(rec.contains("skills"));
    const bj::object& skills = rec.at("skills").as_object();
    EXPECT_EQ(skills.at("monster_pref").at("ignored_mobs"), bj::parse(R"({"tiger girl": "Tiger Girl"})"));
    EXPECT_TRUE(skills.contains("mastery_auto_raise"));  // the rest of the record stays
    w->close();
    w.reset();

    build_window();
    enter_ayla();
    page = tab->monster_pref_widget();
    ASSERT_TRUE(page->ignored_mobs().contains(QStringLiteral("tiger girl")));
    build_now(page);  // drawn from the record read at start
    EXPECT_EQ(page->lst_ignored->count(), 1);
    ASSERT_TRUE(settle([&] { return entity_named(*w->ws, "Tiger Girl") != nullptr; }));
    EXPECT_FALSE(page->evaluate_monster(*entity_named(*w->ws, "Tiger Girl"), 5.0).has_value());
}
