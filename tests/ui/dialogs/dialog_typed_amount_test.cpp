// The bag's quantity dialogs (a sale, a split, a storage move) walked as
// every page's boxes are (tests/typed_walk.h): each text the amount's
// first keys fit but which it cannot take stays shown, its confirm keeps
// the dialog open with the line in the preview's place and nothing
// chosen, also after the dialog is hidden and shown and the language
// switched to Arabic and back; a whole number and Enter confirms it. The
// preview follows the amount as it is typed, and a cancel keeps the amount
// from before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <memory>

#include "core/i18n/i18n.h"
#include "tests/typed_walk.h"
#include "tests/ui/window_fixture.h"
#include "ui/widgets/inventory/quantity_dialogs.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

using namespace orvex::test;

// `d` shown in English, active.
void show_in_english(QDialog& d) {
    apply_language(&d, QStringLiteral("en"));
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    std::function<qint64(QDialog&)> chosen;  // what the confirm took
};

TEST(DialogTypedAmount, AQuantityDialogRefusesWhatItsAmountCannotTakeThroughEveryShow) {
    set_language_code(QStringLiteral("en"));
    const std::vector<DialogCase> cases = {
        {"sale", [] { return std::make_unique<SellConfirmDialog>(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), 1250, 50); },
         [](QDialog& d) { return static_cast<SellConfirmDialog&>(d).sell_qty; }},
        {"split", [] { return std::make_unique<SplitConfirmDialog>(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), 12); },
         [](QDialog& d) { return qint64(static_cast<SplitConfirmDialog&>(d).split_qty); }},
        {"storage",
         [] { return std::make_unique<StorageQtyDialog>(QStringLiteral("Arena Coin"), QStringLiteral("arena_coin"), 100); },
         [](QDialog& d) { return qint64(static_cast<StorageQtyDialog&>(d).chosen_qty); }},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> d = c.make();
        ASSERT_NO_FATAL_FAILURE(show_in_english(*d));
        auto* box = d->findChild<QSpinBox*>(QStringLiteral("spn_qty"));
        ASSERT_TRUE(box);
        QPushButton* confirm = d->findChild<QPushButton*>(QStringLiteral("btn_confirm"));
        if (!confirm) confirm = d->findChild<QPushButton*>(QStringLiteral("btn_sell_sel"));
        ASSERT_TRUE(confirm);
        QDialog* dialog = d.get();
        TypedWalk walk;
        walk.actions[box] = {[confirm] { QTest::mouseClick(confirm, Qt::LeftButton); },
                             [dialog] { return dialog->result() == QDialog::Accepted ? 1 : 0; }, false};
        walk.over_boxes(d.get(), QString::fromLatin1(c.name));
        walk.leave_refused([](QAbstractSpinBox*) {});
        d->hide();
        d->show();
        drain();
        walk.still_kept(QStringLiteral("shown again"));
        set_language_code(QStringLiteral("ar"));
        apply_language(d.get(), QStringLiteral("ar"));
        drain();
        walk.still_kept(QStringLiteral("in Arabic"));
        set_language_code(QStringLiteral("en"));
        apply_language(d.get(), QStringLiteral("en"));
        drain();
        walk.still_kept(QStringLiteral("in English again"));
        walk.actions_refuse_again(QStringLiteral("after the shows"), [](QAbstractSpinBox*) {});
        EXPECT_EQ(walk.kept.size(), 1);
        // A whole number and Enter confirms it.
        const QString n = whole_text(box);
        walk.take_whole([](QAbstractSpinBox*) {});
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(QString::number(c.chosen(*d)), n);
        EXPECT_TRUE(walk.failures.isEmpty()) << walk.failures.join(u'\n').toStdString();
    }
    set_language_code(QStringLiteral("tr"));
}

// The preview beside the amount follows the text as it is typed, before
// Enter or a Tab ends the typing: the figures of a whole amount, the line
// refusing one the box cannot take; what is in force still moves only at
// the end. A whole amount typed, then Escape: the dialog closes as a
// cancel, the amount from before in force and shown.
TEST(DialogTypedAmount, ThePreviewFollowsTheTypingAndACancelKeepsTheAmountFromBefore) {
    set_language_code(QStringLiteral("en"));
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* preview;
    } cases[] = {
        {"sale", [] { return std::make_unique<SellConfirmDialog>(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), 50, 15); },
         "lbl_total"},
        {"split", [] { return std::make_unique<SplitConfirmDialog>(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), 12); },
         "lbl_preview"},
        {"deposit",
         [] {
             return std::make_unique<StorageQtyDialog>(QStringLiteral("Arena Coin"), QStringLiteral("arena_coin"), 10,
                                                       QStringLiteral("Guild Depo"));
         },
         "lbl_preview"},
        {"withdraw",
         [] {
             return std::make_unique<StorageQtyDialog>(QStringLiteral("Arena Coin"), QStringLiteral("arena_coin"), 100,
                                                       QStringLiteral("Depo"), QStringLiteral("withdraw"));
         },
         "lbl_preview"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> d = c.make();
        ASSERT_NO_FATAL_FAILURE(show_in_english(*d));
        auto* box = d->findChild<QSpinBox*>(QStringLiteral("spn_qty"));
        auto* preview = d->findChild<QLabel*>(QString::fromLatin1(c.preview));
        auto* line = d->findChild<QLabel*>(QStringLiteral("lbl_refused"));
        ASSERT_TRUE(box && preview && line);
        const QString before = number_in_force(box);
        const QString was = preview->text();

        // A whole amount, the caret still in the box: the preview shows its
        // figures, the same as once the typing ends.
        const QString whole = whole_text(box);
        type_into(box, whole);
        drain();
        const QString typed = preview->text();
        EXPECT_NE(typed, was) << "the preview still shows the amount from before";
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(number_in_force(box), before) << "in force only once the typing ends";
        QTest::keyClick(box, Qt::Key_Tab);
        drain();
        EXPECT_EQ(number_in_force(box), whole);
        EXPECT_EQ(preview->text(), typed) << "the preview while typed showed another amount";

        // An amount the box cannot take, still being typed: its line in the
        // preview's place.
        const QString past = QString::number(qint64(box->maximum()) + 1);
        type_into(box, past);
        drain();
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->text(), refusal_line(box, past));
        EXPECT_FALSE(preview->isVisible());
        // Whole again: the figures back, the line gone.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, whole);
        drain();
        EXPECT_FALSE(line->isVisible());
        EXPECT_EQ(preview->text(), typed);

        // Escape over a whole amount typed: a cancel, the amount from before.
        const QString kept = number_in_force(box);
        type_into(box, before);
        QTest::keyClick(box, Qt::Key_Escape);
        drain();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_EQ(number_in_force(box), kept) << "the cancel put what was typed in force";
        EXPECT_EQ(shown_text(box), kept);
    }
    set_language_code(QStringLiteral("tr"));
}

}  // namespace
}  // namespace orvex
