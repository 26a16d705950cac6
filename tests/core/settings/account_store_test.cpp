/*
 * Saves, loads and deletes through AccountStore in a scratch data folder, then reads
 * account_config.json and the files under profiles/ back from disk. The fixture's fake tabs give
 * and take the settings sections through the registry, and its sink gathers the lines the store
 * reports. Tests set the tabs' records and the files' contents, call the store, and compare keys,
 * raw bytes and messages. The state that links the calls is the profile owner, the character whose
 * settings the tabs hold: it decides whether a save may replace a stored profile. Further stores,
 * threads and held locks stand in for other processes sharing the folder.
 */
#include "core/settings/account_store.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "core/atomic_file.h"
#include "tests/core/settings/settings_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hooks on every allocation and free (its allocator
// interface; the header does not ship with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
// Defined only in builds with the address sanitizer. Without it HeapBytes counts nothing and the
// test that depends on it is skipped.
#define ORVEX_HEAP_HOOKS 1
#endif

namespace orvex::settings::test {
namespace {

#ifdef ORVEX_HEAP_HOOKS
// The bytes the heap hands this thread while a HeapBytes lives.
constinit thread_local std::size_t* t_heap_bytes = nullptr;
// Called for allocations on every thread, but the pointer is thread-local and null where no
// HeapBytes is active, so other threads are not counted. It must not allocate itself, or it would
// be called again from within.
void on_malloc(const volatile void*, std::size_t n) {
    if (t_heap_bytes) *t_heap_bytes += n;
}
// The install call takes a pair of hooks. Freed bytes are deliberately not subtracted, so the
// figure is the sum of all requests and not the peak.
void on_free(const volatile void*) {}
#endif

// Adds up what the creating thread requests from construction until stop(). Memory that was held
// only for a moment still counts, which is what the heap test needs. Use one at a time: a second
// one on the same thread takes over the counting.
class HeapBytes {
public:
    HeapBytes() {
#ifdef ORVEX_HEAP_HOOKS
        // A function-local static installs the hooks once per process; later instances only
        // redirect the pointer.
        [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
        t_heap_bytes = &bytes_;
#endif
    }
    ~HeapBytes() { stop(); }
    // May be called repeatedly: the destructor calls it again after an explicit stop. The pointer
    // is cleared only if it still belongs to this object.
    std::size_t stop() {
#ifdef ORVEX_HEAP_HOOKS
        if (t_heap_bytes == &bytes_) t_heap_bytes = nullptr;
#endif
        return bytes_;
    }
    // Callers must ask first, because without the hooks the count stays 0 and would pass every
    // upper limit.
    static bool available() {
#ifdef ORVEX_HEAP_HOOKS
        return true;
#else
        return false;
#endif
    }

private:
    std::size_t bytes_ = 0;
};

// Adds a store on the base fixture's registry and sink, and builders for the inputs. Tabs are not
// there from the start; a test that needs them calls plug_all().
class AccountStoreTest : public SettingsTest {
protected:
    // `live` is the character being played and `auto_char` the text of the login field. The blanks
    // around the user name are there to show that it is saved trimmed.
    AccountSaveInput input(const QString& live = {}, const QString& auto_char = {}) {
        AccountSaveInput in;
        in.login.remember = false;
        in.login.username = QStringLiteral(" user ");
        in.login.password = QStringLiteral("pw");
        in.login.auto_char = auto_char;
        in.login.auto_start_bot = true;
        in.theme = "dark";
        in.language = "tr";
        in.live_char_name = live;
        return in;
    }
    // In table order, which is also the order a new file must have.
    std::vector<std::string> all_sections() {
        std::vector<std::string> v;
        for (const auto& s : SETTINGS_SECTIONS) v.emplace_back(s.key);
        return v;
    }
    // An empty data folder and fresh tabs, the training tab unable to apply.
    void restart_with_failing_training() {
        QDir(data("")).removeRecursively();
        // Fresh tabs start with their apply and reset counts at zero, which the table tests
        // compare per row. The failure flag has to be set after plug_all(), on the new tab.
        tabs.clear();
        plug_all();
        lines.clear();
        tab("training").fail_apply = true;
    }
    AccountStore store{registry, sink()};
};

TEST_F(AccountStoreTest, FreshFileHasTheKeysInTableOrder) {
    plug_all();
    ASSERT_TRUE(store.save_account(input()));
    // No auto_char and no profiles here, because the input names no character, neither played nor
    // typed.
    std::vector<std::string> want{"remember", "theme", "language", "auto_start_bot", "username", "password_protected"};
    for (const auto& s : all_sections()) want.push_back(s);
    EXPECT_EQ(orvex::test::keys_of(json("account_config.json").get_object()), want);
    EXPECT_FALSE(QFileInfo::exists(data("profiles/default.json")));

    // A file that is already there would keep its own key order, so it has to go before the order
    // of a new one can be checked again.
    QFile::remove(data("account_config.json"));
    ASSERT_TRUE(store.save_account(input("Ayşe")));
    // Index 6 is the place right after password_protected, the last of the six leading keys, and
    // so before the first section.
    want.insert(want.begin() + 6, "auto_char");
    want.push_back("profiles");
    EXPECT_EQ(orvex::test::keys_of(json("account_config.json").get_object()), want);
    // A character's settings are stored twice, in its own file and as an entry of the account
    // file, and both must agree.
    EXPECT_EQ(json("profiles/Ayşe.json"), json("account_config.json").at("profiles").at("Ayşe"));
    // The profile holds only sections; login values, theme and language stay in the account file.
    EXPECT_EQ(orvex::test::keys_of(json("profiles/Ayşe.json").get_object()), all_sections());
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

TEST_F(AccountStoreTest, ExistingFileKeepsForeignKeysKindsAndOrderAndLosesThePlainPassword) {
    write("account_config.json",
          R"({"zeta": 1, "password": "plain", "ratio": 2.0, "nested": {"b": 1, "a": [1.5, 3]}, "language": "en",)"
          R"( "profiles": {"Other": {"pets": {"x": 1}}}})");
    plug_all();
    ASSERT_TRUE(store.save_account(input("Me")));
    const QByteArray text = bytes("account_config.json");
    const bj::value v = json("account_config.json");
    const auto keys = orvex::test::keys_of(v.get_object());
    // The keys of the old file stay in place and new ones follow after them. `password` stood
    // second and has gone, so `ratio` moves up behind `zeta`.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
              (std::vector<std::string>{"zeta", "ratio", "nested", "language", "profiles"}));
    EXPECT_FALSE(v.as_object().contains("password"));
    // Numbers keep their kind: 1 stays an integer and 2.0 a double, so whoever wrote these foreign
    // keys reads them back unchanged.
    EXPECT_TRUE(v.at("zeta").is_int64());
    EXPECT_TRUE(v.at("ratio").is_double());
    // The text is compared because parsing would hide a change of notation; Boost.JSON's own
    // serializer, for one, writes 2.0 as 2E0.
    EXPECT_TRUE(text.contains("\"ratio\": 2.0,\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"nested\": {\n    \"b\": 1,\n    \"a\": [\n      1.5,\n      3\n    ]\n  }"));
    // Saving for one character leaves another's entry alone, even one with just a single section.
    EXPECT_EQ(v.at("profiles").at("Other"), bj::parse(R"({"pets": {"x": 1}})"));
    EXPECT_TRUE(v.at("profiles").as_object().contains("Me"));
}

TEST_F(AccountStoreTest, RememberOnAndOff) {
    // The user name is kept in every row, but a password only with remember on and a non-empty
    // value. The first row also shows that the password is trimmed before it is protected.
    const struct {
        bool remember;
        QString password;
        const char* want_user;
        bool want_pw;
    } cases[] = {
        {true, " pw ", "user", true},
        {true, "", "user", false},
        {false, "pw", "user", false},
    };
    for (const auto& c : cases) {
        // Each row starts with both an old plain password and a stored protected one, so clearing
        // is tested as well as writing.
        write("account_config.json", R"({"password": "old", "password_protected": "keep"})");
        auto in = input();
        in.login.remember = c.remember;
        in.login.password = c.password;
        ASSERT_TRUE(store.save_account(in));
        const bj::value v = json("account_config.json");
        EXPECT_EQ(v.at("username"), bj::value(c.want_user));
        EXPECT_FALSE(v.as_object().contains("password"));
        // at() throws if the key is missing: a password that is not kept is written as an empty
        // string, not left out.
        const QString stored = QString::fromStdString(std::string(v.at("password_protected").as_string()));
        EXPECT_EQ(!stored.isEmpty(), c.want_pw);
        if (c.want_pw) {
            EXPECT_EQ(unprotect_password(stored), "pw");
            EXPECT_FALSE(bytes("account_config.json").contains("\"pw\""));
        }
    }
    // Remember on without the password widget keeps the stored value.
    write("account_config.json", R"({"password_protected": "keep"})");
    auto in = input();
    in.login.remember = true;
    // No value differs from an empty one: an empty password clears what is stored, as in the
    // second row above, while an absent one leaves it.
    in.login.password.reset();
    ASSERT_TRUE(store.save_account(in));
    EXPECT_EQ(json("account_config.json").at("password_protected"), bj::value("keep"));
}

// Login values the launch variables gave are the launcher's: the file's
// stay byte for byte, the rest of the save goes on as usual.
TEST_F(AccountStoreTest, LaunchGivenLoginValuesAreNeverSaved) {
    plug_all();
    // Gives the baseline: an empty folder and one save with the user's own values. Each of them
    // differs from what `launched` sets, otherwise the comparison below could not tell a kept
    // value from a replaced one.
    auto users_save = [&] {
        QDir(data("")).removeRecursively();
        AccountSaveInput own = input("Mine");
        own.login.remember = false;
        own.login.username = QStringLiteral("me");
        own.login.password = QStringLiteral("mypw");
        own.login.auto_start_bot = false;
        EXPECT_TRUE(store.save_account(own));
        return json("account_config.json").as_object();
    };
    // The launcher's values: another account, its character, the start ticked.
    auto launched = [&](LaunchGiven given) {
        AccountSaveInput in = input("Demo50");
        in.login.remember = true;
        in.login.username = QStringLiteral("demo50");
        in.login.password = QStringLiteral("demo");
        in.login.auto_start_bot = true;
        in.from_launch = given;
        return in;
    };
    const std::vector<std::string> login_keys{"username", "password_protected", "remember"};
    const struct {
        const char* what;
        // Three flags in the order account, character, automatic start. The account flag covers
        // three keys at once, as `login_keys` shows.
        LaunchGiven given;
        std::vector<std::string> kept;  // the others take the launched run's values
    } cases[] = {
        {"account", {true, false, false}, login_keys},
        {"character", {false, true, false}, {"auto_char"}},
        {"automatic start", {false, false, true}, {"auto_start_bot"}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bj::object before = users_save();
        ASSERT_TRUE(store.save_account(launched(c.given)));
        const bj::object after = json("account_config.json").as_object();
        for (const char* k : {"username", "password_protected", "remember", "auto_char", "auto_start_bot"}) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), k) != c.kept.end();
            // Checks both directions: a key that should be kept must equal the old value, and any
            // other must have changed. In the character row auto_char stays "Mine", while the user
            // name goes from "me" to "demo50".
            EXPECT_EQ(after.at(k) == before.at(k), kept) << k;
        }
        // The character played is saved as today.
        EXPECT_TRUE(after.at("profiles").as_object().contains("Demo50"));
        EXPECT_TRUE(QFileInfo::exists(data("profiles/Demo50.json")));
    }
    // Every login value from the launch: the account file is the user's, byte
    // for byte, besides the played character's profile entry.
    const bj::object before = users_save();
    // Taken before the launched save, so that the same lines can be looked for in both versions of
    // the file.
    const QByteArray own_bytes = bytes("account_config.json");
    ASSERT_TRUE(store.save_account(launched({true, true, true})));
    const QByteArray launched_bytes = bytes("account_config.json");
    bj::object after = json("account_config.json").as_object();
    // The profile entry is the one permitted difference; with it removed the parsed files must be
    // equal.
    after["profiles"].as_object().erase("Demo50");
    EXPECT_EQ(after, before);
    for (const char* k : {"username", "password_protected", "remember", "auto_char", "auto_start_bot"}) {
        // Builds the exact line as it stands in the file. The comma at the end is certain, because
        // the sections and profiles come after all of these keys.
        const QByteArray line = "\"" + QByteArray(k) + "\": " +
                                QByteArray::fromStdString(bj::serialize(before.at(k))) + ",\n";
        EXPECT_TRUE(own_bytes.contains(line)) << k;
        EXPECT_TRUE(launched_bytes.contains(line)) << k;
    }
    // A file that never held them gets none from the launch.
    QDir(data("")).removeRecursively();
    // With nothing in the file to keep, the keys are left out altogether and not written as empty
    // values.
    ASSERT_TRUE(store.save_account(launched({true, true, true})));
    for (const char* k : {"username", "password_protected", "remember", "auto_char", "auto_start_bot"})
        EXPECT_FALSE(json("account_config.json").as_object().contains(k)) << k;
}

// The played character names the automatic character and gets its
// profile; without one the field's name is remembered, but a name that
// never entered the world (typed, or launched and on no account) gets no
// profile.
TEST_F(AccountStoreTest, WhichActiveNameWins) {
    const struct {
        // The name "Bilinmeyen" counts as no character, so the field decides. A typed name is
        // trimmed, whereas the played name " Alpha " keeps its blanks as auto_char and as the
        // entry's key; only its file name is trimmed.
        QString live, field, want_key, want_file;  // want_file empty: no profile
    } cases[] = {
        {"Alpha", "Beta", "Alpha", "Alpha.json"},
        {"Bilinmeyen", " Beta ", "Beta", ""},
        {"", " Beta ", "Beta", ""},
        {" Alpha ", "", " Alpha ", "Alpha.json"},
    };
    plug_all();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.live.toStdString() + "/" + c.field.toStdString());
        // A profile left by the row before would hide whether this row wrote one.
        QDir(data("")).removeRecursively();
        ASSERT_TRUE(store.save_account(input(c.live, c.field)));
        const bj::value v = json("account_config.json");
        EXPECT_EQ(v.at("auto_char"), bj::value(c.want_key.toStdString()));
        // The key is missing entirely when no profile was written, and at() would throw on it.
        const bj::object* profiles = v.as_object().if_contains("profiles") ? &v.at("profiles").as_object() : nullptr;
        EXPECT_EQ(profiles && profiles->contains(c.want_key.toStdString()), !c.want_file.isEmpty());
        if (!c.want_file.isEmpty())
            EXPECT_TRUE(QFileInfo::exists(data("profiles/" + c.want_file))) << c.want_file.toStdString();
        // Beta is only ever typed, so it gets no file in any row, not even where Alpha is played
        // at the same time.
        EXPECT_FALSE(QFileInfo::exists(data("profiles/Beta.json")));
    }
    // No active name: auto_char and profiles keep what the file held.
    write("account_config.json", R"({"auto_char": "Old", "profiles": {"Old": {"a": 1}}})");
    // Blanks alone trim to nothing and count as no name.
    ASSERT_TRUE(store.save_account(input("", "  ")));
    const bj::value v = json("account_config.json");
    EXPECT_EQ(v.at("auto_char"), bj::value("Old"));
    EXPECT_EQ(v.at("profiles"), bj::parse(R"({"Old": {"a": 1}})"));
}

TEST_F(AccountStoreTest, ProfileIsWrittenOnlyByItsOwnerOrWhenNoneIsStored) {
    plug_all();
    tab("pets").record = bj::object{{"who", "A"}};
    // No owner is set yet, but A has no stored profile, so this first save may write it.
    ASSERT_TRUE(store.save_account(input("A")));
    tab("pets").record = bj::object{{"who", "B"}};
    // B gets its own settings here. The bytes kept below are the reference for finding out whether
    // the later hand-over touched them.
    store.set_profile_owner("B");
    ASSERT_TRUE(store.save_account(input("B")));
    const QByteArray b_file = bytes("profiles/B.json");

    // A manager hand-over: the tabs still hold A's settings (A owns them),
    // and the login before B's world entry saves with B in the field.
    tab("pets").record = bj::object{{"who", "A"}};
    store.set_profile_owner("A");
    // B is only typed in the field and not played, so auto_char changes but B's stored profile
    // must not receive A's settings.
    ASSERT_TRUE(store.save_account(input("", "B")));
    bj::value v = json("account_config.json");
    EXPECT_EQ(v.at("auto_char"), bj::value("B"));
    EXPECT_EQ(v.at("profiles").at("B").at("pets"), bj::parse(R"({"who": "B"})"));
    EXPECT_EQ(bytes("profiles/B.json"), b_file);
    EXPECT_EQ(v.at("pets"), bj::parse(R"({"who": "A"})"));  // the top level as before

    // The world entry then applies B's own profile and B owns the tabs.
    store.load_character_profile("B");
    EXPECT_EQ(tab("pets").record, bj::parse(R"({"who": "B"})"));
    EXPECT_EQ(store.profile_owner(), "B");

    // The live record may carry blanks around the name the owner was set by.
    tab("pets").record = bj::object{{"who", "B2"}};
    // The owner is compared without the blanks, so " B " still counts as B and its file is
    // rewritten.
    ASSERT_TRUE(store.save_account(input(" B ")));
    EXPECT_EQ(json("profiles/B.json").at("pets"), bj::parse(R"({"who": "B2"})"));

    // The first save of a new character writes its profile whoever owns.
    ASSERT_TRUE(store.save_account(input("C")));
    EXPECT_TRUE(QFileInfo::exists(data("profiles/C.json")));
    EXPECT_TRUE(json("account_config.json").at("profiles").as_object().contains("C"));
}

TEST_F(AccountStoreTest, FailuresWriteNothingAndGiveOneLine) {
    plug_all();
    write("account_config.json", R"({"keep": true})");
    // One section that cannot be read ends the whole save before either file is written, so no
    // file ends up with a part of the settings.
    tab("skills").fail_get = true;
    EXPECT_FALSE(store.save_account(input("A")));
    EXPECT_EQ(bytes("account_config.json"), R"({"keep": true})");
    EXPECT_FALSE(QFileInfo::exists(data("profiles/A.json")));
    EXPECT_EQ(lines, QStringList{"[-] Ayarlar kaydedilirken hata: get failed"});

    tab("skills").fail_get = false;
    lines.clear();
    texts.clear();
    {
        // The inner block limits the lock's life: it is released at the closing brace, and the
        // last save of the test relies on that.
        FileLock other(data("account_config.json"));  // another process saving
        ASSERT_TRUE(other.locked());
        EXPECT_FALSE(store.save_account(input("A")));
    }
    EXPECT_EQ(bytes("account_config.json"), R"({"keep": true})");
    EXPECT_EQ(lines, QStringList{"[-] Ayarlar kaydedilirken hata: " + data("account_config.json") + ": kilit zamanında alınamadı"});
    EXPECT_EQ(shown("en"), QStringList{"[-] Error while saving the settings: " + data("account_config.json") +
                                       ": lock not obtained in time"});
    // A failed save leaves nothing behind that blocks the next one; the same store and input now
    // succeed.
    EXPECT_TRUE(store.save_account(input("A")));
}

TEST_F(AccountStoreTest, ACopyAsideThatFailsIsToldInTheReadersLanguage) {
    // A folder where a file should be reads as damaged and cannot be copied
    // aside: the account file's save ends, the profile's line is given, and
    // both reasons reach the console in the reader's language.
    plug_all();
    const struct {
        const char* what;
        QString folder;     // in the way
        QString line_head;  // tr, then en and es
        QString en_head;
        QString es_head;
        // What save_account returns: a problem with the account file ends the save, while one with
        // the profile file only costs a warning.
        bool saved;
    } cases[] = {
        {"account file", "account_config.json", "[-] Ayarlar kaydedilirken hata: ",
         "[-] Error while saving the settings: ", "[-] Error al guardar la configuración: ", false},
        {"profile file", "profiles/A.json", "[!] Profil dosyası yazılamadı: ",
         "[!] Profile file could not be written: ", "[!] No se pudo escribir el archivo de perfil: ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data("")).removeRecursively();
        // Puts a folder where the file belongs, with another inside it so that it is not empty.
        QDir().mkpath(data(c.folder + "/inside"));
        lines.clear();
        texts.clear();
        store.set_profile_owner("A");  // its profile is written even where a file stands
        EXPECT_EQ(store.save_account(input("A")), c.saved);
        EXPECT_TRUE(QFileInfo(data(c.folder)).isDir());
        // A failed copy must not leave a partial one behind.
        EXPECT_TRUE(bad_copies(c.folder).isEmpty());
        // Matches the head, the path up to `.bad-` and the tail, since the rest of the copy's name
        // is only known at run time. Counting instead of searching also catches a message given
        // twice.
        const auto one = [&](const QStringList& shown, const QString& head, const QString& tail) {
            return std::count_if(shown.begin(), shown.end(), [&](const QString& l) {
                return l.startsWith(head) && l.contains(data(c.folder + ".bad-")) && l.endsWith(tail);
            });
        };
        // The profile's line puts the reason in brackets, so there the text ends with a closing
        // one.
        const QString close = c.saved ? QStringLiteral(")") : QString();
        EXPECT_EQ(one(lines, c.line_head, ": yedek kopya oluşturulamadı" + close), 1) << lines.join('\n').toStdString();
        EXPECT_EQ(one(shown("en"), c.en_head, ": the copy could not be made" + close), 1)
            << shown("en").join('\n').toStdString();
        EXPECT_EQ(one(shown("es"), c.es_head, ": no se pudo crear la copia" + close), 1)
            << shown("es").join('\n').toStdString();
    }
}

// The program's own reasons (the data folder's, the lock's, a file that
// stays) reach the reader's language inside the line or box that quotes
// them; the system's words stay as given.
TEST_F(AccountStoreTest, FailuresAreToldInTheReadersLanguage) {
    plug_all();
    // Some rows write a plain file at this path, which makes creating the data folder fail.
    const QString folder = user_.file("data");
    const QString no_folder_en = "Could not create the data folder: " + folder;
    const QString no_folder_es = "No se pudo crear la carpeta de datos: " + folder;
    // The latest line, or the delete's reason.
    const auto last_line = [this] { return texts.empty() ? SourceText() : texts.back(); };
    // A delete hands its reason back through the pointer, whereas saves and loads send theirs to
    // the sink.
    const auto deleted = [this] {
        SourceText err;
        EXPECT_FALSE(store.delete_profile("Kim", &err));
        return err;
    };
    const struct {
        const char* what;
        // `arrange` puts the obstacle in place after the clean-up, and `run` makes the call and
        // returns the text to compare.
        std::function<void()> arrange;
        std::function<SourceText()> run;
        QString en;
        QString es;
    } cases[] = {
        {"save, no data folder", [&] { orvex::test::write_all(folder, "x"); },
         [&] {
             EXPECT_FALSE(store.save_account(input("A")));
             return last_line();
         },
         "[-] Error while saving the settings: " + no_folder_en, "[-] Error al guardar la configuración: " + no_folder_es},
        {"load, no data folder", [&] { orvex::test::write_all(folder, "x"); },
         [&] {
             store.load_saved_settings();
             return last_line();
         },
         "[!] The 'account_config.json' settings could not be applied: " + no_folder_en,
         "[!] No se pudieron aplicar los ajustes de 'account_config.json': " + no_folder_es},
        {"delete, no data folder", [&] { orvex::test::write_all(folder, "x"); }, deleted, no_folder_en, no_folder_es},
        {"delete, the profile stays", [&] { QDir().mkpath(data("profiles/Kim.json/inside")); }, deleted,
         data("profiles/Kim.json") + ": could not be removed", data("profiles/Kim.json") + ": no se pudo eliminar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before may have left a folder or a plain file at this path. Each of the two
        // calls removes one kind and does nothing for the other.
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        texts.clear();
        c.arrange();
        const SourceText shown_text = c.run();
        EXPECT_EQ(render(shown_text, "en"), c.en);
        EXPECT_EQ(render(shown_text, "es"), c.es);
    }

    // Another process holds the account file: the delete names the lock.
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    write("account_config.json", R"({"profiles": {"Kim": {}}})");
    // Held until the end of the test, so the delete cannot obtain it and gives up with the lock's
    // reason.
    FileLock other(data("account_config.json"));
    ASSERT_TRUE(other.locked());
    SourceText err;
    EXPECT_FALSE(store.delete_profile("Kim", &err));
    EXPECT_EQ(render(err, "en"), data("account_config.json") + ": lock not obtained in time");
    EXPECT_EQ(render(err, "es"), data("account_config.json") + ": no se obtuvo el bloqueo a tiempo");
}

TEST_F(AccountStoreTest, DamagedFilesAreSetAsideAndReplaced) {
    const struct {
        const char* label;
        QByteArray bytes;
        // Whether the unrelated key survives. In the first three rows the file does not yield an
        // object and is replaced as a whole; in the last only `profiles` has the wrong type, so
        // just that part is made anew.
        bool keeps_foreign;
    } cases[] = {
        {"truncated", R"({"foreign": 1, "remember": tr)", false},
        {"byte-order mark", "\xEF\xBB\xBF{\"foreign\": 1}", false},
        {"list", R"([{"foreign": 1}])", false},
        {"profiles as a list", R"({"foreign": 1, "profiles": [1, 2]})", true},
    };
    plug_all();
    for (const auto& c : cases) {
        QDir(data("")).removeRecursively();
        lines.clear();
        write("account_config.json", c.bytes);
        ASSERT_TRUE(store.save_account(input("A"))) << c.label;
        const QStringList copies = bad_copies("account_config.json");
        ASSERT_EQ(copies.size(), 1) << c.label;
        // The copy must have the damaged bytes exactly, byte-order mark included, so that a user
        // can still recover something by hand.
        EXPECT_EQ(bytes(copies[0]), c.bytes) << c.label;
        EXPECT_EQ(count_lines("[!] Dosya okunamadı: "), 1) << c.label;
        EXPECT_EQ(count_lines("[!] Bozuk dosya yedeklendi: "), 1) << c.label;
        const bj::value v = json("account_config.json");
        // The last row is set aside like the others, yet goes on from its readable part.
        EXPECT_EQ(v.as_object().contains("foreign"), c.keeps_foreign) << c.label;
        EXPECT_TRUE(v.at("profiles").as_object().contains("A")) << c.label;
    }
    // A damaged profile file is kept aside too before it is replaced.
    lines.clear();
    // The account file already has an entry for A, so the damaged profile file is replaced only if
    // A owns the tabs.
    store.set_profile_owner("A");
    write("profiles/A.json", "{oops");
    ASSERT_TRUE(store.save_account(input("A")));
    EXPECT_EQ(bad_copies("profiles/A.json").size(), 1);
    EXPECT_TRUE(json("profiles/A.json").is_object());
}

TEST_F(AccountStoreTest, TwoWritersKeepBothCharactersEntries) {
    // A registry of its own gives the second store separate settings, while both write to the same
    // folder.
    SettingsRegistry other_registry;
    AccountStore other(other_registry, sink());
    plug_all();
    // Applied without any tab in this registry; the section is still held and comes out again in
    // the save.
    other_registry.apply("pets", bj::object{{"who", "B"}});
    store.set_profile_owner("A");
    other.set_profile_owner("B");
    // The saves alternate, so each one meets a file the other has just changed. Writing from an
    // older state kept in memory would bring back an earlier round or drop the other's entry.
    for (int i = 0; i < 5; ++i) {
        tab("pets").record = bj::object{{"who", "A"}, {"round", i}};
        ASSERT_TRUE(store.save_account(input("A")));
        ASSERT_TRUE(other.save_account(input("B")));
    }
    const bj::value v = json("account_config.json");
    // The last round is i = 4. The other writer saves after it, so auto_char ends as B although
    // A's entry has the newer round.
    EXPECT_EQ(v.at("profiles").at("A").at("pets"), bj::parse(R"({"who": "A", "round": 4})"));
    EXPECT_EQ(v.at("profiles").at("B").at("pets"), bj::parse(R"({"who": "B"})"));
    EXPECT_EQ(v.at("auto_char"), bj::value("B"));
}

TEST_F(AccountStoreTest, TwoWritersOnTwoThreadsKeepEverySave) {
    // Like two bot processes: each with its own tabs, saving at the same time.
    (void)config_path();  // the data folder exists before the threads start
    const auto writer = [this](const QString& name, std::atomic<int>* saved) {
        // Each thread has its own registry and store; the shared input() only builds a value and
        // touches no member.
        SettingsRegistry own;
        // The empty sink keeps both threads away from the fixture's list of lines.
        AccountStore s(own, LogSink{});
        s.set_profile_owner(name);
        for (int i = 0; i < 15; ++i) {
            own.apply("pets", bj::object{{"round", i}});
            // Only successful saves count, so a total of 15 also means that no wait for the lock
            // ran out.
            if (s.save_account(input(name))) ++*saved;
        }
    };
    std::atomic<int> a{0}, b{0};
    std::thread ta(writer, QStringLiteral("A"), &a), tb(writer, QStringLiteral("B"), &b);
    ta.join();
    tb.join();
    EXPECT_EQ(a.load(), 15);
    EXPECT_EQ(b.load(), 15);
    const bj::value v = json("account_config.json");
    // Rounds run from 0 to 14, so the last save of each thread must be the one that stayed.
    EXPECT_EQ(v.at("profiles").at("A").at("pets"), bj::parse(R"({"round": 14})"));
    EXPECT_EQ(v.at("profiles").at("B").at("pets"), bj::parse(R"({"round": 14})"));
    // A copy here would mean that one thread read the file while it was half written and took it
    // for damaged.
    EXPECT_TRUE(bad_copies("account_config.json").isEmpty());
}

TEST_F(AccountStoreTest, SectionWithoutATabPassesThroughByteForByte) {
    // Values that a careless round trip would change: an explicit null, a text where a section
    // would be an object, a non-ASCII letter, and an integer above 2^53, which a double cannot
    // hold exactly.
    const char* file =
        R"({"remember": false, "auto_char": "Zed", "skills": {"z": [1, 2.50, {"k": "ü"}], "a": null, "n": 12345678901234567},)"
        R"( "loot": "a text", "profiles": {"Zed": {"skills": {"only": 1e3}, "commerce": []}}})";
    write("account_config.json", file);
    // No tabs are plugged in, so the sections are only carried from the load to the save.
    store.load_saved_settings();  // Zed's profile from `profiles`
    ASSERT_TRUE(store.save_account(input("Zed")));
    // The first save may reformat the old file. The test is that a second load and save, by a new
    // store, changes nothing further.
    const QByteArray first = bytes("account_config.json");
    const QByteArray first_profile = bytes("profiles/Zed.json");
    // Nothing from the first store's memory can help here; all of it has to come from the files.
    SettingsRegistry fresh;
    AccountStore again(fresh, sink());
    again.load_saved_settings();  // now from the profile file
    ASSERT_TRUE(again.save_account(input("Zed")));
    EXPECT_EQ(bytes("account_config.json"), first);
    EXPECT_EQ(bytes("profiles/Zed.json"), first_profile);
    // Sections the profile never had are not added to it as empty records.
    EXPECT_EQ(json("profiles/Zed.json"), bj::parse(R"({"skills": {"only": 1e3}, "commerce": []})"));
    // The top-level sections of the old file are kept where no entry gave one.
    EXPECT_EQ(json("account_config.json").at("loot"), bj::value("a text"));
}

TEST_F(AccountStoreTest, StartLoadChoosesOneSourceAndOneBadSectionCostsOnlyItself) {
    const bj::value top = bj::parse(R"({"char": {"s": "top"}, "training": {"s": "top"}, "pets": {"s": "top"}, "commerce": {"s": "top"}})");
    // Has no `commerce` although the top level has one. That shows whether sources are mixed: with
    // a profile in use, the commerce tab must receive nothing.
    const bj::value prof = bj::parse(R"({"char": {"s": "prof"}, "training": {"s": "prof"}, "pets": {"s": "prof"}})");
    const struct {
        const char* label;
        QByteArray profile_file;  // empty: none
        bool entry;
        const char* want;
        bool owner;
    } cases[] = {
        {"file", QByteArray::fromStdString(bj::serialize(prof)), false, "prof", true},
        {"empty file, entry", "{}", true, "prof", true},
        {"entry", "", true, "prof", true},
        {"none", "", false, "top", false},
    };
    for (const auto& c : cases) {
        restart_with_failing_training();
        bj::object rec = top.as_object();
        rec["auto_char"] = "Kim";
        if (c.entry) rec["profiles"] = bj::object{{"Kim", prof}};
        write_json("account_config.json", rec);
        if (!c.profile_file.isEmpty()) write("profiles/Kim.json", c.profile_file);
        // A new store per row, so the owner starts empty and can only come from this load.
        AccountStore s(registry, sink());
        s.load_saved_settings();
        EXPECT_EQ(tab("char").record.at("s"), bj::value(c.want)) << c.label;
        EXPECT_EQ(tab("pets").record.at("s"), bj::value(c.want)) << c.label;
        // The count includes attempts that fail: the section is tried once and not again from
        // another source.
        EXPECT_EQ(tab("training").applied, 1) << c.label;
        EXPECT_EQ(tab("commerce").applied, std::string(c.want) == "top" ? 1 : 0) << c.label;
        EXPECT_EQ(lines, QStringList{"[!] 'training' ayarları uygulanamadı: cannot take value"}) << c.label;
        // Falling back to the top level sets no owner, because those settings belong to no
        // particular character.
        EXPECT_EQ(s.profile_owner(), c.owner ? "Kim" : "") << c.label;
    }
}

TEST_F(AccountStoreTest, WorldEntryLoadAppliesTheCharactersProfileOnly) {
    const bj::value prof = bj::parse(R"({"training": {"s": "prof"}, "pets": {"s": "prof"}})");
    const struct {
        const char* label;
        QByteArray profile_file;
        bool entry;
        bool found;
    } cases[] = {
        {"file", QByteArray::fromStdString(bj::serialize(prof)), false, true},
        {"empty file, entry", "{}", true, true},
        {"entry", "", true, true},
        {"none", "", false, false},
    };
    for (const auto& c : cases) {
        restart_with_failing_training();
        // The top level has sections too, so a wrong fallback to it would show in the counts
        // below.
        bj::object rec{{"pets", bj::object{{"s", "top"}}}, {"commerce", bj::object{}}};
        if (c.entry) rec["profiles"] = bj::object{{"Kim", prof}};
        write_json("account_config.json", rec);
        if (!c.profile_file.isEmpty()) write("profiles/Kim.json", c.profile_file);
        AccountStore s(registry, sink());
        s.load_character_profile("Kim");
        // Set in every row, even when no profile was found, unlike the load at the start. The next
        // save may then write the character's first profile.
        EXPECT_EQ(s.profile_owner(), "Kim");
        // A tab whose section is missing is reset, so that it does not keep the previous
        // character's settings.
        EXPECT_EQ(tab("char").resets, 1) << c.label;  // no char section
        EXPECT_EQ(tab("commerce").applied, 0) << c.label;  // never the top level
        EXPECT_EQ(tab("pets").applied, c.found ? 1 : 0) << c.label;
        // Stays empty when nothing was found: a character without a profile is no error and gives
        // no line.
        QStringList want;
        if (c.found)
            want = QStringList{"[!] 'training' ayarları uygulanamadı: cannot take value",
                               "[+] 'Kim' karakterine ait özel bot ayarları yüklendi."};
        EXPECT_EQ(lines, want) << c.label;
    }
    // Neither name stands for a character, so the call must leave tabs and owner alone.
    for (const QString& name : {QString(), QStringLiteral("Bilinmeyen")}) {
        // The tabs are those of the last row and have already counted a reset.
        tab("char").resets = 0;
        AccountStore s(registry, sink());
        s.load_character_profile(name);
        EXPECT_EQ(tab("char").resets, 0);
        EXPECT_EQ(s.profile_owner(), "");
    }
}

TEST_F(AccountStoreTest, AccountRestoreAndThePasswordTable) {
    // No file exists yet, which gives no result at all and not a record of defaults.
    EXPECT_FALSE(store.load_saved_account());
    const QString good = *protect_password("s3cret");
    // Valid base64 with the wrong content, so decoding succeeds and only the unprotecting fails.
    // The "%%%" row fails one step earlier; both must end the same way.
    const QString foreign = QString::fromLatin1(QByteArray("not a block").toBase64());
    const struct {
        const char* label;
        bj::object rec;
        // No value means the password field is left as it is, and an empty text means it is
        // cleared.
        std::optional<QString> want_pw;
        bool line;
    } cases[] = {
        {"protected", {{"remember", true}, {"password_protected", good.toStdString()}}, "s3cret", false},
        {"foreign block", {{"remember", true}, {"password_protected", foreign.toStdString()}}, "", true},
        {"not base64", {{"remember", true}, {"password_protected", "%%%"}}, "", true},
        {"empty", {{"remember", true}, {"password_protected", ""}}, "", false},
        {"legacy only", {{"remember", 1}, {"password", "old"}}, "old", false},
        {"both", {{"remember", true}, {"password", "old"}, {"password_protected", good.toStdString()}}, "s3cret", false},
        {"remember off", {{"remember", false}, {"password", "old"}}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        lines.clear();
        bj::object rec = c.rec;
        // A number where a text is expected; it is read as "42", not rejected.
        rec["username"] = 42;
        write_json("account_config.json", rec);
        AccountStore s(registry, sink());
        const auto r = s.load_saved_account();
        ASSERT_TRUE(r) << c.label;
        EXPECT_EQ(r->password, c.want_pw) << c.label;
        // User name and password come together: with remember off, neither is handed out, even if
        // the file has them.
        EXPECT_EQ(r->username.has_value(), c.want_pw.has_value()) << c.label;
        if (r->username) {
            EXPECT_EQ(*r->username, "42");
        }
        // An empty stored password is normal and says nothing; only one that cannot be unprotected
        // is reported.
        EXPECT_EQ(lines.size(), c.line ? 1 : 0) << c.label;
        if (c.line) {
            EXPECT_EQ(lines[0], "[!] Kayıtlı şifre çözülemedi; şifreyi yeniden girin.");
        }
        // A password must not appear in any line, whatever the row.
        for (const auto& l : lines) EXPECT_FALSE(l.contains("s3cret"));
    }
    // Loosely written values are accepted: "Light" with a capital and "yes" for true. The empty
    // auto_char comes back as a present but empty text, while the next file, which lacks the key,
    // gives none.
    write("account_config.json", R"({"theme": "Light", "auto_char": "", "auto_start_bot": "yes"})");
    auto r = store.load_saved_account();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->light_theme);
    EXPECT_EQ(r->auto_char, QString());
    EXPECT_TRUE(r->auto_start_bot);
    EXPECT_FALSE(r->remember);
    // A list is not taken for the theme name inside it.
    write("account_config.json", R"({"theme": ["light"]})");
    r = store.load_saved_account();
    EXPECT_FALSE(r->light_theme);
    EXPECT_FALSE(r->auto_char);
    EXPECT_FALSE(r->auto_start_bot);
}

TEST_F(AccountStoreTest, DeleteRemovesTheFileAndEveryEntryOfTheName) {
    write("profiles/Kim.json", "{}");
    // The names are compared without outer blanks, so " Kim " goes as well, but as whole names, so
    // "Kimo" stays.
    write("account_config.json", R"({"pets": {}, "profiles": {"Kim": {}, " Kim ": {}, "Kimo": {}}})");
    SourceText err;
    ASSERT_TRUE(store.delete_profile("Kim", &err)) << err.turkish().toStdString();
    EXPECT_FALSE(QFileInfo::exists(data("profiles/Kim.json")));
    EXPECT_EQ(json("account_config.json"), bj::parse(R"({"pets": {}, "profiles": {"Kimo": {}}})"));

    // None of these contents has entries that could be removed. The delete still succeeds and must
    // not rewrite or repair the file on the way.
    for (const char* untouched : {R"({"profiles": [1]})", "[1]", "{bad"}) {
        write("account_config.json", untouched);
        ASSERT_TRUE(store.delete_profile("Kim", &err));
        EXPECT_EQ(bytes("account_config.json"), untouched);
    }
}

TEST_F(AccountStoreTest, TheOtherCharactersOfAUsedFolderNeverReachTheHeap) {
    // A folder fifty characters played from: every bot's loads and saves go
    // through the whole file, and a heap that held it even for a moment
    // keeps its size resident in every bot. Only the bot's own character
    // may reach the heap.
    if (!HeapBytes::available()) GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
    plug_all();
    bj::object sections;
    for (const auto& sec : SETTINGS_SECTIONS) {
        bj::object rec;
        // Enough text per section to make the file large compared with what one character needs.
        for (int i = 0; i < 12; ++i) rec["option_" + std::to_string(i)] = "a value of some length " + std::to_string(i);
        rec["list"] = bj::array{1, 2, 3, 4, 5, 6, 7, 8};
        sections[sec.key] = std::move(rec);
    }
    bj::object profiles;
    for (int i = 1; i <= 50; ++i) profiles["Other" + std::to_string(i)] = sections;
    // The bot's own entry is tiny, so almost any large allocation must come from the others.
    profiles["Me"] = bj::object{{"pets", bj::object{{"mine", true}}}};
    bj::object file{{"remember", false}, {"auto_char", "Me"}, {"profiles", std::move(profiles)}};
    const QString account = config_path();  // makes the data folder
    // Written before any counting starts, so building this large file does not weigh on the
    // results.
    ASSERT_TRUE(write_json_atomic(account, file));
    const qint64 file_size = QFileInfo(account).size();
    // Guards the limit below: a quarter of at least 300 KiB leaves over 75 KiB for ordinary work,
    // while a file read whole onto the heap goes well beyond it.
    ASSERT_GT(file_size, 300 * 1024);

    SourceText err;
    const struct {
        const char* label;
        std::function<void()> run;
    } cases[] = {
        {"login options", [&] { EXPECT_TRUE(store.load_saved_account()); }},
        {"start load", [&] { store.load_saved_settings(); }},
        {"world entry", [&] { store.load_character_profile("Me"); }},
        {"save", [&] { EXPECT_TRUE(store.save_account(input("Me"))); }},
        {"delete of another", [&] { EXPECT_TRUE(store.delete_profile("Other50", &err)); }},
    };
    for (const auto& c : cases) {
        HeapBytes heap;
        c.run();
        // stop() is evaluated before a failure message is put together, so the message's own
        // allocations are not counted.
        EXPECT_LT(heap.stop(), std::size_t(file_size / 4)) << c.label << ": the file is " << file_size << " bytes";
    }
    // And every other character is still in the file, as it was.
    const bj::object after = json("account_config.json").as_object();
    // Runs to 49 only, since the last row deleted the fiftieth.
    for (int i = 1; i < 50; ++i)
        EXPECT_EQ(after.at("profiles").at("Other" + std::to_string(i)), bj::value(sections)) << i;
    EXPECT_FALSE(after.at("profiles").as_object().contains("Other50"));
    // The small entry did reach its tab, so the low counts do not come from loads that did
    // nothing.
    EXPECT_EQ(tab("pets").record, bj::parse(R"({"mine": true})"));
}

}  // namespace
}  // namespace orvex::settings::test
