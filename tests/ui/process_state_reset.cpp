// Process-wide state that windows change and that every test of this
// program must find as it is at start: the interface language with the
// message-box hook a translation pass installs, and the navigation store's
// current zone that a zone report or a world entry sets. ctest runs each
// test in a process of its own; a run of the whole program (shuffled or
// not) puts a test after others, so after every test both go back to how
// the program started.

#include <gtest/gtest.h>

#include "core/i18n/i18n.h"
#include "core/nav/nav_mesh.h"

namespace orvex::test {
namespace {

class ProcessStateReset : public ::testing::EmptyTestEventListener {
    // Runs once the test's fixture is gone, so its windows are closed.
    void OnTestEnd(const ::testing::TestInfo&) override {
        _reset_i18n_for_tests();
        NAV_MESH().clear();
    }
};

// Registered before main runs the tests; the listener list owns it.
[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return true;
}();

}  // namespace
}  // namespace orvex::test
