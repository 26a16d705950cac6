#include "ui/window_translator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include "core/i18n/i18n.h"

namespace orvex {

namespace {

constexpr int CELL_ROW_LIMIT = 40;

// One pass: the normalised code and how texts become targets.
struct Pass {
    QString code;

    QString target(const QString& source, bool escape_amp) const {
        QString t = code == u"tr" ? source : orvex::tr(source, code);
        return escape_amp ? _escape_qt_amp(t) : t;
    }
};

bool flag(const QObject* o, const char* name) { return o->property(name).toBool(); }

// The stored source under `prop`, capturing `current()` on the first visit.
template <class Read>
QString source_of(QObject* o, const char* prop, Read current) {
    const QVariant v = o->property(prop);
    if (v.isValid()) return v.toString();
    const QString s = current();
    o->setProperty(prop, s);
    return s;
}

// The text rule: capture, skip empty sources, write only what differs.
template <class Read, class Write>
void text_rule(const Pass& pass, QObject* o, const char* prop, bool escape_amp, Read read, Write write) {
    const QString source = source_of(o, prop, read);
    if (source.isEmpty()) return;
    const QString target = pass.target(source, escape_amp);
    if (read() != target) write(target);
}

// The list rule: re-capture when the count changed, write what differs.
template <class Count, class Read, class Write>
void list_rule(const Pass& pass, QObject* o, const char* prop, bool escape_amp, Count count, Read read, Write write) {
    const int n = count();
    QStringList sources = o->property(prop).toStringList();
    if (!o->property(prop).isValid() || sources.size() != n) {
        sources.clear();
        for (int i = 0; i < n; ++i) sources.append(read(i));
        o->setProperty(prop, sources);
    }
    for (int i = 0; i < sources.size(); ++i) {
        if (i >= count() || sources[i].isEmpty()) continue;
        const QString target = pass.target(sources[i], escape_amp);
        if (read(i) != target) write(i, target);
    }
}

// The own action of a menu carries the menu's title; the menu pass owns it.
bool is_menu_action(const QAction* a) {
    const auto* m = qobject_cast<const QMenu*>(a->parent());
    return m && m->menuAction() == a;
}

void translate_table(const Pass& pass, QTableWidget* t) {
    list_rule(
        pass, t, "_orvex_i18n_headers", false, [t] { return t->columnCount(); },
        [t](int c) {
            const QTableWidgetItem* h = t->horizontalHeaderItem(c);
            return h ? h->text() : QString();
        },
        [t](int c, const QString& s) {
            if (QTableWidgetItem* h = t->horizontalHeaderItem(c)) h->setText(s);
        });

    if (t->rowCount() > CELL_ROW_LIMIT || flag(t, NO_I18N_CELLS_PROP)) return;
    for (int r = 0; r < t->rowCount(); ++r) {
        for (int c = 0; c < t->columnCount(); ++c) {
            QTableWidgetItem* item = t->item(r, c);
            if (!item) continue;
            QVariant v = item->data(I18N_CELL_ROLE);
            if (!v.isValid()) {
                v = item->text();
                item->setData(I18N_CELL_ROLE, v);
            }
            const QString source = v.toString();
            if (source.isEmpty()) continue;
            const QString target = pass.target(source, false);
            if (item->text() != target) item->setText(target);
        }
    }
}

void translate_tree(const Pass& pass, QTreeWidget* t) {
    QTreeWidgetItem* h = t->headerItem();
    if (!h) return;
    list_rule(
        pass, t, "_orvex_i18n_headers", false, [&] { return t->columnCount(); },
        [&](int c) { return h->text(c); }, [&](int c, const QString& s) { h->setText(c, s); });
}

struct SignalsUnblocker {
    QObject* o;
    ~SignalsUnblocker() { o->blockSignals(false); }
};

void translate_widget(const Pass& pass, QWidget* w) {
    if (flag(w, NO_I18N_PROP)) return;

    if (auto* l = qobject_cast<QLabel*>(w)) {
        text_rule(
            pass, l, I18N_TEXT_PROP, false, [l] { return l->text(); }, [l](const QString& s) { l->setText(s); });
    } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        text_rule(
            pass, b, I18N_TEXT_PROP, true, [b] { return b->text(); }, [b](const QString& s) { b->setText(s); });
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        text_rule(
            pass, g, "_orvex_i18n_title", true, [g] { return g->title(); }, [g](const QString& s) { g->setTitle(s); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        list_rule(
            pass, tabs, "_orvex_i18n_tabs", true, [tabs] { return tabs->count(); },
            [tabs](int i) { return tabs->tabText(i); }, [tabs](int i, const QString& s) { tabs->setTabText(i, s); });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        text_rule(
            pass, e, "_orvex_i18n_ph", false, [e] { return e->placeholderText(); },
            [e](const QString& s) { e->setPlaceholderText(s); });
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // Re-texting items must not look like a user's choice; the box ends
        // with its signals unblocked, however the pass leaves it.
        cb->blockSignals(true);
        const SignalsUnblocker unblock(cb);
        list_rule(
            pass, cb, "_orvex_i18n_combo", false, [cb] { return cb->count(); },
            [cb](int i) { return cb->itemText(i); }, [cb](int i, const QString& s) { cb->setItemText(i, s); });
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        translate_table(pass, table);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        translate_tree(pass, tree);
    }

    // Tool tips: rich-text tips are captured but never rewritten.
    const QString tip = source_of(w, "_orvex_i18n_tt", [w] { return w->toolTip(); });
    if (tip.isEmpty() || tip.contains(u'<')) return;
    const QString target = pass.target(tip, false);
    if (w->toolTip() != target) w->setToolTip(target);
}

// Puts the root's update state back however the pass ends.
class UpdatesGuard {
public:
    explicit UpdatesGuard(QWidget* w) : w_(w), was_(w->updatesEnabled()) { w_->setUpdatesEnabled(false); }
    ~UpdatesGuard() { w_->setUpdatesEnabled(was_); }
    UpdatesGuard(const UpdatesGuard&) = delete;
    UpdatesGuard& operator=(const UpdatesGuard&) = delete;

private:
    QWidget* w_;
    bool was_;
};

}  // namespace

void apply_language(QWidget* root_widget, const QString& lang) {
    install_dynamic_i18n_hooks();
    const Pass pass{set_language_code(lang)};
    if (!root_widget) return;
    if (pass.code == u"tr" && !_ever_applied()) return;
    _set_ever_applied();

    const UpdatesGuard guard(root_widget);

    // Menus first, so that each title is captured while it still shows its
    // source; the action pass leaves a menu's own action to the menu.
    for (QMenu* m : root_widget->findChildren<QMenu*>()) {
        text_rule(
            pass, m, "_orvex_i18n_title", false, [m] { return m->title(); }, [m](const QString& s) { m->setTitle(s); });
    }
    for (QAction* a : root_widget->findChildren<QAction*>()) {
        if (is_menu_action(a)) continue;
        text_rule(
            pass, a, I18N_TEXT_PROP, false, [a] { return a->text(); }, [a](const QString& s) { a->setText(s); });
    }

    translate_widget(pass, root_widget);
    for (QWidget* w : root_widget->findChildren<QWidget*>()) translate_widget(pass, w);
}

void set_source_text(QObject* object, const QString& source) {
    if (!object) return;
    object->setProperty(I18N_TEXT_PROP, source);
    const QString shown = orvex::tr(source);
    if (auto* l = qobject_cast<QLabel*>(object)) {
        l->setText(shown);
    } else if (qobject_cast<QPushButton*>(object) || qobject_cast<QCheckBox*>(object) ||
               qobject_cast<QRadioButton*>(object)) {
        static_cast<QAbstractButton*>(object)->setText(_escape_qt_amp(shown));
    } else if (auto* a = qobject_cast<QAction*>(object)) {
        a->setText(shown);
    }
}

void set_tab_source_text(QTabWidget* tabs, int index, const QString& source) {
    if (!tabs || index < 0 || index >= tabs->count()) return;
    static const char* const PROP = "_orvex_i18n_tabs";
    QStringList sources = tabs->property(PROP).toStringList();
    if (sources.size() != tabs->count()) {
        // Not captured yet: the titles shown are still their sources.
        sources.clear();
        for (int k = 0; k < tabs->count(); ++k) sources.append(tabs->tabText(k));
    }
    // The same title again (a count that stayed): the tab already shows it
    // in the language in force.
    if (sources[index] == source && tabs->property(PROP).isValid()) return;
    sources[index] = source;
    tabs->setProperty(PROP, sources);
    tabs->setTabText(index, _escape_qt_amp(orvex::tr(source)));
}

}  // namespace orvex
