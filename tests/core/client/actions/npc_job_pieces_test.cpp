// A job waiting behind a walk to an NPC knows its item by what it is: the
// bag (or the storage) changes during the walk ahead of it, and the job
// sends for the slot that holds the piece it was given then, or nothing,
// with one line saying nothing was moved. The callers' own forms: a
// deposit from the bag, a withdrawal by storage slot, the shop sale, and
// the loot rule's store (no walk of its own, queued behind the walk).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "core/json/json_read.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;
using test::zone_object;

// The chosen piece, a Leather Vest +5, stands in slot 3 of the bag and in
// slot 2 of the storage, an HP Grain stack beside it.
constexpr const char* BAG = R"({"3": {"itemId": "leather_vest", "plus": 5, "count": 1},
                                 "6": {"itemId": "hp_grain", "count": 10}})";
constexpr const char* STORAGE = R"({"2": {"itemId": "leather_vest", "plus": 5, "count": 1},
                                     "4": {"itemId": "hp_grain", "count": 10}})";

struct Job {
    const char* name;
    const char* area;  // where its piece stands: "bag" or "storage"
    int slot;          // the slot it was asked for
    std::function<void(VavUvoWsClient&)> ask;
    const char* frame;     // the request that moves the item
    const char* slot_key;  // the slot it names
    const char* dropped;   // the start of the line when nothing moved
};

struct Change {
    const char* name;
    // The area during the walk ahead, `%` standing for the asked slot.
    const char* area;
    std::optional<int> sent_slot;  // none: nothing sent, one line
};

std::string with_slot(const char* text, int slot) {
    std::string s = text;
    for (std::size_t at; (at = s.find('%')) != std::string::npos;) s.replace(at, 1, std::to_string(slot));
    return s;
}

TEST(NpcJobPieces, TheItemSentIsTheOneChosenOrNothingWithALine) {
    const Job jobs[] = {
        {"deposit", "bag", 3, [](VavUvoWsClient& ws) { ws.deposit_to_storage(3, 1); }, "bank.depositItem", "bagSlot",
         "[!] Depo isteği bırakıldı: leather_vest (x1) artık Çanta içinde yok"},
        {"withdrawal by storage slot", "storage", 2, [](VavUvoWsClient& ws) { ws.withdraw_from_storage(2, 1); },
         "bank.withdrawItem", "bankSlot", "[!] Depo isteği bırakıldı: leather_vest (x1) artık Depo içinde yok"},
        {"shop sale", "bag", 3, [](VavUvoWsClient& ws) { ws.sell_at_shop_npc(3, 1); }, "shop.sell", "bagSlot",
         "[!] Satış isteği bırakıldı: leather_vest (x1) artık Çanta içinde yok"},
        {"the loot rule's store", "bag", 3,
         [](VavUvoWsClient& ws) { ws.deposit_to_storage(3, 1, std::nullopt, false, false); }, "bank.depositItem",
         "bagSlot", "[!] Depo isteği bırakıldı: leather_vest (x1) artık Çanta içinde yok"},
    };
    const Change changes[] = {
        {"the slot unchanged", R"({"%": {"itemId": "leather_vest", "plus": 5, "count": 1},
                                   "6": {"itemId": "hp_grain", "count": 10}})", 0},
        {"another item now there", R"({"%": {"itemId": "hp_grain", "count": 10}})", std::nullopt},
        {"the same id with another plus", R"({"%": {"itemId": "leather_vest", "plus": 0, "count": 1},
                                              "6": {"itemId": "hp_grain", "count": 10}})", std::nullopt},
        {"the item moved by a sort", R"({"%": {"itemId": "hp_grain", "count": 10},
                                         "7": {"itemId": "leather_vest", "plus": 5, "count": 1}})", 7},
    };
    for (const Job& job : jobs) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(job.name) + ", " + change.name);
            test::ActionHarness h;
            ASSERT_TRUE(h.ws->has_ws());
            h.fake_pauses();
            h.ws->entities.insert_or_assign(zone_object(1, "npc", "Storage-Keeper Wangu", "npc_ch_warehouse", 100, 100));
            h.ws->entities.insert_or_assign(zone_object(2, "npc", "Blacksmith Soboi", "npc_kt_smith", 100, 110));
            h.ws->inventory["bag"] = js(BAG);
            h.ws->inventory["storage"] = js(STORAGE);
            h.ws->stats.position = Vector3{300, 0, 100};
            test::NpcAnswers answers(h);
            // The walk ahead: gold to the keeper. On its way (its second check:
            // the first runs inside its start, before the job is asked) the
            // area changes, and the character arrives.
            bool changed = false;
            int checks = 0;
            h.on_pause = [&](double) {
                if (changed || ++checks < 2) return;
                changed = true;
                h.ws->inventory[job.area] = js(with_slot(change.area, job.slot).c_str());
                h.ws->stats.position = Vector3{105, 0, 100};
            };
            ASSERT_EQ(h.ws->deposit_storage_gold(10), NpcWalkStart::Queued);
            job.ask(*h.ws);
            ASSERT_TRUE(h.tasks_done());
            ASSERT_TRUE(changed);
            std::vector<const test::SentFrame*> moves;
            const std::vector<test::SentFrame> sent = h.sent();
            for (const test::SentFrame& f : sent)
                if (f.type == QLatin1String(job.frame)) moves.push_back(&f);
            const std::vector<QString> lines = h.take_logs();
            const auto dropped = std::count_if(lines.begin(), lines.end(), [&](const QString& l) {
                return l.startsWith(QString::fromUtf8(job.dropped)) && l.endsWith(QStringLiteral("hiçbir şey taşınmadı."));
            });
            const int want = change.sent_slot ? (*change.sent_slot ? *change.sent_slot : job.slot) : -1;
            if (want >= 0) {
                ASSERT_EQ(moves.size(), 1u);
                EXPECT_EQ(moves[0]->data.at(job.slot_key), want) << "the piece chosen, where it stands now";
                EXPECT_EQ(dropped, 0);
            } else {
                EXPECT_TRUE(moves.empty()) << "nothing sent for a slot that no longer holds the piece";
                EXPECT_EQ(dropped, 1) << "one line says nothing was moved";
            }
        }
    }
}

}  // namespace
}  // namespace orvex
