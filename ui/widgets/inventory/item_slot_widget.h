#pragma once

// One square, self-painted item cell of the inventory page (equipment, bag,
// storage and guild storage): the item or an empty place, its seal-tier
// frame, tool tip, passive lock and click signals. Every cell that shows a
// sealed item shares one 65 ms animation clock, which runs only while such a
// cell exists and is owned by the application object. Interface thread only.
// The painting is in item_slot_paint.cpp; what it draws is decided by
// item_slot_rules.h.

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <string_view>

#include "ui/widgets/inventory/item_slot_rules.h"

class QTimer;

namespace orvex {

class ItemSlotWidget : public QFrame {
    Q_OBJECT
public:
    ItemSlotWidget(int slot_id, const QString& slot_type = QStringLiteral("bag"), const QString& ghost_key = {},
                   const QString& slot_name = {}, int slot_size = 40, QWidget* parent = nullptr);
    ~ItemSlotWidget() override;

    int slot_id() const { return slot_id_; }
    const QString& slot_type() const { return slot_type_; }
    const QString& ghost_key() const { return ghost_key_; }
    const QString& slot_name() const { return slot_name_; }
    int slot_size() const { return slot_size_; }
    // The item shown; null for an empty slot.
    const boost::json::object* item_data() const { return item_ ? &*item_ : nullptr; }
    bool is_dimmed() const { return dimmed_; }
    bool is_passive_locked() const { return passive_locked_; }
    const SourceText& passive_reason() const { return passive_reason_; }
    inventory::SealTier seal_tier() const { return seal_tier_; }

    // Shows `item` (null or an empty record: empty). A record equal to the
    // one shown changes nothing: no style sheet, no tool tip, no repaint.
    void set_item(const boost::json::object* item);
    void set_item(const boost::json::object& item) { set_item(&item); }
    void clear_item();
    void set_dimmed(bool dimmed);
    void set_locked_passive(bool locked, const SourceText& reason = {});

    void _update_border();
    void _update_tooltip();

    // ---- the shared seal clock ----
    static void _ensure_seal_timer();
    static void _tick_seal_anim();
    static double seal_phase();
    static bool seal_timer_running();
    // The shared clock's timer (null before the first sealed cell), so a
    // test that drives `_tick_seal_anim` by hand can hold its timeouts.
    static QTimer* seal_clock();
    static int seal_slot_count();
    // Style sheets written by every slot of the process (for the tests and
    // the benchmark of unchanged updates).
    static long long style_sheet_writes();
    // Cells of the process whose shown item changed (set or cleared).
    static long long item_changes();

    // Where every cell's pictures come from, by key and size: item icons
    // (item ids and the rare edge "icon_edge_rare_hd2x") and the empty
    // slots' silhouettes; a null pixmap leaves its layer out. The reference
    // data by default; tests put their own pictures in, and a Pictures
    // without functions gives the reference data back.
    struct Pictures {
        std::function<QPixmap(std::string_view key, int size)> item_icon;
        std::function<QPixmap(std::string_view key, int size)> ghost_icon;
    };
    static void set_pictures(Pictures pictures);

Q_SIGNALS:
    void clicked(int slot_id, const QString& slot_type);
    void double_clicked(int slot_id, const QString& slot_type);
    void right_clicked(int slot_id, const QString& slot_type, const QPoint& global_pos);

protected:
    // A tool tip is written afresh as it is about to show, so an empty
    // cell's tip follows a language switch made since it was last set.
    bool event(QEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;

private:
    void write_style_sheet(const QString& sheet);
    void leave_seal_set();

    int slot_id_;
    QString slot_type_;
    QString ghost_key_;
    QString slot_name_;
    int slot_size_;
    std::optional<boost::json::object> item_;
    bool dimmed_ = false;
    bool passive_locked_ = false;
    SourceText passive_reason_;
    inventory::SealTier seal_tier_ = inventory::SealTier::None;
    QString shown_sheet_;
    // The still parts of a sealed cell, below and above the moving shimmer
    // and ring, drawn once per look: a seal tick repaints only what moves.
    // Dropped on every change of what the cell shows.
    struct SealLayers {
        QPixmap below, above;
        QSize size;
        qreal dpr = 0.0;
        const void* assets = nullptr;  // the data set the icons came from
        unsigned pictures = 0;         // and the picture source (set_pictures)
    };
    std::optional<SealLayers> seal_layers_;
};

}  // namespace orvex
