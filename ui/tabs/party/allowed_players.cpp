/*
 * Decides whether a player is on the allowed list, whose entries are either player names or group
 * entries standing for the whole guild or all friends. Direct names are tried first; the social
 * lists are searched only if a group entry was seen. Names are compared in the folded form.
 */
#include "ui/tabs/party/allowed_players.h"

#include <boost/json/object.hpp>

#include "core/world/qjson.h"

namespace orvex::party {

namespace bj = boost::json;

QString fold_name(const QString& name) { return name.trimmed().toLower(); }

bool is_guild_entry(const QString& entry) {
    // The phrase may stand anywhere in the entry, so a leading star does no harm, and the spelling
    // without Turkish letters is accepted too.
    const QString l = entry.toLower();
    return l.contains(QStringLiteral("tüm guild")) || l.contains(QStringLiteral("tum guild"));
}

bool is_friends_entry(const QString& entry) {
    const QString l = entry.toLower();
    return l.contains(QStringLiteral("tüm arkadaş")) || l.contains(QStringLiteral("tum arkadas"));
}

QString entry_colour(const QString& entry) {
    if (!entry.startsWith(QStringLiteral("★"))) return {};
    // This test is case-sensitive, unlike the ones above. Entries without the star get no colour.
    return entry.contains(QLatin1String("Guild")) ? QStringLiteral("#38BDF8") : QStringLiteral("#4ADE80");
}

namespace {

// A record's "name" (a record without one names nobody), or the element
// itself when `plain_ok` and it is no record.
bool names_key(const bj::value& v, const QString& key, bool plain_ok) {
    if (const bj::object* o = v.if_object()) {
        const bj::value* n = o->if_contains("name");
        return n && fold_name(qtext_of(n)) == key;
    }
    return plain_ok && fold_name(qtext_of(&v)) == key;
}

}  // namespace

bool is_player_allowed(const QString& name, const QStringList& entries, const SocialView& social) {
    const QString key = fold_name(name);
    // A blank name is refused first, or it could match a blank entry.
    if (key.isEmpty()) return false;
    bool guild = false;
    bool friends = false;
    for (const QString& e : entries) {
        const QString l = e.toLower();
        if (l == key) return true;
        guild = guild || is_guild_entry(e);
        friends = friends || is_friends_entry(e);
    }
    // A group entry whose list is absent admits nobody.
    if (guild && social.guild_members)
        for (const bj::value& m : *social.guild_members)
            if (names_key(m, key, false)) return true;
    if (friends && social.friends)
        for (const bj::value& f : *social.friends)
            if (names_key(f, key, true)) return true;
    return false;
}

}  // namespace orvex::party
