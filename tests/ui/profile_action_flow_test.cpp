/*
 * Runs the export, import and delete flows for a character's configuration against a real
 * registry, store and actions, with the dialogs replaced by lambdas. A test sets the character,
 * the file answer and the yes/no answer, runs an action, then compares what was recorded: dialogs
 * asked, result boxes shown and log lines written. The default answers act as a user who cancels
 * everything, since the file answer is an empty string and the confirmation is false. Texts are
 * compared by their Turkish source, so the checks do not depend on the interface language.
 */
#include "ui/profile_action_flow.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/settings/settings_registry.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

using settings::ActionOutcome;

// Drives the three actions through the dialog seam, never on screen.
class ProfileActionFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow.dialogs.save_file_name = [this](const SourceText& caption, const QString& proposed) {
            calls << "save: " + caption.turkish() + " | " + proposed;
            shown << caption;
            return answer;
        };
        flow.dialogs.open_file_name = [this](const SourceText& caption) {
            calls << "open: " + caption.turkish();
            shown << caption;
            // Changing the character before the dialog returns puts the switch between the flow's
            // start and its handling of the chosen file.
            if (switch_to) active = *switch_to;
            return answer;
        };
        flow.dialogs.confirm = [this](const SourceText& title, const SourceText& text) {
            calls << "ask: " + title.turkish() + " | " + text.turkish();
            shown << title << text;
            return yes;
        };
        flow.dialogs.show_box = [this](ActionOutcome::Box b, const SourceText& title, const SourceText& text) {
            // The two-argument arg() fills both texts in one pass, so a percent sign inside the
            // title cannot be taken for a placeholder. A box reads "1 Title: text", with the box
            // kind as its number.
            boxes << QStringLiteral("%1 %2: %3").arg(int(b)).arg(title.turkish(), text.turkish());
        };
    }
    // Reads the character at the moment of the call, so a switch made during a dialog shows up
    // here too.
    settings::AccountSaveInput save_input() {
        settings::AccountSaveInput in;
        in.live_char_name = active;
        return in;
    }

    // Members are built in this order: the store needs the registry, the actions need the store,
    // and the flow needs the actions. The recorded state comes first because the lambdas refer to
    // it.
    orvex::test::ScopedUserDir dir;
    QString active;
    QString answer;
    std::optional<QString> switch_to;
    bool yes = false;
    QStringList calls, boxes, lines;
    QList<SourceText> shown;  // the dialogs' captions and the question, as given
    settings::SettingsRegistry registry;
    settings::AccountStore store{registry, [this](const QString& l) { lines << l; }};
    settings::ProfileActions actions{store, {}, [this] { return save_input(); }};
    ProfileActionFlow flow{nullptr, actions, [this] { return active; }, [this](const QString& l) { lines << l; }};
};

TEST_F(ProfileActionFlowTest, WithoutAnActiveCharacterOnlyTheWarningShows) {
    flow.export_profile();
    flow.import_profile();
    flow.delete_profile();
    // The character is checked before any dialog opens, so each of the three actions yields one
    // warning box and nothing else.
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(boxes.size(), 3);
    for (const auto& b : boxes)
        EXPECT_EQ(b, "1 Karakter Profili Yok: Henüz karakter profili yok. Önce bir karakterle oyuna gir.");
}

TEST_F(ProfileActionFlowTest, CancelledDialogsEndSilentlyAndTheQuestionNamesTheFile) {
    active = "Ali Veli";
    flow.export_profile();
    flow.import_profile();
    flow.delete_profile();
    // The proposed file name drops the space ("AliVeli"), while the captions and the profile's
    // path keep the name as given.
    EXPECT_EQ(calls, (QStringList{"save: 'Ali Veli' Yapılandırmasını Dışa Aktar | AliVeli_orvex_ayarlar.json",
                                  "open: 'Ali Veli' İçin Yapılandırma İçe Aktar",
                                  "ask: Yapılandırmayı Sil | 'Ali Veli' karakterine ait kayıtlı bot yapılandırması silinsin mi?"
                                  "\n\nBu işlem data/profiles/Ali Veli.json dosyasını ve kayıtlı profil yedeğini kaldırır."}));
    // In the user's language, the name as given.
    QStringList english;
    for (const SourceText& t : shown) english << render(t, QStringLiteral("en"));
    EXPECT_EQ(english, (QStringList{"Export the configuration of 'Ali Veli'", "Import a configuration for 'Ali Veli'",
                                    "Delete Configuration",
                                    "Delete the saved bot configuration of the character 'Ali Veli'?\n\nThis removes "
                                    "the file data/profiles/Ali Veli.json and the saved profile backup."}));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ProfileActionFlowTest, ExportThenImportRoundTripsAndLogs) {
    active = "Kim";
    registry.apply("pets", boost::json::object{{"a", 1}});
    answer = dir.file("kim.json");
    flow.export_profile();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("0 Dışa Aktarıldı: 'Kim' karakterinin tüm bot ayarları başarıyla dışa aktarıldı:\n\n"));
    EXPECT_TRUE(QFileInfo::exists(answer));

    // A value different from the exported one, so finding 1 again proves that the import wrote it.
    registry.apply("pets", boost::json::object{{"a", 2}});
    flow.import_profile();
    EXPECT_EQ(boxes.last(), "0 İçe Aktarıldı: 'Kim' karakterine tüm bot ayarları (1 bölüm) başarıyla içe aktarıldı ve "
                            "kaydedildi (Kaynak: Kim).");
    EXPECT_EQ(*registry.get("pets"), boost::json::value(boost::json::object{{"a", 1}}));
    EXPECT_EQ(lines.size(), 2);

    // The character changed while the dialog was open: nothing lands.
    registry.apply("pets", boost::json::object{{"a", 3}});
    // The answer still names the valid export holding 1, so only the switch can stop the import,
    // and the 3 must survive.
    switch_to = "Other";
    flow.import_profile();
    EXPECT_EQ(boxes.last(), "1 Karakter Profili Yok: Henüz karakter profili yok. Önce bir karakterle oyuna gir.");
    EXPECT_EQ(*registry.get("pets"), boost::json::value(boost::json::object{{"a", 3}}));
}

TEST_F(ProfileActionFlowTest, DeleteAfterYes) {
    active = "Kim";
    yes = true;
    flow.delete_profile();
    // Comparing whole lists also proves that exactly one box and one log line appear.
    EXPECT_EQ(boxes, QStringList{"0 Yapılandırma Silindi: 'Kim' karakterinin kayıtlı yapılandırması başarıyla silindi."});
    EXPECT_EQ(lines, QStringList{"[🗑️ Profil Silindi] 'Kim' karakterinin kayıtlı yapılandırması silindi."});
}

}  // namespace
}  // namespace orvex
