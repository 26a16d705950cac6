#pragma once

// Tolerant readers for server messages and stored files.
//
// A value is *empty* when it is absent, null, false, zero, or an empty
// text, list or object. Look-ups over alternative keys come in three kinds:
//  - first_present: the next key is tried only when the previous is absent;
//  - first_present_not_null: the same, and a null found there counts as
//    nothing (the first key present decides; a null leaves the field);
//  - first_non_empty / first_not_null: the next key is tried when the
//    previous value is empty / null.
// to_int accepts a number (a fraction is cut toward zero) or a text holding
// a whole decimal number; to_float a number or a numeric text whose value
// is finite ("nan" and "inf" do not convert). Anything else throws
// ConversionError.

#include <boost/json.hpp>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace orvex::json {

namespace bj = boost::json;

// The member `key` of `obj`, or nullptr when absent.
const bj::value* get(const bj::object& obj, std::string_view key);
// The member of `v` when `v` is an object, else nullptr.
const bj::value* get(const bj::value& v, std::string_view key);
const bj::value* get(const bj::value* v, std::string_view key);

bool is_empty(const bj::value* v);
inline bool is_empty(const bj::value& v) { return is_empty(&v); }

const bj::value* first_present(const bj::object& obj, std::initializer_list<std::string_view> keys);
const bj::value* first_non_empty(const bj::object& obj, std::initializer_list<std::string_view> keys);
const bj::value* first_not_null(const bj::object& obj, std::initializer_list<std::string_view> keys);
const bj::value* first_present_not_null(const bj::object& obj, std::initializer_list<std::string_view> keys);
// The same over a key table (e.g. the arrays of core/world/wire_keys.h).
const bj::value* first_present(const bj::object& obj, std::span<const std::string_view> keys);
const bj::value* first_non_empty(const bj::object& obj, std::span<const std::string_view> keys);
const bj::value* first_not_null(const bj::object& obj, std::span<const std::string_view> keys);
// Whether any of `keys` is a member of `obj`.
bool has_any(const bj::object& obj, std::span<const std::string_view> keys);

// Conversions (throw ConversionError).
std::int64_t to_int(const bj::value& v);
double to_float(const bj::value& v);
// to_int / to_float with a default for absent or null values; other
// unconvertible values still throw.
std::int64_t to_int(const bj::value* v, std::int64_t dflt);
double to_float(const bj::value* v, double dflt);

// Conversions that never throw.
std::optional<std::int64_t> try_int(const bj::value* v);
std::optional<double> try_float(const bj::value* v);

// Text form of a value: a string as it is, null/absent as `dflt`, a number
// or bool in the form the reference writer prints ("5", "5.0", "True").
std::string text_of(const bj::value* v, std::string_view dflt = {});

// Object ids. `equals_id`: `v` is a number equal to `id` (an integer of
// that value, or a double equal to `id` taken as a double); texts, bools,
// null and absent values never are. `id_number`: the id a number stands
// for as a table key (an integer in range, or a double with a whole value
// below 9.2e18 in size); nothing for anything else.
bool equals_id(const bj::value* v, std::int64_t id);
std::optional<std::int64_t> id_number(const bj::value* v);

// Truth value: empty values are false, everything else true.
inline bool truthy(const bj::value* v) { return !is_empty(v); }

// Parse text; throws ConversionError on malformed JSON.
bj::value parse(std::string_view text);
// Parse text; nullopt on malformed JSON.
std::optional<bj::value> try_parse(std::string_view text) noexcept;

// Reads a JSON file. Missing or damaged files give nullopt and are never
// touched.
std::optional<bj::value> read_file(const std::string& path);

// Convenience for building records: obj["k"] is awkward on const objects.
inline const bj::object* as_object(const bj::value* v) { return v && v->is_object() ? &v->get_object() : nullptr; }
inline const bj::array* as_array(const bj::value* v) { return v && v->is_array() ? &v->get_array() : nullptr; }

// Makes `dst` equal to `src` (the same members in the same order), keeping
// what `dst` already holds where both have the same shape: an updated
// record usually differs from the kept one in a number or two, and this
// spares copying and freeing the rest. `src` must not lie inside `dst`.
void assign(bj::value& dst, const bj::value& src);

// Server times arrive in seconds or milliseconds since the epoch; a value
// above 1e11 is milliseconds. Returns seconds.
double epoch_seconds(double t);

}  // namespace orvex::json
