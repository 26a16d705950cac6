// The wheel over the manager changes nothing it was not meant for: over
// the window and each of its dialogs, the wheel turned once over every
// value field shown while it has no focus (tests/wheel_turns.h) leaves the
// field, the launch spacing and the language as they were; a field a click
// gave the focus takes it as in any program. The first field a dialog
// focuses when it opens (the settings' language) is no field the user
// focused: three notches over it, the pointer resting there, change
// nothing, and Enter saves the language as it was.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "manager/manager_window.h"
#include "manager/profile_dialog.h"
#include "tests/manager/manager_window_fixture.h"
#include "tests/ui/scoped_wheel_guard.h"
#include "tests/ui/window_fixture.h"
#include "tests/wheel_turns.h"

namespace orvex {
namespace {

using test::ManagerWindowFixture;
using test::WheelWalk;

// Runs `fn` inside the modal dialog the test opens next.
template <class F>
void in_next_dialog(F fn) {
    QTimer::singleShot(0, qApp, [fn = std::move(fn)] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        test::drain();
        fn(*d);
    });
}

void press_ok(QDialog& d) {
    if (auto* box = d.findChild<QDialogButtonBox*>()) box->button(QDialogButtonBox::Ok)->click();
    else d.accept();
}

TEST(ManagerWheel, AFieldWithoutFocusInTheWindowOrADialogLeavesTheWheelAlone) {
    test::ScopedWheelGuard guard;  // as the manager's start-up installs it
    ManagerWindowFixture f;
    const std::vector<BotProfile> ps = f.save_profiles(3);
    auto w = f.make(QStringLiteral("en"));
    w->resize(940, 540);
    w->show();
    test::drain();
    WheelWalk walk;
    walk.state = [&] {
        return QStringLiteral("language %1, spacing %2 s, stored %3")
            .arg(w->lang)
            .arg(w->supervisor().launch_delay_sec())
            .arg(QFile::exists(w->cfg_path));
    };
    walk.over_fields(w.get(), QStringLiteral("window"));
    // Each dialog with its fields, confirmed after the turns: what a turn
    // changed would be applied.
    in_next_dialog([&](QDialog& d) {
        walk.over_fields(&d, QStringLiteral("settings"));
        press_ok(d);
    });
    w->_open_settings_dialog();
    in_next_dialog([&](QDialog& d) {
        walk.over_fields(&d, QStringLiteral("notifications"));
        d.accept();
    });
    w->_open_notifications_dialog();
    in_next_dialog([&](QDialog& d) {
        walk.over_fields(&d, QStringLiteral("statistics"));
        d.accept();
    });
    w->_open_stats_dialog(ps[0].uid);
    ProfileDialog profile(w->lang, &ps[0], w.get());
    profile.show();
    test::drain();
    walk.over_fields(&profile, QStringLiteral("profile"));

    EXPECT_TRUE(walk.failures.isEmpty()) << walk.failures.join(u'\n').toStdString();
    EXPECT_GE(walk.turned, 2) << walk.unreachable.join(u'\n').toStdString();  // the language and the spacing
    EXPECT_EQ(w->lang, QStringLiteral("en"));
    EXPECT_EQ(w->supervisor().launch_delay_sec(), 3);
    EXPECT_FALSE(QFile::exists(w->cfg_path));
}

// The walk above takes each field's focus off before it turns: it never
// meets the focus a dialog gives its first field on opening. Here each
// dialog with a value field first is opened as a person meets it (active,
// so its first field holds the focus) and turned over that field.
TEST(ManagerWheel, TheFieldADialogFocusedOnOpeningTakesTheWheelOnlyOnceTheUserFocusesIt) {
    test::ScopedWheelGuard guard;
    ManagerWindowFixture f;
    auto w = f.make(QStringLiteral("en"));
    w->show();
    test::drain();
    test::FirstFieldTurns turns;
    in_next_dialog([&](QDialog& d) {
        turns = test::turn_over_first_field(&d, -1);
        press_ok(d);
    });
    w->_open_settings_dialog();
    EXPECT_EQ(turns.field, QStringLiteral("#cmbLang (QComboBox)"));
    EXPECT_TRUE(turns.moved.isEmpty()) << turns.moved.join(u'\n').toStdString();
    EXPECT_EQ(turns.taken.size(), 3) << turns.taken.join(u'\n').toStdString();  // the click, Backtab, a key
    EXPECT_EQ(w->lang, QStringLiteral("en"));
    EXPECT_FALSE(QFile::exists(w->cfg_path));

    // The run: the pointer resting on the language, three notches,
    // Enter.
    QString shown;
    in_next_dialog([&](QDialog& d) {
        QWidget* first = test::activate_as_opened(&d);
        ASSERT_TRUE(first);
        for (int i = 0; i < 3; ++i) test::turn_wheel(first, first->rect().center(), -1);
        shown = test::field_value(first);
        QTest::keyClick(first, Qt::Key_Return);
    });
    w->_open_settings_dialog();
    EXPECT_EQ(shown, QStringLiteral("0  English"));
    EXPECT_EQ(w->lang, QStringLiteral("en"));
}

TEST(ManagerWheel, TheSpacingAClickFocusedTakesTheWheel) {
    test::ScopedWheelGuard guard;
    ManagerWindowFixture f;
    auto w = f.make(QStringLiteral("en"));
    w->show();
    test::drain();
    int unfocused = -1, focused = -1;
    in_next_dialog([&](QDialog& d) {
        auto* spin = d.findChild<QSpinBox*>(QStringLiteral("spinDelay"));
        ASSERT_TRUE(spin);
        const QPoint centre = spin->rect().center();
        if (spin->hasFocus()) spin->clearFocus();
        test::turn_wheel(spin, centre, 1);
        unfocused = spin->value();
        QTest::mouseClick(spin->childAt(centre) ? spin->childAt(centre) : spin, Qt::LeftButton);
        test::drain();
        test::turn_wheel(spin, centre, 1);
        focused = spin->value();
        press_ok(d);
    });
    w->_open_settings_dialog();
    EXPECT_EQ(unfocused, 3);
    EXPECT_EQ(focused, 4);
    EXPECT_EQ(w->supervisor().launch_delay_sec(), 4);
}

}  // namespace
}  // namespace orvex
