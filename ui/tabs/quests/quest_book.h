#pragma once

// The quests tab's widget-free half: the quest catalogue and the
// character's quest states as the server reports them (`QuestBook`, merged
// by `ingest`), the table texts, the two tables' rows, the automation pass
// with its pacing and give-up rule, the hunting spots of a quest and the
// hints the engine's target choice reads.
//
// Server records are read tolerantly: a count, level, unit or amount that
// is neither a number nor a text of digits counts as missing, and the rest
// of the message or row is still read. Interface thread only.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::quests {

using Rec = boost::json::object;
using Json = boost::json::value;

// ---- Reading server values -----------------------------------------------------

// A whole number (a fraction cut toward zero, a text of digits with blanks
// around it); nothing when the value is empty or does not convert.
std::optional<std::int64_t> whole_of(const Json* v);
// The first of `keys` in `obj` that holds a whole number other than
// missing; `dflt` when none does.
std::int64_t first_whole(const Rec& obj, std::initializer_list<std::string_view> keys, std::int64_t dflt);
// The quest's objective record; an empty one when it is not an object.
const Rec& objective_of(const Rec& def);
// A quest id as the tab keys it: the text form, trimmed. Only a text or a
// whole number at or above 0 is an id, and a text only of at most
// MAX_QUEST_ID_CHARS characters none of which is a control or direction
// mark: anything else gives an empty id (the entry is skipped), so nothing
// but an id of the catalogue's kind is ever sent back in "quest.accept".
inline constexpr qsizetype MAX_QUEST_ID_CHARS = 64;
QString quest_id_of(const Json* v);
// The same rule for an id given as a text (a key of a state record).
QString quest_id_of(const QString& given);
// The state text: the record's "state" as text, lower-cased (not trimmed).
QString state_text(const Rec* st);
// Whether the state text is `word` (lower case; empty: no state).
bool state_is(const Rec* st, std::string_view word);

// ---- The catalogue and the states ----------------------------------------------

struct QuestBook {
    QHash<QString, Rec> catalog;
    QStringList catalog_order;  // first arrival, each id once
    QHash<QString, Rec> states;
    QStringList state_order;    // first appearance, each id once
    // State lists read so far: the automation waits for one after a world
    // entry before it takes a quest the book may not know it holds.
    qint64 state_lists = 0;
    // Each map holds at most ROW_CAP ids; new ids past that are counted
    // here, not kept: those of the last catalogue or state list, with the
    // progress messages since. A progress message alone brings no cut row
    // back, so it leaves the count as it is.
    qint64 cut = 0;
    // The reader's line about the last message's list (no list, values
    // that were no records); empty when it had none.
    SourceText reader_line;

    const Rec* def(const QString& id) const;
    const Rec* state(const QString& id) const;
    // False, and counted in `cut`, for a new id while the states are full.
    bool put_state(const QString& id, Rec st);
    // The character changed: the states go, the catalogue stays.
    void clear_states();
    // The listing order: the catalogue, then ids known only from the states.
    QStringList listing() const;
};

// Merges one quest message ("_pkt" names its type). False: `data` was not
// an object (nothing is redrawn then).
bool ingest(QuestBook& book, const Json& data);
bool ingest(QuestBook& book, const Rec& data);

// The definition's unit count: "targetUnits", else the objective's
// "count", else 0.
std::int64_t unit_count(const Rec& def);
// The target of the tables and the automation: the unit count, else 1.
std::int64_t target_of(const Rec& def);
// (repeatable, label).
std::pair<bool, SourceText> is_repeatable(const Rec& def);
// The first half of is_repeatable without building the label: the
// automation asks it on every tick, where a label would cost an allocation.
bool repeats(const Rec& def);
// Seconds left of the quest's repeat cooldown (`now`: wall clock, epoch s).
double cooldown_remaining_sec(const Rec* st, double now);
// Finished and waiting for its reward.
bool claimable(const Rec* def, const Rec* st);

// ---- Texts -----------------------------------------------------------------------

SourceText fmt_objective(const Rec& def);
SourceText fmt_rewards(const Rec& def);
// The first of "title", "name" and the id.
QString title_of(const Rec& def, const QString& id);

// ---- The tables ------------------------------------------------------------------

struct LevelWindow {
    std::int64_t min = 1, max = 80;
    bool fits(int level) const { return max > 0 ? min <= level && level <= max : level >= min; }
};
LevelWindow level_window(const Rec& def);

struct MineRow {
    QString id, title;
    SourceText objective, progress, rewards;
    bool done = false;
};
struct AvailRow {
    QString id, title;
    SourceText level_text, objective, rewards, status;
    const char* status_colour = "#10B981";
    bool level_ok = true;
    bool can_accept = false;
};
struct TableRows {
    std::vector<MineRow> mine;
    std::vector<AvailRow> avail;
    int completed = 0;
};
TableRows table_rows(const QuestBook& book, int my_level, double now);

// ---- Automation -------------------------------------------------------------------

struct AutoOptions {
    bool turnin = true, accept = true, repeatable = true;
};

// The automation's pacing on the automation clock: the 3 s tick gate, the
// 6 s / 8 s stamps per quest (written only for requests that went out) and
// the give-up count (three automatic requests of one kind for one quest
// without a change of its state: left alone until it changes). A cooldown
// refusal is no try: the quest is asked for once more when the cooldown
// the server gave ends, or after its repeat interval when the server gave
// none that can be true (past, negative, no number, over 30 days ahead);
// the wait is at least 1 s. After a world entry nothing is taken until the
// state list arrived (or STATE_WAIT_S passed), so a quest already held is
// not asked for again.
class Automation {
public:
    static constexpr double TICK_GAP_S = 3.0;
    static constexpr double CLAIM_GAP_S = 6.0;
    static constexpr double ACCEPT_GAP_S = 8.0;
    static constexpr int GIVE_UP_AFTER = 3;
    static constexpr double STATE_WAIT_S = 15.0;
    static constexpr double MIN_RETRY_S = 1.0;
    // A cooldown further ahead than this is taken for a wrong one.
    static constexpr double MAX_SERVER_WAIT_S = 30.0 * 86400.0;
    // The wait for a quest whose definition gives no repeat interval.
    static constexpr double NO_INTERVAL_WAIT_S = 60.0;

    enum class Kind { claim, accept };
    struct Request {
        Kind kind;
        QString id;
    };

    // The tick gate: true (and the tick stamped) when `force` or 3 s passed.
    bool pass_gate(double now, bool force);
    // The one request this tick would send, or none. `give_ups` collects
    // the ids that reached the give-up count in this pass (once each).
    std::optional<Request> next(const QuestBook& book, const AutoOptions& opt, int my_level, double now,
                                double wall_now, QStringList* give_ups = nullptr);
    // The request went out: its stamp and its count.
    void sent(const QuestBook& book, const Request& r, double now);
    // A world entry asked for the lists: taking waits for the state list.
    void await_states(const QuestBook& book, double now);
    // The server refused a request for `id` with `refusal`; `until` is the
    // cooldown end it gave, if any (epoch seconds or milliseconds). For a
    // cooldown, the time of the one request after it is set and its line
    // returned; other refusals return nothing.
    std::optional<SourceText> refused(const QuestBook& book, const QString& id, const QString& refusal,
                                      const Json* until, double now, double wall_now);
    // The seconds a cooldown refusal waits (see the class comment).
    static double cooldown_wait(const Rec* def, const Json* until, double wall_now);
    void clear();

    double last_tick() const { return last_tick_; }
    std::optional<double> stamp(Kind k, const QString& id) const;

private:
    struct Tries {
        QString seen;  // the quest's state when counting began
        int n = 0;
        bool told = false;
    };
    static QString key(Kind k, const QString& id);
    bool given_up(const QString& k, const QString& seen, QStringList* give_ups, const QString& id);

    double last_tick_ = 0.0;
    QHash<QString, double> stamps_;
    QHash<QString, Tries> tries_;
    // Accept requests held until this time (a cooldown refusal's wait).
    QHash<QString, double> retry_at_;
    bool awaiting_states_ = false;
    qint64 awaited_lists_ = 0;
    double awaited_since_ = 0.0;
};

// What state change means for the give-up count: the state text, units and
// cooldown as one text.
QString state_signature(const Rec* st);

// "[📜 Görev] '<id>' için otomatik istek 3 kez sonuçsuz kaldı; görev durumu değişene kadar bekleniyor."
SourceText give_up_line(const QString& id);
// "[📜 Görev] '<id>' bekleme süresinde; <süre> sonra yeniden istenecek."
SourceText cooldown_retry_line(const QString& id, double wait_s);

// ---- Hunting spots ----------------------------------------------------------------

struct HuntingSpot {
    double x = 0.0, z = 0.0;
    int radius = 0;
    SourceText label;  // the spot's words, or the server's title as given
};

struct MobSpotRow {
    const char* key;
    double x, z;
    int radius;
    const char* label;
};
struct LevelSpotRow {
    int lo, hi;
    double x, z;
    int radius;
    const char* label;
};
extern const MobSpotRow MOB_SPOTS[19];
extern const LevelSpotRow LEVEL_SPOTS[13];

// Lower-case trimmed monster name to its last sighting, at most 4096 names
// (a new name past the bound drops the oldest sighting).
class SeenMobs {
public:
    static constexpr int MAX_NAMES = 4096;
    // Empty or blank names and non-finite coordinates store nothing.
    void record(QStringView name, double x, double z);
    std::optional<std::pair<double, double>> find(const QString& normalised) const;
    int size() const { return int(spots_.size()); }
    void clear() {
        spots_.clear();
        keys_.clear();
    }

private:
    struct Seen {
        double x, z;
        quint64 seq;
    };
    struct KeyHash {
        std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
    };
    // By key; the nodes stay put, so a spelling can point at its sighting.
    std::unordered_map<QString, Seen, KeyHash> spots_;
    // Spellings as reported to their keys and sightings (at most MAX_NAMES
    // of them): a spelling seen before reaches its sighting with one look-up
    // (the engine reports every monster in view at each target choice).
    // Null once the sighting was pushed out.
    struct Spelling {
        QString key;
        Seen* seen = nullptr;
    };
    QHash<QString, Spelling> keys_;
    quint64 seq_ = 0;
};

QString normalised_name(const Json* v);
// The spot of one quest: its own position, a sighting of its monster, the
// monster table, then the level table (`my_level` when nothing else gives a
// level).
std::optional<HuntingSpot> resolve_quest_spot(const Json& qdef, const SeenMobs& seen, int my_level);
std::optional<HuntingSpot> resolve_quest_spot(const Rec& qdef, const SeenMobs& seen, int my_level);

// ---- Engine guidance -------------------------------------------------------------

struct MobHints {
    QSet<QString> names, ids;
    std::vector<std::pair<int, int>> bands;
};
MobHints active_mob_hints(const QuestBook& book);

struct TargetSpot {
    QString id;
    HuntingSpot spot;
};
// The selected quest when it is active, else the first active quest in
// listing order.
std::optional<TargetSpot> active_target_spot(const QuestBook& book, const QString& selected_id,
                                             const SeenMobs& seen, int my_level);

}  // namespace orvex::quests
