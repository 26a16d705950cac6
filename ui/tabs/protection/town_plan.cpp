#include "ui/tabs/protection/town_plan.h"

#include <algorithm>

#include "core/text.h"

namespace orvex::protection {

QString plan_count_text(std::int64_t have, std::int64_t target, bool enabled) {
    const std::int64_t need = enabled ? std::max<std::int64_t>(0, target - have) : 0;
    QString out = text::grouped(have) + QStringLiteral(" / ") + text::grouped(target);
    if (need > 0)
        out += QStringLiteral(" (+") + text::grouped(need) + QLatin1Char(')');
    else if (enabled)
        out += QStringLiteral(" (Tam)");
    return out;
}

}  // namespace orvex::protection
