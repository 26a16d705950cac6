/*
 * Turns successive character records into a session's gains, and formats its durations, traffic
 * and rates. session_record flattens the live stats into a SessionRecord, which take_record
 * compares with stored baselines; gold is delegated to gold_, which also weighs storage, guild and
 * trade money. A zone entry moves the baselines through rebase without losing gains, while reset
 * starts again from a given record or from the next one to arrive.
 */
#include "ui/tabs/character/session_stats.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "core/world/character_stats.h"

namespace orvex::charpage {

// A reading below the baseline leaves the last gain standing. From a baseline of 100, readings of
// 150, 90 and 160 give 50, 50 and 60.
void SessionStats::follow(std::optional<std::int64_t>& baseline, std::int64_t& gain, std::int64_t current) {
    if (!baseline) baseline = current;
    if (current >= *baseline) gain = current - *baseline;
}

// Sums the rises only, so spending does not reduce the gain. Readings of 100, 130, 50 and 70 give
// 30 + 20 = 50.
void SessionStats::add_rises(std::optional<std::int64_t>& baseline, std::optional<std::int64_t>& last,
                             std::int64_t& gain, std::int64_t current) {
    if (!baseline) baseline = current;
    if (!last) last = *baseline;
    if (current > *last) gain += current - *last;
    last = current;
}

void SessionStats::take_record(const SessionRecord& r) {
    const bool entered = last_zone_entry_ && *last_zone_entry_ != r.zone_entry;
    last_zone_entry_ = r.zone_entry;
    // Without a baseline there is nothing to move, so the record is taken as a first one. The same
    // test below keeps a level remembered from before an empty reset from counting as a gain.
    if (entered && initial_exp) {
        rebase(r);
        return;
    }
    const std::int64_t need = std::max<std::int64_t>(1, r.exp_to_next);
    if (last_level_ && r.level > *last_level_ && initial_exp) {
        // The level left counts with its requirement, each one skipped
        // between the two records with the current one.
        exp_offset += last_exp_to_next_ + std::int64_t(r.level - *last_level_ - 1) * need;
    }
    last_level_ = r.level;
    last_exp_to_next_ = need;
    if (!initial_exp) {
        initial_exp = r.exp;
        exp_offset = 0;
    }
    follow(initial_exp, gained_exp, exp_offset + r.exp);
    add_rises(initial_sp, last_sp_, gained_sp, r.sp);
    if (!initial_gold) initial_gold = r.gold;
    gold_.take(GoldReading{r.gold, r.storage_gold, r.guild_gold, r.trade_capital});
    gained_gold = gold_.gained();
}

void SessionStats::rebase(const SessionRecord& r) {
    last_level_ = r.level;
    last_exp_to_next_ = std::max<std::int64_t>(1, r.exp_to_next);
    // Solves follow's subtraction backwards, so an unchanged next record yields the same
    // gained_exp.
    initial_exp = exp_offset + r.exp - gained_exp;
    last_sp_ = r.sp;
    if (!initial_sp) initial_sp = r.sp;
    if (!initial_gold) initial_gold = r.gold;
    gold_.rebase(GoldReading{r.gold, r.storage_gold, r.guild_gold, r.trade_capital});
    gained_gold = gold_.gained();
}

void SessionStats::take_gold(std::int64_t gold) {
    if (!initial_gold) initial_gold = gold;
    gold_.take_bag(gold);
    gained_gold = gold_.gained();
}

SessionRecord session_record(const CharacterStats& st) {
    // The values are matched by position, so their order must stay that of SessionRecord.
    const GoldReading g = gold_reading(st);
    return SessionRecord{st.exp, std::max<std::int64_t>(1, st.exp_needed()), st.sp, st.gold, st.level,
                         g.storage, g.guild, g.trade_capital, st.zone_entries};
}

void SessionStats::reset(const std::optional<SessionRecord>& last) {
    bot_running_seconds = 0;
    if (last) {
        initial_exp = last->exp;
        initial_sp = last->sp;
        initial_gold = last->gold;
    } else {
        initial_exp.reset();
        initial_sp.reset();
        initial_gold.reset();
    }
    last_sp_ = initial_sp;
    if (last)
        gold_.restart(GoldReading{last->gold, last->storage_gold, last->guild_gold, last->trade_capital});
    else
        gold_.restart(std::nullopt);
    gained_exp = gained_sp = gained_gold = 0;
    kills = deaths = drops = 0;
    exp_offset = 0;
}

namespace {

QString two(std::int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

// Hours appear only when needed and do not wrap into days: 125 gives 2:05, 3725 gives 1:02:05.
QString duration_text(std::int64_t secs) {
    const std::int64_t mins = secs / 60;
    const std::int64_t hrs = mins / 60;
    if (hrs > 0) return QString::number(hrs) + QLatin1Char(':') + two(mins % 60) + QLatin1Char(':') + two(secs % 60);
    return QString::number(mins) + QLatin1Char(':') + two(secs % 60);
}

QString traffic_text(std::uint64_t bytes) {
    return text::fixed(double(bytes) / 1048576.0, 2) + QStringLiteral(" MB");
}

// Percentages are measured against the current level's requirement. With 600 gained in 120
// seconds, 1000 needed and 400 held, that is 30% a minute, 1800% an hour and 600 / 5 = 120 seconds
// to the level.
Rates session_rates(const std::optional<SessionRecord>& last, std::int64_t secs, std::int64_t gained_exp) {
    Rates out;
    if (!last || secs <= 0) return out;
    const std::int64_t need = std::max<std::int64_t>(1, last->exp_to_next);
    const double pct_gained = double(gained_exp) / double(need) * 100.0;
    const double per_min = pct_gained / (double(secs) / 60.0);
    out.per_minute = units::percent(per_min, 2);
    out.per_hour = units::percent(per_min * 60.0, 2);
    const std::int64_t rem = std::max<std::int64_t>(0, need - last->exp);
    const double per_sec = double(gained_exp) / double(secs);
    // At 0.1 experience per second or less, or with nothing remaining, level_eta keeps its
    // default.
    if (per_sec > 0.1 && rem > 0) {
        const double eta = std::trunc(double(rem) / per_sec);
        out.level_eta = units::duration(eta);
    }
    return out;
}

}  // namespace orvex::charpage
