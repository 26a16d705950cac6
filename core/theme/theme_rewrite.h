#pragma once

// Light forms of the dark-look texts that widgets carry themselves: inline
// style sheets and rich-text fragments. Pure string functions: they neither
// read nor change the look in force; their callers decide when to use them.

#include <QString>

namespace orvex {

// An inline sheet in its light form. Bare declarations before the first
// block and each rule block are converted on their own, so that a block
// with a vivid background keeps its text colours; a vivid push-button block
// without a text colour of its own gets white text.
QString _transform_dark_qss_to_light(const QString& qss);

// A rich-text fragment with every hex colour that follows "color:" mapped
// as a text colour.
QString _transform_html_text_to_light(const QString& html_text);

}  // namespace orvex
