#pragma once

// The decisions of the alchemy loops, widget-free: the 300 ms tick's pacing
// and give-up, one enhancement or stone step over the target's and the
// bag's facts, the wait for a worn target to reach the bag, and the answer
// to each alchemy event. Each call returns one action; the tab carries it
// out (asking the send gate first) and reports back what went out.
//
// Bounds: an unanswered request is given up after the larger of 4.5 s and
// three pauses, and three requests in a row without a counted result stop
// the run; a worn target that has not reached the bag 5 s after its
// take-off stops it; a run ends at its target plus, at +10, or at the stone
// maximum. All times are seconds of the automation clock. Interface thread.

#include <QString>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>

#include "core/i18n/source_text.h"
#include "ui/tabs/alchemy/alchemy_items.h"

namespace orvex::alchemy {

inline constexpr int LOOP_PERIOD_MS = 300;
inline constexpr double MIN_PAUSE_S = 0.6;
inline constexpr double MIN_GIVE_UP_S = 4.5;
inline constexpr int PROTECT_FROM_PLUS = 4;
inline constexpr int MAX_PLUS = 10;
inline constexpr double RESUME_AFTER_S = 0.85;
inline constexpr double TAKE_OFF_GIVE_UP_S = 5.0;
inline constexpr double ERROR_ANSWER_S = 5.0;
// A piece asked back on shows as worn within this, else a line says so; a
// piece remembered from an earlier session is looked for in the bag this
// long after her world entry.
inline constexpr double WEAR_CONFIRM_S = 5.0;
inline constexpr double ENTRY_WAIT_S = 5.0;
// After a step's answer the bag's report of the piece it changed is waited
// for this long; then the record its slot shows is taken as it is.
inline constexpr double STEP_RECORD_S = 3.0;
inline constexpr int UNANSWERED_LIMIT = 3;

// Stop reasons the loop gives.
SourceText reason_disconnected();     // "Bağlantı koptu"
SourceText reason_no_answer();        // "Sunucu yanıt vermiyor"
SourceText reason_take_off_failed();  // "Giyili ekipman çantaya alınamadı"

// The option widgets, read at every step.
struct LoopOptions {
    int target_plus = 5;
    int delay_ms = 1350;
    bool lucky_powder = true;
    int powder_min_plus = 0;
    bool immortal = true;
    bool astral = true;
    bool lucky_stone = false;
    bool stop_if_no_protect = true;
    int stone_max = 20;
    bool stone_stop_on_success = true;
    bool re_equip_after = true;
    double pause_s() const;
    double give_up_s() const;
};

// The chosen target as the step sees it.
struct Target {
    bool present = false;
    bool worn = false;
    QString equip_key;  // worn: its equipment key
    int plus = 0;
    int degree = 0;
    QString equip_type;
    Counters counters;
};

// The bag's answers for the target (finders of alchemy_items.h).
struct Materials {
    std::optional<int> immortal, astral, lucky, elixir, powder;
    std::optional<int> free_slot;  // lowest free bag slot
};

struct Action {
    enum Kind { None, Stop, TakeOff, SendEnhance, SendStone };
    Kind kind = None;
    SourceText reason;  // Stop
    SourceText line;    // the log line of a send
    int slot = -1;   // elixir, stone, or the free bag slot of a take-off
    std::optional<int> powder;
    bool run_stone = false;  // a stone of the stone step (counts an attempt)
    bool operator==(const Action&) const = default;
};

struct TickResult {
    enum Kind { Nothing, Stop, Step, Resume };
    Kind kind = Nothing;
    SourceText reason;  // Stop
    QString resume;  // Resume: "single_enhance", "single_stone", "adv"
};

struct EventResult {
    bool handled = false;  // false: the data was no record, nothing changed
    int ok = 0, fail = 0;  // counted results
    SourceText line;          // a log line, or empty
    std::optional<SourceText> stop;  // stop with this reason
    bool destroyed = false;  // the target is gone: nothing to wear again
    bool refresh = false;  // counters and grids
    bool preview = false;  // the forge preview only ("alchemy.rates")
};

// The character a taken-off piece belongs to, as her world entry named
// her (the account's id, else the name).
struct Owner {
    QString id, name;
    bool operator==(const Owner&) const = default;
};
bool same_character(const Owner& a, const Owner& b);

// What an answered step changed in its target, as the answer tells it:
// the plus an enhancement left, the advanced plus of an Advanced Elixir,
// or (a stone) a change the answer does not name.
struct StepChange {
    std::optional<qint64> plus, adv_plus;
    double until = 0.0;  // its bag report is waited for until then
    // The page's count of bag reports at the answer: the next one is the
    // step's own (the server reports the bag right after its answer).
    std::uint64_t reports = 0;
    bool operator==(const StepChange&) const = default;
};

// A bag piece the page remembers (the run's target, the chosen stone or
// elixir, the piece taken off), known by what it is: its record as last
// reported and the slot it last stood in. It is followed to whichever
// slot holds that very piece after a pack or a sort (items::same_piece),
// never taken for another item in its slot or a copy of another plus; and
// through a step of its own. An answer that names what it left (a plus, an
// advanced plus) writes it into the record at once, and the bag's report
// must show exactly that; a stone's change, which its answer does not name,
// is the record its own slot shows in the step's report (the first bag
// report after the answer, or once the step's bound passed), when that is
// the piece as a step could have left it.
struct BagPiece {
    int slot = -1;
    QString item_id;
    Rec record;  // empty: told by its item id alone
    std::optional<StepChange> change;  // a step answered, its report not yet seen
    static BagPiece of(int slot, const Rec& rec);
    bool empty() const { return item_id.isEmpty(); }
    // This very piece, as last reported (or as its last answer left it).
    bool is(const Rec& it) const;
    // The slot that holds it in `v` now, its record taken in; none when no
    // slot does, and none while a step's report is due and not yet seen
    // (`change`, until its bound). `reports`: the page's count of bag
    // reports so far.
    std::optional<int> follow(const Views& v, double now, std::uint64_t reports);
    // Its own slot holds it (or, while a step's report is due, holds it as
    // a step could have left it).
    bool holds(const Views& v) const;
    void stepped(const StepChange& c);
    bool operator==(const BagPiece&) const = default;
};

// A worn piece the automation took off: the piece in the bag (the slot it
// went to, followed from there), the equipment key it was worn under and
// its owner. It is worn again only from a slot that holds that very piece,
// and only by its owner.
struct TakenOff {
    BagPiece piece;
    QString equip_key;
    Owner owner;
    bool arrived = false;  // seen in the bag since the take-off
    double taken_at = 0.0;  // the take-off went out (the automation clock)
    bool operator==(const TakenOff&) const = default;
};
// The equipment key the piece is worn under now, while no bag slot holds
// it; none otherwise.
std::optional<QString> worn_at(const Views& v, const TakenOff& t);
// The piece taken off as her profile keeps it until it shows worn:
// {"slot", "itemId", "equipKey", "record", "arrived", "owner": {"id",
// "name"}}.
boost::json::value profile_record(const TakenOff& t);
// The piece a profile kept; none for a value that is no such record (a
// slot that is not a whole number from 0 to 9999, no item id, a record of
// another item).
std::optional<TakenOff> taken_off_from(const boost::json::value& v);

struct TakeOff {
    QString equip_key;
    int bag_slot = -1;
    double sent_at = 0.0;
    QString resume;
};

class Loop {
public:
    QString mode;  // "", "enhance", "stone"
    bool waiting = false;
    double last_send_ts = 0.0;
    int stone_attempts = 0;
    int unanswered = 0;  // requests in a row without a counted result
    std::optional<TakeOff> take_off;

    // Whether the loop timer has anything to do: a run, a take-off, or a
    // single step's request awaiting its answer (given up like a run's).
    bool needs_timer() const { return !mode.isEmpty() || take_off.has_value() || waiting; }

    void start(const QString& run_mode);
    // Every stop: the run ends and a pending resume is dropped.
    void stop();

    // One timer turn. `arrived`: the taken-off item lies in its bag slot and
    // nothing is worn under its key.
    TickResult tick(double now, const LoopOptions& o, bool connected, bool arrived);

    Action enhance_step(const Target& t, const Materials& m, const LoopOptions& o, bool single) const;
    Action stone_step(const Target& t, bool stone_in_bag, int stone_slot, std::optional<int> free_slot,
                      const LoopOptions& o) const;

    // A request went out at `now`.
    void sent(double now, bool run_stone);
    void took_off(const QString& equip_key, int bag_slot, double now, const QString& resume);

    // `hunt_owned`: the client gave this error to a cast or an attack.
    EventResult on_event(const QString& type, const boost::json::value& data, double now, const LoopOptions& o,
                         bool hunt_owned);
};

// The plus of an "item.enhanced" record when it is a whole number.
std::optional<qint64> integer_plus(const boost::json::value* v);

}  // namespace orvex::alchemy
