#pragma once

// Widgets whose size follows the texts they show now.
//
// Header sections that never cut their own title: a section the user or
// the code may size (interactive or fixed) is kept at least as wide as its
// title needs (QHeaderView::sectionSizeHint), again after each change of
// the titles, the font, the style or a section's size. A table whose
// sections then outgrow it scrolls sideways; stretched sections take what
// is left; a stretched section that would be cut makes its table wide
// enough for it (the page around scrolls). Interface thread only.

class QHeaderView;
class QWidget;

namespace orvex {

// Keeps `header`'s sections fitting from now on (once per header; a
// second call does nothing).
void keep_sections_fitting(QHeaderView* header);

// keep_sections_fitting on every header below `root`.
void keep_all_sections_fitting(QWidget* root);

// Every combo box below `root` measured on the items it holds now (a combo
// that measured its items once, at its first show, would keep the width of
// the language it first showed in) and never narrower than that measure.
// A combo whose width the code set stays as set.
void follow_combo_contents(QWidget* root);

// Every line edit below `root` that shows a placeholder at least as wide as
// the placeholder needs, and every combo box as wide as its longest item
// needs by the room its style leaves the text (a style sheet's padding may
// leave less than the combo's own measure counts), and every button held
// at a fixed height as tall as its caption needs. A size the code set is
// raised when too small. Run again after a change of language or look; a
// combo or edit fitted once is measured again by itself whenever its
// style sheet is polished anew (a sheet's min-width would otherwise put
// the sheet's own minimum back, as the light look's restyle of a page
// shown the first time does).
void fit_text_widths(QWidget* root);

// All of the above for a window's widgets, and the whole text of every
// elided cell in its tool tip (ui/widgets/elided_cells.h).
void keep_texts_fitting(QWidget* root);

// Widens the sections of `header` that are below their title's size; true
// when one changed.
bool fit_sections(QHeaderView* header);

}  // namespace orvex
