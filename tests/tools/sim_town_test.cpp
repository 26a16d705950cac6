// The simulated town's rules, one request at a time: what each family
// answers, what the other players do after their delay, and the refusals in
// the client's "err" form.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/world/qjson.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/sim_commerce.h"
#include "tools/vavuvo_sim/sim_job_rules.h"
#include "tools/vavuvo_sim/sim_social.h"
#include "tools/vavuvo_sim/sim_world.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// Seconds since the epoch. The answers mostly carry milliseconds, so this moment reads
// 1700000000000 in them, and deadlines can be checked by subtraction: a guild invitation ending at
// 1700000300000 runs for 300 s, an application ending at 1700172800000 for 172800 s, which is 48
// hours.
constexpr double kNow = 1'700'000'000.0;

// The character "Ayla" entered into the demo world, with a recording
// context: answers are kept as (type, compact data); delayed steps wait in
// a queue until `run_later`.
struct TownState {
    // Must stay declared before `town`: members are initialised in declaration order, and the
    // reference below binds to a part of this object. A copied TownState would still refer to the
    // world it was copied from, so the tests build each one in place.
    SimWorld world = SimWorld::demo();
    SimTown& town = world.town;
    SimPlayer p;
    // Grows with each send, from requests and from delayed steps alike, until `take` empties it.
    // The order of the entries is the order of the answers, which many expectations compare as a
    // whole.
    std::vector<std::pair<std::string, std::string>> sent;
    // The first of each pair is the delay in seconds. `run_later` ignores it, so no test waits;
    // the recruiting test reads it straight from the queue to check the delay itself.
    std::deque<std::pair<double, std::function<void(SimPlayer&, const SimPlayerRules::Send&)>>> pending;
    // Zone names as the rules passed them, before the lower-casing that `p.zone` gets, in the
    // order they were entered.
    std::vector<std::string> zones;
    // Kept apart from the fixed `now` of the context: a test that moves this value shifts what
    // depends on `clock`, such as the quest cooldown, while `now` stays at kNow.
    double clock = kNow;  // the simulator's clock the requests see

    // Enters the first character of the first account in two steps: the player state from the zone
    // data, then the job state at kNow. The job comes out registered two hours before kNow
    // (1699992800000 in the "job.info" answer), which the leave-wait tests count from.
    TownState() {
        const bj::object character = world.accounts.front().characters.front().as_object();
        SimPlayerRules::enter(p, world.zone_init_for(character));
        SimJobRules::enter(town, p, kNow);
    }
    // Built anew for each request, because the clock, the name and the id are copied in at this
    // moment; a context made earlier keeps the old values. The lambdas hold `this`, so a context
    // must not outlive its TownState.
    SimContext ctx() {
        SimContext c;
        // The UTF-8 dump keeps Turkish letters as they are, so the expected strings can hold them
        // directly. Data is stored as text, which makes key order and number form (22.0 against
        // 22) part of what the tests compare.
        c.send = [this](std::string_view t, const bj::value& d) { sent.emplace_back(std::string(t), json::dump_compact_utf8(d)); };
        // Queues the step without running it. A test can therefore look at the state between a
        // request and the other player's reaction, for instance that an invited player is not yet
        // a member.
        c.later = [this](double s, std::function<void(SimPlayer&, const SimPlayerRules::Send&)> fn) {
            pending.emplace_back(s, std::move(fn));
        };
        // Stands in for a zone change by moving the character at once. It records the name but
        // sends nothing, so the answers in `sent` come from the rules alone.
        c.enter_zone = [this](SimPlayer& q, const QString& zone, double x, double z) {
            q.zone = zone.toLower();
            q.x = x;
            q.z = z;
            zones.push_back(zone.toStdString());
        };
        c.now = kNow;
        c.clock = clock;
        c.account = QStringLiteral("demo");
        c.char_name = p.name;
        c.char_id = p.char_id;
        return c;
    }
    // One request through the three families; false when none answered it.
    bool request(const char* type, const char* data = "{}") {
        // The parsed data lives until this function returns, and the rules get a pointer to it. A
        // step queued through `later` runs after that, so it has to hold its own copies of what it
        // needs. Malformed JSON in a test throws here.
        const bj::value d = bj::parse(data);
        const QString t = QString::fromLatin1(type);
        const SimContext c = ctx();
        // The families are asked in this order, and the first that returns true ends the search. A
        // type known to two of them would reach just the earlier one.
        return SimSocialRules::handle(town, p, t, &d, c) || SimCommerceRules::handle(town, p, t, &d, c) ||
               SimJobRules::handle(town, p, t, &d, c);
    }
    // Runs the delayed steps waiting now (and those they add), in order.
    void run_later() {
        // Runs until the queue is empty, including what the steps themselves add, so a step that
        // queued itself again without end would hang the test. The order is that of queueing, not
        // of the delays: a step of 0.4 s queued after one of 4 s still runs second.
        while (!pending.empty()) {
            // Moved out and removed before the call, since the step may append to the same queue
            // while it runs.
            auto fn = std::move(pending.front().second);
            pending.pop_front();
            // The send function belongs to a temporary context that ends with this statement, so a
            // step may use it during the call but not keep a reference to it.
            fn(p, ctx().send);
        }
    }
    // The answers since the last call, "type data" each.
    std::vector<std::string> take() {
        // Emptying the record also marks a starting point: `last` afterwards sees just what came
        // later. Tests call this without using the result to drop the answers of their
        // preparation.
        std::vector<std::string> out;
        for (const auto& [t, d] : sent) out.push_back(t + " " + d);
        sent.clear();
        return out;
    }
    // Searches from the newest answer back without removing anything, as far as the last `take`.
    // If a request gave no answer of this type, an older one is returned, so a test that needs a
    // fresh one clears the record first.
    std::string last(const char* type) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == type) return it->second;
        // Not valid JSON on purpose of use: a test that parses the result of `last` throws when
        // the answer is absent, and one that compares text sees this marker in the failure
        // message.
        return "<none>";
    }
};

// GoogleTest creates a new fixture object for each test, so every test starts from a fresh demo
// world with nothing sent and nothing pending. Inheriting TownState lets the test bodies use
// `town`, `p` and `request` directly.
struct SimTownRules : ::testing::Test, TownState {};

TEST_F(SimTownRules, RefusalsComeInTheClientsErrorForm) {
    struct Case {
        const char* type;
        const char* data;
        const char* answer;
    };
    // Each row gives a request, its data and the whole expected answer. The gift shop row shows
    // how the parameters come about: 5 boxes at 30 gift silk need 150, while the character starts
    // with 120.
    const Case cases[] = {
        {"chat.whisper", R"({"to": "Nobody", "text": "hi"})",
         R"(err {"code": "ERR_CHAT_TARGET", "msg": "", "key": "err.chat.no_such_player", "params": {"name": "Nobody"}})"},
        {"party.invite", R"({"target": "Ghost", "name": "Ghost"})",
         R"(err {"code": "ERR_PARTY_TARGET", "msg": "", "key": "err.party.no_such_player", "params": {"name": "Ghost"}})"},
        {"shop.buy", R"({"npcId": "npc_gift_shop", "itemId": "gift_lucky_box", "qty": 5})",
         R"(err {"code": "ERR_GIFT_SILK", "msg": "", "key": "err.shop.not_enough_gift_silk", "params": {"need": 150, "have": 120}})"},
        {"shop.sell", R"({"npcId": "npc_ch_smith", "bagSlot": 2, "qty": 1})",
         R"(err {"code": "ERR_RANGE", "msg": "", "key": "err.shop.too_far", "params": {"npcId": "npc_ch_smith"}})"},
        {"inv.sell", R"({"bagSlot": 2, "itemId": "hp_potion_05", "qty": 1, "plus": 0, "nonce": "n1"})",
         R"(err {"code": "ERR_SELL", "msg": "", "key": "err.sell.item_mismatch", "params": {"bagSlot": 2}})"},
        {"job.leave", "{}", ""},  // checked below: the leave wait
        {"guild.manage", R"({"op": "respond", "guildId": 3001, "accept": true})",
         R"(err {"code": "ERR_GUILD", "msg": "", "key": "err.guild.no_invitation", "params": {"op": "respond"}})"},
        {"quest.claim", R"({"questId": "q_wolf_hunt"})",
         R"(err {"code": "ERR_QUEST", "msg": "", "key": "err.quest.not_done", "params": {"questId": "q_wolf_hunt"}})"},
        {"friend.add", R"({"name": "Nobody"})",
         R"(err {"code": "ERR_SOCIAL", "msg": "", "key": "err.friend.cannot_add", "params": {"name": "Nobody"}})"},
        {"trade.buy", R"({"id": "trade_wc_01", "qty": 1})",
         R"(err {"code": "ERR_RANGE", "msg": "", "key": "err.trade.too_far", "params": {"npc": "npc_wc_special"}})"},
    };
    for (const Case& c : cases) {
        // A state of its own for each case, so that a nonce, a party or a used-up balance from one
        // refusal cannot influence the next. The fixture's own state stays untouched for the check
        // after the loop.
        TownState f;
        ASSERT_TRUE(f.request(c.type, c.data)) << c.type;
        const auto answers = f.take();
        ASSERT_EQ(answers.size(), 1u) << c.type;
        // An empty expectation skips the text comparison, yet the request must still have been
        // handled and answered exactly once.
        if (*c.answer) {
            EXPECT_EQ(answers[0], c.answer) << c.type;
        }
    }
    // Two hours after the registration the job cannot be left.
    request("job.leave");
    // The wait is 24 hours from the registration. Registered at 1699992800000, the job can be left
    // from 1699992800000 + 86400000 = 1700079200000; two hours have passed, so 22 remain.
    EXPECT_EQ(take(), std::vector<std::string>{
                          R"(err {"code": "ERR_JOB", "msg": "", "key": "job.leave_wait", "params": {"hours": 22.0, "canLeaveAt": 1700079200000}})"});
}

TEST_F(SimTownRules, ChatAndWhispersAnsweredByRule) {
    request("chat.send", R"({"ch": "global", "text": "selam"})");
    // The name is matched without its outer spaces and in any letter case, and the echo carries
    // the town's own spelling "Bora". Two answers are due at once, the global line and the echo;
    // Bora's reply waits in the queue.
    request("chat.whisper", R"({"to": " bora ", "text": "nasılsın"})");
    EXPECT_EQ(take(), (std::vector<std::string>{R"(chat.recv {"channel": "global", "from": "Ayla", "msg": "selam"})",
                                                R"(chat.pm {"peer": "Bora", "text": "nasılsın", "out": true})"}));
    run_later();
    EXPECT_EQ(take(), std::vector<std::string>{R"(chat.pm {"from": "Bora", "text": "Selam Ayla!"})"});
    // Each other player carries its own answer rule, read when a request concerns that player.
    // Ignoring leaves the sender with the echo and no error.
    town.find_by_name(QStringLiteral("Bora"))->answers.whisper = SimAnswer::Ignore;
    request("chat.whisper", R"({"to": "Bora", "text": "?"})");
    run_later();
    EXPECT_EQ(take().size(), 1u);  // only the echo
}

TEST_F(SimTownRules, WalletMallAndGiftShop) {
    request("exch.open");
    EXPECT_EQ(last("exch.wallet"), R"({"jadeUnits": 250000, "jadeLockedUnits": 0, "giftSilk": 120, "gold": 0})");
    // The third round repeats the id "a1". A purchase id counts once, so the repeat is refused and
    // takes no silk, although item and price are the same as before.
    for (const char* id : {"a1", "a2", "a1"}) {
        const std::string data = std::string(R"({"itemId": "beta_mall_hp_potion", "purchaseId": ")") + id + "\"}";
        request("mall.buy", data.c_str());
    }
    request("premium.buy", R"({"tier": "gold", "purchaseId": "p1"})");
    request("mall.buy", R"({"itemId": "speed_elixir_box", "purchaseId": "p2"})");
    request("shop.buy", R"({"npcId": "npc_gift_shop", "itemId": "gift_lucky_box", "qty": 2})");
    // Two potions went through at 150 each, and the other two purchases take 5500 together, which
    // leaves 250000 - 300 - 5500 = 244200. The gift shop order is paid from the other balance: 120
    // - 2 * 30 = 60.
    EXPECT_EQ(p.silk_units, 250000 - 2 * 150 - 5000 - 500);
    EXPECT_EQ(p.gift_silk, 60);
    EXPECT_EQ(p.premium_tier, QStringLiteral("gold"));
    // Accepted ids in order, without a second "a1". The gift shop order does not appear, as it
    // carries no purchase id.
    EXPECT_EQ(p.purchase_ids, (QStringList{"a1", "a2", "p1", "p2"}));
    int refusals = 0;
    for (const auto& a : take()) refusals += a.starts_with("err ") ? 1 : 0;
    EXPECT_EQ(refusals, 1);  // the repeated purchase id
    EXPECT_EQ(SimPlayerRules::count_of(p.bag[4]), 2);  // beta_mall_hp_potion, into the free slot
    EXPECT_EQ(SimPlayerRules::item_id_of(p.bag[6]), QStringLiteral("gift_lucky_box"));
    // Set below the price of 150, with a purchase id not used before, so the refusal can come just
    // from the balance and not from the check for repeated ids.
    p.silk_units = 100;
    request("mall.buy", R"({"itemId": "beta_mall_hp_potion", "purchaseId": "p3"})");
    EXPECT_EQ(last("err"), R"({"code": "ERR_SILK", "msg": "", "key": "err.mall.not_enough_silk", "params": {"need": 150, "have": 100}})");
}

TEST_F(SimTownRules, BagSalesAndSplits) {
    const qint64 gold = p.gold;
    // The item id names what the client believes is in the slot; it is compared without regard to
    // letter case, while a different item is refused as a mismatch. Slot 0 held 30 potions, so 26
    // remain, and four at 50 gold pay 200.
    request("inv.sell", R"({"bagSlot": 0, "itemId": "HP_POTION_05", "qty": 4, "plus": 0, "nonce": "n1"})");
    EXPECT_EQ(p.gold, gold + 4 * 50);
    EXPECT_EQ(SimPlayerRules::count_of(p.bag[0]), 26);
    // The nonce identifies the sale, not its content: another quantity under "n1" is still refused
    // as a repeat, and the gold checked at the end of the test shows that it paid nothing.
    request("inv.sell", R"({"bagSlot": 0, "itemId": "hp_potion_05", "qty": 1, "plus": 0, "nonce": "n1"})");
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.sell.repeated");
    // A split moves part of a stack and keeps the total: 20 become 15 in slot 1 and 5 in a slot
    // added behind the four existing ones.
    request("inv.split", R"({"bagSlot": 1, "itemId": "mp_potion_05", "qty": 5})");
    EXPECT_EQ(SimPlayerRules::count_of(p.bag[1]), 15);
    ASSERT_EQ(p.bag.size(), 5u);
    EXPECT_EQ(SimPlayerRules::count_of(p.bag[4]), 5);
    request("inv.split", R"({"bagSlot": 2, "itemId": "ring_01", "qty": 1})");  // a stack of one
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.split.not_allowed");
    // At the smith's side the NPC sale pays.
    const SimShopNpc* smith = town.shop_npc(QStringLiteral("npc_ch_smith"));
    // Asserted because the pointer is dereferenced below; a lookup without a result has to stop
    // the test here.
    ASSERT_TRUE(smith);
    EXPECT_EQ(smith->name, QStringLiteral("Blacksmith Chulsan"));
    // Ten units away is within the shop's reach. From the place where the character enters, the
    // same sale is refused with "err.shop.too_far", as the table of refusals shows.
    p.x = smith->x + 10.0;
    p.z = smith->z;
    request("shop.sell", R"({"npcId": "npc_ch_smith", "bagSlot": 2, "qty": 1})");
    // The sold-out slot stays in the array without an object, so the indices of the slots behind
    // it do not shift.
    EXPECT_FALSE(p.bag[2].is_object());
    EXPECT_EQ(p.gold, gold + 4 * 50 + 40);
}

TEST_F(SimTownRules, PartyInvitationsJoinKickAndTheMatchBoard) {
    request("party.create", R"({"expShare": true, "itemShare": true, "title": "Parti"})");
    request("party.invite", R"({"target": "bora", "name": "bora", "id": 10021})");
    // The create is answered at once and the invitation adds nothing yet. Bora decides in the
    // delayed step, which then brings the "party.update" checked below.
    EXPECT_EQ(take().size(), 1u);  // the new party, Bora not yet in it
    run_later();
    const std::string update = last("party.update");
    // The character's own entry has live details such as position and statuses, while Bora's has
    // just the basic values. The compact text fixes the key order as well, so adding a key to
    // either form changes this expectation.
    EXPECT_EQ(update, R"({"partyId": 8001, "leader": "11", "leaderCharId": "11", "expShare": true, "itemShare": true, "capacity": 8, )"
                      R"("members": [{"charId": "11", "name": "Ayla", "entityId": 500011, "level": 1, "leader": true, )"
                      R"("hp": 1200, "maxHp": 1200, "statuses": [], "x": 9653.25, "z": 1628.0}, )"
                      R"({"charId": "21", "name": "Bora", "entityId": 10021, "level": 40, "leader": false, )"
                      R"("hp": 900, "maxHp": 900}]})");
    // A refusal is also a delayed answer: the invitation goes out normally, and the error arrives
    // when the queued step runs.
    town.find_by_name(QStringLiteral("Boran"))->answers.party = SimAnswer::Refuse;
    request("party.invite", R"({"target": "Boran", "charId": 22})");
    run_later();
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.party.invite_declined");
    // Kicking takes effect at once, with no delayed step. The party stays open with its leader
    // alone, which the registration on the board below depends on.
    request("party.kick", R"({"charId": "21"})");
    EXPECT_EQ(p.party_members, QStringList{"11"});
    // The board: Boran applies once the party is registered (Accept again).
    town.find_by_name(QStringLiteral("Boran"))->answers.party = SimAnswer::Accept;
    request("party.match", R"({"op": "register", "title": "av", "raceReq": "both", "minLevel": 1, "maxLevel": 80})");
    run_later();
    EXPECT_EQ(last("party.matchApplication"),
              R"({"applicant": {"charId": "22", "name": "Boran", "level": 38, "race": "chinese"}})");
    // The application alone changes nothing; the leader's acceptance adds the applicant, named by
    // character id. The kicked Bora (21) is gone, so the list is 11 and 22.
    request("party.match", R"({"op": "applyRespond", "applicantCharId": "22", "accept": true})");
    EXPECT_EQ(p.party_members, (QStringList{"11", "22"}));
    request("party.leave");
    EXPECT_EQ(last("party.left"), R"({"partyId": 8001})");
    EXPECT_EQ(p.party_id, 0);
}

TEST_F(SimTownRules, TheMatchBoardHoldsTwelveAdvertsAndEachLeaderAnswersByItsRule) {
    request("party.match", R"({"op": "sub", "page": 1})");
    const bj::value board = bj::parse(last("party.matchBoard"));
    // A reference into `board`, which therefore has to stay alive as a named value for as long as
    // the rows are read.
    const bj::array& rows = board.at("rows").as_array();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].at("matchId").as_int64(), 9001);
    EXPECT_EQ(rows[0].at("leader").as_string(), "Bora");
    // The counters add up yes-or-no results over the rows. The board mixes forms on purpose of the
    // data: some rows say "count", "max" and "minLevel", others "memberCount", "maxMembers" and
    // "minLvl", and a client has to read both.
    int old_keys = 0, new_keys = 0, raced = 0, full = 0, text_ids = 0, no_ids = 0;
    QStringList purposes;
    std::set<std::pair<bool, bool>> shares;
    std::set<std::int64_t> bands;
    for (const bj::value& r : rows) {
        const bj::object& o = r.as_object();
        old_keys += o.contains("count") && o.contains("max") && o.contains("minLevel");
        new_keys += o.contains("memberCount") && o.contains("maxMembers") && o.contains("minLvl");
        raced += o.contains("raceReq") && o.at("raceReq").as_string() != "both";
        // Picks the key spelling by what the row contains, so fullness is judged alike for both
        // forms: a row is full when its member count has reached its maximum.
        const bj::value* c = json::get(o, o.contains("count") ? "count" : "memberCount");
        const bj::value* m = json::get(o, o.contains("max") ? "max" : "maxMembers");
        full += c->as_int64() >= m->as_int64();
        text_ids += o.contains("id") && o.at("id").is_string();
        no_ids += !o.contains("id") && !o.contains("matchId");
        if (!purposes.contains(qtext_of(json::get(o, "purpose")))) purposes << qtext_of(json::get(o, "purpose"));
        shares.insert({o.at("expShare").as_bool(), o.at("itemShare").as_bool()});
        bands.insert(json::to_int(json::get(o, o.contains("minLvl") ? "minLvl" : "minLevel"), 0));
    }
    // The two forms together must account for the twelve rows; a row that mixed them would match
    // neither test and lower the sum.
    EXPECT_EQ(old_keys + new_keys, 12);
    EXPECT_GT(old_keys, 0);
    EXPECT_EQ(raced, 2);
    EXPECT_EQ(full, 1);
    EXPECT_EQ(text_ids, 1);
    EXPECT_EQ(no_ids, 1);
    EXPECT_EQ(purposes.size(), 5);
    // Two switches give four combinations, and the size of the set shows that the board has an
    // example of each.
    EXPECT_EQ(shares.size(), 4u);
    EXPECT_TRUE(bands.count(1) && bands.count(21) && bands.count(41) && bands.count(61));
    request("party.match", R"({"op": "sub", "page": 2})");
    // A page past the end is answered with no rows rather than an error, and the total still
    // counts the whole board.
    EXPECT_EQ(last("party.matchBoard"), R"({"rows": [], "page": 2, "total": 12})");

    // Applications, each from outside a party: a join after the answer
    // delay, silence, or a refusal.
    struct Case {
        const char* apply;
        const char* answer;  // "party.update <leader id> <party id>" or the err key; "" for none
    };
    // The match id may be a number or a text, and the resulting party has its own id: the advert
    // "ad-10" leads into party 9101 under leader 39. Unknown and null ids are refused alike.
    const Case cases[] = {
        {R"({"op": "apply", "matchId": 9001})", "party.update 21 9001"},
        {R"({"op": "apply", "matchId": "ad-10", "id": "ad-10"})", "party.update 39 9101"},
        {R"({"op": "apply", "matchId": 9003})", "party.update 32 9003"},
        {R"({"op": "apply", "matchId": 9002})", ""},  // Sessiz never answers
        {R"({"op": "apply", "matchId": 9006})", "err.party.application_refused"},
        {R"({"op": "apply", "matchId": 9009})", "err.party.full"},
        {R"({"op": "apply", "matchId": 4242})", "err.party.cannot_join"},
        {R"({"op": "apply", "matchId": null})", "err.party.cannot_join"},
    };
    for (const Case& c : cases) {
        // Taken out of the party joined in the previous case, because an application from inside a
        // party is refused whatever the advert. This sets the fields directly, so no leave request
        // adds answers of its own.
        p.party_id = 0;
        p.party_members.clear();
        take();
        request("party.match", c.apply);
        run_later();
        // Stays empty when neither a party update nor an error arrives, which is the expected
        // result for the leader who keeps silent. Other answers, such as board pages, are passed
        // over.
        std::string got;
        for (const auto& [t, d] : sent) {
            const bj::value v = bj::parse(d);
            if (t == "party.update")
                got = "party.update " + qtext_of(json::get(v, "leader")).toStdString() + " " +
                      std::to_string(json::to_int(json::get(v, "partyId"), 0));
            if (t == "err") got = qtext_of(json::get(v, "key")).toStdString();
        }
        EXPECT_EQ(got, c.answer) << c.apply;
    }
    // The join lists the board leader who stands elsewhere, then the character.
    p.party_id = 0;
    p.party_members.clear();
    request("party.match", R"({"op": "apply", "matchId": 9003})");
    run_later();
    // The leader comes first and the newcomer is appended, the reverse of a party the character
    // founded itself, where 11 leads the list.
    EXPECT_EQ(p.party_members, (QStringList{"32", "11"}));
    EXPECT_TRUE(last("party.update").find(R"({"charId": "32", "name": "Kaan", "level": 48, "leader": true)") !=
                std::string::npos);
    // In a party, every application is refused.
    request("party.match", R"({"op": "apply", "matchId": 9001})");
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.party.cannot_join");
    // Bora's advert follows Bora's own answer.
    p.party_id = 0;
    p.party_members.clear();
    // The same advert 9001 was accepted in the table above. Its outcome is not stored in the
    // advert: changing the player's party rule changes how the application ends.
    town.find_by_name(QStringLiteral("Bora"))->answers.party = SimAnswer::Ignore;
    take();
    request("party.match", R"({"op": "apply", "matchId": 9001})");
    run_later();
    EXPECT_TRUE(take().empty());
}

TEST_F(SimTownRules, TwoOpenInvitationsAreAnsweredEachByItsParty) {
    // Calls the rule directly instead of sending a request, since here another player is the one
    // who acts. Party ids are handed out in sequence, so the two invitations are told apart as
    // 8001 and 8002.
    ASSERT_TRUE(SimSocialRules::invite_to_party(town, p, QStringLiteral("Bora"), ctx()));
    ASSERT_TRUE(SimSocialRules::invite_to_party(town, p, QStringLiteral("Akbora"), ctx()));
    EXPECT_EQ(take(), (std::vector<std::string>{R"(party.invite {"inviter": "Bora", "partyId": 8001, "charId": "21", "level": 40})",
                                                R"(party.invite {"inviter": "Akbora", "partyId": 8002, "charId": "23", "level": 44})"}));
    // Declining is silent and removes this invitation alone; the one for 8001 can still be
    // accepted afterwards.
    request("party.respond", R"({"partyId": 8002, "accept": false})");
    EXPECT_TRUE(take().empty());
    request("party.respond", R"({"partyId": 8001, "accept": true})");
    EXPECT_EQ(p.party_members, (QStringList{"21", "11"}));
    request("party.respond", R"({"partyId": 8002, "accept": true})");  // answered already
    // An invitation is used up by its first answer, even by a refusal, so a later acceptance of
    // 8002 finds nothing to accept.
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.party.no_invitation");
}

// The own advert is listed first on the board (the register's answer is
// the board's first page), once per leader, and leaves it on delete and
// when the party goes.
TEST_F(SimTownRules, ThePublishedAdvertStandsOnTheBoardUntilDeleted) {
    // Returns a copy of the rows, because the parsed value they belong to ends with the statement.
    // It reads the newest board answer, so a call straight after a request shows the state that
    // request left.
    const auto board_rows = [&] { return bj::parse(last("party.matchBoard")).at("rows").as_array(); };
    request("party.match", R"({"op": "register", "title": "av"})");
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.party.not_leader");
    EXPECT_EQ(last("party.matchBoard"), "<none>");  // not a leader: nothing listed
    request("party.create", R"({"expShare": true, "itemShare": true})");
    request("party.match", R"({"op": "register", "title": "Evening hunt", "raceReq": "european", "minLevel": 45, "maxLevel": 99})");
    // The character's advert on top of the twelve others. That they arrive together shows that the
    // first page has room for at least thirteen rows.
    ASSERT_EQ(board_rows().size(), 13u);
    // The row takes the party's id as its match id, and the purpose is "hunt" although the request
    // gave none. The upper level of 99 asked for is listed as 80, while the lower level of 45 is
    // kept.
    EXPECT_EQ(json::dump_compact(board_rows().at(0)),
              R"({"matchId": 8001, "partyId": 8001, "title": "Evening hunt", "leader": "Ayla", "leaderName": "Ayla", )"
              R"("purpose": "hunt", "memberCount": 1, "maxMembers": 8, "minLevel": 45, "maxLevel": 80, )"
              R"("expShare": true, "itemShare": true, "raceReq": "european"})");
    // Published again: replaced, not listed twice; a later board page sees it too.
    request("party.match", R"({"op": "register", "title": "Night hunt", "minLevel": 1, "maxLevel": 80})");
    ASSERT_EQ(board_rows().size(), 13u);
    EXPECT_EQ(board_rows().at(0).at("title").as_string(), "Night hunt");
    // The second registration names no race, and the key is then left out. Replacing the advert
    // drops the "european" of the first one instead of carrying it over.
    EXPECT_FALSE(board_rows().at(0).as_object().contains("raceReq"));
    request("party.match", R"({"op": "sub", "page": 1})");
    EXPECT_EQ(bj::parse(last("party.matchBoard")).at("total").as_int64(), 13);
    // Deleted: the board answers without it.
    request("party.match", R"({"op": "unregister"})");
    ASSERT_EQ(board_rows().size(), 12u);
    EXPECT_EQ(board_rows().at(0).at("matchId").as_int64(), 9001);
    // Leaving the party takes a standing advert with it.
    request("party.match", R"({"op": "register", "title": "av"})");
    // No delete request comes before this. The next board page goes back to twelve rows because
    // the party the advert belonged to is gone.
    request("party.leave");
    request("party.match", R"({"op": "sub", "page": 1})");
    EXPECT_EQ(board_rows().size(), 12u);
}

TEST_F(SimTownRules, APlayerWhoLeftJoinsAgainWhenInvitedAndOthersApplyToTheAdvert) {
    request("party.create", R"({"expShare": true, "itemShare": true})");
    request("party.invite", R"({"name": "Bora", "charId": 21})");
    run_later();
    ASSERT_EQ(p.party_members, (QStringList{"11", "21"}));
    // The other player's own departure, made through the rule. It has to clear Bora's membership
    // on both sides, or the new invitation below could not add 21 again.
    SimSocialRules::other_leaves_party(town, p, QStringLiteral("Bora"), ctx());
    EXPECT_EQ(p.party_members, QStringList{"11"});
    request("party.invite", R"({"name": "Bora", "charId": 21})");
    run_later();
    EXPECT_EQ(p.party_members, (QStringList{"11", "21"}));
    // Unregistered, nobody applies; registered, Akbora's application is answered.
    EXPECT_FALSE(SimSocialRules::apply_to_party(town, p, QStringLiteral("Akbora"), ctx()));
    request("party.match", R"({"op": "register", "title": "av", "minLevel": 1, "maxLevel": 80})");
    // Registering queues an application by itself, as the party test shows with Boran. Running and
    // dropping it here leaves the record empty, so the application checked below is the one made
    // through the hook.
    run_later();
    take();
    EXPECT_FALSE(SimSocialRules::apply_to_party(town, p, QStringLiteral("Bora"), ctx()));  // already a member
    ASSERT_TRUE(SimSocialRules::apply_to_party(town, p, QStringLiteral("Akbora"), ctx()));
    EXPECT_EQ(last("party.matchApplication"),
              R"({"applicant": {"charId": "23", "name": "Akbora", "level": 44, "race": "european"}})");
    request("party.match", R"({"op": "applyRespond", "applicantCharId": "23", "accept": true})");
    // New members are appended in the order in which they joined; accepting Akbora leaves the
    // existing entries in place.
    EXPECT_EQ(p.party_members, (QStringList{"11", "21", "23"}));
}

TEST_F(SimTownRules, GuildInvitationLogAndManagement) {
    // The invitation holds for 300 seconds from `now` and has to be open before the "respond"
    // below; without it the same request is refused with "err.guild.no_invitation".
    SimSocialRules::invite_to_guild(town, p, ctx());
    EXPECT_EQ(last("guild.invited"),
              R"({"guildId": 3001, "guildName": "Ejderha", "fromName": "Cem", "expiresAt": 1700000300000})");
    request("guild.manage", R"({"op": "respond", "guildId": 3001, "accept": true})");
    const bj::value state = bj::parse(last("guild.state"));
    EXPECT_EQ(json::get(json::get(state, "guild"), "name")->as_string(), "Ejderha");
    // The guild is listed with two members in the directory, so the character makes three. A new
    // member starts with permissions 0; the default of -1 in the next check keeps a missing key
    // from passing as 0.
    EXPECT_EQ(json::get(state, "members")->as_array().size(), 3u);
    EXPECT_EQ(json::to_int(json::get(state, "myPerms"), -1), 0);
    request("guild.query", R"({"op": "log", "page": 0})");
    const bj::value log = bj::parse(last("guild.log"));
    // The newest entry comes first, so the join just made is at index 0, with its time in
    // milliseconds. The total counts the two earlier entries too.
    EXPECT_EQ(json::dump_compact(json::get(log, "entries")->as_array().at(0)),
              R"({"at": 1700000000000, "action": "join", "actorName": "Ayla"})");
    EXPECT_EQ(json::to_int(json::get(log, "total"), 0), 3);
    // A recruit may not kick; leaving answers "guild.left".
    request("guild.manage", R"({"op": "kick", "targetId": "23"})");
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.guild.not_allowed");
    request("guild.manage", R"({"op": "leave"})");
    // The penalty runs for an hour: 1700003600000 is 3600 seconds after kNow. It blocks founding a
    // guild, which is why the test has to end it before it sends "guild.create".
    EXPECT_EQ(last("guild.left"), R"({"reason": "", "penaltyUntil": 1700003600000})");
    EXPECT_EQ(town.guild_of(QStringLiteral("11")), nullptr);
    // A guild of its own once the leave penalty is over: the founder is its
    // master.
    SimSocialRules::end_guild_penalty(town, p, ctx());
    request("guild.create", R"({"name": "Kartal"})");
    // The founder gets 31 where the recruit above had 0, so the permissions come from the role
    // taken in the guild and not from the character.
    EXPECT_EQ(json::to_int(json::get(bj::parse(last("guild.state")), "myPerms"), 0), 31);
    request("guild.manage", R"({"op": "invite", "name": "Boran"})");
    // Boran agrees in the delayed step, since the players of the demo accept unless their rule is
    // changed. Both characters must then resolve to the same guild object, hence the comparison of
    // pointers.
    run_later();
    EXPECT_EQ(town.guild_of(QStringLiteral("22")), town.guild_of(QStringLiteral("11")));
    request("guild.manage", R"({"op": "disband"})");  // a member remains
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.guild.disband_members");
}

// The directory in pages of 20 of the 25 guilds, with the rows' status
// keys; a search narrows it.
TEST_F(SimTownRules, GuildDirectoryPagesAndSearch) {
    // Guild pages are counted from 0, unlike the party board, whose first page is 1. The total
    // names all matches of the search, not the rows of the page: 25 guilds give 20 rows here and 5
    // on the next page.
    request("guild.query", R"({"op": "directory", "search": "", "page": 0})");
    bj::value dir = bj::parse(last("guild.directory"));
    EXPECT_EQ(json::to_int(json::get(dir, "total"), 0), 25);
    const bj::array& first = json::get(dir, "guilds")->as_array();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(json::dump_compact_utf8(first[0]),
              R"({"id": 3001, "name": "Ejderha", "level": 3, "memberCount": 2, "memberCap": 20, "masterName": "Cem", )"
              R"("intro": "Birlikte avlanırız.", "applied": false, "full": false, "open": true})");
    int full = 0, closed = 0;
    for (const bj::value& g : first) {
        full += json::get(g, "full")->as_bool();
        closed += !json::get(g, "open")->as_bool();
    }
    // Just the presence of full and closed guilds is checked, not how many, so the demo guilds can
    // be rearranged as long as the first page shows both kinds.
    EXPECT_GT(full, 0);
    EXPECT_GT(closed, 0);
    request("guild.query", R"({"op": "directory", "search": "", "page": 1})");
    // Replaces the value that `first` refers into, so that reference must not be used from here
    // on.
    dir = bj::parse(last("guild.directory"));
    EXPECT_EQ(json::get(dir, "guilds")->as_array().size(), 5u);
    EXPECT_EQ(json::to_int(json::get(dir, "page"), -1), 1);
    // Part of a name in lower case is enough to find "Ejderha", and the total shrinks to the
    // number of matches.
    request("guild.query", R"({"op": "directory", "search": "ejd", "page": 0})");
    dir = bj::parse(last("guild.directory"));
    ASSERT_EQ(json::get(dir, "guilds")->as_array().size(), 1u);
    EXPECT_EQ(json::to_int(json::get(dir, "total"), 0), 1);

    // An application shows as applied, and as the own application with its
    // 48 hours.
    request("guild.manage", R"({"op": "apply", "guildId": 3001, "message": "Aktifim"})");
    EXPECT_EQ(last("guild.applications"),
              R"({"mine": [{"charId": "11", "name": "Ayla", "level": 42, "race": "chinese", "message": "Aktifim", )"
              R"("guildId": 3001, "guildName": "Ejderha", "expiresAt": 1700172800000}], "applications": [], "maxPending": 3})");
    request("guild.query", R"({"op": "directory", "search": "Ejderha", "page": 0})");
    const bj::value applied = bj::parse(last("guild.directory"));
    EXPECT_TRUE(json::get(json::get(applied, "guilds")->as_array().at(0), "applied")->as_bool());
}

TEST_F(SimTownRules, GuildRankingByPoints) {
    request("rank.list", R"({"type": "guild"})");
    const bj::value list = bj::parse(last("rank.list"));
    const bj::array& rows = json::get(list, "rows")->as_array();
    ASSERT_EQ(rows.size(), 25u);
    // Starts at the largest value so that the first row passes. After that each row may have at
    // most the points of the one before, and equal points are allowed.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const bj::value& r : rows) {
        const qint64 points = json::to_int(json::get(r, "points"), -1);
        EXPECT_LE(points, previous);
        previous = points;
        // Checks presence alone: the lookup yields a pointer, which is null for a missing key.
        for (const char* key : {"level", "memberCount", "memberCap", "updatedAt"}) EXPECT_TRUE(json::get(r, key)) << key;
    }
    EXPECT_EQ(json::to_int(json::get(rows[0], "rank"), 0), 1);
}

// Opening the applications brings an applicant from the town; the log
// speaks the protocol's keys for each management step; the leave penalty
// refuses founding until the hook ends it.
TEST_F(SimTownRules, GuildRecruitingLogAndPenalty) {
    request("guild.create", R"({"name": "Kartal"})");
    request("guild.manage", R"({"op": "recruit", "applicationsOpen": true, "intro": "Gel"})");
    // The recruit step must have queued one thing and nothing else, because the next line reads
    // the front of the queue as the applicant's step.
    ASSERT_EQ(pending.size(), 1u);
    // Checked here because `run_later` drops the delays; a wrong delay would otherwise go
    // unnoticed by these tests.
    EXPECT_EQ(pending.front().first, town.applicant_delay);
    run_later();
    const bj::value state = bj::parse(last("guild.state"));
    const bj::array& apps = json::get(state, "applications")->as_array();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(qtext_of(json::get(apps[0], "name")), "Bora");
    EXPECT_EQ(qtext_of(json::get(apps[0], "message")), "Aktif oyuncuyum, alır mısınız?");
    request("guild.manage", R"({"op": "applyRespond", "targetId": "21", "accept": true})");
    request("guild.manage", R"({"op": "setRank", "targetId": "21", "rank": "member"})");
    request("guild.manage", R"({"op": "setPerms", "targetId": "21", "perms": 3})");
    request("guild.manage", R"({"op": "notice", "text": "Toplanti 9da"})");
    // The kick comes last for a reason: it needs Bora as a member, and it leaves the master alone
    // in the guild, without which the disband below would be refused.
    request("guild.manage", R"({"op": "kick", "targetId": "21"})");
    request("guild.query", R"({"op": "log", "page": 0})");
    const bj::value log = bj::parse(last("guild.log"));
    const bj::array& entries = json::get(log, "entries")->as_array();
    // Also guards the loop below, which indexes the six expected texts by the number of entries.
    // Opening the recruitment leaves no entry of its own, so seven steps give six lines, newest
    // first.
    ASSERT_EQ(entries.size(), 6u);
    const char* expected[] = {
        R"({"at": 1700000000000, "action": "kick", "actorName": "Ayla", "targetName": "Bora"})",
        R"({"at": 1700000000000, "action": "notice", "actorName": "Ayla", "text": "Toplanti 9da"})",
        R"({"at": 1700000000000, "action": "perms", "actorName": "Ayla", "targetName": "Bora"})",
        R"({"at": 1700000000000, "action": "promote", "actorName": "Ayla", "targetName": "Bora"})",
        R"({"at": 1700000000000, "action": "join", "actorName": "Bora"})",
        R"({"at": 1700000000000, "action": "create", "actorName": "Ayla"})",
    };
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(json::dump_compact_utf8(entries[i]), expected[i]);

    request("guild.manage", R"({"op": "disband"})");
    EXPECT_EQ(town.guild_of(QStringLiteral("11")), nullptr);
    request("guild.create", R"({"name": "Kartal"})");  // disbanding carries no penalty
    request("guild.manage", R"({"op": "leave"})");
    // Leaving started the penalty even though the character was the guild's founder and sole
    // member; the disband before it did not, so the two ways out of a guild differ here.
    request("guild.create", R"({"name": "Sahin"})");
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.guild.penalty");
    take();
    SimSocialRules::end_guild_penalty(town, p, ctx());
    // Ending the penalty sends a fresh state by itself. The record was cleared just before, so
    // this zero comes from that answer, and the -1 default would reveal a missing key.
    EXPECT_EQ(json::to_int(json::get(bj::parse(last("guild.state")), "penaltyUntil"), -1), 0);
    request("guild.create", R"({"name": "Sahin"})");
    EXPECT_EQ(qtext_of(json::get(json::get(bj::parse(last("guild.state")), "guild"), "name")), "Sahin");
}

TEST_F(SimTownRules, QuestsChangeWhatTheStateReports) {
    request("quest.accept", R"({"questId": "1001"})");
    request("quest.accept", R"({"questId": "q_wolf_hunt"})");
    const qint64 gold = p.gold;
    // Quest 1001 can be claimed straight after acceptance and pays 5000 gold; the wolf hunt is
    // refused as not done in the table of refusals, so here it is abandoned instead.
    request("quest.claim", R"({"questId": "1001"})");
    request("quest.abandon", R"({"questId": "q_wolf_hunt"})");
    EXPECT_EQ(p.gold, gold + 5000);
    request("quest.state");
    // The abandoned quest is gone from the list, while the claimed one stays with its final
    // status. The id comes back as a number although the requests gave it as text.
    EXPECT_EQ(last("quest.state"), R"({"quests": [{"id": 1001, "name": "Letter to the Guard", "status": "claimed", "state": "claimed", "units": 0}]})");
    request("quest.claim", R"({"questId": "1001"})");
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.quest.not_done");
}

TEST_F(SimTownRules, JobLeaveWaitsADayOnTheServersClock) {
    request("job.info");
    EXPECT_EQ(last("job.info"), R"({"jobType": "trader", "jobName": "AylaTüccar", "jobActive": false, "level": 3, )"
                                R"("rank": 1, "xp": 0, "xpToNext": 1000, "registeredAt": 1699992800000, "server_now": 1700000000000})");
    // The offset moves the job rules' clock without touching the context. The registration lies 2
    // hours before kNow, so 21 hours give 23, still short of the day; the 25 hours below give 27
    // and the leave is accepted.
    town.job_clock_offset = 21 * 3600.0;  // 23 h after the registration
    request("job.leave");
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "job.leave_wait");
    town.job_clock_offset = 25 * 3600.0;
    request("job.leave");
    EXPECT_EQ(last("entity.job"), R"({"id": 500011, "job": "", "name": "", "level": 1, "on": false})");
    request("job.register", R"({"job": "hunter", "name": "Avcı"})");
    EXPECT_EQ(p.job_type, QStringLiteral("hunter"));
    // The new registration is stamped with the shifted clock and not with kNow, so a further leave
    // would have to wait a full day from there.
    EXPECT_DOUBLE_EQ(p.job_registered_at, kNow + 25 * 3600.0);
    take();
    request("job.activate", R"({"on": true})");
    // Putting the job on is a timed cast: the start is answered at once, and the change of the
    // entity follows with the end of the cast in the delayed step.
    EXPECT_EQ(take(), std::vector<std::string>{R"(job.cast {"state": "start", "action": "wear", "durationMs": 400})"});
    run_later();
    EXPECT_EQ(take(), (std::vector<std::string>{R"(job.cast {"state": "end", "action": "wear"})",
                                                R"(entity.job {"id": 500011, "job": "hunter", "name": "Avcı", "level": 1, "on": true})"}));
    request("stats.allocate", R"({"str": 3, "int": 1})");
    // The first request spent 4 of 5 points. This one needs 3 with 1 left and is refused as a
    // whole: strength stays at 23 instead of rising by the single point available.
    request("stats.allocate", R"({"str": 3, "int": 0})");  // only 1 point left: nothing changes
    EXPECT_EQ(last("stats.update"), R"({"unspent": 1, "base": {"str": 23, "int": 21}})");
}

TEST_F(SimTownRules, ACaravanRunWithItsTotals) {
    // At Donwhang's specialty trader.
    p.zone = QStringLiteral("donwhang");
    p.x = 5244.0;
    p.z = 3112.0;
    request("trade.shop", R"({"npc": "npc_wc_special"})");
    EXPECT_EQ(last("trade.shop"),
              R"({"npc": "npc_wc_special", "goods": [{"id": "trade_wc_01", "name": "Leather", "price": 20000, "sellPrice": 34000}, )"
              R"({"id": "trade_wc_02", "name": "Footstall", "price": 24000, "sellPrice": 40000}, )"
              R"({"id": "trade_wc_03", "name": "Saddle", "price": 30000, "sellPrice": 51000}, )"
              R"({"id": "trade_wc_04", "name": "Horseshoe", "price": 36000, "sellPrice": 60000}], "trips": {"used": 0, "limit": 15}})");
    // Standing at the trader is not enough, as goods need a transport to lie on. The gold noted
    // below is unchanged by this refusal.
    request("trade.buy", R"({"id": "trade_wc_01", "qty": 2})");
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.trade.no_transport");
    request("trade.transport", R"({"op": "summon"})");
    request("trade.transport", R"({"op": "mount"})");
    EXPECT_EQ(last("trade.mount"), R"({"transport": 600011, "rider": 500011})");
    const qint64 gold = p.gold;
    request("trade.buy", R"({"id": "trade_wc_01", "qty": 2})");
    // Two units are aboard already, so four more would make 6. The order is refused whole, and the
    // gold check below confirms it: just the first order's 2 * 20000 = 40000 were paid.
    request("trade.buy", R"({"id": "trade_wc_02", "qty": 4})");  // 6 units: more than 5 cells
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.trade.cargo_full");
    request("trade.buy", R"({"id": "trade_kt_01", "qty": 1})");  // Hotan's good: its trader is far
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.trade.too_far");
    EXPECT_EQ(p.gold, gold - 40000);
    // Refused while cargo is loaded, so that the goods, already paid for, are not lost with the
    // transport. The caravan stays usable for the steps that follow.
    request("trade.transport", R"({"op": "dismiss"})");  // goods aboard
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "trade.cargo_aboard");
    request("trade.deliver", R"({"npc": "npc_wc_special"})");  // its own goods
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.trade.wrong_npc");
    request("trade.deliver", R"({"npc": "npc_kt_special"})");  // far away
    EXPECT_EQ(json::get(bj::parse(last("err")), "key")->as_string(), "err.trade.too_far");

    // The server walk: sixteen reports, through the ferry and into Hotan half way.
    take();
    // One request drives the trip to its end here, because each step queues the next and
    // `run_later` goes on until none is left.
    request("trade.walk", R"({"op": "start"})");
    run_later();
    std::vector<std::string> phases;
    for (const auto& [t, d] : sent)
        if (t == "trade.walk.state") phases.push_back(json::get(bj::parse(d), "phase")->as_string().c_str());
    // The state sent at the start plus sixteen reports. With steps of a sixteenth, the ferry
    // covers 7/16, 8/16 and 9/16 of the way, which are the three fractions noted below.
    ASSERT_EQ(phases.size(), 17u);
    EXPECT_EQ(phases.front(), "walking");
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "ferry"), 3);  // 0.4375, 0.5, 0.5625
    EXPECT_EQ(phases.back(), "arrived");
    EXPECT_EQ(zones, std::vector<std::string>{"hotan"});
    EXPECT_NEAR(p.x, 230.33, 1e-6);
    EXPECT_NEAR(p.z, 135.68, 1e-6);
    request("trade.deliver", R"({"npc": "npc_kt_special"})");
    // Two units at the sell price of 34000 pay 68000; less the 40000 spent on them, 28000 is
    // profit. The gold below agrees, since purchase and payout have both gone through it, and the
    // trip uses one of the fifteen.
    EXPECT_EQ(last("trade.result"),
              R"({"outcome": "delivered", "payout": 68000, "profit": 28000, "trips": {"used": 1, "limit": 15}})");
    EXPECT_EQ(p.gold, gold + 28000);
    // The progress goes back to zero after the delivery, so the next walk starts from the
    // beginning of the way.
    EXPECT_DOUBLE_EQ(p.trade_walk_done, 0.0);
}

TEST_F(SimTownRules, FriendAndBlockListsPerAccount) {
    request("friend.add", R"({"name": "bora"})");
    request("friend.add", R"({"name": "Bora"})");  // already listed
    request("block.add", R"({"name": "Spammer"})");
    EXPECT_EQ(take(), (std::vector<std::string>{
                          R"(friend.add {"name": "Bora", "online": true, "level": 40, "channel": 1, "zone": "jangan"})",
                          R"(err {"code": "ERR_SOCIAL", "msg": "", "key": "err.friend.cannot_add", "params": {"name": "Bora"}})",
                          R"(block.add {"name": "Spammer"})"}));
    request("friend.list");
    // Both removals match in any letter case and answer with the stored spelling, so a client can
    // find the entry in its own list by comparing names.
    request("block.remove", R"({"name": "spammer"})");
    request("friend.remove", R"({"name": "BORA"})");
    EXPECT_EQ(take(), (std::vector<std::string>{
                          R"(friend.list {"friends": [{"name": "Bora", "online": true, "level": 40, "channel": 1, "zone": "jangan"}]})",
                          R"(block.remove {"name": "Spammer"})", R"(friend.remove {"name": "Bora"})"}));
    // The lists are kept under the account name "demo" from the context, not under the character.
    EXPECT_TRUE(town.friends[QStringLiteral("demo")].isEmpty());
}

TEST_F(SimTownRules, TownLinesRespectBlocksPartiesAndGuilds) {
    // One context serves the direct calls below. That works because its name, id and account stay
    // the same throughout, and its send function writes to the same record.
    const SimContext c = ctx();
    town.blocks[QStringLiteral("demo")] = {QStringLiteral("Karga")};
    EXPECT_TRUE(SimSocialRules::say(town, p, "Bora", "local", "merhaba", c));
    // The last argument appears as "ch" in the answer; the local line above, given without it, has
    // no such key.
    EXPECT_TRUE(SimSocialRules::say(town, p, "Akbora", "global", "satılık", c, 2));
    EXPECT_FALSE(SimSocialRules::say(town, p, "karga", "local", "spam", c));  // blocked, any case
    EXPECT_FALSE(SimSocialRules::say(town, p, "Karga", "whisper", "spam", c));
    EXPECT_FALSE(SimSocialRules::say(town, p, "Bora", "party", "buff", c));  // not in the party
    EXPECT_FALSE(SimSocialRules::say(town, p, "Bora", "guild", "selam", c));  // no guild shared
    // A notice has no speaker, so there is no name to compare with the blocked ones, and it goes
    // out under its own message type.
    EXPECT_TRUE(SimSocialRules::say(town, p, "", "notice", "bakım", c));
    EXPECT_EQ(take(), (std::vector<std::string>{R"(chat.recv {"channel": "local", "from": "Bora", "msg": "merhaba"})",
                                                R"(chat.recv {"channel": "global", "from": "Akbora", "msg": "satılık", "ch": 2})",
                                                R"(notice.broadcast {"text": "bakım"})"}));
    request("party.create", R"({"expShare": true, "itemShare": true, "title": "Parti"})");
    request("party.invite", R"({"target": "bora", "name": "bora", "id": 10021})");
    run_later();
    take();
    EXPECT_TRUE(SimSocialRules::say(town, p, "Bora", "party", "buff", c));
    // A blocked name's whisper answer is not delivered either.
    town.blocks[QStringLiteral("demo")] << QStringLiteral("Bora");
    // The whisper to a blocked player is still sent and echoed. The block works on what comes
    // back, when the delayed answer would be delivered.
    request("chat.whisper", R"({"to": "Bora", "text": "?"})");
    run_later();
    EXPECT_EQ(take().size(), 2u);  // the party line and the echo of the whisper
    // The friend list's account hears its friend come and go.
    town.friends[QStringLiteral("demo")] = {QStringLiteral("Cem")};
    SimSocialRules::set_friend_online(town, "Cem", true, c);
    SimSocialRules::set_friend_online(town, "Bora", true, c);  // not a friend
    EXPECT_EQ(take(), std::vector<std::string>{R"(friend.update {"name": "Cem", "online": true})"});
}

TEST_F(SimTownRules, BoranAnswersATaxiAdvertWithATrade) {
    request("chat.send", R"({"ch": "all", "text": "TAXI ACILDI!"})");
    run_later();
    EXPECT_EQ(take().size(), 1u);  // no fare set: only the echo
    // The advert is answered from the moment a fare is set. The text must also come over an advert
    // channel: the local line below brings just its echo, while "global" works, in lower case too.
    town.taxi_fare = 1000000;
    request("chat.send", R"({"ch": "local", "text": "TAXI"})");  // not an advert channel
    run_later();
    EXPECT_EQ(take().size(), 1u);
    request("chat.send", R"({"ch": "global", "text": "taxi acildi"})");
    run_later();
    // Boran first walks over and then opens the trade, and the gold offered is the fare set above.
    // The remaining steps of the trade are not played here.
    EXPECT_NE(last("entity.move"), "<none>");
    EXPECT_NE(last("trade.incoming").find("Boran"), std::string::npos);
    EXPECT_EQ(town.trades.partner.offer_gold, 1000000);
}

TEST_F(SimTownRules, EventsLeadIntoTheirZoneAndBack) {
    request("event.register", R"({"event": "ctf", "id": "ctf"})");
    EXPECT_EQ(take(), std::vector<std::string>{R"(event.queue {"event": "ctf", "queued": true, "registered": 13})"});
    // Registering queues the transfer, so until this call the character is registered but still in
    // the old zone.
    run_later();
    EXPECT_EQ(take(), std::vector<std::string>{R"(event.transfer {"eventId": "ctf", "myTeam": "red", "gates": "open"})"});
    // The zone has its own name, "sook_ctf", while the messages speak of the event as "ctf".
    EXPECT_EQ(zones, std::vector<std::string>{"sook_ctf"});
    request("event.leave");
    EXPECT_EQ(take(), std::vector<std::string>{R"(event.end {"eventId": "ctf"})"});
    EXPECT_EQ(zones.back(), "jangan");
    // Entering moves the character at once, with no registration and no delayed step. The event
    // list test sees a registration for this same event refused as not open.
    request("event.enter", R"({"event": "zealot_hideout", "id": "zealot_hideout", "eventId": "zealot_hideout"})");
    EXPECT_EQ(zones.back(), "zealot_hideout");
    request("unique.status");
    EXPECT_EQ(take().size(), 3u);  // transfer, timers, damage board
}

TEST(SimWorldZone, TheTownCarriesPlayersAndTheClientsShopNpcs) {
    const SimWorld w = SimWorld::demo();
    // The data the character would get on entering, built without a TownState, so this test sees
    // the world before a rule has changed it.
    const bj::object zone = w.zone_init_for(w.accounts.front().characters.front().as_object());
    QStringList players, npcs;
    for (const auto& e : zone.at("ents").as_array()) {
        const QString kind = qtext_of(json::get(e, "kind"));
        if (kind == u"player") players << qtext_of(json::get(e, "name")) + QLatin1Char('/') + qtext_of(json::get(e, "charId"));
        if (kind != u"npc") continue;
        npcs << qtext_of(json::get(e, "name"));
        // Every NPC stands in the town by the spawn, on the spawn's side of
        // the keeper wall except the keeper itself.
        const double x = json::get(e, "x")->to_number<double>();
        const double z = json::get(e, "z")->to_number<double>();
        EXPECT_LE(std::hypot(x - demo::SPAWN.x, z - demo::SPAWN.z), 45.0) << npcs.back().toStdString();
        // Two yes-or-no values must be equal: beyond the wall's edge for the ordinary NPCs and not
        // beyond it for the keeper. An NPC on the wrong side fails either way.
        EXPECT_EQ(z > demo::JANGAN_KEEPER_WALL.z1, npcs.back() != u"Storage-Keeper Wangu") << npcs.back().toStdString();
    }
    // The character itself is not among the entities; it comes separately under "self". Names and
    // ids together fix the numbers 21 to 24 that the other tests use.
    EXPECT_EQ(players, (QStringList{"Bora/21", "Boran/22", "Akbora/23", "Cem/24"}));
    EXPECT_EQ(npcs, (QStringList{"Storage-Keeper Wangu", "Herbalist Yangyun", "Protector Trader Mrs Jang", "Blacksmith Chulsan",
                                 "Grocery Trader Jinjin", "Stable-Keeper Machun"}));
    // The demo bag holds a sealed item.
    EXPECT_EQ(json::dump_compact(zone.at("self").at("inventory").at("bag").as_array().at(3)),
              R"({"slot": 3, "itemId": "glavie_10_sun", "count": 1})");
}

// ---- Quests of the quests tab's demo --------------------------------------------------------

struct SimQuestRules : ::testing::Test, TownState {
    SimQuestRules() {
        // Runs after TownState is complete, so the character has already entered when the demo
        // quests are added.
        town.add_quest_demo();
        // Entering leaves the level at 1, as the party test's member list shows. The quests have
        // level limits, so the level is raised here to a value that admits the character to most
        // of the demo's quests but not to the trial from level 60.
        p.level = 42;
    }
    // The "quest.progress" answers since the last call, compact.
    std::vector<std::string> progress() {
        std::vector<std::string> out;
        for (const auto& line : take())
            if (line.rfind("quest.progress ", 0) == 0 || line.rfind("err ", 0) == 0) out.push_back(line);
        return out;
    }
    // Copies the text before the parsed value ends. It throws when no error has been sent since
    // the last `take`.
    std::string err_key() { return json::get(bj::parse(last("err")), "key")->as_string().c_str(); }
};

TEST_F(SimQuestRules, KillsOfTheObjectivesMonsterCountUpToTheCountAndTheClaimPays) {
    request("quest.accept", R"({"questId": "q_mangyang_cull"})");
    request("quest.accept", R"({"questId": "q_lang_survey"})");
    take();
    // Before acceptance, after it for another monster, and in any letter case.
    SimCommerceRules::count_kill(town, p, "Wild Boar", ctx().send);
    // The name is compared without outer spaces and letter case, so this counts as the first kill.
    // The Wild Boar before it matched no objective and sent nothing.
    SimCommerceRules::count_kill(town, p, " mangyang ", ctx().send);
    SimCommerceRules::count_kill(town, p, "Mangyang", ctx().send);
    request("quest.claim", R"({"questId": "q_mangyang_cull"})");  // two of three: not done
    SimCommerceRules::count_kill(town, p, "Mangyang", ctx().send);
    SimCommerceRules::count_kill(town, p, "Mangyang", ctx().send);  // finished: counts no more
    EXPECT_EQ(progress(), (std::vector<std::string>{
                              R"(quest.progress {"questId": "q_mangyang_cull", "status": "active", "state": "active", "units": 1})",
                              R"(quest.progress {"questId": "q_mangyang_cull", "status": "active", "state": "active", "units": 2})",
                              R"(err {"code": "ERR_QUEST", "msg": "", "key": "err.quest.not_done", "params": {"questId": "q_mangyang_cull"}})",
                              R"(quest.progress {"questId": "q_mangyang_cull", "status": "done", "state": "completed", "units": 3})"}));
    const qint64 gold = p.gold;
    request("quest.claim", R"({"questId": "q_mangyang_cull"})");
    EXPECT_EQ(p.gold, gold + 2500);  // "rewards" {"gold"}
    request("quest.accept", R"({"questId": "q_mangyang_cull"})");  // taken once
    EXPECT_EQ(err_key(), "err.quest.already_taken");
    request("quest.state");
    const bj::value st = bj::parse(last("quest.state"));
    // After the claim the units are back at 0, so the count of three no longer shows; the state
    // alone tells that the quest was completed.
    EXPECT_EQ(json::dump_compact(st.at("quests").at(0)),
              R"({"id": "q_mangyang_cull", "name": "Mangyang Cull", "status": "claimed", "state": "claimed", "units": 0})");
    EXPECT_EQ(st.at("quests").at(1).at("units").as_int64(), 0);  // the survey: no Lang killed
}

TEST_F(SimQuestRules, TheRepeatableQuestWaitsForItsCooldownOnTheSimulatorsClock) {
    request("quest.accept", R"({"questId": "q_daily_report"})");  // finished on acceptance
    request("quest.claim", R"({"questId": "q_daily_report"})");
    const bj::value claimed = bj::parse(last("quest.progress"));
    EXPECT_EQ(claimed.at("state").as_string(), "claimed");
    // This end time is in seconds, unlike the millisecond times of most answers: 0.01 h * 3600 =
    // 36 seconds after the claim.
    EXPECT_DOUBLE_EQ(claimed.at("cooldownUntil").to_number<double>(), kNow + 36.0);  // 0.01 h
    clock = kNow + 35.0;
    request("quest.accept", R"({"questId": "q_daily_report"})");
    EXPECT_EQ(err_key(), "err.quest.cooldown");
    // The refusal gives the end, so a client on another clock can wait for it.
    EXPECT_DOUBLE_EQ(bj::parse(last("err")).at("params").at("cooldownUntil").to_number<double>(), kNow + 36.0);
    // The end itself already counts as over: at 35 seconds the quest is refused, at exactly 36 it
    // is taken again and is finished at once, as it was the first time.
    clock = kNow + 36.0;
    take();
    request("quest.accept", R"({"questId": "q_daily_report"})");
    EXPECT_EQ(progress(), std::vector<std::string>{
                              R"(quest.progress {"questId": "q_daily_report", "status": "done", "state": "completed", "units": 1})"});
}

TEST_F(SimQuestRules, LevelWindowAndScriptedClaimRefusals) {
    request("quest.accept", R"({"questId": "q_elder_trial"})");  // from level 60
    EXPECT_EQ(err_key(), "err.quest.level");
    // Raised to the lower limit exactly, which is enough. Being refused before left no trace that
    // would count as having taken the quest.
    p.level = 60;
    request("quest.accept", R"({"questId": "q_elder_trial"})");
    EXPECT_EQ(bj::parse(last("quest.progress")).at("state").as_string(), "active");

    // A count per quest id that each refused claim lowers by one. With 2 set, the first two of the
    // three claims below fail and the third goes through, and the reward is paid once.
    town.refused_claims[QStringLiteral("1001")] = 2;
    request("quest.accept", R"({"questId": "1001"})");
    take();
    const qint64 gold = p.gold;
    for (int i = 0; i < 3; ++i) request("quest.claim", R"({"questId": "1001"})");
    EXPECT_EQ(progress(), (std::vector<std::string>{
                              R"(err {"code": "ERR_QUEST", "msg": "", "key": "err.quest.claim_refused", "params": {"questId": "1001"}})",
                              R"(err {"code": "ERR_QUEST", "msg": "", "key": "err.quest.claim_refused", "params": {"questId": "1001"}})",
                              R"(quest.progress {"questId": 1001, "status": "claimed", "state": "claimed", "units": 0})"}));
    EXPECT_EQ(p.gold, gold + 5000);  // the older "reward" once the refusals are used up
}

// ---- The event schedule and the world uniques -------------------------------------------------

TEST_F(SimTownRules, TheEventListCarriesStatesTimesAndRegisteredCounts) {
    request("event.list");
    const bj::value list = bj::parse(last("event.list")).at("events");
    ASSERT_EQ(list.as_array().size(), 4u);
    EXPECT_EQ(json::dump_compact(list.at(0)),
              R"({"id": "ctf", "name": "Capture the Flag", "state": "open", "registered": 12, "registeredMe": false, "nextAt": 240})");
    EXPECT_EQ(list.at(1).at("state").as_string(), "waiting");
    // The list carries times in two forms, which a client has to tell apart: a small number of
    // seconds from now, and an absolute time in milliseconds as in the next line.
    EXPECT_EQ(list.at(1).at("nextAt").to_number<double>(), 900.0);  // relative seconds
    EXPECT_EQ(list.at(2).at("nextAt").to_number<double>(), (kNow + 3600.0) * 1000.0);  // absolute milliseconds
    EXPECT_EQ(list.at(3).at("id").as_string(), "solo_unique");

    // A waiting event is not taken; the wire id "sook_ctf" is the open
    // Capture the Flag, answered under the list's id; a scripted refusal
    // leaves the character unregistered.
    request("event.register", R"({"id": "zealot_hideout"})");
    EXPECT_EQ(last("event.error"), R"({"eventId": "zealot_hideout", "code": "ERR_EVENT_CLOSED", "key": "err.event.not_open"})");
    // Set after the refusal of the closed event, and used up by the next attempt, so the same
    // request further down succeeds.
    town.refused_registrations = 1;
    request("event.register", R"({"id": "sook_ctf"})");
    EXPECT_EQ(last("event.error"), R"({"eventId": "ctf", "code": "ERR_EVENT_FULL", "key": "err.event.full"})");
    EXPECT_TRUE(p.event_id.isEmpty());
    take();
    request("event.register", R"({"id": "sook_ctf"})");
    EXPECT_EQ(take(), std::vector<std::string>{R"(event.queue {"event": "ctf", "queued": true, "registered": 13})"});
    request("event.list");
    // The character is counted into the list as well: 12 become 13, and the own registration
    // shows. The refused attempts before it added nothing.
    EXPECT_EQ(json::dump_compact(bj::parse(last("event.list")).at("events").at(0)),
              R"({"id": "ctf", "name": "Capture the Flag", "state": "open", "registered": 13, "registeredMe": true, "nextAt": 240})");
}

TEST_F(SimTownRules, ASoloTransferAsksForTheRoomAndTheEventEndsWithItsResult) {
    // The demo has this event waiting for its time; opened here by hand, as a registration is
    // refused otherwise.
    town.events.at(3).as_object()["state"] = "open";
    request("event.register", R"({"id": "solo_unique"})");
    take();
    run_later();
    // The transfer comes before the question for the room, so a client learns which event it is in
    // before it has to choose.
    EXPECT_EQ(take(), (std::vector<std::string>{R"(event.transfer {"eventId": "solo_unique", "myTeam": "red", "gates": "open"})",
                                                R"(solo.state {"awaitingRoom": true})"}));
    EXPECT_EQ(zones.back(), "solo_unique_room");
    request("solo.choose_room", R"({"room": "int"})");
    EXPECT_EQ(last("solo.state"), R"({"room": "int", "awaitingRoom": false})");
    take();
    // The result is sent before the end of the event, and the character is then taken back to
    // town. The call below finds no event any more and sends nothing, so finishing twice does no
    // harm.
    SimCommerceRules::finish_event(p, QStringLiteral("win"), ctx());
    EXPECT_EQ(take(), (std::vector<std::string>{
                          R"(arena.result {"eventId": "solo_unique", "result": "win", "message": "solo_unique: win"})",
                          R"(event.end {"eventId": "solo_unique", "message": "solo_unique bitti"})"}));
    EXPECT_EQ(zones.back(), "jangan");
    SimCommerceRules::finish_event(p, QStringLiteral("win"), ctx());  // in no event: nothing
    EXPECT_TRUE(take().empty());
}

TEST_F(SimTownRules, UniqueTimersRunOnTheServersClockAndTheBoardNamesTheCharacter) {
    // The uniques run on a clock that is shifted against the context's, and their answers carry
    // server time; expectations have to add the offset before they turn seconds into milliseconds.
    const double server = kNow + town.unique_clock_offset;
    EXPECT_FALSE(SimCommerceRules::settle_uniques(town, kNow));  // Uruchi's time is set now
    // Takes the moment as a parameter, so the test moves through time without waiting. The
    // report's own time advances by 30 seconds, but the spawn time stays at 90 seconds after the
    // first call.
    const bj::object first = SimCommerceRules::unique_report(town, kNow + 30.0);
    EXPECT_EQ(first.at("serverNow").to_number<double>(), (server + 30.0) * 1000.0);
    EXPECT_EQ(json::dump_compact(first.at("uniques").at(0)),
              R"({"id": "tiger_girl", "monsterId": "tiger_girl", "name": "Tiger Girl", "zoneName": "Jangan", "level": 20, "alive": true, "hpPct": 87})");
    EXPECT_EQ(first.at("uniques").at(1).at("alive").as_bool(), false);
    EXPECT_EQ(first.at("uniques").at(1).at("nextSpawnAt").to_number<double>(), (server + 90.0) * 1000.0);
    EXPECT_FALSE(SimCommerceRules::settle_uniques(town, kNow + 89.0));
    // Returns true when a unique's state has changed, here at the exact end of the 90 seconds. The
    // report below then shows it alive with full health.
    EXPECT_TRUE(SimCommerceRules::settle_uniques(town, kNow + 90.0));  // the remaining time reached 0
    EXPECT_FALSE(SimCommerceRules::settle_uniques(town, kNow + 91.0));  // once
    EXPECT_EQ(json::dump_compact(SimCommerceRules::unique_report(town, kNow + 90.0).at("uniques").at(1)),
              R"({"id": "uruchi", "monsterId": "uruchi", "name": "Uruchi", "zoneName": "Tarim Basin", "level": 40, "alive": true, "hpPct": 100})");

    // The last argument becomes the "final" flag. The rows are ranked by damage from the highest
    // down, with the character's own name among the others at 9500.
    const bj::object board = SimCommerceRules::damage_board(town, p, true);
    EXPECT_EQ(json::dump_compact(board),
              R"({"monsterId": "tiger_girl", "name": "Tiger Girl", "final": true, "rows": [)"
              R"({"name": "Cem", "damage": 18000, "rank": 1}, {"name": "Ayla", "damage": 9500, "rank": 2}, )"
              R"({"name": "Bora", "damage": 4200, "rank": 3}, {"name": "Boran", "damage": 1300, "rank": 4}]})");
    request("unique.status");
    // The board sent with the status request is an interim one, in contrast to the final board
    // asked for directly above.
    EXPECT_EQ(bj::parse(last("unique.damage")).at("final").as_bool(), false);
}

}  // namespace
}  // namespace orvex::sim
