#pragma once

// The pick-up filter tab ("📦 Toplama Filtresi"): the general pick-up
// switches, the grab pet's switch, scope and sync button, a filter bar, the
// bulk buttons, the item table over the catalogue and its summary line.
//
// It is the engine's loot page (`LootInputs`: the pick-up decisions, the
// item rules, the pet sync, and the two switches of the engine's bag pass:
// sell the items ruled "sell" where the character stands, store the items
// ruled "store" while beside a storage keeper; both off by default) and
// owns the "loot" settings section: the switches, the scope and the
// overrides that differ from the defaults. While a bag switch is off, its
// table column and bulk button show as not in effect.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "bot/engine_inputs.h"
#include "core/settings/section_page.h"
#include "ui/tab_hooks.h"
#include "ui/tabs/loot/loot_decisions.h"
#include "ui/tabs/loot/loot_item_table_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvex {

class LootSummaryLabel;
class VavUvoWsClient;

class LootTab : public QWidget, public LootInputs, public settings::SectionPage {
    Q_OBJECT
public:
    struct Sources {
        std::shared_ptr<const LootCatalog> catalog;  // null: LootCatalog::load()
        LootItemTableModel::IconSource icons;         // empty: the game data's icons at 28 px
        // A Yes/No question (title, text; No the default); empty: a box.
        std::function<bool(const SourceText& title, const SourceText& text)> ask;
    };

    // `ws` may be null (no client: no pet sync, no grab pet).
    LootTab(VavUvoWsClient* ws, TabHooks hooks, QWidget* parent = nullptr, Sources sources = {});
    ~LootTab() override;

    VavUvoWsClient* ws() const { return ws_; }
    const LootCatalog& catalog() const { return *catalog_; }
    LootRules& rules() { return _rules; }
    const LootRules& rules() const { return _rules; }
    LootItemTableModel* model() const { return _model; }

    // ---- LootInputs ----
    void _on_sync_pet_settings() override;
    bool should_char_pickup(const Entity& drop) const override;
    LootRule get_item_rule(const QString& id_or_name) const override;
    bool chk_sell_junk() const override;
    bool chk_auto_bank() const override;

    // The bag's stacks the sell switch would sell now: ruled "sell" and not
    // sealed (the engine also keeps the protection page's potion slots).
    int sellable_stacks() const;

    bool _has_active_grab_pet() const;
    LootSwitches switches() const;
    // The "pet.settings" record as the page stands.
    boost::json::object pet_pickup_settings() const;

    // ---- Table operations ----
    void _apply_filters();
    void _apply_bulk_action(const QString& key, bool value);
    void _reset_filtered_defaults();
    void _update_summary_bar();
    // The fixed widths of columns 1-3, measured over every text they can
    // show in any language.
    void measure_columns();

    QCheckBox* chk_gold = nullptr;
    QCheckBox* chk_sos = nullptr;
    QCheckBox* chk_elixir = nullptr;
    QCheckBox* chk_stones = nullptr;
    QCheckBox* chk_pots = nullptr;
    QCheckBox* chk_equip = nullptr;
    QCheckBox* chk_quest = nullptr;
    QCheckBox* chk_use_pet = nullptr;
    // The bag pass's switches ("chk_sell_junk", "chk_auto_bank").
    QCheckBox* box_sell_junk = nullptr;
    QCheckBox* box_auto_bank = nullptr;
    QComboBox* cmb_pet_scope = nullptr;
    QLineEdit* edt_search = nullptr;
    QComboBox* cmb_category = nullptr;
    QComboBox* cmb_degree = nullptr;
    QComboBox* cmb_race = nullptr;
    QComboBox* cmb_seal = nullptr;
    QComboBox* cmb_action_filter = nullptr;
    QTableView* tbl_items = nullptr;
    LootSummaryLabel* lbl_summary = nullptr;

public Q_SLOTS:
    void on_theme_changed(bool is_light);

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;
    void changeEvent(QEvent* e) override;

private:
    // The sell question is open: the switch is not in effect until Yes.
    bool sell_question_open_ = false;
    void _init_ui();
    QWidget* _create_pick_filter_page();
    LootFilterInputs filter_inputs() const;
    bool ask(const SourceText& title, const SourceText& text);
    // The user ticked or unticked the sell switch: ticking asks first.
    void _on_sell_clicked(bool on);
    // A category switch turned off by hand: one question whether to untick
    // the pick-up of the listed items of that category.
    void _on_category_switched_off(const QString& key, const SourceText& label);
    // The columns and bulk buttons follow the two bag switches.
    void _show_bag_switches_in_effect();

    VavUvoWsClient* ws_;
    TabHooks hooks_;
    std::shared_ptr<const LootCatalog> catalog_;
    LootRules _rules;
    LootDecider decider_;
    LootItemTableModel* _model = nullptr;
    std::function<bool(const SourceText&, const SourceText&)> ask_;
    QPushButton* btn_bulk_store_ = nullptr;
    QPushButton* btn_bulk_sell_ = nullptr;
    // The filter that listed the rows shown now.
    std::optional<LootFilterInputs> last_filter_;
};

}  // namespace orvex
