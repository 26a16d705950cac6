#pragma once

// The demo character "Ayla" entering the simulator's world with the real
// client, as the end-to-end tests begin.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>
#include <QTemporaryDir>
#include <boost/json.hpp>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_reference_data.h"

namespace orvex::sim {

// The demo data as the programs' bundle while it lives: the client's
// templates and map labels come from it, and a simulator given `root()` as
// its assets serves its shops, skills and zones.
// The game data store is built once per process from the assets of its
// first use, so it is built before the bundle goes in: a test that happens
// to touch it first must not leave the bundle's skills and items to every
// test after it.
class ScopedDemoBundle {
public:
    ScopedDemoBundle() {
        (void)GAME_DATA();
        if (!dir_.isValid()) return;
        datagen::write_asset_tree(dir_.path());
        set_user_dir_override(dir_.path());
        reload_assets();
    }
    ~ScopedDemoBundle() {
        set_user_dir_override({});
        reload_assets();
    }
    ScopedDemoBundle(const ScopedDemoBundle&) = delete;
    ScopedDemoBundle& operator=(const ScopedDemoBundle&) = delete;
    bool valid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }
    // The tree as a simulator reads it (for rules tested without a server).
    const SimReferenceData& reference() {
        if (!reference_) reference_ = std::make_unique<SimReferenceData>(root());
        return *reference_;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<SimReferenceData> reference_;
};

// Logs in to the demo account over REST and starts `ws` into the world as
// Ayla (slots set before are kept); true once the client stands idle there.
inline bool enter_as_ayla(GameSimulator& sim, VavUvoWsClient& ws) {
    VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const boost::json::object t = api.enter_character(QStringLiteral("11"), 1);
    ws.start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
    return test::wait_until([&] { return ws.state.load() == BotState::IDLE; }, 10000);
}

// The base of the end-to-end fixtures: a simulator, a client on it (the
// fixture's SetUp makes both and enters) and the client's log lines; the
// client goes first at the end.
class SimSessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        ws.reset();
        sim.reset();
    }
    // How many frames of a type the simulator received.
    int count(const char* type) const { return int(sim->frames(QString::fromLatin1(type)).size()); }
    // The simulator's record of the last character that entered.
    SimPlayer player() const {
        const auto ps = sim->players();
        return ps.empty() ? SimPlayer{} : ps.back();
    }

    // Walks the client's character to (x, z), click after click (a click
    // reaches only so far); true once the simulator has it there.
    bool walk_to(double x, double z, int timeout_ms = 15000) {
        return test::wait_until(
            [&] {
                const SimPlayer q = player();
                if (std::hypot(q.x - x, q.z - z) < 0.1) return true;
                if (!q.walking) ws->move_to(x, z);
                return false;
            },
            timeout_ms);
    }

    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    QStringList logs;
};

}  // namespace orvex::sim
