/*
 * Checks the storage that holds a file's bytes and the tree parsed from them, then the pretty
 * writer that hands its text over in pieces, and last the saving of a large JSON file. The storage
 * has to outlive what is read or parsed into it, since its memory goes when it ends. The piecewise
 * writer and the saved file are both measured against the text of dump_pretty.
 */
#include "core/json/scratch_storage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <boost/json.hpp>
#include <cerrno>
#include <string>

#include "core/atomic_file.h"
#include "core/json/json_writer.h"
#include "tests/test_support.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace bj = boost::json;
using namespace orvex;

namespace {

// A document of `n` small records, about 60 bytes of text each.
bj::value records(int n) {
    bj::array a;
    for (int i = 0; i < n; ++i) a.push_back(bj::object{{"name", "record " + std::to_string(i)}, {"v", i}, {"ok", i % 2 == 0}});
    return a;
}

}  // namespace

TEST(ScratchStorage, ReadsAWholeFileOfAnySize) {
    test::ScopedUserDir home;
    const struct {
        const char* label;
        // Bytes with zeros among them need their length given, or the array would end at the first
        // zero.
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"small", "{\"a\": 1}"},
        {"larger than the first block", QByteArray(200 * 1024, 'x')},
        {"not text", QByteArray("\0\xff\0", 3)},
    };
    for (const auto& c : cases) {
        const QString path = home.file(QStringLiteral("f"));
        test::write_all(path, c.bytes);
        json::ScratchStorage scratch;
        QString err;
        const auto got = scratch.read_file(path, 1 << 20, &err);
        // An empty file is a success with size 0, which keeps it apart from the missing file
        // below.
        ASSERT_TRUE(got) << c.label;
        EXPECT_EQ(QByteArray(got->data(), qsizetype(got->size())), c.bytes) << c.label;
        EXPECT_TRUE(err.isEmpty()) << c.label;
    }
    json::ScratchStorage scratch;
    QString err;
    EXPECT_FALSE(scratch.read_file(home.file(QStringLiteral("none")), 1 << 20, &err));
    EXPECT_FALSE(err.isEmpty());
}

#if defined(__linux__)
// The point of the storage: once it ends, the pages it held are the
// system's again (a heap would keep them mapped, and resident).
TEST(ScratchStorage, ItsPagesGoBackToTheSystemWhenItEnds) {
    test::ScopedUserDir home;
    const QString path = home.file(QStringLiteral("big.json"));
    ASSERT_TRUE(write_json_atomic(path, records(20000)));
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    // Addresses are kept as integers, because the memory behind them is gone when they are used.
    std::vector<std::uintptr_t> pages;
    {
        // Declared before the tree, so the tree is destroyed first, while its memory still exists.
        json::ScratchStorage scratch;
        const auto bytes = scratch.read_file(path, qint64(1) << 30, nullptr);
        ASSERT_TRUE(bytes);
        bj::value v = bj::parse(*bytes, scratch.storage());
        ASSERT_EQ(v.as_array().size(), 20000u);
        EXPECT_GE(scratch.held_bytes(), bytes->size());
        // mincore takes only an address at the start of a page, so each is rounded down: with
        // pages of 4096 bytes, 10000 / 4096 * 4096 = 8192.
        pages.push_back(reinterpret_cast<std::uintptr_t>(bytes->data()) / page * page);
        pages.push_back(reinterpret_cast<std::uintptr_t>(v.as_array().back().as_object().at("name").as_string().data()) /
                        page * page);
    }
    for (std::uintptr_t p : pages) {
        unsigned char resident = 0;
        errno = 0;
        EXPECT_EQ(::mincore(reinterpret_cast<void*>(p), page, &resident), -1);
        EXPECT_EQ(errno, ENOMEM) << "the page is still mapped";
    }
}
#endif

TEST(JsonWriter, ThePrettyFormInPiecesIsTheWholeText) {
    const bj::value cases[] = {
        bj::parse(R"({"language":"tr","list":[1,2.5,{"k":"ğ"}],"empty":[],"o":{}})"),
        records(3000),
        bj::object{{"long", std::string(50000, 'y')}, {"after", 1}},
        bj::value(7),
        bj::object{},
    };
    for (const bj::value& v : cases) {
        const std::string whole = json::dump_pretty(v);
        for (const std::size_t piece : {std::size_t(1), std::size_t(1024), std::size_t(16 * 1024)}) {
            std::string joined;
            std::size_t pieces = 0, largest = 0;
            ASSERT_TRUE(json::write_pretty(v, [&](std::string_view s) {
                joined += s;
                ++pieces;
                largest = std::max(largest, s.size());
                return true;
            }, piece));
            EXPECT_EQ(joined, whole) << piece;
            // Small records come in pieces about the size asked for.
            if (v.is_array()) {
                // For a piece of 1024 this asks for more than one piece per 2148 bytes, so a
                // writer handing over everything at once fails. The object with the text of 50000
                // letters is left out of both bounds.
                EXPECT_GT(pieces, whole.size() / (2 * piece + 100)) << piece;
                EXPECT_LT(largest, piece + 200) << piece;
            }
        }
    }
}

TEST(JsonWriter, APieceRefusedEndsTheWriting) {
    int calls = 0;
    // The first two pieces are accepted and the third is refused. A count of exactly 3 shows that
    // nothing, not even a last remainder, is handed over after that.
    EXPECT_FALSE(json::write_pretty(records(3000), [&](std::string_view) { return ++calls < 3; }, 1024));
    EXPECT_EQ(calls, 3);
}

TEST(AtomicFile, AJsonFileOfManyPiecesIsWrittenWhole) {
    test::ScopedUserDir home;
    const QString p = home.file(QStringLiteral("cfg.json"));
    const bj::value v = records(5000);
    ASSERT_TRUE(write_json_atomic(p, v));
    EXPECT_EQ(test::read_all(p), QByteArray::fromStdString(json::dump_pretty(v) + "\n"));
    QString err;
    // The folder of this target does not exist, so the save must fail and say why, and the file
    // saved before must keep its text.
    EXPECT_FALSE(write_json_atomic(home.file(QStringLiteral("missing/dir/f.json")), v, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(test::read_all(p), QByteArray::fromStdString(json::dump_pretty(v) + "\n"));
}
