/*
 * Walks a widget tree and pairs each source text the window translator has stored on it with the
 * text now on screen. kept_texts does the gathering through Collector, and the two checks build on
 * it. stale_texts renders each source and compares it with what is shown, and only reads the tree.
 * translatable_sources switches the tree's language to make the translator store its sources, then
 * flattens them into distinct templates, which untranslated_sources looks up in four languages.
 * Those two therefore change the texts on screen and leave them in Turkish.
 */
#include "tests/ui/tabs/translation_check.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include "core/i18n/i18n.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

namespace orvex::test {

namespace {

// Where the text path keeps a widget's sources (ui/window_translator.cpp).
constexpr const char* TIP_PROP = "_orvex_i18n_tt";
constexpr const char* PH_PROP = "_orvex_i18n_ph";
constexpr const char* PREFIX_PROP = "_orvex_i18n_prefix";
constexpr const char* SUFFIX_PROP = "_orvex_i18n_suffix";
constexpr const char* TAB_PROP = "_orvex_i18n_tab";
constexpr const char* TITLE_PROP = "_orvex_i18n_title";
constexpr const char* RICH_TIP_PROP = "_orvex_i18n_tt_rich";
// Table, tree and list items are not QObjects and have no dynamic properties, so their tip's
// source sits in a data role instead.
constexpr int ITEM_TIP_ROLE = I18N_CELL_TIP_ROLE;

// A source is stored either as a SourceText, with its arguments, or as a plain string. Testing the
// exact meta type first keeps the arguments, which toString() could not carry over.
SourceText to_source(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<SourceText>()) return v.value<SourceText>();
    return SourceText(v.toString());
}

// A label's text as written: the light look may show its conversion.
QString dark_text(const QObject* o, const QString& current) {
    // The stored original counts only while the label still shows the converted text. If the label
    // was given a new text since, the two differ and the current text is the right one to report.
    const QVariant applied = o->property(APPLIED_HTML_PROPERTY);
    if (applied.isValid() && current == applied.toString()) return o->property(ORIG_HTML_PROPERTY).toString();
    return current;
}

// Takes one object at a time. object() builds the path and sends widgets through widget(), which
// passes properties to prop() and item data to item(); these two append the entries.
class Collector {
public:
    explicit Collector(std::vector<KeptText>& out) : out_(out) {}

    void object(QObject* o) {
        const QString path = object_path(o);
        if (auto* w = qobject_cast<QWidget*>(o)) widget(w, path);
        if (auto* a = qobject_cast<QAction*>(o)) {
            // An action shows a lone ampersand doubled (a menu entry, no mnemonic).
            prop(o, path, I18N_TEXT_PROP, "text", a->text(), true);
            // QAction::toolTip() falls back to the action's text when no tip was set. Such an
            // action adds no entry here unless a tip source was stored, since prop() goes by the
            // property.
            prop(o, path, TIP_PROP, "tooltip", a->toolTip(), false);
        }
    }

private:
    void prop(const QObject* o, const QString& path, const char* name, const char* role, const QString& shown,
              bool escaped) {
        // An invalid value means the property was never set, so the translator keeps nothing for
        // this role. A stored but empty source is still recorded, unlike in item().
        const QVariant v = o->property(name);
        if (!v.isValid()) return;
        out_.push_back({path + QStringLiteral(" [") + QLatin1String(role) + u']', to_source(v), shown, escaped});
    }
    void item(const QString& where, const QVariant& v, const QString& shown) {
        if (!v.isValid() || v.isNull()) return;
        const SourceText s = to_source(v);
        if (!s.is_empty()) out_.push_back({where, s, shown, false});
    }

    void widget(QWidget* w, const QString& path) {
        // The last argument is true where the widget shows a literal ampersand doubled, because a
        // single one would mark a mnemonic. stale_texts then doubles it in the render too.
        if (auto* l = qobject_cast<QLabel*>(w)) prop(w, path, I18N_TEXT_PROP, "text", dark_text(l, l->text()), false);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) prop(w, path, I18N_TEXT_PROP, "text", b->text(), true);
        else if (auto* m = qobject_cast<QMenu*>(w)) prop(w, path, I18N_TEXT_PROP, "text", m->title(), false);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) prop(w, path, I18N_TEXT_PROP, "text", g->title(), true);
        else if (auto* bar = qobject_cast<QProgressBar*>(w)) prop(w, path, I18N_TEXT_PROP, "text", bar->format(), false);
        if (w->isWindow()) prop(w, path, TITLE_PROP, "title", w->windowTitle(), false);
        // A rich tip is taken as it stands and never rewritten.
        if (!w->property(RICH_TIP_PROP).toBool()) prop(w, path, TIP_PROP, "tooltip", w->toolTip(), false);

        if (auto* e = qobject_cast<QLineEdit*>(w)) prop(w, path, PH_PROP, "placeholder", e->placeholderText(), false);
        else if (auto* te = qobject_cast<QTextEdit*>(w)) prop(w, path, PH_PROP, "placeholder", te->placeholderText(), false);
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
            prop(w, path, PH_PROP, "placeholder", pe->placeholderText(), false);
        // QSpinBox and QDoubleSpinBox share a base class but neither derives from the other, and
        // that base has no prefix or suffix, so each needs its own cast.
        if (auto* i = qobject_cast<QSpinBox*>(w)) {
            prop(w, path, PREFIX_PROP, "prefix", i->prefix(), false);
            prop(w, path, SUFFIX_PROP, "suffix", i->suffix(), false);
        } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
            prop(w, path, PREFIX_PROP, "prefix", d->prefix(), false);
            prop(w, path, SUFFIX_PROP, "suffix", d->suffix(), false);
        }
        // A tab's title is kept on its page.
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                // QTabWidget holds its pages in an inner QStackedWidget, so a page's grandparent
                // is the tab widget. indexOf gives -1 for a widget that is not one of its pages.
                const int i = tabs->indexOf(w);
                if (i >= 0) prop(w, path, TAB_PROP, "tab", tabs->tabText(i), true);
            }

        if (auto* cb = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < cb->count(); ++i)
                item(path + QStringLiteral(" [item %1]").arg(i), cb->itemData(i, I18N_CELL_ROLE), cb->itemText(i));
        } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
            const auto cell = [&](const QTableWidgetItem* it, const QString& where) {
                // A table returns null for a cell or header that was never given an item.
                if (!it) return;
                item(path + QStringLiteral(" [") + where + u']', it->data(I18N_CELL_ROLE), it->text());
                item(path + QStringLiteral(" [") + where + QStringLiteral(" tip]"), it->data(ITEM_TIP_ROLE), it->toolTip());
            };
            for (int c = 0; c < t->columnCount(); ++c) cell(t->horizontalHeaderItem(c), QStringLiteral("header %1").arg(c));
            for (int r = 0; r < t->rowCount(); ++r) cell(t->verticalHeaderItem(r), QStringLiteral("row header %1").arg(r));
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c) cell(t->item(r, c), QStringLiteral("cell %1,%2").arg(r).arg(c));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            const auto row = [&](const QTreeWidgetItem* it, const QString& where) {
                for (int c = 0; c < it->columnCount(); ++c) {
                    // The bracket is left open so that text and tip can share the prefix: "[item 3
                    // col 1]" for the text, "[item 3 col 1 tip]" for its tip.
                    const QString at = path + QStringLiteral(" [") + where + QStringLiteral(" col %1").arg(c);
                    item(at + u']', it->data(c, I18N_CELL_ROLE), it->text(c));
                    item(at + QStringLiteral(" tip]"), it->data(c, ITEM_TIP_ROLE), it->toolTip(c));
                }
            };
            // The iterator below does not visit the header item, so it is read on its own.
            if (const QTreeWidgetItem* h = tree->headerItem()) row(h, QStringLiteral("header"));
            // Counts rows across all levels in the iterator's order, parent before children, so
            // "item 4" may be a nested row and not the fifth top-level one.
            int n = 0;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) row(*it, QStringLiteral("item %1").arg(n++));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem* it = list->item(i);
                const QString at = path + QStringLiteral(" [item %1").arg(i);
                item(at + u']', it->data(I18N_CELL_ROLE), it->text());
                item(at + QStringLiteral(" tip]"), it->data(ITEM_TIP_ROLE), it->toolTip());
            }
        }
    }

    // Borrowed from the caller, so the vector must outlive the collector.
    std::vector<KeptText>& out_;
};

// Keeps the order of first sight and drops repeats, so a text shared by a label and a button is
// listed once.
void add(QStringList& out, const QString& s) {
    if (!s.isEmpty() && has_word(s) && !out.contains(s)) out.append(s);
}

// A kept text's template and those of its translated arguments; plain
// arguments are outside text and need no entry.
void add(QStringList& out, const SourceText& text) {
    // An explicit stack replaces recursion for arguments that have arguments of their own. The
    // outer template is added first, then its nested arguments from the last to the first: with A
    // and B as arguments the order is template, B, A.
    std::vector<SourceText> stack{text};
    while (!stack.empty()) {
        const SourceText t = stack.back();
        stack.pop_back();
        add(out, t.source());
        for (const SourceText::Arg& a : t.args())
            if (!a.is_plain()) stack.push_back(a.nested());
    }
}

}  // namespace

bool written_alike(const QString& text) {
    // The match is case-sensitive but ignores outer spaces, so a spin-box suffix " ms" passes.
    // These entries have two letters or more and would otherwise count as words in has_word.
    static const QStringList alike{QStringLiteral("ms"), QStringLiteral("Gold"), QStringLiteral("SP"),
                                   QStringLiteral("HP"), QStringLiteral("MP")};
    return alike.contains(text.trimmed());
}

bool has_word(const QString& text) {
    // Length of the current run of letters; anything else resets it. "45 m" reaches only 1 and is
    // no word, while "5 ms" reaches 2 at the "s" and is one.
    int run = 0;
    for (const QChar c : text) {
        run = c.isLetter() ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

std::vector<KeptText> kept_texts(QWidget* root) {
    std::vector<KeptText> out;
    if (!root) return out;
    Collector c(out);
    c.object(root);
    // findChildren goes through all levels but leaves out the root itself, hence the separate call
    // before it.
    for (QObject* o : root->findChildren<QObject*>()) c.object(o);
    return out;
}

QStringList stale_texts(QWidget* root, const QString& lang) {
    QStringList out;
    for (const KeptText& k : kept_texts(root)) {
        // The source is rendered afresh and put in the form the widget shows, so "A & B" on a
        // button is compared as "A && B". Without that step a correct button would be reported.
        const QString want = k.escaped ? _escape_qt_amp(render(k.source, lang)) : render(k.source, lang);
        if (k.shown != want) out << k.where + QStringLiteral(": ") + k.shown + QStringLiteral(" ≠ ") + want;
    }
    return out;
}

QStringList translatable_sources(QWidget* root) {
    QStringList out;
    if (!root) return out;
    // Must be read before the first apply_language, as it is what the end of the function
    // restores.
    const QString was = get_language();
    // An English pass makes the translator capture every construction text
    // not yet kept; the Turkish pass after it puts the tree back.
    apply_language(root, QStringLiteral("en"));
    for (const KeptText& k : kept_texts(root)) add(out, k.source);
    apply_language(root, QStringLiteral("tr"));
    // Restores the language code but does not re-text the tree. If the code was "en", widgets
    // still show Turkish, and a stale_texts call for the current language would report them until
    // apply_language runs again.
    set_language_code(was);
    return out;
}

QStringList untranslated_sources(QWidget* root, const QStringList& allowed) {
    static const QStringList langs{QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("vi"),
                                   QStringLiteral("es")};
    QStringList missing;
    for (const QString& s : translatable_sources(root)) {
        // Allowed names must match the whole source exactly, spaces included, whereas
        // written_alike trims first.
        if (allowed.contains(s) || written_alike(s)) continue;
        // A language misses the text only if it has no row for it and tr() also returns it
        // unchanged. An entry whose translation equals the Turkish is thus not reported.
        QStringList misses;
        for (const QString& lang : langs)
            if (!has_row(SourceText(s), lang) && orvex::tr(s, lang) == s) misses.append(lang);
        if (!misses.isEmpty()) missing.append(s + QStringLiteral(" [") + misses.join(QStringLiteral(", ")) + u']');
    }
    return missing;
}

}  // namespace orvex::test
