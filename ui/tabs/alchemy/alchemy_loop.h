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

// A worn piece the automation took off: the bag slot it went to, its item
// id, the equipment key it was worn under, the piece as last seen and its
// owner. It is worn again only while that slot still holds that very piece
// (`same_piece`), and only by its owner.
struct TakenOff {
    int bag_slot = -1;
    QString item_id;
    QString equip_key;
    Rec record;  // empty: told by its item id alone
    Owner owner;
    bool arrived = false;  // seen in its bag slot since the take-off
    double taken_at = 0.0;  // the take-off went out (the automation clock)
    bool operator==(const TakenOff&) const = default;
};
bool still_holds(const Views& v, const TakenOff& t);
// The equipment key the piece is worn under now, while its bag slot no
// longer holds it; none otherwise.
std::optional<QString> worn_at(const Views& v, const TakenOff& t);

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
