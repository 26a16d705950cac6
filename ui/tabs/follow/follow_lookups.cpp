/*
 * Turns the client's party, friend, guild and entity records and the teleport table into names,
 * places, channels and preset ids. Nothing is stored between calls, and the records and entities
 * returned are pointers into the caller's containers, usable only while those stay unchanged.
 * Names from records and entities are compared by same_name, in part through name_matches. A
 * preset chosen by pick_best_teleport_preset is handed out by id, which preset_point looks up
 * again in the same table.
 */
#include "ui/tabs/follow/follow_lookups.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/json/json_read.h"
#include "core/nav/nav_tables.h"
#include "core/world/qjson.h"

namespace orvex::follow {

namespace bj = boost::json;

namespace {

// The first value among `keys` with a true truth value; null: none.
const bj::value* first_set(const bj::object& o, std::initializer_list<const char*> keys) {
    // A key that is present with a false value does not end the search; the next alias is still
    // tried.
    for (const char* k : keys) {
        const bj::value* v = json::get(o, k);
        if (json::truthy(v)) return v;
    }
    return nullptr;
}

QString text(const bj::value* v) {
    if (!json::truthy(v)) return {};
    return QString::fromStdString(json::text_of(v));
}

// A value without truth matches only an empty key. The callers here turn away a blank name first,
// so a record without a name is never taken for the player.
bool name_matches(const bj::value* v, QStringView key) {
    if (!json::truthy(v)) return key.isEmpty();
    if (const bj::string* s = v->if_string()) {
        // Compared in place: no text is built for a record.
        const QString n = to_qstring(std::string_view(s->data(), s->size()));
        return same_name(n, key);
    }
    return same_name(text(v), key);
}

// An absent or null value gives none without a failure, while one that does not convert also sets
// `failed`. The flag is never cleared here, so one flag can serve both x and z.
std::optional<double> coordinate(const bj::value* v, bool& failed) {
    if (!v || v->is_null()) return std::nullopt;
    std::optional<double> d = json::try_float(v);
    if (!d) failed = true;
    return d;
}

}  // namespace

bool same_name(QStringView name, QStringView key) {
    return name.trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0;
}

QString resolve_target_name(const QString& typed, const bj::object* party) {
    const QString t = typed.trimmed();
    // A typed name wins without a look at the party, so the player need not be a member.
    if (!t.isEmpty()) return t;
    if (!party) return {};
    for (const auto& kv : *party) {
        const bj::object* m = kv.value().if_object();
        if (!m) continue;
        // The first flagged record ends the search, even when its name turns out empty.
        if (json::truthy(json::get(*m, "isMaster")) || json::truthy(json::get(*m, "isLeader")) ||
            json::truthy(json::get(*m, "leader")))
            return text(json::get(*m, "name")).trimmed();
    }
    return {};
}

const Entity* find_target_entity(const QString& name, const EntityTable& ents) {
    if (name.isEmpty()) return nullptr;
    for (const auto& [id, e] : ents) {
        if (e.entity_type.compare(QLatin1String("player"), Qt::CaseInsensitive) != 0) continue;
        if (same_name(e.name, name)) return &e;
    }
    return nullptr;
}

const bj::object* find_party_member(const QString& name, const bj::object& party) {
    if (name.trimmed().isEmpty()) return nullptr;
    for (const auto& kv : party) {
        const bj::object* m = kv.value().if_object();
        if (m && json::truthy(json::get(*m, "name")) && name_matches(json::get(*m, "name"), name)) return m;
    }
    return nullptr;
}

MemberPlace extract_member_zone_pos(const bj::object& m, QString (*normalize)(const QString&)) {
    MemberPlace out;
    const QString zone = text(first_set(m, {"zone", "zoneId", "map"})).trimmed();
    if (!zone.isEmpty()) out.zone = normalize ? normalize(zone) : zone;
    const bj::value* xv = json::get(m, "x");
    const bj::value* zv = json::get(m, "z");
    const bool x_missing = !xv || xv->is_null(), z_missing = !zv || zv->is_null();
    // One missing coordinate makes both come from the nested object, so a pair is not mixed from
    // two sources: x 5 beside a position of (7, 9) gives (7, 9). Without such an object the single
    // coordinate stays, and the caller has to test both.
    if (x_missing || z_missing) {
        if (const bj::object* pos = json::as_object(first_set(m, {"pos", "position"}))) {
            xv = json::get(*pos, "x");
            zv = json::get(*pos, "z");
        }
    }
    bool failed = false;
    out.x = coordinate(xv, failed);
    out.z = coordinate(zv, failed);
    if (failed) out.x = out.z = std::nullopt;
    return out;
}

std::optional<PresetChoice> pick_best_teleport_preset(const QString& zone, std::optional<double> tx,
                                                      std::optional<double> tz) {
    // Compared with preset ids, and used only when the player's position is not fully known.
    static constexpr std::string_view towns[] = {"jangan", "donwhang", "hotan", "samarkand", "constantinople"};
    const std::string zone_key = zone.toStdString();
    const nav::TeleportPreset* best = nullptr;
    double best_score = 0.0;
    for (const nav::TeleportPreset& p : nav::TELEPORT_PRESETS) {
        if (!zone_key.empty() && p.zone != zone_key) continue;
        // Lower is better. With a position the score is the distance in metres; without one a town
        // scores 0 and beats the others at 5000 wherever it stands in the table.
        double score = 0.0;
        if (tx && tz)
            score = std::hypot(p.x - *tx, p.z - *tz);
        else
            score = std::find(std::begin(towns), std::end(towns), p.id) != std::end(towns) ? 0.0 : 5000.0;
        // Strictly smaller: the earlier row keeps a tie.
        if (!best || score < best_score) {
            // The first candidate is taken whatever its score. With scores 120, 80 and 80 the
            // second row wins and the third does not replace it.
            best = &p;
            best_score = score;
        }
    }
    if (!best) return std::nullopt;
    return PresetChoice{to_qstring(best->id), to_qstring(best->label)};
}

std::optional<std::pair<double, double>> preset_point(const QString& id) {
    const std::string key = id.toStdString();
    for (const nav::TeleportPreset& p : nav::TELEPORT_PRESETS)
        if (p.id == key) return std::make_pair(p.x, p.z);
    return std::nullopt;
}

qint64 find_leader_channel(const QString& name, const bj::object& party, const bj::array& friends,
                           const bj::object& guild_state) {
    if (name.trimmed().isEmpty()) return 0;
    // Gives 0 for a row that is not an object, has another name or carries no usable channel. The
    // loops below then go on, so a matching row without a channel does not hide a later one that
    // has it.
    auto channel_of = [&](const bj::value& row) -> qint64 {
        const bj::object* r = row.if_object();
        if (!r) return 0;
        if (!name_matches(first_set(*r, {"name", "charName"}), name)) return 0;
        const bj::value* raw = first_set(*r, {"channel", "ch"});
        // The last alias is read by presence, and only when neither of the first two holds a true
        // value.
        if (!raw) raw = json::get(*r, "channelId");
        if (!raw || raw->is_null()) return 0;
        const std::optional<std::int64_t> n = json::try_int(raw);
        return n && *n > 0 ? qint64(*n) : 0;
    };
    // The order of the lists decides a disagreement: channel 3 in the party wins over 5 in the
    // friend list.
    for (const auto& kv : party)
        if (const qint64 c = channel_of(kv.value())) return c;
    for (const bj::value& f : friends)
        if (const qint64 c = channel_of(f)) return c;
    if (const bj::array* members = json::as_array(json::get(guild_state, "members")))
        for (const bj::value& g : *members)
            if (const qint64 c = channel_of(g)) return c;
    return 0;
}

}  // namespace orvex::follow
