/*
 * Opens real modal message boxes and answers them from a timer, so that what a box shows and what
 * it returns can both be checked. Each test passes a callable that opens a box to `answer`, which
 * blocks in it, fills a `Seen` from the live box and clicks one button. The tests then compare
 * that record with the texts expected for the current language. Language and hooks are global
 * state, so the fixture resets them around each test, and a test sets its language before it opens
 * a box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>

#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "ui/message_box.h"
#include "ui/window_translator.h"

using namespace orvex;

namespace {

// A copy of what the box showed, taken while it was open, so the checks need no pointer to the box
// after it has closed.
struct Seen {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
    std::map<int, QString> button_names;  // standard button to what it reads
};

// Runs `show` while a timer reads the box it opens and clicks `click`.
MsgBox::Button answer(const std::function<MsgBox::Button()>& show, QMessageBox::StandardButton click, Seen& seen) {
    // `show` blocks in the box's own event loop, so the box can only be read and answered from an
    // event delivered inside that loop. The lambda's captures by reference stay valid because this
    // frame waits in `show()` meanwhile.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick may come before the box is up; the timer repeats, so the next one looks again 10
        // ms later.
        if (!box) return;
        // Stopped before the click, so that no later tick handles a box already answered.
        timer.stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.buttons = box->standardButtons();
        // `defaultButton()` is null when the box was given no default; that is recorded as
        // NoButton.
        seen.default_button = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        seen.format = box->textFormat();
        // A test may pass the same Seen to several boxes: the other fields are overwritten, but
        // names from an earlier box would stay in the map.
        seen.button_names.clear();
        for (QAbstractButton* b : box->buttons()) seen.button_names[int(box->standardButton(b))] = b->text();
        // `click` must be among the box's buttons, since `button()` returns null for one it does
        // not have. The click ends the box's loop and lets `show()` return.
        box->button(click)->click();
    });
    timer.start();
    return show();
}

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override { _reset_i18n_for_tests(); }
    void TearDown() override { _reset_i18n_for_tests(); }
};

}  // namespace

TEST_F(MessageBoxes, ShownAsPassedBeforeTheHooksAreInstalled) {
    // Only the language is set here. Without the hooks, English must leave the Turkish title and
    // text as passed.
    set_language_code("en");
    Seen seen;
    EXPECT_EQ(answer([] { return MsgBox::warning(nullptr, "Ayarlar", "Hata"); }, QMessageBox::Ok, seen),
              QMessageBox::Ok);
    EXPECT_EQ(seen.title, "Ayarlar");
    EXPECT_EQ(seen.text, "Hata");
}

TEST_F(MessageBoxes, TranslatedInTheCurrentLanguageOnceInstalled) {
    apply_language(nullptr, "en");
    install_dynamic_i18n_hooks();  // a second call changes nothing
    EXPECT_TRUE(_msgbox_hooked());

    struct Case {
        // The lambdas give box calls with different parameters one shape, and let some cases leave
        // out the buttons or the default to check what the call fills in.
        std::function<MsgBox::Button(const QString&, const QString&)> show;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button;
        QMessageBox::StandardButton click;
    } cases[] = {
        {[](const QString& t, const QString& x) { return MsgBox::information(nullptr, t, x); }, QMessageBox::Ok,
         QMessageBox::NoButton, QMessageBox::Ok},
        {[](const QString& t, const QString& x) {
             return MsgBox::warning(nullptr, t, x, QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
         },
         QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Save},
        {[](const QString& t, const QString& x) { return MsgBox::critical(nullptr, t, x); }, QMessageBox::Ok,
         QMessageBox::NoButton, QMessageBox::Ok},
        {[](const QString& t, const QString& x) { return MsgBox::question(nullptr, t, x); },
         QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::No},
        {[](const QString& t, const QString& x) {
             return MsgBox::question(nullptr, t, x, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
         },
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes},
    };
    for (const auto& c : cases) {
        Seen seen;
        const auto result = answer([&] { return c.show("Ayarlar", "Bilinmeyen hata 42"); }, c.click, seen);
        EXPECT_EQ(result, c.click);
        // Title and text are handled separately: the title is translated while the text beside it
        // is expected back as passed.
        EXPECT_EQ(seen.title, "Settings");
        EXPECT_EQ(seen.text, "Bilinmeyen hata 42");
        EXPECT_EQ(seen.buttons, c.buttons);
        // A case that names no default leaves the choice open, so nothing is compared for it.
        if (c.default_button != QMessageBox::NoButton) {
            EXPECT_EQ(seen.default_button, c.default_button);
        }
    }

    // The language at the moment the box is shown applies.
    set_language_code("tr");
    Seen seen;
    answer([] { return MsgBox::information(nullptr, "Ayarlar", "Üye"); }, QMessageBox::Ok, seen);
    EXPECT_EQ(seen.title, "Ayarlar");
    EXPECT_EQ(seen.text, "Üye");
    set_language_code("es");
    answer([] { return MsgBox::information(nullptr, "", "Ayarlar"); }, QMessageBox::Ok, seen);
    EXPECT_EQ(seen.title, "");
    // The expected text comes from the dictionary, so the check holds if the Spanish wording
    // changes; the empty title must stay empty.
    EXPECT_EQ(seen.text, orvex::tr("Ayarlar", "es"));
}

TEST_F(MessageBoxes, PlainBoxNeverReadsMarkupAndAnswersLikeTheOthers) {
    const auto ask = [] {
        return MsgBox::plain(QMessageBox::Question, nullptr, "Sil", "'<b>Kim</b>' silinsin mi?",
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    };
    Seen seen;
    // Yes is clicked although No is the default, so a box that merely returned its default would
    // fail here.
    EXPECT_EQ(answer(ask, QMessageBox::Yes, seen), QMessageBox::Yes);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, "'<b>Kim</b>' silinsin mi?");
    EXPECT_EQ(seen.default_button, QMessageBox::No);
    EXPECT_EQ(answer(ask, QMessageBox::No, seen), QMessageBox::No);
}

// Qt names its standard buttons in English whatever the language: every box
// names them itself, in the bot program (hooks installed) and in the manager
// (its texts come translated, the language is only set), in any language.
TEST_F(MessageBoxes, ButtonsAreNamedInTheCurrentLanguage) {
    struct Box {
        const char* what;
        std::function<MsgBox::Button()> show;
        QMessageBox::StandardButton click;
    };
    const Box boxes[] = {
        {"question", [] { return MsgBox::question(nullptr, "Ayarlar", "Hata"); }, QMessageBox::No},
        {"information", [] { return MsgBox::information(nullptr, "Ayarlar", "Hata"); }, QMessageBox::Ok},
        {"warning save/cancel",
         [] { return MsgBox::warning(nullptr, "Ayarlar", "Hata", QMessageBox::Save | QMessageBox::Cancel); },
         QMessageBox::Cancel},
        {"plain yes/no",
         [] {
             return MsgBox::plain(QMessageBox::Question, nullptr, "Sil", "Sil?", QMessageBox::Yes | QMessageBox::No);
         },
         QMessageBox::Yes},
    };
    const QMessageBox::StandardButton named[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok,
                                                 QMessageBox::Cancel, QMessageBox::Save};
    // Two hook states, four languages and four boxes make 32 boxes. The reset at the start of each
    // pass clears the hooks, and only the second pass installs them again.
    for (const bool hooked : {false, true}) {
        _reset_i18n_for_tests();
        if (hooked) apply_language(nullptr, "en");
        for (const char* lang : {"tr", "en", "es", "ar"}) {
            set_language_code(QString::fromLatin1(lang));
            for (const Box& b : boxes) {
                Seen seen;
                EXPECT_EQ(answer(b.show, b.click, seen), b.click) << b.what;
                // With no names recorded the loop below would check nothing and still pass.
                ASSERT_FALSE(seen.button_names.empty()) << b.what;
                for (const auto& [button, text] : seen.button_names) {
                    // The map keeps the button as an int, so it is cast back to find its source
                    // text.
                    const QString source = MsgBox::button_source(QMessageBox::StandardButton(button));
                    ASSERT_FALSE(source.isEmpty()) << b.what;
                    EXPECT_EQ(text, render(SourceText(source), QString::fromLatin1(lang)))
                        << b.what << " " << lang << " hooked " << hooked;
                }
            }
        }
    }
    // Every button the program uses has a row in each language.
    for (const auto b : named)
        for (const char* lang : {"en", "ar", "vi", "es"})
            EXPECT_TRUE(has_row(SourceText(MsgBox::button_source(b)), QString::fromLatin1(lang)))
                << MsgBox::button_source(b).toStdString() << " " << lang;
    // The expected names above come from `button_source` and `render` themselves; these two
    // literals also pin the actual words.
    EXPECT_EQ(render(SourceText(MsgBox::button_source(QMessageBox::Yes)), "es"), "Sí");
    EXPECT_EQ(render(SourceText(MsgBox::button_source(QMessageBox::Ok)), "en"), "OK");
}

// A name in a box is a plain argument: shown as given in every language,
// never read as a place or translated, while the text around it is.
TEST_F(MessageBoxes, NamesInBoxTextsShowAsGiven) {
    apply_language(nullptr, "en");
    // Each name would change if it were processed: a Turkish word, a place like the template's
    // own, a Qt argument marker and markup.
    for (const char* name : {"Aktif", "{2}", "%1", "<b>x</b>"}) {
        const SourceText text(QStringLiteral("[*] Zaten Kanal {1}'desiniz."), {plain(QString::fromUtf8(name))});
        Seen seen;
        answer([&] { return MsgBox::plain(QMessageBox::Information, nullptr, "Ayarlar", text); }, QMessageBox::Ok,
               seen);
        EXPECT_EQ(seen.title, "Settings");
        // With the name "{2}" the box must read "[*] You are already on channel {2}.": the
        // sentence is translated and the name is put in untouched.
        EXPECT_EQ(seen.text, QStringLiteral("[*] You are already on channel ") + QString::fromUtf8(name) + ".")
            << name;
    }
}
