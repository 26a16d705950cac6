// The event bridge: handler order per signal, optional handlers, the guild
// chat filter, queued delivery (never inside a dispatch, also for modal
// handlers), failing handlers, the automatic log line and the coalesced
// snapshots.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/crash_log.h"
#include "core/row_cap.h"
#include "tests/ui/window_fixture.h"
#include "ui/bridge_signals.h"
#include "ui/bridge_wiring.h"
#include "ui/tabs/chat/chat_tab.h"

using namespace orvex;
using namespace orvex::test;

namespace {

boost::json::object obj() { return boost::json::object{{"k", 1}}; }

struct Fixture {
    explicit Fixture(FakePageChoice c = {}) : w(fake_window_options(c)) {
        // The status tick calls pages of its own once a second; on a loaded
        // machine a case's drain can outlast that second.
        if (w.timer) w.timer->stop();
        drain();
        page_calls().clear();
        page_hook() = {};
    }
    ~Fixture() { page_hook() = {}; }
    ScopedUserDir home;
    OrvexMainWindow w;
};

QStringList only(const QStringList& calls, const QString& prefix_filter) {
    QStringList out;
    for (const QString& c : calls)
        if (prefix_filter.isEmpty() || c.contains(prefix_filter)) out << c;
    return out;
}

}  // namespace

TEST(MainWindowBridge, HandlersRunInOrderPerSignalWithOptionalOnesPresentAndAbsent) {
    struct Case {
        FakePageChoice choice;
        std::function<void(VavUvoWsClient&)> fire;
        QStringList want;
    };
    FakePageChoice none;
    none.protect = false;
    none.skills_party = false;
    none.party_applications = false;
    none.guild = false;
    const Case cases[] = {
        {{}, [](VavUvoWsClient& c) { c.on_inventory_update(obj()); },
         {"inv.update_inventory", "skills.on_inventory_updated", "char.on_inventory_updated", "protect.update_inventory",
          "alchemy.on_inventory_update", "commerce.refresh_bag_tables"}},
        {none, [](VavUvoWsClient& c) { c.on_inventory_update(obj()); },
         {"inv.update_inventory", "skills.on_inventory_updated", "char.on_inventory_updated",
          "alchemy.on_inventory_update", "commerce.refresh_bag_tables"}},
        {{}, [](VavUvoWsClient& c) { c.on_party_update(obj()); },
         {"party.update_party", "taxi.update_party_members", "skills.update_party"}},
        {none, [](VavUvoWsClient& c) { c.on_party_update(obj()); }, {"party.update_party", "taxi.update_party_members"}},
        {{}, [](VavUvoWsClient& c) { c.on_p2p_trade_event("trade.request", obj()); },
         {"taxi.on_trade_event(trade.request)", "commerce.on_p2p_trade_event(trade.request)"}},
        {{}, [](VavUvoWsClient& c) { c.on_party_application(obj()); }, {"party.on_party_application_received"}},
        {none, [](VavUvoWsClient& c) { c.on_party_application(obj()); }, {}},
        {{}, [](VavUvoWsClient& c) { c.on_guild_state(obj()); }, {"guild.update_guild_state"}},
        {none, [](VavUvoWsClient& c) { c.on_guild_state(obj()); }, {}},
        {{},
         [](VavUvoWsClient& c) {
             c.on_guild_log(obj());
             c.on_guild_invite(obj());
             c.on_guild_rankings(obj());
             c.on_guild_directory(obj());
             c.on_guild_applications(obj());
         },
         {"guild.update_guild_log", "guild.on_guild_invite_received", "guild.update_guild_rankings",
          "guild.update_guild_directory", "guild.update_my_applications"}},
        {{},
         [](VavUvoWsClient& c) {
             c.on_market_event("market.list", obj());
             c.on_stall_event("stall.open", obj());
             c.on_event_packet("event.start", obj());
             c.on_alchemy_event("alchemy.result", obj());
             c.on_social_event("friends.list", obj());
             c.on_unique_timers(obj());
             c.on_unique_damage(obj());
             c.on_rankings_update(obj());
             c.on_quests_update(obj());
             c.on_shop_info(obj());
             c.on_party_match_board(boost::json::value(boost::json::array{}));
             c.on_party_invite(obj());
             c.on_buffs_update(boost::json::array{1, 2});
         },
         {"commerce.on_market_event(market.list)", "commerce.on_stall_event(stall.open)",
          "events.on_event_packet(event.start)", "alchemy.on_alchemy_event(alchemy.result)",
          "char.on_social_event(friends.list)", "events.update_unique_timers", "events.update_unique_damage",
          "rankings.update_rankings", "quests.update_quests", "shop.on_shop_info", "party.update_party_match",
          "party.on_party_invite_received", "char.update_active_buffs(2)"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        Fixture f(c.choice);
        c.fire(*f.w.ws);
        EXPECT_TRUE(page_calls().isEmpty()) << "case " << n << ": a handler ran inside the dispatch";
        drain();
        EXPECT_EQ(page_calls(), c.want) << "case " << n;
        ++n;
    }
}

TEST(MainWindowBridge, GuildChatFilterPassesOnlyTheGuildChannelInAnyCase) {
    struct Case {
        QString channel;
        bool guild;
    } cases[] = {{"guild", true}, {"Guild", true}, {"GUILD", true}, {QString(), false},
                 {"", false},     {"local", false}, {"guild ", false}};
    for (const Case& c : cases) {
        Fixture f;
        f.w.ws->on_chat(ChatLineIn::kept(c.channel, as_given("Ali"), "selam"));
        drain();
        QStringList want{"chat.append_chat(" + c.channel + ",Ali,selam)"};
        if (c.guild) want << "guild.append_guild_chat(Ali,selam)";
        EXPECT_EQ(page_calls(), want) << c.channel.toStdString();
    }
    FakePageChoice no_guild;
    no_guild.guild = false;
    Fixture f(no_guild);
    f.w.ws->on_chat(ChatLineIn::kept("guild", as_given("Ali"), "selam"));
    drain();
    EXPECT_EQ(page_calls(), QStringList{"chat.append_chat(guild,Ali,selam)"});
}

TEST(MainWindowBridge, RelayedStateCarriesItsDisplayText) {
    QStringList states;  // outlives the window, whose close reports a state too
    Fixture f;
    QObject::connect(f.w.signals.get(), &BridgeSignals::state_signal, [&](const QString& s) { states << s; });
    f.w.ws->on_state_change(BotState::IDLE);
    f.w.ws->on_state_change(BotState::DISCONNECTED);
    EXPECT_EQ(states, (QStringList{"Bağlı", "Bağlantı Kesildi"}));
}

TEST(MainWindowBridge, WorldEntryReachesThePagesOncePerConnection) {
    Fixture f;
    page_calls().clear();
    const auto entered = [] { return page_calls().count("quests.on_world_entered"); };
    f.w.ws->on_state_change(BotState::IDLE);
    drain();
    EXPECT_EQ(entered(), 1);
    f.w.ws->on_state_change(BotState::IDLE);  // still the same connection
    drain();
    EXPECT_EQ(entered(), 1);
    f.w.ws->on_state_change(BotState::DISCONNECTED);
    f.w.ws->on_state_change(BotState::IDLE);
    drain();
    EXPECT_EQ(entered(), 2);
}

TEST(MainWindowBridge, AThrowingHandlerGoesOnceToTheErrorHandlerAndTheNextStillRuns) {
    Fixture f;
    int boxes = 0;
    set_crash_box_shower([&](const QString&, const QString&) { ++boxes; });
    page_hook() = [](const QString& s) {
        if (s == "skills.on_inventory_updated") throw std::runtime_error("skills page broke");
    };
    f.w.ws->on_inventory_update(obj());
    drain();
    set_crash_box_shower({});
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(only(page_calls(), "inventory").size() + only(page_calls(), "refresh_bag").size(), 6);
    EXPECT_TRUE(page_calls().contains("char.on_inventory_updated"));
}

TEST(MainWindowBridge, AModalHandlerNeverRunsInsideADispatch) {
    Fixture f;
    int depth = 0;  // > 0 while a "dispatch" runs
    QList<int> depth_at_handler;
    int dialogs = 0;
    auto dispatch = [&](const boost::json::object& d) {
        ++depth;
        f.w.ws->on_party_invite(d);
        f.w.ws->log("[👥 Parti] davet");
        --depth;
    };
    page_hook() = [&](const QString& s) {
        if (s != "party.on_party_invite_received") return;
        depth_at_handler << depth;
        if (dialogs++ > 0) return;
        QDialog dlg(&f.w);
        // The next frame arrives while the box is open: it is dispatched in
        // the box's loop, and its handler runs after that dispatch.
        QTimer::singleShot(0, [&] { dispatch(obj()); });
        QTimer::singleShot(30, &dlg, &QDialog::accept);
        dlg.exec();
    };
    dispatch(obj());
    EXPECT_TRUE(depth_at_handler.isEmpty());
    drain();
    wait_until([&] { return depth_at_handler.size() == 2; }, 2000);
    EXPECT_EQ(depth_at_handler, (QList<int>{0, 0}));
    EXPECT_EQ(dialogs, 2);
}

TEST(MainWindowBridge, LogLinesOnTheInterfaceThreadAreShownBeforeTheCallReturns) {
    Fixture f;
    ASSERT_NE(f.w.log_console, nullptr);
    f.w.ws->log("[+] hemen");
    EXPECT_TRUE(orvex::test::kept_console_text(f.w).contains("] [+] hemen"));
}

TEST(MainWindowBridge, SnapshotsAreCoalescedAndHandedOverLiveWithoutACopy) {
    Fixture f;
    auto* shop = qobject_cast<FakeShopPage*>(f.w.page_shop);
    ASSERT_NE(shop, nullptr);
    for (int i = 0; i < 50; ++i) {
        f.w.ws->on_entities_update(f.w.ws->entities);
        f.w.ws->on_stats_update(f.w.ws->stats);
    }
    EXPECT_EQ(f.w.entities_deliveries(), 0);
    drain();
    EXPECT_EQ(f.w.entities_deliveries(), 1);
    EXPECT_EQ(f.w.stats_deliveries(), 1);
    EXPECT_EQ(shop->balances, 1);
    EXPECT_EQ(shop->last_stats, &f.w.ws->stats);
    f.w.ws->on_stats_update(f.w.ws->stats);
    drain();
    EXPECT_EQ(shop->balances, 2);
}

namespace {

// The market's page, keeping what reaches it.
class SeenCommercePage : public FakeCommercePage {
public:
    using FakeCommercePage::FakeCommercePage;
    void on_market_event(const QString&, const boost::json::value& d) override { seen.push_back(d); }
    static inline std::vector<boost::json::value> seen;
};

}  // namespace

// The bridge copies what it hands on: a list past the row cap goes cut, its
// cut counted for the page's line; a message with no long list goes as
// sent, and a count the server wrote itself never reaches a page.
TEST(MainWindowBridge, AFloodsSurplusIsNeverCopiedForThePages) {
    namespace bj = boost::json;
    MainWindowOptions o = fake_window_options();
    o.page_factories["page_commerce"] = [](OrvexMainWindow& w) { return new SeenCommercePage(&w); };
    ScopedUserDir home;
    OrvexMainWindow w(std::move(o));
    SeenCommercePage::seen.clear();
    bj::array rows;
    for (int i = 0; i < ROW_CAP + 4; ++i) rows.push_back(bj::object{{"id", i}});
    w.ws->on_market_event("market.list", bj::object{{"rows", rows}, {"page", 2}});
    w.ws->on_market_event("market.mine", bj::object{{"rows", bj::array{1, 2}}});
    w.ws->on_market_event("market.box", bj::object{{"rows", bj::array{1}}, {ROWS_CUT_KEY, {{"rows", 9}}}});
    drain();
    ASSERT_EQ(SeenCommercePage::seen.size(), 3u);
    const bj::object& flood = SeenCommercePage::seen[0].as_object();
    EXPECT_EQ(flood.at("rows").as_array().size(), std::size_t(ROW_CAP));
    EXPECT_EQ(flood.at("rows").as_array().back(), rows.at(ROW_CAP - 1));
    EXPECT_EQ(flood.at("page"), 2);
    EXPECT_EQ(read_record_rows(flood, "rows").cut, 4);
    EXPECT_EQ(SeenCommercePage::seen[1], (bj::object{{"rows", bj::array{1, 2}}}));
    EXPECT_EQ(SeenCommercePage::seen[2], (bj::object{{"rows", bj::array{1}}}));
    SeenCommercePage::seen.clear();
}

// A run of chat lines rides one event to the pages, handled in the order
// events of their own would have run; a signal posted between them splits
// the run, so it keeps its place among them.
TEST(MainWindowBridge, ARunOfChatLinesReachesThePagesInOneEventAndInOrder) {
    Fixture f;
    f.w.ws->on_chat(ChatLineIn::kept("guild", as_given("Ali"), "1"));
    f.w.ws->on_chat(ChatLineIn::kept("local", as_given("Bora"), "2"));
    f.w.ws->on_party_update(obj());
    f.w.ws->on_chat(ChatLineIn::kept("guild", as_given("Cem"), "3"));
    EXPECT_TRUE(page_calls().isEmpty());
    drain();
    EXPECT_EQ(page_calls(), (QStringList{"chat.append_chat(guild,Ali,1)", "guild.append_guild_chat(Ali,1)",
                                         "chat.append_chat(local,Bora,2)", "party.update_party",
                                         "taxi.update_party_members", "skills.update_party",
                                         "chat.append_chat(guild,Cem,3)", "guild.append_guild_chat(Cem,3)"}));

    // A batch of 2,000 lines: the events the turn delivers stay few.
    struct Counter : QObject {
        int calls = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            calls += e->type() == QEvent::MetaCall;
            return false;
        }
    } counter;
    page_calls().clear();
    for (int i = 0; i < 2000; ++i) f.w.ws->on_chat(ChatLineIn::kept("guild", as_given("Ali"), QString::number(i)));
    QCoreApplication::instance()->installEventFilter(&counter);
    drain();
    QCoreApplication::instance()->removeEventFilter(&counter);
    EXPECT_LE(counter.calls, 10);
    ASSERT_EQ(page_calls().size(), 4000);
    EXPECT_EQ(page_calls().front(), "chat.append_chat(guild,Ali,0)");
    EXPECT_EQ(page_calls().back(), "guild.append_guild_chat(Ali,1999)");
}

// A run of chat lines longer than the chat page's history, through the
// window with its shipped pages: the page files only what it keeps, yet it
// keeps what lines filed one by one keep (the last of the history's number,
// oldest first), counts every line of a tab out of sight, and shows the
// run's last line. The handlers learn how many of the run come after.
TEST(MainWindowBridge, AChatRunLongerThanTheHistoryKeepsWhatLinesOneByOneKeep) {
    struct Case {
        int lines;
        int party_every;  // every n-th line is on the party channel
    };
    for (const Case c : {Case{999, 7}, Case{1040, 3}, Case{5000, 7}, Case{20'000, 1}}) {
        SCOPED_TRACE(c.lines);
        ScopedUserDir home;
        MainWindowOptions o = fake_window_options();
        o.page_factories.clear();  // the shipped pages
        OrvexMainWindow w(std::move(o));
        if (w.timer) w.timer->stop();
        drain();
        auto* chat = dynamic_cast<ChatTab*>(w.page_chat);
        ASSERT_NE(chat, nullptr);
        chat->_on_tab_selected("world");  // the local channel's tab
        const int party_before = chat->log().unread("party");
        QStringList texts;
        int party = 0;
        for (int i = 0; i < c.lines; ++i) {
            const bool on_party = i % c.party_every == c.party_every - 1;
            party += on_party;
            texts << QStringLiteral("satır %1").arg(i);
            w.ws->on_chat(ChatLineIn::kept(on_party ? "party" : "local", as_given(QStringLiteral("Kaan")), texts.back()));
        }
        EXPECT_EQ(delivery_run_after(), 0u) << "outside a run";
        drain();
        EXPECT_EQ(delivery_run_after(), 0u);
        const auto& kept = chat->log().entries();
        const int want = std::min(c.lines, int(chat::ChatLog::CAPACITY));
        ASSERT_EQ(int(kept.size()), want);
        for (int k = 0; k < want; ++k) {
            ASSERT_TRUE(kept[std::size_t(k)].line);
            ASSERT_EQ(kept[std::size_t(k)].line->text, texts[c.lines - want + k]) << k;
        }
        EXPECT_EQ(chat->log().unread("party") - party_before, party);
        EXPECT_TRUE(chat->txt_chat_log->toPlainText().endsWith(texts.back()) == (c.party_every > 1))
            << chat->txt_chat_log->toPlainText().right(60).toStdString();
    }
}
