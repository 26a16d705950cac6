#pragma once

// Small helpers shared by the dispatcher's message families
// (core/client/dispatch/dispatch_*.cpp). Everything here runs on the owner thread.

#include <QString>
#include <boost/json.hpp>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "core/json/json_read.h"
#include "core/text.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/qjson.h"
#include "core/world/world_ops.h"

namespace orvex::dispatch {

namespace bj = boost::json;

// The data as an object, or nullptr: most branches act on objects only.
inline const bj::object* as_obj(const bj::value& d) { return d.is_object() ? &d.get_object() : nullptr; }

// An empty object, for data that is read as one although it is not.
const bj::object& empty_object();

// The text of a server value for a log line (see qtext_of), made one line
// by `text::plain_line`: a line break or NUL a server sends cannot forge a
// console line. Every server text a line quotes passes here or through
// `text::plain_line`.
inline QString plain(const bj::value* v, std::string_view dflt = {}) { return text::plain_line(qtext_of(v, dflt)); }

// Whether a message id names the object `id`: the same number, or the
// same text form ("57" names 57).
inline bool names_id(const bj::value* v, qint64 id) { return world::matches_plain(v, id) || world::matches_text(v, id); }

// `n` brought into the range of I.
template <class I>
I clamp_int(std::int64_t n) {
    if (n < std::int64_t(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    if (n > std::int64_t(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(n);
}

// The integer of `v` (a number cut toward zero, a whole-number text, a
// bool as 0/1); throws ConversionError for anything else.
template <class I>
I int_of(const bj::value& v) {
    return clamp_int<I>(json::to_int(v));
}

// The integer / float of the first present of `keys`: `dflt` when none is
// present or the value is empty; any other value that does not convert
// throws ConversionError.
inline qint64 int_or(const bj::object& o, std::initializer_list<std::string_view> keys, qint64 dflt) {
    const bj::value* v = json::first_present(o, keys);
    return json::is_empty(v) ? dflt : int_of<qint64>(*v);
}
inline double float_or(const bj::object& o, std::initializer_list<std::string_view> keys, double dflt) {
    const bj::value* v = json::first_present(o, keys);
    return json::is_empty(v) ? dflt : json::to_float(*v);
}
// The same for a coordinate: one beyond the world bound throws too.
inline double coordinate_or(const bj::object& o, std::initializer_list<std::string_view> keys, double dflt) {
    const bj::value* v = json::first_present(o, keys);
    return json::is_empty(v) ? dflt : to_coordinate(*v);
}

// A server value stored into a typed field: the integer of `v` when it
// converts; a value of another kind keeps the field and is reported once
// per session under `where`. Absent and null values change nothing.
// Returns whether the field was written.
template <class I>
bool store_int(VavUvoWsClient& c, I& field, const bj::value* v, std::string_view where) {
    if (!v || v->is_null()) return false;
    if (const auto n = json::try_int(v)) {
        field = clamp_int<I>(*n);
        return true;
    }
    const QString key = to_qstring(where);
    c.report_fault(key, SourceText(QStringLiteral("Okunamayan sunucu değeri ({1}): {2}"), {orvex::plain(key), orvex::plain(log_value(v))}));
    return false;
}

// The owner test of the skill, buff and status messages: true when the
// message names another object. It names the player when no owner is
// given, while the own object id is still 0, when its text form is the
// own object id, the own character id or "self", or when it is the number -1.
bool names_other_owner(const VavUvoWsClient& c, const bj::value* owner);

// An object the server reports gone (defeated, died): removed from the
// table, then `on_entities_update` and `on_target_lost` hear of it. Best
// effort: an id that is no number changes nothing, a failing slot is
// ignored.
void forget_object(VavUvoWsClient& c, const bj::value* id_value);

// Whether `v` is the number -1 (a text "-1" is not).
bool is_minus_one(const bj::value* v);

// The callback slots, each only when set.
inline void fire_stats(VavUvoWsClient& c) {
    if (c.on_stats_update) c.on_stats_update(c.stats);
}
inline void fire_entities(VavUvoWsClient& c) {
    if (c.on_entities_update) c.on_entities_update(c.entities);
}

}  // namespace orvex::dispatch
