/*
 * Maps colours written for the dark look to light-look ones, one at a time or throughout a list of
 * declarations. Both routes meet in convert, which goes to hue, lightness and saturation and picks
 * a fixed neutral or a rebuilt shade by role; text colours then pass a contrast check. For
 * declarations, the property name gives the role and each colour in the value is replaced in
 * place. The adapt functions look at the current look first, while _convert_color_for_light and
 * _transform_css_declarations map regardless, so their caller has to decide. The look must be set
 * before colours are adapted: a colour handed out earlier does not change with it.
 */
#include "core/theme/theme_colors.h"

#include "core/theme/regex_replace.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

namespace orvex {

namespace {

// The look in force; written only through _set_current_theme.
bool CURRENT_THEME_IS_LIGHT = false;

enum class Role { Bg, Border, Text, Other };

// The comparison is exact, so "Text" or an unknown word becomes Other, which convert passes
// through unchanged.
Role role_of(QStringView role) {
    if (role == u"bg") return Role::Bg;
    if (role == u"border") return Role::Border;
    if (role == u"text") return Role::Text;
    return Role::Other;
}

constexpr double ONE_THIRD = 1.0 / 3.0;
constexpr double ONE_SIXTH = 1.0 / 6.0;
constexpr double TWO_THIRD = 2.0 / 3.0;

// Floor rather than truncation, so a negative hue wraps upward: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }

// One channel at its place on the hue circle: it climbs from m1 to m2 over the first sixth, stays
// at m2 until one half, falls back by two thirds and rests at m1. The hue may lie outside 0..1,
// since frac wraps it.
double hls_value(double m1, double m2, double hue) {
    const double y = frac(hue);
    if (y < ONE_SIXTH) return m1 + ((m2 - m1) * y) * 6.0;
    if (y < 0.5) return m2;
    if (y < TWO_THIRD) return m1 + ((m2 - m1) * (TWO_THIRD - y)) * 6.0;
    return m1;
}

// Rebuilds a colour of hue `h` at lightness `l` and saturation `s`, each
// channel scaled to 0..255 and cut toward zero.
Rgb rebuilt(double h, double l, double s) {
    double r = 0, g = 0, b = 0;
    hls_to_rgb(Hls{h, l, s}, r, g, b);
    return Rgb{static_cast<int>(r * 255.0), static_cast<int>(g * 255.0), static_cast<int>(b * 255.0)};
}

int hex_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// One or two hex digits as a number; -1 when empty or not hex.
int hex_pair(QStringView p) {
    // Without this test an empty pair would come out as 0, a valid channel, and too short a text
    // would pass as a colour.
    if (p.isEmpty()) return -1;
    int v = 0;
    for (QChar c : p) {
        const int d = hex_digit(c);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// Lightness is lowered in these steps until a text colour reads on the
// light ground; from any start the walk ends at black, which always reads.
constexpr double LIFT_STEP = 0.01;

// Each channel value's share of the luminance, before its weight.
const std::array<double, 256>& channel_luminances() {
    // Built once, on first use, so that the contrast checks in the lightness walk cost look-ups
    // instead of pow calls.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            t[std::size_t(v)] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

// The clamp keeps the index inside the 256 entries, as an Rgb may hold values beyond 0..255.
double channel_luminance(int v) { return channel_luminances()[std::size_t(std::clamp(v, 0, 255))]; }

// Past this many remembered colours the memory of lifted text colours
// starts again (pages use a few dozen).
constexpr qsizetype MAX_LIFTED = 4096;

// A text colour for the light look that reads on LIGHT_TEXT_GROUND: the
// colour itself when it does, else the same hue and saturation darker.
// Item models ask for a cell's colour at each paint, so what a walk down
// the lightness found is remembered (per thread).
Rgb readable_on_light(const Rgb& c) {
    if (contrast_ratio(c, LIGHT_TEXT_GROUND) >= DRAWN_TEXT_CONTRAST) return c;
    thread_local QHash<quint32, Rgb> lifted;
    // Eight bits per channel, so {248, 113, 113} becomes 0xF87171. The key is unique only for
    // channels within 0..255, which convert makes sure of before it calls here.
    const quint32 key = (quint32(c.r) << 16) | (quint32(c.g) << 8) | quint32(c.b);
    if (const auto it = lifted.constFind(key); it != lifted.constEnd()) return *it;
    // Cleared before the insert below, so the table never holds more than MAX_LIFTED colours.
    if (lifted.size() >= MAX_LIFTED) lifted.clear();
    Rgb out{0, 0, 0};
    const Hls hls = rgb_to_hls(c.r / 255.0, c.g / 255.0, c.b / 255.0);
    // Starts one step down because the colour itself has just failed. {184, 9, 9} has about 5.0
    // against the ground; three steps lead to {169, 8, 8} at about 5.7, the first to reach 5.5. If
    // no step reaches it, `out` stays black.
    for (double l = hls.l - LIFT_STEP; l > 0.0; l -= LIFT_STEP) {
        const Rgb darker = rebuilt(hls.h, l, hls.s);
        if (contrast_ratio(darker, LIGHT_TEXT_GROUND) >= DRAWN_TEXT_CONTRAST) {
            out = darker;
            break;
        }
    }
    lifted.insert(key, out);
    return out;
}

// Pale greys become dark slates, the palest the darkest, and clear colours keep their hue at a
// fixed lower lightness. #F87171 has hue 0, lightness 0.71 and saturation 0.91, so it is rebuilt
// at 0.38 as {184, 9, 9}. The result is not yet checked for contrast.
Rgb convert_text(const Hls& c, const Rgb& same) {
    const double h = c.h, l = c.l, s = c.s;
    if (l > 0.68 && s < 0.32) return l > 0.85 ? Rgb{15, 23, 42} : Rgb{51, 65, 85};
    if (l >= 0.52 && l <= 0.68 && s < 0.3) return {71, 85, 105};
    if (l > 0.5 && s >= 0.32) {
        // Yellows and greens go lower than other hues: green weighs most in the luminance, so they
        // look brighter at equal lightness.
        const double target_l = (h >= 0.1 && h <= 0.45) ? 0.34 : 0.38;
        return rebuilt(h, target_l, std::min(0.92, std::max(0.65, s)));
    }
    // Darker colours and greys between the bands end here, such as #808080 (lightness 0.502,
    // saturation 0); readable_on_light still darkens them where needed.
    return same;
}

Rgb convert(int r, int g, int b, Role role, bool preserve_vivid_text) {
    const Rgb same{r, g, b};
    if (role == Role::Other) return same;
    if (role == Role::Text && preserve_vivid_text) return same;
    // Channels beyond 0..255 (only rgb() forms carry them) could make the
    // saturation formula divide by zero; such a colour is left as written.
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return same;

    const Hls c = rgb_to_hls(r / 255.0, g / 255.0, b / 255.0);
    const double h = c.h, l = c.l, s = c.s;
    switch (role) {
    case Role::Bg:
        // A vivid face stays as it is. This has to come before the neutral test, whose ranges
        // overlap it at saturation 0.45 to 0.48.
        if (l >= 0.24 && s >= 0.45) return same;
        // Dark panels become near-white neutrals, and the darker the panel, the lighter the
        // result, so nested panels stay distinct. #1E293B (lightness 0.17, saturation 0.33) gives
        // {241, 245, 249}.
        if (l < 0.34 && s < 0.48) {
            if (l < 0.075) return {255, 255, 255};
            if (l < 0.14) return {248, 250, 252};
            if (l < 0.22) return {241, 245, 249};
            return {226, 232, 240};
        }
        // Dark saturated grounds become pastels. With saturation capped at 0.75 and lightness
        // 0.92, channels run from 219 to 249, the range of LIGHT_TEXT_GROUND; changing either
        // number means checking that constant again.
        if (l < 0.24 && s >= 0.48) return rebuilt(h, 0.92, std::min(0.75, s));
        return same;
    case Role::Border:
        if (l < 0.44 && s < 0.45) return {203, 213, 225};
        if (l < 0.3 && s >= 0.45) return rebuilt(h, 0.72, std::min(0.7, s));
        return same;
    case Role::Text:
        // The check also covers a colour convert_text returned unchanged, so each mapped text
        // colour passes through it.
        return readable_on_light(convert_text(c, same));
    case Role::Other:
        break;
    }
    return same;
}

// The look-behind refuses a longer name that merely ends in "background", so
// selection-background-color does not count as a block's own ground.
const QRegularExpression& background_decl_re() {
    static const QRegularExpression re(QStringLiteral(R"((?<![a-zA-Z0-9\-])background(?:-color)?\s*:\s*([^;\}]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
// The word boundary rejects other lengths: in "#11223344" neither six nor three digits end at one,
// so nothing matches and the text stays as written.
const QRegularExpression& hex_group_re() {
    static const QRegularExpression re(QStringLiteral(R"(#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b)"));
    return re;
}
const QRegularExpression& hex_re() {
    static const QRegularExpression re(QStringLiteral(R"(#(?:[0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b)"));
    return re;
}
// Group 5 holds the alpha together with its leading comma, and is empty for a plain rgb().
// Percentages do not match, as a comma must follow the digits.
const QRegularExpression& rgba_re() {
    static const QRegularExpression re(
        QStringLiteral(R"((rgba?)\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)(\s*,\s*[^)]+)?\))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
// Expects bare declarations without selectors: in "QLabel:hover {...}" the selector's name and
// colon would be taken for a property.
const QRegularExpression& decl_re() {
    static const QRegularExpression re(QStringLiteral(R"(([a-zA-Z\-]+)\s*:\s*([^;\}]+))"));
    return re;
}

// A hex colour of the patterns, mapped and written anew in six upper-case digits.
void _rep_hex(const QRegularExpressionMatch& m, Role role, bool preserve_vivid_text, QString& out) {
    const std::optional<Rgb> c = _hex_to_rgb(m.capturedView(0));
    if (!c) {  // the pattern only finds valid colours
        out += m.capturedView(0);
        return;
    }
    out += _rgb_to_hex(convert(c->r, c->g, c->b, role, preserve_vivid_text));
}

// An rgb()/rgba() colour, mapped; channels written back in decimal.
void _rep_rgba(const QRegularExpressionMatch& m, Role role, bool preserve_vivid_text, QString& out) {
    bool ok_r = false, ok_g = false, ok_b = false;
    const int r = m.capturedView(2).toInt(&ok_r);
    const int g = m.capturedView(3).toInt(&ok_g);
    const int b = m.capturedView(4).toInt(&ok_b);
    // toInt fails when the number does not fit an int; the whole colour is then copied as written.
    if (!ok_r || !ok_g || !ok_b) {  // digits beyond any channel value
        out += m.capturedView(0);
        return;
    }
    const Rgb n = convert(r, g, b, role, preserve_vivid_text);
    out += m.capturedView(1);
    out += u'(';
    out += QString::number(n.r);
    out += u", ";
    out += QString::number(n.g);
    out += u", ";
    out += QString::number(n.b);
    out += m.capturedView(5);
    out += u')';
}

// Hex colours go first, then rgb() forms. The first pass writes only "#RRGGBB", which the second
// pattern cannot match, so no colour is mapped twice.
QString _sub_colors_in_val(const QString& val, Role role, bool preserve_vivid_text) {
    const QString hexed = replace_matches(val, hex_re(), [&](const QRegularExpressionMatch& m, QString& out) {
        _rep_hex(m, role, preserve_vivid_text, out);
    });
    return replace_matches(hexed, rgba_re(), [&](const QRegularExpressionMatch& m, QString& out) {
        _rep_rgba(m, role, preserve_vivid_text, out);
    });
}

void _rep_prop(const QRegularExpressionMatch& m, bool preserve_vivid_text, QString& out) {
    const QStringView name = m.capturedView(1);
    const QString value = m.captured(2);
    const QString pl = name.toString().toLower();
    out += name;
    out += u':';
    // Has to precede the "background" test, which would match this name too. The selection's
    // ground thus keeps its colour, as does selection-color, because "color" below is compared
    // whole.
    if (pl == u"selection-background-color") {
        out += value;
    } else if (pl.contains(u"background") || pl.contains(u"gridline")) {
        out += _sub_colors_in_val(value, Role::Bg, preserve_vivid_text);
    } else if (pl.contains(u"border")) {
        out += _sub_colors_in_val(value, Role::Border, preserve_vivid_text);
    } else if (pl == u"color") {
        out += _sub_colors_in_val(value, Role::Text, preserve_vivid_text);
    } else {
        out += value;
    }
}

}  // namespace

double relative_luminance(const Rgb& c) {
    return 0.2126 * channel_luminance(c.r) + 0.7152 * channel_luminance(c.g) + 0.0722 * channel_luminance(c.b);
}

double contrast_ratio(const Rgb& a, const Rgb& b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Hls rgb_to_hls(double r, double g, double b) {
    const double maxc = std::max({r, g, b});
    const double minc = std::min({r, g, b});
    const double sumc = maxc + minc;
    const double rangec = maxc - minc;
    const double l = sumc / 2.0;
    // Greys leave here with hue and saturation 0; the divisions below need a range above zero.
    if (minc == maxc) return Hls{0.0, l, 0.0};
    const double s = l <= 0.5 ? rangec / sumc : rangec / ((2.0 - maxc) - minc);
    const double rc = (maxc - r) / rangec;
    const double gc = (maxc - g) / rangec;
    const double bc = (maxc - b) / rangec;
    double h = 0.0;
    // On a tie for the largest channel red wins over green and green over blue.
    if (r == maxc) {
        h = bc - gc;
    } else if (g == maxc) {
        h = (2.0 + rc) - bc;
    } else {
        h = (4.0 + gc) - rc;
    }
    // The wrap matters for reds that lean to blue: (1, 0, 0.5) gives h = -0.5, and -0.5 / 6
    // becomes 0.917.
    return Hls{frac(h / 6.0), l, s};
}

void hls_to_rgb(const Hls& c, double& r, double& g, double& b) {
    if (c.s == 0.0) {
        r = g = b = c.l;
        return;
    }
    // m2 is the largest channel and m1 the smallest, with the lightness halfway between: lightness
    // 0.92 and saturation 0.75 give 0.98 and 0.86.
    const double m2 = c.l <= 0.5 ? c.l * (1.0 + c.s) : (c.l + c.s) - (c.l * c.s);
    const double m1 = 2.0 * c.l - m2;
    r = hls_value(m1, m2, c.h + ONE_THIRD);
    g = hls_value(m1, m2, c.h);
    b = hls_value(m1, m2, c.h - ONE_THIRD);
}

std::optional<Rgb> _hex_to_rgb(QStringView h) {
    qsizetype start = 0;
    while (start < h.size() && h[start] == u'#') ++start;
    QStringView digits = h.mid(start);
    // Declared out here because `digits` is only a view: the doubled text must outlive the block
    // that fills it.
    QString doubled;
    if (digits.size() == 3) {
        const QChar six[6] = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        doubled = QString(six, 6);
        digits = doubled;
    }
    const int r = hex_pair(digits.mid(0, 2));
    const int g = digits.size() > 2 ? hex_pair(digits.mid(2, 2)) : -1;
    // A fifth digit alone still counts: "#abcde" gives blue 0xE, which is 14.
    const int b = digits.size() > 4 ? hex_pair(digits.mid(4, 2)) : -1;
    if (r < 0 || g < 0 || b < 0) return std::nullopt;
    return Rgb{r, g, b};
}

QString _rgb_to_hex(double r, double g, double b) {
    static const char digits[] = "0123456789ABCDEF";
    const auto channel = [](double v) {
        v = std::trunc(v);
        // Written as a negated comparison because NaN fails every comparison; the cast below then
        // never sees it.
        if (!(v > 0.0)) return 0;  // also NaN
        return v >= 255.0 ? 255 : static_cast<int>(v);
    };
    const int ch[3] = {channel(r), channel(g), channel(b)};
    QString out(7, u'#');
    for (int i = 0; i < 3; ++i) {
        // High digit, then low digit: 184 is 11 * 16 + 8 and gives "B8". Position 0 keeps the "#"
        // of the fill.
        out[1 + 2 * i] = QLatin1Char(digits[ch[i] >> 4]);
        out[2 + 2 * i] = QLatin1Char(digits[ch[i] & 15]);
    }
    return out;
}

Rgb _convert_color_for_light(int r, int g, int b, QStringView role, bool preserve_vivid_text) {
    return convert(r, g, b, role_of(role), preserve_vivid_text);
}

bool _block_has_vivid_bg(QStringView body) {
    QRegularExpressionMatchIterator decls = background_decl_re().globalMatch(body);
    while (decls.hasNext()) {
        const QStringView value = decls.next().capturedView(1);
        QRegularExpressionMatchIterator hexes = hex_group_re().globalMatch(value);
        while (hexes.hasNext()) {
            const std::optional<Rgb> c = _hex_to_rgb(hexes.next().capturedView(0));
            if (!c) continue;
            const Hls hls = rgb_to_hls(c->r / 255.0, c->g / 255.0, c->b / 255.0);
            // The upper bound leaves out pale saturated grounds. #2563EB, with lightness 0.53 and
            // saturation 0.83, counts as vivid.
            if (hls.l >= 0.24 && hls.l <= 0.6 && hls.s >= 0.45) return true;
        }
    }
    return false;
}

// Semicolons and blanks between declarations lie outside the matches and are kept: "color :
// #F87171;" becomes "color:#A90808;".
QString _transform_css_declarations(const QString& body, bool preserve_vivid_text) {
    return replace_matches(body, decl_re(), [&](const QRegularExpressionMatch& m, QString& out) {
        _rep_prop(m, preserve_vivid_text, out);
    });
}

QString current_theme() { return CURRENT_THEME_IS_LIGHT ? QStringLiteral("light") : QStringLiteral("dark"); }

bool is_light_theme() { return CURRENT_THEME_IS_LIGHT; }

void _set_current_theme(bool is_light) { CURRENT_THEME_IS_LIGHT = is_light; }

QString adapt_hex(const QString& hex_str, QStringView role) {
    if (!is_light_theme() || hex_str.isEmpty() || !hex_str.startsWith(u'#')) return hex_str;
    const std::optional<Rgb> c = _hex_to_rgb(hex_str);
    if (!c) return hex_str;
    // The result is always in the six-digit upper-case form, even when the mapping changes
    // nothing: "#abc" as a border returns "#AABBCC".
    return _rgb_to_hex(_convert_color_for_light(c->r, c->g, c->b, role, false));
}

QColor adapt_qcolor(const QColor& col, QStringView role) {
    if (!is_light_theme() || !col.isValid()) return col;
    const Rgb n = _convert_color_for_light(col.red(), col.green(), col.blue(), role, false);
    return QColor(n.r, n.g, n.b, col.alpha());
}

// QColor does the reading, so colour names are mapped too, unlike in adapt_hex. Eight digits also
// differ: QColor takes the first pair as alpha, while _hex_to_rgb takes it as red.
QColor adapt_qcolor(const QString& col, QStringView role) { return adapt_qcolor(QColor(col), role); }

QColor adapt_qcolor(const char* col, QStringView role) {
    return adapt_qcolor(QColor(QString::fromUtf8(col)), role);
}

}  // namespace orvex
