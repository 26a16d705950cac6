#include "manager/manager_texts.h"

#include <QFile>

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

template <class Values>
QString fill_named(const QString& text, const Values& values) {
    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close > i) {
                const QStringView name = QStringView(text).mid(i + 1, close - i - 1);
                bool done = false;
                for (const auto& [k, v] : values) {
                    if (names(name, k)) {
                        out += v;
                        done = true;
                        break;
                    }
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

}  // namespace

QString fill_placeholders(const QString& text, std::initializer_list<std::pair<const char*, QString>> values) {
    return fill_named(text, values);
}

QString fill_placeholders(const QString& text, const std::vector<std::pair<QString, QString>>& values) {
    return fill_named(text, values);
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
    // process id, a name in Latin letters): one left-to-right isolate, as
    // the bot's lines show theirs. The table's own text is the program's.
    const bool rtl = is_right_to_left(lang);
    std::vector<std::pair<QString, QString>> all;
    all.reserve(values.size() + nested.size());
    for (const auto& [name, value] : values) {
        const QString plain = text::plain_line(value);
        all.emplace_back(name, rtl && !plain.isEmpty() ? QChar(0x2066) + plain + QChar(0x2069) : plain);
    }
    for (const auto& [name, line] : nested) all.emplace_back(name, line.text(lang));
    return cut_shown(fill_placeholders(manager_text(lang, key), all));
}

}  // namespace orvex
