// The monster page in the real window with the engine hunting in the
// simulator's world, over the real socket on an accelerated clock: a monster
// put on the ignored list is never attacked (not even by the event AI's
// world-unique focus), a preferred one farther off is
// attacked first, a type set to "Yoksay" is skipped unless the monster is
// preferred, and the types, the mode and the lists come back after a restart.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "tests/ui/tabs/skills/skills_engine_fixture.h"
#include "ui/page_sight.h"
#include "ui/tabs/skills/monster_pref_widget.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Two monsters that stand where they are placed: the nearer one is the one
// the engine would take first without a rule.
class MonsterPrefFlows : public SkillsEngineWindowTest {
protected:
    static sim::SimMonsterSpec placed(qint64 id, const char* name, const char* model, double dx,
                                      const char* rarity = "") {
        sim::SimMonsterSpec m = tough_monster(id, dx);
        m.name = QString::fromLatin1(name);
        m.model_key = QString::fromLatin1(model);
        m.rarity = QString::fromLatin1(rarity);
        m.aggro_radius = 0.0;
        m.move_speed = 0.0;
        return m;
    }
    std::vector<sim::SimMonsterSpec> monsters() const override {
        return {placed(NEAR_ID, near_name, near_model, 3.0, near_rarity),
                placed(FAR_ID, far_name, far_model, 9.0)};
    }

    // Its widgets built (they wait for the page's first show).
    MonsterPrefWidget* page() const {
        build_now(tab->monster_pref_widget());
        return tab->monster_pref_widget();
    }
    // Selects the table's row of that key (column 0: a catalogue model key,
    // or a scanned name lower-cased) and clicks `button`.
    void add_row(const char* key, QPushButton* button) {
        QTableWidget* t = page()->tbl_mobs;
        t->clearSelection();
        int row = -1;
        for (int r = 0; r < t->rowCount() && row < 0; ++r)
            if (t->item(r, 0) && t->item(r, 0)->text() == QLatin1String(key)) row = r;
        ASSERT_GE(row, 0) << key << " is not in the table";
        t->selectRow(row);
        button->click();
    }
    void set_type(const char* key, const char* option) {
        // By the option's place: the page is written in the test's language.
        QComboBox* c = page()->type_combos().at(QString::fromLatin1(key));
        const int i = pref_option_index(QString::fromUtf8(option));
        ASSERT_GE(i, 0) << option;
        c->setCurrentIndex(i);
    }
    // The ids the engine sent "combat.attack" for, in order.
    std::vector<qint64> attacked() const {
        std::vector<qint64> out;
        for (const auto& f : sim_->frames(QStringLiteral("combat.attack")))
            out.push_back(json::to_int(json::get(json::get(f.message, "d"), "id"), 0));
        return out;
    }
    bool attacks_reach(std::size_t n) {
        return wait_until([&] { return attacked().size() >= n; }, 30000);
    }
    void enter() {
        enter_ayla();
        tab->tabs->setCurrentWidget(tab->page_monster_pref);
        ASSERT_NE(page(), nullptr);
        // The live monsters join the catalogue's models in the table.
        ASSERT_TRUE(wait_until([&] { return w->ws->entities.contains(NEAR_ID) && w->ws->entities.contains(FAR_ID); }, 8000));
        page()->findChild<QPushButton*>(QStringLiteral("btn_scan_live"))->click();
    }

    static constexpr qint64 NEAR_ID = 7811;
    static constexpr qint64 FAR_ID = 7812;
    const char* near_name = "Tiger Girl";
    const char* near_model = "mob_tigergirl_25";
    const char* near_rarity = "";
    const char* far_name = "Mangyang";
    const char* far_model = "mob_mangyang_3";
};

// Tiger Girl counts as a world unique, which the event AI goes for first:
// the ranking flows put an ordinary monster beside her instead.
class PreferredFlows : public MonsterPrefFlows {
protected:
    PreferredFlows() {
        near_name = "Wild Boar";
        near_model = "mob_wildboar_6";
    }
};

class ChampionFlows : public MonsterPrefFlows {
protected:
    ChampionFlows() {
        near_name = "Mangyang";
        near_model = "mob_mangyang_3";
        near_rarity = "champion";
        far_name = "Wild Boar";
        far_model = "mob_wildboar_6";
    }
};

}  // namespace

TEST_F(MonsterPrefFlows, AnIgnoredMonsterIsNeverAttackedWhileTheOtherIs) {
    enter();
    add_row("tiger girl", page()->btn_add_ignore);
    ASSERT_TRUE(page()->ignored_mobs().size() == 1u);
    start_bot();
    ASSERT_TRUE(attacks_reach(3)) << "no attacks";
    for (qint64 id : attacked()) EXPECT_EQ(id, FAR_ID);

    // A double-click on the entry takes it off the list: she hunts it again.
    w->_action_stop_bot();
    drain();
    QListWidgetItem* entry = page()->lst_ignored->item(0);
    ASSERT_NE(entry, nullptr);
    Q_EMIT page()->lst_ignored->itemDoubleClicked(entry);
    EXPECT_TRUE(page()->ignored_mobs().empty());
    sim_->clear_records();
    start_bot();
    ASSERT_TRUE(attacks_reach(1));
    EXPECT_EQ(attacked().front(), NEAR_ID);
}

TEST_F(PreferredFlows, APreferredMonsterFartherOffIsAttackedFirst) {
    enter();
    // The catalogue's row stands for every monster of its model.
    add_row("mob_mangyang_3", page()->btn_add_pref);
    ASSERT_EQ(page()->preferred_mobs().size(), 1u);
    EXPECT_EQ(page()->preferred_mobs().begin()->first, QStringLiteral("mob_mangyang_3"));
    start_bot();
    ASSERT_TRUE(attacks_reach(2));
    for (qint64 id : attacked()) EXPECT_EQ(id, FAR_ID);
}

TEST_F(ChampionFlows, AnIgnoredTypeIsSkippedUnlessTheMonsterIsPreferred) {
    enter();
    set_type("champion", "Yoksay");
    start_bot();
    ASSERT_TRUE(attacks_reach(2));
    for (qint64 id : attacked()) EXPECT_EQ(id, FAR_ID) << "the champion was attacked";

    w->_action_stop_bot();
    drain();
    add_row("mob_mangyang_3", page()->btn_add_pref);
    sim_->clear_records();
    start_bot();
    ASSERT_TRUE(attacks_reach(1));
    EXPECT_EQ(attacked().front(), NEAR_ID);
}

TEST_F(MonsterPrefFlows, TypesModeAndListsComeBackAfterARestart) {
    enter();
    set_type("champion", "Yoksay");
    set_type("giant", "Uzak Dur");
    page()->cmb_priority->setCurrentIndex(1);
    const QString mode = page()->get_priority_mode();
    add_row("mob_mangyang_3", page()->btn_add_pref);
    add_row("tiger girl", page()->btn_add_ignore);
    ASSERT_TRUE(w->edit_save()->pending());
    timers.advance(1000);
    const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
    ASSERT_TRUE(rec.contains("skills"));
    const bj::object saved = rec.at("skills").as_object();
    ASSERT_TRUE(saved.contains("monster_pref"));
    EXPECT_EQ(bj::value(saved.at("monster_pref")), bj::value(page()->get_settings()));
    w->close();
    w.reset();

    build_window();
    enter();
    EXPECT_EQ(page()->type_combos().at(QStringLiteral("champion"))->currentIndex(), int(PREF_IGNORE));
    EXPECT_EQ(page()->type_combos().at(QStringLiteral("giant"))->currentIndex(), int(PREF_AVOID));
    EXPECT_EQ(page()->type_combos().at(QStringLiteral("normal"))->currentIndex(), int(PREF_NONE));
    EXPECT_EQ(page()->get_priority_mode(), mode);
    EXPECT_EQ(page()->lst_preferred->count(), 1);
    EXPECT_EQ(page()->lst_ignored->count(), 1);
    EXPECT_EQ(bj::value(page()->get_settings()), bj::value(saved.at("monster_pref")));
    // The rest of the skills record is what the window stored.
    bj::object now = tab->get_settings().as_object();
    bj::object before = saved;
    now.erase("monster_pref");
    before.erase("monster_pref");
    EXPECT_EQ(bj::serialize(now), bj::serialize(before));
}
