// Party matching requests: registering the party on the public board,
// fetching the board, applying to a party and answering applications.
// Each is one "party.match" message with an "op".

#include <algorithm>

#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The requests below share one order: check that the server can be reached, send, and only then
// log or change the subscription note. So a false return leaves no success line behind, and true
// says only that the message went out, not that the server agreed.
constexpr std::string_view kPartyMatch = "party.match";

}  // namespace

// The purpose and the two share flags are accepted but never sent; only title, race and level
// range reach the message.
bool VavUvoWsClient::register_party_match(const QString& title, int min_lvl, int max_lvl, const QString& /*purpose*/,
                                          bool /*exp_share*/, bool /*item_share*/, const QString& race_req) {
    if (!requests_reach_server()) return false;
    // Trimming comes after the empty check, so a text of blanks ends up empty here and falls back
    // to "both" below, as any unknown race does. " Chinese " becomes "chinese" and is kept.
    QString race = (race_req.isEmpty() ? QStringLiteral("both") : race_req).toLower().trimmed();
    if (race != QLatin1String("both") && race != QLatin1String("chinese") && race != QLatin1String("european"))
        race = QStringLiteral("both");
    const int min_level = std::clamp(min_lvl, 1, 80);
    // Capped at 80 first, then raised to the lower bound, so the range is never inverted: 30 and
    // 10 give 30 to 30, 90 and 20 give 80 to 80.
    const int max_level = std::max(std::min(max_lvl, 80), min_level);
    bj::object data;
    data["op"] = "register";
    data["title"] = to_json_string(title.trimmed());
    data["raceReq"] = to_json_string(race);
    data["minLevel"] = min_level;
    data["maxLevel"] = max_level;
    if (!_send_msg(kPartyMatch, Json(std::move(data)))) return false;
    const QString label = race == QLatin1String("chinese")    ? QStringLiteral("Çin")
                          : race == QLatin1String("european") ? QStringLiteral("Avrupa")
                                                              : QStringLiteral("Çin+Avrupa");
    // Shows the levels as sent, after clamping, but the title as the caller passed it, untrimmed.
    log(SourceText(QStringLiteral("[🔍 Eşleşme] Parti kaydı gönderildi: '{1}' (Lv. {2}-{3} | Irk: {4})"),
                   {plain(title), plain(QString::number(min_level)), plain(QString::number(max_level)), SourceText(label)}));
    return true;
}

bool VavUvoWsClient::unregister_party_match() {
    if (!requests_reach_server()) return false;
    if (!_send_msg(kPartyMatch, Json(bj::object{{"op", "unregister"}}))) return false;
    log(QStringLiteral("[🔍 Eşleşme] Parti eşleşme kaydı kaldırıldı."));
    return true;
}

bool VavUvoWsClient::request_party_match_list(int page) {
    if (!requests_reach_server()) return false;
    if (!_send_msg(kPartyMatch, Json(bj::object{{"op", "sub"}, {"action", "list"}, {"page", page}}))) return false;
    // Noted only once the request has left; unsubscribe_party_match takes the note back after its
    // own send succeeds.
    note_match_subscribed();
    log(QStringLiteral("[🔍 Eşleşme] Sunucudan Parti Eşleşme listesi talep edildi (op: sub)."));
    return true;
}

void VavUvoWsClient::unsubscribe_party_match() {
    // Logged only when it left: a subscription the server never heard of
    // ending is no news.
    if (!requests_reach_server() || !_send_msg(kPartyMatch, Json(bj::object{{"op", "unsub"}}))) return;
    take_match_subscription();  // ended: a board after this ends nothing more
    log(QStringLiteral("[🔍 Eşleşme] Parti eşleşme yayını durduruldu (op: unsub)."));
}

bool VavUvoWsClient::join_party_match(const Json& party_id) {
    if (!requests_reach_server()) return false;
    // The same id goes out under three keys in its original JSON kind, so a number stays a number;
    // only the log line turns it into text.
    if (!_send_msg(kPartyMatch, Json(bj::object{{"op", "apply"},
                                                 {"action", "join"},
                                                 {"matchId", party_id},
                                                 {"id", party_id},
                                                 {"partyId", party_id}})))
        return false;
    log(SourceText(QStringLiteral("[🔍 Eşleşme] Partiye katılma isteği gönderildi (Parti No: {1})"),
                   {plain(qtext_of(&party_id, "None"))}));
    return true;
}

bool VavUvoWsClient::respond_party_application(const QString& applicant_char_id, bool accept) {
    if (!requests_reach_server()) return false;
    const QString id = applicant_char_id.trimmed();
    // Checked after trimming, so an id of blanks alone is refused before anything is sent.
    if (id.isEmpty()) return false;
    if (!_send_msg(kPartyMatch, Json(bj::object{
                                    {"op", "applyRespond"}, {"applicantCharId", to_json_string(id)}, {"accept", accept}})))
        return false;
    // Both answers use the same op; the decision travels in "accept", and here it only picks the
    // log text.
    log(SourceText(accept ? QStringLiteral("[📩 Parti Başvurusu] Başvuru KABUL EDİLDİ (charId={1}).")
                          : QStringLiteral("[📩 Parti Başvurusu] Başvuru REDDEDİLDİ (charId={1})."),
                   {plain(id)}));
    return true;
}

}  // namespace orvex
