#pragma once

// Readers of the server's guild records for the guild panel, free of
// widgets: each field with its alternative keys and its default, so a
// record of any shape reads without an exception (numbers that do not
// convert take the default, ids of any JSON kind compare by their text).
// One block per record family. Any thread (no state).

#include <QString>
#include <optional>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace orvex::guild {

// ---- Shared conversions --------------------------------------------------------------

// The text form of an id ("charId", "masterId", "guildId"): a text as it
// is, a number as written; empty for absent or null.
QString id_text(const boost::json::value* v);
// A whole number, `dflt` when absent, null or not convertible.
qint64 int_or(const boost::json::value* v, qint64 dflt);
// A whole number that also falls back to `dflt` when it is 0.
qint64 nonzero_int_or(const boost::json::value* v, qint64 dflt);
// Text of a value; `dflt` when absent, null or an empty text.
QString text_or(const boost::json::value* v, const QString& dflt = {});

// ---- Guild state, guild record, member ----------------------------------------------------

// A guild record counts as a guild when its "name" or "id" is present and
// not empty (not zero).
bool is_guild_record(const boost::json::value* v);
bool is_guild_record(const boost::json::object& g);

struct GuildInfo {
    QString display_name;  // "name", "Lonca" when missing or empty
    QString master_id;     // "masterId" as text; empty when missing, null, 0 or empty
    qint64 level = 1;      // 1 for missing, null, 0 or unconvertible
    qint64 rating = 0;
    qint64 member_cap = 15;  // 15 for missing, null, 0 or unconvertible
    qint64 gold = 0;
    QString notice;
    bool applications_open = false;  // "applicationsOpen", else "open"
    QString intro;
};
GuildInfo read_guild(const boost::json::object& g);

struct GuildMember {
    boost::json::value char_id;  // "charId" as sent (null when missing): request target
    QString char_id_text;        // compared as text
    QString name;                // as sent; empty when missing
    qint64 level = 1;            // 1 for missing, 0, empty or unconvertible
    QString race;
    QString rank;  // lower-cased; "member" when missing or empty
    bool online = false;
    qint64 perms = 0;
};
GuildMember read_member(const boost::json::object& m);

// Whether a member is the own character: by id when both sides carry one;
// by name (trimmed, case-insensitive) only when the member or the own
// character has no id. `own_name` is the trimmed own name.
bool is_own_member(const GuildMember& m, const QString& own_id, const QString& own_name);

struct GuildStateRead {
    std::optional<boost::json::object> guild;  // none: not in a guild
    boost::json::array members;                // the entries that are records
    qint64 my_perms = 0;
    // Set only when "penaltyUntil" is present and not null; 0 when it does
    // not convert.
    std::optional<double> penalty_until;
    boost::json::array applications;  // the list as sent (empty when not a list)
};
GuildStateRead read_guild_state(const boost::json::object& state);

// ---- Invitation -------------------------------------------------------------------------------

struct GuildInvite {
    boost::json::value guild_id;  // "guildId" unchanged, null when missing
    QString guild_name;           // "Lonca" when missing or empty
    QString from_name;            // "Bilinmeyen" when missing or empty
    double expires_at = 0;        // Unix seconds; 0: no expiry
};
GuildInvite read_invite(const boost::json::object& inv);

// ---- Directory and own applications -------------------------------------------------------


// ---- Member action rules --------------------------------------------------------------------

// The own character as the members sub-page sees it, computed anew by the
// panel at every call.
struct OwnStanding {
    QString char_id;  // empty when unknown
    QString name;     // trimmed; empty when unknown
    bool is_master = false;
    qint64 perms = 0;  // "myPerms"; the master holds every bit whatever it says
    bool has_perm(qint64 bit) const { return is_master || (perms & bit) != 0; }
};

// What the member action box allows for the selected member.
struct MemberActions {
    bool is_self = false;
    bool target_is_master = false;
    bool promote = false;
    bool demote = false;
    bool transfer = false;
    bool kick = false;
    bool save_perms = false;  // the save button and the permission boxes
    qint64 ticked = 0;        // the boxes shown ticked: every one for a master
};
// No comparison of the own rank with the target's: an officer with the
// promote right may promote a member to officer or demote an officer.
MemberActions member_actions(const GuildMember& target, const OwnStanding& me);

// The rank one step up (+1) or down (-1) from `rank` (lower-cased), kept
// between "recruit" and "officer"; empty when nothing is to be sent (the
// master, a rank the panel does not know, the end of the scale).
QString stepped_rank(const QString& rank, int delta);

// The mask a permission save sends: the ticked boxes, and the member's
// stored bits above the five the panel shows, which only the server knows.
qint64 perms_to_save(qint64 stored, qint64 ticked);

// `format_perms_badges` in the current language, badge by badge (the line
// itself is no table entry).
QString shown_perms_badges(qint64 perms, bool is_master);

// A rank's label: its RANK_LABELS_TR entry, else the key with the first
// letter of each word in capitals and the rest in lower case.
QString rank_title(const QString& rank);

// The members in the table's order: the rank's weight (an unknown rank
// after every known one), online before offline, then the lower-cased name
// by code points; stable. Indexes into `members`.
std::vector<std::size_t> member_order(const std::vector<GuildMember>& members);

// ---- Incoming applications, log and rankings ---------------------------------------------


}  // namespace orvex::guild
