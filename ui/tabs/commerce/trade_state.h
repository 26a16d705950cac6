#pragma once

// Player trade as the commerce tab follows it, widget-free: the whitelist,
// the fields a "trade.update" sets and the automation's decisions.
//
// Automatic approval and confirmation act only on a sound revision, at
// most once per revision each, never before the partner approved. A
// window that the automation accepted or approved and that has seen no
// update for 120 s is to be cancelled; a trade the user drives is left to
// the user. Times are seconds of the automation clock.

#include <QSet>
#include <QString>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>

namespace orvex::commerce {

namespace bj = boost::json;

// Names split at commas only, trimmed, lower-cased, empty pieces dropped.
QSet<QString> whitelist_set(const QString& text);
bool whitelisted(const QSet<QString>& set, const QString& name);

// The requester's name of a "trade.incoming": "partnerName", "fromName",
// "name", else "Oyuncu".
QString incoming_name(const bj::object& data);

struct TradeState {
    static constexpr double STALL_TIMEOUT_S = 120.0;

    bool active = false;
    QString partner;
    std::int64_t rev = 0;
    bool my_approved = false;
    bool other_approved = false;
    // The automation accepted this window's request or approved in it.
    bool automated = false;
    std::optional<double> last_update;
    std::optional<std::int64_t> approved_rev;   // last automatic approval
    std::optional<std::int64_t> confirmed_rev;  // last automatic confirmation
};

// What one "trade.update" gave.
struct TradeUpdate {
    bj::array my_items;
    bj::array other_items;
    std::int64_t other_gold = 0;
    bool rev_ok = true;   // "rev" absent, or it converted
    bool gold_ok = true;  // the partner's gold converted (else shown as 0)
};
TradeUpdate take_update(TradeState& st, const bj::object& data, double now);
void take_close(TradeState& st);

enum class AutoStep { None, Approve, Confirm };
// The automatic step after an update (the conditions in order: switch,
// whitelisted partner, partner approved, a client, a sound revision, not
// done yet for this revision). Records what it decides.
AutoStep decide_auto_step(TradeState& st, bool auto_confirm, bool partner_whitelisted, bool has_client,
                          bool rev_ok);

// The automation's window has seen no update for 120 s.
bool stalled(const TradeState& st, double now);

}  // namespace orvex::commerce
