// Chat, whispers, notices and the revive offer: "chat.recv", "chat.pm", "sys.notice", "notice.broadcast",
// "event.notice", "auction.notice", "revive.offer".
//
// A chat line's sender and text are handed on as one plain line each, cut
// to their bounds (chat_lines.h); whoever shows them shows them as plain
// text.

#include <algorithm>

#include "core/client/chat_lines.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/json/json_writer.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The text of the first non-empty of "text", "msg" and "raw".
QString notice_text(const bj::object& d) { return qtext_of(json::first_non_empty(d, {"text", "msg", "raw"})); }

}  // namespace

// A revive offer is taken only while the character is dead, once per
// death and once per offer id, within the answer book's bounds; any other
// offer is left for the server's time-out. Lines about offers not taken
// come at most once a minute, however many offers arrive.
void VavUvoWsClient::revive_offer(const bj::object& data) {
    const Json* caster_v = json::first_non_empty(data, {"casterName", "from", "caster", "name"});
    const SourceText caster = caster_v ? as_given(text::plain_line(qtext_of(caster_v)))
                                       : SourceText(QStringLiteral("Parti Üyesi"));
    std::optional<Json> offer;
    if (const Json* id = json::get(data, "offerId"); json::truthy(id))
        offer = *id;
    else if (const Json* alt = json::get(data, "id"); alt && !alt->is_null())
        offer = *alt;
    _last_revive_offer_id = offer;
    const double at = now();
    const auto offer_line = [&](const SourceText& line) {
        if (_revive_offer_lines.take(at)) log(line);
    };
    if (!auto_accept_revive) {
        offer_line(SourceText(QStringLiteral("[🙏 Diriltme] {1} tarafından diriltme teklifi geldi (otomatik kabul kapalı)."),
                              {caster}));
        return;
    }
    const QString key = offer ? QString::fromStdString(json::dump_compact(*offer)) : QString();
    const bool seen_id = offer && std::find(_accepted_revive_offers.begin(), _accepted_revive_offers.end(), key) !=
                                      _accepted_revive_offers.end();
    if (!stats.is_dead() || _revive_answered_this_death || seen_id) {
        offer_line(SourceText(QStringLiteral("[🙏 Diriltme] {1} tarafından diriltme teklifi geldi (karakter ölü değil ya da "
                                             "bu ölüm için yanıtlandı; yanıtlanmadı)."),
                              {caster}));
        return;
    }
    const AnswerRateBook::Verdict v = answer_book.take(AnswerRateBook::Kind::ReviveOffer, key, at);
    if (v.line) log(*v.line);
    if (!v.answer) return;
    // Announced only once the answer was taken by the socket.
    if (!respond_revive(true, offer)) return;
    _revive_answered_this_death = true;
    if (offer) {
        _accepted_revive_offers.push_back(key);
        if (_accepted_revive_offers.size() > REVIVE_IDS_KEPT) _accepted_revive_offers.pop_front();
    }
    log(SourceText(QStringLiteral("[🙏 Diriltme] {1} tarafından diriltme teklifi geldi — otomatik kabul ediliyor (revive.respond)..."),
                   {caster}));
}

void VavUvoWsClient::dispatch_chat(std::string_view t, const Json& d) {
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;

    // The lines the socket thread reads of a frame, read the same way when
    // a message comes on its own (chat_lines.h).
    if (t == "chat.recv") {
        if (!on_chat) return;
        if (const std::optional<ChatLineIn> line = read_chat_recv(*data)) on_chat(*line);
        return;
    }

    if (t == "chat.pm") {
        if (!on_chat) return;
        if (const std::optional<ChatLineIn> line = read_chat_pm_text(*data)) {
            on_chat(*line);
            return;
        }
        const Json* key = json::get(*data, "key");
        if (!json::truthy(key)) return;
        const QString text = _resolve_chat_i18n(qtext_of(key), json::get(*data, "params"));
        if (text.isEmpty()) return;
        const Json* peer_v = json::first_non_empty(*data, {"peer", "from"});
        const QString peer = peer_v ? qtext_of(peer_v) : QStringLiteral("?");
        const bool out = json::truthy(json::get(*data, "out"));
        on_chat(ChatLineIn::kept(QStringLiteral("whisper"), as_given(out ? QStringLiteral("→ ") + peer : peer), text));
        return;
    }

    if (t == "revive.offer") return revive_offer(*data);

    // The four notices.
    const Json* key_v = json::get(*data, "key");
    const QString key = json::truthy(key_v) ? qtext_of(key_v) : QString();
    if (key == QLatin1String("sys.combat.item_broke")) _gear_broken_flag = true;
    if (!on_chat) return;
    QString text = notice_text(*data);
    if (text.isEmpty() && !key.isEmpty()) text = _resolve_chat_i18n(key, json::get(*data, "params"));
    if (text.isEmpty()) return;
    if (t == "notice.broadcast" || t == "event.notice")
        on_chat(ChatLineIn::kept(QStringLiteral("notice"), SourceText(QStringLiteral("Duyuru")), text));
    else if (t == "auction.notice")
        on_chat(ChatLineIn::kept(QStringLiteral("system"), SourceText(QStringLiteral("Müzayede")), text));
    else
        on_chat(ChatLineIn::kept(QStringLiteral("system"), SourceText(QStringLiteral("Sistem")), text));
}

}  // namespace orvex
