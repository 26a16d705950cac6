#include "manager/bot_supervisor.h"

#include <QDir>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cmath>
#include <limits>

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/telemetry/manager_telemetry.h"
#include "core/text.h"
#include "manager/bot_launch.h"

namespace orvex {

namespace {

// While a close request is open, its end and its kill deadline are looked
// at this often (the window's tick may already be stopped by a close).
constexpr int STOP_POLL_MS = 50;

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QString seconds_text(double s) { return QString::number(s); }

// Whether the kill sent at the deadline is what ended the child. A child
// that had ended by itself but was not reaped yet when the deadline passed
// (a busy manager) still exits with its own code.
bool ended_by_kill(const std::optional<BotProcess::ExitFacts>& facts) {
    if (!facts || !facts->by_signal) return false;
#if defined(Q_OS_UNIX)
    return facts->code == SIGKILL;
#else
    return true;  // a terminated process is a crash exit there
#endif
}

}  // namespace

struct BotSupervisor::Entry {
    QString uid;
    QString tele_path;                 // the profile's telemetry file, made once
    std::unique_ptr<BotProcess> proc;  // null once its end was handled
    double started_at = 0.0;           // base of the uptime (statistics reset moves it)
    double launched_at = 0.0;          // start of this run
    qint64 pid = 0;                    // this run's process id, kept past its end
    bool manual_stop = false;
    bool restart_pending = false;
    double restart_at = 0.0;
    int streak = 0;                    // automatic restarts of this streak

    // Records of this run (the child's pid) as the reader saw them change.
    quint64 record_version = 0;
    bool record_seen = false;
    // A record of this run said "online"; the start is over. Set where the
    // record is read, also by the card's const read.
    mutable bool online_seen = false;
    double record_seen_at = 0.0;
    bool unresponsive = false;
    bool unresponsive_reported = false;

    // An open close request and its kill deadline.
    bool close_requested = false;
    double kill_at = 0.0;
    bool killed = false;
    QString stop_display;

    bool running() const { return proc && proc->running(); }
};

BotSupervisor::BotSupervisor(Hooks hooks, SupervisorOptions options, QObject* parent)
    : QObject(parent),
      hooks_(std::move(hooks)),
      opt_(std::move(options)),
      reader_([this](qint64 bytes, const QString& path) {
          status(ManagerLine(QStringLiteral("st_tele_oversize"), {{"n", QString::number(bytes)}, {"path", path}}));
      }) {
    stop_timer_ = new QTimer(this);
    stop_timer_->setInterval(STOP_POLL_MS);
    connect(stop_timer_, &QTimer::timeout, this, [this] { check_stopping(); });
}

BotSupervisor::~BotSupervisor() {
    stop_timer_->stop();
    // Every BotProcess kills a child that still runs and waits for it; its
    // end must not reach this half-destroyed supervisor.
    for (auto* list : {&entries_, &orphans_})
        for (auto& e : *list)
            if (e->proc) e->proc->disconnect(this);
}

double BotSupervisor::now() const { return opt_.clock ? opt_.clock() : steady_seconds(); }

void BotSupervisor::status(const ManagerLine& line) const {
    if (hooks_.status) hooks_.status(line);
}

void BotSupervisor::refresh() const {
    if (hooks_.refresh) hooks_.refresh();
}

QString BotSupervisor::tele_dir() const {
    if (tele_dir_.isEmpty()) tele_dir_ = opt_.tele_dir.isEmpty() ? get_user_data_path("manager_telemetry") : opt_.tele_dir;
    return tele_dir_;
}

QString BotSupervisor::log_dir() const {
    if (log_dir_.isEmpty()) log_dir_ = opt_.log_dir.isEmpty() ? get_user_data_path("manager_logs") : opt_.log_dir;
    return log_dir_;
}

QString BotSupervisor::tele_path(const QString& uid) const {
    return join_path(tele_dir(), {uid + QStringLiteral(".json")});
}

const boost::json::object& BotSupervisor::read_telemetry(const QString& uid) {
    return reader_.read(tele_path(uid)).values;
}

QStringList BotSupervisor::launch_command() const {
    return {opt_.bot_program.isEmpty() ? default_bot_program_path() : opt_.bot_program};
}

BotSupervisor::Entry* BotSupervisor::entry(const QString& uid) {
    for (auto& e : entries_)
        if (e->uid == uid) return e.get();
    return nullptr;
}

const BotSupervisor::Entry* BotSupervisor::entry(const QString& uid) const {
    return const_cast<BotSupervisor*>(this)->entry(uid);
}

const BotProcess* BotSupervisor::process(const QString& uid) const {
    const Entry* e = entry(uid);
    return e ? e->proc.get() : nullptr;
}

bool BotSupervisor::is_running(const QString& uid) const {
    const Entry* e = entry(uid);
    return e && e->running();
}

bool BotSupervisor::is_queued(const QString& uid) const {
    for (const QString& q : queue_)
        if (q == uid) return true;
    return false;
}

int BotSupervisor::running_count() const {
    int n = 0;
    for (const auto& e : entries_)
        if (e->running()) ++n;
    return n;
}

bool BotSupervisor::busy_stopping() const {
    for (const auto& e : entries_)
        if (e->proc && e->close_requested) return true;
    return !orphans_.empty();
}

bool BotSupervisor::start_bot(const QString& uid) {
    check_stopping();
    return start_bot_impl(uid, 0);
}

bool BotSupervisor::start_bot_impl(const QString& uid, int streak) {
    const BotProfile* p = hooks_.find_profile ? hooks_.find_profile(uid) : nullptr;
    if (!p) return false;
    Entry* old = entry(uid);
    if (old && old->running()) return false;
    // The game lets one client into an account: a second login ends the
    // first one's session, and neither card would ever leave its start.
    if (const BotProfile* holder = account_holder(*p)) {
        report_account_in_use(*p, *holder);
        return false;
    }

    const QString name = text::plain_line(p->name);
    auto fail = [&](const ManagerLine& error) {
        status(ManagerLine(QStringLiteral("st_start_failed"), {{"name", name}}).with("e", error));
        return false;
    };
    const QString program = launch_command().value(0);
    if (const auto problem = bot_program_problem(program, name)) {
        status(*problem);
        return false;
    }

    BotProcess::StartSpec spec;
    spec.program = program;
    try {
        spec.working_dir = opt_.working_dir.isEmpty() ? get_user_dir() : opt_.working_dir;
        const QString lang = hooks_.language ? hooks_.language() : QStringLiteral("tr");
        spec.env = BotLaunchEnv::make(*p, lang, tele_path(uid)).applied_to(QProcessEnvironment::systemEnvironment());
        const QString logs = log_dir();
        if (!QDir().mkpath(logs)) return fail(ManagerLine(QStringLiteral("why_no_folder"), {{"dir", logs}}));
        spec.log_path = join_path(logs, {bot_log_file_name(*p)});
    } catch (const std::exception& e) {
        return fail(ManagerLine::of(error_text(e)));
    }

    std::unique_ptr<BotProcess> proc = opt_.make_process ? opt_.make_process() : std::make_unique<BotProcess>();
    QString error;
    if (!proc || !proc->start(spec, &error)) {
        // Never dropped while its child could run: a failed start has none.
        // The process's own reason is the system's words.
        return fail(error.isEmpty() ? ManagerLine(QStringLiteral("why_no_process")) : ManagerLine::as_given(error));
    }
    connect(proc.get(), &BotProcess::finished, this, [this] {
        // A stop's end is shown at once, also while no tick runs (a close).
        if (busy_stopping()) QMetaObject::invokeMethod(this, [this] { check_stopping(); }, Qt::QueuedConnection);
    });

    Entry* e = old;
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
    }
    const double t = now();
    *e = Entry{};
    e->uid = uid;
    e->tele_path = tele_path(uid);
    e->proc = std::move(proc);
    e->pid = e->proc->pid();
    e->started_at = t;
    e->launched_at = t;
    e->streak = streak;

    status(ManagerLine(QStringLiteral("st_started"),
                       {{"name", p->display_name()}, {"pid", QString::number(e->proc->pid())}}));
    refresh();
    return true;
}

const BotProfile* BotSupervisor::account_holder(const BotProfile& p) const {
    if (!hooks_.find_profile) return nullptr;
    const QString key = p.account_key();
    if (key.isEmpty()) return nullptr;  // no account to share (the dialog refuses one)
    auto holder = [&](const QString& uid) -> const BotProfile* {
        if (uid == p.uid) return nullptr;
        const BotProfile* other = hooks_.find_profile(uid);
        return other && other->account_key() == key ? other : nullptr;
    };
    for (const auto& e : entries_)
        if (e->running() || e->restart_pending)
            if (const BotProfile* other = holder(e->uid)) return other;
    for (const QString& q : queue_)
        if (const BotProfile* other = holder(q)) return other;
    return nullptr;
}

void BotSupervisor::report_account_in_use(const BotProfile& p, const BotProfile& holder) const {
    // Profiles, not characters: two profiles of one account may name the
    // same character, and the user picks profiles (as the dialog's note).
    status(ManagerLine(QStringLiteral("status_account_in_use"),
                       {{"name", p.name}, {"acc", p.vavuvo_user.trimmed()}, {"other", holder.name}}));
}

void BotSupervisor::request_close(Entry& e, bool manual, const QString& display) {
    if (manual) e.manual_stop = true;
    if (!e.close_requested) {
        e.close_requested = true;
        e.killed = false;
        e.kill_at = now() + opt_.policy.stop_kill_after_s;
        e.proc->request_close();
    }
    if (manual) e.stop_display = display;
    update_stop_timer();
}

bool BotSupervisor::stop_one(const QString& uid) {
    std::erase(queue_, uid);
    Entry* e = entry(uid);
    if (!e) return false;
    e->manual_stop = true;
    e->restart_pending = false;
    e->restart_at = 0.0;
    if (e->running()) {
        const BotProfile* p = hooks_.find_profile ? hooks_.find_profile(uid) : nullptr;
        request_close(*e, true, p ? p->display_name() : uid);
    }
    return true;
}

void BotSupervisor::stop_bot(const QString& uid) {
    if (stop_one(uid)) refresh();
}

void BotSupervisor::toggle_bot(const QString& uid) {
    const Entry* e = entry(uid);
    // A queued launch or a pending restart is cancelled, as the card's stop
    // button says.
    if ((e && (e->running() || e->restart_pending)) || is_queued(uid))
        stop_bot(uid);
    else
        start_bot(uid);
}

void BotSupervisor::start_all() {
    const QStringList uids = hooks_.profile_uids ? hooks_.profile_uids() : QStringList{};
    for (const QString& uid : uids) {
        if (is_running(uid) || is_queued(uid)) continue;
        const BotProfile* p = hooks_.find_profile ? hooks_.find_profile(uid) : nullptr;
        if (p) {
            if (const BotProfile* holder = account_holder(*p)) {
                report_account_in_use(*p, *holder);
                continue;
            }
        }
        queue_.push_back(uid);
    }
    next_queue_launch_at_ = -std::numeric_limits<double>::infinity();
    tick();
}

void BotSupervisor::stop_all() {
    queue_.clear();
    std::vector<QString> uids;
    for (const auto& e : entries_) uids.push_back(e->uid);
    for (const QString& uid : uids) stop_one(uid);
    refresh();
}

void BotSupervisor::handle_end(Entry& e, const BotProfile& p, double t) {
    const BotProcess::ExitFacts facts = e.proc->exit_facts().value_or(BotProcess::ExitFacts{});
    const double run = t - e.launched_at;
    e.proc.reset();
    e.close_requested = false;
    e.unresponsive = false;
    if (e.manual_stop) return;
    const QString name = text::plain_line(p.display_name());
    // A bot that said why it ends (its last record, of this run) is not
    // restarted: the same start would end the same way.
    const boost::json::object& last = reader_.read(e.tele_path).values;
    if (!facts.by_signal && telemetry_value::pid(last) == e.pid &&
        telemetry_value::text(last, "end_reason") == QLatin1String(END_PROFILE_HELD)) {
        const QString app = text::shown_line(telemetry_value::text(last, "held_by_app").value_or(QString()));
        const qint64 holder = telemetry_value::whole(last, "held_by_pid").value_or(0);
        e.streak = 0;
        status(ManagerLine(QStringLiteral("st_profile_held"),
                           {{"name", name},
                            {"app", app.isEmpty() ? QStringLiteral("?") : app},
                            {"pid", holder > 0 ? QString::number(holder) : QStringLiteral("?")}}));
        return;
    }
    if (!p.auto_restart) {
        status(ManagerLine(QStringLiteral("st_closed"), {{"name", name}}));
        return;
    }
    const RestartPolicy& pol = opt_.policy;
    if (run >= pol.streak_reset_run_s) e.streak = 0;
    if (e.streak >= pol.max_restarts_per_streak) {
        status(ManagerLine(QStringLiteral("st_restart_gave_up"),
                           {{"name", name}, {"n", QString::number(pol.max_restarts_per_streak + 1)}}));
        return;
    }
    const double delay = pol.restart_delay(e.streak);
    ++e.streak;
    e.restart_pending = true;
    e.restart_at = t + delay;
    status(ManagerLine(facts.by_signal ? QStringLiteral("st_restart_signal") : QStringLiteral("st_restart_code"),
                       {{"name", name}, {"code", QString::number(facts.code)}, {"s", seconds_text(delay)}}));
}

void BotSupervisor::check_responsive(Entry& e, const BotProfile& p, double t) {
    const ManagerTelemetryReader::Record& rec = reader_.read(e.tele_path);
    if (rec.version != e.record_version) {
        e.record_version = rec.version;
        const auto pid = telemetry_value::pid(rec.values);
        if (pid && *pid == e.proc->pid()) {
            if (telemetry_value::truth(rec.values, "online")) e.online_seen = true;
            e.record_seen = true;
            e.record_seen_at = t;
            e.unresponsive = false;
            e.unresponsive_reported = false;
        }
    }
    const RestartPolicy& pol = opt_.policy;
    const double silent = t - (e.record_seen ? e.record_seen_at : e.launched_at);
    const double limit = e.record_seen ? pol.record_stale_after_s : pol.first_record_within_s;
    if (silent < limit) {
        e.unresponsive = false;
        return;
    }
    e.unresponsive = true;
    const QString name = text::plain_line(p.display_name());
    const qint64 secs = qint64(silent);
    if (p.auto_restart) {
        status(ManagerLine(QStringLiteral("st_unresponsive_restart"), {{"name", name}, {"s", QString::number(secs)}}));
        request_close(e, false, {});
    } else if (!e.unresponsive_reported) {
        e.unresponsive_reported = true;
        status(ManagerLine(QStringLiteral("st_unresponsive"), {{"name", name}, {"s", QString::number(secs)}}));
    }
}

void BotSupervisor::tick() {
    const double t = now();
    if (!queue_.empty() && t >= next_queue_launch_at_) {
        const QString uid = queue_.front();
        queue_.pop_front();
        check_stopping();
        start_bot_impl(uid, 0);
        next_queue_launch_at_ = t + launch_delay_sec_;
    }
    check_stopping();
    std::vector<QString> uids;
    for (const auto& e : entries_) uids.push_back(e->uid);
    for (const QString& uid : uids) {
        Entry* e = entry(uid);
        const BotProfile* p = e && hooks_.find_profile ? hooks_.find_profile(uid) : nullptr;
        if (!p) continue;
        if (e->proc && !e->proc->running()) {
            // A stop asked through the manager ends in check_stopping, with its line.
            if (!(e->close_requested && e->manual_stop)) handle_end(*e, *p, t);
        } else if (e->proc && !e->close_requested) {
            check_responsive(*e, *p, t);
        }
        if (e->restart_pending && t >= e->restart_at) {
            e->restart_pending = false;
            e->restart_at = 0.0;
            start_bot_impl(uid, e->streak);
        }
    }
    refresh();
}

void BotSupervisor::check_stopping() {
    const bool busy_before = busy_stopping();
    const double t = now();
    const QString after = QString::number(opt_.policy.stop_kill_after_s);
    auto finish = [&](Entry& e) {
        e.close_requested = false;
        const bool by_kill = e.killed && e.proc && ended_by_kill(e.proc->exit_facts());
        e.proc.reset();
        const QString name = text::plain_line(e.stop_display);
        if (by_kill)
            status(ManagerLine(QStringLiteral("st_stopped_killed"), {{"name", name}, {"s", after}}));
        else
            status(ManagerLine(QStringLiteral("st_stopped"), {{"name", name}}));
    };
    auto deadline = [&](Entry& e) {
        if (!e.killed && t >= e.kill_at) {
            e.killed = true;
            e.proc->kill();
        }
    };
    for (auto& e : entries_)
        if (e->proc && e->close_requested && e->proc->running()) deadline(*e);
    for (auto& e : orphans_)
        if (e->proc && e->proc->running()) deadline(*e);
    // An unasked end (a hung bot's restart) is the tick's, with its profile.
    for (auto& e : entries_)
        if (e->proc && e->close_requested && e->manual_stop && !e->proc->running()) finish(*e);
    for (auto it = orphans_.begin(); it != orphans_.end();) {
        if ((*it)->proc && (*it)->proc->running()) {
            ++it;
        } else {
            finish(**it);
            it = orphans_.erase(it);
        }
    }
    update_stop_timer();
    if (busy_before && !busy_stopping()) {
        refresh();
        Q_EMIT all_stopped();
    }
}

void BotSupervisor::update_stop_timer() {
    if (busy_stopping()) {
        if (!stop_timer_->isActive()) stop_timer_->start();
    } else {
        stop_timer_->stop();
    }
}

BotSupervisor::CardInputs BotSupervisor::card_inputs(const QString& uid) const { return card_inputs(uid, now()); }

BotSupervisor::CardInputs BotSupervisor::card_inputs(const QString& uid, double t) const {
    CardInputs in;
    in.is_queued = is_queued(uid);
    const Entry* e = entry(uid);
    if (!e) return in;
    in.is_running = e->running();
    in.is_restarting = e->restart_pending && e->restart_at > t;
    if (in.is_running) {
        in.uptime_sec = qint64(std::max(0.0, t - e->started_at));
        in.is_unresponsive = e->unresponsive;
        const auto& rec = reader_.read(e->tele_path);
        in.record = &rec;
        const auto pid = telemetry_value::pid(rec.values);
        in.record_is_this_run = pid && *pid == e->proc->pid();
        if (in.record_is_this_run && telemetry_value::truth(rec.values, "online")) e->online_seen = true;
        in.is_starting = !e->online_seen && t - e->launched_at < opt_.policy.first_record_within_s;
    }
    return in;
}

void BotSupervisor::bring_to_front(const QString& uid) {
    Entry* e = entry(uid);
    if (e && e->running()) e->proc->bring_to_front();
}

void BotSupervisor::reset_uptime(const QString& uid) {
    if (Entry* e = entry(uid)) e->started_at = now();
}

void BotSupervisor::forget(const QString& uid) {
    std::erase(queue_, uid);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->uid != uid) continue;
        std::unique_ptr<Entry> e = std::move(*it);
        entries_.erase(it);
        if (e->proc && (e->running() || e->close_requested)) {
            if (!e->close_requested || !e->manual_stop) {
                e->manual_stop = true;
                e->stop_display = uid;
                if (!e->close_requested) {
                    e->close_requested = true;
                    e->kill_at = now() + opt_.policy.stop_kill_after_s;
                    e->proc->request_close();
                }
            }
            orphans_.push_back(std::move(e));
            update_stop_timer();
        }
        return;
    }
}

}  // namespace orvex
