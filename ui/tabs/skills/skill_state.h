#pragma once

// The skills page's character state: the server's figures as the stats
// updates report them, the two automatic-raise switch maps (settings), and
// the pending overlay of the raises the page asked for. No widgets here.
//
// The overlay: every raise request that left is kept as an entry (mastery
// or skill group, the level asked, its cost, the time asked on the
// automation clock). The page shows and decides on the server's levels
// raised by the overlay and the server's skill points less the overlay's
// costs. An entry goes when the server reports that level or a higher one,
// when the server refuses a request naming its id, or 5 s after it was
// asked without either answer (silence; one line per name).
// `learned_skills` itself holds only what the server reported, and only
// rises.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/client/town_supply_state.h"
#include "core/i18n/source_text.h"
#include "core/world/character_stats.h"
#include "core/world/ordered_map.h"

namespace orvex::skills {

inline constexpr double PENDING_TIMEOUT_S = 5.0;

struct PendingRaise {
    bool mastery = false;  // a mastery level, else a skill level
    QString id;            // mastery id or skill group id
    int level = 0;         // the level asked for
    qint64 sp = 0;         // what it costs
    double asked_at = 0;   // ws.now()
    QString name;          // for the line when it runs out
    int batch = 0;         // the automatic raise it belongs to; 0: none
};

// What the server made of one automatic raise's requests, once none of them
// is pending any more: confirmed levels, those it refused, and those it
// left without an answer for 5 s.
struct RaiseSummary {
    QString name;  // the mastery or skill raised
    int masteries = 0;
    int skill_levels = 0;
    int refused = 0;
    int unanswered = 0;
};

class SkillState {
public:
    // The server's figures.
    qint64 cur_sp = 0;
    int char_level = 1;
    QString char_race = QStringLiteral("Chinese");
    OrderedMap<QString, int> mastery_levels;
    OrderedMap<QString, int> learned_skills;
    // The switches (settings; a character change keeps them).
    OrderedMap<QString, bool> mastery_auto_raise;
    OrderedMap<QString, bool> per_skill_auto_raise;
    std::optional<int> _last_synced_level;
    std::vector<PendingRaise> pending;

    // What the page shows and decides on.
    int mastery(const QString& mid) const;
    int skill(const QString& gid) const;
    qint64 sp() const;
    // A request that left (tagged with the open batch, if any).
    void ask(PendingRaise p);
    // The requests asked between these two belong to one automatic raise
    // named `name`; a batch without requests is forgotten.
    void begin_batch(const QString& name);
    void end_batch();
    // The closed batches none of whose requests is pending any more, once
    // each, oldest first.
    std::vector<RaiseSummary> take_settled();

    struct Sync {
        QString race;               // "Chinese" / "European" of the record
        bool character_changed = false;
        bool inputs_changed = false;  // SP, level, race, character, maps or overlay
        bool level_up = false;      // the trigger of the automatic raising
    };
    // Steps 1-4 and 7 of the live sync (the race itself is set by the race
    // layout): another character clears the character state first.
    Sync sync(const CharacterStats& st);
    // Refusals received since the requests left: each settles the pending
    // entry of the highest level whose id its key names (case aside), so
    // the level shown falls back one step per refusal; a refusal naming no
    // pending entry is someone else's. One line per name settled.
    std::vector<SourceText> settle_refusals(const std::vector<ServerRefusal>& refusals);
    // Entries asked more than 5 s before `now`: dropped, one line per name.
    std::vector<SourceText> expire(double now);
    // The earliest time an entry runs out; none without entries.
    std::optional<double> next_expiry() const;

private:
    struct Batch {
        int id = 0;
        RaiseSummary summary;
        int asked = 0;
    };
    Batch* batch(int id);
    std::vector<Batch> batches_;
    int open_batch_ = 0;
    int next_batch_ = 1;
    bool synced_ = false;
    QString char_id_, char_name_;
};

// "[!] Sunucu '<name>' yükseltmesini onaylamadı; seviye geri alındı."
SourceText unconfirmed_line(const QString& name);
// "[!] Sunucu '<name>' yükseltmesini reddetti (<reason>); seviye geri alındı."
SourceText refused_line(const QString& name, const QString& reason);
// The one line of a settled automatic raise: confirmed, refused and
// unanswered levels.
SourceText raise_summary_line(const RaiseSummary& r);

}  // namespace orvex::skills
