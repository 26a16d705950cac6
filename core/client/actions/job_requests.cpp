// Job requests: the job suit on and off, cancelling its cast, the job
// information, leaving, registering and changing the job.

#include "core/client/actions/request_support.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A walk is stopped this long before the suit changes.
constexpr double SUIT_STOP_PAUSE_S = 0.25;
// The suit comes off this long before the job is left.
constexpr double SUIT_OFF_PAUSE_S = 0.5;
// The server's refusal of "job.leave" is awaited this long.
constexpr double LEAVE_ANSWER_PAUSE_S = 0.7;
constexpr int SUIT_CAST_MS = 10000;

bj::object job_record(const QString& job_type, const QString& alias) {
    bj::object data;
    data["job"] = to_json_string(job_type);
    data["name"] = to_json_string(alias);
    return data;
}

}  // namespace

void VavUvoWsClient::set_job_mode(bool active) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan meslek kıyafeti değiştirilemez.")))
        return;
    session_tasks().spawn(_do_job_toggle(active), QStringLiteral("job suit"));
}

namespace {

// Once the first frame of a suit change went out: the panel's cast bar
// starts from here (the server's "job.cast" then sets the real start and
// duration), and the change is reported.
void begin_suit_cast(VavUvoWsClient& c, bool active) {
    c.stats.job_cast_active = true;
    c.stats.job_cast_action = active ? QStringLiteral("wear") : QStringLiteral("remove");
    c.stats.job_cast_start_ts = c.now();
    c.stats.job_cast_duration_ms = SUIT_CAST_MS;
    c.stats.job_cast_cancel_reason.clear();
    if (c.on_stats_update) c.on_stats_update(c.stats);
    c.log(active ? QStringLiteral("[🛡️ Meslek] Meslek kıyafeti giyiliyor (job.activate on=True)...")
                 : QStringLiteral("[🛡️ Meslek] Meslek kıyafeti çıkarılıyor (job.activate on=False)..."));
}

}  // namespace

Task<> VavUvoWsClient::_do_job_toggle(bool active) {
    bool begun = false;
    if (stats.motion) {
        // A walk is stopped first: the suit does not change on the move.
        if (!requests::send(*this, "move.stop", bj::object())) co_return;
        stats.motion.reset();
        begin_suit_cast(*this, active);
        begun = true;
        co_await pause_for(SUIT_STOP_PAUSE_S);
    }
    if (!requests::send(*this, "job.activate", bj::object{{"on", active}})) co_return;
    if (!begun) begin_suit_cast(*this, active);
}

void VavUvoWsClient::cancel_job_cast() {
    if (!requests::send(*this, "job.cancel", bj::object())) return;
    stats.job_cast_active = false;
    stats.job_cast_cancel_reason = QStringLiteral("iptal edildi");
    if (on_stats_update) on_stats_update(stats);
    log(QStringLiteral("[!] Meslek kıyafeti işlemi iptal edildi (job.cancel)."));
}

void VavUvoWsClient::refresh_job_info() { requests::request(*this, "job.info", bj::object()); }

void VavUvoWsClient::leave_job() {
    requests::request(*this, "job.leave", bj::object(),
                      QStringLiteral("[!] Meslekten ayrılma isteği gönderildi (job.leave)."));
}

void VavUvoWsClient::register_job(const QString& job_type, const QString& alias) {
    requests::request(*this, "job.register", job_record(job_type, alias),
                      SourceText(QStringLiteral("[🛡️ Meslek] '{1}' mesleğine '{2}' takma adıyla kayıt gönderildi."),
                                 {plain(job_type), plain(alias)}));
}

void VavUvoWsClient::change_job(const QString& job_type, const QString& alias) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan meslek değiştirilemez."))) return;
    session_tasks().spawn(_do_change(job_type, alias), QStringLiteral("job change"));
}

Task<> VavUvoWsClient::_do_change(QString job_type, QString alias) {
    const SourceText line(QStringLiteral("[🛡️ Meslek] Meslek değiştirme isteği gönderildi -> {1} ({2})"),
                          {plain(job_type), plain(alias)});
    // A refusal counts from the first frame taken on.
    if (stats.job_active) {
        if (!requests::send(*this, "job.activate", bj::object{{"on", false}})) co_return;
        _job_leave_failed = false;
        log(line);
        co_await pause_for(SUIT_OFF_PAUSE_S);
        if (!requests::send(*this, "job.leave", bj::object())) co_return;
    } else {
        if (!requests::send(*this, "job.leave", bj::object())) co_return;
        _job_leave_failed = false;
        log(line);
    }
    // The dispatcher runs during the pause: a refusal of the leave (the
    // leave wait, or any job error) sets `_job_leave_failed`.
    co_await pause_for(LEAVE_ANSWER_PAUSE_S);
    if (_job_leave_failed) {
        log(QStringLiteral("[!] Mevcut meslekten ayrılınamadığı için yeni mesleğe kayıt adımı iptal edildi."));
        co_return;
    }
    requests::send(*this, "job.register", job_record(job_type, alias));
}

}  // namespace orvex
