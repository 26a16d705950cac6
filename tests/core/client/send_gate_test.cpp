// The send gate: a frame counts as sent only when the open socket of the
// current session took it, and no request logs, records, throttles or
// starts anything for a frame that was refused.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

using test::HeldHandshakePeer;

// Everything a request may record about itself.
struct RequestState {
    // of() fills these fields by position, so a new field needs its value at the same place in
    // that list.
    bool cast_recorded = false;
    double cast_lock_until = 0.0;
    std::optional<std::tuple<double, double, double>> last_move_click;
    double heading_deg = 0.0;
    // Already true when the refused requests run, since stock() sets a walk under way; a request
    // that ended the walk too early would turn it false.
    bool moving = false;
    double berserk_ts = 0.0;
    double devil_ts = 0.0;
    qsizetype pickups = 0;
    double hp_pot_ts = 0.0;
    double vigor_pot_ts = 0.0;
    double pill_ts = 0.0;
    int hp_pot_slot = 0;
    QString res_scroll_blocked;
    bool gear_broken = false;
    // Shows a request that started a background task even if it wrote nothing else down.
    int tasks = 0;

    // Copies the values out of the client, so a snapshot taken before a request stays as it was
    // while the request runs.
    static RequestState of(VavUvoWsClient& ws) {
        return {ws._last_cast_info.has_value(),
                ws.cast_lock_until,
                ws._last_move_click,
                ws.stats.heading_deg,
                ws.stats.motion.has_value(),
                ws._last_berserk_req_ts,
                ws._last_devil_req_ts,
                ws._pickup_cd.size(),
                ws._last_hp_pot_time,
                ws._last_vigor_pot_time,
                ws._last_char_pill_time,
                ws.hp_pot_slot,
                ws._res_scroll_blocked_reason,
                ws._gear_broken_flag,
                ws.session_tasks().active_count()};
    }
    // Defaulted, so a field added above joins the comparison by itself. Times are compared
    // exactly: a stamp moved by any amount counts as a change.
    bool operator==(const RequestState&) const = default;
};

// A character with something for every request to act on: potions, scrolls,
// a bow, a shield, points to spend, low HP, a walk under way.
void stock(VavUvoWsClient& ws, double now) {
    // Bag slots are keyed by their number as text. The wear, drop and storage deposit rows act on
    // slot 1; the bow in 4 and the shield in 5 give the two swap rows something to put on.
    ws.inventory["bag"] = json::parse(R"({
        "1": {"itemId": "hp_potion_02", "qty": 5},
        "2": {"itemId": "scroll_return_01"},
        "3": {"itemId": "res_scroll_01", "qty": 2},
        "4": {"itemId": "bow_07"},
        "5": {"itemId": "plain_shield"}
    })");
    // The worn weapon is a blade, so asking for a bow is a real swap and not a request already
    // met.
    ws.inventory["equip"] = json::parse(R"({"weapon": {"itemId": "blade_01"}})");
    ws.stats.max_hp = 1000;
    // A tenth of the maximum, so that the automatic potion check has low HP to react to.
    ws.stats.report_hp(100);
    ws.stats.stat_points = 3;
    ws.stats.zerk_points = 5;
    ws.stats.max_zerk = 5;
    ws.stats.devil_worn = true;
    ws.stats.devil_permanent = true;
    // The walk starts at the harness clock's own time and has about 12.7 to cover at speed 1, so
    // it has only just begun when the requests run.
    ws.stats.motion = Motion{.fx = 0, .fz = 0, .tx = 9, .tz = 9, .speed = 1, .t0 = now};
    ws.auto_stat_enabled = true;
    ws.auto_stat_mode = QStringLiteral("Full STR");
    // Neither this text nor the flag below is at its default, so a request that cleared one of
    // them before its frame had left would show up in RequestState.
    ws._res_scroll_blocked_reason = QStringLiteral("refused before");
    ws._gear_broken_flag = true;
    // The attack and cast rows aim at this id, 900.
    Entity mob;
    mob.entity_id = 900;
    mob.entity_type = QStringLiteral("monster");
    mob.hp = 10;
    ws.entities.insert_or_assign(900, mob);
}

// One row of the refusal test. `family` names the row in failure messages, and a row without a
// `line` must log nothing at all.
struct Request {
    const char* family;
    std::function<void(VavUvoWsClient&)> call;
    const char* line = nullptr;  // the one line it logs, if any
};

// Built once, on first use. The rows hold no client of their own; the test passes one to each
// call.
const std::vector<Request>& every_request() {
    // Being static, it can be named by the captureless lambda of the berserk and devil row, which
    // passes this one object as both rules.
    static const bj::object rule = json::parse(R"({"enabled": true, "full_enabled": true})").get_object();
    // Some rows also expect false from the call itself, so the table fits only a client whose
    // frames are refused; against an open socket those rows would fail.
    static const std::vector<Request> table = {
        {"move", [](VavUvoWsClient& ws) { ws.move_to(5.0, 5.0); },
         "[-] Hareket isteği gönderilemedi: oyuna bağlı değilsiniz."},
        {"teleport", [](VavUvoWsClient& ws) { ws.teleport_to_preset(QStringLiteral("hotan"), 1.0, 2.0); },
         "[-] Işınlanma isteği gönderilemedi: oyuna bağlı değilsiniz."},
        {"attack", [](VavUvoWsClient& ws) { ws.attack_target(900); }},
        {"cast", [](VavUvoWsClient& ws) { ws.cast_skill(QStringLiteral("skill_x"), 900, 1.0, 2.0); }},
        {"item use", [](VavUvoWsClient& ws) { ws.use_item(-1); }},
        {"pick-up", [](VavUvoWsClient& ws) { ws.pickup_item(77); }},
        {"item move", [](VavUvoWsClient& ws) { ws.move_item(js("1"), js("9")); }},
        {"wear", [](VavUvoWsClient& ws) { EXPECT_FALSE(ws.equip_item(1, js(R"("weapon")"))); }},
        {"take off", [](VavUvoWsClient& ws) { EXPECT_FALSE(ws.unequip_item(js(R"("shield")"), 8)); }},
        {"drop", [](VavUvoWsClient& ws) { ws.drop_item(1); }},
        {"stack", [](VavUvoWsClient& ws) { ws.sort_inventory(); }},
        {"weapon swap", [](VavUvoWsClient& ws) { EXPECT_FALSE(ws.equip_weapon_for_skill(QStringLiteral("bow"))); }},
        {"shield swap", [](VavUvoWsClient& ws) { EXPECT_FALSE(ws.equip_shield_for_skill()); }},
        {"automatic potion", [](VavUvoWsClient& ws) { ws._check_auto_pot(); }},
        {"automatic stats", [](VavUvoWsClient& ws) { ws._check_auto_stat(); }},
        {"mastery", [](VavUvoWsClient& ws) { ws.raise_mastery(QStringLiteral("fire")); }},
        {"skill", [](VavUvoWsClient& ws) { ws.learn_skill(QStringLiteral("skill_x")); }},
        {"town return", [](VavUvoWsClient& ws) { ws.return_to_town(); },
         "[-] Oyuna bağlı olmadığınız için şehre dönülemedi (önce dünyaya giriş tamamlanmalı)."},
        {"respawn", [](VavUvoWsClient& ws) { ws.respawn_in_town(); }},
        {"revive answer", [](VavUvoWsClient& ws) { ws.respond_revive(true, js(R"("o-1")")); }},
        {"resurrection scroll", [](VavUvoWsClient& ws) { EXPECT_FALSE(ws.use_res_scroll()); }},
        {"repair", [](VavUvoWsClient& ws) { ws.repair_all_gear(QStringLiteral("npc_ch_smith")); }},
        {"storage deposit", [](VavUvoWsClient& ws) { ws.deposit_to_storage(1); }},
        {"storage withdrawal", [](VavUvoWsClient& ws) { ws.withdraw_from_storage(1); }},
        {"storage gold in", [](VavUvoWsClient& ws) { ws.deposit_storage_gold(10); }},
        {"storage gold out", [](VavUvoWsClient& ws) { ws.withdraw_storage_gold(10); }},
        {"storage open", [](VavUvoWsClient& ws) { ws.open_storage(true); }},
        {"chat", [](VavUvoWsClient& ws) { ws.send_chat(QStringLiteral("party"), QStringLiteral("hi")); }},
        {"party match register",
         [](VavUvoWsClient& ws) { ws.register_party_match(QStringLiteral("Hunt"), 1, 80); }},
        {"party match unregister", [](VavUvoWsClient& ws) { ws.unregister_party_match(); }},
        {"party match list", [](VavUvoWsClient& ws) { ws.request_party_match_list(); }},
        {"party match unsubscribe", [](VavUvoWsClient& ws) { ws.unsubscribe_party_match(); }},
        {"party match join", [](VavUvoWsClient& ws) { ws.join_party_match(js("7")); }},
        {"party application", [](VavUvoWsClient& ws) { ws.respond_party_application(QStringLiteral("42")); }},
        {"berserk", [](VavUvoWsClient& ws) { EXPECT_FALSE(ws.activate_berserk()); }},
        {"devil's spirit", [](VavUvoWsClient& ws) { EXPECT_FALSE(ws.activate_devil()); }},
        {"devil's spirit ignore", [](VavUvoWsClient& ws) { EXPECT_FALSE(ws.activate_devil_ignore()); }},
        {"berserk and devil rules", [](VavUvoWsClient& ws) { ws.evaluate_berserk_and_devil(rule, rule); }},
        {"friend list", [](VavUvoWsClient& ws) { ws.request_friends_list(); }},
        {"block list", [](VavUvoWsClient& ws) { ws.request_block_list(); }},
        {"friend add", [](VavUvoWsClient& ws) { ws.add_friend(js(R"("Ayla")")); }},
        {"friend remove", [](VavUvoWsClient& ws) { ws.remove_friend(js(R"("Ayla")")); }},
        {"block", [](VavUvoWsClient& ws) { ws.block_player(js(R"("Ayla")")); }},
        {"unblock", [](VavUvoWsClient& ws) { ws.unblock_player(js(R"("Ayla")")); }},
        {"enhance", [](VavUvoWsClient& ws) { ws.enhance_item(js(R"("bag")"), js("1"), js("2"), js("3")); }},
        {"advanced elixir", [](VavUvoWsClient& ws) { ws.apply_advanced_elixir(js(R"("bag")"), js("1"), js("2")); }},
        {"stone", [](VavUvoWsClient& ws) { ws.apply_stone(js(R"("equip")"), js(R"("weapon")"), js("2")); }},
    };
    return table;
}

// A client whose session was started against a peer that holds the
// WebSocket handshake: running, with a loop, the socket not yet open.
class HeldSession : public ::testing::Test {
protected:
    // If the held start fails, the ASSERT keeps the test body from running on a client that is in
    // some other state.
    void SetUp() override {
        // The window the gate closes: the session counts as started.
        ASSERT_TRUE(h.start_held(held));
    }
    // Declared before the harness and so destroyed after it: the peer is still there while the
    // client that connects to it is taken down.
    HeldHandshakePeer held;
    // With false the harness does not start the client itself, which leaves the start to
    // start_held and the holding peer.
    test::ActionHarness h{false};
};

// One client takes all the requests in turn with no reset between them. That works because each
// must leave the state as it found it; after a failure, later rows may start from a changed
// client.
TEST_F(HeldSession, NoRequestActsBeforeTheSocketOpens) {
    stock(*h.ws, h.clock);
    for (const Request& r : every_request()) {
        const RequestState before = RequestState::of(*h.ws);
        r.call(*h.ws);
        // Taking the lines also empties the list, so a row sees only its own: the line of the move
        // does not turn up again under the attack.
        const auto logs = h.take_logs();
        // The front() in the second message is read only when that expectation fails, which means
        // there is a line to show.
        if (r.line)
            EXPECT_EQ(logs, std::vector<QString>{QString::fromUtf8(r.line)}) << r.family;
        else
            EXPECT_TRUE(logs.empty()) << r.family << ": " << logs.front().toStdString();
        EXPECT_TRUE(RequestState::of(*h.ws) == before) << r.family << " changed the client's state";
    }
    // Had the socket opened during the loop, the later rows would have run against an open client
    // and shown nothing about the gate.
    EXPECT_FALSE(h.ws->has_ws());  // still the same window
}

// Goes through the states a client can be in when a frame is offered: handshake held, open,
// restarted, stopped and never started. Only the open one may take it.
TEST_F(HeldSession, AFrameIsTakenOnlyByTheOpenSocketOfTheCurrentSession) {
    EXPECT_FALSE(h.ws->_send_msg("zz.early", js("{}")));
    EXPECT_FALSE(h.ws->requests_reach_server());

    test::ActionHarness open;  // started and open
    EXPECT_TRUE(open.ws->requests_reach_server());
    EXPECT_TRUE(open.ws->_send_msg("zz.taken", js("{}")));
    // The frame that was taken is also the only one that arrived, which ties the true result to a
    // real send.
    ASSERT_EQ(open.sent().size(), 1u);
    // A new session of the same client: until its socket opens, the frame
    // is not taken, though the socket of the old one was open a moment ago.
    open.ws->start(QStringLiteral("ticket"), held.url());
    // A flag left over from the old session would let this frame through; the answer has to come
    // from the new session's socket, which has yet to open.
    EXPECT_FALSE(open.ws->_send_msg("zz.between", js("{}")));
    open.ws->stop(0.5);
    EXPECT_FALSE(open.ws->_send_msg("zz.stopped", js("{}")));

    // Both this client and the held one refuse frames, so a refusal does not tell them apart.
    // never_started() does: true here, false for the client still waiting on its handshake.
    test::ActionHarness never(false);
    EXPECT_FALSE(never.ws->_send_msg("zz.never", js("{}")));
    EXPECT_TRUE(never.ws->never_started());
    EXPECT_FALSE(h.ws->never_started());
}

// Once the socket is open, the same requests go out and record themselves
// (the other half of the rule: the gate does not hold back what may leave).
TEST(SendGate, RequestsThatLeftRecordThemselves) {
    // Made without an argument, the harness comes started and with its socket open.
    test::ActionHarness h;
    stock(*h.ws, h.clock);
    // The same call is expected to return false in the table above; here the frame leaves, so it
    // returns true and the time of the request is kept.
    EXPECT_TRUE(h.ws->activate_berserk());
    EXPECT_EQ(h.ws->_last_berserk_req_ts, h.clock);
    h.ws->cast_skill(QStringLiteral("skill_x"), 900);
    EXPECT_TRUE(h.ws->_last_cast_info.has_value());
    // The lock is kept as the time it ends, not as a length: with the clock at 500.0 it would read
    // 500.65.
    EXPECT_DOUBLE_EQ(h.ws->cast_lock_until, h.clock + 0.65);
    h.ws->move_to(5.0, 5.0);
    EXPECT_TRUE(h.ws->_last_move_click.has_value());
    h.ws->add_friend(js(R"("Ayla")"));
    const auto f = h.sent();
    // One frame for each of the four calls, in call order: berserk at 0, cast at 1, move at 2,
    // friend at 3. The types are checked for the first and the last.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].type, QStringLiteral("hwan.activate"));
    EXPECT_EQ(f[3].type, QStringLiteral("friend.add"));
    // Only the berserk and the friend request announce themselves. The move is the reverse of its
    // refused case: it logs a line when it cannot leave and none when it does.
    EXPECT_EQ(h.take_logs(), (std::vector<QString>{QStringLiteral("[⚡ Berserk] Zerk aktif ediliyor (hwan.activate)..."),
                                                    QStringLiteral("[👥 Arkadaş] 'Ayla' arkadaş listesine ekleniyor "
                                                                   "(friend.add)...")}));
}

}  // namespace
}  // namespace orvex
