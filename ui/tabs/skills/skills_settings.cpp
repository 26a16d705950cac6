/*
 * Converts the skills section's stored JSON to typed values and switch maps back to JSON. The
 * readers return no value for a shape they can't use, which keeps a bad entry apart from an empty
 * map or a zero. The functions share no state, so they can be called in any order.
 */
#include "ui/tabs/skills/skills_settings.h"

#include <algorithm>
#include <boost/json/object.hpp>
#include <cmath>

#include "core/json/json_read.h"

namespace orvex::skills {

namespace bj = boost::json;

std::optional<OrderedMap<QString, bool>> switch_map_of(const bj::value& v) {
    const bj::object* o = v.if_object();
    if (!o) return std::nullopt;
    OrderedMap<QString, bool> m;
    for (const auto& kv : *o)
        m.insert_or_assign(QString::fromUtf8(kv.key().data(), static_cast<qsizetype>(kv.key().size())),
                           json::truthy(&kv.value()));
    return m;
}

bj::value switch_map_value(const OrderedMap<QString, bool>& m) {
    bj::object o;
    for (const auto& [k, on] : m) {
        const QByteArray key = k.toUtf8();
        // Values are written as real booleans, so an entry read from 1 is stored as true.
        o[std::string_view(key.constData(), static_cast<std::size_t>(key.size()))] = on;
    }
    return o;
}

void merge_switches(OrderedMap<QString, bool>& into, const OrderedMap<QString, bool>& from) {
    for (const auto& [k, on] : from) into.insert_or_assign(k, on);
}

std::optional<int> whole_number_of(const bj::value& v) {
    if (v.is_bool()) return v.get_bool() ? 1 : 0;
    // Clamped before narrowing, so 5000000000 becomes 1000000 instead of overflowing int.
    if (v.is_int64()) return static_cast<int>(std::clamp<std::int64_t>(v.get_int64(), -1000000, 1000000));
    if (v.is_uint64()) return static_cast<int>(std::min<std::uint64_t>(v.get_uint64(), 1000000));
    if (v.is_double()) {
        const double d = v.get_double();
        // NaN and infinity have no whole part to cast; finite values are cut, so -2.7 gives -2.
        if (!std::isfinite(d)) return std::nullopt;
        return static_cast<int>(std::clamp(std::trunc(d), -1.0e6, 1.0e6));
    }
    if (const bj::string* s = v.if_string()) {
        bool ok = false;
        const int n = QString::fromUtf8(s->data(), static_cast<qsizetype>(s->size())).trimmed().toInt(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// The converter refuses every value, so `unused` stays 0.
void report(settings::SectionReader& r, std::string_view key) {
    int unused = 0;
    r.read_as(key, unused, [](const bj::value&) { return std::optional<int>(); });
}

}  // namespace orvex::skills
