// The simulator's accounts for several bots: the world's accounts, the
// program's option, and the account on the frame records.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <set>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tools/datagen/char_looks.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// Only the added accounts are checked by name; the demo world's own are covered by the count taken
// beforehand.
TEST(SimBotAccounts, AddedAccountsHaveOneVariedCharacterEach) {
    SimWorld w = SimWorld::demo();
    const std::size_t before = w.accounts.size();
    w.add_bot_accounts(12);
    ASSERT_EQ(w.accounts.size(), before + 12);
    EXPECT_NE(w.find_account("demo"), nullptr);  // the demo world stays
    std::set<std::string> classes, genders;
    for (int i = 0; i < 12; ++i) {
        // Account names count from 1 while i counts from 0: i = 0 is demo1, whose character is
        // Demo1 with id 1001.
        const SimAccount* a = w.find_account(QStringLiteral("demo%1").arg(i + 1));
        ASSERT_NE(a, nullptr) << i;
        EXPECT_EQ(a->password, "demo");
        // Has to stop the test on failure, because the next line takes characters[0] unchecked.
        ASSERT_EQ(a->characters.size(), 1u);
        const bj::object& c = a->characters[0].as_object();
        EXPECT_EQ(json::text_of(json::get(c, "name")), "Demo" + std::to_string(i + 1));
        EXPECT_EQ(json::to_int(json::get(c, "id"), 0), 1001 + i);
        // Levels climb by 7 and wrap below 70: i = 8 gives 10 + 56 = 66, i = 9 gives 10 + 63 % 60
        // = 13.
        EXPECT_EQ(json::to_int(json::get(c, "level"), 0), 10 + (7 * i) % 60);
        const std::string style = json::text_of(json::get(c, "style"));
        // Style, race and gender are checked together, so a style paired with the wrong race or
        // gender fails too.
        EXPECT_TRUE(datagen::is_shipped_look(style, json::text_of(json::get(c, "race")),
                                             json::text_of(json::get(c, "gender"))))
            << style;
        classes.insert(json::text_of(json::get(c, "className")));
        genders.insert(json::text_of(json::get(c, "gender")));
    }
    EXPECT_GT(classes.size(), 1u);
    EXPECT_EQ(genders.size(), 2u);
    SimWorld none = SimWorld::demo();
    none.add_bot_accounts(0);
    EXPECT_EQ(none.accounts.size(), before);
}

TEST(SimBotAccounts, FramesNameTheirAccountAndTheWorldListsWhoIsIn) {
    SimWorld w = SimWorld::demo();
    w.add_bot_accounts(2);
    GameSimulator sim({}, std::move(w));
    ASSERT_TRUE(sim.listen());
    VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo2"), QStringLiteral("demo"));
    // Ids start at 1001 for demo1, so 1002 is demo2's character. The reply's ticket and wsUrl are
    // what the socket client starts with.
    const bj::object t = api.enter_character(QStringLiteral("1002"), 1);
    VavUvoWsClient ws;
    ws.start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
    ASSERT_TRUE(test::wait_until([&] { return ws.state.load() == BotState::IDLE; }, 10000));
    EXPECT_EQ(sim.in_world_accounts(), QStringList{"demo2"});
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(sim.frames("world.ready").empty());
    EXPECT_EQ(sim.frames("world.ready").back().account, "demo2");
    ws.stop();
    // The simulator notices the departure on its own time, so the list is polled before the logout
    // frames are read.
    ASSERT_TRUE(test::wait_until([&] { return sim.in_world_accounts().isEmpty(); }, 10000));
    const auto logouts = sim.frames("world.logout");
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0].account, "demo2");
}

// A character of one account falls alone (the fleet benchmark's deaths):
// the others in the world keep their HP, a name nobody plays fells none.
TEST(SimBotAccounts, OneCharacterFallsByItsNameAlone) {
    SimWorld w = SimWorld::demo();
    w.add_bot_accounts(2);
    GameSimulator sim({}, std::move(w));
    ASSERT_TRUE(sim.listen());
    // Held by pointer, so a growing vector moves the pointers and a client already started keeps
    // its address.
    std::vector<std::unique_ptr<VavUvoWsClient>> clients;
    for (int i = 1; i <= 2; ++i) {
        VavUvoApiClient api(sim.endpoints());
        api.login(QStringLiteral("demo%1").arg(i), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QString::number(1000 + i), 1);
        clients.push_back(std::make_unique<VavUvoWsClient>());
        clients.back()->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
    }
    ASSERT_TRUE(test::wait_until(
        [&] {
            // IDLE alone is not enough: the HP read below is the baseline, and it must be a living
            // character's figure for the later comparison to mean anything.
            for (const auto& c : clients)
                if (c->state.load() != BotState::IDLE || c->stats.current_hp <= 0) return false;
            return true;
        },
        10000));
    const qint64 hp = clients[0]->stats.current_hp;
    // The unknown name goes first, so the wait for Demo2's fall also gives a wrong hit on Demo1
    // some time to show.
    sim.set_hp_of(QStringLiteral("Nobody"), 0);
    sim.set_hp_of(QStringLiteral("Demo2"), 0);
    ASSERT_TRUE(test::wait_until([&] { return clients[1]->stats.is_dead(); }, 10000));
    EXPECT_EQ(clients[0]->stats.current_hp, hp);
    EXPECT_FALSE(clients[0]->stats.is_dead());
    for (const auto& c : clients) c->stop();
}

// The program's first `n` lines after the reference data's summary line.
QString first_lines(QProcess& proc, int n) {
    QString out;
    // Filters the whole output again on each poll, since a read may end in the middle of a line.
    const auto own = [&] {
        QStringList lines = out.split('\n');
        lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("[GameData]")); });
        return lines.join('\n');
    };
    // The result is ignored: after ten seconds the caller gets whatever arrived and its own checks
    // fail. More than n lines may come back when one read brings several.
    test::wait_until(
        [&] {
            proc.waitForReadyRead(10);
            out += QString::fromUtf8(proc.readAllStandardOutput());
            return own().count('\n') >= n;
        },
        10000);
    return own();
}

TEST(SimBotAccounts, TheProgramsAccountsOption) {
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/vavuvo_sim/vavuvo-sim");
    if (!QFileInfo::exists(exe)) GTEST_SKIP() << "vavuvo-sim not built";
    {
        QProcess proc;
        proc.start(exe, {"--port", "0", "--accounts", "3"});
        ASSERT_TRUE(proc.waitForStarted(5000));
        const QStringList lines = first_lines(proc, 2).split('\n');
        // Two finished lines split into three parts, the last one empty, hence at least 2.
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("vavuvo-sim listening on 127.0.0.1:")) << lines[0].toStdString();
        EXPECT_EQ(lines[1], "accounts demo1..demo3 (password demo)");
        proc.terminate();
        EXPECT_TRUE(proc.waitForFinished(5000));
    }
    // Both ends of the accepted range. Only the listening line is awaited, because with 0 no
    // accounts line is expected after it.
    for (const char* n : {"0", "200"}) {
        QProcess proc;
        proc.start(exe, {"--port", "0", "--accounts", n});
        ASSERT_TRUE(proc.waitForStarted(5000));
        const QString out = first_lines(proc, 1);
        EXPECT_TRUE(out.startsWith("vavuvo-sim listening on")) << n;
        // A short grace for an accounts line that comes in a later read; running out of time here
        // is no failure.
        proc.waitForReadyRead(200);
        const QString rest = out + QString::fromUtf8(proc.readAllStandardOutput());
        EXPECT_EQ(rest.contains("accounts demo1..demo200"), QByteArray(n) == "200") << rest.toStdString();
        proc.terminate();
        EXPECT_TRUE(proc.waitForFinished(5000));
    }
    // One above the limit, a negative, a word and a fraction. The program must exit by itself with
    // code 2; if it went on listening, the wait would time out.
    for (const char* n : {"201", "-1", "x", "3.5"}) {
        QProcess bad;
        bad.start(exe, {"--port", "0", "--accounts", n});
        ASSERT_TRUE(bad.waitForFinished(5000)) << n;
        EXPECT_EQ(bad.exitCode(), 2) << n;
    }
}

}  // namespace
}  // namespace orvex::sim
