// The job registration and change dialog offscreen over a record it reads
// live and a fake clock: the three cooldown states moving both ways, the
// registration mode without them, the alias rules, and the results.

#include "ui/tabs/job/job_change_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/i18n/i18n.h"
#include "core/world/character_stats.h"
#include "tests/ui/tabs/translation_check.h"

using namespace orvex;

// These tests drive JobChangeDialog directly over a local CharacterStats and a clock lambda, with
// no window or server behind it. The dialog keeps reading that record after construction, so a
// test edits st or now, calls _update_cooldown_ui() and checks the label and the confirm button.
// Passing true builds the change mode with its cooldown label and timer; false builds the
// registration mode, where both are null. The language is set first because the expected texts are
// Turkish.
TEST(JobChangeDialog, CooldownStatesFollowTheLiveRecord) {
    set_language_code("tr");
    CharacterStats st;
    st.job_type = QStringLiteral("trader");
    st.job_name = QStringLiteral("AylaTüccar");
    double now = 1000.0;
    // 0.6 s left still holds the button and reads 1 sn, while the 0.4 s of the first step below
    // counts as ready.
    st.job_can_leave_until_ts = now + 0.6;
    JobChangeDialog dlg(st, true, [&now] { return now; });
    ASSERT_NE(dlg.lbl_cooldown, nullptr);
    EXPECT_EQ(dlg.edt_alias->text(), QStringLiteral("AylaTüccar"));
    EXPECT_FALSE(dlg.btn_confirm->isEnabled());
    EXPECT_TRUE(dlg.lbl_cooldown->text().contains(QStringLiteral(">1 sn<"))) << dlg.lbl_cooldown->text().toStdString();
    struct Step {
        double until_from_now;  // <0: no stamp
        qint64 leave_ms;
        bool locked;
        bool enabled;
        const char* shows;
    };
    // The rows run ready, waiting, waiting, locked, ready, so a state left over from the row
    // before would show. 2 days 14 h 22 min 15 s shows only its two largest units.
    const Step steps[] = {
        {0.4, 0, false, true, "Meslek değiştirmeye hazır"},
        {2 * 86400.0 + 14 * 3600 + 22 * 60 + 15, 0, false, false, "2 g 14 sa"},
        {-1, 5000, false, false, ">5 sn<"},
        {-1, 0, true, false, "(Kilitli)"},
        {-1, 0, false, true, "Meslek değiştirmeye hazır"},
    };
    for (const Step& s : steps) {
        // A negative value clears the stamp to 0.0, which leaves leave_ms or the lock flag to
        // decide the state.
        st.job_can_leave_until_ts = s.until_from_now < 0 ? 0.0 : now + s.until_from_now;
        st.job_can_leave_ms = s.leave_ms;
        st.job_switch_locked = s.locked;
        dlg._update_cooldown_ui();
        EXPECT_EQ(dlg.btn_confirm->isEnabled(), s.enabled) << s.shows;
        EXPECT_TRUE(dlg.lbl_cooldown->text().contains(QString::fromUtf8(s.shows))) << dlg.lbl_cooldown->text().toStdString();
    }
    // In English the wait reads in English units.
    set_language_code("en");
    // 3 h 2 min 5 s: the seconds are dropped from the text.
    st.job_can_leave_until_ts = now + 3 * 3600 + 125;
    dlg._update_cooldown_ui();
    EXPECT_TRUE(dlg.lbl_cooldown->text().contains(QStringLiteral("Remaining Wait: <b style='color:#FBBF24;'>3 h 2 min</b>")))
        << dlg.lbl_cooldown->text().toStdString();
    set_language_code("tr");
    // The wait counts down on the clock it was given.
    st.job_can_leave_until_ts = now + 10.0;
    st.job_switch_locked = false;
    // The clock moves to 1009.6 against a stamp of 1010, leaving 0.4 s without any real waiting.
    now += 9.6;
    dlg._update_cooldown_ui();
    EXPECT_TRUE(dlg.btn_confirm->isEnabled());
    // The timer keeps running once the wait is over.
    EXPECT_TRUE(dlg._cd_timer->isActive());
}

TEST(JobChangeDialog, RegistrationModeAndTheAliasRules) {
    set_language_code("tr");
    CharacterStats st;
    // A lock, a 90 s wait and an old name are set on purpose: registration must ignore all three.
    st.job_switch_locked = true;
    st.job_can_leave_ms = 90000;
    st.job_name = QStringLiteral("Old");
    JobChangeDialog dlg(st, false, [] { return 0.0; });
    EXPECT_EQ(dlg.lbl_cooldown, nullptr);
    EXPECT_EQ(dlg._cd_timer, nullptr);
    EXPECT_TRUE(dlg.btn_confirm->isEnabled());
    EXPECT_TRUE(dlg.edt_alias->text().isEmpty());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("📝 Mesleğe Kaydol"));
    ASSERT_EQ(dlg.cmb_new_job->count(), 3);
    EXPECT_EQ(dlg.cmb_new_job->currentData().toString(), QStringLiteral("trader"));

    // A timer answers the warning box as a person would and notes its title.
    QStringList boxes;
    // The warning box blocks inside the mouse click, so the timer must already be running to close
    // it from the box's own event loop.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxes << box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    answer.start();
    dlg.show();
    // Six characters typed but only two letters: the padding does not help the alias pass.
    QTest::keyClicks(dlg.edt_alias, QStringLiteral("  ab  "));
    QTest::mouseClick(dlg.btn_confirm, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{"Eksik Bilgi"});
    EXPECT_TRUE(dlg.selected_alias.isEmpty());
    EXPECT_EQ(dlg.result(), 0);
    dlg.edt_alias->clear();
    QTest::keyClicks(dlg.edt_alias, QStringLiteral("Abcdefghijklmnopq"));  // a 17th character is not taken
    EXPECT_EQ(dlg.edt_alias->text().size(), 16);
    dlg.cmb_new_job->setCurrentIndex(1);
    QTest::mouseClick(dlg.btn_confirm, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.selected_job_key, QStringLiteral("hunter"));
    EXPECT_EQ(dlg.selected_alias, QStringLiteral("Abcdefghijklmnop"));
    // Still the one box from the short alias; the valid one raised none.
    EXPECT_EQ(boxes.size(), 1);
}

TEST(JobChangeDialog, EveryTextIsTranslated) {
    set_language_code("tr");
    CharacterStats st;
    // Both modes are checked, since each builds its own texts.
    JobChangeDialog change(st, true, [] { return 0.0; });
    JobChangeDialog reg(st, false, [] { return 0.0; });
    EXPECT_EQ(test::untranslated_sources(&change), QStringList{});
    EXPECT_EQ(test::untranslated_sources(&reg), QStringList{});
}
