#include "ui/tabs/guild/guild_records.h"

#include <QStringList>
#include <algorithm>

#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "ui/tabs/guild/guild_rules.h"

namespace orvex::guild {

namespace bj = boost::json;

// ---- Shared conversions --------------------------------------------------------------

QString id_text(const bj::value* v) {
    if (!v || v->is_null()) return QString();
    return qtext_of(v);
}

qint64 int_or(const bj::value* v, qint64 dflt) {
    if (!v || v->is_null()) return dflt;
    const std::optional<std::int64_t> n = json::try_int(v);
    return n ? qint64(*n) : dflt;
}

qint64 nonzero_int_or(const bj::value* v, qint64 dflt) {
    const qint64 n = int_or(v, dflt);
    return n == 0 ? dflt : n;
}

QString text_or(const bj::value* v, const QString& dflt) {
    if (!v || v->is_null()) return dflt;
    const QString t = qtext_of(v);
    return t.isEmpty() ? dflt : t;
}

// ---- Guild state, guild record, member ----------------------------------------------------

bool is_guild_record(const bj::object& g) {
    return !json::is_empty(json::get(g, "name")) || !json::is_empty(json::get(g, "id"));
}

bool is_guild_record(const bj::value* v) {
    const bj::object* g = json::as_object(v);
    return g && is_guild_record(*g);
}

GuildInfo read_guild(const bj::object& g) {
    GuildInfo out;
    out.display_name = text_or(json::get(g, "name"), QStringLiteral("Lonca"));
    const bj::value* master = json::get(g, "masterId");
    if (!json::is_empty(master)) out.master_id = id_text(master);
    out.level = nonzero_int_or(json::get(g, "level"), 1);
    out.rating = int_or(json::get(g, "rating"), 0);
    out.member_cap = nonzero_int_or(json::get(g, "memberCap"), 15);
    out.gold = int_or(json::get(g, "gold"), 0);
    out.notice = text_or(json::get(g, "notice"));
    const bj::value* open = json::get(g, "applicationsOpen");
    if (!open) open = json::get(g, "open");
    out.applications_open = open && open->is_bool() ? open->get_bool() : json::truthy(open);
    out.intro = text_or(json::get(g, "intro"));
    return out;
}

GuildMember read_member(const bj::object& m) {
    GuildMember out;
    if (const bj::value* id = json::get(m, "charId")) out.char_id = *id;
    out.char_id_text = id_text(json::get(m, "charId"));
    out.name = text_or(json::get(m, "name"));
    out.level = nonzero_int_or(json::get(m, "level"), 1);
    out.race = text_or(json::get(m, "race"));
    out.rank = text_or(json::get(m, "rank"), QStringLiteral("member")).toLower();
    out.online = json::truthy(json::get(m, "online"));
    out.perms = int_or(json::get(m, "perms"), 0);
    return out;
}

bool is_own_member(const GuildMember& m, const QString& own_id, const QString& own_name) {
    if (!own_id.isEmpty() && !m.char_id_text.isEmpty()) return m.char_id_text == own_id;
    // One side has no id: the name decides.
    return !own_name.isEmpty() && m.name.trimmed().compare(own_name, Qt::CaseInsensitive) == 0;
}

GuildStateRead read_guild_state(const bj::object& state) {
    GuildStateRead out;
    const bj::value* g = json::get(state, "guild");
    if (is_guild_record(g)) out.guild = g->get_object();
    if (const bj::array* members = json::as_array(json::get(state, "members"))) {
        out.members.reserve(members->size());
        for (const bj::value& m : *members)
            if (m.is_object()) out.members.push_back(m);
    }
    out.my_perms = int_or(json::get(state, "myPerms"), 0);
    if (const bj::value* p = json::get(state, "penaltyUntil"); p && !p->is_null()) {
        const std::optional<double> d = p->is_bool() ? std::nullopt : json::try_float(p);
        out.penalty_until = d ? *d : 0.0;
    }
    if (const bj::array* apps = json::as_array(json::get(state, "applications"))) out.applications = *apps;
    return out;
}

// ---- Invitation -------------------------------------------------------------------------------

GuildInvite read_invite(const bj::object& inv) {
    GuildInvite out;
    if (const bj::value* id = json::get(inv, "guildId")) out.guild_id = *id;
    out.guild_name = text_or(json::get(inv, "guildName"), QStringLiteral("Lonca"));
    out.from_name = text_or(json::get(inv, "fromName"), QStringLiteral("Bilinmeyen"));
    out.expires_at = epoch_secs(json::get(inv, "expiresAt"));
    return out;
}

// ---- Directory and own applications -------------------------------------------------------


// ---- Member action rules --------------------------------------------------------------------

MemberActions member_actions(const GuildMember& target, const OwnStanding& me) {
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
    out.ticked = out.target_is_master ? KNOWN_PERMS : (target.perms & KNOWN_PERMS);
    return out;
}

QString stepped_rank(const QString& rank, int delta) {
    const auto it = std::find(RANK_ORDER.begin(), RANK_ORDER.end(), QStringView(rank));
    if (it == RANK_ORDER.end() || rank == QStringLiteral("master")) return QString();
    const qsizetype pos = it - RANK_ORDER.begin();
    const qsizetype next = std::clamp<qsizetype>(pos + delta, 0, 2);
    if (next == pos) return QString();
    return RANK_ORDER[std::size_t(next)].toString();
}

qint64 perms_to_save(qint64 stored, qint64 ticked) { return (stored & ~qint64(KNOWN_PERMS)) | (ticked & KNOWN_PERMS); }

QString shown_perms_badges(qint64 perms, bool is_master) {
    QStringList parts = format_perms_badges(perms, is_master).split(QStringLiteral(" · "));
    for (QString& p : parts) p = orvex::tr(p);
    return parts.join(QStringLiteral(" · "));
}

QString rank_title(const QString& rank) {
    if (auto it = RANK_LABELS_TR.find(rank); it != RANK_LABELS_TR.end()) return it->second;
    QStringList words = rank.toLower().split(QLatin1Char(' '));
    for (QString& w : words)
        if (!w.isEmpty()) w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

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
        keys.push_back({w == RANK_SORT_WEIGHT.end() ? 9 : w->second, m.online ? 0 : 1, m.name.toLower().toUcs4()});
    }
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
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


}  // namespace orvex::guild
