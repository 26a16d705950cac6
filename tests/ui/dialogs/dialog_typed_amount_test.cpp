// The bag's quantity dialogs (a sale, a split, a storage move) walked as
// every page's boxes are (tests/typed_walk.h): each text the amount's
// first keys fit but which it cannot take stays shown, its confirm keeps
// the dialog open with the line in the preview's place and nothing
// chosen, also after the dialog is hidden and shown and the language
// switched to Arabic and back; a whole number and Enter confirms it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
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
        apply_language(d.get(), QStringLiteral("en"));
        d->show();
        QApplication::setActiveWindow(d.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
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

}  // namespace
}  // namespace orvex
