// The tour's market: the demo world as shipped, the bot hunting. The
// automatic sale lists the Armor Elixir stack once, a buyer takes it, and
// the automatic claim empties the box into the gold.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "tests/tour/tour_fixture.h"
#include "ui/tabs/commerce/commerce_tab.h"

namespace orvex::test {
namespace {

TEST_F(TourTest, MarketAutomaticSaleListsTheElixirStackOnceSellsItAndClaimsTheBox) {
    auto* tab = dynamic_cast<CommerceTab*>(w->page_commerce);
    ASSERT_NE(tab, nullptr);
    const QString elixir = QStringLiteral("elixir_armor_01");
    ASSERT_TRUE(settle([&] { return bag_count(elixir) == 6 && gold() > 0; }, 20000)) << context();
    show_page("page_commerce");
    tab->build_market_views();  // the listings and the box are read without opening them
    tab->txt_mk_auto_item->setText(QStringLiteral("Armor Elixir"));
    tab->spn_mk_auto_price->setValue(1000);
    if (!tab->chk_market_auto_claim->isChecked()) click(tab->chk_market_auto_claim);
    if (!tab->chk_market_auto_relist->isChecked()) click(tab->chk_market_auto_relist);
    // Listed: the stack leaves the bag and shows once among the own
    // listings.
    int most_listed = 0;
    ASSERT_TRUE(settle(
        [&] {
            most_listed = std::max(most_listed, tab->tbl_mk_mine->rowCount());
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
            most_listed = std::max(most_listed, tab->tbl_mk_mine->rowCount());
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
    EXPECT_EQ(most_listed, 1);
    EXPECT_EQ(bag_count(elixir), 0);
    EXPECT_EQ(log_lines_with(QStringLiteral("bad_item")), 0) << context();
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
