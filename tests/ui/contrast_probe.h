#pragma once

// Reads the contrast of texts as they are painted: a window is rendered
// (grab) and each text measured on the picture, by the relative luminance
// of core/theme/theme_colors.h. The background of a text is the dominant
// colour of its rect; its foreground the glyph colour farthest in luminance
// from that background. Glyphs are found two ways:
//  - blanked: the window is rendered with the text and again with the text
//    taken away (labels and buttons, whose setText sends no signal); the
//    pixels that differ are the glyphs, their bounding box the rect;
//  - by area: every pixel of a rect known to hold only the text on its
//    background (a table cell, a tab, a header section, a menu item).
//
// Interface thread only; the window must be shown (offscreen is enough).

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/theme/theme_colors.h"

class QAbstractItemView;
class QWidget;

namespace orvex::test {

struct TextReading {
    QString where;
    QString text;
    QColor fg;
    QColor bg;
    double ratio = 0.0;
    bool drawn = false;  // glyphs were found
    bool enabled = true;  // on an enabled widget (a disabled one's text is dimmer by design)
};

// The colour most pixels of `area` have in `image`.
QColor dominant_colour(const QImage& image, const QRect& area);

// The glyphs are the pixels of `area` where `with` and `without` differ.
TextReading read_glyphs(const QImage& with, const QImage& without, const QRect& area);

// Every pixel of `area` is either the text or its background.
TextReading read_area(const QImage& image, const QRect& area);

// A text on the screen that can be taken away and put back, `area` in the
// coordinates of `widget`.
struct Blankable {
    QString where;
    QString text;
    QWidget* widget = nullptr;
    QRect area;
    std::function<void()> blank;
    std::function<void()> restore;
};

// Renders `window`, blanks every item, renders it again, restores every
// item; one reading per item (not drawn when no pixel changed).
std::vector<TextReading> read_blankables(QWidget* window, const std::vector<Blankable>& items);

// The visible labels (plain or rich text) and buttons (push, tool, check,
// radio) under `root` that show a text with a letter or figure (a picture
// of the font, an emoji, shows the font's own colours), as blankables.
std::vector<Blankable> text_widgets(QWidget* root);

// Every visible cell with a text of `view`, read by area on `image` (a
// render of `window`), the cell's where "path [row r col c]".
std::vector<TextReading> read_view_rows(QWidget* window, const QImage& image, QAbstractItemView* view);

// Each run of rich text of the visible read-only text edits and browsers
// (their shown blocks) and rich labels of `window`, read by its own colour
// (the run's, else the widget's text colour) against what it is drawn on
// in `image` (a render of `window`): the run's or block's background, else
// the colour most pixels of its line have. A label's fragments are read
// from the text it shows; where "path [run n]".
std::vector<TextReading> read_rich_runs(QWidget* window, const QImage& image);

// The captions the style draws of the visible widgets of `window`, each
// read by area on `image` (a render of `window`): a group box's title, a
// tab's, a header section's; where "path [title]", "path [tab n]",
// "path [header n]".
std::vector<TextReading> read_captions(QWidget* window, const QImage& image);

// The first shown row of every visible item view of `window` that lets a
// row be selected, read as it shows selected: the row is selected with the
// view's signals held (no page acts on it), `window` rendered and the row
// read, then the view's own selection and current index are put back;
// where "path [row r col c] selected".
std::vector<TextReading> read_selected_rows(QWidget* window);

// The visible plain labels and buttons of `window` whose kept text
// (ui/window_translator.h, kept_source) reads otherwise in `lang`, read as
// drawn showing that text in their place (then put back); where
// "path [lang]". A language's letters have strokes of their own: a label
// that reads in one may be faint in another.
std::vector<TextReading> read_in_language(QWidget* window, const QString& lang);

// All of the above for the visible widgets of `window`: labels, buttons,
// captions, the cells of every item view, each view's first row selected,
// the runs of rich text, and the labels and buttons in each of the other
// four languages (read_in_language).
std::vector<TextReading> read_window(QWidget* window);

// The object path of a widget below its window, for messages.
QString widget_path(const QWidget* w);

// One line for each reading under `min` (or not drawn, when `need_drawn`):
// "where: 'text' fg on bg = ratio".
QStringList faint_texts(const std::vector<TextReading>& readings, double min = MIN_TEXT_CONTRAST,
                        bool need_drawn = true);

}  // namespace orvex::test
