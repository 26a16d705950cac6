// Guild messages: "guild.bankState", "guild.state", "guild.left", "guild.invited",
// "guild.log", "guild.directory", "guild.applications".
//
// Slots receive shallow copies of `guild_state`; the member and application
// lists in it are always replaced by new lists, never changed in place.
// The lists the client keeps (members, applications, log entries) hold at
// most the row cap, the count of the rest under ROWS_CUT_KEY for the
// page's line (core/row_cap.h): a flood's surplus is never kept.

#include "core/client/dispatch/dispatch_support.h"
#include "core/client/dispatch/storage_slots.h"
#include "core/row_cap.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The most characters (code points) of one text of the guild's record the
// client keeps: its notice and introduction are a few lines; a longer one
// is a flood, cut.
constexpr std::size_t GUILD_TEXT_CHARS = 2000;

// The first `n` code points of the UTF-8 text `s`.
std::string_view first_utf8_code_points(std::string_view s, std::size_t n) {
    std::size_t taken = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // inside a code point
        if (taken++ == n) return s.substr(0, i);
    }
    return s;
}

// The guild's record as the client keeps it: only the fields the pages read
// (its id, name, master, level, rating, member cap, gold, notice,
// introduction and whether it takes applications), each a plain value (a
// list or record there is nothing any page reads), each text cut to
// GUILD_TEXT_CHARS. Whatever else a record carries, however large, is
// never copied.
bj::object kept_guild_record(const bj::object& g) {
    static constexpr std::string_view FIELDS[] = {"id",     "name",  "masterId", "level",  "rating", "memberCap",
                                                  "gold",   "notice", "intro",   "open",   "applicationsOpen"};
    bj::object out;
    for (const std::string_view key : FIELDS) {
        const bj::value* v = g.if_contains(key);
        if (!v || v->is_array() || v->is_object()) continue;
        if (const bj::string* s = v->if_string())
            out[key] = first_utf8_code_points(*s, GUILD_TEXT_CHARS);
        else
            out[key] = *v;
    }
    return out;
}

}  // namespace

void VavUvoWsClient::dispatch_guild(std::string_view t, const Json& d) {
    const bj::object* data = dispatch::as_obj(d);

    if (t == "guild.left") {
        // Runs for any data: the character is out of its guild.
        const QString reason = data ? qtext_of(json::get(*data, "reason")).toLower() : QString();
        const Json* penalty = data ? json::get(*data, "penaltyUntil") : nullptr;
        guild_state["guild"] = nullptr;
        guild_state["members"] = bj::array();
        guild_state["myPerms"] = 0;
        guild_state["applications"] = bj::array();
        guild_state.erase(ROWS_CUT_KEY);
        if (json::truthy(penalty)) guild_state["penaltyUntil"] = *penalty;
        stats.guild.clear();
        if (reason == QLatin1String("kicked"))
            log(QStringLiteral("[!] Loncadan atıldınız."));
        else if (reason == QLatin1String("disbanded"))
            log(QStringLiteral("[!] Bulunduğunuz lonca dağıtıldı."));
        else
            log(QStringLiteral("[*] Loncadan ayrıldınız."));
        if (on_guild_state) on_guild_state(guild_state);
        return;
    }

    if (!data) return;

    if (t == "guild.bankState") {
        // One entry whose slot is no whole number is skipped (reported once
        // per session); the rest of the guild storage still applies.
        const auto skip_bad = [this](const Json& slot) {
            report_fault(QStringLiteral("guild.bankState.slot"),
                         SourceText(QStringLiteral("Lonca deposunda okunamayan bölme atlandı: {1}"),
                                    {orvex::plain(log_value(&slot))}));
        };
        bj::object storage;
        if (const bj::array* items = json::as_array(json::get(*data, "items")))
            storage = dispatch::storage_from_slot_list(*items, skip_bad);
        else if (const bj::array* slots = json::as_array(json::get(*data, "slots")))
            storage = dispatch::storage_from_slot_list(*slots, skip_bad);
        std::optional<std::int64_t> stated;
        if (const Json* cap = json::first_non_empty(*data, {"capacity", "maxSlots", "guildCapacity"}))
            stated = json::try_int(cap);
        const std::size_t used = storage.size();
        const std::int64_t capacity =
            dispatch::put_storage(inventory, "guild_storage", std::move(storage), "guild_capacity", stated, 50);
        ++_storage_reports;
        log(SourceText(QStringLiteral("[+] Guild Depo Güncellendi ({1}/{2} bölme dolu)."),
                       {orvex::plain(QString::number(used)), orvex::plain(QString::number(capacity))}));
        const auto guild_gold = [&]() -> std::int64_t {
            const Json* gold = json::get(*data, "gold");
            return json::truthy(gold) ? json::to_int(*gold) : 0;
        };
        if (const Json* gold = json::get(*data, "gold"); gold && !gold->is_null()) stats.guild_gold = guild_gold();
        if (on_inventory_update) {
            bj::object rec;
            rec["guild_storage"] = inventory["guild_storage"];
            rec["guild_storage_full"] = true;
            rec["guild_gold"] = guild_gold();
            if (stated && *stated > 0) rec["guild_capacity"] = *stated;
            on_inventory_update(rec);
        }
        if (Json* guild = guild_state.if_contains("guild"); guild && guild->is_object()) {
            guild->get_object()["gold"] = guild_gold();
            if (on_guild_state) on_guild_state(guild_state);
        }
        return;
    }

    if (t == "guild.state") {
        Json record = nullptr;
        const Json* g = json::get(*data, "guild");
        if (const bj::object* go = json::as_object(g)) {
            if (json::truthy(json::get(*go, "name")) || json::truthy(json::get(*go, "id"))) record = kept_guild_record(*go);
        } else if (!g || g->is_null()) {
            // The flat form: the data itself is the guild's record.
            if (json::truthy(json::get(*data, "name")) &&
                (json::truthy(json::get(*data, "id")) || json::truthy(json::get(*data, "masterId"))))
                record = kept_guild_record(*data);
        }
        guild_state["guild"] = std::move(record);
        bj::object cut;
        guild_state["members"] = kept_list(json::get(*data, "members"), "members", cut);
        const Json* perms = json::get(*data, "myPerms");
        guild_state["myPerms"] = json::truthy(perms) ? json::to_int(*perms) : std::int64_t(0);
        guild_state["applications"] = kept_list(json::get(*data, "applications"), "applications", cut);
        set_rows_cut(guild_state, std::move(cut));
        if (const Json* pen = json::get(*data, "penaltyUntil"); pen && !pen->is_null())
            guild_state["penaltyUntil"] = json::truthy(pen) ? *pen : Json(0);
        // The guild's name on the character record; a record without a name
        // leaves the one known.
        if (const bj::object* g = json::as_object(&guild_state["guild"])) {
            if (const Json* name = json::get(*g, "name"); json::truthy(name)) stats.guild = qtext_of(name);
        } else {
            stats.guild.clear();
        }
        if (on_guild_state) on_guild_state(guild_state);
        return;
    }

    if (t == "guild.invited") {
        const Json* gname = json::get(*data, "guildName");
        const Json* from = json::get(*data, "fromName");
        const QString guild_name = json::truthy(gname) ? qtext_of(gname) : QStringLiteral("Lonca");
        const QString sender = json::truthy(from) ? qtext_of(from) : QStringLiteral("Bilinmeyen");
        log(SourceText(QStringLiteral("[🛡️ Lonca Daveti] {1}, sizi [{2}] loncasına davet etti!"),
                       {orvex::plain(text::plain_line(sender)), orvex::plain(text::plain_line(guild_name))}));
        keep_invite(*data);
        if (on_guild_invite) on_guild_invite(*data);
        return;
    }

    if (t == "guild.log") {
        const Json* page = json::get(*data, "page");
        const Json* total = json::get(*data, "total");
        bj::object page_rec;
        bj::object cut;
        page_rec["entries"] = kept_list(json::get(*data, "entries"), "entries", cut);
        page_rec["page"] = json::truthy(page) ? json::to_int(*page) : std::int64_t(0);
        page_rec["total"] = json::truthy(total) ? json::to_int(*total) : std::int64_t(0);
        set_rows_cut(page_rec, std::move(cut));
        guild_log_data = std::move(page_rec);
        if (on_guild_log) on_guild_log(guild_log_data);
        return;
    }

    if (t == "guild.directory") {
        if (on_guild_directory) on_guild_directory(*data);
        return;
    }
    if (on_guild_applications) on_guild_applications(*data);  // "guild.applications"
}

}  // namespace orvex
