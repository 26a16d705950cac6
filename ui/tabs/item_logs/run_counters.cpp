/*
 * Turns successive character statistics into totals and hourly rates. feed_stats() compares each
 * record with the one kept in last_ and adds the difference, while texts() only reads. Kills are
 * not derived here: total_kills is set from outside.
 */
#include "ui/tabs/item_logs/run_counters.h"

#include <algorithm>
#include <cmath>

#include "core/i18n/units.h"
#include "core/text.h"

namespace orvex::item_logs {

void RunCounters::reset(double now) {
    start_time = now;
    total_exp_gained = 0;
    total_gold_gained = 0;
    total_kills = 0;
    last_.reset();
    gold_.restart(std::nullopt);
}

void RunCounters::feed_stats(const CharacterStats& st) {
    Sample s{st.name, st.level, st.exp, st.max_exp.value_or(st.exp_to_next), st.zone_entries};
    if (last_ && last_->name == s.name && last_->zone_entry == s.zone_entry) {
        if (s.level == last_->level && s.exp > last_->exp) {
            total_exp_gained += s.exp - last_->exp;
        } else if (s.level > last_->level) {
            // With 900 of 1000 at the old level and 50 at the new one, this adds 100 + 50 = 150.
            total_exp_gained += std::max<qint64>(0, last_->requirement - last_->exp) + std::max<qint64>(0, s.exp);
        }
        const qint64 before = gold_.gained();
        gold_.take(gold_reading(st));
        // Only the growth across this one take() is added, so the total survives a restart of
        // gold_ in the branch below.
        total_gold_gained += gold_.gained() - before;
    } else {
        gold_.restart(gold_reading(st));
    }
    // Stored even after a fall, so 900, 850, 870 adds 20.
    last_ = std::move(s);
}

namespace {

qint64 rate(qint64 total, double hours) {
    const double r = static_cast<double>(total) / hours;
    // Converting a non-finite double to an integer is undefined.
    if (!std::isfinite(r)) return 0;
    return static_cast<qint64>(std::trunc(r));
}

}  // namespace

CounterTexts RunCounters::texts(double now) const {
    // The floor keeps the divisor above zero right after a reset.
    const double elapsed = std::max(1.0, now - start_time);
    const double hours = elapsed / 3600.0;
    const auto per_hour = [hours](qint64 total) { return units::per_hour(text::grouped(rate(total, hours))); };
    CounterTexts t;
    t.runtime = SourceText(QStringLiteral("Çalışma Süresi: <b>{1}</b>"), {units::countdown(elapsed)});
    t.exp_h = SourceText(QStringLiteral("EXP / Saat: <b style='color:#38BDF8;'>{1}</b>"), {per_hour(total_exp_gained)});
    t.gold_h = SourceText(QStringLiteral("Gold / Saat: <b style='color:#F59E0B;'>{1}</b>"), {per_hour(total_gold_gained)});
    t.kills_h = SourceText(QStringLiteral("Kesilen Canavar: <b style='color:#22C55E;'>{1} ({2})</b>"),
                           {plain(text::grouped(total_kills)), per_hour(total_kills)});
    return t;
}

}  // namespace orvex::item_logs
