#pragma once

// Supervision of the manager's bot processes: one runtime entry per profile
// started in this run, the launch queue spaced by launch_delay_sec, the
// once-a-second tick (queued launch, ended bots, due restarts with back-off
// and a cap, hung bots, one refresh), stops that never block (a close
// request and a kill deadline per bot), and the five inputs of each card.
//
// Everything runs on the interface thread; nothing here waits for a bot.
// Deadlines and durations use the injected monotonic clock only. The window
// is reached only through Hooks.

#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/platform/bot_process.h"
#include "core/telemetry/manager_telemetry_reader.h"
#include "manager/bot_profile.h"
#include "manager/manager_texts.h"
#include "manager/restart_policy.h"

class QTimer;

namespace orvex {

struct SupervisorOptions {
    // Monotonic seconds; empty: a steady clock.
    std::function<double()> clock;
    // Makes one child process; empty: a real BotProcess.
    std::function<std::unique_ptr<BotProcess>()> make_process;
    // Empty: default_bot_program_path().
    QString bot_program;
    // Empty: get_user_data_path("manager_telemetry") / ("manager_logs"),
    // taken when first needed.
    QString tele_dir;
    QString log_dir;
    // Empty: get_user_dir().
    QString working_dir;
    RestartPolicy policy;
};

class BotSupervisor : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<const BotProfile*(const QString& uid)> find_profile;
        std::function<QStringList()> profile_uids;  // display order
        std::function<QString()> language;          // the window's lang
        std::function<void(const ManagerLine&)> status;  // the window's _set_status
        std::function<void()> refresh;              // the window's _refresh_cards
    };

    // What one card is given at a refresh.
    struct CardInputs {
        bool is_running = false;
        bool is_queued = false;
        bool is_restarting = false;
        qint64 uptime_sec = 0;
        bool is_unresponsive = false;
        // The record on file was written by this run's child (its "pid"
        // equals the running child's); only then is its "online" shown.
        bool record_is_this_run = false;
        // Still in its start: no record of this run has said "online" yet
        // and policy.first_record_within_s has not passed since the start.
        // A running bot past that and not online is shown offline.
        bool is_starting = false;
        // The record these inputs were read from (a running bot's), so that
        // the card shows the very record they judged; null when none was read.
        const ManagerTelemetryReader::Record* record = nullptr;
    };

    BotSupervisor(Hooks hooks, SupervisorOptions options, QObject* parent = nullptr);
    // Children still running are killed (a normal close stops them first).
    ~BotSupervisor() override;

    // Starts the bot of `uid` at once (a start the user asked for: a new
    // entry, a new restart streak). False when nothing was started: no such
    // profile, already running, its account in use by another profile's bot
    // (reported by a line), or the start failed (reported by a line).
    bool start_bot(const QString& uid);
    // Takes `uid` out of the queue, cancels a pending restart, and asks a
    // running bot to close (killed after policy.stop_kill_after_s). Returns
    // at once.
    void stop_bot(const QString& uid);
    // The card's run/stop request: stops a running, queued or restarting
    // bot, starts an idle one.
    void toggle_bot(const QString& uid);
    // Queues every profile whose bot neither runs nor waits in the queue,
    // in display order, and runs a tick at once. Of profiles on one account
    // only the first that may start is queued; each other gets one refusal
    // line.
    void start_all();
    // Empties the queue and stops every entry; every close request goes out
    // in this call.
    void stop_all();
    // The supervision tick (the window's 1000 ms timer, and start_all).
    void tick();

    int running_count() const;
    bool is_running(const QString& uid) const;
    bool is_queued(const QString& uid) const;
    const std::deque<QString>& queue() const { return queue_; }

    // The card's inputs at the clock's now, or at `now` (one value for a
    // whole refresh).
    CardInputs card_inputs(const QString& uid) const;
    CardInputs card_inputs(const QString& uid, double now) const;

    // Shows the running bot's window; nothing for a bot that does not run.
    void bring_to_front(const QString& uid);
    // The statistics reset: the running bot's uptime counts from now.
    void reset_uptime(const QString& uid);
    // A removed profile: its entry and queue place go; a process still
    // stopping stays watched until it has ended.
    void forget(const QString& uid);

    // True while any process asked to close has not ended yet.
    bool busy_stopping() const;

    int launch_delay_sec() const { return launch_delay_sec_; }
    void set_launch_delay_sec(int s) { launch_delay_sec_ = s; }

    // The profile's telemetry file: tele_dir joined with uid + ".json".
    QString tele_path(const QString& uid) const;
    // Its current record (empty when none).
    const boost::json::object& read_telemetry(const QString& uid);
    ManagerTelemetryReader& reader() { return reader_; }

    // The launch command: the bot program alone.
    QStringList launch_command() const;
    const RestartPolicy& policy() const { return opt_.policy; }
    double now() const;

    // The child of `uid`'s entry (null when none); tests and diagnostics.
    const BotProcess* process(const QString& uid) const;

Q_SIGNALS:
    // The last process asked to close has ended. Not emitted when nothing
    // was ending: ask busy_stopping() before waiting for it.
    void all_stopped();

private:
    struct Entry;

    bool start_bot_impl(const QString& uid, int streak);
    // Another profile on `p`'s account whose bot runs (stopping included),
    // waits for a restart or waits in the queue; null when none.
    const BotProfile* account_holder(const BotProfile& p) const;
    // The refusal line of a start on an account `holder` uses.
    void report_account_in_use(const BotProfile& p, const BotProfile& holder) const;
    Entry* entry(const QString& uid);
    const Entry* entry(const QString& uid) const;
    bool stop_one(const QString& uid);
    void request_close(Entry& e, bool manual, const QString& display);
    void check_stopping();
    void check_responsive(Entry& e, const BotProfile& p, double now);
    void handle_end(Entry& e, const BotProfile& p, double now);
    void status(const ManagerLine& line) const;
    void refresh() const;
    QString tele_dir() const;
    QString log_dir() const;
    void update_stop_timer();

    Hooks hooks_;
    SupervisorOptions opt_;
    std::vector<std::unique_ptr<Entry>> entries_;  // in the order first made
    std::vector<std::unique_ptr<Entry>> orphans_;    // forgotten, still ending
    std::deque<QString> queue_;
    double next_queue_launch_at_ = 0.0;
    int launch_delay_sec_ = 3;
    mutable ManagerTelemetryReader reader_;
    QTimer* stop_timer_ = nullptr;
    mutable QString tele_dir_;
    mutable QString log_dir_;
    bool was_stopping_ = false;
};

}  // namespace orvex
