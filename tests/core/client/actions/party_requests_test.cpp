/*
 * Drives the client's party and player trade requests through a test harness and compares the
 * frames handed over and the lines logged with exact expectations. Plain requests are rows of a
 * table, while inviting has its own fixture, because it may first create a party, pause, and then
 * look the target up among the entities around. Where a pause matters it is faked, and the
 * on_pause hook is where the world changes or the session ends halfway through a request. An
 * invitation's queued work is run to its end with tasks_done before its frames are read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/json/json_read.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;
using Json = VavUvoWsClient::Json;

QString party(const char* body) { return QStringLiteral("[👥 Parti] ") + QString::fromUtf8(body); }
// The line of an invitation given up after the look-up. It quotes the trimmed target, so a blank
// target shows as two quotes with nothing between them.
QString skip(const char* target) {
    return party("'") + QString::fromUtf8(target) +
           QStringLiteral("' yakın çevrede görünmediği ve karakter ID'si bilinmediği için davet atlandı.");
}

TEST(PartyRequests, FramesAndLines) {
    test::ActionHarness h;
    h.fake_pauses();
    // A row holds its name, the call, the frames expected, the lines expected and, where given,
    // the lines expected offline. Kick and lead turn the id into text, so 12 goes out as "12" and
    // 0 is a real id rather than a missing one; a null id sends nothing and logs nothing. The
    // party id of an answer keeps the type it came with: 881 stays a number, "p-2" stays text. A
    // trade revision that was not given is left out of the frame, which is then an empty object.
    test::check_requests(
        h,
        {
            {"create, title not sent",
             [](auto& ws) { ws.create_party(true, false, QStringLiteral("Farm"), true); },
             {{"party.create", R"({"expShare": true, "itemShare": false, "membersCanInvite": true})"}},
             {party("Parti oluşturma isteği gönderildi (EXP: Paylaşımlı, Eşya: Serbest)")}},
            {"kick", [](auto& ws) { ws.kick_party_member(Json("c 7")); },
             {{"party.kick", R"({"charId": "c 7"})"}}, {party("Üye atma isteği gönderildi (charId=c 7)")}},
            {"kick 0 as text", [](auto& ws) { ws.kick_party_member(Json(0)); }, {{"party.kick", R"({"charId": "0"})"}},
             {party("Üye atma isteği gönderildi (charId=0)")}},
            {"kick null", [](auto& ws) { ws.kick_party_member(Json(nullptr)); }, {}, {}},
            {"kick empty", [](auto& ws) { ws.kick_party_member(Json("")); }, {}, {}},
            {"lead", [](auto& ws) { ws.promote_party_leader(Json(12)); }, {{"party.lead", R"({"charId": "12"})"}},
             {QStringLiteral("[👑 Parti] Liderlik devretme isteği gönderildi (charId=12)")}},
            {"lead null", [](auto& ws) { ws.promote_party_leader(Json(nullptr)); }, {}, {}},
            {"respond accept", [](auto& ws) { ws.respond_party_invite(Json(881)); },
             {{"party.respond", R"({"partyId": 881, "accept": true})"}},
             {party("Davet kabul edildi (Parti ID: 881)")}},
            {"respond refuse", [](auto& ws) { ws.respond_party_invite(Json("p-2"), false); },
             {{"party.respond", R"({"partyId": "p-2", "accept": false})"}},
             {party("Davet reddedildi (Parti ID: p-2)")}},
            {"invite: only offline a line of its own", [](auto& ws) { ws.invite_party(Json("Alpha")); },
             {{"party.create", R"({"expShare": true, "itemShare": true, "title": "Parti"})"}},
             {party("Aktif parti bulunamadı. Önce parti kuruluyor..."), skip("Alpha")},
             {QStringLiteral("[-] Oyuna bağlı olunmadığı için parti daveti gönderilemedi.")}},
            {"trade respond", [](auto& ws) { ws.respond_p2p_trade(false); },
             {{"trade.respond", R"({"accept": false})"}}, {}},
            {"approve", [](auto& ws) { ws.approve_p2p_trade(); }, {{"trade.approve", "{}"}}, {}},
            {"approve revision", [](auto& ws) { ws.approve_p2p_trade(7); }, {{"trade.approve", R"({"rev": 7})"}}, {}},
            {"confirm", [](auto& ws) { ws.confirm_p2p_trade(); }, {{"trade.confirm", "{}"}}, {}},
            {"confirm revision", [](auto& ws) { ws.confirm_p2p_trade(12); }, {{"trade.confirm", R"({"rev": 12})"}},
             {}},
            {"cancel", [](auto& ws) { ws.cancel_p2p_trade(); }, {{"trade.cancel", "{}"}}, {}},
        });
}

// Leaving clears the local party state inside the call, without waiting for an answer from the
// server. Offline the state is cleared just the same, but no frame goes out and no line claims
// that a request was sent.
TEST(PartyRequests, LeavingDropsThePartyAtOnceAlsoOffline) {
    const auto members = js(R"({"partyId": 3, "members": [{"charId": "c1", "name": "Alpha"}]})").as_object();
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected);
        test::ActionHarness h(connected);
        h.ws->set_party(members);
        // These checks make sure there is a party to drop; without them the empty state after
        // leaving would prove nothing.
        ASSERT_TRUE(h.ws->in_party);
        ASSERT_EQ(h.ws->party_members.size(), 1u);
        h.ws->leave_party();
        EXPECT_FALSE(h.ws->in_party);
        EXPECT_TRUE(h.ws->party_data.empty());
        EXPECT_TRUE(h.ws->party_members.empty());  // the index follows its list
        const auto f = h.sent();
        ASSERT_EQ(f.size(), connected ? 1u : 0u);
        if (connected) {
            EXPECT_EQ(f[0].type, QStringLiteral("party.leave"));
            EXPECT_EQ(f[0].data, js("{}"));
        }
        EXPECT_EQ(h.take_logs(), connected ? std::vector<QString>{party("Partiden ayrılma isteği gönderildi.")}
                                           : std::vector<QString>{});
    }
}

Entity object(qint64 id, const char* type, const char* name, const char* char_id = nullptr) {
    Entity e;
    e.entity_id = id;
    e.entity_type = QString::fromUtf8(type);
    e.name = QString::fromUtf8(name);
    // Without an argument char_id keeps its default, which is how the cases get a player whose
    // invitation must carry no charId.
    if (char_id) e.char_id = QString::fromUtf8(char_id);
    return e;
}

QString sent_to(const char* target) {
    return party("'") + QString::fromUtf8(target) + QStringLiteral("' oyuncusuna parti davet paketi sunucuya iletildi.");
}
QString seen(const char* name, qint64 id) {
    return party("'") + QString::fromUtf8(name) + QStringLiteral("' yakınlarda tespit edildi (Entity ID: ") +
           QString::number(id) + QStringLiteral(").");
}

// Starts each test inside a party, so an invitation goes straight to the look-up. Tests of the
// path that creates a party first set in_party back to false themselves.
class Invitation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        h.fake_pauses();
        h.ws->in_party = true;
    }
    // The one "party.invite" frame of a call, or none.
    std::vector<test::SentFrame> invite(const Json& target) {
        h.ws->invite_party(target);
        EXPECT_TRUE(h.tasks_done());
        // Returns what was sent since the last read, so a test can call this in a loop and still
        // expect one frame each time. Outside a party the party.create frame comes first in the
        // result.
        return h.sent();
    }
    test::ActionHarness h;
};

TEST_F(Invitation, ByCharacterIdWithoutLookUp) {
    // A decoy: this player's name is the digits of the target, but its entity id is 1. The frame
    // must carry 12345 in its id fields, and no line may say that a player was seen nearby.
    h.ws->entities.insert_or_assign(object(1, "player", "12345"));
    for (const Json& target : {Json("12345"), Json(12345)}) {
        const auto f = invite(target);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].type, QStringLiteral("party.invite"));
        // Only "target" keeps the type the caller passed. The name fields are text and the id
        // fields a number for both forms, so "12345" and 12345 give frames that differ in that one
        // field.
        bj::object want{{"target", target}};
        for (const char* k : {"name", "charName", "targetName", "targetChar"}) want[k] = "12345";
        for (const char* k : {"id", "targetId", "memberId", "charId"}) want[k] = 12345;
        EXPECT_EQ(test::ordered(f[0].data), test::ordered(want));
        EXPECT_EQ(h.take_logs(), std::vector<QString>{sent_to("12345")});
    }
}

TEST_F(Invitation, ByNameAmongPlayersAndUnknownObjects) {
    struct Case {
        const char* name;
        std::vector<Entity> around;
        const char* target;
        const char* data;  // nullptr: skipped
        std::vector<QString> lines;
    };
    // The look-up trims the target, ignores case and accepts a partial match in either direction.
    // "  ALPHA " passes over monster 5, although its name fits, and finds player 6; the id fields
    // then hold 6, while charId holds that player's own "c6". For "Delta", the name "Del" of
    // object 9 is contained in the target and comes before "Delta Force" of object 10, so 9 is
    // invited. The name fields repeat the trimmed target, not the name found: "Gamma" is sent
    // although the player is called Gammaray.
    const std::vector<Case> cases = {
        {"exact name, other case, spaces kept in target",
         {object(5, "monster", "Alpha"), object(6, "player", "alpha", "c6")},
         "  ALPHA ",
         R"({"target": "  ALPHA ", "name": "ALPHA", "charName": "ALPHA", "targetName": "ALPHA", "targetChar": "ALPHA",
             "id": 6, "targetId": 6, "memberId": 6, "charId": "c6"})",
         {seen("alpha", 6), sent_to("ALPHA")}},
        {"no character id: no charId",
         {object(7, "player", "Beta")},
         "beta",
         R"({"target": "beta", "name": "beta", "charName": "beta", "targetName": "beta", "targetChar": "beta",
             "id": 7, "targetId": 7, "memberId": 7})",
         {seen("Beta", 7), sent_to("beta")}},
        {"the beginning of a name",
         {object(8, "player", "Gammaray")},
         "Gamma",
         R"({"target": "Gamma", "name": "Gamma", "charName": "Gamma", "targetName": "Gamma", "targetChar": "Gamma",
             "id": 8, "targetId": 8, "memberId": 8})",
         {seen("Gammaray", 8), sent_to("Gamma")}},
        {"an earlier name contained in the target wins",
         {object(9, "player", "Del"), object(10, "player", "Delta Force")},
         "Delta",
         R"({"target": "Delta", "name": "Delta", "charName": "Delta", "targetName": "Delta", "targetChar": "Delta",
             "id": 9, "targetId": 9, "memberId": 9})",
         {seen("Del", 9), sent_to("Delta")}},
        {"an object of unknown kind stays a candidate",
         {object(11, "npc", "Omega"), object(12, "unknown", "Omega"), object(13, "player", "Omegas")},
         "omega",
         R"({"target": "omega", "name": "omega", "charName": "omega", "targetName": "omega", "targetChar": "omega",
             "id": 12, "targetId": 12, "memberId": 12})",
         {seen("Omega", 12), sent_to("omega")}},
        {"monsters, NPCs, pets and drops are never invited",
         {object(14, "monster", "Wolf"), object(15, "npc", "Wolf Trader"), object(16, "pet", "Wolfy"),
          object(17, "drop", "Wolf Fang"), object(18, "unique", "Wolf King")},
         "Wolf",
         nullptr,
         {skip("Wolf")}},
        {"nobody of that name",
         {object(19, "player", "Zeta")},
         "Kappa",
         nullptr,
         {skip("Kappa")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the surroundings so that an object left from one row cannot answer the target of
        // a later one.
        h.ws->entities.clear();
        for (const Entity& e : c.around) h.ws->entities.insert_or_assign(e);
        const auto f = invite(Json(c.target));
        // A row without data expects no frame at all; its skip line is still checked below.
        if (c.data) {
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(f[0].type, QStringLiteral("party.invite"));
            EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(c.data)));
        } else {
            EXPECT_TRUE(f.empty());
        }
        EXPECT_EQ(h.take_logs(), c.lines);
    }
}

TEST_F(Invitation, OutsideAPartyCreatesOneFirstAndLooksUpAfterThePause) {
    h.ws->in_party = false;
    // The timeline records the frames, and the hook below adds the pauses to the same list, so
    // their order can be checked as one sequence.
    test::Timeline tl(h);
    h.on_pause = [&](double s) {
        tl.events.push_back(QStringLiteral("pause ") + QString::number(s));
        // The player does not exist until the pause runs. A look-up made before it would find
        // nobody and end in the skip line instead of an invitation.
        h.ws->entities.insert_or_assign(object(21, "player", "Late Comer"));  // arrives during the pause
    };
    const auto f = invite(Json("late comer"));
    EXPECT_EQ(tl.events, (std::vector<QString>{"party.create", "pause 0.35", "party.invite"}));
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(test::ordered(f[0].data), test::ordered(js(R"({"expShare": true, "itemShare": true, "title": "Parti"})")));
    EXPECT_EQ(json::get(f[1].data, "id")->as_int64(), 21);
    // No server answer is played here, so it is the request itself that marks the character as
    // being in a party.
    EXPECT_TRUE(h.ws->in_party);
    EXPECT_EQ(h.take_logs(), (std::vector<QString>{party("Aktif parti bulunamadı. Önce parti kuruluyor..."),
                                                    seen("Late Comer", 21), sent_to("late comer")}));

    // A name nobody has: the party stays asked for, no invitation.
    h.ws->in_party = false;
    h.on_pause = nullptr;
    const auto g = invite(Json("Nobody"));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].type, QStringLiteral("party.create"));
    EXPECT_TRUE(h.ws->in_party);
    EXPECT_EQ(h.take_logs(),
              (std::vector<QString>{party("Aktif parti bulunamadı. Önce parti kuruluyor..."), skip("Nobody")}));
}

TEST_F(Invitation, ABlankTargetCreatesNoPartyAndInvitesNoOne) {
    h.ws->in_party = false;
    // Alpha stands nearby as bait: a blank text is the beginning of any name, so a look-up by
    // beginning could pick this player if blank targets were not turned away first.
    h.ws->entities.insert_or_assign(object(1, "player", "Alpha"));
    for (const Json& target : {Json(""), Json("   "), Json(nullptr)}) {
        EXPECT_TRUE(invite(target).empty());
        // The target is checked before the party is asked for, otherwise a blank one would still
        // leave the character in a new party.
        EXPECT_FALSE(h.ws->in_party);
        EXPECT_EQ(h.take_logs(), std::vector<QString>{skip("")});
    }
}

TEST_F(Invitation, TheSessionsEndInThePauseSendsNoInvitation) {
    h.ws->in_party = false;
    // Alpha is around and would be found, so the missing invitation can only come from the session
    // having ended.
    h.ws->entities.insert_or_assign(object(1, "player", "Alpha"));
    test::Timeline tl(h);
    h.on_pause = [&](double) { h.ws->stop(0.5); };
    h.ws->invite_party(Json("Alpha"));
    EXPECT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events, std::vector<QString>{"party.create"});
    // Neither a sent line nor a skip line follows: the request stops after the pause without
    // reaching the look-up's result.
    EXPECT_EQ(h.take_logs(), std::vector<QString>{party("Aktif parti bulunamadı. Önce parti kuruluyor...")});
}

TEST_F(Invitation, TheCallerHearsOnceWhetherTheInvitationWentOut) {
    h.ws->entities.insert_or_assign(object(1, "player", "Alpha"));
    std::vector<bool> heard;
    // Collects each answer in order, so a callback that is called twice or not at all shows up in
    // the size of the list.
    auto note = [&heard](bool sent) { heard.push_back(sent); };
    h.ws->invite_party(Json("Alpha"), note);  // around: sent
    h.ws->invite_party(Json("Ghost"), note);  // nobody of that name: skipped
    h.ws->invite_party(Json("  "), note);     // blank
    EXPECT_TRUE(h.tasks_done());
    ASSERT_EQ(heard.size(), 3u);  // each once
    // Three calls and one true: only the invitation to Alpha went out, and both the unknown name
    // and the blank one were told false.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), true), 1);

    // The session ends in the party's pause: told "not sent" once.
    heard.clear();
    // Outside a party the request has a pause, which gives the hook below a point at which to end
    // the session.
    h.ws->in_party = false;
    h.on_pause = [&](double) { h.ws->stop(0.5); };
    h.ws->invite_party(Json("Alpha"), note);
    EXPECT_TRUE(h.tasks_done());
    EXPECT_EQ(heard, std::vector<bool>{false});
    heard.clear();
    // The session was stopped above. The answer is read without running any tasks, so offline the
    // callback must be called before invite_party returns.
    h.ws->invite_party(Json("Alpha"), note);  // offline
    EXPECT_EQ(heard, std::vector<bool>{false});
}

// The same requests are made connected and then after the session's end. The result tells whether
// a frame went out, not whether the server agreed to it.
TEST(PartyRequests, TheRequestsSayWhetherTheirFrameWentOut) {
    test::ActionHarness h;
    EXPECT_TRUE(h.ws->create_party());
    EXPECT_TRUE(h.ws->respond_party_invite(Json(3)));
    EXPECT_TRUE(h.ws->request_party_match_list());
    EXPECT_TRUE(h.ws->join_party_match(Json(9001)));
    EXPECT_TRUE(h.ws->register_party_match(QStringLiteral("T"), 1, 80));
    EXPECT_TRUE(h.ws->unregister_party_match());
    EXPECT_TRUE(h.ws->respond_party_application(QStringLiteral("c1")));
    // A blank or null id is refused even while connected, so false does not by itself mean that
    // the connection is gone.
    EXPECT_FALSE(h.ws->respond_party_application(QStringLiteral("  ")));
    EXPECT_TRUE(h.ws->kick_party_member(Json(21)));
    EXPECT_FALSE(h.ws->kick_party_member(Json()));
    // From here on the arguments are ones that returned true above, so each false comes from the
    // ended session and not from a bad id.
    h.ws->stop(0.5);
    EXPECT_FALSE(h.ws->kick_party_member(Json(21)));
    EXPECT_FALSE(h.ws->create_party());
    EXPECT_FALSE(h.ws->respond_party_invite(Json(3)));
    EXPECT_FALSE(h.ws->request_party_match_list());
    EXPECT_FALSE(h.ws->join_party_match(Json(9001)));
    EXPECT_FALSE(h.ws->register_party_match(QStringLiteral("T"), 1, 80));
    EXPECT_FALSE(h.ws->unregister_party_match());
    EXPECT_FALSE(h.ws->respond_party_application(QStringLiteral("c1")));
}

}  // namespace
}  // namespace orvex
