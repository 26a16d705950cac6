#pragma once

// The check every migrated tab's language test runs after its events and
// each switch: a widget whose text is kept as a SourceText shows that
// text's render in the current language, not a first text written back nor
// an old language's. Interface thread.

#include <QStringList>

class QWidget;

namespace orvex::test {

// The kept texts of `root` and below (labels, buttons, group-box titles,
// actions, spin-box suffixes and prefixes, placeholders, plain tool tips)
// that do not show their render: "object path [role]: shown ≠ wanted".
QStringList stale_texts(QWidget* root);

}  // namespace orvex::test
