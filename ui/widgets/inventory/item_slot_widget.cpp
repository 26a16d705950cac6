/*
 * Holds the state of an item cell and tells Qt when its look has to change; painting and the
 * decisions about the look are done elsewhere. The setters compare first, then drop the cached
 * seal layers, refresh the style sheet and tool tip as needed and ask for a repaint. Sealed cells
 * register in one shared set, and one shared timer advances a common phase and repaints those in
 * sight. The timer stops when there is nothing to animate and is started again by a cell that
 * becomes sealed or is shown. All of this is unguarded shared state for the interface thread.
 */
#include "ui/widgets/inventory/item_slot_widget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <set>
#include <vector>

#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_tooltip_text.h"
#include "core/i18n/i18n.h"
#include "ui/page_sight.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;
using inventory::SealTier;
using inventory::SlotLook;

namespace {

// Cells showing a seal tier; a cell leaves in its destructor, so the tick
// never reaches a destroyed one.
std::set<ItemSlotWidget*>& seal_slots() {
    static std::set<ItemSlotWidget*> s;
    return s;
}
// Owned by the application object: it goes with it at exit.
QPointer<QTimer>& seal_timer() {
    // The QPointer turns null when the timer is deleted, so later calls find no timer instead of a
    // dangling pointer.
    static QPointer<QTimer> t;
    return t;
}
// One phase for all cells, so their shimmers and rings move in step.
double g_seal_phase = 0.0;
long long g_sheet_writes = 0;
long long g_item_changes = 0;

// An item without an id has no definition, and the game data is not asked.
std::optional<bj::object> definition_of(const bj::object& item) {
    const std::string id = inventory::slot_item_id(item);
    if (id.empty()) return std::nullopt;
    return GAME_DATA().get_item(std::string_view(id));
}

}  // namespace

ItemSlotWidget::ItemSlotWidget(int slot_id, const QString& slot_type, const QString& ghost_key,
                               const QString& slot_name, int slot_size, QWidget* parent)
    : QFrame(parent),
      slot_id_(slot_id),
      slot_type_(slot_type),
      ghost_key_(ghost_key),
      slot_name_(slot_name),
      slot_size_(slot_size) {
    setFixedSize(slot_size_, slot_size_);
    setCursor(Qt::PointingHandCursor);
    write_style_sheet(inventory::slot_style_sheet(SlotLook::Empty));
    _update_tooltip();
}

ItemSlotWidget::~ItemSlotWidget() { seal_slots().erase(this); }

void ItemSlotWidget::set_item(const bj::object* item) {
    // Null and an object without keys both mean an empty cell.
    if (!item || item->empty()) {
        clear_item();
        return;
    }
    // A refresh that brings an equal record ends here, without a new style sheet, tool tip or
    // repaint. The seal tier is therefore not worked out again for it either.
    if (item_ && *item_ == *item) return;
    ++g_item_changes;
    if (item_)
        *item_ = *item;
    else
        item_.emplace(*item);
    // The paint code does not compare items, so without this a sealed cell would go on showing the
    // old icon and badges.
    seal_layers_.reset();
    _update_border();
    _update_tooltip();
    update();
}

void ItemSlotWidget::clear_item() {
    // Clearing an empty cell is not counted as a change.
    if (!item_) return;
    ++g_item_changes;
    item_.reset();
    seal_layers_.reset();
    _update_border();
    _update_tooltip();
    update();
}

void ItemSlotWidget::set_dimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    // The cached layers have the opacity drawn into them, so they cannot be reused after a switch.
    seal_layers_.reset();
    update();
}

void ItemSlotWidget::set_locked_passive(bool locked, const SourceText& reason) {
    // The reason is compared as well: a cell that stays locked for a new reason needs a new tool
    // tip.
    if (locked == passive_locked_ && reason == passive_reason_) return;
    passive_locked_ = locked;
    passive_reason_ = reason;
    seal_layers_.reset();
    setCursor(locked ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    _update_border();
    _update_tooltip();
    update();
}

void ItemSlotWidget::leave_seal_set() {
    // Tier and membership of the set change together; a cell with no tier must not be left in it,
    // or the clock would go on for it. Erasing a cell that is not in the set does nothing.
    seal_tier_ = SealTier::None;
    seal_slots().erase(this);
}

void ItemSlotWidget::_update_border() {
    if (!item_) {
        // A locked empty slot shows no seal either: it leaves the set too,
        // so a sealed shield taken off does not keep the clock running.
        leave_seal_set();
        write_style_sheet(inventory::slot_style_sheet(passive_locked_ ? SlotLook::EmptyPassive : SlotLook::Empty));
        return;
    }
    // The definition has to stay in this variable while the tier is read, as only a pointer to it
    // is passed on.
    const std::optional<bj::object> def = definition_of(*item_);
    seal_tier_ = inventory::seal_tier(*item_, def ? &*def : nullptr);
    if (seal_tier_ != SealTier::None) {
        seal_slots().insert(this);
        _ensure_seal_timer();
    } else {
        seal_slots().erase(this);
    }
    write_style_sheet(inventory::slot_style_sheet(SlotLook::Item, seal_tier_));
}

void ItemSlotWidget::_update_tooltip() {
    // Kept on the cell, so that a switch of language writes it again; the
    // setter writes nothing when it is unchanged.
    SourceText tip;
    if (item_)
        tip = item_tooltip_text(GAME_DATA(), bj::value(*item_));
    else if (passive_locked_)
        tip = inventory::empty_passive_tooltip(slot_name_, passive_reason_);
    else
        tip = inventory::empty_tooltip(slot_id_, slot_name_);
    set_source_text(this, tip, TextRole::ToolTip);
}

void ItemSlotWidget::write_style_sheet(const QString& sheet) {
    // Setting a sheet makes Qt work out the widget's style again, so an unchanged text is dropped
    // before it gets there.
    if (sheet == shown_sheet_) return;
    shown_sheet_ = sheet;
    ++g_sheet_writes;
    setStyleSheet(sheet);
}

void ItemSlotWidget::_ensure_seal_timer() {
    QPointer<QTimer>& t = seal_timer();
    if (!t) {
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application object there is no timer yet. The cell stays in the set, and its
        // next show event tries again.
        if (!app) return;
        t = new QTimer(app);
        // At 0.045 of a turn per tick, a full turn takes about 22 ticks, or 1.4 seconds.
        t->setInterval(65);
        QObject::connect(t, &QTimer::timeout, t, [] { _tick_seal_anim(); });
    }
    // A running timer is left alone, since start would begin its interval anew.
    if (!seal_slots().empty() && !t->isActive()) t->start();
}

void ItemSlotWidget::_tick_seal_anim() {
    QPointer<QTimer>& t = seal_timer();
    if (seal_slots().empty()) {
        if (t && t->isActive()) t->stop();
        return;
    }
    g_seal_phase = inventory::next_seal_phase(g_seal_phase);
    // The loop runs over a copy, and each cell is looked up in the live set before it is used. A
    // cell that leaves the set during the loop is skipped, not touched through an old pointer.
    const std::vector<ItemSlotWidget*> now(seal_slots().begin(), seal_slots().end());
    bool seen = false;
    for (ItemSlotWidget* s : now)
        if (seal_slots().count(s) && in_sight(s)) {
            s->update();
            seen = true;
        }
    // No sealed cell in sight (their page hidden, the window minimised):
    // the clock rests until one is shown again.
    if (!seen && t) t->stop();
}

double ItemSlotWidget::seal_phase() { return g_seal_phase; }
bool ItemSlotWidget::seal_timer_running() { return seal_timer() && seal_timer()->isActive(); }
QTimer* ItemSlotWidget::seal_clock() { return seal_timer(); }
int ItemSlotWidget::seal_slot_count() { return static_cast<int>(seal_slots().size()); }
long long ItemSlotWidget::style_sheet_writes() { return g_sheet_writes; }
long long ItemSlotWidget::item_changes() { return g_item_changes; }

bool ItemSlotWidget::event(QEvent* ev) {
    // Written afresh just before the base class shows it, so the text matches the game data of
    // that moment.
    if (ev->type() == QEvent::ToolTip) _update_tooltip();
    // The other half of the resting clock: a sealed cell that comes back on screen wakes it.
    if (ev->type() == QEvent::Show && seal_slots().count(this)) _ensure_seal_timer();
    return QFrame::event(ev);
}

// Only the left and right buttons emit a signal; the right one also passes the pointer's screen
// position.
void ItemSlotWidget::mousePressEvent(QMouseEvent* ev) {
    if (ev->button() == Qt::LeftButton)
        Q_EMIT clicked(slot_id_, slot_type_);
    else if (ev->button() == Qt::RightButton)
        Q_EMIT right_clicked(slot_id_, slot_type_, ev->globalPosition().toPoint());
    QFrame::mousePressEvent(ev);
}

void ItemSlotWidget::mouseDoubleClickEvent(QMouseEvent* ev) {
    if (ev->button() == Qt::LeftButton) Q_EMIT double_clicked(slot_id_, slot_type_);
    // Qt's default handler for a double click calls mousePressEvent, so the press signal follows
    // too: a left double click emits clicked, then double_clicked, then clicked again. Receivers
    // have to cope with that order.
    QFrame::mouseDoubleClickEvent(ev);
}

}  // namespace orvex
