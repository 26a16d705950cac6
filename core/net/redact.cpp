#include "core/net/redact.h"

#include <QUrlQuery>
#include <algorithm>
#include <boost/json.hpp>
#include <cctype>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/api_routes.h"
#include "core/text.h"

namespace orvex::net {

namespace bj = boost::json;

namespace {

bool icontains(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return false;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() &&
               std::tolower(static_cast<unsigned char>(hay[i + k])) == static_cast<unsigned char>(needle[k]))
            ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

// The words that mark a secret in free text: the secret-key words, and
// "bearer" (an Authorization header).
constexpr std::string_view SECRET_WORDS[] = {"ticket", "token", "password", "secret", "bearer"};

// Whether `c` is the lower-case ASCII letter `w` in either case, or one of
// the two characters outside ASCII that fold into a letter of these words
// (long s, Kelvin sign), so that no spelling slips past the search.
bool folds_to(char16_t c, char w) {
    return c == char16_t(w) || c == char16_t(w - 32) || (w == 's' && c == 0x017F) || (w == 'k' && c == 0x212A);
}

// Whether a secret word may start with `c`: most characters start none.
inline bool may_start_a_word(char16_t c) {
    switch (c) {
    case u't': case u'T': case u'p': case u'P': case u's': case u'S': case 0x017F: case u'b': case u'B': return true;
    default: return false;
    }
}

// The secret word that starts at `i` of `text` (UTF-16 code units or UTF-8
// bytes); empty when none does.
template <class Unit>
std::string_view secret_word_at(const Unit* text, qsizetype size, qsizetype i) {
    const char16_t first = char16_t(text[i]);
    if constexpr (sizeof(Unit) == 1) {
        // Long s (C5 BF) or the Kelvin sign (E2 84 AA): let the full search decide.
        if ((first == 0xC5 && size - i >= 2 && text[i + 1] == 0xBF) ||
            (first == 0xE2 && size - i >= 3 && text[i + 1] == 0x84 && text[i + 2] == 0xAA))
            return SECRET_WORDS[0];
    }
    if (!may_start_a_word(first)) return {};
    for (std::string_view word : SECRET_WORDS) {
        if (!folds_to(first, word[0]) || size - i < qsizetype(word.size())) continue;
        std::size_t k = 1;
        while (k < word.size() && folds_to(char16_t(text[i + qsizetype(k)]), word[k])) ++k;
        if (k == word.size()) return word;
    }
    return {};
}

// Whether free text may hold a secret at all: the cheap test before any
// masking work, true whenever the search below could find something.
template <class Unit>
bool may_name_a_secret(const Unit* text, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = char16_t(text[i]);
        if (!may_start_a_word(c) && (sizeof(Unit) == 2 || (c != 0xC5 && c != 0xE2))) continue;
        if (!secret_word_at(text, size, i).empty()) return true;
    }
    return false;
}

bool may_name_a_secret(QStringView text) {
    return may_name_a_secret(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

bool may_name_a_secret(std::string_view utf8) {
    return may_name_a_secret(reinterpret_cast<const unsigned char*>(utf8.data()), qsizetype(utf8.size()));
}

// Whether `text` holds a "\u" (a JSON escape that may spell a letter).
bool has_unicode_escape(QStringView text) {
    for (qsizetype i = text.indexOf(u'\\'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'\\', i + 1))
        if (text[i + 1] == u'u') return true;
    return false;
}

bool is_key_char(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == 0x017F || c == 0x212A;
}

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

bool is_redacted(QStringView word) { return word == QLatin1String(REDACTED.data(), qsizetype(REDACTED.size())); }

qsizetype without_trailing_punctuation(QStringView word) {
    qsizetype n = word.size();
    while (n > 0 && QStringView(u".,;:!?)]}").contains(word[n - 1])) --n;
    return n;
}

// How much of the word after a blank-separated secret key is a credential
// rather than prose ("token expired", "Token yok"): all of it but trailing
// sentence punctuation when it holds a digit or a symbol that tokens use,
// mixes letter case past its first letter, or is long; else 0.
qsizetype credential_length(QStringView word) {
    const qsizetype n = without_trailing_punctuation(word);
    const QStringView w = word.left(n);
    if (w.isEmpty() || is_redacted(w)) return 0;
    if (w.size() >= 24) return n;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QChar c = w[i];
        if (c.isDigit() || QStringView(u"-_./+=~#@$%").contains(c)) return n;
        if (i > 0 && c.isUpper() && w[i - 1].isLower()) return n;
    }
    return 0;
}

// One masked value: [start, end) is replaced; `open` and `close` (quotes,
// escaped or not) stay around the mask.
struct ValueSpan {
    qsizetype start = -1, end = -1;
    qsizetype open = 0, close = 0;
};

// The value of `key: value`, `key=value`, `"key": "value"` whose key ends at
// `at` (quotes around key and value may be escaped, as in JSON text quoted
// inside JSON text, at any depth). A quoted value cut short (a sample cut
// at its length limit) is masked up to the cut. None when no separator
// follows the key.
ValueSpan pair_value(QStringView t, qsizetype at) {
    const qsizetype n = t.size();
    qsizetype i = at;
    qsizetype q = i;
    while (q < n && t[q] == u'\\') ++q;
    if (q < n && (t[q] == u'"' || t[q] == u'\'')) i = q + 1;
    while (i < n && is_blank(t[i].unicode())) ++i;
    if (i >= n || (t[i] != u':' && t[i] != u'=')) return {};
    ++i;
    while (i < n && is_blank(t[i].unicode())) ++i;
    if (i >= n) return {};
    ValueSpan v;
    v.start = i;
    qsizetype run = i;
    while (run < n && t[run] == u'\\') ++run;
    if (run > i && run < n && t[run] == u'"') {
        // \"...\": ends at the next backslashes-and-quote.
        v.open = run + 1 - i;
        qsizetype j = run + 1;
        while (j < n && t[j] != u'"') {
            if (t[j] != u'\\') {
                ++j;
                continue;
            }
            qsizetype k = j;
            while (k < n && t[k] == u'\\') ++k;
            if (k < n && t[k] == u'"') {
                v.close = k + 1 - j;
                j = k + 1;
                break;
            }
            j = k < n ? k + 1 : k;
        }
        v.end = j;
    } else if (t[i] == u'"') {
        v.open = 1;
        qsizetype j = i + 1;
        while (j < n && t[j] != u'"') j += (t[j] == u'\\' && j + 1 < n) ? 2 : 1;
        if (j < n) {
            v.close = 1;
            ++j;
        }
        v.end = std::min(j, n);
    } else if (t[i] == u'\'') {
        v.open = 1;
        qsizetype j = i + 1;
        while (j < n && t[j] != u'\'') ++j;
        if (j < n) {
            v.close = 1;
            ++j;
        }
        v.end = j;
    } else {
        qsizetype j = i;
        while (j < n && !is_blank(t[j].unicode()) && !QStringView(u",;&}]\"'").contains(t[j])) ++j;
        if (j == i) return {};
        v.end = j;
    }
    return v;
}

// The value of a secret key followed by blanks ("ticket T-1 refused",
// "Authorization: Bearer abc"). After a plain "Bearer" whatever follows is
// the credential; after another key only a credential-like word is, even
// one that holds a secret word itself ("ticket T-ticket-1").
ValueSpan blank_value(QStringView t, qsizetype at, bool bearer) {
    const qsizetype n = t.size();
    qsizetype i = at;
    while (i < n && (t[i] == u' ' || t[i] == u'\t')) ++i;
    if (i == at || i >= n || t[i].isSpace() || QStringView(u":=\"'\\").contains(t[i])) return {};
    qsizetype j = i;
    while (j < n && !t[j].isSpace() && !QStringView(u"\"'\\").contains(t[j])) ++j;
    const QStringView word = t.mid(i, j - i);
    // A word that is itself a secret key with its pair ("token ticket=5")
    // has that value masked where it stands; any other word is judged as
    // a value, whatever secret word it holds ("password Password123").
    if (word.contains(u'=') || word.contains(u':')) {
        if (may_name_a_secret(word)) return {};
    }
    const qsizetype len = !bearer ? credential_length(word)
                          : is_redacted(word.left(without_trailing_punctuation(word))) ? 0
                                                                                      : without_trailing_punctuation(word);
    if (len == 0) return {};
    return {i, i + len, 0, 0};
}

// Free text: every key that names a secret (a secret word inside a run of
// letters, digits, "_" and "-") has its value masked, in the pair form or
// the blank form. Written out rather than as an expression: it runs on
// every line that names a secret.
QString mask_free_text(const QString& text) {
    const QStringView t(text);
    const auto* units = reinterpret_cast<const char16_t*>(t.utf16());
    QString out;
    qsizetype last = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const std::string_view word = secret_word_at(units, t.size(), i);
        if (word.empty()) continue;
        qsizetype start = i;
        while (start > 0 && is_key_char(t[start - 1].unicode())) --start;
        qsizetype end = i + qsizetype(word.size());
        while (end < t.size() && is_key_char(t[end].unicode())) ++end;
        const bool bearer = word == "bearer" && start == i && end == i + qsizetype(word.size());
        ValueSpan v = pair_value(t, end);
        if (v.start < 0) v = blank_value(t, end, bearer);
        if (v.start < 0) {
            i = end - 1;
            continue;
        }
        out += t.mid(last, v.start + v.open - last);
        out += QLatin1String(REDACTED.data(), qsizetype(REDACTED.size()));
        out += t.mid(v.end - v.close, v.close);
        last = v.end;
        i = std::max(i, last - 1);
    }
    if (last == 0) return text;
    out += t.mid(last);
    return out;
}

// A string value masked with the free-text rules (and as JSON when it holds
// JSON text); false when nothing in it was masked.
bool mask_string(bj::string& s) {
    const std::string_view view(s.data(), s.size());
    if (!may_name_a_secret(view) && view.find("\\u") == std::string_view::npos) return false;
    const QString before = QString::fromUtf8(s.data(), qsizetype(s.size()));
    const QString after = redact_text(before);
    if (after == before) return false;
    const QByteArray utf8 = after.toUtf8();
    s.assign(utf8.constData(), std::size_t(utf8.size()));
    return true;
}

void mask_in_place(bj::value& v, bool& changed) {
    if (v.is_object()) {
        for (auto& kv : v.get_object()) {
            if (is_secret_key(kv.key())) {
                if (!(kv.value().is_string() && kv.value().get_string() == REDACTED)) {
                    kv.value() = bj::string(REDACTED);
                    changed = true;
                }
            } else {
                mask_in_place(kv.value(), changed);
            }
        }
    } else if (v.is_array()) {
        for (auto& e : v.get_array()) mask_in_place(e, changed);
    } else if (v.is_string()) {
        // Texts carry secrets too: a server message, a header, JSON text
        // nested in a string.
        if (mask_string(v.get_string())) changed = true;
    }
}

}  // namespace

bool is_secret_key(std::string_view key) {
    return icontains(key, "ticket") || icontains(key, "token") || icontains(key, "password") ||
           icontains(key, "secret");
}

bj::value redacted(const bj::value& v, bool* changed) {
    bj::value out = v;
    bool any = false;
    mask_in_place(out, any);
    if (changed) *changed = any;
    return out;
}

QString redact_text(const QString& text) {
    if (text.isEmpty()) return text;
    // One scan decides for most lines: no secret word, nothing to mask.
    const bool names_a_secret = may_name_a_secret(QStringView(text));
    const QChar first = text.front();
    // A JSON text may also spell a secret word with \u escapes.
    if ((first == '{' || first == '[') && (names_a_secret || has_unicode_escape(text))) {
        const QByteArray utf8 = text.toUtf8();
        if (auto parsed = json::try_parse(std::string_view(utf8.constData(), size_t(utf8.size())));
            parsed && (parsed->is_object() || parsed->is_array())) {
            bool changed = false;
            mask_in_place(*parsed, changed);
            if (!changed) return text;
            return QString::fromStdString(json::dump_compact_utf8(*parsed));
        }
    }
    // Free text (or JSON cut short).
    if (!names_a_secret) return text;
    return mask_free_text(text);
}

QString redacted_line(const QString& text) { return text::plain_line(redact_text(text)); }

namespace {

// How many bytes at the end of `bytes` are a UTF-8 sequence cut short.
qsizetype incomplete_utf8_tail(const QByteArray& bytes) {
    qsizetype i = bytes.size() - 1;
    while (i > 0 && bytes.size() - i < 4 && (uchar(bytes[i]) & 0xC0) == 0x80) --i;
    if (i < 0) return 0;
    const uchar lead = uchar(bytes[i]);
    const qsizetype need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return bytes.size() - i < need ? bytes.size() - i : 0;
}

}  // namespace

QString quoted_body(const QByteArray& body) {
    // Only the head of a long body is decoded and masked (twice the quote,
    // so a secret that reaches past the cut is still seen whole).
    constexpr qsizetype HEAD = 2 * qsizetype(MAX_QUOTED_BODY);
    const bool long_body = body.size() > HEAD;
    QByteArray head = long_body ? body.left(HEAD) : body;
    if (long_body) head.chop(incomplete_utf8_tail(head));
    QString text = redact_text(QString::fromUtf8(head));
    if (long_body || text.size() > MAX_QUOTED_BODY) {
        qsizetype cut = std::min(qsizetype(MAX_QUOTED_BODY), text.size());
        if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
        text = text.left(cut) + QStringLiteral("…");
    }
    return text;
}

QString loggable_url(const QUrl& url) {
    if (!url.isValid()) return QStringLiteral("<geçersiz adres>");
    QUrl out;
    out.setScheme(url.scheme());
    out.setHost(url.host());
    out.setPort(url.port());
    out.setPath(url.path());
    if (url.hasQuery()) {
        const QUrlQuery in(url);
        QUrlQuery kept;
        const QString ch = QString::fromLatin1(routes::CHANNEL_QUERY.data(), qsizetype(routes::CHANNEL_QUERY.size()));
        for (const auto& [k, v] : in.queryItems(QUrl::FullyDecoded))
            kept.addQueryItem(k, k == ch ? v : QString::fromLatin1(REDACTED.data(), qsizetype(REDACTED.size())));
        out.setQuery(kept);
    }
    return out.toString();
}

QString loggable_url(const QString& url) { return loggable_url(QUrl(url)); }

}  // namespace orvex::net
