#pragma once

// The inventory page: what the character wears (sixteen equipment slots
// around the character card, with the gear summary below), the bag with its
// search and category filter, the storage with its gold controls and the
// guild storage, each item in an ItemSlotWidget. It keeps the item records
// other pages read (InventoryRecordsView) and no settings. Built from the
// client pointer (null: no client, every action does nothing) and an empty
// Hooks struct. Interface thread only.

#include <QString>
#include <QWidget>
#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "ui/page_contracts.h"
#include "ui/tabs/inventory/item_record_map.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace orvex {

class HeroPaperdollWidget;
class ItemSlotWidget;
class VavUvoWsClient;

class InventoryTab : public QWidget, public InventoryView, public InventoryCard, public InventoryRecordsView {
    Q_OBJECT
public:
    // The page needs no window operation today.
    struct Hooks {};

    // Weapon types with which a shield may be worn (lower case).
    static constexpr std::array<std::string_view, 5> SHIELD_COMPATIBLE_WEAPONS = {"sword", "blade", "eu_sword",
                                                                                  "eu_staff", "eu_darkstaff"};

    // One equipment slot of the page.
    struct EquipSlotInfo {
        int ui_slot;
        const char* ghost_key;
        const char* slot_name;
    };
    static const std::array<EquipSlotInfo, 6> LEFT_COLUMN;
    static const std::array<EquipSlotInfo, 6> RIGHT_COLUMN;
    static const std::array<EquipSlotInfo, 4> AVATAR_ROW;  // left to right: 13, 12, 14, 15
    // The bag categories in button order: label, key.
    static const std::array<std::pair<const char*, const char*>, 5> CATEGORIES;

    explicit InventoryTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);
    ~InventoryTab() override;

    VavUvoWsClient* ws() const { return ws_; }

    // InventoryView: one update record (the client's whole inventory, or a
    // storage, storage gold or guild storage record) applied to the page.
    // Each cell is given its final record once, after the records are
    // filed: a cell whose item did not change writes nothing.
    void update_inventory(const boost::json::object& data) override;

    // Grows a grid to `target_count` cells (at least 1) and shows exactly
    // the first `target_count`; cells are never destroyed or renumbered.
    void _sync_slot_grid(std::vector<ItemSlotWidget*>& slot_list, QGridLayout* grid_layout, const QString& slot_type,
                         int target_count, int cols);

    // InventoryCard
    QLabel* lbl_bag_gold() const override { return lbl_bag_gold_; }
    CharacterCard* paperdoll() const override;
    HeroPaperdollWidget* paperdoll_widget() const { return paperdoll_; }

    // InventoryRecordsView
    const ItemRecordMap& raw_bag_items() const override { return raw_bag_items_; }
    const ItemRecordMap& raw_equip_items() const override { return raw_equip_items_; }
    const ItemRecordMap& raw_storage_items() const override { return raw_storage_items_; }
    const ItemRecordMap& raw_guild_items() const { return raw_guild_items_; }

    // ---- state ----
    QString active_category_filter = QStringLiteral("all");
    QString search_query;
    int bag_capacity = 96;
    int storage_capacity = 100;
    int guild_capacity = 50;
    std::map<int, ItemSlotWidget*> equip_slots;
    std::vector<ItemSlotWidget*> bag_slots;
    std::vector<ItemSlotWidget*> storage_slots;
    std::vector<ItemSlotWidget*> guild_slots;

    // ---- widgets ----
    QLabel* lbl_eq_summary = nullptr;
    QTabWidget* tabs = nullptr;
    QLineEdit* txt_bag_search = nullptr;
    std::map<QString, QPushButton*> cat_buttons;
    QLabel* lbl_bag_count = nullptr;
    QPushButton* btn_sort = nullptr;
    QGridLayout* gl_bag = nullptr;
    QLabel* lbl_storage_count = nullptr;
    QLabel* lbl_storage_gold = nullptr;
    QSpinBox* spn_st_gold = nullptr;
    QPushButton* btn_st_deposit = nullptr;
    QPushButton* btn_st_withdraw = nullptr;
    QGridLayout* gl_storage = nullptr;
    QLabel* lbl_guild_count = nullptr;
    QLabel* lbl_guild_gold = nullptr;
    QGridLayout* gl_guild = nullptr;

private:
    void _init_ui();
    QWidget* _create_bag_page();
    QWidget* _create_storage_page();
    QWidget* _create_guild_storage_page();
    ItemSlotWidget* make_equip_slot(const EquipSlotInfo& info, QWidget* parent);
    // A scroll area holding a new grid of `count` cells, added to the page.
    QGridLayout* add_grid(QVBoxLayout* page_layout, std::vector<ItemSlotWidget*>& slots, const QString& slot_type,
                          int count, int cols);

    VavUvoWsClient* ws_;
    Hooks hooks_;
    HeroPaperdollWidget* paperdoll_ = nullptr;
    QLabel* lbl_bag_gold_ = nullptr;
    ItemRecordMap raw_bag_items_;
    ItemRecordMap raw_equip_items_;
    ItemRecordMap raw_storage_items_;
    ItemRecordMap raw_guild_items_;
};

}  // namespace orvex
