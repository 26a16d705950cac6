/*
 * Writes JSON values as text, compact or indented, whole or in pieces. The public functions each
 * set up a Layout and pass it to write_value, which recurses through arrays and objects and
 * appends to one shared string. When the layout has a receiver, spill hands that string over and
 * empties it between elements, so the text in memory stays near the piece size unless a single
 * string is longer. Layout also carries results back: the count of non-finite numbers and whether
 * the receiver refused.
 */
#include "core/json/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace orvex::json {

namespace {

// The mask keeps the escape at four digits, so it takes seven bytes of buf with its terminator.
// Larger code points must be split into two calls.
void put_hex4(std::string& out, unsigned cp) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", cp & 0xFFFFu);
    out += buf;
}

// Decodes one UTF-8 sequence at s[i]; invalid bytes give U+FFFD and advance 1.
unsigned decode_utf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Gives the six payload bits of the byte at i + k, or -1 when it is past the end or no
    // continuation byte.
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) { ++i; return b0; }
    if ((b0 & 0xE0) == 0xC0) {
        int c1 = cont(1);
        unsigned cp = ((b0 & 0x1Fu) << 6) | unsigned(c1);
        // cp means nothing while c1 is -1, so that is tested first. The lower bound refuses
        // overlong forms: C3 A9 gives 0xE9, but C0 80 would give 0 and falls through to the
        // replacement.
        if (c1 >= 0 && cp >= 0x80) { i += 2; return cp; }
    } else if ((b0 & 0xF0) == 0xE0) {
        int c1 = cont(1), c2 = cont(2);
        unsigned cp = ((b0 & 0x0Fu) << 12) | (unsigned(c1) << 6) | unsigned(c2);
        if (c1 >= 0 && c2 >= 0 && cp >= 0x800) { i += 3; return cp; }
    } else if ((b0 & 0xF8) == 0xF0) {
        int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        unsigned cp = ((b0 & 0x07u) << 18) | (unsigned(c1) << 12) | (unsigned(c2) << 6) | unsigned(c3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0 && cp >= 0x10000 && cp <= 0x10FFFF) { i += 4; return cp; }
    }
    ++i;
    return 0xFFFD;
}

void write_string(std::string& out, std::string_view s, bool ascii_only) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; ++i; continue;
        case '\\': out += "\\\\"; ++i; continue;
        case '\n': out += "\\n"; ++i; continue;
        case '\r': out += "\\r"; ++i; continue;
        case '\t': out += "\\t"; ++i; continue;
        case '\b': out += "\\b"; ++i; continue;
        case '\f': out += "\\f"; ++i; continue;
        default: break;
        }
        // Control characters are escaped in both modes because JSON forbids them raw in strings;
        // DEL is allowed and is escaped only for ASCII output.
        if (c < 0x20 || (ascii_only && c == 0x7F)) {
            put_hex4(out, c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        const size_t start = i;
        const unsigned cp = decode_utf8(s, i);
        if (!ascii_only) {
            // A genuine U+FFFD in the text takes three bytes, so an advance of one marks an
            // invalid byte.
            if (cp == 0xFFFD && i - start == 1)
                out += "\xEF\xBF\xBD";  // replace a stray byte, keep the text valid
            else
                out.append(s.substr(start, i - start));
        } else if (cp >= 0x10000) {
            const unsigned v = cp - 0x10000;
            put_hex4(out, 0xD800 + (v >> 10));
            put_hex4(out, 0xDC00 + (v & 0x3FF));
        } else {
            put_hex4(out, cp);
        }
    }
    out += '"';
}

// How one document is written; `non_finite` counts the numbers written as
// null because JSON has no form for them.
struct Layout {
    bool pretty = false;
    bool ascii_only = true;
    int non_finite = 0;
    // Set: the text is handed on in pieces of about `piece` bytes as it
    // grows; `refused` once a piece was not taken.
    const std::function<bool(std::string_view)>* put = nullptr;
    std::size_t piece = 0;
    bool refused = false;
};

// Hands the text written so far on once it is a piece long.
void spill(std::string& out, Layout& layout, bool last = false) {
    if (!layout.put || (!last && out.size() < layout.piece)) return;
    // After a refusal put is not called again, but the text is still cleared, so memory stays
    // bounded while the walk runs to its end.
    if (!layout.refused && !out.empty()) layout.refused = !(*layout.put)(out);
    out.clear();
}

void write_value(std::string& out, const bj::value& v, Layout& layout, int depth);

void newline(std::string& out, int depth) {
    out += '\n';
    out.append(size_t(depth) * 2, ' ');
}

void write_value(std::string& out, const bj::value& v, Layout& layout, int depth) {
    const bool pretty = layout.pretty;
    const bool ascii_only = layout.ascii_only;
    switch (v.kind()) {
    case bj::kind::null: out += "null"; break;
    case bj::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case bj::kind::int64: out += std::to_string(v.get_int64()); break;
    case bj::kind::uint64: out += std::to_string(v.get_uint64()); break;
    case bj::kind::double_:
        // Tested before format_double, whose "NaN" and "Infinity" are not JSON.
        if (std::isfinite(v.get_double())) {
            out += format_double(v.get_double());
        } else {
            out += "null";
            ++layout.non_finite;
        }
        break;
    case bj::kind::string: write_string(out, v.get_string(), ascii_only); break;
    case bj::kind::array: {
        const auto& a = v.get_array();
        // An empty container stays on one line in the indented form too.
        if (a.empty()) { out += "[]"; break; }
        out += '[';
        bool first = true;
        for (const auto& e : a) {
            // The indented form breaks the line after the comma, so a blank there would trail.
            if (!first) out += pretty ? "," : ", ";
            first = false;
            if (pretty) newline(out, depth + 1);
            write_value(out, e, layout, depth + 1);
            // Runs only after a complete element, so a piece never ends inside a string or number,
            // but it can exceed the piece size by that element. From here on out may be empty;
            // code in this loop must not look back at earlier text.
            spill(out, layout);
        }
        if (pretty) newline(out, depth);
        out += ']';
        break;
    }
    case bj::kind::object: {
        const auto& o = v.get_object();
        if (o.empty()) { out += "{}"; break; }
        out += '{';
        bool first = true;
        for (const auto& kv : o) {
            if (!first) out += pretty ? "," : ", ";
            first = false;
            if (pretty) newline(out, depth + 1);
            write_string(out, kv.key(), ascii_only);
            out += ": ";
            write_value(out, kv.value(), layout, depth + 1);
            spill(out, layout);
        }
        if (pretty) newline(out, depth);
        out += '}';
        break;
    }
    }
}

}  // namespace

std::string format_double(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Shortest digits in scientific form, then laid out the way the
    // reference writer does: plain notation while the decimal exponent lies
    // in [-4, 16), scientific (two-digit signed exponent) otherwise.
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double:
    // 1234.5 gives "1.2345e+03", hence the digits 12345 and the exponent 3.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const bool neg = !sci.empty() && sci[0] == '-';
    if (neg) sci.erase(0, 1);
    const auto epos = sci.find('e');
    std::string mant = sci.substr(0, epos);
    const int exp10 = std::stoi(sci.substr(epos + 1));
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = neg ? "-" : "";
    if (exp10 >= -4 && exp10 < 16) {
        if (exp10 < 0) {
            out += "0.";
            // 0.00123 has the digits 123 and the exponent -3, so two zeros follow the point.
            out.append(size_t(-exp10 - 1), '0');
            out += digits;
        } else if (size_t(exp10) + 1 >= digits.size()) {
            out += digits;
            out.append(size_t(exp10) + 1 - digits.size(), '0');
            out += ".0";
        } else {
            // The point goes after exp10 + 1 digits: 12345 with the exponent 3 becomes 1234.5.
            out += digits.substr(0, size_t(exp10) + 1);
            out += '.';
            out += digits.substr(size_t(exp10) + 1);
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char eb[16];
        // Two digits are a minimum: 1.5e-07, 1e+16, but 1e+100.
        std::snprintf(eb, sizeof eb, "e%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
        out += eb;
    }
    return out;
}

std::string quote(std::string_view s, bool ascii_only) {
    std::string out;
    out.reserve(s.size() + 2);
    write_string(out, s, ascii_only);
    return out;
}

std::string dump_compact(const bj::value& v, int* non_finite) {
    std::string out;
    Layout layout{false, true};
    write_value(out, v, layout, 0);
    // Added to, not set: the caller must initialise the counter and can sum it over several
    // documents.
    if (non_finite) *non_finite += layout.non_finite;
    return out;
}

std::string dump_compact_utf8(const bj::value& v) {
    std::string out;
    Layout layout{false, false};
    write_value(out, v, layout, 0);
    return out;
}

std::string dump_pretty(const bj::value& v) {
    std::string out;
    Layout layout{true, false};
    write_value(out, v, layout, 0);
    return out;
}

// Gives false once put has refused a piece; the pieces taken before that stay with the receiver,
// so its output is then incomplete.
bool write_pretty(const bj::value& v, const std::function<bool(std::string_view)>& put, std::size_t piece) {
    std::string out;
    // The extra quarter leaves room for the element that carries a piece past its size.
    out.reserve(piece + piece / 4);
    Layout layout{true, false};
    layout.put = &put;
    layout.piece = piece;
    write_value(out, v, layout, 0);
    // Sends the remainder, which is usually shorter than a piece; without it the end of the
    // document would be lost.
    spill(out, layout, true);
    return !layout.refused;
}

}  // namespace orvex::json
