/*
 * Turns the server's JSON records into small fact structs, then weighs them against the rules and
 * returns an answer, for most outcomes with a log line. The read functions settle missing fields
 * first, so the decide functions compare plain values; a level of 0 means not given and passes the
 * level ranges. Nothing is sent or logged here: the caller acts on the returned Answer. For
 * invitations the first check that applies wins, so the order of the checks decides which reason
 * the user reads.
 */
#include "ui/tabs/party/party_answers.h"
#include "ui/tabs/party/match_board.h"

#include <cmath>

#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::party {

namespace bj = boost::json;

namespace {


// The first non-empty key settles the level: when its value is no whole number the result is 0,
// and later keys are not tried.
qint64 level_of(const bj::object& d, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys) {
        const bj::value* v = json::get(d, k);
        if (json::is_empty(v)) continue;
        return whole_number(v).value_or(0);
    }
    return 0;
}

// A missing key counts as sharing on, like the defaults in InviteFacts.
bool share_of(const bj::object& d, std::string_view key) {
    const bj::value* v = json::get(d, key);
    return !v || json::truthy(v);
}


}  // namespace

InviteFacts read_invite(const bj::object& data) {
    InviteFacts f;
    const bj::value* who = json::first_present(data, {"inviter", "name", "from"});
    f.inviter = json::is_empty(who) ? QStringLiteral("Bilinmeyen") : qtext_of(who);
    f.level = level_of(data, {"level", "inviterLevel"});
    if (const bj::value* id = json::first_present(data, {"partyId", "id"})) f.party_id = *id;
    f.exp_share = share_of(data, "expShare");
    f.item_share = share_of(data, "itemShare");
    return f;
}

// Party type and level are tested before the list, so under automatic answers a listed player with
// the wrong type or level is still rejected.
Decision decide_invite(const InviteFacts& inv, const InviteRules& rules,
                       const std::function<bool(const QString&)>& allowed) {
    if (!rules.auto_accept) return {Answer::Ask, {}};
    // The inviter's name is the server's and shows as given.
    const PlainArg who = plain(text::plain_line(inv.inviter));
    if (!rules.wanted.any_mode && (inv.exp_share != rules.wanted.exp_share || inv.item_share != rules.wanted.item_share))
        return {Answer::Reject, SourceText(QStringLiteral("[👥 Parti] '{1}' daveti parti tipi uyuşmadığı için reddedildi."), {who})};
    // With a range of 20 to 40, levels 20 and 40 pass, 41 is rejected, and 0 passes as unknown.
    if (inv.level > 0 && (inv.level < rules.min_lvl || inv.level > rules.max_lvl))
        return {Answer::Reject,
                SourceText(QStringLiteral("[👥 Parti] '{1}' (Lv.{2}) daveti seviye aralığı ({3}-{4}) dışında olduğu için reddedildi."),
                           {who, plain(QString::number(inv.level)), plain(QString::number(rules.min_lvl)),
                            plain(QString::number(rules.max_lvl))})};
    if (rules.all || (allowed && allowed(inv.inviter)))
        return {Answer::Accept,
                SourceText(QStringLiteral("[👥 Parti] '{1}' tarafından gelen parti daveti otomatik kabul edildi!"), {who})};
    return {Answer::Reject,
            SourceText(QStringLiteral("[👥 Parti] '{1}' izin verilenler listesinde olmadığı için davet reddedildi."), {who})};
}

std::optional<ApplicationFacts> read_application(const bj::object& data) {
    ApplicationFacts a;
    const bj::value* id = json::first_non_empty(data, {"applicantCharId", "charId"});
    a.applicant_id = id ? qtext_of(id).trimmed() : QString();
    // An answer needs the applicant's id, so a blank one after trimming drops the whole record.
    if (a.applicant_id.isEmpty()) return std::nullopt;
    const bj::value* name = json::get(data, "name");
    a.name = json::is_empty(name) ? QStringLiteral("Bilinmeyen") : qtext_of(name).trimmed();
    a.level = level_of(data, {"level"});
    a.race = json::is_empty(json::get(data, "race")) ? QString() : qtext_of(json::get(data, "race")).trimmed();
    return a;
}

Decision decide_application(const ApplicationFacts& app, const ApplicationRules& rules, bool allowed) {
    if (!rules.all && !allowed)
        return {Answer::Reject,
                SourceText(QStringLiteral("[👥 Parti Başvurusu] '{1}' izin verilenler listesinde olmadığı için başvuru otomatik reddedildi."),
                           {plain(text::plain_line(app.name))})};
    const bool fits = app.level <= 0 || (app.level >= rules.min_lvl && app.level <= rules.max_lvl);
    // A listed player is accepted whatever the level and the switch. With `all` on and a range of
    // 20 to 40, an unlisted level 55 goes to the list for the user, while level 30 is accepted if
    // `auto_accept` is on.
    if (allowed || (rules.auto_accept && fits)) return {Answer::Accept, {}};
    return {Answer::List, {}};
}

// "ch" is looked for first and anywhere in the lower-cased text. An unknown race comes back
// unchanged, which is how put_application_row tells it from our own words.
QString race_cell(const QString& race) {
    if (race.isEmpty()) return QStringLiteral("-");
    const QString l = race.toLower();
    if (l.contains(QLatin1String("ch"))) return QStringLiteral("Çin");
    if (l.contains(QLatin1String("eu"))) return QStringLiteral("Avrupa");
    return race;
}

SourceText unanswered_decline_line(const QString& inviter) {
    return SourceText(QStringLiteral("[👥 Parti] '{1}' daveti 20 saniye içinde yanıtlanmadığı için reddedildi."),
                      {plain(text::plain_line(inviter))});
}

SourceText busy_decline_line(const QString& inviter) {
    return SourceText(QStringLiteral("[👥 Parti] '{1}' daveti, açık bir davet sorusu varken geldiği için reddedildi."),
                      {plain(text::plain_line(inviter))});
}

}  // namespace orvex::party
