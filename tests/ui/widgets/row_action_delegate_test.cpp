// The drawn action column: clicks and keys act like the buttons it
// replaces, disabled cells do nothing, no widget is made per row, and the
// painted look follows a theme switch.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <vector>

#include "core/i18n/i18n.h"
#include "tests/ui/row_action_cells.h"
#include "ui/theme.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// A panel-coloured look: the light theme converts it (vivid looks keep
// their colour in both).
constexpr const char* SLATE_SHEET = "QPushButton { background:#1E293B; border:1px solid #334155; color:#E2E8F0; }";

// A table of `rows` rows: column 0 a name, column 1 one button a row (row
// 2 disabled), column 2 two fixed buttons (the second off on odd rows).
class RowActionTest : public ::testing::Test {
protected:
    explicit RowActionTest(int rows = 4) : table(rows, 3) {
        set_language_code("tr");
        single = new RowActionDelegate(&table, 1);
        single->add_look(QStringLiteral("slate"), QString::fromLatin1(SLATE_SHEET));
        pair = new RowActionDelegate(&table, 2, {{SourceText("✅ Kabul"), {}}, {SourceText("❌ Reddet"), QStringLiteral("slate")}});
        QObject::connect(single, &RowActionDelegate::triggered, [this](int row, int b) { hits.push_back({1, row, b}); });
        QObject::connect(pair, &RowActionDelegate::triggered, [this](int row, int b) { hits.push_back({2, row, b}); });
        for (int r = 0; r < rows; ++r) fill(r);
        table.resize(500, 300);
        table.setColumnWidth(1, 120);
        table.setColumnWidth(2, 200);
    }
    void fill(int r) {
        table.setItem(r, 0, new QTableWidgetItem(QStringLiteral("P%1").arg(r)));
        set_row_action(&table, r, 1, SourceText("✕ İptal"), r != 2, QStringLiteral("slate"));
        set_row_actions(&table, r, 2, r % 2 ? 0b01U : 0b11U);
    }
    struct Hit {
        int column, row, button;
        bool operator==(const Hit&) const = default;
    };
    QTableWidget table;
    RowActionDelegate* single = nullptr;
    RowActionDelegate* pair = nullptr;
    std::vector<Hit> hits;
};

}  // namespace

TEST_F(RowActionTest, ClicksAndKeysActOnEnabledButtonsOnly) {
    struct Case {
        const char* what;
        int row, column, button;
        bool by_key;
        Qt::Key key;
        bool acts;
    };
    const Case cases[] = {
        {"click", 0, 1, 0, false, Qt::Key_unknown, true},
        {"click on a disabled cell", 2, 1, 0, false, Qt::Key_unknown, false},
        {"space", 1, 1, 0, true, Qt::Key_Space, true},
        {"enter", 3, 1, 0, true, Qt::Key_Enter, true},
        {"return on a disabled cell", 2, 1, 0, true, Qt::Key_Return, false},
        {"click the second of two", 0, 2, 1, false, Qt::Key_unknown, true},
        {"click a disabled second", 1, 2, 1, false, Qt::Key_unknown, false},
        {"right then space", 0, 2, 1, true, Qt::Key_Space, true},
        {"space on the first of two", 1, 2, 0, true, Qt::Key_Space, true},
    };
    for (const Case& c : cases) {
        hits.clear();
        if (c.by_key)
            key_row_action(&table, c.row, c.column, c.button, c.key);
        else
            click_row_action(&table, c.row, c.column, c.button);
        const std::vector<Hit> want = c.acts ? std::vector<Hit>{{c.column, c.row, c.button}} : std::vector<Hit>{};
        EXPECT_EQ(hits, want) << c.what;
    }
}

TEST_F(RowActionTest, APressReleasedElsewhereDoesNothingAndOtherCellsKeepTheirClicks) {
    const QModelIndex a = table.model()->index(0, 1);
    const QModelIndex b = table.model()->index(1, 1);
    const QPoint on_a = single->button_rect(table.visualRect(a), a, 0).center();
    const QPoint on_b = single->button_rect(table.visualRect(b), b, 0).center();
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, on_a);
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, on_b);
    EXPECT_TRUE(hits.empty());
    // A click on a name cell selects its row as before.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(3, 0)).center());
    EXPECT_EQ(table.currentRow(), 3);
    EXPECT_TRUE(hits.empty());
    // Left and Right past a cell's edge move the current cell as usual.
    table.setCurrentCell(0, 1);
    QTest::keyClick(&table, Qt::Key_Right);
    EXPECT_EQ(table.currentColumn(), 2);
}

TEST_F(RowActionTest, CaptionsFollowTheLanguageAndNoWidgetIsMadePerRow) {
    table.setRowCount(2000);
    for (int r = 0; r < 2000; ++r) fill(r);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    table.scrollToBottom();
    QApplication::processEvents();
    // Only the hidden look buttons, one a look of each delegate (the plain
    // one and "slate"), never a button a row.
    const QList<QPushButton*> buttons = table.findChildren<QPushButton*>();
    EXPECT_LE(buttons.size(), 4);
    for (const QPushButton* b : buttons) EXPECT_FALSE(b->isVisible());

    EXPECT_EQ(row_action_text(&table, 0, 1), "✕ İptal");
    EXPECT_EQ(row_action_text(&table, 0, 2, 1), "❌ Reddet");
    apply_language(&table, QStringLiteral("en"));
    EXPECT_EQ(row_action_text(&table, 0, 1), orvex::tr(QStringLiteral("✕ İptal"), QStringLiteral("en")));
    EXPECT_EQ(row_action_text(&table, 0, 2, 1), orvex::tr(QStringLiteral("❌ Reddet"), QStringLiteral("en")));
    EXPECT_NE(row_action_text(&table, 0, 2, 1), "❌ Reddet");
    apply_language(&table, QStringLiteral("tr"));
}

TEST_F(RowActionTest, ThePaintedButtonFollowsAThemeSwitch) {
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QModelIndex i = table.model()->index(0, 1);
    const QRect r = single->button_rect(table.visualRect(i), i, 0);
    // A pixel of the button's face, clear of its border and caption.
    const QPoint face = r.topLeft() + QPoint(3, r.height() / 2);
    auto face_colour = [&] { return table.viewport()->grab().toImage().pixelColor(face); };
    const QColor dark = face_colour();
    EXPECT_EQ(dark, QColor("#1E293B"));
    apply_app_theme(nullptr, &table, QStringLiteral("light"));
    QApplication::processEvents();
    const QColor light = face_colour();
    EXPECT_NE(light, dark);
    EXPECT_GT(light.lightness(), dark.lightness());
    apply_app_theme(nullptr, &table, QStringLiteral("dark"));
    QApplication::processEvents();
    EXPECT_EQ(face_colour(), dark);
}
