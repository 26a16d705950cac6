/*
 * Builds a manager window whose outside contacts are lambdas reading and writing this fixture's
 * fields, so a test scripts what happens by setting fields and checks the outcome in the recorded
 * lists. A test calls save_profiles() first if it wants profiles, since the window loads them
 * while it is constructed, then make(). The lambdas capture the fixture's address: it must outlive
 * the window and stay where it is, so declare it before the window.
 */
#pragma once

// A manager window over fake bot processes, a hand-moved clock, a scratch
// user folder and every question, box and dialog answered by the test.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "manager/demo_profiles.h"
#include "manager/manager_window.h"
#include "manager/profile_store.h"
#include "tests/manager/fake_bot_process.h"
#include "tests/test_support.h"

namespace orvex::test {

struct ManagerWindowFixture {
    // A window made in Arabic mirrors the whole application: the next test
    // starts left to right again.
    ~ManagerWindowFixture() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
    ScopedUserDir home;
    ScopedDataHome data_home;
    // Seconds. Time stands still until a test adds to it: adding 50 moves a card's uptime on by
    // 00:00:50.
    double clock = 1000.0;
    qint64 next_pid = 5000;
    // In order of creation. The supervisor owns the processes; an entry turns null once its
    // process is destroyed.
    std::vector<QPointer<FakeBotProcess>> procs;
    // What a bot does on a close request (default: it ends at once).
    std::function<void(FakeBotProcess&)> on_close = [](FakeBotProcess& p) { p.end(0); };
    // Used up front first; with none left the answer is No.
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<QString> asked;
    std::vector<std::pair<QMessageBox::Icon, QString>> told;
    // One entry per opened dialog, front first; an empty queue or a nullopt entry counts as
    // Cancel.
    std::deque<std::optional<BotProfile>> dialog_results;
    std::vector<std::optional<BotProfile>> dialog_edits;  // the profile each dialog was opened for
    bool tray = true;
    std::vector<int> quits;
    std::function<UpdateCheckResult()> check_update = [] { return UpdateCheckResult{}; };
    std::function<bool(const QString&, const QString&)> save_language;
    // Like save_language, read once when options() runs, so set it before make().
    bool ask_real_box = false;
    bool update_started = false;  // what the update dialog answers

    QString profiles_path() const { return home.file(QStringLiteral("data/manager_profiles.dat")); }
    QString tele_dir() const { return home.file(QStringLiteral("data/manager_telemetry")); }

    ManagerWindowOptions options() {
        ManagerWindowOptions o;
        o.supervisor.clock = [this] { return clock; };
        o.supervisor.make_process = [this]() -> std::unique_ptr<BotProcess> {
            auto p = std::make_unique<FakeBotProcess>(next_pid++);
            // Looks on_close up at each request, so a test may change it after the bot has
            // started. With nullptr the bot ignores the request and runs until the test ends it or
            // it is killed.
            p->on_close = [this](FakeBotProcess& f) {
                if (on_close) on_close(f);
            };
            procs.emplace_back(p.get());
            return p;
        };
        o.supervisor.bot_program = QCoreApplication::applicationFilePath();
        o.tray_available = [this] { return tray; };
        o.profile_dialog = [this](QWidget*, const QString&, const BotProfile* edit,
                                  const std::vector<BotProfile>&) -> std::optional<BotProfile> {
            // A copy, so the entry keeps the values from before the edit; nullopt marks a dialog
            // opened to add a profile.
            dialog_edits.push_back(edit ? std::optional<BotProfile>(*edit) : std::nullopt);
            if (dialog_results.empty()) return std::nullopt;
            auto r = dialog_results.front();
            dialog_results.pop_front();
            return r;
        };
        if (!ask_real_box)
            o.ask = [this](QWidget*, const QString&, const QString& text) {
                asked.push_back(text);
                if (answers.empty()) return QMessageBox::No;
                auto a = answers.front();
                answers.pop_front();
                return a;
            };
        o.tell = [this](QWidget*, QMessageBox::Icon icon, const QString&, const QString& text) {
            told.emplace_back(icon, text);
        };
        // Runs on a worker thread, so a replacement may block but must not touch widgets.
        o.check_update = [this] { return check_update(); };
        o.run_update = [this](const UpdateInfo&, const QString&, const QString&, QWidget*) { return update_started; };
        if (save_language) o.save_language = save_language;
        o.time_of_day = [] { return QStringLiteral("12:34:56"); };
        o.quit = [this](int code) { quits.push_back(code); };
        return o;
    }

    std::unique_ptr<OrvexManagerWindow> make(const QString& lang = QStringLiteral("tr"), const QIcon& icon = {}) {
        return std::make_unique<OrvexManagerWindow>(lang, icon, options());
    }

    // Profiles saved through the store before the window is built.
    std::vector<BotProfile> save_profiles(int n) {
        ProfileStore store(profiles_path());
        store.profiles() = make_demo_profiles(n);
        // Demo profiles come with this on; off, a test can see the headless switch turn it on.
        for (BotProfile& p : store.profiles()) p.start_minimized = false;
        store.save();
        return store.profiles();
    }

    // Null when the supervisor holds no process for uid, as after a kill.
    FakeBotProcess* proc_of(OrvexManagerWindow& w, const QString& uid) {
        return const_cast<FakeBotProcess*>(dynamic_cast<const FakeBotProcess*>(w.supervisor().process(uid)));
    }
};

}  // namespace orvex::test
