// The party-buff, resurrection and lure pages in the real window with the
// engine running in the simulator's world, over the real socket on an
// accelerated clock: a heal assigned to the mate when her HP drops, a
// whole-party buff kept up on the mate, the dead mate resurrected
// (also from beyond the skill's own range, and given up when the server
// refuses every cast on her), the automatic lure route pulling two monsters back
// to the centre where the loop waits until one is gone, a town return that
// stops the loop, and the pages coming back after a restart, the
// resurrection choice also when its skill is known only after world entry.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>

#include "tests/ui/window_fixture.h"
#include "tests/ui/tabs/skills/skills_engine_fixture.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

class PartyLureFlows : public SkillsEngineWindowTest {
protected:
    void shape(sim::SimWorld& world) override { add_mate(world, 6.0, 2.0); }

    bool in_party() {
        return wait_until(
            [&] {
                drain();
                return w->ws->in_party;
            },
            5000);
    }
    // The casts of `gid` the simulator received with `target` as target.
    std::size_t casts_on(const char* gid, qint64 target) const {
        std::size_t n = 0;
        for (const auto& f : sim_->frames(QStringLiteral("skill.cast"))) {
            const bj::value* d = json::get(f.message, "d");
            n += qtext_of(json::get(d, "groupId")) == QLatin1String(gid) && json::to_int(json::get(d, "targetId"), 0) == target;
        }
        return n;
    }
    // Aria's HP as the client sees it (-1: not in view), after the window's
    // events ran.
    qint64 seen_mate_hp() {
        drain();
        const Entity* e = w->ws->entities.find(MATE);
        return e ? e->hp : -1;
    }
    qint64 mate_hp() const {
        const auto gears = sim_->gears();
        return gears.empty() || !gears.front().mate ? -1 : gears.front().mate->hp;
    }
    // Assigns the catalogue row `key` to `member` as the page's user does:
    // the row, the member from the box's offers, "Ekle".
    void assign(const char* key, const QString& member) {
        tab->pb.chk_pb_only_open->setChecked(false);
        QAbstractItemModel* m = tab->pb.list_pb_skills->model();
        int row = -1;
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data(100).toString() == QLatin1String(key)) row = i;
        ASSERT_GE(row, 0) << key;
        tab->pb.list_pb_skills->setCurrentIndex(m->index(row, 0));
        const int offered = tab->pb.cmb_pb_member_input->findData(member);  // the entry that adds `member`
        ASSERT_GE(offered, 0) << member.toStdString();
        tab->pb.cmb_pb_member_input->setCurrentIndex(offered);
        tab->_on_pb_add_member();
    }
    void choose_resurrection() {
        const int at = tab->rs.cmb_ress_skill->findData(QStringLiteral("water_resurrection"));
        ASSERT_GT(at, 0);
        tab->rs.cmb_ress_skill->setCurrentIndex(at);
        tab->rs.chk_auto_ress->setChecked(true);
    }
};

// The engine heals a member whose HP fell below its line (its own tests
// hold that rule); here the window's assignment reaches the engine and the
// heal lands on her.
TEST_F(PartyLureFlows, TheHealAssignedToTheMateIsCastOnHerAndRaisesHerHp) {
    enter_ayla();
    ASSERT_TRUE(in_party());
    assign("Heal - Medical Hand", QStringLiteral("Aria"));
    ASSERT_EQ(tab->get_active_party_buff_tasks(),
              (std::vector<PartyBuffTask>{{QStringLiteral("water_heal_a"), QStringLiteral("Aria")}}));
    sim_->set_mate_hp(300);
    ASSERT_TRUE(wait_until([&] { return seen_mate_hp() == 300; }, 5000));
    start_bot();
    ASSERT_TRUE(wait_until([&] { return mate_hp() > 300; }, 20000)) << "no heal on Aria";
    EXPECT_GE(casts_on("water_heal_a", MATE), 1u);
    const auto gears = sim_->gears();
    ASSERT_FALSE(gears.empty());
    EXPECT_TRUE(gears.front().mate_casts.contains(QStringLiteral("water_heal_a")));
}

// "Harmony Therapy" for the whole party is kept up on the mate: on her as
// the client sees her (her "buffs" in "party.update"), cast once while it
// lasts, and cast on her again once its 60 s are up.
TEST_F(PartyLureFlows, AWholePartyBuffIsKeptUpOnTheMate) {
    const auto on_aria = [&] {
        drain();
        for (const auto& kv : w->ws->party_members)
            if (qtext_of(json::get(&kv.value(), "name")) == QLatin1String("Aria"))
                if (const bj::array* a = json::as_array(json::get(&kv.value(), "buffs")))
                    for (const bj::value& b : *a)
                        if (qtext_of(json::get(&b, "groupId")) == QLatin1String("water_harmony_a")) return true;
        return false;
    };
    const auto mate_casts = [&] {
        const auto gears = sim_->gears();
        return gears.empty() ? qsizetype(0) : gears.front().mate_casts.count(QStringLiteral("water_harmony_a"));
    };
    enter_ayla();
    ASSERT_TRUE(in_party());
    assign("Harmony Therapy", QStringLiteral("★ Tüm Parti (Otomatik)"));
    start_bot();
    ASSERT_TRUE(wait_until(on_aria, 20000)) << "not on Aria";
    wait_game(20.0);
    EXPECT_TRUE(on_aria());
    EXPECT_EQ(mate_casts(), 1);
    ASSERT_TRUE(wait_until([&] { return mate_casts() >= 2; }, 30000)) << "not cast on Aria again";
    EXPECT_TRUE(wait_until(on_aria, 5000));
    EXPECT_EQ(casts_on("water_harmony_a", MATE), std::size_t(mate_casts()));
}

TEST_F(PartyLureFlows, TheDeadMateIsResurrected) {
    enter_ayla();
    ASSERT_TRUE(in_party());
    choose_resurrection();
    EXPECT_EQ(tab->cmb_ress_skill(), QStringLiteral("water_resurrection"));
    EXPECT_TRUE(tab->chk_auto_ress());
    sim_->kill_mate();
    ASSERT_TRUE(wait_until([&] { return seen_mate_hp() == 0; }, 5000));
    start_bot();
    ASSERT_TRUE(wait_until([&] { return mate_hp() > 0; }, 20000)) << "Aria was not resurrected";
    EXPECT_EQ(casts_on("water_resurrection", MATE), 1u);
    for (const sim::SimHunt& h : sim_->hunts())
        EXPECT_EQ(std::count(h.stats.refusals.begin(), h.stats.refusals.end(), QStringLiteral("ERR_NOT_FOUND")), 0);
    ASSERT_TRUE(wait_until([&] { return seen_mate_hp() > 0; }, 5000));
}

// Aria dies 14 m west of her: within the 18 m the engine first takes for
// the resurrection's short 10 m range, beyond what the server allows.
class FarMateFlows : public PartyLureFlows {
protected:
    void shape(sim::SimWorld& world) override {
        add_mate(world, -14.0, 0.0);
        world.buffs.range_tolerance = tolerance;
    }
    // The server's refusals of casts on her as out of range.
    std::ptrdiff_t range_refusals() const {
        const auto gears = sim_->gears();
        return gears.empty() ? 0 : std::count(gears.front().refusals.begin(), gears.front().refusals.end(),
                                               QStringLiteral("ERR_RANGE"));
    }
    QString log() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }
    void kill_her_and_start() {
        enter_ayla();
        ASSERT_TRUE(in_party());
        choose_resurrection();
        sim_->kill_mate();
        ASSERT_TRUE(wait_until([&] { return seen_mate_hp() == 0; }, 5000));
        start_bot();
    }
    double tolerance = 0.6;
};

// A refusal, then she walks closer before the next cast and raises her.
TEST_F(FarMateFlows, ARangeRefusalMakesHerWalkCloserBeforeTheNextCast) {
    kill_her_and_start();
    ASSERT_TRUE(wait_until([&] { return mate_hp() > 0; }, 20000))
        << "Aria was not resurrected; refusals: " << range_refusals();
    // One refusal when the game data gives the skill's 10 m; when it does
    // not know the skill, each refusal brings the next cast 2 m closer.
    EXPECT_GE(range_refusals(), 1);
    EXPECT_LE(range_refusals(), 2);
    EXPECT_EQ(casts_on("water_resurrection", MATE), std::size_t(range_refusals() + 1));
}

// A server that refuses every cast on her: three refusals, one line, and
// no cast after them while she lies there.
class UnreachableMateFlows : public FarMateFlows {
protected:
    void SetUp() override {
        tolerance = -10.5;  // no distance is close enough
        FarMateFlows::SetUp();
    }
};

TEST_F(UnreachableMateFlows, ThreeRangeRefusalsGiveHerUpWithOneLineUntilHerStateChanges) {
    kill_her_and_start();
    const QString line = QStringLiteral("[✨ Diriltme] 'Aria' menzile alınamadı; durumu değişene kadar yeniden denenmeyecek.");
    ASSERT_TRUE(wait_until(
        [&] {
            drain();
            return log().contains(line);
        },
        20000))
        << "refusals: " << range_refusals();
    EXPECT_EQ(range_refusals(), 3);
    wait_game(12.0);
    EXPECT_EQ(range_refusals(), 3);
    EXPECT_EQ(casts_on("water_resurrection", MATE), 3u);
    EXPECT_EQ(log().count(line), 1);
    EXPECT_EQ(mate_hp(), 0);
}

// Two monsters about 40 m east of her, by the automatic route's first
// pull point; none beside her.
class LureFlows : public SkillsEngineWindowTest {
protected:
    static constexpr qint64 NEAR_PULL = 7811;
    static constexpr qint64 BESIDE = 7812;
    std::vector<sim::SimMonsterSpec> monsters() const override {
        return {tough_monster(NEAR_PULL, 40.0, -1.0), tough_monster(BESIDE, 40.0, 1.0)};
    }
    // The state as the runner wrote it: the window shows it in its language.
    QString state() const { return kept_source(tab->lu.lbl_lure_state).turkish(); }
};

TEST_F(LureFlows, TheAutomaticRoutePullsTheMonstersAndWaitsAtTheCentreUntilOneIsGone) {
    enter_ayla();
    ASSERT_TRUE(tab->lu.txt_lure_script->toPlainText().isEmpty());
    start_bot();
    tab->lu.chk_lure_enable->setChecked(true);
    ASSERT_TRUE(tab->_lure_running());
    EXPECT_EQ(state(), QStringLiteral("Çalışıyor (0/20)"));
    const QStringList lines = tab->lu.txt_lure_script->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("BIND_SKILL Howling Shout"));
    EXPECT_EQ(lines[2], QStringLiteral("MOVE 9696.0 1445.0"));
    // Out to the first pull point, and the pull on one of the two.
    ASSERT_TRUE(wait_until(
        [&] {
            for (const auto& f : sim_->frames(QStringLiteral("move.click")))
                if (json::to_float(json::get(json::get(f.message, "d"), "x"), 0.0) > CX + 30.0) return true;
            return false;
        },
        15000))
        << "no walk toward the pull point";
    ASSERT_TRUE(wait_until(
        [&] {
            for (const auto& f : sim_->frames(QStringLiteral("skill.cast"))) {
                const qint64 t = json::to_int(json::get(json::get(f.message, "d"), "targetId"), 0);
                if (t == NEAR_PULL || t == BESIDE) return true;
            }
            return false;
        },
        15000))
        << "no pull";
    // They follow her back; with both at the centre the loop waits there
    // and the hunt's combat step fights them, the status line says so.
    const QString fighting = QStringLiteral("Merkezde savaşılıyor: 2 eğitim mobu (>= 2)");
    ASSERT_TRUE(wait_until([&] { return state() == fighting; }, 30000)) << state().toStdString();
    EXPECT_TRUE(test::kept_view_text(tab->lu.txt_lure_logs).contains(fighting));
    const double fights_from = sim_->now();
    const auto hits_on_the_two = [&] {
        int n = 0;
        for (const char* type : {"combat.attack", "skill.cast"})
            for (const auto& f : sim_->frames(QString::fromLatin1(type))) {
                const bj::value* d = json::get(f.message, "d");
                const qint64 t = json::to_int(json::get(d, "id"), json::to_int(json::get(d, "targetId"), 0));
                if (f.received_at >= fights_from && (t == NEAR_PULL || t == BESIDE)) ++n;
            }
        return n;
    };
    EXPECT_TRUE(wait_until([&] { return hits_on_the_two() > 0; }, 10000)) << "no fight at the centre";
    EXPECT_EQ(w->_compute_current_activity().text, QStringLiteral("🪤 Lure: merkezde savaşıyor"));
    EXPECT_EQ(state(), fighting);
    sim_->kill_monster(NEAR_PULL);
    ASSERT_TRUE(wait_until([&] { return state().startsWith(QStringLiteral("Çalışıyor (")); }, 10000))
        << state().toStdString();
    EXPECT_TRUE(tab->_lure_running());
}

// With the real protection page, whose return rules decide a town return.
class TownReturnFlows : public LureFlows {
protected:
    void window_options(MainWindowOptions& o) override { o.page_factories.erase("page_protect"); }
};

TEST_F(TownReturnFlows, ATownReturnStopsTheLure) {
    enter_ayla();
    auto* protect = dynamic_cast<ProtectionTab*>(w->page_protect);
    ASSERT_NE(protect, nullptr);
    protect->build_pages();  // its return page is not shown here
    // Only the HP potions decide, and she has enough of them for now (the
    // durability rule, saved only, is off in a fresh record).
    for (QCheckBox* c : {protect->ui.chk_ret_mp_pot, protect->ui.chk_ret_pill, protect->ui.chk_ret_bag,
                         protect->ui.chk_ret_arrow, protect->ui.chk_ret_pet_pot})
        c->setChecked(false);
    ASSERT_FALSE(protect->chk_ret_dur());
    protect->ui.chk_ret_hp_pot->setChecked(true);
    protect->ui.spn_ret_hp_pot->setValue(0);
    tab->lu.txt_lure_script->setPlainText(QStringLiteral("MOVE 9711 1445\nSKILL\nMOVE 9651 1445"));
    start_bot();
    tab->lu.chk_lure_enable->setChecked(true);
    ASSERT_TRUE(tab->_lure_running());
    ASSERT_TRUE(wait_until([&] { return !sim_->frames(QStringLiteral("move.click")).empty(); }, 15000));
    // Her potions are now below the return line.
    protect->ui.spn_ret_hp_pot->setValue(protect->ui.spn_ret_hp_pot->maximum());
    ASSERT_TRUE(wait_until([&] { return !tab->_lure_running(); }, 15000)) << "the lure goes on";
    EXPECT_FALSE(tab->chk_lure_enable());
    EXPECT_TRUE(test::kept_view_text(tab->lu.txt_lure_logs).contains(QStringLiteral("Lure döngüsü durduruldu.")));
    const double stopped = sim_->now();
    ASSERT_TRUE(wait_until(
        [&] {
            for (const auto& f : sim_->frames(QStringLiteral("move.stop")))
                if (f.received_at >= stopped - 0.5) return true;
            return false;
        },
        5000));
    // The engine's lure step does not start it again.
    wait_game(3.0);
    EXPECT_FALSE(tab->_lure_running());
    EXPECT_FALSE(tab->chk_lure_enable());
}

// Her resurrection skill is known only after world entry (the server's
// skills update comes later), in both windows.
class LateResurrectionFlows : public PartyLureFlows {
protected:
    void shape(sim::SimWorld& world) override {
        PartyLureFlows::shape(world);
        world.known_skills.erase(QStringLiteral("water_resurrection"));
    }
    void grant_resurrection() {
        const sim::SimWorld demo = sim::SimWorld::demo();
        sim_->set_skills(demo.sp, demo.masteries, demo.known_skills);
        ASSERT_TRUE(wait_until(
            [&] {
                drain();
                return tab->rs.cmb_ress_skill->findData(QStringLiteral("water_resurrection")) > 0;
            },
            5000));
    }
    bj::object stored() const {
        const bj::object rec = read_json_object(settings::char_profile_path(QStringLiteral("Ayla")));
        const bj::value* s = rec.if_contains("skills");
        return s && s->is_object() ? s->get_object() : bj::object{};
    }
};

TEST_F(LateResurrectionFlows, ThePagesComeBackAfterARestartAndTheResurrectionChoiceWaitsForItsSkill) {
    enter_ayla();
    ASSERT_TRUE(in_party());
    grant_resurrection();
    assign("Heal - Medical Hand", QStringLiteral("Aria"));
    tab->pb.spn_pb_range->setValue(60);
    tab->pb.chk_pb_no_attack->setChecked(true);
    const QString script = QStringLiteral("BIND_SKILL Howling Shout\nMOVE 9700 1445\nSKILL\nMOVE 9651 1445");
    tab->lu.txt_lure_script->setPlainText(script);
    tab->lu.spn_lure_stop_mob_cnt->setValue(3);
    tab->lu.chk_lure_wait_center->setChecked(false);
    tab->lu.cmb_lure_stop_missing_pt->setCurrentText(QStringLiteral("2"));
    tab->lu.txt_lure_req_members->setText(QStringLiteral("Aria"));
    choose_resurrection();
    ASSERT_TRUE(w->edit_save()->pending());
    timers.advance(1000);
    const bj::object first = stored();
    ASSERT_TRUE(first.contains("ress_skill"));
    EXPECT_EQ(first.at("auto_ress_enabled"), bj::value(true));
    w->close();
    w.reset();
    // The simulator would give her the skill back at once; she enters as
    // the world has her, without it.
    ASSERT_TRUE(wait_until([&] { return sim_->open_connections() == 0; }, 5000));
    sim_->forget_progress();

    build_window();
    enter_ayla();
    ASSERT_TRUE(in_party());
    EXPECT_EQ(tab->get_active_party_buff_tasks(),
              (std::vector<PartyBuffTask>{{QStringLiteral("water_heal_a"), QStringLiteral("Aria")}}));
    EXPECT_EQ(tab->get_party_buff_range().first, 60.0);
    EXPECT_TRUE(tab->chk_pb_no_attack());
    EXPECT_EQ(tab->lu.txt_lure_script->toPlainText(), script);
    EXPECT_FALSE(tab->chk_lure_enable());
    EXPECT_FALSE(tab->_lure_running());
    EXPECT_EQ(tab->lu.spn_lure_stop_mob_cnt->value(), 3);
    EXPECT_FALSE(tab->lu.chk_lure_wait_center->isChecked());
    EXPECT_EQ(tab->lu.cmb_lure_stop_missing_pt->currentText(), QStringLiteral("2"));
    EXPECT_EQ(tab->lu.txt_lure_req_members->text(), QStringLiteral("Aria"));
    // The skill is not offered yet: the choice waits, and a save meanwhile
    // writes it back as it was stored.
    ASSERT_TRUE(tab->pending_ress());
    EXPECT_EQ(tab->cmb_ress_skill(), QStringLiteral("none"));
    EXPECT_FALSE(tab->chk_auto_ress());
    tab->lu.spn_lure_stop_mob_cnt->setValue(4);
    timers.advance(1000);
    const bj::object meanwhile = stored();
    EXPECT_EQ(meanwhile.at("lure_stop_mob_count"), bj::value(4));
    EXPECT_EQ(meanwhile.at("ress_skill"), first.at("ress_skill"));
    EXPECT_EQ(meanwhile.at("auto_ress_enabled"), bj::value(true));
    // The server's update brings the skill: the choice is taken.
    grant_resurrection();
    EXPECT_EQ(tab->cmb_ress_skill(), QStringLiteral("water_resurrection"));
    EXPECT_TRUE(tab->chk_auto_ress());
    EXPECT_FALSE(tab->pending_ress());
}

}  // namespace
