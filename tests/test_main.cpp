// Shared entry of every test executable: one QApplication (offscreen in
// CI) so widget, timer and signal tests can run in any suite.
#include <QApplication>
#include <gtest/gtest.h>

#include "core/crypto.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before any worker thread: see crypto::init_library.
    orvex::crypto::init_library();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
