// Market requests: open, search, own listings, market box, sell, buy,
// cancel and claim. The replies ("market.*") go to `on_market_event`
// unchanged; the client keeps no market state.

#include "core/client/actions/request_support.h"
#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

// A request that went out is noted: its result may refresh the lists.
bool VavUvoWsClient::note_market_request(bool sent) {
    // Stamped only when the frame was sent: a failed request leaves the earlier time standing.
    if (sent) market_request_at = now();
    // The result is handed back unchanged, so sell, buy, cancel and claim can wrap their request
    // in this call and return it.
    return sent;
}

// This and the three reads below drop the send result and never touch `market_request_at`; only
// requests that change something stamp it.
void VavUvoWsClient::market_open() { requests::send(*this, "market.open", bj::object()); }

void VavUvoWsClient::market_list(const JsonObject& filters) { requests::send(*this, "market.list", filters); }

void VavUvoWsClient::market_mine() { requests::send(*this, "market.mine", bj::object()); }

void VavUvoWsClient::market_box() { requests::send(*this, "market.box", bj::object()); }

// True means the request went out, not that the server accepted the listing; that answer arrives
// as a market event.
bool VavUvoWsClient::market_sell(qint64 bag_slot, qint64 price, const QString& currency, qint64 qty) {
    // Tested before the price, so a price below 1 is reported only while the server can be
    // reached.
    if (!requests_reach_server()) return false;
    if (price < 1) {
        log(QStringLiteral("[-] Market: fiyat en az 1 olmalı, ilan gönderilmedi."));
        return false;
    }
    // An empty currency falls back to gold. Other words are only lowercased, not checked against a
    // list: "GOLD" is sent as "gold" and logged as "GOLD".
    const QString cur = currency.isEmpty() ? QStringLiteral("gold") : currency.toLower();
    // Zero or a negative count becomes 1, so qty -3 sends and logs x1; there is no upper limit
    // here.
    const qint64 n = std::max<qint64>(1, qty);
    bj::object data;
    data["bagSlot"] = bag_slot;
    data["price"] = price;
    data["currency"] = to_json_string(cur);
    data["qty"] = n;
    // The log line is built from the locals, not from `data`, which is moved away in this same
    // call.
    return note_market_request(requests::request(*this, "market.sell", std::move(data),
                             SourceText(QStringLiteral("[🏪 Market] Slot {1} (x{2}) → {3} {4} ile satışa çıkarıldı."),
                                        {plain(QString::number(bag_slot)), plain(QString::number(n)),
                                         plain(text::grouped(price)), plain(cur.toUpper())})));
}

bool VavUvoWsClient::market_buy(const Json& listing_id) {
    // The id keeps its JSON type in the frame, number or string; only the log line turns it into
    // text.
    return note_market_request(requests::request(*this, "market.buy", bj::object{{"id", listing_id}},
                                   SourceText(QStringLiteral("[🏪 Market] İlan #{1} için satın alma gönderildi (market.buy)."),
                                              {plain(qtext_of(&listing_id))})));
}

bool VavUvoWsClient::market_cancel(const Json& listing_id) {
    return note_market_request(requests::request(*this, "market.cancel", bj::object{{"id", listing_id}},
                                   SourceText(QStringLiteral("[🏪 Market] İlan #{1} iptal ediliyor (market.cancel)."),
                                              {plain(qtext_of(&listing_id))})));
}

// With `claim_all` set, `box_id` is ignored and no "boxId" key is sent.
bool VavUvoWsClient::market_claim(const Json& box_id, bool claim_all) {
    bj::object data;
    if (claim_all)
        data["all"] = true;
    else
        data["boxId"] = box_id;
    return note_market_request(requests::request(*this, "market.claim", std::move(data),
                                   QStringLiteral("[📦 Market Kutusu] Eşya/kazanç çekiliyor (market.claim).")));
}

}  // namespace orvex
