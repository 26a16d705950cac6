// The dispatcher on the real socket path: a client in the world of the
// loopback simulator receives pushed frames.

#include <gtest/gtest.h>

#include <QStringList>
#include <boost/json.hpp>

#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::wait_until;

// The client gets its ticket and address from the API login, enters the simulated world, and then
// receives one batch with a record that cannot be applied in its middle. Records on both sides of
// the bad one must still take effect.
TEST(DispatchEndToEnd, PushedFramesReachTheStateAndABadOneKeepsTheConnection) {
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    VavUvoApiClient api(sim.endpoints());
    VavUvoWsClient ws(sim.endpoints().ws_default);
    QStringList logs;
    ws.on_log = [&](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
    // The HP values below are checked as sent: no automatic potion may answer them.
    ws.hp_pot_enabled = false;
    ws.mp_pot_enabled = false;
    ws.vigor_pot_enabled = false;
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const bj::object t = api.enter_character(QStringLiteral("11"), 1);
    ws.start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
             QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
    // The handshake and world entry run over the socket, so the entities and the own id can be
    // read only after IDLE is reached.
    ASSERT_TRUE(wait_until([&] { return ws.state.load() == BotState::IDLE; }, 5000));
    EXPECT_EQ(ws.stats.entity_id, 500011);
    ASSERT_TRUE(ws.entities.contains(7001));
    ASSERT_TRUE(ws.entities.contains(7002));

    sim.push(bj::parse(R"({"t": "batch", "d": [
        {"t": "vitals.update", "d": {"hp": 600}},
        {"t": "entity.move", "d": {"id": 7001, "fx": 6450, "fz": 1090, "tx": 6460, "tz": 1090, "speed": 4}},
        {"t": "cast.start", "d": {"id": 500011, "groupId": "Blade", "castMs": 500}},
        {"t": "stats.update", "d": {"base": {"str": "strong"}}},
        {"t": "combat.death", "d": {"id": 7002}},
        {"t": "brand.new"}]})"));
    // A batch is unpacked in order, so once the death of 7002 shows, the HP, move and cast records
    // before it have been handled too.
    ASSERT_TRUE(wait_until([&] { return !ws.entities.contains(7002); }, 5000));
    EXPECT_EQ(ws.stats.current_hp, 600);
    ASSERT_TRUE(ws.entities.find(7001)->motion.has_value());
    // The cast counts because its id 500011 is the player's own entity id; the group "Blade" is
    // queued as "blade".
    ASSERT_EQ(ws._cast_confirmed_queue.size(), 1u);
    EXPECT_EQ(ws._cast_confirmed_queue[0].first, QStringLiteral("blade"));
    EXPECT_TRUE(logs.contains(QStringLiteral("[?] Yeni paket keşfedildi [brand.new]: ")));
    int failed = 0;
    // startsWith() adds 0 or 1, and the text after the prefix is left open because it depends on
    // the failure.
    for (const auto& l : logs) failed += l.startsWith(QStringLiteral("[-] Paket işlenemedi [stats.update]: "));
    EXPECT_EQ(failed, 1) << logs.join(QLatin1Char(10)).toStdString();

    // The connection stays up and later messages are handled.
    sim.push(bj::parse(R"({"t": "vitals.update", "d": {"hp": 550}})"));
    ASSERT_TRUE(wait_until([&] { return ws.stats.current_hp == 550; }, 5000));
    EXPECT_TRUE(ws.is_running.load());
    EXPECT_EQ(ws.state.load(), BotState::IDLE);
    ws.stop();
}

}  // namespace
}  // namespace orvex
