#pragma once

// The item log's run: its start on the automation clock, the experience,
// gold and kills counted since, and the four counter texts. Widget-free.
//
// Experience and gold come from the character's statistics: each record
// after the first adds the rise of experience (a level-up adds what was
// left of the old level plus the new level's experience; falls add
// nothing) and the gold earned by the rule the character page counts it by
// (core/world/gold_gains.h: spending is no loss, gold moved to or from a
// storage and a trade's returned capital no gain). The first record of a
// run, of another character or of another zone entry (the server's own
// statement of the figures) only sets the baseline.

#include <QString>
#include <optional>

#include "core/i18n/source_text.h"
#include "core/world/character_stats.h"
#include "core/world/gold_gains.h"

namespace orvex::item_logs {

struct CounterTexts {
    SourceText runtime;
    SourceText exp_h;
    SourceText gold_h;
    SourceText kills_h;
};

class RunCounters {
public:
    explicit RunCounters(double now) { reset(now); }

    // A new run: totals to 0, the baseline forgotten.
    void reset(double now);
    void feed_stats(const CharacterStats& st);
    // The texts at `now`: the run is never shorter than one second.
    CounterTexts texts(double now) const;

    double start_time = 0.0;
    qint64 total_exp_gained = 0;
    qint64 total_gold_gained = 0;
    qint64 total_kills = 0;

private:
    struct Sample {
        QString name;
        int level = 0;
        qint64 exp = 0;
        qint64 requirement = 0;
        std::uint64_t zone_entry = 0;
    };
    std::optional<Sample> last_;
    GoldGains gold_;
};

}  // namespace orvex::item_logs
