/*
 * Reduces the dark and light style sheet texts to ordered lists of rules, then checks them against
 * each other and against pinned values. The checks on text go through parse(), whose Sheet keeps
 * rules and declarations in source order, so both lookup by selector and position in the sheet can
 * be tested. The last test skips that parser: it hands both texts to Qt itself and collects the
 * messages Qt logs, so it needs a live QApplication behind qApp.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstring>

#include "ui/theme.h"

using namespace orvex;

namespace {

struct Decl {
    QString name;
    QString value;
};
// One block of the sheet. A comma-separated selector list stays a single string, so "QTableWidget,
// QTableView" is one rule and is not found by asking for "QTableWidget".
struct Rule {
    QString selector;
    QList<Decl> decls;
};
struct Sheet {
    // Number of section banner comments, not of rules.
    int sections = 0;
    QList<Rule> rules;

    // Matches the whole selector text and returns the first hit, or null. The pointer refers into
    // rules, so it is valid only while this Sheet lives and its list is unchanged.
    const Rule* rule(const QString& selector) const {
        for (const Rule& r : rules)
            if (r.selector == selector) return &r;
        return nullptr;
    }
    // Absence comes back as a marker string rather than an empty one, so a test can expect a
    // missing rule or declaration just as it expects a colour.
    QString value(const QString& selector, const QString& name) const {
        const Rule* r = rule(selector);
        if (!r) return QStringLiteral("<no rule>");
        QString v = QStringLiteral("<no declaration>");
        for (const Decl& d : r->decls)
            if (d.name == name) v = d.value;  // the later declaration wins
        return v;
    }
};

// Handles flat sheets only: braces may not nest, and a value may not contain a semicolon or a
// brace.
Sheet parse(const char* text) {
    Sheet sheet;
    QString s = QString::fromUtf8(text);
    // The banners are comments, so they have to be counted before the next step strips them.
    sheet.sections = static_cast<int>(s.count(QStringLiteral("/* ---- ")));
    // The lazy match ends at the nearest comment close; a greedy one would swallow the rules
    // between the first and last comments. The option lets a comment span several lines.
    s.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral(R"(([^{}]+)\{([^{}]*)\})")).globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Rule rule;
        // Collapses line breaks and runs of spaces, so a selector list spread over several lines
        // still equals the one-line constants below.
        rule.selector = m.captured(1).simplified();
        for (const QString& chunk : m.captured(2).split(u';', Qt::SkipEmptyParts)) {
            const QString d = chunk.trimmed();
            // The line break after a block's last semicolon is a chunk too. It is not empty until
            // trimmed, so SkipEmptyParts lets it through.
            if (d.isEmpty()) continue;
            // Only the first colon separates name from value; later ones, as in a resource path,
            // stay in the value.
            const qsizetype colon = d.indexOf(u':');
            rule.decls.append({d.left(colon).trimmed(), d.mid(colon + 1).trimmed()});
        }
        sheet.rules.append(rule);
    }
    return sheet;
}

// Full selector lists as rule() must see them. The light sheet styles tree views in the same rule
// as tables, the dark one does not.
const QString TABLES_DARK = QStringLiteral("QTableWidget, QTableView");
const QString TABLES_LIGHT = QStringLiteral("QTableWidget, QTableView, QTreeWidget, QTreeView");
const QString OFF_TABLES_DARK = QStringLiteral("QTableWidget:disabled, QTableView:disabled");
const QString OFF_TABLES_LIGHT =
    QStringLiteral("QTableWidget:disabled, QTableView:disabled, QTreeWidget:disabled, QTreeView:disabled");

// The value with every hex colour and the look's name in an image blanked:
// what is left must agree between the sheets.
QString without_colours(QString v) {
    v.replace(QRegularExpression(QStringLiteral("_(dark|light)_")), QStringLiteral("_look_"));
    // "1px solid #10B981" becomes "1px solid #", so width and line style are still compared. Named
    // colours are not blanked and must match literally.
    return v.replace(QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{6}")), QStringLiteral("#"));
}

}  // namespace

TEST(ThemeSheets, AliasesNameTheTwoTexts) {
    EXPECT_STREQ(KELDANE_THEME, KELD_DARK_THEME);
    EXPECT_STREQ(DARK_THEME, KELD_DARK_THEME);
    EXPECT_STREQ(SLATE_THEME, KELD_DARK_THEME);
    EXPECT_STREQ(LIGHT_THEME, KELD_LIGHT_THEME);
    EXPECT_STREQ(KELD_SILVER_THEME, KELD_LIGHT_THEME);
    // Guards the checks above: if both texts were the same, they could not tell the two looks
    // apart.
    EXPECT_STRNE(KELD_DARK_THEME, KELD_LIGHT_THEME);
}

TEST(ThemeSheets, SameRulesInTheSameOrderBarTheThreeKnownDifferences) {
    const Sheet dark = parse(KELD_DARK_THEME);
    const Sheet light = parse(KELD_LIGHT_THEME);
    EXPECT_EQ(dark.sections, 20);
    EXPECT_EQ(light.sections, 20);
    // The counts are asserted, not just expected, because the loop below indexes the light rules
    // while counting the dark ones.
    ASSERT_EQ(dark.rules.size(), 86);
    ASSERT_EQ(light.rules.size(), 87);

    // Index into the light rules. It equals di until the light QLabel rule is skipped and runs one
    // ahead after that, which accounts for 87 rules against 86.
    int li = 0;
    for (int di = 0; di < dark.rules.size(); ++di, ++li) {
        const Rule& d = dark.rules[di];
        if (light.rules[li].selector == u"QLabel") {
            EXPECT_EQ(dark.rules[di - 1].selector, "QDialog");  // the light sheet's extra rule follows QDialog
            ++li;
        }
        const Rule& l = light.rules[li];
        if (d.selector == TABLES_DARK) {
            EXPECT_EQ(l.selector, TABLES_LIGHT);
        } else if (d.selector == OFF_TABLES_DARK) {
            EXPECT_EQ(l.selector, OFF_TABLES_LIGHT);
        } else {
            EXPECT_EQ(l.selector, d.selector);
        }

        const QList<Decl> ld = l.decls;
        QList<Decl> dd = d.decls;
        // The dark rule has a second declaration that the light one lacks. It is dropped from the
        // copy so the rest still pair up by position.
        if (d.selector == u"QComboBox:focus") {
            ASSERT_EQ(dd.size(), 2);
            EXPECT_EQ(dd[1].name, "background-color");
            dd.removeAt(1);
        }
        ASSERT_EQ(dd.size(), ld.size()) << d.selector.toStdString();
        for (int k = 0; k < dd.size(); ++k) {
            EXPECT_EQ(dd[k].name, ld[k].name) << d.selector.toStdString();
            // Accepted differences in value: weight 500 against 600 in any rule, and padding 4px
            // against 5px in the header section only.
            const bool weight_or_padding =
                (dd[k].name == u"font-weight" && dd[k].value == u"500" && ld[k].value == u"600") ||
                (d.selector == u"QHeaderView::section" && dd[k].name == u"padding" && dd[k].value == u"4px" &&
                 ld[k].value == u"5px");
            if (!weight_or_padding) {
                EXPECT_EQ(without_colours(dd[k].value), without_colours(ld[k].value))
                    << d.selector.toStdString() << " " << dd[k].name.toStdString();
            }
        }
    }
    EXPECT_EQ(light.value(QStringLiteral("QLabel"), QStringLiteral("background-color")), "transparent");
    // Both looks give alternate rows their own colour (the style's default
    // is a light grey, unreadable under the dark look's text).
    EXPECT_EQ(dark.value(TABLES_DARK, QStringLiteral("alternate-background-color")), "#0E121C");
    EXPECT_EQ(light.value(TABLES_LIGHT, QStringLiteral("alternate-background-color")), "#F8FAFC");
}

TEST(ThemeSheets, DarkSheetNeverPaintsAWhiteBackground) {
    const Sheet dark = parse(KELD_DARK_THEME);
    for (const Rule& r : dark.rules) {
        for (const Decl& d : r.decls) {
            if (d.name == u"background" || d.name == u"background-color") {
                // Changing the case first catches "#ffffff" and "White" as well. The whole value
                // is compared, not parts of it.
                EXPECT_NE(d.value.toUpper(), "#FFFFFF") << r.selector.toStdString();
                EXPECT_NE(d.value.toLower(), "white") << r.selector.toStdString();
            }
        }
    }
}

TEST(ThemeSheets, KeyDeclarations) {
    const Sheet dark = parse(KELD_DARK_THEME);
    const Sheet light = parse(KELD_LIGHT_THEME);
    // One row holds the exact text expected from each sheet, including the marker strings of
    // Sheet::value() where a sheet has no such entry.
    struct Case { const char* selector; const char* name; const char* dark; const char* light; };
    const Case cases[] = {
        {"QWidget", "background-color", "#0A0D14", "#F4F6FA"},
        {"QWidget", "font-family", "'Segoe UI', Arial, sans-serif", "'Segoe UI', Arial, sans-serif"},
        // White captions on the dark faces, a page's coloured ones included.
        {"QPushButton", "color", "#FFFFFF", "#1E293B"},
        {"QPushButton.action-btn", "color", "#FFFFFF", "#1E293B"},
        {"QPushButton:disabled", "background-color", "#0B0E16", "#F1F5F9"},
        {"QPushButton:disabled", "color", "#7C8BA1", "#5B6B82"},
        {"QPushButton:disabled", "border-color", "#161D2B", "#E2E8F0"},
        {"QPushButton.green-btn", "background-color", "#097456", "#097456"},
        {"QPushButton.green-btn", "border", "1px solid #10B981", "1px solid #097456"},
        {"QPushButton.green-btn:hover", "background-color", "#065F46", "#065F46"},
        {"QPushButton.red-btn", "background-color", "#991B1B", "#B91C1C"},
        {"QPushButton.red-btn:hover", "background-color", "#B91C1C", "#991B1B"},
        {"QMenu::item:selected", "background-color", "#1E3A8A", "#075985"},
        {"QMenu::item:disabled", "color", "#7C8BA1", "#5B6B82"},
        {"QTabBar::tab:selected", "color", "#38BDF8", "#075985"},
        {"QTabBar::tab:disabled", "color", "#7C8BA1", "#5B6B82"},
        {"QCheckBox:disabled, QRadioButton:disabled", "color", "#7C8BA1", "#5B6B82"},
        {"QPushButton.nav-btn:checked", "border-left", "3px solid #38BDF8", "3px solid #0284C7"},
        {"QToolTip", "background-color", "#0E121C", "#0F172A"},
        {"QToolTip", "color", "#F8FAFC", "#F8FAFC"},
        {"QToolTip", "border", "1px solid #1E3A8A", "1px solid #0284C7"},
        {"QComboBox:focus", "border", "1px solid #38BDF8", "1px solid #0284C7"},
        {"QComboBox:focus", "background-color", "#0A0E18", "<no declaration>"},
        {"QTabBar::tab", "border-bottom", "none", "none"},
        {"QPlainTextEdit, QTextEdit", "font-family", "'Consolas', 'Courier New', monospace",
         "'Consolas', 'Courier New', monospace"},
        {"QPlainTextEdit, QTextEdit", "color", "#38BDF8", "#0F172A"},
        {"QProgressBar#hpBar::chunk", "background-color", "#B91C1C", "#EF4444"},
        {"QProgressBar#zerkBar::chunk", "background-color", "#7E22CE", "#C084FC"},
        {"QRadioButton::indicator", "border-radius", "7px", "7px"},
        {"QPushButton.subtab-btn", "border-radius", "12px", "12px"},
        {"QScrollBar::add-line, QScrollBar::sub-line", "background", "none", "none"},
        {"QHeaderView::section", "padding", "4px", "5px"},
        {"QLabel", "background-color", "<no rule>", "transparent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dark.value(c.selector, c.name), c.dark) << c.selector << " " << c.name;
        EXPECT_EQ(light.value(c.selector, c.name), c.light) << c.selector << " " << c.name;
    }
}

// In Qt style sheets the later of two equally specific rules wins. QPushButton:disabled and
// QPushButton.green-btn are equally specific, so the class rule must come later for its colours to
// hold on a disabled button.
TEST(ThemeSheets, ClassRulesFollowTheDisabledRuleAndNavButtonsPrecedeIt) {
    for (const char* text : {KELD_DARK_THEME, KELD_LIGHT_THEME}) {
        const Sheet sheet = parse(text);
        const auto index = [&](const char* selector) {
            for (int i = 0; i < sheet.rules.size(); ++i)
                if (sheet.rules[i].selector == QLatin1String(selector)) return i;
            return -1;
        };
        const int disabled = index("QPushButton:disabled");
        // With this at zero or more, a class rule that is absent gives -1 and fails the comparison
        // below.
        ASSERT_GE(disabled, 0);
        for (const char* cls : {"QPushButton.action-btn", "QPushButton.green-btn", "QPushButton.red-btn",
                                "QPushButton.subtab-btn"})
            EXPECT_GT(index(cls), disabled) << cls;
        EXPECT_LT(index("QPushButton.nav-btn:checked"), index("QPushButton"));
        // In the tab rule the border comes before "border-bottom: none".
        const Rule* tab = sheet.rule(QStringLiteral("QTabBar::tab"));
        ASSERT_TRUE(tab);
        // The border shorthand sets all four sides, so in the opposite order it would bring the
        // bottom line back.
        EXPECT_EQ(tab->decls[2].name, "border");
        EXPECT_EQ(tab->decls[3].name, "border-bottom");
    }
}

TEST(ThemeSheets, QtParsesBothSheetsWithoutComplaint) {
    // Static because the handler must be a plain function pointer: a lambda with captures does not
    // convert to one, but it can use a static without capturing it. Cleared next, since a repeated
    // run in the same process would keep old entries.
    static QStringList warnings;
    warnings.clear();
    // Keeps messages such as "Could not parse application stylesheet"; others are dropped while
    // this handler is installed.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(u"parse", Qt::CaseInsensitive) || m.contains(u"style", Qt::CaseInsensitive)) warnings.append(m);
    });
    // The style sheet belongs to the whole application, so it is put back afterwards for tests
    // that run later in the process.
    const QString saved = qApp->styleSheet();
    for (const char* text : {KELD_DARK_THEME, KELD_LIGHT_THEME}) {
        qApp->setStyleSheet(QString::fromUtf8(text));
        QWidget w;
        auto* button = new QPushButton(QStringLiteral("x"), &w);
        // Set before the widget is polished, because the .green-btn selector is matched against
        // this property when the style is applied.
        button->setProperty("class", "green-btn");
        // Parented to w, which deletes it at the end of the pass.
        new QTableWidget(2, 2, &w);
        new QTreeWidget(&w);
        // Polishing applies the sheet, and grab() then renders the widget with its children
        // without showing a window, so drawing is exercised as well as parsing.
        w.ensurePolished();
        (void)w.grab();
    }
    qApp->setStyleSheet(saved);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}
