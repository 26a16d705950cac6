// The manager's number boxes walked as ORVEX's are (tests/typed_walk.h):
// over the window and its settings dialog, each text the launch spacing's
// first keys fit but which it cannot take stays shown, OK keeps the dialog
// open with the line and changes nothing, also after the dialog is hidden
// and shown again; a whole number and Enter is the spacing in force. A
// whole number typed, then Escape, keeps the spacing from before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "core/i18n/i18n.h"
#include "manager/manager_window.h"
#include "tests/manager/manager_window_fixture.h"
#include "tests/typed_walk.h"
#include "tests/ui/window_fixture.h"

namespace orvex {
namespace {

using test::TypedWalk;

TEST(ManagerTypedAmount, TheLaunchSpacingKeepsWhatItCannotTakeAndItsNumberInForce) {
    test::ManagerWindowFixture f;
    f.save_profiles(2);
    auto w = f.make(QStringLiteral("en"));
    w->show();
    test::drain();
    TypedWalk walk;
    walk.state = [&] { return QString::number(w->supervisor().launch_delay_sec()); };
    walk.over_boxes(w.get(), QStringLiteral("window"));
    QString whole;
    QTimer::singleShot(0, w.get(), [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QApplication::setActiveWindow(d);
        test::drain();
        QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        auto* spin = d->findChild<QSpinBox*>(QStringLiteral("spinDelay"));
        ASSERT_TRUE(spin && ok);
        walk.actions[spin] = {[ok] { QTest::mouseClick(ok, Qt::LeftButton); }, [d] { return d->isVisible() ? 0 : 1; },
                              false};
        walk.over_boxes(d, QStringLiteral("settings"));
        walk.leave_refused([](QAbstractSpinBox*) {});
        d->hide();
        d->show();
        QApplication::setActiveWindow(d);
        test::drain();
        walk.still_kept(QStringLiteral("shown again"));
        walk.actions_refuse_again(QStringLiteral("shown again"), [](QAbstractSpinBox*) {});
        whole = test::whole_text(spin);
        walk.take_whole([](QAbstractSpinBox*) {});
        if (d->isVisible()) d->reject();
    });
    w->_open_settings_dialog();
    EXPECT_EQ(walk.kept.size(), 1);
    EXPECT_GE(walk.typed, 4);
    EXPECT_TRUE(walk.failures.isEmpty()) << walk.failures.join(u'\n').toStdString();
    EXPECT_EQ(QString::number(w->supervisor().launch_delay_sec()), whole);
}

TEST(ManagerTypedAmount, ACancelKeepsTheSpacingFromBeforeTheTyping) {
    test::ManagerWindowFixture f;
    f.save_profiles(2);
    auto w = f.make(QStringLiteral("en"));
    w->show();
    test::drain();
    const int before = w->supervisor().launch_delay_sec();
    bool closed = false;
    QString shown;
    int in_force = 0;
    QTimer::singleShot(0, w.get(), [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QApplication::setActiveWindow(d);
        test::drain();
        auto* spin = d->findChild<QSpinBox*>(QStringLiteral("spinDelay"));
        ASSERT_TRUE(spin);
        test::type_into(spin, test::whole_text(spin));
        QTest::keyClick(spin, Qt::Key_Escape);
        test::drain();
        closed = !d->isVisible();
        in_force = spin->value();
        shown = test::shown_text(spin);
        if (d->isVisible()) d->reject();
    });
    w->_open_settings_dialog();
    EXPECT_TRUE(closed);
    EXPECT_EQ(in_force, before) << "the cancel put what was typed in force";
    EXPECT_EQ(shown, QString::number(before));
    EXPECT_EQ(w->supervisor().launch_delay_sec(), before);
}

}  // namespace
}  // namespace orvex
