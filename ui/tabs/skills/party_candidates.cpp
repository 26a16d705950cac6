/*
 * Gathers names from up to three sources through one filter, the add lambda of party_candidates,
 * which trims, drops empty names and compares lower-cased forms. Order in the result is order of
 * arrival, so the sources are walked by precedence.
 */
#include "ui/tabs/skills/party_candidates.h"

#include "core/json/json_read.h"
#include "ui/tabs/skills/party_buff_catalog.h"

namespace orvex::skills {

namespace bj = boost::json;

QString member_name(const bj::value& v) {
    if (const bj::string* s = v.if_string()) return QString::fromUtf8(s->data(), static_cast<qsizetype>(s->size())).trimmed();
    const bj::object* o = v.if_object();
    if (!o) return {};
    for (std::string_view key : {"name", "charName", "characterName", "nick"}) {
        const bj::value* f = o->if_contains(key);
        if (!f || json::is_empty(f)) continue;
        // A name of blanks trims to nothing and the next key is tried.
        const QString t = QString::fromStdString(json::text_of(f)).trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

QStringList party_candidates(const bj::array* live, const bj::object* client_members, const EntityTable* entities) {
    QStringList out{WHOLE_PARTY};
    // Seeded so that a player named like the whole-party entry does not add it twice.
    QSet<QString> seen{WHOLE_PARTY.toLower()};
    auto add = [&](const QString& raw) {
        const QString t = raw.trimmed();
        if (t.isEmpty()) return;
        const QString low = t.toLower();
        if (seen.contains(low)) return;
        seen.insert(low);
        out << t;
    };
    // The two member sources are never merged: the client's list is read only when the live one is
    // null or empty.
    if (live && !live->empty()) {
        for (const bj::value& m : *live) add(member_name(m));
    } else if (client_members && !client_members->empty()) {
        for (const auto& kv : *client_members) add(member_name(kv.value()));
    }
    if (entities)
        for (const auto& [id, e] : *entities)
            if (e.entity_type == QLatin1String("player")) add(e.name);
    return out;
}

}  // namespace orvex::skills
