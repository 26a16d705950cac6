#pragma once

// A row of widgets that goes onto further lines when it is narrower than
// they are side by side: each line takes as many items (at their preferred
// widths) as its width holds, and the line's spare width goes to the items
// with a stretch, in proportion. Its narrowest width is its widest item's
// minimum, its height follows its width. For rows of buttons and for cards
// that stand side by side at a wide window and one under another at a
// narrow one. Interface thread only.

#include <QLayout>
#include <QList>

namespace orvex {

class FlowLayout : public QLayout {
public:
    // Margins as a box layout's: the style's on a widget, none inside
    // another layout.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    // Adds `w` at the end; `stretch` as in a box layout (0: keeps its
    // preferred width).
    void addWidget(QWidget* w, int stretch);
    using QLayout::addWidget;
    // Adds a layout as one item (a group that stays on one line).
    void addLayout(QLayout* layout, int stretch = 0);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

    // The lines the items take at `width` (the layout's own width, margins
    // included): 1 when all stand side by side.
    int lines_at(int width) const;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch;
    };
    // Lays the items out in `rect` (placing them when `place`); the height
    // used, and the number of lines in `lines`.
    int arrange(const QRect& rect, bool place, int* lines = nullptr) const;

    QList<Entry> entries_;
    mutable int hfw_width_ = -1;  // the last width asked and its height
    mutable int hfw_height_ = 0;
};

}  // namespace orvex
