// Stat points: the character panel's allocation and the automatic
// distribution, which spends the unspent points by the chosen split. Both
// are one "stats.allocate".

#include <algorithm>

#include "core/client/actions/request_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// How long an automatic stat allocation counts as on its way to the server.
constexpr double AUTO_STAT_PENDING_S = 3.0;

struct Split {
    int str = 0;
    int intl = 0;
};

Split split_points(const QString& mode, int p) {
    if (mode == QLatin1String("Full STR")) return {p, 0};
    if (mode == QLatin1String("Full INT")) return {0, p};
    if (mode == QLatin1String("1:1 Hibrit")) return {p / 2 + p % 2, p / 2};
    if (mode == QLatin1String("2:1 Hibrit (STR)")) return {p - p / 3, p / 3};
    if (mode == QLatin1String("1:2 Hibrit (INT)")) return {p / 3, p - p / 3};
    return {};
}

}  // namespace

void VavUvoWsClient::_check_auto_stat() {
    if (!auto_stat_enabled) return;
    const int p = stats.stat_points;
    if (p <= 0) return;
    const QString mode = auto_stat_mode;
    const Split s = split_points(mode, p);
    if (s.str <= 0 && s.intl <= 0) return;
    if (!requests_reach_server()) return;
    // The server answers an allocation with new stats; until it has (or
    // for a few seconds), the same split is not asked for again.
    const double t = now();
    const auto& last = auto_stat_sent_;
    if (last && last->points == p && last->str == s.str && last->intel == s.intl && t >= last->ts &&
        t - last->ts < AUTO_STAT_PENDING_S)
        return;
    // The points stay as they are until the server reports the result.
    if (!_send_msg("stats.allocate", Json(JsonObject{{"str", s.str}, {"int", s.intl}}))) return;
    auto_stat_sent_ = AutoStatSent{p, s.str, s.intl, t};
    log(SourceText(QStringLiteral("[*] Otomatik Stat Dağıtılıyor ({1}): +{2} STR, +{3} INT"),
                   {SourceText(mode), plain(QString::number(s.str)), plain(QString::number(s.intl))}));
}

namespace {

int clamped_int(qint64 v) { return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())); }

}  // namespace

void VavUvoWsClient::allocate_stat(qint64 str_val, qint64 int_val) {
    // Amounts go out as given, zero and negative ones included; the server
    // decides and its stats update sets the values that count.
    if (!requests::send(*this, "stats.allocate", bj::object{{"str", str_val}, {"int", int_val}})) return;
    const qint64 total = str_val + int_val;
    if (total <= 0) return;
    // The panel shows the allocation at once, ahead of the server.
    stats.stat_points = clamped_int(std::max<qint64>(0, qint64(stats.stat_points) - total));
    if (str_val > 0) stats.str_stat = clamped_int(qint64(stats.str_stat) + str_val);
    if (int_val > 0) stats.int_stat = clamped_int(qint64(stats.int_stat) + int_val);
    if (on_stats_update) on_stats_update(stats);
}

}  // namespace orvex
