#include "core/settings/settings_files.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "core/platform/protected_storage.h"
#include "tests/core/settings/settings_fixture.h"

namespace orvex::settings::test {
namespace {

using SettingsFilesTest = SettingsTest;

TEST_F(SettingsFilesTest, SafeProfileNames) {
    const struct {
        QString name, want;
    } cases[] = {
        {"Abc_12-x", "Abc_12-x"},
        {QStringLiteral("Şahin Ğüç İz"), QStringLiteral("ŞahinĞüçİz")},
        {"[..] .", "default"},
        {"", "default"},
        {"../../etc/passwd", "etcpasswd"},
        {"a\\b/c:d*e", "abcde"},
        {QStringLiteral("名字٣"), QStringLiteral("名字٣")},
        {QStringLiteral("x😀y"), "xy"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_profile_name(c.name), c.want) << c.name.toStdString();
    EXPECT_EQ(safe_file_stem("!!", "karakter"), "karakter");
}

TEST_F(SettingsFilesTest, PathsLiveInTheDataFolderAndTheProfilePathMakesItsFolder) {
    EXPECT_EQ(QFileInfo(config_path()).absoluteFilePath(), QFileInfo(data("account_config.json")).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(data("account_config.json")));
    EXPECT_FALSE(QFileInfo::exists(data("profiles")));
    const QString p = char_profile_path(QStringLiteral("Ali Veli!"));
    EXPECT_TRUE(QFileInfo(data("profiles")).isDir());
    EXPECT_EQ(QFileInfo(p).fileName(), "AliVeli.json");
    EXPECT_FALSE(QFileInfo::exists(p));
}

TEST_F(SettingsFilesTest, ReadingTellsMissingGoodAndDamagedFiles) {
    std::string deep(40, '[');
    deep += std::string(40, ']');
    const struct {
        const char* label;
        QByteArray bytes;
        JsonFileRead::State want;
    } cases[] = {
        {"object", R"({"a":1})", JsonFileRead::State::ok},
        {"truncated", R"({"a":1,"b":)", JsonFileRead::State::damaged},
        {"bom", "\xEF\xBB\xBF{\"a\":1}", JsonFileRead::State::damaged},
        {"list", "[1,2]", JsonFileRead::State::damaged},
        {"bad utf-8", "{\"a\":\"\xC3\x28\"}", JsonFileRead::State::damaged},
        {"too deep", QByteArray::fromStdString("{\"a\":" + deep + "}"), JsonFileRead::State::damaged},
        {"empty", "", JsonFileRead::State::damaged},
    };
    for (const auto& c : cases) {
        lines.clear();
        write("f.json", c.bytes);
        const JsonFileRead r = read_json_file(data("f.json"), bj::kind::object, sink());
        EXPECT_EQ(r.state, c.want) << c.label;
        if (c.want == JsonFileRead::State::damaged) {
            ASSERT_EQ(lines.size(), 1) << c.label;
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[!] Dosya okunamadı: ") + data("f.json") + " (")) << c.label;
        } else {
            EXPECT_TRUE(lines.isEmpty());
        }
    }
    EXPECT_EQ(read_json_file(data("none.json"), bj::kind::object, sink()).state, JsonFileRead::State::missing);
}

TEST_F(SettingsFilesTest, DamagedFileIsCopiedAsideByteForByte) {
    write("account_config.json", "{broken");
    SourceText err;
    ASSERT_TRUE(set_aside_damaged(data("account_config.json"), sink(), &err));
    ASSERT_TRUE(set_aside_damaged(data("account_config.json"), sink(), &err));
    EXPECT_TRUE(err.is_empty());
    const QStringList copies = bad_copies("account_config.json");
    ASSERT_EQ(copies.size(), 2);
    const QRegularExpression name(QStringLiteral(R"(^account_config\.json\.bad-\d{8}-\d{6}(-2)?$)"));
    for (const auto& c : copies) {
        EXPECT_TRUE(name.match(c).hasMatch()) << c.toStdString();
        EXPECT_EQ(bytes(c), "{broken");
    }
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[!] Bozuk dosya yedeklendi: ") + data("account_config.json.bad-")));
}

TEST_F(SettingsFilesTest, ACopyThatFailsGivesItsReasonInTheReadersLanguage) {
    // A folder cannot be copied as a file: no copy, no line, the reason
    // names the copy it was to be.
    QDir().mkpath(data("death_logs.json/inside"));
    SourceText err;
    EXPECT_FALSE(set_aside_damaged(data("death_logs.json"), sink(), &err));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(bad_copies("death_logs.json").isEmpty());
    const QString head = data("death_logs.json.bad-");
    const struct {
        const char* lang;
        QString tail;
    } cases[] = {
        {"tr", QStringLiteral(": yedek kopya oluşturulamadı")},
        {"en", QStringLiteral(": the copy could not be made")},
        {"es", QStringLiteral(": no se pudo crear la copia")},
    };
    for (const auto& c : cases) {
        const QString shown = render(err, QString::fromLatin1(c.lang));
        EXPECT_TRUE(shown.startsWith(head) && shown.endsWith(c.tail)) << c.lang << ": " << shown.toStdString();
    }
    EXPECT_FALSE(set_aside_damaged(data("death_logs.json"), sink(), nullptr));  // the reason is optional
}

TEST_F(SettingsFilesTest, ProtectedPasswordRoundTripsAndRefusesWhatItCannotRead) {
    const QString pw = QStringLiteral("gizli şifre 🔑");
    const auto stored = protect_password(pw);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains(pw));
    EXPECT_FALSE(QByteArray::fromBase64(stored->toLatin1()).contains(pw.toUtf8()));
    EXPECT_EQ(unprotect_password(*stored), pw);
    EXPECT_NE(protect_password(pw), stored);  // a new blob each time
    EXPECT_EQ(protect_password(""), QString());
    EXPECT_EQ(unprotect_password(""), QString());

    const QByteArray not_utf8 = _dpapi_protect(QByteArray("\xFF\xFE\xC3", 3));
    const struct {
        const char* label;
        QString stored;
    } bad[] = {
        {"not base64", "***not base64***"},
        {"plain base64 of unprotected bytes", QString::fromLatin1(QByteArray("hello").toBase64())},
        {"damaged block", QString::fromLatin1(QByteArray::fromBase64(stored->toLatin1()).chopped(1).toBase64())},
        {"result not utf-8", QString::fromLatin1(not_utf8.toBase64())},
        {"non-ascii", QStringLiteral("ŞŞŞŞ")},
    };
    for (const auto& c : bad) EXPECT_FALSE(unprotect_password(c.stored).has_value()) << c.label;
}

TEST_F(SettingsFilesTest, TextForm) {
    EXPECT_EQ(text_form(bj::value("x")), "x");
    EXPECT_EQ(text_form(bj::value(true)), "true");
    EXPECT_EQ(text_form(bj::value(12)), "12");
    EXPECT_EQ(text_form(bj::value(1.5)), "1.5");
    EXPECT_FALSE(text_form(bj::value(nullptr)));
    EXPECT_FALSE(text_form(bj::value(bj::array{})));
}

}  // namespace
}  // namespace orvex::settings::test
