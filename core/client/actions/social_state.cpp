// The friend and block lists as the server reports them, and the social
// requests that ask for them or change them.

#include <algorithm>

#include "core/client/dispatch/dispatch_support.h"
#include "core/row_cap.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The name a record gives: its "name", else "cname", as text and trimmed;
// empty when neither is set.
QString name_text(const bj::object& o) {
    const bj::value* v = json::first_non_empty(o, {"name", "cname"});
    return v ? qtext_of(v).trimmed() : QString();
}

// The zone of a friend record: "zone" when set, else "zoneName" when set.
const bj::value* zone_of(const bj::object& o) { return json::first_non_empty(o, {"zone", "zoneName"}); }

// Gives a stored friend its full shape: all five keys are set, with null for a missing level or
// channel and "" for a missing zone. The name comes in separately because the caller has already
// trimmed it and made sure it is not empty.
bj::object friend_entry(const QString& name, const bj::object& rec) {
    bj::object e;
    e["name"] = to_json_string(name);
    e["online"] = json::truthy(json::get(rec, "online"));
    const bj::value* level = json::get(rec, "level");
    e["level"] = level ? *level : bj::value(nullptr);
    const bj::value* channel = json::get(rec, "channel");
    e["channel"] = channel ? *channel : bj::value(nullptr);
    const bj::value* zone = zone_of(rec);
    e["zone"] = zone ? *zone : bj::value("");
    return e;
}

// The lower-cased name of a stored friend entry.
QString entry_key(const bj::value& entry) {
    // An entry that is not an object gets an empty key. It can never match, because the callers
    // refuse an empty name before they compare.
    const bj::object* o = entry.if_object();
    return o ? qtext_of(json::get(*o, "name")).toLower() : QString();
}

// The name of a request: text, trimmed; empty when the value is not set.
QString request_name(const bj::value& name) { return json::is_empty(name) ? QString() : qtext_of(&name).trimmed(); }

}  // namespace

// Applies one message to the stored lists: a ".list" message replaces a list whole, the others
// edit it by name, and a type not handled here changes nothing. Names match without regard to
// case, so "Ali" and "ALI" are one player.
void VavUvoWsClient::_sync_social_state(std::string_view t, const JsonObject& d) {
    if (t == "friend.list") {
        const RecordRows read = read_record_rows(json::get(d, "friends"), RowValues::RecordsOrTexts);
        if (const SourceText line = rows_reader_line(QStringLiteral("friend.list"), read); !line.is_empty()) log(line);
        bj::array list;
        list.reserve(read.kept.size());
        for (const bj::value& item : read.kept) {
            if (const bj::object* rec = item.if_object()) {
                const QString name = name_text(*rec);
                if (!name.isEmpty()) list.emplace_back(friend_entry(name, *rec));
            } else {
                // Relies on the reader keeping only objects and strings, since the item is taken
                // as text without a check.
                const QString name = to_qstring(item.get_string()).trimmed();
                // A row of bare text stores just two keys, so code that reads friends_list can't
                // count on level, channel or zone being there.
                if (!name.isEmpty()) list.emplace_back(bj::object{{"name", to_json_string(name)}, {"online", false}});
            }
        }
        // The new list takes over only once it is fully built, and the cut count starts afresh
        // from this read instead of adding to the old one.
        friends_list = std::move(list);
        friends_cut = read.cut;
        return;
    }

    if (t == "friend.add" || t == "friend.update") {
        const QString name = name_text(d);
        if (name.isEmpty()) return;
        const QString key = name.toLower();
        for (bj::value& entry : friends_list) {
            if (entry_key(entry) != key) continue;
            bj::object& e = entry.get_object();
            // Only fields the message carries are written. For a friend stored at level 40, a
            // message with just a name and "online" leaves the 40 alone. The stored spelling of
            // the name stays too.
            if (const bj::value* v = json::get(d, "online")) e["online"] = json::truthy(v);
            if (const bj::value* v = json::get(d, "level")) e["level"] = *v;
            if (const bj::value* v = json::get(d, "channel")) e["channel"] = *v;
            // A zone key that is present but empty keeps the zone already stored; "" is written
            // only when the entry has no zone key yet, as with a friend read from bare text.
            if (d.contains("zone") || d.contains("zoneName")) {
                if (const bj::value* zone = zone_of(d))
                    e["zone"] = *zone;
                else if (!e.contains("zone"))
                    e["zone"] = "";
            }
            return;
        }
        // Reached only by a name not yet stored, so a full list still takes updates of its own
        // entries. A newcomer beyond the cap is counted, not kept, and counts again with each
        // further message.
        if (friends_list.size() >= std::size_t(ROW_CAP)) {
            ++friends_cut;
            return;
        }
        // An update for an unknown name also lands here and adds the friend.
        friends_list.emplace_back(friend_entry(name, d));
        return;
    }

    if (t == "friend.remove") {
        const QString key = name_text(d).toLower();
        if (key.isEmpty()) return;
        // Drops every match, not just the first: the list read does not look for duplicates, so
        // "Ali" and "ALI" may both be stored.
        bj::array kept;
        for (const bj::value& entry : friends_list)
            if (entry_key(entry) != key) kept.push_back(entry);
        friends_list = std::move(kept);
        return;
    }

    if (t == "block.list") {
        const RecordRows read =
            read_record_rows(json::first_non_empty(d, {"names", "blocks"}), RowValues::RecordsOrTexts);
        if (const SourceText line = rows_reader_line(QStringLiteral("block.list"), read); !line.is_empty()) log(line);
        QStringList names;
        names.reserve(qsizetype(read.kept.size()));
        for (const bj::value& item : read.kept) {
            const bj::value* v = &item;
            if (const bj::object* rec = item.if_object()) v = json::get(*rec, "name");
            // A record without "name" leaves v null here; unlike the other messages, this one does
            // not fall back to "cname".
            if (!v || v->is_null()) continue;
            const QString name = qtext_of(v).trimmed();
            if (!name.isEmpty()) names << name;
        }
        block_list = std::move(names);
        blocks_cut = read.cut;
        return;
    }

    if (t == "block.add") {
        const QString name = name_text(d);
        if (name.isEmpty()) return;
        const QString key = name.toLower();
        // The duplicate test comes before the cap, so a repeated block in a full list does not
        // raise blocks_cut.
        for (const QString& b : block_list)
            if (b.toLower() == key) return;
        if (block_list.size() >= ROW_CAP) {
            ++blocks_cut;
            return;
        }
        block_list << name;
        return;
    }

    if (t == "block.remove") {
        const QString key = name_text(d).toLower();
        if (key.isEmpty()) return;
        QStringList kept;
        for (const QString& b : block_list)
            if (b.toLower() != key) kept << b;
        block_list = std::move(kept);
        return;
    }
}

// ---- requests ------------------------------------------------------------------

void VavUvoWsClient::request_friends_list() {
    // Carries no data; the list itself changes only when the "friend.list" answer reaches
    // _sync_social_state.
    if (requests_reach_server()) _send_msg("friend.list", Json(bj::object()));
}

void VavUvoWsClient::request_block_list() {
    if (requests_reach_server()) _send_msg("block.list", Json(bj::object()));
}

namespace {

// One named social request: sent only when it reaches the server and has
// a name, and then logged as "<head>'<name>'<tail>".
void send_named(VavUvoWsClient& c, std::string_view type, const bj::value& raw, const char* head, const char* tail) {
    if (!c.requests_reach_server()) return;
    const QString name = request_name(raw);
    // The line is logged only after the send succeeded, and it tells of a request, not a result:
    // the stored lists are not touched here.
    if (name.isEmpty() || !c._send_msg(type, bj::value(bj::object{{"name", to_json_string(name)}}))) return;
    // Both parts are decoded as UTF-8 because they hold emoji and Turkish letters, which Latin-1
    // would garble.
    c.log(QString::fromUtf8(head) + QLatin1Char('\'') + name + QLatin1Char('\'') + QString::fromUtf8(tail));
}

}  // namespace

void VavUvoWsClient::add_friend(const Json& name) {
    send_named(*this, "friend.add", name, "[👥 Arkadaş] ", " arkadaş listesine ekleniyor (friend.add)...");
}

void VavUvoWsClient::remove_friend(const Json& name) {
    send_named(*this, "friend.remove", name, "[👥 Arkadaş] ", " arkadaş listesinden çıkarılıyor (friend.remove)...");
}

void VavUvoWsClient::block_player(const Json& name) {
    send_named(*this, "block.add", name, "[🚫 Engelle] ", " engelleniyor (block.add)...");
}

void VavUvoWsClient::unblock_player(const Json& name) {
    send_named(*this, "block.remove", name, "[🚫 Engel Kaldır] ", " engeli kaldırılıyor (block.remove)...");
}

}  // namespace orvex
