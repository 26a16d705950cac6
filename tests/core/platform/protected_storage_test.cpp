/*
 * Checks that _dpapi_protect turns bytes into a block tied to a key file in the user's data home,
 * and that _dpapi_unprotect turns it back. The fixture points XDG_DATA_HOME at a scratch folder,
 * and the key path follows the environment at each call, so changing the variable within a test
 * acts as a switch to another user. The first protect call makes the key; unprotecting makes none.
 * The two directions fail differently: protecting throws OrvexError, while unprotecting hands its
 * input back unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <latch>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "core/crypto.h"
#include "core/errors.h"
#include "core/i18n/source_text.h"
#include "core/platform/protected_storage.h"
#include "tests/core/client/rendered_line_check.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

// Points the per-user data home at a scratch folder for one test (every
// test runs in its own process under ctest, so the environment is ours).
class ProtectedStorage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        old_xdg_ = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty value both for an unset variable and for an empty one, so this
        // flag lets TearDown restore the right state.
        had_xdg_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        old_home_ = qgetenv("HOME");
        set_data_home(dir_.filePath("share"));
    }
    void TearDown() override {
        if (had_xdg_)
            qputenv("XDG_DATA_HOME", old_xdg_);
        else
            qunsetenv("XDG_DATA_HOME");
        qputenv("HOME", old_home_);
    }
    void set_data_home(const QString& path) { qputenv("XDG_DATA_HOME", QFile::encodeName(path)); }
    QString key_file() const { return protected_storage_key_path(); }
    // Keeps the permission bits and drops the file type: a regular file's 0100600 becomes 0600. If
    // stat fails, the expectation is recorded and the zeroed struct gives 0.
    static mode_t mode_of(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 07777;
    }

    QTemporaryDir dir_;
    QByteArray old_xdg_, old_home_;
    bool had_xdg_ = false;
};

TEST_F(ProtectedStorage, RoundTripsEveryKindOfBlock) {
    // The length is given because a plain C string would end at the first NUL and leave just "a".
    const QByteArray with_nuls("a\0b\0\0c", 6);
    const struct {
        const char* name;
        QByteArray raw;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte", "x"},
        {"embedded NULs", with_nuls},
        {"UTF-8 JSON", R"({"profiles": [{"name": "Şule", "vavuvo_pass": "p@ss"}]})"},
        {"1 MiB random", crypto::random_bytes(1 << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray enc = _dpapi_protect(c.raw);
        EXPECT_NE(enc, c.raw);
        EXPECT_TRUE(enc.startsWith("\x89OPS\x01"));
        // The block grows by a fixed amount: empty input gives 33 bytes, "x" gives 34.
        EXPECT_EQ(enc.size(), c.raw.size() + 33);  // header 5, nonce 12, tag 16
        // Shorter inputs are left out, since a byte or two of them could turn up in the cipher
        // text by chance.
        if (c.raw.size() >= 8) {
            EXPECT_FALSE(enc.contains(c.raw.left(8)));
        }
        EXPECT_EQ(_dpapi_unprotect(enc), c.raw);
    }
    // A fresh nonce each time: the same bytes never give the same block.
    EXPECT_NE(_dpapi_protect("same"), _dpapi_protect("same"));
}

TEST_F(ProtectedStorage, KeyFileIsPrivateAndReused) {
    EXPECT_EQ(key_file(), dir_.filePath("share/orvex/protect.key"));
    // Asking for the path creates nothing; the file appears with the first protect call below.
    EXPECT_FALSE(QFileInfo::exists(key_file()));
    const QByteArray enc = _dpapi_protect("secret");
    ASSERT_TRUE(QFileInfo::exists(key_file()));
    EXPECT_EQ(mode_of(key_file()), mode_t(0600));
    EXPECT_EQ(mode_of(dir_.filePath("share/orvex")), mode_t(0700));
    EXPECT_EQ(QFileInfo(key_file()).size(), 32);
    const QByteArray key = test::read_all(key_file());
    // No temporary file is left beside the key.
    EXPECT_EQ(QDir(dir_.filePath("share/orvex")).entryList(QDir::Files | QDir::Hidden), QStringList{"protect.key"});

    // Later calls use the same key; a widened mode is narrowed again.
    ASSERT_EQ(::chmod(QFile::encodeName(key_file()).constData(), 0644), 0);
    // One round trip has to be enough to narrow the mode again.
    EXPECT_EQ(_dpapi_unprotect(_dpapi_protect("again")), "again");
    EXPECT_EQ(mode_of(key_file()), mode_t(0600));
    // The mode must be mended on the existing file. A new key would also pass the mode check but
    // would lose the blocks made before.
    EXPECT_EQ(test::read_all(key_file()), key);
    EXPECT_EQ(_dpapi_unprotect(enc), "secret");
}

TEST_F(ProtectedStorage, DataHomeFallsBackToHomeWhenUnsetOrRelative) {
    qputenv("HOME", QFile::encodeName(dir_.filePath("home")));
    // An empty or relative value counts as unset, so both give the folder below HOME.
    for (const char* xdg : {"", "relative/share"}) {
        SCOPED_TRACE(xdg);
        qputenv("XDG_DATA_HOME", xdg);
        EXPECT_EQ(key_file(), dir_.filePath("home/.local/share/orvex/protect.key"));
    }
    qunsetenv("XDG_DATA_HOME");
    // The unset case goes further than the path: it really makes the key there and uses it.
    EXPECT_EQ(_dpapi_unprotect(_dpapi_protect("via home")), "via home");
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath("home/.local/share/orvex/protect.key")));
}

TEST_F(ProtectedStorage, ForeignBytesComeBackUnchanged) {
    const QByteArray header("\x89OPS\x01", 5);
    // At 45 bytes this is long enough to be a block, so the version byte alone sets it apart.
    const QByteArray bad_version = QByteArray("\x89OPS\x02", 5) + QByteArray(40, 'x');
    const struct {
        const char* name;
        QByteArray enc;
    } cases[] = {
        {"empty", QByteArray()},
        {"plain JSON", R"({"profiles": []})"},
        {"short binary", QByteArray("\x00\x01\x02", 3)},
        {"header only", header},
        {"header and one byte short of a block", header + QByteArray(27, '\0')},
        {"header and garbage", header + crypto::random_bytes(64)},
        {"unknown version", bad_version},
    };
    // Without a key every block would come back unchanged anyway; with one, it is the form or the
    // tag that has to turn these away. The short case has 5 + 27 = 32 bytes, one below the
    // smallest block.
    _dpapi_protect("make the key");  // with a key present
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_dpapi_unprotect(c.enc), c.enc);
    }
}

TEST_F(ProtectedStorage, TamperedOrForeignKeyBlocksComeBackUnchanged) {
    // Twelve bytes give a block of 45: magic at 0 to 3, version at 4, nonce at 5 to 16, cipher
    // text at 17 to 28, tag at 29 to 44. The offsets below touch each region, the nonce at both
    // ends.
    const QByteArray enc = _dpapi_protect("the password");
    // Flip one bit in each region: magic, version, nonce, cipher text, tag.
    for (int at : {0, 4, 5, 16, 17, int(enc.size()) - 1}) {
        SCOPED_TRACE(at);
        QByteArray bad = enc;
        bad[at] = char(bad[at] ^ 0x01);
        EXPECT_EQ(_dpapi_unprotect(bad), bad);
    }
    QByteArray truncated = enc.left(enc.size() - 1);
    // With 44 bytes left it still passes for a block by length, so only the tag check can refuse
    // it.
    EXPECT_EQ(_dpapi_unprotect(truncated), truncated);
    QByteArray extended = enc + "x";
    EXPECT_EQ(_dpapi_unprotect(extended), extended);

    // Another user (another key) cannot turn the block back.
    set_data_home(dir_.filePath("other-user"));
    // This has to come before anything is protected in the new home, or the next check could not
    // tell who made the key. The last line repeats it with a different key present.
    EXPECT_EQ(_dpapi_unprotect(enc), enc);
    EXPECT_FALSE(QFileInfo::exists(key_file())) << "unprotecting must not create a key";
    EXPECT_EQ(_dpapi_unprotect(_dpapi_protect("mine")), "mine");
    EXPECT_EQ(_dpapi_unprotect(enc), enc);
}

TEST_F(ProtectedStorage, ProtectFailureIsReportedNeverPlainBytes) {
    // The data home is a regular file: no key folder can be made (this
    // holds for root too, unlike a read-only folder).
    test::write_all(dir_.filePath("blocked"), "file");
    // The key's folder would have to lie beneath a regular file.
    set_data_home(dir_.filePath("blocked"));
    EXPECT_THROW(_dpapi_protect("secret"), OrvexError);
    EXPECT_EQ(test::read_all(dir_.filePath("blocked")), "file");

    // A damaged key file (wrong size) is reported and left as it is: blocks
    // made under the old key may still be recovered by hand.
    set_data_home(dir_.filePath("damaged"));
    test::write_all(key_file(), "short");
    EXPECT_THROW(_dpapi_protect("secret"), OrvexError);
    EXPECT_EQ(test::read_all(key_file()), "short");
    const QByteArray looks_protected = QByteArray("\x89OPS\x01", 5) + QByteArray(40, 'z');
    // Well formed by header and length, so the damaged key comes into play; even then unprotecting
    // returns the input instead of throwing.
    EXPECT_EQ(_dpapi_unprotect(looks_protected), looks_protected);

    // A key "file" that is a folder.
    set_data_home(dir_.filePath("folder"));
    // Makes a folder at the key's own path, not just its parent.
    ASSERT_TRUE(QDir().mkpath(key_file()));
    EXPECT_THROW(_dpapi_protect("secret"), OrvexError);

    // A symbolic link in place of the key is not followed.
    set_data_home(dir_.filePath("link"));
    QDir().mkpath(QFileInfo(key_file()).absolutePath());
    // The target has the size of a good key, so the refusal can only come from the link.
    test::write_all(dir_.filePath("elsewhere.key"), crypto::random_bytes(32));
    ASSERT_TRUE(QFile::link(dir_.filePath("elsewhere.key"), key_file()));
    EXPECT_THROW(_dpapi_protect("secret"), OrvexError);
}

// Why protection failed reaches the manager's notice and the bot start's
// refusal: the reason in the reader's language, paths and the system's
// words as given.
TEST_F(ProtectedStorage, FailuresSayWhyInTheReadersLanguage) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        QString turkish;  // the start of the Turkish form
        QString english;  // and of the English one
    };
    const QString blocked = dir_.filePath("blocked");
    // Builds the path from the folder name, because the table is filled before any setup runs and
    // key_file() would still name the previous home.
    auto key_of = [&](const char* home) { return dir_.filePath(home) + "/orvex/protect.key"; };
    const Case cases[] = {
        {"data home is a file",
         [&] {
             test::write_all(blocked, "file");
             set_data_home(blocked);
         },
         "korumalı depolama kullanılamıyor: " + blocked + "/orvex/protect.key okunamadı: ",
         "protected storage unavailable: " + blocked + "/orvex/protect.key could not be read: "},
        {"damaged key file",
         [&] {
             set_data_home(dir_.filePath("damaged"));
             test::write_all(key_file(), "short");
         },
         "korumalı depolama kullanılamıyor: anahtar dosyası bozuk: " + key_of("damaged"),
         "protected storage unavailable: damaged key file: " + key_of("damaged")},
        {"key is a folder",
         [&] {
             set_data_home(dir_.filePath("folder"));
             QDir().mkpath(key_file());
         },
         "korumalı depolama kullanılamıyor: normal bir dosya değil: " + key_of("folder"),
         "protected storage unavailable: not a regular file: " + key_of("folder")},
        {"key is a link",
         [&] {
             set_data_home(dir_.filePath("link"));
             QDir().mkpath(QFileInfo(key_file()).absolutePath());
             test::write_all(dir_.filePath("elsewhere.key"), crypto::random_bytes(32));
             QFile::link(dir_.filePath("elsewhere.key"), key_file());
         },
         "korumalı depolama kullanılamıyor: " + key_of("link") + " okunamadı: ",
         "protected storage unavailable: " + key_of("link") + " could not be read: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        // Stays empty if nothing is thrown, so the check after the catch also fails on a protect
        // call that wrongly succeeds.
        SourceText why;
        try {
            _dpapi_protect("secret");
        } catch (const OrvexError& e) {
            why = e.text();
        }
        ASSERT_FALSE(why.is_empty());
        // Only the start is compared, since some lines go on with the system's own words.
        EXPECT_TRUE(render(why, "tr").startsWith(c.turkish)) << render(why, "tr").toStdString();
        EXPECT_TRUE(render(why, "en").startsWith(c.english)) << render(why, "en").toStdString();
        // No exact text is expected for these languages, but each needs a row of its own and may
        // not fall back to Turkish wording.
        for (const char* lang : {"ar", "vi", "es"}) {
            EXPECT_TRUE(has_row(why, lang)) << lang;
            EXPECT_FALSE(test::has_turkish_letter(render(why, lang))) << lang << ": " << render(why, lang).toStdString();
        }
    }
}

TEST_F(ProtectedStorage, ConcurrentFirstUseAgreesOnOneKey) {
    constexpr int N = 8;
    // Sized before the threads start, so each writes its own element, nothing is moved and no lock
    // is needed.
    std::vector<QByteArray> blocks(N);
    std::vector<std::thread> threads;
    // Holds the threads back until all 8 have arrived, so that their first calls meet while no key
    // exists.
    std::latch start(N);
    for (int i = 0; i < N; ++i) {
        // The index is captured by value because the loop changes i while the threads run.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            blocks[size_t(i)] = _dpapi_protect(QByteArray::number(i));
        });
    }
    for (auto& t : threads) t.join();
    // Had two threads settled on different keys, the block made under the lost one would come back
    // unchanged instead of as its number.
    for (int i = 0; i < N; ++i) EXPECT_EQ(_dpapi_unprotect(blocks[size_t(i)]), QByteArray::number(i)) << i;
    // Hidden files are counted too, so a temporary file left by a thread that lost the race would
    // show.
    EXPECT_EQ(QDir(QFileInfo(key_file()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

}  // namespace
}  // namespace orvex
