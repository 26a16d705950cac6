#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/session/login_rules.h"
#include "tests/test_support.h"

namespace orvex::session {
namespace {

namespace bj = boost::json;

bj::array list(const char* json) { return bj::parse(json).as_array(); }

TEST(LoginRules, NoTokenTextDropsTheTokensMasksEverySecretAndIsCut) {
    // The message wins when there is one.
    EXPECT_EQ(no_token_failure_text(bj::parse(R"({"message": "Hesap kilitli", "token": ""})").as_object()),
              QStringLiteral("Hesap kilitli"));

    const bj::object result = bj::parse(R"({"sessionToken": "S-SECRET", "token": "", "ok": false,
        "refreshToken": "R-SECRET", "nested": {"deep": [{"worldTicket": "T-SECRET", "note": "x"}]},
        "password": "P-SECRET"})")
                                  .as_object();
    const QString text = no_token_failure_text(result);
    for (const char* secret : {"S-SECRET", "R-SECRET", "T-SECRET", "P-SECRET", "sessionToken", "\"token\""})
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"ok\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("refreshToken")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"note\"")));

    bj::object big;
    big["detail"] = std::string(1000, 'a');
    EXPECT_EQ(no_token_failure_text(big).size(), MAX_LOGGED_ERROR_CHARS);
    bj::object long_message;
    long_message["message"] = std::string(400, 'm') + " token=abc";
    EXPECT_EQ(no_token_failure_text(long_message), QString(300, QLatin1Char('m')));
}

TEST(LoginRules, ErrorTextsInLinesAreMaskedAndCut) {
    EXPECT_EQ(loggable_error(QString(500, QLatin1Char('e'))).size(), 300);
    EXPECT_FALSE(loggable_error(QStringLiteral("HTTP 500: {\"ticket\": \"T-1\"}")).contains(QStringLiteral("T-1")));
    EXPECT_EQ(loggable_error(QStringLiteral("a\nb")), QStringLiteral("a b"));
    // A cut never splits a character outside the basic plane.
    const QString emoji = QString(299, QLatin1Char('x')) + QString::fromUtf8("😀") + QStringLiteral("tail");
    EXPECT_EQ(loggable_error(emoji), QString(299, QLatin1Char('x')) + QString::fromUtf8("😀"));
}

TEST(LoginRules, SucceedsOnTheClientTokenOrTheResultToken) {
    EXPECT_TRUE(login_succeeded(QStringLiteral("g-1"), {}));
    EXPECT_TRUE(login_succeeded({}, bj::parse(R"({"token": "g-2"})").as_object()));
    EXPECT_FALSE(login_succeeded({}, bj::parse(R"({"token": ""})").as_object()));
    EXPECT_FALSE(login_succeeded({}, bj::parse(R"({"sessionToken": "s"})").as_object()));
}

TEST(LoginRules, ComboTextsDefaultsAndLastMatchWins) {
    const bj::array chars = list(R"([
        {"name": "Ayla", "level": 42, "className": "Blader"},
        {"name": "Kaan", "level": 17, "class": "Warrior"},
        {"level": 3},
        {"name": " ayla ", "level": "9"},
        {"name": 77, "level": true, "className": 4}])");
    const CharacterCombo combo = character_combo(chars, QStringLiteral("AYLA"));
    ASSERT_EQ(combo.items.size(), 5u);
    const char* texts[] = {"Ayla (Lv. 42 - Blader)", "Kaan (Lv. 17 - Warrior)", "Bilinmeyen (Lv. 3)",
                           " ayla  (Lv. 9)", "77 (Lv. True - 4)"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(combo.items[i].text, QString::fromUtf8(texts[i]));
        ASSERT_TRUE(combo.items[i].record.has_value());
        EXPECT_EQ(*combo.items[i].record, chars[i].as_object());
    }
    EXPECT_EQ(combo.selected, 3);  // the last match
    EXPECT_EQ(character_combo(chars, QStringLiteral("nobody")).selected, 0);
    EXPECT_EQ(character_combo(chars).selected, 0);

    const CharacterCombo empty = character_combo({});
    ASSERT_EQ(empty.items.size(), 1u);
    EXPECT_FALSE(empty.items[0].record.has_value());
    EXPECT_EQ(empty.items[0].text,
              QString::fromUtf8("Bu hesapta karakter yok — 'Karakter Oluştur' ile yeni karakter açın"));
}

TEST(LoginRules, AuthSuccessDecisions) {
    const bj::array two = list(R"([{"name": "Ayla"}, {"name": "Hero"}, {"id": 3}])");
    const QString names = QStringLiteral("[*] Hesaptaki mevcut karakterler: 'Ayla', 'Hero', 'Bilinmeyen'");
    const QString dialog_chars = QStringLiteral("[+] Karakterler yüklendi. Karakter Seç / Oluştur penceresi açılıyor...");
    const struct {
        const char* what;
        bj::array chars;
        bool ticked;
        const char* field;
        bool reconnect;
        const char* last;
        std::optional<int> enter;
        QStringList lines;
        bool dialog;
    } cases[] = {
        {"automatic choice off", two, false, "Hero", false, "", std::nullopt, {dialog_chars}, true},
        {"name with blanks", two, true, "  hero ", false, "", 1,
         {QStringLiteral("[+] 'Hero' karakteri eşleşti! Otomatik dünyaya giriliyor...")}, false},
        {"blank name", two, true, "   ", false, "", std::nullopt, {dialog_chars}, true},
        {"name not on the account", two, true, " Zed ", false, "", std::nullopt,
         {QStringLiteral("[!] 'Zed' isimli karakter bu hesapta bulunamadı."), names, dialog_chars}, true},
        {"empty account", {}, true, "Zed", false, "", std::nullopt,
         {QStringLiteral("[!] 'Zed' isimli karakter bu hesapta bulunamadı."),
          QStringLiteral("[*] Bu hesapta henüz karakter yok. Karakter Seç / Oluştur penceresi açılıyor...")},
         true},
        {"reconnect re-enters the last name", two, false, "", true, " HERO", 1,
         {QStringLiteral("[+] 'Hero' karakteri eşleşti! Otomatik dünyaya giriliyor...")}, false},
        {"reconnect without a match opens nothing", two, true, "Zed", true, "Hero", std::nullopt,
         {QStringLiteral("[!] 'Zed' isimli karakter bu hesapta bulunamadı."), names}, false},
        {"reconnect with nothing wanted", two, false, "", true, "", std::nullopt, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AuthSuccessPlan plan = plan_auth_success(
            {c.chars, c.ticked, QString::fromUtf8(c.field), c.reconnect, QString::fromUtf8(c.last)});
        EXPECT_EQ(plan.enter_index, c.enter);
        QStringList shown;
        for (const SourceText& line : plan.lines) shown << line.turkish();
        EXPECT_EQ(shown, c.lines);
        EXPECT_EQ(plan.open_dialog, c.dialog);
    }
}

TEST(LoginRules, LineTexts) {
    EXPECT_EQ(login_start_line(QStringLiteral("demo")).turkish(),
              QStringLiteral("[*] 'demo' hesabı için Clientless giriş yapılıyor..."));
    EXPECT_EQ(login_lists_line(2, 3).turkish(), QStringLiteral("[+] 2 adet karakter, 3 adet kanal listelendi."));
    EXPECT_TRUE(skipped_records_line(0).is_empty());
    EXPECT_TRUE(skipped_records_line(2).turkish().startsWith(QStringLiteral("[!] ")));
}

// A character's name is shown as given in the plan's lines in every
// language, never read as a place or translated.
TEST(LoginRules, PlanLinesKeepNamesInEveryLanguage) {
    const bj::array chars = list(R"([{"name": "{1} Aktif"}])");
    const AuthSuccessPlan found = plan_auth_success({chars, true, QStringLiteral("{1} aktif"), false, {}});
    ASSERT_EQ(found.lines.size(), 1);
    EXPECT_EQ(render(found.lines[0], "en"), QStringLiteral("[+] '{1} Aktif' matched! Entering the world automatically..."));
    const AuthSuccessPlan missing = plan_auth_success({chars, true, QStringLiteral("Zed"), false, {}});
    ASSERT_EQ(missing.lines.size(), 3);
    EXPECT_EQ(render(missing.lines[0], "es"), QStringLiteral("[!] No se encontró el personaje 'Zed' en esta cuenta."));
    EXPECT_EQ(render(missing.lines[1], "en"), QStringLiteral("[*] Characters on the account: '{1} Aktif'"));
}

}  // namespace
}  // namespace orvex::session
