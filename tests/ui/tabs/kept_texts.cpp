/*
 * Compares the text an object shows with a fresh render of the source text kept for it, and lists
 * the differences. stale_texts visits the root and its descendants, check picks the getters that
 * fit the object's class, and compare writes the line.
 */
#include "tests/ui/tabs/kept_texts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "ui/window_translator.h"

namespace orvex::test {

namespace {

void compare(QStringList& out, const QObject* o, const char* role, TextRole r, const QString& shown, bool amp = false) {
    const SourceText kept = kept_source(o, r);
    if (kept.is_empty()) return;
    // Buttons and group boxes take a single & as a shortcut mark, so their shown text holds the
    // escaped form.
    const QString wanted = amp ? _escape_qt_amp(render(kept)) : render(kept);
    if (shown != wanted)
        out << object_path(o) + QStringLiteral(" [") + QLatin1String(role) + QStringLiteral("]: ") + shown +
                   QStringLiteral(" ≠ ") + wanted;
}

// A template because suffix and prefix belong to the two concrete spin boxes, not to their shared
// base class.
template <class Box>
void compare_affixes(QStringList& out, const QObject* o) {
    if (const auto* s = qobject_cast<const Box*>(o)) {
        compare(out, o, "suffix", TextRole::Suffix, s->suffix());
        compare(out, o, "prefix", TextRole::Prefix, s->prefix());
    }
}

void check(QStringList& out, QObject* o) {
    if (auto* l = qobject_cast<QLabel*>(o)) compare(out, o, "text", TextRole::Text, l->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) compare(out, o, "text", TextRole::Text, b->text(), true);
    else if (auto* g = qobject_cast<QGroupBox*>(o)) compare(out, o, "title", TextRole::Text, g->title(), true);
    else if (auto* a = qobject_cast<QAction*>(o)) compare(out, o, "text", TextRole::Text, a->text());
    else if (auto* e = qobject_cast<QLineEdit*>(o)) compare(out, o, "placeholder", TextRole::Placeholder, e->placeholderText());
    // Outside the chain above, since one object can keep affixes and a tool tip besides its main
    // text.
    compare_affixes<QSpinBox>(out, o);
    compare_affixes<QDoubleSpinBox>(out, o);
    if (auto* w = qobject_cast<QWidget*>(o)) compare(out, o, "tool tip", TextRole::ToolTip, w->toolTip());
}

}  // namespace

QStringList stale_texts(QWidget* root) {
    QStringList out;
    if (!root) return out;
    // findChildren leaves out the root itself, so it is checked first.
    check(out, root);
    for (QObject* o : root->findChildren<QObject*>()) check(out, o);
    return out;
}

}  // namespace orvex::test
