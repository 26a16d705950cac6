#include "manager/manager_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QGroupBox>
#include <QHash>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <semaphore>
#include <sys/stat.h>

#include "core/assets/asset_pack.h"
#include "core/i18n/i18n.h"
#include "core/telemetry/manager_telemetry.h"
#include "core/atomic_file.h"
#include "core/theme/theme_colors.h"
#include "manager/character_card.h"
#include "tests/fifo_release.h"
#include "tests/loopback_http_server.h"
#include "tests/manager/manager_window_fixture.h"
#include "tests/manager/update_check_cases.h"
#include "tests/ui/layout_check.h"
#include "tests/ui/leading_edge.h"
#include "tests/ui/window_fixture.h"
#include "manager/profile_dialog.h"
#include "manager/manager_texts.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

using manager::CharacterCard;

using test::FakeBotProcess;
using test::ManagerWindowFixture;

// Runs `fn` on the next pass of the event loop: with the modal dialog the
// test opens next.
template <class F>
void soon(F fn, int ms = 0) {
    QTimer::singleShot(ms, qApp, std::move(fn));
}

template <class T = QDialog>
T* modal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

TEST(ManagerWindow, ConstructionOrderAndFields) {
    ManagerWindowFixture f;
    f.save_profiles(2);
    auto w = f.make(QStringLiteral("de"));
    EXPECT_EQ(w->construction_steps,
              (std::vector<QString>{"fields", "supervisor", "_build_ui", "_setup_tray", "_load_profiles",
                                    "_apply_texts", "_rebuild_groups", "_watchdog"}));
    EXPECT_EQ(w->lang, QStringLiteral("tr"));
    EXPECT_EQ(f.make(QStringLiteral("EN"))->lang, QStringLiteral("tr"));
    EXPECT_EQ(w->size(), QSize(1120, 660));
    EXPECT_EQ(w->minimumSize(), QSize(940, 540));
    EXPECT_TRUE(QDir(f.tele_dir()).exists());
    EXPECT_EQ(w->profiles_path, f.profiles_path());
    EXPECT_EQ(w->profiles().size(), 2u);
    EXPECT_EQ(w->cards().size(), 2u);
    EXPECT_FALSE(w->selected_uid);
    EXPECT_EQ(w->_running_count(), 0);
    EXPECT_TRUE(w->supervisor().queue().empty());
    EXPECT_EQ(w->supervisor().launch_delay_sec(), 3);
    EXPECT_TRUE(w->_watchdog->isActive());
    EXPECT_EQ(w->_watchdog->interval(), 1000);
    EXPECT_TRUE(w->windowIcon().isNull() || QApplication::windowIcon().cacheKey() == w->windowIcon().cacheKey());
    EXPECT_EQ(w->_s(QStringLiteral("win_title")), QStringLiteral("ORVEX Manager"));
    EXPECT_EQ(w->_s(QStringLiteral("zzz")), QStringLiteral("zzz"));
    // A telemetry folder that exists already is fine.
    EXPECT_NO_THROW(f.make());
}

TEST(ManagerWindow, LayoutTreeAndObjectNames) {
    ManagerWindowFixture f;
    auto w = f.make();
    auto* hdr = w->findChild<QFrame*>(QStringLiteral("topHeader"));
    ASSERT_TRUE(hdr);
    EXPECT_EQ(w->ico_lbl->size(), QSize(36, 36));
    EXPECT_EQ(w->ico_lbl->parent(), hdr);
    EXPECT_EQ(w->lbl_app_title->text(), QStringLiteral("ORVEX Manager"));
    EXPECT_EQ(w->btn_start_all->objectName(), QStringLiteral("btnStartAll"));
    EXPECT_EQ(w->btn_stop_all->objectName(), QStringLiteral("btnStopAll"));
    EXPECT_EQ(w->scroll->widget(), w->groups_host);
    EXPECT_TRUE(w->scroll->widgetResizable());
    EXPECT_EQ(w->groups_layout->spacing(), 12);
    // A dialog of the window gets the window's sheet before its own, as
    // if it inherited it (the window itself carries none, for the cards).
    {
        QDialog d(w.get());
        d.setStyleSheet(QStringLiteral("QDialog { background:#141722; }"));
        d.ensurePolished();
        EXPECT_TRUE(d.styleSheet().startsWith(QStringLiteral("QMainWindow, QWidget { background:#11131B;")));
        EXPECT_TRUE(d.styleSheet().endsWith(QStringLiteral("QDialog { background:#141722; }")));
        d.ensurePolished();
        EXPECT_EQ(d.styleSheet().count(QStringLiteral("QMainWindow, QWidget")), 1);
    }
    for (QPushButton* b : {w->btn_notifs, w->btn_settings, w->btn_exit, w->btn_add, w->btn_remove,
                           w->btn_start_all, w->btn_stop_all})
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
    // With no profile: the hint, then a stretch.
    ASSERT_EQ(w->groups_layout->count(), 2);
    auto* hint = qobject_cast<QLabel*>(w->groups_layout->itemAt(0)->widget());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), QStringLiteral("Henüz karakter eklenmedi. Sağ üstteki 'Karakter Ekle' butonuyla ilk "
                                           "hesabınızı ekleyin."));
    EXPECT_TRUE(w->groups_layout->itemAt(1)->spacerItem());
    // Only the list grows with the window.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const int header_h = hdr->height(), footer_h = w->lbl_footer_status->parentWidget()->height();
    const int scroll_h = w->scroll->height();
    w->resize(1120, 900);
    QTest::qWait(20);
    EXPECT_EQ(hdr->height(), header_h);
    EXPECT_EQ(w->lbl_footer_status->parentWidget()->height(), footer_h);
    EXPECT_GT(w->scroll->height(), scroll_h + 200);
}

TEST(ManagerWindow, HeaderIconChain) {
    auto save = [](const QString& path, QColor c) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage img(8, 8, QImage::Format_ARGB32);
        img.fill(c);
        ASSERT_TRUE(img.save(path, "PNG"));
    };
    auto colour = [](const QPixmap& pm) { return pm.isNull() ? QString() : pm.toImage().pixelColor(1, 1).name(); };
    {
        ManagerWindowFixture f;
        save(f.home.file("ui/icons/orvex_manager_icon.png"), Qt::red);
        save(f.home.file("ui/icons/orvex_icon.png"), Qt::blue);
        reload_assets();
        EXPECT_EQ(colour(OrvexManagerWindow::header_icon()), QStringLiteral("#ff0000"));
        EXPECT_EQ(colour(f.make()->ico_lbl->pixmap()), QStringLiteral("#ff0000"));
    }
    {
        // A loose file that does not decode goes straight to the bot icon.
        ManagerWindowFixture f;
        test::write_all(f.home.file("ui/icons/orvex_manager_icon.png"), "not a picture");
        save(f.home.file("ui/icons/orvex_icon.png"), Qt::blue);
        reload_assets();
        EXPECT_EQ(colour(OrvexManagerWindow::header_icon()), QStringLiteral("#0000ff"));
    }
    {
        // A FIFO there is never waited on: as a file that does not decode.
        ManagerWindowFixture f;
        ASSERT_TRUE(QDir().mkpath(f.home.file("ui/icons")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(f.home.file("ui/icons/orvex_manager_icon.png")).constData(), 0600), 0);
        save(f.home.file("ui/icons/orvex_icon.png"), Qt::blue);
        reload_assets();
        const test::FifoRelease release(f.home.file("ui/icons/orvex_manager_icon.png"));
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(colour(OrvexManagerWindow::header_icon()), QStringLiteral("#0000ff"));
        // A margin: a few ms when quiet; a reader waiting on the FIFO is let go after 3 s.
        EXPECT_LT(test::timed_figure("header icon", t.elapsed()), 2500);
    }
    {
        ManagerWindowFixture f;
        reload_assets();
        auto w = f.make();
        EXPECT_TRUE(w->ico_lbl->pixmap().isNull());
        EXPECT_EQ(w->ico_lbl->size(), QSize(36, 36));
    }
    reload_assets();
}

TEST(ManagerWindow, TextsInTwoLanguagesAndTheBadges) {
    ManagerWindowFixture f;
    auto tr = f.make(QStringLiteral("tr"));
    EXPECT_EQ(tr->windowTitle(), QStringLiteral("ORVEX Manager"));
    EXPECT_EQ(tr->btn_add->text(), QStringLiteral("Karakter Ekle"));
    EXPECT_EQ(tr->btn_start_all->text(), QStringLiteral("Tümünü Başlat"));
    EXPECT_EQ(tr->lbl_sec_multi->text(), QStringLiteral("Çoklu hesap yönetimi"));
    EXPECT_EQ(tr->lbl_footer_status->text(), QStringLiteral("Hazır."));
    EXPECT_EQ(tr->lbl_app_sub->text(), QStringLiteral("v1.0  \u2022  Slot: 0"));
    auto en = f.make(QStringLiteral("en"));
    EXPECT_EQ(en->btn_stop_all->text(), QStringLiteral("Stop All"));
    EXPECT_EQ(en->btn_notifs->text(), QStringLiteral("Notifications"));
    EXPECT_EQ(en->btn_exit->text(), QStringLiteral("Exit"));
    EXPECT_EQ(en->lbl_footer_status->text(), QStringLiteral("Ready."));
    EXPECT_EQ(en->lbl_app_sub->text(), QStringLiteral("v1.0  \u2022  Slots: 0"));
    EXPECT_EQ(en->lbl_footer_slots->text(), QStringLiteral("Slots: 0"));
    // A status already shown stays when the texts are applied again.
    en->_set_status(QStringLiteral("x"));
    en->lang = QStringLiteral("tr");
    en->_apply_texts();
    EXPECT_EQ(en->lbl_footer_status->text(), QStringLiteral("x"));
    EXPECT_EQ(en->btn_exit->text(), QStringLiteral("Çıkış"));
}

TEST(ManagerWindow, BadgesCountRunningBotsOnly) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(3);
    auto w = f.make(QStringLiteral("en"));
    w->_start_all();  // the first starts, two wait in the queue
    EXPECT_EQ(w->lbl_footer_slots->text(), QStringLiteral("Slots: 1"));
    w->_start_bot(ps[1].uid);
    EXPECT_EQ(w->lbl_app_sub->text(), QStringLiteral("v1.0  \u2022  Slots: 2"));
    // An ended process stops counting at the next refresh.
    f.proc_of(*w, ps[0].uid)->end(0);
    w->_refresh_cards();
    EXPECT_EQ(w->lbl_footer_slots->text(), QStringLiteral("Slots: 1"));
}

TEST(ManagerWindow, StatusLogKeeps300LinesWithTheirTime) {
    ManagerWindowFixture f;
    auto w = f.make();
    for (int i = 1; i <= 300; ++i) w->_set_status(QStringLiteral("m%1").arg(i));
    ASSERT_EQ(w->_event_logs.size(), 300u);
    EXPECT_EQ(w->_shown_event_logs().front(), QStringLiteral("[12:34:56] m1"));
    w->_set_status(QStringLiteral("m301"));
    ASSERT_EQ(w->_event_logs.size(), 300u);
    EXPECT_EQ(w->_shown_event_logs().front(), QStringLiteral("[12:34:56] m2"));
    EXPECT_EQ(w->_shown_event_logs().back(), QStringLiteral("[12:34:56] m301"));
    EXPECT_EQ(w->lbl_footer_status->text(), QStringLiteral("m301"));
    // A status line is one plain line of at most 200 characters.
    w->_set_status(QStringLiteral("<b>a\nb</b>") + QString(300, QLatin1Char('x')));
    EXPECT_EQ(w->lbl_footer_status->text().size(), 200);
    EXPECT_TRUE(w->lbl_footer_status->text().startsWith(QStringLiteral("<b>a b</b>")));
    EXPECT_EQ(w->lbl_footer_status->textFormat(), Qt::PlainText);
}

TEST(ManagerWindow, CardListRebuildKeepsOrderAndSelection) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(3);
    auto w = f.make();
    ASSERT_EQ(w->cards().size(), 3u);
    ASSERT_EQ(w->groups_layout->count(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->groups_layout->itemAt(i)->widget(), w->cards()[size_t(i)].second);
        EXPECT_EQ(w->cards()[size_t(i)].first, ps[size_t(i)].uid);
    }
    EXPECT_TRUE(w->groups_layout->itemAt(3)->spacerItem());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // No style sheet reaches a card: the sheet engine would cost each of
    // its widgets several kB. The window's other parts keep their sheet.
    const auto sheet_styled = [](QWidget* x) {
        return QLatin1String(x->style()->metaObject()->className()) == QLatin1String("QStyleSheetStyle");
    };
    for (const auto& [uid, card] : w->cards()) {
        EXPECT_FALSE(sheet_styled(card));
        for (QWidget* x : card->findChildren<QWidget*>()) EXPECT_FALSE(sheet_styled(x)) << x->objectName().toStdString();
    }
    EXPECT_TRUE(sheet_styled(w->btn_start_all));
    EXPECT_TRUE(sheet_styled(w->btn_exit));
    QTest::mouseClick(w->card(ps[1].uid), Qt::LeftButton, {}, QPoint(300, 5));
    ASSERT_EQ(w->selected_uid, ps[1].uid);
    EXPECT_TRUE(w->card(ps[1].uid)->_selected);
    EXPECT_FALSE(w->card(ps[0].uid)->_selected);
    QTest::mouseClick(w->card(ps[2].uid), Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_FALSE(w->card(ps[1].uid)->_selected);
    EXPECT_TRUE(w->card(ps[2].uid)->_selected);
    QPointer<CharacterCard> old = w->card(ps[2].uid);
    w->_rebuild_groups();
    EXPECT_NE(w->card(ps[2].uid), old.data());
    EXPECT_TRUE(w->card(ps[2].uid)->_selected);
    // Old cards go once the loop runs again.
    EXPECT_TRUE(old);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
}

TEST(ManagerWindow, RemovalFromACardsOwnMenuRebuildsAfterTheHandler) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(2);
    auto w = f.make();
    f.answers = {QMessageBox::Yes};
    QPointer<CharacterCard> card = w->card(ps[0].uid);
    auto menu = card->make_context_menu();
    menu->actions().back()->trigger();  // "🗑️ Kaldır", inside the card's own handler
    EXPECT_TRUE(card);                  // still here while its handler runs
    EXPECT_EQ(w->cards().size(), 1u);
    EXPECT_EQ(f.asked, (std::vector<QString>{"'Demo 1' karakteri kaldırılsın mı?"}));
    menu.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(card);
    EXPECT_EQ(w->_shown_event_logs().back(), QStringLiteral("[12:34:56] - Demo 1 kaldırıldı."));
}

TEST(ManagerWindow, HeadlessSwitchIsSavedAtOnce) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(2);
    auto w = f.make();
    w->show();
    QTest::mouseClick(w->card(ps[1].uid)->chk_headless, Qt::LeftButton);
    ProfileStore reread(f.profiles_path());
    reread.load();
    EXPECT_TRUE(reread.find(ps[1].uid)->start_minimized);
    EXPECT_FALSE(reread.find(ps[0].uid)->start_minimized);
    const size_t lines = w->_event_logs.size();
    w->_on_headless_toggled(QStringLiteral("nobody"), true);
    EXPECT_EQ(w->_event_logs.size(), lines);
}

TEST(ManagerWindow, AddEditRemoveThroughTheirSeams) {
    ManagerWindowFixture f;
    auto w = f.make();
    // Cancelled: nothing.
    QTest::mouseClick(w->btn_add, Qt::LeftButton);
    EXPECT_TRUE(w->profiles().empty());
    EXPECT_TRUE(w->_event_logs.empty());
    BotProfile added = BotProfile::make(QStringLiteral("Ana"), QStringLiteral("acc"), QStringLiteral("pw"));
    f.dialog_results.push_back(added);
    QTest::mouseClick(w->btn_add, Qt::LeftButton);
    ASSERT_EQ(w->profiles().size(), 1u);
    const QString uid = w->profiles()[0].uid;
    EXPECT_EQ(w->selected_uid, uid);
    EXPECT_TRUE(w->card(uid)->_selected);
    EXPECT_EQ(w->lbl_footer_status->text(), QStringLiteral("+ Ana eklendi."));
    {
        ProfileStore reread(f.profiles_path());
        reread.load();
        EXPECT_EQ(reread.profiles().size(), 1u);
    }
    // A second one, then an edit of the first: its place and uid stay.
    f.dialog_results.push_back(BotProfile::make(QStringLiteral("İkinci"), QStringLiteral("b"), QStringLiteral("p")));
    w->_add_profile();
    const QString second = w->profiles()[1].uid;
    BotProfile edited = added;
    edited.name = QStringLiteral("Ana Yeni");
    edited.uid = QStringLiteral("ignored123");
    f.dialog_results.push_back(edited);
    w->_edit_profile(uid);
    ASSERT_TRUE(f.dialog_edits.back());
    EXPECT_EQ(f.dialog_edits.back()->uid, uid);
    EXPECT_EQ(w->profiles()[0].uid, uid);
    EXPECT_EQ(w->profiles()[0].name, QStringLiteral("Ana Yeni"));
    EXPECT_EQ(w->selected_uid, second);
    EXPECT_EQ(w->lbl_footer_status->text(), QStringLiteral("~ Ana Yeni güncellendi."));
    w->_edit_profile(QStringLiteral("nobody"));
    EXPECT_EQ(f.dialog_edits.size(), 4u);
    // Removal: No keeps it; Yes removes it and the selection goes with it.
    w->_remove_selected();
    EXPECT_EQ(w->profiles().size(), 2u);
    f.answers = {QMessageBox::Yes};
    QTest::mouseClick(w->btn_remove, Qt::LeftButton);
    ASSERT_EQ(w->profiles().size(), 1u);
    EXPECT_FALSE(w->selected_uid);
    EXPECT_EQ(w->lbl_footer_status->text(), QStringLiteral("- İkinci kaldırıldı."));
    const size_t asked = f.asked.size();
    w->_remove_selected();  // nothing selected: no question
    EXPECT_EQ(f.asked.size(), asked);
}

TEST(ManagerWindow, RemovingARunningBotStopsItFirst) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(2);
    auto w = f.make();
    w->_start_bot(ps[0].uid);
    FakeBotProcess* proc = f.proc_of(*w, ps[0].uid);
    ASSERT_TRUE(proc);
    f.answers = {QMessageBox::Yes};
    w->_remove_profile(ps[0].uid);
    EXPECT_EQ(proc->close_requests(), 1);
    EXPECT_FALSE(w->card(ps[0].uid));
    ASSERT_TRUE(test::wait_until([&] {
        for (const QString& l : w->_shown_event_logs())
            if (l.contains(QStringLiteral("⏹ "))) return true;
        return false;
    }));
    bool removed = false;
    for (const QString& l : w->_shown_event_logs()) removed |= l.endsWith(QStringLiteral("- Demo 1 kaldırıldı."));
    EXPECT_TRUE(removed);
}

TEST(ManagerWindow, FailedSavesAreToldOncePerStreakAndTheChangeStays) {
    // Mend: a profile file that cannot be written.
    ManagerWindowFixture f;
    auto w = f.make();
    QDir().mkpath(f.profiles_path());  // a folder where the file should be
    f.dialog_results.push_back(BotProfile::make(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("p")));
    f.dialog_results.push_back(BotProfile::make(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("p")));
    w->_add_profile();
    w->_add_profile();
    EXPECT_EQ(w->profiles().size(), 2u);
    EXPECT_EQ(w->cards().size(), 2u);
    int failures = 0;
    for (const QString& l : w->_shown_event_logs()) failures += l.contains(QStringLiteral("] ! Profiller kaydedilemedi: "));
    EXPECT_EQ(failures, 2);
    ASSERT_EQ(f.told.size(), 1u);
    EXPECT_EQ(f.told[0].first, QMessageBox::Critical);
    EXPECT_EQ(f.told[0].second,
              QStringLiteral("Profiller kaydedilemedi; değişiklik yalnızca bu oturumda geçerli."));
    // A good save ends the streak; the next failure is told again.
    QDir(f.profiles_path()).removeRecursively();
    w->_on_headless_toggled(w->profiles()[0].uid, true);
    EXPECT_EQ(f.told.size(), 1u);
    ASSERT_TRUE(QFile::remove(f.profiles_path()));
    QDir().mkpath(f.profiles_path());
    w->_on_headless_toggled(w->profiles()[0].uid, false);
    EXPECT_EQ(f.told.size(), 2u);
}

TEST(ManagerWindow, StartAllStopAllAndTheRunButton) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(3);
    auto w = f.make(QStringLiteral("en"));
    w->show();
    QTest::mouseClick(w->btn_start_all, Qt::LeftButton);
    CharacterCard* c0 = w->card(ps[0].uid);
    CharacterCard* c1 = w->card(ps[1].uid);
    EXPECT_EQ(c0->lbl_conn->text(), QStringLiteral("Starting..."));
    EXPECT_EQ(c1->lbl_conn->text(), QStringLiteral("Starting..."));  // queued
    EXPECT_EQ(c1->btn_run->text(), QStringLiteral("⏹ Stop"));
    // The queued card's stop cancels its wait (button and menu agree).
    auto menu = c1->make_context_menu();
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("⏹ Stop"));
    QTest::mouseClick(c1->btn_run, Qt::LeftButton);
    EXPECT_FALSE(w->supervisor().is_queued(ps[1].uid));
    EXPECT_FALSE(w->supervisor().is_running(ps[1].uid));
    EXPECT_EQ(c1->lbl_conn->text(), QStringLiteral("Offline"));
    f.clock += 3.1;
    w->_tick_watchdog();
    EXPECT_TRUE(w->supervisor().is_running(ps[2].uid));
    EXPECT_FALSE(w->supervisor().is_running(ps[1].uid));
    // The record the bot writes shows on its card.
    ManagerTelemetry t;
    t.name = QStringLiteral("Demo1");
    t.online = true;
    t.level = 12;
    t.gold = 1500;
    t.pid = f.proc_of(*w, ps[0].uid)->pid();
    ASSERT_TRUE(write_file_atomic(w->_tele_path(ps[0].uid), manager_telemetry_bytes(t)));
    f.clock += 1;
    w->_tick_watchdog();
    EXPECT_EQ(c0->lbl_conn->text(), QStringLiteral("Online"));
    EXPECT_EQ(c0->lbl_lvl->text(), QStringLiteral("Level: 12"));
    EXPECT_EQ(c0->lbl_gold->text(), QStringLiteral("Gold: 1,500"));
    EXPECT_EQ(c0->lbl_uptime->text(), QStringLiteral("Uptime: 00:00:04"));
    QTest::mouseClick(w->btn_stop_all, Qt::LeftButton);
    ASSERT_TRUE(test::wait_until([&] { return w->_running_count() == 0; }));
    w->_refresh_cards();
    EXPECT_EQ(c0->lbl_conn->text(), QStringLiteral("Offline"));
    EXPECT_EQ(c0->lbl_lvl->text(), QStringLiteral("Level: 12"));  // last figures stay
}

TEST(ManagerWindow, ARecordOfAnEarlierRunDoesNotSayOnline) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(1);
    auto w = f.make(QStringLiteral("en"));
    ManagerTelemetry t;
    t.online = true;
    t.level = 30;
    t.pid = 1;  // not this run's child
    ASSERT_TRUE(write_file_atomic(w->_tele_path(ps[0].uid), manager_telemetry_bytes(t)));
    w->_refresh_cards();
    CharacterCard* c = w->card(ps[0].uid);
    EXPECT_EQ(c->lbl_conn->text(), QStringLiteral("Offline"));
    EXPECT_EQ(c->lbl_lvl->text(), QStringLiteral("Level: 30"));
    w->_start_bot(ps[0].uid);
    EXPECT_EQ(c->lbl_conn->text(), QStringLiteral("Starting..."));
    EXPECT_EQ(c->lbl_lvl->text(), QStringLiteral("Level: 30"));
}

TEST(ManagerWindow, TrayClickMenuAndMinimise) {
    ManagerWindowFixture f;
    auto w = f.make();
    ASSERT_TRUE(w->tray);
    // No application icon: the tray still has a picture.
    EXPECT_FALSE(w->tray->icon().isNull());
    EXPECT_EQ(w->tray->toolTip(), QStringLiteral("ORVEX Manager"));
    std::vector<QString> texts;
    for (QAction* a : w->tray_menu()->actions()) texts.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (std::vector<QString>{"ORVEX Manager", "Stop All", "-", "Exit"}));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Minimised with a tray there: hidden to it.
    w->showMinimized();
    ASSERT_TRUE(test::wait_until([&] { return !w->isVisible(); }, 2000));
    w->_on_tray_activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    w->hide();
    w->_on_tray_activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(w->isVisible());
    w->hide();
    w->_on_tray_activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(w->isVisible());
    w->tray_menu()->actions()[0]->trigger();
    EXPECT_TRUE(w->isVisible());
    // No tray at that moment: minimised to the taskbar, never hidden.
    f.tray = false;
    w->showMinimized();
    QTest::qWait(50);
    EXPECT_TRUE(w->isVisible());
}

TEST(ManagerWindow, TrayStopAllAndExit) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(2);
    auto w = f.make();
    w->_start_bot(ps[0].uid);
    w->tray_menu()->actions()[1]->trigger();  // "Stop All"
    EXPECT_EQ(f.proc_of(*w, ps[0].uid)->close_requests(), 1);
    ASSERT_TRUE(test::wait_until([&] { return w->_running_count() == 0; }));
    w->_start_bot(ps[1].uid);
    w->show();
    f.answers = {QMessageBox::No};
    w->tray_menu()->actions()[3]->trigger();  // "Exit": asks while a bot runs
    ASSERT_TRUE(test::wait_until([&] { return !f.asked.empty(); }));
    EXPECT_EQ(f.asked[0], QStringLiteral("Şu anda 1 bot çalışıyor. Tümü durdurulup Manager kapatılsın mı?"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->supervisor().is_running(ps[1].uid));
    EXPECT_TRUE(w->tray->isVisible());
}

TEST(ManagerWindow, CloseWithNothingRunningGoesThroughAtOnce) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(3);
    auto w = f.make();
    w->_start_all();
    f.proc_of(*w, ps[0].uid)->end(0);
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(f.asked.empty());
    EXPECT_TRUE(w->supervisor().queue().empty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->_watchdog->isActive());
    EXPECT_FALSE(w->tray->isVisible());
    EXPECT_EQ(f.quits, (std::vector<int>{0}));
}

TEST(ManagerWindow, CloseQuestionNoKeepsEverythingYesClosesAfterTheStops) {
    // Mend: the close never blocks; the window closes on all_stopped.
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(2);
    auto w = f.make(QStringLiteral("en"));
    w->_start_bot(ps[0].uid);
    w->_start_bot(ps[1].uid);
    w->show();
    f.answers = {QMessageBox::No};
    QTest::mouseClick(w->btn_exit, Qt::LeftButton);
    EXPECT_EQ(f.asked, (std::vector<QString>{"2 bot(s) are running. Stop all and exit Manager?"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->_watchdog->isActive());
    EXPECT_EQ(w->_running_count(), 2);
    // Yes: the bots are asked at once and the window waits for them.
    f.on_close = nullptr;  // they take their time
    f.answers = {QMessageBox::Yes};
    QTest::mouseClick(w->btn_exit, Qt::LeftButton);
    EXPECT_FALSE(w->_watchdog->isActive());
    EXPECT_EQ(f.proc_of(*w, ps[0].uid)->close_requests(), 1);
    EXPECT_EQ(f.proc_of(*w, ps[1].uid)->close_requests(), 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(f.quits.empty());
    // A second request while closing asks nothing.
    w->close();
    EXPECT_EQ(f.asked.size(), 2u);
    f.proc_of(*w, ps[0].uid)->end(0);
    f.proc_of(*w, ps[1].uid)->end(0);
    ASSERT_TRUE(test::wait_until([&] { return !w->isVisible(); }, 3000));
    EXPECT_FALSE(w->tray->isVisible());
    EXPECT_EQ(f.quits, (std::vector<int>{0}));
}

TEST(ManagerWindow, CloseIsBoundedWhenEveryBotIgnoresTheRequest) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(3);
    f.on_close = nullptr;
    auto w = f.make();
    for (const auto& p : ps) w->_start_bot(p.uid);
    f.answers = {QMessageBox::Yes};
    w->show();
    w->close();
    QTest::qWait(100);
    EXPECT_TRUE(w->isVisible());
    f.clock += 2.6;  // past the kill deadline
    ASSERT_TRUE(test::wait_until([&] { return !w->isVisible(); }, 3000));
    for (const auto& p : ps) EXPECT_EQ(f.proc_of(*w, p.uid), nullptr);
    EXPECT_EQ(f.quits, (std::vector<int>{0}));
}

TEST(ManagerWindow, SettingsDialogAppliesOnOkOnly) {
    ManagerWindowFixture f;
    f.save_profiles(1);
    auto w = f.make(QStringLiteral("tr"));
    // Cancel after changing both: nothing.
    soon([] {
        auto* d = modal();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Manager Ayarları"));
        auto* cmb = d->findChild<QComboBox*>(QStringLiteral("cmbLang"));
        EXPECT_EQ(cmb->count(), 5);
        EXPECT_EQ(cmb->currentData().toString(), QStringLiteral("tr"));
        cmb->setCurrentIndex(cmb->findData(QStringLiteral("en")));
        d->findChild<QSpinBox*>(QStringLiteral("spinDelay"))->setValue(10);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    w->_open_settings_dialog();
    EXPECT_EQ(w->lang, QStringLiteral("tr"));
    EXPECT_EQ(w->supervisor().launch_delay_sec(), 3);
    EXPECT_FALSE(QFile::exists(w->cfg_path));
    // OK with the spacing alone: no file, no line.
    soon([] {
        auto* d = modal();
        auto* spin = d->findChild<QSpinBox*>(QStringLiteral("spinDelay"));
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 30);
        spin->setValue(10);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    w->_open_settings_dialog();
    EXPECT_EQ(w->supervisor().launch_delay_sec(), 10);
    EXPECT_FALSE(QFile::exists(w->cfg_path));
    EXPECT_TRUE(w->_event_logs.empty());
    // OK with English: stored, texts and cards in English, the line said.
    test::write_all(w->cfg_path, R"({"other": 1})");
    soon([] {
        auto* d = modal();
        auto* cmb = d->findChild<QComboBox*>(QStringLiteral("cmbLang"));
        cmb->setCurrentIndex(cmb->findData(QStringLiteral("en")));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    w->_open_settings_dialog();
    EXPECT_EQ(w->lang, QStringLiteral("en"));
    EXPECT_EQ(load_saved_language(w->cfg_path), QStringLiteral("en"));
    EXPECT_TRUE(test::read_all(w->cfg_path).contains("\"other\""));
    EXPECT_EQ(w->btn_add->text(), QStringLiteral("Add Character"));
    EXPECT_EQ(w->cards()[0].second->btn_run->text(), QStringLiteral("▶ Start"));
    EXPECT_EQ(w->_shown_event_logs().back(), QStringLiteral("[12:34:56] Language saved."));
    set_language_code(QStringLiteral("en"));
}

// A launch delay the box cannot take (past its 30, a minus, a separator)
// is refused in the dialog with its line, Enter after Enter; it is never
// saved as the box's previous value.
TEST(ManagerWindow, ALaunchDelayTheBoxCannotTakeIsRefusedInTheDialog) {
    ManagerWindowFixture f;
    auto w = f.make(QStringLiteral("en"));
    for (const char* typed : {"45", "-3", "1.000"}) {
        SCOPED_TRACE(typed);
        soon([typed] {
            auto* d = modal();
            ASSERT_TRUE(d);
            auto* spin = d->findChild<QSpinBox*>(QStringLiteral("spinDelay"));
            spin->setLocale(QLocale(QStringLiteral("en_US")));
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, QString::fromLatin1(typed));
            for (int press = 0; press < 2; ++press) {
                QTest::keyClick(spin, Qt::Key_Return);
                EXPECT_TRUE(d->isVisible()) << "still open";
                auto* line = d->findChild<QLabel*>(QStringLiteral("lblRefused"));
                ASSERT_TRUE(line);
                EXPECT_FALSE(line->isHidden());
                EXPECT_EQ(line->text(), QStringLiteral("'%1' was not taken: type a number from 1 to 30.")
                                            .arg(QString::fromLatin1(typed)));
                EXPECT_EQ(spin->cleanText(), QString::fromLatin1(typed));
            }
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->_open_settings_dialog();
        EXPECT_EQ(w->supervisor().launch_delay_sec(), 3);
    }
}

// The refusing line in Spanish wraps at the dialog's width: the dialog
// grows to hold it whole, every row keeps its height ("Español" keeps the
// foot of its "p"), and the line reads in the colour for errors.
TEST(ManagerWindow, TheRefusedDelaysLineFitsTheSettingsDialogWithoutSqueezingARow) {
    ManagerWindowFixture f;
    auto w = f.make(QStringLiteral("es"));
    soon([] {
        auto* d = modal();
        ASSERT_TRUE(d);
        QCoreApplication::processEvents();
        QList<QWidget*> rows;
        QHash<QWidget*, int> before;
        for (QWidget* r : d->findChildren<QWidget*>())
            if (r->isVisible() && r->parentWidget() == d) {
                rows << r;
                before[r] = r->height();
            }
        ASSERT_GE(rows.size(), 5);  // two captions, the language, the delay, the check, the buttons
        auto* spin = d->findChild<QSpinBox*>(QStringLiteral("spinDelay"));
        spin->setLocale(QLocale(QStringLiteral("en_US")));
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, QStringLiteral("12345678901234567890"));
        QTest::keyClick(spin, Qt::Key_Return);
        QCoreApplication::processEvents();
        auto* line = d->findChild<QLabel*>(QStringLiteral("lblRefused"));
        ASSERT_TRUE(line && line->isVisible());
        EXPECT_TRUE(line->text().startsWith(QStringLiteral("No se aceptó"))) << line->text().toStdString();
        for (QWidget* r : rows) EXPECT_EQ(r->height(), before[r]) << r->metaObject()->className() << " squeezed";
        EXPECT_EQ(test::clipped_lines(test::clipped_texts(d)), QStringList());
        EXPECT_TRUE(d->rect().contains(QRect(line->mapTo(d, QPoint(0, 0)), line->size())));
        line->ensurePolished();
        const QColor fg = line->palette().color(QPalette::WindowText);
        EXPECT_EQ(fg, QColor(QLatin1String(ERROR_TEXT)));
        const QImage shot = d->grab().toImage();
        const QColor ground = shot.pixelColor(line->mapTo(d, QPoint(line->width() / 2, -2)));  // the ground above it
        EXPECT_GE(contrast_ratio(Rgb{fg.red(), fg.green(), fg.blue()}, Rgb{ground.red(), ground.green(), ground.blue()}),
                  MIN_TEXT_CONTRAST);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    w->_open_settings_dialog();
    set_language_code(QStringLiteral("en"));
}

TEST(ManagerWindow, LanguageThatCannotBeSavedIsSaidSo) {
    // Mend: a failed save of the language is no "Language saved.".
    ManagerWindowFixture f;
    auto w = f.make(QStringLiteral("tr"));
    QDir().mkpath(w->cfg_path);  // a folder where the file should be
    soon([] {
        auto* d = modal();
        auto* cmb = d->findChild<QComboBox*>(QStringLiteral("cmbLang"));
        cmb->setCurrentIndex(cmb->findData(QStringLiteral("es")));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    w->_open_settings_dialog();
    EXPECT_EQ(w->lang, QStringLiteral("es"));
    EXPECT_EQ(w->btn_exit->text(), QStringLiteral("Salir"));
    EXPECT_EQ(w->lbl_footer_status->text(), QStringLiteral("! Idioma no guardado; cambiado solo para esta sesión."));
    set_language_code(QStringLiteral("en"));
}

TEST(ManagerWindow, ManualUpdateCheckRunsOnTheWorker) {
    // Mend: the check holds no interface thread; its button waits for it.
    ManagerWindowFixture f;
    std::binary_semaphore release(0);
    std::atomic<bool> started{false};
    f.check_update = [&] {
        started = true;
        release.acquire();
        return UpdateCheckResult{};
    };
    auto w = f.make(QStringLiteral("en"));
    bool ticked_meanwhile = false;
    soon([&] {
        QPushButton* b = w->settings_check_button();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), QStringLiteral("🚀 Check for Updates"));
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(b->isEnabled());
        ASSERT_TRUE(test::wait_until([&] { return started.load(); }));
        // The interface thread runs on: the watchdog ticks.
        const size_t before = w->_event_logs.size();
        w->_set_status(QStringLiteral("tick"));
        ticked_meanwhile = w->_event_logs.size() == before + 1;
        QTest::mouseClick(b, Qt::LeftButton);  // disabled: no second check
        release.release();
        ASSERT_TRUE(test::wait_until([&] { return b->isEnabled(); }));
        EXPECT_EQ(f.told.size(), 1u);
        modal()->reject();
    });
    w->_open_settings_dialog();
    EXPECT_TRUE(ticked_meanwhile);
    ASSERT_EQ(f.told.size(), 1u);
    EXPECT_EQ(f.told[0].first, QMessageBox::Information);
    EXPECT_EQ(f.told[0].second, QStringLiteral("You are already running the latest version."));
}

// The manual check against a loopback service: a check that could not
// tell says so with its reason, never "up to date".
TEST(ManagerWindow, AManualCheckThatFailsSaysWhy) {
    test::LoopbackHttpServer server;
    const QByteArray saved = qgetenv("ORVEX_UPDATE_URL");
    const bool had = qEnvironmentVariableIsSet("ORVEX_UPDATE_URL");
    qputenv("ORVEX_UPDATE_URL", "");
    for (const test::UpdateCheckCase& c : test::manual_update_check_cases(server)) {
        SCOPED_TRACE(c.what);
        c.serve(server);
        ManagerWindowFixture f;
        const QString base = c.base;
        f.check_update = [base] { return check_for_update(base, QStringLiteral("1.0.4")); };
        auto w = f.make(QStringLiteral("en"));
        soon([&] {
            QTest::mouseClick(w->settings_check_button(), Qt::LeftButton);
            ASSERT_TRUE(test::wait_until([&] { return !f.told.empty(); }, 20000));
            modal()->reject();
        });
        w->_open_settings_dialog();
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_EQ(f.told[0].first, c.icon);
        EXPECT_TRUE(f.told[0].second.startsWith(c.text)) << f.told[0].second.toStdString();
    }
    if (had)
        qputenv("ORVEX_UPDATE_URL", saved);
    else
        qunsetenv("ORVEX_UPDATE_URL");
}

TEST(ManagerWindow, AStartedUpdateStopsEveryBotAndEndsWithZeroWithoutAsking) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(2);
    f.on_close = nullptr;  // the bots take their time
    f.update_started = true;
    f.check_update = [] {
        UpdateCheckResult r;
        r.release = UpdateInfo{QStringLiteral("9.9"), false, {}, QString(64, QLatin1Char('a')),
                               0, QStringLiteral("https://example.invalid/u.zip")};
        return r;
    };
    auto w = f.make();
    w->_start_bot(ps[0].uid);
    w->_start_bot(ps[1].uid);
    w->show();
    soon([&] { QTest::mouseClick(w->settings_check_button(), Qt::LeftButton); });
    w->_open_settings_dialog();  // rejected by the update's close
    EXPECT_TRUE(f.asked.empty());
    ASSERT_TRUE(test::wait_until([&] { return f.proc_of(*w, ps[1].uid)->close_requests() == 1; }));
    EXPECT_EQ(f.proc_of(*w, ps[0].uid)->close_requests(), 1);
    EXPECT_TRUE(f.quits.empty());  // only once they have ended
    f.proc_of(*w, ps[0].uid)->end(0);
    f.proc_of(*w, ps[1].uid)->end(0);
    ASSERT_TRUE(test::wait_until([&] { return !f.quits.empty(); }, 3000));
    EXPECT_EQ(f.quits, (std::vector<int>{0}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(f.asked.empty());
}

TEST(ManagerWindow, NotificationsDialogShowsTheLog) {
    ManagerWindowFixture f;
    auto w = f.make(QStringLiteral("en"));
    QString shown, title;
    auto grab = [&] {
        auto* d = modal();
        title = d->windowTitle();
        auto* view = d->findChild<QPlainTextEdit*>();
        shown = view->toPlainText();
        EXPECT_TRUE(view->isReadOnly());
        d->reject();
    };
    soon(grab);
    QTest::mouseClick(w->btn_notifs, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Notifications & Event Log"));
    EXPECT_EQ(shown, QStringLiteral("Ready."));
    for (int i = 1; i <= 301; ++i) w->_set_status(QStringLiteral("m%1").arg(i));
    soon(grab);
    w->_open_notifications_dialog();
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 300);
    EXPECT_EQ(lines.first(), QStringLiteral("[12:34:56] m2"));
}

// Every line of the notifications log stands at the window's leading
// edge, whatever letter it starts with: the right in Arabic, after a
// switch at run time and at a fresh start alike, the left in English.
TEST(ManagerWindow, TheNotificationsLogStandsAtTheLeadingEdge) {
    // How far each line's text stands from the left and the right of the
    // log, in the dialog opened next.
    const auto gaps = [](OrvexManagerWindow& w) {
        std::vector<std::pair<qreal, qreal>> out;
        soon([&] {
            auto* view = modal()->findChild<QPlainTextEdit*>();
            test::drain();
            const qreal width = view->viewport()->width();
            for (QTextBlock b = view->document()->firstBlock(); b.isValid(); b = b.next()) {
                const QTextLayout* l = b.layout();
                if (!l || l->lineCount() == 0) continue;
                const QRectF r = l->lineAt(0).naturalTextRect().translated(l->position());
                out.emplace_back(r.left(), width - r.right());
            }
            modal()->reject();
        });
        w._open_notifications_dialog();
        return out;
    };
    const auto log_lines = [](OrvexManagerWindow& w) {
        w._set_status(ManagerLine(QStringLiteral("st_added"), {{"name", QStringLiteral("Demo 1")}}));
        w._set_status(QStringLiteral("m1"));  // a line of Latin letters only
    };
    struct Case {
        const char* how;
        const char* start;
        const char* then;  // the language switched to at run time, or none
        bool right;
    } cases[] = {{"Arabic after a switch", "en", "ar", true},
                 {"Arabic at a fresh start", "ar", nullptr, true},
                 {"English", "en", nullptr, false},
                 {"English after a switch", "ar", "en", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ManagerWindowFixture f;
        auto w = f.make(QString::fromLatin1(c.start));
        w->show();
        log_lines(*w);
        if (c.then) {
            w->lang = manager_lang(set_language_code(QString::fromLatin1(c.then)));
            w->_apply_texts();
        }
        const auto shown = gaps(*w);
        ASSERT_GE(shown.size(), 2u);
        for (const auto& [left, right] : shown) {
            if (c.right) EXPECT_GT(left, right + 20) << left << " | " << right;
            else EXPECT_GT(right, left + 20) << left << " | " << right;
        }
    }
    set_language_code(QStringLiteral("tr"));
}

// Every label of the window (the footer's status line, each card's rows
// and badges) and of the statistics dialog (its values) stands at the
// window's leading edge whatever letter it starts with ("✖ Demo1: …"): the
// right in Arabic, the left in English, at a fresh start and after a
// switch at run time alike.
TEST(ManagerWindow, EveryLabelAndTheStatisticsStandAtTheLeadingEdge) {
    struct Case {
        const char* how;
        const char* start;
        const char* then;
        Qt::LayoutDirection direction;
    } cases[] = {{"Arabic at a fresh start", "ar", nullptr, Qt::RightToLeft},
                 {"Arabic after a switch", "en", "ar", Qt::RightToLeft},
                 {"English at a fresh start", "en", nullptr, Qt::LeftToRight},
                 {"English after a switch", "ar", "en", Qt::LeftToRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ManagerWindowFixture f;
        const auto ps = f.save_profiles(2);
        auto w = f.make(QString::fromLatin1(c.start));
        w->resize(1100, 760);
        w->show();
        w->_set_status(QStringLiteral("Demo1: m1"));
        if (c.then) {
            w->lang = manager_lang(set_language_code(QString::fromLatin1(c.then)));
            w->_apply_texts();
        }
        test::drain();
        ASSERT_EQ(w->layoutDirection(), c.direction);
        int labels = 0;
        for (const QString& line : {QStringLiteral("Demo1: m1"), QStringLiteral(u"ملف m1")}) {
            const QStringList off = test::labels_off_the_leading_edge(&*w, c.direction, line, &labels);
            EXPECT_TRUE(off.isEmpty()) << off.join(u'\n').toStdString();
        }
        EXPECT_GE(labels, 2 * 10);
        // The footer's line itself, as it shows.
        const auto footer = test::ink_gaps(*w->lbl_footer_status);
        ASSERT_TRUE(footer);
        if (c.direction == Qt::RightToLeft) EXPECT_GT(footer->first, footer->second + 20);
        else EXPECT_GT(footer->second, footer->first + 20);
        QStringList off_values;
        int values = 0;
        soon([&] {
            auto* d = modal();
            test::drain();
            for (QLabel* l : d->findChildren<QLabel*>(QStringLiteral("statValue"))) {
                const auto gaps = test::ink_gaps(*l);
                if (!gaps) continue;
                ++values;
                const bool leading = c.direction == Qt::RightToLeft ? gaps->first > gaps->second + 20
                                                                    : gaps->second > gaps->first + 20;
                if (!leading) off_values << l->text() + QStringLiteral(": %1 | %2").arg(gaps->first).arg(gaps->second);
            }
            d->reject();
        });
        w->_open_stats_dialog(ps[0].uid);
        EXPECT_GE(values, 5);
        EXPECT_TRUE(off_values.isEmpty()) << off_values.join(u'\n').toStdString();
    }
    set_language_code(QStringLiteral("tr"));
}

TEST(ManagerWindow, StatisticsRowsFallbacksAndReset) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(1);
    auto w = f.make(QStringLiteral("en"));
    auto rows = [&] {
        std::vector<QString> out;
        QString title;
        soon([&] {
            auto* d = modal();
            title = d->windowTitle();
            for (QLabel* l : d->findChildren<QLabel*>(QStringLiteral("statValue"))) out.push_back(l->text());
            d->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        });
        w->_open_stats_dialog(ps[0].uid);
        out.insert(out.begin(), title);
        return out;
    };
    // No record: the kills are as unknown as the deaths.
    EXPECT_EQ(rows(), (std::vector<QString>{"Character Statistics — Demo1", "Demo 1 (demo1)", "Demo1", "—",
                                            "Lv. —  (0%)", "— / —   |   — / —", "— Gold  •  — Silk  •  — SP",
                                            "—  /  —", "Offline"}));
    test::write_all(w->_tele_path(ps[0].uid),
                    R"({"name":"Hero","zone":"Kasaba","level":7,"exp_pct":37.52,"hp":1200,"max_hp":"x",)"
                    R"("gold":1000000,"kills":12345,"deaths":2,"activity":"Avlanıyor"})");
    EXPECT_EQ(rows(), (std::vector<QString>{"Character Statistics — Hero", "Demo 1 (demo1)", "Hero", "Kasaba",
                                            "Lv. 7  (37.52%)", "1,200 / —   |   — / —",
                                            "1,000,000 Gold  •  — Silk  •  — SP", "12345  /  2", "Offline"}));
    // The activity is the record's only while the bot runs.
    w->_start_bot(ps[0].uid);
    EXPECT_EQ(rows().back(), "Avlanıyor");
    // The reset: the file goes, the uptime counts again, the line is said.
    f.clock += 50;
    w->_refresh_cards();
    EXPECT_EQ(w->card(ps[0].uid)->lbl_uptime->text(), QStringLiteral("Uptime: 00:00:50"));
    // It asks first; Yes resets.
    f.answers = {QMessageBox::Yes};
    soon([] { modal()->findChild<QPushButton*>(QStringLiteral("btnResetStats"))->click(); });
    w->_open_stats_dialog(ps[0].uid);
    ASSERT_FALSE(f.asked.empty());
    EXPECT_EQ(f.asked.back(), QStringLiteral("Reset the statistics of 'Demo1'? What has been counted so far is cleared."));
    EXPECT_FALSE(QFile::exists(w->_tele_path(ps[0].uid)));
    EXPECT_EQ(w->card(ps[0].uid)->lbl_uptime->text(), QStringLiteral("Uptime: 00:00:00"));
    EXPECT_EQ(w->card(ps[0].uid)->lbl_lvl->text(), QStringLiteral("Level: —"));
    // What was counted is cleared: both counts are known zeros.
    EXPECT_EQ(w->card(ps[0].uid)->lbl_exp->text(), QStringLiteral("EXP: 0% · Kills: 0"));
    EXPECT_EQ(w->card(ps[0].uid)->lbl_deaths->text(), QStringLiteral("Deaths: 0"));
    EXPECT_EQ(w->lbl_footer_status->text(), QStringLiteral("Statistics reset for Demo1."));
    // Unknown uid: no dialog; reset without a file is no error.
    w->_open_stats_dialog(QStringLiteral("nobody"));
    w->_reset_profile_stats(ps[0].uid);
    EXPECT_EQ(w->lbl_footer_status->text(), QStringLiteral("Statistics reset for Demo1."));
}

// The statistics dialog's "kills / deaths" row of `uid`.
QString stats_counts_row(OrvexManagerWindow& w, const QString& uid) {
    QString row;
    soon([&] {
        const auto values = modal()->findChildren<QLabel*>(QStringLiteral("statValue"));
        row = values.size() > 6 ? values[6]->text() : QString();
        modal()->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    w._open_stats_dialog(uid);
    return row;
}

// The reset zeroes what the bot has counted in this run: the card and the
// dialog show its counters less the last record's, for records of that run
// only; a new run, a lower value or a record of the wrong kind drops it.
TEST(ManagerWindow, StatisticsResetCountsFromTheLastRecordOfTheRun) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(1);
    const QString uid = ps[0].uid;
    auto w = f.make(QStringLiteral("en"));
    w->_start_bot(uid);
    const qint64 pid = f.proc_of(*w, uid)->pid();
    const QString path = w->_tele_path(uid);
    auto put = [&](const QByteArray& json) {
        ASSERT_TRUE(write_file_atomic(path, json));
        w->_refresh_cards();
    };
    auto record = [&](qint64 p, int kills, int deaths) {
        return QStringLiteral(R"({"pid":%1,"online":true,"kills":%2,"deaths":%3})")
            .arg(p)
            .arg(kills)
            .arg(deaths)
            .toUtf8();
    };
    auto card = [&] {
        const manager::CharacterCard* c = w->card(uid);
        return c->lbl_exp->text() + QStringLiteral(" | ") + c->lbl_deaths->text();
    };
    auto dialog_kills = [&] { return stats_counts_row(*w, uid); };
    put(record(pid, 10, 3));
    EXPECT_EQ(card(), "EXP: 0% · Kills: 10 | Deaths: 3");
    EXPECT_EQ(w->card(uid)->lbl_conn->text(), QStringLiteral("Online"));
    w->_reset_profile_stats(uid);
    EXPECT_EQ(card(), "EXP: 0% · Kills: 0 | Deaths: 0");
    // The hunting bot's record stays until its next one: the card keeps
    // saying online, never an empty record's "Offline" in between.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w->card(uid)->lbl_conn->text(), QStringLiteral("Online"));
    put(record(pid, 14, 3));  // four kills since the reset
    EXPECT_EQ(card(), "EXP: 0% · Kills: 4 | Deaths: 0");
    EXPECT_EQ(dialog_kills(), "4  /  0");
    put(record(pid, 15, 4));
    EXPECT_EQ(card(), "EXP: 0% · Kills: 5 | Deaths: 1");

    const struct {
        const char* what;
        QByteArray json;
        const char* shown;  // the record as it is
    } drops[] = {
        {"another run", record(pid + 1, 2, 0), "EXP: 0% · Kills: 2 | Deaths: 0"},
        {"a value below the baseline", record(pid, 9, 3), "EXP: 0% · Kills: 9 | Deaths: 3"},
        {"counters of the wrong kind", QStringLiteral(R"({"pid":%1,"kills":"12","deaths":3})").arg(pid).toUtf8(),
         "EXP: 0% · Kills: — | Deaths: 3"},
        {"a pid of the wrong kind", QStringLiteral(R"({"pid":"%1","kills":12,"deaths":3})").arg(pid).toUtf8(),
         "EXP: 0% · Kills: 12 | Deaths: 3"},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        put(record(pid, 10, 3));
        w->_reset_profile_stats(uid);
        put(record(pid, 11, 3));
        EXPECT_EQ(card(), "EXP: 0% · Kills: 1 | Deaths: 0");
        put(d.json);
        EXPECT_EQ(card(), QString::fromUtf8(d.shown));
        put(record(pid, 12, 3));  // the baseline is gone for good
        EXPECT_EQ(card(), "EXP: 0% · Kills: 12 | Deaths: 3");
    }
    // A reset while the bot does not run keeps no baseline.
    w->_stop_bot(uid);
    f.proc_of(*w, uid)->end(0);
    ASSERT_TRUE(test::wait_until([&] { return !w->supervisor().is_running(uid); }));
    put(record(pid, 10, 3));
    w->_reset_profile_stats(uid);
    put(record(pid, 10, 3));
    EXPECT_EQ(card(), "EXP: 0% · Kills: 10 | Deaths: 3");
}

// A starting bot writes records before the world that leave the death
// count out: the card and the statistics keep the count last read of the
// character (the last run's), also across a rebuild of the card list,
// until the bot's record of the world gives it again.
TEST(ManagerWindow, TheDeathsShownNeverFallAtAStart) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(2);
    const QString uid = ps[0].uid;
    auto w = f.make(QStringLiteral("en"));
    const QString path = w->_tele_path(uid);
    const auto put = [&](const QByteArray& json) {
        ASSERT_TRUE(write_file_atomic(path, json));
        w->_refresh_cards();
    };
    const auto deaths = [&] { return w->card(uid)->lbl_deaths->text(); };
    const auto dialog_counts = [&] { return stats_counts_row(*w, uid); };
    // The last run's final record.
    put(R"({"name":"Demo1","online":false,"level":7,"deaths":2,"kills":9,"pid":1})");
    EXPECT_EQ(deaths(), QStringLiteral("Deaths: 2"));
    w->_start_bot(uid);
    ManagerTelemetry before_world;
    before_world.figures_known = false;
    before_world.pid = f.proc_of(*w, uid)->pid();
    put(manager_telemetry_bytes(before_world));
    EXPECT_EQ(w->card(uid)->lbl_conn->text(), QStringLiteral("Starting..."));
    EXPECT_EQ(w->card(uid)->lbl_lvl->text(), QStringLiteral("Level: —"));
    EXPECT_EQ(deaths(), QStringLiteral("Deaths: 2"));
    EXPECT_EQ(dialog_counts(), QStringLiteral("—  /  2"));
    // Another profile's edit builds every card anew.
    BotProfile other = ps[1];
    other.note = QStringLiteral("edited");
    f.dialog_results.push_back(other);
    w->_edit_profile(ps[1].uid);
    put(manager_telemetry_bytes(before_world));
    EXPECT_EQ(deaths(), QStringLiteral("Deaths: 2"));
    // In the world: the character's own count again.
    put(QStringLiteral(R"({"name":"Demo1","online":true,"level":7,"deaths":3,"kills":0,"pid":%1})")
            .arg(before_world.pid)
            .toUtf8());
    EXPECT_EQ(deaths(), QStringLiteral("Deaths: 3"));
    EXPECT_EQ(dialog_counts(), QStringLiteral("0  /  3"));
}

// An edit that gives a profile another character (another character name
// or account) lets the old one's record go: the card shows the new name and
// unknown figures until the new character's record. An edit that keeps the
// character keeps the record; a bot still playing the old character keeps
// its record until that run ends.
TEST(ManagerWindow, AnEditToAnotherCharacterForgetsTheOldOnesRecord) {
    const char* RECORD = R"({"name":"Demo1","online":false,"level":7,"gold":500,"deaths":2,"kills":9,"pid":1})";
    struct Case {
        const char* what;
        const char* start_char;  // the profile's character before the edit
        std::function<void(BotProfile&)> edit;
        bool kept;
        const char* name_shown;  // after the edit
    };
    const Case cases[] = {
        {"another character", "Demo1", [](BotProfile& p) { p.char_name = QStringLiteral("Kaan"); }, false, "Kaan"},
        {"another account", "Demo1", [](BotProfile& p) { p.vavuvo_user = QStringLiteral("other"); }, false, "Demo1"},
        {"no character named any more", "Demo1", [](BotProfile& p) { p.char_name.clear(); }, false, "Demo 1"},
        {"its own name and note", "Demo1",
         [](BotProfile& p) {
             p.name = QStringLiteral("Main");
             p.note = QStringLiteral("x");
         },
         true, "Demo1"},
        {"the account in other letters", "Demo1", [](BotProfile& p) { p.vavuvo_user = QStringLiteral(" DEMO1"); },
         true, "Demo1"},
        {"the character its bot picked, named", "", [](BotProfile& p) { p.char_name = QStringLiteral("Demo1"); },
         true, "Demo1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ManagerWindowFixture f;
        auto ps = f.save_profiles(1);
        const QString uid = ps[0].uid;
        {
            ProfileStore store(f.profiles_path());
            store.load();
            store.profiles()[0].char_name = QString::fromLatin1(k.start_char);
            ASSERT_TRUE(store.save());
            ps = store.profiles();
        }
        auto w = f.make(QStringLiteral("en"));
        const QString path = w->_tele_path(uid);
        ASSERT_TRUE(write_file_atomic(path, RECORD));
        w->_refresh_cards();
        ASSERT_EQ(w->card(uid)->lbl_lvl->text(), QStringLiteral("Level: 7"));
        BotProfile edited = ps[0];
        k.edit(edited);
        f.dialog_results.push_back(edited);
        w->_edit_profile(uid);
        const CharacterCard* c = w->card(uid);
        EXPECT_EQ(QFile::exists(path), k.kept);
        EXPECT_EQ(c->lbl_name->text(), QString::fromUtf8(k.name_shown));
        EXPECT_EQ(c->lbl_lvl->text(), k.kept ? QStringLiteral("Level: 7") : QStringLiteral("Level: —"));
        EXPECT_EQ(c->lbl_gold->text(), k.kept ? QStringLiteral("Gold: 500") : QStringLiteral("Gold: —"));
        EXPECT_EQ(c->lbl_deaths->text(), k.kept ? QStringLiteral("Deaths: 2") : QStringLiteral("Deaths: —"));
        // No count of the character the profile now names is known.
        EXPECT_EQ(c->lbl_exp->text(), k.kept ? QStringLiteral("EXP: 0% · Kills: 9") : QStringLiteral("EXP: 0% · Kills: —"));
    }

    // Edited while its bot plays the old character: that run's record is
    // right while it runs, and goes when it ends.
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(1);
    const QString uid = ps[0].uid;
    auto w = f.make(QStringLiteral("en"));
    const QString path = w->_tele_path(uid);
    w->_start_bot(uid);
    const qint64 pid = f.proc_of(*w, uid)->pid();
    ASSERT_TRUE(write_file_atomic(
        path, QStringLiteral(R"({"name":"Demo1","online":true,"level":7,"deaths":2,"pid":%1})").arg(pid).toUtf8()));
    w->_refresh_cards();
    BotProfile edited = ps[0];
    edited.char_name = QStringLiteral("Kaan");
    f.dialog_results.push_back(edited);
    w->_edit_profile(uid);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w->card(uid)->lbl_name->text(), QStringLiteral("Demo1"));
    EXPECT_EQ(w->card(uid)->lbl_conn->text(), QStringLiteral("Online"));
    EXPECT_EQ(w->card(uid)->lbl_deaths->text(), QStringLiteral("Deaths: 2"));
    w->_stop_bot(uid);
    ASSERT_TRUE(test::wait_until([&] { return !w->supervisor().is_running(uid); }));
    w->_refresh_cards();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(w->card(uid)->lbl_name->text(), QStringLiteral("Kaan"));
    EXPECT_EQ(w->card(uid)->lbl_lvl->text(), QStringLiteral("Level: —"));
    EXPECT_EQ(w->card(uid)->lbl_deaths->text(), QStringLiteral("Deaths: —"));
    // The next run plays Kaan: its records show.
    w->_start_bot(uid);
    const qint64 next = f.proc_of(*w, uid)->pid();
    ASSERT_TRUE(write_file_atomic(
        path, QStringLiteral(R"({"name":"Kaan","online":true,"level":3,"deaths":0,"pid":%1})").arg(next).toUtf8()));
    w->_refresh_cards();
    EXPECT_EQ(w->card(uid)->lbl_name->text(), QStringLiteral("Kaan"));
    EXPECT_EQ(w->card(uid)->lbl_lvl->text(), QStringLiteral("Level: 3"));
    EXPECT_EQ(w->card(uid)->lbl_deaths->text(), QStringLiteral("Deaths: 0"));
}

TEST(ManagerWindow, DemoProfilesOnlyWithoutAFile) {
    struct Env {
        explicit Env(const char* v) { qputenv("ORVEX_MANAGER_DEMO_PROFILES", v); }
        ~Env() { qunsetenv("ORVEX_MANAGER_DEMO_PROFILES"); }
    };
    {
        Env env("3");
        ManagerWindowFixture f;
        auto w = f.make();
        ASSERT_EQ(w->profiles().size(), 3u);
        const BotProfile& p = w->profiles()[2];
        EXPECT_EQ(p.name, QStringLiteral("Demo 3"));
        EXPECT_EQ(p.vavuvo_user, QStringLiteral("demo3"));
        EXPECT_EQ(p.vavuvo_pass, QStringLiteral("demo"));
        EXPECT_EQ(p.char_name, QStringLiteral("Demo3"));
        EXPECT_TRUE(p.auto_login && p.auto_start && p.auto_restart && p.start_minimized);
        EXPECT_EQ(w->cards().size(), 3u);
        EXPECT_EQ(w->_shown_event_logs().back(), QStringLiteral("[12:34:56] + 3 demo profili eklendi."));
        ProfileStore reread(f.profiles_path());
        reread.load();
        EXPECT_EQ(reread.profiles().size(), 3u);
        EXPECT_FALSE(test::read_all(f.profiles_path()).contains("demo3"));  // protected
    }
    {
        Env env("3");
        ManagerWindowFixture f;
        f.save_profiles(1);
        const QByteArray before = test::read_all(f.profiles_path());
        auto w = f.make();
        EXPECT_EQ(w->profiles().size(), 1u);
        EXPECT_EQ(test::read_all(f.profiles_path()), before);
    }
    for (const char* bad : {"0", "51", "x", "2.5"}) {
        Env env(bad);
        ManagerWindowFixture f;
        auto w = f.make();
        EXPECT_TRUE(w->profiles().empty()) << bad;
        ASSERT_EQ(w->_event_logs.size(), 1u) << bad;
        EXPECT_TRUE(w->_shown_event_logs()[0].contains(QStringLiteral("ORVEX_MANAGER_DEMO_PROFILES"))) << bad;
    }
}

// Status lines are kept as keys with their values: the footer, the log and
// the notifications dialog show them in the language current when shown, a
// name as given; the statistics dialog's labels and button come from the
// table too.
TEST(ManagerWindow, StatusLinesAndStatisticsFollowTheLanguage) {
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(1);
    auto w = f.make(QStringLiteral("tr"));
    w->_set_status(ManagerLine(QStringLiteral("st_added"), {{"name", QStringLiteral("{name} <b>\nAktif")}}));
    w->_set_status(ManagerLine(QStringLiteral("st_restart_code"),
                               {{"name", QStringLiteral("Demo 1")}, {"code", QStringLiteral("3")}, {"s", QStringLiteral("5")}}));
    const auto dialog_lines = [&] {
        QString shown;
        soon([&] {
            shown = modal()->findChild<QPlainTextEdit*>()->toPlainText();
            modal()->reject();
        });
        w->_open_notifications_dialog();
        return shown.split(QLatin1Char('\n'));
    };
    const auto stats_labels = [&] {
        QStringList labels;
        QString ok;
        soon([&] {
            auto* d = modal();
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->objectName() != QStringLiteral("statValue")) labels << l->text();
            ok = d->findChild<QPushButton*>(QStringLiteral("btnOk"))->text();
            d->reject();
        });
        w->_open_stats_dialog(ps[0].uid);
        labels << ok;
        return labels;
    };
    struct Case {
        const char* lang;
        QStringList lines;
        QStringList stats;
    } cases[] = {
        {"tr",
         {"[12:34:56] + {name} <b> Aktif eklendi.",
          "[12:34:56] 🔄 Demo 1 kapandı (kod 3) — 5 sn sonra yeniden başlatılıyor."},
         {"Profil / Hesap:", "Karakter:", "Bölge:", "Seviye / EXP:", "HP / MP:", "Altın / İpek / SP:",
          "Kesilen / Ölüm:", "Aktivite:", "Tamam"}},
        {"en",
         {"[12:34:56] + {name} <b> Aktif added.", "[12:34:56] 🔄 Demo 1 closed (code 3) — restarting in 5 s."},
         {"Profile / Account:", "Character:", "Zone:", "Level / EXP:", "HP / MP:", "Gold / Silk / SP:",
          "Kills / Deaths:", "Activity:", "OK"}},
        {"tr",
         {"[12:34:56] + {name} <b> Aktif eklendi.",
          "[12:34:56] 🔄 Demo 1 kapandı (kod 3) — 5 sn sonra yeniden başlatılıyor."},
         {"Profil / Hesap:", "Karakter:", "Bölge:", "Seviye / EXP:", "HP / MP:", "Altın / İpek / SP:",
          "Kesilen / Ölüm:", "Aktivite:", "Tamam"}},
    };
    for (const Case& c : cases) {
        w->lang = QString::fromLatin1(c.lang);
        w->_apply_texts();
        const QStringList logged = w->_shown_event_logs();
        ASSERT_GE(logged.size(), 2) << c.lang;
        EXPECT_EQ(logged.mid(logged.size() - 2), c.lines) << c.lang;
        const QStringList in_dialog = dialog_lines();
        EXPECT_EQ(in_dialog.mid(in_dialog.size() - 2), c.lines) << c.lang;
        EXPECT_EQ(QStringLiteral("[12:34:56] ") + w->lbl_footer_status->text(), c.lines.last()) << c.lang;
        EXPECT_EQ(stats_labels(), c.stats) << c.lang;
    }
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// The manager's window and each of its dialogs cut no text, in every
// language, at the default size and at 1280 x 720; the statistics dialog
// shows a long gold row whole. Outside Turkish none of them shows a
// Turkish text of the manager's table or a Turkish-only letter, the
// profile's own values (its names, the bot's record) aside.
class ManagerLayout : public ::testing::TestWithParam<const char*> {};

// Every text `root` and its visible children show: labels, buttons, group
// titles, placeholders, combo items, tool tips, window titles and the
// actions of their menus.
QStringList shown_texts(QWidget* root) {
    QStringList out;
    const auto add = [&out](const QString& t) {
        if (!t.trimmed().isEmpty()) out << t;
    };
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* wdg : all) {
        if (!wdg->isVisibleTo(root) && wdg != root) continue;
        add(wdg->toolTip());
        if (wdg->isWindow()) add(wdg->windowTitle());
        if (auto* l = qobject_cast<QLabel*>(wdg)) add(l->text());
        // The OK and Cancel of a button box are Qt's own captions.
        if (auto* b = qobject_cast<QAbstractButton*>(wdg); b && !qobject_cast<QDialogButtonBox*>(b->parentWidget()))
            add(b->text());
        if (auto* g = qobject_cast<QGroupBox*>(wdg)) add(g->title());
        if (auto* e = qobject_cast<QLineEdit*>(wdg)) add(e->placeholderText());
        if (auto* e = qobject_cast<QPlainTextEdit*>(wdg)) {
            add(e->placeholderText());
            add(e->toPlainText());
        }
        if (auto* c = qobject_cast<QComboBox*>(wdg))
            for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
        for (QAction* a : wdg->actions()) {
            add(a->text());
            add(a->toolTip());
        }
    }
    return out;
}

// The texts of `shown` that read in another language than `lang`: another
// language's row of the table whose `lang` row differs, or (outside
// Turkish) a Turkish-only letter once the `names` (outside content) are
// taken out.
QStringList turkish_left(const QStringList& shown, const QString& lang, const QStringList& names,
                         const QString& where) {
    QStringList out;
    const auto& mine = MSTR().tables.at(lang);
    static const QRegularExpression turkish_only(QStringLiteral("[ıİğĞşŞ]"));
    for (const QString& t : shown) {
        QString rest = t;
        for (const QString& n : names) rest.replace(n, QString());
        for (const char* other : MANAGER_LANGS) {
            if (lang == QLatin1String(other)) continue;
            for (const auto& [key, text] : MSTR().tables.at(QString::fromLatin1(other))) {
                const auto it = mine.find(key);
                if (text == t && it != mine.end() && it->second != text)
                    out << where + QStringLiteral(": the ") + QLatin1String(other) + QStringLiteral(" row of ") + key +
                               QStringLiteral(": ") + t;
            }
        }
        if (lang != QStringLiteral("tr") && rest.contains(turkish_only))
            out << where + QStringLiteral(": a Turkish letter in: ") + t;
    }
    return out;
}

TEST_P(ManagerLayout, TheWindowAndItsDialogsCutNoText) {
    const QString lang = QString::fromLatin1(GetParam());
    ManagerWindowFixture f;
    const auto ps = f.save_profiles(2);
    auto w = f.make(lang);
    test::write_all(w->_tele_path(ps[0].uid),
                    R"({"name":"Hero","zone":"Kasaba","level":97,"exp_pct":37.52,"hp":120000,"max_hp":120000,)"
                    R"("mp":98000,"max_mp":98000,"gold":2864123456789,"silk":123456789,"sp":987654321,)"
                    R"("kills":1234567,"deaths":2345,"activity":"Avlanıyor"})");
    w->show();
    // The profile's own values: the demo profiles' names and the bot's
    // record written above.
    QStringList names = {QStringLiteral("Hero"), QStringLiteral("Kasaba"), QStringLiteral("Avlanıyor")};
    for (const BotProfile& p : ps) names << p.name << p.vavuvo_user << p.char_name << p.group << p.note;
    names.removeAll(QString());
    QStringList cut;
    QStringList turkish;
    for (const QSize size : {QSize(1220, 650), QSize(1280, 720)}) {
        w->resize(size);
        test::drain();
        cut << test::clipped_lines(test::clipped_texts(w.get()),
                                   QStringLiteral("window %1x%2").arg(size.width()).arg(size.height()));
    }
    turkish << turkish_left(shown_texts(w.get()), lang, names, QStringLiteral("window"));
    // Mirrored in Arabic as the bot's window is: the window, its cards,
    // their menus and every dialog.
    const Qt::LayoutDirection direction = lang == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
    QStringList not_followed;
    // A dialog's buttons speak the language too, not Qt's English.
    const auto mirror = [&](QWidget* wdg, const QString& what) {
        if (wdg->layoutDirection() != direction) not_followed << what;
        for (QAbstractButton* b : wdg->findChildren<QAbstractButton*>())
            if (lang != QStringLiteral("en") && b->text() == QStringLiteral("Cancel"))
                not_followed << what + QStringLiteral(": Cancel");
    };
    mirror(w.get(), QStringLiteral("window"));
    for (const auto& [uid, card] : w->cards()) {
        mirror(card, QStringLiteral("card"));
        const auto menu = card->make_context_menu();
        mirror(menu.get(), QStringLiteral("card menu"));
        QStringList items;
        for (QAction* a : menu->actions()) items << a->text();
        turkish << turkish_left(items, lang, names, QStringLiteral("card menu"));
    }
    // The tray's menu and tip are fixed texts, the same in every language.
    // Each dialog as it opens, then closed.
    const auto look = [&](const char* what, const std::function<void()>& open) {
        soon([&cut, &turkish, &names, &lang, &mirror, what] {
            QDialog* d = modal();
            ASSERT_TRUE(d) << what;
            test::drain();
            mirror(d, QString::fromLatin1(what));
            cut << test::clipped_lines(test::clipped_texts(d), QString::fromLatin1(what));
            turkish << turkish_left(shown_texts(d), lang, names, QString::fromLatin1(what));
            d->reject();
        });
        open();
    };
    look("settings", [&] { w->_open_settings_dialog(); });
    look("notifications", [&] { w->_open_notifications_dialog(); });
    look("statistics", [&] { w->_open_stats_dialog(ps[0].uid); });
    {
        ProfileDialog d(lang, &ps[0]);
        d.show();
        test::drain();
        cut << test::clipped_lines(test::clipped_texts(&d), QStringLiteral("profile"));
        turkish << turkish_left(shown_texts(&d), lang, names, QStringLiteral("profile"));
        ProfileDialog fresh(lang);
        fresh.show();
        test::drain();
        cut << test::clipped_lines(test::clipped_texts(&fresh), QStringLiteral("new profile"));
        turkish << turkish_left(shown_texts(&fresh), lang, names, QStringLiteral("new profile"));
        mirror(&d, QStringLiteral("profile"));
        // OK with the fields empty: the box it raises.
        look("empty profile", [&] { fresh.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(turkish.isEmpty()) << turkish.join(u'\n').toStdString();
    EXPECT_TRUE(not_followed.isEmpty()) << not_followed.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ManagerLayout, ::testing::Values("tr", "en", "ar", "vi", "es"));

}  // namespace
}  // namespace orvex
