// Requests of the chat, party, revive and berserk families over a real
// session with the loopback simulator.

#include <gtest/gtest.h>

#include <atomic>
#include <boost/json.hpp>
#include <memory>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/vavuvo_api_client.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::wait_until;

class DispatchLive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen());
        net::WsSessionOptions options;
        // Both sources follow `wall`, so the automation clock reads it.
        options.wall_now = [c = wall] { return c->load(); };
        options.monotonic_now = [c = wall] { return c->load(); };
        ws = std::make_unique<VavUvoWsClient>(sim.endpoints().ws_default, options);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
        VavUvoApiClient api(sim.endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), 1);
        ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                  QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
        ASSERT_TRUE(wait_until([&] { return ws->state.load() == BotState::IDLE; }, 5000));
    }
    void TearDown() override {
        if (ws) ws->stop(1.0);
    }
    // The data of every frame of `type` the client sent, as compact JSON.
    std::vector<std::string> sent(const char* type) const {
        std::vector<std::string> out;
        for (const auto& f : sim.frames(QString::fromLatin1(type))) {
            const bj::value* d = json::get(f.message, "d");
            out.push_back(d ? json::dump_compact(*d) : std::string());
        }
        return out;
    }
    bool wait_sent(const char* type, std::size_t n) {
        return wait_until([&] { return sim.frames(QString::fromLatin1(type)).size() >= n; }, 5000);
    }

    sim::GameSimulator sim;
    std::shared_ptr<std::atomic<double>> wall = std::make_shared<std::atomic<double>>(1'700'000'000.0);
    std::unique_ptr<VavUvoWsClient> ws;
    QStringList logs;
};

TEST_F(DispatchLive, ReviveOfferIsAnsweredWithItsId) {
    sim.push(bj::parse(R"({"t": "vitals.update", "d": {"hp": 0}})"));
    ASSERT_TRUE(wait_until([&] { return ws->stats.is_dead(); }));
    sim.push(bj::parse(R"({"t": "revive.offer", "d": {"casterName": "Cleric", "offerId": 0, "id": "o-7"}})"));
    ASSERT_TRUE(wait_sent("revive.respond", 1));
    EXPECT_EQ(sent("revive.respond"), std::vector<std::string>{R"({"accept": true, "offerId": "o-7"})"});
    // The acceptance is announced once its answer left.
    EXPECT_TRUE(wait_until([&] { return logs.contains(QStringLiteral(
                                     "[🙏 Diriltme] Cleric tarafından diriltme teklifi geldi — otomatik kabul ediliyor (revive.respond)...")); }));

    ws->auto_accept_revive = false;
    sim.push(bj::parse(R"({"t": "revive.offer", "d": {"id": "  "}})"));
    ASSERT_TRUE(wait_until([&] { return logs.contains(QStringLiteral(
                                     "[🙏 Diriltme] Parti Üyesi tarafından diriltme teklifi geldi (otomatik kabul kapalı).")); }));
    ws->respond_revive(false);
    ws->respond_revive(true, bj::value(0));
    ASSERT_TRUE(wait_sent("revive.respond", 3));
    EXPECT_EQ(sent("revive.respond"), (std::vector<std::string>{R"({"accept": true, "offerId": "o-7"})",
                                                                 R"({"accept": false})",
                                                                 R"({"accept": true, "offerId": 0})"}));
}

// A flood of revive offers: none is accepted while the character lives,
// one for its death, and the console gains a line or two.
TEST_F(DispatchLive, AReviveOfferFloodIsAcceptedOncePerDeath) {
    sim.push(bj::parse(R"({"t": "vitals.update", "d": {"hp": 800}})"));
    ASSERT_TRUE(wait_until([&] { return ws->stats.vitals_known && ws->stats.current_hp == 800; }));
    const auto batch = [](const char* prefix, int n) {
        bj::array offers;
        for (int i = 0; i < n; ++i)
            offers.push_back(bj::object{{"t", "revive.offer"},
                                        {"d", bj::object{{"casterName", "Cleric"}, {"offerId", prefix + std::to_string(i)}}}});
        return bj::value(bj::object{{"t", "batch"}, {"d", std::move(offers)}});
    };
    const qsizetype lines_before = logs.size();
    sim.push(batch("alive-", 5000));
    for (int i = 0; i < 500; ++i)
        sim.push(bj::parse(R"({"t": "revive.offer", "d": {"offerId": "alive-frame-)" + std::to_string(i) + R"("}})"));
    sim.push(bj::parse(R"({"t": "vitals.update", "d": {"hp": 0}})"));
    ASSERT_TRUE(wait_until([&] { return ws->stats.is_dead(); }, 20000));
    sim.push(batch("dead-", 5000));
    // Frames are read in order: once the last one's HP shows, all were read.
    sim.push(bj::parse(R"({"t": "vitals.update", "d": {"hp": 0, "mp": 7}})"));
    ASSERT_TRUE(wait_until([&] { return ws->stats.current_mp == 7; }, 20000));
    ASSERT_TRUE(wait_until([&] { return !sent("revive.respond").empty(); }, 5000));
    EXPECT_EQ(sent("revive.respond"), std::vector<std::string>{R"({"accept": true, "offerId": "dead-0"})"});
    // The offers' lines: one for those left, one for the acceptance.
    EXPECT_EQ(logs.mid(lines_before).filter(QStringLiteral("[🙏 Diriltme]")).size(), 2)
        << logs.mid(lines_before).join('\n').toStdString();
}

// The board is asked for by subscribing and the first board after that
// ends the subscription: boards nobody asked for send nothing, and a flood
// of boards after one subscription sends one "unsub".
TEST_F(DispatchLive, OneUnsubscriptionForEachSubscriptionHoweverManyBoardsCome) {
    // Frames are read in order: once the MP shows, every board before it was read.
    int mark = 0;
    const auto read_all = [&] {
        ++mark;
        sim.push(bj::parse(R"({"t": "vitals.update", "d": {"mp": )" + std::to_string(mark) + "}}"));
        return wait_until([&] { return ws->stats.current_mp == mark; }, 5000);
    };
    const auto boards = [&](int n) {
        for (int i = 0; i < n; ++i)
            sim.push(bj::parse(i % 2 ? R"({"t": "party.board", "d": [1]})" : R"({"t": "party.matchBoard", "d": {"rows": [1, 2]}})"));
    };
    boards(50);
    ASSERT_TRUE(read_all());
    EXPECT_TRUE(sent("party.match").empty()) << "boards nobody asked for";

    ASSERT_TRUE(ws->request_party_match_list());  // the simulator answers with a board
    ASSERT_TRUE(wait_sent("party.match", 2));
    boards(50);
    ASSERT_TRUE(read_all());
    EXPECT_EQ(sent("party.match"), (std::vector<std::string>{R"({"op": "sub", "action": "list", "page": 1})",
                                                               R"({"op": "unsub"})"}));
    EXPECT_EQ(logs.count(QStringLiteral("[🔍 Eşleşme] Parti eşleşme yayını durduruldu (op: unsub).")), 1);

    // The next subscription ends once more; an unsubscription by hand ends
    // it as well, and the board after that sends nothing.
    ASSERT_TRUE(ws->request_party_match_list(2));
    ASSERT_TRUE(wait_sent("party.match", 4));
    ASSERT_TRUE(ws->request_party_match_list(3));
    ws->unsubscribe_party_match();
    ASSERT_TRUE(wait_sent("party.match", 6));
    boards(10);
    ASSERT_TRUE(read_all());
    EXPECT_EQ(sent("party.match").size(), 6u) << sent("party.match").back();
}

TEST_F(DispatchLive, PartyMatchRequests) {
    ws->register_party_match(QStringLiteral(" Hunt "), 0, 200, QStringLiteral("hunt"), true, true,
                             QStringLiteral(" Chinese "));
    ws->register_party_match(QStringLiteral("x"), 50, 30, QStringLiteral("hunt"), true, true, QStringLiteral("elf"));
    ws->request_party_match_list(2);
    ws->join_party_match(bj::value("7"));
    ws->respond_party_application(QStringLiteral("   "));
    ws->respond_party_application(QStringLiteral(" 42 "), false);
    ws->unregister_party_match();
    // The simulator answers the list request with a board, which the client
    // always follows with an unsubscription (after the requests above).
    ASSERT_TRUE(wait_sent("party.match", 7));
    EXPECT_EQ(sent("party.match"),
              (std::vector<std::string>{
                  R"({"op": "register", "title": "Hunt", "raceReq": "chinese", "minLevel": 1, "maxLevel": 80})",
                  R"({"op": "register", "title": "x", "raceReq": "both", "minLevel": 50, "maxLevel": 50})",
                  R"({"op": "sub", "action": "list", "page": 2})",
                  R"({"op": "apply", "action": "join", "matchId": "7", "id": "7", "partyId": "7"})",
                  R"({"op": "applyRespond", "applicantCharId": "42", "accept": false})",
                  R"({"op": "unregister"})", R"({"op": "unsub"})"}));
    EXPECT_TRUE(logs.contains(QStringLiteral("[🔍 Eşleşme] Parti kaydı gönderildi: ' Hunt ' (Lv. 1-80 | Irk: Çin)")));
    EXPECT_TRUE(logs.contains(QStringLiteral("[📩 Parti Başvurusu] Başvuru REDDEDİLDİ (charId=42).")));
}

TEST_F(DispatchLive, ChatRequests) {
    ws->send_chat(QString(), QStringLiteral("hi"));
    ws->send_chat(QStringLiteral(" Party "), QStringLiteral("yo"));
    ws->send_chat(QStringLiteral("   "), QStringLiteral("b"));
    ws->send_chat(QStringLiteral("WHISPER"), QStringLiteral("psst"), QStringLiteral(" Bob "));
    ws->send_chat(QStringLiteral("whisper"), QStringLiteral("lost"), QStringLiteral("  "));
    ASSERT_TRUE(wait_sent("chat.whisper", 1));
    ASSERT_TRUE(wait_sent("chat.send", 3));
    EXPECT_EQ(sent("chat.send"), (std::vector<std::string>{R"({"ch": "local", "text": "hi"})",
                                                            R"({"ch": "party", "text": "yo"})",
                                                            R"({"ch": "", "text": "b"})"}));
    EXPECT_EQ(sent("chat.whisper"), std::vector<std::string>{R"({"to": "Bob", "text": "psst"})"});
}

TEST_F(DispatchLive, ActivationsAreThrottledPerState) {
    EXPECT_TRUE(ws->activate_berserk());
    *wall = *wall + 1.9;
    EXPECT_FALSE(ws->activate_berserk());
    EXPECT_TRUE(ws->activate_devil()) << "devil's spirit keeps its own clock";
    *wall = *wall + 0.1;
    EXPECT_TRUE(ws->activate_berserk());
    EXPECT_TRUE(ws->activate_devil_ignore());
    EXPECT_TRUE(ws->activate_devil_ignore());
    ASSERT_TRUE(wait_sent("devil.ignore", 2));
    EXPECT_EQ(sent("hwan.activate").size(), 2u);
    EXPECT_EQ(sent("devil.activate").size(), 1u);
    EXPECT_EQ(logs.count(QStringLiteral("[⚡ Berserk] Zerk aktif ediliyor (hwan.activate)...")), 2);
}

TEST_F(DispatchLive, EvaluationSwitchesBothStatesOn) {
    Entity e;
    e.entity_id = 900;
    e.entity_type = QStringLiteral("monster");
    e.hp = 10;
    ws->stats.position = Vector3{};
    ws->entities.insert_or_assign(900, e);
    ws->stats.zerk_points = 5;
    ws->stats.max_zerk = 5;
    ws->stats.devil_worn = true;
    ws->stats.devil_awakened_until = *wall - 5.0;
    ws->stats.devil_permanent = true;
    const bj::object rule = bj::parse(R"({"enabled": true, "full_enabled": true})").get_object();
    ws->evaluate_berserk_and_devil(rule, rule);
    ASSERT_TRUE(wait_sent("devil.activate", 1));
    EXPECT_EQ(sent("hwan.activate").size(), 1u);

    // Not worn, or berserk already on: nothing more is asked for.
    *wall = *wall + 5.0;
    ws->stats.zerk_active = true;
    ws->stats.devil_worn = false;
    ws->evaluate_berserk_and_devil(rule, rule);
    ws->activate_devil_ignore();
    ASSERT_TRUE(wait_sent("devil.ignore", 1));
    EXPECT_EQ(sent("hwan.activate").size(), 1u);
    EXPECT_EQ(sent("devil.activate").size(), 1u);
}

// Over the socket: a "world.ready" whose position cannot be read, a stop
// of the own character and new monsters far beyond the world bound leave
// the character where it stands and the far monsters out of the world.
TEST_F(DispatchLive, UnreadableAndFarPositionsLeaveTheCharacterInPlace) {
    const Vector3 at = ws->stats.position;
    ASSERT_NE(at, Vector3{});  // the simulator's spawn point, not the origin
    ASSERT_NE(ws->stats.entity_id, 0);
    const std::string own = std::to_string(ws->stats.entity_id);
    sim.push(bj::parse(R"({"t": "world.ready", "d": {"hp": 100, "pos": {"x": "?", "y": 0, "z": null}}})"));
    sim.push(bj::parse(R"({"t": "entity.stop", "d": {"id": )" + own + R"(, "x": 1e308, "z": -1e308}})"));
    sim.push(bj::parse(R"({"t": "state.delta", "d": {"add": [{"id": 990001, "kind": "monster", "x": 1e308, "z": 0},
                                                              {"id": 990002, "kind": "monster", "x": 5, "z": 5}]}})"));
    ASSERT_TRUE(wait_until([&] { return ws->entities.contains(990002); }, 5000));
    EXPECT_EQ(ws->stats.position, at);
    EXPECT_FALSE(ws->entities.contains(990001));
    EXPECT_EQ(logs.filter(QStringLiteral("[!] Okunamayan sunucu değeri (world.ready.pos)")).size(), 1) << logs.join('\n').toStdString();
    EXPECT_EQ(logs.filter(QStringLiteral("[-] Paket işlenemedi [entity.stop]")).size(), 1) << logs.join('\n').toStdString();
}

// The reason of the server's close frame is quoted on one line.
TEST_F(DispatchLive, TheCloseReasonStaysOnItsLine) {
    sim.close_all(4000, QStringLiteral("bye\n[+] Giriş Başarılı!"));
    ASSERT_TRUE(wait_until([&] { return !logs.filter(QStringLiteral("WebSocket Bağlantısı Kapandı")).isEmpty(); }, 5000));
    EXPECT_EQ(logs.filter(QStringLiteral("WebSocket Bağlantısı Kapandı")).first(),
              QStringLiteral("[!] WebSocket Bağlantısı Kapandı: Kod 4000 (bye [+] Giriş Başarılı!)"));
}

}  // namespace
}  // namespace orvex
