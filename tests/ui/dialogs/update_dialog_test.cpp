/*
 * Drives the update dialog and the start-up check that opens it. The first tests build the dialog
 * over a made-up release and call its progress, phase and failure handlers directly, so texts,
 * buttons and language switches are checked with no network. The download tests press the update
 * button against a loopback server and let the event loop run until the worker has finished,
 * failed or been stopped, with a launcher lambda standing in for the restart script. The start-up
 * tests point an environment variable at such a server and close the modal dialog from a timer.
 * Interface language and environment are process-wide, so the tests that change them put them
 * back.
 */
#include "ui/dialogs/update_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "core/crypto.h"
#include "core/updater/download_worker.h"
#include "core/updater/restart_script.h"
#include "core/updater/update_stage.h"
#include "tests/loopback_http_server.h"
#include "tests/test_support.h"
#include "tests/zip_fixture.h"
#include "tests/timed_figure.h"
#include "ui/update_startup.h"
#include "ui/window_translator.h"


namespace orvex {
namespace {

// The interface language while it lives: the dialog's failure line is a
// text of the interface, shown in it.
class InterfaceLanguage {
public:
    // The member initialiser reads the current language before the body changes it; the other way
    // round, the destructor would restore the test's language instead of the caller's.
    explicit InterfaceLanguage(const QString& lang) : saved_(get_language()) { set_language_code(lang); }
    ~InterfaceLanguage() { set_language_code(saved_); }

private:
    QString saved_;
};

// An offer one step above the running 1.0.4. The digest is only 64 letters and the size is 0, so
// it serves tests that never press the update button; a real download needs the fixture's `info`.
UpdateInfo release(bool mandatory = false, const QString& changelog = {}) {
    return UpdateInfo{"1.0.5", mandatory, changelog, QString(64, 'a'), 0, "https://updates.example.com/r.zip"};
}

// Turkish is the reference table. Equal sizes together with every Turkish key being present prove
// that the key sets are identical, since an extra key elsewhere would have to push a Turkish one
// out.
TEST(UpdateDialogTexts, FiveLanguagesWithTheSameKeys) {
    ASSERT_EQ(USTR.size(), 5u);
    const auto& tr_keys = USTR.at("tr");
    EXPECT_EQ(tr_keys.size(), 10u);
    for (const auto& [code, table] : USTR) {
        ASSERT_EQ(table.size(), tr_keys.size()) << code.toStdString();
        for (const auto& [key, text] : tr_keys) EXPECT_EQ(table.count(key), 1u) << code.toStdString() << key.toStdString();
        // The placeholders are matched along with their spacing and number format, because a
        // translation that drops or alters one would still load and only show wrong on screen.
        EXPECT_TRUE(table.at("head").contains("v{new}  (")) << code.toStdString();
        EXPECT_TRUE(table.at("downloading").contains("%  ({done:.1f} / {tot:.1f} MB)")) << code.toStdString();
    }
}

TEST(UpdateDialogTexts, EachLanguageShowsItsOwnTexts) {
    struct Case {
        const char* lang;
        const char* title;
        const char* head;
        const char* later;
        const char* now;
    };
    // The last two rows cover how the language code is read: "EN " shows that case and surrounding
    // blanks are ignored, and "de", which has no table, falls back to Turkish.
    const Case cases[] = {
        {"tr", "ORVEX — Yeni Güncelleme Mevcut", "Yeni sürüm hazır: v1.0.5  (Mevcut: v1.0.4)", "Sonra", "🚀 Şimdi Güncelle"},
        {"en", "ORVEX — New Update Available", "New version ready: v1.0.5  (Current: v1.0.4)", "Later", "🚀 Update Now"},
        {"ar", "ORVEX — تحديث جديد متاح", "إصدار جديد جاهز: v1.0.5  (الحالي: v1.0.4)", "لاحقاً", "🚀 تحديث الآن"},
        {"vi", "ORVEX — Có Bản Cập Nhật Mới", "Phiên bản mới: v1.0.5  (Hiện tại: v1.0.4)", "Để sau", "🚀 Cập Nhật Ngay"},
        {"es", "ORVEX — Nueva Actualización", "Nueva versión lista: v1.0.5  (Actual: v1.0.4)", "Más tarde",
         "🚀 Actualizar Ahora"},
        {"EN ", "ORVEX — New Update Available", "New version ready: v1.0.5  (Current: v1.0.4)", "Later", "🚀 Update Now"},
        {"de", "ORVEX — Yeni Güncelleme Mevcut", "Yeni sürüm hazır: v1.0.5  (Mevcut: v1.0.4)", "Sonra",
         "🚀 Şimdi Güncelle"},
    };
    for (const auto& c : cases) {
        UpdateDialog d(release(), "/opt/orvex/ORVEX", QString::fromUtf8(c.lang));
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title)) << c.lang;
        EXPECT_EQ(d.lbl_head->text(), QString::fromUtf8(c.head)) << c.lang;
        // The pointer is null in a mandatory update, so it is asserted before the next line reads
        // through it.
        ASSERT_TRUE(d.btn_later);
        EXPECT_EQ(d.btn_later->text(), QString::fromUtf8(c.later)) << c.lang;
        EXPECT_EQ(d.btn_now->text(), QString::fromUtf8(c.now)) << c.lang;
        EXPECT_EQ(d.lbl_safe->text(), "🛡️ " + d._s("safe_note")) << c.lang;
        EXPECT_EQ(d.lbl_notes->text(), d._s("notes_empty")) << c.lang;
    }
}

TEST(UpdateDialogTexts, WithoutALanguageTheInterfaceLanguageIsUsed) {
    // Saved by hand because the language must be set before the dialog is built, which is when it
    // picks its own. The check below is an EXPECT, so a failure still reaches the line that
    // restores the language.
    const QString saved = get_language();
    set_language_code("vi");
    UpdateDialog d(release(), "/x");
    EXPECT_EQ(d.lang, "vi");
    set_language_code(saved);
}

TEST(UpdateDialogTexts, FieldsAndUnknownKeys) {
    UpdateDialog d(release(), "/x", "en");
    d._on_prog(42, 12.34, 30.0);
    EXPECT_EQ(d.lbl_st->text(), "Downloading... 42%  (12.3 / 30.0 MB)");
    EXPECT_EQ(d.pbar->value(), 42);
    // 0.95 is stored as slightly less than 0.95, so one decimal gives 0.9, not 1.0. The total is a
    // single byte expressed in MB, about 0.00000095, which must print as 0.0.
    d._on_prog(100, 0.95, 1 / 1048576.0);
    EXPECT_EQ(d.lbl_st->text(), "Downloading... 100%  (0.9 / 0.0 MB)");
    d._on_phase("verifying");
    EXPECT_EQ(d.lbl_st->text(), "Verifying SHA-256 integrity...");
    // A phase with no text of its own is shown by its key, so the label is never left blank or on
    // the previous phase.
    d._on_phase("no_such_phase");
    EXPECT_EQ(d.lbl_st->text(), "no_such_phase");
    // 2.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 2.2 rather
    // than 2.3. A placeholder without a value, here {c}, stays as written.
    EXPECT_EQ(fill_update_text("{a} {b:.1f} {c}", {{"a", 1}, {"b", 2.25}}), "1 2.2 {c}");
}

// A German desktop session gives the process a decimal comma; the progress
// line keeps the point its texts are written with.
TEST(UpdateDialogTexts, ProgressFiguresIgnoreTheSessionNumberFormat) {
    test::ScopedCommaNumericLocale comma;
    // Without such a locale the checks would pass without having tested anything, so the test
    // reports itself as skipped.
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale can be made here";
    UpdateDialog d(release(), "/x", "en");
    d._on_prog(42, 12.34, 30.0);
    EXPECT_EQ(d.lbl_st->text(), "Downloading... 42%  (12.3 / 30.0 MB)");
    // 1e300 has 301 digits before the point; the point and two decimals make 304. A formatter with
    // a short fixed buffer would cut the figure.
    EXPECT_EQ(fill_update_text("{b:.2f}", {{"b", 1e300}}).size(), 304);
}

TEST(UpdateDialogLayout, MandatoryHasNoLaterButton) {
    UpdateDialog optional(release(false), "/x", "en");
    ASSERT_TRUE(optional.btn_later);
    UpdateDialog mandatory(release(true), "/x", "en");
    EXPECT_EQ(mandatory.btn_later, nullptr);
    // Counts the buttons as well, so a "later" button that was created but left out of the member
    // would still be noticed.
    EXPECT_EQ(mandatory.findChildren<QPushButton*>().size(), 1);
    EXPECT_EQ(mandatory.width(), 460);
    EXPECT_FALSE(mandatory.update_started);
    // isHidden is asked rather than isVisible: the dialog is never shown here, so isVisible would
    // be false for every child and prove nothing.
    EXPECT_TRUE(mandatory.pbar->isHidden());
    EXPECT_TRUE(mandatory.lbl_st->isHidden());
    EXPECT_EQ(mandatory.pbar->minimum(), 0);
    EXPECT_EQ(mandatory.pbar->maximum(), 100);

    bool rejected = false;
    QObject::connect(&optional, &QDialog::rejected, [&] { rejected = true; });
    optional.btn_later->click();
    EXPECT_TRUE(rejected);
}

TEST(UpdateDialogLayout, ServerTextsArePlainText) {
    InterfaceLanguage en("en");
    UpdateDialog d(release(false, "<img src=x><b>bold</b>"), "/x", "en");
    // The format is the check that matters. text() returns the raw string in any format, while
    // QLabel's default format would detect the tags and render them.
    EXPECT_EQ(d.lbl_notes->textFormat(), Qt::PlainText);
    EXPECT_EQ(d.lbl_notes->text(), "<img src=x><b>bold</b>");
    d._on_fail(as_given("<a href='x'>link</a>"));
    EXPECT_EQ(d.lbl_st->textFormat(), Qt::PlainText);
    EXPECT_EQ(d.lbl_st->text(), "Download error: <a href='x'>link</a>");
}

TEST(UpdateDialogLayout, FailureTextsAndButtons) {
    InterfaceLanguage en("en");
    UpdateDialog d(release(), "/x", "en");
    // Puts the buttons in the state a running download leaves them in, so that the handler's
    // enabling them again can be seen.
    d.btn_now->setEnabled(false);
    d.btn_later->setEnabled(false);
    // The second argument selects the security line; the text passed first does not appear in it.
    d._on_fail(DigestMismatch().text(), true);
    EXPECT_EQ(d.lbl_st->text(), "Security error: SHA-256 checksum mismatch!");
    EXPECT_EQ(d.lbl_st->styleSheet(), "font-size:11.5px; color:#F87171;");
    EXPECT_TRUE(d.btn_now->isEnabled());
    EXPECT_TRUE(d.btn_later->isEnabled());
    // Only the worker's mark makes a security error, never the words.
    d._on_fail(as_given("SHA256_MISMATCH"));
    EXPECT_EQ(d.lbl_st->text(), "Download error: SHA256_MISMATCH");
}

// The failure stays on the label as a text of the program: a language
// switch shows it again in the new language, its outside words as given.
TEST(UpdateDialogLayout, FailureFollowsALanguageSwitch) {
    InterfaceLanguage en("en");
    UpdateDialog d(release(), "/x", "en");
    struct Case {
        const char* what;
        // Kept as a source text rather than a finished string, since the same failure has to be
        // rendered once in English and again in Turkish.
        SourceText failure;
        bool mismatch;
        const char* english;
        const char* turkish;
    };
    const Case cases[] = {
        {"digest mismatch", DigestMismatch().text(), true, "Security error: SHA-256 checksum mismatch!",
         "Güvenlik hatası: İndirilen paketin SHA-256 imzası uyuşmadı!"},
        {"the worker's own words", update_cancelled_text(), false, "Download error: update cancelled",
         "İndirme hatası: güncelleme iptal edildi"},
        {"the network client's words", as_given("Connection refused"), false, "Download error: Connection refused",
         "İndirme hatası: Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apply_language(&d, "en");  // a first pass in Turkish would change nothing
        d._on_fail(c.failure, c.mismatch);
        EXPECT_EQ(d.lbl_st->text(), QString::fromUtf8(c.english));
        apply_language(&d, "tr");
        EXPECT_EQ(d.lbl_st->text(), QString::fromUtf8(c.turkish));
    }
    // A status line after the failure is the dialog's own text again.
    d._on_phase("verifying");
    // The label last showed a failure in Turkish. If that failure were still attached to it, this
    // switch would bring back the English failure line in place of the status.
    apply_language(&d, "en");
    EXPECT_EQ(d.lbl_st->text(), d._s("verifying"));
}

// The dialog driven through a real download from a loopback service.
class UpdateDialogDownload : public ::testing::Test {
protected:
    // Random bytes do not compress, so the archive stays near 200000 bytes and the chunk timings
    // below hold. Digest and size are taken from the finished archive, which is why it is read
    // back before `info` is filled; a changed payload needs no other edit.
    void SetUp() override {
        const QString z = user.file("r.zip");
        ASSERT_TRUE(test::write_zip(z, {{"release/ORVEX", crypto::random_bytes(200000), false, false, 0755}}));
        archive = test::read_all(z);
        info = UpdateInfo{"1.0.5", false, {}, QString::fromLatin1(crypto::to_hex(crypto::sha256(archive))),
                          archive.size(), server.url("/r.zip")};
    }
    // Has to run before the update button is pressed, as SetUp registers no route. Chunk size and
    // delay set the length of the download: 50000 bytes every 5 ms is over in moments, 4096 every
    // 100 ms takes seconds.
    void serve(int chunk = 0, int delay = 0) {
        test::HttpRoute r;
        r.body = archive;
        r.chunk_size = chunk;
        r.chunk_delay_ms = delay;
        server.set_route("/r.zip", r);
    }
    // Declared before the server, so it is destroyed after it: the user folder outlasts the
    // service.
    test::ScopedUserDir user;
    test::LoopbackHttpServer server;
    QByteArray archive;
    UpdateInfo info;
};

TEST_F(UpdateDialogDownload, SuccessStartsTheScriptAndAccepts) {
    serve(50000, 5);
    UpdateDialog d(info, "/opt/orvex/ORVEX", "en");
    QStringList launched;
    d.set_launcher([&](const QString& src, const QString& target) { launched << src << target; });
    QStringList texts;
    // -1 is neither Accepted (1) nor Rejected (0), so the wait below can tell "not finished yet"
    // from either outcome.
    int result = -1;
    QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
    d.btn_now->click();
    ASSERT_TRUE(d._worker);
    // Possible only after the click, which creates the worker. Slots run in connection order, so a
    // handler the dialog connected during the click has already updated the label when this one
    // reads it.
    QObject::connect(d._worker.get(), &DownloadWorker::progress, &d, [&] { texts << d.lbl_st->text(); });
    // No event has been processed since the click, so these lines check what the click itself
    // does; a second press cannot start another download.
    EXPECT_FALSE(d.btn_now->isEnabled());
    EXPECT_FALSE(d.btn_later->isEnabled());
    EXPECT_FALSE(d.pbar->isHidden());
    ASSERT_TRUE(test::wait_until([&] { return result != -1; }, 30000));
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(d.update_started);
    // The source is the archive's top folder, "release", inside the stage's "files" folder, and
    // the target is the path the dialog was built with.
    EXPECT_EQ(launched, (QStringList{get_user_data_path("_update_stage") + "/files/release", "/opt/orvex/ORVEX"}));
    EXPECT_EQ(d.pbar->value(), 100);
    EXPECT_EQ(d.lbl_st->text(), "Applying update, restarting application...");
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.front().startsWith("Downloading... ")) << texts.front().toStdString();
    // The stage lock was released once the script had started.
    EXPECT_TRUE(FileLock(get_user_data_path("_update_stage"), 0, FileLock::Hold::Long).locked());
}

TEST_F(UpdateDialogDownload, MismatchAndFailedLaunchLeaveTheDialogUsable) {
    InterfaceLanguage en("en");
    serve();
    UpdateInfo bad = info;
    // Only the digest is altered. Size and address still match the served archive, so the refusal
    // can come from nothing but the digest comparison.
    bad.sha256 = QString(64, '0');
    UpdateDialog d(bad, "/x", "en");
    // FAIL returns from the lambda alone; it records the failure but does not end the test.
    d.set_launcher([](const QString&, const QString&) { FAIL() << "never launched"; });
    d.btn_now->click();
    // The click disables this button at once, so the wait cannot succeed early; it ends when the
    // failure handler enables it again.
    ASSERT_TRUE(test::wait_until([&] { return d.btn_now->isEnabled(); }, 30000));
    EXPECT_EQ(d.lbl_st->text(), "Security error: SHA-256 checksum mismatch!");
    EXPECT_FALSE(d.update_started);
    // Trying again shows the progress in the normal colour, not the error's.
    d.btn_now->click();
    EXPECT_EQ(d.lbl_st->styleSheet(), "font-size:11.5px; color:#94A3B8;");
    ASSERT_TRUE(test::wait_until([&] { return d.btn_now->isEnabled(); }, 30000));
    EXPECT_EQ(d.lbl_st->styleSheet(), "font-size:11.5px; color:#F87171;");

    // A retry with a launcher that cannot start the script.
    UpdateDialog d2(info, "/x", "en");
    // The download itself succeeds here. The exception leaves the launcher, and the dialog has to
    // turn it into a failure line instead of letting it escape into the event loop.
    d2.set_launcher([](const QString&, const QString&) { throw OrvexError("cannot start the restart script"); });
    d2.btn_now->click();
    ASSERT_TRUE(test::wait_until([&] { return d2.btn_now->isEnabled(); }, 30000));
    EXPECT_EQ(d2.lbl_st->text(), "Download error: cannot start the restart script");
    EXPECT_FALSE(d2.update_started);
    EXPECT_TRUE(d2.btn_later->isEnabled());
    EXPECT_TRUE(d2.isVisible() || d2.result() != QDialog::Accepted);
    // The failed attempt released the stage, so a retry can take it.
    EXPECT_TRUE(FileLock(get_user_data_path("_update_stage"), 0, FileLock::Hold::Long).locked());
}

// A restart script that cannot start says why in the interface language.
TEST_F(UpdateDialogDownload, ARefusedRestartSaysWhyInTheInterfaceLanguage) {
    InterfaceLanguage tr("tr");
    serve();
    UpdateDialog d(info, "/x", "tr");
    // Calls the real start function with a plan that lacks a process id, so the refusal carries
    // the program's own translatable text, which the language switch below can render again.
    d.set_launcher([](const QString& src, const QString&) {
        RestartPlan p;  // no process id: refused before anything is written
        p.source_dir = src;
        start_restart_script(p);
    });
    d.btn_now->click();
    ASSERT_TRUE(test::wait_until([&] { return d.btn_now->isEnabled(); }, 30000));
    EXPECT_EQ(d.lbl_st->text(), "İndirme hatası: yeniden başlatma betiği: süreç kimliği yok");
    apply_language(&d, "en");
    EXPECT_EQ(d.lbl_st->text(), "Download error: restart script: no process id");
    EXPECT_FALSE(d.update_started);
}

TEST_F(UpdateDialogDownload, ClosingDuringADownloadStopsTheWorker) {
    // About 200000 / 4096 = 49 chunks at 100 ms each, hence some 4.9 s.
    serve(4096, 100);  // about 5 s in all
    bool launched = false;
    QElapsedTimer t;
    t.start();
    {
        // Lives in an inner block so that its destructor, too, falls within the measured time and
        // before the check on `launched`.
        UpdateDialog d(info, "/x", "en");
        d.set_launcher([&](const QString&, const QString&) { launched = true; });
        d.btn_now->click();
        // Closing waits for the first progress, so that it interrupts a transfer under way and not
        // one that has yet to begin.
        ASSERT_TRUE(test::wait_until([&] { return d.pbar->value() > 0; }, 10000));
        d.reject();
        // Checked with no event loop in between: reject() itself must have ended and dropped the
        // worker by the time it returns.
        EXPECT_EQ(d._worker, nullptr);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // The condition is never true, so this just runs the event loop for 200 ms, giving a launch
    // still queued the chance to show itself.
    test::wait_until([] { return false; }, 200);
    // The limit lies below the 4.9 s of the full download, so a close that waited for the transfer
    // to end would fail. The figure includes the wait for the first progress and the 200 ms above.
    EXPECT_LT(test::timed_figure("close during the download", t.elapsed()), 4000);
    EXPECT_FALSE(launched);
}

// run_startup_update_check against a loopback service; the dialog is
// closed from a timer as a user would close it.
class StartupUpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept apart from the value because qgetenv returns an empty array both for an unset
        // variable and for an empty one, and TearDown has to restore the right one of the two.
        had_ = qEnvironmentVariableIsSet("ORVEX_UPDATE_URL");
        saved_ = qgetenv("ORVEX_UPDATE_URL");
        qputenv("ORVEX_UPDATE_URL", server.base_url().toUtf8());
    }
    void TearDown() override {
        if (had_)
            qputenv("ORVEX_UPDATE_URL", saved_);
        else
            qunsetenv("ORVEX_UPDATE_URL");
    }
    // Replaces the answer of the version route, so one test can make several offers in turn. The
    // archive itself has no route here, since these tests close the dialog without downloading.
    void offer(const QByteArray& version, bool mandatory) {
        test::HttpRoute r;
        r.body = R"({"ok": true, "has_release": true, "version": ")" + version + R"(", "mandatory": )" +
                 (mandatory ? "true" : "false") + R"(, "sha256": ")" + QByteArray(64, 'a') + R"(", "download_url": "/r.zip"})";
        server.set_route("/api/version", r);
    }
    // Closes the next modal dialog (title bar / Escape both reject it). The
    // check runs a local event loop before the dialog exists, so look until
    // the dialog is up rather than once at a fixed time.
    void close_dialog_soon() {
        // Shared between the timer's lambda and the fixture, as the title is written after this
        // function has returned. Each call makes a new string, so a title from an earlier dialog
        // cannot satisfy a later check.
        auto seen = std::make_shared<QString>();
        auto* poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [seen, poll] {
            // The timer still fires while the check blocks, because the modal dialog runs an event
            // loop of its own. The title is read before reject(), which lets that loop end and the
            // dialog go away.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                *seen = d->windowTitle();
                d->reject();
                poll->stop();
                // Deleted later, not here, because the timer is still emitting the signal that
                // runs this lambda.
                poll->deleteLater();
            }
        });
        poll->start();
        seen_ = seen;
    }
    test::ScopedUserDir user;
    test::LoopbackHttpServer server;
    std::shared_ptr<QString> seen_;
    bool had_ = false;
    QByteArray saved_;
};

// Closing the dialog gives false for an optional release and true for a mandatory one, so the
// caller can tell the two apart. Each close must be arranged before the check is called, as the
// call does not return while the dialog is open.
TEST_F(StartupUpdateCheck, Outcomes) {
    offer("1.0.4", false);
    EXPECT_FALSE(run_startup_update_check("/x", "en"));  // nothing newer, no dialog

    offer("1.0.5", false);
    close_dialog_soon();
    EXPECT_FALSE(run_startup_update_check("/x", "EN"));
    EXPECT_EQ(*seen_, "ORVEX — New Update Available");

    offer("1.0.5", true);
    close_dialog_soon();
    EXPECT_TRUE(run_startup_update_check("/x", "es"));
    EXPECT_EQ(*seen_, "ORVEX — Nueva Actualización");

    qputenv("ORVEX_UPDATE_URL", "");
    EXPECT_FALSE(run_startup_update_check("/x", "en"));
}

}  // namespace
}  // namespace orvex
