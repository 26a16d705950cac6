/*
 * Turns the raw friend and block lists into what the pages show: sorted rows, detail texts and
 * counter lines. The functions keep no state and leave their input unchanged, and friend_rows
 * tolerates malformed entries instead of dropping them.
 */
#include "ui/tabs/friends/social_rows.h"

#include <algorithm>

#include "core/json/json_read.h"
#include "core/nav/zone_title.h"
#include "core/world/qjson.h"

namespace orvex::social {

namespace bj = boost::json;

namespace {

// The text of a detail value; empty when it is unset, empty or 0.
QString part_of(const bj::object& entry, std::string_view key) {
    const bj::value* v = json::get(entry, key);
    // Objects and arrays count as no value too, so the caller leaves out the part together with
    // its prefix.
    if (!v || json::is_empty(v) || v->is_object() || v->is_array()) return {};
    return qtext_of(v).trimmed();
}

}  // namespace

// Level 42, channel 3 and zone "jangan" give "Lv.42 · CH 3 · Jangan"; with channel 0 the middle
// part and its separator drop out.
QString friend_detail(const bj::object& entry) {
    QStringList parts;
    if (const QString lv = part_of(entry, "level"); !lv.isEmpty()) parts << QStringLiteral("Lv.") + lv;
    if (const QString ch = part_of(entry, "channel"); !ch.isEmpty()) parts << QStringLiteral("CH ") + ch;
    // The zone as a person reads it ("Jangan", not the key "jangan").
    if (const QString zone = part_of(entry, "zone"); !zone.isEmpty()) parts << zone_as_shown(zone);
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral(" · "));
}

std::vector<FriendRow> friend_rows(const bj::array& list) {
    std::vector<FriendRow> rows;
    rows.reserve(list.size());
    for (const bj::value& v : list) {
        FriendRow r;
        if (const bj::object* o = v.if_object()) {
            const bj::value* name = json::get(*o, "name");
            if (name && !json::is_empty(name) && !name->is_object() && !name->is_array()) r.name = qtext_of(name);
            const bj::value* on = json::get(*o, "online");
            // Only a JSON true counts as online; a missing value, a 1 or the string "true" reads
            // as offline.
            r.online = on && on->is_bool() && on->get_bool();
            r.detail = friend_detail(*o);
        } else {
            // An entry that is no object still becomes a nameless offline row, so the total
            // matches the list's size.
            r.detail = QStringLiteral("—");
        }
        rows.push_back(std::move(r));
    }
    // Online friends come first, then names without regard to case: offline "bora", online "Zed"
    // and online "ali" become ali, Zed, bora. Equal names keep their order from the list.
    std::stable_sort(rows.begin(), rows.end(), [](const FriendRow& a, const FriendRow& b) {
        if (a.online != b.online) return a.online;
        return a.name.toLower() < b.name.toLower();
    });
    return rows;
}

int online_count(const std::vector<FriendRow>& rows) {
    return int(std::count_if(rows.begin(), rows.end(), [](const FriendRow& r) { return r.online; }));
}

SourceText friends_count_html(int online, int total) {
    return SourceText(QStringLiteral("Çevrimiçi: <b style='color:#10B981;'>{1} / {2}</b>"),
                      {plain(QString::number(online)), plain(QString::number(total))});
}

// Sorts a copy by lower-cased name, so the caller's list keeps the client's order and stays
// comparable with it.
QStringList sorted_blocks(const QStringList& names) {
    QStringList out = names;
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return out;
}

SourceText blocks_count_html(int n) {
    return SourceText(QStringLiteral("Engellenen: <b style='color:#F87171;'>{1}</b>"), {plain(QString::number(n))});
}

}  // namespace orvex::social
