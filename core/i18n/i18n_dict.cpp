#include "core/i18n/i18n_dict.h"

#include <QFile>

// The table data lives in core/i18n/i18n_data/*.tsv, compiled in as a Qt
// resource. Resources of a static library must be registered explicitly,
// from the global namespace.
static void init_i18n_dict_resource() { Q_INIT_RESOURCE(i18n_dict); }

namespace orvex {

namespace {

QByteArray read_resource(const char* name) {
    static const bool registered = (init_i18n_dict_resource(), true);
    (void)registered;
    QFile f(QStringLiteral(":/orvex/i18n/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace

TranslationTable TranslationTable::from_tsv(const QByteArray& utf8) {
    TranslationTable t;
    const QString text = QString::fromUtf8(utf8);
    const auto lines = QStringView(text).split(u'\n', Qt::SkipEmptyParts);
    t.keys_.reserve(lines.size());
    t.rows_.reserve(lines.size());
    for (QStringView line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        const auto fields = line.split(u'\t');
        if (fields.size() != 5) continue;
        const QString key = fields[0].toString();
        if (key.isEmpty() || t.index_.contains(key)) continue;
        t.index_.insert(key, t.keys_.size());
        t.keys_.append(key);
        t.rows_.append({fields[1].toString(), fields[2].toString(), fields[3].toString(), fields[4].toString()});
    }
    return t;
}

const Translations* TranslationTable::find(const QString& key) const {
    const auto it = index_.constFind(key);
    return it == index_.cend() ? nullptr : &rows_.at(*it);
}

const TranslationTable& EXACT_DICT() {
    static const TranslationTable table = TranslationTable::from_tsv(read_resource("exact.tsv"));
    return table;
}

const TranslationTable& PHRASE_DICT() {
    static const TranslationTable table = TranslationTable::from_tsv(read_resource("phrase.tsv"));
    return table;
}

}  // namespace orvex
