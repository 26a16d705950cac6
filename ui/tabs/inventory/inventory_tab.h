#pragma once

// The inventory page: what the character wears (sixteen equipment slots
// around the character card, with the gear summary below), the bag with its
// search and category filter, the storage with its gold controls and the
// guild storage, each item in an ItemSlotWidget (the grids' cells built at
// their first show). It keeps the item records other pages read
// (InventoryRecordsView) and no settings. Built from the client pointer
// (null: no client, every action does nothing) and an empty Hooks struct.
// Interface thread only.

#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/client/npc_walk_start.h"
#include "ui/page_contracts.h"
#include "ui/tabs/inventory/item_record_map.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QVBoxLayout;

namespace orvex {

class HeroPaperdollWidget;
class ItemSlotWidget;
class VavUvoWsClient;

class InventoryTab : public QWidget,
                     public InventoryView,
                     public InventoryCard,
                     public InventoryRecordsView,
                     public WorldEntryHook,
                     public CharacterChange {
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
    // A grid not built yet only takes note of the cells it will hold.
    void _sync_slot_grid(std::vector<ItemSlotWidget*>& slot_list, QGridLayout* grid_layout, const QString& slot_type,
                         int target_count, int cols);

    // ---- bag filter, search, free slot and sort (inventory_grids.cpp) ----
    // Dims the bag cells whose item fails the category or the search.
    void _apply_filter();
    void _render_current_bag_page() { _apply_filter(); }
    void _on_cat_filter_clicked(const QString& cat_key);
    void _on_search_changed(const QString& text);
    // The first bag slot below the capacity without a record; -1 when none.
    int _find_first_empty_bag_slot() const;
    // "inv.autostack" through the send gate; with the gate closed only the
    // refusal line.
    void _on_sort_inventory();

    // ---- double-click actions (inventory_item_actions.cpp) ----
    // Uses or wears a bag item, takes off a worn one, withdraws a stored
    // one. A wear or take-off moves the item on the page only when its
    // request reached the server; the client's inventory is shown again
    // when no inventory event followed the move within the re-sync delay.
    void _on_slot_double_clicked(int slot_id, const QString& slot_type);
    void set_resync_delay_ms(int ms);
    bool resync_pending() const;

    // ---- storage (inventory_storage.cpp) ----
    // In reach of the storage keeper, or the user agrees to walk there
    // (the question names `what` the walk is for; Enter answers No).
    bool _confirm_storage_npc_proximity(const SourceText& what = {});
    void _send_bag_item_to_storage(int slot_id, bool is_guild = false);
    void _on_tab_changed(int idx);
    void _on_deposit_gold();
    void _on_withdraw_gold();

    // ---- context menu, sale and split (inventory_context_menu.cpp) ----
    void _on_slot_right_clicked(int slot_id, const QString& slot_type, const QPoint& global_pos);
    void _on_sell_bag_item(int slot_id, const boost::json::object& it);
    void _on_split_bag_item(int slot_id, const boost::json::object& it);
    // Sealed for the sale: the client's seal rule or the cell's seal tier.
    static bool is_sealed_for_sale(const boost::json::object& it);

    // ---- equipment summary and shield slot (inventory_equip_summary.cpp) ----
    void _refresh_equip_summary();
    void _refresh_shield_slot_state();

    // The bag, storage and guild storage grids are built at the first show
    // of their own sub-page (ui/page_sight.h; the bag's is the page's own
    // first show); the records they show are kept from the start, and the
    // worn pieces' cells are built with the page. Builds the grids now
    // (tests, or a caller that needs the cells before a show).
    void build_grids();
    // The cells a grid holds, or will hold once it is built.
    int grid_cells(const QGridLayout* grid) const;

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
    // The storage page's line: the last storage request under way, or why
    // it was refused (plain text).
    QLabel* lbl_storage_note = nullptr;
    QLabel* lbl_guild_count = nullptr;
    QLabel* lbl_guild_gold = nullptr;
    QGridLayout* gl_guild = nullptr;
    // The storage gold of the server's last report; none before the first.
    std::optional<qint64> storage_gold_reported() const { return storage_gold_reported_; }

    // The golds read with their storage: "—" until it is read. The guild's
    // treasury is read again in every session (its members move it), the
    // storage's for every character.
    void on_world_entered() override;
    void start_for_another_character() override;

private:
    // The record of `slot_id` in the area `slot_type` names (its map, else
    // its cell); null when none or empty.
    const boost::json::object* item_at(int slot_id, const QString& slot_type) const;
    // Just before a request that follows a dialog: the slot still holds an
    // item with the chosen record's id and at least `qty` pieces; otherwise
    // the cancel line is logged and nothing may be sent.
    bool still_holds(int slot_id, const QString& slot_type, const boost::json::object& chosen, qint64 qty);
    void connect_slot(ItemSlotWidget* s);
    void show_equip(int ui_slot);
    void show_bag(int slot);
    void start_resync();
    // A deposit of more than the gold held, or a withdrawal of more than
    // the storage gold last reported (none reported: nothing to take), is
    // refused: the box and one line, nothing sent or walked. Checked
    // before the distance question and again before the request.
    void move_storage_gold(bool deposit);
    bool storage_gold_refused(bool deposit, qint64 amount);
    // After a storage request, by what its start reported: queued,
    // `under_way` to the log and the page's line; refused (another owner
    // steers, whose line the client logged, or nothing could reach the
    // server), the refusal on the page's line and the status bar. A start
    // that went takes an earlier refusal off both.
    void show_storage_start(NpcWalkStart start, const SourceText& under_way);
    // The refusal the page's line shows, if any.
    std::optional<SourceText> storage_refused_;
    // While the line says a request is under way: looks at the walks to the
    // keeper every STORAGE_WALK_LOOK_MS and takes the line away once none
    // is under way any more (each walk has its bound).
    QTimer* storage_walk_timer_ = nullptr;
    static constexpr int STORAGE_WALK_LOOK_MS = 250;
    std::optional<qint64> storage_gold_reported_;
    void forget_storage_gold();
    void forget_guild_gold();
    // A stack above one piece asks how many (clamped to 1 .. stack);
    // nothing when the dialog was not accepted.
    std::optional<qint64> ask_storage_quantity(const QString& name, const QString& id, qint64 stack,
                                               const QString& label, const QString& mode);
    void _init_ui();
    QWidget* _create_bag_page();
    QWidget* _create_storage_page();
    QWidget* _create_guild_storage_page();
    ItemSlotWidget* make_equip_slot(const EquipSlotInfo& info, QWidget* parent);
    // A scroll area holding a new grid of `count` cells, added to the page.
    QGridLayout* add_grid(QVBoxLayout* page_layout, std::vector<ItemSlotWidget*>& slots, const QString& slot_type,
                          int count, int cols);
    // The same, the cells built at the first show of `page`.
    QGridLayout* add_grid_at_first_show(QWidget* page, QVBoxLayout* page_layout, std::vector<ItemSlotWidget*>& slots,
                                        const QString& slot_type, int count, int cols, const ItemRecordMap& records);
    // The cells each grid not built yet will hold.
    std::map<const QGridLayout*, int> pending_cells_;

    VavUvoWsClient* ws_;
    Hooks hooks_;
    HeroPaperdollWidget* paperdoll_ = nullptr;
    QLabel* lbl_bag_gold_ = nullptr;
    ItemRecordMap raw_bag_items_;
    ItemRecordMap raw_equip_items_;
    ItemRecordMap raw_storage_items_;
    ItemRecordMap raw_guild_items_;
    QTimer* resync_timer_ = nullptr;
    int resync_delay_ms_ = 3000;
};

}  // namespace orvex
