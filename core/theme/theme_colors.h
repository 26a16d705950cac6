#pragma once

// Light-theme colour mapping. The interface is authored for the dark look;
// these functions turn a dark-look colour into its light-look counterpart,
// by the role the colour plays ("bg", "border" or "text"), in the
// hue-lightness-saturation model. They also hold the one piece of theme
// state, the name of the look in force, which only apply_app_theme writes.
//
// Interface thread only; nothing is locked.

#include <QColor>
#include <QString>
#include <QStringView>
#include <optional>

namespace orvex {

// Red, green and blue channels, nominally 0..255 (rgb() forms may carry more).
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Hue, lightness and saturation, each 0..1 for channels 0..1.
struct Hls {
    double h = 0.0;
    double l = 0.0;
    double s = 0.0;
};

// The standard HLS model, computed in double precision in a fixed order of
// operations (the mapping truncates its results, so the order matters).
Hls rgb_to_hls(double r, double g, double b);
void hls_to_rgb(const Hls& hls, double& r, double& g, double& b);

// "#abc", "abc", "##aabbcc", "#aabbccdd" (extra digits ignored), "#abcde"
// (last pair short). Empty when the text does not give three hex numbers.
std::optional<Rgb> _hex_to_rgb(QStringView h);

// "#" and six upper-case hex digits; each channel truncated toward zero and
// clamped to 0..255.
QString _rgb_to_hex(double r, double g, double b);
inline QString _rgb_to_hex(const Rgb& c) { return _rgb_to_hex(c.r, c.g, c.b); }

// The sRGB relative luminance of a colour, 0 (black) to 1 (white); channels
// are clamped to 0..255 first.
double relative_luminance(const Rgb& c);

// The contrast ratio of two colours by their relative luminance, 1 (same
// luminance) to 21 (black on white), in either order. Text needs at least
// MIN_TEXT_CONTRAST against what it is drawn on.
double contrast_ratio(const Rgb& a, const Rgb& b);
inline constexpr double MIN_TEXT_CONTRAST = 4.5;

// The contrast a text's colour is chosen at against its ground. The
// screen draws a small text's strokes anti-aliased, a stroke of a pixel
// or two in blends of the two colours: what it shows of an 11-pixel text
// reads at some four fifths of the colours' own contrast, and that must
// still be MIN_TEXT_CONTRAST. (A button's face the light look keeps as it
// is, a vivid one, is no darker than an emerald #097456: white reads on
// it at 5.76.)
inline constexpr double DRAWN_TEXT_CONTRAST = 5.5;

// The darkest of the backgrounds the light look paints behind text: the
// mapping turns dark panels into #E2E8F0 and dark saturated ones into
// pastels of their hue, the darkest of which (a blue) is this. A text
// colour the mapping gives reads at DRAWN_TEXT_CONTRAST or more on it, and
// so on every lighter one.
inline constexpr Rgb LIGHT_TEXT_GROUND{219, 219, 249};

// The colour of a line that refuses what was typed or says what failed,
// written for the dark look like every colour of the interface (the light
// look maps it as a text colour, so it reads there as well).
inline constexpr char ERROR_TEXT[] = "#F87171";

// The mapping of one dark-look colour for the light look. `role` is compared
// exactly: "bg", "border", "text"; any other role leaves the colour as it
// is, and so does `preserve_vivid_text` for "text" (text on a vivid
// background of its own). A channel outside 0..255 also leaves the colour
// unchanged. A text colour that would read below DRAWN_TEXT_CONTRAST on
// LIGHT_TEXT_GROUND is darkened in its own hue and saturation until it
// reads (black at worst).
Rgb _convert_color_for_light(int r, int g, int b, QStringView role, bool preserve_vivid_text = false);

// Whether a block of declarations paints a vivid background (a hex colour
// in a background declaration with lightness 0.24..0.6 and saturation
// at least 0.45).
bool _block_has_vivid_bg(QStringView body);

// Rewrites every colour of a list of declarations by the role its property
// gives it; every declaration loses the blanks around its colon.
QString _transform_css_declarations(const QString& body, bool preserve_vivid_text = false);

// The look in force: "dark" (from start) or "light".
QString current_theme();
bool is_light_theme();
// Makes the light or the dark look current. Only apply_app_theme calls it.
void _set_current_theme(bool is_light);

// A colour held as text, mapped for the current look: unchanged in the dark
// look, for an empty text, a text that does not start with "#", or one
// that is not a colour. Never fails.
QString adapt_hex(const QString& hex_str, QStringView role = u"text");

// A colour mapped for the current look, alpha kept. Texts are read the way
// QColor reads them (in both looks); an invalid colour comes back invalid.
QColor adapt_qcolor(const QColor& col, QStringView role = u"text");
QColor adapt_qcolor(const QString& col, QStringView role = u"text");
QColor adapt_qcolor(const char* col, QStringView role = u"text");

}  // namespace orvex
