/*
 * Measures how well painted texts stand out, by taking pictures of a window and comparing pixel
 * colours. A caller's rects are in widget coordinates; they are scaled to picture pixels, the most
 * frequent colour there is taken as the ground and the pixel farthest from it in luminance as the
 * text. Labels and buttons are found by differencing two pictures, with and without their text;
 * cells, tabs and headers are read from one picture by area; rich text is read from its declared
 * colours. The passes that change the window (blanking, selecting, another language) take pictures
 * of their own and put the state back before they return, so the picture shared by the area passes
 * must be taken before them.
 */
#include "tests/ui/contrast_probe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolButton>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QAbstractTextDocumentLayout>
#include <QStyle>
#include <QTreeView>
#include <QWidget>
#include <cmath>

#include "core/i18n/i18n.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/window_translator.h"

namespace orvex::test {

namespace {

// Past this many cells a view is read no further (a view shows far fewer).
constexpr int MAX_CELLS_PER_VIEW = 4000;
// Tree rows are read this deep below the top level.
constexpr int MAX_TREE_DEPTH = 4;

// Alpha is dropped in both overloads: the pictures read here are opaque RGB32.
Rgb rgb_of(QRgb p) { return Rgb{qRed(p), qGreen(p), qBlue(p)}; }
Rgb rgb_of(const QColor& c) { return Rgb{c.red(), c.green(), c.blue()}; }

QImage render(QWidget* window) {
    QImage img = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture keeps its physical size; with the ratio at 1 its coordinates are plain pixels.
    // on_image does the scaling itself, from the window's ratio.
    img.setDevicePixelRatio(1.0);
    return img;
}

// A rect in widget coordinates as the pixels of a render of `window`.
QRect on_image(QWidget* window, QWidget* widget, const QRect& area, const QImage& image) {
    const qreal dpr = window->devicePixelRatioF();
    // mapTo needs `widget` to be `window` or one of its descendants. The size is carried over
    // unscaled here and multiplied below.
    const QRect r(widget->mapTo(window, area.topLeft()), area.size());
    // The corner is rounded down and the size up, each on its own. At a ratio of 1.5, x = 5 and
    // width 3 give floor(7.5) = 7 and ceil(4.5) = 5, so pixels 7 to 11.
    const QRect px(int(std::floor(r.x() * dpr)), int(std::floor(r.y() * dpr)), int(std::ceil(r.width() * dpr)),
                   int(std::ceil(r.height() * dpr)));
    // Clipping keeps later image.pixel calls within range; a rect wholly outside comes back empty.
    return px & image.rect();
}

// The pixel of `image` among `points` farthest in luminance from `bg`.
template <typename Points>
QColor farthest_from(const QImage& image, const Points& points, const QColor& bg) {
    // Distance is absolute, so light text on dark and dark text on light are found alike. Smoothed
    // edge pixels lie between text and ground, so the farthest pixel is the one nearest the full
    // text colour.
    const double lb = relative_luminance(rgb_of(bg));
    QColor best = bg;
    // Below any real distance, so the first point is taken even when it equals `bg`. With no
    // points at all the result is `bg` itself, which reading() reports as not drawn.
    double best_d = -1.0;
    for (const QPoint& p : points) {
        const QRgb px = image.pixel(p);
        const double d = std::abs(relative_luminance(rgb_of(px)) - lb);
        if (d > best_d) {
            best_d = d;
            best = QColor(px);
        }
    }
    return best;
}

// Lets a range-for walk the pixels of a rect row by row. A 2 by 2 rect at (3, 5) gives (3, 5), (4,
// 5), (3, 6), (4, 6); the next step lands on (3, 7), which is end().
struct AreaPoints {
    QRect r;
    struct It {
        QRect r;
        int x, y;
        QPoint operator*() const { return {x, y}; }
        It& operator++() {
            if (++x > r.right()) {
                x = r.left();
                ++y;
            }
            return *this;
        }
        bool operator!=(const It& o) const { return x != o.x || y != o.y; }
    };
    // An empty rect must start at its end: the loop stops on equality alone, and a start past the
    // end would run on.
    It begin() const { return r.isEmpty() ? end() : It{r, r.left(), r.top()}; }
    It end() const { return It{r, r.left(), r.isEmpty() ? r.top() : r.bottom() + 1}; }
};

TextReading reading(const QColor& fg, const QColor& bg) {
    TextReading t;
    t.fg = fg;
    t.bg = bg;
    // Equal colours count as not drawn, even where the caller did find a text: nothing of it can
    // be seen.
    t.drawn = fg.rgb() != bg.rgb();
    t.ratio = contrast_ratio(rgb_of(fg), rgb_of(bg));
    return t;
}

}  // namespace

// Counts each colour and keeps the leader as it goes, so on a tie the colour that reached the top
// count first wins. An area that misses the image has no pixels and yields black.
QColor dominant_colour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int best_n = 0;
    for (const QPoint& p : AreaPoints{area & image.rect()}) {
        const QRgb px = image.pixel(p) | 0xFF000000u;
        const int n = ++counts[px];
        if (n > best_n) {
            best_n = n;
            best = px;
        }
    }
    return QColor(best);
}

// The two pictures are compared position by position, so both must show the same window at the
// same size. A pixel that changed for another reason, such as a blinking cursor inside `area`,
// would count as a glyph.
TextReading read_glyphs(const QImage& with, const QImage& without, const QRect& area) {
    const QRect r = area & with.rect() & without.rect();
    std::vector<QPoint> glyphs;
    QRect box;
    for (const QPoint& p : AreaPoints{r}) {
        if (with.pixel(p) == without.pixel(p)) continue;
        glyphs.push_back(p);
        box |= QRect(p, QSize(1, 1));
    }
    if (glyphs.empty()) return TextReading{};
    // The ground is read from the picture without the text, so heavy strokes cannot outvote it.
    // The box of the glyphs, one pixel wider on each side, keeps it local: a wide label over two
    // colours is judged by the part behind its words.
    const QColor bg = dominant_colour(without, box.adjusted(-1, -1, 1, 1) & r);
    return reading(farthest_from(with, glyphs, bg), bg);
}

TextReading read_area(const QImage& image, const QRect& area) {
    const QRect r = area & image.rect();
    // Here the text is still in the picture, so the ground must cover more pixels of one colour
    // than the strokes do. Anything else in the rect, such as a border or an icon, could be taken
    // for the text; callers trim those off first.
    const QColor bg = dominant_colour(image, r);
    return reading(farthest_from(image, AreaPoints{r}, bg), bg);
}

std::vector<TextReading> read_blankables(QWidget* window, const std::vector<Blankable>& items) {
    const QImage with = render(window);
    // Every item is blanked before the second picture, so two renders serve any number of items.
    // Blanking one at a time would need a render for each.
    for (const Blankable& b : items) b.blank();
    const QImage without = render(window);
    // Put back before the readings are worked out; from here on only the two pictures and the
    // saved rects matter.
    for (const Blankable& b : items) b.restore();
    std::vector<TextReading> out;
    out.reserve(items.size());
    for (const Blankable& b : items) {
        TextReading t = read_glyphs(with, without, on_image(window, b.widget, b.area, with));
        t.where = b.where;
        t.text = b.text;
        t.enabled = b.widget->isEnabled();
        out.push_back(t);
    }
    return out;
}

// Walks up to the window and puts each name in front, so the path reads from the window down. A
// widget without an object name shows its class, as in "window/page/QLabel".
QString widget_path(const QWidget* w) {
    QStringList parts;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const QString name = p->objectName();
        parts.prepend(name.isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : name);
        if (p->isWindow()) break;
    }
    return parts.join(QLatin1Char('/'));
}

namespace {

// A text of pictures only (an emoji, an arrow) shows the font's own
// colours, not a text colour: nothing to read against its background.
bool has_words(const QString& text) {
    // Looks at single UTF-16 units. An emoji stored as a surrogate pair is two units, neither of
    // them a letter, so it does not count; "3" does.
    for (const QChar c : text)
        if (c.isLetterOrNumber()) return true;
    return false;
}

}  // namespace

std::vector<Blankable> text_widgets(QWidget* root) {
    std::vector<Blankable> out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // findChildren leaves out `root` itself, which may be a label or a button too.
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible()) continue;
        // The part that is really on the screen: a label half scrolled out of its area is read on
        // the half that shows.
        const QRect area = w->visibleRegion().boundingRect() & w->rect();
        if (area.isEmpty()) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (!has_words(text)) continue;
            // The text is captured by value, because the label's own text is gone by the time the
            // restore runs.
            out.push_back({widget_path(w), text, w, area, [label] { label->setText(QString()); },
                           [label, text] { label->setText(text); }});
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QString text = button->text();
            if (!has_words(text)) continue;
            out.push_back({widget_path(w), text, w, area, [button] { button->setText(QString()); },
                           [button, text] { button->setText(text); }});
        }
    }
    return out;
}

namespace {

// The part of a button's face its caption's words take: the picture before
// them (an emoji and its space) shows the font's own colours, which would
// read as the text's. The style centres the caption on the face.
QRect words_of(const QRect& face, const QString& caption, const QFont& font, Qt::LayoutDirection dir) {
    // Counts the leading characters that are neither letter nor figure, spaces included. A caption
    // of pictures alone would be skipped to its end, so callers test has_words first.
    qsizetype picture = 0;
    while (picture < caption.size() && !caption.at(picture).isLetterOrNumber()) ++picture;
    if (picture == 0) return face;
    const QFontMetrics fm(font);
    const int whole = fm.horizontalAdvance(caption);
    const int skip = fm.horizontalAdvance(caption.left(picture));
    // With a face from x = 0 to 99 (centre 49), a caption 60 wide and a picture part of 15, the
    // caption starts at 19 and the words are read from 35. Right to left the picture is at the
    // other end, and the words end at 49 + 30 - 15 - 1 = 63.
    const int start = face.center().x() - whole / 2;
    QRect words = face;
    // One pixel more: the picture's edge blends into the face.
    if (dir == Qt::RightToLeft) words.setRight(face.center().x() + whole / 2 - skip - 1);
    else words.setLeft(start + skip + 1);
    return words;
}

// Reads the cells below `parent` and calls itself for open tree branches. `budget` is shared by
// reference across the levels, so it bounds the readings of the whole view, not of one branch;
// skipped cells cost nothing.
void read_cells(QWidget* window, const QImage& image, QAbstractItemView* view, const QModelIndex& parent,
                int depth, int& budget, std::vector<TextReading>& out) {
    const QAbstractItemModel* model = view->model();
    QWidget* vp = view->viewport();
    const QRect shown = vp->visibleRegion().boundingRect() & vp->rect();
    const int rows = model->rowCount(parent);
    const int cols = model->columnCount(parent);
    // A view with no icon size of its own falls back to the style's small icon width, needed below
    // to step over a cell's picture.
    const int icon = view->iconSize().isValid() ? view->iconSize().width()
                                                : view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    auto* tree = qobject_cast<QTreeView*>(view);
    for (int r = 0; r < rows && budget > 0; ++r) {
        for (int c = 0; c < cols && budget > 0; ++c) {
            const QModelIndex idx = model->index(r, c, parent);
            // A row the viewport's edge cuts may show no line of its text.
            const QRect whole = view->visualRect(idx);
            // A row 30 high with 20 showing is left out, and so is one scrolled away. Only the
            // height is tested: a cell cut at the side still shows its line and is clipped further
            // down.
            if ((whole & shown).height() < whole.height()) continue;
            // Drawn buttons: each caption reads on its own face, inside its
            // border (a cell of several buttons has no text of its own).
            if (auto* action = qobject_cast<RowActionDelegate*>(view->itemDelegateForIndex(idx))) {
                // The buttons are placed from the uncut cell rect and clipped to the shown part
                // afterwards; placing them in a clipped cell could shift them from where they are
                // painted.
                for (int b = 0; b < action->buttons_in(idx) && budget > 0; ++b) {
                    const QString caption = action->caption(idx, b);
                    if (!has_words(caption)) continue;
                    const QRect face =
                        words_of(action->button_rect(whole, idx, b).adjusted(2, 2, -2, -2), caption,
                                 action->caption_font(idx, b), view->layoutDirection()) &
                        shown;
                    // Too small to hold both a stroke and its ground, so a reading would say
                    // nothing about the text.
                    if (face.width() < 3 || face.height() < 3) continue;
                    --budget;
                    TextReading t = read_area(image, on_image(window, vp, face, image));
                    t.where = widget_path(view) + QStringLiteral(" [row %1 col %2 button %3]").arg(r).arg(c).arg(b);
                    t.text = caption;
                    t.enabled = view->isEnabled() && action->button_enabled(idx, b);
                    out.push_back(t);
                }
                continue;
            }
            const QString text = idx.data(Qt::DisplayRole).toString();
            if (!has_words(text)) continue;
            QRect cell = whole & shown;
            if (cell.width() < 3 || cell.height() < 3) continue;
            // The picture of a decorated cell is no text of it.
            if (idx.data(Qt::DecorationRole).isValid()) cell.setLeft(cell.left() + icon + 4);
            // Pulls in from the edges, where a line drawn along the cell's border could be farther
            // from the ground than the text is.
            cell.adjust(1, 1, -1, -1);
            if (cell.isEmpty()) continue;
            --budget;
            // The cell is in viewport coordinates, so it is mapped from `vp`; mapping from the
            // view would ignore the viewport's offset within it.
            TextReading t = read_area(image, on_image(window, vp, cell, image));
            t.where = widget_path(view) + QStringLiteral(" [row %1 col %2]").arg(r).arg(c);
            t.text = text;
            // One item may be disabled inside an enabled view, so both are asked.
            t.enabled = view->isEnabled() && (idx.flags() & Qt::ItemIsEnabled);
            out.push_back(t);
        }
        if (tree && depth < MAX_TREE_DEPTH) {
            // The children of a row hang under its first column, whichever column was read last.
            // The top level is depth 0, so branches are followed down to depth 4.
            const QModelIndex first = model->index(r, 0, parent);
            if (tree->isExpanded(first)) read_cells(window, image, view, first, depth + 1, budget, out);
        }
    }
}

}  // namespace

std::vector<TextReading> read_view_rows(QWidget* window, const QImage& image, QAbstractItemView* view) {
    std::vector<TextReading> out;
    if (!view->isVisible() || !view->model()) return out;
    int budget = MAX_CELLS_PER_VIEW;
    // Starts at the view's root index, so a view showing one branch of its model is read from that
    // branch.
    read_cells(window, image, view, view->rootIndex(), 0, budget, out);
    return out;
}

namespace {

// A text shown as rich text: a label whose text Qt reads as markup.
bool shows_rich_text(const QLabel* l) {
    // With the automatic format the label decides by the same Qt test on its text, so this follows
    // what it shows.
    return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// The runs of `doc` with a letter or figure, each with the rect of its
// block (document coordinates) and the colours of its format; a run
// without a colour of its own reads `text`, one without a ground its
// block's or none.
struct Run {
    QString text;
    QRectF block;
    QColor fg;
    QColor bg;  // invalid: read from the picture
};

std::vector<Run> runs_of(const QTextDocument& doc, const QColor& text) {
    std::vector<Run> out;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The rect is the whole paragraph's, shared by its runs; a run's own place on the line is
        // not worked out.
        const QRectF rect = layout->blockBoundingRect(b);
        const QBrush block_bg = b.blockFormat().background();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !has_words(f.text())) continue;
            const QTextCharFormat cf = f.charFormat();
            Run r;
            r.text = f.text();
            r.block = rect;
            // A brush without a style means the format sets no colour. Testing the colour alone
            // would give black, the default brush's colour, in place of the widget's text colour.
            r.fg = cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : text;
            if (cf.background().style() != Qt::NoBrush) r.bg = cf.background().color();
            else if (block_bg.style() != Qt::NoBrush) r.bg = block_bg.color();
            out.push_back(r);
        }
    }
    return out;
}

// One reading per run: `origin` places the document on `widget`, `shown`
// is the part of `widget` on the screen.
void read_runs(QWidget* window, const QImage& image, QWidget* widget, const std::vector<Run>& runs,
               const QPointF& origin, const QRect& shown, std::vector<TextReading>& out) {
    int n = 0;
    for (const Run& r : runs) {
        const QRect at = r.block.translated(origin).toAlignedRect() & shown;
        // Counted before the size test, so a run keeps its number when others are scrolled away:
        // with run 0 out of sight the next is still "[run 1]".
        ++n;
        if (at.height() < 3 || at.width() < 3) continue;  // scrolled away
        // The text colour comes from the format, not from the picture; the picture is used just
        // where no ground is declared. "Drawn" here means that the two colours differ.
        TextReading t = reading(r.fg, r.bg.isValid() ? r.bg : dominant_colour(image, on_image(window, widget, at, image)));
        t.where = widget_path(widget) + QStringLiteral(" [run %1]").arg(n - 1);
        t.text = r.text;
        t.enabled = widget->isEnabled();
        out.push_back(t);
    }
}

}  // namespace

std::vector<TextReading> read_rich_runs(QWidget* window, const QImage& image) {
    std::vector<TextReading> out;
    for (QTextEdit* edit : window->findChildren<QTextEdit*>()) {
        // findChildren also returns widgets inside child windows, such as dialogs, which are not
        // in this picture. An edit the user can type in is passed over.
        if (edit->window() != window || !edit->isVisible() || !edit->isReadOnly()) continue;
        QWidget* vp = edit->viewport();
        const QRect shown = vp->visibleRegion().boundingRect() & vp->rect();
        if (shown.isEmpty()) continue;
        // The active colours are used even when the window lacks the focus, so the reading does
        // not depend on which window is in front.
        const QPalette::ColorGroup group = edit->isEnabled() ? QPalette::Active : QPalette::Disabled;
        // Scrolling moves the document up: with the vertical bar at 120, document line y = 120 is
        // at the viewport's top, hence the minus.
        const QPointF origin(-edit->horizontalScrollBar()->value(), -edit->verticalScrollBar()->value());
        read_runs(window, image, vp, runs_of(*edit->document(), edit->palette().color(group, QPalette::Text)), origin,
                  shown, out);
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->window() != window || !label->isVisible() || !shows_rich_text(label)) continue;
        const QRect shown = label->visibleRegion().boundingRect() & label->contentsRect();
        if (shown.isEmpty()) continue;
        // The label's own words in its own colours; each run read on the
        // ground of the label's whole box (the label lays its lines out
        // itself: a run's place is not known here).
        QTextDocument doc;
        doc.setHtml(label->text());
        const QPalette::ColorGroup group = label->isEnabled() ? QPalette::Active : QPalette::Disabled;
        std::vector<Run> runs = runs_of(doc, label->palette().color(group, label->foregroundRole()));
        // This document was never given the label's width, so its block rects do not match the
        // screen. With the label's shown box in their place the origin can stay (0, 0).
        for (Run& r : runs) r.block = QRectF(shown);
        read_runs(window, image, label, runs, QPointF(0, 0), shown, out);
    }
    return out;
}

namespace {

// A group box's style option, read through a pointer to its protected
// member (no object of this class is made).
struct GroupBoxOption : QGroupBox {
    using QGroupBox::initStyleOption;
};

// A caption's rect read by area, `inset` pixels in from its edges.
void read_caption(QWidget* window, const QImage& image, QWidget* widget, const QRect& rect, const QString& where,
                  const QString& text, bool enabled, std::vector<TextReading>& out) {
    // `rect` is in the coordinates of `widget`. An empty or picture-only caption gives no reading,
    // so callers may pass a text as it comes.
    if (!has_words(text)) return;
    const QRect shown = widget->visibleRegion().boundingRect() & rect.adjusted(2, 2, -2, -2);
    if (shown.width() < 3 || shown.height() < 3) return;
    TextReading t = read_area(image, on_image(window, widget, shown, image));
    t.where = where;
    t.text = text;
    // A single tab can be disabled on an enabled bar, so the caller's flag and the widget's are
    // joined.
    t.enabled = enabled && widget->isEnabled();
    out.push_back(t);
}

}  // namespace

std::vector<TextReading> read_captions(QWidget* window, const QImage& image) {
    std::vector<TextReading> out;
    for (QGroupBox* g : window->findChildren<QGroupBox*>()) {
        if (g->window() != window || !g->isVisible() || g->title().isEmpty()) continue;
        // The style places the title from this option, which carries the box's text and alignment;
        // an option left unfilled would give a rect for another title.
        QStyleOptionGroupBox opt;
        (g->*(&GroupBoxOption::initStyleOption))(&opt);
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        read_caption(window, image, g, label, widget_path(g) + QStringLiteral(" [title]"), g->title(), true, out);
    }
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (bar->window() != window || !bar->isVisible()) continue;
        // A strip that scrolls shows some tabs only in part, under its arrows.
        QRegion arrows;
        for (QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (b->isVisible()) arrows += b->geometry();
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            // A tab cut by the bar's edge or lying under an arrow is skipped, since the arrow's
            // pixels could be taken for its text.
            if (!bar->rect().contains(tab) || arrows.intersects(tab)) continue;
            read_caption(window, image, bar, tab, widget_path(bar) + QStringLiteral(" [tab %1]").arg(i), bar->tabText(i),
                         bar->isTabEnabled(i), out);
        }
    }
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
        if (h->window() != window || !h->isVisible() || h->orientation() != Qt::Horizontal || !h->model()) continue;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i)) continue;
            // `i` is a logical section, as headerData expects too, so a moved column keeps its
            // number. The position already takes scrolling into account.
            const QRect section(h->sectionViewportPosition(i), 0, h->sectionSize(i), h->height());
            read_caption(window, image, h, section, widget_path(h) + QStringLiteral(" [header %1]").arg(i),
                         h->model()->headerData(i, Qt::Horizontal).toString(), true, out);
        }
    }
    return out;
}

std::vector<TextReading> read_selected_rows(QWidget* window) {
    std::vector<TextReading> out;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (view->window() != window || !view->isVisible() || !view->model()) continue;
        QItemSelectionModel* sel = view->selectionModel();
        if (!sel || view->selectionMode() == QAbstractItemView::NoSelection) continue;
        // The row at the top of the viewport, which need not be row 0 when the view is scrolled.
        // An empty view has no index there and is skipped.
        const QModelIndex first = view->indexAt(QPoint(2, 2));
        if (!first.isValid()) continue;
        // Both are saved before anything changes; the selection is a copy, so clearing the model's
        // own leaves it whole.
        const QItemSelection kept = sel->selection();
        const QModelIndex kept_current = sel->currentIndex();
        {
            // Blocking the selection model also keeps the view from hearing of the change. That
            // does no harm to the picture: a grab paints the widgets afresh from the model's
            // present state.
            const QSignalBlocker quiet(sel);
            sel->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        std::vector<TextReading> row;
        {
            // A picture of its own is needed, as any earlier one shows the row unselected.
            const QImage image = render(window);
            // The text after the number matters: "[row 1 col " does not match "[row 11 col ".
            for (const TextReading& t : read_view_rows(window, image, view))
                if (t.where.contains(QStringLiteral("[row %1 col ").arg(first.row()))) row.push_back(t);
        }
        {
            const QSignalBlocker quiet(sel);
            sel->select(kept, QItemSelectionModel::ClearAndSelect);
            // NoUpdate sets the current index without altering the selection put back just above.
            sel->setCurrentIndex(kept_current, QItemSelectionModel::NoUpdate);
        }
        for (TextReading& t : row) {
            t.where += QStringLiteral(" selected");
            out.push_back(t);
        }
    }
    return out;
}

std::vector<TextReading> read_in_language(QWidget* window, const QString& lang) {
    struct Shown {
        QWidget* widget;
        QString where, was, other;
        // One setter serves three steps: showing the other language, blanking and putting the old
        // text back.
        std::function<void(const QString&)> set;
    };
    std::vector<Shown> items;
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!w->isVisible() || (w->visibleRegion().boundingRect() & w->rect()).isEmpty()) continue;
        const SourceText source = kept_source(w);
        if (source.is_empty()) continue;
        // This overload of render gives a text in `lang`; the one that takes a window gives its
        // picture.
        const QString other = render(source, lang);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A rich label's colours are the look's conversion of its markup:
            // its runs are read in the language shown (read_rich_runs).
            if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()) || Qt::mightBeRichText(other))
                continue;
            // A text that is the same in both languages would only repeat the reading made in the
            // language shown.
            if (other == label->text() || !has_words(other)) continue;
            items.push_back({w, widget_path(w), label->text(), other, [label](const QString& t) { label->setText(t); }});
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (other == button->text() || !has_words(other)) continue;
            items.push_back({w, widget_path(w), button->text(), other, [button](const QString& t) { button->setText(t); }});
        }
    }
    std::vector<TextReading> out;
    if (items.empty()) return out;
    // Both pictures are taken after the switch, so the difference is the other language's strokes
    // against bare ground. Comparing with the first text instead would mix the pixels of two
    // languages.
    for (const Shown& i : items) i.set(i.other);
    const QImage with = render(window);
    for (const Shown& i : items) i.set(QString());
    const QImage without = render(window);
    for (const Shown& i : items) i.set(i.was);
    out.reserve(items.size());
    for (const Shown& i : items) {
        const QRect area = i.widget->visibleRegion().boundingRect() & i.widget->rect();
        TextReading t = read_glyphs(with, without, on_image(window, i.widget, area, with));
        t.where = i.where + QStringLiteral(" [") + lang + u']';
        t.text = i.other;
        t.enabled = i.widget->isEnabled();
        out.push_back(t);
    }
    return out;
}

std::vector<TextReading> read_window(QWidget* window) {
    std::vector<TextReading> out;
    // Shared by the runs, captions and view rows below, so these describe one moment. It must come
    // before the passes that change texts and selections.
    const QImage image = render(window);
    const std::vector<TextReading> runs = read_rich_runs(window, image);
    out.insert(out.end(), runs.begin(), runs.end());
    const std::vector<TextReading> captions = read_captions(window, image);
    out.insert(out.end(), captions.begin(), captions.end());
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (view->window() != window) continue;  // a combo's pop-up, closed
        const std::vector<TextReading> rows = read_view_rows(window, image, view);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    const std::vector<TextReading> texts = read_blankables(window, text_widgets(window));
    out.insert(out.end(), texts.begin(), texts.end());
    const std::vector<TextReading> selected = read_selected_rows(window);
    out.insert(out.end(), selected.begin(), selected.end());
    // Each language draws its own strokes ("Adet:" reads, "Cái:" may not).
    for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
        // The language on show has already been read from the labels and buttons as they stand.
        if (get_language() == QLatin1String(lang)) continue;
        const std::vector<TextReading> other = read_in_language(window, QString::fromLatin1(lang));
        out.insert(out.end(), other.begin(), other.end());
    }
    return out;
}

QStringList faint_texts(const std::vector<TextReading>& readings, double min, bool need_drawn) {
    QStringList out;
    for (const TextReading& t : readings) {
        if (!t.drawn) {
            // Both strings go in one arg call, so a "%1" or "%2" inside a widget's text is not
            // filled in as a place marker. With `need_drawn` off, such readings are dropped and
            // their ratio is not tested.
            if (need_drawn) out << QStringLiteral("%1: '%2' not drawn").arg(t.where, t.text.left(60));
            continue;
        }
        // The small allowance forgives rounding: against a minimum of 4.5, a ratio of 4.4999999999
        // passes and 4.49 is listed.
        if (t.ratio + 1e-9 < min)
            out << QStringLiteral("%1: '%2' %3 on %4 = %5")
                       .arg(t.where, t.text.left(60), t.fg.name(), t.bg.name(), QString::number(t.ratio, 'f', 2));
    }
    return out;
}

}  // namespace orvex::test
