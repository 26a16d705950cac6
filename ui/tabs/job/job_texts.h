#pragma once

// The job page's texts and small rules that need no widget: the countdown,
// the job lines, the suit badge, the trade pet's health bar and cargo
// summary, the suit cast bar's state, and the city the character stands
// in. Rich texts escape whatever came from the server. No widgets.

#include <QString>
#include <boost/json/array.hpp>
#include <optional>

#include "core/i18n/source_text.h"

namespace orvex {

struct CharacterStats;
struct Vector3;

namespace job {

// Halves to the even neighbour (62.5 gives 62).
qint64 round_even(double v);

// None of "Yok", "-", "None" (exact, case-sensitive).
bool has_job(const QString& job_type);
// The title of a stored job word (`job_title`) for a rich-text line: a
// word of the server's own escaped.
SourceText job_title_markup(const QString& job_type);
// The record's job type, "Yok" when empty.
QString job_type_text(const CharacterStats& st);

SourceText job_type_line(const CharacterStats& st);
SourceText job_alias_line(const CharacterStats& st);
SourceText job_level_line(const CharacterStats& st);
int exp_percent(double exp, double exp_to_next);

SourceText suit_badge_text(const CharacterStats& st);
QString suit_badge_sheet(bool worn);

struct PetHpBar {
    int value = 0;
    SourceText text;
};
PetHpBar pet_hp_bar(qint64 hp, qint64 max_hp);
SourceText pet_status_line(const CharacterStats& st);
// The trade pet's cargo size: what the server told, 5 while it told none
// (or a size that is not positive); and the slots of it not in use.
int cargo_slots(const CharacterStats& st);
int free_cargo_slots(const CharacterStats& st);
SourceText bag_summary_line(const CharacterStats& st);
// "Durum: Normal", else the first three status names (a record's name,
// type or id, else "Debuff"; any other entry its text).
SourceText status_names_line(const boost::json::array& statuses);

// "Durum: <b ...>" + status + "</b>" for the caravan status line.
SourceText caravan_status_line(const SourceText& status_html, const char* colour = "#FBBF24");
// The stop reason of a run whose switch to the trader channel `channel`
// did not arrive (the window's failed switch, or the run's last attempt).
SourceText caravan_switch_failed_reason(qint64 channel);
// Why a character without the trader's job runs no caravan.
SourceText no_trader_job_reason();
// The server's caravan status as the line shows it while no run is active.
SourceText idle_caravan_status(const QString& caravan_status, const QString& city);
// The idle line: the caravan status line of `idle_status`, and after it the
// reason the last run stopped for when there is one.
SourceText idle_caravan_line(const SourceText& idle_status, const SourceText& last_stop_reason);

// The city for a zone key (keyword groups), else the zone's title; for
// an empty key the trader city nearest to the position; empty when
// nothing is known.
QString detect_city_name(const QString& zone_id, const Vector3* position);

// The arrival estimate while the caravan walks to the selling trader:
// from the server's walk progress at the pace so far (3 % to 99.9 %, a
// known walk start), else from the distance at 18 m/s. `walking` false:
// the idle "--:--".
SourceText caravan_eta_line(bool walking, double dist, double progress, double walk_start, double now);
// The statistics banner: trips counted since the character shown entered,
// today's trips, cost, sales, the running net profit (the record's: the
// character's own) and the profit per hour since the first start
// (`first_start` 0: none).
SourceText caravan_banner_line(int trips_done, const CharacterStats& st, double first_start, double now);

// One step of the suit cast bar at `now` (seconds on the record's clock).
struct CastBarState {
    bool overdue = false;   // past the expected end plus 3 s
    int value = 0;          // 0..1000
    SourceText text;
    bool wear = false;      // the wear colours, else the remove colours
};
CastBarState cast_bar_state(const CharacterStats& st, double now);
QString cast_bar_sheet(bool wear);

}  // namespace job
}  // namespace orvex
