// The shop pages' card grid offscreen, over catalogues far larger than a
// screen: a rebuild places the rows in view plus a margin, scrolling places
// the rest, cards made once are reused by later rebuilds, and the chosen look
// and the search hold for entries beyond the first screen; a view too
// narrow for three cards to a row holds fewer and never scrolls sideways.
// Also the price line's cut at its currency symbols.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <memory>

#include "tests/ui/layout_check.h"
#include "ui/tabs/shop/shop_cards.h"
#include "ui/tabs/shop/shop_page_parts.h"

using namespace orvex;
using orvex::shop::ShopEntry;
using orvex::shop::ShopGrid;

namespace {

class ShopGridTest : public ::testing::Test {
protected:
    void make(int entries) {
        for (int i = 0; i < entries; ++i) {
            ShopEntry e;
            e.kind = QStringLiteral("item");
            e.id = QStringLiteral("it_%1").arg(i);
            e.name = QStringLiteral("Item %1").arg(i);
            e.price = 10 + i;
            all.push_back(std::move(e));
        }
        window.resize(900, 600);
        auto [area, layout] = shop_ui::grid_area(&window);
        scroll = area;
        scroll->setGeometry(0, 0, 900, 600);
        grid = std::make_unique<ShopGrid>(
            layout, shop::Currency{QStringLiteral("💎"), QStringLiteral("Silk"), QStringLiteral("#38BDF8")},
            [this] {
                std::vector<ShopEntry> out;
                for (const ShopEntry& e : all)
                    if (e.name.contains(search, Qt::CaseInsensitive)) out.push_back(e);
                return out;
            },
            [this]() -> const std::optional<ShopEntry>& { return selected; },
            [this](const ShopEntry& e) {
                const std::optional<ShopEntry> before = selected;
                selected = e;
                grid->restyle(before);
            },
            nullptr);
        window.show();
        QApplication::processEvents();
        grid->rebuild();
        QApplication::processEvents();
    }

    // Scrolls to the end until every passing entry has its card (bounded).
    void scroll_to_end() {
        QScrollBar* bar = scroll->verticalScrollBar();
        for (int i = 0; i < 300 && grid->cards().size() < grid->passing_count(); ++i) {
            bar->setValue(bar->maximum());
            QApplication::processEvents();
        }
    }

    QWidget window;
    QScrollArea* scroll = nullptr;
    std::unique_ptr<ShopGrid> grid;
    std::vector<ShopEntry> all;
    QString search;
    std::optional<ShopEntry> selected;
};

TEST_F(ShopGridTest, ARebuildPlacesTheRowsInViewAndScrollingPlacesTheRest) {
    make(10000);
    const std::size_t first = grid->cards().size();
    EXPECT_EQ(grid->passing_count(), 10000u);
    EXPECT_GE(first, std::size_t(3 * (600 / ShopGrid::ROW_PX)));  // at least the rows in view
    EXPECT_LE(first, std::size_t(ShopGrid::FIRST_CARDS + 3 * (ShopGrid::MARGIN_ROWS + 1)));
    EXPECT_EQ(grid->cards_made(), int(first));
    // Three to a row, in the entries' order.
    for (std::size_t i : {std::size_t(0), std::size_t(4), first - 1}) {
        int row = -1, col = -1, span = 0;
        grid->layout()->getItemPosition(grid->layout()->indexOf(grid->cards()[i]), &row, &col, &span, &span);
        EXPECT_EQ(row, int(i / 3)) << i;
        EXPECT_EQ(col, int(i % 3)) << i;
        EXPECT_EQ(grid->cards()[i]->entry().id, all[i].id);
    }
    // Scrolling to the end of what is placed places more.
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_GT(grid->cards().size(), first);
    EXPECT_LT(grid->cards().size(), 10000u);
}

TEST_F(ShopGridTest, RebuildsReuseTheirCardsAndHideTheSpareOnes) {
    make(600);
    scroll_to_end();
    ASSERT_EQ(grid->cards().size(), 600u);
    EXPECT_EQ(grid->cards().back()->entry().id, QStringLiteral("it_599"));
    const int made = grid->cards_made();

    // Another search shows other entries in the same widgets, from the top.
    search = QStringLiteral("item 1");
    grid->rebuild();
    QApplication::processEvents();
    EXPECT_EQ(grid->cards_made(), made);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    ASSERT_GE(grid->cards().size(), 3u);
    EXPECT_EQ(grid->cards()[0]->entry().id, QStringLiteral("it_1"));
    EXPECT_EQ(grid->cards()[1]->entry().id, QStringLiteral("it_10"));

    search = QStringLiteral("ITEM 59");  // it_59, it_590 .. it_599
    grid->rebuild();
    QApplication::processEvents();
    ASSERT_EQ(grid->cards().size(), 11u);
    EXPECT_EQ(grid->cards().back()->entry().id, QStringLiteral("it_599"));
    EXPECT_EQ(grid->cards_made(), made);
    for (QWidget* w : grid->layout()->parentWidget()->findChildren<shop::ShopCard*>(Qt::FindDirectChildrenOnly)) {
        const bool in_use = std::find(grid->cards().begin(), grid->cards().end(), w) != grid->cards().end();
        EXPECT_EQ(w->isVisible(), in_use);
    }

    // A pool grown by a long scroll gives back what a screen does not use.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(grid->layout()->parentWidget()->findChildren<shop::ShopCard*>(Qt::FindDirectChildrenOnly).size(),
              qsizetype(2 * ShopGrid::FIRST_CARDS));
}

TEST_F(ShopGridTest, TheChosenLookHoldsForCardsPlacedLater) {
    make(600);
    selected = all[500];
    grid->rebuild();
    for (shop::ShopCard* c : grid->cards()) EXPECT_FALSE(c->chosen());
    scroll_to_end();
    ASSERT_EQ(grid->cards().size(), 600u);
    for (std::size_t i = 0; i < grid->cards().size(); ++i) EXPECT_EQ(grid->cards()[i]->chosen(), i == 500) << i;
    // A press on a reused card chooses what that card shows now.
    search = QStringLiteral("item 7");
    grid->rebuild();
    ASSERT_FALSE(grid->cards().empty());
    QTest::mouseClick(grid->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id, QStringLiteral("it_7"));
    EXPECT_TRUE(grid->cards()[0]->chosen());
}

// Cards to a row follow the view's width, at most three and at least one;
// the cards are placed again in entry order and the rows now in view get
// theirs.
TEST_F(ShopGridTest, ANarrowViewHoldsFewerCardsToARowAndNoneScrollsSideways) {
    make(200);
    const auto position = [this](std::size_t i) {
        int row = -1, col = -1, span = 0;
        grid->layout()->getItemPosition(grid->layout()->indexOf(grid->cards()[i]), &row, &col, &span, &span);
        return std::pair{row, col};
    };
    // Three cards need 8 + 3 x 218 + 2 x 8 + 8 = 686 beside the vertical
    // bar and the frame; two 460; one 234.
    const struct {
        int width;
        int columns;
    } cases[] = {{900, 3}, {480, 2}, {300, 1}, {900, 3}, {720, 3}, {680, 2}};
    for (const auto& c : cases) {
        scroll->setGeometry(0, 0, c.width, 600);
        QApplication::processEvents();
        EXPECT_EQ(grid->columns(), c.columns) << c.width;
        EXPECT_TRUE(test::sideways_scrolls(scroll).empty()) << c.width;
        ASSERT_GE(grid->cards().size(), std::size_t(c.columns * (600 / ShopGrid::ROW_PX))) << c.width;
        for (std::size_t i = 0; i < grid->cards().size(); ++i) {
            ASSERT_EQ(position(i), std::pair(int(i) / c.columns, int(i) % c.columns)) << c.width << " card " << i;
            EXPECT_EQ(grid->cards()[i]->entry().id, all[i].id);
        }
    }
    // Fewer columns, more rows: scrolling still places the rest.
    scroll->setGeometry(0, 0, 300, 600);
    QApplication::processEvents();
    scroll_to_end();
    EXPECT_EQ(grid->cards().size(), 200u);
    EXPECT_EQ(position(199), std::pair(199, 0));
}

TEST(ShopPriceLine, CutsAtItsCurrencySymbols) {
    using shop::TextPart;
    const std::vector<QString> syms{QStringLiteral("💰"), QStringLiteral("🏅"), QString()};
    struct Case {
        const char* name;
        QString text;
        std::vector<TextPart> parts;
    };
    const std::vector<Case> cases{
        {"plain price", QStringLiteral("💰 2,500 Gold"), {{true, QStringLiteral("💰")}, {false, QStringLiteral(" 2,500 Gold")}}},
        {"both currencies",
         QStringLiteral("💰 10 + 🏅 5 Coin"),
         {{true, QStringLiteral("💰")}, {false, QStringLiteral(" 10 + ")}, {true, QStringLiteral("🏅")}, {false, QStringLiteral(" 5 Coin")}}},
        {"no symbol", QStringLiteral("free"), {{false, QStringLiteral("free")}}},
        {"symbols side by side", QStringLiteral("🏅🏅x"), {{true, QStringLiteral("🏅")}, {true, QStringLiteral("🏅")}, {false, QStringLiteral("x")}}},
        {"another emoji stays text", QStringLiteral("💎 3"), {{false, QStringLiteral("💎 3")}}},
        {"empty", QString(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(shop::split_symbols(c.text, syms), c.parts) << c.name;
    EXPECT_FALSE(shop::symbol_pixmap(QStringLiteral("💰"), 13).isNull());
    EXPECT_TRUE(shop::symbol_pixmap(QString(), 13).isNull());
}

}  // namespace
