// The inventory's item grids are built at their sub-page's first show. In
// the real window in the shipped demo world, opened the way a user opens
// them (the sidebar's Inventory, then the Storage tab), each sub-page shows
// its cells and controls on the screen, in the language and look chosen
// before, with the gold and items of the world; a language chosen after
// rewrites them.

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <set>

#include "core/i18n/i18n.h"
#include "core/text.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tools/vavuvo_sim/shipped_world.h"
#include "ui/page_sight.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/item_slot_widget.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

constexpr double K = 4.0;

// Widgets under `root` shown in the window that would not paint (a widget
// whose updates stay off paints nothing, whatever it holds): their count and
// the first; empty when none.
std::string not_painting(QWidget* root) {
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    QStringList out;
    for (QWidget* w : all)
        if (w->isVisibleTo(root->window()) && !w->updatesEnabled()) out << object_path(w);
    if (out.isEmpty()) return {};
    return (QString::number(out.size()) + QStringLiteral(" widgets, the first: ") + out.front()).toStdString();
}

// The colours the window's screen image holds in `w`'s rectangle: one
// colour is a place where nothing was drawn.
std::size_t colours_on_screen(QWidget* w) {
    QWidget* win = w->window();
    const QImage shot = win->screen()->grabWindow(win->winId()).toImage();
    const QRect r(w->mapTo(win, QPoint(0, 0)), w->size());
    std::set<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (shot.rect().contains(x, y)) seen.insert(shot.pixel(x, y));
    return seen.size();
}

class InventoryFirstShow : public AcceleratedWorldTest {
protected:
    InventoryFirstShow() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        set_language_code(QStringLiteral("tr"));
        ASSERT_TRUE(start_sim(sim::ShippedWorld::world()));
        build_window({"page_inv"});
        tab = dynamic_cast<InventoryTab*>(w->page_inv);
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        ASSERT_TRUE(wait_until([&] { return !tab->raw_bag_items().empty() && w->ws->stats.gold > 0; }, 10000));
    }
    // The language and look are the process's: the tests after this one
    // find them as they were.
    void TearDown() override {
        AcceleratedWorldTest::TearDown();
        set_language_code(QStringLiteral("tr"));
    }
    void settle() {
        for (int i = 0; i < 5; ++i) {
            drain();
            QTest::qWait(20);
        }
    }
    void open_sub_page(int i) {
        QTabBar* bar = tab->tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        settle();
    }
    ScopedLook look;
    InventoryTab* tab = nullptr;
};

TEST_F(InventoryFirstShow, EachSubPageOpenedByTheUserShowsItsCellsAndControls) {
    struct Case {
        const char* lang;
        bool light;
        const char* sort, *deposit, *withdraw, *later_lang, *later_deposit;
    };
    const Case cases[] = {
        {"en", false, "Sort", "Deposit", "Withdraw", "es", "Depositar"},
        {"es", true, "Ordenar", "Depositar", "Retirar", "en", "Deposit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        if (&c != &cases[0]) {
            stop();
            SetUp();
        }
        // Chosen while the page was never shown.
        w->_apply_theme_mode(c.light ? QStringLiteral("light") : QStringLiteral("dark"), false);
        w->_apply_language_mode(QString::fromLatin1(c.lang), false);
        settle();
        ASSERT_FALSE(is_built(tab->tabs->widget(0)));
        ASSERT_TRUE(tab->bag_slots.empty());

        QPushButton* nav = w->findChild<QPushButton*>(QStringLiteral("nav_page_inv"));
        ASSERT_NE(nav, nullptr);
        QTest::mouseClick(nav, Qt::LeftButton);
        settle();
        ASSERT_EQ(w->stacked_pages->currentWidget(), tab);

        QWidget* bag = tab->tabs->widget(0);
        ASSERT_EQ(tab->bag_slots.size(), std::size_t(tab->bag_capacity));
        EXPECT_EQ(not_painting(bag), "");
        for (QWidget* wd : std::initializer_list<QWidget*>{tab->txt_bag_search, tab->btn_sort, tab->lbl_bag_gold(),
                                                           tab->lbl_bag_count, tab->bag_slots.front(),
                                                           tab->bag_slots.back()})
            EXPECT_TRUE(wd->isVisibleTo(w.operator->())) << object_path(wd).toStdString();
        EXPECT_EQ(tab->btn_sort->text(), QString::fromUtf8(c.sort));
        EXPECT_TRUE(tab->lbl_bag_gold()->text().contains(text::grouped(w->ws->stats.gold)))
            << tab->lbl_bag_gold()->text().toStdString();
        // The bag's items on their cells, their tool tips in the language.
        std::size_t filled = 0;
        for (ItemSlotWidget* s : tab->bag_slots) filled += s->item_data() ? 1 : 0;
        EXPECT_EQ(filled, tab->raw_bag_items().size());
        EXPECT_GT(filled, 0u);
        ItemSlotWidget* cell = tab->bag_slots.front();
        EXPECT_EQ(cell->toolTip(), render(kept_source(cell, TextRole::ToolTip), QString::fromLatin1(c.lang)));
        EXPECT_GT(colours_on_screen(tab->gl_bag->parentWidget()), 2u) << "the bag's grid is drawn on the screen";

        // The storage's records come when it is opened.
        open_sub_page(1);
        ASSERT_TRUE(wait_until(
            [&] {
                drain();
                return tab->storage_gold_reported().has_value() && !tab->raw_storage_items().empty();
            },
            10000));
        settle();
        QWidget* storage = tab->tabs->widget(1);
        ASSERT_EQ(tab->tabs->currentWidget(), storage);
        ASSERT_EQ(tab->storage_slots.size(), std::size_t(tab->storage_capacity));
        EXPECT_EQ(not_painting(storage), "");
        for (QWidget* wd : std::initializer_list<QWidget*>{tab->lbl_storage_gold, tab->spn_st_gold, tab->btn_st_deposit,
                                                           tab->btn_st_withdraw, tab->storage_slots.front()})
            EXPECT_TRUE(wd->isVisibleTo(w.operator->())) << object_path(wd).toStdString();
        EXPECT_EQ(tab->btn_st_deposit->text(), QString::fromUtf8(c.deposit));
        EXPECT_EQ(tab->btn_st_withdraw->text(), QString::fromUtf8(c.withdraw));
        EXPECT_TRUE(tab->lbl_storage_gold->text().contains(text::grouped(*tab->storage_gold_reported())))
            << tab->lbl_storage_gold->text().toStdString();
        std::size_t stored = 0;
        for (ItemSlotWidget* s : tab->storage_slots) stored += s->item_data() ? 1 : 0;
        EXPECT_EQ(stored, tab->raw_storage_items().size());
        EXPECT_GT(colours_on_screen(tab->gl_storage->parentWidget()), 2u) << "the storage's grid is drawn";

        // The late cells wear the look of the cells built at start: an empty
        // bag cell as an empty worn-piece cell.
        auto empty_of = [](const std::vector<ItemSlotWidget*>& cells) -> ItemSlotWidget* {
            for (ItemSlotWidget* s : cells)
                if (!s->item_data() && !s->isHidden()) return s;
            return nullptr;
        };
        ItemSlotWidget* worn_empty = nullptr;
        for (const auto& [i, s] : tab->equip_slots)
            if (!s->item_data() && !s->is_dimmed()) worn_empty = s;
        ItemSlotWidget* stored_empty = empty_of(tab->storage_slots);
        ASSERT_NE(worn_empty, nullptr);
        ASSERT_NE(stored_empty, nullptr);
        EXPECT_EQ(stored_empty->styleSheet(), worn_empty->styleSheet());

        // A language chosen after the build rewrites the late widgets.
        w->_apply_language_mode(QString::fromLatin1(c.later_lang), false);
        settle();
        EXPECT_EQ(tab->btn_st_deposit->text(), QString::fromUtf8(c.later_deposit));
        EXPECT_EQ(stored_empty->toolTip(),
                  render(kept_source(stored_empty, TextRole::ToolTip), QString::fromLatin1(c.later_lang)));
        EXPECT_NE(stored_empty->toolTip(), render(kept_source(stored_empty, TextRole::ToolTip), QStringLiteral("tr")));
    }
}

}  // namespace
