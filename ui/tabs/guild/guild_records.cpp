/*
 * Turns the guild data the server sends as JSON into plain records, row texts and decisions for
 * the guild pages. The conversions at the top (id_text, int_or, nonzero_int_or, text_or) absorb
 * missing, null and unreadable values, and the readers below build on them, so a bad field ends as
 * a default instead of an error. The functions keep no state between calls: what they need, such
 * as the current time, the own name or the members already kept, comes in as an argument. Words of
 * the program travel as plain SourceText while words of the server go through as_given or plain,
 * and that split must survive any change. Ranking data passes through guild_ranking_entries first,
 * then guild_ranking_rows, which is run again for each search.
 */
#include "ui/tabs/guild/guild_records.h"

#include <QStringList>
#include <algorithm>
#include <limits>

#include "core/i18n/joined_text.h"
#include "core/i18n/i18n.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/tabs/guild/guild_rules.h"
#include "ui/widgets/elided_cells.h"

namespace orvex::guild {

namespace bj = boost::json;

// ---- Shared conversions --------------------------------------------------------------

QString id_text(const bj::value* v) {
    // A missing or null id becomes an empty text, which is_own_member reads as "no id" and then
    // falls back to names.
    if (!v || v->is_null()) return QString();
    return qtext_of(v);
}

// The default covers three cases: no value, null, and a value that try_int cannot read. A readable
// 0 is returned as 0, so use nonzero_int_or where zero has no meaning.
qint64 int_or(const bj::value* v, qint64 dflt) {
    if (!v || v->is_null()) return dflt;
    const std::optional<std::int64_t> n = json::try_int(v);
    return n ? qint64(*n) : dflt;
}

// Zero counts as "not given": a level of 0 with default 1 gives 1. Negative numbers pass
// unchanged, so callers must not take the result as positive.
qint64 nonzero_int_or(const bj::value* v, qint64 dflt) {
    const qint64 n = int_or(v, dflt);
    return n == 0 ? dflt : n;
}

// An empty text is replaced by the default too, so the result is empty only when the default is.
QString text_or(const bj::value* v, const QString& dflt) {
    if (!v || v->is_null()) return dflt;
    const QString t = qtext_of(v);
    return t.isEmpty() ? dflt : t;
}

// ---- Guild state, guild record, member ----------------------------------------------------

bool is_guild_record(const bj::object& g) {
    // Either a name or an id is enough. An object with both empty stands for "no guild", so a
    // reply like {"guild": {}} leaves the state without one.
    return !json::is_empty(json::get(g, "name")) || !json::is_empty(json::get(g, "id"));
}

bool is_guild_record(const bj::value* v) {
    const bj::object* g = json::as_object(v);
    return g && is_guild_record(*g);
}

GuildInfo read_guild(const bj::object& g) {
    GuildInfo out;
    out.display_name = text_or(json::get(g, "name"), QStringLiteral("Lonca"));
    // An empty master id, which includes 0, leaves master_id at its initial value instead of
    // storing the text "0".
    const bj::value* master = json::get(g, "masterId");
    if (!json::is_empty(master)) out.master_id = id_text(master);
    // Level and member cap treat 0 as absent (1 and 15 take its place), while rating and gold keep
    // 0 because it is a real amount there.
    out.level = nonzero_int_or(json::get(g, "level"), 1);
    out.rating = int_or(json::get(g, "rating"), 0);
    out.member_cap = nonzero_int_or(json::get(g, "memberCap"), 15);
    out.gold = int_or(json::get(g, "gold"), 0);
    out.notice = text_or(json::get(g, "notice"));
    const bj::value* open = json::get(g, "applicationsOpen");
    // The second key is consulted only when the first lookup finds nothing, so an explicit false
    // in "applicationsOpen" is never overruled by "open".
    if (!open) open = json::get(g, "open");
    out.applications_open = open && open->is_bool() ? open->get_bool() : json::truthy(open);
    out.intro = text_or(json::get(g, "intro"));
    return out;
}

GuildMember read_member(const bj::object& m) {
    GuildMember out;
    // The id is held twice: as the JSON value received, which keeps its type (number or string),
    // and as text for comparing.
    if (const bj::value* id = json::get(m, "charId")) out.char_id = *id;
    out.char_id_text = id_text(json::get(m, "charId"));
    out.name = text_or(json::get(m, "name"));
    out.level = nonzero_int_or(json::get(m, "level"), 1);
    out.race = text_or(json::get(m, "race"));
    // Lower case is required here: member_actions, stepped_rank and member_order compare the rank
    // exactly, so "Master" left as sent would not be recognised as the master.
    out.rank = text_or(json::get(m, "rank"), QStringLiteral("member")).toLower();
    out.online = json::truthy(json::get(m, "online"));
    out.perms = int_or(json::get(m, "perms"), 0);
    return out;
}

// When both sides have an id it alone decides, so another member with the same name is not taken
// for the own one. The name test trims only the member's name; own_name has to arrive trimmed.
bool is_own_member(const GuildMember& m, const QString& own_id, const QString& own_name) {
    if (!own_id.isEmpty() && !m.char_id_text.isEmpty()) return m.char_id_text == own_id;
    // One side has no id: the name decides.
    return !own_name.isEmpty() && m.name.trimmed().compare(own_name, Qt::CaseInsensitive) == 0;
}

namespace {

// Whether the records (objects) of `members`, in order, are `kept`.
bool records_equal(const bj::array& members, const bj::array& kept) {
    // The index i counts objects only, so [A, null, B] equals a kept list [A, B]. Testing i
    // against the size first keeps kept[i] within bounds when the new list is longer, and the
    // final test catches a new list that is shorter.
    std::size_t i = 0;
    for (const bj::value& m : members) {
        if (!m.is_object()) continue;
        if (i == kept.size() || m != kept[i]) return false;
        ++i;
    }
    return i == kept.size();
}

}  // namespace

// Passing the members already held in `kept` lets an unchanged list be reported by members_as_kept
// alone. In that case out.members stays empty, so a caller must look at the flag before reading an
// empty list as "no members".
GuildStateRead read_guild_state(const bj::object& state, const bj::array* kept) {
    GuildStateRead out;
    const bj::value* g = json::get(state, "guild");
    if (is_guild_record(g)) out.guild = g->get_object();
    if (const bj::array* members = json::as_array(json::get(state, "members"))) {
        // `kept` has to be in the form this function produces, records only and in the server's
        // order; the same members in another order count as a change.
        if (kept && records_equal(*members, *kept)) {
            out.members_as_kept = true;
        } else {
            out.members.reserve(members->size());
            for (const bj::value& m : *members)
                if (m.is_object()) out.members.push_back(m);
        }
    } else if (kept && kept->empty()) {
        // A reply without a member array equals a kept list that is empty. With a filled kept list
        // the flag stays false and members is empty, which means the list is now empty.
        out.members_as_kept = true;
    }
    out.my_perms = int_or(json::get(state, "myPerms"), 0);
    if (const bj::value* p = json::get(state, "penaltyUntil"); p && !p->is_null()) {
        // A boolean is turned away before try_float so that true cannot become a moment in time;
        // it ends as 0.0, like a text that is no number.
        const std::optional<double> d = p->is_bool() ? std::nullopt : json::try_float(p);
        out.penalty_until = d ? *d : 0.0;
    }
    out.applications = read_record_rows(state, "applications");
    return out;
}

// ---- Invitation -------------------------------------------------------------------------------

GuildInvite read_invite(const bj::object& inv) {
    // The guild id stays the JSON value received, while both names are made ready for display.
    GuildInvite out;
    if (const bj::value* id = json::get(inv, "guildId")) out.guild_id = *id;
    // The fallback word is the program's own and becomes a plain SourceText; a received name is
    // wrapped by as_given after being reduced to one shown line.
    const auto name_or = [&](std::string_view key, const char* word) {
        const QString name = text_or(json::get(inv, key));
        return name.isEmpty() ? SourceText(word) : as_given(text::shown_line(name));
    };
    out.guild_name = name_or("guildName", "Lonca");
    out.from_name = name_or("fromName", "Bilinmeyen");
    out.expires_at = epoch_secs(json::get(inv, "expiresAt"));
    return out;
}

// ---- Directory and own applications -------------------------------------------------------

namespace {

// The text of the first non-empty of `keys`, else `dflt`.
QString first_text(const bj::object& o, std::initializer_list<std::string_view> keys, const QString& dflt) {
    // Callers pass the row's own initial value as `dflt`, so the default texts live in the struct
    // and the field simply keeps its value when no key has one.
    const bj::value* v = json::first_non_empty(o, keys);
    return v ? qtext_of(v) : dflt;
}

// A whole number that is neither empty nor zero; none otherwise.
std::optional<qint64> nonzero_int(const bj::value* v) {
    if (json::is_empty(v)) return std::nullopt;
    const std::optional<std::int64_t> n = json::try_int(v);
    if (!n || *n == 0) return std::nullopt;
    return qint64(*n);
}

// The flags the table and the selection share; `full_dflt` is what "full"
// means when the entry leaves it out.
struct DirectoryFlags {
    bool applied = false;
    bool full = false;
    bool open = true;
    bool can_apply = false;
};

// Both the table row and the selection take their flags from here, so a change to a rule reaches
// both.
DirectoryFlags directory_flags(const bj::object& entry, bool full_dflt) {
    DirectoryFlags f;
    f.applied = json::truthy(json::get(entry, "applied"));
    const bj::value* full = json::get(entry, "full");
    f.full = full ? json::truthy(full) : full_dflt;
    // "open" present decides, a null included.
    if (const bj::value* open = json::first_present(entry, {"open", "applicationsOpen"})) f.open = json::truthy(open);
    const bj::value* can = json::get(entry, "canApply");
    // An explicit "canApply" wins over the other flags, even when they disagree. Without it, an
    // open guild that is neither full nor applied to accepts an application.
    f.can_apply = can ? json::truthy(can) : f.open && !f.full && !f.applied;
    return f;
}

}  // namespace

GuildDirectoryPage read_directory_page(const bj::object& data) {
    GuildDirectoryPage out;
    // The three keys are alternative names for the same list.
    out.guilds = read_record_rows(data, {"guilds", "rows", "list"});
    if (const bj::value* p = json::get(data, "page")) out.page = int_or(p, 0);
    // Rows dropped by the cap still count as sent. With 20 kept and 5 cut, a "total" of 10 or a
    // missing one gives 25, and a "total" of 300 stays 300.
    const qint64 sent = qint64(out.guilds.kept.size()) + out.guilds.cut;
    // Never short of the rows the reply holds (a server may send a
    // negative or a small total).
    out.total = std::max(nonzero_int(json::get(data, "total")).value_or(sent), sent);
    if (const bj::value* m = json::get(data, "maxPending"); m && !m->is_null()) {
        if (const std::optional<std::int64_t> n = json::try_int(m)) out.max_pending = qint64(*n);
    }
    return out;
}

// Member count and cap must be filled before the flags are read, because they decide "full" when
// the entry does not say. For example, 15 members and no cap give 15 >= 15, so the row shows
// "Dolu".
GuildDirectoryRow read_directory_row(const bj::object& entry) {
    GuildDirectoryRow r;
    r.name = first_text(entry, {"name", "guildName"}, r.name);
    r.level = nonzero_int(json::get(entry, "level")).value_or(1);
    r.member_count = nonzero_int(json::first_present(entry, {"memberCount", "members"})).value_or(0);
    r.member_cap = nonzero_int(json::get(entry, "memberCap")).value_or(15);
    r.master_name = first_text(entry, {"masterName"}, r.master_name);
    r.intro = first_text(entry, {"intro"}, r.intro);
    const DirectoryFlags f = directory_flags(entry, r.member_count >= r.member_cap);
    // The order of the branches is the priority of the states: an entry that is both applied to
    // and full shows as applied. "Uygun Değil" is left for an open guild with room whose
    // "canApply" is false.
    if (f.applied) {
        r.status = QStringLiteral("📨 Başvuruldu");
        r.status_hex = QStringLiteral("#38BDF8");
    } else if (f.full) {
        r.status = QStringLiteral("Dolu");
        r.status_hex = QStringLiteral("#F59E0B");
    } else if (f.open && f.can_apply) {
        r.status = QStringLiteral("✅ Açık");
        r.status_hex = QStringLiteral("#4ADE80");
    } else if (f.open) {
        r.status = QStringLiteral("Uygun Değil");
        r.status_hex = QStringLiteral("#94A3B8");
    } else {
        r.status = QStringLiteral("Kapalı");
        r.status_hex = QStringLiteral("#8491A7");
    }
    return r;
}

GuildDirectoryChoice read_directory_choice(const bj::object& entry) {
    GuildDirectoryChoice c;
    c.name = first_text(entry, {"name", "guildName"}, c.name);
    // No member counts are looked at here, so an entry that leaves out "full" counts as not full.
    c.can_apply = directory_flags(entry, false).can_apply;
    return c;
}

const bj::value* directory_guild_id(const bj::object& entry) { return json::first_not_null(entry, {"id", "guildId"}); }

// `page` counts from 0 and the result is at least 1, also for an empty list. For example, 41
// guilds at 20 a page give 2 + 1 = 3 pages; if the reply says it holds page 4, the result is 5.
qint64 page_count(qint64 total, qint64 page_size, qint64 page) {
    // Rounded up without the sum that could overflow.
    const qint64 counted = total <= 0 || page_size <= 0 ? 1 : total / page_size + (total % page_size != 0 ? 1 : 0);
    // The page the reply holds exists (bounded so that its successor is a number).
    return std::max(counted, std::clamp(page, qint64(0), std::numeric_limits<qint64>::max() - 1) + 1);
}

GuildOwnApplications read_own_applications(const bj::object& data) {
    GuildOwnApplications out;
    const bj::value* mine = json::get(data, "mine");
    // "applications" is used only when "mine" is no array and "applications" is one, so an empty
    // "mine" array still means no own applications.
    if (!json::as_array(mine) && json::as_array(json::get(data, "applications"))) mine = json::get(data, "applications");
    out.mine = read_record_rows(mine);
    // The comparison of pointers tells which key the rows came from, because rows cut earlier are
    // recorded per key. Asking with the other key would give a count that does not belong to these
    // rows.
    out.mine.cut += rows_cut_before(data, mine == json::get(data, "mine") ? "mine" : "applications");
    out.max = nonzero_int(json::first_present(data, {"max", "maxPending"}));
    return out;
}

GuildOwnApplicationRow read_own_application(const bj::object& entry, double now_secs) {
    GuildOwnApplicationRow r;
    r.guild_name = first_text(entry, {"guildName", "name"}, r.guild_name);
    r.message = first_text(entry, {"message"}, r.message);
    // The remaining time is worked out against now_secs and stored as text, so it does not move on
    // by itself; the entry has to be read again with a newer time.
    r.time_left = format_remaining_penalty(json::get(entry, "expiresAt"), now_secs);
    return r;
}

// When an entry holds both keys, "guildId" wins here, whereas directory_guild_id prefers "id". The
// two orders are not interchangeable, since each picks a different value from such an entry.
const bj::value* own_application_guild_id(const bj::object& entry) {
    return json::first_not_null(entry, {"guildId", "id"});
}

// ---- Member action rules --------------------------------------------------------------------

MemberActions member_actions(const GuildMember& target, const OwnStanding& me) {
    // Nobody acts on their own row or on the master's: `other` gates each action. Promoting and
    // kicking go by permission bits, while transferring and saving permissions need the master.
    MemberActions out;
    out.is_self = is_own_member(target, me.char_id, me.name);
    out.target_is_master = target.rank == QStringLiteral("master");
    const bool other = !out.is_self && !out.target_is_master;
    const bool can_promote = other && me.has_perm(PERM_PROMOTE);
    // A rank outside the scale sits where "member" does: both steps offered.
    qsizetype r_idx = std::find(RANK_ORDER.begin(), RANK_ORDER.end(), QStringView(target.rank)) - RANK_ORDER.begin();
    if (r_idx >= qsizetype(RANK_ORDER.size())) r_idx = 1;
    out.promote = can_promote && r_idx < 2;  // below "officer"
    out.demote = can_promote && r_idx > 0;   // above "recruit"
    out.transfer = other && me.is_master;
    out.kick = other && me.has_perm(PERM_KICK);
    out.save_perms = other && me.is_master;
    // The master's boxes are all ticked, whatever bits the record stores. For others, bits without
    // a box are masked out here and put back by perms_to_save.
    out.ticked = out.target_is_master ? KNOWN_PERMS : (target.perms & KNOWN_PERMS);
    return out;
}

// An empty result means "no step": an unknown rank, the master, or a rank already at the end. The
// clamp to 0..2 keeps a promotion from reaching "master", so "officer" with +1 stays at 2 and
// gives an empty text.
QString stepped_rank(const QString& rank, int delta) {
    const auto it = std::find(RANK_ORDER.begin(), RANK_ORDER.end(), QStringView(rank));
    if (it == RANK_ORDER.end() || rank == QStringLiteral("master")) return QString();
    const qsizetype pos = it - RANK_ORDER.begin();
    const qsizetype next = std::clamp<qsizetype>(pos + delta, 0, 2);
    if (next == pos) return QString();
    return RANK_ORDER[std::size_t(next)].toString();
}

// Bits this panel does not know are kept from the stored value, so saving does not wipe them. With
// a known mask of 0011, stored 0101 and ticked 0010 give 0100 | 0010 = 0110.
qint64 perms_to_save(qint64 stored, qint64 ticked) { return (stored & ~qint64(KNOWN_PERMS)) | (ticked & KNOWN_PERMS); }

SourceText shown_perms_badges(qint64 perms, bool is_master) {
    std::vector<SourceText::Arg> parts;
    // The separator has to match the one format_perms_badges writes; otherwise the whole line
    // stays one piece instead of one SourceText per badge.
    for (const QString& p : format_perms_badges(perms, is_master).split(QStringLiteral(" · ")))
        parts.emplace_back(SourceText(p));
    return joined(std::move(parts), QStringLiteral(" · "));
}

QString rank_title(const QString& rank) {
    if (auto it = RANK_LABELS_TR.find(rank); it != RANK_LABELS_TR.end()) return it->second;
    QStringList words = rank.toLower().split(QLatin1Char(' '));
    // Only ranks without a label get here: "vice leader" becomes "Vice Leader". Double spaces
    // produce empty words, which have no first letter to raise and are restored by the join.
    for (QString& w : words)
        if (!w.isEmpty()) w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

// Returns indices into `members`, not a sorted copy: order[0] is the position of the member to
// show first. The indices are valid only for the list as it was passed in.
std::vector<std::size_t> member_order(const std::vector<GuildMember>& members) {
    struct Key {
        int weight;
        int offline;
        QList<uint> name;  // code points: letters beyond a-z (ç, ş) after z
    };
    std::vector<Key> keys;
    keys.reserve(members.size());
    for (const GuildMember& m : members) {
        const auto w = RANK_SORT_WEIGHT.find(m.rank);
        // Sort keys are built once per member, so the comparison does not lower-case names again
        // and again. A rank without a weight gets 9.
        keys.push_back({w == RANK_SORT_WEIGHT.end() ? 9 : w->second, m.online ? 0 : 1, m.name.toLower().toUcs4()});
    }
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Rank comes first, then online before offline, then the name. Equal keys keep the server's
    // order because the sort is stable, so rows do not swap places between redraws.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Key& x = keys[a];
        const Key& y = keys[b];
        if (x.weight != y.weight) return x.weight < y.weight;
        if (x.offline != y.offline) return x.offline < y.offline;
        return std::lexicographical_compare(x.name.begin(), x.name.end(), y.name.begin(), y.name.end());
    });
    return order;
}

// ---- Incoming applications, log and rankings ---------------------------------------------

namespace {

// The text of the first of `keys` whose value is not empty (0 and false
// count as empty); an empty text when none is.
QString text_of_first(const bj::object& o, std::initializer_list<std::string_view> keys) {
    const bj::value* v = json::first_non_empty(o, keys);
    return v ? qtext_of(v) : QString();
}

// Log figures beyond this are no page index or entry count of a guild.
constexpr qint64 LOG_FIGURE_BOUND = 1'000'000'000;

// Clamping before the cast keeps the value within int; a figure of 5,000,000,000 becomes
// 1,000,000,000.
int bounded_figure(qint64 n) { return int(std::clamp(n, -LOG_FIGURE_BOUND, LOG_FIGURE_BOUND)); }

}  // namespace

IncomingApplicationRow incoming_application_row(const bj::object& app) {
    IncomingApplicationRow r;
    const QString name = text_of_first(app, {"name", "charName"});
    r.name = name.isEmpty() ? SourceText(QStringLiteral("Bilinmeyen")) : as_given(text::shown_line(name));
    // Beside each shown line, the row carries what whole_for_tip makes of the unshortened text, so
    // both must be made from the same source value.
    r.name_whole = whole_for_tip(name);
    r.level = QStringLiteral("Lv. ") + QString::number(nonzero_int_or(json::get(app, "level"), 1));
    const QString origin = text_of_first(app, {"className", "cls", "race"});
    r.origin = origin.isEmpty() ? QStringLiteral("—") : text::shown_line(origin);
    r.origin_whole = whole_for_tip(origin);
    const QString message = text_of_first(app, {"message"});
    // The same length limit goes to the shown line and to the tooltip text; changed in one place
    // only, the two would be measured differently.
    r.message = message.isEmpty() ? SourceText(QStringLiteral("Mesaj yok")) : as_given(text::shown_line(message, text::SHOWN_TEXT_CHARS));
    r.message_whole = whole_for_tip(message, text::SHOWN_TEXT_CHARS);
    return r;
}

const bj::value* incoming_application_target(const bj::object& app) {
    return json::first_not_null(app, {"charId", "id"});
}

SourceText incoming_apps_tab_title(std::size_t n) {
    return SourceText(QStringLiteral("📥 Başvurular ({1})"), {plain(QString::number(n))});
}

SourceText incoming_apps_status(std::size_t n) {
    if (n == 0) return SourceText(QStringLiteral("Henüz gelen başvuru yok."));
    return SourceText(QStringLiteral("{1} bekleyen başvuru."), {plain(QString::number(n))});
}

GuildLogPageInfo guild_log_page_info(const bj::object& data, std::size_t entries) {
    GuildLogPageInfo info;
    info.page = bounded_figure(int_or(json::get(data, "page"), 0));
    const bj::value* total = json::get(data, "total");
    // Never short of the entries the reply holds.
    const qint64 held = qint64(std::min<std::size_t>(entries, LOG_FIGURE_BOUND));
    // An absent or unreadable total falls back to the entries held: a reply with 12 entries and a
    // total of 5 gives 12.
    info.total = bounded_figure(std::max(total ? int_or(total, 0) : held, held));
    return info;
}

// `page` counts from 0 and is shown from 1, so page 0 of 3 reads "Sayfa 1 / 3". The addition is
// done in 64 bits so that the largest int does not overflow.
SourceText guild_log_page_label(int page, int pages, int total) {
    return SourceText(QStringLiteral("Sayfa {1} / {2} ({3} kayıt)"),
                      {plain(QString::number(qint64(page) + 1)), plain(QString::number(pages)), plain(QString::number(total))});
}

// The parts appear in the order of the blocks below, and falsy values are skipped. An item
// "potion" with quantity 3 and a target "Ali" gives "potion x3 · Ali"; with nothing to tell, a
// dash is shown.
SourceText guild_log_details(const bj::object& entry, const QString& action_key) {
    // The gold in the reader's words; the data's words and figures as given.
    std::vector<SourceText::Arg> parts;
    if (const bj::value* gold = json::get(entry, "gold"); json::truthy(gold)) {
        const std::optional<std::int64_t> n = json::try_int(gold);
        parts.emplace_back(n ? units::gold(*n) : units::gold(text::plain_line(qtext_of(gold))));
    }
    if (const bj::value* item = json::get(entry, "itemDefId"); json::truthy(item)) {
        // A quantity that is missing or 0 counts as 1, and the "x" suffix appears only above 1.
        const qint64 qty = nonzero_int_or(json::get(entry, "quantity"), 1);
        parts.emplace_back(plain(qtext_of(item) + (qty > 1 ? QStringLiteral(" x") + QString::number(qty) : QString())));
    }
    if (const bj::value* target = json::get(entry, "targetName"); json::truthy(target)) parts.emplace_back(plain(qtext_of(target)));
    if (const bj::value* t = json::get(entry, "text"); json::truthy(t))
        parts.emplace_back(plain(text::first_code_points(qtext_of(t), 80)));
    if (const bj::value* level = json::get(entry, "level"); json::truthy(level) && action_key == u"level_up")
        parts.emplace_back(plain(QStringLiteral("Lv. ") + qtext_of(level)));
    return parts.empty() ? as_given(QStringLiteral("—")) : joined(std::move(parts), QStringLiteral(" · "));
}

GuildLogRow guild_log_row(const bj::value& entry) {
    const bj::object* e = entry.if_object();
    // An entry that is no object still yields a row, with the initial values of its fields.
    if (!e) return {};
    GuildLogRow r;
    const QString time = format_timestamp(json::get(*e, "at"));  // a text that is no time: as given
    r.time = text::shown_line(time);
    r.time_whole = whole_for_tip(time);
    const QString actor = text_of_first(*e, {"actorName", "name"});
    r.actor = actor.isEmpty() ? SourceText(QStringLiteral("Sistem")) : as_given(text::shown_line(actor));
    r.actor_whole = whole_for_tip(actor);
    // The key is lower-cased before the lookup, and the same form is handed to guild_log_details,
    // whose "level_up" test is exact.
    const QString key = text_of_first(*e, {"action"}).toLower();
    if (key.isEmpty()) {
        r.action = SourceText(QStringLiteral("İşlem"));
    } else if (const auto it = LOG_ACTION_TR.find(key); it != LOG_ACTION_TR.end()) {
        r.action = SourceText(it->second);
    } else {
        r.action = as_given(text::shown_line(key));  // a key the panel does not know, as the server wrote it
        r.action_whole = whole_for_tip(key);
    }
    r.details = guild_log_details(*e, key);
    return r;
}

RecordRows guild_ranking_entries(const bj::object& data) {
    return read_record_rows(data, {"rows", "guilds", "list"});
}

// `n` is the length of the whole list: update_guild_rankings adds the rows cut by the cap to the
// kept ones, so the total can exceed the rows in the table.
SourceText guild_ranking_status(const bj::object& data, std::size_t n) {
    if (n == 0) return SourceText(QStringLiteral("Henüz sıralanan lonca yok."));
    if (const bj::value* at = json::get(data, "updatedAt"); json::truthy(at))
        return SourceText(QStringLiteral("Toplam {1} lonca • Güncelleme: {2}"),
                          {plain(QString::number(n)), plain(format_timestamp(at))});
    return SourceText(QStringLiteral("Toplam {1} lonca"), {plain(QString::number(n))});
}

QString guild_ranking_place(qint64 rank) {
    const QString place = QLatin1Char('#') + QString::number(rank);
    switch (rank) {
    case 1: return QStringLiteral("🥇 ") + place;
    case 2: return QStringLiteral("🥈 ") + place;
    case 3: return QStringLiteral("🥉 ") + place;
    default: return place;
    }
}

QString guild_ranking_points(const bj::object& row) {
    // The first key present wins, also when its value is empty.
    const bj::value* pts = json::first_present(row, {"points", "rating", "score", "value", "pts"});
    // Missing, null, empty and 0 all show as "0". A row with an empty "points" and a "rating" of
    // 500 therefore shows "0", since the first key present was already chosen.
    if (json::is_empty(pts)) return QStringLiteral("0");
    if (pts->is_number() || pts->is_string())
        if (const std::optional<std::int64_t> n = json::try_int(pts)) return text::grouped(*n);
    return qtext_of(pts);
}

// Level 7 with 12 members and a cap of 30 gives "Lv. 7 · 12/30"; without a cap it gives "Lv. 7 ·
// 12 üye". A count sent as 12.0 is a double and is left out.
SourceText guild_ranking_level_members(const bj::object& row) {
    std::vector<SourceText::Arg> parts;
    if (const bj::value* level = json::get(row, "level"); level && !level->is_null())
        parts.emplace_back(plain(QStringLiteral("Lv. ") + qtext_of(level)));
    // Only a whole number counts: a text, a fraction or the member list is
    // no member count.
    const bj::value* count = json::first_present(row, {"memberCount", "members"});
    if (count && (count->is_int64() || count->is_uint64())) {
        const bj::value* cap = json::get(row, "memberCap");
        if (json::truthy(cap))
            parts.emplace_back(plain(qtext_of(count) + QLatin1Char('/') + qtext_of(cap)));
        else
            parts.emplace_back(SourceText(QStringLiteral("{1} üye"), {plain(qtext_of(count))}));
    }
    return parts.empty() ? as_given(QStringLiteral("—")) : joined(std::move(parts), QStringLiteral(" · "));
}

// `query` must be lower-cased, and `own_name` trimmed and lower-cased, as _apply_rankings_filter
// does; they are compared as passed. An empty query keeps every record, and an empty own name
// marks none.
std::vector<GuildRankingRow> guild_ranking_rows(const bj::array& entries, const QString& query,
                                                const QString& own_name) {
    std::vector<GuildRankingRow> out;
    out.reserve(entries.size());
    qint64 place = 0;
    for (const bj::value& v : entries) {
        // Entries that are no objects advance the place too. If the third entry has no rank, it
        // shows "🥉 #3" even when the search hides the first two.
        ++place;  // the place in the whole list: filtering does not renumber
        const bj::object* row = v.if_object();
        if (!row) continue;
        QString name = text_of_first(*row, {"name", "guildName"});
        if (name.isEmpty()) name = QStringLiteral("—");
        if (!query.isEmpty() && !name.toLower().contains(query)) continue;
        GuildRankingRow r;
        r.rank = nonzero_int_or(json::get(*row, "rank"), place);
        r.place = guild_ranking_place(r.rank);
        // This must come before the move on the next line, which leaves `name` without a
        // dependable value.
        r.own = !own_name.isEmpty() && name.trimmed().toLower() == own_name;
        r.name = std::move(name);
        r.level_members = guild_ranking_level_members(*row);
        r.points = guild_ranking_points(*row);
        out.push_back(std::move(r));
    }
    return out;
}


}  // namespace orvex::guild
