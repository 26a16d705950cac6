#include "tests/bot/sim_entry.h"

#include <boost/json.hpp>

#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"

namespace orvex::test {

bool enter_demo_world(sim::GameSimulator& sim, VavUvoWsClient& ws) {
    VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const boost::json::object t = api.enter_character(QStringLiteral("11"), 1);
    ws.start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
    return wait_until([&] { return ws.state.load() == BotState::IDLE && ws.stats.vitals_known; }, 15000);
}

}  // namespace orvex::test
