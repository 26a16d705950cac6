#include "tests/ui/page_walk.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "core/client/log_line.h"
#include "core/i18n/i18n.h"
#include "core/i18n/i18n_dict.h"
#include "core/i18n/source_text.h"
#include "core/game_data/game_data_manager.h"
#include "tests/test_support.h"
#include "tests/ui/layout_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/main_window.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/tabs/chat/chat_tab.h"
#include "ui/kept_lines_view.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

namespace orvex::test {

namespace {

// Console lines a look reads, from the end: what a person scrolls through.
constexpr int CONSOLE_LINES = 300;
// Cells and items a look reads of one view: those a person sees first.
constexpr int SHOWN_ROWS = 40;

bool outside_widget(const QWidget* w) { return w->property(NO_I18N_PROP).toBool(); }

// The plain arguments of a kept text, nested ones too.
void plain_args(const SourceText& text, QStringList& out) {
    for (const SourceText::Arg& a : text.args()) {
        if (a.is_plain()) {
            if (!a.plain_text().isEmpty()) out << a.plain_text();
        } else {
            plain_args(a.nested(), out);
        }
    }
}

SourceText source_of(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<SourceText>()) return v.value<SourceText>();
    return SourceText(v.toString());
}

class Looker {
public:
    explicit Looker(Look& look) : look_(look) {}

    void widget(QWidget* w) {
        if (!w->isVisible()) return;
        const QString path = object_path(w);
        const bool outside = outside_widget(w);
        const auto put = [&](const char* role, const QString& text, const QVariant& kept = {}) {
            if (text.trimmed().isEmpty()) return;
            const QString where = path + QStringLiteral(" [") + QLatin1String(role) + u']';
            if (outside) {
                look_.outside << text;
                return;
            }
            ours(where, text, kept);
        };
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QVariant applied = l->property(APPLIED_HTML_PROPERTY);
            const QString shown = applied.isValid() && l->text() == applied.toString()
                                      ? l->property(ORIG_HTML_PROPERTY).toString()
                                      : l->text();
            put("text", shown, l->property(I18N_TEXT_PROP));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            put("text", b->text(), b->property(I18N_TEXT_PROP));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            put("text", g->title(), g->property(I18N_TEXT_PROP));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QWidget* page = tabs->widget(i);
                const QString where = path + QStringLiteral(" [tab %1]").arg(i);
                look_.texts[where] = tabs->tabText(i);
                look_.kept[where] = page && page->property("_orvex_i18n_tab").isValid();
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            placeholder(path, e->placeholderText(), e->property("_orvex_i18n_ph"));
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
            placeholder(path, pe->placeholderText(), pe->property("_orvex_i18n_ph"));
        } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
            placeholder(path, te->placeholderText(), te->property("_orvex_i18n_ph"));
            if (te->isReadOnly()) rich_text(path, outside, te);
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            items(path, outside, cb->count(), [cb](int i) {
                return std::pair{cb->itemText(i), cb->itemData(i, I18N_CELL_ROLE)};
            });
        } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
            table(path, outside, t);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            if (const QTreeWidgetItem* h = tree->headerItem())
                for (int c = 0; c < h->columnCount(); ++c)
                    item(path + QStringLiteral(" [header %1]").arg(c), false, h->text(c), h->data(c, I18N_CELL_ROLE));
            for (int i = 0; i < std::min(tree->topLevelItemCount(), SHOWN_ROWS); ++i) {
                const QTreeWidgetItem* it = tree->topLevelItem(i);
                for (int c = 0; c < it->columnCount(); ++c)
                    item(path + QStringLiteral(" [item %1 col %2]").arg(i).arg(c), outside, it->text(c),
                         it->data(c, I18N_CELL_ROLE));
            }
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            items(path, outside, std::min(list->count(), SHOWN_ROWS), [list](int i) {
                return std::pair{list->item(i)->text(), list->item(i)->data(I18N_CELL_ROLE)};
            });
        } else if (auto* i = qobject_cast<QSpinBox*>(w)) {
            put("prefix", i->prefix(), i->property("_orvex_i18n_prefix"));
            put("suffix", i->suffix(), i->property("_orvex_i18n_suffix"));
        } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
            put("prefix", d->prefix(), d->property("_orvex_i18n_prefix"));
            put("suffix", d->suffix(), d->property("_orvex_i18n_suffix"));
        } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
            if (bar->isTextVisible()) put("text", bar->text(), bar->property(I18N_TEXT_PROP));
        } else if (auto* menu = qobject_cast<QMenu*>(w)) {
            menu_actions(menu);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !qobject_cast<QHeaderView*>(w)) {
            item_view(path, outside, view);
        }
        // A rich tip (an item's card) is read as a person reads it: its
        // words, without the markup.
        if (!w->property("_orvex_i18n_tt_rich").toBool()) {
            put("tooltip", w->toolTip(), w->property("_orvex_i18n_tt"));
        } else if (!w->toolTip().trimmed().isEmpty()) {
            QTextDocument tip;
            tip.setHtml(w->toolTip());
            put("tooltip", tip.toPlainText(), w->property("_orvex_i18n_tt"));
        }
    }

    void menu_actions(const QWidget* owner) {
        for (QAction* a : owner->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->property(NO_I18N_PROP).toBool()) continue;
            const QString where = object_path(owner) + QStringLiteral(" [action ") + a->objectName() + u' ' +
                                  QString::number(owner->actions().indexOf(a)) + u']';
            if (a->text().trimmed().isEmpty()) continue;
            look_.texts[where] = a->text();
            const SourceText s = source_of(a->property(I18N_TEXT_PROP));
            const SourceText m = a->menu() ? source_of(a->menu()->property(I18N_TEXT_PROP)) : SourceText();
            look_.kept[where] = !s.is_empty() || !m.is_empty();
            plain_args(s, look_.outside);
            if (QMenu* sub = a->menu()) menu_actions(sub);
        }
    }

private:
    // An editor's placeholder is ours even where the editor shows only
    // outside text (the user's script, a server's notice).
    void placeholder(const QString& path, const QString& text, const QVariant& kept) {
        if (!text.trimmed().isEmpty()) ours(path + QStringLiteral(" [placeholder]"), text, kept);
    }
    // A text of the program's own at `where`, kept or not.
    void ours(const QString& where, const QString& text, const QVariant& kept) {
        look_.texts[where] = text;
        const SourceText s = source_of(kept);
        look_.kept[where] = !s.is_empty();
        if (!s.is_empty()) {
            look_.sources[where] = s;
            plain_args(s, look_.outside);
        }
    }
    // A view over a model of its page's own (the item widgets are read
    // above): the cells a person sees first, with the captions its
    // row-action delegates paint.
    void item_view(const QString& path, bool outside, QAbstractItemView* view) {
        const QAbstractItemModel* m = view->model();
        if (!m) return;
        const bool cells_outside = outside || view->property(NO_I18N_CELLS_PROP).toBool();
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString head = m->headerData(c, Qt::Horizontal).toString();
            item(path + QStringLiteral(" [header %1]").arg(c), false, head, m->headerData(c, Qt::Horizontal, I18N_CELL_ROLE));
        }
        for (int r = 0; r < std::min(m->rowCount(), SHOWN_ROWS); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex ix = m->index(r, c);
                const QString where = path + QStringLiteral(" [cell %1,%2]").arg(r).arg(c);
                if (auto* d = qobject_cast<RowActionDelegate*>(view->itemDelegateForColumn(c))) {
                    for (int b = 0; b < d->buttons_in(ix); ++b)
                        item(where + QStringLiteral(" button %1").arg(b), outside, d->caption(ix, b), {});
                    continue;
                }
                const QVariant kept = ix.data(I18N_CELL_ROLE);
                const QString text = ix.data(Qt::DisplayRole).toString();
                if (cells_outside && !kept.isValid()) server_cell(where, text);
                else item(where, outside, text, kept);
            }
    }
    // A read-only rich text (a card a page builds): each block a person
    // reads. What is left of a block once the kept texts it shows (their
    // renders, line by line) and their plain arguments are taken out is
    // written past the text path when it holds a word.
    void rich_text(const QString& path, bool outside, const QTextEdit* te) {
        std::vector<SourceText> kept;
        for (const QVariant& v : te->property(RICH_TEXTS_PROP).toList()) kept.push_back(source_of(v));
        QStringList pieces;
        for (const SourceText& k : kept) {
            plain_args(k, look_.outside);
            QTextDocument shown;
            if (is_markup(k)) shown.setHtml(render(k));
            else shown.setPlainText(render(k));
            pieces << shown.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}\\x{2029}]")));
        }
        QStringList aside = pieces + look_.outside;
        std::sort(aside.begin(), aside.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        int n = 0;
        for (QTextBlock b = te->document()->begin(); b.isValid() && n < CONSOLE_LINES; b = b.next(), ++n) {
            const QString text = b.text();
            if (text.trimmed().isEmpty()) continue;
            if (outside) {
                look_.outside << text;
                continue;
            }
            const QString where = path + QStringLiteral(" [block %1]").arg(b.blockNumber());
            look_.texts[where] = text;
            QString left = QString(text).replace(QChar(0x2028), u'\n');
            for (const QString& a : aside)
                if (!a.trimmed().isEmpty()) left.remove(a);
            look_.kept[where] = !has_word(left);
            if (has_word(left)) look_.rich_untracked[where] = text;
        }
    }
    void server_cell(const QString& where, const QString& text) {
        if (!text.trimmed().isEmpty()) look_.server_cells[where] = text;
    }
    template <class At>
    void items(const QString& path, bool outside, int count, At at) {
        for (int i = 0; i < count; ++i) {
            const auto [text, kept] = at(i);
            item(path + QStringLiteral(" [item %1]").arg(i), outside, text, kept);
        }
    }
    void item(const QString& where, bool outside, const QString& text, const QVariant& kept) {
        if (text.trimmed().isEmpty()) return;
        const SourceText s = source_of(kept);
        if (outside) {
            look_.outside << text;
            return;
        }
        look_.texts[where] = text;
        look_.kept[where] = !s.is_empty();
        if (!s.is_empty()) look_.sources[where] = s;
        plain_args(s, look_.outside);
    }
    void table(const QString& path, bool outside, QTableWidget* t) {
        for (int c = 0; c < t->columnCount(); ++c)
            if (const QTableWidgetItem* h = t->horizontalHeaderItem(c))
                item(path + QStringLiteral(" [header %1]").arg(c), false, h->text(), h->data(I18N_CELL_ROLE));
        // Cells of a table marked as the server's, and cells no source
        // stands behind there, are outside text.
        const bool cells_outside = outside || t->property(NO_I18N_CELLS_PROP).toBool();
        for (int r = 0; r < std::min(t->rowCount(), SHOWN_ROWS); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (const QTableWidgetItem* it = t->item(r, c)) {
                    const QString where = path + QStringLiteral(" [cell %1,%2]").arg(r).arg(c);
                    if (!outside && cells_outside && !it->data(I18N_CELL_ROLE).isValid()) server_cell(where, it->text());
                    else item(where, outside, it->text(), it->data(I18N_CELL_ROLE));
                }
    }

    Look& look_;
};

// The tr icon prefix and count suffix rules, to find the dictionary text
// inside a shown one ("🎯 Odak", "Parti (2/8)").
QStringList cores_of(const QString& text) {
    static const QRegularExpression icon(
        QStringLiteral(u"^(?:[^\\w\\s<>+\\-()]|\\x{2139}|\\x{FE0F}|\\x{200D})+\\s+(.+)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression count(QStringLiteral(u"^(.+?)\\s*\\(\\d+(?:/\\d+)?\\)$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QStringList out{text.trimmed()};
    const QRegularExpressionMatch m = icon.match(text.trimmed());
    if (m.hasMatch()) out << m.captured(1).trimmed();
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        const QRegularExpressionMatch c = count.match(out[i]);
        if (c.hasMatch()) out << c.captured(1).trimmed();
    }
    return out;
}

// Each translation of the dictionary to the keys and columns it stands in.
const QHash<QString, std::vector<std::pair<qsizetype, int>>>& translations_index() {
    static const auto index = [] {
        QHash<QString, std::vector<std::pair<qsizetype, int>>> out;
        const TranslationTable& dict = EXACT_DICT();
        for (qsizetype i = 0; i < dict.size(); ++i)
            for (int col = 0; col < 4; ++col) out[dict.row_at(i)[std::size_t(col)]].push_back({i, col});
        return out;
    }();
    return index;
}

// Rule 3 for one text: the reason it is of another language, or empty.
QString other_language(const QString& text, const QString& lang) {
    const TranslationTable& dict = EXACT_DICT();
    const int col = _LANG_IDX(lang);
    for (const QString& core : cores_of(text)) {
        if (!has_word(core) || written_alike(core)) continue;
        std::vector<qsizetype> keys;
        bool fits = false;
        if (const Translations* row = dict.find(core)) {
            keys.push_back(dict.keys().indexOf(core));
            fits = fits || col < 0 || (*row)[std::size_t(col)] == core;
        }
        const auto& index = translations_index();
        if (const auto it = index.find(core); it != index.end())
            for (const auto& [k, c] : *it) {
                keys.push_back(k);
                fits = fits || (col < 0 ? dict.key_at(k) == core : dict.row_at(k)[std::size_t(col)] == core);
            }
        if (!keys.empty() && !fits)
            return QStringLiteral("the text of another language; here: ") +
                   (col < 0 ? dict.key_at(keys.front()) : dict.row_at(keys.front())[std::size_t(col)]);
    }
    return {};
}

// The keys of the data no person should read as words: the data's kinds
// of item ("petConsumable", "magicstone") and the races ("chinese"), less
// those the dictionary writes as words of some language ("weapon").
const QSet<QString>& raw_keys() {
    static const QSet<QString> keys = [] {
        QSet<QString> out{QStringLiteral("chinese"), QStringLiteral("european")};
        for (const boost::json::object& item : GAME_DATA().search_items())
            if (const boost::json::value* t = item.if_contains("type"); t && t->is_string())
                out.insert(QString::fromUtf8(t->get_string().data(), qsizetype(t->get_string().size())));
        static const QRegularExpression gaps(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption);
        const TranslationTable& dict = EXACT_DICT();
        for (qsizetype i = 0; i < dict.size() && !out.isEmpty(); ++i) {
            QStringList cells{dict.key_at(i)};
            for (int col = 0; col < 4; ++col) cells << dict.row_at(i)[std::size_t(col)];
            for (const QString& c : cells)
                for (const QString& word : c.split(gaps, Qt::SkipEmptyParts)) out.remove(word);
        }
        return out;
    }();
    return keys;
}

// Rule 3 for raw keys: the first key of the data `text` shows as a word.
QString raw_key_in(const QString& text) {
    static const QRegularExpression gaps(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption);
    for (const QString& word : text.split(gaps, Qt::SkipEmptyParts))
        if (raw_keys().contains(word)) return word;
    return {};
}

// Rule 4: the text with the outside content taken out. Each piece taken
// out leaves a one-letter word in its place, so that what stood beside it
// does not read as a text of its own: the data's "Weapon Elixir", its
// "Weapon" a name shown elsewhere, is no "Elixir" of ours.
QString without_outside(QString text, const QStringList& outside_longest_first) {
    for (const QString& o : outside_longest_first)
        if (!o.isEmpty()) text.replace(o, QStringLiteral("X"));
    return text;
}

bool has_turkish_letter(const QString& text) {
    static const QString letters = QStringLiteral("ıİğĞşŞ");
    return std::any_of(text.begin(), text.end(), [](QChar c) { return letters.contains(c); });
}

// The pop-ups and dialogs a person sees beside `w`.
QList<QWidget*> open_popups(const QWidget* w) {
    QList<QWidget*> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w && top->isVisible() && (top->isWindow())) out << top;
    return out;
}

}  // namespace

void bring_forward(QWidget* widget) {
    for (QWidget* p = widget; p && p->parentWidget(); p = p->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) stack->setCurrentWidget(p);
}

void look_at(QWidget* root, Look& look) {
    if (!root) return;
    Looker looker(look);
    looker.widget(root);
    for (QWidget* w : root->findChildren<QWidget*>()) looker.widget(w);
}

void look_at_window(OrvexMainWindow& w, Look& look) {
    drain();
    look_at(&w, look);
    Looker(look).menu_actions(w.menuBar());
    if (w.status_bar && !w.status_bar->currentMessage().isEmpty())
        look.texts[QStringLiteral("status bar [message]")] = w.status_bar->currentMessage();
    if (w.log_console) {
        const QTextDocument* doc = w.log_console->document();
        int n = 0;
        for (QTextBlock b = doc->lastBlock(); b.isValid() && n < CONSOLE_LINES; b = b.previous(), ++n)
            if (!b.text().trimmed().isEmpty()) look.texts[QStringLiteral("console [line %1]").arg(b.blockNumber())] = b.text();
        // What the lines carry from outside, and their templates for rule 2.
        const std::deque<LogLine>& kept = w.console_lines_.lines();
        const qsizetype first = std::max<qsizetype>(0, qsizetype(kept.size()) - CONSOLE_LINES);
        for (qsizetype i = first; i < qsizetype(kept.size()); ++i) {
            plain_args(kept[std::size_t(i)].text, look.outside);
            look.kept_lines[QStringLiteral("console [kept %1]").arg(i)] = kept[std::size_t(i)].text;
        }
    }
    if (TacticalMapWidget* map = w.map_widget(); map && map->isVisible()) {
        (void)map->grab();  // one frame, painted now
        int i = 0;
        for (const QString& t : map->painted_texts()) look.texts[QStringLiteral("map [painted %1]").arg(i++)] = t;
    }
    // The chat's lines, whatever page is shown: a person reads them there.
    look_at_chat(w.page_chat, look);
    for (QWidget* popup : open_popups(&w)) look_at(popup, look);
}

namespace {

// Each tab of each tab widget below `root` in turn (made current where it
// stands), then each tab put back.
void visit_tabs(QWidget* root, const QString& where, const std::function<void(const QString& where)>& at_each) {
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        bring_forward(tabs);
        const int was = tabs->currentIndex();
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            drain();
            at_each(where + u'/' + tabs->objectName() + QStringLiteral(" [tab %1]").arg(t));
        }
        tabs->setCurrentIndex(was);
    }
}

}  // namespace

void visit_pages(OrvexMainWindow& w, const std::function<void(const QString& where)>& at_each, bool sub_pages) {
    QWidget* start = w.stacked_pages->currentWidget();
    for (int i = 0; i < w.stacked_pages->count(); ++i) {
        QWidget* page = w.stacked_pages->widget(i);
        w.stacked_pages->setCurrentWidget(page);
        drain();
        at_each(page->objectName());
        visit_tabs(page, page->objectName(), at_each);
        if (!sub_pages) continue;
        // The page's own stacks of sub-pages (a tab widget's is its tabs').
        for (QStackedWidget* stack : page->findChildren<QStackedWidget*>()) {
            if (stack->objectName() == QLatin1String("qt_tabwidget_stackedwidget")) continue;
            const int was = stack->currentIndex();
            for (int s = 0; s < stack->count(); ++s) {
                bring_forward(stack);
                stack->setCurrentIndex(s);
                drain();
                const QString where = page->objectName() + u'/' + stack->objectName() + QStringLiteral(" [%1]").arg(s);
                at_each(where);
                visit_tabs(stack->widget(s), where, at_each);
            }
            stack->setCurrentIndex(was);
        }
    }
    w.stacked_pages->setCurrentWidget(start);
    drain();
}

Look walk_pages(OrvexMainWindow& w, const std::function<void()>& at_each) {
    Look look;
    visit_pages(w, [&](const QString&) {
        look_at_window(w, look);
        if (at_each) at_each();
    });
    return look;
}

namespace {

// Rule 8's words: each the reader's language names in its own word.
struct ForeignWord {
    QRegularExpression word;
    QStringList langs;
    const char* why;
    bool examples_aside = false;  // a field's example of what to type names the data's own items
};

const std::vector<ForeignWord>& foreign_words() {
    static const QStringList others{QStringLiteral("es"), QStringLiteral("ar"), QStringLiteral("vi")};
    static const QStringList arabic{QStringLiteral("ar")};
    static const QStringList with_turkish{QStringLiteral("tr"), QStringLiteral("es"), QStringLiteral("ar"),
                                          QStringLiteral("vi")};
    static const std::vector<ForeignWord> words = {
        {QRegularExpression(QStringLiteral("\\bGold\\b")), others, "the English Gold"},
        {QRegularExpression(QStringLiteral("\\bTaxi\\b")), arabic, "the English Taxi"},
        // The alchemy words; a name of the data's, an item's or a place's
        // ("Weapon Elixir", "Adv. Elixir", "White Tiger"), is a Latin word
        // beside another and stays as the data writes it.
        {QRegularExpression(QStringLiteral("(?<![A-Za-z.] )\\bElixir\\b")), arabic, "the English Elixir", true},
        {QRegularExpression(QStringLiteral("(?<![A-Za-z] )\\b(?:Blue|White)\\b(?! [A-Z][a-z])")), others,
         "the English Blue or White"},
        // The alchemy's materials in the reader's word, Turkish too; an
        // item's name ("Lucky Powder", "Magic Stone") and a word given in
        // brackets beside the reader's ("Piedra (Stone)") stay.
        {QRegularExpression(QStringLiteral("(?<![A-Za-z] |\\()\\b(?:Powder|Stone)\\b(?! [A-Z][a-z])")), with_turkish,
         "the English Powder or Stone"},
        // The window is mirrored: its lists stand on the right.
        {QRegularExpression(QStringLiteral("اليسار")), arabic, "the left, where the mirrored list stands right"},
    };
    return words;
}

}  // namespace

QStringList rule_failures(const Look& look, QWidget* root, const QString& lang, const QStringList& names,
                          bool with_popups) {
    QStringList out;
    QList<QWidget*> roots{root};
    if (with_popups)
        for (QWidget* p : open_popups(root)) roots << p;
    for (QWidget* r : roots) {
        // 1: kept texts show their render; 5: nothing was written past the path.
        for (const QString& s : stale_texts(r, lang)) out << QStringLiteral("rule 1: ") + s;
        for (const QString& s : untracked_texts(r)) out << QStringLiteral("rule 5: ") + s;
        // 2: every kept template has its row.
        std::vector<KeptText> kept = lang == u"tr" ? std::vector<KeptText>{} : kept_texts(r);
        if (r == root && lang != u"tr")
            for (const auto& [where, line] : look.kept_lines) kept.push_back(KeptText{where, line});
        if (lang != u"tr")
            for (const KeptText& k : kept) {
                std::vector<SourceText> stack{k.source};
                while (!stack.empty()) {
                    const SourceText t = stack.back();
                    stack.pop_back();
                    if (has_word(t.source()) && !written_alike(t.source()) && !has_row(t, lang))
                        out << QStringLiteral("rule 2: ") + k.where + QStringLiteral(": ") + t.source() +
                                   QStringLiteral(" (no row)");
                    for (const SourceText::Arg& a : t.args())
                        if (!a.is_plain()) stack.push_back(a.nested());
                }
            }
    }
    QStringList outside = look.outside + names;
    // What a table of the server's shows stands beside the other texts as
    // outside content; its own cells are checked below.
    for (const auto& [where, text] : look.server_cells) outside << text;
    std::sort(outside.begin(), outside.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    outside.removeDuplicates();
    for (const auto& [where, text] : look.texts) {
        // 3: no text of another language.
        const QString bare = without_outside(text, outside);
        if (const QString why = other_language(bare, lang); !why.isEmpty())
            out << QStringLiteral("rule 3: ") + where + QStringLiteral(": ") + text + QStringLiteral(" (") + why + u')';
        // 3: no key of the data shown as a word (the server's names aside).
        if (const QString key = raw_key_in(without_outside(text, QStringList(names))); !key.isEmpty())
            out << QStringLiteral("rule 3: ") + where + QStringLiteral(": ") + text +
                       QStringLiteral(" (a key of the data: ") + key + u')';
        // 4: no Turkish letter left but the server's.
        if (lang != u"tr" && has_turkish_letter(bare))
            out << QStringLiteral("rule 4: ") + where + QStringLiteral(": ") + text;
        // 8: the reader's own word, never the English one beside it.
        for (const ForeignWord& f : foreign_words())
            if (f.langs.contains(lang) && !(f.examples_aside && where.endsWith(QStringLiteral("[placeholder]"))) &&
                bare.contains(f.word))
                out << QStringLiteral("rule 8: ") + where + QStringLiteral(": ") + text + QStringLiteral(" (") +
                           QLatin1String(f.why) + u')';
    }
    // 5 for rich text: every word of ours it shows is a kept text's.
    for (const auto& [where, text] : look.rich_untracked)
        out << QStringLiteral("rule 5: ") + where + QStringLiteral(": ") + text +
                   QStringLiteral(" (rich text written past the text path)");
    out << server_cell_failures(look, lang, names);
    if (lang == u"ar") out << arabic_pair_failures(look) << arabic_unit_failures(look);
    out.removeDuplicates();
    return out;
}

namespace {

constexpr QChar LRI(0x2066);
constexpr QChar PDI(0x2069);

// The text with every isolate's content blanked out (the marks kept).
QString outside_isolates(const QString& text) {
    QString out;
    int depth = 0;
    for (const QChar c : text) {
        if (c == LRI || c == QChar(0x2067) || c == QChar(0x2068)) ++depth;
        if (c == PDI && depth > 0) --depth;
        out += depth > 0 && c != LRI ? QChar(u'#') : c;
    }
    return out;
}

// The text with every right-to-left isolate masked whole: a list in the
// reader's order (kills / deaths), whose values are units of their own.
QString without_lists(const QString& text) {
    QString out;
    int depth = 0;
    for (const QChar c : text) {
        if (depth > 0 || c == QChar(0x2067)) {
            if (c == LRI || c == QChar(0x2067) || c == QChar(0x2068)) ++depth;
            if (c == PDI) --depth;
            out += QChar(u'#');
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

int open_context_menus(QWidget* root, QSet<const QWidget*>& opened) {
    int n = 0;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->contextMenuPolicy() != Qt::CustomContextMenu || opened.contains(w)) continue;
        QPoint at = w->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QAbstractItemModel* m = view->model();
            if (!m || m->rowCount() == 0) continue;  // an empty list opens no menu
            at = view->visualRect(m->index(0, 0)).center();
        }
        opened.insert(w);
        Q_EMIT w->customContextMenuRequested(at);
        drain();
        ++n;
    }
    return n;
}

QStringList arabic_pair_failures(const Look& look) {
    // A bare pair: two figures with blanks around their separator (a
    // thousands comma has none) — right to left its halves swap.
    static const QRegularExpression bare(QStringLiteral(uR"(\d\s*(?:,\s+|\s+[/\-–]\s*|\s*[/\-–]\s+)[-+]?\d)"));
    // A split pair: two isolates of figures with only a separator between
    // them (two units with their words, "Proto 10, Build 7", are a list).
    static const QRegularExpression split(QStringLiteral(
        uR"(\x{2066}[^\x{2066}\x{2069}\p{L}]*\x{2069}\s*[,/\-–]\s*\x{2066}[^\x{2066}\x{2069}\p{L}]*\x{2069})"));
    // An isolate holding its brackets: Qt draws the closing one at the
    // paragraph's far end ("(9685.5, 1438.5" ... ")").
    // A name with a bracketed part ("Southern Plains (Jangan)") is no pair.
    static const QRegularExpression bracketed(QStringLiteral(uR"(\x{2066}[(\[][-+]?\d|\d[)\]]\x{2069})"));
    QStringList out;
    const auto check = [&](const QString& where, const QString& text) {
        const QString pairs = without_lists(text);
        if (bare.match(outside_isolates(text)).hasMatch() || split.match(pairs).hasMatch() ||
            bracketed.match(pairs).hasMatch())
            out << QStringLiteral("rule 7: ") + where + QStringLiteral(": ") + text;
    };
    for (const auto& [where, text] : look.texts) check(where, text);
    for (const auto& [where, text] : look.server_cells) check(where, text);
    return out;
}

QStringList arabic_unit_failures(const Look& look) {
    // A Latin word glued to an isolated figure ("Lv.\u206638\u2069" draws
    // "38.Lv", "\u20661\u2069DG" "DG1", "\u20661\u2069 DG" "DG 1",
    // "\u20660\u2069/9" "9/0"): the isolate splits the unit. Only where the
    // word stands outside every isolate: inside one the unit is whole.
    static const QRegularExpression before(QStringLiteral(uR"([A-Za-z][.:=]?[ \x{A0}]?\x{2066})"));
    static const QRegularExpression figure_start(QStringLiteral(uR"(\G[-+]?[\d?])"));
    static const QRegularExpression after(
        QStringLiteral(uR"(\x{2069}(?:[./:]?[A-Za-z\d]|[ \x{A0}][A-Za-z]+(?![A-Za-z\d:=_{]|\.[A-Za-z\d{])))"));
    // A bare unknown figure after its word ("Lv.?"): right to left its
    // "?" stands before the word.
    static const QRegularExpression bare_unknown(QStringLiteral(uR"([A-Za-z]\.\?)"));
    // Bare figures that swap right to left where no Latin letter leads
    // them: a sign before a figure ("+1" reads "1+"), a range with a dash
    // ("3–16" reads "16–3"), a figure with its Latin word after a blank
    // ("3 DG" reads "DG 3").
    static const QRegularExpression bare_unit(
        QStringLiteral(uR"((?<![\p{L}\d])[-+\x{B1}]\d|\d\x{2013}\d|\d[ \x{A0}]+[A-Za-z])"));
    // An arrow between two figures pointing the writer's way: right to left
    // it points back at the first ("(+10 → +1)" drawn for "+1 → +10").
    static const QRegularExpression arrow_back(
        QStringLiteral(uR"([\d%\x{2069}][ \x{A0}]*\x{2192}[ \x{A0}]*\x{2066}?[-+]?\d)"));
    // Whether a Latin letter is the first strong letter before `at` (the
    // figure then reads in its order).
    const auto latin_leads = [](const QString& masked, qsizetype at) {
        for (qsizetype i = at - 1; i >= 0; --i) {
            const QChar::Direction d = masked[i].direction();
            if (d == QChar::DirL) return true;
            if (d == QChar::DirR || d == QChar::DirAL) return false;
        }
        return false;
    };
    QStringList out;
    const auto check = [&](const QString& where, const QString& text) {
        const QString outside = outside_isolates(text);  // same places, the isolates' insides masked
        bool split = arrow_back.match(text).hasMatch();
        for (auto m = bare_unit.globalMatch(outside); m.hasNext() && !split;) {
            const QRegularExpressionMatch hit = m.next();
            split = !latin_leads(outside, hit.capturedStart());
        }
        for (auto m = before.globalMatch(outside); m.hasNext() && !split;) {
            const QRegularExpressionMatch hit = m.next();
            split = figure_start.match(text, hit.capturedEnd()).hasMatch();
        }
        for (auto m = after.globalMatch(outside); m.hasNext() && !split;) {
            const QRegularExpressionMatch hit = m.next();
            const qsizetype pdi = hit.capturedStart();
            split = pdi > 0 && (text[pdi - 1].isDigit() || text[pdi - 1] == u'?');
        }
        if (split || bare_unknown.match(outside).hasMatch())
            out << QStringLiteral("rule 9: ") + where + QStringLiteral(": ") + text;
    };
    for (const auto& [where, text] : look.texts) check(where, text);
    for (const auto& [where, text] : look.server_cells) check(where, text);
    return out;
}

QStringList server_cell_failures(const Look& look, const QString& lang, const QStringList& names) {
    QStringList out;
    if (lang == u"tr") return out;
    const TranslationTable& dict = EXACT_DICT();
    for (const auto& [where, text] : look.server_cells) {
        const QString t = text.trimmed();
        if (names.contains(t) || look.outside.contains(t)) continue;  // a name never fails
        for (const QString& core : cores_of(t))
            if (has_word(core) && !written_alike(core))
                if (const Translations* row = dict.find(core); row && (*row)[std::size_t(_LANG_IDX(lang))] != core) {
                    out << QStringLiteral("rule 3: ") + where + QStringLiteral(": ") + text +
                               QStringLiteral(" (a Turkish key in a server table; here: ") +
                               (*row)[std::size_t(_LANG_IDX(lang))] + u')';
                    break;
                }
    }
    return out;
}

void look_at_chat(QWidget* chat_page, Look& look) {
    auto* chat = dynamic_cast<ChatTab*>(chat_page);
    if (!chat) return;
    int i = 0;
    for (const chat::ChatLog::Entry& e : chat->log().entries()) {
        const QString where = QStringLiteral("chat [line %1]").arg(i++);
        if (!e.line) continue;
        const chat::ChatLine& l = *e.line;
        // A line's body is its author's; its sender a player's name but on
        // the system and notice lines, where the program names the sender.
        if (!l.text_ours) look.outside << l.text;
        const bool program_sender = l.display == u"system" || l.display == u"notice";
        if (!program_sender) look.outside << l.sender;
        look.texts[where + QStringLiteral(" [tag]")] = chat::shown_tag(l.display);
        look.texts[where + QStringLiteral(" [sender]")] = chat::shown_sender(l);
        look.texts[where + QStringLiteral(" [text]")] = chat::shown_text(l);
    }
}

PopupWalk::PopupWalk(Look& look, QString lang, std::function<QStringList()> names)
    : look_(look), lang_(std::move(lang)), names_(std::move(names)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
}

void PopupWalk::tick() {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || w == last_) return;
    last_ = w;
    Look popup;
    look_at(w, popup);
    failures << rule_failures(popup, w, lang_, names_ ? names_() : QStringList{}, false);
    QApplication::processEvents();  // its layout settled before it is measured
    cut << clipped_lines(clipped_texts(w), QStringLiteral("pop-up ") + w->windowTitle());
    for (const auto& [where, text] : popup.texts) {
        look_.texts[where] = text;
        look_.kept[where] = popup.kept[where];
    }
    for (const auto& [where, source] : popup.sources) look_.sources[where] = source;
    look_.server_cells.insert(popup.server_cells.begin(), popup.server_cells.end());
    look_.rich_untracked.insert(popup.rich_untracked.begin(), popup.rich_untracked.end());
    look_.outside << popup.outside;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        seen << QStringLiteral("box ") + box->windowTitle();
        box->done(QMessageBox::Ok);
    } else if (auto* menu = qobject_cast<QMenu*>(w)) {
        seen << QStringLiteral("menu ") + object_path(menu);
        QAction* hit = nullptr;
        if (!picks_.empty()) {
            const QString want = picks_.front();
            picks_.pop_front();
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isEnabled() && (a->objectName() == want || a->text().startsWith(want))) {
                    hit = a;
                    break;
                }
        }
        if (hit) {
            menu->setActiveAction(hit);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
        seen << QStringLiteral("dialog ") + QString::fromLatin1(dialog->metaObject()->className());
        dialog->reject();
    } else {
        seen << QStringLiteral("pop-up ") + object_path(w);
        w->close();
    }
}

QStringList theme_changes(const Look& before, const Look& after) {
    QStringList out;
    for (const auto& [where, text] : after.texts) {
        const auto it = before.texts.find(where);
        if (it == before.texts.end() || it->second == text) continue;
        const auto was = before.sources.find(where);
        const auto now = after.sources.find(where);
        if (was != before.sources.end() && now != after.sources.end() && was->second != now->second) continue;
        // Live figures move between two looks; words may not.
        QString a = it->second, b = text;
        static const QRegularExpression figures(QStringLiteral("[0-9][0-9.,:/]*"));
        a.replace(figures, QStringLiteral("#"));
        b.replace(figures, QStringLiteral("#"));
        if (a != b && !where.startsWith(u"console") && !where.startsWith(u"map"))
            out << QStringLiteral("rule 6: ") + where + QStringLiteral(": ") + it->second + QStringLiteral(" → ") + text;
    }
    return out;
}

QStringList not_allowed(const QStringList& failures, const QStringList& allowed) {
    QStringList out;
    for (const QString& f : failures)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const QString& a) { return f.contains(a); })) out << f;
    return out;
}

namespace {

// Pages allowed to be wider than the default window (1220 x 650), by
// class: none. A page that grows past it is mended, not listed.
const QStringList SIDEWAYS_ALLOWED = {};

}  // namespace

QStringList sideways_lines(OrvexMainWindow& w, const QString& at) {
    const QWidget* page = w.stacked_pages->currentWidget();
    const QString where = at + QStringLiteral(" [") +
                          QString::fromLatin1(page ? page->metaObject()->className() : "no page") + u']';
    return not_allowed(clipped_lines(sideways_scrolls(&w), where), SIDEWAYS_ALLOWED);
}

sim::SimConfig run_script_sim_config(const QString& assets) {
    sim::SimConfig cfg;
    cfg.assets = assets;
    return cfg;
}

}  // namespace orvex::test
