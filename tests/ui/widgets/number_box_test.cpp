// The program's number boxes (ui/widgets/number_box.h), whole and decimal:
// the value in force moves only once a whole text's typing ends; a text the
// box cannot take stays shown as typed through every re-render Qt makes (a
// hide and show, the focus leaving, a new suffix, a locale change), with the
// value from before in force and its line as a tip that outlives the Tab;
// an action's reader ends the typing and answers the number or the line;
// a preview follows the text as typed; a cancel forgets it; the box is
// drawn selected only once it has the focus.

#include "ui/widgets/number_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include "core/i18n/i18n.h"
#include "tests/ui/typed_text.h"
#include "ui/widgets/number_dialog.h"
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

// A preview reads the text as it is typed: the number it would take once
// whole and in range, the refusal while it cannot be taken; its cue comes
// with each key, while the number in force (and its own cue) waits for the
// end of the typing.
TEST(NumberBox, APreviewFollowsTheTextAsItIsTyped) {
    set_language_code(QStringLiteral("en"));
    BoxWindow w;
    w.show();
    QSignalSpy previewed(w.whole, &NumberBox::preview_changed);
    QSignalSpy held(w.whole, &NumberBox::held_changed);
    w.whole->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.whole, QStringLiteral("45"));
    EXPECT_EQ(w.whole->preview().number, 45);
    EXPECT_FALSE(w.whole->preview().refusal);
    EXPECT_EQ(w.whole->value(), 50);
    EXPECT_EQ(w.whole->held().number, 50);
    EXPECT_EQ(previewed.count(), 2) << "a cue a key";
    EXPECT_EQ(held.count(), 0) << "nothing in force moved";
    QTest::keyClicks(w.whole, QStringLiteral("0"));  // 450, past the box's 100
    ASSERT_TRUE(w.whole->preview().refusal);
    EXPECT_EQ(render(*w.whole->preview().refusal), QStringLiteral("'450' was not taken: type a number from 0 to 100."));
    EXPECT_EQ(w.whole->preview().number, 50) << "the number in force beside a refusal";
    EXPECT_FALSE(w.whole->held().refusal) << "the typing has not ended";
    QTest::keyClick(w.whole, Qt::Key_Backspace);
    QTest::keyClick(w.whole, Qt::Key_Return);
    EXPECT_EQ(w.whole->value(), 45);
    EXPECT_EQ(held.count(), 1);
    // A typing forgotten: the preview reads the number in force again.
    QTest::keyClicks(w.whole, QStringLiteral("7"));
    EXPECT_EQ(w.whole->preview().number, 7);
    const int cues = previewed.count();
    forget_typing_below(&w.window);
    EXPECT_EQ(w.whole->preview().number, 45);
    EXPECT_GT(previewed.count(), cues);

    w.decimal->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.decimal, QStringLiteral("7.5"));
    EXPECT_EQ(w.decimal->preview().number, 7.5);
    EXPECT_EQ(w.decimal->value(), 3.0);
    take_value(w.decimal, 3.0);
    EXPECT_EQ(w.decimal->cleanText(), QStringLiteral("3.0")) << "a value set at the number in force";
    EXPECT_EQ(w.decimal->preview().number, 3.0);
    set_language_code(QStringLiteral("tr"));
}

// The least value standing for "none": shown empty, an empty text taken as
// it; a text the box cannot take is refused and kept as any other.
TEST(NumberBox, TheLeastValueCanShowEmptyForNone) {
    BoxWindow w;
    w.whole->least_shows_empty(SourceText(QStringLiteral("Min Fiyat")));
    take_value(w.whole, 0);
    w.show();
    EXPECT_EQ(w.whole->cleanText(), QString());
    EXPECT_EQ(edit_of(w.whole)->placeholderText(), render(SourceText(QStringLiteral("Min Fiyat"))));
    w.whole->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.whole, QStringLiteral("30"));
    QTest::keyClick(w.whole, Qt::Key_Return);
    EXPECT_EQ(w.whole->value(), 30);
    QTest::keyClick(w.whole, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.whole, Qt::Key_Backspace);
    EXPECT_EQ(w.whole->preview().number, 0);
    EXPECT_FALSE(w.whole->preview().refusal);
    QTest::keyClick(w.whole, Qt::Key_Return);
    EXPECT_EQ(w.whole->value(), 0);
    EXPECT_EQ(w.whole->cleanText(), QString());
    QTest::keyClicks(w.whole, QStringLiteral("-3"));
    QTest::keyClick(w.whole, Qt::Key_Tab);
    EXPECT_EQ(refused_typing(w.whole), QStringLiteral("-3"));
    w.window.hide();
    w.window.show();
    settle();
    EXPECT_EQ(w.whole->cleanText(), QStringLiteral("-3")) << "kept over the empty text";
    EXPECT_EQ(w.whole->value(), 0);
}

// A dialog closed as a cancel and a pop-up closed any way but by what it
// applies forget what was typed before the close could take it; a confirm
// takes it.
TEST(NumberBox, ACancelForgetsWhatWasTypedBeforeTheCloseTakesIt) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        NumberDialog d;
        auto* box = new NumberBox(&d);
        box->setRange(0, 100);
        take_value(box, 50);
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, QStringLiteral("45"));
        if (confirm) d.accept();
        else QTest::keyClick(box, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(box->value(), confirm ? 45 : 50);
    }
    QMenu menu;
    auto* box = new NumberBox(&menu);
    box->setRange(0, 100);
    take_value(box, 50);
    forget_typing_on_close(&menu);
    menu.show();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("45"));
    menu.close();
    settle();
    EXPECT_EQ(box->value(), 50);
}
