#pragma once

// The rules of a world entry that need no window: the channel to enter,
// the channels a world-entry worker tries in turn with their retry budgets,
// the reading of a refused attempt (redirect, trader channel, next
// channel), the ticket checks and the WebSocket address. Pure values and
// functions; a `WorldEntryAttempts` belongs to one worker thread.

#include <QByteArray>
#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::session {

// The channel entered when nothing better is known, and the last fallback.
inline constexpr int DEFAULT_MOB_CHANNEL = 3;
inline constexpr int FALLBACK_CHANNEL = 1;
// A channel counts as busy from this population when its "softCap" is
// missing, 0 or unreadable.
inline constexpr std::int64_t DEFAULT_SOFT_CAP = 170;
// One world entry tries at most this many channels, so a server that
// redirects to a fresh channel every time cannot keep a worker going.
inline constexpr int MAX_CHANNELS_PER_ENTRY = 10;
// A redirect is followed only to a channel id in this range.
inline constexpr int MIN_REDIRECT_CHANNEL = 1;
inline constexpr int MAX_REDIRECT_CHANNEL = 9999;
// Ticket requests per channel while the server answers busy: the first of
// several channels gets the short budget.
inline constexpr int SHORT_RETRY_BUDGET = 3;
inline constexpr int FULL_RETRY_BUDGET = 6;

// The channel to enter. `candidate` is the channel the map page's box shows
// (nothing when it shows none). An active job enters `trade_ch`; a
// candidate that is a hunting channel of the list is kept as it is;
// otherwise the first hunting channel below its soft cap and not full, else
// the first hunting channel, else 3. Never 0 (then 1).
int choose_entry_channel(bool job_active, int trade_ch, std::optional<std::int64_t> candidate,
                         const boost::json::array& channels);

// Whether the character entering (`id`, `name`) is another than the one
// whose session the window holds (`held_id`, `held_name`; both empty
// before the first entry: none is held, so none is another). The ids
// decide where both are known ("None", a record's missing id, is none),
// else the names, case and surrounding blanks aside. A relogin or a
// reconnect of the same character is none.
bool another_character(const QString& held_id, const QString& held_name, const QString& id, const QString& name);
// Whether it is the held one again (a relogin, a reconnect): false before
// the first entry too, when none is held.
bool same_character(const QString& held_id, const QString& held_name, const QString& id, const QString& name);

// The redirect channel a refusal names ("redirect": <digits>), 0 when it
// names none, names 0, or a channel outside 1..9999 (digits that overflow
// included).
int redirect_channel_in(const QString& text);

// The channels of one world entry, tried in order. Starts with the chosen
// channel and, unless that is 1, channel 1 as the last fallback; refusals
// insert the redirect or trader channel right after the current one.
class WorldEntryAttempts {
public:
    WorldEntryAttempts(int chosen_channel, int trade_channel);

    // Whether another attempt is due (the list not exhausted and fewer than
    // MAX_CHANNELS_PER_ENTRY channels tried).
    bool has_current() const;
    int current() const { return channels_[index_]; }
    int index() const { return index_; }
    // Ticket requests for the current attempt while the server is busy.
    int retry_budget() const;
    // Takes the refusal of the current attempt: `error` the error as the
    // user is told it (error_text), `raw_body` the server's unmasked reply.
    // The redirect and "err_trade" are looked for in the server's words
    // only, the reply and the error's outside words, never in the
    // program's own wording of the error, which is a Turkish template.
    // Schedules the next channel and returns the line to log (empty when
    // none is due: the last attempt, or `announce` false because a newer
    // entry has taken over).
    SourceText on_failure(const SourceText& error, const QByteArray& raw_body, bool announce);
    void advance() { ++index_; }

    const std::vector<int>& channels() const { return channels_; }

private:
    bool tried(int channel) const;
    bool next_will_run() const;

    std::vector<int> channels_;
    int index_ = 0;
    int trade_channel_;
};

// The ticket of a world-entry reply: a non-empty text under "ticket", else
// nothing.
std::optional<QString> ticket_of(const boost::json::value& reply);
// The error of a reply without a ticket: "Bilet alınamadı: " and the reply,
// secrets masked, cut to MAX_LOGGED_ERROR_CHARS characters.
SourceText missing_ticket_error(const boost::json::value& reply);

// The WebSocket address of a ticket reply: its "wsUrl" when that is a
// ws:// or wss:// text, else `default_endpoint`; with "?ch=" and the
// channel added when the address carries no "ch" and `channel` is not 0.
QString world_ws_address(const boost::json::value& reply, int channel, const QString& default_endpoint);

// Log lines of the world entry.
SourceText entry_start_line(const QString& name, const QString& level, int channel, const SourceText& role_label);
SourceText ticket_line(int channel, const QString& ws_address);
SourceText final_failure_line(const SourceText& last_error);
QString unreadable_ref_obj_id_line();

}  // namespace orvex::session
