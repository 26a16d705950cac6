#pragma once

// The character page's session: the bot's running time, the experience,
// skill points and gold gained since the baselines, kills, deaths and
// drops, and the texts of the statistics card (running time, traffic
// estimate, experience rates, time to the next level). Widget-free.
//
// An absent baseline is taken from the first value seen. Skill points add
// every rise over the last value seen and nothing for a fall: what the bot
// spends is never a loss, and what it earns after spending counts at once,
// also while the balance is still below the baseline. Gold is counted by
// the rule the item log counts it by (core/world/gold_gains.h): the same,
// except that gold moved between the bag and a storage and a trade's
// capital coming back are no gain. Experience is the value minus the baseline, a value
// below it keeping the last gain; it adds the levels completed in the
// session: when a record's level is above the last one seen, the last
// requirement (and the current one for each level skipped between two
// records) joins an offset that counts with the current experience.
// A record of a zone entry other than the last one's (a teleport, a
// reconnect) is the server's statement of the figures: the experience,
// skill points and gold it reads become the new baselines and count as no
// gain, the gains so far kept.

#include <QString>
#include <cstdint>
#include <optional>

#include "core/i18n/source_text.h"
#include "core/i18n/units.h"
#include "core/world/gold_gains.h"

namespace orvex {
struct CharacterStats;
}

namespace orvex::charpage {

// The values of one stats record the session reads.
struct SessionRecord {
    std::int64_t exp = 0;
    std::int64_t exp_to_next = 1;
    std::int64_t sp = 0;
    std::int64_t gold = 0;
    int level = 1;
    // The storages' gold and the trade capital returned (GoldReading).
    std::optional<std::int64_t> storage_gold, guild_gold;
    std::int64_t trade_capital = 0;
    // The zone entries the client had read (CharacterStats::zone_entries).
    std::uint64_t zone_entry = 0;
};

// The record of the session's figures in a stats record.
SessionRecord session_record(const CharacterStats& st);

struct Rates {
    SourceText per_minute = units::percent(0.0, 2);
    SourceText per_hour = units::percent(0.0, 2);
    SourceText level_eta = as_given(QStringLiteral("-"));  // "26 dk 5 sn" or "-"
    bool operator==(const Rates&) const = default;
};

class SessionStats {
public:
    // The experience rule: baseline taken when absent, gain kept when below.
    static void follow(std::optional<std::int64_t>& baseline, std::int64_t& gain, std::int64_t current);
    // The skill-point rule: baseline taken when absent, each rise over
    // `last` added to the gain, a fall only moving `last`.
    static void add_rises(std::optional<std::int64_t>& baseline, std::optional<std::int64_t>& last,
                          std::int64_t& gain, std::int64_t current);

    // A stats record: baselines, the level offset, the three gains.
    void take_record(const SessionRecord& r);
    // Gold from an inventory update.
    void take_gold(std::int64_t gold);
    // A new session: counters and gains 0; the baselines from `last` (the
    // last record rendered) or absent so the next record takes them.
    void reset(const std::optional<SessionRecord>& last);

    void record_kill() { ++kills; }
    void record_death() { ++deaths; }
    void record_drop() { ++drops; }
    // One second of the tick: counted only while the bot runs.
    void tick(bool bot_running) {
        if (bot_running) ++bot_running_seconds;
    }

    std::int64_t bot_running_seconds = 0;
    std::optional<std::int64_t> initial_exp, initial_sp, initial_gold;
    std::int64_t gained_exp = 0, gained_sp = 0, gained_gold = 0;
    std::int64_t kills = 0, deaths = 0, drops = 0;
    // The requirements of the levels completed since the baseline.
    std::int64_t exp_offset = 0;

private:
    // The new baselines of a zone entry's record, the gains kept.
    void rebase(const SessionRecord& r);

    std::optional<std::uint64_t> last_zone_entry_;
    std::optional<int> last_level_;
    std::optional<std::int64_t> last_sp_;
    GoldGains gold_;
    std::int64_t last_exp_to_next_ = 1;
};

// "m:ss", or "h:mm:ss" from an hour on (hours unbounded).
QString duration_text(std::int64_t secs);
// Bytes of frames in megabytes with two decimals ("1.44 MB").
QString traffic_text(std::uint64_t bytes);
// The rates of `gained_exp` over `secs` running seconds against the
// record's requirement, and the time left to the next level; the reset
// texts without a record or running time.
Rates session_rates(const std::optional<SessionRecord>& last, std::int64_t secs, std::int64_t gained_exp);

}  // namespace orvex::charpage
