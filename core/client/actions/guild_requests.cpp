// Guild queries (answered by the guild messages) and guild management
// requests. The server decides what is allowed and answers through its
// guild messages and errors; the client checks only its connection and the
// ids and texts a request needs.

#include <algorithm>

#include "core/client/actions/request_support.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Builds the guild queries and management requests. Most share one of two message types and name
// the action in an "op" field: op_record starts such a record, member_op adds the member's id, and
// the method fills in the rest. Methods that need an id or a name return false before sending when
// it is missing; otherwise the management methods report the result of the send. guild_query_info
// picks which query to send from guild_state, and guild_respond_invite also drops the answered
// invitations on the client.
constexpr std::string_view kManage = "guild.manage";
constexpr std::string_view kQuery = "guild.query";

// The text of an id for a log line.
QString id_text(const VavUvoWsClient::Json& id) { return qtext_of(&id, "None"); }

bj::object op_record(std::string_view op) {
    bj::object data;
    data["op"] = op;
    return data;
}

// A management op that names one member.
bj::object member_op(std::string_view op, const VavUvoWsClient::Json& target_id) {
    // The id is copied as JSON, so it keeps the type the caller got it in. The callers have ruled
    // out null before they come here.
    bj::object data = op_record(op);
    data["targetId"] = target_id;
    return data;
}

}  // namespace

void VavUvoWsClient::guild_query_info() {
    // The panel is refreshed from what is known, also offline.
    if (on_guild_state) on_guild_state(guild_state);
    if (!requests_reach_server()) return;
    // A known guild record means the character has a guild, so its log is fetched; otherwise the
    // first page of the directory is asked for, with no search text.
    if (json::as_object(json::get(guild_state, "guild")))
        guild_query_log(0);
    else
        guild_query_directory({}, 0);
}

void VavUvoWsClient::guild_query_log(int page) {
    bj::object data = op_record("log");
    // Pages count from 0, and a negative page becomes 0: guild_query_log(-1) asks for the first
    // page.
    data["page"] = std::max(0, page);
    requests::request(*this, kQuery, std::move(data));
}

// The guild board of the rankings (ranking_requests.cpp).
void VavUvoWsClient::guild_query_rankings() { request_rankings(QStringLiteral("guild")); }

void VavUvoWsClient::guild_query_directory(const QString& search, int page) {
    bj::object data = op_record("directory");
    // Outer blanks are removed, so a search of blanks is sent as an empty one.
    data["search"] = to_json_string(search.trimmed());
    data["page"] = std::max(0, page);
    requests::request(*this, kQuery, std::move(data));
}

void VavUvoWsClient::guild_query_apps() {
    // Asked with or without a guild: the answer carries the own
    // applications and, in a guild, the incoming ones.
    requests::request(*this, kQuery, op_record("apps"));
}

bool VavUvoWsClient::guild_apply(const Json& guild_id, const QString& message) {
    // Only null is refused. An id of 0 passes and is sent.
    if (guild_id.is_null()) return false;
    bj::object data = op_record("apply");
    data["guildId"] = guild_id;
    // The message is optional: blanks are trimmed away and the application goes out with an empty
    // text.
    data["message"] = to_json_string(message.trimmed());
    return requests::request(*this, kManage, std::move(data),
                             SourceText(QStringLiteral("[🛡️ Lonca] Lonca başvurusu gönderildi (ID: {1})."),
                                        {plain(id_text(guild_id))}));
}

bool VavUvoWsClient::guild_apply_cancel(const Json& guild_id) {
    // The application is withdrawn by the guild's id, the same id guild_apply was given, not by an
    // id of its own.
    if (guild_id.is_null()) return false;
    bj::object data = op_record("applyCancel");
    data["guildId"] = guild_id;
    return requests::request(*this, kManage, std::move(data),
                             SourceText(QStringLiteral("[🛡️ Lonca] Lonca başvurusu geri çekildi (ID: {1})."),
                                        {plain(id_text(guild_id))}));
}

bool VavUvoWsClient::guild_apply_respond(const Json& target_id, bool accept) {
    if (target_id.is_null()) return false;
    bj::object data = member_op("applyRespond", target_id);
    // Accepting and refusing share one op; this flag alone tells them apart, and it also selects
    // the log line.
    data["accept"] = accept;
    return requests::request(*this, kManage, std::move(data),
                             SourceText(accept ? QStringLiteral("[🛡️ Lonca] Başvuru kabul edildi (Oyuncu ID: {1}).")
                                               : QStringLiteral("[🛡️ Lonca] Başvuru reddedildi (Oyuncu ID: {1})."),
                                        {plain(id_text(target_id))}));
}

// Both settings go out in each call, so a caller who wants to change one has to supply the other
// too.
bool VavUvoWsClient::guild_set_recruit(bool applications_open, const QString& intro) {
    bj::object data = op_record("recruit");
    data["applicationsOpen"] = applications_open;
    data["intro"] = to_json_string(intro.trimmed());
    return requests::request(*this, kManage, std::move(data),
                             applications_open
                                 ? QStringLiteral("[🛡️ Lonca] Alım ayarları güncellendi (Başvurular: Açık).")
                                 : QStringLiteral("[🛡️ Lonca] Alım ayarları güncellendi (Başvurular: Kapalı)."));
}

bool VavUvoWsClient::guild_create(const QString& name) {
    const QString n = name.trimmed();
    // Checked after trimming, so a name of blanks is refused. " Wolves " passes, and both the
    // message and the log use "Wolves".
    if (n.isEmpty()) return false;
    return requests::request(*this, "guild.create", bj::object{{"name", to_json_string(n)}},
                             SourceText(QStringLiteral("[🛡️ Lonca] '{1}' loncası kuruluyor..."), {plain(n)}));
}

bool VavUvoWsClient::guild_invite(const QString& char_name) {
    const QString n = char_name.trimmed();
    // Same rule as in guild_create: a name of blanks sends nothing and returns false.
    if (n.isEmpty()) return false;
    bj::object data = op_record("invite");
    data["name"] = to_json_string(n);
    return requests::request(*this, kManage, std::move(data),
                             SourceText(QStringLiteral("[🛡️ Lonca] '{1}' oyuncusuna lonca daveti gönderildi."),
                                        {plain(n)}));
}

bool VavUvoWsClient::guild_respond_invite(const Json& guild_id, bool accept) {
    bj::object data = op_record("respond");
    data["guildId"] = guild_id;
    data["accept"] = accept;
    // Uses send, not request, because the steps below may follow only a successful send. On
    // failure the invitations stay listed, no success line is logged and the answer can be given
    // again.
    if (!requests::send(*this, kManage, std::move(data))) return false;
    // Answered either way: the invitations of that guild are done with.
    forget_invites(guild_id);
    log(accept ? QStringLiteral("[🛡️ Lonca] Lonca daveti kabul edildi.")
               : QStringLiteral("[🛡️ Lonca] Lonca daveti reddedildi."));
    return true;
}

bool VavUvoWsClient::guild_leave() {
    return requests::request(*this, kManage, op_record("leave"),
                             QStringLiteral("[🛡️ Lonca] Loncadan ayrılma isteği gönderildi."));
}

bool VavUvoWsClient::guild_disband() {
    return requests::request(*this, kManage, op_record("disband"),
                             QStringLiteral("[🛡️ Lonca] Lonca dağıtma isteği gönderildi."));
}

bool VavUvoWsClient::guild_kick(const Json& target_id) {
    if (target_id.is_null()) return false;
    // No log line is passed here, nor for the rank, transfer, permission and notice requests
    // below.
    return requests::request(*this, kManage, member_op("kick", target_id));
}

bool VavUvoWsClient::guild_set_rank(const Json& target_id, const QString& rank) {
    // The rank is tested for emptiness without trimming and is sent exactly as given, so callers
    // have to pass the spelling the server expects.
    if (target_id.is_null() || rank.isEmpty()) return false;
    bj::object data = member_op("setRank", target_id);
    data["rank"] = to_json_string(rank);
    return requests::request(*this, kManage, std::move(data));
}

bool VavUvoWsClient::guild_transfer(const Json& target_id) {
    if (target_id.is_null()) return false;
    return requests::request(*this, kManage, member_op("transfer", target_id));
}

bool VavUvoWsClient::guild_set_perms(const Json& target_id, qint64 perms) {
    if (target_id.is_null()) return false;
    bj::object data = member_op("setPerms", target_id);
    // All permissions travel as one whole number, sent as given; 0 is a valid argument and is not
    // treated as missing.
    data["perms"] = perms;
    return requests::request(*this, kManage, std::move(data));
}

bool VavUvoWsClient::guild_set_notice(const QString& text) {
    // The notice goes out as written: blanks and an empty notice included.
    bj::object data = op_record("notice");
    data["text"] = to_json_string(text);
    return requests::request(*this, kManage, std::move(data));
}

}  // namespace orvex
