/*
 * Lays out a bar's items in lines that wrap to the width given. One routine, arrange, does both
 * the measuring and the placing, so the height promised to Qt for a width is the height the placed
 * lines take. The layout owns its items until takeAt hands one back. Hidden widgets take no room
 * in any of the calculations.
 */
#include "ui/tabs/map/wrapping_bar_layout.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace orvex {

namespace {

bool is_stretch(QLayoutItem* item) {
    return item->spacerItem() && (item->expandingDirections() & Qt::Horizontal);
}

int item_width(QLayoutItem* item) {
    // A stretch counts as zero wide, so it never widens the bar's minimum; it gets its real width
    // only when the line is placed.
    if (is_stretch(item)) return 0;
    return std::max(item->sizeHint().width(), item->minimumSize().width());
}

}  // namespace

WrappingBarLayout::WrappingBarLayout(QWidget* parent) : QLayout(parent) {}

// QLayout leaves its items to the derived class, so they are deleted here. Deleting a widget's
// item does not delete the widget.
WrappingBarLayout::~WrappingBarLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingBarLayout::add_spacing(int width) {
    addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void WrappingBarLayout::add_stretch() {
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void WrappingBarLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* WrappingBarLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* WrappingBarLayout::takeAt(int index) {
    // Qt walks a layout until it receives null, so an index past the end is a normal call, not an
    // error.
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

int WrappingBarLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrappingBarLayout::minimumSize() const {
    // As narrow as the widest widget; as high as the lines that takes.
    int widest = 0;
    // A spacer item reports itself as empty, just as a hidden widget does, so spacers need the
    // extra test to be counted.
    for (QLayoutItem* item : items_)
        if (!item->isEmpty() || item->spacerItem()) widest = std::max(widest, item_width(item));
    const QMargins m = contentsMargins();
    const int w = widest + m.left() + m.right();
    return {w, heightForWidth(w)};
}

QSize WrappingBarLayout::sizeHint() const {
    // One line of everything.
    int w = 0;
    int h = 0;
    int n = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty() && !item->spacerItem()) continue;
        w += item_width(item) + (n++ ? spacing() : 0);
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void WrappingBarLayout::setGeometry(const QRect& rect) {
    // The base class stores the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingBarLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    // spacing() can be negative when no value is set and no style supplies one; lines must not
    // overlap then.
    const int gap = std::max(0, spacing());
    // Split into lines: each takes items while they fit (at least one).
    std::vector<std::vector<QLayoutItem*>> lines(1);
    int used = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty() && !item->spacerItem()) continue;
        const int w = item_width(item);
        std::vector<QLayoutItem*>& line = lines.back();
        // With 100 of room, a gap of 4 and widths 40, 40 and 30, the line grows to 40, then 84;
        // the third would need 118 and opens the next line. A widget wider than the bar still gets
        // a line of its own.
        const int need = line.empty() ? w : used + gap + w;
        if (!line.empty() && need > area.width() && !item->spacerItem()) {
            // Trailing spacers of a full line go with it; none opens the next.
            lines.emplace_back();
            lines.back().push_back(item);
            used = w;
            continue;
        }
        if (line.empty() && item->spacerItem() && lines.size() > 1) continue;
        line.push_back(item);
        used = need;
    }
    const QWidget* owner = parentWidget();
    const Qt::LayoutDirection direction = owner ? owner->layoutDirection() : QGuiApplication::layoutDirection();
    int y = area.top();
    bool first = true;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        int height = 0;
        int width = 0;
        int stretches = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            height = std::max(height, line[i]->sizeHint().height());
            width += item_width(line[i]) + (i ? gap : 0);
            stretches += is_stretch(line[i]) ? 1 : 0;
        }
        if (!first) y += gap;
        first = false;
        if (apply) {
            // The width summed above includes the gaps and counts stretches as zero, so this is
            // exactly what they may share.
            const int spare = std::max(0, area.width() - width);
            int x = area.left();
            int k = 0;
            for (std::size_t i = 0; i < line.size(); ++i) {
                QLayoutItem* item = line[i];
                if (i) x += gap;
                int w = item_width(item);
                if (is_stretch(item)) {
                    // The remainder goes to the first stretches one pixel each: 101 spare over two
                    // gives 51 and 50, so the line ends flush.
                    w = spare / stretches + (k < spare % stretches ? 1 : 0);
                    ++k;
                }
                // A widget keeps its own height and is centred: 20 high on a line of 30 starts 5
                // down.
                const int h = item->spacerItem() ? height : std::min(height, item->sizeHint().height());
                // Lines run from the right in a right-to-left window.
                item->setGeometry(QStyle::visualRect(direction, area, QRect(x, y + (height - h) / 2, w, h)));
                x += w;
            }
        }
        y += height;
    }
    // The margins were taken off at the start and are added back, since callers expect the outer
    // height.
    return y - area.top() + m.top() + m.bottom();
}

}  // namespace orvex
