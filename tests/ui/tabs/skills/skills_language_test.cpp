// The skills page after live data in another language: the tree's header
// (SP, total, raise button, mastery buttons and their tool tips), the detail
// card and the slots' tool tips show what the page last wrote, rendered in
// the language; a switch re-renders them and never writes a first text
// back; everything the page wrote is kept, so nothing is left untracked.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/i18n/source_text.h"
#include "tests/ui/layout_check.h"
#include "tests/ui/tabs/skills/skills_tab_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/skills/skill_detail_panel.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

struct SkillsInLanguage : TurkishTexts, ::testing::Test {
    SkillsTabBench b{false};
    ~SkillsInLanguage() override { apply_language(nullptr, QStringLiteral("tr")); }
    void switch_to(const char* lang) { apply_language(b.tab.get(), QString::fromLatin1(lang)); }
};

TEST_F(SkillsInLanguage, TheTreeShowsLiveFiguresAfterEverySwitch) {
    b.tab->state.mastery_auto_raise[QStringLiteral("heuksal")] = true;
    apply_language(b.tab.get(), QStringLiteral("en"));  // the window's pass at an English start
    b.tab->update_stats(b.ayla(28500));
    run_deferred_deletes();
    EXPECT_EQ(b.tab->lbl_tree_sp->text(), QStringLiteral("⚡ Available SP: 28,500 SP"));
    EXPECT_EQ(b.tab->lbl_mastery_cap->text(), QStringLiteral("📊 Total Mastery: 20 / 300"));
    EXPECT_EQ(b.tab->btn_tree_raise_m->text(), QStringLiteral("➕ Raise Mastery: Lv.21 (105 SP)"));
    EXPECT_EQ(b.tab->chk_auto_raise->text(), QStringLiteral("Auto Unlock/Upgrade Bicheon"));
    EXPECT_TRUE(b.tab->_mastery_buttons.at(QStringLiteral("heuksal"))
                    ->toolTip()
                    .endsWith(QStringLiteral("\n(Auto Unlock/Raise: ON ⚡)")));

    // A switch there and back: the live figures, never the first texts.
    struct Step {
        const char* lang;
        const char* sp;
    } steps[] = {{"es", "⚡ SP disponible: 28,500 SP"}, {"tr", "⚡ Mevcut SP: 28,500 SP"},
                 {"en", "⚡ Available SP: 28,500 SP"}};
    for (const Step& s : steps) {
        switch_to(s.lang);
        EXPECT_EQ(b.tab->lbl_tree_sp->text(), QString::fromUtf8(s.sp)) << s.lang;
        EXPECT_EQ(stale_texts(b.tab.get()), QStringList()) << s.lang;
        EXPECT_EQ(untracked_texts(b.tab.get()), QStringList()) << s.lang;
    }

    // New figures after the switches come in the language in force.
    b.tab->update_stats(b.ayla(1900));
    EXPECT_EQ(b.tab->lbl_tree_sp->text(), QStringLiteral("⚡ Available SP: 1,900 SP"));
    switch_to("tr");
    EXPECT_EQ(b.tab->lbl_tree_sp->text(), QStringLiteral("⚡ Mevcut SP: 1,900 SP"));
}

TEST_F(SkillsInLanguage, TheCardAndTheSlotsFollowTheLanguage) {
    b.tab->update_stats(b.ayla());
    run_deferred_deletes();
    SkillDetailPanel* card = b.tab->detail_panel;
    ASSERT_NE(card, nullptr);
    ASSERT_NE(b.slot("alpha"), nullptr);
    switch_to("en");
    EXPECT_EQ(card->lbl_cd->text(), QStringLiteral("⏱️ Cooldown: 1.5 s"));
    EXPECT_EQ(card->lbl_mp->text(), QStringLiteral("💧 Cost: 12 MP"));
    EXPECT_EQ(card->lbl_status->text(), QStringLiteral("Status: Learned [Level 1 / 3]"));
    EXPECT_TRUE(b.slot("alpha")->toolTip().contains(QStringLiteral("Level: 1 / 3"))) << b.slot("alpha")->toolTip().toStdString();
    for (const char* lang : {"es", "ar", "vi", "en"}) {
        switch_to(lang);
        EXPECT_EQ(stale_texts(b.tab.get()), QStringList()) << lang;
        EXPECT_EQ(untracked_texts(b.tab.get()), QStringList()) << lang;
    }
    // Every template the page keeps after live data has its rows.
    // The tree's skill names, the monster page's id column and the two
    // power names every language writes alike.
    EXPECT_EQ(untranslated_sources(b.tab.get(), {QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                 QStringLiteral("Gamma"), QStringLiteral("Alpha desc"),
                                                 QStringLiteral("ID"), QStringLiteral("🎯 BIND_SKILL"),
                                                 QStringLiteral("Berserk"), QStringLiteral("Devil's Spirit")}),
              QStringList());
}

}  // namespace

namespace {

// The detail card in each language: as wide as its widest caption that
// cannot wrap (the action buttons, the details' longest word), 340 at the
// least, and a skill's long name, weapons, effects and notes wrap inside it
// rather than widen it; shown at that width, it cuts no text and its
// details never scroll sideways.
TEST(SkillDetailCardWidth, TheCaptionsSetItAndLongTextsWrapInside) {
    const boost::json::object raw = boost::json::parse(R"({"g": "s", "n": "Ess", "lv": [
        {"rm": 1, "sp": 10, "k": "imbue", "cd": 12500, "c": 800, "r": 0, "w": ["SWORD", "BLADE", "SPEAR", "GLAIVE", "BOW"],
         "tg": "enemy", "eff": ["x1"]},
        {"rm": 1, "sp": 10}]})").as_object();
    const QString long_line = QStringLiteral("Fiziksel savunma ve büyü savunması artar ").repeated(6);
    const boost::json::object long_raw = boost::json::parse(
        QStringLiteral(R"({"g": "s", "n": "%1", "lv": [{"rm": 1, "sp": 10, "k": "imbue", "eff": ["%1", "%1"],
            "notes": ["%1"]}, {"rm": 1, "sp": 10}]})").arg(long_line).toStdString()).as_object();
    SkillDetailPanel::Callbacks cb;
    cb.on_upgrade = [](const QString&, const QString&, const QString&, qint64) {};
    cb.on_add_rotation = [](const QString&, const QString&, int, const QString&) {};
    cb.on_add_buff = [](const QString&, const QString&, const QString&) {};
    cb.on_auto_raise_toggle = [](const QString&, bool) {};
    cb.on_set_imbue = [](const QString&) {};
    for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
        SkillDetailPanel card(cb);
        apply_language(&card, QString::fromLatin1(lang));
        card.set_skill(skills::read_cell(raw), 1, 25, 5000, 40, 80, false);
        const int width = card.sizeHint().width();
        EXPECT_GE(width, 340) << lang;
        card.set_skill(skills::read_cell(long_raw), 1, 25, 5000, 40, 80, false);
        EXPECT_EQ(card.sizeHint().width(), width) << lang << ": the long texts widened the card";
        card.resize(width, 900);
        card.show();
        QApplication::processEvents();
        EXPECT_EQ(clipped_lines(clipped_texts(&card)), QStringList()) << lang;
        // The details scroll down only: none of their lines passes the card.
        EXPECT_EQ(clipped_lines(sideways_scrolls(&card)), QStringList()) << lang;
    }
    apply_language(nullptr, QStringLiteral("tr"));
}

}  // namespace
