#include "ui/dynamic_theme_filter.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/theme.h"

namespace orvex {

bool DynamicThemeFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!is_light_theme() || event->type() != QEvent::Polish || !watched->isWidgetType()) return false;
    if (_is_theme_excluded(watched)) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->property(ORIG_QSS_PROPERTY).isValid() || widget->property(THEME_QUEUED_PROPERTY).toBool())
        return false;
    widget->setProperty(THEME_QUEUED_PROPERTY, true);
    QTimer::singleShot(0, this, [guard = QPointer<QWidget>(widget)] { _safe_restyle(guard); });
    return false;
}

}  // namespace orvex
