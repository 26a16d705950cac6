#include "ui/dynamic_theme_filter.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/theme.h"

namespace orvex {

bool DynamicThemeFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Polish && type != QEvent::PaletteChange && type != QEvent::StyleChange) ||
        !watched->isWidgetType())
        return false;
    if (_is_theme_excluded(watched)) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::StyleChange) {
        // An owner may set a dark sheet while the light look is on.
        if (widget->property(ORIG_QSS_PROPERTY).isValid()) _restyle_sheet_later(widget);
        return false;
    }
    if (type == QEvent::PaletteChange) {
        // The sheet has just set the field's palette (at a polish).
        if (shows_placeholder(widget)) set_placeholder_colour(widget, is_light_theme());
        return false;
    }
    watch_cells(widget);
    if (!is_light_theme()) return false;
    if (widget->property(ORIG_QSS_PROPERTY).isValid() || widget->property(THEME_QUEUED_PROPERTY).toBool())
        return false;
    widget->setProperty(THEME_QUEUED_PROPERTY, true);
    QTimer::singleShot(0, this, [guard = QPointer<QWidget>(widget)] { _safe_restyle(guard); });
    return false;
}

}  // namespace orvex
