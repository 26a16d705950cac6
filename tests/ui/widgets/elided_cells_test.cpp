// Cells sharing their table's width: an elided cell shows its whole text in
// a tool tip, a cell shown whole or with a tip of its own keeps its own,
// in either layout direction. A server's text in a label or a button: cut
// to its bound, its whole in the tip.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>

#include "core/text.h"
#include "tests/ui/scoped_language.h"
#include "tests/ui/window_fixture.h"
#include "ui/outside_tip.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

const QString LONG = QStringLiteral("Store in the storage automatically the items of this list");

// A label and a button holding a server's name among our words: the name
// cut to the bound given, the whole line in the tip (the name escaped
// where it looks like markup); shown whole again, the tip it set goes and
// a tip of the widget's own stays. The words around follow the language.
TEST(ElidedCells, AnOutsideLineIsCutToItsBoundWithItsWholeInTheTip) {
    ScopedLanguage language;
    set_language_code(QStringLiteral("tr"));
    const QString name = QStringLiteral("<b>Ayla</b>") + QString(60, u'W');
    const auto line = [](const QString& n) { return SourceText(QStringLiteral("📩 Gelen Takas İsteği: {1}"), {plain(n)}); };
    QWidget top;
    auto* label = new QLabel(&top);
    auto* button = new QPushButton(&top);
    for (QWidget* w : std::initializer_list<QWidget*>{label, button}) {
        SCOPED_TRACE(w->metaObject()->className());
        set_outside_line(w, line(name), 20);
        const QString shown = label == w ? label->text() : button->text();
        EXPECT_EQ(shown, QStringLiteral("📩 Gelen Takas İsteği: ") + text::shown_line(name, 20));
        if (w == label) EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(w->toolTip().contains(name.toHtmlEscaped())) << w->toolTip().toStdString();
        EXPECT_FALSE(w->toolTip().contains(QStringLiteral("<b>A"))) << w->toolTip().toStdString();
        // The reader's language: our words translated, the name as it was.
        apply_language(&top, QStringLiteral("en"));
        const QString english = label == w ? label->text() : button->text();
        EXPECT_EQ(english, QStringLiteral("📩 Incoming Trade Request: ") + text::shown_line(name, 20));
        EXPECT_TRUE(w->toolTip().startsWith(QStringLiteral("<p")) && w->toolTip().contains(QStringLiteral("Incoming")))
            << w->toolTip().toStdString();
        apply_language(&top, QStringLiteral("tr"));
        // Whole again: no tip.
        set_outside_line(w, line(QStringLiteral("Ayla")), 20);
        EXPECT_TRUE(w->toolTip().isEmpty()) << w->toolTip().toStdString();
        // A tip of the widget's own is not set_outside_line's to take.
        set_source_text(w, SourceText(QStringLiteral("İptal")), TextRole::ToolTip);
        set_outside_line(w, line(QStringLiteral("Kaan")), 20);
        EXPECT_EQ(w->toolTip(), QStringLiteral("İptal"));
    }
}

TEST(ElidedCells, AnElidedCellShowsItsWholeTextInItsTip) {
    struct Case {
        const char* name;
        QString text;
        QString own_tip;
        QString want;  // the tip shown; empty: the elided-cell tip stays out
    };
    const Case cases[] = {
        {"elided", LONG, {}, LONG},
        {"whole", QStringLiteral("Wolf"), {}, {}},
        {"its own tip", LONG, QStringLiteral("Kept apart"), {}},
        {"empty", {}, {}, {}},
    };
    ScopedLanguage language;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " rtl " << (direction == Qt::RightToLeft));
            QTableWidget t(1, 2);
            t.horizontalHeader()->resizeSection(0, 80);
            auto* it = new QTableWidgetItem(c.text);
            if (!c.own_tip.isEmpty()) it->setToolTip(c.own_tip);
            t.setItem(0, 0, it);
            t.resize(400, 200);
            tip_all_elided_cells(&t);
            tip_all_elided_cells(&t);  // once per view
            t.show();
            drain();
            const QPoint at = t.visualRect(t.model()->index(0, 0)).center();
            EXPECT_EQ(elided_cell_text(&t, at), c.want);
            QHelpEvent tip(QEvent::ToolTip, at, t.viewport()->mapToGlobal(at));
            QApplication::sendEvent(t.viewport(), &tip);
            const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
            // The whole text escaped: a tip reads text that looks like
            // markup as markup.
            EXPECT_EQ(shown, c.want.isEmpty() ? c.own_tip : plain_tip(c.want));
            QToolTip::hideText();
            drain();
            // Past the last row: nothing.
            EXPECT_EQ(elided_cell_text(&t, QPoint(at.x(), t.viewport()->height() - 2)), QString());
        }
    }
}

// A server's name in a cell: the tip shows it as one plain line, cut to a
// tip's bound, so an override cannot turn the tip nor a 100 kB name fill
// the screen.
TEST(ElidedCells, AHostileNameShowsAsOnePlainLineCutToTheTipsBound) {
    const QString huge = QString(u'\u202E') + QString(100000, u'x') + QString(u'\u2028') + QStringLiteral("y");
    QTableWidget t(1, 1);
    t.setItem(0, 0, new QTableWidgetItem(huge));
    t.horizontalHeader()->resizeSection(0, 80);
    t.resize(400, 200);
    t.show();
    drain();
    const QString tip = elided_cell_text(&t, t.visualRect(t.model()->index(0, 0)).center());
    EXPECT_EQ(tip.size(), text::SHOWN_TIP_CHARS + 1);
    EXPECT_TRUE(tip.endsWith(QChar(0x2026)));
    EXPECT_FALSE(tip.contains(QChar(0x202E)));
    EXPECT_FALSE(tip.contains(QChar(0x2028)));
}

// The column given room again, the same cell reads whole: no tip.
TEST(ElidedCells, AWiderColumnDropsTheTip) {
    QTableWidget t(1, 1);
    t.setItem(0, 0, new QTableWidgetItem(LONG));
    t.horizontalHeader()->resizeSection(0, 60);
    t.resize(900, 200);
    t.show();
    drain();
    const auto at = [&] { return t.visualRect(t.model()->index(0, 0)).center(); };
    EXPECT_EQ(elided_cell_text(&t, at()), LONG);
    t.horizontalHeader()->resizeSection(0, t.fontMetrics().horizontalAdvance(LONG) + 40);
    drain();
    EXPECT_EQ(elided_cell_text(&t, at()), QString());
}

}  // namespace
