#include "tests/ui/tabs/translation_check.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include "core/i18n/source_text.h"

#include "core/i18n/i18n.h"
#include "ui/window_translator.h"

namespace orvex::test {

namespace {

// The properties under which the text path keeps a widget's sources.
constexpr const char* TEXT_PROPS[] = {I18N_TEXT_PROP,         "_orvex_i18n_title",  "_orvex_i18n_ph",
                                      "_orvex_i18n_tt",       "_orvex_i18n_prefix", "_orvex_i18n_suffix",
                                      "_orvex_i18n_tab"};

// A word of two letters or more: a lone unit letter ("45 m") is no word.
bool has_word(const QString& s) {
    int run = 0;
    for (const QChar c : s) {
        run = c.isLetter() ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

void add(QStringList& out, const QString& s) {
    if (!s.isEmpty() && has_word(s) && !out.contains(s)) out.append(s);
}

// A kept text's template and those of its translated arguments; plain
// arguments are outside text and need no entry.
void add(QStringList& out, const QVariant& v) {
    if (!v.isValid()) return;
    if (v.metaType() != QMetaType::fromType<SourceText>()) return add(out, v.toString());
    std::vector<SourceText> stack{v.value<SourceText>()};
    while (!stack.empty()) {
        const SourceText t = stack.back();
        stack.pop_back();
        add(out, t.source());
        for (const SourceText::Arg& a : t.args())
            if (!a.is_plain()) stack.push_back(a.nested());
    }
}

void collect(QObject* o, QStringList& out) {
    for (const char* p : TEXT_PROPS) add(out, o->property(p));
    if (auto* t = qobject_cast<QTableWidget*>(o)) {
        for (int c = 0; c < t->columnCount(); ++c)
            if (const QTableWidgetItem* h = t->horizontalHeaderItem(c)) add(out, h->data(I18N_CELL_ROLE));
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (const QTableWidgetItem* item = t->item(r, c)) {
                    add(out, item->data(I18N_CELL_ROLE));
                    add(out, item->data(I18N_CELL_TIP_ROLE));
                }
    } else if (auto* cb = qobject_cast<QComboBox*>(o)) {
        for (int i = 0; i < cb->count(); ++i) add(out, cb->itemData(i, I18N_CELL_ROLE));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
        if (const QTreeWidgetItem* h = tree->headerItem())
            for (int c = 0; c < h->columnCount(); ++c) add(out, h->data(c, I18N_CELL_ROLE));
    }
}

}  // namespace

QStringList translatable_sources(QWidget* root) {
    QStringList out;
    if (!root) return out;
    const QString was = get_language();
    // An English pass makes the translator capture every source; the
    // Turkish pass after it puts the tree back.
    apply_language(root, QStringLiteral("en"));
    collect(root, out);
    for (QObject* o : root->findChildren<QObject*>()) collect(o, out);
    apply_language(root, QStringLiteral("tr"));
    set_language_code(was);
    return out;
}

// Unit symbols and the game's currency, which every language writes alike.
bool written_alike(const QString& s) {
    static const QStringList alike{QStringLiteral("ms"), QStringLiteral("Gold"), QStringLiteral("SP"),
                                   QStringLiteral("HP"), QStringLiteral("MP")};
    return alike.contains(s.trimmed());
}

QStringList untranslated_sources(QWidget* root, const QStringList& allowed) {
    static const QStringList langs{QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("vi"),
                                   QStringLiteral("es")};
    QStringList missing;
    for (const QString& s : translatable_sources(root)) {
        if (allowed.contains(s) || written_alike(s)) continue;
        QStringList misses;
        for (const QString& lang : langs)
            if (!has_row(SourceText(s), lang) && orvex::tr(s, lang) == s) misses.append(lang);
        if (!misses.isEmpty()) missing.append(s + QStringLiteral(" [") + misses.join(QStringLiteral(", ")) + u']');
    }
    return missing;
}

}  // namespace orvex::test
