// The bag's pack ("inv.autostack") over the socket in the demo data: only
// what the reference data makes stackable merges, never a piece of
// equipment and never two records that differ (plus, blue options,
// durability, serial); every piece keeps its plus through the pack, a zone
// entry and a login, however often the pack runs.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

#include "tests/tools/vavuvo_sim/sim_raw_player.h"
#include "tools/datagen/datagen.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

struct Case {
    const char* name;
    std::vector<const char*> records;  // bag records, from the first free slot on
    QStringList want;                  // "id +plus xcount" of that id after the pack, sorted
};

// Each case has ids of its own (and none of Ayla's demo bag), so all share
// one bag.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"equipment of one id with another plus",
         {R"({"itemId": "armor_chest_01", "count": 1})", R"({"itemId": "armor_chest_01", "plus": 5})"},
         {"armor_chest_01 +0 x1", "armor_chest_01 +5 x1"}},
        {"equipment alike in every value",
         {R"({"itemId": "ring_02", "count": 1})", R"({"itemId": "ring_02", "count": 1})"},
         {"ring_02 +0 x1", "ring_02 +0 x1"}},
        {"equipment with other blue options",
         {R"({"itemId": "shield_01", "blues": [{"id": 3, "value": 4}]})", R"({"itemId": "shield_01"})"},
         {"shield_01 +0 x1", "shield_01 +0 x1"}},
        {"equipment of another durability",
         {R"({"itemId": "blade_seal_08", "plus": 2, "durability": 80})",
          R"({"itemId": "blade_seal_08", "plus": 2, "durability": 101})"},
         {"blade_seal_08 +2 x1", "blade_seal_08 +2 x1"}},
        {"stackables of one kind merge",
         {R"({"itemId": "mp_potion_05", "count": 4})", R"({"itemId": "lucky_powder_d1", "count": 3})",
          R"({"itemId": "mp_potion_05", "qty": 6})", R"({"itemId": "lucky_powder_d1", "count": 5})",
          R"({"itemId": "arena_coin", "count": 10})", R"({"itemId": "arena_coin", "count": 15})"},
         {"arena_coin +0 x25", "lucky_powder_d1 +0 x8", "mp_potion_05 +0 x30"}},
        {"stackables with their own serials",
         {R"({"itemId": "elixir_weapon_01", "serial": "E1", "count": 2})",
          R"({"itemId": "elixir_weapon_01", "serial": "E2", "count": 3})"},
         {"elixir_weapon_01 +0 x2", "elixir_weapon_01 +0 x3"}},
        {"an item of no stack size and no consumable kind",
         {R"({"itemId": "rune_01", "count": 1})", R"({"itemId": "rune_01", "count": 1})"},
         {"rune_01 +0 x1", "rune_01 +0 x1"}},
    };
    return all;
}

class SimPack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tree.isValid());
        datagen::write_asset_tree(tree.path());
        SimConfig config;
        config.assets = tree.path();
        SimWorld w = SimWorld::demo();
        w.buffs.autostack = true;
        w.bag_capacity = 96;
        int slot = 10;  // Ayla's demo bag holds 0-3: a gap before these
        for (const Case& c : cases())
            for (const char* r : c.records) {
                bj::object rec = bj::parse(r).as_object();
                rec["slot"] = slot++;
                w.extra_bag.push_back(std::move(rec));
            }
        sim = std::make_unique<GameSimulator>(config, std::move(w));
        ASSERT_TRUE(sim->listen());
    }
    // The bag's records of `c`'s ids as the last update tells them.
    static QStringList pieces(const bj::object& update, const Case& c) {
        QStringList ids;
        for (const char* r : c.records) ids << qtext_of(json::get(bj::parse(r), "itemId"));
        QStringList out;
        const bj::object* bag = json::as_object(json::get(update, "bag"));
        if (!bag) return {QStringLiteral("no bag")};
        for (const auto& kv : *bag) {
            const bj::object* rec = kv.value().if_object();
            if (!rec) continue;
            const QString id = qtext_of(json::get(*rec, "itemId"));
            if (!ids.contains(id)) continue;
            out << QStringLiteral("%1 +%2 x%3")
                       .arg(id)
                       .arg(json::to_int(json::get(*rec, "plus"), 0))
                       .arg(SimPlayerRules::count_of(kv.value()));
        }
        out.sort();
        return out;
    }
    void expect_packed(RawPlayer& p, const char* when) {
        SCOPED_TRACE(when);
        const bj::object* up = p.ask("inv.autostack", bj::object{}, "inv.update");
        ASSERT_NE(up, nullptr);
        for (const Case& c : cases()) EXPECT_EQ(pieces(*up, c), c.want) << c.name;
    }

    QTemporaryDir tree;
    std::unique_ptr<GameSimulator> sim;
};

TEST_F(SimPack, OnlyStackablesMergeAndEveryPieceKeepsItsPlusThroughAZoneEntryAndALogin) {
    {
        RawPlayer p(*sim);
        ASSERT_TRUE(p.enter());
        expect_packed(p, "the first entry");
        expect_packed(p, "a second pack");
        // A zone entry (a teleport to Hotan) and its pack.
        const std::size_t from = p.frames.size();
        p.send("taction.teleport", bj::object{{"presetId", "hotan"}});
        ASSERT_TRUE(test::wait_until([&] { return p.after(from, "zone.init") != nullptr; }, 5000));
        expect_packed(p, "a zone entry");
        p.socket().close();
        ASSERT_TRUE(test::wait_until([&] { return sim->open_connections() == 0; }, 5000));
    }
    // A login: the bag the simulator kept comes back, each record with a
    // count, and packs the same.
    RawPlayer again(*sim);
    ASSERT_TRUE(again.enter());
    expect_packed(again, "a login");
}

}  // namespace
}  // namespace orvex::sim
