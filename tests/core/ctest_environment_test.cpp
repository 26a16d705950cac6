// CTest hands every test the whole environment its suite registers (the
// platform, the sanitizer options and the source folder), so a bare
// `ctest` runs as `./scripts/test` does. CTest starts each discovered test
// with --gtest_also_run_disabled_tests; run without it (by hand) there is
// nothing to check.

#include <gtest/gtest.h>

#include <QByteArray>

TEST(CTestEnvironment, EveryEntryReachesTheTest) {
    if (!GTEST_FLAG_GET(also_run_disabled_tests)) GTEST_SKIP() << "not run by CTest";
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");
    EXPECT_TRUE(qgetenv("ASAN_OPTIONS").contains("abort_on_error=1")) << qgetenv("ASAN_OPTIONS").constData();
    EXPECT_TRUE(qgetenv("UBSAN_OPTIONS").contains("print_stacktrace=1")) << qgetenv("UBSAN_OPTIONS").constData();
    EXPECT_FALSE(qEnvironmentVariableIsEmpty("ORVEX_SOURCE_DIR"));
}
