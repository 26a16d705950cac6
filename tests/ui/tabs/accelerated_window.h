#pragma once

// The real window in the simulator's world on an accelerated clock: the
// session, the engine's tick, the motion timer and the action pauses run
// `k` times faster, the client reads the simulator's scaled clock, and
// edits are saved through recorded timers. Shared by the tabs' end-to-end
// flows.

#include <QStackedWidget>
#include <QWidget>
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <optional>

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
#include "tests/ui/window_fixture.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/main_window.h"

namespace orvex::test {

// The demo data set below the test's home (reference tables, skills, icons),
// read in for its lifetime; the game data store keeps whatever it was built
// from before.
class DemoAssets {
public:
    explicit DemoAssets(const QString& root) {
        (void)GAME_DATA();
        datagen::write_asset_tree(root);
        reload_assets();
    }
    ~DemoAssets() { reload_assets(); }
};

inline MainWindowOptions accelerated_window_options(sim::ScaledClock& clock, double k, FakeSaveTimers& timers) {
    MainWindowOptions o = fake_window_options();
    net::WsSessionOptions ws;
    ws.wall_now = clock;
    ws.monotonic_now = clock;
    ws.ping_interval_ms = std::max(1, int(std::lround(ws.ping_interval_ms / k)));
    o.ws_options = ws;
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

// The pieces of an accelerated end-to-end test: the clock, the home with
// the demo data set, the save timers, the simulator and the window, with
// the steps every such test takes. A fixture holds one and calls `stop`
// in its tear-down.
struct AcceleratedWorld {
    explicit AcceleratedWorld(double k) : k(k), clock(k) {}

    // The simulator over `world` on the shared clock (`cfg` gets the time
    // scale, the clock and the home's data set); false when it cannot listen.
    bool start_sim(sim::SimWorld world, sim::SimConfig cfg = {}) {
        cfg.time_scale = k;
        cfg.clock = clock;
        cfg.assets = home.path();
        sim_.emplace(cfg, std::move(world));
        return sim_->listen();
    }
    // A window with the real pages `real` (the others the fakes), sped up
    // and showing `page` once built (null: the start page).
    void build_window(std::initializer_list<const char*> real, QWidget* OrvexMainWindow::*page = nullptr) {
        MainWindowOptions o = accelerated_window_options(clock, k, timers);
        for (const char* name : real) o.page_factories.erase(name);
        w.emplace(std::move(o));
        accelerate_and_show(*w, k, page ? (*w).*page : nullptr);
    }
    void stop() {
        if (w) {
            if (w->bot_engine->is_active()) w->_action_stop_bot();
            w->close();
            w.reset();
        }
        sim_.reset();
    }
    bool start_bot() {
        w->_action_start_bot();
        return w->bot_engine->is_active();
    }
    // Lets `seconds` of game time pass, the window's events running.
    void run_for(double seconds) {
        const double until = clock() + seconds;
        wait_until([&] { return clock() >= until; }, int(seconds * 1000.0 / k) + 5000);
    }

    double k;
    sim::ScaledClock clock;
    ScopedUserDir home;
    DemoAssets assets{home.path()};
    FakeSaveTimers timers;
    std::optional<sim::GameSimulator> sim_;
    std::optional<OrvexMainWindow> w;
};

// The data ("d") of each frame of `type` the simulator received, in order.
inline std::vector<boost::json::value> sent_data(const sim::GameSimulator& sim, const char* type) {
    std::vector<boost::json::value> out;
    for (const auto& f : sim.frames(QLatin1String(type))) out.push_back(f.message.as_object().at("d"));
    return out;
}

}  // namespace orvex::test
