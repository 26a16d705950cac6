#pragma once

// A tool bar's layout that keeps each widget at its own width and, when the
// bar is narrower than one line of them, carries the rest onto further
// lines, in order. Spacer items keep their width; an expanding one
// (`add_stretch`) takes the room left on its line, so what follows it
// stands at the line's right end. A spacer that would open a line is
// dropped there. The bar's height follows its width (height for width).
// In a right-to-left window the lines run from the right.

#include <QLayout>
#include <QList>

namespace orvex {

class WrappingBarLayout : public QLayout {
public:
    explicit WrappingBarLayout(QWidget* parent = nullptr);
    ~WrappingBarLayout() override;

    void add_spacing(int width);
    void add_stretch();

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when `apply` is false) and
    // returns the height used.
    int arrange(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
};

}  // namespace orvex
