/*
 * Fixes the texts the JSON writers give and the rules by which a parsed value is read as empty, an
 * id, a number or a text. Most tests run a table of inputs and compare each result with the
 * expected one beside it. Key searches are compared with if_contains, so they have to return the
 * member inside the object and not a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "tests/test_support.h"

namespace bj = boost::json;
using namespace orvex;

// In the table plain digits reach from 0.0001 up to 1234567890123456.0, while 0.00001 and 1e16
// take an exponent with a sign and at least two digits. A whole value keeps its ".0", so it reads
// back as a double and not as an integer.
TEST(JsonWriter, FloatsUseShortestRoundTripForm) {
    struct Case { double in; const char* out; };
    const Case cases[] = {
        {1.0, "1.0"},          {0.5, "0.5"},        {-2.0, "-2.0"},
        {0.1, "0.1"},          {1e16, "1e+16"},     {1234567890123456.0, "1234567890123456.0"},
        {0.0001, "0.0001"},    {0.00001, "1e-05"},  {1.5e-7, "1.5e-07"},
        {123.456, "123.456"},  {1e100, "1e+100"},   {0.0, "0.0"},
        {-0.0, "-0.0"},        {2.5e16, "2.5e+16"}, {100.0, "100.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(json::format_double(c.in), c.out) << c.in;
    // format_double still names these values; the dump functions put null in their place.
    EXPECT_EQ(json::format_double(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(json::format_double(-INFINITY), "-Infinity");
}

// JSON has no form for NaN or an infinity (an overflowing number such as
// 1e999 parses as one): every form writes null and the compact form counts.
TEST(JsonWriter, NonFiniteNumbersAreWrittenAsNull) {
    const double inf = std::numeric_limits<double>::infinity();
    bj::object o;
    o["a"] = inf;
    o["b"] = bj::array{-inf, std::numeric_limits<double>::quiet_NaN(), 1.5};
    o["c"] = bj::parse("1e999");
    const bj::value v(o);
    int non_finite = 0;
    const std::string compact = json::dump_compact(v, &non_finite);
    EXPECT_EQ(compact, R"({"a": null, "b": [null, null, 1.5], "c": null})");
    // One in a, two in b and one in c; the finite 1.5 is not counted.
    EXPECT_EQ(non_finite, 4);
    EXPECT_TRUE(json::try_parse(compact).has_value());
    EXPECT_EQ(json::dump_compact_utf8(v), compact);
    EXPECT_EQ(json::dump_pretty(bj::array{inf}), "[\n  null\n]");
    non_finite = 0;
    json::dump_compact(bj::value(bj::array{1.0, 2}), &non_finite);
    EXPECT_EQ(non_finite, 0);
}

TEST(JsonWriter, CompactFormKeepsOrderAndEscapesNonAscii) {
    bj::object o;
    o["t"] = "skill.cast";
    o["d"] = bj::object{{"groupId", 7}, {"x", 1.0}, {"name", "Şahin 😀"}, {"q", "a\"b\\\n\x01\x7f"}};
    o["a"] = bj::array{};
    o["e"] = bj::object{};
    EXPECT_EQ(json::dump_compact(o),
              R"({"t": "skill.cast", "d": {"groupId": 7, "x": 1.0, "name": "\u015eahin \ud83d\ude00", )"
              R"("q": "a\"b\\\n\u0001\u007f"}, "a": [], "e": {}})");
}

TEST(JsonWriter, PrettyFormIndentsTwoAndKeepsUtf8) {
    bj::value v = bj::parse(R"({"language":"tr","list":[1,2.5,{"k":"ğ"}],"empty":[],"o":{}})");
    EXPECT_EQ(json::dump_pretty(v),
              "{\n  \"language\": \"tr\",\n  \"list\": [\n    1,\n    2.5,\n    {\n      \"k\": \"ğ\"\n    }\n  ],\n"
              "  \"empty\": [],\n  \"o\": {}\n}");
}

TEST(JsonWriter, InvalidUtf8IsReplacedNotPassedThrough) {
    // The literal is split because b is a hex digit and would be read as part of \xff. That byte
    // never occurs in UTF-8, so U+FFFD replaces it: as an escape in the compact form, as its three
    // bytes in the pretty one.
    bj::value v = bj::string("a\xff" "b");
    EXPECT_EQ(json::dump_compact(v), "\"a\\ufffdb\"");
    EXPECT_EQ(json::dump_pretty(v), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(JsonRead, EmptinessFollowsTheMessageRules) {
    const bj::value empties[] = {nullptr, false, 0, 0.0, "", bj::array{}, bj::object{}};
    for (const auto& v : empties) EXPECT_TRUE(json::is_empty(v)) << bj::serialize(v);
    // What a text or container holds does not matter: "0", [0] and {"a": null} all count as full.
    const bj::value full[] = {true, 1, -0.5, "0", bj::array{0}, bj::object{{"a", nullptr}}};
    for (const auto& v : full) EXPECT_FALSE(json::is_empty(v)) << bj::serialize(v);
    EXPECT_TRUE(json::is_empty(nullptr));
}

TEST(JsonRead, AlternativeKeyKindsDifferOnNullAndZero) {
    // first_present stops even at the 0 of a or the null of b, first_not_null passes over null but
    // takes the 0, and first_non_empty passes over both and arrives at c.
    const bj::object o = bj::parse(R"({"a":0,"b":null,"c":5})").as_object();
    EXPECT_EQ(json::first_present(o, {"a", "c"}), o.if_contains("a"));
    EXPECT_EQ(json::first_present(o, {"b", "c"}), o.if_contains("b"));
    EXPECT_EQ(json::first_non_empty(o, {"a", "b", "c"}), o.if_contains("c"));
    EXPECT_EQ(json::first_not_null(o, {"b", "a"}), o.if_contains("a"));
    EXPECT_EQ(json::first_present(o, {"x", "y"}), nullptr);
}

TEST(JsonRead, FirstPresentNotNullLetsTheFirstPresentKeyDecide) {
    const bj::object o = bj::parse(R"({"a":null,"b":0,"c":5})").as_object();
    // first_not_null would go on to c here. This search ends at a, and its null gives the same
    // nullptr as no key present at all.
    EXPECT_EQ(json::first_present_not_null(o, {"a", "c"}), nullptr) << "a null present key is not skipped";
    EXPECT_EQ(json::first_present_not_null(o, {"x", "b", "c"}), o.if_contains("b"));
    EXPECT_EQ(json::first_present_not_null(o, {"x", "y"}), nullptr);
}

// The one "number equals id" rule and the id as a table key. They differ
// only where a double cannot tell neighbouring ids apart (beyond 2^53) and
// at the edge of the 64-bit range.
TEST(JsonRead, IdNumbersAndTheEqualsRule) {
    struct Case {
        const char* json;
        std::int64_t id;
        bool equals;
        std::optional<std::int64_t> key;
    };
    // 9007199254740993 as a double rounds to 9007199254740992, so the rule calls them equal while
    // the key keeps the value the double holds. 9.21e18 equals its id but gives no key, although
    // it is below 2^63. 18446744073709551615 has the bits of a signed -1 and must not match it.
    const Case cases[] = {
        {"555", 555, true, 555},
        {"555.0", 555, true, 555},
        {"555.5", 555, false, std::nullopt},
        {"\"555\"", 555, false, std::nullopt},
        {"true", 1, false, std::nullopt},
        {"null", 0, false, std::nullopt},
        {"[555]", 555, false, std::nullopt},
        {"-7", -7, true, -7},
        {"18446744073709551615", -1, false, std::nullopt},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), true,
         std::numeric_limits<std::int64_t>::max()},
        {"9007199254740992.0", 9007199254740993, true, 9007199254740992},
        {"9.21e18", 9210000000000000000, true, std::nullopt},
        {"1e999", 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        bj::value v;
        // Compared as a string_view, since == on two char pointers compares addresses. The
        // infinity is set directly and does not depend on how the parser treats overflow.
        if (std::string_view(c.json) == "1e999")
            v = std::numeric_limits<double>::infinity();
        else
            v = bj::parse(c.json);
        EXPECT_EQ(json::equals_id(&v, c.id), c.equals) << c.json;
        EXPECT_EQ(json::id_number(&v), c.key) << c.json;
    }
    EXPECT_FALSE(json::equals_id(nullptr, 0));
    EXPECT_EQ(json::id_number(nullptr), std::nullopt);
}

TEST(JsonRead, IntegerAndFloatConversion) {
    struct Case { const char* json; std::optional<std::int64_t> i; std::optional<double> f; };
    // Numbers are cut towards zero (-7.9 gives -7), but a text with a fraction gives no integer at
    // all. 1e30 is too large for 64 bits and still a valid double. Texts that spell nan or an
    // infinity, or overflow to one, give neither.
    const Case cases[] = {
        {"5", 5, 5.0},          {"-7.9", -7, -7.9},     {"\"12\"", 12, 12.0},
        {"\" 3 \"", 3, 3.0},    {"\"1.5\"", {}, 1.5},   {"\"abc\"", {}, {}},
        {"null", {}, {}},       {"[1]", {}, {}},        {"true", 1, 1.0},
        {"\"-4\"", -4, -4.0},   {"\"\"", {}, {}},       {"1e30", {}, 1e30},
        {"\"0x10\"", {}, {}},     {"\"nan\"", {}, {}},     {"\"-inf\"", {}, {}},
        {"\"Infinity\"", {}, {}}, {"\"1e999\"", {}, {}},
    };
    for (const auto& c : cases) {
        const bj::value v = bj::parse(c.json);
        EXPECT_EQ(json::try_int(&v), c.i) << c.json;
        EXPECT_EQ(json::try_float(&v), c.f) << c.json;
        if (!c.i) {
            EXPECT_THROW(json::to_int(v), ConversionError) << c.json;
        }
    }
    EXPECT_EQ(json::to_int(nullptr, 9), 9);
    const bj::value s = "x";
    // The default stands in for an absent value only; one that is there but cannot be read still
    // throws.
    EXPECT_THROW(json::to_int(&s, 9), ConversionError);
}

// Qt applies the session's locale to the C library; a German desktop writes
// numbers with a decimal comma, but message texts keep their point.
TEST(JsonRead, NumericTextIgnoresTheSessionNumberFormat) {
    test::ScopedCommaNumericLocale comma;
    // Without such a locale the loop would pass and prove nothing. With it, a reader that follows
    // the locale would stop at the point in "1.5" and accept "1,5".
    if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale can be made here";
    const struct { const char* json; std::optional<double> f; } cases[] = {
        {"\"1.5\"", 1.5}, {"\" -0.25 \"", -0.25}, {"\"2e3\"", 2000.0}, {"\"1,5\"", {}},
    };
    for (const auto& c : cases) {
        const bj::value v = bj::parse(c.json);
        EXPECT_EQ(json::try_float(&v), c.f) << c.json;
    }
}

TEST(JsonRead, TextOfAndEpochSeconds) {
    const bj::value vals[] = {"abc", 5, 5.0, true, nullptr};
    const char* expect[] = {"abc", "5", "5.0", "True", "dflt"};
    for (size_t i = 0; i < std::size(vals); ++i) EXPECT_EQ(json::text_of(&vals[i], "dflt"), expect[i]);
    EXPECT_DOUBLE_EQ(json::epoch_seconds(1700000000.0), 1700000000.0);
    // A value this large is taken as milliseconds: 1700000000123 / 1000 = 1700000000.123.
    EXPECT_DOUBLE_EQ(json::epoch_seconds(1700000000123.0), 1700000000.123);
}

namespace orvex {
namespace {

TEST(JsonAssign, TargetBecomesTheSourceWithItsOrderAndNumberKinds) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"a": 1, "b": "a text too long to sit inside the value"})", R"({"a": 2, "b": "a text too long to sit inside the value"})"},
        {R"({"a": 1, "b": 2})", R"({"b": 2, "a": 1})"},
        {R"({"a": 1, "b": 2})", R"({"a": 1})"},
        {R"({"a": 1})", R"({"a": 1.0})"},
        {R"({"a": 1})", R"({"a": 18446744073709551615})"},
        {R"([1, 2, 3])", R"([1, 2])"},
        {R"([1, {"x": "y"}])", R"([1, {"x": "z"}])"},
        {R"("abc")", "5"},
        {R"({"a": {"b": [1]}})", R"({"a": {"b": ["1"]}})"},
        {"null", R"({"a": 1})"},
        {R"({"a": "x"})", R"({"a": null})"},
    };
    for (const auto& [before, after] : cases) {
        boost::json::value dst = boost::json::parse(before);
        const boost::json::value src = boost::json::parse(after);
        json::assign(dst, src);
        // Compared as text because equality of Boost.JSON objects ignores the order of members.
        // The text also tells 1 from 1.0, and shows a member left over from before.
        EXPECT_EQ(json::dump_compact(dst), json::dump_compact(src)) << before << " <- " << after;
    }
}

}  // namespace
}  // namespace orvex
