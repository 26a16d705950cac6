// Job messages: "entity.job", "job.info", "job.update", "job.state", "job.schedule",
// "job.cast", "job.cancel", "job.cooldown".

#include <cmath>

#include "core/client/dispatch/dispatch_support.h"
#include "core/client/item_records.h"
#include "core/world/world_ops.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Text of a value, empty when the value is empty, lower-cased.
QString lower_text(const bj::value* v) { return json::is_empty(v) ? QString() : qtext_of(v).toLower(); }

// Compares whole words, so the text must already be lower-cased and trimmed. The callers test for
// an empty action themselves, because a missing direction does not mean removal.
bool is_wear_word(const QString& action) {
    return action == u"activate" || action == u"on" || action == u"wear";
}

// Turkish text of a cast cancel reason word; an unknown word as it is.
QString cancel_reason_text(const QString& word) {
    // None of the Turkish texts equals its key word. reason_arg relies on that: a text that
    // differs from the word is a translation, an equal one is the server's own word.
    if (word == u"move") return QStringLiteral("hareket ettiniz");
    if (word == u"damage") return QStringLiteral("hasar aldınız");
    if (word == u"attack") return QStringLiteral("saldırdınız");
    if (word == u"dead") return QStringLiteral("öldünüz");
    if (word == u"zone") return QStringLiteral("bölge değiştirdiniz");
    if (word == u"cancel") return QStringLiteral("iptal edildi");
    return word;
}

// A reason as a log argument: a known word in the reader's language, the
// server's own word as given.
SourceText::Arg reason_arg(const QString& word, const QString& text) {
    if (text != word) return SourceText(text);
    return orvex::plain(text::plain_line(text));
}

// Length of a suit cast in milliseconds. Values of at most 60 are seconds;
// an unreadable length gives 10 s, an unreadable end time 5 s; never below 1 s.
int cast_duration_ms(const bj::object& d, double now) {
    // The unit comes from the size of the number, not from the key: 2.5 under any of these keys
    // becomes 2500 ms, and 2500 stays 2500 ms. The limit is inclusive, so 60 is one minute.
    const bj::value* raw = json::first_non_empty(d, {"durationMs", "ms", "duration", "castMs"});
    if (!raw) raw = json::get(d, "sec");
    std::optional<double> value;
    bool readable = true;
    if (!raw || raw->is_null()) {
        if (const bj::value* ends = json::get(d, "endsAt"); json::truthy(ends)) {
            // The floor of 1000 is needed here as well as at the end: 0.03 s left would be 30 ms,
            // which the test for values up to 60 would then read as 30 seconds. An end time
            // already past also gives 1000.
            if (const auto end = json::try_float(ends))
                value = std::max(1000.0, (json::epoch_seconds(*end) - now) * 1000.0);
            else
                value = 5000.0;
        } else {
            value = 10000.0;
        }
    } else {
        value = json::try_float(raw);
        readable = value.has_value();
    }
    double ms = 10000.0;
    if (readable) ms = (*value > 0 && *value <= 60) ? std::trunc(*value * 1000.0) : std::trunc(*value);
    // With 1000.0 as its first argument std::max turns a NaN into 1000 too. The next line keeps a
    // huge value from the conversion to int, which is undefined for numbers out of range.
    ms = std::max(1000.0, ms);
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}

}  // namespace

void VavUvoWsClient::dispatch_job(std::string_view t, const Json& d_value) {
    const bj::object* dp = dispatch::as_obj(d_value);
    if (!dp) return;
    const bj::object& d = *dp;
    CharacterStats& s = stats;

    if (t == "entity.job") {
        // Only the player's own job is kept. While the own object id is not
        // known yet (0), no id names the player.
        if (s.entity_id == 0 || !dispatch::names_id(json::get(d, "id"), s.entity_id)) return;
        // Three cases: a named job sets the label, a "job" that is there but empty clears both
        // type and name, and a message without either key keeps what is known, so a bare suit
        // change does not lose the job.
        const QString word = lower_text(json::first_non_empty(d, {"job", "jobType"})).trimmed();
        if (!word.isEmpty()) {
            s.job_type = job_type_label(word);
        } else if (const bj::value* job = json::get(d, "job"); job && json::is_empty(job)) {
            s.job_type.clear();
            s.job_name.clear();
        }
        const bool was_worn = s.job_active;
        if (const bj::value* on = json::first_present(d, {"on", "active", "jobActive"})) s.job_active = json::truthy(on);
        if (const bj::value* alias = json::first_non_empty(d, {"name", "jobName", "alias"})) s.job_name = qtext_of(alias);
        if (const bj::value* lvl = json::get(d, "level"); lvl && !lvl->is_null()) s.job_level = dispatch::int_of<int>(*lvl);
        // A real change of the suit ends the cast that was shown. A repeat of the same state
        // leaves a running cast alone, which is why the old state is read before the update.
        if (s.job_active != was_worn) {
            s.job_cast_active = false;
            s.job_cast_cancel_reason.clear();
        }
        log(SourceText(s.job_active ? QStringLiteral("[🛡️ Meslek] {1} | Takma Ad: {2} | Kıyafet: GİYİLİ (Aktif)")
                                    : QStringLiteral("[🛡️ Meslek] {1} | Takma Ad: {2} | Kıyafet: ÇIKARILMIŞ (Normal)"),
                       {world::job_title(text::plain_line(s.job_type)),
                        orvex::plain(s.job_name.isEmpty() ? QStringLiteral("-") : text::plain_line(s.job_name))}));
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "job.info" || t == "job.update" || t == "job.state" || t == "job.schedule") {
        const bj::value* server_now = json::first_non_empty(d, {"server_now"});
        if (!server_now) server_now = json::get(d, "now");
        _ingest_job_payload(d, server_now);
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "job.cast") {
        const QString state = lower_text(json::get(d, "state")).trimmed();
        const QString action = lower_text(json::get(d, "action")).trimmed();
        // A message without a state counts as a start only if it carries a duration; otherwise it
        // falls to the last branch and ends the cast, as does every state other than start and
        // cancel.
        const bool starts =
            state == u"start" ||
            (state.isEmpty() && items::has_cast_duration(d));
        if (starts) {
            // One clock reading serves both the duration worked out from endsAt and the stored
            // start, so start plus duration lands on the announced end unless the 1 s floor
            // applies.
            const double start = now();
            const int duration = cast_duration_ms(d, start);
            // A non-null "on" outranks the action word, and the toggle is the last resort: with
            // the suit worn, a start that has neither is a removal.
            bool wear = !s.job_active;  // no direction given: the cast toggles the suit
            if (const bj::value* on = json::get(d, "on"); on && !on->is_null())
                wear = json::truthy(on);
            else if (!action.isEmpty())
                wear = is_wear_word(action);
            s.job_cast_active = true;
            s.job_cast_action = wear ? QStringLiteral("wear") : QStringLiteral("remove");
            s.job_cast_start_ts = start;
            s.job_cast_duration_ms = duration;
            s.job_cast_cancel_reason.clear();
            log(SourceText(wear ? QStringLiteral("[🛡️ Meslek] Meslek kıyafeti giyiliyor ({1}s)...")
                                : QStringLiteral("[🛡️ Meslek] Meslek kıyafeti çıkarılıyor ({1}s)..."),
                           {orvex::plain(text::fixed(duration / 1000.0, 1))}));
        } else if (state == u"cancel") {
            const bj::value* reason = json::get(d, "reason");
            const QString word = json::is_empty(reason) ? QStringLiteral("cancel") : qtext_of(reason).toLower();
            const QString text = cancel_reason_text(word);
            s.job_cast_active = false;
            s.job_cast_cancel_reason = text;
            // The same words as a start's direction: "wear" puts the suit on too.
            const bool wear_label = action.isEmpty() || is_wear_word(action);
            log(SourceText(wear_label ? QStringLiteral("[!] Kıyafet giyme durduruldu: {1}.")
                                      : QStringLiteral("[!] Kıyafet çıkarma durduruldu: {1}."),
                           {reason_arg(word, text)}));
        } else {
            // The cast is over: ask for the job record it changed.
            s.job_cast_active = false;
            s.job_cast_cancel_reason.clear();
            // job_active is not changed by the end of a cast; the suit's state has to come from a
            // later message.
            if (requests_reach_server()) _send_msg("job.info", Json(bj::object()));
        }
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "job.cancel") {
        const bj::value* reason = json::get(d, "reason");
        // Unlike the cancel state of job.cast, the reason is not translated here: only a message
        // without the key gets the Turkish default.
        const QString text = reason ? qtext_of(reason, "None") : QStringLiteral("iptal edildi");
        s.job_cast_active = false;
        s.job_cast_cancel_reason = text;
        log(SourceText(QStringLiteral("[!] Meslek işlemi iptal edildi: {1}"),
                       {reason ? SourceText::Arg(orvex::plain(text::plain_line(text))) : SourceText::Arg(SourceText(text))}));
        dispatch::fire_stats(*this);
        return;
    }

    if (t == "job.cooldown") {
        const bj::value* raw = json::first_non_empty(d, {"ms", "remainingMs", "canLeaveInMs"});
        const qint64 ms = raw ? dispatch::int_of<qint64>(*raw) : 0;
        const QString kind = lower_text(json::first_non_empty(d, {"key", "kind", "type"}));
        // A missing, zero or negative time leaves everything as it was, an earlier leave lock and
        // a running cast included.
        if (ms <= 0) return;
        // Either sign marks a leave lock, whichever key gave the time. With ms 90000 and kind
        // "leave" the lock is stored as 90000 ms left and as an end 90 s from now; other cooldowns
        // skip this part and only end the cast.
        if (kind.contains(u"leave") || d.contains("canLeaveInMs")) {
            s.job_can_leave_ms = ms;
            s.job_can_leave_until_ts = now() + double(ms) / 1000.0;
            s.job_switch_locked = true;
        }
        const QString seconds = text::fixed(double(ms) / 1000.0, 1);
        s.job_cast_active = false;
        s.job_cast_cancel_reason = QStringLiteral("Bekleme süresi: ") + seconds + QStringLiteral("s");
        log(SourceText(QStringLiteral("[!] Meslek bekleme süresi aktif ({1}s)."), {orvex::plain(seconds)}));
        dispatch::fire_stats(*this);
        return;
    }
}

}  // namespace orvex
