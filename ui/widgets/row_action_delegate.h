#pragma once

// An action column drawn, not built: one delegate per table paints each
// cell of its column as one or more push buttons and acts on them, so a
// table of any length holds no widget per row.
//
// Two kinds of column:
//  - one button a cell: its caption is the cell's own text (kept through
//    the text path like any cell), its tool tip the cell's tool tip, its
//    look the cell's LOOK_ROLE;
//  - fixed buttons side by side (given at construction, captions rendered
//    in the current language when painted).
// A button acts while its bit of the cell's ENABLED_ROLE is set (no value:
// every button acts). Mouse: press and release on the same enabled button.
// Keyboard: Space, Enter or Return on the current cell act on its focused
// button; Left and Right move that focus between the buttons of a cell.
//
// Looks: each named look is a hidden push button under the view carrying
// the look's sheet (and its name as the "rowAction" property, so the
// page's own sheet may style it); the style draws every button of that
// look through it, so the theme's conversion of sheets reaches the drawn
// buttons too. Interface thread only.

#include <QFont>
#include <QPersistentModelIndex>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <map>
#include <vector>

#include "core/i18n/source_text.h"

class QAbstractItemView;
class QPushButton;
class QStyleOptionButton;
class QTableWidget;
class QTableWidgetItem;

namespace orvex {

class RowActionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // int: bit i set when button i acts.
    static constexpr int ENABLED_ROLE = Qt::UserRole + 0x5A0;
    // QString: the look of a one-button cell (empty: the plain button).
    static constexpr int LOOK_ROLE = Qt::UserRole + 0x5A1;

    struct Button {
        SourceText caption;
        QString look;
    };

    // One button a cell in `column` of `view`.
    RowActionDelegate(QAbstractItemView* view, int column);
    // The fixed `buttons` side by side in each cell of `column`.
    RowActionDelegate(QAbstractItemView* view, int column, std::vector<Button> buttons);
    ~RowActionDelegate() override;

    // Names a look: `sheet` may be empty when the page's sheet styles
    // QPushButton[rowAction="name"].
    void add_look(const QString& name, const QString& sheet);

    int column() const { return column_; }
    int buttons_in(const QModelIndex& index) const;
    bool button_enabled(const QModelIndex& index, int button) const;
    QString caption(const QModelIndex& index, int button) const;
    // Where button `button` of a cell with the rectangle `cell` is drawn.
    QRect button_rect(const QRect& cell, const QModelIndex& index, int button) const;
    // The font button `button` of `index`'s cell draws its caption in.
    QFont caption_font(const QModelIndex& index, int button) const;
    // The button of `index`'s cell that keys act on.
    int focused_button(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    // Button `button` of row `row` was pressed (only an enabled one).
    void triggered(int row, int button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* look_widget(const QString& look) const;
    // The size a button of `look` with `caption` asks for; kept per look and
    // caption (the style sheet's measure is slow, the set of captions small)
    // until a look's style changes.
    QSize button_size(const QModelIndex& index, int button) const;
    QString look_of(const QModelIndex& index, int button) const;
    void init_button(QStyleOptionButton& opt, const QModelIndex& index, int button, const QRect& rect) const;
    int button_at(const QModelIndex& index, const QPoint& pos) const;
    bool on_mouse(QEvent* event);
    bool on_key(QEvent* event);
    void act(const QModelIndex& index, int button);
    void repaint_cell(const QModelIndex& index) const;

    QPointer<QAbstractItemView> view_;
    int column_;
    std::vector<Button> fixed_;
    mutable std::map<QString, QPointer<QPushButton>> looks_;
    mutable QHash<QString, QSize> sizes_;
    QPersistentModelIndex pressed_;
    int pressed_button_ = -1;
    QPersistentModelIndex hovered_;
    int hovered_button_ = -1;
    QPersistentModelIndex focus_index_;
    int focus_button_ = 0;
};

// Writes the one-button action cell (`row`, `column`) of `table`: caption
// through the text path, whether it acts, its look and tool tip (none when
// `tip` is empty). The item is made once and kept.
QTableWidgetItem* set_row_action(QTableWidget* table, int row, int column, const SourceText& caption, bool enabled,
                                 const QString& look = {}, const SourceText& tip = {});

// Writes a fixed-buttons action cell: bit i of `enabled` for button i.
QTableWidgetItem* set_row_actions(QTableWidget* table, int row, int column, unsigned enabled);

}  // namespace orvex
