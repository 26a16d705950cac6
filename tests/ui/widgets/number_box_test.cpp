// The program's number boxes (ui/widgets/number_box.h), whole and decimal:
// the value in force moves only once a whole text's typing ends; a text the
// box cannot take stays shown as typed through every re-render Qt makes (a
// hide and show, the focus leaving, a new suffix, a locale change), with the
// value from before in force and its line as a tip that outlives the Tab;
// an action's reader ends the typing and answers the number or the line;
// the box is drawn selected only once it has the focus.

#include "ui/widgets/number_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include "core/i18n/i18n.h"
#include "tests/ui/typed_text.h"
#include "ui/widgets/typed_amount.h"

using namespace orvex;
using namespace orvex::test;

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A window with one box of each kind and a field after them.
struct BoxWindow {
    BoxWindow() {
        auto* lay = new QVBoxLayout(&window);
        whole = new NumberBox(&window);
        whole->setLocale(QLocale(QStringLiteral("en_US")));
        whole->setRange(0, 100);
        whole->setValue(50);
        decimal = new DecimalBox(&window);
        decimal->setLocale(QLocale(QStringLiteral("en_US")));
        decimal->setRange(1.5, 20.0);
        decimal->setDecimals(1);
        decimal->setValue(3.0);
        lay->addWidget(whole);
        lay->addWidget(decimal);
        lay->addWidget(next = new QLineEdit(&window));
    }
    void show() {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    NumberBox* whole = nullptr;
    DecimalBox* decimal = nullptr;
    QLineEdit* next = nullptr;
};

QLineEdit* edit_of(QAbstractSpinBox* box) { return box->findChild<QLineEdit*>(); }

}  // namespace

// Every way Qt writes the box's text anew keeps a refused text, and the
// value in force is the one from before it all along.
TEST(NumberBox, ARefusedTextStaysShownWithTheValueFromBeforeInForce) {
    set_language_code(QStringLiteral("en"));
    const struct {
        bool decimal;
        const char* text;
        bool paste;
        const char* range;
    } cases[] = {
        {false, "101", false, "0 to 100"},
        {false, "-3", false, "0 to 100"},
        {false, "12345678901234567890", true, "0 to 100"},
        {false, "1.000", false, "0 to 100"},
        {true, "25", false, "1.5 to 20.0"},
        {true, "-3", false, "1.5 to 20.0"},
        {true, "2.55", false, "1.5 to 20.0"},
        {true, "12345678901234567890", true, "1.5 to 20.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.decimal ? "decimal " : "whole ") + c.text);
        BoxWindow w;
        w.show();
        QAbstractSpinBox* box = c.decimal ? static_cast<QAbstractSpinBox*>(w.decimal) : w.whole;
        const auto in_force = [&] { return c.decimal ? w.decimal->value() : double(w.whole->value()); };
        const auto shown = [&] { return c.decimal ? w.decimal->cleanText() : w.whole->cleanText(); };
        const double before = in_force();
        QSignalSpy moved(box, c.decimal ? SIGNAL(valueChanged(double)) : SIGNAL(valueChanged(int)));
        const QString text = QString::fromLatin1(c.text);
        box->setFocus(Qt::TabFocusReason);  // selected: the keys replace the number
        type_or_paste(box, text, c.paste);
        EXPECT_EQ(shown(), text) << "every key kept";
        EXPECT_EQ(in_force(), before) << "no prefix in force while typing";
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_FALSE(box->hasFocus());
        settle();
        const QString line = QStringLiteral("'%1' was not taken: type a number from %2.").arg(text, QLatin1String(c.range));
        EXPECT_TRUE(QToolTip::isVisible()) << "the tip outlives the Tab";
        EXPECT_EQ(QToolTip::text(), line);
        QToolTip::hideText();

        // Qt's every re-render: hidden and shown, a language's new suffix,
        // a locale change, the window going to the background and back.
        w.window.hide();
        w.window.show();
        settle();
        if (c.decimal) w.decimal->setSuffix(QStringLiteral(" m"));
        else w.whole->setSuffix(QStringLiteral(" %"));
        box->setLocale(QLocale(QStringLiteral("en_GB")));
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&w.window);
        settle();
        EXPECT_EQ(shown(), text);
        EXPECT_EQ(refused_typing(box), text);
        EXPECT_EQ(in_force(), before);
        EXPECT_EQ(moved.count(), 0) << "nothing taken on the way";

        // An action refuses it with the same line; the value stays.
        const std::optional<SourceText> why = refused_typing_line({box});
        ASSERT_TRUE(why);
        EXPECT_EQ(render(*why), line);
        EXPECT_EQ(in_force(), before);

        // A whole number then Enter is in force, once.
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, c.decimal ? QStringLiteral("7.5") : QStringLiteral("7"));
        EXPECT_EQ(in_force(), before);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(in_force(), c.decimal ? 7.5 : 7.0);
        EXPECT_EQ(moved.count(), 1);
        EXPECT_EQ(refused_typing(box), std::nullopt);
    }
    set_language_code(QStringLiteral("tr"));
}

// A tool button or a shortcut leaves the focus in the box: the action's
// reader takes a whole number still being typed, and only then.
TEST(NumberBox, AnActionTakesAWholeNumberStillBeingTypedInTheFocusedBox) {
    BoxWindow w;
    w.show();
    QSignalSpy moved(w.whole, &QSpinBox::valueChanged);
    w.whole->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.whole, QStringLiteral("45"));
    ASSERT_TRUE(w.whole->hasFocus());
    EXPECT_EQ(w.whole->value(), 50) << "a timer or a save reads the number in force";
    EXPECT_EQ(w.whole->held().number, 50);
    EXPECT_FALSE(w.whole->held().refusal);
    EXPECT_FALSE(refused_typing_line({w.whole}));
    EXPECT_EQ(w.whole->value(), 45);
    EXPECT_EQ(moved.count(), 1);

    // A text it cannot take, still in the box: refused, the value stays.
    QTest::keyClick(w.whole, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.whole, QStringLiteral("4x"));
    finish_typing(w.whole);
    const Held<int> refused = w.whole->held();
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.number, 45);
    EXPECT_TRUE(w.whole->hasFocus());
    EXPECT_EQ(w.whole->cleanText(), QStringLiteral("4x"));
    settle();
    EXPECT_FALSE(QToolTip::isVisible()) << "the action said it: no tip besides";
}

// A step goes from the number in force past a refused text; a quick amount
// (or a record put on the page) forgets the text, also at the same value.
TEST(NumberBox, AStepOrAValueSetEndsARefusedText) {
    BoxWindow w;
    w.show();
    w.whole->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.whole, QStringLiteral("-3"));
    QTest::keyClick(w.whole, Qt::Key_Return);
    ASSERT_EQ(refused_typing(w.whole), QStringLiteral("-3"));
    QTest::keyClick(w.whole, Qt::Key_Up);
    EXPECT_EQ(w.whole->value(), 51);
    EXPECT_EQ(w.whole->cleanText(), QStringLiteral("51"));
    EXPECT_EQ(refused_typing(w.whole), std::nullopt);

    QTest::keyClick(w.whole, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.whole, QStringLiteral("999"));
    QTest::keyClick(w.whole, Qt::Key_Return);
    ASSERT_TRUE(refused_typing(w.whole));
    take_value(w.whole, 51);
    EXPECT_EQ(w.whole->cleanText(), QStringLiteral("51"));
    EXPECT_EQ(refused_typing(w.whole), std::nullopt);

    w.decimal->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.decimal, QStringLiteral("x"));
    w.next->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(refused_typing(w.decimal));
    forget_typing_below(&w.window);
    EXPECT_EQ(w.decimal->cleanText(), QStringLiteral("3.0"));
    EXPECT_EQ(refused_typing(w.decimal), std::nullopt);
}

// Drawn selected only with the focus: shown or set elsewhere it is not; a
// Tab or the program's focus selects it, a click places the caret, and a
// window coming back keeps the caret the user left.
TEST(NumberBox, ABoxIsSelectedOnlyOnceItHasTheFocus) {
    BoxWindow w;
    w.next->setFocus(Qt::OtherFocusReason);
    w.show();
    EXPECT_FALSE(edit_of(w.whole)->hasSelectedText()) << "shown";
    w.whole->setValue(80);
    EXPECT_FALSE(edit_of(w.whole)->hasSelectedText()) << "set while the user is elsewhere";
    w.whole->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit_of(w.whole)->selectedText(), QStringLiteral("80"));
    QTest::keyClicks(w.whole, QStringLiteral("9"));
    QTest::keyClick(w.whole, Qt::Key_Return);
    EXPECT_EQ(w.whole->value(), 9) << "never 809 or 89";
    w.next->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(edit_of(w.whole)->hasSelectedText()) << "left";
    w.decimal->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(edit_of(w.decimal)->selectedText(), QStringLiteral("3.0"));
    w.next->setFocus(Qt::TabFocusReason);
    w.whole->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(edit_of(w.whole)->hasSelectedText()) << "a click";
    edit_of(w.whole)->setCursorPosition(1);
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&w.window);
    settle();
    EXPECT_FALSE(edit_of(w.whole)->hasSelectedText()) << "a window back after typing";
}

// In a right-to-left language the typed text is one left-to-right isolate:
// "-3" never reads "3-" beside the Arabic words.
TEST(NumberBox, TheRefusedTextKeepsItsOrderRightToLeft) {
    NumberBox box;
    box.setRange(1, 1250);
    const SourceText line = refused_typing_line(&box, QStringLiteral("-3"));
    EXPECT_TRUE(render(line, QStringLiteral("ar")).contains(QChar(0x2066) + QStringLiteral("-3") + QChar(0x2069)));
    EXPECT_EQ(render(line, QStringLiteral("en")), QStringLiteral("'-3' was not taken: type a number from 1 to 1,250."));
    EXPECT_EQ(render(line, QStringLiteral("vi")), QStringLiteral("Không nhận '-3': hãy nhập một số từ 1 đến 1,250."));
}
