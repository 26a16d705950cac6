#include "core/i18n/i18n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <algorithm>
#include <boost/json.hpp>

#include "core/atomic_file.h"
#include "core/i18n/i18n_dict.h"
#include "core/json/json_read.h"

namespace orvex {

namespace {

constexpr std::size_t CACHE_LIMIT = 4096;

// The phrase table as the phrase pass reads it: every phrase under its
// first UTF-16 unit, each group longest first (in code points; the
// table's order among equals). At each place of a text the first phrase
// of its group that stands there wins, and the pass goes on after it.
struct PhraseIndex {
    struct Entry {
        QString key;
        const Translations* row = nullptr;
        // Must not be followed by a letter or digit (its last is one).
        bool bounded_end = false;
    };
    QHash<char16_t, QList<Entry>> by_first;

    const QList<Entry>* group(QChar first) const {
        const auto it = by_first.constFind(first.unicode());
        return it == by_first.cend() ? nullptr : &*it;
    }
};

struct I18nState {
    QString current_lang = QStringLiteral("en");
    // One map per dictionary column; `cached` counts all their entries.
    std::array<QHash<QString, QString>, 4> cache;
    std::size_t cached = 0;
    std::optional<PhraseIndex> phrases;
    bool msgbox_hooked = false;
    bool ever_applied = false;
};

I18nState& state() {
    static I18nState s;
    return s;
}

constexpr auto RE_OPTS = QRegularExpression::UseUnicodePropertiesOption;

// Icon prefix: icon characters (not a letter, number, "_", white space or
// one of "<>+-()"; U+2139, U+FE0F and U+200D count too), then white space.
const QRegularExpression& leading_icon_re() {
    static const QRegularExpression re(
        QStringLiteral(u"^((?:[^\\w\\s<>+\\-()]|\\x{2139}|\\x{FE0F}|\\x{200D})+(?:\\s+))(.+)$"), RE_OPTS);
    return re;
}

// Count suffix: "(n)" or "(n/m)" at the very end, with optional white space.
const QRegularExpression& trailing_count_re() {
    static const QRegularExpression re(QStringLiteral(u"^(.+?)(\\s*\\(\\d+(?:/\\d+)?\\))$"), RE_OPTS);
    return re;
}

const QRegularExpression& html_split_re() {
    static const QRegularExpression re(QStringLiteral(u"(<[^>]+>)"), RE_OPTS);
    return re;
}

bool is_space(QChar c) { return c.isSpace(); }

qsizetype leading_space(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && is_space(s[i])) ++i;
    return i;
}

qsizetype trailing_space(const QString& s, qsizetype from) {
    qsizetype j = s.size();
    while (j > from && is_space(s[j - 1])) --j;
    return s.size() - j;
}

const QString* column(const Translations* rec, int idx) { return rec ? &(*rec)[static_cast<std::size_t>(idx)] : nullptr; }

// Exact look-up of the trimmed text, re-attaching the white space around it.
std::optional<QString> exact_with_space(const QString& text, int idx) {
    const qsizetype lead = leading_space(text);
    const qsizetype trail = trailing_space(text, lead);
    const QString core = text.mid(lead, text.size() - lead - trail);
    auto found = _lookup_exact(core, idx);
    if (!found) return std::nullopt;
    if (lead == 0 && trail == 0) return found;
    return text.left(lead) + *found + text.right(trail);
}

qsizetype code_points(const QString& s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s[i].isLowSurrogate()) ++n;
    return n;
}

bool last_is_letter_or_number(const QString& s) {
    if (s.isEmpty()) return false;
    const char32_t c = s.size() >= 2 && s.back().isLowSurrogate() && s[s.size() - 2].isHighSurrogate()
                           ? QChar::surrogateToUcs4(s[s.size() - 2], s.back())
                           : s.back().unicode();
    return QChar::isLetterOrNumber(c);
}

// What a phrase never touches: an ASCII or Turkish letter, a digit or "_".
bool is_phrase_boundary(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
    return QStringView(u"ÇĞİÖŞÜçğıöşü").contains(c);
}

const PhraseIndex& phrase_index() {
    I18nState& st = state();
    if (st.phrases) return *st.phrases;
    const QStringList& keys = PHRASE_DICT().keys();
    QList<qsizetype> order(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return code_points(keys[a]) > code_points(keys[b]); });
    PhraseIndex& index = st.phrases.emplace();
    for (qsizetype i : order) {
        if (keys[i].isEmpty()) continue;
        index.by_first[keys[i].front().unicode()].append(
            PhraseIndex::Entry{keys[i], PHRASE_DICT().find(keys[i]), last_is_letter_or_number(keys[i])});
    }
    return index;
}

}  // namespace

int _LANG_IDX(QStringView code) {
    if (code == u"en") return 0;
    if (code == u"ar") return 1;
    if (code == u"vi") return 2;
    if (code == u"es") return 3;
    return -1;
}

QString get_language() { return state().current_lang; }

QString set_language_code(const QString& lang) {
    QString code = lang.isEmpty() ? QStringLiteral("en") : lang;
    code = code.toLower().trimmed();
    if (code != u"tr" && _LANG_IDX(code) < 0) code = QStringLiteral("en");
    state().current_lang = code;
    return code;
}

std::optional<QString> _lookup_exact(const QString& s, int idx) {
    if (s.isEmpty()) return std::nullopt;
    const TranslationTable& exact = EXACT_DICT();
    if (const QString* t = column(exact.find(s), idx)) return *t;

    const QRegularExpressionMatch icon = leading_icon_re().match(s);
    if (icon.hasMatch()) {
        const QString prefix = icon.captured(1);
        const QString core = icon.captured(2).trimmed();
        if (const QString* t = column(exact.find(core), idx)) return prefix + *t;
        const QRegularExpressionMatch count = trailing_count_re().match(core);
        if (count.hasMatch()) {
            if (const QString* t = column(exact.find(count.captured(1).trimmed()), idx))
                return prefix + *t + count.captured(2);
        }
    }
    const QRegularExpressionMatch count = trailing_count_re().match(s);
    if (count.hasMatch()) {
        if (const QString* t = column(exact.find(count.captured(1).trimmed()), idx)) return *t + count.captured(2);
    }
    return std::nullopt;
}

bool _phrase_index_built() { return state().phrases.has_value(); }

QString _replace_phrases(const QString& text, int idx) {
    if (text.trimmed().isEmpty()) return text;
    if (auto found = exact_with_space(text, idx)) return *found;
    // A text with half a surrogate pair is matched by no expression, and
    // so it never was by the phrase pass either: it stays as it is.
    if (!QStringView(text).isValidUtf16()) return text;

    const PhraseIndex& index = phrase_index();
    QString out;
    qsizetype pos = 0;  // the end of the last phrase replaced
    const qsizetype n = text.size();
    for (qsizetype p = 0; p < n;) {
        const QChar first = text[p];
        // Only a phrase opening with an apostrophe (a case ending) may
        // follow a letter, a digit or "_".
        const QList<PhraseIndex::Entry>* group =
            p > 0 && is_phrase_boundary(text[p - 1]) && first != u'\'' ? nullptr : index.group(first);
        const PhraseIndex::Entry* hit = nullptr;
        if (group) {
            const QStringView rest = QStringView(text).mid(p);
            for (const PhraseIndex::Entry& e : *group) {
                const qsizetype len = e.key.size();
                if (len > rest.size() || !rest.startsWith(e.key)) continue;
                if (e.bounded_end && len < rest.size() && is_phrase_boundary(rest[len])) continue;
                hit = &e;
                break;
            }
        }
        if (!hit) {
            ++p;
            continue;
        }
        out += QStringView(text).mid(pos, p - pos);
        out += (*hit->row)[static_cast<std::size_t>(idx)];
        p += hit->key.size();
        pos = p;
    }
    if (pos == 0) return text;
    out += QStringView(text).mid(pos);
    return out;
}

QString tr(const QString& text, const QString& lang) {
    if (text.isEmpty()) return text;
    I18nState& st = state();
    const QString code = (lang.isEmpty() ? st.current_lang : lang).toLower();
    const int idx = _LANG_IDX(code);
    if (idx < 0) return text;  // Turkish, or no such language

    QHash<QString, QString>& cache = st.cache[static_cast<std::size_t>(idx)];
    if (const auto hit = cache.constFind(text); hit != cache.cend()) return *hit;

    QString result;
    if (auto found = exact_with_space(text, idx)) {
        result = *found;
    } else if (text.contains(u'<') && text.contains(u'>')) {
        // Rich text: translate the pieces between tags, keep the tags.
        auto it = html_split_re().globalMatch(text);
        qsizetype pos = 0;
        auto piece = [&](const QString& p) {
            if (p.startsWith(u'<') && p.endsWith(u'>')) return p;
            return _replace_phrases(p, idx);
        };
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            result += piece(text.mid(pos, m.capturedStart(0) - pos));
            result += m.captured(0);
            pos = m.capturedEnd(0);
        }
        result += piece(text.mid(pos));
    } else {
        result = _replace_phrases(text, idx);
    }

    if (st.cached > CACHE_LIMIT) {
        for (auto& c : st.cache) c.clear();
        st.cached = 0;
    }
    cache.insert(text, result);
    ++st.cached;
    return result;
}

std::size_t _tr_cache_size() { return state().cached; }

QString _escape_qt_amp(const QString& text) {
    if (!text.contains(QStringLiteral(" & "))) return text;
    QString out;
    out.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        out += c;
        if (c == u'&' && (i == 0 || text[i - 1] != u'&') && (i + 1 == text.size() || text[i + 1] != u'&'))
            out += u'&';
    }
    return out;
}

void install_dynamic_i18n_hooks() { state().msgbox_hooked = true; }
bool _msgbox_hooked() { return state().msgbox_hooked; }

bool _ever_applied() { return state().ever_applied; }
void _set_ever_applied() { state().ever_applied = true; }

QString load_saved_language(const QString& config_path) {
    if (config_path.isEmpty()) return {};
    const auto doc = json::read_file(QFile::encodeName(config_path).toStdString());
    if (!doc || !doc->is_object()) return {};
    const boost::json::value* v = json::get(*doc, "language");
    if (!v || !v->is_string()) return {};
    const boost::json::string& s = v->get_string();
    const QString code = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower();
    if (code == u"tr" || _LANG_IDX(code) >= 0) return code;
    return {};
}

bool save_language_choice(const QString& config_path, const QString& lang) {
    const QString code = set_language_code(lang);
    if (config_path.isEmpty()) return false;
    return merge_json_members(config_path, boost::json::object{{"language", code.toStdString()}});
}

void _reset_i18n_for_tests() { state() = I18nState{}; }

}  // namespace orvex
