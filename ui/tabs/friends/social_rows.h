#pragma once

// The friends and block-list pages' widget-free half: the rows of the
// client's lists in their shown order (friends online first, then by name;
// blocked names by name; both stable and by the locale-free lower case),
// the detail text of a friend and the counters. The lists are outside
// data: entries that are not records or have no name are shown with an
// empty name; level, channel and zone only when set (0 counts as unset).

#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::social {

struct FriendRow {
    QString name;
    bool online = false;
    QString detail;  // "Lv.61 · CH 2 · jangan", or "—"
};

// "Lv." level, "CH " channel and the zone, joined by " · "; "—" when none.
QString friend_detail(const boost::json::object& entry);

// The client's friend list in the page's order.
std::vector<FriendRow> friend_rows(const boost::json::array& list);

int online_count(const std::vector<FriendRow>& rows);

// "Çevrimiçi: <b style='color:#10B981;'>on / total</b>".
SourceText friends_count_html(int online, int total);

// The blocked names in the page's order (the list itself unchanged).
QStringList sorted_blocks(const QStringList& names);

// "Engellenen: <b style='color:#F87171;'>n</b>".
SourceText blocks_count_html(int n);

}  // namespace orvex::social
