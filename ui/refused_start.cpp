#include "ui/refused_start.h"

#include <QMainWindow>
#include <QStatusBar>

#include "core/i18n/source_text.h"

namespace orvex {

void show_refused_start(QWidget* page, const SourceText& line) {
    auto* window = page ? qobject_cast<QMainWindow*>(page->window()) : nullptr;
    if (!window) return;
    window->statusBar()->showMessage(render(line), REFUSED_START_SHOWN_MS);
}

}  // namespace orvex
