// The market, stall, player trade, ranking, buff and berserk requests end to
// end: the real client over the real socket against the loopback simulator,
// whose simulated buyers, sellers and trade partner answer them.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tests/tools/sim_client.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;
using test::wait_until;
using Json = VavUvoWsClient::Json;

// One message as a client callback delivered it. The data is a value of its own, so it can be read
// after the callback has returned.
struct Event {
    QString type;
    bj::value data;
};

// Brings up a simulator and a client for each test and records what the client's callbacks report.
// The tests send through the client, wait for the reply and then check the client's own state, so
// a value that matches has made the whole way through both sides.
class SimMarketTrade : public SimSessionTest {
protected:
    // Called from SetUp and not from a constructor, so that an override in a derived fixture takes
    // effect.
    virtual SimWorld world() const { return SimWorld::demo(); }
    void SetUp() override {
        sim = std::make_unique<GameSimulator>(SimConfig{}, world());
        ASSERT_TRUE(sim->listen());
        // The address is asked for after listen(), once the simulator is taking connections.
        ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
        // The log is kept in its Turkish wording, so the texts the tests compare with are Turkish
        // as well.
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
        ws->on_market_event = [this](const QString& t, const Json& d) { market.push_back({t, d}); };
        ws->on_stall_event = [this](const QString& t, const Json& d) { stall.push_back({t, d}); };
        ws->on_p2p_trade_event = [this](const QString& t, const Json& d) { trade.push_back({t, d}); };
        // Both kinds of ranking share one list, so that the order between them can be checked; the
        // label tells which callback it was.
        ws->on_rankings_update = [this](const bj::object& r) { boards.push_back({QStringLiteral("rankings"), r}); };
        ws->on_guild_rankings = [this](const bj::object& r) { boards.push_back({QStringLiteral("guild"), r}); };
        // The callbacks are in place before the client enters, so that none of the events that
        // follow is missed.
        ASSERT_TRUE(enter_as_ayla(*sim, *ws));
        // Drops the frames of the login, so that count() and frames() speak of the test's own
        // requests.
        sim->clear_records();
    }
    // The purse as the client knows it, 0 before an inventory has come. It changes when an update
    // arrives, hence the waits around it in the tests.
    qint64 gold() const { return json::to_int(json::get(ws->inventory, "gold"), 0); }
    // The count of the client's bag record at a slot; 0 when none.
    qint64 bag_count(std::size_t slot) const {
        const bj::array* bag = json::as_array(json::get(ws->inventory, "bag"));
        // An emptied slot may be past the end of the bag or hold no object; both count as 0.
        if (!bag || slot >= bag->size() || !(*bag)[slot].is_object()) return 0;
        // A record without a count is a single item and counts as 1.
        return json::to_int(json::get((*bag)[slot], "count"), 1);
    }
    // The last event of a type in `list` once one came after `from`.
    static const Event* last_of(const std::vector<Event>& list, const char* type, std::size_t from = 0) {
        // Searches backwards from the newest and stops at index `from`. With five events and
        // `from` at 3, indexes 4 and 3 are looked at, so a reply from before the request cannot
        // pass for the new one. The result points into the vector, so read it before more events
        // are recorded.
        for (std::size_t i = list.size(); i > from; --i)
            if (list[i - 1].type == QLatin1String(type)) return &list[i - 1];
        return nullptr;
    }
    // Waits up to 8 s. With `from` left at 0 an older event of the same type ends the wait at
    // once, so a test that repeats a request passes the list's size from before it.
    bool wait_event(const std::vector<Event>& list, const char* type, std::size_t from = 0) {
        return wait_until([&] { return last_of(list, type, from) != nullptr; }, 8000);
    }
    bool logged_starting(const QString& prefix) const {
        return std::any_of(logs.begin(), logs.end(), [&](const QString& l) { return l.startsWith(prefix); });
    }
    // The revision of the last window the client saw.
    qint64 last_rev() const {
        const Event* u = last_of(trade, "trade.update");
        // 0 stands for no window yet, so waiting for a revision of 1 or more also waits for the
        // window to open.
        return u ? json::to_int(json::get(u->data, "rev"), 0) : 0;
    }

    std::vector<Event> market, stall, trade, boards;
};

TEST_F(SimMarketTrade, ASaleIsBoughtBySimulatedBuyerAndClaimed) {
    ws->market_open();
    ASSERT_TRUE(wait_event(market, "market.balance"));
    // Read without a wait of its own: the meta message has to come before the balance waited for
    // above.
    EXPECT_EQ(json::to_int(json::get(last_of(market, "market.meta")->data, "taxPct"), 0), 5);

    // The price is for the whole lot of ten and not for each potion, as the 9,500 paid out below
    // shows.
    ASSERT_TRUE(ws->market_sell(0, 10'000, QStringLiteral("Gold"), 10));
    ASSERT_TRUE(wait_until([&] { return bag_count(0) == 20; }, 8000));  // 30 potions, 10 listed
    // Looks at the newest result each time until it is the sale, because a result of another
    // request may come before it.
    ASSERT_TRUE(wait_until([&] {
        const Event* r = last_of(market, "market.result");
        return r && qtext_of(json::get(r->data, "op")) == QLatin1String("sold");
    }, 8000));
    // Sold: it left the own listings for the box.
    const std::size_t listed = market.size();
    ws->market_mine();
    ASSERT_TRUE(wait_event(market, "market.mine", listed));
    EXPECT_TRUE(json::get(last_of(market, "market.mine", listed)->data, "rows")->as_array().empty());

    const std::size_t before = market.size();
    ws->market_box();
    ASSERT_TRUE(wait_event(market, "market.box", before));
    const bj::array& rows = json::get(last_of(market, "market.box")->data, "rows")->as_array();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(qtext_of(json::get(rows[0], "reason")), QStringLiteral("sold"));
    // 5 % of 10,000 is 500, which leaves 9,500.
    EXPECT_EQ(json::to_int(json::get(rows[0], "gold"), 0), 9'500);  // less the 5 % tax

    // The box id goes back as it came (a text).
    ASSERT_TRUE(ws->market_claim(*json::get(rows[0], "boxId")));
    ASSERT_TRUE(wait_until([&] { return gold() == 125'000 + 9'500; }, 8000));
    const std::size_t after = market.size();
    // Asked again to see that the claim emptied the box and the same gold cannot be collected
    // twice.
    ws->market_box();
    ASSERT_TRUE(wait_event(market, "market.box", after));
    EXPECT_TRUE(json::get(last_of(market, "market.box")->data, "rows")->as_array().empty());
    EXPECT_TRUE(logs.contains(QStringLiteral("[🏪 Market] Slot 0 (x10) → 10,000 GOLD ile satışa çıkarıldı.")));
}

TEST_F(SimMarketTrade, APurchaseACancelAndAListingAtNoPrice) {
    // Without this the simulated buyer could take the ring before the test cancels it.
    sim->change_town([](SimTown& t) { t.market.buyer_delay = -1.0; });  // nobody buys ours
    ws->market_list(bj::object{{"currency", "gold"}, {"q", "hp_potion"}, {"page", 1}});
    ASSERT_TRUE(wait_event(market, "market.list"));
    const bj::array& rows = json::get(last_of(market, "market.list")->data, "rows")->as_array();
    // Currency and search text together leave a single listing of the demo market, so row 0 is
    // surely the one to buy.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(qtext_of(json::get(rows[0], "sellerName")), QStringLiteral("Akbora"));
    ASSERT_TRUE(ws->market_buy(*json::get(rows[0], "id")));
    // The price is paid at once, 125,000 - 9,000 = 116,000, while the goods wait in the box until
    // the claim at the end.
    ASSERT_TRUE(wait_until([&] { return gold() == 125'000 - 9'000; }, 8000));

    ASSERT_TRUE(ws->market_sell(2, 700));
    ASSERT_TRUE(wait_until([&] { return bag_count(2) == 0; }, 8000));
    const std::size_t before = market.size();
    ws->market_mine();
    ASSERT_TRUE(wait_event(market, "market.mine", before));
    const bj::array& mine = json::get(last_of(market, "market.mine")->data, "rows")->as_array();
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_TRUE(ws->market_cancel(*json::get(mine[0], "id")));

    // A listing at 0 never leaves the client.
    EXPECT_FALSE(ws->market_sell(1, 0));
    EXPECT_TRUE(logs.contains(QStringLiteral("[-] Market: fiyat en az 1 olmalı, ilan gönderilmedi.")));

    // The bought potions and the cancelled ring come out of the box together.
    ASSERT_TRUE(wait_until([&] { return count("market.cancel") == 1; }, 8000));
    // No box id and the second argument true: one request collects all that is waiting.
    ASSERT_TRUE(ws->market_claim(Json(nullptr), true));
    // The 30 potions held and 50 bought make 80 on one stack, and the ring is back in slot 2.
    ASSERT_TRUE(wait_until([&] { return bag_count(0) == 80 && bag_count(2) == 1; }, 8000));
    // Two calls of market_sell, one frame: the listing at 0 was stopped before the socket.
    EXPECT_EQ(count("market.sell"), 1);
    EXPECT_FALSE(logged_starting(QStringLiteral("[!] Sunucu Hatası")));
}

// One search's reply (the rows, "page" and "pages").
struct ListReply {
    bj::array rows;
    // -1 marks a reply that never came or lacked the field, as 0 is a real page once pages count
    // from 0.
    qint64 page = -1;
    qint64 pages = -1;
};

// The demo market's sixty listings under each filter and order: every row
// matches, rows come in the order asked, and pages count from 1 or, when
// switched, from 0 (a page outside them is clamped).
TEST_F(SimMarketTrade, TheSearchFiltersOrdersAndPages) {
    // Sends one search and waits for its own reply. The checks inside do not abort, because a
    // fatal assertion cannot be used in a function that returns a value; a missing reply comes
    // back as empty rows and pages of -1.
    const auto search = [&](bj::object req) {
        const std::size_t before = market.size();
        ws->market_list(req);
        EXPECT_TRUE(wait_event(market, "market.list", before));
        const Event* e = last_of(market, "market.list", before);
        ListReply r;
        if (!e) return r;
        r.rows = json::get(e->data, "rows")->as_array();
        r.page = json::to_int(json::get(e->data, "page"), -1);
        r.pages = json::to_int(json::get(e->data, "pages"), -1);
        return r;
    };
    const auto id_of = [](const bj::value& row) { return qtext_of(json::get(*json::get(row, "item"), "itemId")); };
    const auto price_of = [](const bj::value& row) { return json::to_int(json::get(row, "price"), 0); };
    // An item without a plus counts as +0, so plain items take part in the order too.
    const auto plus_of = [](const bj::value& row) { return json::to_int(json::get(*json::get(row, "item"), "plus"), 0); };

    const ListReply all = search(bj::object{{"page", 1}});
    // Sixty listings at ten to a page.
    EXPECT_EQ(all.pages, 6);
    EXPECT_EQ(all.page, 1);
    ASSERT_EQ(all.rows.size(), 10u);
    EXPECT_EQ(id_of(all.rows[0]), QStringLiteral("ring_01")) << "40 silk, the lowest number";

    struct Case {
        const char* what;
        bj::object req;
        std::function<bool(const QString& id)> matches;
    };
    // Each filter is paired with a test on the item ids it may return, so a row that slips through
    // is reported by its id.
    const std::vector<Case> cases = {
        {"weapons", {{"cat", "weapon"}}, [](const QString& id) { return id.contains("_sword_") || id.contains("_axe_"); }},
        {"European weapons", {{"cat", "weapon"}, {"race", "eu"}}, [](const QString& id) { return id.startsWith("eu_axe_"); }},
        {"sets and shields", {{"cat", "set"}}, [](const QString& id) { return id.contains("_armor_") || id.contains("_shield_"); }},
        {"accessories", {{"cat", "accessory"}}, [](const QString& id) { return id.startsWith("ring_") || id.contains("_earring_"); }},
        {"degree 6", {{"degree", 6}}, [](const QString& id) { return id.endsWith("_06"); }},
        {"stones", {{"cat", "stone"}}, [](const QString& id) { return id.startsWith("magic_stone_"); }},
    };
    for (const Case& c : cases) {
        bj::object req = c.req;
        req["page"] = 1;
        const ListReply r = search(req);
        // Without rows the loop below would check nothing and the case would pass unnoticed.
        EXPECT_FALSE(r.rows.empty()) << c.what;
        for (const bj::value& row : r.rows) EXPECT_TRUE(c.matches(id_of(row))) << c.what << ": " << id_of(row).toStdString();
    }

    const ListReply gold = search(bj::object{{"currency", "gold"}, {"sort", "cheap"}, {"page", 1}});
    // At least two rows, or there would be no pair to compare. The currency filter matters as
    // well, as cheap and dear are compared by the bare number.
    ASSERT_GE(gold.rows.size(), 2u);
    EXPECT_EQ(id_of(gold.rows[0]), QStringLiteral("hp_potion_05"));
    for (std::size_t i = 1; i < gold.rows.size(); ++i) EXPECT_LE(price_of(gold.rows[i - 1]), price_of(gold.rows[i]));
    const ListReply plus = search(bj::object{{"sort", "plus"}, {"page", 1}});
    for (std::size_t i = 1; i < plus.rows.size(); ++i) EXPECT_GE(plus_of(plus.rows[i - 1]), plus_of(plus.rows[i]));
    // Descending order alone would also hold if all were +0; the top row being +10 rules that out.
    EXPECT_EQ(plus_of(plus.rows[0]), 10);
    const ListReply newest = search(bj::object{{"sort", "new"}, {"page", 1}});
    // Strictly falling, since two listings never share an id; for prices and pluses above, equal
    // neighbours are allowed.
    for (std::size_t i = 1; i < newest.rows.size(); ++i)
        EXPECT_GT(json::to_int(json::get(newest.rows[i - 1], "id"), 0), json::to_int(json::get(newest.rows[i], "id"), 0));

    const ListReply last = search(bj::object{{"page", 9}});
    EXPECT_EQ(last.page, 6) << "clamped";
    EXPECT_EQ(last.rows.size(), 10u);
    // From here the pages run from 0 to 5. The number of pages stays 6, so a reader must not take
    // it for the last page.
    sim->change_town([](SimTown& t) { t.market.zero_pages = true; });
    const ListReply first0 = search(bj::object{{"page", 0}});
    EXPECT_EQ(first0.page, 0);
    EXPECT_EQ(first0.pages, 6);
    EXPECT_EQ(id_of(first0.rows[0]), QStringLiteral("ring_01"));
    EXPECT_EQ(search(bj::object{{"page", 9}}).page, 5) << "the last page counted from 0";
}

TEST_F(SimMarketTrade, AStallOpenedAndBoughtFromThenAnotherPlayersStall) {
    // Five pieces of slot 1 at 300 each. The spaces around the title are there to be trimmed,
    // which the stall.own reply shows.
    ASSERT_TRUE(ws->stall_open(QStringLiteral("  Ucuz iksir "), {{1, 5, 300}}, QStringLiteral("Hepsi taze")));
    ASSERT_TRUE(wait_event(stall, "stall.update"));
    const bj::value& sold = last_of(stall, "stall.update")->data;
    // 5 x 300 = 1,500: the simulated buyer took the whole lot in one go.
    EXPECT_EQ(json::to_int(json::get(sold, "earned"), 0), 1'500);
    // Also read without a wait: the stall's own record has to come before the first sale is
    // reported.
    const bj::value& own = last_of(stall, "stall.own")->data;
    EXPECT_EQ(qtext_of(json::get(own, "title")), QStringLiteral("Ucuz iksir"));
    // 125,000 + 1,500 in the purse, and the five sold pieces gone from the bag.
    ASSERT_TRUE(wait_until([&] { return gold() == 126'500 && bag_count(1) == 15; }, 8000));

    ASSERT_TRUE(ws->stall_view(Json(10024)));
    ASSERT_TRUE(wait_event(stall, "stall.view"));
    // Two pieces from position 0 of the other stall. They cost 360 together, 180 each, and bring
    // the potions in slot 0 from 30 to 32.
    ASSERT_TRUE(ws->stall_buy(Json(10024), 0, 2));
    ASSERT_TRUE(wait_until([&] { return gold() == 126'500 - 360 && bag_count(0) == 32; }, 8000));

    ASSERT_TRUE(ws->stall_close());
    ASSERT_TRUE(wait_event(stall, "stall.close"));
    EXPECT_FALSE(logged_starting(QStringLiteral("[!] Sunucu Hatası")));
}

TEST_F(SimMarketTrade, ATradeToCompletionWithRevisionsAndAStaleOneRefused) {
    sim->change_town([](SimTown& t) {
        t.trades.partner.offer_gold = 50'000;
        // The partner holds back until our approval, so that each revision has a known cause: 1
        // opens, 2 partner's gold, 3 our ring, 4 our approval, 5 the partner's.
        t.trades.partner.approves_first = false;
    });
    ASSERT_TRUE(ws->trade_request(10021));  // Bora
    // The window opens (rev 1), then the partner's gold comes in (rev 2).
    ASSERT_TRUE(wait_until([&] { return last_rev() == 2; }, 8000));
    EXPECT_EQ(json::to_int(json::get(last_of(trade, "trade.update")->data, "otherGold"), 0), 50'000);

    ASSERT_TRUE(ws->trade_offer_item(2));  // the ring
    ASSERT_TRUE(wait_until([&] { return last_rev() == 3; }, 8000));
    // An approval of a window already changed is refused; the current one is taken.
    ASSERT_TRUE(ws->trade_approve(2));
    ASSERT_TRUE(wait_until([&] { return logged_starting(QStringLiteral("[!] Sunucu Hatası [ERR_TRADE]")); }, 8000));
    ASSERT_TRUE(ws->trade_approve(last_rev()));
    // Ours (rev 4), then the partner's approval (rev 5).
    ASSERT_TRUE(wait_until([&] { return last_rev() == 5; }, 8000));
    const bj::value& both = last_of(trade, "trade.update")->data;
    EXPECT_TRUE(json::truthy(json::get(both, "approved")));
    EXPECT_TRUE(json::truthy(json::get(both, "otherApproved")));

    // A confirmation is taken when both sides have approved, so it comes after the wait for
    // revision 5.
    ASSERT_TRUE(ws->trade_confirm(last_rev()));
    ASSERT_TRUE(wait_event(trade, "trade.close"));
    EXPECT_EQ(qtext_of(json::get(last_of(trade, "trade.close")->data, "reason")), QStringLiteral("completed"));
    // The partner's 50,000 is added to 125,000 and the ring has left slot 2.
    ASSERT_TRUE(wait_until([&] { return gold() == 175'000 && bag_count(2) == 0; }, 8000));
    // A copy of the town's state, so the checks below read one fixed moment.
    const SimTown town = sim->town();
    ASSERT_EQ(town.trades.completed.size(), 1u);
    EXPECT_EQ(town.trades.completed[0].partner_name, QStringLiteral("Bora"));
    ASSERT_EQ(town.trades.completed[0].items_given.size(), 1u);
    EXPECT_EQ(town.trades.completed[0].items_given[0].item_id, QStringLiteral("ring_01"));
    // The stale approval counts too: the client sends it and leaves the refusal to the simulator.
    EXPECT_EQ(count("trade.approve"), 2);
}

TEST_F(SimMarketTrade, TheTaxisRepliesWithoutRevisionsAreTaken) {
    // With the partner approving first, our own approval is the last change before the
    // confirmation, unlike in the test above.
    sim->change_town([](SimTown& t) { t.trades.partner.offer_gold = 20'000; });  // it approves first
    ASSERT_TRUE(ws->trade_request(10022));
    ASSERT_TRUE(wait_until([&] {
        const Event* u = last_of(trade, "trade.update");
        return u && json::truthy(json::get(u->data, "otherApproved"));
    }, 8000));
    // A confirmation before the own approval is refused.
    ws->confirm_p2p_trade();
    ASSERT_TRUE(wait_until([&] { return logged_starting(QStringLiteral("[!] Sunucu Hatası [ERR_TRADE]")); }, 8000));
    // Taken after the refusal. Just one more revision follows, our approval, because the partner's
    // is already in.
    const qint64 rev = last_rev();
    ws->approve_p2p_trade();
    ASSERT_TRUE(wait_until([&] { return last_rev() == rev + 1; }, 8000));
    ws->confirm_p2p_trade();
    ASSERT_TRUE(wait_event(trade, "trade.close"));
    EXPECT_EQ(qtext_of(json::get(last_of(trade, "trade.close")->data, "reason")), QStringLiteral("completed"));
    ASSERT_TRUE(wait_until([&] { return gold() == 145'000; }, 8000));
    // These approvals carry no revision at all, and the completed trade above shows that the
    // simulator takes them that way.
    for (const auto& f : sim->frames(QStringLiteral("trade.approve")))
        EXPECT_EQ(json::dump_compact(*json::get(f.message, "d")), "{}");
}

TEST_F(SimMarketTrade, APartnerAsksFirstAndIsDeclinedThenAccepted) {
    ASSERT_TRUE(sim->trade_from(QStringLiteral("Boran")));
    ASSERT_TRUE(wait_event(trade, "trade.incoming"));
    EXPECT_EQ(qtext_of(json::get(last_of(trade, "trade.incoming")->data, "fromName")), QStringLiteral("Boran"));
    ASSERT_TRUE(ws->trade_respond(false));
    ASSERT_TRUE(wait_event(trade, "trade.close"));
    EXPECT_EQ(qtext_of(json::get(last_of(trade, "trade.close")->data, "reason")), QStringLiteral("declined"));

    ASSERT_TRUE(sim->trade_from(QStringLiteral("Boran")));
    // Measured before waiting, so that neither the first request nor its "declined" close at a
    // lower index can answer the waits below.
    const std::size_t before = trade.size();
    ASSERT_TRUE(wait_event(trade, "trade.incoming", before));
    ws->respond_p2p_trade(true);  // the taxi's answer: the same frame
    ASSERT_TRUE(wait_event(trade, "trade.update", before));
    // A cancel works once the window is open and closes it with a reason of its own, different
    // from that of a declined request.
    ASSERT_TRUE(ws->trade_cancel());
    ASSERT_TRUE(wait_until([&] { return last_of(trade, "trade.close", before) != nullptr; }, 8000));
    EXPECT_EQ(qtext_of(json::get(last_of(trade, "trade.close")->data, "reason")), QStringLiteral("cancelled"));
}

TEST_F(SimMarketTrade, RankingBoardsAndABuffCancelled) {
    ws->request_rankings(QStringLiteral("job"), QStringLiteral("Thief"));
    ws->request_rankings(QStringLiteral("unique"));
    ws->guild_query_rankings();
    // Three requests but four boards: the guild query reports to both callbacks. The checks by
    // index below also fix the order in which they arrive.
    ASSERT_TRUE(wait_until([&] { return boards.size() == 4; }, 8000));
    // The board and the job asked for come back joined into one name in small letters.
    EXPECT_EQ(qtext_of(json::get(boards[0].data, "type")), QStringLiteral("job_thief"));
    EXPECT_FALSE(json::get(boards[0].data, "rows")->as_array().empty());
    EXPECT_EQ(qtext_of(json::get(boards[1].data, "type")), QStringLiteral("unique"));  // "kind": "rank"
    EXPECT_EQ(boards[2].type, QStringLiteral("guild"));
    EXPECT_EQ(boards[3].type, QStringLiteral("rankings"));

    sim->set_buffs(bj::array{bj::object{{"groupId", "305"}, {"name", "Ghost Walk"}},
                             bj::object{{"groupId", "sk_2"}, {"name", "Grass Walk"}}});
    ASSERT_TRUE(wait_until([&] { return ws->active_buffs.size() == 2; }, 8000));
    // The id is given as a number while the buff's record holds the text "305"; the two must still
    // be matched.
    ASSERT_TRUE(ws->cancel_buff(Json(305), QStringLiteral("Ghost Walk")));
    ASSERT_TRUE(wait_until([&] { return ws->active_buffs.size() == 1; }, 8000));
    // The other buff stays, so the cancel removed the one named and did not clear the list.
    EXPECT_EQ(qtext_of(json::get(ws->active_buffs[0], "groupId")), QStringLiteral("sk_2"));
}

// The demo world with one monster 12 m from the spawn point.
class SimCrowd : public SimMarketTrade {
protected:
    SimWorld world() const override {
        SimWorld w = SimWorld::demo();
        // 12 m along x from where the character enters, near enough to count as one attacker for
        // the rules and too few for a crowd of three.
        w.extra_entities.push_back(
            zone_object_record(7901, QStringLiteral("Mangyang"), "monster", demo::SPAWN.x + 12.0, demo::SPAWN.z, 320));
        return w;
    }
};

TEST_F(SimCrowd, BerserkAndDevilsSpiritSwitchedOnByTheRules) {
    // Asks for at least three monsters near by; the second rule below asks for a full bar instead.
    const bj::object crowd = bj::parse(R"({"enabled": true, "attackers_enabled": true, "attackers_min": 3})").as_object();
    const bj::object ready = bj::parse(R"({"enabled": true, "full_enabled": true})").as_object();
    // Three of five points: enough to show up at the client, not enough to be used.
    sim->set_berserk(3, 5);
    sim->set_devil(true);
    ASSERT_TRUE(wait_until([&] { return ws->stats.zerk_points == 3 && ws->stats.devil_worn; }, 8000));
    // One monster stands within 22 m of the spawn point.
    ws->evaluate_berserk_and_devil(ready, crowd);  // the bar is not full; one monster is no crowd
    EXPECT_EQ(count("hwan.activate") + count("devil.activate"), 0);
    // True means the request was sent, not that it was granted; the refusal arrives later as an
    // error line in the log.
    EXPECT_TRUE(ws->activate_berserk());  // the button's request goes out and is refused
    ASSERT_TRUE(wait_until([&] { return logged_starting(QStringLiteral("[!] Sunucu Hatası [ERR_HWAN]")); }, 8000));

    sim->set_berserk(5, 5);
    ASSERT_TRUE(wait_until([&] { return ws->stats.zerk_points == 5; }, 8000));
    ws->_last_berserk_req_ts = 0.0;  // past the throttle of the refused request
    // Now both get the rule for a full bar, so the single monster no longer holds the second one
    // back.
    ws->evaluate_berserk_and_devil(ready, ready);
    ASSERT_TRUE(wait_until([&] { return ws->stats.zerk_active && ws->stats.devil_active; }, 8000));
    // Switching it on spends all five points.
    EXPECT_EQ(ws->stats.zerk_points, 0);
    EXPECT_GT(ws->stats.zerk_until, ws->now());
    EXPECT_GT(ws->stats.devil_cooldown_until, ws->now());
    // The refused request of the button and the one the rule sent. Anything sent by the first
    // evaluation would raise these counts.
    EXPECT_EQ(count("hwan.activate"), 2);
    EXPECT_EQ(count("devil.activate"), 1);
}

}  // namespace
}  // namespace orvex::sim
