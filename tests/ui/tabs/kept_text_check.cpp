#include "tests/ui/tabs/kept_text_check.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "ui/window_translator.h"

namespace orvex::test {

namespace {

// What `o` shows for `role`, and whether a button's mnemonic escape applies.
QString shown_of(QObject* o, TextRole role) {
    switch (role) {
        case TextRole::Text:
            if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
            if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
            if (auto* a = qobject_cast<QAction*>(o)) return a->text();
            return {};
        case TextRole::ToolTip:
            if (auto* w = qobject_cast<QWidget*>(o)) return w->toolTip();
            if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
            return {};
        case TextRole::Placeholder:
            if (auto* e = qobject_cast<QLineEdit*>(o)) return e->placeholderText();
            if (auto* c = qobject_cast<QComboBox*>(o)) return c->placeholderText();
            if (auto* t = qobject_cast<QTextEdit*>(o)) return t->placeholderText();
            if (auto* p = qobject_cast<QPlainTextEdit*>(o)) return p->placeholderText();
            return {};
        case TextRole::Prefix:
            if (auto* s = qobject_cast<QSpinBox*>(o)) return s->prefix();
            if (auto* d = qobject_cast<QDoubleSpinBox*>(o)) return d->prefix();
            return {};
        case TextRole::Suffix:
            if (auto* s = qobject_cast<QSpinBox*>(o)) return s->suffix();
            if (auto* d = qobject_cast<QDoubleSpinBox*>(o)) return d->suffix();
            return {};
    }
    return {};
}

const char* role_name(TextRole role) {
    switch (role) {
        case TextRole::Text: return "text";
        case TextRole::ToolTip: return "tooltip";
        case TextRole::Placeholder: return "placeholder";
        case TextRole::Prefix: return "prefix";
        case TextRole::Suffix: return "suffix";
    }
    return "";
}

SourceText source_in(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<SourceText>()) return v.value<SourceText>();
    return SourceText(v.toString());
}

void compare(QStringList& out, const QString& where, const QString& shown, const QString& want) {
    if (shown != want) out << where + QStringLiteral(": ") + shown + QStringLiteral(" ≠ ") + want;
}

void check_object(QObject* o, QStringList& out) {
    static const TextRole ROLES[] = {TextRole::Text, TextRole::ToolTip, TextRole::Placeholder, TextRole::Prefix,
                                     TextRole::Suffix};
    for (TextRole role : ROLES) {
        const SourceText kept = kept_source(o, role);
        if (kept.is_empty()) continue;
        // A rich tip the pass took is kept as it was, never rewritten.
        if (role == TextRole::ToolTip && o->property("_orvex_i18n_tt_rich").toBool()) continue;
        QString want = render(kept);
        if (qobject_cast<QAbstractButton*>(o) || qobject_cast<QGroupBox*>(o))
            if (role == TextRole::Text) want = _escape_qt_amp(want);
        compare(out, object_path(o) + QStringLiteral(" [") + QLatin1String(role_name(role)) + u']', shown_of(o, role),
                want);
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QVariant v = tabs->widget(i) ? tabs->widget(i)->property("_orvex_i18n_tab") : QVariant();
            if (v.isValid())
                compare(out, object_path(tabs) + QStringLiteral(" [tab %1]").arg(i), tabs->tabText(i),
                        _escape_qt_amp(render(source_in(v))));
        }
    } else if (auto* t = qobject_cast<QTableWidget*>(o)) {
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c) {
                const QTableWidgetItem* it = t->item(r, c);
                if (!it) continue;
                const QVariant v = it->data(I18N_CELL_ROLE);
                if (v.isValid() && !v.isNull() && !source_in(v).is_empty())
                    compare(out, object_path(t) + QStringLiteral(" [cell %1,%2]").arg(r).arg(c), it->text(),
                            render(source_in(v)));
                const QVariant tip = it->data(I18N_CELL_TIP_ROLE);
                if (tip.isValid() && !tip.isNull() && !source_in(tip).is_empty())
                    compare(out, object_path(t) + QStringLiteral(" [cell tip %1,%2]").arg(r).arg(c), it->toolTip(),
                            render(source_in(tip)));
            }
    } else if (auto* cb = qobject_cast<QComboBox*>(o)) {
        for (int i = 0; i < cb->count(); ++i) {
            const QVariant v = cb->itemData(i, I18N_CELL_ROLE);
            if (v.isValid() && !v.isNull() && !source_in(v).is_empty())
                compare(out, object_path(cb) + QStringLiteral(" [item %1]").arg(i), cb->itemText(i),
                        render(source_in(v)));
        }
    }
}

}  // namespace

QStringList stale_kept_texts(QWidget* root) {
    QStringList out;
    if (!root) return out;
    check_object(root, out);
    for (QObject* o : root->findChildren<QObject*>()) check_object(o, out);
    return out;
}

QStringList texts_after_switches(QWidget* root, const QStringList& langs) {
    QStringList out;
    for (const QString& lang : langs) {
        apply_language(root, lang);
        for (const QString& l : stale_kept_texts(root)) out << lang + QStringLiteral(": ") + l;
        for (const QString& l : untracked_texts(root)) out << lang + QStringLiteral(": untracked ") + l;
    }
    apply_language(root, QStringLiteral("tr"));
    return out;
}

}  // namespace orvex::test
