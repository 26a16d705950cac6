/*
 * Drives the export, import and delete actions for a character's settings and compares each
 * returned ActionOutcome with the traces the action leaves. The fixture puts an AccountStore over
 * the shared registry and hands ProfileActions that store plus two callbacks: one counts
 * transfers, the other supplies the account input for a save. An accepted import flows from the
 * file into the registry, then to the transfer callback and the saved account and profile files,
 * so the tests look at all of these. A refused import must leave them untouched. Messages reported
 * through sink() are read back from lines.
 */
#include "core/settings/profile_actions.h"

#include <QFileInfo>

#include "core/i18n/i18n.h"
#include "tests/core/settings/settings_fixture.h"

namespace orvex::settings::test {
namespace {

// Members initialise in declaration order, so store has to stay above actions, which is built from
// it. Both callbacks capture this and read the fixture's fields only when an action calls them.
class ProfileActionsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        set_language_code("tr");
    }
    // The language is process-wide state, so it is reset here; otherwise the Turkish chosen in
    // SetUp would carry over into tests that run later in the same program.
    void TearDown() override {
        _reset_i18n_for_tests();
        SettingsTest::TearDown();
    }
    // Builds a new input on each call and reads live at that moment, so a test that changes live
    // affects the next save without rebuilding actions.
    AccountSaveInput save_input() {
        AccountSaveInput in;
        in.login.remember = false;
        in.live_char_name = live;
        return in;
    }
    QString live = "Kim";
    // Runs up over a whole test and is not cleared between loop rounds, so expectations on it are
    // cumulative. Each test gets a new fixture and starts from 0.
    int transfers = 0;
    AccountStore store{registry, sink()};
    ProfileActions actions{store, [this] { ++transfers; }, [this] { return save_input(); }};
};

TEST_F(ProfileActionsTest, ActiveNameAndFileNames) {
    EXPECT_EQ(active_char_name(" Kim ", BotState::IDLE, 0, ""), "Kim");
    // Outside IDLE the name alone is not enough. While CONNECTING, 0 with an empty last argument
    // gives no name but 7 does; while DISCONNECTED, "c1" is enough but "0" counts as no value.
    EXPECT_EQ(active_char_name("Kim", BotState::CONNECTING, 0, ""), "");
    EXPECT_EQ(active_char_name("Kim", BotState::CONNECTING, 7, ""), "Kim");
    EXPECT_EQ(active_char_name("Kim", BotState::DISCONNECTED, 0, "c1"), "Kim");
    EXPECT_EQ(active_char_name("Kim", BotState::DISCONNECTED, 0, "0"), "");
    // This placeholder name and a blank one count as no character, even where the other arguments
    // would allow a name.
    EXPECT_EQ(active_char_name("Bilinmeyen", BotState::IDLE, 5, "c"), "");
    EXPECT_EQ(active_char_name("  ", BotState::IDLE, 5, "c"), "");
    // Spaces and punctuation are dropped, not replaced. When nothing is left, as with "[ ]", the
    // word "karakter" stands in so the file name never starts at the underscore; non-ASCII letters
    // are kept.
    EXPECT_EQ(export_file_name("Ali Veli!"), "AliVeli_orvex_ayarlar.json");
    EXPECT_EQ(export_file_name("[ ]"), "karakter_orvex_ayarlar.json");
    EXPECT_EQ(export_file_name(QStringLiteral("Çşğı")), QStringLiteral("Çşğı_orvex_ayarlar.json"));
    EXPECT_EQ(profile_card_source("").turkish(), QStringLiteral("Aktif Karakter: — (Henüz karakter profili yok. Önce bir karakterle oyuna gir.)"));
    EXPECT_EQ(profile_card_source("Kim").turkish(), QStringLiteral("Aktif Karakter Profili: Kim  (İçe / Dışa Aktar ve Sil hazır)"));
    EXPECT_TRUE(profile_card_style(true).contains("#4ADE80"));
    EXPECT_TRUE(profile_card_style(false).contains("#94A3B8"));
}

// Compares the whole file byte for byte, so indentation, key order, raw UTF-8 for "Ş" and the lack
// of a final newline are all fixed. "pets" is applied first yet "char" is written first, and
// "_meta" follows the sections.
TEST_F(ProfileActionsTest, GoldenExport) {
    registry.apply("pets", bj::parse(R"({"a": true})"));
    registry.apply("char", bj::parse(R"({"m": "Ş"})"));
    // The time is passed in instead of read from the clock, which makes exported_at predictable;
    // single digits are padded to two.
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    QDir().mkpath(data(""));
    const auto o = actions.export_profile("Kim", data("out.json"), at);
    EXPECT_EQ(o.box, ActionOutcome::Box::information);
    EXPECT_EQ(o.title.turkish(), "Dışa Aktarıldı");
    EXPECT_EQ(o.log_line.turkish(), "[📤 Dışa Aktar] 'Kim' karakterinin tüm bot ayarları dışa aktarıldı: " + data("out.json"));
    EXPECT_EQ(bytes("out.json"), QByteArray("{\n  \"char\": {\n    \"m\": \"Ş\"\n  },\n  \"pets\": {\n    \"a\": true\n  },\n"
                                            "  \"_meta\": {\n    \"format\": \"orvex_profile_v1\",\n    \"char_name\": \"Kim\",\n"
                                            "    \"exported_at\": \"2026-03-04 05:06:07\"\n  }\n}"));
    // The parent folders do not exist here and the export reports a failure instead of making
    // them, which is also why the data folder is created before the first export.
    const auto bad = actions.export_profile("Kim", data("no/such/dir/out.json"), at);
    EXPECT_EQ(bad.box, ActionOutcome::Box::critical);
    EXPECT_EQ(bad.title.turkish(), "Dışa Aktarma Hatası");
    EXPECT_TRUE(bad.text.turkish().startsWith("Dosya kaydedilemedi:\n"));
}

TEST_F(ProfileActionsTest, ImportRefusals) {
    // Well-formed JSON whose string alone fills the limit. The 12 bytes around it push the file
    // over, so size is the only ground for refusal.
    const QByteArray huge = QByteArray("{\"pets\": \"") + QByteArray(IMPORT_MAX_BYTES, 'a') + "\"}";
    // The "no section" file is a proper object, but "_meta" and an unknown key do not count as
    // settings, so it is refused like a malformed one.
    const struct {
        const char* label;
        QByteArray bytes;
        const char* reason;  // empty: the reader's message
    } cases[] = {
        {"not json", "{nope", ""},
        {"bom", "\xEF\xBB\xBF{\"pets\": {}}", ""},
        {"not utf-8", "{\"pets\": \"\xFF\"}", ""},
        {"list", "[1]", "Geçersiz JSON profil formatı."},
        {"number", "5", "Geçersiz JSON profil formatı."},
        {"no section", R"({"_meta": {"char_name": "X"}, "other": 1})",
         "Bu JSON dosyasında geçerli ORVEX karakter ayarları bulunamadı."},
        {"too big", huge, "Dosya çok büyük (en fazla 16 MB)."},
    };
    for (const auto& c : cases) {
        write("in.json", c.bytes);
        lines.clear();
        const auto o = actions.import_profile("Kim", data("in.json"));
        EXPECT_EQ(o.box, ActionOutcome::Box::critical) << c.label;
        EXPECT_EQ(o.title.turkish(), "İçe Aktarma Hatası") << c.label;
        EXPECT_TRUE(o.text.turkish().startsWith("Yapılandırma okunamadı:\n")) << c.label;
        if (*c.reason) {
            EXPECT_EQ(o.text.turkish(), QStringLiteral("Yapılandırma okunamadı:\n") + c.reason) << c.label;
        }
        // Several of the refused files carry "pets", so a section applied before the checks were
        // finished would show up here.
        EXPECT_FALSE(registry.has_source("pets")) << c.label;
        EXPECT_FALSE(QFileInfo::exists(data("account_config.json"))) << c.label;
        EXPECT_EQ(transfers, 0);
        EXPECT_TRUE(o.log_line.turkish().isEmpty());
    }
}

TEST_F(ProfileActionsTest, ImportCountsSectionsAndNamesItsSource) {
    plug_all();
    // This tab rejects its value. The import still succeeds and still counts the section, and the
    // failure appears only as a line in the log.
    tab("loot").fail_apply = true;
    // Each file holds three known sections, so the count stays 3 although the first also has "x"
    // and "_meta". The note needs a non-empty text name, which is trimmed: " Ali " gives "Ali". An
    // unfamiliar format value does not block the import.
    const struct {
        const char* label;
        const char* file;
        const char* note;
    } cases[] = {
        {"other char", R"({"pets": {}, "loot": {}, "job": {}, "x": 1, "_meta": {"format": "v9", "char_name": " Ali "}})", " (Kaynak: Ali)"},
        {"no meta", R"({"pets": {}, "loot": {}, "job": {}})", ""},
        {"empty name", R"({"pets": {}, "loot": {}, "job": {}, "_meta": {"char_name": ""}})", ""},
        {"meta of another kind", R"({"pets": {}, "loot": {}, "job": {}, "_meta": "Ali"})", ""},
        {"rich name", R"({"pets": {}, "loot": {}, "job": {}, "_meta": {"char_name": "<b>A</b>"}})", " (Kaynak: <b>A</b>)"},
    };
    for (const auto& c : cases) {
        write("in.json", c.file);
        lines.clear();
        const auto o = actions.import_profile("Kim", data("in.json"));
        EXPECT_EQ(o.box, ActionOutcome::Box::information) << c.label;
        EXPECT_EQ(o.title.turkish(), "İçe Aktarıldı");
        EXPECT_EQ(o.text.turkish(), QStringLiteral("'Kim' karakterine tüm bot ayarları (3 bölüm) başarıyla içe aktarıldı ve kaydedildi%1.")
                              .arg(QString::fromUtf8(c.note)))
            << c.label;
        EXPECT_EQ(o.log_line.turkish(), QStringLiteral("[📥 İçe Aktar] 'Kim' karakterine 3 ayar bölümü başarıyla uygulandı%1.")
                                  .arg(QString::fromUtf8(c.note)));
        EXPECT_EQ(lines, QStringList{"[!] 'loot' ayarları uygulanamadı: cannot take value"}) << c.label;
    }
    // One transfer for each of the five imports, even though "loot" failed in all of them.
    EXPECT_EQ(transfers, 5);
    EXPECT_EQ(store.profile_owner(), "Kim");
    EXPECT_TRUE(json("account_config.json").at("profiles").as_object().contains("Kim"));
}

TEST_F(ProfileActionsTest, ImportOverwritesTheActiveCharactersStoredProfileAndReportsAFailedSave) {
    registry.apply("pets", bj::parse(R"({"old": 1})"));
    ASSERT_TRUE(store.save_account(save_input()));  // Kim's first profile
    // With another owner recorded, the import must still write to Kim's profile. The section is
    // replaced, not merged, so "old" is gone from the file afterwards.
    store.set_profile_owner("Someone else");
    write("in.json", R"({"pets": {"new": 1}})");
    EXPECT_EQ(actions.import_profile("Kim", data("in.json")).box, ActionOutcome::Box::information);
    EXPECT_EQ(json("profiles/Kim.json"), bj::parse(R"({"pets": {"new": 1}})"));

    registry.apply("skills", bj::value(1));
    FakeTab failing;
    // The tab cannot give its record when the save collects the sections, so the failure comes
    // after the import was applied and gets its own text.
    failing.fail_get = true;
    registry.plug("taxi", failing.tab());
    const auto o = actions.import_profile("Kim", data("in.json"));
    EXPECT_EQ(o.box, ActionOutcome::Box::critical);
    EXPECT_EQ(o.title.turkish(), "İçe Aktarma Hatası");
    EXPECT_EQ(o.text.turkish(), "Ayarlar uygulandı ancak kaydedilemedi.");
}

// The save nests an imported record two levels deeper ("profiles", then the
// character's name), so the import takes only what the account file's reader
// can read back once saved: the remembered login survives the next start.
TEST_F(ProfileActionsTest, ImportRefusesARecordTooDeepToReadBackOnceSaved) {
    // Needs a depth of at least 2. nested(3) gives {"pets": {"a": {}}}: the file's object, the
    // value of "pets" and the value of "a".
    const auto nested = [](int depth) {  // `depth` objects, the file's own included
        QByteArray text = "{\"pets\": ";
        for (int i = 2; i < depth; ++i) text += "{\"a\": ";
        text += "{}";
        for (int i = 2; i < depth; ++i) text += "}";
        return text + "}";
    };
    // Two values on each side of the limit. A file 30 levels deep becomes 32 levels deep inside
    // the account file.
    for (const int depth : {29, 30, 31, 32}) {
        SCOPED_TRACE(depth);
        // Each round starts without files or a "pets" value; otherwise the account file saved at
        // depth 30 would still exist when depth 31 checks that none was written.
        QDir(data("")).removeRecursively();
        registry.unplug("pets");
        registry.reset("pets");
        write("in.json", nested(depth));
        const auto o = actions.import_profile("Kim", data("in.json"));
        if (depth <= 30) {
            EXPECT_EQ(o.box, ActionOutcome::Box::information) << o.text.turkish().toStdString();
            lines.clear();
            EXPECT_TRUE(read_json_file(data("account_config.json"), bj::kind::object, sink()).ok()) << lines.join('\n').toStdString();
            EXPECT_TRUE(read_json_file(data("profiles/Kim.json"), bj::kind::object, sink()).ok());
        } else {
            EXPECT_EQ(o.box, ActionOutcome::Box::critical);
            EXPECT_EQ(o.title.turkish(), "İçe Aktarma Hatası");
            EXPECT_EQ(o.text.turkish(), "Yapılandırma okunamadı:\nAyarlar çok derin iç içe (en fazla 30 düzey).");
            EXPECT_EQ(render(o.text, "en"),
                      "Configuration could not be read:\nThe settings are nested too deeply (at most 30 levels).");
            EXPECT_FALSE(QFileInfo::exists(data("account_config.json")));
            EXPECT_EQ(transfers, 2);  // the two accepted imports only
        }
    }
}

TEST_F(ProfileActionsTest, DeleteResetsAutoStatAndReportsSuccess) {
    plug_all();
    write("profiles/Kim.json", "{}");
    // The stored key has a trailing space and is still removed by deleting "Kim", while Lee's
    // entry stays.
    write("account_config.json", R"({"profiles": {"Kim ": {}, "Lee": {}}})");
    const auto o = actions.delete_profile("Kim");
    EXPECT_EQ(o.title.turkish(), "Yapılandırma Silindi");
    EXPECT_EQ(o.text.turkish(), "'Kim' karakterinin kayıtlı yapılandırması başarıyla silindi.");
    EXPECT_EQ(o.log_line.turkish(), "[🗑️ Profil Silindi] 'Kim' karakterinin kayıtlı yapılandırması silindi.");
    EXPECT_EQ(tab("char").resets, 1);
    EXPECT_EQ(json("account_config.json"), bj::parse(R"({"profiles": {"Lee": {}}})"));
    // Never stored: still a success.
    EXPECT_EQ(actions.delete_profile("Nobody").box, ActionOutcome::Box::information);

    // A profile that cannot be removed: the box names it in the reader's
    // language and the character's settings stay.
    QDir().mkpath(data("profiles/Lee.json/inside"));
    const auto failed = actions.delete_profile("Lee");
    EXPECT_EQ(failed.box, ActionOutcome::Box::critical);
    EXPECT_EQ(failed.text.turkish(), "Yapılandırma silinemedi:\n" + data("profiles/Lee.json") + ": silinemedi");
    EXPECT_EQ(render(failed.text, "en"), "Configuration could not be deleted:\n" + data("profiles/Lee.json") + ": could not be removed");
    EXPECT_EQ(tab("char").resets, 2);  // the "Nobody" delete's reset only
}

}  // namespace
}  // namespace orvex::settings::test
