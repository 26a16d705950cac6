/*
 * Runs ProfileStore against real files in a temporary folder: Base64 text around a protected JSON
 * list of profiles. A test writes the bytes, calls load(), looks at profiles(), last_load() and
 * the reported lines, then often changes the list, calls save() and reads the file again, directly
 * or through a second store. Order matters, because load() only notes that a file is damaged and
 * the first save() after it sets that file aside. Reported lines are gathered in Turkish and
 * English side by side, so the wording is checked in both.
 */
#include "manager/profile_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/json/json_read.h"
#include "core/platform/protected_storage.h"
#include "tests/lock_holder_child.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::read_all;
using test::write_all;

// Gives each test its own key home and folder. The members are built in the order they are
// declared, and path is made from dir, so dir has to stay above it.
class ProfileStoreTest : public ::testing::Test {
protected:
    // Holds the key that protection works with; keys.use() switches to another identity, which
    // lets a test make a block that the store cannot open.
    test::ScopedDataHome keys;
    QTemporaryDir dir;
    // The "data" folder does not exist at first. Tests that place a file create it themselves; the
    // others leave that to save().
    QString path = dir.filePath(QStringLiteral("data/manager_profiles.dat"));
    QStringList lines;
    QStringList english;  // the same lines as an English user reads them

    // The store's callback writes into this fixture, so the store must not outlive it. Every store
    // of a test appends to the same two lists, which is why loops over cases clear them before
    // each load.
    ProfileStore make() {
        return ProfileStore(path, [this](const ManagerLine& l) {
            lines << l.turkish();
            english << l.text(QStringLiteral("en"));
        });
    }
    // Puts any JSON, valid or not, into the file in the form the store reads: protected first,
    // then Base64. The folder comes first, as the write needs it.
    void write_protected(const QByteArray& json) {
        QDir().mkpath(QFileInfo(path).path());
        write_all(path, _dpapi_protect(json).toBase64());
    }
    // The JSON text inside the file as it stands.
    QByteArray inner() const { return _dpapi_unprotect(QByteArray::fromBase64(read_all(path))); }
    // Hidden files are listed too, so a temporary file left behind would show up. Sorting by name
    // puts manager_profiles.dat before its ".bad-" copy, and the tests rely on this when they take
    // files[1] as the copy.
    QStringList data_files() const {
        return QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// A list of one complete profile. It has a usable uid, so loading it assigns nothing and does not
// lead to a save of its own.
const char* const ONE = R"([{"name": "Ali", "vavuvo_user": "ali", "vavuvo_pass": "pw", "uid": "aaaaaaaaaa"}])";

// The entry added before the load must survive it: a missing file is no error and does not empty
// the list.
TEST_F(ProfileStoreTest, MissingFileLeavesTheListAndWritesNothing) {
    ProfileStore s = make();
    s.profiles().push_back(BotProfile::make("x", "y", "z"));
    s.load();
    EXPECT_EQ(s.profiles().size(), 1u);
    EXPECT_FALSE(s.last_load().file_found);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ProfileStoreTest, ReadableForms) {
    const QByteArray blob = _dpapi_protect(ONE).toBase64();
    QByteArray broken;
    // Breaks up the Base64 after every tenth character, in turn with a blank and a line break: i =
    // 9 adds a blank, i = 19 a CR LF.
    for (int i = 0; i < blob.size(); ++i) {
        broken.append(blob[i]);
        if (i % 10 == 9) broken.append(i % 20 == 19 ? "\r\n" : " ");
    }
    struct Case {
        const char* what;
        QByteArray bytes;
        int count;
    };
    // ONE + 1 skips the opening bracket of ONE, so the mixed prefix runs straight on into its
    // object and the text is one list of five elements. The four that are not objects are dropped
    // without a line, and an empty file is an empty list, not a damaged one.
    const Case cases[] = {
        {"empty file", "", 0},
        {"line breaks and blanks", broken + "\n", 1},
        {"plain JSON without protection", QByteArray(ONE).toBase64(), 1},
        {"mixed array", (QByteArray(R"([1, "x", [2], null, )") + (ONE + 1)).toBase64(), 1},
    };
    for (const Case& c : cases) {
        lines.clear();
        QDir().mkpath(QFileInfo(path).path());
        write_all(path, c.bytes);
        ProfileStore s = make();
        s.load();
        EXPECT_EQ(int(s.profiles().size()), c.count) << c.what;
        EXPECT_FALSE(s.last_load().damaged) << c.what;
        EXPECT_TRUE(lines.isEmpty()) << c.what << ": " << lines.join('|').toStdString();
        // EXPECT lets the test go on after a wrong count, so the list is checked again before its
        // first element is read.
        if (c.count && !s.profiles().empty()) { EXPECT_EQ(s.profiles()[0].name, "Ali") << c.what; }
    }
}

TEST_F(ProfileStoreTest, PlainJsonIsWrittenProtectedByTheNextSave) {
    QDir().mkpath(QFileInfo(path).path());
    write_all(path, QByteArray(ONE).toBase64());
    ProfileStore s = make();
    s.load();
    ASSERT_EQ(s.profiles().size(), 1u);
    ASSERT_TRUE(s.save());
    const QByteArray blob = QByteArray::fromBase64(read_all(path));
    // Unprotecting has to change the bytes, and the key name must not be readable in them;
    // together this tells a protected block from mere Base64 around the JSON.
    EXPECT_NE(blob, _dpapi_unprotect(blob));
    EXPECT_FALSE(blob.contains("vavuvo_pass"));
}

TEST_F(ProfileStoreTest, DamagedFilesLoadEmptyWithOneLineAndAreSetAsideBeforeTheFirstSave) {
    QByteArray foreign;
    {
        // The block is made under another identity, then the key goes back to "me" before any
        // store loads it, so the block is whole but cannot be opened.
        keys.use(QStringLiteral("someone-else"));
        foreign = _dpapi_protect(ONE).toBase64();
        keys.use(QStringLiteral("me"));
    }
    QByteArray tampered = _dpapi_protect(ONE);
    // Flips a single bit near the end. The length and the Base64 stay valid, so the fault can only
    // come to light when the block is opened.
    tampered[tampered.size() - 3] = char(tampered[tampered.size() - 3] ^ 0x40);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* english_reason;  // how the line names the fault in English
    };
    // The cases fail at successive stages. Five characters, or a pad after a full group of four,
    // are no valid Base64. A block that does not open shares its reason with bytes that are not
    // UTF-8 or not JSON. Valid JSON whose top value is no array is "not a list", null included.
    const Case cases[] = {
        {"not base64", "abcde", "(not Base64)"},
        {"wrong padding", "YWJj=", "(not Base64)"},
        {"another user's block", foreign, "(not UTF-8 JSON: "},
        {"a damaged block", tampered.toBase64(), "(not UTF-8 JSON: "},
        {"not UTF-8", _dpapi_protect("[\"\xff\"]").toBase64(), "(not UTF-8 JSON: "},
        {"not JSON", _dpapi_protect("[{").toBase64(), "(not UTF-8 JSON: "},
        {"byte-order mark", _dpapi_protect("\xEF\xBB\xBF[]").toBase64(), "(not UTF-8 JSON: "},
        {"an object", _dpapi_protect("{}").toBase64(), "(not a list)"},
        {"a text", _dpapi_protect("\"x\"").toBase64(), "(not a list)"},
        {"a number", _dpapi_protect("3").toBase64(), "(not a list)"},
        {"null", _dpapi_protect("null").toBase64(), "(not a list)"},
    };
    for (const Case& c : cases) {
        // Starts each case in a fresh folder; a copy left by the case before would spoil the count
        // of exactly two files.
        QDir(QFileInfo(path).path()).removeRecursively();
        QDir().mkpath(QFileInfo(path).path());
        write_all(path, c.bytes);
        lines.clear();
        english.clear();
        ProfileStore s = make();
        s.load();
        EXPECT_TRUE(s.profiles().empty()) << c.what;
        EXPECT_TRUE(s.last_load().damaged) << c.what;
        ASSERT_EQ(lines.size(), 1) << c.what;
        EXPECT_TRUE(lines[0].startsWith("! Profil dosyası okunamadı (")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith("); ilk kayıtta yedeklenecek.")) << lines[0].toStdString();
        // The reason is the user's language too, not only the line around it.
        ASSERT_EQ(english.size(), 1) << c.what;
        // Only the start is compared, since the reasons ending in a colon go on with details of
        // the fault.
        EXPECT_TRUE(english[0].startsWith(QStringLiteral("! The profile file could not be read ") + c.english_reason))
            << english[0].toStdString();
        // The load leaves the file alone; the first save copies it aside.
        EXPECT_EQ(read_all(path), c.bytes) << c.what;
        s.profiles().push_back(BotProfile::make("n", "u", "p"));
        // The first save does two things in order: it copies the damaged file, then writes the new
        // one, so the folder holds both.
        ASSERT_TRUE(s.save()) << c.what;
        const QStringList files = data_files();
        ASSERT_EQ(files.size(), 2) << c.what << files.join(',').toStdString();
        EXPECT_TRUE(files[1].startsWith("manager_profiles.dat.bad-")) << files[1].toStdString();
        EXPECT_EQ(read_all(QFileInfo(path).path() + "/" + files[1]), c.bytes) << c.what;
        // The copy's line, in the user's language too.
        const QString copy = QFileInfo(path).path() + "/" + files[1];
        ASSERT_EQ(lines.size(), 2) << c.what;
        EXPECT_EQ(lines[1], QStringLiteral("! Bozuk profil dosyası yedeklendi: ") + copy);
        EXPECT_EQ(english[1], QStringLiteral("! The damaged profile file was set aside: ") + copy);
        // Only once: the next save replaces the file it wrote itself.
        ASSERT_TRUE(s.save());
        EXPECT_EQ(data_files().size(), 2) << c.what;
    }
}

// B has no account, and C's password is false instead of a text, which is reported as missing just
// the same. D only has wrong types in optional fields, so it stays: the group 7 becomes empty and
// auto_restart 0 reads as false.
TEST_F(ProfileStoreTest, OneBadProfileCostsOnlyItself) {
    write_protected(R"([{"name": "A", "vavuvo_user": "a", "vavuvo_pass": "1", "uid": "u1"},
        {"name": "B", "vavuvo_pass": "2", "uid": "u2"},
        {"name": "C", "vavuvo_user": "c", "vavuvo_pass": false, "uid": "u3"},
        {"name": "D", "vavuvo_user": "d", "vavuvo_pass": "4", "uid": "u4", "group": 7, "auto_restart": 0}])");
    ProfileStore s = make();
    s.load();
    ASSERT_EQ(s.profiles().size(), 2u);
    EXPECT_EQ(s.profiles()[0].name, "A");
    EXPECT_EQ(s.profiles()[1].name, "D");
    EXPECT_TRUE(s.profiles()[1].group.isEmpty());
    EXPECT_FALSE(s.profiles()[1].auto_restart);
    // Lines count profiles from 1 by their place in the file, so B at index 1 is "Profil 2".
    EXPECT_EQ(lines, (QStringList{"! Profil 2 okunamadı: vavuvo_user eksik.", "! Profil 3 okunamadı: vavuvo_pass eksik."}));
    EXPECT_EQ(s.last_load().skipped, 2);
    // Nothing was assigned, so nothing was written.
    EXPECT_FALSE(s.last_load().saved_after_load);
}

// A has no uid, B an empty one, C one that is not safe and E repeats D's, so four of the five get
// a new one.
TEST_F(ProfileStoreTest, AssignedIdentitiesAreSavedOnceRightAfterTheLoad) {
    write_protected(R"([{"name": "A", "vavuvo_user": "a", "vavuvo_pass": "1"},
        {"name": "B", "vavuvo_user": "b", "vavuvo_pass": "2", "uid": ""},
        {"name": "C", "vavuvo_user": "c", "vavuvo_pass": "3", "uid": "../x"},
        {"name": "D", "vavuvo_user": "d", "vavuvo_pass": "4", "uid": "same"},
        {"name": "E", "vavuvo_user": "e", "vavuvo_pass": "5", "uid": "same", "extra": true}])");
    ProfileStore s = make();
    s.load();
    ASSERT_EQ(s.profiles().size(), 5u);
    EXPECT_EQ(s.last_load().uids_assigned, 4);
    EXPECT_TRUE(s.last_load().saved_after_load);
    EXPECT_EQ(s.profiles()[3].uid, "same");  // the first of two keeps it
    std::set<QString> uids;
    for (const BotProfile& p : s.profiles()) {
        EXPECT_TRUE(is_safe_uid(p.uid)) << p.uid.toStdString();
        uids.insert(p.uid);
    }
    // Five different values show that the new identities clash neither with each other nor with
    // "same".
    EXPECT_EQ(uids.size(), 5u);
    // The file now holds these identities: the next start finds the same.
    ProfileStore again = make();
    again.load();
    EXPECT_EQ(again.profiles(), s.profiles());
    EXPECT_FALSE(again.last_load().saved_after_load);
    EXPECT_FALSE(inner().contains("extra"));  // unknown keys go with the save
    // Compared by address: find() points into the store's own list and does not return a copy. An
    // unknown uid gives a null pointer.
    EXPECT_EQ(again.find("same"), &again.profiles()[3]);
    EXPECT_EQ(again.find("nope"), nullptr);
}

TEST_F(ProfileStoreTest, ExactLayoutOfTheFile) {
    ProfileStore s = make();
    // The folder does not exist yet, so this also shows that save() creates it. An empty list is
    // still written, as "[]".
    ASSERT_TRUE(s.save());
    EXPECT_EQ(inner(), "[]");
    BotProfile p = BotProfile::make(QStringLiteral("Çağrı"), QStringLiteral("u"), QStringLiteral("p w"));
    p.uid = QStringLiteral("0123456789");
    p.note = QStringLiteral("ş\"");
    s.profiles() = {p, p};
    // The uids must differ: a repeated one would be replaced by the load at the end, and the lists
    // would no longer be equal.
    s.profiles()[1].uid = QStringLiteral("abcdefabcd");
    ASSERT_TRUE(s.save());
    // Fixes the order of the keys and the blank after each colon and comma. Letters beyond ASCII
    // are written as they are, and only the quote in the note is escaped.
    const QByteArray one = R"({"name": "Çağrı", "vavuvo_user": "u", "vavuvo_pass": "p w", "char_name": "", )"
                           R"("group": "", "auto_login": true, "auto_start": true, "auto_restart": true, )"
                           R"("start_minimized": false, "note": "ş\"", "uid": ")";
    EXPECT_EQ(QString::fromUtf8(inner()),
              QString::fromUtf8("[" + one + "0123456789\"}, " + one + "abcdefabcd\"}]"));
    const QByteArray raw = read_all(path);
    EXPECT_FALSE(raw.contains('\n'));
    EXPECT_FALSE(raw.contains('\r'));
    // Decoding and encoding again must give the same bytes, which rules out stray characters and
    // missing padding that a lenient decoder would skip.
    EXPECT_EQ(raw, QByteArray::fromBase64(raw).toBase64());
    // Atomic: only the file itself is left in the folder.
    EXPECT_EQ(data_files(), QStringList{"manager_profiles.dat"});
    ProfileStore back = make();
    back.load();
    EXPECT_EQ(back.profiles(), s.profiles());
}

TEST_F(ProfileStoreTest, FailedSavesReturnFalseAndKeepTheFile) {
    write_protected(ONE);
    ProfileStore s = make();
    s.load();
    const QByteArray before = read_all(path);
    s.profiles().push_back(BotProfile::make("n", "u", "p"));

    // No usable key: protection refuses, nothing is written.
    const QString key_home = dir.filePath("not-a-folder");
    write_all(key_home, "x");
    // The data home now points at a plain file, so no key can be read or created below it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(key_home));
    ManagerLine error;
    EXPECT_FALSE(s.save(&error));
    EXPECT_FALSE(error.is_empty());
    // Back to a usable key, so that the failures further down come from the paths and not from the
    // protection.
    keys.use(QStringLiteral("me"));
    EXPECT_EQ(read_all(path), before);
    EXPECT_EQ(s.profiles().size(), 2u);  // the list keeps the change

    // A folder where the file should be: the rename fails.
    ProfileStore blocked(dir.filePath("dir-in-the-way"));
    QDir().mkpath(dir.filePath("dir-in-the-way/inside"));
    // Emptied before each attempt, so that the text checked afterwards comes from this save and
    // not from the one before.
    error = {};
    EXPECT_FALSE(blocked.save(&error));
    EXPECT_FALSE(error.is_empty());
    EXPECT_TRUE(QFileInfo(dir.filePath("dir-in-the-way")).isDir());
    // Only the key file made above is left, so the temporary file of the failed save was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"not-a-folder"});

    // Loaded first, the folder reads as a damaged file: its copy fails, and
    // the reason says so in the reader's language.
    ProfileStore unreadable(dir.filePath("dir-in-the-way"));
    unreadable.load();
    ASSERT_TRUE(unreadable.last_load().damaged);
    error = {};
    EXPECT_FALSE(unreadable.save(&error));
    // The part after ".bad-" is not fixed, so the message is checked only by its head and its
    // tail.
    const QString copy_head = dir.filePath("dir-in-the-way") + QStringLiteral(".bad-");
    EXPECT_TRUE(error.text(QStringLiteral("en")).startsWith(copy_head)) << error.text("en").toStdString();
    EXPECT_TRUE(error.text(QStringLiteral("en")).endsWith(QStringLiteral(": the copy could not be made")));
    EXPECT_TRUE(error.text(QStringLiteral("es")).endsWith(QStringLiteral(": no se pudo crear la copia")));
    EXPECT_TRUE(QFileInfo(dir.filePath("dir-in-the-way")).isDir());

    // A file where the folder should be: the reason names the folder, in
    // the reader's language.
    ProfileStore no_folder(dir.filePath("not-a-folder/sub/manager_profiles.dat"));
    error = {};
    EXPECT_FALSE(no_folder.save(&error));
    // The reason names the missing parent folder as an absolute path, not the profile file. It
    // cannot be made because "not-a-folder" is a file.
    const QString folder = QFileInfo(dir.filePath("not-a-folder/sub/manager_profiles.dat")).absolutePath();
    EXPECT_EQ(error.text(QStringLiteral("en")), folder + QStringLiteral(": the folder could not be created"));
    EXPECT_EQ(error.turkish(), folder + QStringLiteral(": klasör oluşturulamadı"));
}

TEST_F(ProfileStoreTest, ADataFolderThatCannotBeMadeIsToldInTheReadersLanguage) {
    // Mend: the data folder's error reached the lines in the Turkish of
    // its what() whatever the language.
    test::ScopedUserDir home;
    // A plain file takes the name that the data folder needs, so creating the folder has to fail.
    write_all(home.file("data"), "x");
    const QString data = home.file("data");
    // No path is given here, so the store has to work out the data folder itself, and that is the
    // step that fails.
    ProfileStore s(QString(), [this](const ManagerLine& l) {
        lines << l.turkish();
        english << l.text(QStringLiteral("en"));
    });
    s.load();
    ASSERT_TRUE(s.last_load().damaged);
    // The reason is kept as a ManagerLine and put into words only when asked, so Spanish can be
    // read here although the callback asked for Turkish and English.
    EXPECT_EQ(s.last_load().damage_reason.text(QStringLiteral("es")),
              QStringLiteral("No se pudo crear la carpeta de datos: ") + data);
    EXPECT_EQ(lines, QStringList{QStringLiteral("! Profil dosyası okunamadı (Veri klasörü oluşturulamadı: ") + data +
                                 QStringLiteral("); ilk kayıtta yedeklenecek.")});
    EXPECT_EQ(english, QStringList{QStringLiteral("! The profile file could not be read (Could not create the data folder: ") +
                                   data + QStringLiteral("); it is set aside at the first save.")});

    s.profiles().push_back(BotProfile::make("n", "u", "p"));
    ManagerLine error;
    // The save meets the same obstacle and gives the same reason; the file in the way must still
    // be there afterwards.
    EXPECT_FALSE(s.save(&error));
    EXPECT_EQ(error.text(QStringLiteral("en")), QStringLiteral("Could not create the data folder: ") + data);
    EXPECT_EQ(error.turkish(), QStringLiteral("Veri klasörü oluşturulamadı: ") + data);
    EXPECT_TRUE(QFileInfo(data).isFile());
}


// What stands at the profiles file's path is never waited on nor read
// whole: the load calls it damaged at once, and the first save moves it
// aside by its name (a link's target keeps its text) or, for a folder,
// refuses with its line.
TEST_F(ProfileStoreTest, AnOddFileAtItsPathIsDamagedAtOnceAndMovedAsideByTheSave) {
    // make places the odd file at the given path and returns false if that failed. folder marks
    // the case in which save() must refuse. reason is the English text expected between the
    // brackets of the line.
    struct Odd {
        const char* what;
        std::function<bool(const QString&)> make;
        bool folder;
        const char* reason = "not a regular file";
    };
    // Lies outside the data folder, so clearing that folder between cases leaves it alone, and a
    // save that wrote through the link would show in its text.
    const QString users = dir.filePath("users.txt");
    // Each of these would trouble a plain open and read: a FIFO without a writer blocks the
    // reader, a folder and a socket have no content to read, and the huge file would fill the
    // memory.
    const Odd cases[] = {
        {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, false},
        {"a folder", [](const QString& p) { return QDir().mkpath(p + "/inside"); }, true},
        {"a socket",
         [](const QString& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(p);
             // The name must fit into the fixed array of sun_path and leave room for its closing
             // zero, hence >=; addr was zeroed, so that zero is already in place.
             if (size_t(name.size()) >= sizeof addr.sun_path) return false;
             std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
             // It is bind() that creates the file, and closing the descriptor afterwards does not
             // remove it, so the load finds a socket that nobody serves.
             const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
             ::close(fd);
             return bound;
         },
         false},
        {"a sparse file of 3 GiB",
         [](const QString& p) {
             write_all(p, QByteArray());
             return test::make_huge(p);
         },
         false, "larger than 67108864 bytes"},
        {"a symbolic link to a file of the user's",
         [users](const QString& p) {
             write_all(users, "the user's own\n");
             return ::symlink(QFile::encodeName(users).constData(), QFile::encodeName(p).constData()) == 0;
         },
         false},
    };
    const long rss_before = test::peak_rss_mib();
    for (const Odd& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QFileInfo(path).path()).removeRecursively();
        QDir().mkpath(QFileInfo(path).path());
        // Without the odd file in place the load would see a missing file and the case would test
        // nothing.
        ASSERT_TRUE(c.make(path));
        lines.clear();
        english.clear();
        QElapsedTimer t;
        t.start();
        ProfileStore s = make();
        s.load();
        EXPECT_LT(test::timed_figure("load", t.elapsed()), 2500);  // a margin: a few ms when quiet
        EXPECT_TRUE(s.profiles().empty());
        EXPECT_TRUE(s.last_load().damaged);
        ASSERT_EQ(english.size(), 1);
        EXPECT_EQ(english[0], QStringLiteral("! The profile file could not be read (%1); it is set aside at the first save.")
                                  .arg(QString::fromLatin1(c.reason)));
        s.profiles().push_back(BotProfile::make("n", "u", "p"));
        // A folder is not moved aside: the save refuses, and what is inside must still be there.
        if (c.folder) {
            EXPECT_FALSE(s.save());
            EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
            continue;
        }
        ASSERT_TRUE(s.save());
        // Whatever it was, under its new name (a FIFO or a socket too).
        const QStringList files =
            QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        // The listing asks for QDir::System as well, because FIFOs and sockets do not count as
        // plain files there and data_files() would miss them.
        ASSERT_EQ(files.size(), 2) << files.join(',').toStdString();
        EXPECT_TRUE(files[1].startsWith("manager_profiles.dat.bad-")) << files[1].toStdString();
        // The file exists only once the link case has run; its unchanged text shows that the link
        // was moved and its target left alone.
        if (QFileInfo::exists(users)) EXPECT_EQ(read_all(users), "the user's own\n");
    }
    // The peak never falls, so one reading after the loop covers every case. Reading the 3 GiB
    // file whole would add about 3072 MiB, far beyond this bound.
    EXPECT_LT(test::peak_rss_mib() - rss_before, 128);
}

}  // namespace
}  // namespace orvex
