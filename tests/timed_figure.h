#pragma once

// The wall-clock figures a test holds against a margin. With
// ORVEX_TEST_FIGURES naming a file, each figure is appended to it with its
// test's name, so the margins can be measured again under load (the docs'
// notes on timed bounds in tests); otherwise a figure only passes through.
// Called on any thread of a test program; each line is one append.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvex::test {

// Appends "TEST what: MS ms[ of BOUND]" to the figures file, if one is named.
inline void note_figure(const char* what, qint64 ms, qint64 bound = -1) {
    const char* path = std::getenv("ORVEX_TEST_FIGURES");
    if (!path || !*path) return;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string line = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("(no test)");
    line += std::string(" ") + what + ": " + std::to_string(ms) + " ms";
    if (bound >= 0) line += " of " + std::to_string(bound);
    line += "\n";
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

// A figure held against a margin: noted, and handed back for the check.
inline qint64 timed_figure(const char* what, qint64 ms) {
    note_figure(what, ms);
    return ms;
}

}  // namespace orvex::test
