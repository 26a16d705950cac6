/*
 * Paints push buttons inside the cells of one table column and turns mouse and key events on them
 * into a signal. Painting, measuring and hit testing share one geometry, which rests on button
 * sizes cached per look and caption. The event filter takes mouse events from the viewport, keys
 * from the view and style changes from the hidden buttons that lend their style. Pressed, hovered
 * and focused buttons are each kept as a persistent index with a button number, and painting reads
 * them back. The free functions at the end write the item data that the delegate reads.
 */
#include "ui/widgets/row_action_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <algorithm>

#include "core/i18n/i18n.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

constexpr int MARGIN_X = 4;
constexpr int MARGIN_Y = 2;
constexpr int SPACING = 4;

}  // namespace

RowActionDelegate::RowActionDelegate(QAbstractItemView* view, int column) : RowActionDelegate(view, column, {}) {}

RowActionDelegate::RowActionDelegate(QAbstractItemView* view, int column, std::vector<Button> buttons)
    : QStyledItemDelegate(view), view_(view), column_(column), fixed_(std::move(buttons)) {
    // The view does not take ownership of the delegate here; it owns it as its QObject parent.
    view->setItemDelegateForColumn(column, this);
    // Without tracking, moves arrive only while a mouse button is held, and hover would not show.
    view->setMouseTracking(true);
    // Keys are delivered to the view itself and mouse events to its viewport, so both need the
    // filter.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

RowActionDelegate::~RowActionDelegate() = default;

void RowActionDelegate::add_look(const QString& name, const QString& sheet) {
    QPushButton* b = look_widget(name);
    // Setting a sheet restyles the button, which empties the size cache and repaints the view, so
    // an equal sheet is skipped.
    if (b->styleSheet() != sheet) b->setStyleSheet(sheet);
}

QPushButton* RowActionDelegate::look_widget(const QString& look) const {
    auto it = looks_.find(look);
    // The guarded pointer turns null if the button was destroyed; a new one is then made under the
    // same name.
    if (it != looks_.end() && it->second) return it->second;
    // Under the view so the page's and window's sheets reach it; never shown.
    auto* b = new QPushButton(view_);
    b->setObjectName(QStringLiteral("row_action_look"));
    b->setProperty(NO_I18N_PROP, true);
    b->setProperty("rowAction", look);
    b->hide();
    // The filter hears of style, palette and font changes here. The cast is needed because const
    // painting and measuring code makes looks on first use.
    b->installEventFilter(const_cast<RowActionDelegate*>(this));
    looks_[look] = b;
    return b;
}

int RowActionDelegate::buttons_in(const QModelIndex& index) const {
    // Zero for a foreign column or an invalid index is what makes the loops over buttons, and the
    // enabled test, do nothing there.
    if (!index.isValid() || index.column() != column_) return 0;
    return fixed_.empty() ? 1 : int(fixed_.size());
}

bool RowActionDelegate::button_enabled(const QModelIndex& index, int button) const {
    if (button < 0 || button >= buttons_in(index)) return false;
    const QVariant v = index.data(ENABLED_ROLE);
    // With the value 5 (binary 101) buttons 0 and 2 act and button 1 does not.
    return !v.isValid() || (v.toUInt() >> unsigned(button)) & 1U;
}

QString RowActionDelegate::caption(const QModelIndex& index, int button) const {
    if (fixed_.empty()) return index.data(Qt::DisplayRole).toString();
    if (button < 0 || button >= int(fixed_.size())) return {};
    return render(fixed_[std::size_t(button)].caption, get_language());
}

// With fixed buttons, `button` must be a valid position in the list: unlike the caption, the look
// is read without a range check.
QString RowActionDelegate::look_of(const QModelIndex& index, int button) const {
    if (fixed_.empty()) return index.data(LOOK_ROLE).toString();
    return fixed_[std::size_t(button)].look;
}

// Lays the buttons out from left to right, then mirrors the result if needed. Painting and hit
// testing both call this, so a click lands on the button that is seen.
QRect RowActionDelegate::button_rect(const QRect& cell, const QModelIndex& index, int button) const {
    const int n = buttons_in(index);
    if (button < 0 || button >= n) return {};
    const QRect inner = cell.adjusted(MARGIN_X, MARGIN_Y, -MARGIN_X, -MARGIN_Y);
    if (n == 1) return inner;
    // Each button as wide as its caption wants; squeezed evenly when the
    // cell is narrower than that.
    std::vector<int> wants(static_cast<std::size_t>(n));
    int total = SPACING * (n - 1);
    for (int b = 0; b < n; ++b) {
        wants[std::size_t(b)] = button_size(index, b).width();
        total += wants[std::size_t(b)];
    }
    // The gaps keep their size and only the buttons shrink. For an inner width of 100 and wants of
    // 80 and 60, total is 144 and scale is 96 / 140, so the widths become 54 and 41 and the second
    // button starts 58 pixels in.
    const double scale = total > inner.width() && total > 0 ? double(inner.width() - SPACING * (n - 1)) /
                                                                  double(total - SPACING * (n - 1))
                                                            : 1.0;
    int x = inner.left();
    for (int b = 0; b < button; ++b) x += int(wants[std::size_t(b)] * scale) + SPACING;
    // Rounding down could leave a very narrow button with no width, so one pixel is the least.
    QRect r(x, inner.top(), std::max(1, int(wants[std::size_t(button)] * scale)), inner.height());
    const Qt::LayoutDirection dir = view_ ? view_->layoutDirection() : Qt::LeftToRight;
    // Right to left, this puts button 0 at the right end of the cell.
    return QStyle::visualRect(dir, inner, r);
}

QFont RowActionDelegate::caption_font(const QModelIndex& index, int button) const {
    QPushButton* w = look_widget(look_of(index, button));
    // The sheet's font is applied when the widget is polished; a button that is never shown has to
    // be asked for it.
    w->ensurePolished();
    return w->font();
}

int RowActionDelegate::focused_button(const QModelIndex& index) const {
    const int n = buttons_in(index);
    if (n == 0) return -1;
    // Focus remembered for another cell does not carry over: a cell newly reached starts at its
    // first button.
    if (QModelIndex(focus_index_) != index) return 0;
    return std::clamp(focus_button_, 0, n - 1);
}

// Fills the option from the hidden button of the look, then replaces what belongs to the cell:
// rectangle, caption, enabled state and direction. Press, hover and focus are left for the
// painting code to add.
void RowActionDelegate::init_button(QStyleOptionButton& opt, const QModelIndex& index, int button,
                                    const QRect& rect) const {
    QPushButton* w = look_widget(look_of(index, button));
    w->ensurePolished();
    opt.initFrom(w);
    opt.rect = rect;
    opt.text = caption(index, button);
    opt.features = QStyleOptionButton::None;
    // These flags would describe the hidden button, not the drawn one, so they are dropped.
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
    opt.state |= QStyle::State_Raised;
    if (button_enabled(index, button)) {
        opt.state |= QStyle::State_Enabled;
        opt.palette.setCurrentColorGroup(QPalette::Active);
    } else {
        opt.state &= ~QStyle::State_Enabled;
        opt.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    if (view_) opt.direction = view_->layoutDirection();
}

void RowActionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cell's background and selection as every other cell, no text.
    QStyleOptionViewItem cell = option;
    // This fills in the cell's text and icon from the model, so they can be cleared only after it.
    initStyleOption(&cell, index);
    cell.text.clear();
    cell.icon = QIcon();
    // Focus is drawn on a button below, not around the whole cell.
    cell.state &= ~QStyle::State_HasFocus;
    const QWidget* host = option.widget;
    QStyle* host_style = host ? host->style() : QApplication::style();
    host_style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, host);

    const bool current = view_ && view_->currentIndex() == index && view_->hasFocus();
    for (int b = 0; b < buttons_in(index); ++b) {
        QStyleOptionButton opt;
        init_button(opt, index, b, button_rect(option.rect, index, b));
        const bool enabled = button_enabled(index, b);
        // The button stays sunken until the left button is released, even if the pointer has moved
        // off it.
        if (enabled && QModelIndex(pressed_) == index && pressed_button_ == b) {
            opt.state |= QStyle::State_Sunken;
            opt.state &= ~QStyle::State_Raised;
        }
        if (enabled && QModelIndex(hovered_) == index && hovered_button_ == b) opt.state |= QStyle::State_MouseOver;
        if (current && focused_button(index) == b) opt.state |= QStyle::State_HasFocus;
        QPushButton* w = look_widget(look_of(index, b));
        // Drawing with the look's own button and style is what applies its style sheet.
        w->style()->drawControl(QStyle::CE_PushButton, &opt, painter, w);
    }
}

QSize RowActionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int n = buttons_in(index);
    if (n == 0) return QStyledItemDelegate::sizeHint(option, index);
    // Two buttons of 80x24 and 60x22 ask for 8 + 4 + 140 = 152 by 24 + 4 = 28.
    int width = 2 * MARGIN_X + SPACING * (n - 1);
    int height = 0;
    for (int b = 0; b < n; ++b) {
        const QSize s = button_size(index, b);
        width += s.width();
        height = std::max(height, s.height());
    }
    return {width, height + 2 * MARGIN_Y};
}

QSize RowActionDelegate::button_size(const QModelIndex& index, int button) const {
    const QString look = look_of(index, button);
    // The separator keeps look "a" with caption "bc" apart from look "ab" with caption "c". As the
    // caption is part of the key, a change of language simply measures new entries.
    const QString key = look + QChar(0x1F) + caption(index, button);
    if (auto it = sizes_.constFind(key); it != sizes_.cend()) return *it;
    QStyleOptionButton opt;
    // The rectangle stays empty: asking for the real one would call back into this measure.
    init_button(opt, index, button, {});
    QPushButton* w = look_widget(look);
    // A mnemonic's ampersand is not drawn, so it must not count in the width.
    const QSize text = opt.fontMetrics.size(Qt::TextShowMnemonic, opt.text);
    const QSize s = w->style()->sizeFromContents(QStyle::CT_PushButton, &opt, text, w);
    sizes_.insert(key, s);
    return s;
}

// Takes a position in viewport coordinates. The margins and the gaps between buttons belong to no
// button and give -1.
int RowActionDelegate::button_at(const QModelIndex& index, const QPoint& pos) const {
    if (!view_) return -1;
    const QRect cell = view_->visualRect(index);
    for (int b = 0; b < buttons_in(index); ++b)
        if (button_rect(cell, index, b).contains(pos)) return b;
    return -1;
}

void RowActionDelegate::repaint_cell(const QModelIndex& index) const {
    if (view_ && index.isValid()) view_->viewport()->update(view_->visualRect(index));
}

// Mouse and keys both end here, so this check keeps a disabled button from emitting the signal.
void RowActionDelegate::act(const QModelIndex& index, int button) {
    if (!button_enabled(index, button)) return;
    Q_EMIT triggered(index.row(), button);
}

bool RowActionDelegate::on_mouse(QEvent* event) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    const QModelIndex index = view_->indexAt(pos);
    const int b = index.column() == column_ ? button_at(index, pos) : -1;
    switch (event->type()) {
        case QEvent::MouseMove: {
            if (QModelIndex(hovered_) != index || hovered_button_ != b) {
                // The old cell is repainted before the new one replaces it, or its highlight would
                // stay on screen.
                repaint_cell(hovered_);
                hovered_ = index.column() == column_ ? QPersistentModelIndex(index) : QPersistentModelIndex();
                hovered_button_ = b;
                repaint_cell(index);
            }
            // The view still gets the move for its own handling.
            return false;
        }
        case QEvent::MouseButtonPress:
        // The second press of a quick pair arrives as a double click; taken as a press, it lets
        // fast clicking act every time.
        case QEvent::MouseButtonDblClick: {
            // A press beside the buttons goes on to the view, which handles it as on any other
            // cell.
            if (me->button() != Qt::LeftButton || b < 0) return false;
            if (!button_enabled(index, b)) return true;  // a disabled button swallows its click, as a widget would
            // The persistent index follows its row if the model inserts or moves rows before the
            // release.
            pressed_ = index;
            pressed_button_ = b;
            focus_index_ = index;
            focus_button_ = b;
            repaint_cell(index);
            // The view does not see this press, so it neither selects the row nor makes the cell
            // current.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (me->button() != Qt::LeftButton || pressed_button_ < 0) return false;
            const QModelIndex was = pressed_;
            const int was_button = pressed_button_;
            // Cleared before acting, because a slot on the signal may refill the table or run an
            // event loop.
            pressed_ = QPersistentModelIndex();
            pressed_button_ = -1;
            repaint_cell(was);
            // Dragging off the button and releasing elsewhere cancels it, as does the removal of
            // its row in between.
            if (was.isValid() && was == index && was_button == b) act(index, b);
            return true;
        }
        default: return false;
    }
}

bool RowActionDelegate::on_key(QEvent* event) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const QModelIndex index = view_->currentIndex();
    // Any modifier but the keypad's leaves the key to the view, so its shortcuts keep working.
    if (!index.isValid() || index.column() != column_ || ke->modifiers() & ~Qt::KeypadModifier) return false;
    const int n = buttons_in(index);
    switch (ke->key()) {
        case Qt::Key_Space:
        case Qt::Key_Select:
        case Qt::Key_Enter:
        // The key counts as handled even when the button is disabled, so the view does not react
        // to it instead.
        case Qt::Key_Return: act(index, focused_button(index)); return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            if (n < 2) return false;
            // Right to left, button 1 is drawn left of button 0, so there Left moves forward.
            const bool forward = (ke->key() == Qt::Key_Right) == (view_->layoutDirection() == Qt::LeftToRight);
            const int next = focused_button(index) + (forward ? 1 : -1);
            if (next < 0 || next >= n) return false;  // past the cell's edge: the view moves on
            focus_index_ = index;
            focus_button_ = next;
            repaint_cell(index);
            return true;
        }
        default: return false;
    }
}

bool RowActionDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (!view_) return false;
    if (watched == view_->viewport()) {
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease: return on_mouse(event);
            case QEvent::Leave:
                // No move reports the pointer's departure, so the hover is dropped here.
                repaint_cell(hovered_);
                hovered_ = QPersistentModelIndex();
                hovered_button_ = -1;
                return false;
            default: return false;
        }
    }
    if (watched == view_.data()) {
        if (event->type() == QEvent::KeyPress) return on_key(event);
        return false;
    }
    // A look's sheet changed (a theme switch converts it): draw again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::FontChange) {
        // The cached sizes were measured with the old style and may no longer fit the captions.
        sizes_.clear();
        view_->viewport()->update();
    }
    return false;
}

namespace {

QTableWidgetItem* action_item(QTableWidget* table, int row, int column) {
    QTableWidgetItem* it = table->item(row, column);
    if (!it) {
        it = new QTableWidgetItem();
        // The item is not editable, so no cell editor opens over the buttons. An item already in
        // the cell keeps its own flags.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, column, it);
    }
    return it;
}

void set_if_differs(QTableWidgetItem* it, int role, const QVariant& value) {
    if (it->data(role) != value) it->setData(role, value);
}

}  // namespace

QTableWidgetItem* set_row_action(QTableWidget* table, int row, int column, const SourceText& caption, bool enabled,
                                 const QString& look, const SourceText& tip) {
    QTableWidgetItem* it = action_item(table, row, column);
    set_source_text(it, caption);
    // An empty tip is written only where an old one has to be cleared.
    if (!tip.is_empty() || !it->toolTip().isEmpty()) set_source_text(it, tip, TextRole::ToolTip);
    set_if_differs(it, RowActionDelegate::ENABLED_ROLE, enabled ? 1U : 0U);
    set_if_differs(it, RowActionDelegate::LOOK_ROLE, look);
    return it;
}

// Captions and looks come from the delegate's fixed list, so only the mask is stored: 3 lets the
// first two buttons act.
QTableWidgetItem* set_row_actions(QTableWidget* table, int row, int column, unsigned enabled) {
    QTableWidgetItem* it = action_item(table, row, column);
    set_if_differs(it, RowActionDelegate::ENABLED_ROLE, enabled);
    return it;
}

}  // namespace orvex
