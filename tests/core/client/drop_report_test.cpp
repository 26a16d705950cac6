/*
 * Checks how a ground object and its JSON definition become a report of name, type, rarity and
 * status, and when no report is made. Two table tests call drop_report directly, comparing the
 * Turkish texts and then the English rendering, and a third covers gold. The last test goes
 * through the client instead: state.delta messages enter by DispatchFixture and the reports come
 * out at on_drop_event. That test also installs an item definition source, which has to be cleared
 * again before it ends.
 */
#include "core/client/drop_report.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "core/client/item_definitions.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

namespace bj = boost::json;

// A null item_id leaves the entity's own field untouched, which is a different case from an empty
// id. An empty name lets the definition's name show through in the report.
Entity ground_item(const char* item_id, const char* name = "") {
    Entity e;
    e.entity_id = 7;
    e.entity_type = QStringLiteral("drop");
    e.name = QString::fromUtf8(name);
    if (item_id) e.item_id = QString::fromUtf8(item_id);
    return e;
}

// One row of the table: the object's id and name, its definition, and the three texts expected in
// Turkish. The status has no column because it is the same for every row.
struct ReportCase {
    const char* what;
    const char* item_id;
    const char* name;
    // Must be a JSON object, since the test calls as_object() on it, which throws for any other
    // kind.
    const char* definition;  // JSON text
    const char* want_name;
    const char* want_type;
    const char* want_rarity;
};

// The rows fix an order of precedence. The object's name beats the definition's, and a seal beats
// alchemy: "alch_x_sos" is a Seal of Star, not "Simya". A degree shows only beside a type, so
// "Silah" with 8 gives "Silah (8 DG)", while a degree of "5" without a type gives plain "Eşya". An
// id ending in "_sosun" reads as Sun, although it also contains "_sos".
TEST(DropReport, BuildsTheFourTextsFromTheObjectAndItsDefinition) {
    const ReportCase cases[] = {
        {"object's name first", "blade_01", "Kılıç", R"({"name":"Blade","type":"Silah","degree":8})", "Kılıç",
         "Silah (8 DG)", "Normal"},
        {"definition's name", "blade_01", "", R"({"name":"Blade","type":"Silah"})", "Blade", "Silah", "Normal"},
        {"no name, no type", "x_01", "", R"({})", "", "Eşya", "Normal"},
        {"degree without type", "x_01", "", R"({"degree":"5"})", "", "Eşya", "Normal"},
        {"empty degree ignored", "x_01", "", R"({"type":"Zırh","degree":""})", "", "Zırh", "Normal"},
        {"seal word star", "blade_08", "", R"({"seal":"Star","type":"Silah","degree":8})", "", "Silah (8 DG)",
         "Seal of Star (SOS)"},
        {"seal word moon", "x", "", R"({"seal":"moon"})", "", "Eşya", "Seal of Moon (SOM)"},
        {"seal word sun", "x", "", R"({"seal":" SUN "})", "", "Eşya", "Seal of Sun (SUN)"},
        {"seal named by definition", "x", "", R"({"name":"Seal of Moon Spear"})", "Seal of Moon Spear", "Eşya",
         "Seal of Moon (SOM)"},
        {"id ending _sos", "spear_10_sos", "", R"({})", "", "Eşya", "Seal of Star (SOS)"},
        {"id ending _som", "SPEAR_10_SOM", "", R"({})", "", "Eşya", "Seal of Moon (SOM)"},
        {"id ending _sun", "spear_10_sun", "", R"({})", "", "Eşya", "Seal of Sun (SUN)"},
        {"id ending _sosun", "spear_10_sosun", "", R"({})", "", "Eşya", "Seal of Sun (SUN)"},
        // The grade words are the same seals, as the bag and the pick-up filter read them.
        {"bronze is the Star", "spear_x", "", R"({"seal":"bronze"})", "", "Eşya", "Seal of Star (SOS)"},
        {"gold is the Sun", "spear_x", "", R"({"seal":"gold"})", "", "Eşya", "Seal of Sun (SUN)"},
        {"an id ending in a seal", "glavie_10_sun", "", R"({"name":"Glaive of the Sun","type":"weapon"})",
         "Glaive of the Sun", "Silah", "Seal of Sun (SUN)"},
        {"the object's name when the definition has none", "x", "Seal of Star Bow", R"({})", "Seal of Star Bow", "Eşya",
         "Seal of Star (SOS)"},
        {"a grade word sealed in the name", "x", "", R"({"name":"Silver Sealed Spear"})", "Silver Sealed Spear", "Eşya",
         "Seal of Moon (SOM)"},
        {"alchemy id any case", "ALCH_elixir_01", "", R"({})", "", "Eşya", "Simya"},
        {"alchemy type", "stone_01", "", R"({"type":"AlchemyStone"})", "", "AlchemyStone", "Simya"},
        {"seal beats alchemy", "alch_x_sos", "", R"({})", "", "Eşya", "Seal of Star (SOS)"},
        {"no item id", nullptr, "Rock", R"({})", "Rock", "Eşya", "Normal"},
        {"definition of the wrong kinds", "x", "", R"({"name":5,"type":[],"seal":{}})", "5", "Eşya", "Normal"},
        {"a type code we know", "ch_armor_01", "", R"({"type":"armor","degree":1})", "", "Zırh (1 DG)", "Normal"},
        {"a known code in any case", "x", "", R"({"type":" Weapon "})", "", "Silah", "Normal"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The parsed definition lives only until the end of this statement while r is read below,
        // so the report has to hold its own texts.
        const auto r = drop_report(ground_item(c.item_id, c.name), bj::parse(c.definition).as_object());
        // ASSERT leaves the whole test and not just this row, because the lines below dereference
        // the optional.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->name, QString::fromUtf8(c.want_name));
        EXPECT_EQ(r->item_type.turkish(), QString::fromUtf8(c.want_type));
        EXPECT_EQ(r->rarity.turkish(), QString::fromUtf8(c.want_rarity));
        EXPECT_EQ(r->status.turkish(), QStringLiteral("Yere Düştü"));
    }
}

// Our words follow the reader's language; the data's type word, the seal
// tier's name and the figures show as given, even when they read like ours.
TEST(DropReport, RendersInTheReadersLanguage) {
    struct Case {
        const char* item_id;
        const char* definition;
        const char* type_en;
        const char* rarity_en;
    };
    // A missing type is our word and is translated, "Eşya" to "Item", but a type given as "Eşya"
    // stays as it is. The row with "{2}" and "{1}" keeps data from acting as a placeholder: the
    // type and degree must come out as "{2} ({1} DG)", which would fail if text already filled in
    // were scanned for placeholders again.
    const Case cases[] = {
        {"x_01", R"({})", "Item", "Regular"},
        {"blade_01", R"({"type":"Silah","degree":8})", "Silah (8 DG)", "Regular"},
        {"x_01", R"({"type":"Eşya"})", "Eşya", "Regular"},
        {"x_01", R"({"type":"{2}","degree":"{1}"})", "{2} ({1} DG)", "Regular"},
        {"ch_armor_01", R"({"type":"armor","degree":1})", "Armor (1 DG)", "Regular"},
        {"x_01", R"({"type":"petScroll"})", "Pet Item", "Regular"},
        {"x_01", R"({"type":"odd_kind","degree":3})", "odd_kind (3 DG)", "Regular"},
        {"alch_elixir_01", R"({})", "Item", "Alchemy"},
        {"spear_10_sos", R"({})", "Item", "Seal of Star (SOS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        const auto r = drop_report(ground_item(c.item_id), bj::parse(c.definition).as_object());
        ASSERT_TRUE(r.has_value());
        // The report carries no fixed language: the kind of text read with turkish() in the test
        // above is rendered here as English, so the choice is made when it is shown.
        EXPECT_EQ(render(r->item_type, QStringLiteral("en")), QString::fromUtf8(c.type_en));
        EXPECT_EQ(render(r->rarity, QStringLiteral("en")), QString::fromUtf8(c.rarity_en));
        EXPECT_EQ(render(r->status, QStringLiteral("en")), QStringLiteral("Dropped on the Ground"));
    }
}

// Gold is known by its whole id in any letter case, or by its name when the object has no id.
// Matching only a part of the id would also swallow items such as "gold_ring_01".
TEST(DropReport, GoldOnTheGroundIsNotReported) {
    EXPECT_FALSE(drop_report(ground_item("gold"), {}).has_value());
    EXPECT_FALSE(drop_report(ground_item("GOLD", "Gold"), {}).has_value());
    EXPECT_FALSE(drop_report(ground_item(nullptr, "Gold"), {}).has_value());
    // An item with "gold" in its id is an item.
    EXPECT_TRUE(drop_report(ground_item("gold_ring_01"), {}).has_value());
}

// The client reports each new ground object once, through its drop slot,
// with the definition its look-up finds.
TEST(DropReport, ClientReportsEachNewGroundItemOnce) {
    // The look-up key is the object's item id. Only the sealed blade has a definition here, so the
    // report for "unknown_99" shows what happens when nothing is found.
    set_item_definition_source([](std::string_view key) -> std::optional<bj::object> {
        if (key == "blade_seal_08") return bj::object{{"name", "Star Blade"}, {"type", "Silah"}, {"degree", 8},
                                                      {"seal", "star"}};
        return std::nullopt;
    });
    // Clears the source however the test is left, so later tests don't read this blade. Declared
    // before the fixture, it is destroyed after it, and the client is gone by the time the source
    // is cleared.
    struct Restore {
        ~Restore() { set_item_definition_source({}); }
    } restore;
    test::DispatchFixture f;
    QStringList seen;
    // Joining the four texts with "|" lets one string comparison check their values and their
    // order in the callback.
    f.ws.on_drop_event = [&](const QString& n, const SourceText& t, const SourceText& r, const SourceText& s) {
        seen << (n + "|" + t.turkish() + "|" + r.turkish() + "|" + s.turkish());
    };
    // Three new objects arrive in one message, but only two reports may follow: 502 is gold and
    // stays silent.
    f.feed("state.delta", R"({"add":[{"id":501,"kind":"drop","itemId":"blade_seal_08","x":1,"y":0,"z":1},
                                     {"id":502,"kind":"drop","itemId":"gold","name":"Gold","x":1,"y":0,"z":1},
                                     {"id":503,"kind":"drop","itemId":"unknown_99","x":2,"y":0,"z":2}]})");
    // The same id 501 is added a second time. The object is already known, so this must add no
    // line to the list.
    f.feed("state.delta", R"({"add":[{"id":501,"kind":"drop","itemId":"blade_seal_08","x":1,"y":0,"z":1}]})");
    // The reports come in the order of the message. The second starts with "|" because object 503
    // has neither a name of its own nor a definition to take one from.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Star Blade|Silah (8 DG)|Seal of Star (SOS)|Yere Düştü"),
                                 QStringLiteral("|Eşya|Normal|Yere Düştü")}));
}

}  // namespace
}  // namespace orvex
