/*
 * Drives LoginPage directly, without a session behind it: its starting widgets, the signals its
 * buttons and password field emit, the character box, the glyphs of its italic hint and its
 * language switches. Character records are parsed from JSON, turned into rows by
 * session::character_combo and handed to show_characters; current_character then gives back the
 * record behind the selected row. Turkish literals are the source texts, and render gives the
 * wording expected in another language. Each test builds its own page, but the style sheet and the
 * i18n state are shared by the process, so the tests that change them put them back at the end.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <boost/json.hpp>
#include <functional>

#include "core/session/login_rules.h"
#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/login_page.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

namespace bj = boost::json;

// No language is applied here, so the widgets are compared with their Turkish source texts. A
// changed wording, colour or default tick on the page has to be changed here too.
TEST(LoginPage, FreshStateOfEveryWidget) {
    LoginPage page;
    EXPECT_EQ(page.cmb_server->count(), 1);
    EXPECT_EQ(page.cmb_server->currentText(), QStringLiteral("VavUVO"));
    EXPECT_EQ(page.btn_clientless_login->text(), QStringLiteral("Giriş (Clientless)"));
    EXPECT_EQ(page.btn_clientless_login->property("class").toString(), QStringLiteral("green-btn"));
    EXPECT_EQ(page.btn_clientless_login->maximumHeight(), 30);
    EXPECT_TRUE(page.btn_clientless_login->isEnabled());

    EXPECT_TRUE(page.txt_username->text().isEmpty());
    EXPECT_EQ(page.txt_username->placeholderText(), QStringLiteral("ornek-hesap"));
    EXPECT_TRUE(page.txt_password->text().isEmpty());
    EXPECT_EQ(page.txt_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page.txt_password->placeholderText(), QString::fromUtf8("••••••••"));

    // The starting tick matters as much as the text: starting the bot at the first login is the
    // one option that begins unticked.
    const struct {
        QCheckBox* box;
        const char* text;
        bool ticked;
    } boxes[] = {
        {page.chk_remember, "Beni hatırla", true},
        {page.chk_auto_start_bot, "İlk girişte botu başlat", false},
        {page.chk_auto_char, "Karakteri otomatik seç:", true},
        {page.chk_reconnect, "Bağlantı koptuğunda otomatik yeniden bağlan (gerekirse yeniden giriş yap)", true},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(b.box->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(b.box->isChecked(), b.ticked) << b.text;
    }
    EXPECT_TRUE(page.txt_auto_char->text().isEmpty());
    EXPECT_EQ(page.txt_auto_char->placeholderText(), QStringLiteral("Karakter adı"));

    ASSERT_EQ(page.cmb_characters->count(), 1);
    EXPECT_EQ(page.cmb_characters->itemText(0), QStringLiteral("Giriş yapıldıktan sonra karakterler listelenecek..."));
    // The placeholder row is selected but carries no data, and that is how it differs from a real
    // character: current_character is empty although the box has a current row.
    EXPECT_FALSE(page.cmb_characters->itemData(0).isValid());
    EXPECT_FALSE(page.current_character().has_value());  // the enter button then warns
    EXPECT_TRUE(page.cmb_characters->styleSheet().contains(QStringLiteral("background-color: #1E293B")));

    EXPECT_EQ(page.btn_enter_char->text(), QStringLiteral("Karaktere Gir"));
    EXPECT_EQ(page.btn_enter_char->maximumHeight(), 28);
    EXPECT_EQ(page.btn_create_char->text(), QStringLiteral("✨ Karakter Oluştur"));
    EXPECT_EQ(page.btn_create_char->property("class").toString(), QStringLiteral("action-btn"));
    // Until the character dialogs exist the create button says so.
    EXPECT_FALSE(page.btn_create_char->isEnabled());
    // The tip is checked in two steps: its kept source against the Turkish wording, then the tip
    // shown against that source rendered in the current language.
    EXPECT_EQ(kept_source(page.btn_create_char, TextRole::ToolTip).turkish(),
              QStringLiteral("Karakter oluşturma henüz hazır değil."));
    EXPECT_EQ(page.btn_create_char->toolTip(), render(kept_source(page.btn_create_char, TextRole::ToolTip)));
    // One call changes both the enabled state and the tip, so the button never keeps the "not
    // ready" tip once it can be pressed.
    page.set_creation_available(true);
    EXPECT_TRUE(page.btn_create_char->isEnabled());
    EXPECT_EQ(kept_source(page.btn_create_char, TextRole::ToolTip).turkish(),
              QStringLiteral("Yeni karakter oluştur (3 adımlı VavUVO karakter sihirbazı)"));

    // The style is compared as a whole string built by tile_value_style, so a different colour
    // fails here while a change inside that helper applies to both sides.
    const struct {
        QLabel* label;
        const char* text;
        const char* colour;
    } tiles[] = {
        {page.lbl_login_state, "Bağlantı Kesildi", "#EF4444"},
        {page.lbl_login_activity, "💤 Beklemede", "#94A3B8"},
        {page.lbl_login_hp_mp, "HP: 0/0   │   MP: 0/0", "#E2E8F0"},
        {page.lbl_login_pos, "(0.0, 0.0)", "#38BDF8"},
    };
    for (const auto& t : tiles) {
        EXPECT_EQ(t.label->text(), QString::fromUtf8(t.text));
        EXPECT_EQ(t.label->styleSheet(), LoginPage::tile_value_style(QString::fromLatin1(t.colour)));
    }
    // The group titles are compared as an exact list in child order, so an added or moved box
    // fails. The labels below are only looked up, so further labels, such as the tiles' values, do
    // no harm.
    QStringList groups;
    for (const QGroupBox* g : page.findChildren<QGroupBox*>()) groups << g->title();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Hesap"), QStringLiteral("📊 Canlı Durum Özeti")}));
    QStringList labels;
    for (const QLabel* l : page.findChildren<QLabel*>()) labels << l->text();
    for (const char* t : {"ORVEX — Giriş", "Sadece Clientless", "Server:", "Account:", "Password:", "Karakter Seç:",
                          "Clientless mod aktif. Alanları doldurup Giriş (Clientless) düğmesine basın.",
                          "BAĞLANTI DURUMU", "MEVCUT AKTİVİTE", "HP / MP", "KONUM"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(LoginPage::start_lines(),
              (QStringList{QStringLiteral("[*] ORVEX Clientless Motoru Hazır."),
                           QStringLiteral("[*] Hesap bilgilerinizi girip 'Giriş (Clientless)' butonuna tıklayın.")}));
}

TEST(LoginPage, EnterInThePasswordFieldActsAsTheLoginButton) {
    LoginPage page;
    QSignalSpy login(&page, &LoginPage::login_requested);
    QSignalSpy enter(&page, &LoginPage::enter_requested);
    page.btn_clientless_login->click();
    QTest::keyClick(page.txt_password, Qt::Key_Return);
    QTest::keyClick(page.txt_username, Qt::Key_Return);  // only the password field
    // One click and one Return in the password field make 2; a Return taken from the user name
    // field as well would make 3.
    EXPECT_EQ(login.count(), 2);
    page.btn_enter_char->click();
    // The spy has listened since the start, so a count of 1 also shows that neither login press
    // asked to enter a character.
    EXPECT_EQ(enter.count(), 1);
}

TEST(LoginPage, CharacterBoxCarriesTheRecordsWithoutChangeSignals) {
    LoginPage page;
    QSignalSpy changed(page.cmb_characters, &QComboBox::currentIndexChanged);
    const bj::array chars = bj::parse(R"([{"id": 11, "name": "Ayla", "level": 42, "className": "Blader"},
                                           {"id": 12, "name": "Kaan", "level": 17, "className": "Archer"}])")
                                .as_array();
    // The preferred name is given as "kaan" and selects "Kaan", so case does not matter. The
    // selection moves from the placeholder's row 0 to row 1, which would normally emit
    // currentIndexChanged; the spy must still count 0.
    page.show_characters(session::character_combo(chars, QStringLiteral("kaan")));
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(page.cmb_characters->count(), 2);
    EXPECT_EQ(page.cmb_characters->itemText(0), QStringLiteral("Ayla (Lv. 42 - Blader)"));
    EXPECT_EQ(page.cmb_characters->currentText(), QStringLiteral("Kaan (Lv. 17 - Archer)"));
    ASSERT_TRUE(page.current_character().has_value());
    // The whole record comes back, including the id that the row's text does not show.
    EXPECT_EQ(*page.current_character(), chars[1].as_object());

    // An empty list must also drop the record selected before, or the page would still offer Kaan.
    page.show_characters(session::character_combo({}));
    EXPECT_FALSE(page.current_character().has_value());
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// Glyphs of `text` laid out in `font` that no face holds (drawn as boxes).
int missing_glyphs(const QString& text, const QFont& font) {
    // Only one line is created, so its width is made far larger than the text needs; words wrapped
    // past it would go uncounted.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    int missing = 0;
    // Qt splits the text into one run per face, fallback faces included. Glyph index 0 is a font's
    // missing glyph, so it remains only where no fallback face helped.
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 g : run.glyphIndexes())
            if (g == 0) ++missing;
    return missing;
}

// The italic hint under the form, in every language, with the look's font
// families mapped to installed faces: each letter has a face that holds it.
TEST(LoginPage, TheItalicHintHasAFaceForEveryLanguage) {
    // The substitutions are installed before the sheet and the page exist, so the families the
    // sheet names already resolve when the label is polished.
    install_font_substitutions();
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(application_sheet(false));
    LoginPage page;
    // The hint is found by its Turkish text before any language is applied; the pointer is kept
    // because the text changes in the loop.
    const QString source = QStringLiteral("Clientless mod aktif. Alanları doldurup Giriş (Clientless) düğmesine basın.");
    QLabel* hint = nullptr;
    for (QLabel* l : page.findChildren<QLabel*>())
        if (l->text() == source) hint = l;
    ASSERT_NE(hint, nullptr);
    for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
        apply_language(&page, QString::fromLatin1(lang));
        // The page is never shown, so the label has to be polished by hand before its font
        // reflects the application sheet.
        hint->ensurePolished();
        EXPECT_TRUE(hint->font().italic()) << lang;
        EXPECT_EQ(missing_glyphs(hint->text(), hint->font()), 0) << lang << " " << hint->font().family().toStdString();
    }
    apply_language(&page, QStringLiteral("tr"));
    qApp->setStyleSheet(before);
}


// Every text of the page has its row, and what the page writes later (the
// create button's tip, the character list) follows a language switch; the
// characters' lines are the server's and stay as given.
TEST(LoginPage, EveryTextFollowsTheLanguage) {
    _reset_i18n_for_tests();
    LoginPage page;
    // The server's name and the vitals' caption read alike in every language.
    EXPECT_EQ(test::untranslated_sources(&page, {QStringLiteral("VavUVO"), QStringLiteral("HP / MP")}), QStringList());
    // The name is itself a Turkish word, so a row wrongly treated as source text could come out
    // translated.
    const bj::array chars = bj::parse(R"([{"id": 11, "name": "Aktif", "level": 42, "className": "Blader"}])").as_array();
    // Each step writes while its language is already applied, then the same language is applied
    // again: neither the fresh text nor the repeated pass may leave a text in another language.
    struct Step {
        const char* lang;
        std::function<void()> write;
    } steps[] = {
        {"en", [&] { page.set_creation_available(true); }},
        {"es", [&] { page.show_characters(session::character_combo({})); }},
        {"en", [&] { page.show_characters(session::character_combo(chars)); }},
        {"ar", [&] { page.set_creation_available(false); }},
    };
    for (const Step& s : steps) {
        apply_language(&page, QString::fromLatin1(s.lang));
        s.write();
        apply_language(&page, QString::fromLatin1(s.lang));
        EXPECT_EQ(page.btn_create_char->toolTip(), render(kept_source(page.btn_create_char, TextRole::ToolTip)))
            << s.lang;
        for (QGroupBox* g : page.findChildren<QGroupBox*>())
            EXPECT_EQ(g->title(), render(kept_source(g))) << s.lang;
        EXPECT_EQ(untracked_texts(&page), QStringList()) << s.lang;
    }
    // The last step left the page in Arabic. The first group box is the account box, whose source
    // is "Hesap".
    EXPECT_EQ(page.findChildren<QGroupBox*>().front()->title(), render(SourceText("Hesap"), "ar"));
    apply_language(&page, QStringLiteral("en"));
    EXPECT_EQ(page.findChildren<QGroupBox*>().front()->title(), QStringLiteral("Account"));
    // The list written in the third step has since gone through Arabic and back to English, and
    // the character's row is unchanged.
    ASSERT_EQ(page.cmb_characters->count(), 1);
    EXPECT_EQ(page.cmb_characters->itemText(0), QStringLiteral("Aktif (Lv. 42 - Blader)"));
    // The empty list is written in English and read after a switch to Spanish, so its notice must
    // follow the language, unlike a character's row.
    page.show_characters(session::character_combo({}));
    apply_language(&page, QStringLiteral("es"));
    EXPECT_EQ(page.cmb_characters->itemText(0),
              render(SourceText(QStringLiteral("Bu hesapta karakter yok — 'Karakter Oluştur' ile yeni karakter açın")), "es"));
    _reset_i18n_for_tests();
}

}  // namespace
}  // namespace orvex
