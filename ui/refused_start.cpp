/*
 * Finds the status bar through the page's top-level window and removes a refusal by comparing its
 * rendered text with what the bar shows, so no record of the shown message is kept.
 */
#include "ui/refused_start.h"

#include <QMainWindow>
#include <QStatusBar>

#include "core/i18n/source_text.h"

namespace orvex {

namespace {

QStatusBar* status_bar_of(QWidget* page) {
    auto* window = page ? qobject_cast<QMainWindow*>(page->window()) : nullptr;
    return window ? window->statusBar() : nullptr;
}

}  // namespace

void show_refused_start(QWidget* page, const SourceText& line) {
    if (QStatusBar* bar = status_bar_of(page)) bar->showMessage(render(line), REFUSED_START_SHOWN_MS);
}

void clear_refused_start(QWidget* page, const SourceText& line) {
    QStatusBar* bar = status_bar_of(page);
    if (bar && bar->currentMessage() == render(line)) bar->clearMessage();
}

}  // namespace orvex
