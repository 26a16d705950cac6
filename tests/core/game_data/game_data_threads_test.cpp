// Eight threads read the loaded store at once and see what one thread sees.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

#include "core/json/json_writer.h"
#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// One pass over the look-ups every thread may call, folded into a text.
std::string read_everything(const GameDataManager& gd) {
    std::string out;
    // The second key is the first with capitals and outer spaces, so two spellings of one name are
    // read in the same pass. "nothing" stands for a key the store may not hold.
    for (const char* key : {"hp_potion_05", " HP_POTION_05 ", "gift_hp_potion_05", "event_sword01", "zuv_item_ring_01",
                            "cos_cure_all_02", "speed_105", "attrstone_str_5", "stone_str_05", "nothing"}) {
        const auto def = gd.get_item(key);
        // A look-up without a result still adds "-", so an item that one thread finds and another
        // misses changes the text.
        out += def ? json::dump_compact(*def) : "-";
        out += gd.get_item_display_name(key);
    }
    for (const char* id : {"sword_slash", "bow_arrow_rain", "cold_frost_nova", "FIRE_BLAST", "warrior_smash"}) {
        out += std::to_string(gd.get_skill_range(id, "spear"));
        const auto [c, a] = gd.get_skill_timing_ms(id);
        out += std::to_string(c) + "/" + std::to_string(a);
        // A null skill adds no record here, but its range and timing are already in the text.
        if (const bj::object* s = gd.get_skill(id)) out += json::dump_compact(*s);
    }
    out += std::to_string(gd.get_weapon_range(" BOW "));
    out += json::dump_compact(gd.get_macro_skill_meta("sword_slash", 2));
    out += gd.get_char_portrait_icon({.style = "eu_fighter"});
    out += gd.get_char_portrait_key({.ref_obj_id = 14875});
    const bj::value item = bj::object{{"itemId", "sword01"}, {"variance", 1252655615}, {"optLevel", 3},
                                      {"blues", bj::array{bj::object{{"id", 1}, {"value", 5}}}}};
    // The pairs are joined in the order they come, so the comparison also needs that order to be
    // the same on each call.
    for (const auto& [k, v] : gd.compute_item_stats(item)) out += k + "=" + std::to_string(v);
    for (const auto& l : gd.get_item_blue_lines(item)) out += l;
    out += std::to_string(gd.search_items("potion").size());
    out += std::to_string(gd.get_skills_by_mastery("sword").size());
    // Only the width and height enter the text; the pixels are not compared.
    const QImage icon = gd.get_item_icon_image("sword01", 32);
    out += std::to_string(icon.width()) + "x" + std::to_string(icon.height());
    return out;
}

}  // namespace

TEST(GameDataThreads, EightReadersAgreeWithOne) {
    GameDataTree tree;
    auto gd = tree.load(AssetMode::Packed);
    // Made by one reader before any thread starts, this is the text that the later passes are
    // measured against.
    const std::string expected = read_everything(*gd);
    // A null QImage would add "0x0", and eight threads could agree on that too. This check stops
    // the test unless the icon really came out at 32 by 32.
    ASSERT_NE(expected.find("32x32"), std::string::npos);

    // The threads only count differences, and the main thread judges the total after the joins.
    // With 8 threads of 20 passes the count can reach 160, and the increments overlap, hence the
    // atomic.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                if (read_everything(*gd) != expected) ++mismatches;
        });
    // The lambdas hold gd, expected and mismatches by reference, so each thread must end before
    // these locals go. Destroying a thread that is still joinable would also end the program.
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}
