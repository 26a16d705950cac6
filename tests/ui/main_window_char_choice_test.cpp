// The window's character choice against the in-process simulator, with
// scripted dialogs: what the selection after a login and the create button
// do with the dialogs' results, the list fetched again after a creation,
// the account limit, the boxes and the enter button's guard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <boost/json.hpp>

#include "tests/ui/window_fixture.h"
#include "core/app_paths.h"
#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/lock_holder_child.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/dialogs/char_create_dialog.h"
#include "ui/dialogs/char_select_dialog.h"
#include "ui/login_page.h"
#include "ui/window_translator.h"
#include "core/settings/profile_lock.h"
#include <QFileInfo>
#include <QLockFile>
#include <unistd.h>
#include <QMessageBox>
#include <QProcess>
#include <QListWidget>
#include <QDir>
#include <algorithm>
#include <functional>
#include <optional>
#include <cstdio>
#include <vector>

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

const bj::object kAyla{{"id", 11}, {"name", "Ayla"}, {"level", 42}, {"className", "Blader"}};
const bj::object kKaan{{"id", 12}, {"name", "Kaan"}, {"level", 17}, {"className", "Archer"}};

// A second program started now on the window's data folder (this test
// program run again) is refused Ayla's profile, by this process.
void second_program_is_refused_ayla() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEX_SECOND_PROGRAM_DIR"), get_user_dir());
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SecondProgramChild.IsRefusedAylasProfile")});
    EXPECT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("refused by %1").arg(QCoreApplication::applicationPid())))
        << out.toStdString();
}

// The message box on screen now, if any.
QMessageBox* shown_box() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) return box;
    return nullptr;
}

class CharChoice : public LoginWindowTest {
protected:
    void SetUp() override {
        LoginWindowTest::SetUp();
        // No real dialog may open in these tests.
        w.select_dialog_factory = [this](OrvexMainWindow&, const bj::array& chars) {
            select_calls.push_back(chars);
            return select_result;
        };
        w.create_dialog_factory = [this](OrvexMainWindow&, int existing) {
            create_calls.push_back(existing);
            return create_result;
        };
    }

    // The stored account settings; empty when the file was never written.
    static bj::object account_file() {
        return read_json_object(get_user_data_path(QStringLiteral("account_config.json")));
    }

    CharSelectOutcome select_result;
    CharCreateOutcome create_result;
    std::vector<bj::array> select_calls;
    std::vector<int> create_calls;
};

}  // namespace

TEST_F(CharChoice, LoginWithoutAutomaticCharacterOpensTheSelectionEvenForAnEmptyAccount) {
    for (const char* account : {"demo", "yeni"}) {
        SCOPED_TRACE(account);
        select_calls.clear();
        page->txt_username->setText(account);
        page->txt_password->setText(account);
        page->btn_clientless_login->click();
        ASSERT_TRUE(wait_until([&] { drain(); return !select_calls.empty() && !w._login_in_flight; }, 8000));
        EXPECT_EQ(select_calls.size(), 1u);
        EXPECT_EQ(select_calls[0].size(), QString(account) == "demo" ? 2u : 0u);
        EXPECT_TRUE(log_text().contains("penceresi açılıyor..."));
    }
    // Both were cancelled: the cancel line, no world entry.
    EXPECT_EQ(log_text().count("[*] Karakter seçimi iptal edildi."), 2);
    EXPECT_EQ(enter_requests(), 0);
}

TEST_F(CharChoice, SelectionCancelledAfterACreationInsideShowsTheNewListAndEntersNothing) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    select_result.accepted = false;
    select_result.characters = bj::array{kAyla, kKaan, bj::object{{"id", 13}, {"name", "Neo"}, {"level", 1}}};
    // Even a record left in the result does not count without the accept.
    select_result.selected = kKaan;
    w._open_char_select_dialog(bj::array{kAyla, kKaan});
    drain();
    ASSERT_EQ(page->cmb_characters->count(), 3);
    EXPECT_EQ(page->cmb_characters->itemText(2), "Neo (Lv. 1)");
    EXPECT_EQ(w.characters_data.size(), 3u);
    EXPECT_TRUE(log_text().contains("[*] Karakter seçimi iptal edildi. Listeden seçip 'Karaktere Gir'"));
    EXPECT_FALSE(log_text().contains("Seçilen karakterle oyuna giriliyor"));
    EXPECT_TRUE(settled());
    EXPECT_EQ(enter_requests(), 0);
    EXPECT_TRUE(account_file().empty());
}

TEST_F(CharChoice, AcceptedChoiceEntersAndBecomesTheAutomaticCharacterOnlyWithAName) {
    struct Case {
        const char* name;
        bj::object chosen;
        const char* entered_id;
        const char* auto_char;  // nullptr: unchanged and nothing saved
    };
    const Case cases[] = {
        {"named", kKaan, "12", "Kaan"},
        {"without a name", bj::object{{"id", 11}, {"level", 42}}, "11", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedUserDir dir;
        sim::GameSimulator s;
        ASSERT_TRUE(s.listen());
        OrvexMainWindow win{fake_window_options()};
        win.api = std::make_shared<net::VavUvoApiClient>(s.endpoints());
        ASSERT_NO_THROW(win.api->login("demo", "demo"));
        auto* p = qobject_cast<LoginPage*>(win.page_login);
        p->txt_auto_char->setText("vorher");
        p->chk_auto_char->setChecked(false);
        win.select_dialog_factory = [&](OrvexMainWindow&, const bj::array& chars) {
            return CharSelectOutcome{true, chars, c.chosen};
        };
        win._open_char_select_dialog(bj::array{kAyla, kKaan});
        ASSERT_TRUE(wait_until([&] { drain(); return win.ws->state.load() == BotState::IDLE; }, 8000));
        EXPECT_EQ(win.selected_char_id, c.entered_id);
        EXPECT_TRUE(orvex::test::kept_console_text(win).contains("[+] Seçilen karakterle oyuna giriliyor: "));
        const bj::object stored = account_file();
        if (c.auto_char) {
            EXPECT_EQ(p->txt_auto_char->text(), c.auto_char);
            EXPECT_TRUE(p->chk_auto_char->isChecked());
            ASSERT_TRUE(stored.contains("auto_char"));
            EXPECT_EQ(stored.at("auto_char"), c.auto_char);
        } else {
            EXPECT_EQ(p->txt_auto_char->text(), "vorher");
            EXPECT_FALSE(p->chk_auto_char->isChecked());
            EXPECT_TRUE(stored.empty()) << bj::serialize(stored);
        }
        win.close();
    }
}

TEST_F(CharChoice, ChosenRecordWithoutAnIdIsLookedUpByNameInAFreshList) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    // A creation inside the dialog whose reply carried no id.
    select_result = CharSelectOutcome{true, bj::array{kAyla}, bj::object{{"name", " kaan "}}};
    w._open_char_select_dialog(bj::array{kAyla});
    ASSERT_TRUE(wait_until([&] { drain(); return in_world(); }, 8000));
    EXPECT_EQ(w.selected_char_id, "12");
    EXPECT_EQ(w.characters_data.size(), 2u);
    const auto enters = sim.requests(sim::GameSimulator::route_enter());
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_TRUE(enters[0].request.path.endsWith("/12/enter")) << enters[0].request.path.toStdString();

    // A name the account does not hold: a line, no entry.
    sim.clear_records();
    select_result = CharSelectOutcome{true, bj::array{kAyla}, bj::object{{"name", "Zed"}}};
    w._open_char_select_dialog(bj::array{kAyla});
    ASSERT_TRUE(wait_until([&] { return settled(); }, 8000));
    EXPECT_TRUE(log_text().contains("[-] 'Zed' karakteri hesabın listesinde bulunamadı; dünyaya girilmedi."));
    EXPECT_EQ(enter_requests(), 0);
}

TEST_F(CharChoice, CreateButtonGuardsLoginAndTheAccountLimit) {
    BoxCloser boxes;
    EXPECT_TRUE(page->btn_create_char->isEnabled());
    page->btn_create_char->click();
    ASSERT_TRUE(wait_until([&] { return boxes.seen.size() == 1; }, 2000));
    EXPECT_TRUE(boxes.seen[0].startsWith("Önce Giriş Yapın|Karakter oluşturmak için önce hesap bilgilerinizle "
                                         "'Giriş (Clientless)' yapmalısınız.|"));

    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    bj::array five;
    for (int i = 0; i < 5; ++i) five.push_back(bj::object{{"id", 20 + i}, {"name", "C" + std::to_string(i)}});
    w._refresh_characters_combo(five);
    page->btn_create_char->click();
    ASSERT_TRUE(wait_until([&] { return boxes.seen.size() == 2; }, 2000));
    EXPECT_TRUE(boxes.seen[1].startsWith(
        "Karakter Limiti Dolu|Bu hesapta maksimum karakter sayısına (5/5) ulaşıldı.|"));
    EXPECT_TRUE(create_calls.empty());

    // Four: the wizard opens with the count; cancelled, nothing follows.
    five.pop_back();
    w._refresh_characters_combo(five);
    page->btn_create_char->click();
    ASSERT_EQ(create_calls, std::vector<int>{4});
    EXPECT_TRUE(settled());
    EXPECT_TRUE(sim.requests(sim::GameSimulator::route_characters_list()).empty());
}

TEST_F(CharChoice, CreationWhileDisconnectedEntersTheServerRecordAndRemembersIt) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._refresh_characters_combo(bj::array{kAyla, kKaan});
    // The server lists the new character with other spacing and case.
    sim.script(sim::GameSimulator::route_characters_list(),
               sim::SimHttpReply::of(200, R"([{"id":11,"name":"Ayla"},{"id":12,"name":"Kaan"},)"
                                          R"({"id":21,"name":" NEO ","level":1}])"));
    create_result = CharCreateOutcome{true, bj::object{{"name", " Neo "}}};
    page->btn_create_char->click();
    ASSERT_TRUE(wait_until([&] { return settled() && enter_requests() > 0; }, 8000));
    EXPECT_EQ(w.selected_char_id, "21");
    EXPECT_TRUE(log_text().contains("[+] Yeni karakter oluşturuldu: 'Neo' (Toplam: 3/5)"));
    EXPECT_EQ(page->txt_auto_char->text(), "Neo");
    EXPECT_TRUE(page->chk_auto_char->isChecked());
    // The save names the live character (the server's record).
    EXPECT_EQ(QString::fromStdString(std::string(account_file().at("auto_char").as_string())).trimmed().toLower(), "neo");
    EXPECT_EQ(page->cmb_characters->count(), 3);
    EXPECT_EQ(page->cmb_characters->currentIndex(), 2);
}

TEST_F(CharChoice, CreationWhileConnectedOnlyAddsToTheListWithAPlainBox) {
    BoxCloser boxes;
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._enter_character_world(kAyla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000));
    w._refresh_characters_combo(bj::array{kAyla, kKaan});
    sim.clear_records();
    // The list request gives nothing: the local list plus the new record.
    sim.script(sim::GameSimulator::route_characters_list(), sim::SimHttpReply::of(200, "[]"));
    create_result = CharCreateOutcome{true, bj::object{{"id", 30}, {"name", "<b>Neo</b>"}}};
    page->btn_create_char->click();
    ASSERT_TRUE(wait_until([&] { return settled() && boxes.seen.size() == 1; }, 8000));
    EXPECT_EQ(boxes.seen[0], "Karakter Oluşturuldu|'<b>Neo</b>' karakteri başarıyla oluşturuldu ve karakter "
                             "listenize eklendi.|" + QString::number(int(QMessageBox::Information)));
    EXPECT_EQ(boxes.formats[0], Qt::PlainText);
    EXPECT_TRUE(log_text().contains("(Toplam: 3/5)"));
    EXPECT_EQ(page->cmb_characters->count(), 3);
    EXPECT_EQ(enter_requests(), 0);
    EXPECT_EQ(w.selected_char_id, "11");
    EXPECT_NE(page->txt_auto_char->text(), "<b>Neo</b>");
}

// The other program of the cases below: this test program run again on
// the window's data folder, playing a character (Kaan, unless named) until
// its input closes.
TEST(ProfileHolderChild, HoldsTheNamedProfile) {
    const QString dir = qEnvironmentVariable("ORVEX_PROFILE_HOLDER_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "started by the CharChoice cases of another program's profile";
    const QString name = qEnvironmentVariable("ORVEX_PROFILE_HOLDER_NAME", QStringLiteral("Kaan"));
    set_user_dir_override(dir);
    settings::ProfileLock lock;
    ASSERT_FALSE(lock.take(name).has_value());
    hold_until_input_closes();
    set_user_dir_override({});
}

// The window's own profile taken by another program while its bot plays
// (the lock file removed, and the other program's made at once): the bot
// stops and the session ends before the box shows, so nothing goes out
// for the character while the box waits, however long; the window closes
// once it is answered.
TEST_F(CharChoice, AWindowWhoseProfileAnotherProgramTakesStopsBeforeItsBox) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._enter_character_world(kAyla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000)) << log_text().toStdString();
    w._action_start_bot();
    ASSERT_TRUE(w.is_bot_running);
    ASSERT_TRUE(w.ws->is_running.load());
    // The status tick is driven by hand: the other program takes the path
    // before the window would take it again.
    w.timer->stop();
    ASSERT_TRUE(QFile::remove(settings::ProfileLock::path_of(QStringLiteral("Ayla"))));
    QProcessEnvironment env;
    env.insert("ORVEX_PROFILE_HOLDER_DIR", get_user_dir());
    env.insert("ORVEX_PROFILE_HOLDER_NAME", "Ayla");
    LockHolderChild other("ProfileHolderChild.HoldsTheNamedProfile", env);
    ASSERT_TRUE(other.started()) << other.output().toStdString();

    // What stands while the box shows; it is left open for 1.5 s.
    struct AtBox {
        bool bot_running = true;
        bool session_running = true;
        std::size_t frames = 0;
    };
    std::optional<AtBox> at_box;
    std::size_t frames_at_answer = 0;
    QElapsedTimer open_for;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = shown_box();
        if (!box) return;
        if (!at_box) {
            at_box = AtBox{w.is_bot_running, w.ws->is_running.load(), sim.frames().size()};
            open_for.start();
        } else if (open_for.elapsed() >= 1500) {
            frames_at_answer = sim.frames().size();
            box->done(QMessageBox::Ok);
        }
    });
    look.start();
    w._tick_status_bar();
    ASSERT_TRUE(wait_until([&] { drain(); return w.closing() && at_box && frames_at_answer > 0; }, 8000));
    look.stop();
    EXPECT_FALSE(at_box->bot_running);
    EXPECT_FALSE(at_box->session_running);
    EXPECT_EQ(frames_at_answer, at_box->frames) << "frames went out while the box waited";
    EXPECT_FALSE(sim.frames("world.logout").empty());
    EXPECT_TRUE(log_text().contains("[!] Ayla profili başka bir programda açık: ")) << log_text().toStdString();
    EXPECT_TRUE(log_text().contains("Bu pencere kapanıyor."));
    EXPECT_TRUE(other.end()) << other.output().toStdString();
}

// One program on a character's profile: a window playing Ayla that asks
// for Kaan, whom another program plays, is told who holds him, asks for no
// ticket and keeps Ayla (her session and her lock: a second program is
// refused her before and after the box, another holder while it shows); a
// start on a held profile closes the window. A lock whose holder died is
// taken over.
TEST_F(CharChoice, AProfileAnotherProgramHoldsIsNotEnteredAndOnlyAStartCloses) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    // A lock left by a program that is gone, in a form no holder wrote:
    // taken over.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished(10000));
    write_all(settings::ProfileLock::path_of(QStringLiteral("Ayla")),
              QByteArray::number(gone.processId()) + "\nORVEX\n\n");
    w._enter_character_world(kAyla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000)) << log_text().toStdString();
    EXPECT_EQ(w.profile_lock().held(), QStringLiteral("Ayla"));
    EXPECT_FALSE(w.closing());

    // Kaan is played by another program.
    QProcessEnvironment env;
    env.insert("ORVEX_PROFILE_HOLDER_DIR", get_user_dir());
    LockHolderChild kaan("ProfileHolderChild.HoldsTheNamedProfile", env);
    ASSERT_TRUE(kaan.started()) << kaan.output().toStdString();
    second_program_is_refused_ayla();

    // While the box shows, Ayla's lock stands and refuses another holder.
    QStringList seen;
    std::vector<bool> ayla_held_during_box;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = shown_box();
        if (!box) return;
        settings::ProfileLock other;
        ayla_held_during_box.push_back(other.take(QStringLiteral("Ayla")).has_value() &&
                                       w.profile_lock().held() == QStringLiteral("Ayla"));
        seen << box->windowTitle() + "|" + box->text() + "|" + QString::number(int(box->icon()));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->done(QMessageBox::Ok);
    });
    look.start();
    const int entries = enter_requests();
    const QString kaan_pid = QString::number(kaan.pid());
    w._enter_character_world(kKaan);
    ASSERT_TRUE(wait_until([&] { return settled() && seen.size() == 1; }, 8000));
    look.stop();
    EXPECT_EQ(enter_requests(), entries);
    EXPECT_TRUE(log_text().contains("[!] Kaan profili başka bir programda açık: ")) << log_text().toStdString();
    EXPECT_TRUE(log_text().contains(" (işlem " + kaan_pid + "). Bu pencere Ayla ile devam ediyor."))
        << log_text().toStdString();
    // The box says it in one sentence, without the log's mark.
    EXPECT_EQ(seen[0], "Profil kullanımda|Kaan profili başka bir programda açık: " + QCoreApplication::applicationName() +
                           " (işlem " + kaan_pid + ").|" + QString::number(int(QMessageBox::Warning)));
    EXPECT_EQ(ayla_held_during_box, std::vector<bool>{true});
    // The window stays on Ayla: character, session and lock.
    for (int i = 0; i < 20; ++i) drain();
    EXPECT_FALSE(w.closing());
    EXPECT_TRUE(in_world());
    EXPECT_EQ(w.ws->stats.name, QStringLiteral("Ayla"));
    EXPECT_EQ(w.selected_char_id, "11");
    EXPECT_EQ(w.profile_lock().held(), QStringLiteral("Ayla"));
    second_program_is_refused_ayla();

    // A start on the held profile closes its window.
    {
        BoxCloser boxes;
        OrvexMainWindow v{fake_window_options()};
        v.api = w.api;
        v._enter_character_world(kKaan);
        ASSERT_TRUE(wait_until([&] { drain(); return v.closing(); }, 8000));
        EXPECT_EQ(boxes.seen.size(), 1);
        EXPECT_TRUE(kept_console_text(v).contains(" (işlem " + kaan_pid + "). Bu pencere kapanıyor."));
        drain();
    }

    // The window's own profile is free once it closed, its file gone.
    w.close();
    ASSERT_TRUE(wait_until([&] { drain(); return w.profile_lock().held().isEmpty(); }, 8000));
    EXPECT_FALSE(QFileInfo::exists(settings::ProfileLock::path_of(QStringLiteral("Ayla"))));
    settings::ProfileLock next;
    EXPECT_FALSE(next.take(QStringLiteral("Ayla")).has_value());
    EXPECT_TRUE(kaan.end()) << kaan.output().toStdString();
}

// A folder holding a file of the user's where the profile's lock belongs:
// left alone, and the entry goes on as where no lock can be made, told in
// the log; a link there to the user's file is never written through.
TEST_F(CharChoice, WhatStandsAtTheProfilesLockPathIsToldOrMadeAnew) {
    BoxCloser boxes;
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    const QString lock = settings::ProfileLock::path_of(QStringLiteral("Ayla"));
    write_all(lock + "/inside.txt", "kept\n");
    w._enter_character_world(kAyla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000)) << log_text().toStdString();
    EXPECT_TRUE(log_text().contains(lock + ": kilit dosyasının yerinde bir klasör var; kilit alınamadı"))
        << log_text().toStdString();
    EXPECT_TRUE(w.profile_lock().held().isEmpty());
    EXPECT_EQ(read_all(lock + "/inside.txt"), "kept\n");
    EXPECT_FALSE(w.closing());
    EXPECT_TRUE(boxes.seen.isEmpty());

    const QString mine = get_user_data_path(QStringLiteral("mine.txt"));
    write_all(mine, "the user's own\n");
    const QString kaan = settings::ProfileLock::path_of(QStringLiteral("Kaan"));
    ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(kaan).constData()), 0);
    w._enter_character_world(kKaan);
    ASSERT_TRUE(wait_until([&] { return settled() && w.profile_lock().held() == QStringLiteral("Kaan"); }, 8000))
        << log_text().toStdString();
    EXPECT_EQ(read_all(mine), "the user's own\n");
    EXPECT_FALSE(QFileInfo(kaan).isSymLink());
}

// The second program of the case below: this test program run again on
// the window's data folder, trying the profile "Ayla"; passes when it is
// refused.
TEST(SecondProgramChild, IsRefusedAylasProfile) {
    const QString dir = qEnvironmentVariable("ORVEX_SECOND_PROGRAM_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "started by CharChoice.ADataFolderMadeAnewHoldsTheProfileAgainAndTheNoticeGoes";
    set_user_dir_override(dir);
    settings::ProfileLock lock;
    const auto holder = lock.take(QStringLiteral("Ayla"));
    EXPECT_TRUE(holder.has_value()) << "the second program took Ayla's profile";
    if (holder) std::printf("refused by %lld\n", static_cast<long long>(holder->pid));
    set_user_dir_override({});
}

// The data folder deleted under a window playing Ayla before anything of
// hers was saved: its notice is up and the lock went with it. "Ayarları
// Kaydet" writes the folder again: the notice goes, the window holds the
// profile again, and a second program started then is refused it.
TEST_F(CharChoice, ADataFolderMadeAnewHoldsTheProfileAgainAndTheNoticeGoes) {
    BoxCloser boxes;
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._enter_character_world(kAyla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000)) << log_text().toStdString();
    ASSERT_EQ(w.profile_lock().held(), QStringLiteral("Ayla"));
    const QString data = join_path(get_user_dir(), {QStringLiteral("data")});
    const QString lock_file = settings::ProfileLock::path_of(QStringLiteral("Ayla"));
    ASSERT_TRUE(QFileInfo::exists(lock_file));
    ASSERT_FALSE(QFileInfo::exists(get_user_data_path(QStringLiteral("account_config.json"))));
    w._tick_status_bar();
    ASSERT_TRUE(QDir(data).removeRecursively());
    w._tick_status_bar();
    ASSERT_EQ(w.notice_kind(), QStringLiteral("data_folder"));
    ASSERT_FALSE(QFileInfo::exists(lock_file));
    w._action_save_settings();
    EXPECT_TRUE(QFileInfo::exists(lock_file));
    EXPECT_EQ(w.profile_lock().held(), QStringLiteral("Ayla"));
    EXPECT_TRUE(w.notice_kind().isEmpty());
    EXPECT_FALSE(w.lbl_st_notice->isVisibleTo(&w));
    second_program_is_refused_ayla();
    EXPECT_FALSE(w.closing());
}

// The data folder deleted under a window playing Ayla once her settings,
// her profile and a death are on the disk (left gone, or made again at
// once by another program writing its own settings file there), or her
// profile alone removed: the next status tick holds her profile again and
// writes back what the window holds, once, and the notice and the log say
// so; a second program started then is refused her.
TEST_F(CharChoice, WhatTheWindowHoldsIsWrittenBackWhenItsFilesGo) {
    BoxCloser boxes;
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._enter_character_world(kAyla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000)) << log_text().toStdString();
    ASSERT_TRUE(w._save_account());
    DeathRecord death;
    death.ts = QStringLiteral("2026-01-01 10:00:00");
    death.char_name = QStringLiteral("Ayla");
    w._on_player_death(death);
    const QString data = join_path(get_user_dir(), {QStringLiteral("data")});
    const QString profile = data + "/profiles/Ayla.json";
    const QString account = data + "/account_config.json";
    const QString counts = data + "/death_counts.json";
    const QString lock_file = settings::ProfileLock::path_of(QStringLiteral("Ayla"));
    const QByteArray her_profile = read_all(profile);
    ASSERT_FALSE(her_profile.isEmpty());
    const QString folder_notice = "   ⚠️ Veri klasörü silindi: " + QDir::toNativeSeparators(data) +
                                  " — ayarlar ve kayıtlar yeniden yazıldı.";
    const struct {
        const char* what;
        std::function<void()> remove;
        QString notice;
    } cases[] = {
        {"the data folder deleted", [&] { ASSERT_TRUE(QDir(data).removeRecursively()); }, folder_notice},
        {"the data folder deleted and made again by another program",
         [&] {
             ASSERT_TRUE(QDir(data).removeRecursively());
             write_all(account, R"({"theme": "light"})");
         },
         folder_notice},
        {"her profile removed", [&] { ASSERT_TRUE(QFile::remove(profile)); },
         "   ⚠️ Dosya silindi: " + QDir::toNativeSeparators(profile) + " — yeniden yazıldı."},
    };
    const QString written = QStringLiteral("[+] Silinen dosyalar bellekteki hâliyle yeniden yazıldı: ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w._tick_status_bar();
        const qsizetype lines_before = log_text().count(written);
        c.remove();
        w._tick_status_bar();
        EXPECT_EQ(read_all(profile), her_profile);
        const bj::object stored = read_json_object(account);
        EXPECT_TRUE(stored.contains("profiles") && stored.at("profiles").is_object() &&
                    stored.at("profiles").as_object().contains("Ayla"))
            << bj::serialize(stored);
        EXPECT_EQ(read_json_object(counts), (bj::object{{"Ayla", 1}}));
        EXPECT_EQ(w.profile_lock().held(), QStringLiteral("Ayla"));
        EXPECT_TRUE(QFileInfo::exists(lock_file));
        EXPECT_EQ(w.notice_kind(), QStringLiteral("data_folder"));
        EXPECT_EQ(kept_source(w.lbl_st_notice).turkish(), c.notice);
        // Once a loss: the next ticks write nothing more.
        w._tick_status_bar();
        w._tick_status_bar();
        EXPECT_EQ(log_text().count(written) - lines_before, 1) << log_text().toStdString();
        EXPECT_FALSE(w.closing());
    }
    second_program_is_refused_ayla();
    EXPECT_TRUE(boxes.seen.isEmpty());
}

// The played profile's lock file removed, or replaced by another file,
// under the window while the data folder stands (emptied by hand, the bots
// writing on in it): the window's status tick holds it again, so a second
// program started a few seconds later is refused; one that took it in
// between refuses the window as at a world entry, and keeps its file.
TEST_F(CharChoice, APlayedProfilesLockFileRemovedOrReplacedIsHeldAgainWithinSeconds) {
    BoxCloser boxes;
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._enter_character_world(kAyla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000)) << log_text().toStdString();
    const QString lock_file = settings::ProfileLock::path_of(QStringLiteral("Ayla"));
    const QByteArray ours = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    ASSERT_TRUE(read_all(lock_file).startsWith(ours));
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by another file" : "removed");
        ASSERT_TRUE(QFile::remove(lock_file));
        if (replaced) write_all(lock_file, "someone else's\n");
        // The window's own one-second status timer.
        ASSERT_TRUE(wait_until([&] { drain(); return read_all(lock_file).startsWith(ours); }, 5000));
        second_program_is_refused_ayla();
        EXPECT_FALSE(w.closing());
        EXPECT_EQ(w.profile_lock().held(), QStringLiteral("Ayla"));
    }
    EXPECT_TRUE(boxes.seen.isEmpty());

    SCOPED_TRACE("taken by another program in between");
    ASSERT_TRUE(QFile::remove(lock_file));
    settings::ProfileLock between;
    ASSERT_FALSE(between.take(QStringLiteral("Ayla")).has_value());
    ASSERT_TRUE(wait_until([&] { drain(); return w.closing(); }, 5000));
    EXPECT_TRUE(log_text().contains("[!] Ayla profili başka bir programda açık: ")) << log_text().toStdString();
    EXPECT_TRUE(log_text().contains("Bu pencere kapanıyor."));
    EXPECT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(between.held(), QStringLiteral("Ayla"));
    EXPECT_TRUE(QFileInfo::exists(lock_file));
}

// A launch character on no list of the account: the title names it only
// until the login shows it is none of the account's, and no profile is
// written for it; a character that entered the world titles the window and
// gets its profile.
TEST_F(CharChoice, ALaunchCharacterOnNoAccountGetsNoProfileNorTheTitle) {
    ScopedEnvironment env({{"ORVEX_AUTO_CHAR", QStringLiteral("Hayalet")}});
    w._apply_manager_launch_env();
    w._update_auth_window_title();
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("  |  Hayalet"))) << w.windowTitle().toStdString();
    type_account();
    page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { drain(); return !select_calls.empty() && !w._login_in_flight; }, 8000));
    EXPECT_TRUE(log_text().contains("'Hayalet' isimli karakter bu hesapta bulunamadı.")) << log_text().toStdString();
    EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("Hayalet"))) << w.windowTitle().toStdString();
    ASSERT_TRUE(w._save_account());
    const QString ghost = get_user_data_path(QStringLiteral("profiles/Hayalet.json"));
    EXPECT_FALSE(QFileInfo::exists(ghost));
    const bj::object stored = account_file();
    EXPECT_FALSE(stored.contains("profiles") && stored.at("profiles").is_object() &&
                 stored.at("profiles").as_object().contains("Hayalet"))
        << bj::serialize(stored);

    w._enter_character_world(kAyla);
    ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 8000)) << log_text().toStdString();
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("  |  Ayla"))) << w.windowTitle().toStdString();
    ASSERT_TRUE(w._save_account());
    EXPECT_TRUE(QFileInfo::exists(get_user_data_path(QStringLiteral("profiles/Ayla.json"))));
    EXPECT_FALSE(QFileInfo::exists(ghost));
}

// A window refused its profile out of sight (a bot of the manager, a start
// in the tray) shows no box; the manager's last record says who holds it.
TEST_F(CharChoice, AHeldProfileOutOfSightShowsNoBoxAndTheLastRecordNamesTheHolder) {
    struct Case {
        const char* name;
        bool by_manager;
        const char* minimized;
        bool box;
    };
    const Case cases[] = {
        {"manager", true, "0", false},
        {"headless manager bot", true, "1", false},
        {"out of sight", false, "1", false},
        {"seen", false, "0", true},
    };
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    // The fixture's window writes no record of its own meanwhile.
    w.timer->stop();
    QLockFile other(settings::ProfileLock::path_of(QStringLiteral("Kaan")));
    ASSERT_TRUE(other.tryLock(0));
    const QString record = get_user_data_path(QStringLiteral("tele.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCloser boxes;
        ScopedEnvironment env({{"ORVEX_MANAGER_TELEMETRY_FILE", c.by_manager ? record : QString()},
                               {"ORVEX_START_MINIMIZED", QString::fromLatin1(c.minimized)}});
        OrvexMainWindow v{fake_window_options()};
        v.api = w.api;
        v._enter_character_world(kKaan);
        ASSERT_TRUE(wait_until([&] { drain(); return v.closing(); }, 8000));
        drain();
        // A status tick after the close writes over nothing.
        v._tick_status_bar();
        EXPECT_EQ(boxes.seen.size(), c.box ? 1 : 0) << boxes.seen.join("\n").toStdString();
        if (!c.by_manager) continue;
        const bj::object last = read_json_object(record);
        EXPECT_EQ(json::text_of(json::get(last, "end_reason")), "profile_held");
        EXPECT_EQ(json::to_int(json::get(last, "held_by_pid"), -1), QCoreApplication::applicationPid());
        EXPECT_EQ(QString::fromStdString(json::text_of(json::get(last, "held_by_app"))), QCoreApplication::applicationName());
        // Never in the world: no figures (the card shows "—", not zeros).
        for (const char* figure : {"zone", "level", "gold", "silk", "sp", "hp", "max_hp", "exp_pct"})
            EXPECT_FALSE(last.contains(figure)) << figure;
        ASSERT_TRUE(QFile::remove(record));
    }
}

TEST_F(CharChoice, SlowListRefreshKeepsTheInterfaceResponsive) {
    ASSERT_NO_THROW(w.api->login("demo", "demo"));
    w._refresh_characters_combo(bj::array{kAyla, kKaan});
    sim.set_latency(sim::GameSimulator::route_characters_list(), 700);
    QTimer ticker;
    int ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    create_result = CharCreateOutcome{true, bj::object{{"id", 12}, {"name", "Kaan"}}};
    page->btn_create_char->click();
    // The click returned before the held list came back (its worker still
    // runs: a click that waited for it would find none); the busy cursor
    // shows meanwhile.
    EXPECT_EQ(w.session_workers_running(), 1);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    ASSERT_TRUE(wait_until([&] { drain(); return !sim.requests(sim::GameSimulator::route_enter()).empty(); }, 8000));
    EXPECT_GT(ticks, 10);
    ASSERT_TRUE(wait_until([&] { return settled(); }, 8000));
}

TEST_F(CharChoice, EnterButtonWithoutARecordWarns) {
    BoxCloser boxes;
    w._refresh_characters_combo(bj::array{});  // the hint entry of an empty account
    page->btn_enter_char->click();
    ASSERT_TRUE(wait_until([&] { return boxes.seen.size() == 1; }, 2000));
    EXPECT_TRUE(boxes.seen[0].startsWith("Karakter Seçilmedi|Lütfen önce geçerli bir karakter seçin.|"));
    EXPECT_TRUE(settled());
    EXPECT_EQ(enter_requests(), 0);
}

TEST_F(CharChoice, DefaultFactoriesRunTheRealDialogsAndReadThemBack) {
    // The selection dialog: a character chosen in it is handed back.
    QTimer poke;
    poke.setInterval(10);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (auto* d = w.findChild<CharacterSelectDialog*>(); d && d->isVisible()) {
            d->list_chars->setCurrentRow(1);
            d->_on_enter_clicked();
        } else if (auto* c = w.findChild<CharacterCreateDialog*>(); c && c->isVisible()) {
            c->reject();
        }
    });
    poke.start();
    const CharSelectOutcome chosen = run_character_select_dialog(w, bj::array{kAyla, kKaan});
    EXPECT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.characters, (bj::array{kAyla, kKaan}));
    ASSERT_TRUE(chosen.selected);
    EXPECT_EQ(chosen.selected->at("name"), "Kaan");
    // The wizard, closed: nothing created. Neither dialog outlives its run.
    const CharCreateOutcome made = run_character_create_dialog(w, 2);
    EXPECT_FALSE(made.accepted);
    EXPECT_FALSE(made.created);
    EXPECT_EQ(w.findChild<CharacterSelectDialog*>(), nullptr);
    EXPECT_EQ(w.findChild<CharacterCreateDialog*>(), nullptr);
}
