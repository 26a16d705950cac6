// Replays the navigation fuzz seeds and every input the fuzzer once found a
// fault with (fuzz/regressions/nav/) through the fuzz target's harness,
// under this build's sanitizers; the seeds match what the generator writes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fuzz/nav_harness.h"
#include "tests/test_support.h"
#include "tools/datagen/nav_seeds.h"

namespace orvex {
namespace {

int replay_dir(const QString& rel) {
    QDir dir(test::source_dir() + QLatin1Char('/') + rel);
    int n = 0;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const QByteArray bytes = test::read_all(dir.filePath(name));
        SCOPED_TRACE(name.toStdString());
        testing::internal::CaptureStdout();
        fuzz::run_nav_input(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        testing::internal::GetCapturedStdout();
        ++n;
    }
    return n;
}

TEST(NavCorpus, EverySeedRunsAndMatchesTheGenerator) {
    const auto seeds = datagen::nav_fuzz_seeds();
    for (const auto& [name, bytes] : seeds) {
        EXPECT_LE(bytes.size(), 16 * 1024) << name.toStdString();
        EXPECT_EQ(test::read_all(test::source_dir() + QStringLiteral("/fuzz/corpus/nav/") + name), bytes) << name.toStdString();
    }
    EXPECT_EQ(replay_dir(QStringLiteral("fuzz/corpus/nav")), int(seeds.size()));
}

TEST(NavCorpus, EveryFormerFindingRuns) { EXPECT_GE(replay_dir(QStringLiteral("fuzz/regressions/nav")), 2); }

TEST(NavCorpus, InputFraming) {
    const auto f = fuzz::split_nav_input(std::string_view("\x02\x03\x00" "abc" "\xff\xff" "rest", 12));
    EXPECT_EQ(f.choice, 2);
    EXPECT_EQ(f.heights, QByteArray("abc"));
    EXPECT_FALSE(f.move);
    EXPECT_EQ(f.nav, QByteArray("rest"));
    EXPECT_EQ(fuzz::split_nav_input({}).choice, 3);
}

}  // namespace
}  // namespace orvex
