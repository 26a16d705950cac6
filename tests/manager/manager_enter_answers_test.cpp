// What a pressed Return does in the manager's dialogs and questions, with
// the real question boxes: the statistics dialog closes and keeps the
// record, its "Reset Statistics" asks and Return answers No, and the
// removal of a character and the close with running bots answer No too.
// Each case checks what was saved, deleted or stopped.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <functional>

#include "manager/profile_store.h"
#include "tests/manager/manager_window_fixture.h"
#include "tests/return_on_modals.h"

namespace orvex {
namespace {

using test::ManagerWindowFixture;
using test::ReturnOnModals;

constexpr const char* RECORD = R"({"name":"Hero","level":7,"kills":12,"deaths":2})";

struct Case {
    const char* name;
    // Acts on the first window in place of Return (none: Return).
    std::function<void(QWidget*)> first;
    QStringList seen;  // the windows met, in turn
    // Acts on the window (its one profile's uid given) while Return is
    // pressed on every window that opens, then checks what became of it.
    std::function<void(ManagerWindowFixture& f, OrvexManagerWindow& w, const QString& uid)> act;
};

}  // namespace

TEST(ManagerEnterAnswers, ReturnClosesTheStatisticsAndAnswersEveryQuestionNo) {
    const Case cases[] = {
        {"the statistics dialog: Return presses OK, the record stays", {}, {"QDialog"},
         [](ManagerWindowFixture&, OrvexManagerWindow& w, const QString& uid) {
             w._open_stats_dialog(uid);
             EXPECT_TRUE(QFile::exists(w._tele_path(uid)));
         }},
        {"\"Reset Statistics\" asks, and Return answers No",
         [](QWidget* dlg) { dlg->findChild<QPushButton*>(QStringLiteral("btnResetStats"))->click(); },
         {"QDialog", "ORVEX Manager", "QDialog"},
         [](ManagerWindowFixture&, OrvexManagerWindow& w, const QString& uid) {
             w._open_stats_dialog(uid);
             EXPECT_TRUE(QFile::exists(w._tele_path(uid)));
         }},
        {"the removal of a character answers No", {}, {"ORVEX Manager"},
         [](ManagerWindowFixture& f, OrvexManagerWindow& w, const QString& uid) {
             w._remove_profile(uid);
             EXPECT_EQ(w.profiles().size(), 1u);
             ProfileStore saved(f.profiles_path());
             saved.load();
             EXPECT_EQ(saved.profiles().size(), 1u);
         }},
        {"the close with a running bot answers No", {}, {"ORVEX Manager"},
         [](ManagerWindowFixture&, OrvexManagerWindow& w, const QString& uid) {
             w._start_bot(uid);
             ASSERT_TRUE(w.supervisor().is_running(uid));
             w.close();
             EXPECT_FALSE(w.closing());
             EXPECT_TRUE(w.supervisor().is_running(uid));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerWindowFixture f;
        f.ask_real_box = true;
        const QString uid = f.save_profiles(1)[0].uid;
        auto w = f.make(QStringLiteral("en"));
        test::write_all(w->_tele_path(uid), RECORD);
        ReturnOnModals press({}, c.first);
        c.act(f, *w, uid);
        EXPECT_EQ(press.seen, c.seen);
        w->supervisor().stop_all();  // nothing left running for the next case
    }
}

// The reset's question names the character, in the window's language.
TEST(ManagerEnterAnswers, TheResetQuestionNamesTheCharacter) {
    ManagerWindowFixture f;
    const QString uid = f.save_profiles(1)[0].uid;
    auto w = f.make(QStringLiteral("en"));
    test::write_all(w->_tele_path(uid), RECORD);
    ReturnOnModals press({}, [](QWidget* dlg) { dlg->findChild<QPushButton*>(QStringLiteral("btnResetStats"))->click(); });
    w->_open_stats_dialog(uid);
    EXPECT_EQ(f.asked, (std::vector<QString>{"Reset the statistics of 'Demo1'? What has been counted so far is cleared."}));
    EXPECT_TRUE(QFile::exists(w->_tele_path(uid))) << "the fixture answers No";
}
}  // namespace orvex
