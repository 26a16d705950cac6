// Requests of the game's events, world uniques and the PvP cape.

#include "core/client/actions/request_support.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

// Sends the requests for events, world uniques, the PvP cape and chests, one message per method
// through requests::request. Arguments are tidied and defaulted here, and the message is then
// built from the tidied value, as is the log line where there is one. Optional fields are left out
// of the JSON object when they do not apply, not sent as empty values. None of the methods writes
// client state itself.
void VavUvoWsClient::request_event_list() { requests::request(*this, "event.list", bj::object()); }

void VavUvoWsClient::request_unique_status() { requests::request(*this, "unique.status", bj::object()); }

void VavUvoWsClient::go_unique_activity(const QString& monster_id) {
    const QString id = monster_id.trimmed();
    bj::object data;
    // An id of blanks counts as no id, since it was trimmed first. The key is then absent and the
    // log line for the general request is chosen below by the same test.
    if (!id.isEmpty()) data["monsterId"] = to_json_string(id);
    requests::request(*this, "unique.goActivity", std::move(data),
                      id.isEmpty()
                          ? SourceText(QStringLiteral("[👑 Unique] Unique etkinliğine gidiliyor (genel) — unique.goActivity gönderildi."))
                          : SourceText(QStringLiteral("[👑 Unique] Unique etkinliğine gidiliyor ({1}) — unique.goActivity gönderildi."),
                                       {plain(id)}));
}

void VavUvoWsClient::register_event(const QString& event_name, bool cancel) {
    // An empty name is the default; one of blanks is sent as the empty name.
    const QString name = (event_name.isEmpty() ? QStringLiteral("ctf") : event_name).trimmed();
    bj::object data;
    // The name travels under both keys. With an empty name and cancel set, the message is event
    // "ctf", id "ctf", cancel true.
    data["event"] = to_json_string(name);
    data["id"] = to_json_string(name);
    // The key exists only for a cancellation; a normal registration does not carry cancel = false.
    if (cancel) data["cancel"] = true;
    requests::request(*this, "event.register", std::move(data),
                      SourceText(cancel ? QStringLiteral("[🏆 Etkinlik] '{1}' için kaydı iptal ediliyor...")
                                        : QStringLiteral("[🏆 Etkinlik] '{1}' için kayıt gönderiliyor..."),
                                 {plain(name)}));
}

void VavUvoWsClient::leave_event() {
    requests::request(*this, "event.leave", bj::object(),
                      QStringLiteral("[🏆 Etkinlik] Etkinlikten çıkış isteği gönderildi (event.leave)."));
}

void VavUvoWsClient::join_guild_boss() {
    requests::request(*this, "guildboss.join", bj::object(),
                      QStringLiteral("[🏆 Etkinlik] Lonca Boss odasına katılım gönderildi (guildboss.join)."));
}

void VavUvoWsClient::choose_solo_unique_room(const QString& room) {
    // Just two rooms can be sent. " INT " gives "int"; everything else, an empty or unknown room
    // included, falls back to "str".
    const QString r = room.trimmed().toLower() == QLatin1String("int") ? QStringLiteral("int") : QStringLiteral("str");
    requests::request(*this, "solo.choose_room", bj::object{{"room", to_json_string(r)}},
                      SourceText(QStringLiteral("[🏆 Etkinlik] Solo Unique oda seçimi gönderildi: {1}"), {plain(r.toUpper())}));
}

void VavUvoWsClient::enter_event(const QString& event_id) {
    // The default is chosen before trimming, so an argument of blanks is sent as an empty id and
    // not as the default.
    const QString id = (event_id.isEmpty() ? QStringLiteral("zealot_hideout") : event_id).trimmed();
    // Converted once and copied under three keys, which keeps the three values identical.
    const bj::string v = to_json_string(id);
    requests::request(*this, "event.enter", bj::object{{"event", v}, {"id", v}, {"eventId", v}},
                      SourceText(QStringLiteral("[🏆 Etkinlik] '{1}' alanına giriş gönderildi (event.enter)."), {plain(id)}));
}

void VavUvoWsClient::revive_in_event() {
    requests::request(*this, "event.revive", bj::object(),
                      QStringLiteral("[🏆 Etkinlik] Etkinlik içi dirilme isteği gönderildi (event.revive)."));
}

void VavUvoWsClient::interact_event_flag(const QString& action, const QString& flag_id) {
    bj::object data;
    // The action is neither trimmed nor lower-cased: an empty one becomes "take", while " Take "
    // is sent just like that.
    data["action"] = to_json_string(action.isEmpty() ? QStringLiteral("take") : action);
    // Without a flag id both keys are left out, so the message holds the action alone.
    if (!flag_id.isEmpty()) {
        data["flagId"] = to_json_string(flag_id);
        data["id"] = to_json_string(flag_id);
    }
    requests::request(*this, "event.flag", std::move(data));
}

void VavUvoWsClient::set_pvp_cape(bool enable, const QString& colour) {
    // Switching off needs no colour, so this path returns before the colour is looked at.
    if (!enable) {
        requests::request(*this, "pvp.cape.off", bj::object(),
                          QStringLiteral("[🧣 PvP Mode] Pelerin kapatılıyor — pvp.cape.off gönderildi."));
        return;
    }
    // " Red " becomes "red" and an empty colour becomes "white".
    const QString c = (colour.isEmpty() ? QStringLiteral("white") : colour).trimmed().toLower();
    const bj::string v = to_json_string(c);
    // The colour is sent under both spellings of the key, with the same value.
    requests::request(*this, "pvp.cape.on", bj::object{{"colour", v}, {"color", v}},
                      SourceText(QStringLiteral("[🧣 PvP Mode] Pelerin açılıyor (Renk: {1}) — pvp.cape.on gönderildi."),
                                 {plain(c)}));
}

void VavUvoWsClient::cancel_pvp_cape_bar() { requests::request(*this, "pvp.cape.bar", bj::object{{"action", "cancel"}}); }

// An empty mode means "here"; other text is sent unchanged, without trimming.
void VavUvoWsClient::revive_pvp_cape(const QString& mode) {
    requests::request(*this, "pvp.cape.revive",
                      bj::object{{"mode", to_json_string(mode.isEmpty() ? QStringLiteral("here") : mode)}});
}

// The id is taken as JSON and passed on in its own type, so a numeric id stays a number and a text
// id stays text.
void VavUvoWsClient::claim_chest(const Json& chest_id) {
    // Only a null id asks for every chest; 0 is a chest id like any other.
    requests::request(*this, "chest.claim",
                      chest_id.is_null() ? bj::object{{"all", true}} : bj::object{{"id", chest_id}});
}

}  // namespace orvex
