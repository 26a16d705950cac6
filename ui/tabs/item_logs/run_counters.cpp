#include "ui/tabs/item_logs/run_counters.h"

#include <algorithm>
#include <cmath>

namespace orvex::item_logs {

QString group_thousands(qint64 n) {
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u',');
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

void RunCounters::reset(double now) {
    start_time = now;
    total_exp_gained = 0;
    total_gold_gained = 0;
    total_kills = 0;
    last_.reset();
}

void RunCounters::feed_stats(const CharacterStats& st) {
    Sample s{st.name, st.level, st.exp, st.max_exp.value_or(st.exp_to_next), st.gold};
    if (last_ && last_->name == s.name) {
        if (s.level == last_->level && s.exp > last_->exp) {
            total_exp_gained += s.exp - last_->exp;
        } else if (s.level > last_->level) {
            total_exp_gained += std::max<qint64>(0, last_->requirement - last_->exp) + std::max<qint64>(0, s.exp);
        }
        if (s.gold > last_->gold) total_gold_gained += s.gold - last_->gold;
    }
    last_ = std::move(s);
}

namespace {

QString two(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

qint64 rate(qint64 total, double hours) {
    const double r = static_cast<double>(total) / hours;
    if (!std::isfinite(r)) return 0;
    return static_cast<qint64>(std::trunc(r));
}

}  // namespace

CounterTexts RunCounters::texts(double now) const {
    const double elapsed = std::max(1.0, now - start_time);
    const double hours = elapsed / 3600.0;
    const auto h = static_cast<qint64>(std::floor(elapsed / 3600.0));
    const auto m = static_cast<qint64>(std::floor(std::fmod(elapsed, 3600.0) / 60.0));
    const auto s = static_cast<qint64>(std::fmod(elapsed, 60.0));
    CounterTexts t;
    t.runtime = QStringLiteral("Çalışma Süresi: <b>") + two(h) + u':' + two(m) + u':' + two(s) + QStringLiteral("</b>");
    t.exp_h = QStringLiteral("EXP / Saat: <b style='color:#38BDF8;'>") + group_thousands(rate(total_exp_gained, hours)) +
              QStringLiteral(" EXP/s</b>");
    t.gold_h = QStringLiteral("Gold / Saat: <b style='color:#F59E0B;'>") +
               group_thousands(rate(total_gold_gained, hours)) + QStringLiteral(" Gold/s</b>");
    t.kills_h = QStringLiteral("Kesilen Canavar: <b style='color:#22C55E;'>") + QString::number(total_kills) +
                QStringLiteral(" (") + QString::number(rate(total_kills, hours)) + QStringLiteral("/s)</b>");
    return t;
}

}  // namespace orvex::item_logs
