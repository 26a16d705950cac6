// Shared entry of every test executable: one QApplication (offscreen in
// CI) so widget, timer and signal tests can run in any suite.
#include <QApplication>
#include <gtest/gtest.h>

#include "core/crypto.h"
#include "tests/test_support.h"

namespace {

// The fonts a test sees are the tree's own fontconfig file (tests/fonts/),
// naming only fonts scripts/deps installs: a layout measures the same on
// every machine, whatever else it has installed. ORVEX_TEST_FONTS=second
// picks the second set, under which ctest runs the fit walks again. Set
// before the application reads a font; programs a test starts inherit it.
void use_test_fonts() {
    const bool second = qgetenv("ORVEX_TEST_FONTS") == "second";
    const QString file = orvex::test::source_dir() + QStringLiteral("/tests/fonts/") +
                         (second ? QStringLiteral("second_fonts.conf") : QStringLiteral("deps_fonts.conf"));
    qputenv("FONTCONFIG_FILE", file.toLocal8Bit());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before any worker thread: see crypto::init_library.
    orvex::crypto::init_library();
    use_test_fonts();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
