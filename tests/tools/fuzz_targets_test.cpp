// Every fuzz target fuzz/CMakeLists.txt builds starts from at least two
// seeds in fuzz/corpus/<target>/ and is run exactly once by .ci/run, for at
// least 10 s. A target without seeds spends its run on unparsable input; one
// without a line in .ci/run is never fuzzed by CI.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace orvex {
namespace {

constexpr int kMinSeeds = 2;
constexpr int kMinSeconds = 10;

// The captured name drops the fuzz_ prefix, because the corpus folder and the line in .ci/run both
// use the bare name: add_executable(fuzz_alpha ...) yields "alpha".
std::set<QString> built_targets(const QString& cmake_text) {
    std::set<QString> out;
    // \s* also crosses a newline, so a target whose name stands on the line below add_executable(
    // is still found.
    static const QRegularExpression re(QStringLiteral(R"(add_executable\(\s*fuzz_(\w+))"));
    for (auto it = re.globalMatch(cmake_text); it.hasNext();) out.insert(it.next().captured(1));
    return out;
}

// Target -> the seconds of each of its lines in .ci/run.
std::map<QString, std::vector<QString>> ci_runs(const QString& run_text) {
    // Repeated lines for one target pile up in its vector instead of overwriting each other, which
    // is what lets the caller report a target run twice.
    std::map<QString, std::vector<QString>> out;
    // The ^ and $ anchors work per line because of MultilineOption. A leading '#' stops the match,
    // and so does the shell definition "fuzz_target() {", since a blank must follow the word. The
    // second argument is taken as \S+ rather than digits, so "30s" is reported as a bad duration
    // and not as a missing line.
    static const QRegularExpression re(QStringLiteral(R"(^[ \t]*fuzz_target[ \t]+(\S+)[ \t]+(\S+)[ \t]*$)"),
                                       QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(run_text); it.hasNext();) {
        const auto m = it.next();
        out[m.captured(1)].push_back(m.captured(2));
    }
    return out;
}

// A missing folder lists nothing and counts as 0. Subfolders are not entered, and empty files do
// not count.
int seed_count(const QString& dir) {
    int n = 0;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        if (f.size() > 0) ++n;
    return n;
}

// One line per fault, each naming its target.
std::vector<std::string> fuzz_target_faults(const QString& root) {
    // The order of the faults is fixed, and the tests compare the whole list: targets by name, for
    // each the seeds before the runs, then the runs that match no target.
    std::vector<std::string> faults;
    const auto fault = [&faults](const QString& target, const QString& what) {
        faults.push_back((target + QStringLiteral(": ") + what).toStdString());
    };
    const std::set<QString> targets =
        built_targets(QString::fromUtf8(test::read_all(root + QStringLiteral("/fuzz/CMakeLists.txt"))));
    const auto runs = ci_runs(QString::fromUtf8(test::read_all(root + QStringLiteral("/.ci/run"))));
    // Without this check an empty target set would skip the loop below, and a pattern that no
    // longer matches the CMake file could pass unnoticed.
    if (targets.empty()) fault(QStringLiteral("fuzz/CMakeLists.txt"), QStringLiteral("builds no fuzz_ target"));
    for (const QString& t : targets) {
        const int seeds = seed_count(root + QStringLiteral("/fuzz/corpus/") + t);
        // No continue here: a target short of seeds still has its runs checked, so a new target
        // can get both faults at once.
        if (seeds < kMinSeeds)
            fault(t, QStringLiteral("%1 seed(s) in fuzz/corpus/%2/, at least %3").arg(seeds).arg(t).arg(kMinSeeds));
        const auto r = runs.find(t);
        if (r == runs.end()) {
            fault(t, QStringLiteral("no fuzz_target line in .ci/run"));
            // r is the end iterator here and must not be dereferenced below.
            continue;
        }
        if (r->second.size() > 1) fault(t, QStringLiteral("%1 fuzz_target lines in .ci/run").arg(r->second.size()));
        for (const QString& s : r->second) {
            bool ok = false;
            const int seconds = s.toInt(&ok);
            // toInt clears ok for text such as "30s". Exactly 10 passes, 9 does not.
            if (!ok || seconds < kMinSeconds)
                fault(t, QStringLiteral("runs for '%1' s in .ci/run, at least %2").arg(s).arg(kMinSeconds));
        }
    }
    // The loop above starts from the built targets and cannot see a run left behind by a removed
    // one, so this one goes the other way.
    for (const auto& [t, lines] : runs)
        if (!targets.count(t)) fault(t, QStringLiteral("run by .ci/run but not built by fuzz/CMakeLists.txt"));
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + '\n';
    return out;
}

TEST(FuzzTargets, EveryTargetHasSeedsAndOneRunInCi) {
    const auto faults = fuzz_target_faults(test::source_dir());
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A small tree of two targets, sound until a case breaks one thing in it.
struct Tree {
    QTemporaryDir tmp;
    // The second target breaks its line after the parenthesis and follows a comment, to exercise
    // the pattern in built_targets.
    QString cmake = QStringLiteral(
        "add_executable(fuzz_alpha alpha_fuzz.cpp)\n"
        "# the reader and its helper\n"
        "add_executable(\n  fuzz_beta_page beta_fuzz.cpp ${_x}/beta.cpp)\n");
    // The first line is the shell function's own definition and must not count as a run. beta_page
    // sits exactly on the 10 s minimum, so a change to 9 is enough to fail it.
    QString run = QStringLiteral(
        "fuzz_target() { fuzz_names+=(\"$1\"); }\n"
        "fuzz_target alpha 30\n"
        "  fuzz_target beta_page 10\n");

    // Each target gets exactly kMinSeeds files, so losing or emptying one is already a fault. The
    // two text files are not written here but in faults().
    Tree() {
        for (const char* seed : {"alpha/a.json", "alpha/b.json", "beta_page/a.json", "beta_page/b.json"})
            put(QStringLiteral("fuzz/corpus/") + QString::fromLatin1(seed), "{}");
    }
    void put(const QString& rel, const QByteArray& bytes) { test::write_all(tmp.filePath(rel), bytes); }
    // Writes cmake and run only now, after a case has edited the strings, then checks the tree as
    // the real one is checked.
    std::vector<std::string> faults() {
        put(QStringLiteral("fuzz/CMakeLists.txt"), cmake.toUtf8());
        put(QStringLiteral(".ci/run"), run.toUtf8());
        return fuzz_target_faults(tmp.path());
    }
};

TEST(FuzzTargets, EachFaultNamesItsTarget) {
    struct Case {
        const char* what;
        // Changes one thing in a fresh Tree, either a string member or a seed file on disk.
        std::function<void(Tree&)> breaks;
        // The complete list in order, so an extra fault fails the case as well as a missing one.
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"sound", [](Tree&) {}, {}},
        {"one seed left",
         [](Tree& t) { QFile::remove(t.tmp.filePath(QStringLiteral("fuzz/corpus/beta_page/b.json"))); },
         {"beta_page: 1 seed(s) in fuzz/corpus/beta_page/, at least 2"}},
        {"an empty file is no seed",
         [](Tree& t) { t.put(QStringLiteral("fuzz/corpus/alpha/b.json"), ""); },
         {"alpha: 1 seed(s) in fuzz/corpus/alpha/, at least 2"}},
        {"a new target without a corpus or a run",
         [](Tree& t) { t.cmake += QStringLiteral("add_executable(fuzz_gamma gamma_fuzz.cpp)\n"); },
         {"gamma: 0 seed(s) in fuzz/corpus/gamma/, at least 2", "gamma: no fuzz_target line in .ci/run"}},
        {"a commented-out run",
         [](Tree& t) { t.run.replace(QStringLiteral("fuzz_target alpha"), QStringLiteral("# fuzz_target alpha")); },
         {"alpha: no fuzz_target line in .ci/run"}},
        {"a target run twice",
         [](Tree& t) { t.run += QStringLiteral("fuzz_target alpha 10\n"); },
         {"alpha: 2 fuzz_target lines in .ci/run"}},
        {"too short a run",
         [](Tree& t) { t.run.replace(QStringLiteral("beta_page 10"), QStringLiteral("beta_page 9")); },
         {"beta_page: runs for '9' s in .ci/run, at least 10"}},
        {"seconds that are no number",
         [](Tree& t) { t.run.replace(QStringLiteral("alpha 30"), QStringLiteral("alpha 30s")); },
         {"alpha: runs for '30s' s in .ci/run, at least 10"}},
        {"a run of a target no longer built",
         [](Tree& t) { t.run += QStringLiteral("fuzz_target old_reader 10\n"); },
         {"old_reader: run by .ci/run but not built by fuzz/CMakeLists.txt"}},
        {"no target read at all",
         [](Tree& t) { t.cmake = QStringLiteral("# none\n"); },
         {"fuzz/CMakeLists.txt: builds no fuzz_ target",
          "alpha: run by .ci/run but not built by fuzz/CMakeLists.txt",
          "beta_page: run by .ci/run but not built by fuzz/CMakeLists.txt"}},
    };
    // A new Tree for each case keeps one case's damage out of the next.
    for (const Case& c : cases) {
        Tree tree;
        c.breaks(tree);
        EXPECT_EQ(tree.faults(), c.faults) << c.what;
    }
}

}  // namespace
}  // namespace orvex
