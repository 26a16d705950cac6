// The item cell's rules as tables: the seal tier over tags, ids and names
// (order of the tiers, letter case, the name falling back to the id), the
// badges (plus level by presence, the stone's degree and its id fall-back,
// values that do not convert), the count's size and place, the layers per
// state and the moving overlay at phases 0 and 0.5.

#include "ui/widgets/inventory/item_slot_rules.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <optional>

using namespace orvex;
using namespace orvex::inventory;
namespace bj = boost::json;

namespace {
bj::object obj(std::string_view t) { return bj::parse(t).as_object(); }
}  // namespace

TEST(ItemSlotRules, SealTierTable) {
    struct Case {
        const char* item;
        const char* def;  // nullptr: no definition
        SealTier tier;
    };
    const Case cases[] = {
        {R"({"itemId": "x", "seal": "  Sun "})", nullptr, SealTier::Sun},
        {R"({"itemId": "x", "rarity": "silver"})", nullptr, SealTier::Moon},
        {R"({"itemId": "x", "rarity": "silver"})", R"({"name": "Blade"})", SealTier::Moon},
        {R"({"itemId": "ITEM_BLADE_SOS"})", nullptr, SealTier::Star},
        {R"({"itemId": "item_blade_sosun"})", nullptr, SealTier::Sun},
        // Every "sun" test comes before any "moon" or "star" test.
        {R"({"itemId": "x", "seal": "star"})", R"j({"name": "Blade (SEAL of sun)"})j", SealTier::Sun},
        // The name falls back to the id.
        {R"({"itemId": "blade seal of moon"})", nullptr, SealTier::Moon},
        // The definition's seal comes first; an empty one lets the item's speak.
        {R"({"itemId": "x", "seal": "sun"})", R"({"seal": "bronze"})", SealTier::Star},
        {R"({"itemId": "x", "seal": "sun"})", R"({"seal": ""})", SealTier::Sun},
        {R"({"item_id": "x", "name": "Silver Sealed Spear"})", nullptr, SealTier::Moon},
        {R"({"itemId": "x", "seal": "gold sealed"})", nullptr, SealTier::None},  // a tag is compared whole
        {R"({"itemId": "x", "seal": 5})", nullptr, SealTier::None},
        {R"({"name": "plain"})", nullptr, SealTier::None},
    };
    for (const Case& c : cases) {
        const std::optional<bj::object> def = c.def ? std::optional(obj(c.def)) : std::nullopt;
        EXPECT_EQ(seal_tier(obj(c.item), def ? &*def : nullptr), c.tier) << c.item << " / " << (c.def ? c.def : "-");
    }
}

TEST(ItemSlotRules, TopLeftBadgeTable) {
    struct Case {
        const char* item;
        const char* def;
        TopLeftBadge::Kind kind;
        const char* text;
    };
    using K = TopLeftBadge::Kind;
    const Case cases[] = {
        {R"({"itemId": "sword", "plus": 3})", nullptr, K::Plus, "+3"},
        {R"({"itemId": "sword", "optLevel": 5})", nullptr, K::Plus, "+5"},
        {R"({"itemId": "sword", "plus": 0, "optLevel": 5})", nullptr, K::None, ""},  // first present decides
        {R"({"itemId": "sword", "plus": "4"})", nullptr, K::Plus, "+4"},
        {R"({"itemId": "sword", "plus": null, "optLevel": 5})", nullptr, K::None, ""},  // does not convert: 0
        {R"({"itemId": "sword", "plus": [1]})", nullptr, K::None, ""},
        {R"({"itemId": "stone_str_05"})", nullptr, K::Degree, "V"},
        {R"({"itemId": "stone_str_05", "degree": 13})", nullptr, K::Degree, "XIII"},
        {R"({"itemId": "stone_str_05", "degree": 14})", nullptr, K::None, ""},
        {R"({"itemId": "stone_str_05", "plus": 2})", nullptr, K::Plus, "+2"},
        {R"({"itemId": "gem_x", "degree": 8})", R"({"type": "MagicStone"})", K::Degree, "VIII"},
        {R"({"itemId": "gem_x", "type": "attrstone", "degree": "abc"})", nullptr, K::None, ""},
        {R"({"itemId": "gem_07", "type": "attrstone"})", nullptr, K::Degree, "VII"},
        {R"({"itemId": "gem_x", "degree": 3})", R"({"degree": 9, "type": "attrstone"})", K::Degree, "IX"},
        {R"({"itemId": "stone_99999999999999999999999"})", nullptr, K::None, ""},
        {R"({"itemId": "stone_"})", nullptr, K::None, ""},
        {R"({"itemId": "potion_05"})", nullptr, K::None, ""},  // not a stone
    };
    for (const Case& c : cases) {
        const std::optional<bj::object> def = c.def ? std::optional(obj(c.def)) : std::nullopt;
        const TopLeftBadge b = top_left_badge(obj(c.item), def ? &*def : nullptr);
        EXPECT_EQ(b.kind, c.kind) << c.item;
        EXPECT_EQ(b.text.toStdString(), c.text) << c.item;
    }
}

TEST(ItemSlotRules, CountBadgeSizeAndPlace) {
    struct Case {
        const char* item;
        const char* text;  // nullptr: no count
        int point_size;
    };
    const Case cases[] = {
        {R"({"count": 1})", nullptr, 0},
        {R"({})", nullptr, 0},
        {R"({"count": 999})", "999", 8},
        {R"({"amount": 1000})", "1000", 7},
        {R"({"qty": "30"})", "30", 8},
        {R"({"count": 0, "qty": 50})", nullptr, 0},       // first present decides
        {R"({"count": "many", "qty": 50})", nullptr, 0},  // does not convert: 1
        {R"({"count": 9007199254740993})", "9007199254740993", 7},
    };
    for (const Case& c : cases) {
        const auto b = count_badge(obj(c.item));
        if (!c.text) {
            EXPECT_FALSE(b.has_value()) << c.item;
            continue;
        }
        ASSERT_TRUE(b.has_value()) << c.item;
        EXPECT_EQ(b->text.toStdString(), c.text);
        EXPECT_EQ(b->point_size, c.point_size) << c.item;
    }
    EXPECT_EQ(count_text_x(44, 10), 32);
    EXPECT_EQ(count_text_x(44, 60), 2);  // wider than the cell: starts at 2
}

TEST(ItemSlotRules, NameFallbackAndLayers) {
    EXPECT_EQ(name_fallback(obj(R"({"itemId": "x"})"), nullptr).toStdString(), "X");
    EXPECT_EQ(name_fallback(obj(R"({"itemId": "sword_01"})"), nullptr).toStdString(), "SWO");
    EXPECT_EQ(name_fallback(obj(R"({"itemId": "a", "name": "ring"})"), nullptr).toStdString(), "RIN");
    const bj::object def = obj(R"({"name": "Sword"})");
    EXPECT_EQ(name_fallback(obj(R"({"itemId": "a", "name": "ring"})"), &def).toStdString(), "SWO");
    EXPECT_EQ(name_fallback(obj(R"({"count": 3})"), nullptr).toStdString(), "");

    struct Case {
        bool item;
        SealTier tier;
        bool ghost_key, locked;
        PaintLayers want;
    };
    const Case cases[] = {
        {true, SealTier::Moon, true, true, {true, true, false, 0.35, false}},  // an item ignores the lock
        {true, SealTier::None, false, false, {true, false, false, 0.35, false}},
        {false, SealTier::Sun, false, false, {false, false, false, 0.35, false}},  // an empty bag cell: frame only
        {false, SealTier::Sun, true, false, {false, false, true, 0.35, false}},    // no seal on an empty cell
        {false, SealTier::None, true, true, {false, false, true, 0.12, true}},
    };
    for (const Case& c : cases) {
        const PaintLayers got = paint_layers(c.item, c.tier, c.ghost_key, c.locked);
        EXPECT_EQ(got.item, c.want.item);
        EXPECT_EQ(got.seal, c.want.seal);
        EXPECT_EQ(got.ghost, c.want.ghost);
        EXPECT_EQ(got.lock_stroke, c.want.lock_stroke);
        if (got.ghost) { EXPECT_DOUBLE_EQ(got.ghost_opacity, c.want.ghost_opacity); }
    }
    EXPECT_EQ(icon_size_for(44), 38);
    EXPECT_EQ(icon_size_for(20), 24);
    EXPECT_EQ(ghost_size_for(38), 28);
}

TEST(ItemSlotRules, OverlayAtPhasesAndTheClock) {
    // Phase 0: the band's brightest line (x = w * sweep at mid height) lies
    // left of the cell and only grazes the corner; the ring starts at 0.
    const Band b0 = shimmer_band(0.0, 44.0);
    EXPECT_DOUBLE_EQ(b0.sweep, -0.6);
    EXPECT_NEAR(b0.x0, 44.0 * -0.95, 1e-9);
    EXPECT_NEAR(b0.x1, 44.0 * -0.25, 1e-9);
    EXPECT_DOUBLE_EQ(ring_start_angle(0.0), 0.0);
    // Phase 0.5: through the centre; the ring at -180 degrees.
    const Band b5 = shimmer_band(0.5, 44.0);
    EXPECT_NEAR(b5.sweep, 0.5, 1e-12);
    EXPECT_NEAR((b5.x0 + b5.x1) / 2.0, 22.0, 1e-9);
    EXPECT_DOUBLE_EQ(ring_start_angle(0.5), -180.0);

    double phase = 0.0;
    for (int i = 0; i < 23; ++i) phase = next_seal_phase(phase);
    EXPECT_NEAR(phase, 23 * 0.045 - 1.0, 1e-9);  // wrapped once, in [0, 1)

    EXPECT_STREQ(seal_colours(SealTier::Sun).badge, "SUN");
    EXPECT_STREQ(seal_colours(SealTier::Moon).badge, "SOM");
    EXPECT_STREQ(seal_colours(SealTier::Star).badge, "SOS");
    EXPECT_EQ(roman_numeral(0).toStdString(), "");
    EXPECT_EQ(roman_numeral(4).toStdString(), "IV");
}

TEST(ItemSlotRules, EmptyTooltipsAndSheets) {
    // Turkish and English: our words follow the language, the reason's
    // weapon name stays as given.
    const SourceText reason(QStringLiteral("{1} ile kalkan takılamaz"), {as_given(QStringLiteral("Mızrak"))});
    struct Case {
        SourceText tip;
        const char* tr;
        const char* en;
    } const cases[] = {
        {empty_tooltip(7, {}), "<span style='color:#8491A7;'>Slot 7 (Boş)</span>",
         "<span style='color:#8491A7;'>Slot 7 (Empty)</span>"},
        {empty_tooltip(7, QStringLiteral("Kalkan")), "<span style='color:#94A3B8;'>Kalkan (Boş)</span>",
         "<span style='color:#94A3B8;'>Shield (Empty)</span>"},
        {empty_passive_tooltip({}, {}),
         "<span style='color:#8491A7;'>Kalkan (Pasif — Eldeki silah türü ile kalkan kullanılamaz)</span>",
         "<span style='color:#8491A7;'>Shield (Passive — A shield cannot be used with the weapon type in hand)</span>"},
        {empty_passive_tooltip(QStringLiteral("Kalkan"), reason),
         "<span style='color:#8491A7;'>Kalkan (Pasif — Mızrak ile kalkan takılamaz)</span>",
         "<span style='color:#8491A7;'>Shield (Passive — Mızrak rules out a shield)</span>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.tip.turkish().toStdString(), c.tr);
        EXPECT_EQ(render(c.tip, QStringLiteral("en")).toStdString(), c.en);
    }
    EXPECT_TRUE(slot_style_sheet(SlotLook::Item, SealTier::Moon).contains(QLatin1String("2px solid #FDE047")));
    EXPECT_TRUE(slot_style_sheet(SlotLook::Item, SealTier::None).contains(QLatin1String("1px solid #475569")));
    EXPECT_TRUE(slot_style_sheet(SlotLook::Item).contains(QLatin1String("QToolTip")));
    EXPECT_FALSE(slot_style_sheet(SlotLook::Empty).contains(QLatin1String("QToolTip")));
    EXPECT_TRUE(slot_style_sheet(SlotLook::EmptyPassive).contains(QLatin1String("dashed")));
}
