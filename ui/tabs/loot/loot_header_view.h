#pragma once

// The item table's column header. Its titles carry emoji ("🧍 Karakter",
// "🐾 Pet", ...), and a header is drawn again after every model reset, so
// at every keystroke of the search; laying such a title out decodes its
// colour glyphs anew each time. So each section is drawn once per look (its
// text, size, state, palette, font, style and pixel ratio) into a pixmap and
// copied from there. A change of style, palette, font or language forgets
// the pixmaps.

#include <QHash>
#include <QHeaderView>
#include <QPixmap>

namespace orvex {

class LootHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit LootHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Sections kept (for the tests).
    std::size_t cached_sections() const { return std::size_t(sections_.size()); }
    void forget_sections() { sections_.clear(); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void changeEvent(QEvent* e) override;

private:
    mutable QHash<QString, QPixmap> sections_;
};

}  // namespace orvex
