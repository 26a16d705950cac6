#pragma once

// The taxi's view of one player trade, widget-free: what an update asks of
// the taxi (approve, confirm, cancel once, or stay out of a trade whose own
// side offers something), and whether a closed trade is a fare. The taxi
// only takes part in pure payments: its own side must be empty. Interface
// thread only.

#include <QString>
#include <boost/json/object.hpp>
#include <optional>

#include "core/i18n/source_text.h"

namespace orvex::taxi {

struct TradeUpdate {
    QString partner;
    qint64 other_gold = 0;
    bool other_approved = false;
    bool own_approved = false;
    bool own_empty = true;   // "self" offers no items and no gold
    qint64 rev = 0;          // 0: none given
};

// Reads a "trade.update" record (a "self" or "other" that is not a record
// counts as empty; a "rev" that is not an integer is left out).
TradeUpdate read_trade_update(const boost::json::object& data);

// Whether the taxi can deliver a ride it would be paid for: the party
// record must name the character leader and hold a seat for the payer (a
// payer already in the party has his). `max_members` is the record's size
// limit, 8 when it gives none.
inline constexpr qint64 DEFAULT_PARTY_SEATS = 8;
enum class SeatRefusal { None, NoParty, NotLeader, Full };
struct SeatCheck {
    bool in_party = false;        // the character is in a party
    bool is_leader = false;       // the party record names it leader
    qint64 members = 0;           // the record's members, the character included
    std::optional<qint64> max_members;
    bool payer_in_party = false;
};
SeatRefusal seat_refusal(const SeatCheck& c);
// Why a payment is refused, for the trade's line; empty for None.
SourceText seat_refusal_reason(SeatRefusal r, qint64 members, qint64 seats);

class TaxiTrade {
public:
    enum class Act { None, Approve, Confirm, Cancel, Mixed };
    struct Decision {
        Act act = Act::None;
        qint64 gold = 0;
        qint64 rev = 0;
    };

    const QString& partner() const { return partner_; }
    qint64 other_gold() const { return other_gold_; }

    // "trade.incoming": a fresh trade with `name`.
    void start(const QString& name);
    // "trade.update" against the minimum payment. The approval and the
    // confirmation are marked only when the caller reports them sent.
    Decision update(const boost::json::object& data, qint64 min_payment);
    void approval_sent() { approved_sent_ = true; }
    // The taxi cancelled the trade for its own reason: no more decisions
    // until the next trade.
    void refused() { refused_ = true; cancel_sent_ = true; }
    void confirmation_sent() { confirmed_sent_ = true; }
    // "trade.close": the partner and gold of a fare, when the trade completed
    // as a pure payment of at least the minimum; the state is reset always.
    struct Fare {
        QString payer;
        qint64 gold = 0;
    };
    std::optional<Fare> close(const boost::json::object& data, qint64 min_payment);

private:
    QString partner_;
    qint64 other_gold_ = 0;
    bool approved_sent_ = false;
    bool confirmed_sent_ = false;
    bool cancel_sent_ = false;
    bool refused_ = false;
    bool mixed_logged_ = false;
    bool last_own_empty_ = true;
};

}  // namespace orvex::taxi
