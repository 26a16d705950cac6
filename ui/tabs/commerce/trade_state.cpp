/*
 * Turns trade messages into a `TradeState` and decides from it what the automation does next.
 * `take_update` writes the lasting fields into the state and hands back items, gold and conversion
 * results for that one message; its `rev_ok` is meant for `decide_auto_step`, which must run after
 * it on the same state. The decision stores the revision it acted on, so asking again gives no
 * second step. `take_close` clears those marks, and `stalled` compares the time of the last update
 * with the clock.
 */
#include "ui/tabs/commerce/trade_state.h"

#include "core/json/json_read.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex::commerce {

QSet<QString> whitelist_set(const QString& text) {
    QSet<QString> out;
    for (const QString& piece : text.trimmed().split(QLatin1Char(','))) {
        // "Ali Can, VELI,," gives "ali can" and "veli"; blanks inside a name stay. `whitelisted`
        // trims and lower-cases the same way, and the two must stay alike for names to match.
        const QString n = piece.trimmed().toLower();
        if (!n.isEmpty()) out.insert(n);
    }
    return out;
}

bool whitelisted(const QSet<QString>& set, const QString& name) { return set.contains(name.trimmed().toLower()); }

QString incoming_name(const bj::object& data) {
    const QString n = text_form(json::first_non_empty(data, {"partnerName", "fromName", "name"}));
    return n.isEmpty() ? QStringLiteral("Oyuncu") : n;
}

TradeUpdate take_update(TradeState& st, const bj::object& data, double now) {
    TradeUpdate u;
    st.active = true;
    st.last_update = now;
    // An update without a partner name keeps the one already known; the default is used only while
    // none is set.
    if (const QString p = text_form(json::get(data, "partnerName")); !p.isEmpty())
        st.partner = p;
    else if (st.partner.isEmpty())
        st.partner = QStringLiteral("Oyuncu");
    // Without "rev" the stored revision stays and counts as sound. An empty one resets it to 0,
    // and one that doesn't convert keeps the old number but blocks the automatic step.
    if (data.contains("rev")) {
        const bj::value* r = json::get(data, "rev");
        if (json::is_empty(r)) {
            st.rev = 0;
        } else if (std::optional<std::int64_t> n = whole(r)) {
            st.rev = *n;
        } else {
            u.rev_ok = false;  // the previous revision stays
        }
    }
    static const bj::object none;
    const bj::object* me = json::as_object(json::get(data, "self"));
    const bj::object* oth = json::as_object(json::get(data, "other"));
    if (!me) me = &none;
    if (!oth) oth = &none;
    if (const bj::array* a = json::as_array(json::get(*me, "items"))) u.my_items = *a;
    // An empty list under "other" gives way to a top-level "otherItems", so the partner's items
    // are found in either place.
    if (const bj::array* a = json::as_array(json::get(*oth, "items")); a && !a->empty())
        u.other_items = *a;
    else if (const bj::array* b = json::as_array(json::get(data, "otherItems")))
        u.other_items = *b;
    // The key's presence under "other" decides, not its value: an empty "gold" there means 0 and
    // "otherGold" is not consulted.
    const bj::value* g = oth->contains("gold") ? json::get(*oth, "gold") : json::get(data, "otherGold");
    if (!json::is_empty(g)) {
        if (std::optional<std::int64_t> n = whole(g))
            u.other_gold = *n;
        else
            u.gold_ok = false;
    }
    // Approvals are taken anew from each update, so one that doesn't mention them withdraws them.
    st.my_approved = json::truthy(json::get(*me, "approved"));
    st.other_approved = json::truthy(json::get(*oth, "approved"));
    return u;
}

void take_close(TradeState& st) {
    st.active = false;
    st.my_approved = false;
    st.other_approved = false;
    st.automated = false;
    st.last_update.reset();
    // Without this, a next window that starts at the same revision number would look already
    // approved or confirmed. Partner and revision are kept.
    st.approved_rev.reset();
    st.confirmed_rev.reset();
}

AutoStep decide_auto_step(TradeState& st, bool auto_confirm, bool partner_whitelisted, bool has_client,
                          bool rev_ok) {
    if (!auto_confirm || !partner_whitelisted || !st.other_approved || !has_client || !rev_ok) return AutoStep::None;
    if (!st.my_approved) {
        // At revision 4 the first call approves and a repeat gives None; revision 5 approves
        // again. The mark is set when the step is decided, not when it succeeds, so a failed
        // approval isn't retried within the revision.
        if (st.approved_rev == st.rev) return AutoStep::None;
        st.approved_rev = st.rev;
        st.automated = true;
        return AutoStep::Approve;
    }
    // Confirmation has its own mark, so one revision can see an approval and, once an update shows
    // our approval, a confirmation.
    if (st.confirmed_rev == st.rev) return AutoStep::None;
    st.confirmed_rev = st.rev;
    st.automated = true;
    return AutoStep::Confirm;
}

// A state whose `last_update` is empty never stalls, as there is no time to measure from.
bool stalled(const TradeState& st, double now) {
    return st.active && st.automated && st.last_update && now - *st.last_update >= TradeState::STALL_TIMEOUT_S;
}

}  // namespace orvex::commerce
