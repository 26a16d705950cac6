// Server errors ("err"), "kick" and "pong".
//
// "err" logs the refusal, shows it as a system chat line and turns the known
// refusals into the coordination fields that the engine, the town supply
// loop and the job and caravan logic read before they repeat a request.

#include <algorithm>
#include <array>

#include "core/client/dispatch/dispatch_support.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Refusals that follow a cast and are fed back to the engine.
constexpr std::array<std::string_view, 10> kFeedbackTags = {
    "ERR_BUFF_ACTIVE", "err.skill.stronger_active", "err.skill.overlap_active", "ERR_RANGE",    "ERR_NOT_FOUND",
    "ERR_REQ_WEAPON",  "ERR_TWO_HANDED",            "ERR_VALIDATION",           "ERR_COOLDOWN", "ERR_UNKNOWN_SKILL"};

constexpr double kCastAttributionWindow = 2.2;  // s after a cast request

// The tag a refusal is fed back under: the overlap keys, else the code.
QString feedback_tag(const QString& code, const QString& key) {
    return (key == QLatin1String("err.skill.stronger_active") || key == QLatin1String("err.skill.overlap_active")) ? key
                                                                                                                   : code;
}

bool is_feedback_tag(const QString& tag) {
    const QByteArray u = tag.toUtf8();
    const std::string_view v(u.constData(), std::size_t(u.size()));
    return std::find(kFeedbackTags.begin(), kFeedbackTags.end(), v) != kFeedbackTags.end();
}

}  // namespace

void VavUvoWsClient::dispatch_errors(std::string_view t, const Json& d) {
    if (t == "kick") {
        on_msg_kick(d);
        return;
    }
    if (t == "pong") {
        on_msg_pong(d);
        return;
    }
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;
    on_server_error(*data, d);
}

void VavUvoWsClient::on_server_error(const JsonObject& data, const Json& raw) {
    const double ts = now();
    const Json* code_v = json::get(data, "code");
    const QString code = code_v ? qtext_of(code_v, "None") : QStringLiteral("?");
    const Json* msg_v = json::get(data, "msg");
    QString text = json::truthy(msg_v) ? qtext_of(msg_v) : QString();
    const Json* key_v = json::get(data, "key");
    const QString key = json::truthy(key_v) ? qtext_of(key_v) : QString();
    const Json* params = json::get(data, "params");

    if (text.isEmpty() && !key.isEmpty()) text = _resolve_chat_i18n(key, params);
    if (text.isEmpty()) text = key_v ? qtext_of(key_v, "None") : to_qstring(json::dump_compact_utf8(raw));

    log(SourceText(QStringLiteral("[!] Sunucu Hatası [{1}]: {2}"),
                   {orvex::plain(text::plain_line(code)), orvex::plain(text::plain_line(text))}));
    if (on_alchemy_event) on_alchemy_event(QStringLiteral("err"), raw);
    if (on_chat && !text.isEmpty()) on_chat(ChatLineIn::kept(QStringLiteral("system"), SourceText(QStringLiteral("Sistem")), text));

    const QString low = text.toLower();
    const auto low_has = [&](const char* w) { return low.contains(QLatin1String(w)); };

    if (key == QLatin1String("err.skill.weapon_broken") || key == QLatin1String("err.skill.shield_broken") ||
        low_has("broken"))
        _gear_broken_flag = true;
    if (key.startsWith(QLatin1String("err.res_scroll."))) _res_scroll_blocked_reason = text.isEmpty() ? key : text;
    if (key == QLatin1String("err.potion.nothing_to_cure") || low_has("nothing_to_cure")) {
        stats.active_statuses = bj::array();
        _last_char_pill_time = ts + 6.0;
    }
    if (key == QLatin1String("err.busy.in_combat") || low_has("in_combat")) _last_in_combat_err_ts = ts;
    if (code == QLatin1String("ERR_RANGE")) _last_range_err_ts = ts;
    // Every refusal is stamped, so a request that waits for its answer can
    // tell a refusal of another kind from a success.
    _last_err_ts = ts;
    _last_err_code = code;
    _last_err_key = key;
    _recent_errs.push_back(ServerRefusal{++_err_seq, ts, code, key});
    // A quest refusal goes to the quest page with the quest's messages, so
    // its automation learns when to ask again (a cooldown's end).
    if (key.startsWith(QLatin1String("err.quest.")) && on_quests_update) {
        bj::object rec{{"_pkt", "quest.refused"}, {"key", to_json_string(key)}};
        if (json::as_object(params)) rec["params"] = *params;
        on_quests_update(rec);
    }

    // A refusal shortly after a cast is taken as the answer to that cast.
    if (_last_cast_info && ts - _last_cast_info->ts <= kCastAttributionWindow) {
        const CastInfo cast = *_last_cast_info;
        const QString tag = feedback_tag(code, key);
        if (tag == QLatin1String("ERR_UNKNOWN_SKILL") && !cast.group.isEmpty())
            _unknown_skills.insert(cast.group.toLower());
        if (is_feedback_tag(tag)) _pb_error_feedback.push_back(PbErrorFeedback{tag, cast.group, cast.target, ts});
    }

    if (code == QLatin1String("ERR_REQ_WEAPON") || code == QLatin1String("ERR_TWO_HANDED"))
        _last_equip_error = std::make_pair(code, ts);

    if (code == QLatin1String("ERR_VALIDATION") && low_has("direction") && _last_cast_info) {
        const QString gid = _last_cast_info->group.toLower();
        if (!gid.isEmpty()) _direction_blocked_skills.set(gid, ts + 120.0, ts);
    }

    // Job and caravan refusals: the first rule that matches applies.
    if (text.contains(QLatin1String("leave_wait"))) {
        _job_leave_failed = true;
        stats.job_switch_locked = true;
        stats.job_cast_active = false;
        log(QStringLiteral("[!] Meslek değiştirme bekleme süresi (limit) henüz dolmadı!"));
        dispatch::fire_stats(*this);
    } else if (text.contains(QLatin1String("trade.daily_cap"))) {
        stats.trade_daily_capped = true;
        log(QStringLiteral("[!] Günlük kervan sefer/kazanç limiti doldu (err.trade.daily_cap)."));
        dispatch::fire_stats(*this);
    } else if (text.contains(QLatin1String("trade.cargo_aboard"))) {
        stats.mount_active = true;
        stats.trade_goods_count = std::max(1, stats.trade_goods_count);
        dispatch::fire_stats(*this);
    } else if (text.contains(QLatin1String("trade.kit_cooldown"))) {
        const bj::object& p = json::as_object(params) ? *json::as_object(params) : dispatch::empty_object();
        const Json* left = json::get(p, "remainingMs");
        if (!left) left = json::get(p, "cooldownMs");
        const double ms = json::truthy(left) ? json::to_float(*left) : 1100.0;
        stats.trade_kit_cd_until = ts + std::max(0.2, ms / 1000.0);
    } else if (low_has("job")) {
        _job_leave_failed = true;
        stats.job_cast_active = false;
        dispatch::fire_stats(*this);
    }

    if (code == QLatin1String("ERR_NOT_FOUND") || code == QLatin1String("ERR_INVALID_TARGET") ||
        code == QLatin1String("ERR_TARGET_DEAD") || code == QLatin1String("ERR_DEAD")) {
        if (on_target_lost) on_target_lost(std::nullopt);
    }
}

bool VavUvoWsClient::error_taken_by_hunt(const JsonObject& data, double at) const {
    const Json* code_v = json::get(data, "code");
    const QString code = code_v ? qtext_of(code_v, "None") : QStringLiteral("?");
    if (code == QLatin1String("ERR_RANGE") || code == QLatin1String("ERR_INVALID_TARGET") ||
        code == QLatin1String("ERR_TARGET_DEAD") || code == QLatin1String("ERR_DEAD"))
        return true;
    const Json* key_v = json::get(data, "key");
    const QString key = json::truthy(key_v) ? qtext_of(key_v) : QString();
    return _last_cast_info && at - _last_cast_info->ts <= kCastAttributionWindow &&
           is_feedback_tag(feedback_tag(code, key));
}

}  // namespace orvex
