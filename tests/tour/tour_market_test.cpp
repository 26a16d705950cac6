// The tour's market: the demo world as shipped, the bot hunting. The
// automatic sale lists the Armor Elixir stack once, a buyer takes it, the
// sold listing leaves the own listings, and the automatic claim empties
// the box into the gold. The market's tabs are opened by their buttons.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "core/i18n/i18n.h"
#include "tests/tour/tour_fixture.h"
#include "ui/tabs/commerce/commerce_tab.h"

namespace orvex::test {
namespace {

// A user's click on the tab button of the tab of `tabs` that holds `inner`.
void open_tab(QTabWidget* tabs, QWidget* inner) {
    int i = -1;
    for (QWidget* p = inner; p && i < 0; p = p->parentWidget()) i = tabs->indexOf(p);
    ASSERT_GE(i, 0);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    drain();
    ASSERT_EQ(tabs->currentIndex(), i);
}

// "Active listings: 1 / 10" → 1; -1 for another text.
int listed_of(const QLabel* label) {
    static const QRegularExpression n(QStringLiteral("(\\d+)\\s*/\\s*\\d+"));
    const QRegularExpressionMatch m = n.match(label ? label->text() : QString());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST_F(TourTest, MarketAutomaticSaleListsTheElixirStackOnceSellsItAndClaimsTheBox) {
    auto* tab = dynamic_cast<CommerceTab*>(w->page_commerce);
    ASSERT_NE(tab, nullptr);
    const QString elixir = QStringLiteral("elixir_armor_01");
    ASSERT_TRUE(settle([&] { return bag_count(elixir) == 6 && gold() > 0; }, 20000)) << context();
    show_page("page_commerce");
    open_tab(tab->tabs, tab->market_subtabs);
    // The listings and the box, each opened once by its tab's button.
    open_tab(tab->market_subtabs, tab->market_subtabs->widget(2));
    ASSERT_NE(tab->tbl_mk_mine, nullptr);
    open_tab(tab->market_subtabs, tab->market_subtabs->widget(3));
    ASSERT_NE(tab->tbl_mk_box, nullptr);
    tab->txt_mk_auto_item->setText(QStringLiteral("Armor Elixir"));
    tab->spn_mk_auto_price->setValue(1000);
    if (!tab->chk_market_auto_claim->isChecked()) click(tab->chk_market_auto_claim);
    if (!tab->chk_market_auto_relist->isChecked()) click(tab->chk_market_auto_relist);
    // Listed: the stack leaves the bag and shows once among the own
    // listings.
    int most_listed = 0, most_counted = 0;
    const auto look = [&] {
        most_listed = std::max(most_listed, tab->tbl_mk_mine->rowCount());
        most_counted = std::max(most_counted, listed_of(tab->lbl_mk_mine_cnt));
    };
    ASSERT_TRUE(settle(
        [&] {
            look();
            return bag_count(elixir) == 0;
        },
        90000))
        << context();
    // Sold: the box shows the price less the tax; claimed: the box empties
    // and the gold rises by that much (and by what the hunt brings
    // meanwhile).
    qint64 in_box = 0, gold_at_sale = 0;
    ASSERT_TRUE(settle(
        [&] {
            look();
            if (in_box == 0 && tab->tbl_mk_box->rowCount() == 1) {
                QString t = cell(tab->tbl_mk_box, 0, 0);
                t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
                in_box = t.toLongLong();
                gold_at_sale = gold();
            }
            return in_box > 0 && tab->tbl_mk_box->rowCount() == 0;
        },
        180000))
        << "in box " << in_box << ", listings " << tab->tbl_mk_mine->rowCount() << ", box "
        << tab->tbl_mk_box->rowCount() << "\n" << context();
    EXPECT_TRUE(settle([&] { return gold() >= gold_at_sale + in_box; }, 16000))
        << gold_at_sale << " + " << in_box << " > " << gold() << "\n" << context();
    EXPECT_GT(gold_at_sale, 0);
    // Never listed twice (a quick buyer may take it before the listings'
    // first refresh shows it).
    EXPECT_LE(most_listed, 1);
    EXPECT_LE(most_counted, 1);
    // Sold and claimed: the listing is gone from the own listings, their
    // count says so, also after the listings' own refresh.
    open_tab(tab->market_subtabs, tab->market_subtabs->widget(2));
    EXPECT_TRUE(settle([&] { return tab->tbl_mk_mine->rowCount() == 0 && listed_of(tab->lbl_mk_mine_cnt) == 0; }, 16000))
        << tab->lbl_mk_mine_cnt->text().toStdString() << "\n" << context();
    // The listings' own refresh button, found by the text a user reads.
    QPushButton* refresh = nullptr;
    for (QPushButton* b : tab->lbl_mk_mine_cnt->parentWidget()->findChildren<QPushButton*>())
        if (b->text() == orvex::tr(QStringLiteral("🔄 İlanlarımı Yenile"))) refresh = b;
    ASSERT_NE(refresh, nullptr);
    {
        click(refresh);
        let_pass(2.0);
        EXPECT_TRUE(settle([&] { return tab->tbl_mk_mine->rowCount() == 0 && listed_of(tab->lbl_mk_mine_cnt) == 0; }, 16000))
            << tab->lbl_mk_mine_cnt->text().toStdString();
    }
    EXPECT_EQ(bag_count(elixir), 0);
    EXPECT_EQ(log_lines_with(QStringLiteral("bad_item")), 0) << context();
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
