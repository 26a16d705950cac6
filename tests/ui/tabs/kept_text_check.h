#pragma once

// The check every migrated tab's tests run after its events and each
// language switch: every text the text path keeps on a widget tree shows
// its render in the current language (labels, buttons, group titles,
// tool tips, placeholders, spin-box affixes, tab titles, table cells and
// their tips, combo items). Interface thread; offscreen widgets.

#include <QStringList>

class QWidget;

namespace orvex::test {

// "object path [role]: shown ≠ render" for each kept text of `root` and
// below that does not show its render; empty when all do.
QStringList stale_kept_texts(QWidget* root);

// Switches `root` through `langs` (then back to Turkish) and collects, per
// language, stale_kept_texts and untracked_texts, each line prefixed with
// its language code.
QStringList texts_after_switches(QWidget* root, const QStringList& langs);

}  // namespace orvex::test
