/*
 * Wraps items into lines with one routine, arrange, which either only measures or also places.
 * heightForWidth and lines_at run it as a measurement and setGeometry runs it to place, so the
 * line breaks at a given width come out alike. Items fill the lines in the order they were added.
 * Whatever changes the entries has to call invalidate, or heightForWidth would go on answering
 * with the height it remembers for the old items.
 */
#include "ui/widgets/flow_layout.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace orvex {

namespace {

// An item's width on a line of its own: its preferred width within its
// minimum and maximum.
int preferred_width(const QLayoutItem* item) {
    // std::clamp needs a lower bound no greater than the upper one, so the maximum is raised to
    // the minimum where an item reports less.
    return std::clamp(item->sizeHint().width(), item->minimumSize().width(),
                      std::max(item->minimumSize().width(), item->maximumSize().width()));
}

int height_at(const QLayoutItem* item, int width) {
    const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(h, item->minimumSize().height());
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

// The layout owns its items: takeAt hands each one out and it is deleted here. Deleting a widget's
// item leaves the widget itself to its parent.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addWidget(QWidget* w, int stretch) {
    addChildWidget(w);
    entries_.push_back({new QWidgetItem(w), std::max(0, stretch)});
    invalidate();
}

void FlowLayout::addLayout(QLayout* layout, int stretch) {
    addChildLayout(layout);
    entries_.push_back({layout, std::max(0, stretch)});
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    entries_.push_back({item, 0});
    invalidate();
}

int FlowLayout::count() const { return int(entries_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size()) return nullptr;
    QLayoutItem* item = entries_.takeAt(index).item;
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    Qt::Orientations out;
    for (const Entry& e : entries_) out |= e.item->expandingDirections();
    return out;
}

void FlowLayout::invalidate() {
    hfw_width_ = -1;
    QLayout::invalidate();
}

int FlowLayout::heightForWidth(int width) const {
    if (width != hfw_width_) {
        hfw_width_ = width;
        hfw_height_ = arrange(QRect(0, 0, width, 0), false);
    }
    return hfw_height_;
}

int FlowLayout::lines_at(int width) const {
    int lines = 0;
    arrange(QRect(0, 0, width, 0), false, &lines);
    return lines;
}

// The height is the tallest item's minimum, not that of the wrapped lines; heightForWidth answers
// for those.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const Entry& e : entries_)
        if (!e.item->isEmpty()) size = size.expandedTo(e.item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0, height = 0, shown = 0;
    for (const Entry& e : entries_) {
        if (e.item->isEmpty()) continue;
        width += preferred_width(e.item);
        height = std::max(height, e.item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    width += std::max(0, shown - 1) * std::max(0, spacing());
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place, int* lines) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int room = std::max(0, area.width());
    const int gap = std::max(0, spacing());
    const QWidget* owner = parentWidget();
    const Qt::LayoutDirection dir = owner ? owner->layoutDirection() : QGuiApplication::layoutDirection();
    // Empty items, such as those of hidden widgets, are left out before lines are formed, so they
    // take neither room nor a gap.
    std::vector<const Entry*> shown;
    for (const Entry& e : entries_)
        if (!e.item->isEmpty()) shown.push_back(&e);
    int y = area.y();
    int count = 0;
    std::vector<int> widths;
    for (std::size_t first = 0; first < shown.size();) {
        // As many items as the line holds at their preferred widths (one at least).
        std::size_t end = first + 1;
        int used = preferred_width(shown[first]->item);
        // With room 200, gap 6 and three items of 90, the second fits (90 + 6 + 90 = 186) and the
        // third does not (282), so it starts the next line.
        while (end < shown.size() && used + gap + preferred_width(shown[end]->item) <= room)
            used += gap + preferred_width(shown[end++]->item);
        widths.clear();
        int stretch = 0;
        for (std::size_t i = first; i < end; ++i) {
            // Only an item alone on its line can be wider than the room; it shrinks to the room
            // but not below its minimum.
            widths.push_back(std::min(preferred_width(shown[i]->item), std::max(room, shown[i]->item->minimumSize().width())));
            stretch += shown[i]->stretch;
        }
        int spare = room - used;
        if (spare > 0 && stretch > 0) {
            int given = 0, seen = 0;
            for (std::size_t i = first; i < end; ++i) {
                if (shown[i]->stretch == 0) continue;
                seen += shown[i]->stretch;
                // Shares are differences of a running total: spare 10 over stretches 1, 1, 1 gives
                // 3, then 6 - 3 = 3, then 10 - 6 = 4.
                const int share = spare * seen / stretch - given;  // the rounding's rest ends with the last one
                given += share;
                int& w = widths[i - first];
                w = std::min(w + share, std::max(w, shown[i]->item->maximumSize().width()));
            }
        }
        int line_h = 0;
        // Heights are asked only once the widths are settled, since an item's height may depend on
        // its width.
        for (std::size_t i = first; i < end; ++i) line_h = std::max(line_h, height_at(shown[i]->item, widths[i - first]));
        // The height the layout is given past what its lines need goes to
        // the last line, as a box layout's stretch would.
        if (place && end == shown.size()) line_h = std::max(line_h, area.bottom() + 1 - y);
        if (place) {
            int x = area.x();
            for (std::size_t i = first; i < end; ++i) {
                const QLayoutItem* item = shown[i]->item;
                const int w = widths[i - first];
                // An item whose maximum height is below the line's height keeps that maximum and
                // is centred in the line.
                const int h = std::min(line_h, std::max(item->minimumSize().height(), item->maximumSize().height()));
                const QRect r(x, y + (line_h - h) / 2, w, h);
                shown[i]->item->setGeometry(QStyle::visualRect(dir, area, r));
                x += w + gap;
            }
        }
        y += line_h + gap;
        ++count;
        first = end;
    }
    if (lines) *lines = count;
    // y stands one gap past the last line: two lines of 30 with gap 6 leave it at 72, so 66 is
    // used. Without lines there is no gap to take off.
    const int used_h = count > 0 ? y - gap - area.y() : 0;
    return used_h + m.top() + m.bottom();
}

}  // namespace orvex
