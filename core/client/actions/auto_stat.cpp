// Automatic stat distribution: spends the unspent stat points by the
// chosen split with one "stats.allocate".

#include "core/client/vavuvo_ws_client.h"

namespace orvex {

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
    log(QStringLiteral("[*] Otomatik Stat Dağıtılıyor (") + mode + QStringLiteral("): +") + QString::number(s.str) +
        QStringLiteral(" STR, +") + QString::number(s.intl) + QStringLiteral(" INT"));
}

}  // namespace orvex
