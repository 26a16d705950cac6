/*
 * Drives the profile dialog through its own fields and checks both what the user sees and what
 * get_profile() hands back. Tests fill the line edits with setText() or simulated keys, then
 * finish through _validate() or a button, and read result() and the resulting BotProfile. Several
 * replace d.warn with a lambda that records the refusal or fails the test. The layout and contrast
 * tests also show the dialog and let events run, because sizes and pixels mean something only
 * after that.
 */
#include "manager/profile_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/theme/theme_colors.h"
#include "tests/manager/manager_window_fixture.h"
#include "tests/ui/layout_check.h"

namespace orvex {
namespace {

// Looks the button up by its standard role instead of its caption, so it works in every language.
// The dialog must hold a button box with that button: neither pointer is checked here.
QPushButton* button(QDialog& d, QDialogButtonBox::StandardButton which) {
    return d.findChild<QDialogButtonBox*>()->button(which);
}

// With no profile passed in, the constructor alone decides the starting state, so these are the
// defaults for every new profile.
TEST(ProfileDialog, NewProfileStartsEmptyWithTheDefaultSwitches) {
    ProfileDialog d(QStringLiteral("en"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Character / Account"));
    for (QLineEdit* e : {d.txt_name, d.txt_user, d.txt_pass, d.txt_char}) EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(d.txt_pass->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d.chk_login->isChecked());
    EXPECT_TRUE(d.chk_start->isChecked());
    EXPECT_TRUE(d.chk_restart->isChecked());
    EXPECT_FALSE(d.chk_headless->isChecked());
    EXPECT_EQ(d.chk_headless->text(), QStringLiteral("Headless (start minimized)"));
    // A new profile gets ten lower-case hexadecimal digits.
    d.txt_name->setText(QStringLiteral("A"));
    d.txt_user->setText(QStringLiteral("a"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{10}$")).match(d.get_profile().uid).hasMatch());
}

// The uid identifies the profile, so an edit must hand back the same one and not a freshly made
// one.
TEST(ProfileDialog, EditShowsTheProfileAndKeepsItsUid) {
    BotProfile p = BotProfile::make(QStringLiteral("Main"), QStringLiteral("acc"), QStringLiteral("secret"));
    p.char_name = QStringLiteral("Ayla");
    // Group and note start non-empty, so the two isEmpty() checks at the end show that
    // get_profile() does not carry them over.
    p.group = QStringLiteral("G");
    p.note = QStringLiteral("N");
    // Both switches are set against the defaults of a new profile (started, not minimized), so the
    // boxes can match only if they were filled from p.
    p.auto_start = false;
    p.start_minimized = true;
    p.uid = QStringLiteral("0123456789");
    ProfileDialog d(QStringLiteral("tr"), &p);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Karakter / Hesap Düzenle"));
    EXPECT_EQ(d.txt_name->text(), QStringLiteral("Main"));
    EXPECT_EQ(d.txt_pass->text(), QStringLiteral("secret"));
    EXPECT_EQ(d.txt_char->text(), QStringLiteral("Ayla"));
    EXPECT_FALSE(d.chk_start->isChecked());
    EXPECT_TRUE(d.chk_headless->isChecked());
    const BotProfile out = d.get_profile();
    EXPECT_EQ(out.uid, QStringLiteral("0123456789"));
    EXPECT_TRUE(out.group.isEmpty());
    EXPECT_TRUE(out.note.isEmpty());
}

// A second profile on an account is noted under the account field as it
// is typed (case and blanks at the ends do not count); saving stays allowed.
TEST(ProfileDialog, AnAccountAnotherProfileUsesIsNoted) {
    std::vector<BotProfile> all;
    for (auto [uid, name, user] : {std::tuple{"0000000001", "Demo 1", "demo1"},
                                   std::tuple{"0000000002", "Second", "demo2"}}) {
        BotProfile p = BotProfile::make(QString::fromUtf8(name), QString::fromUtf8(user), QStringLiteral("pw"));
        p.uid = QString::fromLatin1(uid);
        all.push_back(p);
    }
    struct Case {
        const char* lang;
        const BotProfile* edit;
        const char* typed;
        const char* note;  // empty: no note
    };
    // The cases keep pointers into all, so the vector must be complete by now: another push_back
    // could move its elements. "  DEMO1 " matches demo1 once trimmed and compared without case,
    // while "   " trims to nothing and matches no one. Editing "Second" and typing Demo1 still
    // names Demo 1, since that is the other profile.
    const Case cases[] = {
        {"tr", nullptr, "demo1", "Bu hesabı Demo 1 profili de kullanıyor; oyunda aynı anda yalnızca biri olabilir."},
        {"en", nullptr, "  DEMO1 ", "Profile Demo 1 uses this account too; only one of them can be in the game at a time."},
        {"en", nullptr, "demo3", ""},
        {"en", nullptr, "   ", ""},
        // The edited profile is not its own other.
        {"en", &all[0], "demo1", ""},
        {"tr", &all[1], "Demo1", "Bu hesabı Demo 1 profili de kullanıyor; oyunda aynı anda yalnızca biri olabilir."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " [" + c.typed + "]");
        ProfileDialog d(QString::fromLatin1(c.lang), c.edit);
        d.set_profiles(all);
        d.txt_name->setText(QStringLiteral("New"));
        d.txt_user->setText(QString::fromUtf8(c.typed));
        // The dialog is never shown here, so isVisible() would be false in every case; isHidden()
        // tells whether the label itself was hidden.
        EXPECT_EQ(d.lbl_shared->isHidden(), QString::fromUtf8(c.note).isEmpty());
        EXPECT_EQ(d.lbl_shared->text(), QString::fromUtf8(c.note));
    }
    // The note follows the field, and an accepted dialog saves the profile.
    ProfileDialog d(QStringLiteral("en"));
    d.set_profiles(all);
    // A shared account is only a hint, so any call to warn would mean that saving was refused.
    d.warn = [](QWidget*, const QString&) { ADD_FAILURE() << "refused"; };
    d.txt_name->setText(QStringLiteral("Dup"));
    d.txt_user->setText(QStringLiteral("demo2"));
    EXPECT_FALSE(d.lbl_shared->isHidden());
    EXPECT_TRUE(d.lbl_shared->text().contains(QStringLiteral("Second")));
    d._validate();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.get_profile().vavuvo_user, QStringLiteral("demo2"));
    // The field stays live after acceptance: an account that no profile uses takes the note away
    // again.
    d.txt_user->setText(QStringLiteral("other"));
    EXPECT_TRUE(d.lbl_shared->isHidden());
}

// The note appears in the open dialog: the dialog grows to hold every line
// of it, in the longest language and with many profiles named.
TEST(ProfileDialog, TheNoteShownInTheOpenDialogIsWhole) {
    // All six profiles use one account, so the number handed to set_profiles() decides how many
    // the note has to name.
    std::vector<BotProfile> all;
    for (int i = 0; i < 6; ++i) {
        BotProfile p = BotProfile::make(QStringLiteral("Farming character %1").arg(i), QStringLiteral("shared"),
                                        QStringLiteral("pw"));
        p.uid = QStringLiteral("000000000%1").arg(i);
        all.push_back(p);
    }
    for (const char* lang : {"es", "ar", "en"}) {
        SCOPED_TRACE(lang);
        for (const std::size_t others : {std::size_t(1), all.size()}) {
            ProfileDialog d(QString::fromLatin1(lang));
            d.set_profiles(std::vector<BotProfile>(all.begin(), all.begin() + std::ptrdiff_t(others)));
            // The dialog is shown and laid out before the account is typed. Typed earlier, the
            // note would be part of the first layout and the growth of an open dialog would go
            // untested. The second processEvents() lets the new layout settle before anything is
            // measured.
            d.show();
            QApplication::processEvents();
            d.txt_user->setText(QStringLiteral("shared"));
            QApplication::processEvents();
            ASSERT_FALSE(d.lbl_shared->isHidden());
            // heightForWidth() is the height the wrapped text needs at the label's present width;
            // a lower label would cut off lines. The next check covers the whole dialog, as room
            // for the note must not be taken from other texts.
            EXPECT_GE(d.lbl_shared->height(), d.lbl_shared->heightForWidth(d.lbl_shared->width())) << others;
            EXPECT_EQ(test::clipped_lines(test::clipped_texts(&d)), QStringList()) << others;
        }
    }
}

// Covers a blank name, a blank account and both empty; a field of nothing but white space counts
// as empty.
TEST(ProfileDialog, BlankNameOrAccountIsRefusedAndTheDialogStaysOpen) {
    for (auto [name, user] : {std::pair{"   ", "acc"}, std::pair{"Main", " \t "}, std::pair{"", ""}}) {
        ProfileDialog d(QStringLiteral("es"));
        std::vector<QString> warned;
        d.warn = [&](QWidget*, const QString& t) { warned.push_back(t); };
        d.show();
        QTest::keyClicks(d.txt_name, QString::fromUtf8(name));
        QTest::keyClicks(d.txt_user, QString::fromUtf8(user));
        QTest::keyClicks(d.txt_pass, QStringLiteral("pw"));
        QTest::mouseClick(button(d, QDialogButtonBox::Ok), Qt::LeftButton);
        // One message even when both fields are missing. ASSERT stops here if none came, since
        // warned[0] would then be out of range.
        ASSERT_EQ(warned.size(), 1u);
        // In the dialog's language.
        EXPECT_EQ(warned[0], QStringLiteral("El nombre del perfil y el nombre de la cuenta VavUVO son obligatorios."));
        EXPECT_TRUE(d.isVisible());
        // Rejected is also the result of a dialog that has not finished yet, so it is isVisible()
        // that proves the dialog stayed open. The typed password must survive the refusal.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.txt_pass->text(), QStringLiteral("pw"));
    }
}

TEST(ProfileDialog, TrimsNamesKeepsThePasswordAndAccepts) {
    ProfileDialog d(QStringLiteral("tr"));
    d.warn = [](QWidget*, const QString&) { ADD_FAILURE() << "warned"; };
    d.show();
    QTest::keyClicks(d.txt_name, QStringLiteral("  Main  "));
    QTest::keyClicks(d.txt_user, QStringLiteral(" acc "));
    // Blanks may be a real part of a password, so unlike the other three fields this one comes
    // back untrimmed.
    QTest::keyClicks(d.txt_pass, QStringLiteral(" p w "));
    QTest::keyClicks(d.txt_char, QStringLiteral(" Ayla"));
    // The box starts ticked, so one click turns it off and auto_restart must come back false.
    QTest::mouseClick(d.chk_restart, Qt::LeftButton);
    QTest::mouseClick(button(d, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const BotProfile p = d.get_profile();
    EXPECT_EQ(p.name, QStringLiteral("Main"));
    EXPECT_EQ(p.vavuvo_user, QStringLiteral("acc"));
    EXPECT_EQ(p.vavuvo_pass, QStringLiteral(" p w "));
    EXPECT_EQ(p.char_name, QStringLiteral("Ayla"));
    EXPECT_FALSE(p.auto_restart);
}

// Only the name and the account are required. Neither the password nor the character is filled in
// here.
TEST(ProfileDialog, EmptyPasswordAndCharacterAreAccepted) {
    ProfileDialog d(QStringLiteral("tr"));
    d.txt_name->setText(QStringLiteral("A"));
    d.txt_user->setText(QStringLiteral("a"));
    d._validate();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(ProfileDialog, CancelAndEscapeRejectWithoutTheCheck) {
    for (bool escape : {false, true}) {
        ProfileDialog d(QStringLiteral("tr"));
        int warned = 0;
        d.warn = [&](QWidget*, const QString&) { ++warned; };
        // exec() blocks in its own event loop, so the key or click has to be queued beforehand;
        // the zero timer fires once that loop runs. The fields are left empty, which OK would
        // refuse, so a count of zero warnings shows that leaving skips the check.
        QTimer::singleShot(0, &d, [&] {
            if (escape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                QTest::mouseClick(button(d, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_EQ(warned, 0);
    }
}

TEST(ProfileDialog, PastedLineBreaksBecomeBlanks) {
    ProfileDialog d(QStringLiteral("tr"));
    d.show();
    QApplication::clipboard()->setText(QStringLiteral("Ana\nHesap\r\n2"));
    d.txt_name->setFocus();
    d.txt_name->paste();
    // For the paste only the absence of line breaks is checked, not how many blanks replace them.
    // The setText() check below is exact: one break becomes one blank.
    EXPECT_FALSE(d.txt_name->text().contains(QLatin1Char('\n')));
    EXPECT_FALSE(d.txt_name->text().contains(QLatin1Char('\r')));
    d.txt_user->setText(QStringLiteral("a\nb"));
    EXPECT_EQ(d.txt_user->text(), QStringLiteral("a b"));
}

TEST(ProfileDialog, UnknownLanguageGivesTurkish) {
    ProfileDialog d(QStringLiteral("de"));
    EXPECT_EQ(d.lang, QStringLiteral("tr"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Karakter / Hesap Ekle"));
    EXPECT_EQ(d.chk_login->text(), QStringLiteral("Açılışta VavUVO'ya otomatik giriş yap"));
    std::vector<QString> labels;
    // The caption is searched among all labels, so its place in the layout does not matter.
    for (QLabel* l : d.findChildren<QLabel*>()) labels.push_back(l->text());
    EXPECT_NE(std::find(labels.begin(), labels.end(), QStringLiteral("Profil Adı:")), labels.end());
}

// The contrast of a box's outline against the dialog's ground: on each
// side the line of the box's edge (of the outer three, the one that stands
// out most) is read over its whole run between the rounded corners and
// counts by its weakest pixel; the box counts by its weakest side. A single
// bright pixel (a mark, a corner) no longer passes an outline that fades
// into the dialog.
double outline_contrast(const QImage& shot, const QRect& at, QRgb ground) {
    const Rgb g{qRed(ground), qGreen(ground), qBlue(ground)};
    // Starts from 21, the highest contrast ratio there is (black on white), and lets each pixel
    // lower it. With n at zero or less no pixel is read and the line scores a perfect 21, so the
    // box must be wider and higher than two corners.
    const auto weakest_of_line = [&](QPoint from, QPoint step, int n) {
        double weakest = 21.0;
        for (int i = 0; i < n; ++i) {
            const QRgb p = shot.pixel(from + step * i);
            weakest = std::min(weakest, contrast_ratio(Rgb{qRed(p), qGreen(p), qBlue(p)}, g));
        }
        return weakest;
    };
    constexpr int CORNER = 3;  // the corners' rounding is left out
    // A box 16 pixels wide leaves 16 - 6 = 10 pixels to read along its top and bottom.
    const int across = at.width() - 2 * CORNER, down = at.height() - 2 * CORNER;
    double box = 21.0;
    for (int side = 0; side < 4; ++side) {
        // 1.0 is the ratio of two equal colours, the lowest possible, so any line that stands out
        // at all replaces it.
        double best_line = 1.0;
        for (int in = 0; in < 3; ++in) {
            double line = 1.0;
            switch (side) {
            case 0: line = weakest_of_line({at.left() + CORNER, at.top() + in}, {1, 0}, across); break;
            // bottom() and right() of a QRect are the last row and column inside it, so in = 0 is
            // the outermost line on these sides too.
            case 1: line = weakest_of_line({at.left() + CORNER, at.bottom() - in}, {1, 0}, across); break;
            case 2: line = weakest_of_line({at.left() + in, at.top() + CORNER}, {0, 1}, down); break;
            default: line = weakest_of_line({at.right() - in, at.top() + CORNER}, {0, 1}, down); break;
            }
            // Lines of 1.2, 3.4 and 1.0 give the side 3.4; if the other sides reach 4.0, the box
            // still scores 3.4.
            best_line = std::max(best_line, line);
        }
        box = std::min(box, best_line);
    }
    return box;
}

// Each box of the dialog stands out from the dialog, ticked or not: its
// outline, all the way round, at 3:1 or more against that ground, as a
// control's outline must. The dialog is opened over the manager's window,
// whose sheet it takes as the window opens it.
TEST(ProfileDialog, EveryBoxStandsOutFromTheDialogTickedOrNot) {
    test::ManagerWindowFixture f;
    const std::unique_ptr<OrvexManagerWindow> w = f.make(QStringLiteral("en"));
    for (const bool ticked : {false, true}) {
        // The window becomes the dialog's parent. Declared later and in an inner scope, the dialog
        // is destroyed first, so the window never tries to delete an object on the stack.
        ProfileDialog d(QStringLiteral("en"), nullptr, w.get());
        for (QCheckBox* c : {d.chk_login, d.chk_start, d.chk_restart, d.chk_headless}) c->setChecked(ticked);
        d.show();
        QApplication::processEvents();
        const QImage shot = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // One pixel near the corner stands for the dialog's ground; it must stay clear of widgets
        // and borders, or every ratio below is measured against the wrong colour.
        const QRgb ground = shot.pixel(2, 2);
        for (QCheckBox* c : {d.chk_login, d.chk_start, d.chk_restart, d.chk_headless}) {
            QStyleOptionButton opt;
            opt.initFrom(c);
            // The style is asked where it draws the indicator, so the test follows its size and
            // position and leaves out the caption beside it.
            const QRect box = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, c);
            // Eight pixels leave two between the corners, enough for outline_contrast() to read
            // real pixels on each side.
            ASSERT_GE(box.width(), 8);
            ASSERT_GE(box.height(), 8);
            // mapTo() turns the checkbox's coordinates into the dialog's, the ones the screenshot
            // uses at a device pixel ratio of 1.
            const QRect at(c->mapTo(&d, box.topLeft()), box.size());
            EXPECT_GE(outline_contrast(shot, at, ground), 3.0) << c->text().toStdString() << (ticked ? " ticked" : " unticked");
        }
    }
}

}  // namespace
}  // namespace orvex
