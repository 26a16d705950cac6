/*
 * Builds SettingsPage on its own, with handlers that only write down their calls, and checks its
 * initial state, its signals and its texts in several languages. Each handler appends a word to a
 * list in the fixture, so comparing the list proves which handlers ran, how often and in what
 * order. The current language is global: it is set before a page is built, and is reset after each
 * test so that it does not leak into the next. No test shows the page, which is why visibility is
 * read through isHidden().
 */
#include "ui/settings_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/death_log_view.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

class SettingsPageTest : public ::testing::Test {
protected:
    // A page built without a further change starts in Spanish, which is neither the source
    // language, Turkish, nor the first entry of the language box.
    void SetUp() override { set_language_code("es"); }
    void TearDown() override { _reset_i18n_for_tests(); }

    SettingsPageHandlers handlers() {
        SettingsPageHandlers h;
        // Language choices go to a list of their own, apart from the button calls, so each can be
        // compared whole.
        h.apply_language = [this](const QString& c) { languages << c; };
        h.export_profile = [this] { calls << "export"; };
        h.import_profile = [this] { calls << "import"; };
        h.delete_profile = [this] { calls << "delete"; };
        h.copy_death_logs = [this] { calls << "dl copy"; };
        h.clear_death_logs = [this] { calls << "dl clear"; };
        h.test_death_alert = [this] { calls << "test"; };
        h.copy_all_logs = [this] { calls << "log copy"; };
        h.clear_logs = [this] { calls << "log clear"; };
        h.death_log_double_click = [this](int r, int c) { calls << QStringLiteral("dbl %1 %2").arg(r).arg(c); };
        h.load_death_logs = [this] { calls << "load"; };
        return h;
    }
    QStringList languages;
    QStringList calls;
};

TEST_F(SettingsPageTest, BuildsThreeSubTabsInTheirInitialStatesWithoutApplyingALanguage) {
    SettingsPage page(handlers(), {"[01:02:03] a", "[01:02:04] b", "[01:02:05] c"});
    ASSERT_EQ(page.settings_subtabs->count(), 3);
    EXPECT_EQ(page.settings_subtabs->tabText(0), "⚙️ Genel Ayarlar");
    EXPECT_EQ(page.settings_subtabs->tabText(1), "💀 Ölüm Kaydı");
    EXPECT_EQ(page.settings_subtabs->tabText(2), "📋 Loglar");
    EXPECT_EQ(page.settings_subtabs->currentIndex(), 0);
    EXPECT_TRUE(languages.isEmpty());
    EXPECT_TRUE(calls.isEmpty());  // the death log is read when its sub-tab is shown, once
    page.settings_subtabs->setCurrentIndex(1);
    page.settings_subtabs->setCurrentIndex(2);
    page.settings_subtabs->setCurrentIndex(1);
    page.settings_subtabs->setCurrentIndex(0);
    // The death sub-tab was shown twice, at the first and third switch, but asked for its records
    // once.
    EXPECT_EQ(calls, QStringList{"load"});
    calls.clear();

    QStringList names;
    for (int i = 0; i < page.cmb_language->count(); ++i) names << page.cmb_language->itemText(i);
    EXPECT_EQ(names, (QStringList{"English", "العربية", "Türkçe", "Tiếng Việt", "Español"}));
    // The entry's data holds the code while its text holds the language's own name. Spanish is
    // preselected from the current language, and `languages` was still empty after building, so
    // preselecting does not count as a choice.
    EXPECT_EQ(page.cmb_language->currentData().toString(), "es");
    EXPECT_TRUE(page.cmb_language->property("_orvex_no_i18n").toBool());

    EXPECT_TRUE(page.chk_death_sound->isChecked());
    EXPECT_FALSE(page.chk_show_logs->isChecked());
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
    // widget here, because the page is never shown.
    EXPECT_TRUE(page.log_console->isHidden());
    EXPECT_TRUE(page.btn_log_copy->isHidden());
    EXPECT_TRUE(page.btn_log_clear->isHidden());
    EXPECT_FALSE(page.lbl_logs_hidden->isHidden());
    EXPECT_TRUE(page.log_console->isReadOnly());
    EXPECT_EQ(page.log_console->maximumBlockCount(), 4000);
    // Each early line ends with a newline, the last one included.
    EXPECT_EQ(page.log_console->toPlainText(), "[01:02:03] a\n[01:02:04] b\n[01:02:05] c\n");
    EXPECT_EQ(page.tbl_death_logs->rowCount(), 0);
    EXPECT_EQ(page.tbl_death_logs->columnCount(), 7);
    // The two lines written through the setter keep their sources and show
    // them in the current language from the start.
    EXPECT_EQ(kept_source(page.lbl_death_summary).turkish(),
              "💀 Toplam Ölüm: 0   │   ⚔️ Oyuncu: 0   │   👾 Canavar: 0   │   👑 Unique: 0");
    EXPECT_EQ(page.lbl_death_summary->text(), render(kept_source(page.lbl_death_summary), "es"));
    EXPECT_EQ(kept_source(page.lbl_prof_status).turkish(),
              "Aktif Karakter: — (Henüz karakter profili yok. Önce bir karakterle oyuna gir.)");
    for (QPushButton* b : {page.btn_export, page.btn_import, page.btn_delete, page.btn_dl_copy, page.btn_dl_clear,
                           page.btn_dl_test, page.btn_log_copy, page.btn_log_clear})
        EXPECT_EQ(b->property("class").toString(), "action-btn");

    SettingsPage empty(handlers(), {});
    // No early lines means an empty console, without a stray newline.
    EXPECT_TRUE(empty.log_console->toPlainText().isEmpty());
}

TEST_F(SettingsPageTest, LanguageChoiceAppliesOnceAndTheWindowsSelectionDoesNot) {
    SettingsPage page(handlers(), {});
    // Stands for the user's choice: the index moves from Spanish to Turkish and the handler hears
    // "tr" once.
    page.cmb_language->setCurrentIndex(page.cmb_language->findData("tr"));
    EXPECT_EQ(languages, QStringList{"tr"});
    // select_language() moves the box without calling the handler; otherwise a window showing the
    // language it has just applied would be asked to apply it again.
    page.select_language("vi");
    EXPECT_EQ(page.cmb_language->currentData().toString(), "vi");
    EXPECT_EQ(languages, QStringList{"tr"});
}

TEST_F(SettingsPageTest, ControlsReachTheirHandlersAndTheLogToggleSwapsFourWidgets) {
    SettingsPage page(handlers(), {});
    // Drops whatever building the page recorded, so the list below holds only the clicks and the
    // double click.
    calls.clear();
    // The order matches the expected list below. The two log buttons are still hidden at this
    // point, but click() works on a hidden button as long as it is enabled.
    for (QPushButton* b : {page.btn_export, page.btn_import, page.btn_delete, page.btn_dl_copy, page.btn_dl_clear,
                           page.btn_dl_test, page.btn_log_copy, page.btn_log_clear})
        b->click();
    // Gives the table a row, so that the cell named in the signal exists.
    page.tbl_death_logs->setRowCount(1);
    Q_EMIT page.tbl_death_logs->cellDoubleClicked(0, 4);
    EXPECT_EQ(calls, (QStringList{"export", "import", "delete", "dl copy", "dl clear", "test", "log copy", "log clear",
                                  "dbl 0 4"}));
    page.chk_show_logs->setChecked(true);
    EXPECT_FALSE(page.log_console->isHidden());
    EXPECT_FALSE(page.btn_log_copy->isHidden());
    EXPECT_FALSE(page.btn_log_clear->isHidden());
    EXPECT_TRUE(page.lbl_logs_hidden->isHidden());
    page.chk_show_logs->setChecked(false);
    EXPECT_TRUE(page.log_console->isHidden());
    EXPECT_FALSE(page.lbl_logs_hidden->isHidden());
}

TEST_F(SettingsPageTest, ProfileCardGreenAndGreyIsPlainTextAndRewrittenOnlyOnAChange) {
    // Replaces the Spanish of SetUp, since the first check expects the Turkish text.
    set_language_code("tr");
    SettingsPage page(handlers(), {});
    // A character name may look like markup; it must appear letter for letter and not turn bold.
    page.update_profile_card("<b>Kim</b>");
    EXPECT_EQ(page.lbl_prof_status->text(), "Aktif Karakter Profili: <b>Kim</b>  (İçe / Dışa Aktar ve Sil hazır)");
    EXPECT_EQ(page.lbl_prof_status->textFormat(), Qt::PlainText);
    EXPECT_TRUE(page.lbl_prof_status->styleSheet().contains("#4ADE80"));
    // Same name and language: the label is left alone.
    page.lbl_prof_status->setText("touched");
    page.update_profile_card("<b>Kim</b>");
    EXPECT_EQ(page.lbl_prof_status->text(), "touched");
    // A language change rewrites it once.
    set_language_code("en");
    page.update_profile_card("<b>Kim</b>");
    EXPECT_NE(page.lbl_prof_status->text(), "touched");
    const QString english = page.lbl_prof_status->text();
    EXPECT_TRUE(english.contains("<b>Kim</b>"));
    page.lbl_prof_status->setText("touched");
    page.update_profile_card("<b>Kim</b>");
    EXPECT_EQ(page.lbl_prof_status->text(), "touched");
    // An empty name means no active profile, and the style changes from the green to the grey.
    page.update_profile_card("");
    EXPECT_TRUE(page.lbl_prof_status->styleSheet().contains("#94A3B8"));
}

TEST_F(SettingsPageTest, TheProfileLineDeathSummaryAndTipsFollowEachLanguage) {
    set_language_code("tr");
    SettingsPage page(handlers(), {});
    // The name looks like a placeholder and contains a word of the Turkish source text. It must be
    // neither filled in nor translated, as the English line below shows.
    page.update_profile_card("{1} Aktif");
    // The second record has no time and no character name, yet it counts. One "Oyuncu" and one
    // "Unique" give the 2, 1, 0 and 1 of the summary below.
    page.death_view().render(boost::json::parse(R"([{"ts": "01.02 10:00", "char_name": "Ayla", "killer": "Bora",
        "killer_type": "Oyuncu"}, {"killer": "Wolf", "killer_type": "Unique"}])").as_array());
    // English comes twice, so a text must also find its way back from Spanish and not only from
    // the Turkish it was built in.
    const QStringList langs{"en", "es", "en"};
    EXPECT_EQ(test::texts_after_switches(&page, langs), QStringList());
    // The cells show the records as stored; every other text has its rows.
    EXPECT_EQ(test::untranslated_sources(&page, {"Unique"}), QStringList());
    apply_language(&page, "en");
    EXPECT_EQ(page.lbl_prof_status->text(), "Active Character Profile: {1} Aktif  (Import / Export and Delete ready)");
    EXPECT_EQ(page.lbl_death_summary->text(),
              "💀 Total Deaths: 2   │   ⚔️ Player: 1   │   👾 Monster: 0   │   👑 Unique: 1");
    EXPECT_EQ(page.chk_death_sound->toolTip(),
              "Plays a sound alert and sends a Windows desktop notification when the character dies");
    // Goes on from English to a right-to-left language and then to Vietnamese, with the same page
    // and records.
    EXPECT_EQ(test::texts_after_switches(&page, {"ar", "vi"}), QStringList());
}

}  // namespace
}  // namespace orvex
