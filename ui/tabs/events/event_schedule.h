#pragma once

// The events panel's widget-free half: the event schedule and the world
// uniques as the server last reported them, and the texts the panel shows
// for them (the countdown, the state labels, the row buttons of the events
// table). Server times are on the wall clock (epoch seconds). No widgets
// here; the panel (events_tab.h) draws from it.

#include <QString>
#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "core/i18n/source_text.h"
#include <unordered_map>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::events {

// One event of the schedule.
struct EventEntry {
    QString id;
    QString name;
    QString state = QStringLiteral("waiting");  // lower case
    double nextAt = 0.0;                        // epoch seconds; 0: not given
    int registered = 0;
    bool registeredMe = false;
};

// One world unique.
struct UniqueEntry {
    QString id;
    QString monsterId;
    QString name;
    QString level;
    QString zone;
    std::optional<double> spawn_at;  // epoch seconds
    bool alive = false;
    std::optional<double> hp_pct;
    bool alerted = false;
};

struct DefaultEvent {
    const char* id;
    const char* name;
};
struct DefaultUnique {
    const char* id;
    const char* name;
    const char* level;
    const char* zone;
};
extern const DefaultEvent DEFAULT_EVENTS[15];
// An event's name as the schedule shows it: the default name of its id is
// ours, kept for the reader's language; a name the server gave as given.
SourceText event_name_text(const QString& id, const QString& name);
extern const DefaultUnique DEFAULT_UNIQUES[8];

// The schedule: entries are only added or updated, never removed; an id
// not known yet goes to the end of the row order, while fewer than
// ROW_CAP entries of its kind are held (an id refused past that is
// counted in `refused()`).
class Schedule {
public:
    Schedule();

    const QStringList& event_order() const { return event_order_; }
    const QStringList& unique_order() const { return unique_order_; }
    const EventEntry* event(const QString& id) const;
    const UniqueEntry* unique(const QString& id) const;
    // The entry of `id`, added at the end when it is new; null for a new
    // id while the schedule is full.
    EventEntry* event_entry(const QString& id);
    UniqueEntry* unique_entry(const QString& id);
    // New ids refused since the last call, then 0.
    qint64 take_refused() { return std::exchange(refused_, 0); }

private:
    std::unordered_map<QString, EventEntry> events_;
    QStringList event_order_;
    std::unordered_map<QString, UniqueEntry> uniques_;
    QStringList unique_order_;
    qint64 refused_ = 0;
};

// The state word of the registration-open family ("open", "register",
// "registering", "queue").
bool is_open_state(const QString& word);

// The state column: its label (a Turkish source) and its colour.
struct StateLook {
    const char* label;
    const char* colour;
};
StateLook state_look(const QString& word);

// The countdown column for an event with next time `next` at `now`:
// the time left (units::countdown), "Kayıt Açık!" for an open event whose
// time passed, "-".
SourceText event_countdown_text(double next, const QString& word, double now);

// The row button's text (a Turkish source) and whether its style is the
// red "cancel" one, the green "open" one or none.
enum class ButtonLook { plain, open, mine };
const char* event_button_text(const QString& id, bool mine);
ButtonLook event_button_look(const QString& word, bool mine);

// ---- Server reports -------------------------------------------------------------------

// An event list element's time: above 1e11 milliseconds since the epoch,
// between 0 and seven days seconds from `now`, anything else seconds since
// the epoch as given (a numeric text included); not set or not a number: 0.
double event_next_at(const boost::json::value* raw, double now);

// Writes one element of an event list into the schedule; the event's id,
// or empty when the element was skipped (not a record, no id).
QString apply_list_element(Schedule& s, const boost::json::value& element, double now);

// A queue update for this character: the event id (empty when none), the
// state word, and whether it is queued.
struct QueueUpdate {
    QString id;
    QString state;
    bool queued = false;
};
QueueUpdate read_queue_update(const boost::json::object& data);
// Writes it into its entry; false when the id has none.
bool apply_queue_update(Schedule& s, const QueueUpdate& q, const boost::json::object& data);

// The message of an announcement or error: the first set of `keys`, else
// the data's compact JSON text cut to 300 characters.
QString message_of(const boost::json::object& data, std::initializer_list<std::string_view> keys);

// ---- Automatic registration ---------------------------------------------------------------

// The automatic-registration switch that covers an event id (first rule
// that matches the lower-cased id).
enum class AutoBox {
    none, ctf_arena, ctf, arena_1v1, arena_random, arena, tdefend, guild_survival, survival, styria, solo,
    guild_boss, zealot, kalia
};
AutoBox auto_box_for(const QString& id);

// The id `event.register` carries for an event.
QString wire_id(const QString& id);

// States in which an event is registered for automatically (the open
// family and "active").
bool is_registrable_state(const QString& word);

// "str" or "int": the user's choice, or for "auto" the larger of the
// character's STR and INT (a tie and no statistics: "str").
QString resolve_solo_room(const QString& choice, std::optional<std::pair<int, int>> str_int);

// Pacing and give-up of the automatic attempts per event, on the automation
// clock: at most one attempt per GAP_S, and after GIVE_UP attempts while the
// event stays open and unregistered none until its state leaves the open
// states.
class AutoRegister {
public:
    static constexpr double GAP_S = 45.0;
    static constexpr int GIVE_UP = 3;
    enum class Verdict { wait, attempt, give_up_now, given_up };

    // An event's state was seen that does not call for an attempt (not
    // open, or registered): its count starts over.
    void reset(const QString& id) { slots_.erase(id); }
    // Whether an attempt is due at `now`; `give_up_now` once, when the
    // attempts are used up.
    Verdict check(const QString& id, double now);
    // The attempt went out at `now`.
    void stamp(const QString& id, double now);
    int attempts(const QString& id) const;

private:
    struct Slot {
        double last = 0.0;
        bool stamped = false;
        int count = 0;
        bool told = false;
    };
    std::unordered_map<QString, Slot> slots_;
};

// ---- World uniques -----------------------------------------------------------------------

// Applies one unique report (its four shapes) at the machine's time
// `local`; the ids of the uniques it found newly alive and not yet
// announced (now marked announced), in report order.
// Reads at most ROW_CAP entries of the report; `cut` (when given) gets how
// many more it had plus the new ids the full schedule refused.
QStringList apply_unique_report(Schedule& s, const boost::json::object& report, double local, qint64* cut = nullptr);

// A unique's row at `now`: the countdown text, the status (a Turkish
// source, the HP percent filled in) and its colour.
struct UniqueLook {
    SourceText countdown;
    SourceText status;
    const char* colour;
};
UniqueLook unique_look(const UniqueEntry& u, double now);

// ---- Unique damage board ---------------------------------------------------------------

// Damage in short: "1.5M", "12K", "950" (whole numbers grouped by ",").
QString fmt_damage(double v);
// A whole number rounded half to even, grouped by ",".
QString grouped(double v);

struct DamageRow {
    QString place;   // "🥇 1", "#7", "?" for a place that does not convert
    SourceText player;  // the name as given; "★ {1} (Sen)" for the own row
    QString damage;     // "1.5M  (1,500,000)"
    SourceText share;   // "%12.5" / "12.5%"
    bool own = false;
    bool first = false;  // place 1
};

struct DamageBoard {
    QList<DamageRow> rows;
    int listed = 0;  // elements of the list, records or not
    double total = 0.0;
    bool final = false;
    QString unique_name;
    // The first element when it is a record: its player name and damage.
    std::optional<std::pair<QString, double>> leader;
};
// The board of one damage record; `own_name` trimmed and lower-cased.
DamageBoard damage_board(const boost::json::object& data, const QString& own_name);

}  // namespace orvex::events
