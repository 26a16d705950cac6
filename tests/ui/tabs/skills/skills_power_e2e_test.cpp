// The skills page's weapon card and berserk rules in the real window over
// the simulator, the bot started (the other pages are the window fixture's
// fakes): the card shows the worn sword and its menu the shield in the
// bag; a full berserk bar with the when-full rule gives one
// "hwan.activate" and the status line follows the server's answer; the
// rules come back from the file in a new window.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <optional>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/settings/settings_files.h"
#include "tests/action_harness.h"
#include "tests/ui/tabs/skills/skills_window_fixture.h"
#include "ui/tabs/skills/berserk_devil_page.h"
#include "ui/tabs/skills/weapon_combo_card.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// The demo's sword and the shield this flow puts into every bag, as the
// demo data set defines them.
constexpr const char* kItems = R"({
    "sword01": {"name": "Iron Sword", "type": "Weapon", "slot": "weapon", "weaponType": "sword", "race": "chinese",
                "degree": 1},
    "shield_01": {"name": "Wooden Shield", "type": "shield", "slot": "shield", "weaponType": "shield", "degree": 1}
})";

// The demo world with the shop's shield in every bag.
sim::SimWorld power_world() {
    sim::SimWorld w = sim::SimWorld::demo();
    w.extra_bag.push_back(bj::object{{"slot", 5}, {"itemId", "shield_01"}, {"count", 1}});
    return w;
}

class SkillsPowerE2E : public SkillsWindowTest {
protected:
    SkillsPowerE2E() : SkillsWindowTest(power_world()) {}
    // Ayla in the world with her bag and gear, the bot started.
    void enter_ayla() {
        ASSERT_NO_THROW(w->api->login("demo", "demo"));
        w->_enter_character_world(bj::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}, {"race", "chinese"}});
        ASSERT_TRUE(settle([&] {
            return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0 &&
                   w->ws->stats.vitals_known;
        }));
        w->_action_start_bot();
        ASSERT_TRUE(w->bot_engine->is_active());
    }
    skills::BerserkDevilPanelRefs& zerk() { return tab->bd_page->_zerk_ui->refs; }
    skills::BerserkDevilPanelRefs& devil() { return tab->bd_page->_devil_ui->refs; }
    // The status line as written (whatever the window's language).
    QString zerk_line() { return zerk().status_lbl->property(I18N_TEXT_PROP).toString(); }

    ScopedItemDefinitions items{kItems};
};

}  // namespace

TEST_F(SkillsPowerE2E, TheWeaponCardShowsTheWornSwordAndTheMenuTheBaggedShield) {
    enter_ayla();
    WeaponComboCard* card = tab->gb_weapons;
    ASSERT_TRUE(settle([&] { return card->lbl_weapon_attack->property(I18N_TEXT_PROP).toString().contains(u"Iron"); }));
    EXPECT_EQ(card->lbl_weapon_attack->property(I18N_TEXT_PROP).toString(),
              QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b> <span style='color:#38BDF8; font-size:10px;'>"
                             "(Üstümüzde: Iron Sword +3)</span>"));

    QStringList offered;
    tab->menu_runner = [&offered](QMenu& m, const QPoint&) -> QAction* {
        QAction* shield = nullptr;
        for (QAction* a : m.actions()) {
            offered << a->text();
            if (a->text().startsWith(QStringLiteral("Wooden Shield"))) shield = a;
        }
        return shield;
    };
    card->pick_buttons[1]->click();
    // The sword pairs with the shield of the bag; the shield is offered,
    // the window's English naming the type and the place.
    EXPECT_TRUE(offered.contains(QStringLiteral("Iron Sword +3 (1DG Sword) [Equipped]")))
        << offered.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Wooden Shield (1DG Shield) [Bag #6]")))
        << offered.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(card->code(QStringLiteral("buff")), QStringLiteral("shield"));
    EXPECT_EQ(card->lbl_weapon_buff->property(I18N_TEXT_PROP).toString(),
              QStringLiteral("<b style='color:#38BDF8;'>Wooden Shield [Çanta #6]</b>"));
    EXPECT_EQ(tab->attack_weapon_code(), QStringLiteral("auto"));
}

TEST_F(SkillsPowerE2E, AFullBarWithTheWhenFullRuleSwitchesBerserkOnOnce) {
    enter_ayla();
    ASSERT_TRUE(settle([&] { return zerk_line() == QStringLiteral("Berserk: <b style='color:#FBBF24;'>0/5 Diş</b>"); },
                       3000))
        << zerk_line().toStdString();
    zerk().enabled->click();
    zerk().full_enabled->click();
    zerk().even_no_attackers->click();
    sim.set_berserk(5, 5);
    // Within 2 s of the bar filling, one request; the server's answer shows.
    ASSERT_TRUE(settle([&] { return w->ws->stats.zerk_points == 5; }, 3000));
    ASSERT_TRUE(settle([&] { return !sim.frames(QStringLiteral("hwan.activate")).empty(); }, 2000));
    ASSERT_TRUE(settle([&] { return zerk_line().contains(QStringLiteral("⚡ ZERKLİ (AKTİF — ")); }, 3000))
        << zerk_line().toStdString();
    EXPECT_TRUE(zerk_line().endsWith(QStringLiteral(" kaldı)</b>"))) << zerk_line().toStdString();
    // Berserk is on: nothing more is asked.
    settle([] { return false; }, 2500);
    EXPECT_EQ(sim.frames(QStringLiteral("hwan.activate")).size(), 1u);
    EXPECT_TRUE(sim.frames(QStringLiteral("devil.activate")).empty());
}

TEST_F(SkillsPowerE2E, TheRulesComeBackFromTheFileInANewWindow) {
    enter_ayla();
    zerk().enabled->click();
    zerk().attackers_enabled->click();
    zerk().attackers_min->setValue(6);
    devil().full_enabled->click();
    devil().mobs[8]->click();  // unique
    ASSERT_TRUE(w->edit_save()->pending());
    timers.advance(1000);
    const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
    ASSERT_TRUE(rec.contains("skills"));
    const bj::object& skills = rec.at("skills").as_object();
    EXPECT_EQ(skills.at("berserk").at("attackers_min"), 6);
    EXPECT_EQ(skills.at("devil").at("mob_unique"), true);
    w->close();
    w.reset();

    build_window();
    enter_ayla();
    EXPECT_TRUE(zerk().enabled->isChecked());
    EXPECT_TRUE(zerk().attackers_enabled->isChecked());
    EXPECT_EQ(zerk().attackers_min->value(), 6);
    EXPECT_FALSE(zerk().full_enabled->isChecked());
    EXPECT_TRUE(devil().full_enabled->isChecked());
    EXPECT_TRUE(devil().mobs[8]->isChecked());
    EXPECT_FALSE(devil().enabled->isChecked());
}
