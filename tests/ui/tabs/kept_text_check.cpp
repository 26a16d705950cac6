/*
 * Takes a widget tree through a list of languages, gathers what the stale and untracked checks
 * report after each switch, and leaves the tree in Turkish at the end.
 */
#include "tests/ui/tabs/kept_text_check.h"

#include "tests/ui/tabs/translation_check.h"
#include "ui/window_translator.h"

namespace orvex::test {

QStringList texts_after_switches(QWidget* root, const QStringList& langs) {
    QStringList out;
    for (const QString& lang : langs) {
        apply_language(root, lang);
        for (const QString& l : stale_texts(root)) out << lang + QStringLiteral(": ") + l;
        for (const QString& l : untracked_texts(root)) out << lang + QStringLiteral(": untracked ") + l;
    }
    apply_language(root, QStringLiteral("tr"));
    return out;
}

}  // namespace orvex::test
