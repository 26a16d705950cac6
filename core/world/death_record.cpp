/*
 * Converts a death to and from the flat JSON object of the death log and picks the text shown for
 * a killer or zone. Reading starts from a default-constructed record and overwrites a field only
 * when its key holds a value of a fitting type, so a partial or damaged object still gives a
 * record. The key names are spelled out in both directions and must stay the same in each.
 */
#include "core/world/death_record.h"

#include <limits>

#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

void read_text(const bj::object& o, std::string_view key, QString& out) {
    if (auto* v = o.if_contains(key); v && v->is_string()) out = to_qstring(v->get_string());
}

template <class I>
void read_int(const bj::object& o, std::string_view key, I& out) {
    if (auto n = json::try_int(o.if_contains(key)); n && !o.at(key).is_string()) {
        // A number outside the field's type leaves the default instead of wrapping: 3000000000 is
        // ignored for the int killer_level, while the qint64 dmg takes it.
        if (*n >= std::numeric_limits<I>::min() && *n <= std::numeric_limits<I>::max()) out = static_cast<I>(*n);
    }
}

void read_number(const bj::object& o, std::string_view key, double& out) {
    auto* v = o.if_contains(key);
    if (v && v->is_number())
        if (auto d = json::try_float(v)) out = *d;
}

}  // namespace

SourceText death_record_name(const QString& value) {
    if (value.isEmpty() || value == QLatin1String(DEATH_UNKNOWN)) return SourceText(QString::fromLatin1(DEATH_UNKNOWN));
    return as_given(value);
}

bj::object DeathRecord::to_json() const {
    bj::object o;
    o.reserve(12);
    // A Boost.JSON object keeps insertion order, so the order of these assignments is the key
    // order in the log.
    o["ts"] = to_json_string(ts);
    o["char_name"] = to_json_string(char_name);
    o["char_level"] = char_level;
    o["killer"] = to_json_string(killer);
    o["killer_type"] = to_json_string(killer_type);
    o["killer_level"] = killer_level;
    o["dmg"] = dmg;
    o["skill"] = to_json_string(skill);
    o["zone"] = to_json_string(zone);
    o["channel"] = to_json_string(channel);
    o["x"] = x;
    o["z"] = z;
    return o;
}

std::optional<DeathRecord> DeathRecord::from_json(const bj::value& v) {
    if (!v.is_object()) return std::nullopt;
    const auto& o = v.get_object();
    DeathRecord r;
    read_text(o, "ts", r.ts);
    read_text(o, "char_name", r.char_name);
    read_int(o, "char_level", r.char_level);
    read_text(o, "killer", r.killer);
    read_text(o, "killer_type", r.killer_type);
    read_int(o, "killer_level", r.killer_level);
    read_int(o, "dmg", r.dmg);
    read_text(o, "skill", r.skill);
    read_text(o, "zone", r.zone);
    read_text(o, "channel", r.channel);
    read_number(o, "x", r.x);
    read_number(o, "z", r.z);
    return r;
}

}  // namespace orvex
