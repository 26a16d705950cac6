#include "core/client/actions/potion_class_cache.h"

#include <array>
#include <boost/json/serialize.hpp>
#include <cstdint>
#include <cstring>

#include "core/client/item_definitions.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr std::size_t kMaxRecords = 4096;

// Every field VavUvoWsClient::classify_potion_record reads and the display
// fields of the scan, by length; a field added there must be added here.
constexpr std::string_view CLASS_FIELDS_BY_LENGTH[14][3] = {
    {}, {}, {"id"}, {"key", "tid"}, {"code", "name", "type"}, {"defId", "title"}, {"itemId"}, {"item_id"}, {},
    {"itemDefId", "restoreHp", "restoreMp"}, {"clean_name"}, {}, {"restoreHpPct", "restoreMpPct"}, {"cooldownGroup"}};

void append_sized(std::string& out, std::string_view bytes) {
    const auto n = std::uint32_t(bytes.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(bytes);
}

template <class T>
void append_raw(std::string& out, T v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
}

}  // namespace

bool PotionClassCache::is_class_field(std::string_view key) {
    if (key.size() >= std::size(CLASS_FIELDS_BY_LENGTH)) return false;
    // Same length by the table; the first letter settles most before a compare.
    for (std::string_view f : CLASS_FIELDS_BY_LENGTH[key.size()])
        if (!f.empty() && f[0] == key[0] && f == key) return true;
    return false;
}

void PotionClassCache::refresh() {
    if (generation_ != item_definition_generation() || map_.size() > kMaxRecords) {
        map_.clear();
        generation_ = item_definition_generation();
    }
}

// The key holds each class field in the record's order as its name, its
// kind and its value, every part self-delimiting: equal keys mean equal
// fields, so equal classes.
void PotionClassCache::key_of(const bj::object& rec) {
    key_.clear();
    for (const auto& kv : rec) {
        const std::string_view k(kv.key().data(), kv.key().size());
        if (!is_class_field(k)) continue;
        append_sized(key_, k);
        const bj::value& v = kv.value();
        key_ += char(v.kind());
        switch (v.kind()) {
        case bj::kind::null: break;
        case bj::kind::bool_: key_ += char(v.get_bool()); break;
        case bj::kind::int64: append_raw(key_, v.get_int64()); break;
        case bj::kind::uint64: append_raw(key_, v.get_uint64()); break;
        case bj::kind::double_: append_raw(key_, v.get_double()); break;
        case bj::kind::string: append_sized(key_, std::string_view(v.get_string().data(), v.get_string().size())); break;
        default: append_sized(key_, bj::serialize(v)); break;
        }
    }
}

}  // namespace orvex
