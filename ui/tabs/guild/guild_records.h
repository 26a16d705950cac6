#pragma once

// Readers of the server's guild records for the guild panel, free of
// widgets: each field with its alternative keys and its default, so a
// record of any shape reads without an exception (numbers that do not
// convert take the default, ids of any JSON kind compare by their text).
// One block per record family. Any thread (no state).

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/i18n/source_text.h"
#include "core/row_cap.h"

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
    RecordRows applications;  // the records of "applications", at most ROW_CAP
    // The member records equal `kept` (see below): `members` is left empty.
    bool members_as_kept = false;
};
// With `kept`, a member list whose records equal it is not copied again (a
// state that changes only the gold, sent for a big guild).
GuildStateRead read_guild_state(const boost::json::object& state, const boost::json::array* kept = nullptr);

// ---- Invitation -------------------------------------------------------------------------------

struct GuildInvite {
    boost::json::value guild_id;  // "guildId" unchanged, null when missing
    // The server's names as given (one plain line each, cut to a name's
    // bound), or the client's words "Lonca" and "Bilinmeyen" when missing
    // or empty, shown in the reader's language.
    SourceText guild_name;
    SourceText from_name;
    double expires_at = 0;        // Unix seconds; 0: no expiry
};
GuildInvite read_invite(const boost::json::object& inv);

// ---- Directory and own applications -------------------------------------------------------
//
// "guild.directory" and "guild.applications" as the no-guild page reads
// them. Entries stay the server's objects (a table keeps each on its first
// cell); these readers give one entry's texts and flags.

// One "guild.directory" page.
struct GuildDirectoryPage {
    // The records in display order, at most ROW_CAP: the first non-empty of
    // "guilds", "rows", "list".
    RecordRows guilds;
    // The page index; absent: the page shown stays. Zero, empty, null or
    // not a whole number: 0.
    std::optional<qint64> page;
    // Guilds over all pages; the entries' count when absent, empty, zero
    // or not a whole number.
    qint64 total = 0;
    // "maxPending" when present and a whole number (0 included); none: the
    // limit the panel holds stays.
    std::optional<qint64> max_pending;
};
GuildDirectoryPage read_directory_page(const boost::json::object& data);

// A directory entry as its table row shows it; numbers that do not
// convert take the field's default.
struct GuildDirectoryRow {
    QString name = QStringLiteral("—");
    qint64 level = 1;
    qint64 member_count = 0;
    qint64 member_cap = 15;
    QString master_name = QStringLiteral("—");
    QString intro = QStringLiteral("—");
    QString status;      // Turkish source
    QString status_hex;  // dark-look colour
};
GuildDirectoryRow read_directory_row(const boost::json::object& entry);

// The selection's rule. It reads the flags only: "full" defaults to false
// here (the table's status counts the members), so a guild the table shows
// full can still be applied to when the server did not mark it full.
struct GuildDirectoryChoice {
    QString name = QStringLiteral("Lonca");
    bool can_apply = false;
};
GuildDirectoryChoice read_directory_choice(const boost::json::object& entry);

// The id an application goes to: "id" unless absent or null, else
// "guildId"; null when neither gives one.
const boost::json::value* directory_guild_id(const boost::json::object& entry);

// The page count a paged list (the directory, the guild log) shows: pages
// of `total` records at `page_size` a page, at least 1, and never fewer
// than the page the reply numbers (`page`, from 0) holds: a reply of a
// page past what its total counts at the size learned (a server's smaller
// pages, a total that shrank) reads "page 2 / 2", never "page 2 / 1".
qint64 page_count(qint64 total, qint64 page_size, qint64 page);

// One "guild.applications" record: the own applications.
struct GuildOwnApplications {
    // The records of "mine" when a list, else of "applications" when a
    // list, else none; at most ROW_CAP.
    RecordRows mine;
    // The pending limit: "max" when present, else "maxPending"; none when
    // the value found is empty, zero or not a whole number.
    std::optional<qint64> max;
};
GuildOwnApplications read_own_applications(const boost::json::object& data);

// An own application's row at `now_secs` (wall-clock Unix seconds).
struct GuildOwnApplicationRow {
    QString guild_name = QStringLiteral("Lonca");
    QString message = QStringLiteral("—");
    SourceText time_left;  // empty: no time given, or none left
};
GuildOwnApplicationRow read_own_application(const boost::json::object& entry, double now_secs);

// The guild an own application is withdrawn from: "guildId" unless absent
// or null, else "id"; null when neither gives one.
const boost::json::value* own_application_guild_id(const boost::json::object& entry);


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
SourceText shown_perms_badges(qint64 perms, bool is_master);

// A rank's label: its RANK_LABELS_TR entry, else the key with the first
// letter of each word in capitals and the rest in lower case.
QString rank_title(const QString& rank);

// The members in the table's order: the rank's weight (an unknown rank
// after every known one), online before offline, then the lower-cased name
// by code points; stable. Indexes into `members`.
std::vector<std::size_t> member_order(const std::vector<GuildMember>& members);

// ---- Incoming applications, log and rankings ---------------------------------------------
//
// The texts of the applications sub-page, the log sub-page and the ranking
// sub-page. Fixed words are given in the current language (the tables keep
// out of the window's language pass: their cells hold other players' names).

// One application to the own guild, as its table row shows it.
// The applicant's texts are the server's: each one plain line of its bound
// (a name's, the message a text's), the whole of a cut one kept for the
// cell's tip (ui/widgets/elided_cells.h, WHOLE_TEXT_ROLE).
struct IncomingApplicationRow {
    SourceText name;     // "name", else "charName"; "Bilinmeyen"
    QVariant name_whole;
    QString level;       // "Lv. 45"; level 1 when missing, zero or not a whole number
    QString origin;      // "className", else "cls", else "race"; "—"
    QVariant origin_whole;
    SourceText message;  // "Mesaj yok" when missing or empty
    QVariant message_whole;
};
IncomingApplicationRow incoming_application_row(const boost::json::object& app);
// The character an answer goes to: "charId" unless it is missing or null,
// else "id"; nullptr when that is missing or null too.
const boost::json::value* incoming_application_target(const boost::json::object& app);
// "📥 Başvurular (n)" and the status line under the table.
SourceText incoming_apps_tab_title(std::size_t n);
SourceText incoming_apps_status(std::size_t n);

// The log page a "guild.log" record describes. `page` and `total` that do
// not read as whole numbers count 0; an absent "total" counts the entries
// of this page. Both are bounded to +-10^9, so the paging arithmetic
// cannot overflow.
struct GuildLogPageInfo {
    int page = 0;
    int total = 0;
};
GuildLogPageInfo guild_log_page_info(const boost::json::object& data, std::size_t entries);
// "Sayfa <page + 1> / <pages> (<total> kayıt)".
SourceText guild_log_page_label(int page, int pages, int total);

// One log entry as its row shows it; an entry that is not a record gives
// four empty texts.
// The server's texts of a row each one plain line of a name's bound, the
// whole of a cut one kept for the cell's tip (WHOLE_TEXT_ROLE).
struct GuildLogRow {
    QString time;
    QVariant time_whole;
    SourceText actor;   // the server's name; "Sistem" without one
    QVariant actor_whole;
    SourceText action;  // a known action's label; an unknown key as the server wrote it
    QVariant action_whole;
    SourceText details;
};
GuildLogRow guild_log_row(const boost::json::value& entry);
// The details of an entry: gold, item (with its quantity above 1), target,
// the first 80 characters of the free text and, for "level_up", the level;
// joined by " · ", "—" when there is none. The gold in the reader's words.
SourceText guild_log_details(const boost::json::object& entry, const QString& action_key);

// The ranked guilds of a ranking record: the records of the first
// non-empty of "rows", "guilds" and "list", at most ROW_CAP.
RecordRows guild_ranking_entries(const boost::json::object& data);
// "Toplam n lonca" with " • Güncelleme: <time>" when "updatedAt" is set;
// "Henüz sıralanan lonca yok." for an empty list.
SourceText guild_ranking_status(const boost::json::object& data, std::size_t n);

// One guild of the ranking as its row shows it.
struct GuildRankingRow {
    qint64 rank = 0;
    QString place;          // "🥇 #1", "#4"
    QString name;           // "name", else "guildName", else "—"
    SourceText level_members;  // "Lv. 5 · 12/15", "12 üye", "—"
    QString points;         // "1,234,567"; a value that is no whole number as its text
    bool own = false;       // the name is the own guild's (case and blanks aside)
};
QString guild_ranking_place(qint64 rank);
QString guild_ranking_points(const boost::json::object& row);
SourceText guild_ranking_level_members(const boost::json::object& row);
// The records of `entries` whose name contains `query` (trimmed and
// lower-cased by the caller; empty: every record), in the server's order.
// A missing, zero or unreadable "rank" counts the entry's place in the
// whole list; `own_name` (trimmed, lower-cased; empty: none) marks a row.
std::vector<GuildRankingRow> guild_ranking_rows(const boost::json::array& entries, const QString& query,
                                                const QString& own_name);

}  // namespace orvex::guild
