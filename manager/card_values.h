#pragma once

// What a character card and the statistics dialog show of a telemetry
// record and the supervisor's inputs, without widgets. Values the typed
// readers refuse (a hand-edited file) show their key's fallback.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace orvex {

// Hours (not wrapped), minutes and seconds, two digits each at least:
// 3725 -> "01:02:05", 90000 -> "25:00:00".
QString uptime_text(qint64 seconds);

// The record's value of `key` grouped ("1,234,567"), or `fallback` when
// absent or not a number.
QString grouped_value(const boost::json::object& rec, const char* key, const QString& fallback);
// The record's value in plain form (45.5, 100.0, 12), or `fallback`.
QString plain_value(const boost::json::object& rec, const char* key, const QString& fallback);
// The record's text of `key` when non-empty, else `fallback`.
QString text_value(const boost::json::object& rec, const char* key, const QString& fallback);

// The record's activity in language `lang`. The bot records its
// status line's source form; this is the same line as the bot window shows
// it in that language (names inside it stay as the bot wrote them).
QString activity_value(const boost::json::object& rec, const QString& lang, const QString& fallback);

// The display state a card takes for its inputs, first match wins. A
// running bot that is not online reads "starting" only while `is_starting`
// (its start is not over); after that it is a running bot that is offline
// (logged out elsewhere, its reconnect given up). A bot that ended because
// another program holds its character's profile (its last record's end
// reason) reads "profile in use" until it runs again.
enum class CardState {
    RunningOnline,
    RunningStarting,
    RunningOffline,
    Unresponsive,
    Restarting,
    Queued,
    ProfileHeld,
    Offline
};
CardState card_state(const boost::json::object& tele, bool is_running, bool is_queued, bool is_restarting,
                     bool is_unresponsive, bool is_starting);

// Per state: the connection line's text key and colour, whether the run
// button reads stop, and whether it takes the stop (1), start (0) or
// keeps its look (-1); the eye button's visibility.
struct CardLook {
    const char* conn_key;
    const char* conn_colour;  // "#4ADE80" ...
    bool running;             // the bot-state line shows the activity
    bool run_reads_stop;
    int run_style;
    bool eye_visible;
};
CardLook card_look(CardState s);

// The death count last read of a profile's character. A bot's record
// written before the world leaves the count out; the card and the
// statistics dialog show this one in its place, so the deaths shown never
// fall while a bot starts. Kept by the manager window per profile, in
// memory only.
struct KnownDeaths {
    QString name;  // the character it counts: the record's "name" ("" none)
    qint64 count = 0;
    // The statistics reset's zero: the kills, known too, are 0 as well
    // until the bot writes a record.
    bool cleared = false;
};
// `rec` with a death count wherever one is known. A record's own whole
// "deaths" stands and becomes `known`; a record without one takes the known
// count when that count is of the character the record is of: the one it
// names, else the profile's `char_name` (a record and a profile that name
// none, or a count of none, match any). Otherwise the count stays out and
// reads as unknown. A reset's zero (`cleared`) gives a record without kills
// its 0 kills too.
boost::json::object with_known_deaths(const boost::json::object& rec, const QString& char_name,
                                      std::optional<KnownDeaths>& known);

// The statistics reset's zero: the kills and deaths of the last record of
// the bot's run (its writer's pid) when the reset was asked. The bot keeps
// counting from its own totals, so the card and the dialog show them less
// this. In memory only.
struct StatsBaseline {
    qint64 pid = 0;
    qint64 kills = 0;
    qint64 deaths = 0;
};
// The baseline of `rec` (the record when the reset is asked): nothing when
// the record is not `running_pid`'s or its pid or counters are not whole
// numbers.
std::optional<StatsBaseline> stats_baseline(const boost::json::object& rec, qint64 running_pid);
// The record as shown: its kills and deaths less the baseline. The
// baseline is dropped (and the record shown as it is) when the record is of
// another run, a counter fell below it, or its pid or counters are of the
// wrong kind. An empty record (none written since the reset) keeps it.
boost::json::object less_baseline(const boost::json::object& rec, std::optional<StatsBaseline>& baseline);

// The eight rows of the statistics dialog: the key of its label in the
// manager's table, value (cut to 200 characters).
struct ProfileNames {
    QString name, vavuvo_user, char_name;
};
std::vector<std::pair<QString, QString>> stats_rows(const ProfileNames& p, const boost::json::object& rec,
                                                    const QString& lang);
// The name in the statistics title: the record's "name", else char_name,
// else name.
QString stats_title_name(const ProfileNames& p, const boost::json::object& rec);

}  // namespace orvex
