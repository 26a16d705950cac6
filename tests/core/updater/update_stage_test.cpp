/*
 * Builds small zip archives in a temporary folder, unpacks them with stage_update_zip and compares
 * the files, modes and errors that result. The fixture's unpack() passes each archive's own
 * digest, so the digest check succeeds and the later steps are reached; tests of the digest call
 * stage_update_zip themselves. Two helpers turn a thrown error into a value that can be compared.
 * The stage folder lasts for a whole test, so several calls in one test also exercise the wiping
 * of what an earlier call left.
 */
#include "core/updater/update_stage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/crypto.h"
#include "core/errors.h"
#include "core/i18n/source_text.h"
#include "tests/test_support.h"
#include "tests/zip_fixture.h"

namespace orvex {
namespace {

using test::ZipEntry;

QString sha_of(const QString& path) { return QString::fromLatin1(crypto::to_hex(crypto::sha256(test::read_all(path)))); }

// What `f` throws: its Turkish form (what()), or "(digest mismatch)".
std::string error_of(const std::function<void()>& f) {
    // DigestMismatch is itself an OrvexError, so its handler must come first or the general one
    // would take it. Exceptions of other types pass through and fail the test.
    try {
        f();
    } catch (const DigestMismatch&) {
        return "(digest mismatch)";
    } catch (const OrvexError& e) {
        return e.what();
    }
    return "(no error)";
}

// Returns an empty text when nothing was thrown, so callers must check for that before rendering
// it.
SourceText text_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const OrvexError& e) {
        return e.text();
    }
    return {};
}

// Every file below `root`, relative, sorted.
QStringList tree(const QString& root) {
    // Folders are listed as well as files, which is why expected lists hold "a" beside "a/up.txt".
    // Hidden and system entries are included so that stray ones show up.
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, and the expected lists are compared element by element.
    out.sort();
    return out;
}

class UpdateStage : public ::testing::Test {
protected:
    QString zip(const std::vector<ZipEntry>& entries) {
        // The counter gives each archive its own path, so one test can hold several at once.
        const QString p = tmp.filePath(QStringLiteral("update%1.zip").arg(++n));
        EXPECT_TRUE(test::write_zip(p, entries));
        return p;
    }
    // Nested one level below tmp, so that a file escaping upwards by one folder lands in
    // tmp/stage, where a test can find it.
    QString stage() const { return tmp.filePath("stage/files"); }
    // Unpacks an archive checked against its own digest.
    QString unpack(const QString& z, const ExtractLimits& limits = {}, const CancelCheck& cancel = {}) {
        // The digest is read before the call starts, so an archive replaced during the call is
        // still held to the first one's digest.
        return stage_update_zip(z, sha_of(z), stage(), limits, cancel);
    }
    QTemporaryDir tmp;
    int n = 0;
};

TEST_F(UpdateStage, DigestIsCheckedBeforeTheStageIsTouched) {
    const QString z = zip({{"a.txt", "new"}});
    test::write_all(stage() + "/old.txt", "old");
    const QString sha = sha_of(z);

    EXPECT_EQ(error_of([&] { stage_update_zip(z, QString(64, 'b'), stage()); }), "(digest mismatch)");
    // The right digest with a trailing blank is refused: the text is not trimmed before it is
    // compared.
    EXPECT_EQ(error_of([&] { stage_update_zip(z, sha + " ", stage()); }), "(digest mismatch)");
    // The old file is still there, so both refusals came before the wipe. The accepted call below
    // then removes it.
    EXPECT_EQ(tree(stage()), QStringList{"old.txt"});

    EXPECT_EQ(stage_update_zip(z, sha.toUpper(), stage()), stage());
    EXPECT_EQ(tree(stage()), QStringList{"a.txt"});
    EXPECT_EQ(file_sha256_hex(z), sha);
}

// Whatever the caller checked, a digest that is not 64 hex digits never lets
// an archive through unverified.
TEST_F(UpdateStage, DigestThatIsNotSixtyFourHexDigitsIsRefused) {
    const QString z = zip({{"a.txt", "new"}});
    test::write_all(stage() + "/old.txt", "old");
    const QString sha = sha_of(z);
    // Length alone does not decide: a blank plus 63 digits, and 63 digits plus "g", are both 64
    // characters long. The cut digests are true beginnings of the right one, so a comparison of
    // prefixes would wrongly accept them.
    const QString bad[] = {QString(), QStringLiteral(" "), sha.left(63), sha + "0", " " + sha.left(63),
                           sha.left(63) + "g", QString(64, 'z'), sha.left(32)};
    for (const QString& digest : bad) {
        EXPECT_EQ(error_of([&] { stage_update_zip(z, digest, stage()); }), "(digest mismatch)") << digest.toStdString();
        EXPECT_EQ(tree(stage()), QStringList{"old.txt"}) << digest.toStdString();
    }
}

TEST_F(UpdateStage, SourceRootIsTheSingleTopFolder) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        QString root;  // relative to the stage
    };
    // The root moves down only when one folder is all there is at the top. The folder needs no
    // entry of its own, since release/prog implies it. A file beside it, or a lone file, keeps the
    // stage itself as root, and an empty archive is not an error.
    const std::vector<Case> cases = {
        {"one top folder", {{"release/", {}, true}, {"release/prog", "x"}, {"release/lib/a.so", "y"}}, "release"},
        {"folder implied by its files", {{"release/prog", "x"}}, "release"},
        {"one top file", {{"prog", "x"}}, ""},
        {"folder beside a file", {{"release/prog", "x"}, {"readme.txt", "r"}}, ""},
        {"empty archive", {}, ""},
    };
    for (const auto& c : cases) {
        const QString root = unpack(zip(c.entries));
        EXPECT_EQ(root, c.root.isEmpty() ? stage() : stage() + "/" + c.root) << c.what;
    }
}

// The first archive leaves both a folder and a file, and both must go, or files dropped from a
// newer release would stay in the update.
TEST_F(UpdateStage, SecondRunStartsFromAnEmptyStage) {
    unpack(zip({{"one/a.txt", "1"}, {"b.txt", "2"}}));
    unpack(zip({{"c.txt", "3"}}));
    EXPECT_EQ(tree(stage()), QStringList{"c.txt"});
}

TEST_F(UpdateStage, HostileNamesLandInsideTheStage) {
    // Parent steps are dropped, not resolved: a/../../up.txt ends as a/up.txt, not up.txt.
    // Backslashes separate folders, and drive prefixes and leading slashes are removed. The "../"
    // folder entry has no name left and creates nothing.
    const std::vector<ZipEntry> entries = {
        {"../escape.txt", "1"},     {"/abs/root.txt", "2"},   {"C:\\win\\drive.txt", "3"},
        {"a/../../up.txt", "4"},    {"..\\..\\back.txt", "5"}, {"./././dot.txt", "6"},
        {"../", {}, true},          {"d:rel.txt", "7"},       {"sub\\win.txt", "8"},
    };
    unpack(zip(entries));
    EXPECT_EQ(tree(stage()), (QStringList{"a", "a/up.txt", "abs", "abs/root.txt", "back.txt", "dot.txt",
                                          "escape.txt", "rel.txt", "sub", "sub/win.txt", "win", "win/drive.txt"}));
    // Nothing beside the stage.
    EXPECT_EQ(tree(tmp.filePath("stage")).filter(QRegularExpression("^[^f]")), QStringList{});
}

TEST_F(UpdateStage, NameSanitiser) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c.txt", "a/b/c.txt"}, {"../../x", "x"},      {"/etc/passwd", "etc/passwd"},
        {"C:/x/y", "x/y"},          {"C:\\x", "x"},        {"\\\\server\\share\\f", "server/share/f"},
        {"a//b/./c", "a/b/c"},      {"..", ""},            {"./", ""},
        {"dir/", "dir"},            {"ü/名.txt", "ü/名.txt"},
    };
    for (const auto& [raw, want] : cases) EXPECT_EQ(sanitize_entry_name(QByteArray(raw)), QString::fromUtf8(want)) << raw;
    // The explicit length of 5 is needed, because a plain literal would end at the NUL and hand
    // over just "ab".
    EXPECT_THROW(sanitize_entry_name(QByteArray("ab\0cd", 5)), OrvexError);
}

TEST_F(UpdateStage, NulInAnArchiveNameNeverTruncatesOutOfTheStage) {
    const QString z = zip({{"ab_cd.txt", "x"}});
    QByteArray bytes = test::read_all(z);
    // Both names are 9 bytes long, so the offsets in the archive stay valid. A zip stores the name
    // in the local header and again in the central directory, and replace() changes both.
    bytes.replace("ab_cd.txt", QByteArray("ab\0cd.txt", 9));
    test::write_all(z, bytes);
    EXPECT_NO_THROW(unpack(z));
    // Whether the name is cut at the NUL is left open; what counts is that it still begins with
    // "ab" inside the stage.
    for (const QString& f : tree(stage())) EXPECT_TRUE(f.startsWith("ab")) << f.toStdString();
}

TEST_F(UpdateStage, SymlinksBecomePlainFilesAndModesAreCapped) {
    // A symlink entry carries its target as data, which becomes the content of a plain file. The
    // cap only takes bits away: 04777 loses setuid and the write bits of group and others to give
    // 0755, while 0700 is not widened. An entry without a mode gets 0644.
    unpack(zip({{"link", "/etc/passwd", false, true},
                          {"prog", "#!/bin/sh\n", false, false, 04777},
                          {"private", "p", false, false, 0700},
                          {"plain", "q", false, false, 0644},
                          {"nomode", "r"}}));
    const QFileInfo link(stage() + "/link");
    EXPECT_FALSE(link.isSymLink());
    EXPECT_EQ(test::read_all(link.filePath()), "/etc/passwd");
    auto mode = [&](const char* name) {
        // Zeroed first, so a failed stat gives mode 0, which matches no expectation. The 07777
        // mask keeps the setuid bit, so one that survived would be seen.
        struct stat st {};
        ::stat((stage() + "/" + name).toLocal8Bit().constData(), &st);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode("link"), 0644u);
    EXPECT_EQ(mode("prog"), 0755u);
    EXPECT_EQ(mode("private"), 0700u);
    EXPECT_EQ(mode("plain"), 0644u);
    EXPECT_EQ(mode("nomode"), 0644u);

    // A later entry below a symlink entry cannot follow it anywhere.
    EXPECT_NE(error_of([&] { unpack(zip({{"out", "/tmp", false, true}, {"out/x.txt", "x"}})); }),
              "(no error)");
    // The content is compared too, so a different /tmp/x.txt that happens to exist does not fail
    // the test.
    EXPECT_FALSE(QFileInfo::exists("/tmp/x.txt") && test::read_all("/tmp/x.txt") == "x");
}

TEST_F(UpdateStage, CapsAreCountedWhileUnpacking) {
    ExtractLimits small;
    small.max_total_bytes = 1000;
    small.max_entries = 3;
    // One byte over the limit of 1000, counted on the unpacked data.
    EXPECT_EQ(error_of([&] { unpack(zip({{"big", QByteArray(1001, 'z')}}), small); }),
              "güncelleme arşivi açılınca çok fazla veri tutuyor");
    EXPECT_EQ(error_of([&] {
                  unpack(zip({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}), small);
              }),
              "güncelleme arşivinde çok fazla öğe var");
    // Exactly at the limit passes: 500 + 500 = 1000. The total runs across entries and is not
    // taken per entry.
    EXPECT_NO_THROW(unpack(zip({{"a", QByteArray(500, 'a')}, {"b", QByteArray(500, 'b')}}), small));
}

TEST_F(UpdateStage, DamagedOrMissingArchivesFail) {
    const QString z = zip({{"a.txt", QByteArray(100000, 'a')}, {"b.txt", "b"}});
    QByteArray bytes = test::read_all(z);
    // A zip keeps its central directory at the end, so the first half has lost it and the archive
    // cannot be opened.
    test::write_all(tmp.filePath("cut.zip"), bytes.left(bytes.size() / 2));
    EXPECT_NE(error_of([&] { unpack(tmp.filePath("cut.zip")); }), "(no error)");
    EXPECT_NE(error_of([&] { unpack(tmp.filePath("none.zip")); }), "(no error)");
    // A missing archive must be reported as unreadable, not as a wrong digest.
    EXPECT_NE(error_of([&] { stage_update_zip(tmp.filePath("none.zip"), QString(64, 'a'), stage()); }), "(digest mismatch)");
    // A flipped byte inside the packed data fails its check.
    const QString one = zip({{"a.txt", QByteArray(100000, 'a')}});
    QByteArray flipped = test::read_all(one);
    // The local header takes 30 bytes and the name a.txt 5 more, so without an extra field the
    // data begins at offset 35 and byte 37 lies within it. unpack() takes the digest of the
    // altered file, so the failure comes from unpacking and not from the digest.
    flipped[37] = char(flipped[37] ^ 0x5a);
    test::write_all(tmp.filePath("flip.zip"), flipped);
    EXPECT_NE(error_of([&] { unpack(tmp.filePath("flip.zip")); }), "(no error)");
}

// A damaged or refused archive says why in the reader's language; the
// archive library's and the system's words stay as given.
TEST_F(UpdateStage, FailuresShowInTheReadersLanguage) {
    const QString good = zip({{"a.txt", QByteArray(100000, 'a')}, {"b.txt", "b"}});
    const QByteArray bytes = test::read_all(good);
    const QString cut = tmp.filePath("cut.zip");
    test::write_all(cut, bytes.left(bytes.size() / 2));
    const QString one = zip({{"a.txt", QByteArray(100000, 'a')}});
    QByteArray flipped = test::read_all(one);
    flipped[37] = char(flipped[37] ^ 0x5a);
    const QString flip = tmp.filePath("flip.zip");
    test::write_all(flip, flipped);
    const QString none = tmp.filePath("none.zip");
    ExtractLimits small;
    small.max_entries = 1;
    struct Case {
        const char* what;
        std::function<void()> raise;
        QString turkish;  // the start of the Turkish form
        QString english;  // and of the English one
    };
    // Texts ending in ": " are followed by words from the archive library or the system, which can
    // vary, so only the start is compared. The lambdas hold references to the archives above,
    // which must outlive the table.
    const Case cases[] = {
        {"cut archive", [&] { unpack(cut); }, "güncelleme arşivi açılamadı: " + cut + ": ",
         "the update archive could not be opened: " + cut + ": "},
        {"flipped byte", [&] { unpack(flip); }, "a.txt güncelleme arşivinden okunamadı: ",
         "a.txt could not be read from the update archive: "},
        {"missing archive", [&] { stage_update_zip(none, QString(64, 'a'), stage()); }, none + " okunamadı: ",
         none + " could not be read: "},
        {"too many entries", [&] { unpack(good, small); }, "güncelleme arşivinde çok fazla öğe var",
         "the update archive holds too many entries"},
        {"cancelled", [&] { unpack(good, {}, [] { return true; }); }, "güncelleme iptal edildi", "update cancelled"},
        {"NUL in a name", [&] { sanitize_entry_name(QByteArray("a\0b", 3)); },
         "güncelleme arşivindeki bir öğenin adında NUL karakteri var",
         "an entry name in the update archive holds a NUL character"},
        {"digest mismatch", [&] { stage_update_zip(good, QString(64, 'b'), stage()); },
         "Güvenlik hatası: İndirilen paketin SHA-256 imzası uyuşmadı!", "Security error: SHA-256 checksum mismatch!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SourceText t = text_of(c.raise);
        // Stops at a row that threw nothing, since there would be no text to render.
        ASSERT_FALSE(t.is_empty());
        EXPECT_TRUE(render(t, "tr").startsWith(c.turkish)) << render(t, "tr").toStdString();
        EXPECT_TRUE(render(t, "en").startsWith(c.english)) << render(t, "en").toStdString();
        // Only the Turkish and English wording is compared. For the other languages it is enough
        // that a translation exists.
        for (const char* lang : {"en", "ar", "vi", "es"}) EXPECT_TRUE(has_row(t, lang)) << lang;
    }
}

TEST_F(UpdateStage, CancelStopsBetweenEntries) {
    const QString z = zip({{"a", "1"}, {"b", "2"}});
    int asked = 0;
    // The first two questions are answered no and the third yes, so two entries must lead to at
    // least three questions. Cancelling surfaces as an error, not as a normal return.
    EXPECT_EQ(error_of([&] { unpack(z, {}, [&] { return ++asked > 2; }); }), "güncelleme iptal edildi");
}

// The archive unpacked is the file whose digest was read: one put at its
// path after the check (by rename, or written over in place under a new
// name) is never the one unpacked.
TEST_F(UpdateStage, TheArchiveUnpackedIsTheOneChecked) {
    for (const bool by_rename : {true, false}) {
        SCOPED_TRACE(by_rename ? "another archive renamed over it" : "removed and written anew");
        const QString z = zip({{"checked.txt", "the release"}});
        const QString other = zip({{"swapped.txt", "someone else's"}});
        bool swapped = false;
        // The first question after the check comes before the stage is touched.
        const auto swap = [&] {
            if (swapped) return false;
            swapped = true;
            // Both ways put a different file at the same path while the first stays readable
            // through a handle already open. Code that opened the path again after the check would
            // unpack swapped.txt.
            if (by_rename) {
                EXPECT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(z).constData()), 0);
            } else {
                EXPECT_TRUE(QFile::remove(z));
                test::write_all(z, test::read_all(other));
            }
            return false;
        };
        EXPECT_EQ(unpack(z, {}, swap), stage());
        // Without this, a callback that was not asked would let the test pass with no swap made.
        EXPECT_TRUE(swapped);
        EXPECT_EQ(tree(stage()), QStringList{"checked.txt"});
        EXPECT_EQ(test::read_all(stage() + "/checked.txt"), "the release");
    }
}

// A folder the wipe cannot remove (a path deeper than the system allows to
// name) must stop the update instead of mixing old and new files.
TEST_F(UpdateStage, StageThatCannotBeWipedFails) {
    ASSERT_TRUE(QDir().mkpath(stage()));
    int fd = ::open(stage().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const std::string name(200, 'd');
    // Thirty levels of 200 characters plus a slash make about 6030, beyond Linux's path limit of
    // 4096, though each name alone is allowed. The levels are therefore made relative to an open
    // folder, as the full path would be refused.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        // The child is opened before its parent is closed, because the open is relative to the
        // parent. Only one descriptor is carried to the next level.
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    ::close(fd);
    const QString z = zip({{"a.txt", "new"}});
    // The archive itself is sound, so the wipe is the step that fails, and the message names the
    // stage folder.
    EXPECT_EQ(QString::fromStdString(error_of([&] { unpack(z); })), "güncelleme klasörü boşaltılamadı: " + stage());
    // Clears the deep tree before the fixture goes, since rm works down folder by folder and is
    // not stopped by the path's full length.
    QProcess::execute("rm", {"-rf", "--", tmp.filePath("stage")});
}

}  // namespace
}  // namespace orvex
