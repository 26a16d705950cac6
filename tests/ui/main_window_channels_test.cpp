// The window's channel list: combo fill, the status bar's channel label,
// the REST client's entered channel and the look-ups the caravan and the
// world entry ask.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/loopback_http_server.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/bridge_signals.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// The text must hold a JSON array at its top level, since as_array() rejects an object; a wrapped
// reply body cannot be passed here.
boost::json::array list(const char* text) { return json::parse(text).as_array(); }

// Records 2 and 4 carry no hardCap, so their items show the default of 400. Record 4 has neither
// role nor monsters and is listed as a town, by its name without "Spot".
const char* DEMO = R"([
  {"id": 1, "name": "Etkinlik", "role": "activity", "population": 3, "hardCap": 300},
  {"id": 2, "name": "Kervan", "role": "trader", "population": 35},
  {"id": 3, "name": "Av", "monsters": true, "population": 120, "hardCap": 400},
  {"id": 4, "name": "Jangan Spot", "population": 12}
])";

// A window over the fake pages, with a channel combo in place of the map
// page's (the map page is not part of this window yet).
struct ChannelWindow {
    ChannelWindow() {
        // The window is the combo's parent, so Qt deletes the combo with it and the fixture needs
        // no destructor.
        w.cmb_map_channel = new QComboBox(&w);
    }
    QStringList items() const {
        QStringList out;
        for (int i = 0; i < w.cmb_map_channel->count(); ++i) out << w.cmb_map_channel->itemText(i);
        return out;
    }
    // With nothing selected currentData() is an invalid QVariant, which reads as 0.
    qint64 current() const { return w.cmb_map_channel->currentData().toLongLong(); }
    // Reads the Turkish source kept in the property, not the shown text, so the comparisons do not
    // depend on the interface language.
    QString label_source() const { return w.lbl_st_channel->property(I18N_TEXT_PROP).toString(); }
    QString console() const { return orvex::test::kept_console_text(w); }

    // Must stay declared before w: members are built in order and destroyed in reverse, so the
    // folder is set up before the window is constructed and outlasts its destructor.
    ScopedUserDir home;
    OrvexMainWindow w{fake_window_options()};
};

}  // namespace

TEST(MainWindowChannels, AFillListsEveryChannelAndLabelsTheEnteredOne) {
    ChannelWindow f;
    // Set before the fill, which takes both the selected item and the label from the client's
    // entered channel.
    f.w.api->set_current_channel(3);
    f.w._populate_channels(list(DEMO));

    EXPECT_EQ(f.items(), QStringList({"CH 1: Activity (3/300) 🏆", "CH 2: Caravan (35/400) 🐪",
                                      "CH 3: Mob (120/400) 👾", "CH 4: Jangan (12/400) 🏰"}));
    // current() converts with toLongLong(), which would also accept an int or a numeric string, so
    // the stored type is checked by itself.
    for (int i = 0; i < f.w.cmb_map_channel->count(); ++i)
        EXPECT_EQ(f.w.cmb_map_channel->itemData(i).typeId(), QMetaType::LongLong);
    EXPECT_EQ(f.current(), 3);
    EXPECT_EQ(f.w.channels_data.size(), 4u);
    EXPECT_EQ(f.label_source(), "   Kanal: CH 3 (Mob)");
    // Only "Kanal:" goes through the translation; the leading spaces and the channel part are
    // joined on untranslated.
    EXPECT_EQ(f.w.lbl_st_channel->text(), "   " + orvex::tr("Kanal:") + " CH 3 (Mob)");
    EXPECT_EQ(f.w.lbl_st_channel->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.w.api->current_channel(), 3);
}

TEST(MainWindowChannels, AnEmptyListChangesNothing) {
    ChannelWindow f;
    f.w.api->set_current_channel(2);
    f.w._populate_channels(list(DEMO));
    const QStringList before = f.items();
    const QString label = f.w.lbl_st_channel->text();

    f.w._populate_channels(boost::json::array{});
    EXPECT_EQ(f.items(), before);
    EXPECT_EQ(f.w.channels_data.size(), 4u);
    EXPECT_EQ(f.current(), 2);
    EXPECT_EQ(f.w.lbl_st_channel->text(), label);
}

// A pick the user never switched to stays the combo's selection, while the
// label and the REST client keep the channel actually entered.
TEST(MainWindowChannels, TheUsersPickIsKeptButNotTakenForTheEnteredChannel) {
    ChannelWindow f;
    f.w.api->set_current_channel(3);
    f.w._populate_channels(list(DEMO));
    // Index 3 holds id 4, so the selection and the entered channel 3 now differ before the second
    // fill.
    f.w.cmb_map_channel->setCurrentIndex(3);  // CH 4, not switched to

    f.w._populate_channels(list(DEMO));
    EXPECT_EQ(f.current(), 4);
    EXPECT_EQ(f.w.api->current_channel(), 3);
    EXPECT_EQ(f.label_source(), "   Kanal: CH 3 (Mob)");
    // The caravan's channel comes from the trader role of record 2 and follows neither the
    // selection (4) nor the entered channel (3).
    EXPECT_EQ(f.w._get_trader_channel_id(), 2);
}

// When no record describes the entered channel, its label is worked out from the number alone: 1
// gives Activity, 2 Trader / Kervan, and 7 Mob.
TEST(MainWindowChannels, AKeptChannelMissingFromTheListShowsTheFirstItemAndTheFallbackLabel) {
    struct Case {
        int entered;
        const char* label;
    };
    for (const Case& c : {Case{2, "   Kanal: CH 2 (Trader / Kervan)"}, Case{1, "   Kanal: CH 1 (Activity)"},
                          Case{7, "   Kanal: CH 7 (Mob)"}}) {
        // A new window for each case, so no selection from an earlier fill can be kept by the
        // next.
        ChannelWindow f;
        f.w.api->set_current_channel(c.entered);
        f.w._populate_channels(list(R"([{"id": 5, "name": "Spot"}, {"id": 6, "monsters": true}])"));
        EXPECT_EQ(f.w.cmb_map_channel->currentIndex(), 0) << c.entered;
        EXPECT_EQ(f.label_source(), c.label);
        EXPECT_EQ(f.w.api->current_channel(), c.entered);
        // Taking "Spot" off the name leaves nothing, so the item says Town; a missing population
        // counts as 0.
        EXPECT_EQ(f.items().first(), "CH 5: Town (0/400) 🏰");
    }
}

TEST(MainWindowChannels, RecordsWithBadIdsAreLeftOutWithOneLineAndNothingThrows) {
    ChannelWindow f;
    f.w.api->set_current_channel(3);
    // "x" is no number, 7 is no object and 2.5 is no whole number, so these three are dropped; the
    // string "3" is accepted as id 3.
    EXPECT_NO_THROW(f.w._populate_channels(
        list(R"([{"id": "x", "role": "trader"}, 7, {"id": 2.5}, {"id": "3", "monsters": true}, {"name": "Kervan"}])")));
    // The record without an id takes its position (5) in the list.
    EXPECT_EQ(f.items(), QStringList({"CH 3: Mob (0/400) 👾", "CH 5: Kervan (0/400) 🏰"}));
    EXPECT_EQ(f.current(), 3);
    // Three records were dropped, yet the console gets a single line for the whole fill.
    EXPECT_EQ(f.console().count("[!] Kanal kaydı atlandı (geçersiz kimlik): "), 1) << f.console().toStdString();
    EXPECT_EQ(f.w._get_channel_role_label(0), "Trader / Kervan");
    EXPECT_EQ(f.w._get_trader_channel_id(), 2);
    EXPECT_EQ(f.label_source(), "   Kanal: CH 3 (Mob)");
}

TEST(MainWindowChannels, ADisplayUpdateRecordsTheChannelAndMovesTheComboToItsFirstItem) {
    ChannelWindow f;
    f.w.api->set_current_channel(1);
    f.w._populate_channels(list(R"([{"id": 4, "name": "A"}, {"id": 4, "name": "B"}, {"id": 9, "role": "trader"}])"));
    // The later of two equal ids is kept selected by the fill.
    EXPECT_EQ(f.w.cmb_map_channel->currentIndex(), 0);

    // One call changes three things together: the client's entered channel, the combo's selection
    // and the label.
    f.w._update_channel_display(9);
    EXPECT_EQ(f.w.api->current_channel(), 9);
    EXPECT_EQ(f.current(), 9);
    EXPECT_EQ(f.label_source(), "   Kanal: CH 9 (Trader / Kervan)");
    EXPECT_EQ(f.w._get_trader_channel_id(), 9);

    f.w._update_channel_display(4);
    // Items 0 and 1 both hold id 4; the first one wins, and the label takes its name, A, as well.
    EXPECT_EQ(f.w.cmb_map_channel->currentIndex(), 0);
    EXPECT_EQ(f.label_source(), "   Kanal: CH 4 (A)");

    // A channel with no item leaves the selection.
    f.w._update_channel_display(11);
    EXPECT_EQ(f.w.cmb_map_channel->currentIndex(), 0);
    EXPECT_EQ(f.w.api->current_channel(), 11);
}

TEST(MainWindowChannels, ServerNamesInTheLabelStayPlainText) {
    ChannelWindow f;
    f.w.api->set_current_channel(4);
    f.w._populate_channels(list(R"([{"id": 4, "name": "<b>x</b>"}])"));
    // A QLabel left on its default format would detect the tags and render the name in bold
    // instead of showing them.
    EXPECT_EQ(f.w.lbl_st_channel->textFormat(), Qt::PlainText);
    EXPECT_TRUE(f.w.lbl_st_channel->text().endsWith("CH 4 (<b>x</b>)"));
}

TEST(MainWindowChannels, WithoutACombo) {
    ScopedUserDir home;
    OrvexMainWindow w{fake_window_options()};
    w.api->set_current_channel(2);
    // The records and the label must be updated even when there is no combo to fill.
    w._populate_channels(list(DEMO));
    EXPECT_EQ(w.channels_data.size(), 4u);
    EXPECT_EQ(w.lbl_st_channel->property(I18N_TEXT_PROP).toString(), "   Kanal: CH 2 (Trader / Kervan)");
}

// The fill arrives from workers through the bridge's queued signal.
TEST(MainWindowChannels, TheBridgeDeliversChannelLists) {
    ChannelWindow f;
    f.w.api->set_current_channel(2);
    f.w.signals->channels_signal(list(DEMO));
    drain();
    EXPECT_EQ(f.w.cmb_map_channel->count(), 4);
    EXPECT_EQ(f.current(), 2);
}

// ---- the refresh, against a loopback server ----

namespace {

// The server is built after the base's window but before this constructor's body, so its port is
// known there. It is also destroyed before the window, so a test should let the refresh finish or
// close the window first.
struct RefreshWindow : ChannelWindow {
    RefreshWindow() {
        w.api = std::make_shared<net::VavUvoApiClient>(net::GameEndpoints::loopback(server.port()));
        // The replacement client knows nothing of the old one's channel. The 3 set here is also
        // the ch=3 of the request, so it must agree with the route in answer().
        w.api->set_current_channel(3);
    }
    void answer(int status, const char* body) {
        test::HttpRoute r;
        r.status = status;
        r.body = body;
        server.set_route("/api/v1/channels?ch=3", r);
    }
    bool settle() {
        // qWaitFor keeps the event loop running and gives false after 5 seconds. An idle task
        // scope does not mean queued results have been delivered, which is why tests call drain()
        // afterwards.
        return QTest::qWaitFor([&] { return w.task_scope().active_count() == 0; }, 5000);
    }
    test::LoopbackHttpServer server;
};

}  // namespace

TEST(MainWindowChannels, ARefreshFillsTheComboAndLogsTheCount) {
    RefreshWindow f;
    f.answer(200, R"({"channels": [{"id": 3, "monsters": true}, {"id": 2, "role": "trader"}]})");
    f.w._action_refresh_channels();
    f.w._action_refresh_channels();  // one at a time: starts nothing
    ASSERT_TRUE(f.settle());
    drain();
    // A single recorded request proves that the second call was ignored while the first was
    // running.
    EXPECT_EQ(f.server.requests(), QStringList({"/api/v1/channels?ch=3"}));
    EXPECT_EQ(f.w.cmb_map_channel->count(), 2);
    EXPECT_EQ(f.console().count("[+] Kanal listesi güncellendi (2 kanal)."), 1);
}

TEST(MainWindowChannels, AnEmptyOrFailedRefreshChangesNothing) {
    RefreshWindow f;
    // The body is a valid list on purpose: the 503 status alone must keep it out of the combo.
    f.answer(503, R"({"channels": [{"id": 3}]})");
    f.w._action_refresh_channels();
    ASSERT_TRUE(f.settle());
    drain();
    EXPECT_EQ(f.w.cmb_map_channel->count(), 0);
    EXPECT_FALSE(f.console().contains("Kanal listesi"));

    f.answer(200, "not json");
    f.w._action_refresh_channels();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.w.cmb_map_channel->count(), 0);
    // A 200 reply that cannot be parsed is reported, once, unlike the 503 above, after which no
    // list line appears.
    EXPECT_EQ(f.console().count("[-] Kanal listesi alınamadı: "), 1) << f.console().toStdString();
}

// Closing while the refresh waits on the network: the task goes with the
// close path and its late answer reaches nothing.
TEST(MainWindowChannels, CloseWhileARefreshRunsDropsIt) {
    RefreshWindow f;
    test::HttpRoute slow;
    slow.body = R"([{"id": 3}])";
    slow.chunk_size = 1;
    // The body has 11 characters, sent one at a time with 20 ms between them, so the reply takes
    // about 200 ms and is still arriving when close() is called.
    slow.chunk_delay_ms = 20;
    f.server.set_route("/api/v1/channels?ch=3", slow);
    f.w._action_refresh_channels();
    f.w.close();
    // Checked without waiting: close() itself must have ended the task by the time it returns.
    EXPECT_EQ(f.w.task_scope().active_count(), 0);
    drain();
    EXPECT_EQ(f.w.cmb_map_channel->count(), 0);
}

// The construction's own refresh against a server that holds the channel
// list: the window is built and its event loop keeps turning while the
// request waits on a worker; the list arrives afterwards.
TEST(MainWindowChannels, TheWindowIsUsableWhileTheStartRefreshIsHeld) {
    ScopedUserDir home;
    sim::SimConfig cfg;
    cfg.route_latency_ms[sim::GameSimulator::route_channels()] = 3000;
    sim::GameSimulator sim(cfg);
    ASSERT_TRUE(sim.listen());
    // Has to be in place before the window is constructed, because the constructor already starts
    // the request.
    const ScopedGameEndpoints at_sim(sim.endpoints());
    MainWindowOptions o = fake_window_options();
    o.refresh_channels_at_start = true;
    OrvexMainWindow w(std::move(o));
    const auto console = [&w] { return orvex::test::kept_console_text(w); };

    // Waiting for the request to reach the simulator makes sure the 3 second hold has begun before
    // responsiveness is measured.
    ASSERT_TRUE(wait_until([&] { return sim.requests(sim::GameSimulator::route_channels()).size() == 1; }, 2000));
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
    tick.start(10);
    // Five ticks of 10 ms need about 50 ms, far less than the hold; a blocked interface thread
    // would deliver none of them.
    EXPECT_TRUE(wait_until([&] { return turns >= 5; }, 1000));
    // The refresh is still pending, so the ticks were counted during the hold and not after it.
    EXPECT_EQ(w.task_scope().active_count(), 1);
    EXPECT_FALSE(console().contains("Kanal listesi")) << console().toStdString();
    w._append_log(QStringLiteral("[+] still here"));
    EXPECT_TRUE(console().contains("[+] still here"));

    // The limit must stay above the 3000 ms latency set above, or the wait gives up before the
    // list can arrive.
    ASSERT_TRUE(wait_until([&] { return w.task_scope().active_count() == 0; }, 6000));
    drain();
    EXPECT_EQ(w.channels_data.size(), 5u);
    EXPECT_EQ(console().count("[+] Kanal listesi güncellendi (5 kanal)."), 1) << console().toStdString();
}
