#pragma once

// The check every migrated tab's tests run after its events and each
// language switch: every text the text path keeps on a widget tree shows
// its render in the current language (labels, buttons, group titles,
// tool tips, placeholders, spin-box affixes, tab titles, table cells and
// their tips, combo items). Interface thread; offscreen widgets.

#include <QStringList>

class QWidget;

namespace orvex::test {

// Switches `root` through `langs` (then back to Turkish) and collects, per
// language, stale_texts (translation_check.h) and untracked_texts, each
// line prefixed with its language code.
QStringList texts_after_switches(QWidget* root, const QStringList& langs);

}  // namespace orvex::test
