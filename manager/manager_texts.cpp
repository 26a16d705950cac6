#include "manager/manager_texts.h"

#include <QFile>
#include <QRegularExpression>

#include "core/i18n/text_direction.h"
#include "core/text.h"

static void init_manager_texts_resource() { Q_INIT_RESOURCE(manager_texts); }

namespace orvex {

namespace {

ManagerTexts load_table() {
    init_manager_texts_resource();
    ManagerTexts t;
    for (const char* code : MANAGER_LANGS) t.tables[QString::fromLatin1(code)];
    QFile f(QStringLiteral(":/orvex/manager/manager_texts.tsv"));
    if (!f.open(QIODevice::ReadOnly)) return t;
    const QString all = QString::fromUtf8(f.readAll());
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != 1 + int(MANAGER_LANGS.size())) continue;
        t.keys.push_back(cells[0]);
        for (size_t i = 0; i < MANAGER_LANGS.size(); ++i) {
            t.tables[QString::fromLatin1(MANAGER_LANGS[i])][cells[0]] = cells[int(i) + 1];
            t.by_lang[i].insert(cells[0], cells[int(i) + 1]);
        }
    }
    return t;
}

}  // namespace

const ManagerTexts& MSTR() {
    static const ManagerTexts table = load_table();
    return table;
}

QString manager_lang(const QString& lang) {
    for (const char* code : MANAGER_LANGS)
        if (lang == QLatin1String(code)) return lang;
    return QStringLiteral("tr");
}

QString manager_text(const QString& lang, const QString& key) {
    size_t li = 0;  // "tr" for a code the table lacks
    for (size_t i = 0; i < MANAGER_LANGS.size(); ++i)
        if (lang == QLatin1String(MANAGER_LANGS[i])) li = i;
    const QHash<QString, QString>& table = MSTR().by_lang[li];
    const auto it = table.constFind(key);
    return it == table.cend() ? key : *it;
}

namespace {

bool names(QStringView name, const char* key) { return name == QLatin1String(key); }
bool names(QStringView name, const QString& key) { return name == key; }

// `text` with each named place whose name `values` holds written as
// `place(index, value)` of the first value of that name, the rest as
// written; a value is never scanned again.
template <class Values, class Place>
QString fill_named_with(const QString& text, const Values& values, const Place& place) {
    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close > i) {
                const QStringView name = QStringView(text).mid(i + 1, close - i - 1);
                int index = 0;
                bool done = false;
                for (const auto& [k, v] : values) {
                    if (names(name, k)) {
                        out += place(index, v);
                        done = true;
                        break;
                    }
                    ++index;
                }
                if (done) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

template <class Values>
QString fill_named(const QString& text, const Values& values) {
    return fill_named_with(text, values, [](int, const QString& v) { return v; });
}

}  // namespace

QString fill_placeholders(const QString& text, std::initializer_list<std::pair<const char*, QString>> values) {
    return fill_named(text, values);
}

QString fill_placeholders(const QString& text, const std::vector<std::pair<QString, QString>>& values) {
    return fill_named(text, values);
}

namespace {

// The named places of `text` as the text path's numbered ones, each name
// `values` holds its number in order, so a line of the manager's table is
// filled by the one rule of figures and words the bot's texts keep. Empty
// when the names are more than the path's nine places or the table's
// words hold a place of the path's own ("{1}").
template <class Values>
QString numbered_places(const QString& text, const Values& values) {
    static const QRegularExpression own_place(QStringLiteral("\\{[1-9]\\}"));
    if (values.size() > 9 || text.contains(own_place)) return {};
    return fill_named_with(text, values, [](int index, const QString&) {
        return QLatin1Char('{') + QChar(u'1' + index) + QLatin1Char('}');
    });
}

template <class Values>
QString fill_in_language(const QString& lang, const QString& text, const Values& values,
                         std::vector<SourceText::Arg> args) {
    const QString numbered = numbered_places(text, values);
    if (numbered.isEmpty() && !text.isEmpty()) return fill_named(text, values);
    return fill_shown(numbered, args, lang);
}

}  // namespace

QString fill_placeholders_in(const QString& lang, const QString& text,
                             std::initializer_list<std::pair<const char*, QString>> values) {
    std::vector<SourceText::Arg> args;
    args.reserve(values.size());
    for (const auto& [k, v] : values) args.emplace_back(plain(v));
    return fill_in_language(lang, text, values, std::move(args));
}

std::vector<QString> placeholders_of(const QString& text) {
    std::vector<QString> out;
    qsizetype i = 0;
    while ((i = text.indexOf(QLatin1Char('{'), i)) >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) break;
        out.push_back(text.mid(i + 1, close - i - 1));
        i = close + 1;
    }
    return out;
}

QString cut_shown(const QString& s, int max) { return s.size() <= max ? s : s.left(max); }

ManagerLine::ManagerLine(QString text_key, std::initializer_list<std::pair<const char*, QString>> named_values)
    : key(std::move(text_key)) {
    values.reserve(named_values.size());
    for (const auto& [k, v] : named_values)
        values.emplace_back(QString::fromLatin1(k), cut_shown(text::plain_line(v)));
}

ManagerLine ManagerLine::as_given(const QString& text) {
    ManagerLine l;
    l.values.emplace_back(QString(), cut_shown(text::plain_line(text)));
    return l;
}

ManagerLine ManagerLine::of(const SourceText& text) {
    ManagerLine l;
    l.source = text;
    return l;
}

ManagerLine& ManagerLine::with(const char* name, ManagerLine line) {
    nested.emplace_back(QString::fromLatin1(name), std::move(line));
    return *this;
}

QString ManagerLine::text(const QString& lang) const {
    if (key.isEmpty()) {
        if (!source.is_empty()) return cut_shown(text::plain_line(render(source, lang)));
        return values.empty() ? QString() : values.front().second;
    }
    // Written right to left, each value keeps its own order (a path, a
    // process id, a name in Latin letters): one left-to-right isolate, with
    // the word glued to it ("PID {pid}"), as the bot's lines show theirs.
    // The table's own text is the program's; a nested line shows as it is.
    std::vector<std::pair<QString, QString>> all;
    std::vector<SourceText::Arg> args;
    all.reserve(values.size() + nested.size());
    args.reserve(values.size() + nested.size());
    for (const auto& [name, value] : values) {
        all.emplace_back(name, text::plain_line(value));
        args.emplace_back(plain(all.back().second));
    }
    for (const auto& [name, line] : nested) {
        all.emplace_back(name, line.text(lang));
        args.emplace_back(orvex::as_given(all.back().second));
    }
    return cut_shown(fill_in_language(lang, manager_text(lang, key), all, std::move(args)));
}

}  // namespace orvex
