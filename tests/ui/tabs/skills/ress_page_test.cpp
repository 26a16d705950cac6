// The resurrection page: the offered skills by race and level, the three
// hint states and the enabling rules, the priority box that cannot be
// honoured, the tree's set-as-resurrection action, and a stored choice that
// waits for its skill.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "tests/ui/tabs/skills/party_ress_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/skills/ress_options.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

TEST(RessOptions, EnablingRulesAndHints) {
    struct Case {
        const char* data;
        int items;
        bool enabled, untick;
        skills::RessHint hint;
    };
    const Case cases[] = {
        {"none", 1, false, true, skills::RessHint::NoneOffered},
        {"none", 2, false, true, skills::RessHint::NoneChosen},
        {"", 3, false, true, skills::RessHint::NoneChosen},
        {"water_force_revive", 2, true, false, skills::RessHint::Chosen},
    };
    for (const Case& c : cases) {
        const auto e = skills::ress_enabling(QLatin1String(c.data), c.items);
        EXPECT_EQ(e.boxes_enabled, c.enabled) << c.data << c.items;
        EXPECT_EQ(e.untick, c.untick) << c.data << c.items;
        EXPECT_EQ(e.hint, c.hint) << c.data << c.items;
    }
}

TEST(RessPage, OfferedSkillsFollowTheRaceAndTheLevels) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    QComboBox* c = t.rs.cmb_ress_skill;
    EXPECT_EQ(items(c), QStringList{QStringLiteral("Yok")});
    EXPECT_FALSE(c->isEnabled());
    EXPECT_FALSE(t.rs.chk_auto_ress->isEnabled());
    EXPECT_TRUE(t.rs.lbl_ress_status_hint->text().startsWith(QStringLiteral("ℹ️ Otomatik canlandırmayı")));
    // Level 0 is not learned; a European skill is not offered to a Chinese character.
    b.learn({{"water_force_revive", 0}, {"cleric_rebirtha_x", 1}, {"water_calm", 1}});
    EXPECT_EQ(items(c), QStringList{QStringLiteral("Yok")});
    b.learn({{"water_force_revive", 1}, {"cleric_rebirtha_x", 1}, {"water_calm", 1}});
    EXPECT_EQ(items(c), (QStringList{"Yok", "Force Revive"}));
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(t.rs.chk_auto_ress->isEnabled());
    EXPECT_TRUE(t.rs.lbl_ress_status_hint->text().startsWith(QStringLiteral("ℹ️ Karakterinizde açık")));
    c->setCurrentIndex(1);
    EXPECT_TRUE(t.rs.chk_auto_ress->isEnabled());
    EXPECT_FALSE(t.rs.chk_auto_ress->isChecked());
    EXPECT_EQ(t.rs.lbl_ress_status_hint->text(),
              QStringLiteral("✓ 'Force Revive' seçildi. 'Auto Ress' kutusunu işaretleyerek ölen parti üyelerini otomatik "
                             "canlandırabilirsiniz."));
    t.rs.chk_auto_ress->setChecked(true);
    EXPECT_TRUE(t.chk_auto_ress());
    EXPECT_EQ(t.cmb_ress_skill(), QStringLiteral("water_force_revive"));
    // A rebuild keeps the choice and the switch.
    b.learn({{"water_force_revive", 2}, {"cleric_rebirtha_x", 1}});
    EXPECT_EQ(c->currentIndex(), 1);
    EXPECT_TRUE(t.rs.chk_auto_ress->isChecked());
    // "Yok" again unticks and disables.
    c->setCurrentIndex(0);
    EXPECT_FALSE(t.rs.chk_auto_ress->isChecked());
    EXPECT_FALSE(t.rs.chk_auto_ress->isEnabled());
    EXPECT_EQ(t.cmb_ress_skill(), QStringLiteral("none"));
    // The European character is offered the id-named skill only.
    b.learn({{"water_force_revive", 2}, {"cleric_rebirtha_x", 1}}, "European");
    EXPECT_EQ(items(c), (QStringList{"Yok", "Rebirth"}));
    // Nothing reads a member's class: the box says so and stays disabled.
    EXPECT_FALSE(t.rs.chk_ress_priority->isEnabled());
    EXPECT_EQ(t.rs.chk_ress_priority->toolTip(), skills::RESS_PRIORITY_TIP);
    c->setCurrentIndex(1);
    EXPECT_FALSE(t.rs.chk_ress_priority->isEnabled());
    EXPECT_EQ(untranslated_sources(t.tab_ress, {QStringLiteral("Rebirth")}), QStringList());
}

TEST(RessPage, TheTreeActionChoosesAndSwitchesOn) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    t._action_set_as_ress(QStringLiteral("Force Revive"));
    EXPECT_TRUE(t.last_feedback().contains(QStringLiteral("Canlandırma (Ress) listesinde yer almıyor")));
    b.learn({{"water_force_revive", 1}});
    t._action_set_as_ress(QStringLiteral("Force Revive"));
    EXPECT_EQ(t.last_feedback(), QStringLiteral("✨ 'Force Revive' otomatik diriltme (Ress) becerisi olarak ayarlandı!"));
    EXPECT_TRUE(t.chk_auto_ress());
    EXPECT_EQ(t.cmb_ress_skill(), QStringLiteral("water_force_revive"));
}

TEST(RessSettings, AChoiceWaitingForItsSkillIsKeptAndApplied) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    t.apply_settings(bj::parse(R"({"auto_ress_enabled": true, "ress_skill": "Force Revive", "ress_priority": true})"));
    ASSERT_TRUE(t.pending_ress().has_value());
    EXPECT_FALSE(t.chk_auto_ress());
    bj::object back = t.get_settings().as_object();
    EXPECT_EQ(back.at("ress_skill"), "Force Revive");
    EXPECT_EQ(back.at("auto_ress_enabled"), true);
    EXPECT_EQ(back.at("ress_priority"), true);  // stored, though nothing reads it
    // The skill becomes known after world entry.
    b.learn({{"water_force_revive", 1}});
    EXPECT_FALSE(t.pending_ress().has_value());
    EXPECT_TRUE(t.chk_auto_ress());
    EXPECT_EQ(t.cmb_ress_skill(), QStringLiteral("water_force_revive"));
    back = t.get_settings().as_object();
    EXPECT_EQ(back.at("ress_skill"), "Force Revive");
    EXPECT_EQ(b.changes, 0);
    // A known skill is selected at once.
    PartyBench k;
    k.learn({{"water_force_revive", 1}});
    k.tab->apply_settings(bj::parse(R"({"auto_ress_enabled": true, "ress_skill": "Force Revive"})"));
    EXPECT_FALSE(k.tab->pending_ress().has_value());
    EXPECT_TRUE(k.tab->chk_auto_ress());
    EXPECT_EQ(k.changes, 0);
}

}  // namespace
}  // namespace orvex::test
