#include "core/world/world_context.h"

#include <QDateTime>

#include "core/async/automation_clock.h"
#include "core/text.h"

namespace orvex {

double WorldContext::now() const {
    if (hooks.now) return hooks.now();
    return AutomationClock::process().now();
}

double WorldContext::wall_now() const {
    if (hooks.wall_now) return hooks.wall_now();
    if (hooks.now) return hooks.now();
    return AutomationClock::real_wall();
}

QString WorldContext::local_time_text(double t) const {
    if (hooks.local_time_text) return hooks.local_time_text(t);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t * 1000.0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void WorldContext::report_fault(const QString& key, const SourceText& text) const {
    if (reported_faults.contains(key)) return;
    reported_faults.insert(key);
    // The mark joins the template (tr reads it as the line's icon), so the
    // fault's own arguments stay the line's: the cap can shorten them.
    log(SourceText(QStringLiteral("[!] ") + text.source(), text.args()));
}

}  // namespace orvex
