#include "tests/ui/tabs/translation_check.h"

#include <QTableWidget>
#include <QWidget>

#include "core/i18n/i18n.h"
#include "ui/window_translator.h"

namespace orvex::test {

namespace {

// The properties under which the translator keeps a widget's sources.
constexpr const char* TEXT_PROPS[] = {I18N_TEXT_PROP, "_orvex_i18n_title", "_orvex_i18n_ph", "_orvex_i18n_tt"};
constexpr const char* LIST_PROPS[] = {"_orvex_i18n_tabs", "_orvex_i18n_combo", "_orvex_i18n_headers"};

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

void collect(QObject* o, QStringList& out) {
    for (const char* p : TEXT_PROPS) add(out, o->property(p).toString());
    for (const char* p : LIST_PROPS)
        for (const QString& s : o->property(p).toStringList()) add(out, s);
    if (auto* t = qobject_cast<QTableWidget*>(o)) {
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (const QTableWidgetItem* item = t->item(r, c)) add(out, item->data(I18N_CELL_ROLE).toString());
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

QStringList untranslated_sources(QWidget* root, const QStringList& allowed) {
    static const QStringList langs{QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("vi"),
                                   QStringLiteral("es")};
    QStringList missing;
    for (const QString& s : translatable_sources(root)) {
        if (allowed.contains(s)) continue;
        QStringList misses;
        for (const QString& lang : langs)
            if (orvex::tr(s, lang) == s) misses.append(lang);
        if (!misses.isEmpty()) missing.append(s + QStringLiteral(" [") + misses.join(QStringLiteral(", ")) + u']');
    }
    return missing;
}

}  // namespace orvex::test
