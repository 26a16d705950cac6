// The test program sees only the fonts of its own fontconfig file
// (tests/test_main.cpp, tests/fonts/): the set scripts/deps installs, or
// with ORVEX_TEST_FONTS=second the second set, whatever else the machine
// has. The generic families and the sheets' names resolve within the set,
// with the program's substitutions for "Segoe UI" and "Consolas".

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include "ui/theme.h"

namespace {

struct FontSet {
    QSet<QString> families;
    QString sans, mono;
};

FontSet expected_set() {
    if (qgetenv("ORVEX_TEST_FONTS") == "second")
        return {{QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Roman"), QStringLiteral("Nimbus Mono PS"),
                 QStringLiteral("Noto Sans Mono"), QStringLiteral("Droid Sans Fallback"), QStringLiteral("KacstOne"),
                 QStringLiteral("Noto Color Emoji")},
                QStringLiteral("Nimbus Sans"),
                QStringLiteral("Noto Sans Mono")};
    return {{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif"),
             QStringLiteral("KacstOne"), QStringLiteral("Noto Color Emoji")},
            QStringLiteral("DejaVu Sans"),
            QStringLiteral("DejaVu Sans Mono")};
}

// A family's name without its foundry.
QString bare(QString family) { return family.remove(QRegularExpression(QStringLiteral(R"(\s*\[[^\]]*\]$)"))); }

TEST(TestFonts, OnlyTheSetsFamiliesAreSeen) {
    const FontSet set = expected_set();
    QSet<QString> seen;
    // Qt lists a family once per foundry ("Nimbus Sans [URW ]") and adds
    // its own names for the generic families.
    static const QSet<QString> generic{QStringLiteral("Sans Serif"), QStringLiteral("Serif"),
                                       QStringLiteral("Monospace")};
    for (QString f : QFontDatabase::families()) {
        f = bare(f);
        if (!generic.contains(f)) seen.insert(f);
    }
    EXPECT_EQ(seen, set.families);
}

TEST(TestFonts, SheetsFamiliesResolveWithinTheSet) {
    const FontSet set = expected_set();
    orvex::install_font_substitutions();  // as the program's start-up does
    // (sheet, family drawn): a name missing from the set falls to the
    // sheet's next name or to sans-serif.
    const std::pair<const char*, QString> cases[] = {
        // The console's face: the first fixed-pitch one the set has.
        {"font-family: Consolas, monospace;", bare(orvex::console_font_family())},
        {"font-family: 'Segoe UI', sans-serif;", set.sans},
        {"font-family: monospace;", set.mono},
    };
    for (const auto& [sheet, family] : cases) {
        QLabel l(QStringLiteral("MAX"));
        l.setStyleSheet(QString::fromLatin1(sheet));
        l.ensurePolished();
        EXPECT_EQ(bare(QFontInfo(l.font()).family()), family) << sheet;
    }
    EXPECT_EQ(bare(QFontInfo(QApplication::font()).family()), set.sans);
    EXPECT_TRUE(set.families.contains(bare(orvex::console_font_family())))
        << orvex::console_font_family().toStdString();
}

}  // namespace
