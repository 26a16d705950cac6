/*
 * Answers the client's requests to buy, sell, split a stack, take and hand in quests, join events
 * and wear the PvP cape, on the simulated server. `handle` offers a request to four group handlers
 * in turn, and the first that returns true ends the search; a refused request counts as answered,
 * so it returns true as well. The handlers check first, then change the `SimPlayer` or `SimTown`,
 * then send the new state. The price functions near the end serve the charging code and in part
 * the shop lists, with 0 meaning "not sold". `count_kill`, `settle_uniques` and `finish_event`
 * advance the quests, uniques and events that the handlers report on.
 */
#include "tools/vavuvo_sim/sim_commerce.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/mall_catalog_doc.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

using Send = SimPlayerRules::Send;

constexpr double kTownX = demo::SPAWN.x;  // the demo town's spawn point
constexpr double kTownZ = demo::SPAWN.z;
constexpr double kEventX = 100.0;  // where an event zone is entered
constexpr double kEventZ = 100.0;
// Added to the range for buying and selling alike: an NPC with a range of 8 still serves a
// character 9 m away.
constexpr double kReachSlack = 1.0;  // metres beyond a shop NPC's range still served

// Trimmed, so a nonce or purchase id of nothing but spaces fails the callers' `isEmpty` checks
// like an empty one.
QString text(const bj::value* d, std::string_view key) { return qtext_of(json::get(d, key)).trimmed(); }
bj::string js(const QString& s) { return to_json_string(s); }
// A request's value as sent, null when absent.
bj::value field(const bj::value* d, std::string_view key) {
    // Copied without reading it as a number, so a refusal can echo a "bagSlot" that was no
    // integer.
    const bj::value* v = json::get(d, key);
    return v ? *v : bj::value(nullptr);
}

// Looks the key up in lower case, so the ids in the tables must be written in lower case;
// "HP_Potion_05" finds "hp_potion_05". The 0 for an unlisted key is what the callers take as "not
// sold".
qint64 price_in(std::initializer_list<std::pair<std::string_view, qint64>> table, const QString& key) {
    // Held in a local because the `string_view` in the loop points into its bytes.
    const QByteArray k = key.toLower().toUtf8();
    for (const auto& [id, price] : table)
        if (std::string_view(k.constData(), std::size_t(k.size())) == id) return price;
    return 0;
}

// The bag record at a slot, or null.
bj::object* bag_record(SimPlayer& p, const bj::value* slot_v) {
    // A slot that is absent or doesn't read as an integer gives null, which callers handle
    // together with a slot that has no record.
    const auto slot = json::try_int(slot_v);
    return slot ? SimPlayerRules::bag_record(p, *slot) : nullptr;
}

// ---- wallet, shops, mall ----------------------------------------------------------

// The arena coins of the bag, and taking `n` of them, stack by stack.
qint64 arena_coins(const SimPlayer& p) {
    // Adds up all stacks, since the coins may lie in several slots; the result is what a job shop
    // price is checked against.
    qint64 n = 0;
    for (const bj::value& rec : p.bag)
        if (rec.is_object() && SimPlayerRules::item_id_of(rec) == QLatin1String("arena_coin"))
            n += SimPlayerRules::count_of(rec);
    return n;
}

void take_arena_coins(SimPlayer& p, qint64 n) {
    // The caller compares the price with `arena_coins` beforehand. For a good that costs gold
    // alone `n` is 0 and the loop doesn't start.
    for (std::size_t slot = 0; slot < p.bag.size() && n > 0; ++slot)
        if (p.bag[slot].is_object() && SimPlayerRules::item_id_of(p.bag[slot]) == QLatin1String("arena_coin"))
            n -= SimPlayerRules::take_items(p, slot, n);
}

// The "gold" here is the storage's (`storage_gold`), not the gold in the bag that the NPC shops
// charge.
void send_wallet(const SimPlayer& p, const Send& send) {
    send("exch.wallet", bj::object{{"jadeUnits", p.silk_units}, {"jadeLockedUnits", 0}, {"giftSilk", p.gift_silk},
                                   {"gold", p.storage_gold}});
}

// Returns false for a type it doesn't know, so that `handle` tries the next group; every refusal
// returns true.
bool handle_shop(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("exch.open")) {
        // Opened without an NPC the window reports the wallet; the exchange
        // itself (the storage keeper's, sim_player.h) opens either way.
        if (text(d, "npcId").isEmpty()) send_wallet(p, ctx.send);
        // False even when the wallet was sent: the other groups don't take this type either, so
        // `handle` returns false and its caller can still open the exchange.
        return false;
    }
    if (type == QLatin1String("shop.info")) {
        const QString npc = text(d, "npcId");
        // These two are known by their ids alone and are answered before the town's NPC rows are
        // looked at, so they need no row for their list.
        if (npc == QLatin1String("npc_gift_shop") || npc == QLatin1String("npc_job_shop")) {
            const bool gift = npc == QLatin1String("npc_gift_shop");
            bj::object info{{"npcId", js(npc)},
                            {"name", gift ? "Gift Shop" : "Job Shop"},
                            {"currency", gift ? "giftSilk" : "gold"},
                            {"tabs", gift ? SimCommerceRules::gift_tabs() : SimCommerceRules::job_tabs()}};
            if (gift) info["giftSilk"] = p.gift_silk;
            ctx.send("shop.info", std::move(info));
            return true;
        }
        // Any other id gets this same list. The prices come from `npc_price`, which "shop.buy"
        // charges too, so list and charge agree; an id without a row in the town is shown as its
        // own name.
        bj::array items;
        for (const char* id : {"hp_potion_05", "mp_potion_05", "return_scroll"})
            items.push_back(bj::object{{"id", id}, {"price", SimCommerceRules::npc_price(QString::fromLatin1(id))}});
        const SimShopNpc* row = town.shop_npc(npc);
        ctx.send("shop.info", bj::object{{"npcId", js(npc)},
                                         {"name", js(row ? row->name : npc)},
                                         {"tabs", bj::array{bj::object{{"name", "Shop"}, {"items", std::move(items)}}}}});
        return true;
    }
    if (type == QLatin1String("shop.buy")) {
        const QString npc = text(d, "npcId");
        const QString item = text(d, "itemId");
        // "qty" is read before "count"; without either it is one, and zero or a negative number is
        // raised to one, so a purchase can't hand out gold. `as_object` relies on `handle` having
        // replaced a missing or non-object body with an empty object.
        const qint64 qty = std::max<qint64>(1, json::to_int(json::first_present(d->as_object(), {"qty", "count"}), 1));
        // A shop NPC of the town serves only within its reach.
        if (const SimShopNpc* row = town.shop_npc(npc);
            row && std::hypot(p.x - row->x, p.z - row->z) > row->range + kReachSlack) {
            sim_refuse(ctx.send, "ERR_RANGE", "err.shop.too_far", bj::object{{"npcId", js(npc)}});
            return true;
        }
        if (npc == QLatin1String("npc_job_shop")) {
            // A job good may cost gold, coins or both, so only a price of zero in both means it
            // isn't sold: "arena_return_scroll" costs 0 gold and 5 coins.
            const auto [gold, coins] = SimCommerceRules::job_price(item);
            if (gold <= 0 && coins <= 0) {
                sim_refuse(ctx.send, "ERR_SHOP", "err.shop.not_sold", bj::object{{"itemId", js(item)}});
                return true;
            }
            const qint64 have_coins = arena_coins(p);
            // Both currencies are checked before either is taken, so a refusal leaves the bag as
            // it was. Three "arena_elixir" need 4500 gold and 6 coins; having exactly that is
            // enough.
            if (gold * qty > p.gold || coins * qty > have_coins) {
                // When both fall short, the gold is the one named.
                sim_refuse(ctx.send, "ERR_SHOP", gold * qty > p.gold ? "err.shop.not_enough_gold" : "err.shop.not_enough_arena",
                           bj::object{{"itemId", js(item)}});
                return true;
            }
            p.gold -= gold * qty;
            take_arena_coins(p, coins * qty);
            SimPlayerRules::add_items(p, item, qty);
            SimPlayerRules::send_bag(p, ctx.send);
            return true;
        }
        if (npc == QLatin1String("npc_gift_shop")) {
            const qint64 price = SimCommerceRules::gift_price(item);
            if (price <= 0) {
                sim_refuse(ctx.send, "ERR_SHOP", "err.shop.not_sold", bj::object{{"itemId", js(item)}});
                return true;
            }
            // The price is for one piece: three "gift_speed_105" cost 36 gift silk, and a balance
            // of exactly 36 pays for them.
            const qint64 cost = price * qty;
            if (cost > p.gift_silk) {
                sim_refuse(ctx.send, "ERR_GIFT_SILK", "err.shop.not_enough_gift_silk",
                           bj::object{{"need", cost}, {"have", p.gift_silk}});
                return true;
            }
            p.gift_silk -= cost;
            SimPlayerRules::add_items(p, item, qty);
            // The gift silk has a message of its own, sent ahead of the bag.
            ctx.send("giftsilk.balance", bj::object{{"giftSilk", p.gift_silk}});
            SimPlayerRules::send_bag(p, ctx.send);
            return true;
        }
        // Every NPC other than the two above sells by this one table. What can be bought depends
        // on `npc_price`, not on the three goods that "shop.info" lists.
        const qint64 price = SimCommerceRules::npc_price(item);
        if (price <= 0 || price * qty > p.gold) {
            sim_refuse(ctx.send, "ERR_SHOP", price <= 0 ? "err.shop.not_sold" : "err.shop.not_enough_gold",
                       bj::object{{"itemId", js(item)}});
            return true;
        }
        p.gold -= price * qty;
        SimPlayerRules::add_items(p, item, qty);
        SimPlayerRules::send_bag(p, ctx.send);
        return true;
    }
    // Mall items and premium tiers share the checks below; they differ in the field that names the
    // purchase, the price table and what is handed over.
    const bool mall = type == QLatin1String("mall.buy");
    if (!mall && type != QLatin1String("premium.buy")) return false;
    const QString purchase = text(d, "purchaseId");
    // A purchase id pays once. A request sent twice with the same id is refused the second time
    // instead of being charged again.
    if (purchase.isEmpty() || p.purchase_ids.contains(purchase)) {
        sim_refuse(ctx.send, "ERR_MALL", "err.mall.repeated_purchase", bj::object{{"purchaseId", js(purchase)}});
        return true;
    }
    const QString what = text(d, mall ? "itemId" : "tier");
    const qint64 price = mall ? SimCommerceRules::mall_price(what) : SimCommerceRules::premium_price(what);
    if (price <= 0) {
        sim_refuse(ctx.send, "ERR_MALL", "err.mall.unknown_item", bj::object{{"item", js(what)}});
        return true;
    }
    if (price > p.silk_units) {
        sim_refuse(ctx.send, "ERR_SILK", "err.mall.not_enough_silk", bj::object{{"need", price}, {"have", p.silk_units}});
        return true;
    }
    // Recorded only now that every check has passed, so a purchase refused for its item or for too
    // little silk can be sent again with the same id. A sale's nonce works the other way round and
    // is used up at once.
    p.purchase_ids << purchase;
    p.silk_units -= price;
    if (mall) {
        SimPlayerRules::add_items(p, what, 1);
        SimPlayerRules::send_bag(p, ctx.send);
    } else {
        p.premium_tier = what;
    }
    return true;
}

// ---- bag sales and splits ----------------------------------------------------------------

// Sells the stack at the request's "bagSlot" (up to its "qty"); with
// `check_id` the request's "itemId" must name what lies there.
void sell_slot(SimPlayer& p, const bj::value* d, bool check_id, const SimContext& ctx) {
    // Null for a bad or empty slot, so the id is read only when there is a record. It is kept in a
    // local because the price is looked up after the items have been taken.
    bj::object* rec = bag_record(p, json::get(d, "bagSlot"));
    const QString id = rec ? SimPlayerRules::item_id_of(bj::value(*rec)) : QString();
    // With `check_id`, a sale meant for an item that no longer lies in that slot is refused rather
    // than selling whatever is there now. The request's id is lowered before the comparison, the
    // record's is not.
    if (!rec || (check_id && id != text(d, "itemId").toLower())) {
        sim_refuse(ctx.send, "ERR_SELL", "err.sell.item_mismatch", bj::object{{"bagSlot", field(d, "bagSlot")}});
        return;
    }
    // Sealed items are never bought.
    if (const bj::value* seal = json::get(*rec, "seal"); seal && !json::is_empty(seal)) {
        sim_refuse(ctx.send, "ERR_SELL", "err.sell.sealed", bj::object{{"bagSlot", field(d, "bagSlot")}});
        return;
    }
    // Never more than the stack, never less than one: a sale of 10 from 6
    // is refused whole rather than selling the 6.
    const std::optional<qint64> qty = SimPlayerRules::quantity_arg(d, "qty");
    // `bag_record` has already read this slot as an integer, so the -1 is never used as an index.
    const qint64 slot = json::try_int(json::get(d, "bagSlot")).value_or(-1);
    // A quantity that can't be used and a take that yields nothing both end as 0 and share the
    // refusal below.
    const qint64 sold = qty ? SimPlayerRules::take_items(p, std::size_t(slot), *qty) : 0;
    if (sold == 0) {
        sim_refuse(ctx.send, "ERR_SELL", "err.sell.bad_qty",
                   bj::object{{"bagSlot", field(d, "bagSlot")}, {"qty", field(d, "qty")}});
        return;
    }
    // Paid by what was really taken, not by what was asked: three "hp_potion_05" bring 150 gold.
    p.gold += sold * SimCommerceRules::sell_price(id);
    SimPlayerRules::send_bag(p, ctx.send);
}

bool handle_bag(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("inv.sell")) {
        const QString nonce = text(d, "nonce");
        if (nonce.isEmpty() || p.sale_nonces.contains(nonce)) {
            sim_refuse(ctx.send, "ERR_SELL", "err.sell.repeated", bj::object{{"nonce", js(nonce)}});
            return true;
        }
        // Used up before the sale is tried, so a sale that `sell_slot` refuses needs a new nonce
        // for the next attempt.
        p.sale_nonces << nonce;
        sell_slot(p, d, /*check_id=*/true, ctx);
        return true;
    }
    if (type == QLatin1String("shop.sell")) {
        const SimShopNpc* npc = town.shop_npc(text(d, "npcId"));
        // An NPC the town doesn't know is refused here, whereas "shop.buy" measures the reach only
        // when there is a row.
        if (!npc || std::hypot(p.x - npc->x, p.z - npc->z) > npc->range + kReachSlack) {
            sim_refuse(ctx.send, "ERR_RANGE", "err.shop.too_far", bj::object{{"npcId", js(text(d, "npcId"))}});
            return true;
        }
        sell_slot(p, d, /*check_id=*/false, ctx);
        return true;
    }
    if (type != QLatin1String("inv.split")) return false;
    bj::object* rec = bag_record(p, json::get(d, "bagSlot"));
    // A missing or unreadable quantity becomes 0, which the check below refuses.
    const qint64 qty = json::try_int(json::get(d, "qty")).value_or(0);
    const qint64 have = rec ? SimPlayerRules::count_of(bj::value(*rec)) : 0;
    // Any bag entry that isn't an object counts as a free slot; the first one is taken.
    const auto free_slot = std::find_if(p.bag.begin(), p.bag.end(), [](const bj::value& v) { return !v.is_object(); });
    // The quantity must stay below the stack's count so that both halves hold at least one: 10 can
    // be split by 4 into 6 and 4, but not by 10. An "itemId" is optional and is compared only when
    // sent.
    if (!rec || qty < 1 || qty >= have ||
        (!text(d, "itemId").isEmpty() && SimPlayerRules::item_id_of(bj::value(*rec)) != text(d, "itemId").toLower())) {
        sim_refuse(ctx.send, "ERR_SPLIT", "err.split.not_allowed", bj::object{{"bagSlot", field(d, "bagSlot")}});
        return true;
    }
    // A full copy, so the new stack keeps every other field of the record and differs only in its
    // count.
    bj::object part = *rec;
    // The old stack's count must be written before the `push_back` below, which can move the bag's
    // records and leave `rec` dangling.
    SimPlayerRules::set_count(*rec, have - qty);
    SimPlayerRules::set_count(part, qty);
    // With no free slot the bag grows by one entry.
    if (free_slot != p.bag.end())
        *free_slot = std::move(part);
    else
        p.bag.push_back(std::move(part));
    SimPlayerRules::send_bag(p, ctx.send);
    return true;
}

// ---- quests ------------------------------------------------------------------------

const bj::object* quest_of(const SimTown& town, const QString& id) {
    // The pointer leads into the town's own list and holds only as long as that list isn't
    // changed.
    for (const auto& q : town.quests)
        if (qtext_of(json::get(q, "id")) == id) return &q.as_object();
    return nullptr;
}

// The state as the client's quest tab reads it ("done" is "completed"),
// sent beside the older "status".
QString quest_state_word(const QString& status) {
    return status == QLatin1String("done") ? QStringLiteral("completed") : status;
}

const bj::object& objective(const bj::object& q) {
    // Static, so the returned reference stays valid for a quest without an objective; lookups in
    // it then simply find nothing.
    static const bj::object none;
    const bj::object* o = json::as_object(json::get(q, "objective"));
    return o ? *o : none;
}

// The kills the quest asks for: "targetUnits", else the objective's
// "count"; 0 when it asks for none.
qint64 quest_target(const bj::object& q) {
    const qint64 t = json::to_int(json::get(q, "targetUnits"), 0);
    return t > 0 ? t : json::to_int(json::get(objective(q), "count"), 0);
}

// The repeat cooldown in seconds; none when the quest is taken once.
std::optional<double> repeat_cooldown(const bj::object& q) {
    // Three results: nothing means the quest is taken once, 0 that it can be taken again at once,
    // and a positive number is the wait. "cooldown" with 0.5 hours gives 1800 seconds; without
    // readable hours it gives 0.
    const bj::object* r = json::as_object(json::get(q, "repeat"));
    if (!r) return std::nullopt;
    const QString type = qtext_of(json::get(*r, "type")).toLower();
    if (type == QLatin1String("cooldown")) return json::try_float(json::get(*r, "hours")).value_or(0.0) * 3600.0;
    if (type.isEmpty() || type == QLatin1String("none")) return std::nullopt;
    // Any other repeat type counts as repeatable without a wait.
    return 0.0;
}

bj::object quest_record(const bj::value& id, const SimPlayer::Quest& st) {
    bj::object r{{"questId", id},
                 {"status", js(st.status)},
                 {"state", js(quest_state_word(st.status))},
                 {"units", st.units}};
    // Sent in seconds on the simulator's clock, and left out when there is no wait.
    if (st.cooldown_until > 0.0) r["cooldownUntil"] = st.cooldown_until;
    return r;
}

bool handle_quest(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (!type.startsWith(QLatin1String("quest."))) return false;
    if (type == QLatin1String("quest.catalog")) {
        ctx.send("quest.catalog", bj::object{{"quests", town.quests}});
        return true;
    }
    if (type == QLatin1String("quest.state")) {
        bj::array list;
        // Walks the town's list rather than the character's, so the answer keeps the catalogue's
        // order and leaves out a held quest that the catalogue doesn't have.
        for (const auto& q : town.quests) {
            const auto it = p.quests.find(qtext_of(json::get(q, "id")));
            if (it == p.quests.end()) continue;
            // A quest needs an "id" and either a "name" or a "title"; `at` throws when the key it
            // is asked for is missing.
            bj::object r{{"id", q.at("id")},
                         {"name", json::get(q, "name") ? q.at("name") : q.at("title")},
                         {"status", js(it->second.status)},
                         {"state", js(quest_state_word(it->second.status))},
                         {"units", it->second.units}};
            if (it->second.cooldown_until > 0.0) r["cooldownUntil"] = it->second.cooldown_until;
            list.push_back(std::move(r));
        }
        ctx.send("quest.state", bj::object{{"quests", std::move(list)}});
        return true;
    }
    const QString id = text(d, "questId");
    const bj::object* q = quest_of(town, id);
    const auto it = p.quests.find(id);
    // Empty means the quest isn't held: never taken, or abandoned since.
    const QString status = it == p.quests.end() ? QString() : it->second.status;
    // Returns true so that `return refuse(...)` both answers the request and ends it.
    const auto refuse = [&](const char* key) {
        sim_refuse(ctx.send, "ERR_QUEST", key, bj::object{{"questId", js(id)}});
        return true;
    };
    // Comes before the type is looked at, so an unknown quest id is refused whatever the "quest."
    // request was.
    if (!q) return refuse("err.quest.unknown");
    // A copy: accept and claim change it and it is stored only at the end, so a refusal on the way
    // leaves the character's record untouched.
    SimPlayer::Quest now_state = it == p.quests.end() ? SimPlayer::Quest{} : it->second;
    if (type == QLatin1String("quest.accept")) {
        // A limit of 0 or none doesn't apply. With 10 and 20, levels 10 to 20 may take the quest,
        // 9 and 21 may not.
        const qint64 lo = json::to_int(json::get(*q, "minLevel"), 0), hi = json::to_int(json::get(*q, "maxLevel"), 0);
        if ((lo > 0 && p.level < lo) || (hi > 0 && p.level > hi)) return refuse("err.quest.level");
        // Only a claimed quest can be taken again; an active or done one is refused below. The
        // wait is over as soon as the clock equals `cooldown_until`.
        if (status == QLatin1String("claimed")) {
            if (!repeat_cooldown(*q)) return refuse("err.quest.already_taken");
            if (ctx.clock < now_state.cooldown_until) {
                // The refusal says when the quest can be taken again.
                sim_refuse(ctx.send, "ERR_QUEST", "err.quest.cooldown",
                           bj::object{{"questId", js(id)}, {"cooldownUntil", now_state.cooldown_until}});
                return true;
            }
        } else if (!status.isEmpty()) {
            return refuse("err.quest.already_taken");
        }
        // An "autoComplete" quest is done the moment it is accepted and shows its full target, or
        // 1 when it asks for no kills.
        const bool done = json::truthy(json::get(*q, "autoComplete"));
        now_state.status = done ? QStringLiteral("done") : QStringLiteral("active");
        now_state.units = done ? std::max<qint64>(1, quest_target(*q)) : 0;
        now_state.cooldown_until = 0.0;
    } else if (type == QLatin1String("quest.claim")) {
        if (status != QLatin1String("done")) return refuse("err.quest.not_done");
        // The town can hold a number of refusals for a quest. With 2, the first two claims fail
        // and the third pays; the quest stays "done" meanwhile, so claiming again is possible.
        if (auto r = town.refused_claims.find(id); r != town.refused_claims.end() && r->second > 0) {
            --r->second;
            return refuse("err.quest.claim_refused");
        }
        now_state.status = QStringLiteral("claimed");
        now_state.units = 0;
        // Counted from the claim, not from the accept: claimed at 100 with one hour, the quest
        // opens again at 3700. A repeat without a wait leaves `cooldown_until` as it is.
        if (const auto cd = repeat_cooldown(*q); cd && *cd > 0.0) now_state.cooldown_until = ctx.clock + *cd;
        const bj::object* rewards = json::as_object(json::get(*q, "rewards"));
        // "rewards.gold" wins over the plain "reward" whenever it is present, even at 0; with
        // neither, nothing is paid.
        const bj::value* gold = rewards ? json::get(*rewards, "gold") : nullptr;
        p.gold += json::to_int(gold ? gold : json::get(*q, "reward"), 0);
        SimPlayerRules::send_bag(p, ctx.send);
    } else if (type == QLatin1String("quest.abandon")) {
        // A claimed quest can't be abandoned. Erasing its record would also erase the cooldown,
        // and the quest could be taken again at once.
        if (status != QLatin1String("active") && status != QLatin1String("done")) return refuse("err.quest.not_taken");
        // Returns before the store at the end of the function, which would put the erased record
        // back.
        p.quests.erase(id);
        ctx.send("quest.progress", bj::object{{"questId", q->at("id")}, {"status", "abandoned"}});
        return true;
    } else {
        return false;
    }
    p.quests[id] = now_state;
    ctx.send("quest.progress", quest_record(q->at("id"), now_state));
    return true;
}

// ---- events, uniques, PvP cape -------------------------------------------------------------

// The event of a request's id: the list's own id or its zone (the id the
// client sends for some events, "sook_ctf" for "ctf").
bj::object* event_of(SimTown& town, const QString& id) {
    // The first match in the list's order wins, so an event's id shouldn't equal the zone of an
    // earlier event.
    for (auto& e : town.events)
        if (qtext_of(json::get(e, "id")) == id || qtext_of(json::get(e, "zone")) == id) return &e.as_object();
    return nullptr;
}

bool event_open(const bj::object& e) {
    const QString s = qtext_of(json::get(e, "state")).toLower();
    return s == QLatin1String("open") || s == QLatin1String("register") || s == QLatin1String("registering") ||
           s == QLatin1String("queue") || s == QLatin1String("active");
}

// The event begins for the character: its transfer, then the zone entry;
// a solo unique asks for the room next.
void start_event(SimPlayer& p, const bj::object& event, const SimContext& ctx, const Send& send) {
    // `event_id` marks both a registration and the event being played. It is set here again
    // because "event.enter" comes without a registration.
    p.event_id = qtext_of(json::get(event, "id"));
    send("event.transfer", bj::object{{"eventId", event.at("id")}, {"myTeam", "red"}, {"gates", "open"}});
    ctx.enter_zone(p, qtext_of(json::get(event, "zone")), kEventX, kEventZ);
    if (p.event_id.contains(QLatin1String("solo"))) send("solo.state", bj::object{{"awaitingRoom", true}});
}

bj::object event_row(const bj::value& e, const SimPlayer& p, double clock) {
    const bj::object& o = e.as_object();
    // The list's "registered" leaves the character out, so its own place is added on top when this
    // is its event.
    const bool mine = qtext_of(json::get(o, "id")) == p.event_id;
    const qint64 in = json::to_int(json::get(o, "nextIn"), 0);
    bj::object row{{"id", o.at("id")},
                   {"name", o.at("name")},
                   {"state", json::get(o, "state") ? o.at("state") : bj::value("waiting")},
                   {"registered", json::to_int(json::get(o, "registered"), 0) + (mine ? 1 : 0)},
                   {"registeredMe", mine}};
    // "nextIn" is in seconds. An "absolute" event gets the moment in milliseconds instead: 30 at
    // clock 1000 is sent as 1030000, otherwise plain 30. At 0 or below the field is left out.
    if (in > 0) {
        if (json::truthy(json::get(o, "absolute")))
            row["nextAt"] = std::int64_t(std::llround((clock + double(in)) * 1000.0));
        else
            row["nextAt"] = std::int64_t(in);
    }
    return row;
}

bool handle_event(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("event.list")) {
        bj::array list;
        for (const auto& e : town.events) list.push_back(event_row(e, p, ctx.clock));
        ctx.send("event.list", bj::object{{"events", std::move(list)}});
        return true;
    }
    if (type == QLatin1String("event.register") || type == QLatin1String("event.enter")) {
        const QString id = text(d, "id").isEmpty() ? text(d, "event") : text(d, "id");
        const bj::object* e = event_of(town, id);
        if (!e) {
            sim_refuse(ctx.send, "ERR_EVENT", "err.event.unknown", bj::object{{"event", js(id)}});
            return true;
        }
        if (type == QLatin1String("event.enter")) {
            // Entering starts at once and checks neither the event's state nor a registration;
            // those checks belong to "event.register".
            start_event(p, *e, ctx, ctx.send);
            return true;
        }
        const bool cancel = json::truthy(json::get(d, "cancel"));
        // A cancel passes whatever the event's state is.
        if (!cancel && (!event_open(*e) || town.refused_registrations > 0)) {
            const bool scripted = event_open(*e);
            // `refused_registrations` is spent only on open events, which then answer "full"; a
            // closed event answers "not open" and leaves the count alone.
            if (scripted) --town.refused_registrations;
            ctx.send("event.error", bj::object{{"eventId", e->at("id")},
                                               {"code", scripted ? "ERR_EVENT_FULL" : "ERR_EVENT_CLOSED"},
                                               {"key", scripted ? "err.event.full" : "err.event.not_open"}});
            return true;
        }
        p.event_id = cancel ? QString() : qtext_of(json::get(*e, "id"));
        ctx.send("event.queue", bj::object{{"event", e->at("id")},
                                           {"queued", !cancel},
                                           {"registered", json::to_int(json::get(*e, "registered"), 0) + (cancel ? 0 : 1)}});
        if (cancel) return true;
        // Copied because the start runs later, when the pointer into the town's list may no longer
        // hold.
        const bj::object event = *e;
        const double in = json::try_float(json::get(event, "startsIn")).value_or(town.answer_delay);
        ctx.later(in, [event, ctx](SimPlayer& q, const Send& send) {
            // A registration cancelled or moved to another event in the meantime has changed
            // `event_id`, and this start then does nothing.
            if (q.event_id == qtext_of(json::get(event, "id"))) start_event(q, event, ctx, send);
        });
        return true;
    }
    if (type == QLatin1String("solo.choose_room")) {
        ctx.send("solo.state", bj::object{{"room", js(text(d, "room"))}, {"awaitingRoom", false}});
        return true;
    }
    if (type == QLatin1String("event.leave")) {
        // Taken as handled without any message when the character is in no event.
        if (p.event_id.isEmpty()) return true;
        const QString id = p.event_id;
        p.event_id.clear();
        ctx.send("event.end", bj::object{{"eventId", js(id)}});
        ctx.enter_zone(p, QStringLiteral("jangan"), kTownX, kTownZ);
        return true;
    }
    if (type == QLatin1String("unique.status")) {
        // Brings due uniques to life first, so the report below doesn't show one as dead whose
        // time has already come.
        SimCommerceRules::settle_uniques(town, ctx.clock);
        ctx.send("unique.timers", SimCommerceRules::unique_report(town, ctx.clock));
        ctx.send("unique.damage", SimCommerceRules::damage_board(town, p, false));
        return true;
    }
    if (type == QLatin1String("rank.list")) {
        // Other rankings are left to the caller of `handle`.
        if (text(d, "type") != QLatin1String("unique")) return false;
        ctx.send("unique.board", bj::object{{"kind", "unique"},
                                            {"rows", bj::array{bj::object{{"rank", 1}, {"name", "Cem"}, {"uniquePoints", 4}, {"kills", 4}}}}});
        return true;
    }
    if (type == QLatin1String("pvp.cape.on") || type == QLatin1String("pvp.cape.off")) {
        const bool on = type.endsWith(QLatin1String(".on"));
        ctx.send("pvp.cape.state", bj::object{{"on", on}, {"colour", on ? js(text(d, "colour")) : bj::string("")},
                                              {"channelOk", true}});
        return true;
    }
    return false;
}

}  // namespace

bool SimCommerceRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    // Gives every handler an object to read, so a request without a body is refused or defaulted
    // field by field. Static because `d` may point to it until the handlers return.
    static const bj::value empty = bj::object();
    if (!d || !d->is_object()) d = &empty;
    return handle_shop(town, p, type, d, ctx) || handle_bag(town, p, type, d, ctx) || handle_quest(town, p, type, d, ctx) ||
           handle_event(town, p, type, d, ctx);
}

void SimCommerceRules::count_kill(SimTown& town, SimPlayer& p, const QString& name, const Send& send) {
    const QString n = name.trimmed().toLower();
    // An empty name stops here, so it can't match a quest whose "mobName" is empty.
    if (n.isEmpty()) return;
    for (const auto& q : town.quests) {
        const bj::object& def = q.as_object();
        const auto it = p.quests.find(qtext_of(json::get(def, "id")));
        // Only active quests count, so the units stop at the target. One kill counts for each
        // active quest that names the monster, compared without regard to case or outer spaces.
        if (it == p.quests.end() || it->second.status != QLatin1String("active")) continue;
        if (qtext_of(json::get(objective(def), "mobName")).trimmed().toLower() != n) continue;
        // A reference, so unlike in `handle_quest` the character's record changes in place.
        SimPlayer::Quest& st = it->second;
        ++st.units;
        const qint64 target = quest_target(def);
        // With a target of 3 the third kill makes the quest "done"; a quest without a target goes
        // on counting and stays active.
        if (target > 0 && st.units >= target) st.status = QStringLiteral("done");
        send("quest.progress", quest_record(def.at("id"), st));
    }
}

bool SimCommerceRules::settle_uniques(SimTown& town, double clock) {
    // Spawn times are kept on this shifted clock, so `unique_report` has to add the same offset.
    const double server = clock + town.unique_clock_offset;
    bool spawned = false;
    for (SimUnique& u : town.uniques) {
        if (u.alive) continue;
        // A time of 0 or below means "not set yet", and the wait starts at the first call that
        // sees it: clock 100, offset 5 and `spawn_in` 60 give 165. The time isn't cleared on
        // spawning, so whoever marks a unique dead must set it anew or zero it, or the unique is
        // back at the next call.
        if (u.spawn_at <= 0.0) u.spawn_at = server + u.spawn_in;
        if (server < u.spawn_at) continue;
        u.alive = true;
        u.hp_pct = 100;
        spawned = true;
    }
    return spawned;
}

bj::object SimCommerceRules::unique_report(const SimTown& town, double clock) {
    // "serverNow" and "nextSpawnAt" are both on the shifted clock and in milliseconds, so their
    // difference is the true wait. `settle_uniques` should run first, because it gives a dead
    // unique its spawn time.
    const double server = clock + town.unique_clock_offset;
    bj::array list;
    for (const SimUnique& u : town.uniques) {
        bj::object r{{"id", js(u.id)}, {"monsterId", js(u.id)}, {"name", js(u.name)},
                     {"zoneName", js(u.zone)}, {"level", u.level}, {"alive", u.alive}};
        if (u.alive)
            r["hpPct"] = u.hp_pct;
        else
            r["nextSpawnAt"] = std::int64_t(std::llround(u.spawn_at * 1000.0));
        list.push_back(std::move(r));
    }
    return bj::object{{"serverNow", std::int64_t(std::llround(server * 1000.0))}, {"uniques", std::move(list)}};
}

bj::object SimCommerceRules::damage_board(const SimTown& town, const SimPlayer& p, bool final) {
    bj::array rows;
    const auto own = [&] { rows.push_back(bj::object{{"name", js(p.name)}, {"damage", town.own_damage}}); };
    for (const auto& r : town.damage_rows) {
        // `rows.size() + 1` is the rank the next row will get. With `own_board_rank` 2 and rows A,
        // B, C the board reads A, own, B, C.
        if (int(rows.size()) + 1 == town.own_board_rank) own();
        rows.push_back(r);
    }
    // A rank beyond the list puts the own row last: rank 10 with three others becomes 4. If the
    // row is already in, the size has reached the rank and it isn't added twice; a rank of 0 keeps
    // it off the board.
    if (int(rows.size()) < town.own_board_rank) own();
    int rank = 0;
    // Numbers the rows by their place and overwrites any "rank" they brought along.
    for (auto& r : rows) r.as_object()["rank"] = ++rank;
    return bj::object{{"monsterId", "tiger_girl"}, {"name", "Tiger Girl"}, {"final", final}, {"rows", std::move(rows)}};
}

void SimCommerceRules::finish_event(SimPlayer& p, const QString& result, const SimContext& ctx) {
    if (p.event_id.isEmpty()) return;
    const QString id = p.event_id;
    // Cleared before anything is sent, so a second call does nothing and a start still waiting in
    // `ctx.later` finds no event to begin. The name is copied first because the messages need it.
    p.event_id.clear();
    ctx.send("arena.result", bj::object{{"eventId", js(id)}, {"result", js(result)}, {"message", js(id + QStringLiteral(": ") + result)}});
    ctx.send("event.end", bj::object{{"eventId", js(id)}, {"message", js(id + QStringLiteral(" bitti"))}});
    ctx.enter_zone(p, QStringLiteral("jangan"), kTownX, kTownZ);
}

qint64 SimCommerceRules::gift_price(const QString& item_id) {
    return price_in({{"gift_lucky_box", 30}, {"hp_potion_05", 5}, {"gift_speed_105", 12}}, item_id);
}
// Prices are taken from `gift_price`, so a change there reaches the list and the charge together.
bj::array SimCommerceRules::gift_tabs() {
    auto item = [](const char* id, const char* name, qint64 pack) {
        return bj::object{{"itemId", id}, {"name", name}, {"price", gift_price(QString::fromLatin1(id))}, {"pack", pack}};
    };
    return bj::array{
        bj::object{{"name", "Boxes"}, {"items", bj::array{item("gift_lucky_box", "Lucky Box", 1)}}},
        bj::object{{"name", "Potions"}, {"items", bj::array{item("hp_potion_05", "HP Potion (Gift)", 10)}}},
        bj::object{{"name", "Scrolls"}, {"items", bj::array{item("gift_speed_105", "Speed Scroll (Gift)", 1)}}}};
}
// Gives gold first, then arena coins, each for one piece. Ids are compared exactly here, without
// the lowering that `price_in` does.
std::pair<qint64, qint64> SimCommerceRules::job_price(const QString& item_id) {
    if (item_id == QLatin1String("arena_elixir")) return {1500, 2};
    if (item_id == QLatin1String("hp_potion_05")) return {180, 0};
    if (item_id == QLatin1String("arena_return_scroll")) return {0, 5};
    return {0, 0};
}
// The prices are written out a second time here and must be changed along with `job_price`. A good
// paid in coins alone is listed with "currency" and "price" instead of the gold and arena pair.
bj::array SimCommerceRules::job_tabs() {
    return bj::array{
        bj::object{{"name", "Arena"},
                   {"items", bj::array{bj::object{{"itemId", "arena_elixir"}, {"name", "Arena Elixir"}, {"priceGold", 1500},
                                                  {"priceArena", 2}},
                                       bj::object{{"itemId", "arena_return_scroll"}, {"name", "Arena Return Scroll"},
                                                  {"currency", "arena"}, {"price", 5}}}}},
        bj::object{{"name", "Erzak"},
                   {"items", bj::array{bj::object{{"itemId", "hp_potion_05"}, {"name", "HP Potion"}, {"priceGold", 180},
                                                  {"priceArena", 0}, {"pack", 1}}}}}};
}
// In hundredths of a silk, the unit of `silk_units`: a catalogue item at 15 costs 1500. The price
// in the last table is already in that unit.
qint64 SimCommerceRules::mall_price(const QString& item_id) {
    // The demo catalogue's items at their whole silk, and one older item.
    for (const demo::MallItem& it : demo::MALL_ITEMS)
        if (item_id == QLatin1String(it.id.data(), qsizetype(it.id.size()))) return qint64(it.jade) * 100;
    return price_in({{"beta_mall_hp_potion", 150}}, item_id);
}
// In the same hundredths as `mall_price`; an unknown tier gives 0 and the purchase is refused.
qint64 SimCommerceRules::premium_price(const QString& tier) {
    for (const demo::MallPlan& p : demo::MALL_PLANS)
        if (tier == QLatin1String(p.tier.data(), qsizetype(p.tier.size()))) return qint64(p.jade) * 100;
    return 0;
}
qint64 SimCommerceRules::npc_price(const QString& item_id) {
    return price_in({{"hp_potion_05", 200}, {"mp_potion_05", 220}, {"return_scroll", 150}, {"cos_cure_all_01", 90},
                     {"sword01", 1200}},
                    item_id);
}
// Anything without a price of its own sells for 10, so no sale pays nothing. Keep each price below
// what the shops ask in gold, as with "hp_potion_05" at 50 against 200 and 180, or buying and
// selling back would earn gold.
qint64 SimCommerceRules::sell_price(const QString& item_id) {
    const qint64 p = price_in({{"hp_potion_05", 50}, {"mp_potion_05", 55}, {"ring_01", 40}, {"glavie_10_sun", 9000},
                               {"gift_lucky_box", 10}},
                              item_id);
    return p > 0 ? p : 10;
}

}  // namespace orvex::sim
