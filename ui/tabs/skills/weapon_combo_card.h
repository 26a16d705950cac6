#pragma once

// The attack sub-page's "Silah Komboları" card: three weapon-combo slots
// (attack, buff, second hotbar), each with its label and item icon, a
// "Seç" menu of the worn and bagged weapons and shields (or the race's
// weapon-type templates when no gear is known) and an "Otomatik" button.
// Slots on "auto" follow the worn gear at every inventory event. The
// attack slot's code decides which buff list a new buff goes to. Nothing
// of it is saved. Interface thread only.

#include <QGroupBox>
#include <QPixmap>
#include <QPoint>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ui/tabs/skills/gear_detection.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace orvex {

class WeaponComboCard : public QGroupBox {
    Q_OBJECT
public:
    using Gear = std::pair<std::vector<skills::GearEntry>, std::vector<skills::GearEntry>>;
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& global)>;
    struct Deps {
        std::function<Gear()> detect;     // (worn, bagged) at this moment
        std::function<QString()> race;    // "Chinese" or "European"
        const MenuRunner* menu_runner = nullptr;  // null or empty: QMenu::exec
        // Told every code a slot takes (the page's copy for its buff
        // decision); may be empty.
        std::function<void(const QString& slot_key, const QString& code)> on_code;
    };
    explicit WeaponComboCard(Deps deps, QWidget* parent = nullptr);

    // Every slot on "auto" shows the worn gear again.
    void on_inventory_updated();
    void _refresh_auto_weapon_label(const QString& slot_key);
    void _on_pick_weapon_combo(const QString& slot_key, QPushButton* anchor_btn);
    void _on_reset_weapon_combo_auto(const QString& slot_key);
    void _set_weapon_combo_slot(const QString& slot_key, const SourceText& label, const QString& code,
                                const std::optional<skills::GearEntry>& item_entry = std::nullopt);

    // The item's icon at a size (null: none); empty: the reference data's.
    // Replaceable in tests.
    std::function<QPixmap(const QString& item_id, int size)> item_icon;

    // A slot's code ("auto" for a missing or empty one).
    QString code(const QString& slot_key) const;
    const std::map<QString, QString>& _weapon_combo_codes() const { return codes_; }
    const std::map<QString, std::optional<skills::GearEntry>>& _weapon_combo_items() const { return items_; }

    // Per slot, in the order of WEAPON_SLOTS.
    std::array<QLabel*, 3> value_labels{};
    std::array<QLabel*, 3> icon_labels{};
    std::array<QPushButton*, 3> pick_buttons{};
    std::array<QPushButton*, 3> auto_buttons{};
    QLabel* lbl_weapon_attack = nullptr;
    QLabel* lbl_weapon_buff = nullptr;
    QLabel* lbl_weapon_hotbar2 = nullptr;

private:
    int slot_index(const QString& slot_key) const;
    void show_label(int i, const SourceText& rich);
    // Shows the item's icon, or hides the icon label without one.
    void show_icon(int i, const QString& item_id);
    QPixmap icon(const QString& item_id, int size) const;

    Deps deps_;
    std::map<QString, QString> codes_;
    std::map<QString, std::optional<skills::GearEntry>> items_;
    std::array<SourceText, 3> shown_;
};

}  // namespace orvex
