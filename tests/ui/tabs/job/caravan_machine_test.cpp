// The caravan's phase machine, headless: a recording port stands in for
// the client and the window, a scripted record for the server. Each phase's
// transitions, its re-send spacing and its edge cases run as tables; the
// bounds, the one outstanding purchase, the gold check with a live price,
// the window's channel switch, the delivered-trip count and the look-ups
// that take NPCs only each have a case that fails without them.

#include "ui/tabs/job/caravan_machine.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <boost/json.hpp>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/i18n/i18n.h"
#include "core/world/character_stats.h"
#include "core/world/entity_table.h"
#include "ui/tabs/job/caravan_tables.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// Seconds on the automation clock: a real epoch, so drop expiries compare.
constexpr double T0 = 1'800'000'000.0;

// Cases place the character by adding an offset to x alone, so the offset is the distance to the
// trader: DW_X + 5.5 stands 5.5 m away. The recorded calls cut the fraction off, which is why the
// expected strings read "5242 3114" and "227 135".
constexpr double DW_X = 5242.96, DW_Z = 3114.05;  // Donwhang's specialty trader
constexpr double HT_X = 227.33, HT_Z = 135.68;    // Hotan's
// The point RESUPPLY walks to and measures its 15 m from; a walk there is recorded as "navigate
// 5330 3093".
constexpr double STABLE_X = 5330.0, STABLE_Z = 3093.0;

// Plays both the client and the window for the machine. The fields before `calls` are answers a
// case sets, and those from `calls` on collect what the machine did, in order. The defaults
// describe a world that needs no action before the trip: connected, on trader channel 2, with 200
// kits and 100 pills, the amounts at which PRE_FLIGHT goes past RESUPPLY.
struct RecordingPort : CaravanPort {
    // `live` and `reach` are separate switches. A false `live` makes the connection guard act
    // during a step, while a false `reach` keeps a stop from sending its walk pause.
    bool live = true;
    bool reach = true;
    qint64 current = 2;
    qint64 trader = 2;
    bool switch_ok = true;
    bool switch_active = false;
    bool bot_running = false;
    bool has_stop_bot = true;
    bool has_nav = true;
    bool has_nav_stop = true;
    bool gate = true;  // requests go out
    EntityTable ents;
    bj::object shops;
    qint64 kits = 200;
    qint64 pills = 100;
    // Times of the last trade result and the last refusal. A purchase counts as answered once one
    // of them is later than its sending, so 0.0 means no answer yet, and an old time does not
    // answer a newer purchase: 6.5 answers the one sent at 0 but not the one sent at 7.
    double result_ts = 0.0;
    double refusal_ts = 0.0;

    std::vector<std::string> calls;
    QString status;
    std::vector<QString> statuses;
    std::vector<QString> logs;
    std::vector<QString> stops;
    std::vector<std::pair<QString, QString>> faults;
    int banners = 0;
    // Runs after the call has been recorded, so a hook that throws still leaves its call in
    // `calls` and a case can count the attempt that failed.
    std::function<void(const std::string&)> on_call;

    // The common path of everything sent to the server. The call is recorded before the gate
    // answers, so a refused request is counted too; cases about refusals count attempts, not
    // requests that got through.
    bool request(const std::string& c) {
        calls.push_back(c);
        if (on_call) on_call(c);
        return gate;
    }
    // The common path of the window's actions. It takes no part in `gate`: closing the gate stops
    // server requests and leaves the bot stop, the walk orders and the channel switch working.
    void window(const std::string& c) {
        calls.push_back(c);
        if (on_call) on_call(c);
    }
    // Counts by prefix, so a short prefix gathers a family: "supply" counts kits and pills
    // together, and "switch" any channel. The match starts at the first character, so "transport
    // mount" does not pick up "transport dismount", but "buy trade_wc_01 1" would also match a
    // purchase of 10.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    bool logged(const QString& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }

    bool requests_reach_server() const override { return reach; }
    bool client_live() const override { return live; }
    qint64 current_channel() const override { return current; }
    qint64 trader_channel() const override { return trader; }
    bool switch_to_channel(qint64 ch) override {
        window("switch " + std::to_string(ch));
        return switch_ok;
    }
    bool channel_switch_active() const override { return switch_active; }
    bool is_bot_running() const override { return bot_running; }
    bool stop_bot() override {
        // A window without this hook answers false and leaves no record. The machine then falls
        // back to `nav_stop`, which the start case with a running bot and no stop hook checks.
        if (!has_stop_bot) return false;
        window("stop_bot");
        return true;
    }
    bool navigate_to(double x, double z) override {
        // False here means the window offers no walking order; MOUNT_PET then asks for a straight
        // `move_to` to the same point.
        if (!has_nav) return false;
        // The cast truncates toward zero, so 5242.96 is recorded as 5242 and 5262.96 as 5262.
        // Expected strings must be cut the same way, not rounded.
        window("navigate " + std::to_string(qint64(x)) + " " + std::to_string(qint64(z)));
        return true;
    }
    bool nav_stop() override {
        if (!has_nav_stop) return false;
        window("nav_stop");
        return true;
    }
    bool move_to(double x, double z) override {
        return request("move " + std::to_string(qint64(x)) + " " + std::to_string(qint64(z)));
    }
    bool teleport_to_preset(const QString& p) override { return request("teleport " + p.toStdString()); }
    bool trade_transport(const QString& op) override { return request("transport " + op.toStdString()); }
    bool buy_supply_item(const QString& npc, const QString& item, qint64 qty) override {
        return request("supply " + npc.toStdString() + " " + item.toStdString() + " " + std::to_string(qty));
    }
    bool trade_pick(const QString& id) override { return request("pick " + id.toStdString()); }
    bool set_job_mode(bool on) override { return request(on ? "suit on" : "suit off"); }
    bool trade_open_shop(const QString& npc) override { return request("shop " + npc.toStdString()); }
    bool trade_buy(const QString& good, qint64 qty) override {
        return request("buy " + good.toStdString() + " " + std::to_string(qty));
    }
    bool trade_walk(const QString& op) override { return request("walk " + op.toStdString()); }
    bool trade_deliver(const QString& npc) override { return request("deliver " + npc.toStdString()); }
    bool activate_berserk() override { return request("berserk"); }
    const EntityTable* entities() const override { return &ents; }
    const bj::object* trade_shop_data() const override { return &shops; }
    qint64 pet_kits_held() const override { return kits; }
    qint64 pet_pills_held() const override { return pills; }
    double last_trade_result_ts() const override { return result_ts; }
    double last_refusal_ts() const override { return refusal_ts; }
    // Read together with `refusal_ts`: the time says that an answer came, the key says which. With
    // "err.trade.cargo_full" the run ends, while "err.trade.no_gold" lets the next purchase go
    // out.
    QString refusal_key;
    QString last_refusal_key() const override { return refusal_key; }
    void set_status_line(const SourceText& rich) override {
        // The Turkish source text is kept whatever language is set, so the cases compare fixed
        // strings. `status` holds the latest line, and `statuses` keeps the whole history for the
        // translation pass at the end of the whole-trip case.
        status = rich.turkish();
        statuses.push_back(rich.turkish());
    }
    void log(const SourceText& line) override { logs.push_back(line.turkish()); }
    // Goes into the same list as ordinary log lines, so a refused start is looked up in `logs`
    // like the rest.
    void start_refused(const SourceText& line) override { logs.push_back(line.turkish()); }
    // The character's claim, as the client would hold it.
    double wheel_now = 0.0;
    // A real wheel, not a recording, so claims exclude each other here as the cases expect. Its
    // clock lambda captures `this`: a copied port would go on reading the clock of the port it was
    // copied from, so each case constructs its own.
    SteeringWheel wheel{[this] { return wheel_now; }, {}};
    SteeringToken claim_steering() override { return wheel.claim(SteeringKind::Caravan); }
    std::optional<SteeringOwner> steering_owner() override { return wheel.owner(); }
    void refresh_banner(const CharacterStats&) override { ++banners; }
    void run_stopped(const SourceText& reason) override { stops.push_back(reason.turkish()); }
    void report_fault(const QString& key, const SourceText& text) override { faults.emplace_back(key, text.turkish()); }
};

// Common ground of the cases: one port, one machine over it, the scripted server record `st` and
// the run's options. Cases that walk through a table build a local port and machine for each row,
// so that calls, stops and timers of one row do not leak into the next.
class CaravanMachineTest : public ::testing::Test {
protected:
    // The neutral state is a trader with the suit on, standing at Donwhang's trader with no pet
    // placed by the fixture. Started from here, PRE_FLIGHT goes straight to CHECK_SUIT, so a table
    // row needs to state only what it changes.
    void SetUp() override {
        st.job_type = QStringLiteral("trader");
        st.job_active = true;
        place(DW_X, DW_Z);
    }
    void place(double x, double z) {
        st.position.x = x;
        st.position.z = z;
    }
    // On the pet, ready for a trade phase.
    void riding() {
        st.mount_active = true;
        st.mount_riding = true;
    }
    // Puts the machine into a phase without `start`. The start's own "nav_stop" therefore does not
    // land in `calls`, which the cases that count exactly one "nav_stop" depend on. `at` is the
    // time from which the phase's bound is counted.
    void enter(CaravanPhase p, double at = T0) {
        m.state()._auto_caravan_running = true;
        m.set_phase(p, QString(), at);
    }
    // One step of the run at a chosen time. State and options are handed over on each step, so a
    // case changes `st`, `opt` or the port between two ticks and the next tick sees it.
    void tick(double at) { m.step(st, opt, at); }
    // Gives Donwhang's trader a shop answer with a single good, which is what makes a price live.
    // A second call replaces the first listing.
    void list_good(const char* id, qint64 price) {
        bj::object good{{"id", id}, {"price", price}};
        port.shops["npc_wc_special"] = bj::object{{"goods", bj::array{good}}};
    }
    QString stop_reason() const { return port.stops.empty() ? QString() : port.stops.back(); }
    // At the trader on the pet, five wanted: BUY_GOODS sends its first purchase.
    void first_purchase_of_five() {
        // `start` hands the machine the wanted five, and `enter` then skips PRE_FLIGHT. No shop
        // has answered, so no price lowers the quantity, and five fits the five slots that an
        // untold cargo size counts as.
        riding();
        opt.quantity = 5;
        m.start(opt, T0);
        enter(CaravanPhase::BUY_GOODS);
        tick(T0);
        EXPECT_EQ(port.count("buy trade_wc_01 5"), 1);
    }

    RecordingPort port;
    // Declared after `port`, so the machine is destroyed before the port it works through.
    CaravanMachine m{port};
    CharacterStats st;
    CaravanOptions opt;
};

// Builds the reason of a run that ended for lack of progress. `s` is the number of seconds the
// reason shows, so bound("BUY_GOODS", 19) expects a stop reported after 19 s.
QString bound(const char* phase, int s) {
    return QStringLiteral("İptal: Kervan adımı ") + QLatin1String(phase) + QStringLiteral(" ") + QString::number(s) +
           QStringLiteral(" sn içinde ilerlemedi.");
}

}  // namespace

// ---- Start and stop ---------------------------------------------------------------------

TEST_F(CaravanMachineTest, StartStopsOneSteererAndEntersPreFlight) {
    struct Case {
        bool bot, has_stop_bot;
        const char* call;
    };
    // The third row is a running bot whose window cannot stop it: the start then falls back to
    // stopping the walk, and still makes a single call.
    const Case cases[] = {{true, true, "stop_bot"}, {false, true, "nav_stop"}, {true, false, "nav_stop"}};
    for (const Case& c : cases) {
        RecordingPort p;
        p.bot_running = c.bot;
        p.has_stop_bot = c.has_stop_bot;
        CaravanMachine mm(p);
        CaravanOptions o;
        o.good_id = QStringLiteral("trade_wc_02");
        o.quantity = 7;
        // Ties the box to the row to cover both quantities: rows with the bot running keep the 7
        // asked for, and the row without it buys 1 although `quantity` says 7.
        o.safe_1star = !c.bot;
        mm.start(o, T0);
        // The size matters as much as the content. A start that stopped the bot and then the walk
        // as well would pass a check on the first call alone.
        ASSERT_EQ(p.calls.size(), 1u);
        EXPECT_EQ(p.calls[0], c.call);
        EXPECT_EQ(mm.phase(), CaravanPhase::PRE_FLIGHT);
        EXPECT_TRUE(mm.running());
        EXPECT_EQ(mm.state()._caravan_effective_qty, c.bot ? 7 : 1);
        EXPECT_EQ(p.logs.back(), QStringLiteral("[🐪 Oto Kervan] Başlatıldı! Rota: Donwhang → Hotan | Mal: trade_wc_02 x") +
                                     QString::number(c.bot ? 7 : 1));
        EXPECT_EQ(p.status, QStringLiteral("Durum: <b style='color:#38BDF8;'>🔍 Sefer öncesi kontroller (Donwhang → "
                                           "Hotan)...</b>"));
    }
    // A later start keeps the first start's time and the trips.
    m.start(opt, T0);
    // Set by hand between two runs: the restart 500 s later has to leave both the four trips and
    // the first start time T0 as they are, since the totals span runs.
    m.state()._caravan_trips_done = 4;
    m.stop(QStringLiteral("Durduruldu."), &st);
    m.start(opt, T0 + 500);
    EXPECT_EQ(m.state()._caravan_start_ts, T0);
    EXPECT_EQ(m.state()._caravan_trips_done, 4);
}

// The run holds the character's claim from its start to its stop; while
// another owner holds it a start is refused with one line naming it and
// sends nothing.
TEST_F(CaravanMachineTest, TheRunHoldsTheClaimAndAStartWhileAnotherOwnerHoldsIsRefused) {
    RecordingPort p;
    // With the bot running, a start that got as far as stopping it would record "stop_bot". The
    // empty call list below thus proves that the claim is tested before anything else is touched.
    p.bot_running = true;
    CaravanMachine mm(p);
    {
        // The token lives in this block only. Its end gives the claim back, and that is what lets
        // the start after the block succeed.
        SteeringToken walk = p.wheel.claim(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"));
        EXPECT_FALSE(mm.start(opt, T0));
        EXPECT_FALSE(mm.running());
        EXPECT_TRUE(p.calls.empty()) << "neither the bot stopped nor anything sent";
        ASSERT_EQ(p.logs.size(), 1u);
        EXPECT_EQ(p.logs[0], QStringLiteral("[🐪 Oto Kervan] Başlamadı: karakteri şu an Dükkan yürüyüşü: Herbalist "
                                            "Yangyun yönetiyor."));
        EXPECT_TRUE(p.status.contains(QStringLiteral("Herbalist Yangyun"))) << p.status.toStdString();
        EXPECT_EQ(p.stops.size(), 1u) << "the page shows its stopped look";
        EXPECT_TRUE(walk.held());
    }
    ASSERT_TRUE(mm.start(opt, T0));
    ASSERT_TRUE(p.wheel.owner());
    EXPECT_EQ(p.wheel.owner()->kind, SteeringKind::Caravan);
    // The claim is already held here, by this very run. A start that treated any holder as a
    // stranger would refuse itself.
    EXPECT_TRUE(mm.start(opt, T0 + 1)) << "a start of the running run keeps its claim";
    EXPECT_EQ(p.wheel.owner()->kind, SteeringKind::Caravan);
    mm.stop(QStringLiteral("Durduruldu."), &st);
    EXPECT_FALSE(p.wheel.held());
}

// The connection's end (the channel switch drops it on purpose) releases
// every claim: back in the world the run takes it again, and a run whose
// claim another owner took in between ends with that owner's line.
TEST_F(CaravanMachineTest, BackInTheWorldTheRunTakesItsClaimAgainOrEndsNamingTheOwner) {
    struct Case {
        const char* name;
        bool other_owner;
    };
    for (const Case c : {Case{"nobody took it", false}, Case{"a map walk took it", true}}) {
        SCOPED_TRACE(c.name);
        RecordingPort p;
        CaravanMachine mm(p);
        // On the pet, the step below gets past the pet guard of WALK_SELL_NPC, so what decides the
        // outcome is the claim.
        riding();
        ASSERT_TRUE(mm.start(opt, T0));
        mm.set_phase(CaravanPhase::WALK_SELL_NPC, QString(), T0);
        // Stands for the lost connection: the run is still marked as running but holds nothing.
        // The other owner has to claim before the next step, because that step would take the
        // wheel back.
        p.wheel.release_all();
        SteeringToken walk;
        if (c.other_owner) walk = p.wheel.claim(SteeringKind::MapWalk, QStringLiteral("Hotan"));
        mm.step(st, opt, T0 + 1);
        if (!c.other_owner) {
            EXPECT_TRUE(mm.running());
            ASSERT_TRUE(p.wheel.owner());
            EXPECT_EQ(p.wheel.owner()->kind, SteeringKind::Caravan);
            continue;
        }
        EXPECT_FALSE(mm.running());
        EXPECT_TRUE(walk.held()) << "the other owner keeps the wheel";
        ASSERT_FALSE(p.stops.empty());
        EXPECT_TRUE(p.stops.back().startsWith(QStringLiteral("İptal: karakteri şu an "))) << p.stops.back().toStdString();
        EXPECT_TRUE(p.stops.back().contains(QStringLiteral("Hotan"))) << p.stops.back().toStdString();
    }
}

TEST_F(CaravanMachineTest, StopPausesOnlyARunningServerWalk) {
    struct Case {
        const char* walk;
        bool reach;
        int pauses;
    };
    // The last row has a moving walk but no way to reach the server: the stop goes through with
    // its texts and its look, and just the pause is left out.
    const Case cases[] = {{"walking", true, 1}, {"ferry", true, 1}, {"paused", true, 0}, {"walking", false, 0}};
    for (const Case& c : cases) {
        RecordingPort p;
        p.reach = c.reach;
        CaravanMachine mm(p);
        mm.start(opt, T0);
        st.trade_walk_phase = QLatin1String(c.walk);
        mm.stop(QStringLiteral("Durduruldu."), &st);
        EXPECT_EQ(p.count("walk pause"), c.pauses) << c.walk;
        EXPECT_EQ(mm.phase(), CaravanPhase::IDLE);
        EXPECT_FALSE(mm.running());
        EXPECT_EQ(p.status, QStringLiteral("Durum: <b style='color:#FBBF24;'>Durduruldu.</b>"));
        EXPECT_EQ(p.logs.back(), QStringLiteral("[🐪 Oto Kervan] Durduruldu."));
        ASSERT_EQ(p.stops.size(), 1u);
    }
}

// ---- Guards ---------------------------------------------------------------------------------

TEST_F(CaravanMachineTest, ConnectionGuardWaitsForTheWindowsSwitch) {
    struct Case {
        double after;
        bool window_switching;
        bool stopped;
    };
    // The wait is counted from `_trade_ch_switch_ts`: at 24 s the run is still waiting, at exactly
    // 25 s it ends. A window that reports its own switch as active lifts the limit, so 40 s is no
    // reason to stop.
    const Case cases[] = {
        {0.0, false, false}, {24.0, false, false}, {25.0, false, true},
        // The window's switch may take its 30 s entry wait and more: the run
        // waits for it whatever the 25 s.
        {40.0, true, false},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        mm.start(opt, T0);
        // The switch is set up by hand, as if it had been asked for at T0, so that the connection
        // guard is tested apart from the code that starts a switch.
        mm.state()._switching_to_trade_ch = true;
        mm.state()._trade_ch_switch_ts = T0;
        p.live = false;
        p.switch_active = c.window_switching;
        mm.step(st, opt, T0 + c.after);
        EXPECT_EQ(!mm.running(), c.stopped) << c.after;
        if (c.stopped) {
            EXPECT_EQ(p.stops.back(), QStringLiteral("Sunucu bağlantısı koptuğu için oto kervan güvenle durduruldu."));
            EXPECT_FALSE(mm.state()._switching_to_trade_ch);
        }
    }
    // Without a switch under way a lost connection stops at once.
    port.live = false;
    m.start(opt, T0);
    tick(T0);
    EXPECT_FALSE(m.running());
}

TEST_F(CaravanMachineTest, TraderChannelSwitchGoesThroughTheWindowAtMostThreeTimes) {
    port.current = 3;
    m.start(opt, T0);
    // Entered in the middle of a trip on purpose: a wrong channel sends any such phase back to
    // PRE_FLIGHT, so the live state is judged anew after arrival.
    enter(CaravanPhase::WALK_BUY_NPC);
    tick(T0);
    EXPECT_EQ(port.count("switch 2"), 1);
    EXPECT_TRUE(m.state()._switching_to_trade_ch);
    EXPECT_EQ(m.phase(), CaravanPhase::PRE_FLIGHT);
    EXPECT_EQ(port.status, QStringLiteral("Durum: <b style='color:#38BDF8;'>🔄 Kervan Kanalına (CH 2 - Trader) geçiliyor...</b>"));
    EXPECT_TRUE(port.logged(QStringLiteral(
        "[🐪 Oto Kervan] Mevcut kanal CH 3 — otomatik olarak Kervan Kanalına (CH 2 - Trader) geçiliyor...")));
    // Attempts are at least 15 s apart. None goes out at 14 s; the second waits for the window and
    // leaves at 20 s, the third at 35 s, and at 50 s the run gives up instead of trying a fourth
    // time.
    tick(T0 + 14);
    EXPECT_EQ(port.count("switch"), 1);
    // The window's switch still runs: no new attempt.
    port.switch_active = true;
    tick(T0 + 20);
    EXPECT_EQ(port.count("switch"), 1);
    port.switch_active = false;
    // The same second as the tick before it. The one difference is that the window's switch has
    // ended, so the new attempt is owed to that and not to time passing.
    tick(T0 + 20);
    tick(T0 + 35);
    EXPECT_EQ(port.count("switch"), 3);
    EXPECT_TRUE(m.running());
    // The third did not arrive either.
    tick(T0 + 50);
    EXPECT_EQ(port.count("switch"), 3);
    EXPECT_FALSE(m.running());
    EXPECT_EQ(stop_reason(), QStringLiteral("İptal: Kervan Kanalına (CH 2 - Trader) geçilemedi."));
}

TEST_F(CaravanMachineTest, TraderChannelSwitchRefusedOrArrived) {
    port.current = 0;  // no source names a channel: off the trader channel too
    port.switch_ok = false;
    m.start(opt, T0);
    // A window that refuses ends the run on the first tick. The three attempts are for switches
    // that started and did not arrive. The flag has to be cleared too, or the next run would begin
    // as if a switch were under way.
    tick(T0);
    EXPECT_FALSE(m.running());
    EXPECT_FALSE(m.state()._switching_to_trade_ch);
    EXPECT_EQ(stop_reason(),
              QStringLiteral("İptal: Kervan yalnızca Kervan Kanalında (CH 2 - Trader) yapılır (Mevcut: CH 0)."));

    // Arrival: the flag goes and PRE_FLIGHT runs in the same step.
    port.current = 3;
    port.switch_ok = true;
    m.start(opt, T0);
    tick(T0);
    port.current = 2;
    // Five seconds after the request, well within the spacing, so the arrival is noticed from the
    // channel itself and not from a timer.
    tick(T0 + 5);
    EXPECT_FALSE(m.state()._switching_to_trade_ch);
    EXPECT_TRUE(port.logs.size() >= 1);
    EXPECT_EQ(m.phase(), CaravanPhase::CHECK_SUIT);
}

TEST_F(CaravanMachineTest, DailyLimitStopsOnlyWithoutCargo) {
    struct Case {
        bool capped;
        int max, used, goods;
        bool stops;
    };
    // A maximum of 0 means no limit, so 50 trips used do not stop the run, while the capped flag
    // stops it without any numbers. At 10 of 10 a run with three goods aboard goes on, since
    // stopping there would strand the cargo; 9 of 10 leaves one more trip.
    const Case cases[] = {
        {false, 0, 50, 0, false}, {true, 0, 0, 0, true}, {false, 10, 10, 0, true},
        {false, 10, 10, 3, false}, {false, 10, 9, 0, false},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        mm.start(opt, T0);
        // `st` is shared by the rows, so each row sets all four values; a field left out would
        // keep what the previous row put there.
        st.trade_daily_capped = c.capped;
        st.trade_trip_max = c.max;
        st.trade_trip_used = c.used;
        st.trade_goods_count = c.goods;
        mm.step(st, opt, T0);
        EXPECT_EQ(!mm.running(), c.stops) << c.max << " " << c.used << " " << c.goods;
        if (c.stops) {
            EXPECT_EQ(p.stops.back(), QStringLiteral("✅ Günlük kervan sefer limiti doldu — otomasyon güvenle durduruldu."));
        }
    }
}

// ---- PRE_FLIGHT --------------------------------------------------------------------------------

TEST_F(CaravanMachineTest, PreFlightChoosesThePhaseFromTheLiveState) {
    struct Case {
        const char* what;
        std::function<void(CharacterStats&, RecordingPort&, CaravanOptions&)> set;
        CaravanPhase to;
    };
    // The rows fix the order in which PRE_FLIGHT asks its questions. Cargo comes first, then a
    // reachable drop, then the distance to Donwhang, then the supplies, and with nothing to do
    // CHECK_SUIT follows.
    const Case cases[] = {
        {"cargo, riding, 15.0 m from Hotan's trader",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) {
             // 15 m is inclusive: at 15.0 m the goods are delivered, at 15.1 m the walk still has
             // to finish.
             s.trade_goods_count = 2, s.mount_active = s.mount_riding = true;
             s.position.x = HT_X + 15.0, s.position.z = HT_Z;
         },
         CaravanPhase::DELIVER_GOODS},
        {"cargo, riding, 15.1 m",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) {
             s.trade_goods_count = 2, s.mount_active = s.mount_riding = true;
             s.position.x = HT_X + 15.1, s.position.z = HT_Z;
         },
         CaravanPhase::WALK_SELL_NPC},
        {"cargo, pet out, not ridden",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) { s.trade_goods_count = 2, s.mount_active = true; },
         CaravanPhase::MOUNT_PET},
        {"cargo, suit off, riding",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) {
             // Goods aboard and the pet ridden would lead to the walk, but without the suit the
             // run has to put it on first.
             s.trade_goods_count = 2, s.job_active = false, s.mount_active = s.mount_riding = true;
         },
         CaravanPhase::CHECK_SUIT},
        {"a drop 40 m away beats the far return",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) {
             // At Hotan the distance alone would lead to TELEPORT_DONWHANG. The drop 40 m away has
             // to win, because teleporting would leave it behind.
             s.position.x = HT_X, s.position.z = HT_Z;
             s.trade_drops.put(TradeDrop{QStringLiteral("d1"), HT_X + 40.0, HT_Z, bj::array(), 0.0, T0}, T0);
         },
         CaravanPhase::RECOVER_DROP},
        {"an expired drop is not walked to",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) {
             // The expiry is an epoch time in milliseconds, here 5 s before the step. The drop is
             // entered as of T0 - 60, when it still had 55 s to run, so it expires while already
             // in the table. The 0.0 in the other rows stands for no expiry, not for one long
             // past.
             s.trade_drops.put(TradeDrop{QStringLiteral("d1"), DW_X + 10.0, DW_Z, bj::array(), (T0 - 5) * 1000.0, T0 - 60},
                               T0 - 60);
         },
         CaravanPhase::CHECK_SUIT},
        {"a drop with recovery off",
         [](CharacterStats& s, RecordingPort&, CaravanOptions& o) {
             o.recover = false;
             s.trade_drops.put(TradeDrop{QStringLiteral("d1"), DW_X + 10.0, DW_Z, bj::array(), 0.0, T0}, T0);
         },
         CaravanPhase::CHECK_SUIT},
        {"exactly 400.0 m from Donwhang",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) { s.position.x = DW_X + 400.0; }, CaravanPhase::CHECK_SUIT},
        {"farther with the pet out",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) { s.position.x = DW_X + 400.5, s.mount_active = true; },
         CaravanPhase::DISMISS_PET},
        {"farther without the pet",
         [](CharacterStats& s, RecordingPort&, CaravanOptions&) { s.position.x = DW_X + 400.5; },
         CaravanPhase::TELEPORT_DONWHANG},
        {"199 kits", [](CharacterStats&, RecordingPort& p, CaravanOptions&) { p.kits = 199; }, CaravanPhase::RESUPPLY},
        {"99 pills", [](CharacterStats&, RecordingPort& p, CaravanOptions&) { p.pills = 99; }, CaravanPhase::RESUPPLY},
        {"99 pills, resupply off",
         [](CharacterStats&, RecordingPort& p, CaravanOptions& o) { p.pills = 99, o.resupply = false; },
         CaravanPhase::CHECK_SUIT},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        // Each row changes a copy, so a drop or a position set for one row is gone in the next.
        CharacterStats s = st;
        CaravanOptions o;
        c.set(s, p, o);
        mm.start(o, T0);
        mm.step(s, o, T0);
        EXPECT_EQ(caravan_phase_name(mm.phase()), caravan_phase_name(c.to)) << c.what;
        EXPECT_TRUE(mm.running()) << c.what;
    }
}

TEST_F(CaravanMachineTest, PreFlightChecksTheGoldOnlyWithALivePrice) {
    struct Case {
        const char* what;
        qint64 listed;  // 0: no shop has answered
        qint64 gold;
        int wanted;
        bool stops;
        int qty;
    };
    // The affordable number is the gold divided by the listed price, rounded down: 3,500,000 /
    // 1,000,000 gives 3 of the 5 wanted, and 1,000 / 2,000,000 gives 0 and ends the run. Gold of 0
    // is treated as not known and skips the check, so the full five stays.
    const Case cases[] = {
        // The first trip of a session: no shop answered, the fallback price
        // of 2,000,000 must not stop a character with 50,000 gold.
        {"no live price", 0, 50'000, 5, false, 5},
        {"three affordable of five", 1'000'000, 3'500'000, 5, false, 3},
        {"enough for all", 1'000'000, 9'000'000, 5, false, 5},
        {"not one", 2'000'000, 1'000, 5, true, 0},
        {"no gold: no check", 2'000'000, 0, 5, false, 5},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        if (c.listed > 0) {
            bj::object good{{"id", "trade_wc_01"}, {"price", c.listed}};
            p.shops["npc_wc_special"] = bj::object{{"goods", bj::array{good}}};
        }
        CharacterStats s = st;
        s.gold = c.gold;
        CaravanOptions o;
        o.quantity = c.wanted;
        mm.start(o, T0);
        mm.step(s, o, T0);
        EXPECT_EQ(!mm.running(), c.stops) << c.what;
        if (c.stops) {
            EXPECT_EQ(p.stops.back(), QStringLiteral("İptal: Yetersiz Gold (Gerekli: 2,000,000, Mevcut: 1,000)."));
        } else {
            EXPECT_EQ(mm.state()._caravan_effective_qty, c.qty) << c.what;
            EXPECT_EQ(mm.phase(), CaravanPhase::CHECK_SUIT) << c.what;
        }
    }
    RecordingPort p;
    CaravanMachine mm(p);
    // `list_good` fills the fixture's port, so the listing is copied over to the local port that
    // this machine reads.
    list_good("trade_wc_01", 1'000'000);
    p.shops = port.shops;
    st.gold = 3'500'000;
    opt.quantity = 5;
    mm.start(opt, T0);
    mm.step(st, opt, T0);
    EXPECT_TRUE(p.logged(QStringLiteral("[🐪 Oto Kervan] Gold'a göre adet otomatik uyarlandı: 5 -> 3")));
}

// ---- The re-send spacing of every request ---------------------------------------------------------

TEST_F(CaravanMachineTest, EveryRequestKeepsItsSpacing) {
    struct Case {
        CaravanPhase phase;
        std::function<void(CharacterStats&)> set;
        const char* request;
        double interval;
    };
    // Each row sets a state that the request does not change, since nothing here answers it; the
    // phase therefore keeps wanting the same thing and just the spacing holds it back. Rows that
    // share a phase show how the state picks the request: a ridden pet is dismounted before it is
    // dismissed, and the trader is approached by `move` from 10 m but by `navigate` from 30 m.
    const Case cases[] = {
        {CaravanPhase::DISMISS_PET, [](CharacterStats& s) { s.mount_active = s.mount_riding = true; },
         "transport dismount", 2.0},
        {CaravanPhase::DISMISS_PET, [](CharacterStats& s) { s.mount_active = true; }, "transport dismiss", 2.0},
        {CaravanPhase::TELEPORT_DONWHANG, [](CharacterStats& s) { s.position.x = HT_X, s.position.z = HT_Z; },
         "teleport donwhang", 8.0},
        {CaravanPhase::CHECK_SUIT, [](CharacterStats& s) { s.job_active = false; }, "suit on", 12.0},
        {CaravanPhase::SUMMON_PET, [](CharacterStats&) {}, "transport summon", 3.0},
        {CaravanPhase::RECOVER_DROP, [](CharacterStats&) {}, "transport summon", 3.0},
        {CaravanPhase::MOUNT_PET, [](CharacterStats& s) { s.mount_active = true; }, "transport mount", 3.0},
        {CaravanPhase::WALK_BUY_NPC,
         [](CharacterStats& s) { s.mount_active = s.mount_riding = true, s.position.x = DW_X + 10.0; }, "move 5242 3114",
         2.0},
        {CaravanPhase::WALK_BUY_NPC,
         [](CharacterStats& s) { s.mount_active = s.mount_riding = true, s.position.x = DW_X + 30.0; },
         "navigate 5242 3114", 12.0},
        {CaravanPhase::DELIVER_GOODS,
         [](CharacterStats& s) {
             s.mount_active = s.mount_riding = true, s.trade_goods_count = 3;
             s.position.x = HT_X + 3.0, s.position.z = HT_Z;
         },
         "deliver npc_kt_special", 3.0},
        {CaravanPhase::DELIVER_GOODS,
         [](CharacterStats& s) {
             s.mount_active = s.mount_riding = true, s.trade_goods_count = 3;
             s.position.x = HT_X + 20.0, s.position.z = HT_Z;
         },
         "move 227 135", 2.0},
        {CaravanPhase::WALK_SELL_NPC,
         [](CharacterStats& s) { s.mount_active = s.mount_riding = true, s.trade_goods_count = 3, s.trade_walk_phase = "paused"; },
         "walk start", 2.5},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        CharacterStats s = st;
        c.set(s);
        mm.state()._auto_caravan_running = true;
        mm.set_phase(c.phase, QString(), T0);
        const std::string what = caravan_phase_name(c.phase).toStdString() + " " + c.request;
        // Entering a phase owes no waiting time: the first tick sends at once. For a spacing of
        // 2.0 s the ticks fall at 0, 1.9 and 2.0 s and the counts are 1, 1 and 2, so the interval
        // itself is already enough.
        mm.step(s, opt, T0);
        EXPECT_EQ(p.count(c.request), 1) << what << ": first tick";
        mm.step(s, opt, T0 + c.interval - 0.1);
        EXPECT_EQ(p.count(c.request), 1) << what << ": before the spacing";
        mm.step(s, opt, T0 + c.interval);
        EXPECT_EQ(p.count(c.request), 2) << what << ": at the spacing";
        // The longest spacing is 12 s and the shortest bound of these phases is 30 s, so no row
        // can run into its bound here.
        EXPECT_EQ(caravan_phase_name(mm.phase()), caravan_phase_name(c.phase)) << what;
    }
}

TEST_F(CaravanMachineTest, ARequestTheGateRefusedIsTriedAgainNextTick) {
    st.mount_active = false;
    enter(CaravanPhase::SUMMON_PET);
    port.gate = false;
    tick(T0);
    // Both refused attempts are recorded one second apart, although summoning is spaced by 3 s:
    // the spacing starts with a request that went out. After the gate opens, the one at 2 s goes
    // through and the tick at 3 s has to stay quiet, which leaves three.
    tick(T0 + 1);
    EXPECT_EQ(port.count("transport summon"), 2);
    port.gate = true;
    tick(T0 + 2);
    tick(T0 + 3);
    EXPECT_EQ(port.count("transport summon"), 3);
}

// ---- Pet, supply and return -------------------------------------------------------------

TEST_F(CaravanMachineTest, PetAndReturnTransitions) {
    struct Case {
        CaravanPhase from;
        std::function<void(CharacterStats&)> set;
        CaravanPhase to;
    };
    // Each row takes one step from a phase whose goal is already met, or whose ground has gone. A
    // pet with goods aboard is not dismissed but mounted again, and a ridden pet leads to buying
    // or to selling depending on the cargo. 300 m from Donwhang's trader is already an arrival of
    // the teleport.
    const Case cases[] = {
        {CaravanPhase::DISMISS_PET, [](CharacterStats& s) { s.trade_goods_count = 1, s.mount_active = true; },
         CaravanPhase::MOUNT_PET},
        {CaravanPhase::DISMISS_PET, [](CharacterStats&) {}, CaravanPhase::TELEPORT_DONWHANG},
        {CaravanPhase::TELEPORT_DONWHANG, [](CharacterStats& s) { s.position.x = DW_X + 300.0; }, CaravanPhase::PRE_FLIGHT},
        {CaravanPhase::CHECK_SUIT, [](CharacterStats&) {}, CaravanPhase::SUMMON_PET},
        {CaravanPhase::SUMMON_PET, [](CharacterStats& s) { s.mount_active = true; }, CaravanPhase::MOUNT_PET},
        {CaravanPhase::MOUNT_PET, [](CharacterStats&) {}, CaravanPhase::SUMMON_PET},
        {CaravanPhase::MOUNT_PET, [](CharacterStats& s) { s.mount_active = s.mount_riding = true; },
         CaravanPhase::WALK_BUY_NPC},
        {CaravanPhase::MOUNT_PET,
         [](CharacterStats& s) { s.mount_active = s.mount_riding = true, s.trade_goods_count = 2; },
         CaravanPhase::WALK_SELL_NPC},
        {CaravanPhase::RECOVER_DROP, [](CharacterStats& s) { s.mount_active = true; }, CaravanPhase::MOUNT_PET},
        // The pet guard of the trade phases.
        {CaravanPhase::WALK_BUY_NPC, [](CharacterStats&) {}, CaravanPhase::SUMMON_PET},
        {CaravanPhase::OPEN_SHOP, [](CharacterStats& s) { s.mount_active = true; }, CaravanPhase::MOUNT_PET},
        {CaravanPhase::WALK_SELL_NPC,
         [](CharacterStats& s) {
             // The character has no pet out and the drop lies 30 m away. The guard chooses the
             // drop over a plain new summon, because lost goods come before the rest of the walk.
             s.trade_drops.put(TradeDrop{QStringLiteral("d"), s.position.x + 30.0, s.position.z, bj::array(), 0.0, T0}, T0);
         },
         CaravanPhase::RECOVER_DROP},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        CharacterStats s = st;
        c.set(s);
        mm.state()._auto_caravan_running = true;
        mm.set_phase(c.from, QString(), T0);
        mm.step(s, opt, T0);
        EXPECT_EQ(caravan_phase_name(mm.phase()), caravan_phase_name(c.to)) << caravan_phase_name(c.from).toStdString();
    }
}

TEST_F(CaravanMachineTest, CheckSuitStopsWithoutTraderOrSuitOption) {
    struct Case {
        const char* job;
        bool suit_option;
        const char* reason;
    };
    // The job is judged before the suit option: "Yok" and "hunter" get the trader's reason even
    // with the option on, and a trader with the option off is told to put the suit on by hand.
    const Case cases[] = {
        {"Yok", true, "İptal: Oto kervan için Tüccar (Trader) mesleği gerekli."},
        {"hunter", true, "İptal: Oto kervan için Tüccar (Trader) mesleği gerekli."},
        {"trader", false, "İptal: Önce Trader kıyafetini giyin."},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        CharacterStats s = st;
        s.job_type = QString::fromUtf8(c.job);
        s.job_active = false;
        CaravanOptions o;
        o.suit = c.suit_option;
        mm.state()._auto_caravan_running = true;
        mm.set_phase(CaravanPhase::CHECK_SUIT, QString(), T0);
        mm.step(s, o, T0);
        EXPECT_EQ(p.stops.back(), QString::fromUtf8(c.reason)) << c.job;
    }
    // A running cast is waited for.
    st.job_active = false;
    st.job_cast_active = true;
    enter(CaravanPhase::CHECK_SUIT);
    tick(T0);
    // 30 s is past the 12 s spacing of the suit request, so silence here comes from the running
    // cast, and it is still inside the phase's 60 s bound.
    tick(T0 + 30);
    EXPECT_EQ(port.count("suit"), 0);
    EXPECT_TRUE(m.running());
}

TEST_F(CaravanMachineTest, MountPetWalksToThePetThenMounts) {
    st.mount_active = true;
    // The id links the record to the pet's entry in the entity table, where its position comes
    // from. The pet stands 20 m off, so it has to be walked to before it can be mounted.
    st.mount_entity_id = 77;
    Entity pet;
    pet.entity_id = 77;
    pet.position.x = DW_X + 20.0;
    pet.position.z = DW_Z;
    port.ents.insert_or_assign(pet);
    enter(CaravanPhase::MOUNT_PET);
    tick(T0);
    EXPECT_EQ(port.count("navigate 5262 3114"), 1);
    EXPECT_EQ(port.count("transport mount"), 0);
    EXPECT_EQ(port.status, QStringLiteral("Durum: <b style='color:#38BDF8;'>🐪 Kervan petine yaklaşılıyor (20 m)...</b>"));
    // Within 5.0 m: the walk is stopped once; the mount follows the last
    // walk order by its 3 s.
    place(DW_X + 16.0, DW_Z);
    // Now 4 m from the pet. The walk order went out at T0 and the mount waits 3 s after it, so
    // this tick stops the walk and the one at T0 + 3 mounts.
    tick(T0 + 1);
    EXPECT_EQ(port.count("nav_stop"), 1);
    EXPECT_EQ(port.count("transport mount"), 0);
    tick(T0 + 3);
    EXPECT_EQ(port.count("transport mount"), 1);
    EXPECT_EQ(port.count("nav_stop"), 1);
    // No walking order without the window's: a straight move.
    RecordingPort p;
    p.has_nav = false;
    p.ents = port.ents;
    CaravanMachine mm(p);
    place(DW_X, DW_Z);
    mm.state()._auto_caravan_running = true;
    mm.set_phase(CaravanPhase::MOUNT_PET, QString(), T0);
    mm.step(st, opt, T0);
    EXPECT_EQ(p.count("move 5262 3114"), 1);
}

TEST_F(CaravanMachineTest, ResupplyBuysTheShortfallOneOutstandingPurchaseAtATime) {
    // 15.0 m from the stable still counts as being there. The purchases are the gaps up to 200
    // kits and 100 pills: 200 - 150 = 50, then 100 - 40 = 60.
    place(STABLE_X + 15.0, STABLE_Z);
    port.kits = 150;
    port.pills = 40;
    enter(CaravanPhase::RESUPPLY);
    // Kits come first. Buying again before an answer would use a bag count that does not show the
    // first purchase yet and would buy the 50 twice.
    tick(T0);
    EXPECT_EQ(port.count("supply npc_wc_horse cos_hp_potion_03 50"), 1);
    // No answer yet: no second purchase after 2 s, nor after 9 s.
    tick(T0 + 2);
    tick(T0 + 9);
    EXPECT_EQ(port.count("supply"), 1);
    // The bag shows the kits: the next purchase is computed anew.
    port.kits = 200;
    tick(T0 + 9.5);
    EXPECT_EQ(port.count("supply npc_wc_horse cos_cure_all_02 60"), 1);
    // A refusal answers a purchase too.
    port.refusal_ts = T0 + 10.0;
    // 2 s after the purchase at 9.5 s, and the refusal at 10.0 s is later than that purchase, so
    // both conditions for a new one hold.
    tick(T0 + 11.5);
    EXPECT_EQ(port.count("supply npc_wc_horse cos_cure_all_02 60"), 2);
    // Ten seconds without any answer.
    tick(T0 + 21.0);
    EXPECT_EQ(port.count("supply"), 3);
    tick(T0 + 21.5);
    EXPECT_EQ(port.count("supply"), 4);
    port.pills = 100;
    tick(T0 + 22.0);
    EXPECT_EQ(m.phase(), CaravanPhase::CHECK_SUIT);
    EXPECT_TRUE(m.state()._resupply_done);

    // Beyond 15 m it walks to the stable first.
    RecordingPort p;
    // With no kits at all the phase would have something to buy at once, so the missing "supply"
    // call comes from the distance: 15.5 m is past the limit. The status line rounds it to 16 m.
    p.kits = 0;
    CaravanMachine mm(p);
    place(STABLE_X + 15.5, STABLE_Z);
    mm.state()._auto_caravan_running = true;
    mm.set_phase(CaravanPhase::RESUPPLY, QString(), T0);
    mm.step(st, opt, T0);
    EXPECT_EQ(p.count("navigate 5330 3093"), 1);
    EXPECT_EQ(p.count("supply"), 0);
    EXPECT_EQ(p.status, QStringLiteral("Durum: <b style='color:#38BDF8;'>🛒 Stable NPC'ye yürünüyor (16 m)</b>"));
}

TEST_F(CaravanMachineTest, RecoverDropPicksAndGivesUpAfterFivePicks) {
    st.mount_active = true;
    st.trade_drops.put(TradeDrop{QStringLiteral("d1"), DW_X + 8.0, DW_Z, bj::array(), 0.0, T0}, T0);
    enter(CaravanPhase::RECOVER_DROP);
    double t = T0;
    // Picks are 2 s apart, so the five go out at 0, 2, 4, 6 and 8 s. The drop never leaves the
    // table here, as if the server ignored each pick; without a limit the run would stand beside
    // it until the phase's bound.
    for (int i = 0; i < 5; ++i, t += 2.0) tick(t);
    EXPECT_EQ(port.count("pick d1"), 5);
    tick(t);  // the sixth is not sent: the drop is forgotten for this trip
    tick(t + 1);
    EXPECT_EQ(port.count("pick d1"), 5);
    EXPECT_EQ(m.phase(), CaravanPhase::MOUNT_PET);
    // A forgotten drop does not call the pet guard back to it either.
    st.mount_active = false;
    // The same drop is still 8 m away and the pet is gone, a state in which the guard would
    // normally go for the drop. That it summons the pet instead shows the drop is remembered as
    // given up.
    enter(CaravanPhase::WALK_BUY_NPC, t + 2);
    tick(t + 2);
    EXPECT_EQ(m.phase(), CaravanPhase::SUMMON_PET);
}

// ---- Trade and delivery ---------------------------------------------------------------------

TEST_F(CaravanMachineTest, WalkOpenAndBuyTransitions) {
    riding();
    // The shop opens from 5.5 m, while BUY_GOODS goes on buying up to 6.5 m and walks back from
    // 6.6 m. The gap between the two distances keeps a small drift from sending the run back and
    // forth.
    place(DW_X + 5.5, DW_Z);
    enter(CaravanPhase::WALK_BUY_NPC);
    tick(T0);
    EXPECT_EQ(m.phase(), CaravanPhase::OPEN_SHOP);
    EXPECT_EQ(port.count("nav_stop"), 1);
    tick(T0 + 1);
    EXPECT_EQ(port.count("shop npc_wc_special"), 1);
    // The shop was asked for at T0 + 1. The phase gives the answer 1.5 s before it buys: at 2.0 s
    // it still waits, at 2.5 s it moves on.
    tick(T0 + 2);
    EXPECT_EQ(m.phase(), CaravanPhase::OPEN_SHOP);
    tick(T0 + 2.5);
    EXPECT_EQ(m.phase(), CaravanPhase::BUY_GOODS);
    place(DW_X + 6.5, DW_Z);
    tick(T0 + 3);
    EXPECT_EQ(port.count("buy trade_wc_01 1"), 1);
    place(DW_X + 6.6, DW_Z);
    tick(T0 + 4);
    EXPECT_EQ(m.phase(), CaravanPhase::WALK_BUY_NPC);
    EXPECT_EQ(port.status, QStringLiteral("Durum: <b style='color:#38BDF8;'>🚶 Specialty Shop Elder Leegak yanına "
                                          "yaklaşılıyor (7 m)...</b>"));
    // Goods aboard in OPEN_SHOP: straight on to the walk, the old walk report cleared.
    enter(CaravanPhase::OPEN_SHOP, T0 + 5);
    st.trade_goods_count = 5;
    // A report left over from an earlier walk. Phase and progress have to go before the new walk
    // starts, as they would otherwise describe a walk that has not begun. The start time is set
    // here as well, because the arrival estimate measures from it.
    st.trade_walk_phase = QStringLiteral("done");
    st.trade_walk_progress = 1.0;
    tick(T0 + 5);
    EXPECT_EQ(m.phase(), CaravanPhase::WALK_SELL_NPC);
    EXPECT_TRUE(st.trade_walk_phase.isEmpty());
    EXPECT_EQ(st.trade_walk_progress, 0.0);
    EXPECT_EQ(m.state()._walk_sell_start_ts, T0 + 5);
}

TEST_F(CaravanMachineTest, BuyGoodsFitsTheQuantityToTheShopsPriceOnItsFirstTick) {
    riding();
    st.gold = 2'500'000;
    opt.quantity = 5;
    m.start(opt, T0);
    // 2,500,000 gold and no listing: there is nothing to divide by, so the five stays until the
    // shop has shown its price.
    tick(T0);  // PRE_FLIGHT without a live price: five wanted
    EXPECT_EQ(m.state()._caravan_effective_qty, 5);
    list_good("trade_wc_01", 1'000'000);  // the shop answered in OPEN_SHOP
    enter(CaravanPhase::BUY_GOODS, T0 + 10);
    tick(T0 + 10);
    // 2,500,000 / 1,000,000 rounds down to 2. The first tick both fits the quantity and sends the
    // purchase, so no order of five can slip out before it.
    EXPECT_EQ(port.count("buy trade_wc_01 2"), 1);
    EXPECT_TRUE(port.logged(QStringLiteral("[🐪 Oto Kervan] Gold'a göre adet otomatik uyarlandı: 5 -> 2")));
    // Not one affordable at the real price: the gold reason.
    st.gold = 999'999;
    enter(CaravanPhase::BUY_GOODS, T0 + 20);
    tick(T0 + 20);
    EXPECT_FALSE(m.running());
    EXPECT_EQ(stop_reason(), QStringLiteral("İptal: Yetersiz Gold (Gerekli: 1,000,000, Mevcut: 999,999)."));
}

TEST_F(CaravanMachineTest, TheQuantityFitsThePetsFreeCargo) {
    struct Case {
        const char* what;
        int bag_max;  // what the server told; 0: nothing
        int in_use;   // slots holding something
        int wanted;
        qint64 gold;  // with a listed price of 1,000,000
        int qty;      // bought; 0: the run stops
        const char* line;
    };
    // The quantity is the smallest of what is wanted, the free slots and what the gold pays for.
    // With 8 slots and 2 in use, 10 becomes 6. In the row with both limits the cargo cuts 10 to 5
    // first, so the gold line reads "5 -> 3" and not "10 -> 3".
    const Case cases[] = {
        {"an untold size counts five", 0, 0, 10, 100'000'000, 5,
         "[🐪 Oto Kervan] Pet kargosuna göre adet otomatik uyarlandı: 10 -> 5"},
        {"a negative size counts five", -3, 0, 10, 100'000'000, 5,
         "[🐪 Oto Kervan] Pet kargosuna göre adet otomatik uyarlandı: 10 -> 5"},
        {"slots in use", 8, 2, 10, 100'000'000, 6, "[🐪 Oto Kervan] Pet kargosuna göre adet otomatik uyarlandı: 10 -> 6"},
        {"it fits", 8, 0, 7, 100'000'000, 7, nullptr},
        {"cargo first, then the gold", 0, 0, 10, 3'500'000, 3,
         "[🐪 Oto Kervan] Gold'a göre adet otomatik uyarlandı: 5 -> 3"},
        {"no slot free", 5, 5, 10, 100'000'000, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPort p;
        p.shops["npc_wc_special"] = bj::object{{"goods", bj::array{bj::object{{"id", "trade_wc_01"}, {"price", 1'000'000}}}}};
        CaravanMachine mm(p);
        CharacterStats s = st;
        s.mount_active = s.mount_riding = true;
        s.mount_bag_max = c.bag_max;
        // The slots hold feed, not trade goods: whatever lies in a slot takes it away from the
        // cargo.
        for (int i = 0; i < c.in_use; ++i) s.mount_bag.push_back(CargoSlot{bj::value(i), QStringLiteral("Horse Feed"), 1});
        s.gold = c.gold;
        CaravanOptions o;
        o.quantity = c.wanted;
        mm.start(o, T0);
        mm.set_phase(CaravanPhase::BUY_GOODS, QString(), T0);
        mm.step(s, o, T0);
        if (c.qty == 0) {
            EXPECT_FALSE(mm.running());
            // A full pet is found from the slots before anything is sent, so no purchase has to be
            // refused by the server to end the run.
            EXPECT_EQ(p.count("buy"), 0);
            EXPECT_EQ(p.stops.back(), QStringLiteral("İptal: Kervan petinin kargosu dolu (5 slot); mal alınamadı."));
            continue;
        }
        EXPECT_EQ(p.count("buy trade_wc_01 " + std::to_string(c.qty)), 1);
        if (c.line) { EXPECT_TRUE(p.logged(QString::fromUtf8(c.line))); }
    }
}

TEST_F(CaravanMachineTest, AFullPetStopsTheRunWithItsOwnReasonKeptForThePage) {
    first_purchase_of_five();
    // A refusal of another kind is an answer: the next purchase goes out.
    port.refusal_ts = T0 + 1;
    port.refusal_key = QStringLiteral("err.trade.no_gold");
    // The refusal at 1 s answers the purchase sent at T0, but the next one still keeps its 3 s
    // spacing and leaves now.
    tick(T0 + 3);
    EXPECT_EQ(port.count("buy"), 2);
    // The pet is full: no more tries, and not the generic bound.
    port.refusal_ts = T0 + 4;
    port.refusal_key = QStringLiteral("err.trade.cargo_full");
    // Three seconds after the second purchase, another would be due. The refusal's key decides
    // instead, and the reason names the cargo rather than a step without progress.
    tick(T0 + 6);
    EXPECT_EQ(port.count("buy"), 2);
    EXPECT_FALSE(m.running());
    const QString reason = QStringLiteral("İptal: Kervan petinin kargosu dolu (5 slot); mal alınamadı.");
    EXPECT_EQ(stop_reason(), reason);
    // Kept as source text and not as a finished string, so the page can show the same reason again
    // in whatever language is set later.
    EXPECT_EQ(m.state().last_stop_reason.turkish(), reason);
    EXPECT_TRUE(port.logged(QStringLiteral("[🐪 Oto Kervan] ") + reason));
    for (const char* lang : {"en", "ar", "vi", "es"})
        EXPECT_NE(render(m.state().last_stop_reason, QLatin1String(lang)), reason) << lang;
    EXPECT_EQ(render(m.state().last_stop_reason, QStringLiteral("en")),
              QStringLiteral("Cancelled: the caravan pet's cargo is full (5 slots); no goods could be bought."));
}

TEST_F(CaravanMachineTest, BuyGoodsWaitsForEachPurchasesAnswer) {
    first_purchase_of_five();
    // The answer is late: no second purchase at 3 s or 6 s (that would buy
    // ten of the five the user set).
    tick(T0 + 3);
    // Both ticks are past the 3 s spacing, so the waiting answer is what holds the second purchase
    // back.
    tick(T0 + 6);
    EXPECT_EQ(port.count("buy"), 1);
    // A refused trade result answers it: the next goes out.
    port.result_ts = T0 + 6.5;
    tick(T0 + 7);
    EXPECT_EQ(port.count("buy"), 2);
    // Ten seconds without an answer count as one.
    tick(T0 + 16);
    // 9 s after the purchase sent at 7 s, so it is still open; the tick at 17 s completes the ten.
    EXPECT_EQ(port.count("buy"), 2);
    tick(T0 + 17);
    EXPECT_EQ(port.count("buy"), 3);
    EXPECT_TRUE(m.running());
    // The third purchase's answer came and nothing is aboard: the bound.
    port.refusal_ts = T0 + 18;
    tick(T0 + 19);
    // Three answered purchases with nothing aboard are the limit of this phase. The 19 in the
    // reason runs from the phase's start at T0, not from the last purchase.
    EXPECT_EQ(port.count("buy"), 3);
    EXPECT_FALSE(m.running());
    EXPECT_EQ(stop_reason(), bound("BUY_GOODS", 19));
}

TEST_F(CaravanMachineTest, WalkSellGuardsThePetAndFollowsTheServerWalk) {
    riding();
    st.trade_goods_count = 5;
    // The pet stands at 84 % and the berserk points are full, so the first tick spends them and
    // still starts the walk in the same step.
    st.mount_max_hp = 1000;
    st.mount_hp = 840;
    st.zerk_points = 5;
    st.max_zerk = 5;
    opt.strategy = QStringLiteral("defend");
    enter(CaravanPhase::WALK_SELL_NPC);
    tick(T0);
    EXPECT_EQ(port.count("berserk"), 1);
    EXPECT_EQ(port.count("walk start"), 1);
    // Walking: never started again.
    st.trade_walk_phase = QStringLiteral("walking");
    st.trade_walk_progress = 0.5;
    tick(T0 + 3);
    EXPECT_EQ(port.count("walk start"), 1);
    EXPECT_EQ(port.status.contains(QStringLiteral("%50 · ")), true);
    // Below 50 % with "defend": paused, the hold shown.
    st.mount_hp = 490;
    // 490 of 1000 is 49 % and pauses the walk; 500 is 50 % and no longer counts as low. The
    // restart at 5 s is also past the 2.5 s spacing, as the last start went out at T0.
    tick(T0 + 4);
    EXPECT_EQ(port.count("walk pause"), 1);
    EXPECT_EQ(port.status, QStringLiteral("Durum: <b style='color:#EF4444;'>💊 Pet HP düşük (%49), iyileştiriliyor...</b>"));
    // Back at 50 %: started again on that tick.
    st.mount_hp = 500;
    st.trade_walk_phase = QStringLiteral("paused");
    tick(T0 + 5);
    EXPECT_EQ(port.count("walk start"), 2);
    // A stale arrival far from Hotan is cleared and not taken.
    st.trade_walk_phase = QStringLiteral("arrived");
    tick(T0 + 6);
    EXPECT_EQ(m.phase(), CaravanPhase::WALK_SELL_NPC);
    EXPECT_TRUE(st.trade_walk_phase.isEmpty());
    // An arrival 150.0 m from the trader counts.
    place(HT_X - 150.0, HT_Z);
    st.trade_walk_phase = QStringLiteral("done");
    tick(T0 + 7);
    EXPECT_EQ(m.phase(), CaravanPhase::DELIVER_GOODS);
}

TEST_F(CaravanMachineTest, WalkSellBoundCountsOnlyTimeWithoutProgress) {
    riding();
    st.trade_goods_count = 5;
    st.trade_walk_phase = QStringLiteral("walking");
    enter(CaravanPhase::WALK_SELL_NPC);
    // Progress every 100 s keeps the walk going past 120 s.
    for (int t = 0; t <= 300; ++t) {
        // The progress moves at 0, 100, 200 and 300 s, through 0.01, 0.11, 0.21 and 0.31. Each
        // change restarts the count, and the longest pause of 100 s stays under the 120 s allowed.
        if (t % 100 == 0) st.trade_walk_progress = t / 1000.0 + 0.01;
        tick(T0 + t);
    }
    EXPECT_TRUE(m.running());
    // A walk that stands still for 120 s ends the run.
    for (int t = 301; t <= 420 && m.running(); ++t) tick(T0 + t);
    EXPECT_FALSE(m.running());
    EXPECT_EQ(stop_reason(), bound("WALK_SELL_NPC", 120));
}

TEST_F(CaravanMachineTest, ATripCountsOnlyWhenADeliveryWentOut) {
    struct Case {
        bool delivered;
        bool repeat;
        int trips;
        CaravanPhase to;
    };
    const Case cases[] = {
        {true, true, 1, CaravanPhase::DISMISS_PET},
        {true, false, 1, CaravanPhase::IDLE},
        // Goods lost or stolen before any delivery: no trip.
        {false, true, 0, CaravanPhase::DISMISS_PET},
        {false, false, 0, CaravanPhase::IDLE},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        CharacterStats s = st;
        s.mount_active = s.mount_riding = true;
        s.trade_goods_count = 3;
        s.position.x = HT_X + 2.0, s.position.z = HT_Z;
        s.trade_walk_phase = QStringLiteral("arrived");
        CaravanOptions o;
        o.repeat = c.repeat;
        mm.state()._auto_caravan_running = true;
        mm.set_phase(CaravanPhase::DELIVER_GOODS, QString(), T0);
        // Rows without a delivery skip this tick, so the goods vanish before the phase has acted
        // once. From the record alone both look the same, cargo going from 3 to 0; the delivery
        // that went out is what tells them apart.
        if (c.delivered) {
            mm.step(s, o, T0);
            ASSERT_EQ(p.count("deliver npc_kt_special"), 1);
        }
        s.trade_goods_count = 0;
        mm.step(s, o, T0 + 1);
        EXPECT_EQ(mm.state()._caravan_trips_done, c.trips);
        EXPECT_EQ(caravan_phase_name(mm.phase()), caravan_phase_name(c.to));
        // The "arrived" of this trip is cleared in either case, so the next trip does not begin
        // with it.
        EXPECT_TRUE(s.trade_walk_phase.isEmpty());
        // The banner is refreshed once for a counted trip and not at all for a lost one.
        EXPECT_EQ(p.banners, c.trips);
        EXPECT_EQ(p.logged(QStringLiteral("[!] Kervan malları teslim edilmeden kayboldu; sefer sayılmadı.")), !c.delivered);
        if (c.delivered && c.repeat) {
            EXPECT_TRUE(p.logged(
                QStringLiteral("[✅ Oto Kervan] Sefer #1 tamamlandı! Pet kapatılıp Donwhang'a ışınlanılıyor...")));
        }
        if (!c.repeat) {
            EXPECT_EQ(p.stops.back(), QStringLiteral("✅ Kervan tamamlandı! (Donwhang → Hotan, Toplam: ") +
                                          QString::number(c.trips) + QStringLiteral(" sefer)"));
        }
    }
}

TEST_F(CaravanMachineTest, TraderPositionsComeFromNpcsInSightOnly) {
    riding();
    place(DW_X + 100.0, DW_Z);
    // A player carrying the trader's key in its model is no trader; the NPC is.
    Entity player;
    player.entity_id = 1;
    player.entity_type = QStringLiteral("player");
    player.model_key = QStringLiteral("npc_wc_special");
    // The player stands 3 m away, near enough to open a shop. If its model key were accepted, the
    // first tick would go to OPEN_SHOP; instead the walk heads for the trader's fixed place 100 m
    // off.
    player.position.x = DW_X + 100.0;
    player.position.z = DW_Z + 3.0;
    port.ents.insert_or_assign(player);
    enter(CaravanPhase::WALK_BUY_NPC);
    tick(T0);
    EXPECT_EQ(m.phase(), CaravanPhase::WALK_BUY_NPC);
    EXPECT_EQ(port.count("navigate 5242 3114"), 1);
    Entity npc;
    npc.entity_id = 2;
    npc.entity_type = QStringLiteral("npc");
    // Found by its code name and standing 4 m away. Its position in sight takes the place of the
    // fixed one, so the shop is opened here.
    npc.code_name = QStringLiteral("npc_wc_special");
    npc.position.x = DW_X + 100.0;
    npc.position.z = DW_Z + 4.0;
    port.ents.insert_or_assign(npc);
    tick(T0 + 1);
    EXPECT_EQ(m.phase(), CaravanPhase::OPEN_SHOP);
}

// ---- Bounds and faults -------------------------------------------------------------------------

TEST_F(CaravanMachineTest, EveryPhaseEndsTheRunAtItsBound) {
    struct Case {
        CaravanPhase phase;
        const char* name;
        std::function<void(CharacterStats&, RecordingPort&)> set;
        int bound;
    };
    // Each row sets a state that cannot move on by itself: supplies that never arrive, a suit that
    // never goes on, a distance that never shrinks. The time since the phase was entered is then
    // all that can end it.
    const Case cases[] = {
        {CaravanPhase::RESUPPLY, "RESUPPLY",
         [](CharacterStats& s, RecordingPort& p) { p.kits = 0, s.position.x = STABLE_X, s.position.z = STABLE_Z; }, 120},
        {CaravanPhase::CHECK_SUIT, "CHECK_SUIT", [](CharacterStats& s, RecordingPort&) { s.job_active = false; }, 60},
        {CaravanPhase::SUMMON_PET, "SUMMON_PET", [](CharacterStats&, RecordingPort&) {}, 30},
        {CaravanPhase::MOUNT_PET, "MOUNT_PET", [](CharacterStats& s, RecordingPort&) { s.mount_active = true; }, 60},
        {CaravanPhase::WALK_BUY_NPC, "WALK_BUY_NPC",
         [](CharacterStats& s, RecordingPort&) { s.mount_active = s.mount_riding = true, s.position.x = DW_X + 90.0; },
         180},
        {CaravanPhase::DELIVER_GOODS, "DELIVER_GOODS",
         [](CharacterStats& s, RecordingPort&) {
             s.mount_active = s.mount_riding = true, s.trade_goods_count = 2;
             s.position.x = HT_X, s.position.z = HT_Z;
         },
         60},
        {CaravanPhase::DISMISS_PET, "DISMISS_PET", [](CharacterStats& s, RecordingPort&) { s.mount_active = true; }, 30},
        {CaravanPhase::TELEPORT_DONWHANG, "TELEPORT_DONWHANG",
         [](CharacterStats& s, RecordingPort&) { s.position.x = HT_X, s.position.z = HT_Z; }, 60},
        {CaravanPhase::RECOVER_DROP, "RECOVER_DROP",
         [](CharacterStats& s, RecordingPort&) {
             s.mount_active = true;
             s.trade_drops.put(TradeDrop{QStringLiteral("d"), s.position.x + 30.0, s.position.z, bj::array(), 0.0, T0}, T0);
         },
         120},
    };
    for (const Case& c : cases) {
        RecordingPort p;
        CaravanMachine mm(p);
        CharacterStats s = st;
        c.set(s, p);
        mm.state()._auto_caravan_running = true;
        mm.set_phase(c.phase, QString(), T0);
        // For a bound of 30 s the ticks run from 0 to 29 s and the run has to be alive after the
        // last; the tick at 30 s ends it. The steps are one second apart, so an error of one
        // second in a bound shows.
        for (int t = 0; t < c.bound; ++t) mm.step(s, opt, T0 + t);
        EXPECT_TRUE(mm.running()) << c.name;
        EXPECT_EQ(caravan_phase_name(mm.phase()), QLatin1String(c.name));
        mm.step(s, opt, T0 + c.bound);
        EXPECT_FALSE(mm.running()) << c.name;
        // One stop, so the page gets a single reason.
        EXPECT_EQ(p.stops.size(), 1u) << c.name;
        if (!p.stops.empty()) {
            EXPECT_EQ(p.stops.back(), bound(c.name, c.bound));
        }
    }
    // IDLE has no run to end, and the other two move on after a moment. Phases that are missing
    // from both lists, BUY_GOODS and WALK_SELL_NPC, end by answers and by progress and have cases
    // of their own.
    for (CaravanPhase none : {CaravanPhase::IDLE, CaravanPhase::PRE_FLIGHT, CaravanPhase::OPEN_SHOP})
        EXPECT_FALSE(CaravanMachine::phase_bound_s(none).has_value());
}

TEST_F(CaravanMachineTest, APetLostMoreThanFiveTimesEndsTheTrip) {
    double t = T0;
    enter(CaravanPhase::WALK_BUY_NPC);
    // 90 m from the trader, so the walk cannot arrive while the losses are being counted.
    place(DW_X + 90.0, DW_Z);
    // Each round loses the pet once and puts the run back on its way by hand. Entering the phase
    // again does not reset the count, or a pet that keeps dying would be summoned without end.
    for (int i = 0; i < 5; ++i) {
        st.mount_active = st.mount_riding = false;
        tick(t += 1);
        EXPECT_EQ(m.phase(), CaravanPhase::SUMMON_PET);
        st.mount_active = st.mount_riding = true;
        enter(CaravanPhase::WALK_BUY_NPC, t += 1);
    }
    st.mount_active = st.mount_riding = false;
    // The sixth loss. The phase was last entered 4 s earlier, which is the figure in the reason.
    tick(t += 4);
    EXPECT_FALSE(m.running());
    EXPECT_EQ(stop_reason(), bound("WALK_BUY_NPC", 4));
    // A new trip starts the count again.
    m.start(opt, t);
    EXPECT_EQ(m.state().pet_guard_returns, 0);
}

TEST_F(CaravanMachineTest, AThrowInsideAStepStopsTheRunOnce) {
    riding();
    enter(CaravanPhase::BUY_GOODS);
    port.on_call = [](const std::string& c) {
        // The hook fires inside the purchase, after the call was noted. The ticks at 1 s and 5 s
        // then find no running run, so the count of one and the single fault show that nothing is
        // retried.
        if (c.rfind("buy", 0) == 0) throw std::runtime_error("bozuk");
    };
    tick(T0);
    tick(T0 + 1);
    tick(T0 + 5);
    ASSERT_EQ(port.faults.size(), 1u);
    // The phase name is part of the fault key, so faults of different steps stay apart.
    EXPECT_EQ(port.faults[0].first, QStringLiteral("caravan.step.BUY_GOODS"));
    EXPECT_EQ(port.stops, std::vector<QString>{QStringLiteral("İptal: Kervan adımı BUY_GOODS hata verdi.")});
    EXPECT_EQ(port.count("buy"), 1);
    EXPECT_FALSE(m.running());
}

// A whole trip from Donwhang with a restock, every line it shows and logs
// read in the four other languages.
TEST_F(CaravanMachineTest, AWholeTripRunsThroughEveryPhaseInEveryLanguage) {
    st.gold = 10'000'000;
    port.kits = 150;
    opt.quantity = 5;
    list_good("trade_wc_01", 1'000'000);
    double t = T0;
    std::vector<CaravanPhase> seen;
    // Ticks at the current time, moves the clock on, and notes the phase only when it changed. The
    // notes beside the calls name the phase reached after that tick. As the first note follows the
    // first tick, the list begins with RESUPPLY and not with PRE_FLIGHT.
    const auto step = [&](double dt = 1.0) {
        tick(t);
        t += dt;
        if (seen.empty() || seen.back() != m.phase()) seen.push_back(m.phase());
    };
    m.start(opt, t);
    step();  // RESUPPLY
    place(STABLE_X, STABLE_Z);
    step(2.0);
    EXPECT_EQ(port.count("supply npc_wc_horse cos_hp_potion_03 50"), 1);
    port.kits = 200;
    step();  // CHECK_SUIT
    // The fixture starts with the suit on, which would let CHECK_SUIT pass without a request;
    // taking it off makes the trip show the suit lines as well.
    st.job_active = false;
    step();
    EXPECT_EQ(port.count("suit on"), 1);
    st.job_active = true;
    step();  // SUMMON_PET
    step(3.0);
    st.mount_active = true;
    step();  // MOUNT_PET
    step(3.0);
    st.mount_riding = true;
    step();  // WALK_BUY_NPC
    place(DW_X + 40.0, DW_Z);
    step();
    place(DW_X + 2.0, DW_Z);
    step();  // OPEN_SHOP
    step(2.0);
    step();  // BUY_GOODS
    step();
    EXPECT_EQ(port.count("buy trade_wc_01 5"), 1);
    st.trade_goods_count = 5;
    step();  // WALK_SELL_NPC
    step();
    st.trade_walk_phase = QStringLiteral("ferry");
    st.trade_walk_progress = 0.5;
    step();
    EXPECT_TRUE(port.status.contains(QStringLiteral("⛴️ Feribotla nehir geçiliyor (%50 · "))) << port.status.toStdString();
    place(HT_X + 3.0, HT_Z);
    // The position is moved together with the report, because an arrival far from Hotan is thrown
    // away as stale.
    st.trade_walk_phase = QStringLiteral("arrived");
    step();  // DELIVER_GOODS
    step();
    st.trade_goods_count = 0;
    step();  // DISMISS_PET
    EXPECT_EQ(m.state()._caravan_trips_done, 1);
    step(2.0);
    // The pet leaves in two stages, first dismounted and then dismissed, with 2 s between the
    // requests, so the record follows in two steps as well.
    st.mount_riding = false;
    step(2.0);
    st.mount_active = false;
    step();  // TELEPORT_DONWHANG
    step();
    place(DW_X, DW_Z);
    step();  // PRE_FLIGHT
    step();  // the next trip: CHECK_SUIT
    const std::vector<CaravanPhase> want = {
        CaravanPhase::RESUPPLY,      CaravanPhase::CHECK_SUIT,        CaravanPhase::SUMMON_PET,
        CaravanPhase::MOUNT_PET,     CaravanPhase::WALK_BUY_NPC,      CaravanPhase::OPEN_SHOP,
        CaravanPhase::BUY_GOODS,     CaravanPhase::WALK_SELL_NPC,     CaravanPhase::DELIVER_GOODS,
        CaravanPhase::DISMISS_PET,   CaravanPhase::TELEPORT_DONWHANG, CaravanPhase::PRE_FLIGHT,
        CaravanPhase::CHECK_SUIT,
    };
    QStringList got, wanted;
    for (CaravanPhase p : seen) got << caravan_phase_name(p);
    for (CaravanPhase p : want) wanted << caravan_phase_name(p);
    EXPECT_EQ(got, wanted);
    EXPECT_TRUE(m.running());

    // The stops' reasons and lines too.
    for (const char* r : {"İptal: Kervan adımı BUY_GOODS 19 sn içinde ilerlemedi.", "İptal: Kervan adımı SUMMON_PET hata verdi.",
                          "İptal: Kervan Kanalına (CH 2 - Trader) geçilemedi.",
                          "İptal: Yetersiz Gold (Gerekli: 2,000,000, Mevcut: 1,000).",
                          "✅ Kervan tamamlandı! (Donwhang → Hotan, Toplam: 3 sefer)",
                          "Sunucu bağlantısı koptuğu için oto kervan güvenle durduruldu.",
                          "İptal: Kervan yalnızca Kervan Kanalında (CH 2 - Trader) yapılır (Mevcut: CH 3)."}) {
        // Reasons that this trip does not run into are passed in as finished text with their
        // figures, as the page would show them.
        m.stop(QString::fromUtf8(r), &st);
    }
    port.log(QStringLiteral("[🐪 Oto Kervan] Mevcut kanal CH 3 — otomatik olarak Kervan Kanalına (CH 2 - Trader) geçiliyor..."));
    port.log(QStringLiteral("[!] Kervan malları teslim edilmeden kayboldu; sefer sayılmadı."));

    // Status and log lines are joined and repeated ones dropped, so each text is translated once
    // per language.
    QStringList lines(port.statuses.begin(), port.statuses.end());
    lines += QStringList(port.logs.begin(), port.logs.end());
    lines.removeDuplicates();
    // Letters that English, Arabic, Vietnamese and Spanish do not use; one of them in the result
    // means part of the Turkish line came through untranslated. Letters such as ü are not in the
    // set, since Spanish writes it too.
    static const QRegularExpression turkish(QStringLiteral(u"[ıİşŞğĞ]"));
    for (const QString& line : lines) {
        for (const char* lang : {"en", "ar", "vi", "es"}) {
            const QString shown = orvex::tr(line, QLatin1String(lang));
            // Catches a line without any translation, including one that happens to contain none
            // of the letters above.
            EXPECT_NE(shown, line) << lang << ": " << line.toStdString();
            EXPECT_FALSE(shown.contains(turkish)) << lang << ": " << shown.toStdString();
        }
    }
    // Exact wording for two lines, to check that the figures, the phase name and the markup land
    // in the right places, which the looser checks above cannot tell.
    EXPECT_EQ(orvex::tr(QStringLiteral("Durum: <b style='color:#4ADE80;'>🐪 Hotan yolunda (%50 · 900m)</b>"), "en"),
              QStringLiteral("Status: <b style='color:#4ADE80;'>🐪 Hotan — on the way (%50 · 900m)</b>"));
    EXPECT_EQ(orvex::tr(QStringLiteral("[🐪 Oto Kervan] İptal: Kervan adımı WALK_SELL_NPC 120 sn içinde ilerlemedi."), "en"),
              QStringLiteral("[🐪 Auto Caravan] Cancelled: caravan step WALK_SELL_NPC 120 s without progress."));
}

TEST(CaravanPhaseNames, RoundTrip) {
    // Counts the enum up to RECOVER_DROP and therefore relies on it being the last phase, with no
    // gaps before it. A phase added behind it would go unchecked until the limit here moves too.
    for (int i = 0; i <= int(CaravanPhase::RECOVER_DROP); ++i) {
        const CaravanPhase p = CaravanPhase(i);
        EXPECT_EQ(caravan_phase_of(caravan_phase_name(p)), p);
    }
    EXPECT_EQ(caravan_phase_name(CaravanPhase::WALK_SELL_NPC), QStringLiteral("WALK_SELL_NPC"));
    // The look-up is case-sensitive: a name in small letters gives no phase instead of a near
    // match.
    EXPECT_FALSE(caravan_phase_of(QStringLiteral("walk_sell_npc")).has_value());
}
