// The typed amount as the start-ups install it on the application
// (ui/widgets/typed_amount.h): a box no page reads through an action (a
// setting taken as it changes) opens selected, keeps every key and paste,
// and a text it cannot take stays shown with its line as a tip when the box
// is left, while the setting keeps the value in force; a value the program
// sets while the user is elsewhere stands selected; the boxes made before
// the install are watched too.

#include "ui/widgets/typed_amount.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "core/i18n/i18n.h"
#include "tests/ui/typed_text.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// The application's watch while the test lives.
class ScopedTypedAmounts {
public:
    ScopedTypedAmounts() : watch_(install_typed_amounts(qApp)) {}
    ~ScopedTypedAmounts() { delete watch_.data(); }
    ScopedTypedAmounts(const ScopedTypedAmounts&) = delete;
    ScopedTypedAmounts& operator=(const ScopedTypedAmounts&) = delete;

private:
    QPointer<QObject> watch_;
};

// A window with a setting's box (0 to 100, at 50) and a field after it;
// `early`: the box is made before the watch is installed.
struct SettingWindow {
    SettingWindow() {
        auto* lay = new QVBoxLayout(&window);
        box = new QSpinBox(&window);
        box->setLocale(QLocale(QStringLiteral("en_US")));
        box->setRange(0, 100);
        box->setValue(50);
        lay->addWidget(box);
        lay->addWidget(next = new QLineEdit(&window));
        QObject::connect(box, &QSpinBox::valueChanged, [this](int v) { taken.push_back(v); });
    }
    void show() {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QSpinBox* box = nullptr;
    QLineEdit* next = nullptr;
    std::vector<int> taken;
};

}  // namespace

TEST(TypedAmount, ASettingsBoxKeepsWhatItCannotTakeShownWithItsLineAndTheValueInForce) {
    set_language_code(QStringLiteral("en"));
    const struct {
        const char* text;
        bool paste;
    } cases[] = {{"150", false}, {"-3", false}, {"12345678901234567890", true}, {"1.000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedTypedAmounts watch;
        SettingWindow w;
        w.show();
        w.box->setFocus(Qt::TabFocusReason);
        const QString text = QString::fromLatin1(c.text);
        type_or_paste(w.box, text, c.paste);
        EXPECT_EQ(w.box->cleanText(), text) << "every key kept, never a shorter number";
        w.next->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.box->cleanText(), text) << "still shown once the box is left";
        EXPECT_EQ(w.box->value(), 50) << "the value in force when typing began";
        if (!w.taken.empty()) EXPECT_EQ(w.taken.back(), 50) << "the numbers on the way are given back";
        EXPECT_EQ(refused_typing(w.box), text);
        EXPECT_EQ(QToolTip::text(), QStringLiteral("'%1' was not taken: type a number from 0 to 100.").arg(text));
        QToolTip::hideText();
        // Typing again replaces it: it stands selected.
        w.box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.box, QStringLiteral("7"));
        w.next->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.box->value(), 7);
        EXPECT_EQ(refused_typing(w.box), std::nullopt);
    }
    set_language_code(QStringLiteral("tr"));
}

TEST(TypedAmount, ABoxOpensSelectedAndAValueSetElsewhereStandsSelected) {
    // Made before the watch: watched all the same.
    SettingWindow w;
    ScopedTypedAmounts watch;
    w.show();
    // The window opened with the box focused: the 5 replaces the 50.
    w.box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(w.box, QStringLiteral("5"));
    EXPECT_EQ(w.box->value(), 5);
    // A value loaded while the user types elsewhere is a new default.
    w.next->setFocus(Qt::TabFocusReason);
    w.box->setValue(80);
    QTest::keyClicks(w.box, QStringLiteral("9"));
    EXPECT_EQ(w.box->value(), 9) << "never 809 or 89";
    // A click places the caret where it lands: nothing is selected for it.
    w.next->setFocus(Qt::TabFocusReason);
    w.box->findChild<QLineEdit*>()->deselect();
    w.box->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(w.box->findChild<QLineEdit*>()->hasSelectedText());
}

// In a right-to-left language the typed text is one left-to-right isolate:
// "-3" never reads "3-" beside the Arabic words.
TEST(TypedAmount, TheRefusedTextKeepsItsOrderRightToLeft) {
    QSpinBox box;
    box.setRange(1, 1250);
    const SourceText line = refused_typing_line(&box, QStringLiteral("-3"));
    EXPECT_TRUE(render(line, QStringLiteral("ar")).contains(QChar(0x2066) + QStringLiteral("-3") + QChar(0x2069)));
    EXPECT_EQ(render(line, QStringLiteral("en")), QStringLiteral("'-3' was not taken: type a number from 1 to 1,250."));
    EXPECT_EQ(render(line, QStringLiteral("vi")), QStringLiteral("Không nhận '-3': hãy nhập một số từ 1 đến 1,250."));
}
