/*
 * Looks up members of parsed JSON, converts values to numbers or text, and parses text or files.
 * The look-ups return pointers into the caller's value, with nullptr for absent, and the
 * conversions take such pointers, so calls chain without checks between them. The try_ functions
 * hold the conversion rules; to_int and to_float build on them and turn a missing result into a
 * ConversionError.
 */
#include "core/json/json_read.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <locale.h>
#include <sstream>

#include "core/json/json_writer.h"
#include "core/platform/regular_file.h"
#include "core/text.h"

namespace orvex::json {

const bj::value* get(const bj::object& obj, std::string_view key) {
    return obj.if_contains(key);
}

const bj::value* get(const bj::value& v, std::string_view key) {
    return v.is_object() ? v.get_object().if_contains(key) : nullptr;
}

// Null passes through, so look-ups nest: get(get(v, "a"), "b") is nullptr when either step finds
// nothing.
const bj::value* get(const bj::value* v, std::string_view key) {
    return v ? get(*v, key) : nullptr;
}

bool is_empty(const bj::value* v) {
    if (!v) return true;
    switch (v->kind()) {
    case bj::kind::null: return true;
    case bj::kind::bool_: return !v->get_bool();
    case bj::kind::int64: return v->get_int64() == 0;
    case bj::kind::uint64: return v->get_uint64() == 0;
    // -0.0 equals 0.0 and counts as empty; a NaN equals nothing and does not.
    case bj::kind::double_: return v->get_double() == 0.0;
    case bj::kind::string: return v->get_string().empty();
    case bj::kind::array: return v->get_array().empty();
    case bj::kind::object: return v->get_object().empty();
    }
    return true;
}

const bj::value* first_present(const bj::object& obj, std::span<const std::string_view> keys) {
    for (auto k : keys)
        if (auto* v = obj.if_contains(k)) return v;
    return nullptr;
}

const bj::value* first_non_empty(const bj::object& obj, std::span<const std::string_view> keys) {
    for (auto k : keys) {
        auto* v = obj.if_contains(k);
        if (!is_empty(v)) return v;
    }
    return nullptr;
}

const bj::value* first_not_null(const bj::object& obj, std::span<const std::string_view> keys) {
    for (auto k : keys) {
        auto* v = obj.if_contains(k);
        if (v && !v->is_null()) return v;
    }
    return nullptr;
}

bool has_any(const bj::object& obj, std::span<const std::string_view> keys) {
    for (auto k : keys)
        if (obj.contains(k)) return true;
    return false;
}

// The span views the list's own array, which outlives this call, so nothing is copied.
const bj::value* first_present(const bj::object& obj, std::initializer_list<std::string_view> keys) {
    return first_present(obj, std::span<const std::string_view>(keys.begin(), keys.size()));
}

const bj::value* first_non_empty(const bj::object& obj, std::initializer_list<std::string_view> keys) {
    return first_non_empty(obj, std::span<const std::string_view>(keys.begin(), keys.size()));
}

const bj::value* first_not_null(const bj::object& obj, std::initializer_list<std::string_view> keys) {
    return first_not_null(obj, std::span<const std::string_view>(keys.begin(), keys.size()));
}

// For {"a": null, "b": 5} and the keys a, b this gives nullptr, because a is present and decides;
// first_not_null would go on to b.
const bj::value* first_present_not_null(const bj::object& obj, std::initializer_list<std::string_view> keys) {
    const bj::value* v = first_present(obj, keys);
    return v && !v->is_null() ? v : nullptr;
}

bool equals_id(const bj::value* v, std::int64_t id) {
    if (!v) return false;
    switch (v->kind()) {
    case bj::kind::int64: return v->get_int64() == id;
    // Without the sign test a negative id would wrap: -1 cast to unsigned is 18446744073709551615
    // and would match that number.
    case bj::kind::uint64: return id >= 0 && v->get_uint64() == static_cast<std::uint64_t>(id);
    // Above 2^53 neighbouring ids share one double, so the id 9007199254740993 matches
    // 9007199254740992.0.
    case bj::kind::double_: return v->get_double() == static_cast<double>(id);
    default: return false;
    }
}

std::optional<std::int64_t> id_number(const bj::value* v) {
    if (!v) return std::nullopt;
    switch (v->kind()) {
    case bj::kind::int64: return v->get_int64();
    case bj::kind::uint64:
        if (v->get_uint64() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return std::int64_t(v->get_uint64());
    case bj::kind::double_: {
        const double x = v->get_double();
        // A fraction is refused here, not cut as in try_int: 5.0 gives 5, 5.5 gives nothing. The
        // bound lies just under 2^63 (about 9.223e18), which keeps the cast below defined.
        if (!std::isfinite(x) || std::trunc(x) != x || std::fabs(x) >= 9.2e18) return std::nullopt;
        return std::int64_t(x);
    }
    default: return std::nullopt;
    }
}

namespace {

std::optional<std::int64_t> parse_int_text(std::string_view s) {
    s = text::trim(s);
    // from_chars takes a minus sign but no plus, so "+5" needs its sign removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int64_t out = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12.5" stops at the point and is refused, as is a number too
    // large for 64 bits, which sets ec.
    if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return out;
}

// Numbers in messages and files always use a decimal point, whatever
// number format the user's session set for the process (Qt applies it at
// start-up): parse in the "C" locale.
locale_t c_numeric_locale() {
    // Created once on first use and kept for the life of the process; null if newlocale fails,
    // which the caller checks.
    static const locale_t loc = ::newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return loc;
}

std::optional<double> parse_float_text(std::string_view s) {
    s = text::trim(s);
    if (s.empty()) return std::nullopt;
    // strtod needs a terminating zero, which a string_view does not promise.
    std::string tmp(s);
    errno = 0;
    char* end = nullptr;
    const locale_t c_loc = c_numeric_locale();
    const double d = c_loc ? ::strtod_l(tmp.c_str(), &end, c_loc) : std::strtod(tmp.c_str(), &end);
    // Trailing characters refuse the text ("1.5m"), and so does a zero byte inside it, where
    // strtod stops early.
    if (end != tmp.c_str() + tmp.size()) return std::nullopt;
    // strtod accepts hexadecimal floats; decimal text only.
    if (tmp.find_first_of("xX") != std::string::npos) return std::nullopt;
    return d;  // "nan"/"inf" are refused by the caller
}

std::optional<std::int64_t> double_to_int(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    const double t = std::trunc(d);
    // The bounds are not symmetric: both literals are exactly 2^63 in size as doubles, and -2^63
    // fits an int64 while +2^63 does not. Casting a value outside the range would be undefined.
    if (t < -9.2233720368547758e18 || t >= 9.2233720368547758e18) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

}  // namespace

// Cuts fractions of JSON numbers only: the number 5.9 gives 5, the text "5.9" nothing. Bools count
// as 1 and 0.
std::optional<std::int64_t> try_int(const bj::value* v) {
    if (!v) return std::nullopt;
    switch (v->kind()) {
    case bj::kind::bool_: return v->get_bool() ? 1 : 0;
    case bj::kind::int64: return v->get_int64();
    case bj::kind::uint64:
        if (v->get_uint64() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(v->get_uint64());
    case bj::kind::double_: return double_to_int(v->get_double());
    case bj::kind::string: return parse_int_text(v->get_string());
    default: return std::nullopt;
    }
}

namespace {

std::optional<double> try_float_any(const bj::value& v) {
    switch (v.kind()) {
    case bj::kind::bool_: return v.get_bool() ? 1.0 : 0.0;
    case bj::kind::int64: return double(v.get_int64());
    case bj::kind::uint64: return double(v.get_uint64());
    case bj::kind::double_: return v.get_double();
    case bj::kind::string: return parse_float_text(v.get_string());
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<double> try_float(const bj::value* v) {
    if (!v) return std::nullopt;
    // Non-finite values ("nan", "inf", an overflowing literal) would poison
    // every position and time computed from them: they do not convert.
    auto d = try_float_any(*v);
    // Tested after the conversion so that it covers stored doubles and texts alike: the text
    // "1e999" overflows to infinity in strtod and is dropped here.
    if (d && !std::isfinite(*d)) return std::nullopt;
    return d;
}

std::int64_t to_int(const bj::value& v) {
    if (auto r = try_int(&v)) return *r;
    throw ConversionError("invalid literal for int(): " + dump_compact(v));
}

double to_float(const bj::value& v) {
    if (auto r = try_float(&v)) return *r;
    throw ConversionError("could not convert to float: " + dump_compact(v));
}

// The default stands in for absent and null only; an empty text still throws, since it holds no
// number.
std::int64_t to_int(const bj::value* v, std::int64_t dflt) {
    if (!v || v->is_null()) return dflt;
    return to_int(*v);
}

double to_float(const bj::value* v, double dflt) {
    if (!v || v->is_null()) return dflt;
    return to_float(*v);
}

// A string is returned without quotes or escapes, which dump_compact would add. Bools are spelled
// here because the writer prints them in lower case.
std::string text_of(const bj::value* v, std::string_view dflt) {
    if (!v || v->is_null()) return std::string(dflt);
    switch (v->kind()) {
    case bj::kind::string: return std::string(v->get_string());
    case bj::kind::bool_: return v->get_bool() ? "True" : "False";
    default: return dump_compact(*v);
    }
}

// Walks both values in step and descends only where their shapes match, so unchanged parts keep
// their storage. Numbers, bools, nulls and mismatched shapes end at the plain copy on the last
// line.
void assign(bj::value& dst, const bj::value& src) {
    switch (src.kind()) {
    case bj::kind::object:
        if (bj::object* d = dst.if_object(); d && d->size() == src.get_object().size()) {
            const bj::object& s = src.get_object();
            // Equal size is not enough: the keys must also stand in the same order. {"a":1,"b":2}
            // over {"b":2,"a":1} is copied whole, so dst takes the order of src as well.
            if (std::equal(s.begin(), s.end(), d->begin(),
                           [](const bj::key_value_pair& a, const bj::key_value_pair& b) { return a.key() == b.key(); })) {
                auto di = d->begin();
                // Only values are assigned, the keys being equal already; the equal sizes keep di
                // within dst.
                for (const auto& kv : s) assign((di++)->value(), kv.value());
                return;
            }
        }
        break;
    case bj::kind::array:
        if (bj::array* d = dst.if_array(); d && d->size() == src.get_array().size()) {
            auto di = d->begin();
            for (const auto& e : src.get_array()) assign(*di++, e);
            return;
        }
        break;
    case bj::kind::string:
        if (bj::string* d = dst.if_string()) {
            // An equal string is left untouched, which spares the write.
            if (*d != src.get_string()) *d = src.get_string();
            return;
        }
        break;
    default:
        break;
    }
    dst = src;
}

bj::value parse(std::string_view text) {
    boost::system::error_code ec;
    bj::value v = bj::parse(text, ec);
    if (ec) throw ConversionError("invalid JSON: " + ec.message());
    return v;
}

std::optional<bj::value> try_parse(std::string_view text) noexcept {
    // The function is noexcept, so an exception that got out, such as a failed allocation, would
    // end the process.
    try {
        boost::system::error_code ec;
        bj::value v = bj::parse(text, ec);
        if (ec) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<bj::value> read_file(const std::string& path) {
    // Only a regular file within the bound is read (never a FIFO, a link).
    const FileRead got = read_regular_file(QFile::decodeName(QByteArray::fromStdString(path)), DATA_FILE_MAX_BYTES);
    if (!got.read()) return std::nullopt;
    // Only a view into got.bytes; got stays in scope until the parse has built its own value.
    std::string_view text(got.bytes.constData(), std::size_t(got.bytes.size()));
    // A UTF-8 byte-order mark is tolerated.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return try_parse(text);
}

// 1700000000000 becomes 1700000000.0, while 1700000000 is returned as it is. Exactly 1e11 still
// counts as seconds.
double epoch_seconds(double t) {
    return t > 100000000000.0 ? t / 1000.0 : t;
}

}  // namespace orvex::json
