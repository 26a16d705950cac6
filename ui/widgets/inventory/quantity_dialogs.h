#pragma once

// The three modal quantity dialogs of the item actions: the sale to an NPC
// shop (SellConfirmDialog, result `sell_qty`), the stack split
// (SplitConfirmDialog, `split_qty`) and the storage transfer
// (StorageQtyDialog, `chosen_qty`). None of them sends anything: the caller
// runs exec() and reads the result only after Accepted. Item names and ids
// are escaped before they go into the rich labels; every fixed text is
// shown in the window's language. Enter confirms the amount in the spin
// box (a single piece's sale, a question, it answers with "İptal"); the
// quick amounts only fill the box, and an amount typed outside the box's
// range is refused with a line in the dialog (refusal_line.h), never
// replaced by another. The preview follows the amount as it is typed; a
// cancel keeps the amount from before (NumberDialog).
// Interface thread only.

#include <QString>
#include <boost/json.hpp>
#include <cstdint>

#include "ui/widgets/number_dialog.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace orvex {

// A stack quantity handed to a dialog: a number or a text of an integer;
// anything else counts as `if_bad`.
std::int64_t dialog_quantity(const boost::json::value& v, std::int64_t if_bad);

class SellConfirmDialog : public NumberDialog {
    Q_OBJECT
public:
    SellConfirmDialog(const QString& item_name, const QString& item_id, std::int64_t max_qty, std::int64_t unit_price,
                      const QString& npc_hint = {}, QWidget* parent = nullptr);

    // At most INT_MAX pieces are offered (the spin box's limit); the detail
    // line still shows the whole stack.
    std::int64_t max_qty() const { return _max_qty; }
    std::int64_t unit_price() const { return _unit_price; }
    std::int64_t sell_qty = 0;

    QSpinBox* spn_qty = nullptr;  // null for a single piece
    QLabel* lbl_total = nullptr;
    QLabel* lbl_refused = nullptr;  // the refusing line (refusal_line.h), with spn_qty
    QPushButton* btn_sell_sel = nullptr;
    QPushButton* btn_sell_all = nullptr;  // only above one piece

    void _update_total_label();
    void _on_sell_selected();
    void _on_sell_all();

private:
    std::int64_t _max_qty;
    std::int64_t _unit_price;
    QString _npc_hint;
};

class SplitConfirmDialog : public NumberDialog {
    Q_OBJECT
public:
    SplitConfirmDialog(const QString& item_name, const QString& item_id, const boost::json::value& max_qty,
                       QWidget* parent = nullptr);

    int max_qty;    // at least 2
    int split_qty;  // the proposal until confirmed
    QSpinBox* spn_qty = nullptr;
    QLabel* lbl_preview = nullptr;
    QLabel* lbl_refused = nullptr;  // the refusing line (refusal_line.h)

    void _update_preview();
    void _on_confirm();
};

class StorageQtyDialog : public NumberDialog {
    Q_OBJECT
public:
    StorageQtyDialog(const QString& item_name, const QString& item_id, const boost::json::value& max_qty,
                     const QString& target_label = QStringLiteral("Depo"), const QString& mode = QStringLiteral("deposit"),
                     QWidget* parent = nullptr);

    bool is_withdraw() const { return _is_withdraw; }
    int max_qty;     // at least 2
    int chosen_qty;  // max_qty until confirmed
    QSpinBox* spn_qty = nullptr;
    QLabel* lbl_preview = nullptr;
    QLabel* lbl_refused = nullptr;  // the refusing line (refusal_line.h)
    QPushButton* btn_confirm = nullptr;

    void _update_preview();
    void _on_confirm();

private:
    bool _is_withdraw;
    QString _target_label;
};

}  // namespace orvex
