// The wheel over the field a dialog of ORVEX focuses when it opens (the
// amount of a sale, a split or a storage move, the new job) changes
// nothing until the user gives that field the focus: each dialog opened
// as a person meets it, active, and the wheel turned over its first field
// as it opened, after code's setFocus and after each way the user focuses
// it (a click, Backtab onto it, a key typed in it; tests/wheel_turns.h).

#include <gtest/gtest.h>

#include <QDialog>
#include <functional>
#include <memory>

#include "core/world/character_stats.h"
#include "core/i18n/i18n.h"
#include "tests/ui/scoped_wheel_guard.h"
#include "tests/ui/window_fixture.h"
#include "tests/wheel_turns.h"
#include "ui/tabs/job/job_change_dialog.h"
#include "ui/widgets/inventory/quantity_dialogs.h"

namespace orvex {
namespace {

struct DialogCase {
    const char* name;
    const char* field;  // the field the dialog focuses on opening
    int notches;        // a turn the field could take (away from its end)
    std::function<std::unique_ptr<QDialog>()> make;
};

TEST(DialogFirstFieldWheel, TheFieldADialogFocusedOnOpeningTakesTheWheelOnlyOnceTheUserFocusesIt) {
    test::ScopedWheelGuard guard;  // as the program's start-up installs it
    set_language_code(QStringLiteral("en"));
    const CharacterStats stats;
    const std::vector<DialogCase> cases = {
        {"sale", "#spn_qty (orvex::NumberBox)", 1,
         [] { return std::make_unique<SellConfirmDialog>(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), 1250, 50); }},
        {"split", "#spn_qty (orvex::NumberBox)", 1,
         [] { return std::make_unique<SplitConfirmDialog>(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), 12); }},
        {"storage", "#spn_qty (orvex::NumberBox)", -1,
         [] { return std::make_unique<StorageQtyDialog>(QStringLiteral("Arena Coin"), QStringLiteral("arena_coin"), 100); }},
        {"job", "QComboBox", -1,
         [&stats] { return std::make_unique<JobChangeDialog>(stats, false, [] { return 0.0; }); }},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> d = c.make();
        d->show();
        test::drain();
        const test::FirstFieldTurns turns = test::turn_over_first_field(d.get(), c.notches);
        EXPECT_TRUE(turns.field.endsWith(QString::fromLatin1(c.field))) << turns.field.toStdString();
        EXPECT_TRUE(turns.moved.isEmpty()) << turns.moved.join(u'\n').toStdString();
        // The click and the key at least (Backtab where the dialog has a
        // field after it in its focus chain).
        EXPECT_GE(turns.taken.size(), 2) << turns.taken.join(u'\n').toStdString();
        d->reject();
        test::drain();
    }
}

}  // namespace
}  // namespace orvex
