/*
 * Runs a trade between a character and a simulated player as a window stored in the town's trade
 * desk under the character's id. Requests change that window, the character gets its new state,
 * and the partner's next move is queued through ctx.later. Each queued move reads the window
 * afresh, makes at most one change and queues the next, until it has nothing to do or the trade
 * closes. A change of contents lifts the approvals on both sides, so the exchange needs approval
 * from both and then the character's confirmation of what lies there at that moment.
 */
#include "tools/vavuvo_sim/sim_trade.h"

#include <algorithm>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

using Send = SimPlayerRules::Send;

bj::string js(const QString& s) { return to_json_string(s); }

// Returns true because a refused request still counts as handled; handle can return this call
// directly.
bool refuse(const Send& send, const char* key, bj::object params = {}) {
    sim_refuse(send, "ERR_TRADE", key, std::move(params));
    return true;
}

// The partner offers gold only, so its item lists are always empty. Its gold and approval appear
// twice, inside "other" and as flat keys.
bj::object update_record(const SimTradeWindow& w) {
    bj::array items;
    for (const auto& e : w.items)
        items.push_back(bj::object{{"slot", e.slot}, {"bagSlot", e.bag_slot}, {"itemId", js(e.item_id)}, {"qty", e.qty}});
    return bj::object{
        {"rev", w.rev},
        {"partnerName", js(w.partner_name)},
        {"partnerId", w.partner_id},
        {"self", bj::object{{"items", std::move(items)}, {"gold", w.gold}, {"approved", w.approved}, {"confirmed", w.confirmed}}},
        {"other", bj::object{{"items", bj::array()}, {"gold", w.other_gold}, {"approved", w.other_approved}}},
        {"otherItems", bj::array()},
        {"otherGold", w.other_gold},
        {"otherApproved", w.other_approved},
        {"approved", w.approved}};
}

// The partner's name is copied out before the erase, as it lives in the window. Callers must not
// touch a reference to that window afterwards. Without a window the message still goes out, with
// an empty name.
void close_window(SimTradeDesk& desk, const QString& char_id, const char* reason, const Send& send) {
    QString partner;
    if (auto it = desk.windows.find(char_id); it != desk.windows.end()) {
        partner = it->second.partner_name;
        desk.windows.erase(it);
    }
    send("trade.close", bj::object{{"reason", reason}, {"partnerName", js(partner)}});
}

// A change of what lies in the window: a new revision, both approvals lifted.
void contents_changed(SimTradeWindow& w) {
    ++w.rev;
    w.approved = w.confirmed = false;
    w.other_approved = false;
}

// The exchange itself, once both sides confirmed. The character's side is
// read against the bag again: a window that no longer matches fails.
void complete(SimTown& town, SimPlayer& p, const Send& send) {
    // Works on a copy, since close_window erases the stored window while its items and gold are
    // still needed here.
    SimTradeDesk& desk = town.trades;
    SimTradeWindow w = desk.windows.at(p.char_id);
    // Every entry is checked before anything is taken, so a failed trade leaves bag and gold as
    // they were. An entry fails when its bag slot is empty, holds another item or holds fewer than
    // offered.
    for (const auto& e : w.items) {
        const bj::object* rec = SimPlayerRules::bag_record(p, e.bag_slot);
        if (!rec || SimPlayerRules::item_id_of(bj::value(*rec)) != e.item_id ||
            SimPlayerRules::count_of(bj::value(*rec)) < e.qty) {
            close_window(desk, p.char_id, "failed", send);
            return;
        }
    }
    if (w.gold > p.gold) {
        close_window(desk, p.char_id, "failed", send);
        return;
    }
    for (const auto& e : w.items) SimPlayerRules::take_items(p, std::size_t(e.bag_slot), e.qty);
    // With 1000 gold, 300 offered and 500 from the partner, the character ends with 1200.
    p.gold += w.other_gold - w.gold;
    desk.completed.push_back(SimTradeRecord{p.char_id, w.partner_name, w.items, w.gold, w.other_gold});
    SimPlayerRules::send_bag(p, send);
    close_window(desk, p.char_id, "completed", send);
}

void schedule_partner(SimTown& town, const SimContext& ctx);

// The partner's next move, one at a time: its gold offer, its approval
// (first, or after the character's), its confirmation after the
// character's. Each move is a new window revision the character sees.
void partner_step(SimTown& town, SimPlayer& p, const SimContext& ctx, const Send& send) {
    SimTradeDesk& desk = town.trades;
    auto it = desk.windows.find(p.char_id);
    // The window may have closed while this move was waiting; the chain of moves then ends here.
    if (it == desk.windows.end()) return;
    SimTradeWindow& w = it->second;
    const SimTradePartner& cfg = desk.partner;
    // Comes before any approval, even when the partner approves first, because the offer itself
    // lifts approvals. An offer of 0 skips this branch.
    if (!w.other_offered && cfg.offer_gold > 0) {
        w.other_offered = true;
        w.other_gold = cfg.offer_gold;
        // The order of these branches matters: this state also satisfies the completing branch
        // below, so the late change must be tested first. With an offer of 500 and a change of 200
        // the partner now gives 700, and both sides have to approve again. The other_changed flag
        // limits it to once per window.
        contents_changed(w);
    } else if (w.other_approved && w.confirmed && !w.other_changed && cfg.change_after_approval > 0) {
        w.other_changed = true;
        w.other_gold += cfg.change_after_approval;
        contents_changed(w);
    } else if (!w.other_approved && (cfg.approves_first || w.approved)) {
        w.other_approved = true;
        ++w.rev;
    } else if (w.approved && w.other_approved && w.confirmed) {
        // The window is gone after this call, so the function returns without reaching the update
        // below, which reads w.
        complete(town, p, send);
        return;
    } else {
        return;
    }
    send("trade.update", update_record(w));
    schedule_partner(town, ctx);
}

// The context is captured by value because the move runs after the request has returned. The town
// is held by address and must stay in place until then.
void schedule_partner(SimTown& town, const SimContext& ctx) {
    SimTown* t = &town;
    ctx.later(town.trades.partner.answer_delay,
              [t, ctx](SimPlayer& q, const Send& send) { partner_step(*t, q, ctx, send); });
}

void open_window(SimTown& town, SimPlayer& p, const SimOtherPlayer& partner, const SimContext& ctx, const Send& send) {
    SimTradeWindow w;
    w.partner_id = partner.entity_id;
    w.partner_name = partner.name;
    // A configured bag slot of 0 or more puts that whole stack into the window from the start; a
    // negative one leaves it empty.
    if (const qint64 slot = town.trades.partner.own_bag_slot; slot >= 0)
        if (const bj::object* rec = SimPlayerRules::bag_record(p, slot))
            w.items.push_back(SimTradeEntry{w.next_slot++, slot, SimPlayerRules::item_id_of(bj::value(*rec)),
                                            SimPlayerRules::count_of(bj::value(*rec))});
    town.trades.windows[p.char_id] = w;
    send("trade.update", update_record(w));
    schedule_partner(town, ctx);
}

// A revision the request names must be the window's own.
bool stale(const SimTradeWindow& w, const bj::value* d) {
    // A request without a revision, or with null, is accepted as current; one that is not an
    // integer counts as stale.
    const bj::value* rev = json::get(d, "rev");
    if (!rev || rev->is_null()) return false;
    const auto n = json::try_int(rev);
    return !n || *n != w.rev;
}

}  // namespace

// Returns false only for a type that is not a trade request, so the caller can try elsewhere;
// refusals return true.
bool SimTradeRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    static const QStringList kTypes = {"trade.request", "trade.respond", "trade.offerItem", "trade.retract",
                                       "trade.setGold", "trade.approve", "trade.unapprove", "trade.confirm",
                                       "trade.cancel"};
    if (!kTypes.contains(type)) return false;
    static const bj::value empty = bj::object();
    // A missing or malformed payload becomes an empty object, and each field below then falls back
    // to its default.
    if (!d || !d->is_object()) d = &empty;
    SimTradeDesk& desk = town.trades;
    const Send& send = ctx.send;

    if (type == QLatin1String("trade.request")) {
        const auto target = json::try_int(json::get(d, "targetId"));
        const SimOtherPlayer* other = target ? town.find_by_entity_id(*target) : nullptr;
        if (!other) return refuse(send, "err.trade.no_target");
        if (desk.windows.contains(p.char_id)) return refuse(send, "err.trade.busy");
        // Copied, since the list of players may change before the delayed answer uses it.
        const SimOtherPlayer partner = *other;
        SimTown* t = &town;
        ctx.later(desk.partner.answer_delay, [t, partner, ctx](SimPlayer& q, const Send& s) {
            // Another window may have opened during the delay, for instance from a second request
            // that also passed the busy test; the later answer is then dropped.
            if (t->trades.windows.contains(q.char_id)) return;
            switch (t->trades.partner.answer) {
                case SimTradePartner::Answer::Accept: open_window(*t, q, partner, ctx, s); break;
                case SimTradePartner::Answer::Decline:
                    s("trade.close", bj::object{{"reason", "declined"}, {"partnerName", js(partner.name)}});
                    break;
                case SimTradePartner::Answer::Ignore: break;
            }
        });
        return true;
    }
    if (type == QLatin1String("trade.respond")) {
        auto asked = desk.incoming.find(p.char_id);
        if (asked == desk.incoming.end()) return refuse(send, "err.trade.no_request");
        const SimOtherPlayer* other = town.find_by_entity_id(asked->second);
        // The request is used up whatever the outcome, so it can be answered only once.
        desk.incoming.erase(asked);
        if (!other) return refuse(send, "err.trade.no_target");
        if (json::truthy(json::get(d, "accept")))
            open_window(town, p, *other, ctx, send);
        else
            send("trade.close", bj::object{{"reason", "declined"}, {"partnerName", js(other->name)}});
        return true;
    }

    // From here on each request needs an open window.
    auto it = desk.windows.find(p.char_id);
    if (it == desk.windows.end()) return refuse(send, "err.trade.no_window");
    SimTradeWindow& w = it->second;
    if (type == QLatin1String("trade.cancel")) {
        close_window(desk, p.char_id, "cancelled", send);
        return true;
    }
    if (type == QLatin1String("trade.offerItem")) {
        const qint64 bag_slot = json::try_int(json::get(d, "bagSlot")).value_or(-1);
        const qint64 qty = json::try_int(json::get(d, "qty")).value_or(1);
        const bj::object* rec = SimPlayerRules::bag_record(p, bag_slot);
        // A bag slot can lie in the window only once; to change its quantity the entry is
        // retracted and offered again. From a stack of 20, quantities 1 to 20 pass and 21 is
        // refused.
        const bool offered = std::any_of(w.items.begin(), w.items.end(), [&](const auto& e) { return e.bag_slot == bag_slot; });
        if (!rec || offered || qty < 1 || qty > SimPlayerRules::count_of(bj::value(*rec)))
            return refuse(send, "err.trade.bad_item", bj::object{{"bagSlot", bag_slot}});
        w.items.push_back(SimTradeEntry{w.next_slot++, bag_slot, SimPlayerRules::item_id_of(bj::value(*rec)), qty});
        contents_changed(w);
    } else if (type == QLatin1String("trade.retract")) {
        // This is the entry's number in the window, not its bag slot. Numbers come from a running
        // counter, so a retracted one is not given out again.
        const qint64 slot = json::try_int(json::get(d, "slot")).value_or(-1);
        auto e = std::find_if(w.items.begin(), w.items.end(), [&](const auto& x) { return x.slot == slot; });
        if (e == w.items.end()) return refuse(send, "err.trade.bad_slot", bj::object{{"slot", slot}});
        w.items.erase(e);
        contents_changed(w);
    } else if (type == QLatin1String("trade.setGold")) {
        const qint64 gold = json::try_int(json::get(d, "gold")).value_or(-1);
        // The amount replaces the earlier one, and 0 withdraws it. A missing or unreadable amount
        // becomes -1 and is refused.
        if (gold < 0 || gold > p.gold) return refuse(send, "err.trade.not_enough_gold", bj::object{{"gold", gold}});
        w.gold = gold;
        contents_changed(w);
    } else if (type == QLatin1String("trade.approve") || type == QLatin1String("trade.confirm")) {
        // Guards against agreeing to contents the client has not seen yet. Approving at revision 6
        // makes it 7 and the partner's approval makes it 8, so a confirmation naming 7 is refused.
        // The refusal can read "rev" directly, as a stale request always carries one.
        if (stale(w, d))
            return refuse(send, "err.trade.stale_revision", bj::object{{"rev", *json::get(d, "rev")}, {"current", w.rev}});
        if (type == QLatin1String("trade.approve")) {
            w.approved = true;
            ++w.rev;
        } else {
            if (!w.approved || !w.other_approved) return refuse(send, "err.trade.not_approved");
            // Only notes the confirmation and keeps the revision; the exchange happens in the
            // partner's next move, after its delay.
            w.confirmed = true;
        }
    } else {  // "trade.unapprove"
        // Takes back the confirmation too, while the partner's approval stands.
        w.approved = w.confirmed = false;
        ++w.rev;
    }
    send("trade.update", update_record(w));
    schedule_partner(town, ctx);
    return true;
}

bool SimTradeRules::ask(SimTown& town, SimPlayer& p, const QString& name, const SimContext& ctx) {
    const SimOtherPlayer* other = town.find_by_name(name);
    if (!other) return false;
    // One waiting request is kept per character; a newer one replaces it.
    town.trades.incoming[p.char_id] = other->entity_id;
    ctx.send("trade.incoming",
             bj::object{{"fromName", js(other->name)}, {"partnerName", js(other->name)}, {"fromId", other->entity_id}});
    // A negative delay means the partner never withdraws.
    if (town.trades.partner.withdraw_after >= 0.0) {
        SimTown* t = &town;
        const QString partner = other->name;
        ctx.later(town.trades.partner.withdraw_after, [t, partner](SimPlayer& q, const Send& s) {
            // Nothing left to erase means the character has already answered, so no withdrawal is
            // sent.
            if (t->trades.incoming.erase(q.char_id) == 0) return;
            s("trade.close", bj::object{{"reason", "withdrawn"}, {"partnerName", js(partner)}});
        });
    }
    return true;
}

}  // namespace orvex::sim
