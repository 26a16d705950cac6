/*
 * Tests two ways of finding a town's shop keepers: among the live objects the server sends, and
 * from the labels of a world map file. The look-up tests turn records into entities, put them into
 * h.ws->entities and ask _find_live_npc_entity by id and role; others check the tables and the
 * zone-to-city rule. The label tests write the map into a temporary user directory and ask for
 * coordinates. A live look-up has to follow changes to an object, while the map is read once per
 * client, so the map is written before the harness is made.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <tuple>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/entity_builder.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

using test::js;

// ---- Live town NPCs ------------------------------------------------------------------

struct LookupCase {
    const char* what;
    std::vector<const char*> records;  // entity records as the server sends them, in arrival order
    // Either npc_id or role may be empty; the look-up then goes by the other one alone.
    const char* npc_id;
    const char* role;
    qint64 expected;  // 0: none
};

// Fixes which object wins when several fit. Between a code and an alias the object that arrived
// first is taken, but a loose match on the id beats a role word met earlier: for
// npc_merchant_wang, object 1 "Herbalist Bao" fits only the role, so object 2 with its model key
// is returned.
TEST(TownNpcLookup, RulesKindsAndOrder) {
    // Exclusions come before the matching rules: "Town Guide" carrying the smith's own code still
    // gives 0, and so does a monster with that code. A drop is a special case, as its name can
    // match an alias while role words do not apply to it.
    const LookupCase cases[] = {
        {"exact code before an alias, the earlier object winning",
         {R"({"id": 1, "kind": "npc", "name": "X", "code": "npc_ch_smith"})",
          R"({"id": 2, "kind": "npc", "name": "Blacksmith Chulsan"})"},
         "npc_ch_smith", "smith", 1},
        {"an alias in the name, met first",
         {R"({"id": 2, "kind": "npc", "name": "Blacksmith Chulsan"})",
          R"({"id": 1, "kind": "npc", "name": "X", "code": "npc_ch_smith"})"},
         "npc_ch_smith", "smith", 2},
        {"a guide is never one, even by its code",
         {R"({"id": 1, "kind": "npc", "name": "Town Guide", "code": "npc_ch_smith"})"}, "npc_ch_smith", "smith", 0},
        {"nor a magic pop", {R"({"id": 1, "kind": "npc", "name": "Magic Pop Chulsan"})"}, "npc_ch_smith", "smith", 0},
        {"role words with no id",
         {R"({"id": 1, "kind": "npc", "name": "Grocer"})", R"({"id": 2, "kind": "npc", "name": "Old Herbalist"})"},
         "", "potion", 2},
        {"a role named in capitals has no words",
         {R"({"id": 2, "kind": "npc", "name": "Old Herbalist"})"}, "", "Potion", 0},
        {"an id without aliases by its model key",
         {R"({"id": 1, "kind": "npc", "name": "Y", "modelKey": "mdl_npc_zz_thing"})"}, "npc_zz_thing", "", 1},
        {"an id without aliases inside a name",
         {R"({"id": 1, "kind": "npc", "name": "the npc_zz_thing stand"})"}, "npc_zz_thing", "", 1},
        {"a loose match beats an earlier role match",
         {R"({"id": 1, "kind": "npc", "name": "Herbalist Bao"})",
          R"({"id": 2, "kind": "npc", "name": "Z", "modelKey": "chinashop_potion_npc_ch_potion"})"},
         "npc_merchant_wang", "potion", 2},
        {"letters of any case",
         {R"({"id": 1, "kind": "npc", "name": "BLACKSMITH CHULSAN"})"}, "NPC_CH_SMITH", "smith", 1},
        {"a dotted capital I lower-cases to i and a dot: no guide",
         {R"({"id": 1, "kind": "npc", "name": "Town Guİde", "code": "npc_ch_smith"})"}, "npc_ch_smith", "smith", 1},
        // Objects of a known kind other than NPC never stand for one.
        {"a player named like a merchant",
         {R"({"id": 1, "kind": "player", "name": "Herbalist Yangyun"})",
          R"({"id": 2, "kind": "npc", "name": "Herbalist Bao"})"},
         "npc_merchant_wang", "potion", 2},
        {"a monster with the smith's code",
         {R"({"id": 1, "kind": "monster", "name": "Chulsan", "code": "npc_ch_smith"})"}, "npc_ch_smith", "smith", 0},
        {"a unique", {R"({"id": 1, "kind": "unique", "name": "Blacksmith Chulsan"})"}, "npc_ch_smith", "smith", 0},
        {"a horse pet for the stable keeper",
         {R"({"id": 1, "kind": "pet", "name": "Brown Horse"})"}, "npc_ch_horse", "stable", 0},
        {"a potion on the ground sells nothing",
         {R"({"id": 1, "name": "HP Potion", "itemId": "hp_potion_05"})"}, "", "potion", 0},
        {"a drop still answers to the exact rules",
         {R"({"id": 1, "kind": "drop", "name": "Chulsan's hammer"})"}, "npc_ch_smith", "smith", 1},
        {"no kind, and a kind the model does not name, stay candidates",
         {R"({"id": 1, "name": "Stable-Keeper Machun"})", R"({"id": 2, "kind": "statue", "name": "Stable"})"},
         "npc_ch_horse", "stable", 1},
        {"a kind the model does not name, by role",
         {R"({"id": 2, "kind": "statue", "name": "Stable"})"}, "", "stable", 2},
    };
    for (const auto& c : cases) {
        // A new harness for each case keeps objects and remembered look-ups of one case out of the
        // next.
        test::ActionHarness h(false);
        for (const char* r : c.records) {
            auto e = entity_from_record(js(r), 0);
            ASSERT_TRUE(e) << c.what;
            // Insertion order stands for arrival order. The first two cases hold the same two
            // objects in opposite order and expect 1 and then 2.
            h.ws->entities.insert_or_assign(*e);
        }
        const auto found = h.ws->_find_live_npc_entity(QString::fromUtf8(c.npc_id), QString::fromUtf8(c.role));
        // A miss is checked on the optional itself, so a found object whose id happened to be 0
        // would still fail the case.
        if (c.expected == 0)
            EXPECT_FALSE(found.has_value()) << c.what;
        else
            EXPECT_EQ(found ? found->entity_id : 0, c.expected) << c.what;
    }
}

// The look-up may remember its answer, but the entities are edited here through find(), with no
// call that tells the client. It has to notice a changed name or kind by itself.
TEST(TownNpcLookup, RemembersOnlyUntilTheTextsChange) {
    test::ActionHarness h(false);
    auto& ents = h.ws->entities;
    ents.insert_or_assign(*entity_from_record(js(R"({"id": 1, "kind": "npc", "name": "Old Man"})"), 0));
    const auto smith = [&] { return h.ws->_find_live_npc_entity(QStringLiteral("npc_ch_smith"), QStringLiteral("smith")); };
    EXPECT_FALSE(smith());
    ents.find(1)->name = QStringLiteral("Blacksmith Chulsan");  // a new text
    ASSERT_TRUE(smith());
    // The alias "Chulsan" is gone after this, and "Blacksmith" still fits the role, so the same
    // object is found for another reason.
    ents.find(1)->name.replace(QStringLiteral("Chulsan"), QStringLiteral("Jin"));  // changed in place
    EXPECT_EQ(smith()->name, QStringLiteral("Blacksmith Jin"));  // by its role word now
    // "Blacksmith" and "Goldworker" both have 10 letters, so the name keeps its length. Comparing
    // lengths alone would miss this change and return the old answer.
    ents.find(1)->name.replace(0, 10, QStringLiteral("Goldworker"));
    EXPECT_FALSE(smith());
    ents.find(1)->name = QStringLiteral("Blacksmith Chulsan");
    // Now the name fits and just the kind rules the object out, so the kind must count as part of
    // what is remembered.
    ents.find(1)->entity_type = QStringLiteral("player");
    EXPECT_FALSE(smith());
    // Object 1 has to be an NPC again, since the look-ups below expect it as the smith.
    ents.find(1)->entity_type = QStringLiteral("npc");
    // More look-ups in turn than are remembered: each still right.
    ents.insert_or_assign(*entity_from_record(js(R"({"id": 2, "kind": "npc", "name": "Herbalist Bori"})"), 0));
    // Three rounds over six different queries: later rounds ask again for answers that may have
    // been pushed out meanwhile. Misses (0) are repeated as well, because a remembered miss must
    // not turn into a hit.
    for (int round = 0; round < 3; ++round)
        for (const auto& [id, role, want] : {std::tuple{"npc_ch_smith", "smith", 1}, std::tuple{"npc_wc_potion", "potion", 2},
                                             std::tuple{"npc_kt_horse", "stable", 0}, std::tuple{"npc_eu_smith", "smith", 1},
                                             std::tuple{"", "potion", 2}, std::tuple{"npc_wc_horse", "", 0}}) {
            const auto e = h.ws->_find_live_npc_entity(QString::fromLatin1(id), QString::fromLatin1(role));
            EXPECT_EQ(e ? e->entity_id : 0, want) << id << " " << role;
        }
    // Objects that went are forgotten; those that came are judged.
    for (qint64 i = 0; i < 200; ++i) {
        // The first pass erases 99, which was not inserted; later passes erase the passer-by of
        // the pass before. One passer-by at a time thus stands beside objects 1 and 2.
        ents.erase(100 + i - 1);
        auto e = entity_from_record(js(R"({"id": 0, "kind": "npc", "name": "Passer-by"})"), 0);
        // The id is set before the insertion because the table takes its key from the entity;
        // otherwise all 200 would share the id 0.
        e->entity_id = 100 + i;
        ents.insert_or_assign(*e);
        EXPECT_EQ(smith()->entity_id, 1);
    }
}

TEST(TownNpcLookup, TablesOfTheClient) {
    // Every NPC of the city table has its alias row, and the rows name the
    // roles the role words know.
    int ids = 0;
    for (const auto& city : VavUvoWsClient::CITY_SHOP_NPCS)
        for (const auto& [role, id] : city.roles) {
            // Counts entries, not distinct ids: an id listed by two cities would count twice and
            // upset the comparison below.
            ++ids;
            EXPECT_NE(VavUvoWsClient::npc_aliases_of(id), nullptr) << std::string(id);
            bool known = false;
            for (const auto& row : VavUvoWsClient::NPC_ROLE_KEYWORDS) known = known || row.role == role;
            EXPECT_TRUE(known) << std::string(role);
        }
    // The loop proves that each listed id has an alias row; equal numbers also catch an alias row
    // that no city uses.
    EXPECT_EQ(ids, int(VavUvoWsClient::NPC_MATCH_ALIASES.size()));
    EXPECT_EQ(VavUvoWsClient::npc_aliases_of("npc_zz"), nullptr);
}

TEST(TownNpcLookup, CityOfTheZone) {
    test::ActionHarness h(false);
    struct Case {
        const char* zone;
        const char* city;
    };
    // Case does not matter and the name may sit anywhere in the zone: "west_china_jangan" gives ch
    // because of "jangan". A zone with no known word falls back to wc.
    for (const auto& c : {Case{"jangan", "ch"}, Case{"JANGAN_Province", "ch"}, Case{"west_china_jangan", "ch"},
                          Case{"takla_desert", "kt"}, Case{"karakoram", "kt"}, Case{"central_asia", "ca"},
                          Case{"somewhere", "wc"}}) {
        h.ws->zone_id = QString::fromUtf8(c.zone);
        EXPECT_EQ(h.ws->_detect_city_prefix(), QString::fromUtf8(c.city)) << c.zone;
    }
}

// ---- Shop labels of the world map ------------------------------------------------------

class TownLabels : public ::testing::Test {
protected:
    // The override must be set before the reload, or the assets would be loaded from the former
    // directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_user_dir_override(dir.path());
        reload_assets();
    }
    // Runs while dir still exists. Without the reset and the second reload, later tests would go
    // on using this test's directory.
    void TearDown() override {
        set_user_dir_override({});
        reload_assets();
    }
    void write_map(const QByteArray& text) {
        const QString path = dir.filePath(QStringLiteral("data/vavuvo_extracted/assets/data/orig_map.json"));
        // The folders are missing in a new temporary directory, and again after a test has removed
        // "data".
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::write_all(path, text);
    }
    std::optional<std::pair<double, double>> coords(test::ActionHarness& h, const char* city, const char* role) {
        return h.ws->_get_known_town_npc_coords(QString::fromLatin1(city), QString::fromLatin1(role));
    }
    QTemporaryDir dir;
};

TEST_F(TownLabels, ReadOnceAndLookedUpByCityAndRole) {
    write_map(R"({"towns": {
        "t1": {"name": " Hotan ", "labels": [
            {"name": "Drug Store", "x": 108.5, "z": "158.5"},
            {"name": "stable", "x": 1, "z": 2},
            {"name": "stable", "x": 188, "z": 12.5},
            {"name": "blacksmith", "x": "abc", "z": 3},
            {"name": "Warehouse", "x": 5, "z": 6}]},
        "t2": "not a town",
        "t3": {"name": "jangan", "labels": [{"name": "drug store", "x": 9668}, {"name": "blacksmith", "x": 9638, "z": null},
                                            {"name": "stable", "x": 9690, "z": 1650}]},
        "t4": {"name": "", "labels": [{"name": "drug store", "x": 1, "z": 1}]},
        "t5": {"name": "samarkand", "labels": "none"}}})");
    // Made after the file is written, so it makes no difference whether the client reads at
    // construction or at the first look-up.
    test::ActionHarness h(false);
    using P = std::pair<double, double>;
    // The town " Hotan " is found as KT and "Drug Store" as potion, so blanks and case are ignored
    // on the way.
    EXPECT_EQ(coords(h, "KT", "potion"), P(108.5, 158.5));  // numeric text is read
    EXPECT_EQ(coords(h, "kt", "stable"), P(188.0, 12.5));   // the later label of a name wins
    // A label whose coordinate is no number is left out alone: the town's
    // and the later towns' other labels stay.
    EXPECT_EQ(coords(h, "kt", "smith"), std::nullopt);
    EXPECT_EQ(coords(h, "ch", "stable"), P(9690.0, 1650.0));
    EXPECT_EQ(coords(h, "ch", "potion"), std::nullopt);  // no "z"
    EXPECT_EQ(coords(h, "ch", "smith"), std::nullopt);   // "z" null
    EXPECT_EQ(coords(h, "ca", "potion"), std::nullopt);
    // An unknown city finds nothing, not even town t4 with its empty name, whose label would give
    // 1, 1.
    EXPECT_EQ(coords(h, "xx", "potion"), std::nullopt);
    EXPECT_EQ(coords(h, "kt", "armor"), std::nullopt);
    // Read once: a changed file is not read again by this client.
    write_map(R"({"towns": {"t": {"name": "hotan", "labels": [{"name": "blacksmith", "x": 7, "z": 8}]}}})");
    // The new file does hold a blacksmith for hotan, so a second read would show up here as 7, 8.
    EXPECT_EQ(coords(h, "kt", "smith"), std::nullopt);
    // Labels and towns that were left out cause no log line.
    EXPECT_TRUE(h.take_logs().empty());
    // What was read belongs to one client: a second one reads the new file.
    test::ActionHarness fresh(false);
    EXPECT_EQ(coords(fresh, "kt", "smith"), P(7.0, 8.0));
}

TEST_F(TownLabels, MissingDamagedAndOddFiles) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        bool line;
    };
    // Just the text that does not parse gives a log line; valid JSON of another shape is passed
    // over in silence.
    for (const auto& c : {Case{"no file", nullptr, false}, Case{"not JSON", "{\"towns\": {", true},
                          Case{"a list", "[1, 2]", false}, Case{"towns as a list", R"({"towns": [1]})", false}}) {
        // Each pass ends by writing a good map, which must be gone before the next one starts.
        QDir(dir.filePath(QStringLiteral("data"))).removeRecursively();
        if (c.text) write_map(c.text);
        test::ActionHarness h(false);
        EXPECT_EQ(coords(h, "kt", "potion"), std::nullopt) << c.what;
        EXPECT_EQ(coords(h, "ch", "smith"), std::nullopt) << c.what;
        const auto logs = h.take_logs();
        if (c.line) {
            // Two look-ups but one line: a failed read is not tried again. The size is asserted
            // first because logs[0] is read next.
            ASSERT_EQ(logs.size(), 1u) << c.what;
            EXPECT_TRUE(logs[0].startsWith(QStringLiteral("[!] Harita etiketleri okunamadı (orig_map.json): ")))
                << logs[0].toStdString();
        } else {
            EXPECT_TRUE(logs.empty()) << c.what;
        }
        // Nothing is read again, so a file that appears later changes nothing.
        write_map(R"({"towns": {"t": {"name": "hotan", "labels": [{"name": "drug store", "x": 1, "z": 2}]}}})");
        EXPECT_EQ(coords(h, "kt", "potion"), std::nullopt) << c.what;
    }
}

}  // namespace
}  // namespace orvex
