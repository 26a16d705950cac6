#pragma once

// The protection tab ("🛡️ Koruma"): potions, scrolls, revive and the
// return to town with the town supply plan, in four pages in fixed order.
//
// It is the engine's protection page (`ProtectionInputs`), owns the
// "protection" settings section (the 85 keys of protection_record.h), shows
// the bag's consumables (`InventoryView`), and starts and stops the
// client's town supply trip.
//
// What the engine and the record read lives in the tab's fields
// (protection_fields.h), the counts and status lines in its kept labels,
// from the start; each of the four pages is a view of them built at its
// first show (ui/page_sight.h), its widgets writing the fields as they are
// edited. Until then the page's widgets below are null.
// After every change of its record, a person's edit or a restored record,
// it hands the record to the client once per event-loop turn through the
// `_apply_protection_settings` hook, so the client's own potion rules follow
// what the tab shows. Interface thread only.

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bot/engine_inputs.h"
#include "core/client/potion_types.h"
#include "core/i18n/source_text.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/protection/bag_tally.h"
#include "ui/tabs/protection/protection_fields.h"
#include "ui/tabs/protection/scroll_catalog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace orvex {

class VavUvoWsClient;

class ProtectionTab : public QWidget,
                      public ProtectionInputs,
                      public settings::SectionPage,
                      public InventoryView {
    Q_OBJECT
public:
    using Spot = std::pair<double, double>;
    // What the tab asks of the window. An empty hook: the window does not
    // offer it (no settings copy, no restart, the trip walks straight, the
    // flags read as false and no spot).
    struct Hooks {
        std::function<void()> _apply_protection_settings;
        std::function<void()> _action_start_bot;
        std::function<bool()> is_bot_running;
        std::function<void(double x, double z)> _action_navigate_to;
        std::function<std::optional<Spot>()> training_center;
        std::function<bool()> returned_from_spot;
        std::function<bool()> resume_bot_after_town;
        std::function<std::optional<Spot>()> saved_spot_before_town;
        std::function<void()> clear_returned_from_spot;
        std::function<void()> clear_resume_bot_after_town;
        // The inventory page's item records, looked up at each count: its
        // bag stands in when the client's record holds none. Null (or no
        // hook): no inventory page.
        std::function<const InventoryRecordsView*()> inventory_records;
    };

    // `ws` may be null (a bare test): no counts from the client, no trip.
    // `scrolls`: the scroll list in place of the game data's (benchmarks).
    ProtectionTab(VavUvoWsClient* ws, Hooks hooks, QWidget* parent = nullptr,
                  std::optional<std::vector<ScrollCatalogEntry>> scrolls = std::nullopt);
    ~ProtectionTab() override;

    VavUvoWsClient* ws() const { return ws_; }
    Hooks& hooks() { return hooks_; }

    // ---- Shared styles and spin factories ----
    static QString _colored_card_qss(const QString& accent);
    static QString _chk_style();
    static QString _spin_style();
    static QString _combo_style();
    QSpinBox* _pct_spin(int value, int mn = 5, int mx = 95, QWidget* parent = nullptr);
    QSpinBox* _qty_spin(int value, int mn = 10, int mx = 2000, QWidget* parent = nullptr);

    // ---- ProtectionInputs ----
    bool chk_hp() const override;
    int spn_hp() const override;
    bool chk_hp_grain() const override;
    int spn_hp_grain() const override;
    bool chk_mp() const override;
    int spn_mp() const override;
    bool chk_mp_grain() const override;
    int spn_mp_grain() const override;
    bool chk_vigor() const override;
    int spn_vigor() const override;
    bool chk_vigor_mp() const override;
    int spn_vigor_mp() const override;
    bool chk_vigor_grain() const override;
    int spn_vigor_grain() const override;
    // The best potion of the kind now (grains left out), -1 without one.
    int spn_hp_slot() const override;
    int spn_mp_slot() const override;
    int spn_vigor_slot() const override;
    bool chk_purif_pill() const override;
    bool chk_pet_cure() const override;
    QString cmb_pet_cure() const override;
    bool chk_buff_before_walk() const override;
    void set_revive_status(const SourceText& text, const QString& colour) override;
    bool chk_ret_hp_pot() const override;
    int spn_ret_hp_pot() const override;
    bool chk_ret_mp_pot() const override;
    int spn_ret_mp_pot() const override;
    bool chk_ret_pill() const override;
    int spn_ret_pill() const override;
    bool chk_ret_bag() const override;
    int spn_ret_bag_free() const override;
    bool chk_ret_dur() const override;
    int spn_ret_dur_pct() const override;
    bool chk_ret_arrow() const override;
    int spn_ret_arrow() const override;
    bool chk_ret_pet_pot() const override;
    bool chk_pet_hp() const override;
    bool chk_pet_feed() const override;
    QString cmb_buy_ammo() const override;
    QString cmb_ret_method() const override;
    bool chk_auto_town_loop() const override;
    bool chk_revive_return_spot() const override;
    bool chk_accept_revive() const override;
    bool chk_revive_use_scroll() const override;
    bool chk_revive_limit_scroll() const override;
    int spn_revive_scroll_limit() const override;
    bool chk_ret_death() const override;
    bool chk_revive_wait() const override;
    double spn_revive_wait_sec() const override;
    void update_revive_scroll_used(int count) override;
    bool offers_start_town_loop() const override { return true; }
    // The engine's hand-over and the Start button: `from_spot` as given.
    void _on_start_town_loop(bool from_spot) override;

    // ---- The pages' operations ----
    void _on_start_button();  // from_spot by the window's flags, then is_bot_running
    void _on_stop_town_loop();
    void _on_use_scroll_now(const QString& item_id);
    void _filter_scroll_rows();
    // Every scroll row from the bag (null: none).
    void _refresh_scroll_counts(const boost::json::value* bag);
    // The rows of the cleaned ids whose total in the tally changed.
    void _refresh_scroll_counts(const QSet<QString>& changed, const protection::BagTally& tally);
    void _refresh_res_scroll_count(const boost::json::value* bag);
    // Asks for a plan rebuild; one rebuild per event-loop turn.
    void _refresh_town_loop_table();
    void _rebuild_town_loop_table();
    // The inventory-view contract: one refresh per event-loop turn.
    void update_inventory(const boost::json::object& inventory) override;
    void update_inventory();
    // One refresh now (the record may be null). Only the stacks that
    // changed since the last refresh are read again, and only the labels
    // and rows whose counts changed are written.
    void refresh_counts_now(const boost::json::object* inventory);
    PotionTable _extract_potions_from_bag(const boost::json::value& bag) const;

    // Builds the pages not yet built now (each waits for its first show;
    // tests and benchmarks that look into them ask for it).
    void build_pages();
    // The record's values behind the widgets, built or not (the keys saved
    // and restored only have no widget at all).
    const protection::RecordFields& fields() const { return fields_; }

    const std::vector<ScrollCatalogEntry>& scroll_catalog() const { return _scroll_catalog; }
    QCheckBox* scroll_check(const QString& id) const { return _scroll_chks.value(id); }
    QLabel* scroll_count_label(const QString& id) const { return _scroll_cnt_lbls.value(id); }
    QWidget* scroll_row(const QString& id) const { return _scroll_row_widgets.value(id); }
    std::int64_t scroll_count(const QString& id) const { return _scroll_counts.value(id); }
    const std::optional<QHash<QString, std::int64_t>>& last_supply_counts() const { return _last_supply_counts; }

    // Work counters (tests and benchmarks).
    int plan_rebuilds() const { return plan_rebuilds_; }
    int count_refreshes() const { return count_refreshes_; }
    // Stacks the refreshes read again so far.
    int stacks_read() const { return stacks_read_; }
    int transfers() const { return transfers_; }

    // Every named widget, by the name the record and the engine use; null
    // until its page is built.
    struct Widgets {
        QTabWidget* tabs = nullptr;
        // Potions page.
        QCheckBox *chk_hp = nullptr, *chk_hp_grain = nullptr, *chk_mp = nullptr, *chk_mp_grain = nullptr;
        QSpinBox *spn_hp = nullptr, *spn_hp_grain = nullptr, *spn_mp = nullptr, *spn_mp_grain = nullptr;
        QCheckBox *chk_pill = nullptr, *chk_purif_pill = nullptr;
        QCheckBox *chk_vigor = nullptr, *chk_vigor_mp = nullptr, *chk_vigor_grain = nullptr;
        QSpinBox *spn_vigor = nullptr, *spn_vigor_mp = nullptr, *spn_vigor_grain = nullptr;
        QCheckBox *chk_pet_hp = nullptr, *chk_pet_cure = nullptr, *chk_pet_feed = nullptr;
        QSpinBox *spn_pet_hp = nullptr, *spn_pet_hgp = nullptr;
        QComboBox* cmb_pet_cure = nullptr;
        QLabel *lbl_hp_count = nullptr, *lbl_hp_grain_count = nullptr, *lbl_mp_count = nullptr,
               *lbl_mp_grain_count = nullptr, *lbl_pill_count = nullptr, *lbl_purif_pill_count = nullptr,
               *lbl_vigor_count = nullptr, *lbl_vigor_mp_count = nullptr, *lbl_vigor_grain_count = nullptr,
               *lbl_pet_pot_count = nullptr, *lbl_pet_cure_count = nullptr, *lbl_pet_hgp_count = nullptr;
        // The purchase rows in plan order (hp ... ammo).
        QCheckBox* chk_buy[10] = {};
        QComboBox* cmb_buy[10] = {};
        QSpinBox* spn_buy_qty[10] = {};
        // Scrolls page.
        QLineEdit* txt_scroll_search = nullptr;
        QCheckBox* chk_scroll_only_in_bag = nullptr;
        QLabel* lbl_scroll_summary = nullptr;
        // Revive page.
        QCheckBox *chk_accept_revive = nullptr, *chk_revive_use_scroll = nullptr, *chk_revive_limit_scroll = nullptr;
        QSpinBox* spn_revive_scroll_limit = nullptr;
        QLabel *lbl_res_scroll_bag = nullptr, *lbl_res_scroll_used = nullptr;
        QCheckBox *chk_ret_death = nullptr, *chk_revive_return_spot = nullptr, *chk_revive_wait = nullptr;
        QSpinBox* spn_revive_wait_sec = nullptr;
        QPushButton* btn_wait_presets[3] = {};
        QLabel* lbl_revive_live_status = nullptr;
        // Return-to-town page.
        QCheckBox *chk_ret_hp_pot = nullptr, *chk_ret_mp_pot = nullptr, *chk_ret_pill = nullptr,
                  *chk_ret_bag = nullptr, *chk_ret_arrow = nullptr, *chk_ret_pet_pot = nullptr;
        QSpinBox *spn_ret_hp_pot = nullptr, *spn_ret_mp_pot = nullptr, *spn_ret_pill = nullptr,
                 *spn_ret_bag_free = nullptr, *spn_ret_arrow = nullptr;
        QComboBox* cmb_ret_method = nullptr;
        QCheckBox *chk_auto_town_loop = nullptr, *chk_town_return_to_spot = nullptr, *chk_buff_before_walk = nullptr;
        QTableWidget* tbl_town_plan = nullptr;
        QPushButton *btn_start_town_loop = nullptr, *btn_stop_town_loop = nullptr;
        QLabel* lbl_town_loop_status = nullptr;
        // Under the return triggers: a trigger no town trip can meet
        // (plain text; hidden while every trigger can be met).
        QLabel* lbl_return_warning = nullptr;
    };
    Widgets ui;

    // The named widget of the record or the engine, or null (its page not
    // built, or a key without a widget).
    QWidget* named(const QString& name) const { return named_.value(name); }

    // What a start hands the client's trip.
    struct TripStart {
        std::optional<boost::json::object> buy_cfg;
        std::function<void(double, double)> nav;
        std::function<void(const SourceText&)> status;
        std::optional<Spot> return_spot;
        std::function<void()> arrived;
    };

public Q_SLOTS:
    void on_theme_changed(bool is_light);

protected:
    // Starts the client's trip (`start_town_loop`); a test's tab records it.
    virtual void start_trip(TripStart start);
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;
    void showEvent(QShowEvent* e) override;

private:
    void _init_ui();
    // Each fills its (empty) page from the fields, at the page's first show.
    void _create_pots_page(QWidget* page);
    void _create_scrolls_page(QWidget* page);
    void _create_revive_page(QWidget* page);
    void _create_return_page(QWidget* page);
    // After a page's build: its record widgets write their fields, its
    // labels show what was kept for them, its scroll rows their counts.
    void bind_page(QWidget* page);
    template <class W>
    W* name(W* w, const char* object_name);
    // A named check box of the record's key behind `object_name`, showing
    // its field, in the tab's style (and `extra` after it).
    QCheckBox* make_check(QCheckBox*& field, const char* object_name, const char* text, QWidget* parent,
                          const char* extra = nullptr);
    // Spin boxes and a combo of the record's keys behind `object_name`:
    // the key's range or choices, the field's value.
    QSpinBox* pct_field(QSpinBox*& field, const char* object_name, QWidget* parent);
    QSpinBox* qty_field(QSpinBox*& field, const char* object_name, QWidget* parent);
    QComboBox* item_field(QComboBox*& field, const char* object_name, const QString& style, QWidget* parent);
    // A slot's field into its widget, when built.
    void show_field(std::size_t slot);
    // Ticks the catalogue's scrolls `ticked` answers for, and only them.
    void put_ticked_scrolls(const std::function<bool(const QString&)>& ticked);
    // A person's edit: the save notification and the client copy.
    void on_edit();
    void schedule_transfer();
    // Keeps a label's text (and style, when given) by the label's name and
    // writes them into the label when it exists; only what changed.
    void put_label(const QString& label, const SourceText& text, const QString& style = {});
    // The scroll row's count label from its count.
    void draw_scroll_count(const QString& id);
    int slot_of(const char* kind) const;
    void set_town_status(const SourceText& text);
    // `lbl_return_warning` from the fields as they stand.
    void show_return_warning();
    void put_scroll_count(const QString& id, std::int64_t cnt);
    // The plan row's count, and the row written with it.
    std::int64_t plan_have(int r);
    void put_plan_row(int r, std::int64_t have);
    void refresh_plan_counts();
    std::int64_t client_res_scrolls();  // the client's total, asked once per change of its bag
    void show_res_scrolls(std::int64_t total);
    void show_scroll_summary();
    void _resume_after_spot();

    VavUvoWsClient* ws_;
    Hooks hooks_;
    protection::RecordFields fields_;
    std::vector<QWidget*> pages_;  // the four pages' hosts, each built at its first show
    QHash<QString, QWidget*> named_;
    std::vector<ScrollCatalogEntry> _scroll_catalog;
    QHash<QString, QCheckBox*> _scroll_chks;
    QHash<QString, QLabel*> _scroll_cnt_lbls;
    QHash<QString, QWidget*> _scroll_row_widgets;
    QHash<QString, std::int64_t> _scroll_counts;             // every row's, built or not
    QSet<QString> scrolls_counted_;                          // rows given a count so far
    QHash<QString, QString> _scroll_cleaned;                 // row id -> cleaned id
    QHash<QString, QStringList> _scroll_rows_by_cleaned;     // cleaned id -> row ids
    int _scroll_kinds = 0;                                   // rows with a count above 0
    bool _scroll_rows_emptied = false;                       // a row came into or out of the bag
    // The counted bag and the client's own bag as the last refresh read
    // them; the client's look-ups (resurrection scrolls, abnormal pills,
    // the plan's own rows) are asked again only after its bag changed.
    protection::BagTally tally_;
    protection::BagTally client_tally_;
    bool counts_shown_ = false;
    std::array<std::int64_t, 12> shown_counts_{};  // the count labels' counts, in their order
    std::optional<std::int64_t> client_res_scrolls_;
    std::optional<std::int64_t> client_pet_cure_;
    std::array<std::int64_t, 10> plan_shown_have_{};  // each plan row's count as written
    QHash<QString, std::int64_t> client_supply_;  // the plan's rows the client counts, by key and item
    std::optional<QHash<QString, std::int64_t>> _last_supply_counts;
    // What each named label shows (text, style; an empty style: the one it
    // was built with), built or not: drawn at its page's build, and
    // unchanged values are not written again.
    QHash<QString, std::pair<SourceText, QString>> shown_;
    bool plan_posted_ = false;
    bool counts_posted_ = false;
    bool transfer_posted_ = false;
    std::optional<boost::json::object> pending_inventory_;
    // The scan's cache when the tab has no client.
    mutable std::unique_ptr<VavUvoWsClient> scanner_;
    int plan_rebuilds_ = 0;
    int count_refreshes_ = 0;
    int stacks_read_ = 0;
    int transfers_ = 0;
};

}  // namespace orvex
