// Party requests: create, leave, kick, hand over the lead, invite (by
// character id or by the name of a player around the character) and
// answer invitations. The party taxi's trade replies are in player_trade.cpp.

#include "core/client/actions/action_support.h"
#include "core/client/actions/request_support.h"
#include "core/game_limits.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A party of our own is asked for this long before the invitation goes out.
constexpr double AUTO_PARTY_PAUSE_S = 0.35;

// A party log line: the mark joins the template, so each whole line has
// its own row.
SourceText party_line(const QString& body, std::initializer_list<SourceText::Arg> args = {}) {
    return SourceText(QStringLiteral("[👥 Parti] ") + body, args);
}

SourceText share_label(bool shared) { return SourceText(shared ? QStringLiteral("Paylaşımlı") : QStringLiteral("Serbest")); }

SourceText skip_line(const QString& target) {
    return party_line(QStringLiteral("'{1}' yakın çevrede görünmediği ve karakter ID'si bilinmediği için davet atlandı."),
                      {plain(target)});
}

// The member id of a kick or lead request: its text, untrimmed; null is none.
QString member_text(const VavUvoWsClient::Json& id) { return id.is_null() ? QString() : qtext_of(&id); }

// Only a player, or an object of unknown kind, is invited by name:
// monsters, uniques, NPCs, pets and drops never are.
bool may_be_player(const Entity& e) { return actions::of_kind_or_unknown(e, QLatin1String("player")); }

// The object a name stands for: first the one whose trimmed name is the
// target (letter case aside), else the first whose name contains the
// target or is contained in it. Store order decides between equals.
const Entity* find_by_name(const EntityTable& entities, const QString& target) {
    const QString want = target.toLower();
    for (const auto& [id, e] : entities)
        if (may_be_player(e) && !e.name.isEmpty() && e.name.trimmed().toLower() == want) return &e;
    for (const auto& [id, e] : entities) {
        if (!may_be_player(e) || e.name.isEmpty()) continue;
        const QString name = e.name.toLower();
        if (name.contains(want) || want.contains(name)) return &e;
    }
    return nullptr;
}

// The number a target made only of digits stands for; a value beyond 64
// bits stays its text (never narrowed).
bj::value digits_id(const QString& digits) {
    bool ok = false;
    const qulonglong u = digits.toULongLong(&ok);
    if (!ok) return bj::value(to_json_string(digits));
    if (u <= qulonglong(std::numeric_limits<qint64>::max())) return bj::value(qint64(u));
    return bj::value(std::uint64_t(u));
}

}  // namespace

bool VavUvoWsClient::create_party(bool exp_share, bool item_share, const QString& /*title*/,
                                  bool members_can_invite) {
    bj::object data;
    data["expShare"] = exp_share;
    data["itemShare"] = item_share;
    data["membersCanInvite"] = members_can_invite;
    return requests::request(*this, "party.create", std::move(data),
                      party_line(QStringLiteral("Parti oluşturma isteği gönderildi (EXP: {1}, Eşya: {2})"),
                                 {share_label(exp_share), share_label(item_share)}));
}

void VavUvoWsClient::leave_party() {
    // Out of the party at once, also offline (the party state keeps its
    // member index in line).
    clear_party();
    requests::request(*this, "party.leave", bj::object(),
                      party_line(QStringLiteral("Partiden ayrılma isteği gönderildi.")));
}

bool VavUvoWsClient::kick_party_member(const Json& member_id) {
    const QString id = member_text(member_id);
    if (id.isEmpty()) return false;
    const bool sent = requests::request(*this, "party.kick", bj::object{{"charId", to_json_string(id)}},
                                        party_line(QStringLiteral("Üye atma isteği gönderildi (charId={1})"), {plain(id)}));
    if (sent) note_kicked(id.trimmed(), now());
    return sent;
}

void VavUvoWsClient::promote_party_leader(const Json& member_id) {
    const QString id = member_text(member_id);
    if (id.isEmpty()) return;
    requests::request(*this, "party.lead", bj::object{{"charId", to_json_string(id)}},
                      SourceText(QStringLiteral("[👑 Parti] Liderlik devretme isteği gönderildi (charId={1})"), {plain(id)}));
}

void VavUvoWsClient::invite_party(const Json& target_name_or_id, std::function<void(bool)> on_outcome) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olunmadığı için parti daveti gönderilemedi."))) {
        if (on_outcome) on_outcome(false);
        return;
    }
    // Nobody to look up: skipped before a party is created for it.
    if (qtext_of(&target_name_or_id).trimmed().isEmpty()) {
        log(skip_line(QString()));
        if (on_outcome) on_outcome(false);
        return;
    }
    // A name the game could not have given a character (too long, or with
    // line breaks or direction marks in it) names nobody: never sent.
    if (const QString name = qtext_of(&target_name_or_id).trimmed();
        target_name_or_id.is_string() && !text::is_digits(QStringView(name)) && !game::is_character_name(name)) {
        log(party_line(QStringLiteral("'{1}' bir karakter adı olamaz (en çok {2} karakter, tek satır); davet atlandı."),
                       {plain(game::sent_name(name)), plain(QString::number(game::NAME_CHARS))}));
        if (on_outcome) on_outcome(false);
        return;
    }
    session_tasks().spawn(_do_invite(target_name_or_id, std::move(on_outcome)), QStringLiteral("party invite"));
}

Task<> VavUvoWsClient::_do_invite(Json target_raw, std::function<void(bool)> on_outcome) {
    // The caller hears once whether the invitation went out, on every way
    // out of the task (also when the session ends it).
    struct Outcome {
        std::function<void(bool)> fn;
        bool sent = false;
        ~Outcome() {
            if (fn) fn(sent);
        }
    } outcome{std::move(on_outcome)};
    const QString target = qtext_of(&target_raw).trimmed();
    if (!in_party) {
        if (!requests::send(*this, "party.create",
                            bj::object{{"expShare", true}, {"itemShare", true}, {"title", "Parti"}}))
            co_return;
        log(party_line(QStringLiteral("Aktif parti bulunamadı. Önce parti kuruluyor...")));
        // Further invitations must not create another party; the server's
        // "party.update" sets the real state later.
        in_party = true;
        co_await pause_for(AUTO_PARTY_PAUSE_S);
    }
    bj::object data;
    data["target"] = target_raw;
    const bj::string t = to_json_string(target);
    for (const char* key : {"name", "charName", "targetName", "targetChar"}) data[key] = t;
    if (text::is_digits(QStringView(target))) {
        const bj::value n = digits_id(target);
        for (const char* key : {"id", "targetId", "memberId", "charId"}) data[key] = n;
    } else {
        // Read after the pause: the objects around may have changed.
        const Entity* e = find_by_name(entities, target);
        if (!e) {
            log(skip_line(target));
            co_return;
        }
        for (const char* key : {"id", "targetId", "memberId"}) data[key] = e->entity_id;
        if (const QString cid = e->char_id_text(); !cid.isEmpty()) data["charId"] = to_json_string(cid);
        log(party_line(QStringLiteral("'{1}' yakınlarda tespit edildi (Entity ID: {2})."),
                       {plain(e->name), plain(QString::number(e->entity_id))}));
    }
    if (!requests::send(*this, "party.invite", std::move(data))) co_return;
    outcome.sent = true;
    log(party_line(QStringLiteral("'{1}' oyuncusuna parti davet paketi sunucuya iletildi."), {plain(target)}));
}

bool VavUvoWsClient::respond_party_invite(const Json& party_id, bool accept) {
    bj::object data;
    data["partyId"] = party_id;
    data["accept"] = accept;
    return requests::request(*this, "party.respond", std::move(data),
                      party_line(accept ? QStringLiteral("Davet kabul edildi (Parti ID: {1})")
                                        : QStringLiteral("Davet reddedildi (Parti ID: {1})"),
                                 {plain(qtext_of(&party_id, "None"))}));
}

}  // namespace orvex
