// Death and revive: the wait for a resurrection by the party, a
// resurrection scroll within the session's limit, then the respawn in town
// that the town return follows up. One step per tick while the character
// is dead. Interface thread.

#include <cmath>

#include "bot/bot_engine.h"
#include "core/i18n/units.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr double MIN_WAIT_S = 2.0;
constexpr double PARTY_WAIT_S = 30.0;
constexpr double SCROLL_EFFECT_S = 6.0;
constexpr double RESPAWN_GAP_S = 10.0;
constexpr int MAX_RESPAWN_REQUESTS = 3;
// After three unanswered requests a slow server is asked again this often,
// for as long as the session lasts (the engine stops without one).
constexpr double SLOW_RESPAWN_GAP_S = 60.0;

const QString DEATH_REASON = QStringLiteral("Karakter öldü");

}  // namespace

bool BotEngine::_has_alive_party_member() {
    const QString own = ws.stats.name.toLower();
    for (const auto& kv : ws.party_members) {
        const bj::object* rec = kv.value().if_object();
        if (!rec) continue;
        const QString name = qtext_of(json::first_non_empty(*rec, {"name", "charName"})).toLower();
        if (!name.isEmpty() && name == own) continue;
        const bj::value* hp = json::get(*rec, "hp");
        if (!hp) hp = json::get(*rec, "currentHp");
        if (!hp || hp->is_null()) return true;
        const auto n = json::try_int(hp);
        if (!n) {
            // Read like a member without HP: alive. The sequence never stalls on it.
            ws.report_fault(QStringLiteral("death.party_hp"),
                            QStringLiteral("Parti üyesi HP değeri sayı değil — üye canlı sayıldı"));
            return true;
        }
        if (*n > 0) return true;
    }
    return false;
}

void BotEngine::_handle_character_death(double now) {
    if (now == 0.0) now = ws.now();

    if (!_death_handled) {
        _death_handled = true;
        _death_detected_at = now;
        _death_scroll_tried_at = 0.0;
        current_target_id.reset();
        ws._res_scroll_blocked_reason.clear();
        Q_EMIT log_signal(QStringLiteral("[💀 Ölüm] Karakter öldü! Dirilme kuralları devreye alındı..."));
    }
    // Dead again: a death return's "alive outside town" time starts anew.
    if (_pending_town_return) _pending_town_return->alive_outside_since.reset();

    if (!page_protect) return;
    ProtectionInputs& p = *page_protect;

    // The wait.
    const double base = p.chk_revive_wait() ? p.spn_revive_wait_sec() : MIN_WAIT_S;
    const double wait = p.chk_accept_revive() && _has_alive_party_member() ? std::max(PARTY_WAIT_S, base)
                                                                           : std::max(MIN_WAIT_S, base);
    const double elapsed = now - _death_detected_at;
    if (elapsed < wait) {
        const double remaining = std::ceil(wait - elapsed);
        p.set_revive_status(SourceText(QStringLiteral("💀 Karakter öldü — Dirilme / bekleme süresi ({1} kaldı)..."),
                                       {units::seconds(remaining)}),
                            QStringLiteral("#FBBF24"));
        return;
    }

    // The scroll.
    if (p.chk_revive_use_scroll()) {
        const bool limit_on = p.chk_revive_limit_scroll();
        const int limit = p.spn_revive_scroll_limit();
        const QString refusal = text::plain_line(ws._res_scroll_blocked_reason);
        if (_death_scroll_tried_at == 0.0) {
            if (limit_on && _session_res_scrolls_used >= limit) {
                Q_EMIT log_signal(
                    SourceText(QStringLiteral("[✨ Dirilme] Oturum parşömen sınırı doldu ({1}/{2}) — şehirde dirilmeye geçiliyor."),
                               {plain(QString::number(_session_res_scrolls_used)), plain(QString::number(limit))}));
                _death_scroll_tried_at = -1.0;
            } else if (!refusal.isEmpty()) {
                Q_EMIT log_signal(
                    SourceText(QStringLiteral("[✨ Dirilme] Parşömen engellendi ({1}) — şehirde dirilmeye geçiliyor."), {plain(refusal)}));
                _death_scroll_tried_at = -1.0;
            } else if (ws.use_res_scroll()) {
                _death_scroll_tried_at = now;
                ++_session_res_scrolls_used;
                p.update_revive_scroll_used(_session_res_scrolls_used);
                p.set_revive_status(QStringLiteral("📜 Diriliş Parşömeni (res_scroll) kullanıldı, canlanma bekleniyor..."),
                                    QStringLiteral("#38BDF8"));
                return;
            } else {
                Q_EMIT log_signal(QStringLiteral(
                    "[✨ Dirilme] Çantada Diriliş Parşömeni (res_scroll) yok — şehirde dirilmeye geçiliyor."));
                _death_scroll_tried_at = -1.0;
            }
        } else if (_death_scroll_tried_at > 0.0) {
            if (refusal.isEmpty() && now - _death_scroll_tried_at < SCROLL_EFFECT_S) return;
            if (!refusal.isEmpty())
                Q_EMIT log_signal(SourceText(
                    QStringLiteral("[✨ Dirilme] Parşömen kullanılamadı ({1}) — şehirde dirilmeye geçiliyor."), {plain(refusal)}));
            _death_scroll_tried_at = -1.0;
        }
    }

    // The respawn in town.
    if (!p.chk_ret_death()) {
        p.set_revive_status(QStringLiteral("💀 Karakter öldü — Otomatik şehirde dirilme kapalı."),
                            QStringLiteral("#EF4444"));
        return;
    }
    // A return started by a trigger before this death does not carry the
    // respawn: a fresh death return replaces it.
    if (!_pending_town_return || !_pending_town_return->from_death) {
        p.set_revive_status(QStringLiteral("🏰 Şehirde yeniden doğuluyor (respawn.request)..."),
                            QStringLiteral("#F97316"));
        _initiate_town_return(DEATH_REASON, now, true);
        return;
    }
    PendingTownReturn& pend = *_pending_town_return;
    const bool slow = pend.attempts >= MAX_RESPAWN_REQUESTS;
    if (now - pend.last_send < (slow ? SLOW_RESPAWN_GAP_S : RESPAWN_GAP_S)) return;
    ++pend.attempts;
    pend.last_send = now;
    ws.respawn_in_town();
    if (!slow) return;
    // Three requests went unanswered: the server is slow, not final; each
    // request of the slow pace is said, with its number.
    const SourceText gap = units::seconds(SLOW_RESPAWN_GAP_S);
    const PlainArg count = plain(QString::number(pend.attempts));
    Q_EMIT log_signal(SourceText(QStringLiteral("[!] Şehirde yeniden doğma yanıtsız kaldı — {1} arayla yeniden isteniyor ({2})"),
                                 {gap, count}));
    p.set_revive_status(SourceText(QStringLiteral("💀 Şehirde yeniden doğma yanıtsız kaldı — {1} arayla yeniden isteniyor ({2})"),
                                   {gap, count}),
                        QStringLiteral("#EF4444"));
}

}  // namespace orvex
