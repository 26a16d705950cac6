// The request families' send point follows the send gate's own answer: a
// frame the gate refuses at the hand-over (the socket began to close after
// the connection test) writes no success line, changes no state and ends a
// task, even though the connection test had passed.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/json/json_read.h"
#include "core/net/ws_loop.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

// What the calls below may change ahead of the server.
struct Observed {
    int stat_points;
    bool job_cast_active;
    std::size_t guild_invites;
    bool job_leave_failed;
    bool in_party;
    bool operator==(const Observed&) const = default;

    static Observed of(const VavUvoWsClient& ws) {
        return {ws.stats.stat_points, ws.stats.job_cast_active, ws.guild_invites.size(), ws._job_leave_failed,
                ws.in_party};
    }
};

// The socket stops taking frames the moment one of `types` is handed over:
// the connection test before it passed, the hand-over itself fails.
class RefusedAtHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        h.fake_pauses();
        h.ws->send_tap = [this](std::string_view type, const std::optional<bj::value>&) {
            handed.emplace_back(type);
            if (refuse.count(std::string(type))) h.ws->loop()->set_socket_open(false);
        };
    }
    void TearDown() override { h.ws->send_tap = nullptr; }
    // The socket takes frames again (it never really closed).
    void reopen() { h.ws->loop()->set_socket_open(true); }

    test::ActionHarness h;
    std::set<std::string> refuse;
    std::vector<std::string> handed;
};

TEST_F(RefusedAtHandOver, NoLineNoStateNoFurtherStep) {
    struct Case {
        const char* name;
        const char* refused;
        std::function<void(VavUvoWsClient&)> call;
        std::vector<std::string> handed;  // every frame handed to the send path, the refused one last
        bool cast_before = true;          // a suit cast under way before the call
    };
    const std::vector<Case> cases = {
        {"guild creation", "guild.create", [](auto& ws) { ws.guild_create(QStringLiteral("Ejder")); },
         {"guild.create"}},
        {"guild invitation answer", "guild.manage",
         [](auto& ws) { ws.guild_respond_invite(js("7"), true); }, {"guild.manage"}},
        {"stat points", "stats.allocate", [](auto& ws) { ws.allocate_stat(2, 1); }, {"stats.allocate"}},
        {"suit cast cancel", "job.cancel", [](auto& ws) { ws.cancel_job_cast(); }, {"job.cancel"}},
        {"suit standing", "job.activate", [](auto& ws) { ws.set_job_mode(true); }, {"job.activate"}, false},
        {"job change", "job.leave", [](auto& ws) { ws.change_job(QStringLiteral("hunter"), QStringLiteral("Hawk")); },
         {"job.leave"}},
        {"mall purchases", "mall.buy", [](auto& ws) { ws.buy_mall_item(QStringLiteral("silk_box"), 3); },
         {"mall.buy"}},
        {"premium", "premium.buy", [](auto& ws) { ws.buy_mall_premium(QStringLiteral("gold")); }, {"premium.buy"}},
        {"quest refresh", "quest.catalog", [](auto& ws) { ws.request_quests(); }, {"quest.catalog"}},
        {"quest accept", "quest.accept", [](auto& ws) { ws.accept_quest(js(R"("q1")")); }, {"quest.accept"}},
        {"invitation with a party of its own", "party.create",
         [](auto& ws) { ws.invite_party(js(R"("12345")")); }, {"party.create"}},
        {"instant sale", "inv.sell", [](auto& ws) { ws.sell_inventory_item(3); }, {"inv.sell"}},
        {"caravan purchase", "trade.buy", [](auto& ws) { ws.trade_buy(QStringLiteral("silk_bolt"), 2); },
         {"trade.buy"}},
        {"event entry", "event.enter", [](auto& ws) { ws.enter_event(); }, {"event.enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.ws->stats.stat_points = 5;
        h.ws->stats.job_cast_active = c.cast_before;
        h.ws->stats.job_active = false;
        h.ws->_job_leave_failed = true;
        h.ws->in_party = false;
        h.ws->inventory["bag"] = js(R"({"3": {"itemId": "wolf_pelt"}})");
        h.ws->keep_invite(js(R"({"guildId": 7, "guildName": "Ejderha"})").as_object());
        const Observed before = Observed::of(*h.ws);
        h.take_logs();
        h.pauses.clear();
        handed.clear();
        refuse = {c.refused};

        c.call(*h.ws);
        EXPECT_TRUE(h.tasks_done());
        EXPECT_EQ(handed, c.handed);
        EXPECT_TRUE(h.pauses.empty()) << "a task went on after its frame was refused";
        EXPECT_EQ(h.take_logs(), std::vector<QString>{});
        EXPECT_TRUE(Observed::of(*h.ws) == before) << "state changed for a refused frame";
        reopen();
        EXPECT_TRUE(h.sent().empty());
    }
}

}  // namespace
}  // namespace orvex
