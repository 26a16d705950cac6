#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "ui/message_box.h"
#include "ui/window_translator.h"

using namespace orvex;

namespace {

struct Seen {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
};

// Runs `show` while a timer reads the box it opens and clicks `click`.
MsgBox::Button answer(const std::function<MsgBox::Button()>& show, QMessageBox::StandardButton click, Seen& seen) {
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        timer.stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.buttons = box->standardButtons();
        seen.default_button = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        seen.format = box->textFormat();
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
        EXPECT_EQ(seen.title, "Settings");
        EXPECT_EQ(seen.text, "Bilinmeyen hata 42");
        EXPECT_EQ(seen.buttons, c.buttons);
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
    EXPECT_EQ(seen.text, orvex::tr("Ayarlar", "es"));
}

TEST_F(MessageBoxes, PlainBoxNeverReadsMarkupAndAnswersLikeTheOthers) {
    const auto ask = [] {
        return MsgBox::plain(QMessageBox::Question, nullptr, "Sil", "'<b>Kim</b>' silinsin mi?",
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    };
    Seen seen;
    EXPECT_EQ(answer(ask, QMessageBox::Yes, seen), QMessageBox::Yes);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, "'<b>Kim</b>' silinsin mi?");
    EXPECT_EQ(seen.default_button, QMessageBox::No);
    EXPECT_EQ(answer(ask, QMessageBox::No, seen), QMessageBox::No);
}
