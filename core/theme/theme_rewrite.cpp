/*
 * Rewrites dark style sheets and rich text into light ones by pattern matching, leaving the colour
 * choices to the helpers of theme_colors.h. A sheet is cut into bare declarations and rule blocks,
 * and each part is judged for a vivid background by itself before its body is converted. Rich text
 * takes a shorter path that maps hex colours only.
 */
#include "core/theme/theme_rewrite.h"

#include "core/theme/regex_replace.h"
#include "core/theme/theme_colors.h"

namespace orvex {

namespace {

const QRegularExpression& block_re() {
    static const QRegularExpression re(QStringLiteral(R"(([^{}]+)\{([^{}]*)\})"));
    return re;
}
// The lookbehind refuses a letter, digit or hyphen before the word, so "background-color:" does
// not count as a text colour.
const QRegularExpression& text_color_decl_re() {
    static const QRegularExpression re(
        QStringLiteral(R"((?<![a-zA-Z0-9\-])color\s*:)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
// Six digits are tried before three, and the word boundary refuses lengths such as "#abcd".
const QRegularExpression& rich_text_color_re() {
    static const QRegularExpression re(
        QStringLiteral(R"((color\s*:\s*)(#(?:[0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// One rule block: its body converted; a vivid push-button block that sets
// no text colour of its own gets white text.
void _rep_block(const QRegularExpressionMatch& m, QString& out) {
    const QStringView sel = m.capturedView(1);
    const QString body = m.captured(2);
    const bool is_vivid = _block_has_vivid_bg(body);
    QString new_body = _transform_css_declarations(body, is_vivid);
    if (is_vivid && sel.contains(u"QPushButton") && !new_body.contains(text_color_decl_re())) {
        // The semicolon must be there first, or the added colour would run into the last value: "
        // background: X " becomes " background: X; color: #FFFFFF; ".
        qsizetype end = new_body.size();
        while (end > 0 && new_body[end - 1].isSpace()) --end;
        new_body.truncate(end);
        if (!new_body.isEmpty() && !new_body.endsWith(u';')) new_body += u';';
        new_body += u" color: #FFFFFF; ";
    }
    out += sel;
    out += u'{';
    out += new_body;
    out += u'}';
}

void _rep_style_color(const QRegularExpressionMatch& m, QString& out) {
    out += m.capturedView(1);
    const std::optional<Rgb> c = _hex_to_rgb(m.capturedView(2));
    if (!c) {  // the pattern only finds valid colours
        out += m.capturedView(2);
        return;
    }
    out += _rgb_to_hex(_convert_color_for_light(c->r, c->g, c->b, u"text", false));
}

}  // namespace

QString _transform_dark_qss_to_light(const QString& qss) {
    if (qss.isEmpty()) return qss;
    const qsizetype first = qss.indexOf(u'{');
    if (first < 0) return _transform_css_declarations(qss, _block_has_vivid_bg(qss));

    QString prefix;
    QString rest = qss;
    if (first > 0) {
        // Without this cut the block pattern would take the declarations into the selector and
        // leave them unconverted. In "color: red; QLabel {...}" the last semicolon before the
        // brace is at 10, so 11 characters go to the prefix. A brace at 0 is kept out, since Qt
        // reads a start of -1 as the last character.
        const qsizetype last_semi = qss.lastIndexOf(u';', first - 1);
        if (last_semi >= 0) {
            const QString bare = qss.left(last_semi + 1);
            prefix = _transform_css_declarations(bare, _block_has_vivid_bg(bare));
            rest = qss.mid(last_semi + 1);
        }
    }
    return prefix + replace_matches(rest, block_re(), _rep_block);
}

QString _transform_html_text_to_light(const QString& html_text) {
    if (html_text.isEmpty()) return html_text;
    if (!html_text.contains(u'#') && !html_text.contains(u"rgb", Qt::CaseInsensitive)) return html_text;
    return replace_matches(html_text, rich_text_color_re(), _rep_style_color);
}

}  // namespace orvex
