// The job record merge: job kind, suit state, alias, level, rank,
// experience and the job-change wait from one server job record.

#include <cmath>
#include <limits>

#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Milliseconds cut toward zero and kept within the field's range.
qint64 trunc_ms(double ms) {
    if (!(ms == ms)) return 0;
    if (ms >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (ms <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(ms));
}

// A server point in time in seconds, or nothing when it is no number.
std::optional<double> server_time_of(const bj::value* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (const auto f = json::try_float(v)) return json::epoch_seconds(*f);
    return std::nullopt;
}

constexpr std::string_view kJobWordKeys[] = {"jobType", "job", "type"};
constexpr std::string_view kSuitKeys[] = {"on", "active", "jobActive"};
constexpr std::string_view kAliasKeys[] = {"jobName", "alias", "name"};

}  // namespace

QString VavUvoWsClient::job_type_label(const QString& raw) { return raw.trimmed().toLower(); }

void VavUvoWsClient::_ingest_job_payload(const JsonObject& d, const Json* server_now) {
    CharacterStats& s = stats;

    // Job kind. A word that trims to nothing changes nothing.
    if (const Json* w = json::first_non_empty(d, kJobWordKeys)) {
        const QString label = job_type_label(qtext_of(w));
        if (!label.isEmpty()) s.job_type = label;
    } else if (json::has_any(d, kJobWordKeys)) {
        s.job_type.clear();
        s.job_name.clear();
        s.job_active = false;
    }

    // Suit state: the first of the keys present decides, also when false.
    if (const Json* on = json::first_present(d, kSuitKeys)) {
        const bool worn = json::truthy(on);
        if (worn != s.job_active) {
            s.job_cast_active = false;
            s.job_cast_cancel_reason.clear();
        }
        s.job_active = worn;
    }

    if (const Json* alias = json::first_non_empty(d, kAliasKeys)) s.job_name = qtext_of(alias);

    if (const Json* v = json::get(d, "level"); v && !v->is_null()) s.job_level = dispatch::int_of<int>(*v);
    if (const Json* v = json::get(d, "rank"); v && !v->is_null()) s.job_rank = dispatch::int_of<int>(*v);
    if (const Json* v = json::first_present(d, {"xp", "exp"}))
        s.job_exp = json::is_empty(v) ? 0 : dispatch::int_of<qint64>(*v);
    if (const Json* v = json::first_present(d, {"xpToNext", "expToNext"}))
        s.job_exp_to_next = std::max<qint64>(1, json::is_empty(v) ? 100 : dispatch::int_of<qint64>(*v));

    // The job-change wait, measured on the server's clock.
    const double local_now = now();
    double server = local_now;
    if (server_now && !server_now->is_null())
        if (const auto t = server_time_of(server_now)) server = *t;

    std::optional<qint64> wait;
    if (const Json* in = json::get(d, "canLeaveInMs"); in && !in->is_null()) {
        // An unreadable value means this record tells nothing of the wait.
        if (const auto f = json::try_float(in)) wait = std::max<qint64>(0, trunc_ms(*f));
    } else {
        bool found = false;
        for (std::string_view key : {std::string_view("canLeaveAt"), std::string_view("leaveAt")}) {
            if (const auto end = server_time_of(json::get(d, key))) {
                wait = std::max<qint64>(0, trunc_ms((*end - server) * 1000.0));
                found = true;
                break;
            }
        }
        if (!found)
            if (const auto reg = server_time_of(json::get(d, "registeredAt"))) {
                const double elapsed = (server - *reg) * 1000.0;
                if (elapsed >= 0) wait = std::max<qint64>(0, trunc_ms(86'400'000.0 - elapsed));
            }
    }
    if (wait) {
        s.job_can_leave_ms = *wait;
        s.job_can_leave_until_ts = *wait > 0 ? local_now + double(*wait) / 1000.0 : 0.0;
        s.job_switch_locked = *wait > 0;
        if (*wait > 0)
            log(SourceText(QStringLiteral("[🛡️ Meslek] Meslek değiştirme bekleme süresi tespit edildi: {1} kaldı."),
                           {units::hours(double(*wait) / 3'600'000.0, 1)}));
    }
    if (const Json* v = json::get(d, "switchLocked"); v && !v->is_null()) s.job_switch_locked = json::truthy(v);
}

}  // namespace orvex
