// The walk to a town NPC and its queue: a walk is announced only once its
// first click was taken, and a frame the send gate refuses ends the job and
// drops the jobs queued after it (the server is gone for them too).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "core/json/json_read.h"
#include "core/net/ws_loop.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;
using test::zone_object;

const QString CUT_ONE =
    QStringLiteral("[-] Bağlantı kapandı: bekleyen 1 NPC işi gönderilmeden bırakıldı; hiçbir şey taşınmadı.");

class NpcWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        h.fake_pauses();
        h.ws->entities.insert_or_assign(zone_object(1, "npc", "Blacksmith Soboi", "npc_kt_smith", 100, 100));
        h.ws->entities.insert_or_assign(zone_object(2, "npc", "Storage-Keeper Auisan", "npc_kt_warehouse", 100, 110));
        h.ws->inventory["bag"] = js(R"({"3": {"itemId": "wolf_pelt"}})");
        h.ws->stats.position = Vector3{200, 0, 100};
        // The socket stops taking frames when the refused type is handed over.
        h.ws->send_tap = [this](std::string_view type, const std::optional<bj::value>& d) {
            handed.emplace_back(type);
            if (type == "move.click" && d) clicked = {json::get(*d, "x")->to_number<double>(), 100.0};
            if (refuse.count(std::string(type))) h.ws->loop()->set_socket_open(false);
        };
        h.on_pause = [this](double) {  // the character reaches each clicked point
            if (clicked) h.ws->stats.position = Vector3{clicked->first, 0, clicked->second};
        };
    }
    void TearDown() override { h.ws->send_tap = nullptr; }
    void reopen() { h.ws->loop()->set_socket_open(true); }

    test::ActionHarness h;
    std::set<std::string> refuse;
    std::vector<std::string> handed;
    std::optional<std::pair<double, double>> clicked;
};

TEST_F(NpcWalk, AWalkWhoseFirstClickIsRefusedIsNeverAnnounced) {
    struct Case {
        const char* name;
        bool route;
        std::function<void(VavUvoWsClient&)> call;
    };
    for (const Case& c : {Case{"shop sale along a route", true, [](auto& ws) { ws.sell_at_shop_npc(3); }},
                          Case{"shop sale straight", false, [](auto& ws) { ws.sell_at_shop_npc(3); }},
                          Case{"storage along a route", true, [](auto& ws) { ws.deposit_to_storage(3); }},
                          Case{"storage straight", false, [](auto& ws) { ws.deposit_to_storage(3); }}}) {
        SCOPED_TRACE(c.name);
        h.ws->stats.position = Vector3{200, 0, 100};
        h.ws->path_finder = nullptr;
        if (c.route)
            h.ws->path_finder = [](double, double, double, double, double) {
                return test::fixed_route({{160.0, 100.0}, {120.0, 100.0}});
            };
        handed.clear();
        h.pauses.clear();
        refuse = {"move.click"};
        c.call(*h.ws);
        EXPECT_TRUE(h.tasks_done());
        EXPECT_EQ(handed, std::vector<std::string>{"move.click"});
        EXPECT_TRUE(h.pauses.empty());
        // Not announced; the job cut off says it moved nothing.
        EXPECT_EQ(h.take_logs(), std::vector<QString>{CUT_ONE});
        reopen();
        refuse.clear();
        EXPECT_TRUE(h.sent().empty());
    }
}

TEST_F(NpcWalk, ARefusedClickEndsTheJobAndDropsTheOnesQueuedAfterIt) {
    h.ws->path_finder = [](double, double, double, double, double) {
        return test::fixed_route({{160.0, 100.0}, {120.0, 100.0}});
    };
    int pauses = 0;
    h.on_pause = [&](double) {
        if (clicked) h.ws->stats.position = Vector3{clicked->first, 0, clicked->second};
        if (++pauses > 1) return;
        // Asked while the sale walks: queued behind it.
        h.ws->deposit_to_storage(3);
        h.ws->open_storage();
        refuse = {"move.click"};  // the next click finds the socket closing
    };
    h.ws->sell_at_shop_npc(3);
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(handed, (std::vector<std::string>{"move.click", "move.click"}));
    EXPECT_EQ(h.pauses, std::vector<double>{0.2});
    EXPECT_EQ(h.take_logs(),
              (std::vector<QString>{QStringLiteral("[*] Dükkan NPC'sine yürünüyor (Blacksmith Soboi, 100m, 2 adım)..."),
                                    QStringLiteral("[-] Bağlantı kapandı: bekleyen 3 NPC işi gönderilmeden bırakıldı; "
                                                   "hiçbir şey taşınmadı.")}));
    reopen();
    refuse.clear();
    ASSERT_EQ(h.sent().size(), 1u);  // the first click only: no sale, no storage

    // The queue is not stuck: the next job runs at once.
    handed.clear();
    h.ws->open_storage();
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(handed, std::vector<std::string>{"exch.open"});
}

// The queue holds the character's claim while it runs; a zone change ends
// the walk under way and the jobs queued behind it with one line, and gives
// the claim back; the next job runs as always.
TEST_F(NpcWalk, AZoneChangeEndsTheWalksAndTheirClaim) {
    h.ws->path_finder = [](double, double, double, double, double) {
        return test::fixed_route({{160.0, 100.0}, {120.0, 100.0}});
    };
    int pauses = 0;
    std::size_t handed_at_report = 0;
    std::optional<SteeringOwner> owner_on_the_way;
    h.on_pause = [&](double) {
        if (clicked) h.ws->stats.position = Vector3{clicked->first, 0, clicked->second};
        // The report comes on the second leg (the runner's first step, inside
        // its start, is over by then).
        if (++pauses != 2) return;
        owner_on_the_way = h.ws->steering_owner();
        h.ws->deposit_to_storage(3);  // queued behind the sale
        handed_at_report = handed.size();
        h.ws->end_npc_walks_for_zone_change();
    };
    h.ws->sell_at_shop_npc(3);
    ASSERT_TRUE(h.tasks_done());
    ASSERT_TRUE(owner_on_the_way);
    EXPECT_EQ(owner_on_the_way->kind, SteeringKind::NpcWalk);
    EXPECT_EQ(owner_on_the_way->label, QStringLiteral("Blacksmith Soboi")) << "the status line names the NPC";
    EXPECT_EQ(handed, (std::vector<std::string>{"move.click", "move.click"}));
    EXPECT_EQ(handed.size(), handed_at_report) << "nothing of the old zone after the report";
    EXPECT_EQ(h.take_logs(),
              (std::vector<QString>{QStringLiteral("[*] Dükkan NPC'sine yürünüyor (Blacksmith Soboi, 100m, 2 adım)..."),
                                    QStringLiteral("[-] NPC yürüyüşü bırakıldı: bölge değişti.")}));
    EXPECT_FALSE(h.ws->npc_walk_under_way());
    EXPECT_FALSE(h.ws->steering_owner());
    h.ws->end_npc_walks_for_zone_change();
    EXPECT_TRUE(h.take_logs().empty()) << "nothing under way: no line";

    handed.clear();
    h.ws->open_storage();
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(handed, std::vector<std::string>{"exch.open"});
}

// Each start says what became of it from the call itself: an open of the
// storage needs no walk and is done before the call returns (no walk is
// under way afterwards, and that is no refusal); a job that waits or walks
// is queued; another owner's claim refuses it; a closed gate or a refused
// first frame is unreachable.
TEST_F(NpcWalk, EachStartSaysWhatBecameOfIt) {
    h.ws->path_finder = nullptr;
    const struct {
        const char* name;
        Vector3 at;
        bool other_owner;
        bool gate_open;
        std::set<std::string> refused;
        std::function<NpcWalkStart(VavUvoWsClient&)> call;
        NpcWalkStart expected;
        std::vector<std::string> handed;  // before the call returned
    } cases[] = {
        {"open", {200, 0, 100}, false, true, {}, [](auto& ws) { return ws.open_storage(); }, NpcWalkStart::Done,
         {"exch.open"}},
        {"open of the guild storage", {200, 0, 100}, false, true, {},
         [](auto& ws) { return ws.open_storage(true); }, NpcWalkStart::Done, {"exch.open", "guild.bank"}},
        {"deposit beside the keeper", {100, 0, 105}, false, true, {},
         [](auto& ws) { return ws.deposit_storage_gold(1000); }, NpcWalkStart::Queued, {"exch.open"}},
        {"deposit with a walk", {200, 0, 100}, false, true, {},
         [](auto& ws) { return ws.deposit_to_storage(3); }, NpcWalkStart::Queued, {"move.click"}},
        {"sale with a walk", {200, 0, 100}, false, true, {}, [](auto& ws) { return ws.sell_at_shop_npc(3); },
         NpcWalkStart::Queued, {"move.click"}},
        {"open while another owner steers", {200, 0, 100}, true, true, {},
         [](auto& ws) { return ws.open_storage(); }, NpcWalkStart::Steered, {}},
        {"withdrawal while another owner steers", {100, 0, 105}, true, true, {},
         [](auto& ws) { return ws.withdraw_from_storage(0); }, NpcWalkStart::Steered, {}},
        {"open with the gate closed", {200, 0, 100}, false, false, {},
         [](auto& ws) { return ws.open_storage(); }, NpcWalkStart::Unreachable, {}},
        {"open whose frame is refused", {200, 0, 100}, false, true, {"exch.open"},
         [](auto& ws) { return ws.open_storage(); }, NpcWalkStart::Unreachable, {"exch.open"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.ws->stats.position = c.at;
        clicked.reset();
        handed.clear();
        refuse = c.refused;
        h.ws->loop()->set_socket_open(c.gate_open);
        SteeringToken other;
        if (c.other_owner) other = h.ws->claim_steering(SteeringKind::Event);
        (void)h.take_logs();
        const NpcWalkStart start = c.call(*h.ws);
        EXPECT_EQ(start, c.expected);
        EXPECT_EQ(handed, c.handed);
        // Only a queued job is under way once the call returned.
        EXPECT_EQ(h.ws->npc_walk_under_way(), c.expected == NpcWalkStart::Queued);
        const std::vector<QString> lines = h.take_logs();
        const bool refused_line = std::any_of(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith(QStringLiteral("[-] NPC yürüyüşü başlamadı"));
        });
        EXPECT_EQ(refused_line, c.expected == NpcWalkStart::Steered);
        // A second start behind a queued one waits its turn.
        if (c.expected == NpcWalkStart::Queued) {
            EXPECT_EQ(h.ws->open_storage(), NpcWalkStart::Queued);
        }
        ASSERT_TRUE(h.tasks_done());
        other.release();
        reopen();
    }
}

}  // namespace
}  // namespace orvex
