/*
 * Chooses whom to invite on one tick and keeps count of the invitations made. invite_candidates
 * leaves out the keys from member_keys and returns names; an InviteBook then tells by folded name
 * whether one may be invited now. verdict reads what record wrote, so the wait and the limit take
 * hold only if the caller records its invitations.
 */
#include "ui/tabs/party/auto_invite.h"

#include <boost/json/object.hpp>
#include <cmath>

#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/tabs/party/allowed_players.h"

namespace orvex::party {

namespace bj = boost::json;

ShareFlags share_flags(const QString& mode) {
    if (mode == QLatin1String("any")) return {true, true, true};
    if (mode == QLatin1String("exp_only")) return {true, false, false};
    if (mode == QLatin1String("item_only")) return {false, true, false};
    if (mode == QLatin1String("none")) return {false, false, false};
    return {true, true, false};
}

QStringList member_keys(const bj::array* members, const QString& own_name) {
    QStringList keys;
    if (members)
        for (const bj::value& m : *members)
            if (const bj::object* o = m.if_object()) keys << fold_name(qtext_of(o->if_contains("name")));
    if (!own_name.trimmed().isEmpty()) keys << fold_name(own_name);
    return keys;
}

QStringList invite_candidates(const InviteCandidatesIn& in) {
    const QStringList in_party = member_keys(in.members, in.own_name);
    QStringList out;
    if (in.entities) {
        for (const auto& [id, e] : *in.entities) {
            if (e.entity_type.toLower() != QLatin1String("player")) continue;
            const QString name = e.name.trimmed();
            // The name is already trimmed, so lower-casing it gives the folded form member_keys
            // holds.
            if (name.isEmpty() || in_party.contains(name.toLower())) continue;
            // Distance over x and z; exactly 60 m still passes, as offsets of 36 and 48 do.
            if (std::hypot(e.position.x - in.my_x, e.position.z - in.my_z) > INVITE_RANGE_M) continue;
            // With no rule set, mode "allowed" takes nobody from the table; the listed names below
            // are still added.
            if (in.all || (in.allowed && in.allowed(name))) out << name;
        }
    }
    if (!in.all) {
        for (const QString& entry : in.allowed_entries) {
            if (entry.startsWith(QStringLiteral("★"))) continue;
            if (in_party.contains(entry.toLower()) || out.contains(entry)) continue;
            out << entry;
        }
    }
    return out;
}

InviteBook::Verdict InviteBook::verdict(const QString& name, double now) const {
    const auto it = by_name_.constFind(fold_name(name));
    if (it == by_name_.cend()) return Verdict::Invite;
    // The wait is tested before the limit: after invitations at 0, 30 and 60 s, 70 s gives Wait
    // and 90 s gives Rest.
    if (now - it->last < INVITE_WAIT_S) return Verdict::Wait;
    return it->tries >= INVITE_TRIES ? Verdict::Rest : Verdict::Invite;
}

void InviteBook::record(const QString& name, double now) {
    Entry& e = by_name_[fold_name(name)];
    e.last = now;
    ++e.tries;
}

bool InviteBook::take_rest_line(const QString& name) {
    // An unknown name gets an entry here; its far-past `last` means that verdict still says
    // Invite.
    Entry& e = by_name_[fold_name(name)];
    if (e.rest_told) return false;
    e.rest_told = true;
    return true;
}

void InviteBook::clear_counts() {
    // `last` stays, or a party change could bring a second invitation within 30 s.
    for (Entry& e : by_name_) {
        e.tries = 0;
        e.rest_told = false;
    }
}

// value() hands back a default Entry for an unknown name, so asking adds nothing to the book.
int InviteBook::tries(const QString& name) const { return by_name_.value(fold_name(name)).tries; }

SourceText rest_line(const QString& name) {
    return SourceText(QStringLiteral("[👥 Oto Davet] '{1}' 3 davete yanıt vermedi; atlanıyor."),
                      {plain(text::plain_line(name))});
}

SourceText invited_line(const QString& name) {
    return SourceText(QStringLiteral("[👥 Oto Davet] '{1}' oyuncusuna otomatik parti daveti gönderildi."),
                      {plain(text::plain_line(name))});
}

}  // namespace orvex::party
