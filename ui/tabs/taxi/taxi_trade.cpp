/*
 * Turns the messages of one player trade into the taxi's next step and, at the end, into a fare or
 * nothing. start() clears the state; update() keeps the latest partner, gold and own-side
 * emptiness and returns one act; close() judges the payment by those kept values. Nothing is sent
 * here: the caller acts and reports back through approval_sent() and confirmation_sent(), and
 * until then a later update can ask for the same act again.
 */
#include "ui/tabs/taxi/taxi_trade.h"

#include "core/json/json_read.h"
#include "ui/tabs/party/match_board.h"

namespace orvex::taxi {

namespace bj = boost::json;

TradeUpdate read_trade_update(const bj::object& data) {
    static const bj::object empty;
    TradeUpdate u;
    u.partner = QString::fromStdString(json::text_of(json::first_non_empty(data, {"partnerName"}))).trimmed();
    const bj::object* other = json::as_object(json::get(data, "other"));
    if (!other) other = &empty;
    const bj::value* gold = json::get(data, "otherGold");
    if (!gold) gold = json::get(*other, "gold");
    // An offer that cannot be read as a whole number counts as 0, so it never reaches a positive
    // minimum.
    u.other_gold = json::is_empty(gold) ? 0 : party::whole_number(gold).value_or(0);
    const bj::value* approved = json::get(*other, "approved");
    u.other_approved = json::truthy(approved ? approved : json::get(data, "otherApproved"));
    u.own_approved = json::truthy(json::get(data, "approved"));
    if (const bj::object* self = json::as_object(json::get(data, "self"))) {
        const bj::value* items = json::get(*self, "items");
        const bool items_empty = json::is_empty(items);
        // Own gold that cannot be read counts as 1, not 0: in doubt the own side is not empty and
        // the trade is no pure payment.
        const qint64 own_gold = json::is_empty(json::get(*self, "gold"))
                                    ? 0
                                    : party::whole_number(json::get(*self, "gold")).value_or(1);
        u.own_empty = items_empty && own_gold == 0;
    }
    if (const bj::value* rev = json::get(data, "rev"); rev && rev->is_int64()) u.rev = rev->get_int64();
    else if (rev && rev->is_uint64() && rev->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        u.rev = static_cast<qint64>(rev->get_uint64());
    return u;
}

SeatRefusal seat_refusal(const SeatCheck& c) {
    if (!c.in_party) return SeatRefusal::NoParty;
    if (!c.is_leader) return SeatRefusal::NotLeader;
    // Tested before the seats, as a member needs no new one: with 8 of 8 taken he gets None, an
    // outsider Full.
    if (c.payer_in_party) return SeatRefusal::None;
    const qint64 seats = c.max_members && *c.max_members > 0 ? *c.max_members : DEFAULT_PARTY_SEATS;
    return c.members < seats ? SeatRefusal::None : SeatRefusal::Full;
}

SourceText seat_refusal_reason(SeatRefusal r, qint64 members, qint64 seats) {
    switch (r) {
    case SeatRefusal::NoParty: return SourceText(QStringLiteral("karakter bir partide değil"));
    case SeatRefusal::NotLeader: return SourceText(QStringLiteral("partinin lideri bu karakter değil"));
    case SeatRefusal::Full:
        return SourceText(QStringLiteral("parti dolu ({1}/{2})"),
                          {plain(QString::number(members)), plain(QString::number(seats))});
    case SeatRefusal::None: break;
    }
    return SourceText();
}

void TaxiTrade::start(const QString& name) {
    *this = TaxiTrade();
    partner_ = name.trimmed();
}

TaxiTrade::Decision TaxiTrade::update(const bj::object& data, qint64 min_payment) {
    const TradeUpdate u = read_trade_update(data);
    if (!u.partner.isEmpty()) partner_ = u.partner;
    other_gold_ = u.other_gold;
    last_own_empty_ = u.own_empty;
    Decision d{Act::None, u.other_gold, u.rev};
    if (refused_ || !u.other_approved) return d;
    if (u.other_gold >= min_payment) {
        if (!u.own_empty) {
            if (mixed_logged_) return d;
            mixed_logged_ = true;
            d.act = Act::Mixed;
            return d;
        }
        // With a minimum of 100 and 150 offered, the first approved update gives Approve; once
        // that is reported sent, or the record shows the own approval, the next gives Confirm.
        if (!approved_sent_ && !u.own_approved) d.act = Act::Approve;
        else if (!confirmed_sent_) d.act = Act::Confirm;
        return d;
    }
    // Too little gold cancels only after the partner approved, so he can still raise it; an offer
    // of 0 is left alone.
    if (u.other_gold > 0 && !cancel_sent_) {
        cancel_sent_ = true;
        d.act = Act::Cancel;
    }
    return d;
}

std::optional<TaxiTrade::Fare> TaxiTrade::close(const bj::object& data, qint64 min_payment) {
    const QString reason = QString::fromStdString(json::text_of(json::get(data, "reason"))).toLower();
    // Copied before the reset below, which wipes the partner and the gold.
    const Fare fare{partner_, other_gold_};
    const bool pure = last_own_empty_ && !refused_;
    *this = TaxiTrade();
    if (reason == QLatin1String("completed") && !fare.payer.isEmpty() && fare.gold >= min_payment && pure) return fare;
    return std::nullopt;
}

}  // namespace orvex::taxi
