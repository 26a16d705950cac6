// The reference data store is built once per process, on its first use,
// from whatever the asset reader holds then. Engine tests need it built from
// the engine's tree, so the tree is put in place before the first test of
// this program: whichever test runs first (a shuffled run, a filter), every
// test reads the same tables.

#include <gtest/gtest.h>

#include "tests/bot/engine_game_data.h"

namespace orvex::test {
namespace {

class EngineGameDataEnvironment : public ::testing::Environment {
    void SetUp() override { use_engine_game_data(); }
};

// The framework owns the environment.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new EngineGameDataEnvironment);

}  // namespace
}  // namespace orvex::test
