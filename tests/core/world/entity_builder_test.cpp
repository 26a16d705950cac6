/*
 * Feeds small JSON records to entity_from_record and compares the entity that comes back, or
 * checks that nothing comes back, then checks the label and name that classify_attacker_entity
 * derives from a finished entity. The builder takes the record, the player's own entity id and an
 * optional sink for refused values. The drop test goes through WorldFixture instead, since whether
 * a drop was reported before depends on earlier records in the same world.
 */
#include <gtest/gtest.h>

#include "core/world/entity_builder.h"
#include "world_ops_fixture.h"

namespace bj = boost::json;
using namespace orvex;

// The kind word may come from "kind", "type" or "entityType" and is folded into a few lower-case
// names, so "cos" becomes "pet" and "char" becomes "player". Rarity can change the result: a "mob"
// with "titan_x" becomes "unique", while a "Monster" with "Champion" stays "monster".
TEST(EntityBuilder, KindNormalisationAndAttributes) {
    struct Case {
        const char* rec;
        const char* type;
        const char* rarity;
        const char* model;
        // An empty optional expects the field to be unset, which is not the same as an empty
        // string: "team":null yields a set but empty team, whereas an empty "eventTeam" gives way
        // to "colour".
        std::optional<QString> code;
        std::optional<QString> char_id;
        std::optional<QString> team;
        std::optional<QString> job;
    };
    const Case cases[] = {
        {R"({"id":1,"kind":"Monster","rarity":"Champion","modelKey":"MOB_CH_TIGER"})", "monster", "champion", "mob_ch_tiger", {}, {}, {}, {}},
        {R"({"id":1,"type":"mob","rarity":"unique"})", "unique", "unique", "", {}, {}, {}, {}},
        {R"({"id":1,"type":"mob","rarity":"titan_x"})", "unique", "titan_x", "", {}, {}, {}, {}},
        {R"({"id":1,"kind":"boss"})", "unique", "", "", {}, {}, {}, {}},
        {R"({"id":1,"kind":"unique"})", "unique", "", "", {}, {}, {}, {}},
        {R"({"id":1,"entityType":"enemy","model":"mob_x"})", "monster", "", "mob_x", {}, {}, {}, {}},
        {R"({"id":1,"kind":"char","charId":77,"jobType":"Hunter","team":"RED"})", "player", "", "", {}, QString("77"), QString("red"), QString("hunter")},
        {R"({"id":1,"kind":"player","eventTeam":"","colour":"Blue","job":"thief"})", "player", "", "", {}, {}, QString("blue"), QString("thief")},
        {R"({"id":1,"kind":"player","team":null})", "player", "", "", {}, {}, QString(""), {}},
        {R"({"id":1,"kind":"npc","modelKey":"NPC_CH_WAREHOUSE"})", "npc", "", "npc_ch_warehouse", {}, {}, {}, {}},
        {R"({"id":1,"kind":"cos"})", "pet", "", "", {}, {}, {}, {}},
        {R"({"id":1,"kind":"ground_item","code":"ITEM_X"})", "drop", "", "", QString("ITEM_X"), {}, {}, {}},
        {R"({"id":1,"kind":"item_drop"})", "drop", "", "", {}, {}, {}, {}},
        // Any record carrying "itemId" counts as a drop, even a pet.
        {R"({"id":1,"kind":"pet","itemId":"ITEM_PET","code":"C"})", "drop", "", "", QString("ITEM_PET"), {}, {}, {}},
        {R"({"id":1,"kind":"npc","itemId":"","code":"C"})", "drop", "", "", QString("C"), {}, {}, {}},
        {R"({"id":1,"kind":"Portal"})", "portal", "", "", {}, {}, {}, {}},
        {R"({"id":1})", "unknown", "", "", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // The 0 stands where the player's own id goes; the rows use id 1, so none is skipped as
        // the player's own object.
        auto e = entity_from_record(bj::parse(c.rec), 0);
        ASSERT_TRUE(e) << c.rec;
        EXPECT_EQ(e->entity_type, c.type) << c.rec;
        EXPECT_EQ(e->rarity, c.rarity) << c.rec;
        EXPECT_EQ(e->model_key, c.model) << c.rec;
        EXPECT_EQ(e->code_name, c.code) << c.rec;
        // Both fields carry the same value. "itemId" goes before "code", so ITEM_PET wins over C;
        // an empty "itemId" lets C through, yet the record still counts as a drop.
        EXPECT_EQ(e->item_id, c.code) << c.rec;
        EXPECT_EQ(e->char_id, c.char_id) << c.rec;
        EXPECT_EQ(e->event_team, c.team) << c.rec;
        EXPECT_EQ(e->job_type, c.job) << c.rec;
    }
}

TEST(EntityBuilder, IdsHpAndPosition) {
    // Ids and HP may arrive as text, and a missing "y" becomes 0 as long as "x" and "z" are both
    // there.
    auto e = entity_from_record(bj::parse(R"({"entityId":"42","name":"Wolf","hp":"30","maxHp":60,"x":1.5,"z":-2})"), 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->entity_id, 42);
    EXPECT_EQ(e->name, "Wolf");
    EXPECT_EQ(e->hp, 30);
    EXPECT_EQ(e->max_hp, 60);
    EXPECT_EQ(e->position, (Vector3{1.5, 0.0, -2.0}));
    EXPECT_TRUE(e->is_alive);
    EXPECT_FALSE(e->motion);

    e = entity_from_record(bj::parse(R"({"id":7,"charName":"Ali","pos":{"x":3,"y":4,"z":5}})"), 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "Ali");
    // -1 means HP was not reported, which must stay distinct from a reported 0.
    EXPECT_EQ(e->hp, -1);
    EXPECT_EQ(e->max_hp, -1);
    EXPECT_EQ(e->position, (Vector3{3, 4, 5}));

    // "x" without "z" places nothing; a non-finite coordinate is refused.
    e = entity_from_record(bj::parse(R"({"id":7,"x":3})"), 0);
    EXPECT_EQ(e->position, Vector3{});
    QStringList faults;
    const FaultSink sink = [&](const QString& k, const SourceText&) { faults << k; };
    // Refused values do not sink the record here: the entity comes back with its defaults, and the
    // sink hears of the faults in reading order, HP before position.
    e = entity_from_record(bj::parse(R"({"id":7,"x":"nan","z":1,"hp":"lots"})"), 0, sink);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->position, Vector3{});
    EXPECT_EQ(e->hp, -1);
    EXPECT_EQ(faults, (QStringList{"entity.hp", "entity.position"}));

    // Records that are skipped.
    EXPECT_FALSE(entity_from_record(bj::parse(R"({"id":9})"), 9));     // the player's own object
    EXPECT_FALSE(entity_from_record(bj::parse(R"({"name":"x"})"), 0));  // no id
    EXPECT_FALSE(entity_from_record(bj::parse(R"({"id":"abc"})"), 0));
    EXPECT_FALSE(entity_from_record(bj::parse(R"([1,2])"), 0));
    // A null "id" does not end the search; "entityId" still supplies 5.
    EXPECT_TRUE(entity_from_record(bj::parse(R"({"id":null,"entityId":5})"), 0));
}

// The checks have an order. A player stays "Oyuncu" even with a unique rarity, a unique is
// recognised by type, rarity or name, and giant goes before champion, so "champion_giant" gives
// "Dev".
TEST(EntityBuilder, AttackerClassification) {
    struct Case { const char* type; const char* rarity; const char* name; const char* label; };
    const Case cases[] = {
        {"player", "unique", "Ali", "Oyuncu"},
        {"monster", "unique_boss", "Tiger Girl", "Unique"},
        {"monster", "boss", "X", "Unique"},
        {"monster", "", "Unique Guard", "Unique"},
        {"unique", "", "Titan", "Unique"},  // a titan without a rarity word
        {"monster", "champion_giant", "X", "Dev"},
        {"monster", "champion", "X", "Şampiyon"},
        {"monster", "elite", "X", "Elit"},
        {"monster", "", "X", "Canavar"},
        {"npc", "", "X", "Diğer"},
    };
    for (const auto& c : cases) {
        Entity e;
        e.entity_id = 5;
        e.entity_type = c.type;
        e.rarity = c.rarity;
        e.name = QString::fromUtf8(c.name);
        EXPECT_EQ(classify_attacker_entity(e).type, QString::fromUtf8(c.label)) << c.type << "/" << c.rarity;
    }
    Entity blank;
    blank.entity_id = 31;
    blank.name = "  ";
    // A name made of blanks counts as no name and is replaced by the id.
    EXPECT_EQ(classify_attacker_entity(blank), (AttackerClass{"ID:31", "Diğer", 0}));
    blank.name = "  Wolf ";
    EXPECT_EQ(classify_attacker_entity(blank).name, "Wolf");
}

TEST(EntityBuilder, DropsAreReportedOncePerZone) {
    test::WorldFixture w;
    w.add(R"({"id":1,"kind":"drop","itemId":"A"})");
    // Same id again: the entity is added a second time, but the drop hook stays silent. The
    // monster below does not reach that hook at all.
    w.add(R"({"id":1,"kind":"drop","itemId":"A"})");
    w.add(R"({"id":2,"kind":"monster"})");
    EXPECT_EQ(w.drops_seen, (std::vector<qint64>{1}));
}
