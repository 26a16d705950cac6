// The commerce tab offscreen over a client connected to a recording
// loopback peer, on a fake clock: its fresh state and contracts, the browse
// table and the asked purchase, rows without an id, the sale with the
// chosen row kept across a bag refresh, the search that gets no reply, the
// stall list checked against the bag, the own-stall test, the trade
// automation's bounds, the settings record and the texts.

#include "ui/tabs/commerce/commerce_tab.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "tests/ui/row_action_cells.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/page_in_stack.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/row_cap.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"
#include "tests/ui/typed_text.h"
#include "tests/ui/tabs/commerce/commerce_tab_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

TEST_F(CommerceTabTest, AFreshTabShowsItsDefaultsAndOffersItsContracts) {
    EXPECT_EQ(tab->lbl_balance->text(), QStringLiteral("💰 Gold: 0  ·  💎 Silk: 0"));
    EXPECT_EQ(tab->tabs->count(), 3);
    EXPECT_EQ(tab->tabs->currentIndex(), 0);
    EXPECT_EQ(tab->market_subtabs->count(), 4);
    EXPECT_EQ(tab->cmb_mk_dg->count(), 9);
    EXPECT_EQ(tab->lbl_sell_net->text(), QStringLiteral("Net kazanç: 95,000 (%5 vergi)"));
    EXPECT_EQ(tab->lbl_stall_state->text(), QStringLiteral("Durum: ⚪ Kapalı  ·  Oturum Kazancı: 0 Gold"));
    EXPECT_EQ(tab->txt_stall_title->text(), QStringLiteral("ORVEX Shop"));
    EXPECT_TRUE(tab->btn_trade_accept->isHidden());
    EXPECT_EQ(tab->_auto_timer->interval(), 3000);
    EXPECT_TRUE(tab->_auto_timer->isActive());
    EXPECT_NE(dynamic_cast<CommerceFlags*>(tab.get()), nullptr);
    EXPECT_NE(dynamic_cast<CommerceView*>(tab.get()), nullptr);
    EXPECT_NE(dynamic_cast<TabEnterHook*>(tab.get()), nullptr);
    EXPECT_TRUE(sent_types().empty()) << "building sends nothing";
}

TEST_F(CommerceTabTest, EnteringThePageOpensTheMarketOnceInTenSeconds) {
    tab->on_enter_tab();
    EXPECT_EQ(tab->lbl_mk_page->text(), QStringLiteral("Yükleniyor..."));
    QTest::qWait(900);
    EXPECT_EQ(sent_types(), (std::vector<QString>{"market.open", "market.list", "market.mine", "market.box"}));
    list(R"([{"id":1,"itemId":"a","price":5}])");
    h.clock += 5.0;
    tab->on_enter_tab();
    QTest::qWait(900);
    EXPECT_TRUE(sent_types().empty());
    h.clock += 5.0;
    tab->on_enter_tab();
    QTest::qWait(900);
    EXPECT_EQ(sent_types().size(), 4u);
}

// Entering the page again asks for the page shown, not the one auto-fill
// reached last: the label and the first row stay as they were, at every
// entry (the cheapest page first, 9,000 gold; page 2 starts at 115,000).
TEST_F(CommerceTabTest, EnteringThePageAgainKeepsThePageShown) {
    const auto asked_pages = [this] {
        std::vector<std::int64_t> out;
        for (const SentFrame& f : sent_of("market.list")) out.push_back(f.data.as_object().at("page").to_number<std::int64_t>());
        return out;
    };
    const auto reply = [this](int page, int n, int price) {
        bj::array rows;
        for (int i = 0; i < n; ++i)
            rows.push_back(bj::object{{"id", page * 100 + i}, {"itemId", "a"}, {"price", price + i * 1000}});
        tab->on_market_event(QStringLiteral("market.list"), bj::object{{"page", page}, {"pages", 5}, {"rows", rows}});
    };
    // Page 1 holds five listings: auto-fill takes page 2's fifteen too.
    const auto enter_and_answer = [&] {
        tab->on_enter_tab();
        QTest::qWait(300);
        EXPECT_EQ(asked_pages(), std::vector<std::int64_t>{1});
        reply(1, 5, 9000);
        QTest::qWait(500);
        EXPECT_EQ(asked_pages(), std::vector<std::int64_t>{2}) << "auto-fill";
        reply(2, 15, 115000);
        QTest::qWait(900);
        h.sent();
    };
    enter_and_answer();
    const QString label = tab->lbl_mk_page->text();
    // Five server pages read two at a time: three pages to the user.
    ASSERT_EQ(label, QStringLiteral("Sayfa 1 / 3 (20 ilan)"));
    ASSERT_GT(tab->tbl_mk_browse->rowCount(), 0);
    const QString first = tab->tbl_mk_browse->item(0, 3)->text();
    EXPECT_TRUE(first.startsWith(QStringLiteral("9,000"))) << first.toStdString();
    for (int entry = 2; entry <= 3; ++entry) {
        SCOPED_TRACE(entry);
        h.clock += 11.0;  // past the ten seconds that keep a fresh result
        enter_and_answer();
        EXPECT_EQ(tab->lbl_mk_page->text(), label);
        EXPECT_EQ(tab->tbl_mk_browse->item(0, 3)->text(), first);
    }
}

// A market result refreshes the own listings and the box only after a
// market request of ours (within 10 s) or when it names one of our
// listings; a flood of results gives one refresh, a second after the last.
TEST_F(CommerceTabTest, MarketResultsRefreshOnlyForOurRequestsAndOnce) {
    const auto result = [this](const char* data) { tab->on_market_event(QStringLiteral("market.result"), js(data)); };
    const auto refreshes = [this] {
        int n = 0;
        for (const QString& t : sent_types()) n += t == QLatin1String("market.mine") || t == QLatin1String("market.box");
        return n;
    };
    // Unasked, naming nothing of ours: nothing at all.
    for (int i = 0; i < 5000; ++i) result(R"({"ok":true,"op":"sold","id":99})");
    h.clock += 2.0;
    tab->market_refresh_tick();
    EXPECT_FALSE(tab->market_refresh_pending());
    EXPECT_EQ(refreshes(), 0);

    // Our purchase: the results of the next seconds make one refresh, sent
    // once a second has passed without another result.
    ASSERT_TRUE(h.ws->market_buy(bj::value(5)));
    h.sent();
    for (int i = 0; i < 5000; ++i) result(R"({"ok":true,"op":"buy","id":5})");
    h.clock += 0.6;
    result(R"({"ok":true})");
    tab->market_refresh_tick();
    h.clock += 0.6;
    tab->market_refresh_tick();
    EXPECT_EQ(refreshes(), 0);  // 0.6 s after the last result
    h.clock += 0.5;
    tab->market_refresh_tick();
    EXPECT_EQ(sent_types(), (std::vector<QString>{"market.mine", "market.box"}));
    tab->market_refresh_tick();
    EXPECT_TRUE(sent_types().empty());

    // Ten seconds after the request its results no longer count ...
    h.clock += 10.0;
    result(R"({"ok":true,"op":"buy","id":5})");
    EXPECT_FALSE(tab->market_refresh_pending());
    // ... but a sale of one of our listings does, by the id's text.
    tab->on_market_event(QStringLiteral("market.mine"), js(R"({"rows":[{"id":"41","itemId":"a","price":9}],"max":10})"));
    h.sent();
    result(R"({"ok":true,"op":"sold","id":41})");
    EXPECT_TRUE(tab->market_refresh_pending());
    h.clock += 1.0;
    tab->market_refresh_tick();
    EXPECT_EQ(refreshes(), 2);
}

// The pager: each press asks for the next or previous page of the one
// shown, within 1..pages; the label follows the reply, and a reply for
// another page than the one asked changes nothing but one line.
TEST_F(CommerceTabTest, ThePagerMovesOnePagePerPress) {
    const auto reply = [this](int page, int pages) {
        bj::array rows;
        for (int i = 0; i < 20; ++i) rows.push_back(bj::object{{"id", page * 100 + i}, {"itemId", "a"}, {"price", 5}});
        tab->on_market_event(QStringLiteral("market.list"), bj::object{{"page", page}, {"pages", pages}, {"rows", rows}});
    };
    const auto asked_pages = [this] {
        std::vector<std::int64_t> out;
        for (const SentFrame& f : sent_of("market.list")) out.push_back(f.data.as_object().at("page").to_number<std::int64_t>());
        return out;
    };
    tab->_search_market(1);
    reply(1, 3);
    EXPECT_EQ(asked_pages(), std::vector<std::int64_t>{1});
    EXPECT_EQ(tab->lbl_mk_page->text(), QStringLiteral("Sayfa 1 / 3 (20 ilan)"));
    struct Press {
        QPushButton* button;
        std::int64_t asks;
        const char* label;
    };
    // A press past the last or the first page finds its button disabled
    // and asks nothing (`asks` 0).
    const Press presses[] = {
        {tab->btn_mk_next, 2, "Sayfa 2 / 3 (20 ilan)"}, {tab->btn_mk_next, 3, "Sayfa 3 / 3 (20 ilan)"},
        {tab->btn_mk_next, 0, "Sayfa 3 / 3 (20 ilan)"}, {tab->btn_mk_prev, 2, "Sayfa 2 / 3 (20 ilan)"},
        {tab->btn_mk_prev, 1, "Sayfa 1 / 3 (20 ilan)"}, {tab->btn_mk_prev, 0, "Sayfa 1 / 3 (20 ilan)"},
    };
    EXPECT_FALSE(tab->btn_mk_prev->isEnabled()) << "on the first page";
    for (const Press& p : presses) {
        SCOPED_TRACE(p.label);
        EXPECT_EQ(p.button->isEnabled(), p.asks != 0);
        p.button->click();
        if (p.asks == 0) {
            EXPECT_TRUE(asked_pages().empty());
        } else {
            EXPECT_EQ(asked_pages(), std::vector<std::int64_t>{p.asks});
            reply(int(p.asks), 3);
        }
        EXPECT_EQ(tab->lbl_mk_page->text(), QString::fromUtf8(p.label));
        EXPECT_EQ(tab->tbl_mk_browse->rowCount(), 20);
        EXPECT_EQ(tab->btn_mk_next->isEnabled(), !QString::fromUtf8(p.label).startsWith(QStringLiteral("Sayfa 3 /")));
    }
    tab->btn_mk_next->click();
    EXPECT_EQ(asked_pages(), std::vector<std::int64_t>{2});
    h.logs.clear();
    reply(3, 3);  // not the page asked
    EXPECT_EQ(h.logs.size(), 1u);
    EXPECT_TRUE(has_line(QStringLiteral("Sayfa 3 yanıtı istenen sayfa (2) değil; yok sayıldı.")));
    reply(2, 3);
    EXPECT_EQ(tab->lbl_mk_page->text(), QStringLiteral("Sayfa 2 / 3 (20 ilan)"));
}

// The browse filter's prices are number boxes: empty is no bound; a price
// they cannot take ("-3", "abc", "1.5", never read as 15) leaves the bound
// in force and says so under the filters; a whole price bounds the list.
TEST_F(CommerceTabTest, TheBrowsePricesAreNumbersAndAnEmptyBoxIsNoBound) {
    list(R"([{"id":1,"itemId":"a","name":"Ten","price":10},{"id":2,"itemId":"b","name":"Fifteen","price":15},
             {"id":3,"itemId":"c","name":"Grand","price":1500}])");
    tab->tabs->setCurrentIndex(0);
    tab->market_subtabs->setCurrentIndex(0);
    tab->resize(1100, 700);
    tab->show();
    QApplication::setActiveWindow(tab.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    auto* min_price = tab->findChild<QSpinBox*>(QStringLiteral("spn_mk_min_price"));
    auto* max_price = tab->findChild<QSpinBox*>(QStringLiteral("spn_mk_max_price"));
    ASSERT_TRUE(min_price && max_price);
    auto* line = tab->findChild<QLabel*>(QStringLiteral("lbl_mk_filter_refused"));
    ASSERT_TRUE(line);
    const auto shown = [&] { return tab->lbl_mk_filter_cnt->text(); };
    EXPECT_EQ(shown(), QStringLiteral("Gösterilen: 3 / 3"));
    for (QSpinBox* box : {min_price, max_price}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setLocale(QLocale(QStringLiteral("en_US")));
        EXPECT_EQ(box->cleanText(), QString()) << "no bound shows empty";
        for (const char* typed : {"-3", "abc", "1.5"}) {
            const QString text = QString::fromLatin1(typed);
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(box->cleanText(), text);
            EXPECT_EQ(shown(), QStringLiteral("Gösterilen: 3 / 3")) << text.toStdString() << " bounded the list";
            EXPECT_TRUE(line->isVisible());
            EXPECT_EQ(line->text(), QStringLiteral("'%1' kabul edilmedi: 0 ile 2,000,000,000 arasında bir sayı girin.").arg(text));
        }
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, QStringLiteral("15"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(line->isVisible());
        EXPECT_EQ(shown(), QStringLiteral("Gösterilen: 2 / 3")) << "15 and up, or 15 and below";
        // Emptied: no bound again.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->cleanText(), QString());
        EXPECT_EQ(shown(), QStringLiteral("Gösterilen: 3 / 3"));
    }
    // The clear button empties both, a refused text too.
    take_value(min_price, 1000);
    EXPECT_EQ(shown(), QStringLiteral("Gösterilen: 1 / 3"));
    max_price->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(max_price, QStringLiteral("-3"));
    QTest::keyClick(max_price, Qt::Key_Tab);
    ASSERT_TRUE(line->isVisible());
    tab->btn_mk_clear->click();
    EXPECT_EQ(min_price->cleanText(), QString());
    EXPECT_EQ(max_price->cleanText(), QString());
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(tab->market_filter().min_price, std::nullopt);
    EXPECT_EQ(tab->market_filter().max_price, std::nullopt);
}

TEST_F(CommerceTabTest, TheBrowseTableShowsItsColumnsAndColours) {
    tab->cmb_mk_currency->blockSignals(true);
    tab->cmb_mk_currency->setCurrentIndex(1);  // silk
    tab->cmb_mk_currency->blockSignals(false);
    list(R"([{"id":1,"item":{"itemId":"ch_sword_x_08","name":"Blade","seal":"star","qty":2},"price":1500,"currency":"gold"},
             {"id":2,"itemId":"y","name":"Plain","price":999,"left":"3s"}])");
    ASSERT_EQ(tab->tbl_mk_browse->rowCount(), 2);
    EXPECT_EQ(tab->lbl_mk_filter_cnt->text(), QStringLiteral("Gösterilen: 2 / 2"));
    EXPECT_EQ(tab->tbl_mk_browse->item(0, 0)->text(), QStringLiteral("Plain")) << "cheapest first";
    EXPECT_EQ(tab->tbl_mk_browse->item(0, 1)->text(), QStringLiteral("Normal"));
    EXPECT_EQ(tab->tbl_mk_browse->item(0, 3)->text(), QStringLiteral("999 SILK"));
    EXPECT_EQ(tab->tbl_mk_browse->item(0, 3)->foreground().color(), QColor("#38BDF8"));
    EXPECT_EQ(tab->tbl_mk_browse->item(0, 4)->text(), QStringLiteral("3s"));
    EXPECT_EQ(tab->tbl_mk_browse->item(1, 0)->text(), QStringLiteral("[DG8] Blade"));
    EXPECT_TRUE(tab->tbl_mk_browse->item(1, 0)->font().bold());
    EXPECT_EQ(tab->tbl_mk_browse->item(1, 1)->text(), QStringLiteral("8 DG · ⭐ SOS"));
    EXPECT_EQ(tab->tbl_mk_browse->item(1, 2)->text(), QStringLiteral("2"));
    EXPECT_EQ(tab->tbl_mk_browse->item(1, 3)->text(), QStringLiteral("1,500 GOLD"));
    EXPECT_EQ(tab->tbl_mk_browse->item(1, 4)->text(), QStringLiteral("Aktif"));
    _set_current_theme(true);
    tab->on_theme_changed(true);
    EXPECT_EQ(tab->tbl_mk_browse->item(1, 3)->foreground().color(), adapt_qcolor("#FACC15"));
    EXPECT_NE(adapt_qcolor("#FACC15"), QColor("#FACC15"));
    _set_current_theme(false);
    // A seal filter narrows at once, without a request.
    tab->cmb_mk_seal->setCurrentIndex(2);
    EXPECT_EQ(tab->tbl_mk_browse->rowCount(), 1);
    EXPECT_TRUE(sent_of("market.list").empty());
}

// The server's seconds left read in the user's units and follow the
// language; a negative figure is a dash.
TEST_F(CommerceTabTest, TheRemainingColumnShowsTheSecondsLeftInUnits) {
    list(R"([{"id":1,"itemId":"a","name":"A","price":1,"left":172800},
             {"id":2,"itemId":"b","name":"B","price":2,"left":-5},
             {"id":3,"itemId":"c","name":"C","price":3,"left":"2 gün"}])");
    ASSERT_EQ(tab->tbl_mk_browse->rowCount(), 3);
    EXPECT_EQ(tab->tbl_mk_browse->item(0, 4)->text(), QStringLiteral("2 g"));
    EXPECT_EQ(tab->tbl_mk_browse->item(1, 4)->text(), QStringLiteral("—"));
    EXPECT_EQ(tab->tbl_mk_browse->item(2, 4)->text(), QStringLiteral("2 gün"));
    apply_language(tab.get(), QStringLiteral("en"));
    EXPECT_EQ(tab->tbl_mk_browse->item(0, 4)->text(), QStringLiteral("2 d"));
    EXPECT_EQ(tab->tbl_mk_browse->item(2, 4)->text(), QStringLiteral("2 gün"));
    apply_language(tab.get(), QStringLiteral("tr"));
}

// A re-render keeps the table's rows and buttons: a row that now shows
// another listing carries that listing's name, card, font and colour, and
// a translated cell keeps its translation while its source stays.
TEST_F(CommerceTabTest, AKeptRowShowsTheListingItNowHolds) {
    list(R"([{"id":1,"item":{"itemId":"ch_sword_x_08","name":"Blade","seal":"star"},"price":1500},
             {"id":2,"itemId":"y","name":"Plain","price":999}])");
    QTableWidget* t = tab->tbl_mk_browse;
    ASSERT_EQ(t->rowCount(), 2);
    QTableWidgetItem* first = t->item(0, 5);
    apply_language(tab.get(), QStringLiteral("en"));
    struct Case {
        int seal;
        QString name;
        QString card;  // the item card names the item's id
        bool bold;
        bool coloured;
    };
    for (const Case& c : {Case{2, QStringLiteral("[DG8] Blade"), QStringLiteral("ch_sword_x_08"), true, true},
                          Case{0, QStringLiteral("Plain"), QStringLiteral(">y<"), false, false}}) {
        tab->cmb_mk_seal->setCurrentIndex(c.seal);
        QTableWidgetItem* name = t->item(0, 0);
        EXPECT_EQ(name->text(), c.name);
        EXPECT_TRUE(name->toolTip().contains(c.card)) << name->toolTip().toStdString();
        EXPECT_EQ(name->font().bold(), c.bold) << c.name.toStdString();
        EXPECT_EQ(name->data(Qt::ForegroundRole).isValid(), c.coloured) << c.name.toStdString();
        EXPECT_EQ(t->item(0, 1)->data(Qt::ForegroundRole).isValid(), c.coloured);
        EXPECT_EQ(t->item(0, 4)->text(), QStringLiteral("Active")) << "the translation stays";
        EXPECT_EQ(t->item(0, 5), first) << "the row's action cell is kept";
    }
    EXPECT_EQ(t->item(0, 3)->text(), QStringLiteral("999 GOLD"));
    apply_language(tab.get(), QStringLiteral("tr"));
}

TEST_F(CommerceTabTest, APurchaseAsksWithPriceAndBalanceAndSendsOnce) {
    list(R"([{"id":41,"item":{"itemId":"a","name":"Elixir","plus":2},"qty":3,"price":1200}])");
    answer = false;
    buy(0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Elixir (+2) × 3"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("1,200 GOLD")));
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Bakiye: 5,000 GOLD"))) << "the character's gold";
    EXPECT_TRUE(sent_of("market.buy").empty()) << "No sends nothing";
    EXPECT_TRUE(can_buy(0));
    answer = true;
    buy(0);
    const auto buys = sent_of("market.buy");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].data.at("id"), 41);
    EXPECT_FALSE(can_buy(0)) << "disabled until the next render";
    buy(0);
    EXPECT_TRUE(sent_of("market.buy").empty());
    // The market's balance counts once one came.
    tab->on_market_event(QStringLiteral("market.balance"), js(R"({"gold":1000})"));
    EXPECT_EQ(tab->lbl_balance->text(), QStringLiteral("💰 Gold: 1,000  ·  💎 Silk: 0"));
    tab->_render_market_browse();
    asked.clear();
    buy(0);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(informed.size(), 1);
    EXPECT_TRUE(informed[0].contains(QStringLiteral("Yetersiz bakiye")));
    EXPECT_TRUE(sent_of("market.buy").empty());
    // Both boxes read in the language shown, the figures as given.
    apply_language(tab.get(), QStringLiteral("en"));
    buy(0);
    ASSERT_EQ(informed.size(), 2);
    EXPECT_EQ(informed[1], QStringLiteral("Market|Insufficient balance: Elixir (+2) — 1,200 GOLD / 1,000 GOLD"));
    tab->on_market_event(QStringLiteral("market.balance"), js(R"({"gold":9000})"));
    tab->_render_market_browse();
    answer = false;
    buy(0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Market|Elixir (+2) × 3\nPrice: 1,200 GOLD\nBalance: 9,000 GOLD\n\nBuy this listing?"));
    apply_language(tab.get(), QStringLiteral("tr"));
}

// A list message far past the row cap: each table holds the cap, in the
// server's order, and says how many were left out; the next ordinary
// message hides the line again.
TEST_F(CommerceTabTest, AFloodedListHoldsTheCapAndCountsTheRest) {
    struct Case {
        const char* packet;
        QTableWidget* table;
        QLabel* cut;
        std::function<std::size_t()> held;
    };
    const Case cases[] = {
        {"market.list", tab->tbl_mk_browse, tab->lbl_mk_browse_cut, [this] { return tab->market.rows.size(); }},
        {"market.mine", tab->tbl_mk_mine, tab->lbl_mk_mine_cut, [this] { return tab->market.mine.size(); }},
        {"market.box", tab->tbl_mk_box, tab->lbl_mk_box_cut, [this] { return tab->market.box.size(); }},
    };
    constexpr int FLOOD = 100'000;
    bj::array flood;
    flood.reserve(FLOOD);
    for (int i = 0; i < FLOOD; ++i)
        flood.push_back(bj::object{{"id", i + 1}, {"boxId", i + 1}, {"itemId", "x"}, {"name", "N"}, {"price", 5}});
    for (const Case& c : cases) {
        tab->on_market_event(QString::fromLatin1(c.packet), bj::object{{"page", 1}, {"pages", 1}, {"rows", flood}});
        EXPECT_EQ(c.table->rowCount(), ROW_CAP) << c.packet;
        EXPECT_EQ(c.held(), std::size_t(ROW_CAP)) << c.packet;
        EXPECT_FALSE(c.cut->isHidden()) << c.packet;
        EXPECT_EQ(c.cut->text(), QStringLiteral("… 99,500 tane daha gösterilmiyor")) << c.packet;
        tab->on_market_event(QString::fromLatin1(c.packet),
                             js(R"({"page":1,"pages":1,"rows":[{"id":7,"boxId":7,"itemId":"y","name":"M","price":9}]})"));
        EXPECT_EQ(c.table->rowCount(), 1) << c.packet;
        EXPECT_TRUE(c.cut->isHidden()) << c.packet;
    }
}

// Bad rows in each of the market's lists: rows that are no list leave the
// table empty with one line, values that are no records are skipped and
// counted in it; a page count past any real one is bounded.
TEST_F(CommerceTabTest, ListsOfBadRowsAreReadWithOneLineEach) {
    struct Case {
        const char* packet;
        const char* rows;
        int shown;
        const char* line;  // nullptr: no line
    };
    const auto table_of = [this](const QString& packet) {
        return packet == QLatin1String("market.list")  ? tab->tbl_mk_browse
               : packet == QLatin1String("market.mine") ? tab->tbl_mk_mine
                                                        : tab->tbl_mk_box;
    };
    const Case cases[] = {
        {"market.list", R"("many")", 0, "[!] market.list: satırlar liste değil, liste boş gösteriliyor."},
        {"market.list", R"({"id":1,"price":5})", 0, "[!] market.list: satırlar liste değil, liste boş gösteriliyor."},
        {"market.list", R"([1,"x",null,{"id":4,"itemId":"a","price":5},[{"id":5}]])", 1,
         "[!] market.list: kayıt olmayan 4 satır atlandı."},
        {"market.list", "null", 0, nullptr},
        {"market.mine", "7", 0, "[!] market.mine: satırlar liste değil, liste boş gösteriliyor."},
        {"market.mine", R"([true,{"id":4,"itemId":"a","price":5}])", 1, "[!] market.mine: kayıt olmayan 1 satır atlandı."},
        {"market.box", R"({"boxId":3})", 0, "[!] market.box: satırlar liste değil, liste boş gösteriliyor."},
        {"market.box", R"(["sold",{"boxId":3,"amount":1},2.5])", 1, "[!] market.box: kayıt olmayan 2 satır atlandı."},
        {"market.box", "[]", 0, nullptr},
    };
    for (const Case& c : cases) {
        const QString packet = QString::fromLatin1(c.packet);
        // A row held from before: a bad list replaces it.
        tab->on_market_event(packet, js(R"({"page":1,"pages":1,"rows":[{"id":9,"boxId":9,"itemId":"b","price":2}]})"));
        ASSERT_EQ(table_of(packet)->rowCount(), 1) << c.packet;
        h.logs.clear();
        bj::object d{{"page", 1}, {"pages", 1}};
        d["rows"] = js(c.rows);
        tab->on_market_event(packet, d);
        EXPECT_EQ(table_of(packet)->rowCount(), c.shown) << c.packet << " " << c.rows;
        QStringList reader;
        for (const QString& l : h.logs)
            if (l.startsWith(QStringLiteral("[!] market."))) reader << l;
        EXPECT_EQ(reader, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{}) << c.packet << " " << c.rows;
    }
    // Page counts past int and any real market: bounded, the label in range.
    const std::pair<const char*, const char*> counts[] = {
        {"1e300", "Sayfa 1 / 1 (1 ilan)"},
        {"-9223372036854775808", "Sayfa 1 / 1 (1 ilan)"},
        // One listing of many pages: the auto-fill goes on to the next.
        {"9223372036854775807", "Dolduruluyor... (1 ilan · 1/1000000 sayfa)"},
    };
    for (const auto& [pages, label] : counts) {
        tab->_search_market(1);
        tab->on_market_event(QStringLiteral("market.list"),
                             js((std::string(R"({"page":1,"pages":)") + pages + R"(,"rows":[{"id":1,"itemId":"a","price":5}]})").c_str()));
        EXPECT_EQ(tab->lbl_mk_page->text(), QString::fromUtf8(label)) << pages;
    }
}

// The listings and the box are views built at their sub-page's first show:
// replies that came before are drawn then, the limit of the listings with them.
TEST_F(CommerceTabTest, TheListingsAndTheBoxShowTheRepliesOfBeforeAtTheirFirstShow) {
    CommerceTab fresh(h.ws.get(), {});
    fresh.on_market_event(QStringLiteral("market.mine"),
                          js(R"({"rows":[{"id":5,"item":{"name":"X"},"price":5}],"max":15})"));
    fresh.on_market_event(QStringLiteral("market.box"), js(R"({"rows":[{"boxId":3,"reason":"sold","amount":5}]})"));
    EXPECT_EQ(fresh.tbl_mk_mine, nullptr);
    EXPECT_EQ(fresh.tbl_mk_box, nullptr);
    fresh.resize(1200, 800);
    fresh.show();
    fresh.tabs->setCurrentIndex(0);
    fresh.market_subtabs->setCurrentIndex(2);  // the user opens the listings
    ASSERT_NE(fresh.tbl_mk_mine, nullptr);
    EXPECT_EQ(fresh.tbl_mk_box, nullptr);
    EXPECT_EQ(fresh.tbl_mk_mine->rowCount(), 1);
    EXPECT_EQ(fresh.lbl_mk_mine_cnt->text(), QStringLiteral("Aktif ilanlarınız: 1 / 15"));
    QApplication::processEvents();  // a widget laid into a shown page shows at the next turn
    EXPECT_TRUE(fresh.tbl_mk_mine->isVisible());
    fresh.market_subtabs->setCurrentIndex(3);
    ASSERT_NE(fresh.tbl_mk_box, nullptr);
    ASSERT_EQ(fresh.tbl_mk_box->rowCount(), 1);
    EXPECT_EQ(fresh.tbl_mk_box->item(0, 0)->text(), QStringLiteral("💰 5 GOLD"));
    // Later replies go straight to the built tables.
    fresh.on_market_event(QStringLiteral("market.mine"), js(R"({"rows":[],"max":15})"));
    EXPECT_EQ(fresh.tbl_mk_mine->rowCount(), 0);
    EXPECT_EQ(fresh.lbl_mk_mine_cnt->text(), QStringLiteral("Aktif ilanlarınız: 0 / 15"));
}

TEST_F(CommerceTabTest, RowsWithoutAnIdOrAPriceHaveNoAction) {
    list(R"([{"itemId":"a","price":5},{"id":2,"itemId":"b","price":"n/a"},{"id":3,"itemId":"c","price":7}])");
    ASSERT_EQ(tab->tbl_mk_browse->rowCount(), 3);
    int enabled = 0;
    for (int r = 0; r < 3; ++r) enabled += can_buy(r);
    EXPECT_EQ(enabled, 1);
    EXPECT_TRUE(has_line(QStringLiteral("1 ilanın kimliği yok")));
    tab->on_market_event(QStringLiteral("market.box"),
                         js(R"({"rows":[{"reason":"sold","amount":5},{"boxId":0,"id":12,"amount":1},"x"]})"));
    ASSERT_EQ(tab->tbl_mk_box->rowCount(), 2);
    EXPECT_EQ(tab->tbl_mk_box->item(0, 0)->text(), QStringLiteral("💰 5 GOLD"));
    EXPECT_FALSE(row_action_enabled(tab->tbl_mk_box, 0, 3));
    click_row_action(tab->tbl_mk_box, 0, 3);  // no id: nothing
    click_row_action(tab->tbl_mk_box, 1, 3);
    const auto claims = sent_of("market.claim");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].data.at("boxId"), 12);
    tab->on_market_event(QStringLiteral("market.mine"), js(R"({"rows":[{"item":{"name":"X"},"price":5}],"max":15})"));
    EXPECT_EQ(tab->lbl_mk_mine_cnt->text(), QStringLiteral("Aktif ilanlarınız: 1 / 15"));
    EXPECT_FALSE(row_action_enabled(tab->tbl_mk_mine, 0, 4));
    click_row_action(tab->tbl_mk_mine, 0, 4);
    EXPECT_TRUE(sent_of("market.cancel").empty());
    tab->on_market_event(QStringLiteral("market.mine"),
                         js(R"({"rows":[{"item":{"name":"X"},"price":5},{"id":77,"item":{"name":"Y"},"price":6}]})"));
    key_row_action(tab->tbl_mk_mine, 1, 4, 0, Qt::Key_Space);
    const auto cancels = sent_of("market.cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].data.at("id"), 77);
}

TEST_F(CommerceTabTest, TheNetPreviewFollowsPriceAndTax) {
    struct Case {
        int price;
        const char* tax;
        const char* want;
    };
    const Case cases[] = {
        {1000, R"({"taxPct":5})", "Net kazanç: 950 (%5 vergi)"},
        {100000, R"({"taxPct":0})", "Net kazanç: 95,000 (%5 vergi)"},
        {1, R"({"taxPct":10})", "Net kazanç: 0 (%10 vergi)"},
        {2000000000, R"({"taxPct":5})", "Net kazanç: 1,900,000,000 (%5 vergi)"},
        {1000, R"({"taxPct":150})", "Net kazanç: 0 (%100 vergi)"},
    };
    for (const Case& c : cases) {
        tab->on_market_event(QStringLiteral("market.meta"), js(c.tax));
        tab->spn_sell_price->setValue(c.price);
        tab->_update_tax_preview();
        EXPECT_EQ(tab->lbl_sell_net->text(), QString::fromUtf8(c.want)) << c.price << c.tax;
    }
}

// The sale row's boxes and button keep their places while the line
// refusing a price comes (as it is typed, and once the typing ends) and
// goes: a click aimed at the quantity lands on it. The line stands on a row
// of its own under them.
TEST_F(CommerceTabTest, TheSaleRowKeepsItsPlaceWhileItsRefusalComesAndGoes) {
    tab->resize(1100, 700);
    tab->show();
    tab->tabs->setCurrentIndex(0);
    tab->market_subtabs->setCurrentIndex(1);
    QApplication::setActiveWindow(tab.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    QSpinBox* price = tab->spn_sell_price;
    price->setLocale(QLocale(QStringLiteral("en_US")));
    const auto places = [&] {
        QList<QRect> out;
        for (QWidget* w : std::initializer_list<QWidget*>{tab->cmb_sell_currency, tab->spn_sell_qty, price, tab->btn_mk_sell})
            out << QRect(w->mapTo(tab.get(), QPoint(0, 0)), w->size());
        return out;
    };
    const auto line_shown = [&](const QString& typed) {
        for (const QLabel* l : tab->findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(QStringLiteral("'%1' kabul edilmedi").arg(typed))) return true;
        return false;
    };
    QCoreApplication::processEvents();
    const QList<QRect> at = places();
    price->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(price, QStringLiteral("3000000000"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(line_shown(QStringLiteral("3000000000"))) << "as it is typed";
    EXPECT_EQ(places(), at) << "typed";
    QTest::keyClick(price, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(line_shown(QStringLiteral("3000000000")));
    EXPECT_EQ(places(), at) << "left";
    price->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(price, QStringLiteral("250000"));
    QTest::keyClick(price, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(line_shown(QStringLiteral("3000000000")));
    EXPECT_EQ(places(), at) << "gone";
    EXPECT_EQ(tab->lbl_sell_net->text(), QStringLiteral("Net kazanç: 237,500 (%5 vergi)"));
}

TEST_F(CommerceTabTest, TheSaleSendsTheChosenItemAndNoMoreThanItsStack) {
    set_bag(R"({"2":{"itemId":"elx","name":"Elixir","qty":5},"7":{"itemId":"sw","name":"Sword"},"9":{"itemId":"b","bound":true}})");
    ASSERT_EQ(tab->tbl_mk_bag->rowCount(), 2);
    EXPECT_EQ(tab->tbl_mk_bag->item(0, 3)->text(), QStringLiteral("Satılabilir"));
    EXPECT_EQ(tab->tbl_stall_bag->rowCount(), 2);
    EXPECT_EQ(tab->tbl_tr_bag->rowCount(), 2);
    tab->tbl_mk_bag->setCurrentCell(0, 0);
    // Another bag update: the row stays on the same slot and item.
    set_bag(R"({"1":{"itemId":"new","name":"New"},"2":{"itemId":"elx","name":"Elixir","qty":5},"7":{"itemId":"sw"}})");
    EXPECT_EQ(tab->tbl_mk_bag->currentRow(), 1);
    tab->spn_sell_qty->setValue(50);
    tab->spn_sell_price->setValue(1000);
    QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton);
    EXPECT_TRUE(sent_of("market.sell").empty()) << "refused, never cut to the stack";
    ASSERT_EQ(informed.size(), 1);
    EXPECT_EQ(informed[0], QStringLiteral("Market|'50' kabul edilmedi: seçili yığında 5 adet var; 1 ile 5 arasında bir sayı girin."));
    informed.clear();
    tab->spn_sell_qty->setValue(5);
    QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton);
    auto sells = sent_of("market.sell");
    ASSERT_EQ(sells.size(), 1u);
    EXPECT_EQ(sells[0].data.at("bagSlot"), 2);
    EXPECT_EQ(sells[0].data.at("qty"), 5);
    EXPECT_EQ(sells[0].data.at("price"), 1000);
    EXPECT_TRUE(informed.isEmpty());
    // The item moved away without a refresh: the row no longer names it.
    h.ws->inventory["bag"] = js(R"({"2":{"itemId":"other","qty":1}})");
    QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton);
    EXPECT_TRUE(sent_of("market.sell").empty());
    ASSERT_EQ(informed.size(), 1);
    EXPECT_EQ(informed[0], QStringLiteral("Market|Önce çantadan bir eşya seçin."));
    // After the refresh the item is gone: no row is current.
    tab->refresh_bag_tables_now();
    EXPECT_EQ(tab->tbl_mk_bag->currentRow(), -1);
}

TEST_F(CommerceTabTest, UpdatesOfOneTurnGiveOneRefresh) {
    h.ws->inventory["bag"] = js(R"({"1":{"itemId":"a"}})");
    const int before = tab->bag_refreshes();
    for (int i = 0; i < 10; ++i) tab->refresh_bag_tables();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->bag_refreshes(), before + 1);
    tab->refresh_bag_tables();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->bag_refreshes(), before + 1) << "an unchanged bag is not rewritten";
}

// Out of sight (not the stack's current page) inventory updates touch no
// table or label: the automation reads the bag itself and sells from the
// new one; once in sight the tables and the balance show the latest bag,
// refreshed once.
TEST_F(CommerceTabTest, OutOfSightUpdatesWaitForTheShowAndTheAutomationReadsTheBag) {
    set_bag(R"({"1":{"itemId":"a","name":"Alpha","qty":2}})");
    ASSERT_EQ(tab->tbl_mk_bag->rowCount(), 1);
    const QString balance_shown = tab->lbl_balance->text();
    tab->txt_mk_auto_item->setText(QStringLiteral("elixir"));
    tab->spn_mk_auto_price->setValue(1000);
    tab->chk_market_auto_relist->setChecked(true);

    PageInStack stack(tab.get());
    const int before = tab->bag_refreshes();
    const char* bags[] = {R"({"1":{"itemId":"a","name":"Alpha","qty":2},"4":{"itemId":"b","name":"Beta","qty":1}})",
                          R"({"1":{"itemId":"a","name":"Alpha","qty":2},"4":{"itemId":"b","name":"Beta","qty":1},
                               "7":{"itemId":"elx","name":"Armor Elixir","qty":6}})"};
    for (const char* bag : bags) {
        h.ws->inventory["bag"] = js(bag);
        h.ws->stats.gold += 100;
        tab->refresh_bag_tables();
        QCoreApplication::processEvents();
    }
    tab->_automation_tick();
    const auto sells = sent_of("market.sell");
    ASSERT_EQ(sells.size(), 1u);
    EXPECT_EQ(sells[0].data.at("bagSlot"), 7);
    EXPECT_EQ(sells[0].data.at("qty"), 6);
    EXPECT_EQ(tab->bag_refreshes(), before);
    EXPECT_EQ(tab->tbl_mk_bag->rowCount(), 1);
    EXPECT_EQ(tab->tbl_stall_bag->rowCount(), 1);
    EXPECT_EQ(tab->lbl_balance->text(), balance_shown);

    stack.bring_into_sight();
    EXPECT_EQ(tab->bag_refreshes(), before + 1);
    for (QTableWidget* t : {tab->tbl_mk_bag, tab->tbl_stall_bag, tab->tbl_tr_bag}) EXPECT_EQ(t->rowCount(), 3);
    EXPECT_EQ(tab->lbl_balance->text(), QStringLiteral("💰 Gold: 5,200  ·  💎 Silk: 40"));
    // Seen, an unchanged bag is not rewritten, a changed one at once.
    tab->refresh_bag_tables();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->bag_refreshes(), before + 1);
    set_bag(R"({"1":{"itemId":"a","name":"Alpha","qty":2}})");
    EXPECT_EQ(tab->bag_refreshes(), before + 2);
    EXPECT_EQ(tab->tbl_mk_bag->rowCount(), 1);
}

TEST_F(CommerceTabTest, ASearchWithoutReplyEndsAfterTenSeconds) {
    list(R"([{"id":1,"itemId":"a","price":5}])");
    tab->_search_market(1);
    ASSERT_EQ(sent_of("market.list").size(), 1u);
    tab->lbl_mk_page->setText(QStringLiteral("Yükleniyor..."));
    h.clock += 9.0;
    tab->_automation_tick();
    EXPECT_EQ(tab->lbl_mk_page->text(), QStringLiteral("Yükleniyor..."));
    h.clock += 1.5;
    tab->_automation_tick();
    EXPECT_EQ(tab->lbl_mk_page->text(), QStringLiteral("Sayfa 1 / 1 (0 ilan)"));
    EXPECT_EQ(tab->market.in_flight_since, std::nullopt);
}

TEST_F(CommerceTabTest, TheStallSellsOnlyWhatTheListSays) {
    set_bag(R"({"3":{"itemId":"a","name":"Alpha","qty":2},"5":{"itemId":"b","name":"Beta","qty":9}})");
    QTest::mouseClick(tab->btn_stall_open, Qt::LeftButton);
    ASSERT_EQ(informed.size(), 1) << "an empty list";
    EXPECT_EQ(informed[0], QStringLiteral("Tezgâh|Önce çantanızdan en az 1 eşya ekleyin."));
    informed.clear();
    for (const auto& [row, qty] : {std::pair{0, 2}, std::pair{1, 4}}) {
        tab->tbl_stall_bag->setCurrentCell(row, 0);
        tab->spn_stall_qty->setValue(qty);
        QTest::mouseClick(tab->btn_stall_add, Qt::LeftButton);
    }
    ASSERT_EQ(tab->_stall_items.size(), 2u);
    EXPECT_EQ(tab->tbl_stall_list->item(0, 3)->text(), QStringLiteral("100,000"));
    // Slot 5 was sold meanwhile and holds another item now.
    h.ws->inventory["bag"] = js(R"({"3":{"itemId":"a","qty":2},"5":{"itemId":"zzz","qty":1}})");
    QTest::mouseClick(tab->btn_stall_open, Qt::LeftButton);
    const auto opens = sent_of("stall.open");
    ASSERT_EQ(opens.size(), 1u);
    const bj::array& items = opens[0].data.at("items").as_array();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].at("bagSlot"), 3);
    EXPECT_EQ(items[0].at("qty"), 2);
    EXPECT_TRUE(has_line(QStringLiteral("[!] Tezgâh: slot 5 artık aynı eşyayı tutmuyor, listeden çıkarıldı.")));
    EXPECT_EQ(tab->tbl_stall_list->rowCount(), 1);
    // One of slot 3's two was used since: the update offers the one left,
    // and the list and the line say so.
    h.ws->inventory["bag"] = js(R"({"3":{"itemId":"a","qty":1}})");
    QTest::mouseClick(tab->btn_stall_modify, Qt::LeftButton);
    const auto modifies = sent_of("stall.modify");
    ASSERT_EQ(modifies.size(), 1u);
    EXPECT_EQ(modifies[0].data.at("items").as_array().at(0).at("qty"), 1);
    const QString down = QStringLiteral("[!] Tezgâh: slot 3 artık 1 adet tutuyor; listedeki 2 adet 1 adede indirildi.");
    EXPECT_EQ(informed, QStringList{QStringLiteral("Tezgâh|") + down});
    EXPECT_TRUE(has_line(down));
    EXPECT_EQ(tab->tbl_stall_list->item(0, 2)->text(), QStringLiteral("1")) << "the list shows what it offers";
    // After a drop the automatic reopen offers what the slot holds, with its
    // line and no box.
    informed.clear();
    h.logs.clear();
    h.ws->inventory["bag"] = js(R"({"3":{"itemId":"a","qty":1}})");
    tab->_stall_items[0].qty = 2;
    tab->chk_stall_auto_reopen->setChecked(true);
    h.clock += 13.0;
    tab->_automation_tick();
    const auto reopens = sent_of("stall.open");
    ASSERT_EQ(reopens.size(), 1u);
    EXPECT_EQ(reopens[0].data.at("items").as_array().at(0).at("qty"), 1);
    EXPECT_TRUE(informed.isEmpty());
    EXPECT_TRUE(has_line(down));
    // Nothing left: nothing goes out.
    h.ws->inventory["bag"] = js(R"({})");
    QTest::mouseClick(tab->btn_stall_modify, Qt::LeftButton);
    EXPECT_TRUE(sent_of("stall.modify").empty());
}

TEST_F(CommerceTabTest, OnlyTheOwnStallsEventsCount) {
    struct Case {
        const char* type;
        const char* data;
        bool active;
        const char* label;
    };
    const Case cases[] = {
        {"stall.own", R"({"open":false,"earned":1500,"ownerId":5})", false,
         "Durum: ⚪ Kapalı  ·  Oturum Kazancı: 1,500 Gold"},
        {"stall.update", R"({"ownerId":5,"open":true})", false, "Durum: ⚪ Kapalı  ·  Oturum Kazancı: 1,500 Gold"},
        {"stall.state", R"({"ownerId":"77","items":[1]})", true, "Durum: 🟢 AÇIK  ·  Oturum Kazancı: 1,500 Gold"},
        {"stall.update", R"({"ownerId":77,"earned":"x"})", false, "Durum: ⚪ Kapalı  ·  Oturum Kazancı: 1,500 Gold"},
        {"stall.own", R"({"open":true,"closed":true,"earned":2500})", true,
         "Durum: 🟢 AÇIK  ·  Oturum Kazancı: 2,500 Gold"},
        {"stall.close", R"({"ownerId":8})", true, "Durum: 🟢 AÇIK  ·  Oturum Kazancı: 2,500 Gold"},
        {"stall.close", R"({})", false, "Durum: ⚪ Kapalı  ·  Oturum Kazancı: 2,500 Gold"},
    };
    for (const Case& c : cases) {
        tab->on_stall_event(QString::fromLatin1(c.type), js(c.data));
        EXPECT_EQ(tab->_stall_active(), c.active) << c.type << c.data;
        EXPECT_EQ(tab->lbl_stall_state->text(), QString::fromUtf8(c.label)) << c.type << c.data;
    }
    tab->on_stall_event(QStringLiteral("stall.own"), js(R"([1])"));
    EXPECT_FALSE(tab->_stall_active());
}

TEST_F(CommerceTabTest, AutomaticAcceptanceAnswersOnlyTheWaitingRequest) {
    tab->chk_trade_auto_accept->setChecked(true);
    tab->txt_trade_whitelist->setText(QStringLiteral("Cem, Bora"));
    auto incoming = [&](const char* name) {
        const std::string msg = std::string(R"({"t":"trade.incoming","d":{"partnerName":")") + name + "\"}}";
        h.ws->_dispatch_msg(js(msg.c_str()));
        tab->on_p2p_trade_event(QStringLiteral("trade.incoming"), bj::object{{"partnerName", name}});
    };
    // Answered by the user meanwhile: no second answer.
    incoming("Cem");
    EXPECT_FALSE(tab->btn_trade_accept->isHidden());
    h.ws->trade_respond(false);
    QTest::qWait(400);
    EXPECT_EQ(sent_of("trade.respond").size(), 1u);
    // Withdrawn before the 300 ms.
    incoming("Cem");
    h.ws->_dispatch_msg(js(R"({"t":"trade.close","d":{"reason":"withdrawn"}})"));
    QTest::qWait(400);
    EXPECT_TRUE(sent_of("trade.respond").empty());
    // Replaced by another request: only the second is accepted, once.
    incoming("Cem");
    incoming("Bora");
    QTest::qWait(400);
    const auto answers = sent_of("trade.respond");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].data.at("accept"), true);
    EXPECT_FALSE(h.ws->pending_trade_request);
    // Not whitelisted: never.
    incoming("Deniz");
    QTest::qWait(400);
    EXPECT_TRUE(sent_of("trade.respond").empty());
}

TEST_F(CommerceTabTest, AutomaticConfirmationOncePerSoundRevision) {
    tab->chk_trade_auto_confirm->setChecked(true);
    tab->txt_trade_whitelist->setText(QStringLiteral("cem"));
    auto update = [&](const char* json) { tab->on_p2p_trade_event(QStringLiteral("trade.update"), js(json)); };
    update(R"({"partnerName":"Cem","rev":2,"self":{},"other":{"approved":true,"gold":1500}})");
    EXPECT_TRUE(tab->_trade_active());
    EXPECT_EQ(tab->lbl_tr_other_gold->text(), QStringLiteral("💰 Karşı Gold: 1,500"));
    update(R"({"rev":3,"self":{"approved":true},"other":{"approved":true}})");
    update(R"({"rev":3,"self":{"approved":true},"other":{"approved":true}})");
    update(R"({"rev":"4?","self":{"approved":true},"other":{"approved":true,"gold":"a lot"}})");
    const auto frames = h.sent();
    std::vector<std::pair<QString, std::int64_t>> got;
    for (const SentFrame& f : frames)
        got.emplace_back(f.type, f.data.is_object() && f.data.as_object().contains("rev") ? f.data.at("rev").as_int64() : 0);
    EXPECT_EQ(got, (std::vector<std::pair<QString, std::int64_t>>{{"trade.approve", 2}, {"trade.confirm", 3}}));
    EXPECT_TRUE(has_line(QStringLiteral("revizyon numarası okunamadı")));
    EXPECT_TRUE(has_line(QStringLiteral("gold değeri okunamadı")));
    EXPECT_EQ(tab->lbl_tr_other_gold->text(), QStringLiteral("💰 Karşı Gold: 0"));
    EXPECT_EQ(tab->lbl_trade_status->textFormat(), Qt::PlainText);
    tab->on_p2p_trade_event(QStringLiteral("trade.close"), js(R"({"reason":"completed"})"));
    EXPECT_FALSE(tab->_trade_active());
    EXPECT_EQ(tab->lbl_trade_status->text(), QStringLiteral("Takas kapandı (completed)"));
}

TEST_F(CommerceTabTest, ARetractionNeedsTheTradeSlot) {
    tab->on_p2p_trade_event(QStringLiteral("trade.update"),
                            js(R"({"rev":1,"self":{"items":[{"itemId":"a","name":"A"},{"itemId":"b","name":"B","slot":4}]}})"));
    ASSERT_EQ(tab->tbl_tr_mine->rowCount(), 2);
    tab->_on_trade_mine_double_click(tab->tbl_tr_mine->item(0, 1));
    EXPECT_TRUE(sent_of("trade.retract").empty()) << "no slot known";
    tab->_on_trade_mine_double_click(tab->tbl_tr_mine->item(1, 1));
    const auto r = sent_of("trade.retract");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].data.at("slot"), 4);
}

TEST_F(CommerceTabTest, AnAutomaticTradeThatStallsIsCancelled) {
    tab->chk_trade_auto_confirm->setChecked(true);
    tab->txt_trade_whitelist->setText(QStringLiteral("cem"));
    // The user's own trade is left alone.
    tab->on_p2p_trade_event(QStringLiteral("trade.update"), js(R"({"partnerName":"Ali","rev":1})"));
    h.clock += 200.0;
    tab->_automation_tick();
    EXPECT_TRUE(sent_of("trade.cancel").empty());
    tab->on_p2p_trade_event(QStringLiteral("trade.update"),
                            js(R"({"partnerName":"Cem","rev":2,"other":{"approved":true}})"));
    ASSERT_EQ(sent_of("trade.approve").size(), 1u);
    h.clock += 119.0;
    tab->_automation_tick();
    EXPECT_TRUE(sent_of("trade.cancel").empty());
    h.clock += 1.0;
    tab->_automation_tick();
    EXPECT_EQ(sent_of("trade.cancel").size(), 1u);
    EXPECT_TRUE(has_line(QStringLiteral("[🤝 Takas] Otomatik takas yanıtsız kaldı, iptal edildi.")));
    h.clock += 200.0;
    tab->_automation_tick();
    EXPECT_TRUE(sent_of("trade.cancel").empty()) << "once";
}

TEST_F(CommerceTabTest, TheRecordRoundTripsAndABadValueCostsOnlyItsKey) {
    tab->apply_settings(js(R"({"market_auto_claim":true,"market_auto_item":"Elixir","market_auto_price":"bad",
                               "stall_title":"","trade_whitelist":"Cem","extra":{"kept":1}})"));
    EXPECT_TRUE(tab->chk_market_auto_claim->isChecked());
    EXPECT_EQ(tab->txt_mk_auto_item->text(), QStringLiteral("Elixir"));
    EXPECT_EQ(tab->spn_mk_auto_price->value(), 500000);
    EXPECT_EQ(tab->txt_stall_title->text(), QString());
    EXPECT_EQ(tab->txt_trade_whitelist->text(), QStringLiteral("Cem"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("commerce.market_auto_price")));
    const bj::object got = tab->get_settings().as_object();
    EXPECT_EQ(got.at("extra"), js(R"({"kept":1})"));
    EXPECT_EQ(got.at("market_auto_item"), "Elixir");
    EXPECT_EQ(got.at("stall_notice"), "Hoş geldiniz!");
    EXPECT_EQ(saves, 0) << "applying is no edit";
    QTest::keyClicks(tab->txt_mk_auto_item, QStringLiteral(" Stone"));
    EXPECT_GT(saves, 0);
}

// The stall's default greeting reads in the user's language while the
// field holds it (as any language writes it); the user's own stays.
TEST_F(CommerceTabTest, TheDefaultGreetingFollowsTheLanguageUntilTheUserWritesOne) {
    apply_language(tab.get(), "es");
    EXPECT_EQ(tab->txt_stall_notice->text(), QStringLiteral("¡Bienvenidos!"));
    EXPECT_EQ(tab->get_settings().as_object().at("stall_notice"), "¡Bienvenidos!");  // what the field holds
    tab->apply_settings(js(R"({"stall_notice":"Welcome!"})"));
    EXPECT_EQ(tab->txt_stall_notice->text(), QStringLiteral("¡Bienvenidos!"));
    tab->apply_settings(js(R"({"stall_notice":"Hoş geldiniz dostlar"})"));
    apply_language(tab.get(), "en");
    EXPECT_EQ(tab->txt_stall_notice->text(), QStringLiteral("Hoş geldiniz dostlar"));
    apply_language(tab.get(), "tr");
}

// An item's card keeps its words: a language switch writes the market
// row's tool tip again in the new language (the data's name as given).
TEST_F(CommerceTabTest, AListingsItemCardFollowsALanguageSwitch) {
    list(R"([{"id":1,"item":{"itemId":"mygiftspeed"},"price":10}])");
    ASSERT_EQ(tab->tbl_mk_browse->rowCount(), 1);
    const auto tip = [this] { return tab->tbl_mk_browse->item(0, 0)->toolTip(); };
    const QString turkish = tip();
    ASSERT_TRUE(turkish.contains(QStringLiteral("Hızlı Koşma İksiri (Hediye)"))) << turkish.toStdString();
    struct Case {
        const char* lang;
        const char* suffix;
    };
    for (const Case& c : {Case{"en", "(Gift)"}, Case{"es", "(Regalo)"}, Case{"ar", "(هدية)"}}) {
        apply_language(tab.get(), QString::fromLatin1(c.lang));
        // (Arabic isolates the data's name as a left-to-right run.)
        EXPECT_TRUE(tip().contains(QStringLiteral("Hızlı Koşma İksiri"))) << c.lang << ' ' << tip().toStdString();
        EXPECT_TRUE(tip().contains(QString::fromUtf8(c.suffix))) << c.lang << ' ' << tip().toStdString();
        EXPECT_FALSE(tip().contains(QStringLiteral("(Hediye)"))) << c.lang;
    }
    apply_language(tab.get(), QStringLiteral("tr"));
    EXPECT_EQ(tip(), turkish);
}

TEST_F(CommerceTabTest, EveryTextIsTranslated) {
    // The stall's default title, and the texts already written in the
    // game's English words (currencies, races, seal classes, two categories),
    // which English keeps as they are.
    const QStringList allowed{"ORVEX Shop", "💰 Gold", "💎 Silk", "💰 Gold: 0  ·  💎 Silk: 0", "🏪 Market (Auction)",
                              "Gold:", "Slot", "💰 Gold Market", "💎 Silk Market",
                              "🐾 Pet / Avatar", "🇨🇳 Chinese (CH)", "🇪🇺 European (EU)", "⭐ SOS (Bronze / Star)",
                              "🌙 SOM (Silver / Moon)", "☀️ SUN (Gold / Sun)", "DG / Seal"};
    const QStringList missing = test::untranslated_sources(tab.get(), allowed);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// After the market, the own listings, the box, the stall and a trade, every
// text follows each language: the page label and the counters keep their
// live figures (a switch never writes their first text back), the cells
// their words, names as they came.
TEST_F(CommerceTabTest, ItsLiveTextsFollowEachLanguage) {
    tab->_search_market(3, true);  // the reply below answers it
    tab->on_market_event(QStringLiteral("market.list"),
                         js(R"({"page":3,"pages":5,"rows":[{"id":1,"itemId":"a","price":5,"seller":"Aktif"},
                             {"id":2,"itemId":"b","price":7,"currency":"silk","left":"2h"}]})"));
    tab->on_market_event(QStringLiteral("market.mine"), js(R"({"max":10,"rows":[{"id":4,"price":9,"item":{"itemId":"a"}}]})"));
    tab->on_market_event(QStringLiteral("market.box"), js(R"({"rows":[{"id":5,"gold":300,"reason":"sold"}]})"));
    set_bag(R"([{"slot":13,"itemId":"a","qty":2}])");
    tab->on_p2p_trade_event(QStringLiteral("trade.incoming"), js(R"({"name":"Kaan"})"));
    tab->on_p2p_trade_event(QStringLiteral("trade.update"),
                            js(R"({"partnerName":"Kaan","rev":3,"other":{"gold":700,"items":[]},"self":{"items":[]}})"));
    const QString page_tr = tab->lbl_mk_page->text();
    // Fewer rows than a page: the tab fills from the next page.
    ASSERT_EQ(page_tr, QStringLiteral("Dolduruluyor... (2 ilan · 1/5 sayfa)"));

    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("en")}),
              QStringList());
    apply_language(tab.get(), QStringLiteral("es"));
    EXPECT_EQ(tab->lbl_mk_page->text(), QStringLiteral("Rellenando... (2 anuncios · 1/5 páginas)"));
    EXPECT_EQ(tab->lbl_mk_filter_cnt->text(), QStringLiteral("Mostrados: 2 / 2"));
    EXPECT_EQ(tab->lbl_mk_mine_cnt->text(), QStringLiteral("Tus anuncios activos: 1 / 10"));
    apply_language(tab.get(), QStringLiteral("en"));
    EXPECT_TRUE(tab->lbl_trade_status->text().startsWith(QStringLiteral("🤝 Active Trade: Kaan"))) << tab->lbl_trade_status->text().toStdString();
    EXPECT_EQ(tab->lbl_sell_net->text(), QStringLiteral("Net gain: 95,000 (5% tax)"));
    EXPECT_EQ(tab->tbl_mk_browse->item(0, 4)->text(), QStringLiteral("Active"));
    EXPECT_EQ(tab->tbl_mk_browse->item(1, 4)->text(), QStringLiteral("2h"));  // the server's own words
    EXPECT_EQ(tab->tbl_mk_box->item(0, 2)->text(), QStringLiteral("Ready"));
    // Replies that come in English are written in English.
    tab->on_market_event(QStringLiteral("market.list"),
                         js(R"({"page":4,"pages":5,"rows":[{"id":1,"itemId":"a","price":5}]})"));
    EXPECT_TRUE(tab->lbl_mk_page->text().startsWith(QStringLiteral("Filling... ("))) << tab->lbl_mk_page->text().toStdString();
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("ar")}), QStringList());
    const QStringList allowed{"ORVEX Shop", "💰 Gold", "💎 Silk", "🏪 Market (Auction)", "Gold:", "Slot", "💰 Gold Market",
                              "💎 Silk Market", "🐾 Pet / Avatar", "🇨🇳 Chinese (CH)",
                              "🇪🇺 European (EU)", "⭐ SOS (Bronze / Star)", "🌙 SOM (Silver / Moon)",
                              "☀️ SUN (Gold / Sun)", "DG / Seal"};
    EXPECT_EQ(untranslated_sources(tab.get(), allowed), QStringList());
}

// Every amount the page sends, typed as the user types it (Ctrl+A, then the
// keys or a paste): what its box cannot take (past its greatest value, a
// minus, twenty digits pasted, a separator the box does not group with) is
// refused with a line under the action's title and stays in the box;
// nothing goes out, and never another number. "1,000" is a thousand.
TEST_F(CommerceTabTest, EveryTypedAmountIsSentWholeOrRefusedWithALine) {
    struct Field {
        const char* name;
        std::function<QSpinBox*()> box;
        const char* title;
        // Presses the action; the amount it sent, or none.
        std::function<std::optional<std::int64_t>()> act;
    };
    const auto sent_value = [this](const char* type, const char* key) -> std::optional<std::int64_t> {
        const std::vector<SentFrame> f = sent_of(type);
        if (f.empty()) return std::nullopt;
        EXPECT_EQ(f.size(), 1u);
        return f[0].data.at(key).to_number<std::int64_t>();
    };
    // The stall's "add" puts the row in the list, sending nothing yet.
    const auto stall_added = [this](std::int64_t (*read)(const commerce::StallItem&)) -> std::optional<std::int64_t> {
        tab->_stall_items.clear();
        tab->tbl_stall_bag->setCurrentCell(0, 0);
        QTest::mouseClick(tab->btn_stall_add, Qt::LeftButton);
        if (tab->_stall_items.empty()) return std::nullopt;
        return read(tab->_stall_items[0]);
    };
    const Field fields[] = {
        {"market quantity", [&]() -> QSpinBox* { return tab->spn_sell_qty; }, "Market",
         [&] {
             tab->tbl_mk_bag->setCurrentCell(0, 0);
             QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton);
             return sent_value("market.sell", "qty");
         }},
        {"market price", [&]() -> QSpinBox* { return tab->spn_sell_price; }, "Market",
         [&] {
             tab->tbl_mk_bag->setCurrentCell(0, 0);
             QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton);
             return sent_value("market.sell", "price");
         }},
        {"stall quantity", [&]() -> QSpinBox* { return tab->spn_stall_qty; }, "Tezgâh",
         [&] { return stall_added([](const commerce::StallItem& e) { return std::int64_t(e.qty); }); }},
        {"stall price", [&]() -> QSpinBox* { return tab->spn_stall_price; }, "Tezgâh",
         [&] { return stall_added([](const commerce::StallItem& e) { return std::int64_t(e.price); }); }},
        {"trade quantity", [&]() -> QSpinBox* { return tab->spn_tr_qty; }, "Takas",
         [&] {
             tab->tbl_tr_bag->setCurrentCell(0, 0);
             QTest::mouseClick(tab->btn_tr_offer, Qt::LeftButton);
             return sent_value("trade.offerItem", "qty");
         }},
        {"trade gold", [&]() -> QSpinBox* { return tab->spn_tr_gold; }, "Takas",
         [&] {
             QTest::mouseClick(tab->btn_tr_gold, Qt::LeftButton);
             return sent_value("trade.setGold", "gold");
         }},
    };
    set_bag(R"({"2":{"itemId":"elx","name":"Elixir","qty":9000}})");
    for (const Field& f : fields) {
        QSpinBox* box = f.box();
        box->setLocale(QLocale(QStringLiteral("en_US")));
        const QString past = QString::number(qint64(box->maximum()) + 1);
        const struct {
            QString text;
            bool paste;
            std::optional<std::int64_t> sent;
        } inputs[] = {
            {past, false, std::nullopt},
            {QStringLiteral("-3"), false, std::nullopt},
            {QStringLiteral("12345678901234567890"), true, std::nullopt},
            {QStringLiteral("1.000"), false, std::nullopt},
            {QStringLiteral("1,000"), false, 1000},
            {QStringLiteral("1,000"), true, 1000},
        };
        for (const auto& in : inputs) {
            SCOPED_TRACE(std::string(f.name) + ": " + in.text.toStdString() + (in.paste ? " pasted" : ""));
            take_value(box, 7);
            h.sent();
            informed.clear();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            type_or_paste(box, in.text, in.paste);
            EXPECT_EQ(f.act(), in.sent);
            if (in.sent) {
                EXPECT_TRUE(informed.isEmpty()) << informed.join(u'\n').toStdString();
                continue;
            }
            EXPECT_EQ(box->cleanText(), in.text) << "the box keeps what the line refuses";
            ASSERT_EQ(informed.size(), 1);
            EXPECT_EQ(informed[0], QStringLiteral("%1|'%2' kabul edilmedi: %3 ile %4 arasında bir sayı girin.")
                                       .arg(QString::fromUtf8(f.title), in.text, text::grouped(box->minimum()),
                                            text::grouped(box->maximum())));
        }
    }
}

// An amount the box takes but the chosen stack or the gold carried does
// not hold is refused with the line that names what is held: nothing is
// sent or listed, never the amount cut to what is there. What is held
// itself goes.
TEST_F(CommerceTabTest, AnAmountPastWhatIsHeldIsRefusedWithItsLineNeverCut) {
    // The item's stack in slot 2 and the gold carried.
    const auto hold = [this](std::int64_t stack, std::int64_t gold) {
        set_bag(QStringLiteral(R"({"2":{"itemId":"elx","name":"Elixir","qty":%1}})").arg(stack).toUtf8().constData());
        h.ws->stats.gold = gold;
    };
    const auto sent_value = [this](const char* type, const char* key) -> std::optional<std::int64_t> {
        const std::vector<SentFrame> f = sent_of(type);
        if (f.empty()) return std::nullopt;
        EXPECT_EQ(f.size(), 1u);
        return f[0].data.at(key).to_number<std::int64_t>();
    };
    const auto market = [&] {
        tab->tbl_mk_bag->setCurrentCell(0, 0);
        QTest::mouseClick(tab->btn_mk_sell, Qt::LeftButton);
        return sent_value("market.sell", "qty");
    };
    const auto stall = [this]() -> std::optional<std::int64_t> {
        tab->_stall_items.clear();
        tab->tbl_stall_bag->setCurrentCell(0, 0);
        QTest::mouseClick(tab->btn_stall_add, Qt::LeftButton);
        if (tab->_stall_items.empty()) {
            EXPECT_EQ(tab->tbl_stall_list->rowCount(), 0) << "the list shows nothing it would not send";
            return std::nullopt;
        }
        return tab->_stall_items[0].qty;
    };
    const auto trade_item = [&] {
        tab->tbl_tr_bag->setCurrentCell(0, 0);
        QTest::mouseClick(tab->btn_tr_offer, Qt::LeftButton);
        return sent_value("trade.offerItem", "qty");
    };
    const auto trade_gold = [&] {
        QTest::mouseClick(tab->btn_tr_gold, Qt::LeftButton);
        return sent_value("trade.setGold", "gold");
    };
    const char* const pieces = "'%1' kabul edilmedi: seçili yığında %2 adet var; 1 ile %2 arasında bir sayı girin.";
    const char* const gold = "'%1' kabul edilmedi: üzerinizde %2 Gold var; 0 ile %2 arasında bir sayı girin.";
    struct Case {
        const char* name;
        QSpinBox* CommerceTab::*box;
        std::function<std::optional<std::int64_t>()> act;
        const char* title;
        std::int64_t stack;
        std::int64_t gold_held;
        const char* typed;
        bool appended;             // typed after a click at the end of the box's "1"
        const char* line;          // null: sent
        std::int64_t held_shown;  // the figure the line names
    };
    const Case cases[] = {
        {"market", &CommerceTab::spn_sell_qty, market, "Market", 12, 0, "50", false, pieces, 12},
        {"market, appended", &CommerceTab::spn_sell_qty, market, "Market", 6, 0, "12", true, pieces, 6},
        {"market, the whole stack", &CommerceTab::spn_sell_qty, market, "Market", 12, 0, "12", false, nullptr, 0},
        {"stall", &CommerceTab::spn_stall_qty, stall, "Tezgâh", 25, 0, "50", false, pieces, 25},
        {"stall, the whole stack", &CommerceTab::spn_stall_qty, stall, "Tezgâh", 25, 0, "25", false, nullptr, 0},
        {"trade item", &CommerceTab::spn_tr_qty, trade_item, "Takas", 30, 0, "50", false, pieces, 30},
        {"trade item, the whole stack", &CommerceTab::spn_tr_qty, trade_item, "Takas", 30, 0, "30", false, nullptr, 0},
        {"trade gold", &CommerceTab::spn_tr_gold, trade_gold, "Takas", 1, 165700, "500000", false, gold, 165700},
        {"trade gold, all of it", &CommerceTab::spn_tr_gold, trade_gold, "Takas", 1, 165700, "165700", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.stack, c.gold_held);
        QSpinBox* box = (*tab).*(c.box);
        take_value(box, 1);
        h.sent();
        informed.clear();
        if (c.appended) {
            // A click past the "1" puts the caret behind it.
            auto* edit = box->findChild<QLineEdit*>();
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 2, edit->height() / 2));
            QTest::keyClick(edit, Qt::Key_End);
        } else {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        }
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        const QString shown = c.appended ? QStringLiteral("1") + QLatin1String(c.typed) : QString::fromLatin1(c.typed);
        ASSERT_EQ(box->cleanText(), shown);
        const std::optional<std::int64_t> sent = c.act();
        if (!c.line) {
            EXPECT_EQ(sent, shown.toLongLong());
            EXPECT_TRUE(informed.isEmpty()) << informed.join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(sent, std::nullopt) << "nothing goes, not even what is held";
        EXPECT_EQ(informed, QStringList{QString::fromUtf8(c.title) + QLatin1Char('|') +
                                        QString::fromUtf8(c.line).arg(shown, text::grouped(c.held_shown))});
    }
}
