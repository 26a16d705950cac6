// The HUD layouts with fixed-advance font metrics.

#include <gtest/gtest.h>

#include "ui/map/map_layout.h"

namespace orvex::test {
namespace {

// Every character 7 pixels wide, 14 high.
class FixedMetrics : public MapTextMetrics {
public:
    // Makes widths plain arithmetic: a text of 5 characters is 35 pixels wide on any machine,
    // whatever fonts it has.
    int advance(const QString& t) const override { return int(t.size()) * 7; }
    int height() const override { return 14; }
    // Keeps the whole characters that fit and adds no ellipsis: a width of 20 leaves 2.
    QString elide_right(const QString& t, int width) const override { return t.left(width / 7); }
};

TEST(MapPartyLayout, RowHeightsFollowTheBudget) {
    struct Case {
        double h;
        double row_h;
        // The panel heights follow from 28 + 8 * (row_h + 4): 31 gives 308, 26.75 gives 274 and 24
        // gives 252. Heights 400 and 380 share a row height because rows don't shrink below 24
        // here.
        double panel_h;
    } cases[] = {{500, 31.0, 308.0}, {430, 26.75, 274.0}, {400, 24.0, 252.0}, {380, 24.0, 252.0}};
    for (const Case& c : cases) {
        const PartyPanelLayout l = layout_party_panel(8, 8, 800, c.h);
        EXPECT_DOUBLE_EQ(l.row_h, c.row_h) << c.h;
        EXPECT_DOUBLE_EQ(l.box.height(), c.panel_h) << c.h;
        ASSERT_EQ(l.rows.size(), 8u);
        EXPECT_DOUBLE_EQ(l.rows[0].top(), 66.0);
    }
    EXPECT_DOUBLE_EQ(layout_party_panel(8, 8, 800, 430).bar_h, 9.0);
    // Rows are 24 high and 4 apart, so the eighth ends at 66 + 7 * 28 + 24 = 286.
    EXPECT_DOUBLE_EQ(layout_party_panel(8, 8, 800, 380).rows[7].bottom(), 286.0);
    const PartyPanelLayout one = layout_party_panel(1, 8, 800, 219);
    // A single row of 31: 28 + 31 + 4 = 63.
    EXPECT_DOUBLE_EQ(one.box.height(), 63.0);
    EXPECT_DOUBLE_EQ(one.bar_h, 12.0);
    EXPECT_DOUBLE_EQ(one.box.left(), 800 - 198 - 10);
    // A limit of 0 counts as 8, and a limit of 4 is raised to the 5 members present.
    EXPECT_EQ(layout_party_panel(3, 0, 800, 500).max_m, 8);
    EXPECT_EQ(layout_party_panel(5, 4, 800, 500).max_m, 5);
}

TEST(MapPartyLayout, HpBars) {
    const QRectF row(0, 0, 186, 31);
    struct Case {
        std::optional<double> pct;
        bool dead;
        // The track is 176 wide. The percentage loses its fraction first (59.9 fills 59 %) and is
        // capped at 100; 1 % would be 1.76 but is widened to 2. A dead member gets no fill even at
        // 80 %.
        double fill_w;  // 0: none
    } cases[] = {{60, false, 176 * 0.6}, {59.9, false, 176 * 0.59}, {150, false, 176}, {-5, false, 0},
                 {0, false, 0},          {1, false, 2.0},           {80, true, 0},     {std::nullopt, false, 0}};
    for (const Case& c : cases) {
        PartyHudRow m;
        m.hp_pct = c.pct;
        m.is_dead = c.dead;
        const PartyBarLayout b = layout_party_bar(row, 12, m);
        EXPECT_DOUBLE_EQ(b.track.width(), 176.0);
        EXPECT_DOUBLE_EQ(b.track.bottom(), 28.0);
        if (c.fill_w == 0)
            EXPECT_TRUE(b.fill.isNull());
        else
            EXPECT_DOUBLE_EQ(b.fill.width(), c.fill_w);
    }
}

TEST(MapHudLayout, TheToggleRowDropsFromTheLeft) {
    const FixedMetrics fm;
    const std::vector<HudToggle> toggles = {{QStringLiteral("toggle_obs"), QStringLiteral("aaaaaaaaaa"), false},
                                            {QStringLiteral("toggle_lbl"), QStringLiteral("bbbbb"), true},
                                            {QStringLiteral("toggle_party_hud"), QStringLiteral("ccc"), true}};
    // Widths 84, 49, 35 (+6 gaps).
    const std::vector<HudButton> wide = layout_toggle_row(toggles, 1000, 300, fm);
    // The result runs from right to left, beginning with the last toggle. Each width is the text
    // plus 14.
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0].bid, QStringLiteral("toggle_party_hud"));
    EXPECT_EQ(wide[0].brect, QRectF(1000 - 10 - 35, 10, 35, 24));
    EXPECT_EQ(wide[1].bid, QStringLiteral("toggle_lbl"));
    EXPECT_EQ(wide[2].bid, QStringLiteral("toggle_obs"));
    // The obstacle toggle's left edge lands exactly at the pill + 10: kept.
    const double exact_pill = 1000 - 10 - 35 - 6 - 49 - 6 - 84 - 10;
    EXPECT_EQ(layout_toggle_row(toggles, 1000, exact_pill, fm).size(), 3u);
    EXPECT_EQ(layout_toggle_row(toggles, 1000, exact_pill + 0.5, fm).size(), 2u);
    // The pill ends at 946 and needs 10 more, which is 956; the last button would start at 955, so
    // none remains.
    EXPECT_EQ(layout_toggle_row(toggles, 1000, 1000 - 10 - 35 - 10 + 1, fm).size(), 0u);
    EXPECT_EQ(zoom_in_rect(460, 380), QRectF(422, 278, 28, 28));
    EXPECT_EQ(zoom_out_rect(460, 380), QRectF(422, 312, 28, 28));
}

TEST(MapLabelLayout, OverlapRuleAndRectangles) {
    // The text width of 40 grows by 10 here and by 8 for the other two, centred on x = 100. This
    // label hangs 9 below the point, while the others are centred on it vertically.
    EXPECT_EQ(teleport_label_rect(100, 100, 40), QRectF(75, 109, 50, 16));
    EXPECT_EQ(town_label_rect(100, 100, 40), QRectF(76, 92, 48, 16));
    EXPECT_EQ(world_label_rect(100, 100, 40), QRectF(76, 91, 48, 18));
    LabelPlacer p;
    EXPECT_TRUE(p.take(QRectF(0, 0, 10, 10)));
    // A refused rectangle isn't remembered. If it were, it would overlap the next one from x = 10
    // to 15 and that would be refused too.
    EXPECT_FALSE(p.take(QRectF(5, 5, 10, 10)));
    EXPECT_TRUE(p.take(QRectF(10, 0, 10, 10)));  // only touching
    EXPECT_EQ(p.taken().size(), 2u);
}

}  // namespace
}  // namespace orvex::test
