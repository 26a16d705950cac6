#pragma once

// The buffs card's model: the player's buffs as the server lists them,
// each stored as a copy of its record with "_expires_at" (the end on the
// automation clock, seconds, or null), and the rows a refresh shows, which
// prunes what has no identity, is shown already, has no timing or has run
// out. Ends given as epoch milliseconds or seconds compare with the clock
// directly; relative ones ("remainingMs", an "expiresAt" of 10^8 or less)
// count from when the client stored the list, as the engine counts them.
// Widget-free.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/i18n/source_text.h"
#include "core/world/ordered_map.h"

namespace orvex::charpage {

class BuffReference;

// Who the player is, for the owner filter; unknown before the first stats
// record (then every record is kept).
struct PlayerIds {
    bool known = false;
    std::int64_t entity_id = 0;
    QString char_id;
};

// The stored form of a buff list: the player's records copied with
// "_expires_at", a bare id text as {"id": text}, other elements dropped.
// `now` is the clock at this update, `arrived` when the client stored the
// list. A timing value that is no number gives that element no expiry and
// calls `fault` with the element's group id (the rest is stored).
boost::json::array store_buff_list(const boost::json::array& list, const PlayerIds& player, double now,
                                   double arrived, const std::function<void(const QString&)>& fault = {});

// The first usable one of "groupId", "id", "skillId" as text; empty when
// none.
QString buff_group_id(const boost::json::object& entry);

struct BuffRow {
    QString gid;
    QString name;
    QString icon;
    QString level;
    SourceText remaining;  // the time left, in its two largest units
    bool operator==(const BuffRow&) const = default;
};

// The rows at `now`, in stored order; `stored` keeps only the entries
// shown. `skills` is the last stats record's learned levels (null before
// the first record).
std::vector<BuffRow> buff_rows(boost::json::array& stored, double now, const OrderedMap<QString, int>* skills,
                               const BuffReference& ref);
// The same with the names given by `resolve` (group id, server name), for a
// caller that keeps the names it resolved.
using BuffNamer = std::function<std::pair<QString, QString>(const QString& gid, const QString& raw_name)>;
std::vector<BuffRow> buff_rows(boost::json::array& stored, double now, const OrderedMap<QString, int>* skills,
                               const BuffNamer& resolve);

}  // namespace orvex::charpage
