#include <gtest/gtest.h>
#include <zstd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUtf8StringView>
#include <boost/json.hpp>
#include <thread>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/assets/asset_pack_format.h"
#include "core/assets/asset_pack_writer.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::read_all;
using test::write_all;

QByteArray digest_bytes(const crypto::Digest& d) {
    return QByteArray(reinterpret_cast<const char*>(d.data()), qsizetype(d.size()));
}

QByteArray sha(const QByteArray& data) { return digest_bytes(crypto::sha256(data)); }

QByteArray counter(std::uint32_t i) {
    QByteArray c(4, '\0');
    pack::put_u32le(c.data(), i);
    return c;
}

QByteArray zstd_frame(const QByteArray& plain) {
    QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(plain.size()))), Qt::Uninitialized);
    const std::size_t n = ZSTD_compress(out.data(), std::size_t(out.size()), plain.constData(),
                                        std::size_t(plain.size()), 3);
    out.truncate(qsizetype(n));
    return out;
}

QByteArray png_bytes() {
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// Writes a pack by hand: the given stored entry blocks back to back from
// byte 16, then the table of contents `toc_plain` (already a JSON text, or
// any bytes) compressed and enciphered — or taken as is when `raw_toc`.
struct HandPack {
    QByteArray body;  // entry payloads
    QByteArray bytes(const QByteArray& toc_plain, bool raw_toc = false) const {
        const QByteArray key = pack::_derive_master_key();
        QByteArray toc = raw_toc ? toc_plain : pack::_xor_stream(zstd_frame(toc_plain), pack::toc_seed(key));
        QByteArray out = pack::encode_header(pack::HEADER_SIZE + std::uint64_t(body.size()));
        out += body;
        QByteArray len(4, '\0');
        pack::put_u32le(len.data(), std::uint32_t(toc.size()));
        return out + len + toc;
    }
    // Appends an entry as a correct writer would store it; returns its offset.
    std::uint64_t add(const QString& rel, const QByteArray& plain) {
        const std::uint64_t off = pack::HEADER_SIZE + std::uint64_t(body.size());
        if (!plain.isEmpty())
            body += pack::_xor_stream(zstd_frame(plain),
                                      pack::entry_seed(pack::_derive_master_key(), pack::_norm_rel(rel)));
        return off;
    }
};

class AssetPackTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString stage() const { return tmp.filePath("stage"); }
    QString loose() const { return tmp.filePath("bundle"); }
    QString pack_path() const { return tmp.filePath("out/assets.pack"); }
    void stage_file(const QString& rel, const QByteArray& data) { write_all(stage() + "/" + rel, data); }
    void loose_file(const QString& rel, const QByteArray& data) { write_all(loose() + "/" + rel, data); }
    PackBuildResult build(int level = 6) { return build_asset_pack(stage(), pack_path(), level); }
    std::unique_ptr<AssetPack> open() { return std::make_unique<AssetPack>(pack_path(), loose()); }

    // The deciphered, decompressed table of contents of the built pack.
    bj::value read_toc() {
        const QByteArray f = read_all(pack_path());
        const std::uint64_t off = pack::get_u64le(f.constData() + 8);
        const std::uint32_t len = pack::get_u32le(f.constData() + off);
        const QByteArray stored = f.mid(qsizetype(off + 4), qsizetype(len));
        const QByteArray frame = pack::_xor_stream(stored, pack::toc_seed(pack::_derive_master_key()));
        std::uint64_t plain = 0;
        EXPECT_TRUE(pack::frame_content_size(frame, &plain));
        const QByteArray text = pack::decompress_frame(frame, plain);
        return bj::parse(text.toStdString());
    }
};

// ---------------------------------------------------------------- format

TEST(AssetPackFormat, NormRelCases) {
    struct Case {
        QString in, out;
    } cases[] = {
        {u"\\Data\\Zones\\A.bin"_qs, u"data/zones/a.bin"_qs},
        {u"//a///b"_qs, u"a/b"_qs},
        {u"a////b"_qs, u"a/b"_qs},
        {u"/\\x"_qs, u"x"_qs},
        {u"Data/./Portraits/../X.PNG"_qs, u"data/./portraits/../x.png"_qs},
        {u"a/b/"_qs, u"a/b/"_qs},
        {u""_qs, u""_qs},
        {u" A b "_qs, u" a b "_qs},
        {u"ÇİĞ/Ü.json"_qs, QString(u"ÇİĞ/Ü.json"_qs).toLower()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pack::_norm_rel(c.in), c.out) << c.in.toStdString();
        // The UTF-8 form used when the table of contents is loaded agrees.
        std::string utf8 = "prefix";
        pack::append_norm_rel_utf8(utf8, c.in.toStdString());
        EXPECT_EQ(utf8, "prefix" + c.out.toStdString()) << c.in.toStdString();
    }
}

TEST(AssetPackFormat, XorStreamBlocksAndCounter) {
    const QByteArray seed = "seed-bytes";
    EXPECT_TRUE(pack::_xor_stream(QByteArray(), seed).isEmpty());

    struct Case {
        int length;
        std::vector<std::uint32_t> blocks;  // counters whose digests make the keystream
    } cases[] = {{1, {0}}, {32, {0}}, {33, {0, 1}}, {64, {0, 1}}, {257 * 32, {}}};
    for (const auto& c : cases) {
        const QByteArray zeros(c.length, '\0');
        const QByteArray ks = pack::_xor_stream(zeros, seed);  // XOR with zeros = the keystream itself
        ASSERT_EQ(ks.size(), c.length);
        QByteArray expect;
        const int nblocks = (c.length + 31) / 32;
        for (int i = 0; i < nblocks; ++i) expect += sha(seed + counter(std::uint32_t(i)));
        EXPECT_EQ(ks, expect.left(c.length)) << c.length;
    }
    // Counter bytes little-endian: block 256 is SHA-256(seed || 00 01 00 00).
    const QByteArray big = pack::_xor_stream(QByteArray(257 * 32, '\0'), seed);
    EXPECT_EQ(big.mid(256 * 32, 32), sha(seed + QByteArray("\x00\x01\x00\x00", 4)));
    EXPECT_EQ(big.left(32), sha(seed + QByteArray("\x00\x00\x00\x00", 4)));
    EXPECT_EQ(big.mid(32, 32), sha(seed + QByteArray("\x01\x00\x00\x00", 4)));

    const QByteArray data = "some plain data that spans more than one block of keystream";
    const QByteArray enc = pack::_xor_stream(data, seed);
    EXPECT_NE(enc, data);
    EXPECT_EQ(pack::_xor_stream(enc, seed), data);
    // One byte of the path changes the keystream from the first block on.
    const QByteArray other = pack::_xor_stream(data, "seed-bytez");
    EXPECT_NE(enc.left(8), other.left(8));
}

TEST(AssetPackFormat, KeyMaterial) {
    EXPECT_EQ(pack::K_A.size(), 16u);
    EXPECT_EQ(pack::SALT.size(), 29u);
    EXPECT_EQ(pack::K_B.size(), 16u);
    EXPECT_EQ(pack::TOC_SUFFIX.size(), 5u);
    // The suffix can never be the UTF-8 form of a path.
    EXPECT_FALSE(QUtf8StringView(pack::TOC_SUFFIX.data(), qsizetype(pack::TOC_SUFFIX.size())).isValidUtf8());
    const QByteArray km = QByteArray(pack::K_A.data(), 16) + QByteArray(pack::SALT.data(), 29) +
                          QByteArray(pack::K_B.data(), 16);
    EXPECT_EQ(pack::_derive_master_key(), sha(km));
    EXPECT_EQ(pack::_derive_master_key().size(), 32);
    EXPECT_EQ(pack::entry_seed(pack::_derive_master_key(), "a/b"), pack::_derive_master_key() + "a/b");
}

TEST(AssetPackFormat, HeaderAndCodepointOrder) {
    const QByteArray h = pack::encode_header(0x0102030405060708ull);
    ASSERT_EQ(h.size(), 16);
    EXPECT_EQ(h.left(8), QByteArray("ORPK\x01\x00\x00\x00", 8));
    EXPECT_EQ(h.mid(8), QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    const auto d = pack::decode_header(h.constData());
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.toc_offset, 0x0102030405060708ull);

    // Above U+FFFF sorts after U+E000..U+FFFF (UTF-16 order would not).
    const QString astral = QString::fromUcs4(U"\U0001F600");
    EXPECT_TRUE(pack::codepoint_less(QString(QChar(0xFF01)), astral));
    EXPECT_FALSE(pack::codepoint_less(astral, QString(QChar(0xFF01))));
    EXPECT_TRUE(pack::codepoint_less("B", "a"));
    EXPECT_TRUE(pack::codepoint_less("a", "ab"));
}

// ---------------------------------------------------------------- builder

TEST_F(AssetPackTest, EmptyOrMissingStageGivesEmptyPack) {
    for (bool make_dir : {true, false}) {
        if (make_dir) QDir().mkpath(stage());
        else QDir(stage()).removeRecursively();
        const auto r = build();
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.total_raw, 0);
        const QByteArray f = read_all(pack_path());
        EXPECT_EQ(r.pack_size, f.size());
        EXPECT_EQ(pack::get_u64le(f.constData() + 8), 16u);
        EXPECT_EQ(read_toc(), bj::value(bj::object()));
        auto ap = open();
        EXPECT_TRUE(ap->has_pack_file());
        EXPECT_FALSE(ap->is_packed());  // an empty pack reads loose files
    }
}

TEST_F(AssetPackTest, BuilderLayoutOrderAndSizes) {
    stage_file("c.json", "{\"c\": 3}");
    stage_file("B.json", "{\"b\": 2}");
    stage_file("a.json", "");
    stage_file("item10", "ten");
    stage_file("item2", "two");
    stage_file("Aaa/zz.txt", "deep");
    stage_file("Zones/Z1/Heights.bin", QByteArray(5000, 'h'));
    const auto r = build();
    EXPECT_EQ(r.count, 7);
    EXPECT_EQ(r.total_raw, 8 + 8 + 0 + 3 + 3 + 4 + 5000);

    const bj::object toc = read_toc().as_object();
    std::vector<std::string> names;
    for (const auto& m : toc) names.emplace_back(m.key());
    ASSERT_EQ(names.size(), 7u);
    // Root files first in code-point order, then each subdirectory's tree.
    EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 5)),
              (std::vector<std::string>{"B.json", "a.json", "c.json", "item10", "item2"}));
    EXPECT_TRUE(toc.contains("Zones/Z1/Heights.bin"));
    EXPECT_TRUE(toc.contains("Aaa/zz.txt"));

    // Entries back to back from 16; the empty file takes no bytes.
    std::uint64_t expect_off = 16, stored_sum = 0;
    for (const auto& m : toc) {
        const auto& a = m.value().as_array();
        EXPECT_EQ(a.size(), 3u);
        EXPECT_EQ(a[0].to_number<std::uint64_t>(), expect_off) << m.key();
        expect_off += a[1].to_number<std::uint64_t>();
        stored_sum += a[1].to_number<std::uint64_t>();
    }
    EXPECT_EQ(toc.at("a.json").as_array()[1].to_number<int>(), 0);
    EXPECT_EQ(toc.at("a.json").as_array()[2].to_number<int>(), 0);
    const QByteArray f = read_all(pack_path());
    const std::uint64_t toc_off = pack::get_u64le(f.constData() + 8);
    EXPECT_EQ(toc_off, expect_off);
    const std::uint32_t toc_len = pack::get_u32le(f.constData() + toc_off);
    EXPECT_EQ(std::uint64_t(r.pack_size), 16 + stored_sum + 4 + toc_len);
    EXPECT_EQ(r.pack_size, f.size());

    // The seed uses the normalised path; the member name keeps its case.
    const auto& hb = toc.at("Zones/Z1/Heights.bin").as_array();
    const QByteArray stored = f.mid(hb[0].to_number<qsizetype>(), hb[1].to_number<qsizetype>());
    const QByteArray frame =
        pack::_xor_stream(stored, pack::entry_seed(pack::_derive_master_key(), "zones/z1/heights.bin"));
    EXPECT_EQ(pack::decompress_frame(frame, 5000), QByteArray(5000, 'h'));
}

TEST_F(AssetPackTest, CompactTocKeepsNonAsciiAndEscapes) {
    stage_file(u"Çay/şeker \"q\".txt"_qs, "x");
    build();
    const QByteArray f = read_all(pack_path());
    const std::uint64_t off = pack::get_u64le(f.constData() + 8);
    const QByteArray frame = pack::_xor_stream(f.mid(qsizetype(off + 4)), pack::toc_seed(pack::_derive_master_key()));
    std::uint64_t n = 0;
    ASSERT_TRUE(pack::frame_content_size(frame, &n));
    const QByteArray expect =
        QString(u"{\"Çay/şeker \\\"q\\\".txt\":[16,%1,1]}"_qs).arg(qsizetype(off) - 16).toUtf8();
    EXPECT_EQ(pack::decompress_frame(frame, n), expect);
}

TEST_F(AssetPackTest, RebuildTruncatesAndBadLevelLeavesOutputAlone) {
    stage_file("big.bin", QByteArray(100000, 'x') + QByteArray::number(12345));
    build();
    QDir(stage()).removeRecursively();
    stage_file("small.txt", "s");
    const auto r = build();
    EXPECT_EQ(r.pack_size, read_all(pack_path()).size());
    EXPECT_TRUE(open()->exists("small.txt"));
    EXPECT_FALSE(open()->exists("big.bin"));

    const QByteArray before = read_all(pack_path());
    EXPECT_THROW(build(ZSTD_maxCLevel() + 1), OrvexError);
    EXPECT_EQ(read_all(pack_path()), before);
    EXPECT_THROW(build_asset_pack(stage(), tmp.filePath("fresh/never.pack"), 1000), OrvexError);
    EXPECT_FALSE(QFile::exists(tmp.filePath("fresh")));
}

TEST_F(AssetPackTest, FailedBuildKeepsThePreviousPack) {
    stage_file("a.txt", "a");
    build();
    const QByteArray before = read_all(pack_path());
    // A dangling link counts as a file and cannot be read.
    ASSERT_TRUE(QFile::link(tmp.filePath("nowhere"), stage() + "/b.txt"));
    EXPECT_THROW(build(), OrvexError);
    EXPECT_EQ(read_all(pack_path()), before);
    EXPECT_TRUE(open()->exists("a.txt"));
    EXPECT_EQ(QDir(QFileInfo(pack_path()).absolutePath()).entryList(QDir::Files).size(), 1);  // no temporaries

    // Without a previous pack a failed build leaves nothing.
    QFile::remove(pack_path());
    EXPECT_THROW(build(), OrvexError);
    EXPECT_FALSE(QFile::exists(pack_path()));
}

TEST_F(AssetPackTest, LinksToDirectoriesAreSkippedLinksToFilesPacked) {
    stage_file("real/f.txt", "f");
    write_all(tmp.filePath("outside/secret.txt"), "s");
    ASSERT_TRUE(QFile::link(tmp.filePath("outside"), stage() + "/linkdir"));
    ASSERT_TRUE(QFile::link(stage() + "/real/f.txt", stage() + "/linkfile.txt"));
    const auto r = build();
    EXPECT_EQ(r.count, 2);
    auto ap = open();
    EXPECT_EQ(ap->read_bytes("linkfile.txt"), QByteArray("f"));
    EXPECT_FALSE(ap->exists("linkdir"));
}

// ---------------------------------------------------------------- reader

TEST_F(AssetPackTest, PackedLookupsIgnoreCaseAndSlashForms) {
    stage_file("Data/Zones/A.bin", "zone-a");
    stage_file("Data/Items.json", "[1, 2]");
    stage_file("Data/b.txt", "b");
    stage_file("Data/_under", "u");
    stage_file("empty.json", "");
    loose_file("loose_only.txt", "loose");
    build();
    auto ap = open();
    ASSERT_TRUE(ap->is_packed());

    for (const char* p : {"Data/Zones/A.bin", "data/zones/a.bin", "DATA\\ZONES\\A.BIN", "/Data/Zones/A.bin",
                          "Data//Zones///A.bin", "\\\\data/zones\\a.bin"}) {
        EXPECT_TRUE(ap->exists(p)) << p;
        EXPECT_EQ(ap->read_bytes(p), QByteArray("zone-a")) << p;
    }
    EXPECT_TRUE(ap->exists("data"));
    EXPECT_TRUE(ap->exists("Data/Zones"));
    EXPECT_TRUE(ap->exists(""));
    EXPECT_FALSE(ap->exists("Data/"));  // the key keeps the slash
    EXPECT_EQ(ap->read_bytes("Data"), std::nullopt);
    EXPECT_EQ(ap->list_dir("Data/"), (QStringList{"Items.json", "Zones", "_under", "b.txt"}));
    EXPECT_EQ(ap->list_dir(""), (QStringList{"Data", "empty.json"}));
    EXPECT_EQ(ap->list_dir("DATA//zones"), (QStringList{"A.bin"}));
    EXPECT_TRUE(ap->list_dir("Data/b.txt").isEmpty());
    EXPECT_TRUE(ap->list_dir("nothing").isEmpty());

    // Loose files are not consulted while a pack is loaded.
    EXPECT_FALSE(ap->exists("loose_only.txt"));
    EXPECT_EQ(ap->read_bytes("loose_only.txt"), std::nullopt);
    EXPECT_EQ(ap->read_text("missing"), std::nullopt);
    EXPECT_EQ(ap->read_json("missing"), std::nullopt);
    EXPECT_TRUE(ap->load_pixmap("missing").isNull());

    // An empty file.
    EXPECT_EQ(ap->read_bytes("empty.json"), QByteArray());
    EXPECT_EQ(ap->read_text("empty.json"), QString());
    EXPECT_TRUE(ap->load_pixmap("empty.json").isNull());
    EXPECT_THROW(ap->read_json("empty.json"), ConversionError);

    EXPECT_EQ(ap->read_json("data/items.json"), bj::value(bj::array{1, 2}));
}

TEST_F(AssetPackTest, TextDecodingAndImages) {
    stage_file("bad.txt", QByteArray("ok\xff\xfe end \xc3"));
    stage_file("bom.json", QByteArray("\xEF\xBB\xBF{\"a\": 1}"));
    stage_file("bad_text.json", QByteArray("{\"a\": \"x\xff\"}"));
    stage_file("latin.txt", QByteArray("caf\xe9"));
    stage_file("icon.png", png_bytes());
    stage_file("noimage.png", "not an image");
    build();
    std::unique_ptr<AssetPack> packs[] = {open(), std::make_unique<AssetPack>(QString(), stage())};
    for (auto& ap : packs) {
        const auto bad = ap->read_text("bad.txt");
        ASSERT_TRUE(bad);
        EXPECT_TRUE(bad->startsWith("ok"));
        EXPECT_TRUE(bad->contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(bad->contains(" end "));
        EXPECT_TRUE(bad->endsWith(QChar::ReplacementCharacter));

        const auto bom = ap->read_text("bom.json");
        ASSERT_TRUE(bom);
        EXPECT_EQ(bom->at(0), QChar(0xFEFF));
        EXPECT_THROW(ap->read_json("bom.json"), ConversionError);
        // Undecodable bytes in a JSON text read as U+FFFD, as read_text gives them.
        EXPECT_EQ(ap->read_json("bad_text.json"), bj::parse("{\"a\": \"x\uFFFD\"}"));

        EXPECT_EQ(ap->read_text("latin.txt", "latin1"), QString(u"café"_qs));
        EXPECT_THROW(ap->read_text("latin.txt", "no-such-encoding"), OrvexError);

        const QPixmap pm = ap->load_pixmap("icon.png");
        EXPECT_FALSE(pm.isNull());
        EXPECT_EQ(pm.size(), QSize(3, 2));
        EXPECT_EQ(ap->load_image("icon.png").pixelColor(1, 1), QColor(Qt::red));
        EXPECT_TRUE(ap->load_pixmap("noimage.png").isNull());
        EXPECT_TRUE(ap->load_image("noimage.png").isNull());
    }
}

TEST_F(AssetPackTest, DuplicateCasePathsLaterWins) {
    stage_file("Dup.txt", "upper");
    stage_file("dup.txt", "lower");  // later in the walk (code-point order)
    stage_file("x/File.bin", "one");
    build();
    auto ap = open();
    EXPECT_EQ(ap->read_bytes("DUP.TXT"), QByteArray("lower"));
    EXPECT_EQ(ap->list_dir(""), (QStringList{"Dup.txt", "dup.txt", "x"}));
    const auto entries = ap->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "dup.txt");
    EXPECT_EQ(entries[1].name, "x/File.bin");

    // The same through a hand-written table where the earlier member differs.
    HandPack hp;
    const auto o1 = hp.add("A.txt", "first");
    const auto o2 = hp.add("a.txt", "second");
    const QByteArray toc = QString("{\"A.txt\":[%1,%2,5],\"a.txt\":[%3,%4,6]}")
                               .arg(o1).arg(o2 - o1).arg(o2).arg(hp.body.size() + 16 - qsizetype(o2))
                               .toUtf8();
    write_all(pack_path(), hp.bytes(toc));
    EXPECT_EQ(open()->read_bytes("A.TXT"), QByteArray("second"));
}

// Member names other writers may produce: backslashes, trailing or doubled
// separators, directories that come back later, letters whose lower case is
// longer in UTF-8.
TEST_F(AssetPackTest, DirectoryIndexFromUnusualMemberNames) {
    HandPack hp;
    const QByteArray toc = QString(u"{\"Dir\\\\Sub\\\\F.txt\":[16,0,0],\"a/x\":[16,0,0],\"b/y\":[16,0,0],"
                                   u"\"a/z\":[16,0,0],\"c//d/\":[16,0,0],\"İ.txt\":[16,0,0],\"/lead.txt\":[16,0,0]}"_qs)
                               .toUtf8();
    write_all(pack_path(), hp.bytes(toc));
    auto ap = open();
    ASSERT_TRUE(ap->is_packed());
    EXPECT_EQ(ap->list_dir(""), (QStringList{"Dir", "a", "b", "c", "lead.txt", u"İ.txt"_qs}));
    EXPECT_EQ(ap->list_dir("dir"), (QStringList{"Sub"}));
    EXPECT_EQ(ap->list_dir("DIR/SUB"), (QStringList{"F.txt"}));
    EXPECT_TRUE(ap->exists("dir\\sub\\f.TXT"));
    EXPECT_EQ(ap->list_dir("a"), (QStringList{"x", "z"}));
    EXPECT_EQ(ap->list_dir("c"), (QStringList{"d"}));
    EXPECT_TRUE(ap->exists("c/d/"));  // the key keeps its trailing slash
    EXPECT_FALSE(ap->exists("c/d"));  // a file key, not a directory
    EXPECT_TRUE(ap->exists(u"İ.TXT"_qs));
    EXPECT_TRUE(ap->exists("lead.txt"));
    EXPECT_EQ(ap->entries().size(), 7u);
}

TEST_F(AssetPackTest, RoundTripManyKindsOfContent) {
    std::vector<std::pair<QString, QByteArray>> files;
    QByteArray noise;
    std::uint32_t x = 12345;
    for (int i = 0; i < 70000; ++i) {
        x = x * 1664525u + 1013904223u;
        noise.append(char(x >> 24));
    }
    files.push_back({"noise.bin", noise});
    files.push_back({"exact32.bin", QByteArray(32, 'q')});
    files.push_back({"one.bin", "1"});
    files.push_back({u"Ünicode/şğ.json"_qs, "{\"k\": \"değer\"}"});
    files.push_back({"deep/a/b/c/d.txt", "deep"});
    for (const auto& [rel, data] : files) stage_file(rel, data);
    const auto r = build(1);
    EXPECT_EQ(r.count, qint64(files.size()));
    auto ap = open();
    for (const auto& [rel, data] : files) {
        EXPECT_EQ(ap->read_bytes(rel), data) << rel.toStdString();
        EXPECT_EQ(ap->read_bytes(rel.toUpper()), data) << rel.toStdString();
    }
    EXPECT_EQ(ap->list_dir("deep/A/b"), (QStringList{"c"}));
    EXPECT_EQ(ap->list_dir(u"ünicode"_qs), (QStringList{u"şğ.json"_qs}));
}

TEST_F(AssetPackTest, ConcurrentReadersGetTheirOwnContent) {
    for (int i = 0; i < 8; ++i) stage_file(QString("f%1.bin").arg(i), QByteArray(20000 + i * 777, char('a' + i)));
    build();
    auto ap = open();
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int n = 0; n < 40; ++n) {
                const int i = (t * 2 + n) % 8;
                const auto got = ap->read_bytes(QString("f%1.bin").arg(i));
                if (!got || *got != QByteArray(20000 + i * 777, char('a' + i))) ++bad;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
}

// A pack that is not usable behaves exactly like no pack: loose files.
TEST_F(AssetPackTest, UnusablePacksFallBackToLooseFiles) {
    loose_file("only_loose.txt", "from disk");
    HandPack hp;
    const auto off = hp.add("a.txt", "packed");
    const QByteArray good_toc = QString("{\"a.txt\":[%1,%2,6]}").arg(off).arg(hp.body.size()).toUtf8();
    const QByteArray good = hp.bytes(good_toc);

    // A frame header that claims a table of contents beyond the limit.
    QByteArray huge_frame("\x28\xB5\x2F\xFD\xE0", 5);
    QByteArray fcs(8, '\0');
    pack::put_u64le(fcs.data(), pack::TOC_PLAIN_LIMIT + 1);
    huge_frame += fcs + QByteArray("\x01\x00\x00", 3);
    const QByteArray huge = hp.bytes(pack::_xor_stream(huge_frame, pack::toc_seed(pack::_derive_master_key())), true);

    QByteArray wrong_version = good;
    wrong_version[4] = 2;
    QByteArray wrong_magic = good;
    wrong_magic[0] = 'X';
    QByteArray toc_off_past_end = good;
    pack::put_u64le(toc_off_past_end.data() + 8, std::uint64_t(good.size()) + 10);
    QByteArray toc_off_3_before_end = good;
    pack::put_u64le(toc_off_3_before_end.data() + 8, std::uint64_t(good.size()) - 3);
    QByteArray toc_len_past_end = good;
    pack::put_u32le(toc_len_past_end.data() + 16 + hp.body.size(), 1u << 30);
    QByteArray toc_damaged = good;
    toc_damaged[toc_damaged.size() - 3] = char(toc_damaged[toc_damaged.size() - 3] ^ 0x5A);
    toc_damaged[16 + hp.body.size() + 4] = char(toc_damaged[16 + hp.body.size() + 4] ^ 0x01);

    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"short header", good.left(15)},
        {"wrong magic", wrong_magic},
        {"wrong version", wrong_version},
        {"toc offset past the end", toc_off_past_end},
        {"fewer than 4 bytes at the toc offset", toc_off_3_before_end},
        {"toc length past the end", toc_len_past_end},
        {"damaged toc", toc_damaged},
        {"toc not a frame", hp.bytes("garbage!", true)},
        {"toc over the size limit", huge},
        {"toc not JSON", hp.bytes("{\"a.txt\": [16, 1, 1]")},
        {"toc not UTF-8", hp.bytes("{\"a\xff\": [16, 1, 1]}")},
        {"toc top level is an array", hp.bytes("[[16, 1, 1]]")},
        {"member with two elements", hp.bytes("{\"a.txt\": [16, 1]}")},
        {"member with a fraction", hp.bytes("{\"a.txt\": [16, 1.5, 6]}")},
        {"member with a negative", hp.bytes("{\"a.txt\": [-16, 1, 6]}")},
        {"member with a text", hp.bytes("{\"a.txt\": [\"16\", 1, 6]}")},
        {"member not an array", hp.bytes("{\"a.txt\": 16}")},
    };
    for (const auto& c : cases) {
        write_all(pack_path(), c.bytes);
        auto ap = open();
        EXPECT_FALSE(ap->has_pack_file()) << c.what;
        EXPECT_FALSE(ap->is_packed()) << c.what;
        EXPECT_TRUE(ap->pack_path().isEmpty()) << c.what;
        EXPECT_EQ(ap->read_bytes("only_loose.txt"), QByteArray("from disk")) << c.what;
        EXPECT_EQ(ap->read_bytes("a.txt"), std::nullopt) << c.what;
    }
    // The intact pack, for contrast; extra array elements are ignored.
    write_all(pack_path(), hp.bytes(QString("{\"a.txt\":[%1,%2,6,\"extra\"]}").arg(off).arg(hp.body.size()).toUtf8()));
    auto ap = open();
    EXPECT_TRUE(ap->is_packed());
    EXPECT_EQ(ap->read_bytes("a.txt"), QByteArray("packed"));
    EXPECT_EQ(ap->pack_path(), pack_path());
}

// A damaged entry fails only its own read, with DataError, and the pack
// stays usable.
TEST_F(AssetPackTest, DamagedEntriesFailTheirRead) {
    HandPack hp;
    const QByteArray good_plain = "good content";
    const auto og = hp.add("good.txt", good_plain);
    const auto sg = hp.body.size() + 16 - qsizetype(og);
    const QByteArray plain = QByteArray(3000, 'z') + "tail";
    const auto od = hp.add("dmg.txt", plain);
    const auto sd = hp.body.size() + 16 - qsizetype(od);
    const QByteArray body_backup = hp.body;

    auto toc_with = [&](const QString& dmg_value) {
        return QString("{\"good.txt\":[%1,%2,%3],\"dmg.txt\":%4}")
            .arg(og).arg(sg).arg(good_plain.size()).arg(dmg_value).toUtf8();
    };
    QByteArray flipped_header_body = body_backup;
    flipped_header_body[qsizetype(od - 16) + 5] = char(flipped_header_body[qsizetype(od - 16) + 5] ^ 0x40);
    QByteArray truncated_frame_body = body_backup;
    // A frame header recording 2^40 bytes, then one RLE block.
    QByteArray huge_claim("\x28\xB5\x2F\xFD\xE0", 5);
    QByteArray fcs(8, '\0');
    pack::put_u64le(fcs.data(), 1ull << 40);
    huge_claim += fcs + QByteArray("\x03\x00\x10\x00", 4);
    const QByteArray huge_claim_body =
        body_backup.left(qsizetype(od - 16)) +
        pack::_xor_stream(huge_claim, pack::entry_seed(pack::_derive_master_key(), "dmg.txt"));

    struct Case {
        const char* what;
        QByteArray body;
        QString value;
    } cases[] = {
        {"offset past the end", body_backup, QString("[%1,%2,%3]").arg(1u << 20).arg(sd).arg(plain.size())},
        {"stored size past the end", body_backup, QString("[%1,%2,%3]").arg(od).arg(1u << 20).arg(plain.size())},
        {"huge offset (overflow)", body_backup,
         QString("[18446744073709551615,%1,%2]").arg(sd).arg(plain.size())},
        {"plain size larger than the frame's", body_backup,
         QString("[%1,%2,%3]").arg(od).arg(sd).arg(plain.size() + 1)},
        {"plain size smaller than the frame's", body_backup,
         QString("[%1,%2,%3]").arg(od).arg(sd).arg(plain.size() - 1)},
        {"damaged frame header", flipped_header_body, QString("[%1,%2,%3]").arg(od).arg(sd).arg(plain.size())},
        {"frame cut short", truncated_frame_body, QString("[%1,%2,%3]").arg(od).arg(sd - 5).arg(plain.size())},
        {"trailing bytes after the frame", body_backup,
         QString("[%1,%2,%3]").arg(og).arg(sg + 4).arg(good_plain.size())},
        {"not a frame at all", body_backup, QString("[%1,%2,%3]").arg(17).arg(4).arg(99)},
        {"frame claiming a terabyte", huge_claim_body,
         QString("[%1,%2,%3]").arg(od).arg(huge_claim.size()).arg(1ull << 40)},
    };
    for (const auto& c : cases) {
        hp.body = c.body;
        write_all(pack_path(), hp.bytes(toc_with(c.value)));
        auto ap = open();
        ASSERT_TRUE(ap->is_packed()) << c.what;
        EXPECT_THROW(ap->read_bytes("dmg.txt"), DataError) << c.what;
        EXPECT_THROW(ap->read_text("dmg.txt"), DataError) << c.what;
        EXPECT_THROW(ap->read_json("dmg.txt"), DataError) << c.what;
        EXPECT_THROW(ap->load_pixmap("dmg.txt"), DataError) << c.what;
        EXPECT_EQ(ap->read_bytes("good.txt"), good_plain) << c.what;
    }
    // A plain size of 0 is the empty file, whatever the stored bytes.
    hp.body = body_backup;
    write_all(pack_path(), hp.bytes(toc_with(QString("[%1,%2,0]").arg(od).arg(sd))));
    EXPECT_EQ(open()->read_bytes("dmg.txt"), QByteArray());
}

// ---------------------------------------------------------------- loose mode

TEST_F(AssetPackTest, LooseModeReadsBelowTheBundleRoot) {
    loose_file("Data/One.json", "{\"one\": 1}");
    loose_file("Data/b.txt", "b");
    loose_file("Data/.hidden", "h");
    loose_file("Data/Sub/x.bin", "x");
    AssetPack ap(QString(), loose());
    EXPECT_FALSE(ap.is_packed());
    EXPECT_TRUE(ap.exists("Data/One.json"));
    EXPECT_TRUE(ap.exists("Data/Sub"));
    EXPECT_TRUE(ap.exists("Data/./Sub/x.bin"));
    EXPECT_FALSE(ap.exists("data/one.json"));  // the file system decides
    EXPECT_EQ(ap.read_json("Data/One.json"), bj::value(bj::object{{"one", 1}}));
    EXPECT_EQ(ap.read_bytes("Data/Sub"), std::nullopt);
    EXPECT_EQ(ap.read_bytes("Data/none"), std::nullopt);
    EXPECT_EQ(ap.list_dir("Data"), (QStringList{".hidden", "One.json", "Sub", "b.txt"}));
    EXPECT_TRUE(ap.list_dir("Data/b.txt").isEmpty());
    EXPECT_TRUE(ap.list_dir("nowhere").isEmpty());
}

TEST_F(AssetPackTest, LooseModeRefusesPathsLeavingTheRoot) {
    loose_file("inside.txt", "in");
    loose_file("dir/inner.txt", "inner");
    write_all(tmp.filePath("secret.txt"), "secret");
    write_all(tmp.filePath("secretdir/s.txt"), "s");
    ASSERT_TRUE(QFile::link(tmp.filePath("secret.txt"), loose() + "/link_out.txt"));
    ASSERT_TRUE(QFile::link(tmp.filePath("secretdir"), loose() + "/link_out_dir"));
    ASSERT_TRUE(QFile::link(loose() + "/inside.txt", loose() + "/link_in.txt"));
    // A sibling whose name starts with the root's name.
    write_all(tmp.filePath("bundle2/x.txt"), "x");
    AssetPack ap(QString(), loose());

    const QString refused[] = {
        "../secret.txt",
        "dir/../../secret.txt",
        "dir/..",
        "..\\secret.txt",
        "dir\\..\\..\\secret.txt",
        tmp.filePath("secret.txt"),
        loose() + "/inside.txt",  // absolute, even inside
        "/inside.txt",
        "\\inside.txt",
        QString("inside.txt") + QChar(0) + "junk",
        "link_out.txt",
        "link_out_dir",
        "link_out_dir/s.txt",
        "../bundle2/x.txt",
    };
    for (const QString& p : refused) {
        EXPECT_FALSE(ap.exists(p)) << p.toStdString();
        EXPECT_EQ(ap.read_bytes(p), std::nullopt) << p.toStdString();
        EXPECT_EQ(ap.read_text(p), std::nullopt) << p.toStdString();
        EXPECT_TRUE(ap.list_dir(p).isEmpty()) << p.toStdString();
        EXPECT_TRUE(ap.load_image(p).isNull()) << p.toStdString();
    }
    EXPECT_EQ(ap.read_bytes("link_in.txt"), QByteArray("in"));
    EXPECT_EQ(ap.read_bytes("dir/inner.txt"), QByteArray("inner"));
    EXPECT_TRUE(ap.exists(""));
    EXPECT_TRUE(ap.list_dir("").contains("inside.txt"));
}

// ---------------------------------------------------------------- ASSETS

TEST(AssetsInstance, FindsThePackInTheDataDirectory) {
    test::ScopedUserDir user;
    write_all(user.file("ui/loose.txt"), "loose");
    reload_assets();
    AssetPack& loose_mode = ASSETS();
    EXPECT_FALSE(loose_mode.is_packed());
    EXPECT_EQ(loose_mode.read_bytes("ui/loose.txt"), QByteArray("loose"));

    write_all(user.file("stage/tables/items.json"), "[]");
    build_asset_pack(user.file("stage"), get_user_data_path("assets.pack"));
    reload_assets();
    EXPECT_TRUE(ASSETS().is_packed());
    EXPECT_EQ(ASSETS().read_json("tables/items.json"), bj::value(bj::array()));
    EXPECT_EQ(&ASSETS(), &ASSETS());
    // The earlier instance is still alive and unchanged.
    EXPECT_EQ(loose_mode.read_bytes("ui/loose.txt"), QByteArray("loose"));
}

}  // namespace
}  // namespace orvex
