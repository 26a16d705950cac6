// The commerce tab in the real window against the simulator over the real
// socket, on an accelerated clock: browsing and an asked purchase, a sale
// that the simulated buyer takes and its gold claimed from the box, the
// automatic sale listed once and not beyond the listing limit, a refused
// claim that stops after three passes, the own stall with its buyer, its
// close and its reopen without the sold entry, a whitelisted trade carried
// out on its own, an incoming request accepted and a withdrawn one not,
// and the record a restart brings back.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>
#include <optional>

#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/settings/settings_files.h"
#include "core/world/qjson.h"
#include "tests/ui/row_action_cells.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/fake_save_timers.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_town.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/widgets/number_box.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class CommerceFlows : public AcceleratedWorldTest {
protected:
    CommerceFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        world.bag_capacity = 60;
        world.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "elixir_weapon_01"}, {"count", 20}});
        world.extra_bag.push_back(bj::object{{"slot", 5}, {"itemId", "elixir_weapon_01"}, {"count", 5}});
        ASSERT_TRUE(start_sim(std::move(world)));
        open_window();
    }
    void open_window() {
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_commerce");  // the real tab
        w.emplace(std::move(o));
        tab = dynamic_cast<CommerceTab*>(w->page_commerce);
        ASSERT_NE(tab, nullptr);
        tab->build_market_views();  // read below without opening their sub-pages
        // Passes are 12 s of game time apart; the timer only looks more often.
        tab->_auto_timer->setInterval(100);
        w->resize(1400, 900);
        w->show();
        w->stacked_pages->setCurrentWidget(tab);
    }
    void enter_world() {
        net::VavUvoApiClient api(sim_->endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), 1);
        w->ws->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")), api.build_version());
        ASSERT_TRUE(wait_until([&] { return w->ws->state.load() == BotState::IDLE && w->ws->stats.vitals_known; }, 15000));
        drain();
        sim_->clear_records();
    }
    void open_market() {
        tab->on_enter_tab();
        ASSERT_TRUE(wait_until([&] { return tab->market.mine_replies > 0 && tab->market.box_replies > 0; }, 8000));
    }
    std::size_t frames(const char* type) const { return sim_->frames(QLatin1String(type)).size(); }
    // The pages the searches asked for, in order.
    std::vector<qint64> pages_asked() const {
        std::vector<qint64> out;
        for (const auto& f : sim_->frames(QStringLiteral("market.list")))
            out.push_back(json::to_int(json::get(*json::get(f.message, "d"), "page"), -1));
        return out;
    }
    // The browse table's prices in row order.
    std::vector<qint64> shown_prices() const {
        std::vector<qint64> out;
        for (int r = 0; r < tab->tbl_mk_browse->rowCount(); ++r)
            out.push_back(tab->tbl_mk_browse->item(r, 3)->text().section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(',')).toLongLong());
        return out;
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }
    // The row of a bag table that shows `slot`.
    int row_of_slot(QTableWidget* t, int slot) const {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0) && t->item(r, 0)->text() == QString::number(slot)) return r;
        return -1;
    }
    void run_for(double seconds) {
        const double until = clock() + seconds;
        wait_until([&] { return clock() >= until; }, int(seconds * 1000.0 / K) + 5000);
    }
    // Answers the next question box with `button`.
    void answer_next_box(QMessageBox::StandardButton button) {
        QTimer::singleShot(50, [button, this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                box->button(button)->click();
            }
        });
    }

    CommerceTab* tab = nullptr;
    QString asked;
};

}  // namespace

TEST_F(CommerceFlows, OpeningThePageOpensTheMarketAndABuyAsksFirst) {
    enter_world();
    open_market();
    EXPECT_EQ(frames("market.open"), 1u);
    EXPECT_TRUE(tab->lbl_balance->text().startsWith(QStringLiteral("💰 Gold: 125,000")));
    // Sixty listings, ten a page: the first page and one more fill 20 rows.
    ASSERT_TRUE(wait_until([&] { return tab->tbl_mk_browse->rowCount() == 20; }, 5000));
    EXPECT_EQ(pages_asked(), (std::vector<qint64>{1, 2}));
    // The cheapest gold listing first: the potions of Akbora.
    int row = -1;
    for (int r = 0; r < tab->tbl_mk_browse->rowCount(); ++r)
        if (tab->tbl_mk_browse->item(r, 3)->text() == QStringLiteral("9,000 GOLD")) row = r;
    ASSERT_GE(row, 0);
    answer_next_box(QMessageBox::Yes);
    click_row_action(tab->tbl_mk_browse, row, 5);
    EXPECT_TRUE(asked.contains(QStringLiteral("9,000 GOLD"))) << asked.toStdString();
    ASSERT_TRUE(wait_until([&] { return frames("market.buy") == 1u; }, 3000));
    // The box then holds the item, and a claim moves it into the bag.
    ASSERT_TRUE(wait_until([&] { return tab->tbl_mk_box->rowCount() == 1; }, 5000));
    click_row_action(tab->tbl_mk_box, 0, 3);
    ASSERT_TRUE(wait_until([&] { return frames("market.claim") == 1u; }, 3000));
    EXPECT_TRUE(wait_until([&] { return tab->market.box.empty() && tab->tbl_mk_box->rowCount() == 0; }, 5000));
    EXPECT_EQ(frames("market.buy"), 1u);
}

TEST_F(CommerceFlows, TheExpensiveOrderWalksBackFromTheLastPageAndASealFilterNarrows) {
    enter_world();
    open_market();
    ASSERT_TRUE(wait_until([&] { return tab->tbl_mk_browse->rowCount() == 20; }, 5000));
    sim_->clear_records();
    {
        const QSignalBlocker b(tab->cmb_mk_sort);
        tab->cmb_mk_sort->setCurrentIndex(tab->cmb_mk_sort->findData(QStringLiteral("expensive")));
    }
    tab->cmb_mk_cat->setCurrentIndex(tab->cmb_mk_cat->findData(QStringLiteral("weapon")));  // searches
    // Fourteen weapons on two pages: the first page, the jump to the last,
    // then the auto-fill walks back to the first.
    ASSERT_TRUE(wait_until([&] { return tab->tbl_mk_browse->rowCount() == 14 && frames("market.list") == 3u; }, 8000));
    EXPECT_EQ(pages_asked(), (std::vector<qint64>{1, 2, 1}));
    const std::vector<qint64> prices = shown_prices();
    EXPECT_TRUE(std::is_sorted(prices.rbegin(), prices.rend())) << "the dearest first";
    EXPECT_TRUE(tab->lbl_mk_page->text().contains(QStringLiteral("(14 listings)"))) << tab->lbl_mk_page->text().toStdString();
    tab->cmb_mk_seal->setCurrentIndex(tab->cmb_mk_seal->findData(QStringLiteral("any_seal")));
    const int sealed = tab->tbl_mk_browse->rowCount();
    EXPECT_GT(sealed, 0);
    EXPECT_LT(sealed, 14);
    for (int r = 0; r < sealed; ++r)
        EXPECT_NE(tab->tbl_mk_browse->item(r, 1)->text(), QStringLiteral("Normal")) << r;
    EXPECT_EQ(frames("market.list"), 3u) << "the seal filter asks nothing";
}

TEST_F(CommerceFlows, AServerCountingPagesFromZeroIsFollowed) {
    sim_->change_town([](sim::SimTown& t) { t.market.zero_pages = true; });
    enter_world();
    tab->txt_mk_search->setText(QStringLiteral("hp_potion"));
    open_market();
    // One page: the page asked for is clamped to page 0, which tells the
    // tab how this server counts.
    ASSERT_TRUE(wait_until([&] { return tab->market.zero_indexed && tab->tbl_mk_browse->rowCount() == 1; }, 5000));
    EXPECT_EQ(tab->lbl_mk_page->text(), QStringLiteral("Page 1 / 1 (1 listings)"));
    sim_->clear_records();
    tab->txt_mk_search->clear();
    QTest::mouseClick(tab->btn_mk_search, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return tab->tbl_mk_browse->rowCount() == 20 && frames("market.list") == 2u; }, 5000));
    EXPECT_EQ(pages_asked(), (std::vector<qint64>{0, 1}));
    // The pager stands on the user's first page, the second server page
    // filled it; five server pages read two at a time are three pages, and
    // the next starts past the pages read.
    EXPECT_EQ(tab->lbl_mk_page->text(), QStringLiteral("Page 1 / 3 (20 listings)"));
    EXPECT_EQ(tab->market.step_page(QStringLiteral("cheap"), +1), 2);
}

TEST_F(CommerceFlows, ASaleIsTakenByTheBuyerAndItsGoldClaimedOnItsOwn) {
    enter_world();
    open_market();
    tab->market_subtabs->setCurrentIndex(1);
    const int row = row_of_slot(tab->tbl_mk_bag, 2);  // the ring
    ASSERT_GE(row, 0);
    tab->tbl_mk_bag->setCurrentCell(row, 1);
    tab->spn_sell_price->setValue(1000);
    EXPECT_EQ(tab->lbl_sell_net->text(), QStringLiteral("Net gain: 950 (5% tax)"));
    QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return frames("market.sell") == 1u; }, 3000));
    // The buyer takes it: the box shows the gold.
    ASSERT_TRUE(wait_until(
        [&] {
            return tab->tbl_mk_box->rowCount() == 1 &&
                   tab->tbl_mk_box->item(0, 0)->text() == QStringLiteral("💰 950 GOLD");
        },
        8000));
    const qint64 gold = w->ws->stats.gold;
    tab->chk_market_auto_claim->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return frames("market.claim") == 1u; }, 8000)) << "within one pass";
    EXPECT_TRUE(wait_until([&] { return w->ws->stats.gold == gold + 950; }, 5000));
    EXPECT_TRUE(wait_until([&] { return tab->tbl_mk_box->rowCount() == 0; }, 5000));
    run_for(30.0);
    EXPECT_EQ(frames("market.claim"), 1u) << "an empty box is not claimed";
}

TEST_F(CommerceFlows, TheAutomaticSaleListsTheStackOnceAndStopsAtTheLimit) {
    sim_->change_town([](sim::SimTown& t) {
        t.market.buyer_delay = -1.0;
        t.market.max_listings = 1;
    });
    enter_world();
    open_market();
    tab->txt_mk_auto_item->setText(QStringLiteral("elixir"));
    tab->spn_mk_auto_price->setValue(1000);
    tab->chk_market_auto_relist->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return frames("market.sell") == 1u; }, 8000));
    const auto sells = sim_->frames(QStringLiteral("market.sell"));
    EXPECT_EQ(sells[0].message.at("d").at("qty"), 20) << "the whole stack";
    // Four more passes: the other stack stays, the listing limit is reached.
    run_for(50.0);
    EXPECT_EQ(frames("market.sell"), 1u);
    EXPECT_EQ(tab->market.mine.size(), 1u);
}

TEST_F(CommerceFlows, ARefusedClaimStopsAfterThreePassesWithItsLine) {
    enter_world();
    open_market();
    tab->market_subtabs->setCurrentIndex(1);
    tab->tbl_mk_bag->setCurrentCell(row_of_slot(tab->tbl_mk_bag, 2), 1);
    QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return tab->tbl_mk_box->rowCount() == 1; }, 8000));
    sim_->change_town([](sim::SimTown& t) { t.market.refuse_claim = true; });
    tab->chk_market_auto_claim->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return log_text().contains(QStringLiteral("otomatik çekme durdu")); }, 20000));
    EXPECT_EQ(frames("market.claim"), 3u);
    run_for(40.0);
    EXPECT_EQ(frames("market.claim"), 3u);
}

TEST_F(CommerceFlows, TheStallSellsReopensAndDropsTheSoldEntry) {
    enter_world();
    tab->refresh_bag_tables_now();
    tab->tabs->setCurrentIndex(1);
    // The ring (a stack of one) first: the buyer takes the first item.
    tab->tbl_stall_bag->setCurrentCell(row_of_slot(tab->tbl_stall_bag, 2), 1);
    tab->spn_stall_price->setValue(700);
    QTest::mouseClick(tab->btn_stall_add, Qt::LeftButton);
    tab->tbl_stall_bag->setCurrentCell(row_of_slot(tab->tbl_stall_bag, 0), 1);
    tab->spn_stall_qty->setValue(5);
    QTest::mouseClick(tab->btn_stall_add, Qt::LeftButton);
    ASSERT_EQ(tab->_stall_items.size(), 2u);
    QTest::mouseClick(tab->btn_stall_open, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return tab->_stall_active(); }, 5000));
    // The open state in the language shown (it read Turkish in every one).
    EXPECT_TRUE(tab->lbl_stall_state->text().contains(render(SourceText(QStringLiteral("🟢 AÇIK")))));
    ASSERT_TRUE(wait_until([&] { return tab->_stall_earned == 700; }, 5000)) << "the buyer's purchase";
    EXPECT_TRUE(tab->lbl_stall_state->text().contains(QStringLiteral("700 Gold")));
    QTest::mouseClick(tab->btn_stall_close, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return !tab->_stall_active(); }, 5000));
    sim_->clear_records();
    tab->chk_stall_auto_reopen->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return tab->_stall_active(); }, 8000)) << "reopened at the next pass";
    const auto opens = sim_->frames(QStringLiteral("stall.open"));
    ASSERT_EQ(opens.size(), 1u);
    const bj::array& items = opens[0].message.at("d").at("items").as_array();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].at("bagSlot"), 0);
    // The ring was sold whole: it left the list with its line.
    EXPECT_TRUE(log_text().contains(QStringLiteral("1 adet satıldı; hepsi satıldı, listeden çıkarıldı.")));
}

TEST_F(CommerceFlows, AWhitelistedTradeIsApprovedAndConfirmedOnce) {
    sim_->change_town([](sim::SimTown& t) {
        t.trades.partner.offer_gold = 300;
        t.trades.partner.answer_delay = 1.0;
    });
    enter_world();
    tab->tabs->setCurrentIndex(2);
    tab->refresh_nearby_players();
    const int bora = tab->cmb_trade_players->findText(QStringLiteral("Bora (#10021)"));
    ASSERT_GE(bora, 0);
    tab->cmb_trade_players->setCurrentIndex(bora);
    tab->txt_trade_whitelist->setText(QStringLiteral(" bora , Cem"));
    tab->refresh_bag_tables_now();
    QTest::mouseClick(tab->btn_trade_request, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return tab->_trade_active(); }, 5000));
    tab->tbl_tr_bag->setCurrentCell(row_of_slot(tab->tbl_tr_bag, 1), 1);
    tab->spn_tr_qty->setValue(4);
    QTest::mouseClick(tab->btn_tr_offer, Qt::LeftButton);
    // The partner approves the window with the item; the gold then lifts
    // both approvals, and the partner's next approval is the one the
    // automation answers.
    ASSERT_TRUE(wait_until([&] { return tab->tbl_tr_mine->rowCount() == 1 && tab->trade_.other_approved; }, 8000));
    tab->spn_tr_gold->setValue(100);
    QTest::mouseClick(tab->btn_tr_gold, Qt::LeftButton);
    tab->chk_trade_auto_confirm->setChecked(true);
    ASSERT_TRUE(wait_until([&] { return !tab->_trade_active(); }, 15000));
    EXPECT_EQ(tab->lbl_trade_status->text(), QStringLiteral("Trade closed (completed)"));
    EXPECT_EQ(frames("trade.approve"), 1u);
    EXPECT_EQ(frames("trade.confirm"), 1u);
    std::size_t done = 0;
    sim_->change_town([&](sim::SimTown& t) { done = t.trades.completed.size(); });
    EXPECT_EQ(done, 1u);
}

// A partner who raises its offer after approving, even after our
// confirmation: nothing changes hands on the old terms; the new revision
// gets one approval and one confirmation of its own.
TEST_F(CommerceFlows, APartnerChangingItsOfferAfterApprovingIsApprovedAgainOnTheNewTerms) {
    sim_->change_town([](sim::SimTown& t) {
        t.trades.partner.offer_gold = 300;
        t.trades.partner.change_after_approval = 200;
        t.trades.partner.answer_delay = 1.0;
    });
    enter_world();
    tab->tabs->setCurrentIndex(2);
    tab->refresh_nearby_players();
    tab->cmb_trade_players->setCurrentIndex(tab->cmb_trade_players->findText(QStringLiteral("Bora (#10021)")));
    tab->txt_trade_whitelist->setText(QStringLiteral("Bora"));
    tab->chk_trade_auto_confirm->setChecked(true);
    QTest::mouseClick(tab->btn_trade_request, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return tab->_trade_active(); }, 5000));
    ASSERT_TRUE(wait_until([&] { return !tab->_trade_active(); }, 20000));
    EXPECT_EQ(tab->lbl_trade_status->text(), QStringLiteral("Trade closed (completed)"));
    EXPECT_EQ(frames("trade.approve"), 2u);
    EXPECT_EQ(frames("trade.confirm"), 2u);
    std::vector<qint64> confirmed;
    for (const auto& f : sim_->frames(QStringLiteral("trade.confirm")))
        confirmed.push_back(json::to_int(json::get(*json::get(f.message, "d"), "rev"), -1));
    ASSERT_EQ(confirmed.size(), 2u);
    EXPECT_LT(confirmed[0], confirmed[1]) << "one confirmation per revision";
    qint64 received = -1;
    sim_->change_town([&](sim::SimTown& t) {
        if (t.trades.completed.size() == 1) received = t.trades.completed[0].gold_received;
    });
    EXPECT_EQ(received, 500) << "the raised offer";
}

TEST_F(CommerceFlows, AWaitingRequestIsAcceptedAndAWithdrawnOneIsNot) {
    enter_world();
    tab->chk_trade_auto_accept->setChecked(true);
    tab->txt_trade_whitelist->setText(QStringLiteral("Bora"));
    ASSERT_TRUE(sim_->trade_from(QStringLiteral("Bora")));
    ASSERT_TRUE(wait_until([&] { return frames("trade.respond") == 1u; }, 3000));
    ASSERT_TRUE(wait_until([&] { return tab->_trade_active(); }, 5000));
    QTest::mouseClick(tab->btn_tr_cancel, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return !tab->_trade_active(); }, 5000));
    sim_->clear_records();
    sim_->change_town([](sim::SimTown& t) { t.trades.partner.withdraw_after = 0.02; });
    ASSERT_TRUE(sim_->trade_from(QStringLiteral("Bora")));
    ASSERT_TRUE(wait_until([&] { return tab->lbl_trade_status->text() == QStringLiteral("Trade closed (withdrawn)"); },
                           3000));
    QTest::qWait(600);
    EXPECT_EQ(frames("trade.respond"), 0u);
}

TEST_F(CommerceFlows, TheRuleIsSavedASecondLaterAndADamagedValueCostsOnlyItsKey) {
    const auto enter_ayla = [&](OrvexMainWindow& win) { ASSERT_TRUE(enter_ayla_through_window(*sim_, win)); };
    const QString path = home.file("data/account_config.json");
    const auto stored = [&] { return stored_ayla_section(path, "commerce"); };
    enter_ayla(*w);
    tab->txt_mk_auto_item->clear();
    QTest::keyClicks(tab->txt_mk_auto_item, QStringLiteral("Elixir"));
    tab->txt_trade_whitelist->setText(QStringLiteral("Bora"));
    timers.advance(999);
    EXPECT_NE(stored().if_contains("market_auto_item") ? stored().at("market_auto_item") : bj::value(), "Elixir");
    timers.advance(1);
    ASSERT_EQ(stored().at("market_auto_item"), "Elixir");
    w->close();
    w.reset();

    // The stored price is damaged meanwhile, in the account file and in the
    // character's profile.
    const auto damage = [](const QString& file, bj::object& section) {
        section["market_auto_price"] = "lots";
        (void)file;
    };
    bj::object rec = read_json_object(path);
    damage(path, rec["profiles"].as_object()["Ayla"].as_object()["commerce"].as_object());
    const auto write = [](const QString& file, const bj::object& r) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(bj::serialize(r)));
    };
    write(path, rec);
    const QString profile = settings::char_profile_path(QStringLiteral("Ayla"));
    if (QFile::exists(profile)) {
        bj::object prof = read_json_object(profile);
        if (bj::value* c = prof.if_contains("commerce"); c && c->is_object()) {
            damage(profile, c->as_object());
            write(profile, prof);
        }
    }
    open_window();
    enter_ayla(*w);
    EXPECT_EQ(tab->txt_mk_auto_item->text(), QStringLiteral("Elixir"));
    EXPECT_EQ(tab->txt_trade_whitelist->text(), QStringLiteral("Bora"));
    EXPECT_EQ(tab->spn_mk_auto_price->value(), 500000);
    EXPECT_TRUE(log_text().contains(QStringLiteral("commerce.market_auto_price"))) << log_text().toStdString();
}
