#include "ui/window_translator.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include "core/i18n/i18n.h"
#include "core/i18n/joined_text.h"
#include "core/i18n/layout_direction.h"
#include "core/i18n/text_direction.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "ui/kept_lines_view.h"
#include "ui/theme.h"
#include "ui/widgets/updates_held.h"
#include "ui/widgets/window_direction.h"

namespace orvex {

namespace {

constexpr int CELL_ROW_LIMIT = 40;

// Where one role keeps its source, what was last written and the mark of a
// text left alone.
struct RoleProps {
    const char* source;
    const char* shown;
    const char* untracked;
};

constexpr RoleProps TEXT_PROPS{I18N_TEXT_PROP, "_orvex_i18n_shown", "_orvex_i18n_untracked"};
constexpr RoleProps TIP_PROPS{"_orvex_i18n_tt", "_orvex_i18n_tt_shown", "_orvex_i18n_tt_untracked"};
constexpr RoleProps PH_PROPS{"_orvex_i18n_ph", "_orvex_i18n_ph_shown", "_orvex_i18n_ph_untracked"};
constexpr RoleProps PREFIX_PROPS{"_orvex_i18n_prefix", "_orvex_i18n_prefix_shown", "_orvex_i18n_prefix_untracked"};
constexpr RoleProps SUFFIX_PROPS{"_orvex_i18n_suffix", "_orvex_i18n_suffix_shown", "_orvex_i18n_suffix_untracked"};
// A tab's title is kept on its page widget, so inserting or moving tabs
// never mixes titles up.
constexpr RoleProps TAB_PROPS{"_orvex_i18n_tab", "_orvex_i18n_tab_shown", "_orvex_i18n_tab_untracked"};

const RoleProps& props_of(TextRole role) {
    switch (role) {
        case TextRole::Text: return TEXT_PROPS;
        case TextRole::ToolTip: return TIP_PROPS;
        case TextRole::Placeholder: return PH_PROPS;
        case TextRole::Prefix: return PREFIX_PROPS;
        case TextRole::Suffix: return SUFFIX_PROPS;
    }
    return TEXT_PROPS;
}

// Item data roles of a combo item (its source and last written text) and of
// a tree or list item's tool tip.
constexpr int ITEM_SOURCE_ROLE = I18N_CELL_ROLE;
constexpr int ITEM_SHOWN_ROLE = I18N_CELL_SHOWN_ROLE;
constexpr int ITEM_TIP_ROLE = I18N_CELL_TIP_ROLE;
constexpr int ITEM_TIP_SHOWN_ROLE = 0x0100 + 80;
constexpr int ITEM_UNTRACKED_ROLE = 0x0100 + 81;

SourceText to_source(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<SourceText>()) return v.value<SourceText>();
    return SourceText(v.toString());
}

QVariant to_variant(const SourceText& s) { return QVariant::fromValue(s); }

// One pass: the language it renders in and the one in force before it.
struct Pass {
    QString code;
    QString before;
    QStringList* untracked = nullptr;

    QString target(const SourceText& source, bool escape_amp, const QString& lang) const {
        const QString t = render(source, lang);
        return escape_amp ? _escape_qt_amp(t) : t;
    }
    QString target(const SourceText& source, bool escape_amp) const { return target(source, escape_amp, code); }
};

bool flag(const QObject* o, const char* name) { return o->property(name).toBool(); }

// A label's text in its dark form: the theme engine may show the light
// conversion of what was written.
QString dark_text(const QObject* o, const QString& current) {
    const QVariant applied = o->property(APPLIED_HTML_PROPERTY);
    if (applied.isValid() && current == applied.toString()) return o->property(ORIG_HTML_PROPERTY).toString();
    return current;
}

// After writing a label: the light conversion when the light look is on.
void restyle_written(QObject* o) {
    auto* label = qobject_cast<QLabel*>(o);
    if (label && is_light_theme()) refresh_label_look(label);
}

// What the path last wrote for one role of an object, with the language it
// was written in: {text, language}.
QVariant shown_value(const QString& text, const QString& lang) { return QVariant(QStringList{text, lang}); }
QString shown_text(const QVariant& shown) {
    const QStringList l = shown.toStringList();
    return l.isEmpty() ? QString() : l.front();
}
// Whether `shown` was written in the language in force and `current` is it.
bool shows_written(const QVariant& shown, const QString& current) {
    const QStringList l = shown.toStringList();
    return l.size() == 2 && l[0] == current && l[1] == get_language();
}

// Whether `current` is what the path last wrote for a kept source: the
// recorded text, or (for code that keeps the source property in step
// itself) the source's render in one of the languages.
bool tracked(const QString& current, const QVariant& shown, const SourceText& source, const Pass& pass, bool amp) {
    if (shown.isValid() && current == shown_text(shown)) return true;
    if (current == pass.target(source, amp, pass.before) || current == pass.target(source, amp)) return true;
    for (const Language& l : LANGUAGES)
        if (current == pass.target(source, amp, l.code.toString())) return true;
    return false;
}

void set_quiet_property(QObject* o, const char* name, const QVariant& v) {
    if (o->property(name) != v) o->setProperty(name, v);
}

// The text rule for one role of one object.
template <class Read, class Write>
void text_rule(const Pass& pass, QObject* o, const RoleProps& p, bool escape_amp, Read read, Write write) {
    const QString current = dark_text(o, read());
    const QVariant kept = o->property(p.source);
    SourceText source;
    if (!kept.isValid()) {
        if (current.isEmpty()) return;  // nothing to take yet: a later pass takes what it shows then
        source = SourceText(current);
        o->setProperty(p.source, to_variant(source));
    } else {
        source = to_source(kept);
        if (!tracked(current, o->property(p.shown), source, pass, escape_amp)) {
            set_quiet_property(o, p.untracked, current);
            return;
        }
    }
    if (source.is_empty()) return;
    const QString target = pass.target(source, escape_amp);
    if (current != target) {
        write(target);
        restyle_written(o);
    }
    set_quiet_property(o, p.shown, shown_value(target, pass.code));
    if (o->property(p.untracked).isValid()) o->setProperty(p.untracked, QVariant());
}

// Whether two texts hold the same words: the same template and
// arguments, marked as markup or not.
bool same_words(const SourceText& a, const SourceText& b) { return a.source() == b.source() && a.args() == b.args(); }

struct AsGiven {
    const SourceText& operator()(const SourceText& text) const { return text; }
};

// The setter's write for one role of one object. `form` makes the text the
// role keeps of the one given (a label's markup mark, a tip's form); it
// runs only for words the role does not keep yet: the form kept for the
// same words is the one they make again.
template <class Read, class Write, class Form = AsGiven>
void keep_and_show(QObject* o, const RoleProps& p, const SourceText& given, bool escape_amp, Read read, Write write,
                   Form form = {}) {
    const QVariant kept = o->property(p.source);
    const SourceText* kept_text =
        kept.metaType() == QMetaType::fromType<SourceText>() ? static_cast<const SourceText*>(kept.constData()) : nullptr;
    SourceText text;
    if (kept_text && same_words(*kept_text, given)) {
        // The same text again, still showing what was last written for it
        // in the language in force: its render, so nothing to do. A page
        // writing its figures on every record mostly writes the same.
        if (shows_written(o->property(p.shown), read())) return;
        text = *kept_text;
    } else {
        text = form(given);
        const QVariant v = to_variant(text);
        if (kept == v) {
            if (shows_written(o->property(p.shown), read())) return;
        } else {
            o->setProperty(p.source, v);
        }
    }
    const QString target = escape_amp ? _escape_qt_amp(render(text)) : render(text);
    if (dark_text(o, read()) != target) {
        write(target);
        restyle_written(o);
    }
    set_quiet_property(o, p.shown, shown_value(target, get_language()));
    if (o->property(p.untracked).isValid()) o->setProperty(p.untracked, QVariant());
}

template <class Access>
void item_rule(const Pass& pass, const Access& a, int source_role, int shown_role, bool capture) {
    const QString current = a.read();
    const QVariant kept = a.data(source_role);
    SourceText source;
    if (!kept.isValid() || kept.isNull()) {
        // A cell whose source was set empty keeps its text (a figure or a
        // server text).
        if (kept.isValid() || !capture || current.isEmpty()) return;
        source = SourceText(current);
        a.set_data(source_role, to_variant(source));
    } else {
        source = to_source(kept);
        if (source.is_empty()) return;
        if (!tracked(current, a.data(shown_role), source, pass, false)) {
            a.set_data(ITEM_UNTRACKED_ROLE, current);
            return;
        }
    }
    const QString target = pass.target(source, false);
    if (current != target) a.write(target);
    a.set_data(shown_role, target);
    if (a.data(ITEM_UNTRACKED_ROLE).isValid()) a.set_data(ITEM_UNTRACKED_ROLE, QVariant());
}

// A table or list item: the same calls on both.
template <class Item>
struct FlatCell {
    Item* it;
    bool tip = false;
    QString read() const { return tip ? it->toolTip() : it->text(); }
    void write(const QString& s) const { tip ? it->setToolTip(s) : it->setText(s); }
    QVariant data(int role) const { return it->data(role); }
    void set_data(int role, const QVariant& v) const {
        if (it->data(role) != v) it->setData(role, v);
    }
};
using TableCell = FlatCell<QTableWidgetItem>;
using ListCell = FlatCell<QListWidgetItem>;

struct TreeCell {
    QTreeWidgetItem* it;
    int column;
    bool tip = false;
    QString read() const { return tip ? it->toolTip(column) : it->text(column); }
    void write(const QString& s) const { tip ? it->setToolTip(column, s) : it->setText(column, s); }
    QVariant data(int role) const { return it->data(column, role); }
    void set_data(int role, const QVariant& v) const {
        if (it->data(column, role) != v) it->setData(column, role, v);
    }
};

struct ComboCell {
    QComboBox* cb;
    int index;
    QString read() const { return cb->itemText(index); }
    void write(const QString& s) const { cb->setItemText(index, s); }
    QVariant data(int role) const { return cb->itemData(index, role); }
    void set_data(int role, const QVariant& v) const {
        if (cb->itemData(index, role) != v) cb->setItemData(index, v, role);
    }
};

void cell_rules(const Pass& pass, QTableWidgetItem* it, bool capture) {
    item_rule(pass, TableCell{it}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, capture);
    const QVariant tip = it->data(ITEM_TIP_ROLE);
    if (tip.isValid()) item_rule(pass, TableCell{it, true}, ITEM_TIP_ROLE, ITEM_TIP_SHOWN_ROLE, false);
}

void translate_table(const Pass& pass, QTableWidget* t) {
    for (int c = 0; c < t->columnCount(); ++c)
        if (QTableWidgetItem* h = t->horizontalHeaderItem(c)) cell_rules(pass, h, true);
    for (int r = 0; r < t->rowCount(); ++r)
        if (QTableWidgetItem* h = t->verticalHeaderItem(r)) cell_rules(pass, h, false);
    const bool capture = t->rowCount() <= CELL_ROW_LIMIT && !flag(t, NO_I18N_CELLS_PROP);
    for (int r = 0; r < t->rowCount(); ++r) {
        for (int c = 0; c < t->columnCount(); ++c) {
            if (QTableWidgetItem* item = t->item(r, c)) cell_rules(pass, item, capture);
        }
    }
}

void tree_item_rules(const Pass& pass, QTreeWidgetItem* it, bool capture) {
    for (int c = 0; c < it->columnCount(); ++c) {
        item_rule(pass, TreeCell{it, c}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, capture);
        if (it->data(c, ITEM_TIP_ROLE).isValid())
            item_rule(pass, TreeCell{it, c, true}, ITEM_TIP_ROLE, ITEM_TIP_SHOWN_ROLE, false);
    }
}

void translate_tree(const Pass& pass, QTreeWidget* t) {
    if (QTreeWidgetItem* h = t->headerItem()) tree_item_rules(pass, h, true);
    // Only texts the setter kept: tree rows are outside data unless a page
    // says otherwise.
    std::vector<QTreeWidgetItem*> stack;
    for (int i = 0; i < t->topLevelItemCount(); ++i) stack.push_back(t->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* it = stack.back();
        stack.pop_back();
        tree_item_rules(pass, it, false);
        for (int i = 0; i < it->childCount(); ++i) stack.push_back(it->child(i));
    }
}

void translate_list(const Pass& pass, QListWidget* l) {
    for (int i = 0; i < l->count(); ++i) {
        QListWidgetItem* it = l->item(i);
        item_rule(pass, ListCell{it}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, false);
        if (it->data(ITEM_TIP_ROLE).isValid())
            item_rule(pass, ListCell{it, true}, ITEM_TIP_ROLE, ITEM_TIP_SHOWN_ROLE, false);
    }
}

struct SignalsUnblocker {
    QObject* o;
    bool was;
    ~SignalsUnblocker() { o->blockSignals(was); }
};

void translate_tabs(const Pass& pass, QTabWidget* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        if (!page) continue;
        text_rule(
            pass, page, TAB_PROPS, true, [tabs, i] { return tabs->tabText(i); },
            [tabs, i](const QString& s) { tabs->setTabText(i, s); });
    }
}

void translate_spin(const Pass& pass, QAbstractSpinBox* s) {
    if (auto* i = qobject_cast<QSpinBox*>(s)) {
        text_rule(
            pass, i, PREFIX_PROPS, false, [i] { return i->prefix(); }, [i](const QString& t) { i->setPrefix(t); });
        text_rule(
            pass, i, SUFFIX_PROPS, false, [i] { return i->suffix(); }, [i](const QString& t) { i->setSuffix(t); });
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(s)) {
        text_rule(
            pass, d, PREFIX_PROPS, false, [d] { return d->prefix(); }, [d](const QString& t) { d->setPrefix(t); });
        text_rule(
            pass, d, SUFFIX_PROPS, false, [d] { return d->suffix(); }, [d](const QString& t) { d->setSuffix(t); });
    }
}

void tip_rule(const Pass& pass, QWidget* w) {
    text_rule(
        pass, w, TIP_PROPS, false, [w] { return w->toolTip(); }, [w](const QString& s) { w->setToolTip(s); });
}

constexpr const char* DEFAULT_TEXT_PROP = "_orvex_i18n_default";

// A field still holding its default shows it in the pass's language.
void default_rule(QLineEdit* e) {
    const QVariant v = e->property(DEFAULT_TEXT_PROP);
    if (!v.isValid()) return;
    const SourceText dflt = v.value<SourceText>();
    if (!is_default_render(dflt, e->text())) return;
    const QString shown = render(dflt);
    if (e->text() != shown) e->setText(shown);
}

// The placeholder of an editor the setter kept it on.
void placeholder_rule(const Pass& pass, QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        text_rule(
            pass, e, PH_PROPS, false, [e] { return e->placeholderText(); },
            [e](const QString& s) { e->setPlaceholderText(s); });
    else if (auto* te = qobject_cast<QTextEdit*>(w))
        text_rule(
            pass, te, PH_PROPS, false, [te] { return te->placeholderText(); },
            [te](const QString& s) { te->setPlaceholderText(s); });
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        text_rule(
            pass, pe, PH_PROPS, false, [pe] { return pe->placeholderText(); },
            [pe](const QString& s) { pe->setPlaceholderText(s); });
}

void translate_widget(const Pass& pass, QWidget* w) {
    if (flag(w, NO_I18N_PROP)) {
        // The widget's own texts are data (an icon, a name, the user's
        // script); a tip or a placeholder the setter kept on it is still
        // ours and follows the language.
        if (w->property(TIP_PROPS.source).isValid()) tip_rule(pass, w);
        if (w->property(PH_PROPS.source).isValid()) placeholder_rule(pass, w);
        return;
    }

    if (auto* l = qobject_cast<QLabel*>(w)) {
        text_rule(
            pass, l, TEXT_PROPS, false, [l] { return l->text(); }, [l](const QString& s) { l->setText(s); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        text_rule(
            pass, b, TEXT_PROPS, true, [b] { return b->text(); }, [b](const QString& s) { b->setText(s); });
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        text_rule(
            pass, g, TEXT_PROPS, true, [g] { return g->title(); }, [g](const QString& s) { g->setTitle(s); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        translate_tabs(pass, tabs);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        text_rule(
            pass, e, PH_PROPS, false, [e] { return e->placeholderText(); },
            [e](const QString& s) { e->setPlaceholderText(s); });
        default_rule(e);
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        text_rule(
            pass, te, PH_PROPS, false, [te] { return te->placeholderText(); },
            [te](const QString& s) { te->setPlaceholderText(s); });
        if (flag(te, KEPT_LINES_PROP)) {
            // Rich text its page builds from kept texts: built again.
            QEvent again(QEvent::LanguageChange);
            QCoreApplication::sendEvent(te, &again);
        }
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        text_rule(
            pass, pe, PH_PROPS, false, [pe] { return pe->placeholderText(); },
            [pe](const QString& s) { pe->setPlaceholderText(s); });
        if (flag(pe, KEPT_LINES_PROP)) {
            // A view keeping its lines shows them again in the new language.
            QEvent again(QEvent::LanguageChange);
            QCoreApplication::sendEvent(pe, &again);
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // Re-texting items must not look like a user's choice; the box ends
        // with its signals unblocked, however the pass leaves it.
        cb->blockSignals(true);
        const SignalsUnblocker unblock{cb, false};
        for (int i = 0; i < cb->count(); ++i) item_rule(pass, ComboCell{cb, i}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, true);
        if (!cb->isEditable())
            text_rule(
                pass, cb, PH_PROPS, false, [cb] { return cb->placeholderText(); },
                [cb](const QString& s) { cb->setPlaceholderText(s); });
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        translate_table(pass, table);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        translate_tree(pass, tree);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        translate_list(pass, list);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        translate_spin(pass, spin);
    } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        text_rule(
            pass, bar, TEXT_PROPS, false, [bar] { return bar->format(); },
            [bar](const QString& s) { bar->setFormat(s); });
    }
    if (w->isWindow() && qobject_cast<QDialog*>(w)) {
        text_rule(
            pass, w, {"_orvex_i18n_title", "_orvex_i18n_title_shown", "_orvex_i18n_title_untracked"}, false,
            [w] { return w->windowTitle(); }, [w](const QString& s) { w->setWindowTitle(s); });
    }

    // Tool tips: a rich tip the pass meets is taken but never rewritten;
    // one the setter kept is.
    const QVariant tip_kept = w->property(TIP_PROPS.source);
    if (!tip_kept.isValid() && Qt::mightBeRichText(w->toolTip())) w->setProperty("_orvex_i18n_tt_rich", true);
    if (flag(w, "_orvex_i18n_tt_rich")) {
        if (!tip_kept.isValid()) w->setProperty(TIP_PROPS.source, to_variant(SourceText(w->toolTip())));
        return;
    }
    tip_rule(pass, w);
}

// The own action of a menu carries the menu's title; the menu pass owns it.
bool is_menu_action(const QAction* a) {
    const auto* m = qobject_cast<const QMenu*>(a->parent());
    return m && m->menuAction() == a;
}

// The tip Qt derives for an action without one of its own: the text
// without its ellipses and mnemonic marks. Such a tip follows the text; it
// is never a source of its own (it would keep the text as shown once).
bool derived_tip(const QAction* a) {
    QString s = a->text();
    s.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) == u'&') s.remove(i, 1);
    const QString tip = a->toolTip();
    return tip == a->text() || tip == s.trimmed();
}

void translate_action(const Pass& pass, QAction* a) {
    if (flag(a, NO_I18N_PROP)) return;
    // An action's text is a menu entry: a lone " & " is shown, never a mnemonic.
    text_rule(
        pass, a, TEXT_PROPS, true, [a] { return a->text(); }, [a](const QString& s) { a->setText(s); });
    text_rule(
        pass, a, TIP_PROPS, false, [a] { return derived_tip(a) ? QString() : a->toolTip(); },
        [a](const QString& s) { a->setToolTip(s); });
}

// Puts the root's update state back however the pass ends.
void run_pass(const Pass& pass, QWidget* root) {
    const UpdatesHeld held(root);
    // Menus first, so that each title is taken while it still shows its
    // source; the action pass leaves a menu's own action to the menu.
    QList<QMenu*> menus = root->findChildren<QMenu*>();
    if (auto* m = qobject_cast<QMenu*>(root)) menus.prepend(m);
    for (QMenu* m : menus) {
        if (flag(m, NO_I18N_PROP)) continue;
        text_rule(
            pass, m, TEXT_PROPS, false, [m] { return m->title(); }, [m](const QString& s) { m->setTitle(s); });
    }
    QList<QAction*> actions = root->findChildren<QAction*>();
    for (QAction* a : root->actions())
        if (!actions.contains(a)) actions.append(a);
    for (QAction* a : actions) {
        if (!is_menu_action(a)) translate_action(pass, a);
    }
    translate_widget(pass, root);
    for (QWidget* w : root->findChildren<QWidget*>()) translate_widget(pass, w);
}

QString role_name(const char* untracked_prop) {
    const QString p = QString::fromLatin1(untracked_prop);
    if (p.contains(u"_tt_")) return QStringLiteral("tooltip");
    if (p.contains(u"_ph_")) return QStringLiteral("placeholder");
    if (p.contains(u"_prefix_")) return QStringLiteral("prefix");
    if (p.contains(u"_suffix_")) return QStringLiteral("suffix");
    if (p.contains(u"_tab_")) return QStringLiteral("tab");
    if (p.contains(u"_title_")) return QStringLiteral("title");
    return QStringLiteral("text");
}

void collect_untracked(const QObject* o, QStringList& out) {
    static const RoleProps* const ALL[] = {&TEXT_PROPS, &TIP_PROPS, &PH_PROPS, &PREFIX_PROPS, &SUFFIX_PROPS, &TAB_PROPS};
    for (const RoleProps* p : ALL) {
        const QVariant v = o->property(p->untracked);
        if (v.isValid()) out << object_path(o) + QStringLiteral(" [") + role_name(p->untracked) + QStringLiteral("]: ") + v.toString();
    }
    const QVariant t = o->property("_orvex_i18n_title_untracked");
    if (t.isValid()) out << object_path(o) + QStringLiteral(" [title]: ") + t.toString();
}

template <class Item>
void collect_item_untracked(const QObject* owner, const Item& it, const QString& where, QStringList& out) {
    const QVariant v = it.data(ITEM_UNTRACKED_ROLE);
    if (v.isValid()) out << object_path(owner) + QStringLiteral(" [") + where + QStringLiteral("]: ") + v.toString();
}

}  // namespace

QString object_path(const QObject* object) {
    QStringList parts;
    for (const QObject* o = object; o; o = o->parent()) {
        QString part = QString::fromLatin1(o->metaObject()->className());
        if (!o->objectName().isEmpty()) part += u'#' + o->objectName();
        parts.prepend(part);
    }
    return parts.join(u'/');
}

void apply_language(QWidget* root_widget, const QString& lang) {
    install_dynamic_i18n_hooks();
    const QString before = get_language();
    const Pass pass{set_language_code(lang), before};
    follow_language_direction(pass.code);
    follow_window_direction();
    if (!root_widget) return;
    if (pass.code == u"tr" && !_ever_applied()) return;
    _set_ever_applied();
    run_pass(pass, root_widget);
}

bool is_default_render(const SourceText& text, const QString& value) {
    if (text.is_empty()) return false;
    for (const Language& l : LANGUAGES)
        if (render(text, l.code.toString()) == value) return true;
    return false;
}

void set_default_text(QLineEdit* edit, const SourceText& text) {
    if (!edit) return;
    edit->setProperty(DEFAULT_TEXT_PROP, QVariant::fromValue(text));
    edit->setText(render(text));
}

void set_field_text(QLineEdit* edit, const QString& value) {
    if (!edit) return;
    edit->setText(value);
    default_rule(edit);
}

void translate_new(QWidget* widget) {
    if (!widget) return;
    install_dynamic_i18n_hooks();
    const QString code = get_language();
    if (code == u"tr" && !_ever_applied()) return;
    run_pass(Pass{code, code}, widget);
}

namespace {

// Whether a label reads its text's form (Qt::AutoText) as its page built
// it: the path then chooses the form for each text it writes.
constexpr const char* AUTO_FORMAT_PROP = "_orvex_auto_format";

// The text `l` shows and the form it draws it in. A label drawn as rich
// text escapes every outside word of its text; one that reads its text's
// form draws a markup text as rich text (its outside words escaped) and a
// text holding outside words as plain text, so a name "<h1>…" never
// becomes a heading whatever the label was built with.
SourceText label_form(QLabel* l, const SourceText& text) {
    QVariant reads_form = l->property(AUTO_FORMAT_PROP);
    if (!reads_form.isValid()) {
        reads_form = l->textFormat() == Qt::AutoText;
        l->setProperty(AUTO_FORMAT_PROP, reads_form);
    }
    if (!reads_form.toBool())
        return l->textFormat() == Qt::RichText && text.has_args() ? as_markup(text) : text;
    const Qt::TextFormat want = is_markup(text) ? Qt::RichText : text.has_args() ? Qt::PlainText : Qt::AutoText;
    if (l->textFormat() != want) l->setTextFormat(want);
    return text;
}

SourceText one_line_args(const SourceText& text);

// Whether an outside word of `text` (nested ones too) holds what markup
// starts with: a tip of none of them never reads as markup.
bool outside_may_mark(const SourceText& text) {
    for (const SourceText::Arg& a : text.args()) {
        if (a.is_markup()) continue;
        if (a.is_plain() ? a.plain_text().contains(u'<') || a.plain_text().contains(u'&') : outside_may_mark(a.nested()))
            return true;
    }
    return false;
}

}  // namespace

SourceText tip_form(const SourceText& given) {
    // Each outside word one plain line; the tip's own lines stay. Qt reads
    // a tip as markup when it looks like it: a tip whose own words are
    // plain but whose outside words look like markup is written as markup
    // of its own, every outside word escaped, its own lines kept.
    const SourceText text = one_line_args(given);
    if (!outside_may_mark(text) || is_markup(text) || !Qt::mightBeRichText(render(text))) return text;
    return concat({markup(QStringLiteral("<p style='white-space:pre-wrap'>")), text, markup(QStringLiteral("</p>"))});
}

void set_source_text(QObject* target, const SourceText& given, TextRole role) {
    if (!target) return;
    const RoleProps& p = props_of(role);
    if (role == TextRole::ToolTip) {
        if (auto* a = qobject_cast<QAction*>(target)) {
            keep_and_show(
                a, p, given, false, [a] { return a->toolTip(); }, [a](const QString& s) { a->setToolTip(s); }, tip_form);
        } else if (auto* w = qobject_cast<QWidget*>(target)) {
            if (flag(w, "_orvex_i18n_tt_rich")) w->setProperty("_orvex_i18n_tt_rich", QVariant());
            keep_and_show(
                w, p, given, false, [w] { return w->toolTip(); }, [w](const QString& s) { w->setToolTip(s); }, tip_form);
        }
        return;
    }
    const SourceText& text = given;
    if (role == TextRole::Placeholder) {
        if (auto* e = qobject_cast<QLineEdit*>(target)) {
            keep_and_show(
                e, p, text, false, [e] { return e->placeholderText(); }, [e](const QString& s) { e->setPlaceholderText(s); });
        } else if (auto* te = qobject_cast<QTextEdit*>(target)) {
            keep_and_show(
                te, p, text, false, [te] { return te->placeholderText(); },
                [te](const QString& s) { te->setPlaceholderText(s); });
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(target)) {
            keep_and_show(
                pe, p, text, false, [pe] { return pe->placeholderText(); },
                [pe](const QString& s) { pe->setPlaceholderText(s); });
        } else if (auto* cb = qobject_cast<QComboBox*>(target); cb && cb->lineEdit()) {
            QLineEdit* le = cb->lineEdit();
            keep_and_show(
                le, p, text, false, [le] { return le->placeholderText(); },
                [le](const QString& s) { le->setPlaceholderText(s); });
        } else if (cb) {
            // A box that cannot be typed in shows its own placeholder while
            // nothing is chosen.
            keep_and_show(
                cb, p, text, false, [cb] { return cb->placeholderText(); },
                [cb](const QString& s) { cb->setPlaceholderText(s); });
        }
        return;
    }
    if (role == TextRole::Prefix || role == TextRole::Suffix) {
        const bool pre = role == TextRole::Prefix;
        if (auto* i = qobject_cast<QSpinBox*>(target)) {
            keep_and_show(
                i, p, text, false, [i, pre] { return pre ? i->prefix() : i->suffix(); },
                [i, pre](const QString& s) { pre ? i->setPrefix(s) : i->setSuffix(s); });
        } else if (auto* d = qobject_cast<QDoubleSpinBox*>(target)) {
            keep_and_show(
                d, p, text, false, [d, pre] { return pre ? d->prefix() : d->suffix(); },
                [d, pre](const QString& s) { pre ? d->setPrefix(s) : d->setSuffix(s); });
        }
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(target)) {
        keep_and_show(
            l, p, text, false, [l] { return l->text(); }, [l](const QString& s) { l->setText(s); },
            [l](const SourceText& t) { return label_form(l, t); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(target)) {
        keep_and_show(b, p, text, true, [b] { return b->text(); }, [b](const QString& s) { b->setText(s); });
    } else if (auto* m = qobject_cast<QMenu*>(target)) {
        keep_and_show(m, p, text, false, [m] { return m->title(); }, [m](const QString& s) { m->setTitle(s); });
    } else if (auto* a = qobject_cast<QAction*>(target)) {
        keep_and_show(a, p, text, true, [a] { return a->text(); }, [a](const QString& s) { a->setText(s); });
    } else if (auto* g = qobject_cast<QGroupBox*>(target)) {
        keep_and_show(g, p, text, true, [g] { return g->title(); }, [g](const QString& s) { g->setTitle(s); });
    } else if (auto* bar = qobject_cast<QProgressBar*>(target)) {
        keep_and_show(bar, p, text, false, [bar] { return bar->format(); }, [bar](const QString& s) { bar->setFormat(s); });
    } else if (auto* w = qobject_cast<QWidget*>(target); w && w->isWindow()) {
        keep_and_show(
            w, {"_orvex_i18n_title", "_orvex_i18n_title_shown", "_orvex_i18n_title_untracked"}, text, false,
            [w] { return w->windowTitle(); }, [w](const QString& s) { w->setWindowTitle(s); });
    }
}

namespace {

// `text` with each of its outside words (plain arguments, nested ones
// too) as one plain line of at most a tip's bound: a cell, a list or tree
// row and a combo entry are one line each, drawn elided, so a name's
// line separator, override or 100 kB never reach them. The words the
// template itself holds are the program's and stay as written.
SourceText one_line_args(const SourceText& text) {
    if (!text.has_args()) return text;
    std::vector<SourceText::Arg> args;
    args.reserve(text.args().size());
    bool changed = false;
    for (const SourceText::Arg& a : text.args()) {
        if (a.is_markup()) {
            args.push_back(a);
        } else if (a.is_plain()) {
            QString line = text::shown_line(a.plain_text(), text::SHOWN_TIP_CHARS);
            changed = changed || line != a.plain_text();
            args.emplace_back(plain(std::move(line)));
        } else {
            SourceText nested = one_line_args(a.nested());
            changed = changed || nested != a.nested();
            args.emplace_back(std::move(nested));
        }
    }
    return changed ? text.with_args(std::move(args)) : text;
}

template <class Access>
void keep_item(const Access& a, int source_role, int shown_role, const SourceText& given) {
    // A cell's own text is one line; its tool tip keeps the lines it has,
    // its outside words one line each, never read as markup.
    const SourceText text = shown_role == ITEM_SHOWN_ROLE ? one_line_args(given) : tip_form(given);
    a.set_data(source_role, to_variant(text));
    const QString target = render(text);
    if (a.read() != target) a.write(target);
    a.set_data(shown_role, target);
    if (a.data(ITEM_UNTRACKED_ROLE).isValid()) a.set_data(ITEM_UNTRACKED_ROLE, QVariant());
}

}  // namespace

void set_source_text(QComboBox* combo, int index, const SourceText& text) {
    if (!combo || index < 0 || index >= combo->count()) return;
    const SignalsUnblocker unblock{combo, combo->blockSignals(true)};
    keep_item(ComboCell{combo, index}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, text);
}

void add_source_item(QComboBox* combo, const SourceText& text, const QVariant& data) {
    if (!combo) return;
    combo->addItem(render(one_line_args(text)), data);
    const SignalsUnblocker unblock{combo, combo->blockSignals(true)};
    keep_item(ComboCell{combo, combo->count() - 1}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, text);
}

void set_source_text(QTableWidgetItem* item, const SourceText& text, TextRole role) {
    if (!item) return;
    if (role == TextRole::ToolTip)
        keep_item(TableCell{item, true}, ITEM_TIP_ROLE, ITEM_TIP_SHOWN_ROLE, text);
    else
        keep_item(TableCell{item}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, text);
}

void set_source_text(QTreeWidgetItem* item, int column, const SourceText& text, TextRole role) {
    if (!item || column < 0) return;
    if (role == TextRole::ToolTip)
        keep_item(TreeCell{item, column, true}, ITEM_TIP_ROLE, ITEM_TIP_SHOWN_ROLE, text);
    else
        keep_item(TreeCell{item, column}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, text);
}

void set_source_text(QListWidgetItem* item, const SourceText& text, TextRole role) {
    if (!item) return;
    if (role == TextRole::ToolTip)
        keep_item(ListCell{item, true}, ITEM_TIP_ROLE, ITEM_TIP_SHOWN_ROLE, text);
    else
        keep_item(ListCell{item}, ITEM_SOURCE_ROLE, ITEM_SHOWN_ROLE, text);
}

void set_tab_source_text(QTabWidget* tabs, int index, const SourceText& text) {
    if (!tabs || index < 0 || index >= tabs->count()) return;
    QWidget* page = tabs->widget(index);
    if (!page) return;
    keep_and_show(
        page, TAB_PROPS, text, true, [tabs, index] { return tabs->tabText(index); },
        [tabs, index](const QString& s) { tabs->setTabText(index, s); });
}

SourceText kept_source(const QObject* target, TextRole role) {
    if (!target) return {};
    QVariant v = target->property(props_of(role).source);
    if (!v.isValid() && role == TextRole::Text) v = target->property(TAB_PROPS.source);
    return v.isValid() ? to_source(v) : SourceText();
}

QStringList untracked_texts(QWidget* root) {
    QStringList out;
    if (!root) return out;
    QList<QObject*> objects{root};
    for (QObject* o : root->findChildren<QObject*>()) objects.append(o);
    for (QObject* o : objects) {
        collect_untracked(o, out);
        if (auto* t = qobject_cast<QTableWidget*>(o)) {
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (QTableWidgetItem* it = t->item(r, c))
                        collect_item_untracked(t, TableCell{it}, QStringLiteral("cell %1,%2").arg(r).arg(c), out);
            for (int c = 0; c < t->columnCount(); ++c)
                if (QTableWidgetItem* h = t->horizontalHeaderItem(c))
                    collect_item_untracked(t, TableCell{h}, QStringLiteral("header %1").arg(c), out);
        } else if (auto* cb = qobject_cast<QComboBox*>(o)) {
            for (int i = 0; i < cb->count(); ++i)
                collect_item_untracked(cb, ComboCell{cb, i}, QStringLiteral("item %1").arg(i), out);
        }
    }
    return out;
}

}  // namespace orvex
