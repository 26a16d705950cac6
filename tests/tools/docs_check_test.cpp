// The docs against the tree: every page in docs/ is reachable from the
// overview, every repository path a page (or the README) names in backticks
// still exists, and the pages stay short enough to read.
//
// What counts as a path, for a backticked token without blanks (a trailing
// ":12" or ":12–20" line reference dropped; text in fenced blocks is never
// read, those are commands with build outputs):
//  - rooted: it holds a '/' and its first segment is an entry at the tree's
//    root (build folders and .git aside); it must name a file or folder
//    there. A last segment without an extension also matches its
//    header/source pair (`core/theme/theme_colors`);
//  - relative: otherwise, a last segment with a stem and a source extension
//    (.h, .cpp, .md, .cmake) or CMakeLists.txt; some file of the tree must
//    end in it (`dispatch/dispatch_combat.cpp`, `map_images.cpp`).
// In both, '*' and a placeholder such as <tab> stand for any part of one
// segment, and a whole segment in capitals (`fuzz/corpus/T/`) for one name. Anything else (`ws.now()`, `data/settings.json`, a URL) is not a
// repository path.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "tests/test_support.h"

namespace {

// Where each limit comes from: the overview fits on two screens, a page is
// read in one sitting.
constexpr int kOverviewMaxLines = 200;
constexpr int kPageMaxLines = 600;

// Every file and folder below the root, relative, folders with a trailing
// '/'; and every tail of a file's path ("c.h", "b/c.h", "a/b/c.h"), which is
// what a relative name is held against.
struct TreeIndex {
    QStringList entries;
    QSet<QString> entry_set;
    QSet<QString> file_tails;
    QSet<QString> root_entries;
};

bool skipped_at_root(const QString& name) { return name == ".git" || name.startsWith("build"); }

TreeIndex index_tree(const QString& root) {
    TreeIndex tree;
    const QDir dir(root);
    const auto add = [&tree](const QString& rel, bool is_dir) {
        tree.entries << (is_dir ? rel + '/' : rel);
        if (is_dir) return;
        for (qsizetype i = rel.size(); (i = rel.lastIndexOf('/', i - 1)) >= 0;) tree.file_tails.insert(rel.mid(i + 1));
        tree.file_tails.insert(rel);
    };
    for (const QFileInfo& top : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (skipped_at_root(top.fileName())) continue;
        tree.root_entries.insert(top.fileName());
        const bool walk = top.isDir() && !top.isSymLink();
        add(top.fileName(), walk);
        if (!walk) continue;
        QDirIterator it(top.filePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            add(dir.relativeFilePath(it.filePath()), it.fileInfo().isDir());
        }
    }
    tree.entry_set = QSet<QString>(tree.entries.begin(), tree.entries.end());
    return tree;
}

// '*' matches any run of characters within one segment.
bool glob_matches(QStringView pattern, QStringView text) {
    if (pattern.isEmpty()) return text.isEmpty();
    if (pattern.front() == '*') {
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (glob_matches(pattern.mid(1), text.mid(i))) return true;
            if (i < text.size() && text[i] == '/') break;
        }
        return false;
    }
    return !text.isEmpty() && pattern.front() == text.front() && glob_matches(pattern.mid(1), text.mid(1));
}

enum class PathKind { Rooted, Relative };

struct PathClaim {
    PathKind kind;
    QString pattern;
};

std::optional<PathClaim> path_claim(QString token, const QSet<QString>& root_entries) {
    token = token.trimmed();
    static const QRegularExpression blank(R"(\s)");
    static const QRegularExpression line_ref(QString::fromUtf8(R"(:\d+([–-]\d+)?$)"));
    static const QRegularExpression placeholder(R"(<[^<>/]*>)");
    static const QRegularExpression name_segment(R"((^|/)[A-Z][A-Z0-9_]*(?=/|$))");
    static const QRegularExpression source_name(R"(^[A-Za-z0-9_*-]+\.(h|cpp|md|cmake)$)");
    if (token.isEmpty() || token.contains(blank) || token.contains("://")) return std::nullopt;
    token.remove(line_ref);
    token.replace(placeholder, "*");
    token.replace(name_segment, "\\1*");
    const qsizetype slash = token.indexOf('/');
    if (slash > 0 && root_entries.contains(token.left(slash))) return PathClaim{PathKind::Rooted, token};
    // Absolute paths, and build outputs under the tree, are not the tree's.
    if (token.startsWith('/') || (slash > 0 && skipped_at_root(token.left(slash)))) return std::nullopt;
    const QString last = token.section('/', -1);
    if (last == "CMakeLists.txt" || source_name.match(last).hasMatch()) return PathClaim{PathKind::Relative, token};
    return std::nullopt;
}

bool tree_has(const TreeIndex& tree, const PathClaim& claim) {
    QStringList patterns{claim.pattern};
    if (claim.kind == PathKind::Rooted && !claim.pattern.endsWith('/')) {
        patterns << claim.pattern + '/';
        if (!claim.pattern.section('/', -1).contains('.'))
            patterns << claim.pattern + ".h" << claim.pattern + ".cpp";
    }
    for (const QString& p : patterns) {
        const bool rooted = claim.kind == PathKind::Rooted;
        if (!p.contains('*')) {
            if ((rooted ? tree.entry_set : tree.file_tails).contains(p)) return true;
            continue;
        }
        const qsizetype segments = p.count('/') + 1;
        for (const QString& entry : tree.entries) {
            if (rooted ? glob_matches(p, entry)
                       : !entry.endsWith('/') && glob_matches(p, entry.section('/', -segments)))
                return true;
        }
    }
    return false;
}

// One missing path, as "docs/x.md:12: `core/gone.h`".
std::vector<QString> missing_paths(const QString& root, const QStringList& doc_files) {
    const TreeIndex tree = index_tree(root);
    static const QRegularExpression code_span("`([^`]+)`");
    std::vector<QString> out;
    for (const QString& doc : doc_files) {
        const QStringList lines = QString::fromUtf8(orvex::test::read_all(QDir(root).filePath(doc))).split('\n');
        bool in_fence = false;
        for (qsizetype n = 0; n < lines.size(); ++n) {
            if (lines[n].trimmed().startsWith("```")) {
                in_fence = !in_fence;
                continue;
            }
            if (in_fence) continue;
            for (auto it = code_span.globalMatch(lines[n]); it.hasNext();) {
                const QString token = it.next().captured(1);
                const auto claim = path_claim(token, tree.root_entries);
                if (claim && !tree_has(tree, *claim))
                    out.push_back(QString("%1:%2: `%3`").arg(doc).arg(n + 1).arg(token));
            }
        }
    }
    return out;
}

// The pages of docs/ (as "docs/x.md"), the overview first.
QStringList doc_pages(const QString& root) {
    QStringList pages{"docs/architecture.md"};
    for (const QString& name : QDir(QDir(root).filePath("docs")).entryList({"*.md"}, QDir::Files, QDir::Name))
        if (name != "architecture.md") pages << "docs/" + name;
    return pages;
}

// The pages the overview does not link to.
QStringList unlinked_pages(const QString& root) {
    const QString overview = QString::fromUtf8(orvex::test::read_all(QDir(root).filePath("docs/architecture.md")));
    static const QRegularExpression link(R"(\]\(([^()\s#]+\.md)(#[^()\s]*)?\))");
    QSet<QString> linked;
    for (auto it = link.globalMatch(overview); it.hasNext();) linked.insert(it.next().captured(1));
    QStringList out;
    for (const QString& page : doc_pages(root).mid(1))
        if (!linked.contains(page.mid(QString("docs/").size()))) out << page;
    return out;
}

QString joined(const std::vector<QString>& lines) {
    QString out;
    for (const QString& line : lines) out += line + '\n';
    return out;
}

void write_tree(const QString& root, const QStringList& files) {
    for (const QString& f : files) orvex::test::write_all(QDir(root).filePath(f), "x");
}

}  // namespace

TEST(DocsCheck, EveryPageIsLinkedFromTheOverview) {
    const QString root = orvex::test::source_dir();
    ASSERT_TRUE(QFileInfo::exists(QDir(root).filePath("docs/architecture.md"))) << root.toStdString();
    EXPECT_EQ(unlinked_pages(root), QStringList{});
}

TEST(DocsCheck, EveryBacktickedRepositoryPathExists) {
    const QString root = orvex::test::source_dir();
    QStringList docs = doc_pages(root);
    docs << "README.md";
    const auto missing = missing_paths(root, docs);
    EXPECT_TRUE(missing.empty()) << "paths the docs name that the tree does not hold:\n"
                                 << joined(missing).toStdString();
}

TEST(DocsCheck, TheOverviewAndThePagesStayShort) {
    const QString root = orvex::test::source_dir();
    for (const QString& page : doc_pages(root)) {
        const int lines = int(orvex::test::read_all(QDir(root).filePath(page)).count('\n'));
        EXPECT_LE(lines, page == "docs/architecture.md" ? kOverviewMaxLines : kPageMaxLines) << page.toStdString();
    }
}

// The rule itself, on a small tree: what is taken for a path, how globs,
// placeholders and stems resolve, and that a miss names its page and line.
TEST(DocsCheck, PathRuleOnASmallTree) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write_tree(dir.path(), {"core/net/api_routes.h", "core/theme/theme_colors.cpp", "ui/tabs/shop/shop_tab.cpp",
                            "tests/tools/sim_test.cpp", ".ci/run", "CMakeLists.txt", "build/test/core/gone.h",
                            "docs/architecture.md"});

    struct Case {
        const char* token;
        bool reported;
    };
    const Case cases[] = {
        // Rooted paths: files, folders, globs, placeholders, stems, line references.
        {"core/net/api_routes.h", false},
        {"core/net/", false},
        {"core/net", false},
        {"core/net/*_routes.h", false},
        {"ui/tabs/<tab>/", false},
        {"ui/tabs/<tab>/shop_tab.cpp", false},
        {"core/theme/theme_colors", false},
        {"tests/tools/sim_test.cpp:12", false},
        {"tests/tools/sim_test.cpp:12–20", false},
        {".ci/run", false},
        {"tests/T/sim_test.cpp", false},
        {"ui/tabs/NAME/", false},
        {"tests/T/gone_test.cpp", true},
        {"core/net/gone.h", true},
        {"core/nav/", true},
        {"core/theme/theme_rewrite", true},
        {"ui/*/shop_tab.cpp", true},  // '*' stays within one segment
        {"ui/*.cpp", true},
        {"build/test/core/gone.h", false},  // build output: not a repository path
        // Relative names: some file of the tree ends in them.
        {"api_routes.h", false},
        {"net/api_routes.h", false},
        {"shop_*.cpp", false},
        {"<name>_test.cpp", false},
        {"CMakeLists.txt", false},
        {"gone_tab.cpp", true},
        {"tabs/net/api_routes.h", true},
        {"et/api_routes.h", true},  // a whole segment, not a tail of one
        // Not paths at all.
        {"ws.now()", false},
        {"data/settings.json", false},
        {"$XDG_DATA_HOME/orvex/protect.key", false},
        {"/api/v1/auth/login", false},
        {"http://127.0.0.1:8765/core/gone.h", false},
        {".cpp", false},
        {"a b/gone.h", false},
    };
    QStringList page{"# Page", ""};
    std::vector<QString> expected;
    for (const Case& c : cases) {
        page << QString("- `%1`").arg(c.token);
        if (c.reported) expected.push_back(QString("docs/page.md:%1: `%2`").arg(page.size()).arg(c.token));
    }
    // A fenced block is never read.
    page << "```sh" << "`core/net/gone.h`" << "```";
    orvex::test::write_all(dir.filePath("docs/page.md"), page.join('\n').toUtf8());

    EXPECT_EQ(joined(missing_paths(dir.path(), {"docs/page.md"})), joined(expected));
}

TEST(DocsCheck, LinkRuleOnASmallTree) {
    struct Case {
        const char* overview;
        QStringList unlinked;
    };
    const Case cases[] = {
        {"[Core](core.md) and [Shop](tabs-shop.md#shop-tab)", {}},
        {"[Core](core.md)", {"docs/tabs-shop.md"}},
        {"`core.md`, tabs-shop.md, [Core](other/core.md)", {"docs/core.md", "docs/tabs-shop.md"}},
        // A link to a page that is not there yet names nothing missing here.
        {"[Core](core.md) [Shop](tabs-shop.md) [CI](ci.md)", {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        orvex::test::write_all(dir.filePath("docs/architecture.md"), c.overview);
        write_tree(dir.path(), {"docs/core.md", "docs/tabs-shop.md", "docs/notes.txt"});
        EXPECT_EQ(unlinked_pages(dir.path()), c.unlinked) << c.overview;
    }
}
