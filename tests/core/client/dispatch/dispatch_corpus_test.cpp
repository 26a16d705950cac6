// Replays the dispatcher's fuzz seeds and every input that once found a
// fault (fuzz/regressions/dispatcher/) through the same harness as the fuzz
// target, under this build's sanitizers, and checks the harness's
// invariants after every message: bounded lists, the party index, the log
// line cap and one line per log line, positions within the world bound,
// JSON-only sent frames.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fuzz/dispatcher_harness.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

int replay_dir(const QString& rel) {
    QDir dir(test::source_dir() + QLatin1Char('/') + rel);
    int n = 0;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        std::string broken;
        fuzz::run_dispatcher_input(std::string_view(bytes.constData(), std::size_t(bytes.size())), &broken);
        EXPECT_EQ(broken, "") << name.toStdString();
        ++n;
    }
    return n;
}

TEST(DispatchCorpus, EverySeedRuns) { EXPECT_GE(replay_dir(QStringLiteral("fuzz/corpus/dispatcher")), 200); }

TEST(DispatchCorpus, EveryFormerFindingRuns) { EXPECT_GE(replay_dir(QStringLiteral("fuzz/regressions/dispatcher")), 4); }

// The invariants themselves: each check sees what it is meant to see.
TEST(DispatchCorpus, TheInvariantsCatchWhatTheyCheck) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"));
    EXPECT_EQ(fuzz::broken_bound(ws), "");
    EXPECT_EQ(fuzz::broken_party_index(ws), "");
    ws.party_data["members"] = boost::json::array{boost::json::object{{"charId", "7"}}};  // written by hand
    EXPECT_NE(fuzz::broken_party_index(ws), "");
    for (int i = 0; i < 60; ++i) ws.guild_invites.push_back(i);  // past the bound by hand
    EXPECT_NE(fuzz::broken_bound(ws), "");
    EXPECT_EQ(fuzz::broken_log_line(QString(VavUvoWsClient::MAX_LOG_LINE, QLatin1Char('x'))), "");
    EXPECT_NE(fuzz::broken_log_line(QString(VavUvoWsClient::MAX_LOG_LINE + 1, QLatin1Char('x'))), "");
    EXPECT_NE(fuzz::broken_log_line(QStringLiteral("[+] a\n[!] b")), "");
    EXPECT_NE(fuzz::broken_log_line(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), "");
    EXPECT_EQ(fuzz::broken_world(ws), "");
    ws.stats.position.x = 1e308;  // written by hand
    EXPECT_NE(fuzz::broken_world(ws), "");
    ws.stats.position.x = 0;
    Entity far;
    far.entity_id = 5;
    far.motion = Motion{.fx = 0, .fz = 0, .tx = -1e7, .tz = 0, .speed = 1, .t0 = 0};
    ws.entities.insert_or_assign(far);
    EXPECT_NE(fuzz::broken_world(ws), "");
    ws.entities.clear();
    ws._return_channel_until = ws.now() + 1e12;
    EXPECT_NE(fuzz::broken_world(ws), "");
    EXPECT_EQ(fuzz::broken_frame("a", boost::json::value(boost::json::object{{"x", 1.5}})), "");
    EXPECT_EQ(fuzz::broken_frame("a", boost::json::value(boost::json::parse("1e999"))), "");  // written as null
}

}  // namespace
}  // namespace orvex
