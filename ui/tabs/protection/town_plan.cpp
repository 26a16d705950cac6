/*
 * Builds the warning for a return threshold that shopping cannot clear, and the count text of a
 * supply row.
 */
#include "ui/tabs/protection/town_plan.h"

#include <algorithm>

#include "core/text.h"
#include "ui/tabs/protection/protection_fields.h"

namespace orvex::protection {

std::optional<SourceText> unreachable_return_warning(const RecordFields& fields) {
    for (const ReturnPurchase& r : RETURN_PURCHASES) {
        const PlanSlots& buy = PLAN_SLOTS[r.plan_row];
        // A pair warns only when both switches are on and the purchase target does not exceed the
        // threshold: 50 against 50 warns, 51 against 50 does not. The first such pair in table
        // order is the one reported.
        if (!fields.on(r.ret_chk) || !fields.on(buy.chk) || fields.whole(buy.spn) > fields.whole(r.ret_spn)) continue;
        return SourceText(QStringLiteral("⚠️ {1} ≤ {2} hiç karşılanamaz: şehirde alım hedefi {3}, eşiğin üstünde "
                                         "olmalı; yoksa alışverişten sonra yine dönülür."),
                          {SourceText(QString::fromUtf8(r.label)), plain(QString::number(fields.whole(r.ret_spn))),
                           plain(QString::number(fields.whole(buy.spn)))});
    }
    return std::nullopt;
}

SourceText plan_count_text(std::int64_t have, std::int64_t target, bool enabled) {
    // With 120 of 200 the need is 80; with 250 it is clamped to 0. A disabled row has no need and
    // gets no suffix.
    const std::int64_t need = enabled ? std::max<std::int64_t>(0, target - have) : 0;
    const PlainArg h = plain(text::grouped(have)), t = plain(text::grouped(target));
    if (need > 0) return SourceText(QStringLiteral("{1} / {2} (+{3})"), {h, t, plain(text::grouped(need))});
    if (enabled) return SourceText(QStringLiteral("{1} / {2} (Tam)"), {h, t});
    return SourceText(QStringLiteral("{1} / {2}"), {h, t});
}

}  // namespace orvex::protection
