// The tour's market: the demo world as shipped, the bot hunting. The
// automatic sale lists the Armor Elixir stack once, a buyer takes it, the
// sold listing leaves the own listings, and the automatic claim empties
// the box into the gold. The market's tabs are opened by their buttons.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <set>
#include <string>

#include "core/i18n/i18n.h"
#include "tests/tour/tour_fixture.h"
#include "ui/main_window.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/widgets/number_box.h"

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


// The ids of the listings the browse table holds.
std::set<std::string> shown_ids(const CommerceTab* tab) {
    std::set<std::string> out;
    for (const commerce::HeldListing& h : tab->market.rows)
        if (const auto* id = h.row.if_contains("id")) out.insert(boost::json::serialize(*id));
    return out;
}

// The market's browse page as a user pages it in the demo world (the server
// pages by 10, the page shown fills to 20): entered from the party page it
// opens, "Next" shows the listings after the page's own, "Previous" goes
// back, and left for other pages the market comes back where it was left,
// so a click aimed at the pager seen there presses it.
TEST_F(TourTest, MarketPagerPagesPastWhatWasShownAndTheMarketOpensFromThePartyPage) {
    auto* tab = dynamic_cast<CommerceTab*>(w->page_commerce);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(settle([&] { return gold() > 0; }, 20000)) << context();
    auto* area = w->findChild<QScrollArea*>(QStringLiteral("page_scroll"));
    ASSERT_NE(area, nullptr);
    // The smallest window: the market page, as tall as its own content,
    // scrolls in it.
    w->resize(960, 560);
    drain();
    show_page("page_party");
    show_page("page_commerce");
    open_tab(tab->tabs, tab->market_subtabs);
    open_tab(tab->market_subtabs, tab->market_subtabs->widget(0));
    const auto on_page = [&](int n) {
        return tab->lbl_mk_page->text().startsWith(QStringLiteral("Page %1 / ").arg(n)) &&
               tab->tbl_mk_browse->rowCount() > 0;
    };
    ASSERT_TRUE(settle([&] { return on_page(1) && tab->tbl_mk_browse->rowCount() == 20; }, 20000))
        << tab->lbl_mk_page->text().toStdString() << ", " << tab->tbl_mk_browse->rowCount() << " rows\n" << context();
    const std::set<std::string> first = shown_ids(tab);
    ASSERT_EQ(first.size(), 20u);

    // Next: none of the first page's listings again.
    click(tab->btn_mk_next);
    ASSERT_TRUE(settle([&] { return on_page(2); }, 20000)) << tab->lbl_mk_page->text().toStdString() << "\n" << context();
    const std::set<std::string> second = shown_ids(tab);
    for (const std::string& id : second) EXPECT_EQ(first.count(id), 0u) << "shown on page 1 too: " << id;
    // Previous: the first page as it was.
    click(tab->btn_mk_prev);
    ASSERT_TRUE(settle([&] { return on_page(1) && shown_ids(tab) == first; }, 20000))
        << tab->lbl_mk_page->text().toStdString() << "\n" << context();

    // The user scrolls the market to its end, the pager in sight, goes to
    // the party page and another (each scrolled its own way) and back.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->ensureWidgetVisible(tab->btn_mk_next, 0, 0);
    drain();
    QWidget* window = w->window();
    const QPoint seen = tab->btn_mk_next->mapTo(window, tab->btn_mk_next->rect().center());
    const int bar = area->verticalScrollBar()->value();
    for (const char* away : {"page_party", "page_inv"}) {
        show_page(away);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        drain();
    }
    show_page("page_commerce");
    // Ten seconds on, the entry opens the market again: the user waits
    // for the page to show its listings.
    // The pager row is centred, so it settles with the whole page: wait for
    // the twenty listings, not only the first of them.
    ASSERT_TRUE(settle([&] { return on_page(1) && tab->tbl_mk_browse->rowCount() == 20; }, 20000))
        << tab->lbl_mk_page->text().toStdString();
    drain();
    EXPECT_GT(bar, 0) << "the market scrolls in this window";
    EXPECT_EQ(area->verticalScrollBar()->value(), bar);
    const bool relist = tab->chk_market_auto_relist->isChecked();
    QWidget* hit = window->childAt(seen);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == tab->btn_mk_next || tab->btn_mk_next->isAncestorOf(hit))
        << "the click lands on " << hit->metaObject()->className() << " " << hit->objectName().toStdString();
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, seen));
    EXPECT_TRUE(settle([&] { return on_page(2); }, 20000)) << tab->lbl_mk_page->text().toStdString();
    EXPECT_EQ(tab->chk_market_auto_relist->isChecked(), relist);
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
