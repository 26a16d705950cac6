// Player-to-player trade: the trade page's nine requests and the party
// taxi's four replies, which put the same frames on the wire through the
// same senders (the taxi writes no line and takes no result). The client
// keeps no trade state: "trade.incoming", "trade.update" and "trade.close"
// go to `on_p2p_trade_event` as they came.

#include <algorithm>

#include "core/client/actions/request_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The approval and confirmation name the window revision the caller saw,
// when it knows one, so a window that changed since is refused.
bj::object revision_record(qint64 rev) {
    bj::object data;
    if (rev != 0) data["rev"] = rev;
    return data;
}

// Any answer ends the waiting request, also one that could not go out.
bool send_respond(VavUvoWsClient& c, bool accept, const SourceText& line = {}) {
    c.pending_trade_request.reset();
    return requests::request(c, "trade.respond", bj::object{{"accept", accept}}, line);
}
bool send_approve(VavUvoWsClient& c, qint64 rev) { return requests::send(c, "trade.approve", revision_record(rev)); }
bool send_confirm(VavUvoWsClient& c, qint64 rev) { return requests::send(c, "trade.confirm", revision_record(rev)); }
bool send_cancel(VavUvoWsClient& c) { return requests::send(c, "trade.cancel", bj::object()); }

}  // namespace

bool VavUvoWsClient::trade_request(qint64 target_id) {
    return requests::request(*this, "trade.request", bj::object{{"targetId", target_id}},
                             SourceText(QStringLiteral("[🤝 Takas] Oyuncu #{1} için takas isteği gönderildi (trade.request)."),
                                        {plain(QString::number(target_id))}));
}

bool VavUvoWsClient::trade_respond(bool accept) {
    return send_respond(*this, accept,
                        accept ? QStringLiteral("[🤝 Takas] Takas isteği KABUL edildi.")
                               : QStringLiteral("[🤝 Takas] Takas isteği REDDEDİLDİ."));
}

bool VavUvoWsClient::trade_offer_item(qint64 bag_slot, qint64 qty) {
    return requests::send(*this, "trade.offerItem", bj::object{{"bagSlot", bag_slot}, {"qty", std::max<qint64>(1, qty)}});
}

bool VavUvoWsClient::trade_retract_item(qint64 slot) {
    return requests::send(*this, "trade.retract", bj::object{{"slot", slot}});
}

bool VavUvoWsClient::trade_set_gold(qint64 gold) {
    return requests::send(*this, "trade.setGold", bj::object{{"gold", std::max<qint64>(0, gold)}});
}

bool VavUvoWsClient::trade_approve(qint64 rev) { return send_approve(*this, rev); }

bool VavUvoWsClient::trade_unapprove() { return requests::send(*this, "trade.unapprove", bj::object()); }

bool VavUvoWsClient::trade_confirm(qint64 rev) { return send_confirm(*this, rev); }

bool VavUvoWsClient::trade_cancel() { return send_cancel(*this); }

// ---- The party taxi's replies ---------------------------------------------------------

bool VavUvoWsClient::respond_p2p_trade(bool accept) { return send_respond(*this, accept); }

bool VavUvoWsClient::approve_p2p_trade(qint64 revision) { return send_approve(*this, revision); }

bool VavUvoWsClient::confirm_p2p_trade(qint64 revision) { return send_confirm(*this, revision); }

bool VavUvoWsClient::cancel_p2p_trade() { return send_cancel(*this); }

}  // namespace orvex
