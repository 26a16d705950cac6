#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/i18n/i18n.h"
#include "core/i18n/i18n_dict.h"
#include "tests/test_support.h"

using namespace orvex;

namespace {

class I18n : public ::testing::Test {
protected:
    void SetUp() override { _reset_i18n_for_tests(); }
    void TearDown() override { _reset_i18n_for_tests(); }
};

struct TrCase {
    const char* in;
    const char* out;
};

}  // namespace

TEST_F(I18n, TranslatesIntoEnglishByTheLookupRules) {
    const TrCase cases[] = {
        // exact, with white space kept around it
        {"Ayarlar", "Settings"},
        {"  Ayarlar ", "  Settings "},
        {"\tAyarlar\n", "\tSettings\n"},
        // icon prefixes
        {"⚙️ Ayarlar", "⚙️ Settings"},
        {"• Ayarlar", "• Settings"},
        {"ℹ Ayarlar", "ℹ Settings"},
        {"👨‍👩‍👧 Ayarlar", "👨‍👩‍👧 Settings"},
        {"⚙️\nAyarlar", "⚙️\nSettings"},
        {"⚙️Ayarlar", "⚙️Ayarlar"},
        {"[+] Ayarlar", "[+] Ayarlar"},
        {"+ Ayarlar", "+ Ayarlar"},
        {"⚙️ Ayarlar\nx", "⚙️ Ayarlar\nx"},
        // trailing counts
        {"Ayarlar (3)", "Settings (3)"},
        {"Ayarlar (3/10)", "Settings (3/10)"},
        {"Ayarlar  (12)", "Settings  (12)"},
        {"Ayarlar(3)", "Settings(3)"},
        {"Ayarlar\n(3)", "Settings\n(3)"},
        {"Ayarlar (x)", "Ayarlar (x)"},
        {"Ayarlar ()", "Ayarlar ()"},
        {"Ayarlar (3/)", "Ayarlar (3/)"},
        {"Ayarlar (٣)", "Settings (٣)"},
        {"⚙️ Ayarlar (3)", "⚙️ Settings (3)"},
        {"Ayarlar (3) ", "Settings (3) "},
        // rich text
        {"<b>Ayarlar</b>", "<b>Settings</b>"},
        {"<b>Ayarlar</b> Üye", "<b>Settings</b> Member"},
        {"a < b > c", "a < b > c"},
        {"<br><br>", "<br><br>"},
        {"<>", "<>"},
        {"> Ayarlar <", "> Ayarlar <"},
        // exact before phrase; phrase boundaries
        {"Üye", "Member"},
        {"Yeni Üye", "Yeni Members"},
        {"(Üye)", "(Members)"},
        {"Üye:", "Members:"},
        {"Üyeler", "Üyeler"},
        {"Üye1", "Üye1"},
        {"Üye_1", "Üye_1"},
        {"xÜye", "xÜye"},
        {"şÜye", "şÜye"},
        {"Üyeé", "Membersé"},
        {"éÜye", "éMembers"},
        {"Üye Üye", "Members Members"},
        {"Sat: 5", "Sell: 5"},
        {"Sat:5", "Sell:5"},
        {"Toplam 12 adet", "Total 12 pcs"},
        {"12 Adet", "12 Qty"},
        // case-sensitive, unknown, empty
        {"AYARLAR", "AYARLAR"},
        {"Bilinmeyen metin", "Bilinmeyen metin"},
        {"", ""},
        {"   ", "   "},
        {"\n", "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvex::tr(QString::fromUtf8(c.in), "en"), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST_F(I18n, LongestPhraseWinsAndReplacementsAreNotRescanned) {
    // "Kesilen Canavar:" is longer than "Canavar:"; both are phrase keys.
    const QString out = orvex::tr("X Kesilen Canavar: 5 | Canavar: 3", "en");
    const Translations* kill = PHRASE_DICT().find("Kesilen Canavar:");
    const Translations* mob = PHRASE_DICT().find("Canavar:");
    ASSERT_TRUE(kill && mob);
    EXPECT_EQ(out, "X " + (*kill)[0] + " 5 | " + (*mob)[0] + " 3");
}

TEST_F(I18n, LanguageArgumentAndCurrentLanguage) {
    EXPECT_EQ(get_language(), "en");
    EXPECT_EQ(orvex::tr("Ayarlar"), "Settings");  // initial language is English
    EXPECT_EQ(orvex::tr("Ayarlar", "EN"), "Settings");
    EXPECT_EQ(orvex::tr("Ayarlar", "TR"), "Ayarlar");
    EXPECT_EQ(orvex::tr("Ayarlar", "fr"), "Ayarlar");
    EXPECT_EQ(orvex::tr("Ayarlar", " en"), "Ayarlar");
    EXPECT_EQ(orvex::tr("Ayarlar", ""), "Settings");

    const Translations* dosya = EXACT_DICT().find("Dosya");
    ASSERT_TRUE(dosya);
    const char* codes[] = {"en", "ar", "vi", "es"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(set_language_code(codes[i]), codes[i]);
        EXPECT_EQ(orvex::tr("Dosya"), (*dosya)[static_cast<std::size_t>(i)]);
        EXPECT_EQ(_LANG_IDX(QString::fromLatin1(codes[i])), i);
    }
    EXPECT_EQ(_LANG_IDX(u"tr"), -1);
    set_language_code("tr");
    EXPECT_EQ(orvex::tr("Dosya"), "Dosya");
    EXPECT_EQ(orvex::tr("Dosya", "es"), "Archivo");
}

TEST_F(I18n, SetLanguageCodeNormalises) {
    const TrCase cases[] = {
        {" EN ", "en"}, {"fr", "en"}, {"", "en"}, {"TR", "tr"}, {"Ar", "ar"},
        {"vi\n", "vi"}, {"es", "es"}, {"   ", "en"}, {"tr-TR", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(set_language_code(QString::fromUtf8(c.in)), c.out) << c.in;
        EXPECT_EQ(get_language(), c.out);
    }
    EXPECT_EQ(set_language_code(QString()), "en");
}

TEST_F(I18n, TurkishTouchesNoTableCacheOrExpression) {
    set_language_code("tr");
    EXPECT_EQ(orvex::tr("Yeni Üye"), "Yeni Üye");
    EXPECT_EQ(_tr_cache_size(), 0u);
    EXPECT_FALSE(_phrase_index_built());
    // An exact hit needs no phrase expression either.
    EXPECT_EQ(orvex::tr("Ayarlar", "en"), "Settings");
    EXPECT_FALSE(_phrase_index_built());
    EXPECT_EQ(orvex::tr("Yeni Üye", "en"), "Yeni Members");
    EXPECT_TRUE(_phrase_index_built());
}

TEST_F(I18n, CacheHoldsResultsAndEmptiesPastItsLimit) {
    EXPECT_EQ(orvex::tr("Ayarlar", "en"), "Settings");
    EXPECT_EQ(orvex::tr("Ayarlar", "en"), "Settings");
    EXPECT_EQ(orvex::tr("nothing known", "en"), "nothing known");  // misses are cached too
    EXPECT_EQ(_tr_cache_size(), 2u);
    EXPECT_EQ(orvex::tr("Ayarlar", "es"), EXACT_DICT().find("Ayarlar")->at(3));  // the key holds the language
    EXPECT_EQ(_tr_cache_size(), 3u);

    _reset_i18n_for_tests();
    for (int i = 0; i < 4097; ++i) orvex::tr(QString("text %1").arg(i), "vi");
    EXPECT_EQ(_tr_cache_size(), 4097u);
    orvex::tr("one more", "vi");
    EXPECT_EQ(_tr_cache_size(), 1u);
    EXPECT_EQ(orvex::tr("one more", "vi"), "one more");
    EXPECT_EQ(_tr_cache_size(), 1u);
}

TEST_F(I18n, EscapesLoneAmpersandsOnlyWhenOneIsSpaced) {
    const TrCase cases[] = {
        {"Members & Permissions", "Members && Permissions"},
        {"R&D", "R&D"},
        {"R&D & Co", "R&&D && Co"},
        {"A && B", "A && B"},
        {"A && B & C", "A && B && C"},
        {"&File & Edit", "&&File && Edit"},
        {"& ", "& "},
        {" & ", " && "},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(_escape_qt_amp(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST_F(I18n, ExactLookupInternals) {
    EXPECT_FALSE(_lookup_exact("", 0));
    EXPECT_EQ(_lookup_exact("Ayarlar", 0), QString("Settings"));
    EXPECT_EQ(_lookup_exact("★ Ayarlar (2/3)", 0), QString("★ Settings (2/3)"));
    EXPECT_FALSE(_lookup_exact("Yeni Üye", 0));
    EXPECT_EQ(_replace_phrases("  ", 0), "  ");
    EXPECT_EQ(_replace_phrases(" Üye ", 0), " Member ");
}

// ---- stored language choice -------------------------------------------

namespace {

class StoredLanguage : public I18n {
protected:
    test::ScopedUserDir home;
    QString path() const { return home.file("data/account_config.json"); }
    void write(const QByteArray& text) {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        test::write_all(path(), text);
    }
};

}  // namespace

TEST_F(StoredLanguage, LoadAcceptsOnlyTheFiveCodes) {
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {R"({"language": "AR"})", "ar"},
        {R"({"x": 1, "language": "tr"})", "tr"},
        {R"({"language": "fr"})", ""},
        {R"({"language": " en"})", ""},
        {R"({"language": 5})", ""},
        {R"({"language": null})", ""},
        {R"({})", ""},
        {R"(["language", "en"])", ""},
        {R"("en")", ""},
        {R"({"language": "en")", ""},
        {"", ""},
        {"{\"language\": \"e\xff\"}", ""},
    };
    for (const auto& c : cases) {
        write(c.file);
        EXPECT_EQ(load_saved_language(path()), c.expected) << c.file;
    }
    EXPECT_EQ(load_saved_language(home.file("nowhere/account_config.json")), "");
    EXPECT_EQ(load_saved_language(home.path()), "");  // a folder, not a file
    EXPECT_EQ(load_saved_language(""), "");
}

TEST_F(StoredLanguage, SaveKeepsOtherMembersInPlace) {
    write(R"({"user": "Kılıç", "language": "tr", "nested": {"a": [1, 2.5, "العربية"], "b": {}}, "vi": "Tiếng Việt"})");
    save_language_choice(path(), "ES");
    EXPECT_EQ(get_language(), "es");
    EXPECT_EQ(QString::fromUtf8(test::read_all(path())).trimmed(),
              QString::fromUtf8(R"({
  "user": "Kılıç",
  "language": "es",
  "nested": {
    "a": [
      1,
      2.5,
      "العربية"
    ],
    "b": {}
  },
  "vi": "Tiếng Việt"
})"));
    EXPECT_EQ(load_saved_language(path()), "es");

    write(R"({"a": 1})");
    save_language_choice(path(), "fr");
    EXPECT_EQ(QString::fromUtf8(test::read_all(path())).trimmed(), "{\n  \"a\": 1,\n  \"language\": \"en\"\n}");
    save_language_choice(path(), "");
    EXPECT_EQ(load_saved_language(path()), "en");
    EXPECT_FALSE(QFileInfo::exists(path() + ".lock"));
}

TEST_F(StoredLanguage, SaveCreatesFileAndFolders) {
    const QString deep = home.file("x/y/account_config.json");
    save_language_choice(deep, " Vi ");
    EXPECT_EQ(QString::fromUtf8(test::read_all(deep)).trimmed(), "{\n  \"language\": \"vi\"\n}");
    EXPECT_EQ(get_language(), "vi");

    for (const char* falsy : {"{}", "[]", "0", "false", "null", "\"\""}) {
        write(falsy);
        save_language_choice(path(), "ar");
        EXPECT_EQ(QString::fromUtf8(test::read_all(path())).trimmed(), "{\n  \"language\": \"ar\"\n}") << falsy;
    }
}

TEST_F(StoredLanguage, SaveLeavesFilesItCannotUseUntouched) {
    for (const char* bad : {R"({"user": "a", "lang)", "[1, 2]", "\"text\"", "7", "true", "\xff\xfe{}"}) {
        write(bad);
        save_language_choice(path(), "es");
        EXPECT_EQ(test::read_all(path()), QByteArray(bad)) << bad;
        EXPECT_EQ(get_language(), "es");  // the code is still made current
    }
    // A folder in the file's place: nothing happens, nothing raises.
    QDir().mkpath(home.file("dir/account_config.json"));
    save_language_choice(home.file("dir/account_config.json"), "tr");
    EXPECT_TRUE(QFileInfo(home.file("dir/account_config.json")).isDir());
    EXPECT_EQ(get_language(), "tr");
}
