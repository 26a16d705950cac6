#include "ui/tabs/protection/town_plan.h"

#include <algorithm>

#include "core/text.h"

namespace orvex::protection {

SourceText plan_count_text(std::int64_t have, std::int64_t target, bool enabled) {
    const std::int64_t need = enabled ? std::max<std::int64_t>(0, target - have) : 0;
    const PlainArg h = plain(text::grouped(have)), t = plain(text::grouped(target));
    if (need > 0) return SourceText(QStringLiteral("{1} / {2} (+{3})"), {h, t, plain(text::grouped(need))});
    if (enabled) return SourceText(QStringLiteral("{1} / {2} (Tam)"), {h, t});
    return SourceText(QStringLiteral("{1} / {2}"), {h, t});
}

}  // namespace orvex::protection
