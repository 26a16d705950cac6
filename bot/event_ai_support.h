#pragma once

// Readers the event AI's parts share: the event state's values in the
// forms the handlers take them (text in lower case, finite numbers, ground
// points) and case-blind tests on text views. Bad values read as absent;
// nothing here throws.

#include <QString>
#include <QStringView>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "core/json/json_read.h"

namespace orvex::event_ai_detail {

using Point = std::pair<double, double>;

inline QLatin1String latin1(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }

// A value's text, trimmed and lower-cased: a string as it is, any other
// non-empty value in its text form, an empty value as "".
inline QString lower_text(const boost::json::value* v) {
    if (json::is_empty(v)) return {};
    if (v->is_string()) return QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size())).trimmed().toLower();
    return QString::fromStdString(json::text_of(v)).trimmed().toLower();
}

inline QString lower_text(const boost::json::object& o, std::string_view key) { return lower_text(json::get(o, key)); }

// A number, or text that reads as one, when finite.
inline std::optional<double> finite_number(const boost::json::value* v) { return json::try_float(v); }

// The record's "x" and "z" when both read as finite numbers.
inline std::optional<Point> record_point(const boost::json::value& v) {
    const auto* rec = json::as_object(&v);
    if (!rec) return std::nullopt;
    const auto x = finite_number(json::get(*rec, "x"));
    const auto z = finite_number(json::get(*rec, "z"));
    if (!x || !z) return std::nullopt;
    return Point{*x, *z};
}

// A list (or pair) of at least two values read as (x, z).
inline std::optional<Point> pair_point(const boost::json::value* v) {
    const auto* arr = json::as_array(v);
    if (!arr || arr->size() < 2) return std::nullopt;
    const auto x = finite_number(&(*arr)[0]);
    const auto z = finite_number(&(*arr)[1]);
    if (!x || !z) return std::nullopt;
    return Point{*x, *z};
}

// The list under `key`, or null when it is not a list.
inline const boost::json::array* list_of(const boost::json::object& o, std::string_view key) {
    return json::as_array(json::get(o, key));
}

inline bool contains_ci(QStringView hay, std::string_view needle) {
    return hay.contains(latin1(needle), Qt::CaseInsensitive);
}
inline bool equals_ci(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
inline bool equals_ci(QStringView a, std::string_view b) { return a.compare(latin1(b), Qt::CaseInsensitive) == 0; }

}  // namespace orvex::event_ai_detail
