/*
 * Drives SettingsController over a temporary user folder and checks the results in three places:
 * the page's table and labels, the files below data/, and the calls that come back through its
 * hooks. The fixture holds what the hooks read and record, so a test sets the active character
 * before the step that asks for it and looks at the recorded lines and points afterwards. Files a
 * test seeds are written before the controller is built. The death list is read into memory only
 * when its sub-tab is first shown, while the counts per character are there from the start, and
 * several checks rest on that difference.
 */
#include "ui/settings_controller.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTabWidget>
#include <boost/json.hpp>
#include <memory>

#include "core/app_paths.h"
#include "core/world/death_record.h"
#include "tests/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes allocated and not yet freed
// (its allocator interface; the header does not ship with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace orvex {
namespace {

namespace bj = boost::json;

class SettingsControllerTest : public ::testing::Test {
protected:
    // The lambdas capture the fixture, so a controller must not outlive it; the tests keep theirs
    // as locals. They read `active` when called, not when made, so a test can change the character
    // after building the controller.
    SettingsController::Hooks hooks() {
        SettingsController::Hooks h;
        h.log = [this](const SourceText& l) {
            lines << l.turkish();
            texts.push_back(l);
        };
        h.save_input = [this] {
            settings::AccountSaveInput in;
            in.login.remember = false;
            // The name picks the file a save writes: with `active` at "Kim" the profile lands in
            // data/profiles/Kim.json.
            in.live_char_name = active;
            return in;
        };
        h.active_name = [this] { return active; };
        h.live_char_name = [this] { return active; };
        h.focus_map = [this](double x, double z) { focused.emplace_back(x, z); };
        return h;
    }
    // `rel` starts below data/, unlike dir.file(), which starts at the user folder itself.
    QByteArray file(const QString& rel) const { return orvex::test::read_all(dir.file("data/" + rel)); }

    orvex::test::ScopedUserDir dir;
    QWidget window;
    ProtectionSettings client;
    QString active;
    QStringList lines;
    std::vector<SourceText> texts;  // the lines as kept, for other languages
    std::vector<std::pair<double, double>> focused;
};

TEST_F(SettingsControllerTest, PageLoadsTheDeathLogAndDeathsAreStoredDrawnAndFocusable) {
    DeathRecord old;
    old.x = 10.5;
    old.z = -2.0;
    orvex::test::write_all(dir.file("data/death_logs.json"), QByteArray::fromStdString(bj::serialize(bj::array{old.to_json()})));
    SettingsController c(&window, client, hooks());
    SettingsPage* page = c.create_settings_page({});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tbl_death_logs->rowCount(), 0);  // read when its sub-tab is first shown
    page->settings_subtabs->setCurrentIndex(1);
    EXPECT_EQ(page->tbl_death_logs->rowCount(), 1);

    // A value that is not a record is dropped: the seeded death stays the only one.
    c.on_player_death(bj::value("not a record"));
    EXPECT_EQ(c.death_log().records().size(), 1u);
    page->chk_death_sound->setChecked(false);
    DeathRecord fresh;
    fresh.killer = "Ork";
    c.on_player_death(fresh.to_json());
    EXPECT_EQ(page->tbl_death_logs->rowCount(), 2);
    // The newest death is row 0 and column 2 shows the killer. The seeded record has moved down to
    // row 1, the row double-clicked below.
    EXPECT_EQ(page->tbl_death_logs->item(0, 2)->text(), "Ork");
    EXPECT_TRUE(file("death_logs.json").contains("Ork"));

    // The test button records nothing.
    const QByteArray before = file("death_logs.json");
    page->btn_dl_test->click();
    EXPECT_EQ(c.death_log().records().size(), 2u);
    EXPECT_EQ(file("death_logs.json"), before);

    // The signal is emitted directly, without a mouse event. Row 1 must give the old record's
    // point, not the fresh one's; 10.5 and -2.0 are exact in binary, so comparing the doubles for
    // equality holds.
    Q_EMIT page->tbl_death_logs->cellDoubleClicked(1, 5);
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0], std::make_pair(10.5, -2.0));

    page->btn_dl_clear->click();
    EXPECT_EQ(page->tbl_death_logs->rowCount(), 0);
    // Clearing leaves a file with an empty array rather than removing it.
    EXPECT_EQ(file("death_logs.json"), "[]\n");
    // The whole list is compared, so this also shows that the rejected value, the stored death and
    // the test button logged no line through the hook.
    EXPECT_EQ(lines, QStringList{"[*] Ölüm kayıtları temizlendi."});
}

// A folder shared by many characters: the full list of 500 deaths, none of
// them this bot's, and their counts beside it.
void write_others_deaths(const QString& folder) {
    bj::array list;
    bj::object counts;
    for (int i = 0; i < int(settings::DeathLog::CAP); ++i) {
        DeathRecord r;
        r.ts = "2026-12-30 10:00:00";
        r.char_name = QStringLiteral("Demo%1").arg(i % 50);
        r.killer = "Kaplan Ruhu";
        r.killer_type = "Canavar";
        r.zone = "jangan";
        r.channel = "CH 1";
        r.x = 9650.0 + i;
        r.z = 1440.0;
        list.push_back(r.to_json());
        // Each name comes round every 50 records and the last write wins: Demo7 gets 1 at i = 7, 2
        // at i = 57 and finally 10 at i = 457, the number of its records in the list.
        counts[r.char_name.toStdString()] = i / 50 + 1;
    }
    QDir().mkpath(folder + "/data");
    orvex::test::write_all(folder + "/data/death_logs.json", QByteArray::fromStdString(bj::serialize(list)));
    orvex::test::write_all(folder + "/data/death_counts.json", QByteArray::fromStdString(bj::serialize(counts)));
}

TEST_F(SettingsControllerTest, ABotThatNeverShowsTheDeathLogHoldsNoneOfItsRecords) {
    write_others_deaths(dir.path());
    active = "Ayla";
    // What the page holds once built, beside the same page over an empty
    // folder: the other characters' 500 records are neither read nor drawn.
    const auto held_after_build = [this](bool with_list) {
        QTemporaryDir other;
        // The override points at `other` only inside this lambda. It goes back to the fixture's
        // folder before `other` is destroyed, and after the page and controller are gone.
        set_user_dir_override(other.path());
        if (with_list) write_others_deaths(other.path());
#if defined(__SANITIZE_ADDRESS__)
        const std::size_t before = __sanitizer_get_current_allocated_bytes();
#endif
        auto c = std::make_unique<SettingsController>(&window, client, hooks());
        std::unique_ptr<SettingsPage> page(c->create_settings_page({}));
        // Lets work queued while building run now, so that a deferred read would show in the
        // checks and in the figure.
        QCoreApplication::processEvents();
        EXPECT_EQ(page->tbl_death_logs->rowCount(), 0);
        EXPECT_TRUE(c->death_log().records().empty());
        EXPECT_EQ(c->death_log().count_of("Demo7"), with_list ? 10u : 0u);
#if defined(__SANITIZE_ADDRESS__)
        // Each count is made signed before subtracting, because an unsigned difference would wrap
        // if fewer bytes were held than before.
        const std::int64_t held = std::int64_t(__sanitizer_get_current_allocated_bytes()) - std::int64_t(before);
#else
        // Without the sanitizer both runs report 0 and the size limit below holds trivially; the
        // row, record and count checks still apply.
        const std::int64_t held = 0;
#endif
        page.reset();
        c.reset();
        set_user_dir_override(dir.path());
        return held;
    };
    // The empty folder goes first, so that one-time allocations of a first build count towards
    // `empty` and not against the run with records.
    const std::int64_t empty = held_after_build(false);
    const std::int64_t full = held_after_build(true);
    // 32 KiB over 500 records is about 65 bytes each, too little to keep a record with its several
    // strings.
    EXPECT_LT(full - empty, 32 * 1024) << "empty folder " << empty << " B, 500 records " << full << " B";

    // A death of her own merges into the file, which keeps all 500, and is
    // counted; the list is still not held.
    SettingsController c(&window, client, hooks());
    SettingsPage* page = c.create_settings_page({});
    DeathRecord mine;
    mine.char_name = "Ayla";
    mine.killer = "Ork";
    ASSERT_TRUE(c.on_player_death(mine.to_json()));
    EXPECT_TRUE(c.death_log().records().empty());
    EXPECT_EQ(c.death_log().count_of("Ayla"), 1u);
    // The 500 seeded deaths and hers make 501, yet the total stays at the cap.
    EXPECT_EQ(c.death_log().total(), settings::DeathLog::CAP);
    EXPECT_TRUE(file("death_logs.json").contains("Ork"));
    EXPECT_EQ(page->tbl_death_logs->rowCount(), 0);

    // Shown, the sub-tab reads the list once and draws it, her death first.
    page->settings_subtabs->setCurrentIndex(1);
    EXPECT_EQ(page->tbl_death_logs->rowCount(), int(settings::DeathLog::CAP));
    EXPECT_EQ(page->tbl_death_logs->item(0, 2)->text(), "Ork");
    DeathRecord again = mine;
    again.killer = "Kurt";
    ASSERT_TRUE(c.on_player_death(again.to_json()));
    // With the list now held, a further death reaches row 0 without the sub-tab being shown again.
    EXPECT_EQ(page->tbl_death_logs->item(0, 2)->text(), "Kurt");
    EXPECT_EQ(c.death_log().count_of("Ayla"), 2u);
    delete page;
}

TEST_F(SettingsControllerTest, ADamagedDeathLogIsSetAsideWithLinesInTheUsersLanguage) {
    // The death log's lines reach the console with their arguments, not
    // flattened to Turkish on the way.
    orvex::test::write_all(dir.file("data/death_logs.json"), "[{broken");
    SettingsController c(&window, client, hooks());
    DeathRecord fresh;
    fresh.killer = "Ork";
    ASSERT_TRUE(c.on_player_death(fresh.to_json()));
    const QStringList copies = QDir(dir.file("data")).entryList({QStringLiteral("death_logs.json.bad-*")}, QDir::Files);
    // Stops the test here if there is no copy, since copies[0] is used from now on.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(file(copies[0]), "[{broken");  // the copy holds the file as it was
    EXPECT_TRUE(file("death_logs.json").contains("Ork"));

    const QString copy = dir.file("data/" + copies[0]);
    const struct {
        const char* lang;
        QString line;
    } cases[] = {
        {"tr", QStringLiteral("[!] Bozuk dosya yedeklendi: ") + copy},
        {"en", QStringLiteral("[!] Damaged file set aside: ") + copy},
        {"es", QStringLiteral("[!] Archivo dañado apartado: ") + copy},
    };
    for (const auto& c : cases) {
        QStringList shown;
        // Renders the kept SourceText anew for each language; `lines` would not do, as it holds
        // only the Turkish. The path must come through unchanged as the argument in all three.
        for (const SourceText& t : texts) shown << render(t, QString::fromLatin1(c.lang));
        EXPECT_TRUE(shown.contains(c.line)) << c.lang << ": " << shown.join('\n').toStdString();
    }
}

TEST_F(SettingsControllerTest, SaveTransferAndProfileCardGoThroughTheRegistry) {
    SettingsController c(&window, client, hooks());
    c.registry().apply("protection", bj::parse(R"({"hp_threshold": 42})"));
    // Applying to the registry and handing the values to the client are separate steps: the 42 is
    // checked in `client` after this call.
    c.apply_protection_settings();
    EXPECT_EQ(client.hp_pot_threshold, 42);

    active = "Kim";
    ASSERT_TRUE(c.save_account());
    EXPECT_TRUE(file("profiles/Kim.json").contains("hp_threshold"));

    c.update_profile_card_status();  // no page yet: nothing to do
    SettingsPage* page = c.create_settings_page({"[00:00:01] early"});
    c.update_profile_card_status();
    EXPECT_TRUE(page->lbl_prof_status->text().contains("Kim"));
}

}  // namespace
}  // namespace orvex
