#include <gtest/gtest.h>

#include "core/theme/theme_rewrite.h"

using namespace orvex;

namespace {

struct Case {
    const char* in;
    const char* out;
};

}  // namespace

TEST(ThemeRewrite, InlineSheets) {
    const Case cases[] = {
        {"", ""},
        // Bare declarations only.
        {"background-color: #0A0D14; color: #E2E8F0;", "background-color:#FFFFFF; color:#0F172A;"},
        // A vivid bare list keeps its text colour.
        {"background: #22C55E; color: #FFFFFF", "background:#22C55E; color:#FFFFFF"},
        // Blocks: selectors, the blank after "{" and the text between blocks stay.
        {"QFrame { background: #0E121C; border: 1px solid #1E293B; }\nQLabel { color: #94A3B8 }",
         "QFrame { background:#F8FAFC; border:1px solid #CBD5E1; }\nQLabel { color:#475569 }"},
        // Bare declarations before the first block, up to the last ";" before "{".
        {"color: #E2E8F0; QLabel#x { color: #CBD5E1; }", "color:#0F172A; QLabel#x { color:#334155; }"},
        // No ";" before the first "{": the text before it is the selector and stays.
        {"color: #E2E8F0 QLabel { color: #CBD5E1; }", "color: #E2E8F0 QLabel { color:#334155; }"},
        // A leading "{" block has no selector: not matched, left alone; later blocks converted.
        {"{ color: #E2E8F0; } QLabel { color: #CBD5E1; }", "{ color: #E2E8F0; } QLabel { color:#334155; }"},
        // Declarations after the last "}" are left alone.
        {"QLabel { color: #CBD5E1; } color: #E2E8F0;", "QLabel { color:#334155; } color: #E2E8F0;"},
        // A vivid push-button block without a text colour gets white text.
        {"QPushButton { background-color: #059669; border: 1px solid #10B981; }",
         "QPushButton { background-color:#059669; border:1px solid #10B981; color: #FFFFFF; }"},
        // ... and keeps its own text colour when it has one, unconverted.
        {"QPushButton { background-color: #059669; color: #E2E8F0; }",
         "QPushButton { background-color:#059669; color:#E2E8F0; }"},
        // Trailing blanks go; a missing final ";" is added first.
        {"QPushButton:hover { background: #DC2626 }", "QPushButton:hover { background:#DC2626; color: #FFFFFF; }"},
        {"QPushButton { background: #DC2626;   \n }", "QPushButton { background:#DC2626; color: #FFFFFF; }"},
        // Non-text "color" properties do not count as a text colour.
        {"QPushButton { background-color: #DC2626; border-color: #EF4444; selection-color: #FFF; }",
         "QPushButton { background-color:#DC2626; border-color:#EF4444; selection-color:#FFF; color: #FFFFFF; }"},
        // A text colour in capitals or with blanks before its colon counts.
        {"QPushButton { background: #DC2626; COLOR: #FEF3C7; }",
         "QPushButton { background:#DC2626; COLOR:#FEF3C7; }"},
        {"QPushButton { background: #DC2626; color : #fff }", "QPushButton { background:#DC2626; color:#FFFFFF }"},
        // "QPushButton" counts anywhere in the selector text, comments included,
        // and only in that letter case.
        {"QLabel { color: #fff; } /* QPushButton */ QWidget { background: #16A34A; }",
         "QLabel { color:#0F172A; } /* QPushButton */ QWidget { background:#16A34A; color: #FFFFFF; }"},
        {"qpushbutton { background: #16A34A; }", "qpushbutton { background:#16A34A; }"},
        // A dark, non-vivid push button is simply converted.
        {"QPushButton { background: #131924; color: #E2E8F0; }",
         "QPushButton { background:#F8FAFC; color:#0F172A; }"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(_transform_dark_qss_to_light(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ThemeRewrite, RichText) {
    const Case cases[] = {
        {"", ""},
        {"plain words", "plain words"},
        {"<span style='color:#E2E8F0'>x</span>", "<span style='color:#0F172A'>x</span>"},
        // Three digits come back as six upper-case digits; blanks around the colon stay.
        {"<b style=\"color : #fff\">x</b>", "<b style=\"color : #0F172A\">x</b>"},
        {"<span style='COLOR:#facc15;'>gold</span>", "<span style='COLOR:#665203;'>gold</span>"},
        // Backgrounds are mapped as text colours too.
        {"<td style='background-color:#FFFFFF'>", "<td style='background-color:#0F172A'>"},
        // Four- and eight-digit colours, rgb(), names and "=" attributes stay.
        {"<span style='color:#ffff'>a</span><span style='color:#FFFFFFFF'>b</span>",
         "<span style='color:#ffff'>a</span><span style='color:#FFFFFFFF'>b</span>"},
        {"<span style='color: rgb(226, 232, 240)'>x</span>", "<span style='color: rgb(226, 232, 240)'>x</span>"},
        {"<span style='color: white'>x</span>", "<span style='color: white'>x</span>"},
        {"<font color=#E2E8F0>x</font>", "<font color=#E2E8F0>x</font>"},
        // Several colours in one fragment.
        {"<span style='color:#4ADE80'>+</span> <span style='color:#38BDF8'>i</span>",
         "<span style='color:#11622F'>+</span> <span style='color:#04597F'>i</span>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(_transform_html_text_to_light(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}
