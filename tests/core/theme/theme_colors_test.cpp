/*
 * Checks the path a colour takes from the dark look to the light one: hex text is parsed, its hue,
 * lightness and saturation are worked out, a rule for its role picks the new colour, and text is
 * darkened until its contrast suffices. The same conversion is then tested inside style sheet
 * declarations and behind the public adapt functions. The conversion and the declaration rewriting
 * are called directly and give light results whatever look is set. The public functions follow a
 * look shared by the whole process, so their tests use a fixture that resets it. Most tests are
 * tables of inputs with exact expected values, so a change to a rule shows up as a changed row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/theme/theme_colors.h"

using namespace orvex;

namespace {

// An unreadable hex text records a failure and yields a default Rgb, so the rest of the table
// still runs instead of ending in an exception.
Rgb rgb_of(const char* hex) {
    const std::optional<Rgb> c = _hex_to_rgb(QString::fromLatin1(hex));
    EXPECT_TRUE(c.has_value()) << hex;
    return c.value_or(Rgb{});
}

// Runs the whole chain from hex to hex for one role. The result comes back in the upper-case
// six-digit form, so the expected values in the tables must be written that way.
QString mapped(const char* hex, const char* role, bool preserve = false) {
    const Rgb c = rgb_of(hex);
    return _rgb_to_hex(_convert_color_for_light(c.r, c.g, c.b, QString::fromLatin1(role), preserve));
}

// Restores the dark look after each test so tests do not leak state.
class ThemeState : public ::testing::Test {
protected:
    // GoogleTest calls this even after a failed ASSERT, so a light look set halfway through a test
    // cannot reach the next one.
    void TearDown() override { _set_current_theme(false); }
};

}  // namespace

TEST(ThemeColors, HexToRgbReadsShortLongAndOddForms) {
    struct Case { const char* in; std::optional<Rgb> out; };
    // Three digits are doubled, so "a" becomes AA, which is 170. Longer forms are read in pairs
    // after all leading hashes are dropped, and digits past the sixth are ignored. Five digits
    // therefore still work, with a single digit for blue: "#abcde" reads as AB, CD and E, or 171,
    // 205 and 14. Four digits leave nothing for blue and give no colour.
    const Case cases[] = {
        {"#abc", Rgb{170, 187, 204}},      {"abc", Rgb{170, 187, 204}},
        {"##aabbcc", Rgb{170, 187, 204}},  {"#aabbccdd", Rgb{170, 187, 204}},
        {"#abcde", Rgb{171, 205, 14}},     {"#ABCDEF", Rgb{171, 205, 239}},
        {"#12", std::nullopt},             {"#xyz", std::nullopt},
        {"", std::nullopt},                {"#", std::nullopt},
        {"#12345g", std::nullopt},         {"#1234", std::nullopt},
        {"#12345", Rgb{18, 52, 5}},
    };
    for (const auto& c : cases) {
        const std::optional<Rgb> got = _hex_to_rgb(QString::fromLatin1(c.in));
        ASSERT_EQ(got.has_value(), c.out.has_value()) << c.in;
        if (got) {
            EXPECT_EQ(*got, *c.out) << c.in;
        }
    }
}

// Fractions are cut, not rounded: 15.9 becomes 0F and 254.99 becomes FE. Values outside 0 to 255
// stop at the nearer bound, and a NaN channel comes out as 00.
TEST(ThemeColors, RgbToHexTruncatesClampsAndUsesUpperCase) {
    EXPECT_EQ(_rgb_to_hex(300, -5, 15.9), "#FF000F");
    EXPECT_EQ(_rgb_to_hex(10, 171, 255), "#0AABFF");
    EXPECT_EQ(_rgb_to_hex(-0.5, 254.99, NAN), "#00FE00");
    EXPECT_EQ(_rgb_to_hex(Rgb{0, 0, 0}), "#000000");
}

// Inputs are channels scaled to 0..1, and the hue is a fraction of the full circle, so blue at 240
// degrees is 2/3. Lightness is the mean of the largest and smallest channel: for #0A0D14 that is
// (10 + 20) / 510, about 0.0588. For #F1F5F9 the spread of 8 is divided by 510 - 490 = 20, which
// gives the saturation 0.40.
TEST(ThemeColors, HlsModelMatchesReferenceValues) {
    // #0A0D14: l about 0.059; #B0B0B0 l about 0.690; #F1F5F9 s 0.40.
    EXPECT_NEAR(rgb_to_hls(10 / 255.0, 13 / 255.0, 20 / 255.0).l, 0.0588, 1e-4);
    EXPECT_NEAR(rgb_to_hls(176 / 255.0, 176 / 255.0, 176 / 255.0).l, 0.6902, 1e-4);
    const Hls pale = rgb_to_hls(241 / 255.0, 245 / 255.0, 249 / 255.0);
    EXPECT_NEAR(pale.l, 0.961, 1e-3);
    EXPECT_NEAR(pale.s, 0.40, 1e-9);
    // With equal channels there is no spread to divide by, so hue and saturation are set to
    // exactly zero.
    const Hls grey = rgb_to_hls(0.5, 0.5, 0.5);
    EXPECT_EQ(grey.h, 0.0);
    EXPECT_EQ(grey.s, 0.0);
    // Red has hue 0, blue 2/3; a round trip gives the channels back.
    EXPECT_EQ(rgb_to_hls(1, 0, 0).h, 0.0);
    EXPECT_NEAR(rgb_to_hls(0, 0, 1).h, 2.0 / 3.0, 1e-12);
    double r = 0, g = 0, b = 0;
    hls_to_rgb(rgb_to_hls(0.2, 0.4, 0.6), r, g, b);
    EXPECT_NEAR(r, 0.2, 1e-12);
    EXPECT_NEAR(g, 0.4, 1e-12);
    EXPECT_NEAR(b, 0.6, 1e-12);
}

TEST(ThemeColors, ConvertForLightFollowsTheRoleRules) {
    struct Case { const char* in; const char* role; const char* out; };
    // The rows sit on both sides of the band limits. As backgrounds, #0A0D14 with lightness 0.059
    // becomes white, #0E121C with 0.082 becomes #F8FAFC, #1E293B with 0.175 becomes #F1F5F9 and
    // #334155 with 0.267 becomes #E2E8F0. As text, #B0B0B0 with 0.690 and #ADADAD with 0.678 fall
    // into different bands. Moving a limit changes one of these rows.
    const Case cases[] = {
        // Backgrounds: dark greys by lightness band.
        {"#0A0D14", "bg", "#FFFFFF"}, {"#0E121C", "bg", "#F8FAFC"}, {"#1E293B", "bg", "#F1F5F9"},
        {"#334155", "bg", "#E2E8F0"}, {"#0F172A", "bg", "#F8FAFC"}, {"#000000", "bg", "#FFFFFF"},
        // Dark but saturated: pastels of the hue.
        {"#14532D", "bg", "#DEF7E8"}, {"#050811", "bg", "#DFE5F5"},
        // Vivid or light: kept.
        {"#22C55E", "bg", "#22C55E"}, {"#1E3A8A", "bg", "#1E3A8A"}, {"#7F1D1D", "bg", "#7F1D1D"},
        {"#F4F6FA", "bg", "#F4F6FA"},
        // Borders.
        {"#1E293B", "border", "#CBD5E1"}, {"#334155", "border", "#CBD5E1"},
        {"#475569", "border", "#CBD5E1"}, {"#14532D", "border", "#8BE3AE"},
        {"#450A0A", "border", "#E98585"}, {"#38BDF8", "border", "#38BDF8"},
        {"#1E3A8A", "border", "#1E3A8A"},
        // Text: light greys.
        {"#E2E8F0", "text", "#0F172A"}, {"#FFFFFF", "text", "#0F172A"}, {"#CBD5E1", "text", "#334155"},
        {"#B0B0B0", "text", "#334155"}, {"#ADADAD", "text", "#475569"}, {"#94A3B8", "text", "#475569"},
        // Text: bright accents deepened in their own hue, then darker still
        // where that would not read at the drawn margin (5.5:1) on the
        // light grounds.
        {"#FACC15", "text", "#665203"}, {"#FEF3C7", "text", "#665203"}, {"#4ADE80", "text", "#11622F"},
        {"#38BDF8", "text", "#04597F"}, {"#A78BFA", "text", "#3408B9"}, {"#F472B6", "text", "#A40C5C"},
        {"#F1F5F9", "text", "#1D558E"},
        // Text the rules keep: as it is when it reads, else darker in its hue.
        {"#FF0000", "text", "#AD0000"}, {"#808080", "text", "#545454"}, {"#64748B", "text", "#4A5667"},
        {"#0284C7", "text", "#015885"}, {"#000000", "text", "#000000"}, {"#334155", "text", "#334155"},
        // Unknown roles (exact comparison) keep every colour.
        {"#0A0D14", "other", "#0A0D14"}, {"#E2E8F0", "Text", "#E2E8F0"}, {"#1E293B", "BG", "#1E293B"},
    };
    for (const auto& c : cases) EXPECT_EQ(mapped(c.in, c.role), c.out) << c.in << " as " << c.role;
}

// The ratio is the lighter luminance plus 0.05 over the darker one plus 0.05. White on black gives
// 1.05 / 0.05 = 21, and a colour on itself gives 1, the lowest value possible.
TEST(ThemeColors, ContrastRatioFollowsRelativeLuminance) {
    struct Case { const char* a; const char* b; double ratio; };
    const Case cases[] = {
        {"#000000", "#FFFFFF", 21.0},  {"#FFFFFF", "#000000", 21.0},  // either order
        {"#777777", "#777777", 1.0},   {"#E2E8F0", "#F7F7F7", 1.15},  // the style's grey rows
        {"#FACC15", "#F7F7F7", 1.43},  {"#475569", "#0B0E16", 2.55},
        {"#94A3B8", "#F1F5F9", 2.34},  {"#FFFFFF", "#0284C7", 4.10},
        {"#64748B", "#0B111E", 3.96},  {"#767676", "#FFFFFF", 4.54},  // the lightest grey that reads on white
    };
    // The expected ratios are written with two decimals, which can be off by up to 0.005, so the
    // tolerance lies just above that.
    for (const auto& c : cases)
        EXPECT_NEAR(contrast_ratio(rgb_of(c.a), rgb_of(c.b)), c.ratio, 0.006) << c.a << " on " << c.b;
    EXPECT_DOUBLE_EQ(relative_luminance(Rgb{0, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(relative_luminance(Rgb{255, 255, 255}), 1.0);
    // Channels beyond 0..255 count as their bound.
    EXPECT_DOUBLE_EQ(relative_luminance(Rgb{300, -4, 255}), relative_luminance(Rgb{255, 0, 255}));
}

TEST(ThemeColors, LightTextReadsOnEveryLightGroundInItsOwnHue) {
    // Every text colour the conversion gives reads on the darkest light
    // ground (and so on white) at the drawn margin, so that the screen's
    // anti-aliased strokes still read at 4.5:1; a lifted one keeps its hue.
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 17) {
                const Rgb out = _convert_color_for_light(r, g, b, u"text");
                ASSERT_GE(contrast_ratio(out, LIGHT_TEXT_GROUND), DRAWN_TEXT_CONTRAST) << r << ',' << g << ',' << b;
                ASSERT_GE(contrast_ratio(out, Rgb{255, 255, 255}), DRAWN_TEXT_CONTRAST);
            }
        }
    }
    for (const char* hex : {"#FACC15", "#EF4444", "#38BDF8", "#4ADE80", "#FF0000", "#808080", "#A78BFA"}) {
        const Rgb in = rgb_of(hex);
        const Rgb out = _convert_color_for_light(in.r, in.g, in.b, u"text");
        const Hls hin = rgb_to_hls(in.r / 255.0, in.g / 255.0, in.b / 255.0);
        const Hls hout = rgb_to_hls(out.r / 255.0, out.g / 255.0, out.b / 255.0);
        // Hue only means something when there is some saturation. For #FACC15 it is 0.1332 and for
        // its result #665203 it is 0.1330, well within the tolerance. A grey has no hue to
        // compare, so its result must have exactly equal channels, as with #808080 turning into
        // #545454.
        if (hin.s > 0.0) {
            EXPECT_NEAR(hout.h, hin.h, 0.02) << hex;
        } else {
            EXPECT_EQ(hout.s, 0.0) << hex;  // a grey stays grey
        }
    }
    // A colour that reads already is left as the rules give it.
    EXPECT_EQ(mapped("#334155", "text"), "#334155");
    EXPECT_EQ(mapped("#0F172A", "text"), "#0F172A");
}

// Vivid backgrounds keep their colour in the light look, so light text on them has to stay light
// as well. The caller says so with the flag, and then even #FFFFFF, which would otherwise become
// #0F172A, is returned as it came.
TEST(ThemeColors, PreservedVividTextKeepsEveryTextColour) {
    for (const char* hex : {"#E2E8F0", "#FFFFFF", "#FACC15", "#38BDF8", "#CBD5E1"})
        EXPECT_EQ(mapped(hex, "text", true), hex);
    // The flag only concerns text colours.
    EXPECT_EQ(mapped("#0A0D14", "bg", true), "#FFFFFF");
    EXPECT_EQ(mapped("#1E293B", "border", true), "#CBD5E1");
}

TEST(ThemeColors, ChannelsOutOfRangeLeaveTheColourUnchanged) {
    // 510 and 0 scale to 2.0 and 0.0: the saturation formula would divide by zero.
    EXPECT_EQ(_convert_color_for_light(510, 0, 0, u"bg"), (Rgb{510, 0, 0}));
    // 300 would not divide by zero but is refused all the same: the check is on the range of each
    // channel, at both ends, as 256 and -1 show. The colour comes back as given and is not
    // clamped.
    EXPECT_EQ(_convert_color_for_light(300, 0, 0, u"bg"), (Rgb{300, 0, 0}));
    EXPECT_EQ(_convert_color_for_light(256, 10, 10, u"text"), (Rgb{256, 10, 10}));
    EXPECT_EQ(_convert_color_for_light(-1, 10, 10, u"border"), (Rgb{-1, 10, 10}));
}

TEST(ThemeColors, VividBackgroundTest) {
    struct Case { const char* body; bool vivid; };
    // One vivid hex colour in any background declaration is enough, even as a single gradient stop
    // or in a later declaration. Property names match in any letter case but must match whole, so
    // the selection and alternate backgrounds do not count. Only hex colours are looked at:
    // rgb(34, 197, 94) is the same green as #22C55E and still gives false, as does the name
    // "green". #FF6B6B, with a lightness of 0.71, does not count as vivid.
    const Case cases[] = {
        {"background-color: #22C55E;", true},
        {"BACKGROUND: #0284c7", true},
        {"background: qlineargradient(stop:0 #0A0D14, stop:1 #16A34A)", true},
        {"background: #0A0D14;", false},
        {"background: #FF6B6B", false},
        {"background: rgb(34, 197, 94)", false},
        {"selection-background-color: #22C55E;", false},
        {"alternate-background-color: #22C55E", false},
        {"color: #22C55E; border: 1px solid #22C55E", false},
        {"background:#0A0D14; background-color : #DC2626", true},
        {"background: green", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(_block_has_vivid_bg(QString::fromLatin1(c.body)), c.vivid) << c.body;
}

// The property name picks the role. The border properties use the border rules, while
// gridline-color and alternate-background-color use the background rules, so #1E293B becomes
// #CBD5E1 in a border but #F1F5F9 as a grid line. Blanks around the colon are dropped for every
// declaration, even one whose value stays, but blanks before a semicolon or at the ends of the
// text are kept.
TEST(ThemeColors, DeclarationRewriting) {
    struct Case { const char* in; bool preserve; const char* out; };
    // A six-digit or three-digit hex in a handled property is written back in upper case with six
    // digits even when the colour is kept. In rgb() and rgba() the three channels are written
    // anew, so "034" becomes "34", while the function name and the alpha part stay as typed. Hex
    // with four or eight digits, colour names and a text with a selector and braces pass through
    // untouched.
    const Case cases[] = {
        {"background-color: #0A0D14; color: #E2E8F0; border: 1px solid #1E293B;", false,
         "background-color:#FFFFFF; color:#0F172A; border:1px solid #CBD5E1;"},
        {"color : #fff ;font-size: 12px; selection-background-color: #1E3A8A; gridline-color: #1E293B", false,
         "color:#0F172A ;font-size:12px; selection-background-color:#1E3A8A; gridline-color:#F1F5F9"},
        {"background: rgba(255, 255, 255, 0.08); border-color: RGB(30,41,59); color: rgba(226,232,240,120)", false,
         "background:rgba(255, 255, 255, 0.08); border-color:RGB(203, 213, 225); color:rgba(15, 23, 42,120)"},
        {"border: 1px solid rgb(034, 197, 094)", false, "border:1px solid rgb(34, 197, 94)"},
        {"background: #22c55e", false, "background:#22C55E"},
        {"background: #fff", false, "background:#FFFFFF"},
        {"background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1E293B, stop:1 #0F172A)", false,
         "background:qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F1F5F9, stop:1 #F8FAFC)"},
        {"color: #FFFFFFFF; background: #ffff", false, "color:#FFFFFFFF; background:#ffff"},
        {"background-color: #22C55E; color: #FFFFFF;", true, "background-color:#22C55E; color:#FFFFFF;"},
        {" color: #E2E8F0\n", false, " color:#0F172A\n"},
        {"QPushButton:hover { color: #fff }", false, "QPushButton:hover { color: #fff }"},
        // Properties that keep their values.
        {"selection-color: #E2E8F0; outline: #1E293B; font-size: 11px", false,
         "selection-color:#E2E8F0; outline:#1E293B; font-size:11px"},
        {"alternate-background-color: #0E121C; border-left: 3px solid #1E293B", false,
         "alternate-background-color:#F8FAFC; border-left:3px solid #CBD5E1"},
        // rgb() channels above 255 stay as written.
        {"background: rgb(300, 0, 0)", false, "background:rgb(300, 0, 0)"},
        {"background: rgb(510, 0, 0)", false, "background:rgb(510, 0, 0)"},
        {"color: white; background: transparent", false, "color:white; background:transparent"},
    };
    // The comparison is on the whole string, so spacing and letter case are part of the expected
    // result, not just the colours.
    for (const auto& c : cases)
        EXPECT_EQ(_transform_css_declarations(QString::fromLatin1(c.in), c.preserve), QString::fromLatin1(c.out))
            << c.in;
}

// In the dark look a hex text is returned exactly as given: "#abc" is not even widened to six
// digits. The QColor variant still has to parse its text, so an unknown name gives an invalid
// colour here too. The test sets no look itself and relies on dark being the look at the start.
TEST_F(ThemeState, DarkLookLeavesPublicColoursAlone) {
    EXPECT_FALSE(is_light_theme());
    EXPECT_EQ(current_theme(), "dark");
    EXPECT_EQ(adapt_hex(QStringLiteral("#E2E8F0")), "#E2E8F0");
    EXPECT_EQ(adapt_hex(QStringLiteral("#abc"), u"bg"), "#abc");
    EXPECT_EQ(adapt_qcolor("#FACC15"), QColor(0xFA, 0xCC, 0x15));
    EXPECT_EQ(adapt_qcolor(QColor(1, 2, 3, 4)), QColor(1, 2, 3, 4));
    EXPECT_FALSE(adapt_qcolor(QStringLiteral("no-such-colour")).isValid());
}

TEST_F(ThemeState, LightLookMapsPublicColours) {
    _set_current_theme(true);
    EXPECT_TRUE(is_light_theme());
    EXPECT_EQ(current_theme(), "light");

    struct HexCase { const char* in; const char* role; const char* out; };
    // "#abc" is read as #AABBCC, whose lightness of 0.733 falls into the band that gives #334155.
    // Text that is not a readable hex, including the empty string and the name "red", is returned
    // unchanged and not reported as an error.
    const HexCase hexes[] = {
        {"#E2E8F0", "text", "#0F172A"}, {"#abc", "text", "#334155"}, {"", "text", ""},
        {"red", "text", "red"},         {"#12", "text", "#12"},      {"#0A0D14", "bg", "#FFFFFF"},
        {"#1E293B", "border", "#CBD5E1"}, {"#E2E8F0", "other", "#E2E8F0"},
    };
    for (const auto& c : hexes)
        EXPECT_EQ(adapt_hex(QString::fromLatin1(c.in), QString::fromLatin1(c.role)), c.out) << c.in;
    EXPECT_EQ(adapt_hex(QStringLiteral("#E2E8F0")), "#0F172A");  // the default role is text

    const QColor gold = adapt_qcolor("#FACC15");
    EXPECT_EQ(gold, QColor(0x66, 0x52, 0x03));
    EXPECT_EQ(gold.alpha(), 255);
    EXPECT_EQ(adapt_qcolor(QStringLiteral("#4ADE80")), QColor(0x11, 0x62, 0x2F));
    // Only the three colour channels are converted. The result is the same #AD0000 that opaque red
    // gives, with the alpha of 128 carried over.
    const QColor half_red = adapt_qcolor(QColor(255, 0, 0, 128));
    EXPECT_EQ(half_red, QColor(0xAD, 0, 0, 128));
    // Alpha survives a conversion that changes the channels.
    EXPECT_EQ(adapt_qcolor(QColor(0xE2, 0xE8, 0xF0, 40)), QColor(15, 23, 42, 40));
    // An invalid colour must stay invalid. Converting it would turn "no colour" into a real one
    // that gets painted.
    EXPECT_FALSE(adapt_qcolor(QColor()).isValid());
    EXPECT_FALSE(adapt_qcolor("no-such-colour").isValid());
    // Colour names are read the way QColor reads them.
    EXPECT_EQ(adapt_qcolor("white"), QColor(15, 23, 42));
    EXPECT_EQ(adapt_qcolor("#0A0D14", u"bg"), QColor(255, 255, 255));
}
