// The inventory page's widget tree: the equipment group (two slot columns
// around the character card, the avatar row, the gear summary) and the
// three grid pages (bag, storage, guild storage).

#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/window_translator.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "ui/page_sight.h"
#include "ui/widgets/inventory/hero_paperdoll_widget.h"
#include "ui/widgets/inventory/item_slot_widget.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

// The first number is the ui slot, the key of equip_slots and raw_equip_items_. It ties a cell to
// its records, so changing it moves items to another cell, while the order in the array only sets
// the place on the page.
const std::array<InventoryTab::EquipSlotInfo, 6> InventoryTab::LEFT_COLUMN = {{
    {0, "equip_slot_helm", "Kask (Head)"},
    {1, "equip_slot_shoulderguard", "Omuzluk (Shoulder)"},
    {2, "equip_slot_mail", "Gövde (Chest)"},
    {3, "equip_slot_gauntlet", "Eldiven (Gloves)"},
    {4, "equip_slot_pants", "Pantolon (Legs)"},
    {5, "equip_slot_boots", "Ayakkabı (Boots)"},
}};
// Other code refers to these by number: 6 and 7 for the shield's passive state, 10 and 11 for the
// ring rule.
const std::array<InventoryTab::EquipSlotInfo, 6> InventoryTab::RIGHT_COLUMN = {{
    {6, "equip_slot_weapon", "Silah (Weapon)"},
    {7, "equip_slot_shield", "Kalkan (Shield)"},
    {8, "equip_slot_necklace", "Kolye (Necklace)"},
    {9, "equip_slot_earring", "Küpe (Earring)"},
    {10, "equip_slot_l_ring", "Yüzük 1 (Ring L)"},
    {11, "equip_slot_r_ring", "Yüzük 2 (Ring R)"},
}};
// Shown in array order and not by number: the hat, 13, stands left of the dress, 12.
const std::array<InventoryTab::EquipSlotInfo, 4> InventoryTab::AVATAR_ROW = {{
    {13, "equip_slot_helm", "Avatar Şapka (Hat)"},
    {12, "equip_slot_specialdress", "Avatar / Meslek Kostümü (Dress)"},
    {14, "equip_slot_cloth", "Avatar Aksesuar (Attachment)"},
    {15, "equip_slot_extraneous", "Devil's Spirit"},
}};
// The first text is the button's caption, the second the key handed to the bag filter.
const std::array<std::pair<const char*, const char*>, 5> InventoryTab::CATEGORIES = {{
    {"Tümü", "all"},
    {"Silah & Kalkan", "weapon"},
    {"Zırh", "armor"},
    {"Tüketim", "consumable"},
    {"Simya & Taş", "alchemy"},
}};

namespace {


QFrame* sunken_line(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

constexpr const char* COUNT_STYLE = "color: #38BDF8; font-size: 12px; font-weight: bold;";

// A storage page's line: the request under way, how it ended or why it was
// refused; plain text, hidden until it has one.
QLabel* make_storage_note(QWidget* page) {
    auto* note = new QLabel(page);
    // A label guesses the format by default, so a name that looks like markup would otherwise be
    // rendered as such.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("font-size: 12px;"));
    // Hidden explicitly, so showing the page does not bring up an empty line; it stays hidden
    // until show is called on the label itself.
    note->hide();
    return note;
}

}  // namespace

// The timer is made before the widgets because start_resync and resync_pending use it without a
// null check.
InventoryTab::InventoryTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), hooks_(hooks) {
    resync_timer_ = new QTimer(this);
    resync_timer_->setSingleShot(true);
    connect(resync_timer_, &QTimer::timeout, this, [this] {
        // Draws the client's inventory over the page, which undoes a move that was never
        // confirmed. An empty inventory is skipped, so the page is not wiped before the client has
        // one.
        if (ws_ && !ws_->inventory.empty()) update_inventory(ws_->inventory);
    });
    _init_ui();
}

// Equipment and grid cells share the same two handlers, which tell them apart by the slot type in
// the signal. A cell created without this call shows items but answers no clicks.
void InventoryTab::connect_slot(ItemSlotWidget* s) {
    connect(s, &ItemSlotWidget::double_clicked, this, &InventoryTab::_on_slot_double_clicked);
    connect(s, &ItemSlotWidget::right_clicked, this, &InventoryTab::_on_slot_right_clicked);
}

InventoryTab::~InventoryTab() = default;

CharacterCard* InventoryTab::paperdoll() const { return paperdoll_; }

// Also enters the cell in equip_slots, where show_equip and the shield state find it. Two entries
// with the same ui slot would leave the first cell on the page but out of reach. The parent owns
// the widget.
ItemSlotWidget* InventoryTab::make_equip_slot(const EquipSlotInfo& info, QWidget* parent) {
    auto* s = new ItemSlotWidget(info.ui_slot, QStringLiteral("equip"), QLatin1String(info.ghost_key),
                                 QString::fromUtf8(info.slot_name), 38, parent);
    equip_slots[info.ui_slot] = s;
    connect_slot(s);
    return s;
}

// The scroll area's parent comes from the layout, so page_layout must already be set on its page.
// A count of 0 gives a grid without cells, to be filled later.
QGridLayout* InventoryTab::add_grid(QVBoxLayout* page_layout, std::vector<ItemSlotWidget*>& slots,
                                   const QString& slot_type, int count, int cols) {
    auto* scroll = new QScrollArea(page_layout->parentWidget());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* box = new QWidget(scroll);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(5);
    // Keeps the cells packed in the top left corner; otherwise the layout would spread them over
    // the free space.
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    if (count > 0) {
        slots.reserve(std::size_t(count));
        _sync_slot_grid(slots, grid, slot_type, count, cols);
    }
    // Given to the scroll area only once the box has its layout, as QScrollArea requires; the
    // scroll area then owns the box.
    scroll->setWidget(box);
    page_layout->addWidget(scroll, 1);
    return grid;
}

// Puts off creating the cells until the page is first shown. The callback keeps references to
// slots and records, so both must live as long as the page, as the tab's own members do; the slot
// type and the column count are copied.
QGridLayout* InventoryTab::add_grid_at_first_show(QWidget* page, QVBoxLayout* page_layout,
                                                 std::vector<ItemSlotWidget*>& slots, const QString& slot_type,
                                                 int count, int cols, const ItemRecordMap& records) {
    QGridLayout* grid = add_grid(page_layout, slots, slot_type, 0, cols);
    // From here until the entry is erased, _sync_slot_grid only notes the counts asked for, and
    // grid_cells answers with this number.
    pending_cells_[grid] = std::max(1, count);
    build_at_first_show(page, [this, grid, &slots, slot_type, cols, &records] {
        const auto pending = pending_cells_.find(grid);
        // No entry means the cells have been built already.
        if (pending == pending_cells_.end()) return;
        const int cells = pending->second;
        // Erased before the calls below, since _sync_slot_grid would otherwise find the entry,
        // note the count and return without building a cell.
        pending_cells_.erase(pending);
        const int capacity = slot_type == QLatin1String("bag")     ? bag_capacity
                             : slot_type == QLatin1String("guild") ? guild_capacity
                                                                   : storage_capacity;
        // The first call creates the largest number asked for so far, the second sets what is
        // visible. With 100 cells noted and a capacity of 50, cells 50 to 99 exist but are hidden;
        // with a capacity of 150 the second call adds 50 more.
        _sync_slot_grid(slots, grid, slot_type, cells, cols);
        _sync_slot_grid(slots, grid, slot_type, capacity, cols);
        // Records that arrived while there were no cells are drawn now. Slots without a record are
        // set to null.
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const auto it = records.find(int(i));
            slots[i]->set_item(it == records.end() ? nullptr : &it->second);
        }
        // A search or category chosen earlier had no cells to dim, so it is applied here. The two
        // storage grids have no filter.
        if (slot_type == QLatin1String("bag")) _apply_filter();
    });
    return grid;
}

// Builds the cells of all pages now, without waiting for each one to be shown.
void InventoryTab::build_grids() {
    for (int i = 0; i < tabs->count(); ++i) build_now(tabs->widget(i));
}

// For a page not shown yet this is the number of cells it will get. Counting widgets would give 0
// there, and sending an item from the bag to an unopened storage would then report it as full.
int InventoryTab::grid_cells(const QGridLayout* grid) const {
    if (const auto it = pending_cells_.find(grid); it != pending_cells_.end()) return it->second;
    if (grid == gl_bag) return int(bag_slots.size());
    if (grid == gl_storage) return int(storage_slots.size());
    if (grid == gl_guild) return int(guild_slots.size());
    return 0;
}

// The order matters on the left side: equipment cells, card and summary label come before the
// first refresh, which fills them. The tab pages come last and are not needed by it.
void InventoryTab::_init_ui() {
    setStyleSheet(QStringLiteral("QToolTip { background-color: #0B0F19; color: #F8FAFC; border: 1px solid #38BDF8; "
                                 "border-radius: 6px; padding: 6px 8px; }"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(12);

    auto* group = new QGroupBox(this);
    group->setTitle(QStringLiteral("Giyili Ekipmanlar (Equipment)"));
    group->setFixedWidth(316);
    auto* gl = new QVBoxLayout(group);
    gl->setContentsMargins(8, 12, 8, 8);
    gl->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (QVBoxLayout* col : {left, right}) {
        col->setSpacing(5);
        col->setAlignment(Qt::AlignCenter);
    }
    for (const EquipSlotInfo& e : LEFT_COLUMN) left->addWidget(make_equip_slot(e, group));
    for (const EquipSlotInfo& e : RIGHT_COLUMN) right->addWidget(make_equip_slot(e, group));
    paperdoll_ = new HeroPaperdollWidget(group);
    row->addLayout(left);
    row->addWidget(paperdoll_, 0, Qt::AlignCenter);
    row->addLayout(right);
    gl->addLayout(row);

    gl->addWidget(sunken_line(group));
    auto* avatar_title = new QLabel(group);
    set_source_text(avatar_title, QStringLiteral("🎭 <b>Avatar & Kostüm</b>"));
    avatar_title->setAlignment(Qt::AlignCenter);
    avatar_title->setStyleSheet(QStringLiteral("color: #38BDF8; font-size: 11px;"));
    gl->addWidget(avatar_title);
    auto* avatars = new QGridLayout;
    avatars->setSpacing(6);
    avatars->setAlignment(Qt::AlignCenter);
    // The column is the place in the array, not the ui slot, which starts at 12 in this row.
    for (std::size_t c = 0; c < AVATAR_ROW.size(); ++c)
        avatars->addWidget(make_equip_slot(AVATAR_ROW[c], group), 0, int(c));
    gl->addLayout(avatars);

    gl->addWidget(sunken_line(group));
    lbl_eq_summary = new QLabel(group);
    lbl_eq_summary->setWordWrap(true);
    lbl_eq_summary->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px; background-color: #0F172A; "
                                                 "border: 1px solid #1E293B; border-radius: 6px; padding: 6px;"));
    gl->addWidget(lbl_eq_summary);
    gl->addStretch();
    root->addWidget(group);
    _refresh_equip_summary();

    tabs = new QTabWidget(this);
    // Every tab in the selected one's weight: a face whose semi-bold is
    // narrower than its bold would cut the selected caption.
    tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: #1E293B; color: #94A3B8; padding: 7px 22px; margin-right: 3px; "
        "border-top-left-radius: 6px; border-top-right-radius: 6px; font-weight: bold; font-size: 12px; }"
        "QTabBar::tab:selected { background: #2563EB; color: #FFFFFF; font-weight: bold; }"));
    // _on_tab_changed knows the pages by index: 1 is the storage and 2 the guild storage, so a
    // page added before them would open the wrong one.
    tabs->addTab(_create_bag_page(), QStringLiteral("Çanta"));
    tabs->addTab(_create_storage_page(), QStringLiteral("Depo"));
    tabs->addTab(_create_guild_storage_page(), QStringLiteral("Guild Depo"));
    // Connected after the pages are added: the first addTab changes the current index and emits
    // currentChanged, which would otherwise reach the handler while the page is still being built.
    connect(tabs, &QTabWidget::currentChanged, this, &InventoryTab::_on_tab_changed);
    root->addWidget(tabs, 1);
}

// The search box, buttons and labels exist at once; the cells follow at the page's first show.
QWidget* InventoryTab::_create_bag_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    txt_bag_search = new QLineEdit(page);
    txt_bag_search->setPlaceholderText(QStringLiteral("Eşya adı, degree veya özellik ara..."));
    txt_bag_search->setClearButtonEnabled(true);
    // Fires on each edit and also for the clear button, so emptying the box lifts the query
    // without a separate handler.
    connect(txt_bag_search, &QLineEdit::textChanged, this, &InventoryTab::_on_search_changed);
    // The search on a row of its own, the category buttons under it: on
    // one row they are wider than the page beside the equipment.
    lay->addWidget(txt_bag_search);
    for (const auto& [label, key] : CATEGORIES) {
        auto* b = new QPushButton(page);
        set_source_text(b, QString::fromUtf8(label));
        b->setProperty("class", QStringLiteral("subtab-btn"));
        b->setCheckable(true);
        b->setChecked(QLatin1String(key) == QLatin1String("all"));
        top->addWidget(b);
        // A copy of its own for each button, because the handler runs long after the loop's
        // variables are gone.
        const QString cat = QLatin1String(key);
        connect(b, &QPushButton::clicked, this, [this, cat] { _on_cat_filter_clicked(cat); });
        // Kept by key so that a click can release the other buttons; no button group does this for
        // them.
        cat_buttons[cat] = b;
    }
    top->addStretch(1);
    lay->addLayout(top);

    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    lbl_bag_count = new QLabel(page);
    set_source_text(lbl_bag_count, QStringLiteral("Çanta Doluluk: <b>0 / 96</b>"));
    lbl_bag_count->setStyleSheet(QLatin1String(COUNT_STYLE));
    lbl_bag_gold_ = new QLabel(page);
    set_source_text(lbl_bag_gold_, QStringLiteral("Mevcut Altın: <b style='color:#F59E0B;'>0 Gold</b>"));
    lbl_bag_gold_->setStyleSheet(QStringLiteral("font-size: 12px; margin-left: 12px;"));
    btn_sort = new QPushButton(page);
    set_source_text(btn_sort, QStringLiteral("Sırala"));
    btn_sort->setProperty("class", QStringLiteral("action-btn"));
    connect(btn_sort, &QPushButton::clicked, this, &InventoryTab::_on_sort_inventory);
    second->addWidget(lbl_bag_count);
    second->addWidget(lbl_bag_gold_);
    second->addStretch();
    second->addWidget(btn_sort);
    lay->addLayout(second);

    // 96 cells in 12 columns make 8 rows, a starting size that the bag's capacity replaces when
    // the cells are built.
    gl_bag = add_grid_at_first_show(page, lay, bag_slots, QStringLiteral("bag"), 96, 12, raw_bag_items_);
    return page;
}

// The gold controls act on this storage, and the line under them is the one show_storage_start
// writes to.
QWidget* InventoryTab::_create_storage_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(6);
    auto* top = new FlowLayout;
    lay->addLayout(top);
    lbl_storage_count = new QLabel(page);
    set_source_text(lbl_storage_count, QStringLiteral("Depo Dolu: <b>0 / 100</b>"));
    lbl_storage_count->setStyleSheet(QLatin1String(COUNT_STYLE));
    lbl_storage_gold = new QLabel(page);
    forget_storage_gold();
    lbl_storage_gold->setStyleSheet(QStringLiteral("font-size: 12px; margin-left: 10px;"));
    spn_st_gold = new NumberBox(page);
    // The upper end still fits a 32-bit int. An amount typed outside these limits is refused by
    // move_storage_gold and not adjusted.
    spn_st_gold->setRange(1000, 1000000000);
    // Set after the range, because a spin box clamps a value to the limits it has at that moment.
    take_value(spn_st_gold, 100000);
    spn_st_gold->setSingleStep(100000);
    set_source_text(spn_st_gold, units::suffix(units::Unit::Gold), TextRole::Suffix);
    btn_st_deposit = new QPushButton(page);
    set_source_text(btn_st_deposit, QStringLiteral("Depoya Yatır"));
    btn_st_withdraw = new QPushButton(page);
    set_source_text(btn_st_withdraw, QStringLiteral("Depodan Çek"));
    for (QPushButton* b : {btn_st_deposit, btn_st_withdraw}) b->setProperty("class", QStringLiteral("action-btn"));
    connect(btn_st_deposit, &QPushButton::clicked, this, [this] { _on_deposit_gold(); });
    connect(btn_st_withdraw, &QPushButton::clicked, this, [this] { _on_withdraw_gold(); });
    // The counts on the left, the gold controls on the right; the controls
    // go under the counts when the page is narrower than both.
    auto* counts = new QHBoxLayout;
    counts->addWidget(lbl_storage_count);
    counts->addWidget(lbl_storage_gold);
    counts->addStretch();
    auto* gold = new QHBoxLayout;
    gold->addWidget(spn_st_gold);
    gold->addWidget(btn_st_deposit);
    gold->addWidget(btn_st_withdraw);
    top->addLayout(counts, 1);
    top->addLayout(gold);
    lbl_storage_note = make_storage_note(page);
    lay->addWidget(lbl_storage_note);

    // 100 cells in 12 columns fill 8 rows and put 4 cells in a ninth.
    gl_storage = add_grid_at_first_show(page, lay, storage_slots, QStringLiteral("storage"), 100, 12, raw_storage_items_);
    return page;
}

// Shows the guild's gold but has no controls to move it; items go in and out by the same paths as
// for the storage, with the guild flag set.
QWidget* InventoryTab::_create_guild_storage_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(6);
    auto* top = new QHBoxLayout;
    lbl_guild_count = new QLabel(page);
    set_source_text(lbl_guild_count, QStringLiteral("Guild Depo Dolu: <b>0 / 50</b>"));
    lbl_guild_count->setStyleSheet(QLatin1String(COUNT_STYLE));
    lbl_guild_gold = new QLabel(page);
    forget_guild_gold();
    lbl_guild_gold->setStyleSheet(QStringLiteral("font-size: 12px; margin-left: 12px;"));
    top->addWidget(lbl_guild_count);
    top->addWidget(lbl_guild_gold);
    top->addStretch();
    lay->addLayout(top);
    // A line of its own, apart from the one on the storage page.
    lbl_guild_note = make_storage_note(page);
    lay->addWidget(lbl_guild_note);

    // 10 columns here instead of 12, so the 50 starting cells fill 5 whole rows.
    gl_guild = add_grid_at_first_show(page, lay, guild_slots, QStringLiteral("guild"), 50, 10, raw_guild_items_);
    return page;
}

}  // namespace orvex
