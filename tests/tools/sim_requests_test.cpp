// The chat, shop, guild, party, quest, bag, job, caravan and friend
// requests end to end: the real client over the real socket against the
// loopback simulator, with the demo data as the bundle (its English
// message templates render the keyed notices and refusals).

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <boost/json.hpp>
#include <cmath>
#include <memory>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tests/tools/sim_client.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;
using test::wait_until;

// The defaulted comparison covers all three texts, so a line matches only if channel, sender and
// text agree.
struct ChatLine {
    QString channel, sender, text;
    bool operator==(const ChatLine&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChatLine; without it a failed comparison would print raw bytes.
void PrintTo(const ChatLine& l, std::ostream* os) {
    *os << '(' << l.channel.toStdString() << ", " << l.sender.toStdString() << ", " << l.text.toStdString() << ')';
}

// Each test gets its own simulator and a client that has already entered the world as Ayla, so
// bag, gold, party and job start the same every time. The vectors collect what the client reports
// through its callbacks, in order of arrival.
class SimRequests : public SimSessionTest {
protected:
    void SetUp() override {
        // Checked first because the expected notices and refusals are rendered from this bundle's
        // templates.
        ASSERT_TRUE(bundle.valid());
        sim = std::make_unique<GameSimulator>();
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(60.0);
        ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
        // Logs are kept in Turkish, which is why the expected log lines are Turkish even where a
        // text rendered from the pack inside them is English.
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
        ws->on_chat = [this](const ChatLineIn& line) {
            chat.push_back({line.channel(), line.sender().turkish(), line.text()});
        };
        ws->on_guild_log = [this](const bj::object& page) { guild_pages.push_back(page); };
        ws->on_quests_update = [this](const bj::object& q) { quests.push_back(q); };
        // The callbacks are set before the entry, so nothing the client reports while entering is
        // missed.
        ASSERT_TRUE(enter_as_ayla(*sim, *ws));
        // Drops the frames of the entry itself, so that the counts in the tests cover the test's
        // own requests.
        sim->clear_records();
    }
    bool has_chat(const ChatLine& line) const { return std::find(chat.begin(), chat.end(), line) != chat.end(); }
    // The bag entry the client holds at a slot, or null.
    const bj::value* bag_at(int slot) const {
        // The bag may be an array indexed by slot or an object keyed by the slot as text. The
        // pointer leads into the client's inventory, so use it at once and do not hold it over a
        // wait that may bring an update.
        const bj::value* bag = json::get(ws->inventory, "bag");
        if (!bag) return nullptr;
        // A slot past the end gives null, and so does a negative one, since the cast turns it into
        // a huge index.
        if (bag->is_array()) return std::size_t(slot) < bag->get_array().size() ? &bag->get_array()[std::size_t(slot)] : nullptr;
        return json::get(*bag, std::to_string(slot));
    }
    qint64 count_at(int slot) const {
        const bj::value* rec = bag_at(slot);
        // An empty or null slot counts 0, while a record without a count stands for a single item
        // and counts 1.
        return rec && rec->is_object() ? json::to_int(json::get(*rec, "count"), 1) : 0;
    }
    qint64 gold() const { return json::to_int(json::get(ws->inventory, "gold"), 0); }
    // Null when the character is not in the party, so tests wait for a member before they
    // dereference it.
    const bj::object* member(const char* char_id) const {
        return json::as_object(json::get(ws->party_members, char_id));
    }

    ScopedDemoBundle bundle;
    std::vector<ChatLine> chat;
    std::vector<bj::object> guild_pages;
    std::vector<bj::object> quests;
};

TEST_F(SimRequests, AWhisperRoundTripAndKeyedNotices) {
    // The blanks around the name must go on the way: the echo below reads "→ Bora". That echo
    // comes first, then Bora's answer.
    ws->send_chat(QStringLiteral("whisper"), QStringLiteral("selam"), QStringLiteral(" Bora "));
    ASSERT_TRUE(wait_until([&] { return chat.size() >= 2; }, 5000));
    EXPECT_EQ(chat[0], (ChatLine{"whisper", "→ Bora", "selam"}));
    EXPECT_EQ(chat[1], (ChatLine{"whisper", "Bora", "Selam Ayla!"}));

    // Refused whisper and a notice: keyed texts rendered from the pack.
    ws->send_chat(QStringLiteral("whisper"), QStringLiteral("?"), QStringLiteral("Nobody"));
    // The refusal has to arrive before the notices are pushed, or chat[2] to chat[4] could come in
    // another order.
    ASSERT_TRUE(wait_until([&] { return chat.size() >= 3; }, 5000));
    sim->notice(QStringLiteral("sys.notice.event_soon"), bj::object{{"event", "CTF"}, {"minutes", 5}});
    sim->notice(QStringLiteral("sys.combat.item_broke"), bj::object{{"item", "Iron Sword"}});
    ASSERT_TRUE(wait_until([&] { return chat.size() >= 5; }, 5000));
    EXPECT_EQ(chat[2], (ChatLine{"system", "Sistem", "No player named Nobody is online."}));
    EXPECT_EQ(chat[3], (ChatLine{"system", "Sistem", "CTF starts in 5 minutes!"}));
    EXPECT_EQ(chat[4], (ChatLine{"system", "Sistem", "Your Iron Sword broke and must be repaired."}));
    // The broken item notice does more than add a chat line: it also raises this flag on the
    // client.
    EXPECT_TRUE(ws->_gear_broken_flag);
    EXPECT_TRUE(logs.contains(QStringLiteral("[!] Sunucu Hatası [ERR_CHAT_TARGET]: No player named Nobody is online.")));

    ws->send_chat(QStringLiteral("Global"), QStringLiteral("merhaba"));
    ASSERT_TRUE(wait_until([&] { return chat.size() >= 6; }, 5000));
    // Sent as "Global", the channel comes back in lower case.
    EXPECT_EQ(chat[5], (ChatLine{"global", "Ayla", "merhaba"}));
}

TEST_F(SimRequests, ThreeMallPurchasesThenTheWallet) {
    ws->buy_mall_item(QStringLiteral("beta_mall_hp_potion"), 3);
    // A quantity of 3 goes out as three separate purchases, and the wallet is waited for as the
    // sign that all of them were booked.
    ASSERT_TRUE(wait_until([&] { return ws->stats.silk == 2495; }, 8000));  // 2500 silk less 3 x 1.5
    const auto buys = sim->frames(QStringLiteral("mall.buy"));
    ASSERT_EQ(buys.size(), 3u);
    QStringList ids;
    for (const auto& f : buys) ids << qtext_of(json::get(json::get(f.message, "d"), "purchaseId"));
    ids.removeDuplicates();
    // No purchase may reuse another's id: with a repeated one, removing duplicates would leave
    // fewer than three.
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(count("exch.open"), 1);
    EXPECT_EQ(ws->stats.gift_silk, 120);
    // The simulator counts in hundredths: 250000 less 3 x 150 is 249550, or 2495.5 silk. The
    // client shows whole silk with the half dropped, hence 2495 above.
    EXPECT_EQ(player().silk_units, 249550);
    // The three potions end up stacked in one slot. The bag is waited for on its own, as the
    // wallet's arrival does not prove that it is up to date.
    ASSERT_TRUE(wait_until([&] { return count_at(4) == 3; }, 5000));
    EXPECT_EQ(qtext_of(json::get(*bag_at(4), "itemId")), QStringLiteral("beta_mall_hp_potion"));
}

TEST_F(SimRequests, InvitationByNameWithItsPartyThenDistanceThenKick) {
    ws->invite_party(bj::value("bora"));
    ASSERT_TRUE(wait_until([&] { return member("21") != nullptr; }, 8000));
    // The party came first, the invitation of the object found by name after.
    EXPECT_EQ(count("party.create"), 1);
    const auto invite = sim->frames(QStringLiteral("party.invite"));
    ASSERT_EQ(invite.size(), 1u);
    // The invitation names Bora twice, by the object's id in the world and by the character's id.
    EXPECT_EQ(json::to_int(json::get(json::get(invite[0].message, "d"), "id"), 0), 10021);
    EXPECT_EQ(qtext_of(json::get(json::get(invite[0].message, "d"), "charId")), QStringLiteral("21"));
    // Bora's record has no coordinates: found through its object, 10 m away.
    EXPECT_EQ(json::dump_compact(*json::get(*member("21"), "distance")), "10.0");
    EXPECT_EQ(json::to_int(json::get(*member("21"), "entityId"), 0), 10021);
    EXPECT_EQ(json::dump_compact(*json::get(*member("11"), "distance")), "0.0");

    // Bora walks; the delta carries coordinates.
    sim->walk_other(QStringLiteral("Bora"), 9653.25, 1640.0);
    // Each poll dereferences Bora's record without a check, which holds because Bora stays in the
    // party until the kick below. Comparing the text also pins the number's form: 12.0, not 12.
    ASSERT_TRUE(wait_until([&] { return json::dump_compact(*json::get(*member("21"), "distance")) == "12.0"; }, 8000));
    EXPECT_EQ(json::dump_compact(*json::get(*member("21"), "x")), "9653.25");

    ws->kick_party_member(bj::value("21"));
    ASSERT_TRUE(wait_until([&] { return member("21") == nullptr; }, 5000));
    // Kicking the last other member does not dissolve the party; Ayla stays in it alone.
    EXPECT_TRUE(ws->in_party);
    EXPECT_EQ(ws->party_members.size(), 1u);
}

TEST_F(SimRequests, AGuildInvitationAcceptedAndTheLogRead) {
    sim->invite_to_guild();
    ASSERT_TRUE(wait_until([&] { return ws->guild_invites.size() == 1; }, 5000));
    // A copy, not a pointer: answering removes the invitation from the list, and the id must
    // outlive it.
    const bj::value guild_id = *json::get(ws->guild_invites[0], "guildId");
    ws->guild_respond_invite(guild_id, true);
    ASSERT_TRUE(wait_until([&] { return ws->stats.guild == QStringLiteral("Ejderha"); }, 5000));
    EXPECT_TRUE(ws->guild_invites.empty());
    EXPECT_EQ(json::get(ws->guild_state, "members")->as_array().size(), 3u);
    ws->guild_query_info();  // in a guild: the log's first page
    ASSERT_TRUE(wait_until([&] { return !guild_pages.empty(); }, 5000));
    const bj::array& entries = guild_pages.back().at("entries").as_array();
    ASSERT_FALSE(entries.empty());
    // The join made a moment ago is the first entry, so the log starts with the newest.
    EXPECT_EQ(qtext_of(json::get(entries[0], "action")), QStringLiteral("join"));
    EXPECT_EQ(qtext_of(json::get(entries[0], "actorName")), QStringLiteral("Ayla"));
    EXPECT_EQ(json::to_int(json::get(guild_pages.back(), "total"), 0), 3);
}

TEST_F(SimRequests, AQuestAcceptedAndClaimed) {
    const qint64 before = gold();
    ws->accept_quest(bj::value(1001));
    // Sent without waiting for the acceptance. The reward can be paid because both requests travel
    // over one socket and are handled in the order sent.
    ws->claim_quest(bj::value(1001));
    ASSERT_TRUE(wait_until([&] { return gold() == before + 5000; }, 5000));
    ws->request_quests();
    ASSERT_TRUE(wait_until([&] {
        // Other quest updates may land in the same list, so the wait looks at the packet name of
        // the newest one before its content is compared.
        return !quests.empty() && qtext_of(json::get(quests.back(), "_pkt")) == QStringLiteral("quest.state");
    }, 5000));
    EXPECT_EQ(json::dump_compact(quests.back().at("quests")),
              R"([{"id": 1001, "name": "Letter to the Guard", "status": "claimed", "state": "claimed", "units": 0}])");
    // The ids went out as text.
    EXPECT_EQ(json::dump_compact(*json::get(sim->frames(QStringLiteral("quest.claim")).at(0).message, "d")),
              R"({"questId": "1001"})");
}

TEST_F(SimRequests, InstantSaleSealedRefusalSplitAndWalkThenSell) {
    const qint64 before = gold();
    // Four of 30 leave 26, at 50 gold each: 200 in all.
    ws->sell_inventory_item(0, 4);
    ASSERT_TRUE(wait_until([&] { return count_at(0) == 26; }, 5000));
    EXPECT_EQ(gold(), before + 200);

    // The sealed glaive: refused at home, no frame.
    ws->sell_inventory_item(3, 1);
    // Read right after the call with no wait, so the client must refuse on its own before the call
    // returns. The inv.sell count below still shows just the first sale.
    EXPECT_TRUE(logs.contains(QStringLiteral(
        "[🛡️ Koruma] Seal (SOS/SOM/SUN) eşya (glavie_10_sun) NPC'ye satılamaz — satış iptal edildi!")));
    EXPECT_EQ(count("inv.sell"), 1);

    // Five of 20 move to slot 4 and 15 stay behind.
    ws->split_inventory_item(1, 5);
    ASSERT_TRUE(wait_until([&] { return count_at(1) == 15 && count_at(4) == 5; }, 5000));

    // The smith stands 17.6 m away: a walk, then the sale at its side.
    EXPECT_FALSE(ws->check_shop_npc_distance().is_in_range);
    // Unlike the instant sale, this one needs the character near the smith, so a single call leads
    // to a move.click and then a shop.sell frame.
    ws->sell_at_shop_npc(2, 1);
    ASSERT_TRUE(wait_until([&] { return count_at(2) == 0; }, 15000));
    EXPECT_EQ(count("move.click"), 1);
    const auto sale = sim->frames(QStringLiteral("shop.sell"));
    ASSERT_EQ(sale.size(), 1u);
    EXPECT_EQ(json::dump_compact(*json::get(sale[0].message, "d")), R"({"npcId": "npc_ch_smith", "bagSlot": 2, "qty": 1})");
    EXPECT_TRUE(ws->check_shop_npc_distance().is_in_range);
    // 200 from the first sale and 40 from the item sold at the smith; the refused glaive and the
    // split change no gold.
    EXPECT_EQ(gold(), before + 200 + 40);
    EXPECT_EQ(count("err"), 0);
}

TEST_F(SimRequests, AJobChangeRefusedByTheLeaveWaitThenAllowed) {
    // A change of job is a leave followed by a registration. When the leave is refused the second
    // step must not go out, or it would be sent for a character who is still a trader.
    ws->change_job(QStringLiteral("hunter"), QStringLiteral("Avcı"));
    ASSERT_TRUE(wait_until([&] {
        return logs.contains(QStringLiteral("[!] Mevcut meslekten ayrılınamadığı için yeni mesleğe kayıt adımı iptal edildi."));
    }, 5000));
    EXPECT_EQ(count("job.leave"), 1);
    EXPECT_EQ(count("job.register"), 0);
    EXPECT_TRUE(ws->stats.job_switch_locked);
    EXPECT_EQ(ws->stats.job_type, QStringLiteral("trader"));

    // Shifts the simulator's job clock by 90000 s, so the wait after the registration is over
    // without real time passing.
    sim->set_job_clock_offset(25 * 3600.0);  // a day after the registration
    ws->change_job(QStringLiteral("hunter"), QStringLiteral("Avcı"));
    ASSERT_TRUE(wait_until([&] { return ws->stats.job_type == QStringLiteral("hunter"); }, 5000));
    EXPECT_EQ(count("job.register"), 1);
    EXPECT_EQ(ws->stats.job_name, QStringLiteral("Avcı"));
    EXPECT_EQ(player().job_type, QStringLiteral("hunter"));
}

TEST_F(SimRequests, ACaravanRunWithItsTotals) {
    ws->teleport_to_preset(QStringLiteral("donwhang"));
    ASSERT_TRUE(wait_until([&] { return ws->zone_id == QStringLiteral("donwhang"); }, 5000));
    ASSERT_TRUE(walk_to(5245.0, 3113.0));
    ws->trade_transport(QStringLiteral("summon"));
    // The transport has to exist with its object id before it can be mounted, so the two requests
    // are not sent back to back.
    ASSERT_TRUE(wait_until([&] { return ws->stats.mount_active && ws->stats.mount_entity_id != 0; }, 5000));
    ws->trade_transport(QStringLiteral("mount"));
    ws->trade_open_shop(QStringLiteral("npc_wc_special"));
    // Buying needs the trader's list and the mount, and their answers may come in either order, so
    // both are awaited together.
    ASSERT_TRUE(wait_until([&] { return ws->stats.mount_riding && ws->last_trade_shop.has_value(); }, 5000));
    ws->trade_buy(QStringLiteral("trade_wc_01"), 2);
    ASSERT_TRUE(wait_until([&] { return ws->stats.trade_goods_count == 2; }, 5000));
    // Two goods at 20000 each. They are delivered for 34000 each, 68000 together, which leaves the
    // 28000 net profit checked below.
    EXPECT_EQ(ws->stats.trade_total_cost, 40000);
    ws->trade_walk(QStringLiteral("start"));
    ASSERT_TRUE(wait_until([&] { return ws->stats.trade_walk_phase == QStringLiteral("arrived"); }, 20000));
    EXPECT_EQ(ws->zone_id, QStringLiteral("hotan"));
    ws->trade_deliver(QStringLiteral("npc_kt_special"));
    ASSERT_TRUE(wait_until([&] { return ws->stats.trade_total_payout == 68000; }, 5000));
    EXPECT_EQ(ws->stats.trade_total_cost, 40000);
    EXPECT_EQ(ws->stats.trade_total_net_profit, 28000);
    EXPECT_EQ(ws->stats.trade_trip_used, 1);
    EXPECT_EQ(ws->stats.trade_trip_max, 15);
    // The payout can be seen before the goods are gone, so the empty load gets its own wait.
    ASSERT_TRUE(wait_until([&] { return ws->stats.trade_goods_count == 0; }, 5000));
    EXPECT_TRUE(logs.contains(QStringLiteral("[💰 Kervan] Mallar teslim edildi! Teslimat: 68,000 Gold | Net Kâr: +28,000 Gold")));
}

TEST_F(SimRequests, AFriendAddedAndRemoved) {
    // Neither the blanks nor the lower case prevent the match; the list then holds the name as the
    // server spells it.
    ws->add_friend(bj::value(" bora "));
    ASSERT_TRUE(wait_until([&] { return ws->friends_list.size() == 1; }, 5000));
    EXPECT_EQ(json::dump_compact(ws->friends_list[0]),
              R"({"name": "Bora", "online": true, "level": 40, "channel": 1, "zone": "jangan"})");
    ws->remove_friend(bj::value("Bora"));
    ASSERT_TRUE(wait_until([&] { return ws->friends_list.empty(); }, 5000));
    EXPECT_EQ(count("friend.remove"), 1);
}

TEST_F(SimRequests, AnEventTakesTheCharacterToItsZoneAndBack) {
    ws->register_event(QStringLiteral("ctf"));
    ASSERT_TRUE(wait_until([&] { return ws->zone_id == QStringLiteral("sook_ctf"); }, 5000));
    // Read with no wait of its own, so the event's state must already be set when the client
    // reports the new zone. The same holds for the return below.
    EXPECT_TRUE(ws->event_state.at("active").as_bool());
    EXPECT_EQ(ws->event_state.at("event_id").as_string(), "ctf");
    EXPECT_EQ(ws->event_state.at("my_team").as_string(), "red");
    ws->leave_event();
    ASSERT_TRUE(wait_until([&] { return ws->zone_id == QStringLiteral("jangan"); }, 5000));
    EXPECT_FALSE(ws->event_state.at("active").as_bool());
}

// The lists the server grows stay bounded with the town's own messages and
// the requests that answer them: the newest 50 guild invitations (answering
// one forgets it), 200 traders' price lists (the one stored longest ago
// goes), 500 trade drops (a picked one goes).
TEST_F(SimRequests, ListsTheServerGrowsStayBounded) {
    // The list stops growing at 50, so its size cannot tell when the last invitation is in; this
    // counter includes those that push others out.
    int invites = 0;
    ws->on_guild_invite = [&](const bj::object&) { ++invites; };
    for (int id = 1; id <= 60; ++id)
        sim->push(bj::object{{"t", "guild.invited"},
                             {"d", bj::object{{"guildId", id}, {"guildName", "Lonca " + std::to_string(id)}}}});
    ASSERT_TRUE(wait_until([&] { return invites == 60; }, 5000));
    const auto guild_ids = [&] {
        std::vector<qint64> ids;
        for (const bj::value& inv : ws->guild_invites) ids.push_back(json::to_int(json::get(inv, "guildId"), -1));
        return ids;
    };
    ASSERT_EQ(ws->guild_invites.size(), 50u);
    // Of the ids 1 to 60 the newest 50 stay, which are 11 to 60.
    EXPECT_EQ(guild_ids().front(), 11);
    EXPECT_EQ(guild_ids().back(), 60);
    ws->guild_respond_invite(bj::value(11), false);
    // The list does not change for an unknown id, yet the answer is still sent, as the count of
    // two guild.manage frames shows.
    ws->guild_respond_invite(bj::value(5), false);  // dropped long ago: nothing to forget
    EXPECT_EQ(ws->guild_invites.size(), 49u);
    EXPECT_EQ(guild_ids().front(), 12);
    sim->push(bj::object{{"t", "guild.invited"}, {"d", bj::object{{"guildId", 61}}}});
    sim->push(bj::object{{"t", "guild.invited"}, {"d", bj::object{{"guildId", 62}}}});
    ASSERT_TRUE(wait_until([&] { return invites == 62; }, 5000));
    ASSERT_EQ(ws->guild_invites.size(), 50u);
    // After the answer 12 to 60 remain, 49 in all. Invitation 61 fills the list and 62 pushes out
    // 12, so 13 is now the oldest.
    EXPECT_EQ(guild_ids().front(), 13);
    // The two answers go out on the socket thread: the invites that came
    // back since say nothing about when the simulator read them.
    EXPECT_TRUE(wait_until([&] { return count("guild.manage") == 2; }, 5000)) << count("guild.manage");

    const auto trader = [](int i) { return QStringLiteral("npc_trader_%1").arg(i); };
    // The traders' answers as the server would send them (the simulated
    // world has only its two specialty traders).
    const auto shop_of = [&](int i) {
        sim->push(bj::object{{"t", "trade.shop"}, {"d", bj::object{{"npc", to_json_string(trader(i))}, {"goods", bj::array()}}}});
    };
    for (int i = 0; i < 250; ++i) shop_of(i);
    // Messages arrive in the order pushed, so once the last trader's list is in, all 250 have been
    // taken.
    ASSERT_TRUE(wait_until([&] { return ws->last_trade_shop && qtext_of(json::get(*ws->last_trade_shop, "npc")) == trader(249); },
                           10000));
    // Traders 0 to 249 were stored and 200 stay: 50 to 249.
    EXPECT_EQ(ws->trade_shop_data.size(), 200u);
    EXPECT_FALSE(ws->trade_shop_data.contains("npc_trader_49"));
    EXPECT_TRUE(ws->trade_shop_data.contains("npc_trader_50"));
    shop_of(50);  // stored again: now the newest
    shop_of(250);
    ASSERT_TRUE(wait_until([&] { return ws->trade_shop_data.contains("npc_trader_250"); }, 5000));
    EXPECT_EQ(ws->trade_shop_data.size(), 200u);
    EXPECT_TRUE(ws->trade_shop_data.contains("npc_trader_50"));
    // Storing trader 50 again made 51 the oldest, so the list of trader 250 takes the place of 51.
    // If a repeat kept its old position, 50 would have gone instead.
    EXPECT_FALSE(ws->trade_shop_data.contains("npc_trader_51"));

    for (int id = 1; id <= 600; ++id)
        sim->push(bj::object{{"t", "trade.drop"}, {"d", bj::object{{"id", id}, {"goods", bj::array{1}}}}});
    ASSERT_TRUE(wait_until([&] { return ws->stats.trade_drops.contains(QStringLiteral("600")); }, 10000));
    EXPECT_EQ(ws->stats.trade_drops.size(), 500u);
    // A drop whose goods are empty removes the entry with that id instead of storing one, which
    // brings 500 down to 499.
    sim->push(bj::object{{"t", "trade.drop"}, {"d", bj::object{{"id", 600}, {"goods", bj::array()}}}});  // picked
    ASSERT_TRUE(wait_until([&] { return !ws->stats.trade_drops.contains(QStringLiteral("600")); }, 5000));
    EXPECT_EQ(ws->stats.trade_drops.size(), 499u);
}

}  // namespace
}  // namespace orvex::sim
