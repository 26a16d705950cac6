#include "ui/tabs/skills/skills_settings.h"

#include <boost/json/object.hpp>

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
        o[std::string_view(key.constData(), static_cast<std::size_t>(key.size()))] = on;
    }
    return o;
}

void merge_switches(OrderedMap<QString, bool>& into, const OrderedMap<QString, bool>& from) {
    for (const auto& [k, on] : from) into.insert_or_assign(k, on);
}

}  // namespace orvex::skills
