#pragma once

// The allowed-players rule of the party page: plain names and the two
// whole-list entries ("★ Tüm Guild", "★ Tüm Arkadaş Listesi"), decided
// afresh at every question from the list's entries and the client's guild
// members and friends. Names are folded (trimmed, lower-cased with Qt's
// locale-independent mapping: "İ" gives "i" + U+0307) and compared as
// text, never as patterns. Widget-free.

#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>

namespace orvex::party {

QString fold_name(const QString& name);

// Whether an entry stands for the whole guild or the whole friend list
// (decided from its lower-cased text, not from the star).
bool is_guild_entry(const QString& entry);
bool is_friends_entry(const QString& entry);

inline const QString GUILD_ENTRY = QStringLiteral("★ Tüm Guild");
inline const QString FRIENDS_ENTRY = QStringLiteral("★ Tüm Arkadaş Listesi");

// The colour an entry is drawn in when it is added: "#38BDF8" for a star
// entry naming "Guild" (case-sensitive), "#4ADE80" for other star entries,
// empty for plain names.
QString entry_colour(const QString& entry);

// What the rule reads of the client: the guild's "members" (records with
// "name") and the friend list (records with "name", or plain texts).
// Null pointers: no client (the whole-list entries admit nobody).
struct SocialView {
    const boost::json::array* guild_members = nullptr;
    const boost::json::array* friends = nullptr;
};

// `entries` as the list holds them (trimmed, non-empty).
bool is_player_allowed(const QString& name, const QStringList& entries, const SocialView& social);

}  // namespace orvex::party
