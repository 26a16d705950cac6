/*
 * Answers market and stall requests against the one SimMarket that the town's characters share. A
 * market listing takes its goods out of the seller's bag at once; purchases, cancellations and
 * simulated sales then put goods or money into a box, from which a claim moves them to the
 * character. A stall works differently: its goods stay in the owner's bag until the simulated
 * buyer takes them, and a purchase from a stall goes straight into the buyer's bag. Simulated
 * buyers act after a delay and look everything up again, because the listing, stall or bag may
 * have changed meanwhile.
 */
#include "tools/vavuvo_sim/sim_market.h"

#include <algorithm>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

using Send = SimPlayerRules::Send;

constexpr qint64 kPageRows = 10;
constexpr double kSilkUnits = 100.0;  // wallet silk is kept in hundredths

bj::string js(const QString& s) { return to_json_string(s); }
QString text(const bj::value* d, std::string_view key) { return qtext_of(json::get(d, key)).trimmed(); }
// Callers choose a fallback that fails their own check, such as -1 for a slot or 0 for a price, so
// an unreadable field is refused like a wrong one.
qint64 int_at(const bj::value* d, std::string_view key, qint64 dflt) {
    return json::try_int(json::get(d, key)).value_or(dflt);
}

// Returns true because a refused request has still been answered; handlers return this result
// directly.
bool refuse(const SimContext& ctx, const char* key, bj::object params = {}) {
    sim_refuse(ctx.send, "ERR_MARKET", key, std::move(params));
    return true;
}
bool refuse_stall(const SimContext& ctx, const char* key, bj::object params = {}) {
    sim_refuse(ctx.send, "ERR_STALL", key, std::move(params));
    return true;
}

bj::object item_record(const QString& item_id, qint64 qty) {
    return bj::object{{"itemId", js(item_id)}, {"qty", qty}};
}

// ---- market -----------------------------------------------------------------------

bj::object balance(const SimPlayer& p) {
    // Silk is shown in whole units, rounded down: 250 hundredths appear as 2.
    return bj::object{{"gold", p.gold}, {"silk", std::int64_t(double(p.silk_units) / kSilkUnits)}};
}

// Type, plus and seal are left out when unset, so an ordinary item carries just its id and
// quantity.
bj::object listing_item(const SimListing& l) {
    bj::object item = item_record(l.item_id, l.qty);
    if (!l.type.isEmpty()) item["type"] = js(l.type);
    if (l.plus > 0) item["plus"] = l.plus;
    if (!l.seal.isEmpty()) item["seal"] = js(l.seal);
    return item;
}

// The search's category of a listing: weapons by their id, sets (shields
// too) and accessories by their kind, stones and elixirs by their id,
// everything else "other".
QString category_of(const SimListing& l) {
    // The first match decides, so the order of the tests matters. The weapon words need an
    // underscore on both sides: "ch_sword_08" is a weapon, while "elixir_weapon_03" passes this
    // loop and ends as an elixir.
    const QString id = l.item_id.toLower();
    for (const char* w : {"_sword_", "_blade_", "_spear_", "_glavie_", "_bow_", "_staff_", "_dagger_", "_axe_"})
        if (id.contains(QLatin1String(w))) return QStringLiteral("weapon");
    if (l.type == QLatin1String("armor") || id.contains(QLatin1String("_shield_"))) return QStringLiteral("set");
    if (l.type == QLatin1String("ring") || l.type == QLatin1String("earring") || l.type == QLatin1String("neck"))
        return QStringLiteral("accessory");
    if (id.contains(QLatin1String("stone"))) return QStringLiteral("stone");
    if (id.contains(QLatin1String("elixir")) || id.contains(QLatin1String("powder"))) return QStringLiteral("elixir");
    return QStringLiteral("other");
}

// The degree in the id's last part ("ch_sword_08" is 8); 0 for none.
qint64 degree_of(const SimListing& l) {
    // A last part that is not a number gives 0, so "glavie_10_sun" has no degree here although 10
    // stands in its middle. "hp_potion_05" gives 5, as the test does not look at the kind of item.
    bool ok = false;
    const qint64 n = l.item_id.section(QLatin1Char('_'), -1).toLongLong(&ok);
    return ok && n >= 1 && n <= 13 ? n : 0;
}

// The filters add up, and an empty one lets everything through. The text q may match either the
// item id or the seller's name.
bool listing_matches(const SimListing& l, const bj::value* d) {
    const QString currency = text(d, "currency").toLower();
    const QString q = text(d, "q");
    const QString cat = text(d, "cat").toLower();
    const QString race = text(d, "race").toLower();
    const qint64 degree = int_at(d, "degree", 0);
    if (l.status != QLatin1String("active")) return false;
    if (!currency.isEmpty() && l.currency != currency) return false;
    if (!q.isEmpty() && !l.item_id.contains(q, Qt::CaseInsensitive) && !l.seller_name.contains(q, Qt::CaseInsensitive))
        return false;
    if (!cat.isEmpty() && category_of(l) != cat) return false;
    // The underscore is part of the prefix, so "ch" finds "ch_sword_08" but "c" finds nothing of
    // that race.
    if (!race.isEmpty() && !l.item_id.startsWith(race + QLatin1Char('_'), Qt::CaseInsensitive)) return false;
    // A degree of 0 or less means any; a positive one also drops listings whose id has no degree.
    return degree <= 0 || degree_of(l) == degree;
}

// "new": the latest first; "plus": the highest first, then the cheapest;
// anything else the cheapest first (ties by id).
void order_listings(std::vector<const SimListing*>& hits, const QString& sort) {
    // Falling back to the id keeps equal prices in a fixed order, so rows do not change places
    // between two page requests. Under "plus", a +7 at 2000 comes before a +5 at 700, which comes
    // before a +5 at 900.
    std::stable_sort(hits.begin(), hits.end(), [&](const SimListing* a, const SimListing* b) {
        if (sort == QLatin1String("new")) return a->id > b->id;
        if (sort == QLatin1String("plus") && a->plus != b->plus) return a->plus > b->plus;
        return a->price != b->price ? a->price < b->price : a->id < b->id;
    });
}

// The remaining time is a constant 48 hours and does not count down. The status is added just for
// the seller's own view.
bj::object listing_row(const SimListing& l, bool own) {
    bj::object row{{"id", l.id},           {"item", listing_item(l)},               {"qty", l.qty},
                   {"price", l.price},     {"currency", js(l.currency)},            {"left", 48 * 3600},
                   {"sellerName", js(l.seller_name)}};
    if (own) row["status"] = js(l.status);
    return row;
}

// For an item entry the amount is the quantity. A money entry has a null item: 38 silk from a sale
// gives amount 38 and silk 38.
bj::object box_row(const SimBoxEntry& e) {
    // A money entry's "amount" is the money itself (the first of "amount",
    // "gold", "silk" that an entry has decides).
    const qint64 amount = e.item_id.isEmpty() ? (e.gold != 0 ? e.gold : e.silk) : e.amount;
    return bj::object{{"boxId", js(e.box_id)},
                      {"reason", js(e.reason)},
                      {"item", e.item_id.isEmpty() ? bj::value(nullptr) : bj::value(item_record(e.item_id, e.amount))},
                      {"amount", amount},
                      {"gold", e.gold},
                      {"silk", e.silk},
                      {"currency", js(e.currency)}};
}

// The box list holds the entries of every character together, so it is filtered by owner here.
void send_box(const SimMarket& m, const SimPlayer& p, const Send& send) {
    bj::array rows;
    for (const auto& e : m.box)
        if (e.owner_char == p.char_id) rows.push_back(box_row(e));
    send("market.box", bj::object{{"rows", std::move(rows)}});
}

// The id is given on insertion from a counter that keeps rising, so the id of a claimed entry is
// not handed out again.
void add_box(SimMarket& m, SimBoxEntry e) {
    e.box_id = QStringLiteral("bx%1").arg(m.next_box++);
    m.box.push_back(std::move(e));
}

// The listing's item into a character's box.
void item_to_box(SimMarket& m, const QString& owner, const char* reason, const SimListing& l) {
    SimBoxEntry e;
    e.owner_char = owner;
    e.reason = QString::fromLatin1(reason);
    e.item_id = l.item_id;
    e.amount = l.qty;
    e.currency = l.currency;
    add_box(m, std::move(e));
}

// Money is paid in the listing's currency; the wallet's silk in hundredths.
bool pay(SimPlayer& p, const QString& currency, qint64 amount) {
    // Nothing is taken when the money is short, so a caller can refuse on false without undoing
    // anything. A price of 40 silk costs 4000 units.
    if (currency == QLatin1String("silk")) {
        const qint64 units = amount * qint64(kSilkUnits);
        if (units > p.silk_units) return false;
        p.silk_units -= units;
        return true;
    }
    if (amount > p.gold) return false;
    p.gold -= amount;
    return true;
}

// The simulated buyer takes the character's listing, if it still stands.
void buyer_takes(SimTown& town, qint64 id, const Send& send) {
    SimMarket& m = town.market;
    // Looked up by id when the delay is over, because the list may have grown and moved its
    // elements. A listing bought or cancelled in the meantime is no longer active and is left
    // alone.
    SimListing* l = m.listing(id);
    if (!l || l->status != QLatin1String("active")) return;
    l->status = QStringLiteral("sold");
    SimBoxEntry e;
    e.owner_char = l->seller_char;
    e.reason = QStringLiteral("sold");
    // The tax is a whole number rounded down in the seller's favour. At 5 percent a price of
    // 450000 loses 22500 and pays 427500, while a price of 19 loses nothing. The currency then
    // picks which field of the entry receives the sum.
    const qint64 net = l->price - l->price * m.tax_pct / 100;
    (l->currency == QLatin1String("silk") ? e.silk : e.gold) = net;
    e.currency = l->currency;
    add_box(m, std::move(e));
    send("market.result", bj::object{{"ok", true}, {"op", "sold"}, {"id", id}, {"buyer", "Bora"}});
}

bool handle_market(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    SimMarket& m = town.market;
    if (type == QLatin1String("market.open")) {
        ctx.send("market.meta", bj::object{{"taxPct", m.tax_pct}, {"listHours", m.list_hours}, {"maxListings", m.max_listings}});
        ctx.send("market.balance", balance(p));
        return true;
    }
    if (type == QLatin1String("market.list")) {
        // A test's silent server: the request counts as handled but gets no answer.
        if (m.silent_list) return true;
        // These point into the listings themselves, which holds as long as no listing is added
        // before the rows are built.
        std::vector<const SimListing*> hits;
        for (const auto& l : m.listings)
            if (listing_matches(l, d)) hits.push_back(&l);
        order_listings(hits, text(d, "sort").toLower());
        // Rounded up, and at least one page even without hits: 60 hits make 6 pages, 61 make 7.
        const qint64 pages = std::max<qint64>(1, (qint64(hits.size()) + kPageRows - 1) / kPageRows);
        // Pages count from 0 or from 1 by this switch, and the answer's page number uses the same
        // base.
        const qint64 first = m.zero_pages ? 0 : 1;
        // A page outside the range is moved to the nearest one: with 6 pages counted from 1, a
        // request for 9 gets page 6.
        const qint64 page = std::clamp<qint64>(int_at(d, "page", first), first, pages - 1 + first);
        bj::array rows;
        // Page 3 counted from 1 starts at row 20 and ends before row 30, or earlier when the hits
        // run out.
        const qint64 from = (page - first) * kPageRows;
        for (qint64 i = from; i < std::min<qint64>(qint64(hits.size()), from + kPageRows); ++i)
            rows.push_back(listing_row(*hits[std::size_t(i)], false));
        ctx.send("market.list", bj::object{{"rows", std::move(rows)}, {"page", page}, {"pages", pages}});
        return true;
    }
    if (type == QLatin1String("market.mine")) {
        bj::array rows;
        for (const auto& l : m.listings)
            // Only what still stands: a sold or cancelled listing has left
            // for the box.
            if (l.seller_char == p.char_id && l.status == QLatin1String("active")) rows.push_back(listing_row(l, true));
        ctx.send("market.mine", bj::object{{"rows", std::move(rows)}});
        return true;
    }
    if (type == QLatin1String("market.box")) {
        send_box(m, p, ctx.send);
        return true;
    }
    if (type == QLatin1String("market.sell")) {
        // A missing slot or quantity falls back to a value the check below refuses.
        const qint64 slot = int_at(d, "bagSlot", -1);
        const qint64 qty = SimPlayerRules::quantity_arg(d, "qty").value_or(0);
        const qint64 price = int_at(d, "price", 0);
        const QString currency = text(d, "currency").toLower();
        const bj::object* rec = SimPlayerRules::bag_record(p, slot);
        if (!rec || qty < 1 || qty > SimPlayerRules::count_of(bj::value(*rec)))
            return refuse(ctx, "err.market.bad_item", bj::object{{"bagSlot", slot}});
        if (price < 1) return refuse(ctx, "err.market.bad_price", bj::object{{"price", price}});
        if (currency != QLatin1String("gold") && currency != QLatin1String("silk"))
            return refuse(ctx, "err.market.bad_currency", bj::object{{"currency", js(currency)}});
        // Sold and cancelled listings stay in the list, so counting just the active ones frees a
        // place when a listing ends.
        const auto mine = std::count_if(m.listings.begin(), m.listings.end(), [&](const SimListing& l) {
            return l.seller_char == p.char_id && l.status == QLatin1String("active");
        });
        if (mine >= m.max_listings) return refuse(ctx, "err.market.limit", bj::object{{"max", m.max_listings}});
        SimListing l;
        l.id = m.next_listing++;
        l.seller_char = p.char_id;
        l.seller_name = p.name;
        // The id is read before take_items changes the bag in which the record was found.
        l.item_id = SimPlayerRules::item_id_of(bj::value(*rec));
        // The listing gets the number that was really taken out of the bag.
        l.qty = SimPlayerRules::take_items(p, std::size_t(slot), qty);
        l.price = price;
        l.currency = currency;
        // May move the listings in memory, so pointers to them from before this line must not be
        // used afterwards.
        m.listings.push_back(l);
        ctx.send("market.result", bj::object{{"ok", true}, {"op", "sell"}, {"id", l.id}});
        SimPlayerRules::send_bag(p, ctx.send);
        // A negative delay means no simulated buyer; 0 still goes through the scheduler.
        if (m.buyer_delay >= 0.0) {
            SimTown* t = &town;
            // The callback keeps the id and not a pointer to the listing. It does keep a pointer
            // to the town, which therefore has to outlive the wait.
            const qint64 id = l.id;
            ctx.later(m.buyer_delay, [t, id](SimPlayer&, const Send& send) { buyer_takes(*t, id, send); });
        }
        return true;
    }
    if (type == QLatin1String("market.buy")) {
        const auto id = json::try_int(json::get(d, "id"));
        // An unreadable id ends in the same refusal as one that does not exist.
        SimListing* l = id ? m.listing(*id) : nullptr;
        if (!l || l->status != QLatin1String("active")) return refuse(ctx, "err.market.no_listing");
        if (l->seller_char == p.char_id) return refuse(ctx, "err.market.own_listing");
        // Paying comes after the other checks because it takes the money when it succeeds.
        if (!pay(p, l->currency, l->price)) return refuse(ctx, "err.market.not_enough", bj::object{{"price", l->price}});
        l->status = QStringLiteral("sold");
        // The goods wait in the buyer's box and reach the bag with a later claim.
        item_to_box(m, p.char_id, "bought", *l);
        ctx.send("market.result", bj::object{{"ok", true}, {"op", "buy"}, {"id", l->id}});
        ctx.send("market.balance", balance(p));
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    if (type == QLatin1String("market.cancel")) {
        const auto id = json::try_int(json::get(d, "id"));
        SimListing* l = id ? m.listing(*id) : nullptr;
        // Someone else's listing is refused with the same key as a missing one.
        if (!l || l->seller_char != p.char_id || l->status != QLatin1String("active"))
            return refuse(ctx, "err.market.no_listing");
        l->status = QStringLiteral("cancelled");
        // The goods go back by way of the box, not directly into the bag.
        item_to_box(m, p.char_id, "cancelled", *l);
        ctx.send("market.result", bj::object{{"ok", true}, {"op", "cancel"}, {"id", l->id}});
        return true;
    }
    if (type == QLatin1String("market.claim")) {
        // A test's switch: the claim is refused before anything leaves the box.
        if (m.refuse_claim) return refuse(ctx, "err.market.bag_full");
        // With `all` the box id is ignored, and a character with nothing waiting still gets an ok
        // with 0 claimed.
        const bool all = json::truthy(json::get(d, "all"));
        const QString box_id = text(d, "boxId");
        std::vector<SimBoxEntry> kept;
        int claimed = 0;
        for (auto& e : m.box) {
            if (e.owner_char != p.char_id || (!all && e.box_id != box_id)) {
                kept.push_back(std::move(e));
                continue;
            }
            ++claimed;
            if (!e.item_id.isEmpty()) SimPlayerRules::add_items(p, e.item_id, e.amount);
            p.gold += e.gold;
            // Box entries hold whole silk and the wallet hundredths, so 38 silk add 3800 units.
            p.silk_units += e.silk * qint64(kSilkUnits);
        }
        if (!all && claimed == 0) return refuse(ctx, "err.market.no_box", bj::object{{"boxId", js(box_id)}});
        m.box = std::move(kept);
        ctx.send("market.result", bj::object{{"ok", true}, {"op", "claim"}, {"claimed", claimed}});
        ctx.send("market.balance", balance(p));
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    return false;
}

// ---- stalls -----------------------------------------------------------------------

bj::array stall_items(const SimStall& s) {
    bj::array out;
    for (const auto& it : s.items) {
        bj::object row{{"slot", it.slot}, {"itemId", js(it.item_id)}, {"qty", it.qty}, {"price", it.price}};
        // A stall without an owning character, such as the demo one, has no bag behind it, so the
        // bag slot is left out.
        if (!s.owner_char.isEmpty()) row["bagSlot"] = it.bag_slot;
        out.push_back(std::move(row));
    }
    return out;
}

bj::object stall_record(const SimStall& s) {
    return bj::object{{"ownerId", s.owner_id}, {"ownerName", js(s.owner_name)}, {"open", s.open},
                      {"title", js(s.title)},  {"notice", js(s.notice)},        {"earned", s.earned},
                      {"items", stall_items(s)}};
}

// The items of a stall setup, each read against the bag; empty with
// `ok` false when one does not hold.
std::vector<SimStallItem> read_setup(SimPlayer& p, const bj::value* d, bool& ok) {
    // Reads the setup without taking anything from the bag, so a refused setup needs no undoing.
    std::vector<SimStallItem> out;
    ok = true;
    const bj::array* items = json::as_array(json::get(d, "items"));
    // No item list at all is accepted and gives an empty stall.
    if (!items) return out;
    for (const auto& v : *items) {
        SimStallItem it;
        // The slot is the position in the request, from 0. Later purchases name an item by this
        // number.
        it.slot = qint64(out.size());
        it.bag_slot = int_at(&v, "bagSlot", -1);
        it.qty = int_at(&v, "qty", 0);
        it.price = int_at(&v, "price", 0);
        const bj::object* rec = SimPlayerRules::bag_record(p, it.bag_slot);
        // One item that does not hold rejects the whole setup.
        if (!rec || it.qty < 1 || it.price < 1 || it.qty > SimPlayerRules::count_of(bj::value(*rec))) {
            ok = false;
            return {};
        }
        it.item_id = SimPlayerRules::item_id_of(bj::value(*rec));
        out.push_back(std::move(it));
    }
    return out;
}

void send_own_stall(const SimStall& s, const Send& send) {
    send("stall.own", stall_record(s));
    send("stall.state", bj::object{{"ownerId", s.owner_id}, {"open", s.open}});
}

// The simulated buyer takes the first item of the character's stall, if
// it is still open and the bag still holds the item.
void stall_buyer_takes(SimTown& town, SimPlayer& p, const Send& send) {
    auto it = town.market.stalls.find(p.entity_id);
    if (it == town.market.stalls.end() || !it->second.open || it->second.items.empty()) return;
    SimStall& s = it->second;
    // A copy, because the item is erased from the stall below while its slot number is still
    // needed for the answer.
    const SimStallItem sold = s.items.front();
    const bj::object* rec = SimPlayerRules::bag_record(p, sold.bag_slot);
    // The bag may have changed since the stall was set up; another item in that slot must not be
    // sold under the old name and price.
    if (!rec || SimPlayerRules::item_id_of(bj::value(*rec)) != sold.item_id) return;
    // Payment follows the number actually taken: 20 pieces at 180 bring 3600 gold.
    const qint64 n = SimPlayerRules::take_items(p, std::size_t(sold.bag_slot), sold.qty);
    p.gold += n * sold.price;
    s.earned += n * sold.price;
    // The items left keep their slot numbers, so after slot 0 is sold the first one is slot 1.
    // Slots are therefore not positions in the list.
    s.items.erase(s.items.begin());
    bj::object update = stall_record(s);
    update["sold"] = bj::object{{"slot", sold.slot}, {"qty", n}, {"buyer", "Bora"}};
    send("stall.update", std::move(update));
    SimPlayerRules::send_bag(p, send);
}

// Null both for an unreadable id and for an owner without a stall.
SimStall* stall_of(SimMarket& m, const bj::value* owner) {
    const auto id = json::try_int(owner);
    if (!id) return nullptr;
    auto it = m.stalls.find(*id);
    return it == m.stalls.end() ? nullptr : &it->second;
}

bool handle_stall(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    SimMarket& m = town.market;
    const bool open = type == QLatin1String("stall.open");
    if (open || type == QLatin1String("stall.modify")) {
        if (open && m.refuse_stall_open) return refuse_stall(ctx, "err.stall.not_here");
        auto own = m.stalls.find(p.entity_id);
        const bool standing = own != m.stalls.end() && own->second.open;
        // Opening needs that no stall stands and modifying needs that one does, so equal flags are
        // the error in both cases.
        if (open == standing) return refuse_stall(ctx, open ? "err.stall.already_open" : "err.stall.not_open");
        bool ok = true;
        // Read before the stall entry is created or touched, so a bad item leaves the present
        // stall as it was.
        std::vector<SimStallItem> items = read_setup(p, d, ok);
        if (!ok) return refuse_stall(ctx, "err.stall.bad_item");
        // Creates the entry on opening and finds the standing one on a modify; the fields below
        // are overwritten in either case.
        SimStall& s = m.stalls[p.entity_id];
        s.owner_id = p.entity_id;
        s.owner_char = p.char_id;
        s.owner_name = p.name;
        s.open = true;
        s.title = text(d, "title");
        s.notice = text(d, "notice");
        s.items = std::move(items);
        // A modify keeps what the stall has earned so far.
        if (open) s.earned = 0;
        send_own_stall(s, ctx.send);
        // Just the opening schedules the buyer, so repeated modifies do not bring more of them.
        if (open && m.stall_buyer_delay >= 0.0) {
            SimTown* t = &town;
            ctx.later(m.stall_buyer_delay, [t](SimPlayer& q, const Send& send) { stall_buyer_takes(*t, q, send); });
        }
        return true;
    }
    if (type == QLatin1String("stall.close")) {
        auto own = m.stalls.find(p.entity_id);
        if (own == m.stalls.end() || !own->second.open) return refuse_stall(ctx, "err.stall.not_open");
        // The entry goes with its items and earnings. No goods have to be returned, as they were
        // in the bag all along.
        m.stalls.erase(own);
        ctx.send("stall.close", bj::object{{"ownerId", p.entity_id}, {"reason", "closed"}});
        return true;
    }
    if (type == QLatin1String("stall.view")) {
        const bj::value* owner = json::get(d, "ownerId");
        const SimStall* s = stall_of(m, owner);
        // A missing or closed stall is an ordinary answer here, not an error, and it echoes the
        // owner id as it was sent, or null when there was none.
        if (!s || !s->open) {
            ctx.send("stall.viewClosed", bj::object{{"ownerId", owner ? *owner : bj::value(nullptr)}});
            return true;
        }
        ctx.send("stall.view", stall_record(*s));
        return true;
    }
    if (type == QLatin1String("stall.buy")) {
        SimStall* s = stall_of(m, json::get(d, "ownerId"));
        // A character's own stall is refused with the same key as a closed one.
        if (!s || !s->open || s->owner_char == p.char_id) return refuse_stall(ctx, "err.stall.not_open");
        const qint64 slot = int_at(d, "slot", -1);
        const qint64 qty = int_at(d, "qty", 1);
        // Searched by slot number, since earlier sales may have left gaps.
        auto it = std::find_if(s->items.begin(), s->items.end(), [&](const SimStallItem& i) { return i.slot == slot; });
        if (it == s->items.end() || qty < 1 || qty > it->qty)
            return refuse_stall(ctx, "err.stall.no_item", bj::object{{"slot", slot}});
        // The quantity is already limited to what the item has left. Three pieces at 180 need 540
        // gold.
        if (qty * it->price > p.gold)
            return refuse_stall(ctx, "err.stall.not_enough_gold", bj::object{{"price", qty * it->price}});
        p.gold -= qty * it->price;
        s->earned += qty * it->price;
        SimPlayerRules::add_items(p, it->item_id, qty);
        it->qty -= qty;
        // An item sold out leaves the stall. Erasing ends the use of the iterator, so the id and
        // price have to be read before this.
        if (it->qty == 0) s->items.erase(it);
        ctx.send("stall.update", stall_record(*s));
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    return false;
}

}  // namespace

// Builds the same 60 listings and one stall each time, from fixed formulas and without chance, so
// tests can rely on the content. The sellers get a name but no character id, which is how they
// differ from listings made by a request.
SimMarket SimMarket::demo() {
    SimMarket m;
    const auto seller = [&](const char* name, const char* item, qint64 qty, qint64 price, const char* currency) {
        SimListing l;
        l.id = m.next_listing++;
        l.seller_name = QString::fromUtf8(name);
        l.item_id = QString::fromLatin1(item);
        l.qty = qty;
        l.price = price;
        l.currency = QString::fromLatin1(currency);
        m.listings.push_back(l);
    };
    seller("Boran", "glavie_10_sun", 1, 450'000, "gold");
    seller("Akbora", "hp_potion_05", 50, 9'000, "gold");
    seller("Cem", "ring_01", 1, 40, "silk");
    // Fifty-seven more: gold from 10,000 up, silk from 50 up (one in six).
    struct Kind {
        const char* id;  // with the degree's place
        const char* type;
        qint64 qty;
    };
    const Kind kinds[] = {{"ch_sword_%1", "", 1},      {"eu_axe_%1", "", 1},        {"ch_armor_%1", "armor", 1},
                          {"eu_shield_%1", "", 1},     {"ring_%1", "ring", 1},      {"magic_stone_%1", "", 5},
                          {"elixir_weapon_%1", "", 3}, {"eu_earring_%1", "earring", 1}, {"scroll_%1", "", 2}};
    const char* const sellers[] = {"Boran", "Akbora", "Selin", "Kerem", "Derin"};
    for (int i = 0; i < 57; ++i) {
        // The remainders pick kind, seller and price. For i = 5 the result is five
        // "magic_stone_04" at 100 silk with plus 4 and the seal "star".
        const Kind& k = kinds[i % 9];
        const int degree = 1 + (i * 5) % 11;
        const bool silk = i % 6 == 5;
        // The item id is passed empty and filled in below, together with the fields the helper
        // does not set.
        seller(sellers[i % 5], "", k.qty, silk ? 50 + 10 * i : 10'000 + qint64((i * 7919) % 89) * 5'000,
               silk ? "silk" : "gold");
        SimListing& l = m.listings.back();
        // Padded to two digits, so degree 4 becomes "04", which degree_of reads back as 4.
        l.item_id = QString::fromLatin1(k.id).arg(degree, 2, 10, QLatin1Char('0'));
        l.type = QString::fromLatin1(k.type);
        l.plus = (i * 3) % 11;
        // The first rule that fits wins: 45 divides by both 9 and 5 and gets "moon".
        l.seal = i % 13 == 0 ? QStringLiteral("sun") : i % 9 == 0 ? QStringLiteral("moon") : i % 5 == 0 ? QStringLiteral("star") : QString();
    }
    SimStall cem;
    cem.owner_id = 10024;
    cem.owner_name = QStringLiteral("Cem");
    cem.title = QStringLiteral("Cem'in Dükkanı");
    cem.notice = QStringLiteral("Ucuz iksirler");
    // The bag slot of 0 has no meaning here, as this stall has no owning character.
    cem.items = {SimStallItem{0, 0, QStringLiteral("hp_potion_05"), 20, 180},
                 SimStallItem{1, 0, QStringLiteral("mp_potion_05"), 10, 200}};
    m.stalls[cem.owner_id] = cem;
    return m;
}

// The pointer holds until a listing is added; null when the id is unknown.
SimListing* SimMarket::listing(qint64 id) {
    for (auto& l : listings)
        if (l.id == id) return &l;
    return nullptr;
}

bool SimMarketRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    static const bj::value empty = bj::object();
    // Lets the handlers read a missing or malformed payload as one without fields, so their
    // fallbacks apply.
    if (!d || !d->is_object()) d = &empty;
    // The prefix settles the family; an unknown type within it still returns false.
    if (type.startsWith(QLatin1String("market."))) return handle_market(town, p, type, d, ctx);
    if (type.startsWith(QLatin1String("stall."))) return handle_stall(town, p, type, d, ctx);
    return false;
}

}  // namespace orvex::sim
