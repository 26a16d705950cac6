#include "ui/tabs/guild/guild_records.h"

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

bool is_guild_record(const bj::value* v) {
    const bj::object* g = json::as_object(v);
    if (!g) return false;
    return !json::is_empty(json::get(*g, "name")) || !json::is_empty(json::get(*g, "id"));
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

namespace {

// The text of the first non-empty of `keys`, else `dflt`.
QString first_text(const bj::object& o, std::initializer_list<std::string_view> keys, const QString& dflt) {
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

DirectoryFlags directory_flags(const bj::object& entry, bool full_dflt) {
    DirectoryFlags f;
    f.applied = json::truthy(json::get(entry, "applied"));
    const bj::value* full = json::get(entry, "full");
    f.full = full ? json::truthy(full) : full_dflt;
    // "open" present decides, a null included.
    if (const bj::value* open = json::first_present(entry, {"open", "applicationsOpen"})) f.open = json::truthy(open);
    const bj::value* can = json::get(entry, "canApply");
    f.can_apply = can ? json::truthy(can) : f.open && !f.full && !f.applied;
    return f;
}

}  // namespace

GuildDirectoryPage read_directory_page(const bj::object& data) {
    GuildDirectoryPage out;
    if (const bj::array* list = json::as_array(json::first_non_empty(data, {"guilds", "rows", "list"})))
        out.guilds = *list;
    if (const bj::value* p = json::get(data, "page")) out.page = int_or(p, 0);
    out.total = nonzero_int(json::get(data, "total")).value_or(qint64(out.guilds.size()));
    if (const bj::value* m = json::get(data, "maxPending"); m && !m->is_null()) {
        if (const std::optional<std::int64_t> n = json::try_int(m)) out.max_pending = qint64(*n);
    }
    return out;
}

GuildDirectoryRow read_directory_row(const bj::object& entry) {
    GuildDirectoryRow r;
    r.name = first_text(entry, {"name", "guildName"}, r.name);
    r.level = nonzero_int(json::get(entry, "level")).value_or(1);
    r.member_count = nonzero_int(json::first_present(entry, {"memberCount", "members"})).value_or(0);
    r.member_cap = nonzero_int(json::get(entry, "memberCap")).value_or(15);
    r.master_name = first_text(entry, {"masterName"}, r.master_name);
    r.intro = first_text(entry, {"intro"}, r.intro);
    const DirectoryFlags f = directory_flags(entry, r.member_count >= r.member_cap);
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
        r.status_hex = QStringLiteral("#64748B");
    }
    return r;
}

GuildDirectoryChoice read_directory_choice(const bj::object& entry) {
    GuildDirectoryChoice c;
    c.name = first_text(entry, {"name", "guildName"}, c.name);
    c.can_apply = directory_flags(entry, false).can_apply;
    return c;
}

const bj::value* directory_guild_id(const bj::object& entry) { return json::first_not_null(entry, {"id", "guildId"}); }

qint64 directory_page_count(qint64 total, qint64 page_size) {
    if (total <= 0 || page_size <= 0) return 1;
    // Rounded up without the sum that could overflow.
    return total / page_size + (total % page_size != 0 ? 1 : 0);
}

GuildOwnApplications read_own_applications(const bj::object& data) {
    GuildOwnApplications out;
    if (const bj::array* mine = json::as_array(json::get(data, "mine")))
        out.mine = *mine;
    else if (const bj::array* apps = json::as_array(json::get(data, "applications")))
        out.mine = *apps;
    out.max = nonzero_int(json::first_present(data, {"max", "maxPending"}));
    return out;
}

GuildOwnApplicationRow read_own_application(const bj::object& entry, double now_secs) {
    GuildOwnApplicationRow r;
    r.guild_name = first_text(entry, {"guildName", "name"}, r.guild_name);
    r.message = first_text(entry, {"message"}, r.message);
    r.time_left = format_remaining_penalty(json::get(entry, "expiresAt"), now_secs);
    return r;
}

const bj::value* own_application_guild_id(const bj::object& entry) {
    return json::first_not_null(entry, {"guildId", "id"});
}

// ---- Member action rules --------------------------------------------------------------------


// ---- Incoming applications, log and rankings ---------------------------------------------


}  // namespace orvex::guild
