#pragma once

// Widget-free rules of the channel list: how a server channel record reads
// (id, name, role, load), the texts of the channel combo and of the status
// bar's channel label, which channel the caravan uses, how a switch target
// and a character id are read, and the reconnect timings.
//
// Pure functions over the server's records; any thread. Nothing here
// throws: a record that is not an object is passed over, a member of the
// wrong kind takes its reader's default.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex {

// ---- one channel record ----

// A present `id` as a channel number: an integer, a text holding one, or a
// number with a whole value. Nothing for anything else (a fraction, a
// word, null, a flag).
std::optional<qint64> channel_id_of(const boost::json::value* id);
// An integer member (population, caps): an integer, a fraction cut toward
// zero, a text holding an integer; `dflt` when absent or of another kind.
qint64 channel_int_member(const boost::json::object& rec, const char* key, qint64 dflt);
// A text member; `dflt` when absent or not a text.
QString channel_text_member(const boost::json::object& rec, const char* key, const QString& dflt = {});
// `role` trimmed and lower-cased.
QString channel_role(const boost::json::object& rec);

// ---- the channel combo ----

struct ChannelItem {
    qint64 id = 0;     // the item data: always an integer
    SourceText shown;  // "CH 2: Kervan (35/400) 🐪" through the text path
};
struct ChannelItems {
    std::vector<ChannelItem> items;  // in list order
    QStringList skipped_ids;         // texts of the ids left out (not integers)
};
// The combo items of a channel list: a record without `id` takes its
// position counted from 1; one whose `id` is not an integer is left out
// (its id text goes to `skipped_ids`); elements that are not objects are
// passed over.
ChannelItems channel_items(const boost::json::array& channels);
// The item text of one record with channel number `cid`, as shown (the
// program's words through the text path, a server's name as given) and in
// the source language.
SourceText channel_item_shown(const boost::json::object& rec, qint64 cid);
// The one log line for the records a fill left out; empty when none.
SourceText skipped_channels_line(const QStringList& skipped_ids);

// ---- look-ups ----

// The caravan channel: the first record whose role is "trader" or whose
// name holds "trader", "trade" or "kervan" and whose id is an integer (a
// missing id gives 2); 2 when none.
qint64 trader_channel_id(const boost::json::array& channels);
// "Trader / Kervan", "Activity", "Mob", the channel's name or "Şehir" for
// the first record with id `cid` (an id that is not an integer counts as
// 0); without one: 2 "Trader / Kervan", 1 "Activity", else "Mob".
QString channel_role_label(const boost::json::array& channels, qint64 cid);
// The same as shown: the program's words through the text path.
SourceText channel_role_shown(const boost::json::array& channels, qint64 cid);
// "CH 3 (Mob)": the status bar's channel text after its caption.
SourceText channel_status_shown(const boost::json::array& channels, qint64 cid);

// ---- ids handed in ----

// A requested channel: a positive integer (an integer, a text holding one,
// a number with a whole value); nothing otherwise.
std::optional<qint64> switch_target_channel(const QVariant& target);
// A character record's game id: its "id", else its "charId", as text;
// empty for a record without either (or a value that is not a record).
QString character_record_id(const boost::json::value& record);

// ---- reconnect ----

// The waits of the automatic reconnect and of the automatic start; tests
// replace them with short ones.
struct ReconnectTimings {
    // Before attempt n (counted from 1): entry min(n - 1, last).
    std::vector<int> delays_ms{4000, 8000, 15000, 30000};
    int auto_start_ms = 1200;
    // The attempts are counted afresh only once a connection has stayed in
    // the world this long (seconds on the client's clock): a server that
    // drops every connection right after the entry meets growing waits.
    double count_reset_in_world_s = 60.0;

    // The wait before the attempt that follows `attempts_so_far` attempts.
    int delay_ms(int attempts_so_far) const;
};
// "[🔄 Oto Bağlan] <reason> — <s> saniye içinde otomatik yeniden
// bağlanılıyor (Deneme #<attempt>)..." (no reason: no prefix).
SourceText reconnect_wait_line(const SourceText& reason, int delay_ms, int attempt);

}  // namespace orvex
