#pragma once

// The real window in the simulator's world on an accelerated clock: the
// session, the engine's tick, the motion timer and the action pauses run
// `k` times faster, the client reads the simulator's scaled clock, and
// edits are saved through recorded timers. Shared by the tabs' end-to-end
// flows.

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QWidget>
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "bot/bot_engine.h"
#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/fake_save_timers.h"
#include "tests/test_support.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/scoped_language.h"
#include "tests/ui/window_fixture.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/main_window.h"

namespace orvex::test {

// The demo data set below the test's home (reference tables, skills, icons),
// read in for the client's side for its lifetime. The game data store is
// built once a process: it keeps whatever it was built from before, unless
// `into_game_data` and nothing built it yet, when it is built from the demo
// data set as the program builds it from the pack it ships with. A flow's
// simulator reads none of it: the flow hands it the same tree as its
// `SimConfig::assets`.
class DemoAssets {
public:
    explicit DemoAssets(const QString& root, bool into_game_data = false) {
        if (!into_game_data) (void)GAME_DATA();
        datagen::write_asset_tree(root);
        reload_assets();
        if (into_game_data) (void)GAME_DATA();
    }
    ~DemoAssets() { reload_assets(); }
};

// The game client's clocks on the simulator's scaled clock, its pings `k`
// times as often.
inline net::WsSessionOptions accelerated_ws_options(const sim::ScaledClock& clock, double k) {
    net::WsSessionOptions ws;
    ws.wall_now = clock;
    ws.monotonic_now = clock;
    ws.ping_interval_ms = std::max(1, int(std::lround(ws.ping_interval_ms / k)));
    return ws;
}

// The launch variables ./scripts/run sets for the demo account: the
// simulator's addresses, the automatic login as Ayla and the bot's start.
inline ScopedEnvironment::Values demo_launch_environment(const net::GameEndpoints& e) {
    return ScopedEnvironment::Values{
        {"ORVEX_API_URL", e.api_base},
        {"ORVEX_MANIFEST_URL", e.manifest_url},
        {"ORVEX_WS_URL", e.ws_default},
        {"ORVEX_AUTO_USER", QStringLiteral("demo")},
        {"ORVEX_AUTO_PASS", QStringLiteral("demo")},
        {"ORVEX_AUTO_CHAR", QStringLiteral("Ayla")},
        {"ORVEX_AUTO_LOGIN", QStringLiteral("1")},
        {"ORVEX_AUTO_START", QStringLiteral("1")},
    };
}

inline MainWindowOptions accelerated_window_options(sim::ScaledClock& clock, double k, FakeSaveTimers& timers) {
    MainWindowOptions o = fake_window_options();
    o.ws_options = accelerated_ws_options(clock, k);
    o.edit_save_timer = timers.factory();
    return o;
}

// Speeds the window's timers up and shows `page` in a window of 1400 x 900.
inline void accelerate_and_show(OrvexMainWindow& w, double k, QWidget* page) {
    w.ws->action_pause = [k](double seconds) -> Task<> {
        co_await delay(std::chrono::milliseconds(std::llround(seconds * 1000.0 / k)));
    };
    w.bot_engine->set_tick_interval_ms(std::max(1, int(std::lround(80.0 / k))));
    w._motion_timer->setInterval(std::max(1, int(std::lround(50.0 / k))));
    w.resize(1400, 900);
    w.show();
    if (page) w.stacked_pages->setCurrentWidget(page);
}

// Logs the demo account in and enters its first character; true once the
// client stands idle in the world with its vitals known.
inline bool enter_demo_world(sim::GameSimulator& sim, OrvexMainWindow& w) {
    net::VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const boost::json::object t = api.enter_character(QStringLiteral("11"), 1);
    w.ws->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")), api.build_version());
    const bool in = wait_until([&] { return w.ws->state.load() == BotState::IDLE && w.ws->stats.vitals_known; }, 15000);
    drain();
    return in;
}

// Enters Ayla through the window's own world entry (so her stored profile
// applies); true once she stands idle and the session's workers are done.
inline bool enter_ayla_through_window(sim::GameSimulator& sim, OrvexMainWindow& win) {
    win.api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
    win.select_dialog_factory = [](OrvexMainWindow&, const boost::json::array& chars) {
        return CharSelectOutcome{false, chars, std::nullopt};
    };
    try {
        win.api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    } catch (...) {
        return false;
    }
    win._enter_character_world(boost::json::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
    return wait_until(
        [&] {
            drain();
            return win.ws->state.load() == BotState::IDLE && win.session_workers_running() == 0;
        },
        15000);
}

// Ayla's stored section `key` of the account file; empty when there is none.
inline boost::json::object stored_ayla_section(const QString& account_file, std::string_view key) {
    const boost::json::object rec = read_json_object(account_file);
    const boost::json::value* p = rec.if_contains("profiles");
    const boost::json::value* a = p && p->is_object() ? p->get_object().if_contains("Ayla") : nullptr;
    const boost::json::value* s = a && a->is_object() ? a->get_object().if_contains(key) : nullptr;
    return s && s->is_object() ? s->get_object() : boost::json::object{};
}

// The data ("d") of each frame of `type` the simulator received, in order.
inline std::vector<boost::json::value> sent_data(const sim::GameSimulator& sim, const char* type) {
    std::vector<boost::json::value> out;
    for (const auto& f : sim.frames(QLatin1String(type))) out.push_back(f.message.as_object().at("d"));
    return out;
}

// The fixture of a flow in the real window: a simulator on the scaled
// clock over its demo data below the test's home, the window built by the
// flow, both closed in that order after each test. Destruction runs
// window, simulator, timers, data set, home: members are declared in the
// reverse order.
class AcceleratedWorldTest : public ::testing::Test {
protected:
    // `with_assets`: the demo data set is written and read in for the test;
    // `clock_start`: the scaled clock's first reading (epoch seconds);
    // `game_data_from_assets`: the game data store is built from that data
    // set where this is the process's first (DemoAssets).
    explicit AcceleratedWorldTest(double k = 4.0, bool with_assets = true, double clock_start = 1.7e9,
                                  bool game_data_from_assets = false)
        : k_(k), clock(k, clock_start) {
        if (with_assets) assets.emplace(home.path(), game_data_from_assets);
    }
    void TearDown() override { stop(); }
    // Stops the bot, closes the window, then the simulator.
    void stop() {
        if (w) {
            if (w->bot_engine->is_active()) w->_action_stop_bot();
            w->close();
            w.reset();
        }
        sim_.reset();
    }

    // The simulator's settings for this test's clock and data folder.
    sim::SimConfig sim_config() const {
        sim::SimConfig cfg;
        cfg.assets = home.path();
        return on_this_clock(std::move(cfg));
    }
    // `cfg` on this test's clock and pace.
    sim::SimConfig on_this_clock(sim::SimConfig cfg) const {
        cfg.time_scale = k_;
        cfg.clock = clock;
        return cfg;
    }
    // Starts the simulator over `world`; true once it listens.
    [[nodiscard]] bool start_sim(sim::SimWorld world) { return start_sim(std::move(world), sim_config()); }
    [[nodiscard]] bool start_sim(sim::SimWorld world, const sim::SimConfig& cfg) {
        sim_.emplace(cfg, std::move(world));
        return sim_->listen();
    }
    // The window's options on this test's clock with recorded save timers.
    MainWindowOptions accelerated_options() { return accelerated_window_options(clock, k_, timers); }
    // A window with the real pages `real` (the others the fakes), sped up
    // and showing `page` once built (null: the start page).
    void build_window(std::initializer_list<const char*> real, QWidget* OrvexMainWindow::*page = nullptr) {
        MainWindowOptions o = accelerated_options();
        for (const char* name : real) o.page_factories.erase(name);
        w.emplace(std::move(o));
        accelerate_and_show(*w, k_, page ? (*w).*page : nullptr);
    }
    // The real window with every real page, as the program builds it, sped
    // up and showing its start page.
    void build_real_pages_window() {
        MainWindowOptions o = accelerated_options();
        o.page_factories.clear();
        o.hosted_page_factories.clear();
        w.emplace(std::move(o));
        accelerate_and_show(*w, k_, nullptr);
    }
    bool start_bot() {
        w->_action_start_bot();
        return w->bot_engine->is_active();
    }

    // Waits for `pred`, letting queued work run between the looks. The
    // default is for a server answer or a push that comes at once: four times
    // the slowest such wait an ASan build showed at twice the cores' load
    // (3.9 s); a test waiting on a product timer passes its own time-out.
    bool settle(const std::function<bool()>& pred, int ms = 16000) {
        return wait_until(
            [&] {
                drain();
                return pred();
            },
            ms);
    }
    // Lets `game_s` seconds of the scaled clock pass.
    void run_for(double game_s) {
        const double end = clock() + game_s;
        settle([&] { return clock() >= end; }, int(game_s * 1000.0 / k_) + 5000);
    }
    // The data of each frame of `type` the simulator received, in order.
    std::vector<boost::json::value> sent(const char* type) const { return sent_data(*sim_, type); }

    // A flow may switch the window's language (to Arabic: the whole
    // application right to left); the next test finds the one before.
    ScopedLanguage language;
    const double k_;
    sim::ScaledClock clock;
    ScopedUserDir home;
    std::optional<DemoAssets> assets;
    FakeSaveTimers timers;
    std::optional<sim::GameSimulator> sim_;
    std::optional<OrvexMainWindow> w;
};

}  // namespace orvex::test
