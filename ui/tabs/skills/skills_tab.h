#pragma once

// The skills page: a frame of seven sub-pages, of which the attack page
// (the skill picker, the five skill lists with the per-type and per-mode
// stores, the imbue choice and the options; skills_tab_attack.cpp and
// skills_tab_lists.cpp) and the skill tree are built here (masteries of the
// character's race with their levels and the race's cap, the chosen
// mastery's skills as rows of slots, the detail card, and raising by hand or
// automatically), the party-buff page (skills_tab_party_buffs.cpp), the
// lure page (skills_tab_lure.cpp) and the resurrection page
// (skills_tab_ress.cpp). Sub-pages join the live sync through
// `add_refresher`.
//
// The page is the engine's `SkillsInputs`: the lists' engine rows and the
// party-buff tasks by reference, and the option widgets' states.
//
// The character state lives in `SkillState` (skill_state.h): the stats
// update writes the server's figures, and the raises the page asked for are
// a pending overlay on them. A stats update redraws only when an input of
// the page changed. Requests leave only from the raise and learn
// operations; results and refusals are tool tips (`show_feedback`) and log
// lines through the client. It owns the "skills" settings section.

#include <QIcon>
#include <QModelIndex>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "bot/engine_input_defaults.h"
#include "bot/engine_inputs.h"
#include "core/async/task.h"
#include "core/client/steering_claim.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/skills/available_skills_model.h"
#include "ui/tabs/skills/party_buff_catalog.h"
#include "ui/tabs/skills/rotation_store.h"
#include "ui/tabs/skills/skill_list_model.h"
#include "ui/tabs/skills/skill_meta.h"
#include "ui/tabs/skills/gear_detection.h"
#include "ui/tabs/skills/skill_raise.h"
#include "ui/tabs/skills/skill_slot_widget.h"
#include "ui/tabs/skills/skill_state.h"
#include "ui/tabs/skills/skill_tree_rules.h"
#include "ui/tabs/skills/weapon_combo.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeView;
class QVBoxLayout;

namespace orvex {

class VavUvoWsClient;
class KeptLinesView;
class SkillDetailPanel;
class WeaponComboCard;
namespace skills {
class BerserkDevilPage;
class PartyBuffCatalogModel;
class LureRunner;
struct LureRules;
}
class MonsterPrefWidget;

class SkillsTab : public QWidget,
                  public settings::SectionPage,
                  public StatsView,
                  public InventoryListener,
                  public PartyUpdates,
                  public SkillsInputs,
                  public LureView {
    Q_OBJECT
public:
    struct Hooks {
        // The training area: the lure's reference centre when the
        // character's position is not known. Null: none.
        const TrainingInputs* training = nullptr;
        // The inventory page's item records, looked up at each gear
        // detection; null (or no hook): the client's inventory alone.
        std::function<const InventoryRecordsView*()> inventory_records;
        // The engine runs: "Lure Aktif" ticked while another owner steers
        // the character then waits for it (the engine starts the loop once
        // it lets go) instead of being refused. Empty: never.
        std::function<bool()> bot_running;
    };

    SkillsTab(VavUvoWsClient* ws, Hooks hooks, QWidget* parent = nullptr);
    ~SkillsTab() override;

    // The client: the one assigned directly, else the one given.
    VavUvoWsClient* ws() const { return direct_ws_ ? direct_ws_ : ws_; }
    void set_ws(VavUvoWsClient* ws) { direct_ws_ = ws; }
    // The automation clock (ws.now(); a steady clock without a client).
    void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }

    // ---- Weapon combos and the berserk / devil's spirit sub-page ------------------------
    // (skills_tab_weapons.cpp)
    WeaponComboCard* gb_weapons = nullptr;
    skills::BerserkDevilPage* bd_page = nullptr;  // = tab_berserk_devil
    QTimer* _bd_timer = nullptr;                  // the status tick, 1 s, never stopped
    // The reference data gear detection reads; replaceable in tests.
    skills::GearData gear_data = skills::GearData::game();
    // (worn, bagged) weapons and shields of this moment: the inventory
    // page's records first, the client's live inventory in the free places.
    std::pair<std::vector<skills::GearEntry>, std::vector<skills::GearEntry>>
    _detect_character_weapons_and_shields() const;
    // The attack slot's weapon code ("auto" when none was chosen).
    QString attack_weapon_code() const;

    // ---- Contracts ------------------------------------------------------------------
    void update_stats(const CharacterStats& st) override;
    void on_inventory_updated(const boost::json::object& data) override;

    // ---- Refreshers of the other sub-pages -------------------------------------------
    // When the race changes (with is_cn) and after the stats update's and the
    // raises' own refreshes, in registration order. Kinds follow the order
    // of the live sync's refreshes.
    enum class Refresh { RaceLayout, SkillLists };
    void add_refresher(Refresh when, QString name, std::function<void(bool is_cn)> run);
    const std::vector<QString>& refresher_names() const { return refresher_names_; }

    // ---- Feedback ------------------------------------------------------------------------
    // Shown at once as a tool tip, in the current language (a pop-up that
    // goes by itself: rendered when shown, not kept).
    void show_feedback(const SourceText& text);
    const QString& last_feedback() const { return last_feedback_; }
    // Modal menus (the slots' context menu) run through this; replaceable
    // in tests. Empty: QMenu::exec.
    SkillSlotWidget::MenuRunner menu_runner;

    // ---- Operations (the Parts' names) ----------------------------------------------
    void _apply_race_layout(const QString& race_str);
    void _update_mastery_button_labels();
    void _update_mastery_cap_display();
    void _update_sp_display();
    void _on_select_mastery(const QString& mid);
    void _render_skill_tree_nodes(const QString& mid);
    void _on_slot_selected(const skills::Cell& cell);
    void _update_detail_panel();
    void _on_auto_raise_toggled(bool on);
    void _on_single_skill_auto_raise_toggled(const QString& gid, bool on);
    void _action_auto_max_mastery(const QString& mid = {});
    void _action_auto_max_single_skill(const QString& gid);
    void _action_raise_mastery();
    void _action_learn_skill(const QString& skill_id, const QString& group_id, const QString& name, qint64 sp_cost);
    // Drops the overlay entries that ran out (also on its own timer).
    void check_pending();
    // One summary on the page and in the log for each automatic raise whose
    // requests the server has all answered (or left unconfirmed).
    void report_settled_raises();

    // ---- State --------------------------------------------------------------------------
    skills::SkillState state;
    int server_max_cap = 80;
    int tree_restriction_cap = 80;
    QString active_mastery_id = QStringLiteral("bicheon");
    QString selected_skill_gid;
    const skills::Cell* selected_skill_cell = nullptr;
    const skills::TreeCache& trees() const { return trees_; }
    // Trees other than the reference data's (mastery id -> record with
    // "cells"), for tests and benchmarks; the tree is drawn again.
    void use_tree_data(boost::json::object skill_tree_masteries);
    // Widgets made and deleted by the tree's renderings (counted for the
    // benchmark).
    int widgets_built() const { return widgets_built_; }
    int renders() const { return renders_; }

    // ---- Widgets -----------------------------------------------------------------------
    QTabWidget* tabs = nullptr;
    QWidget* tab_attack = nullptr;
    QWidget* tab_party_buff = nullptr;
    QWidget* tab_berserk_devil = nullptr;
    QWidget* tab_lure = nullptr;
    QWidget* tab_ress = nullptr;
    QWidget* tab_tree = nullptr;
    // Sub-page 7 (`tab_monster_pref()` is the engine's getter).
    QWidget* page_monster_pref = nullptr;
    // Sub-tab 7's page (the engine's monster ranking).
    MonsterPrefWidget* monster_pref_widget() const { return monster_pref_; }

    QLabel* lbl_tree_m_icon = nullptr;
    QLabel* lbl_active_m_title = nullptr;
    QPushButton* btn_tree_raise_m = nullptr;
    QCheckBox* chk_auto_raise = nullptr;
    QLabel* lbl_tree_sp = nullptr;
    QWidget* mastery_btn_container = nullptr;
    QLayout* mastery_btn_layout = nullptr;
    QLabel* lbl_mastery_cap = nullptr;
    QScrollArea* tree_scroll = nullptr;
    QWidget* tree_container = nullptr;
    QVBoxLayout* tree_layout = nullptr;
    SkillDetailPanel* detail_panel = nullptr;
    std::map<QString, QPushButton*> _mastery_buttons;
    std::vector<SkillSlotWidget*> slots() const { return slots_; }

    // ---- The engine's view (SkillsInputs) ------------------------------------------
    const MonsterPrefInputs* tab_monster_pref() const override { return monster_pref_inputs(); }
    bool chk_debuff_enable() const override;
    bool chk_debuff_switch_mob() const override;
    int spn_debuff_count() const override;
    bool chk_debuff_no_attack() const override;
    const std::vector<SkillRow>& list_debuff_skills() const override { return debuffs.engine_rows(); }
    const std::vector<SkillRow>& list_active_rotation() const override { return rotation.engine_rows(); }
    bool chk_range_dash() const override;
    bool chk_buff_during_attack() const override;
    bool chk_auto_rebuff() const override;
    bool chk_emergency_buff() const override;
    QString cmb_emergency_hp() const override;
    const std::vector<SkillRow>& list_emergency_skills() const override { return emergency.engine_rows(); }
    bool chk_imbue_enable() const override { return imbue_enabled_; }
    ComboState cmb_imbue() const override;
    const std::vector<SkillRow>& list_active_buffs() const override { return buffs.engine_rows(); }
    const std::vector<SkillRow>& list_switch_buffs() const override { return switch_buffs.engine_rows(); }
    // The hidden buff-weapon combo is never filled.
    std::optional<boost::json::object> cmb_buff_weapon() const override { return std::nullopt; }
    // The party-buff page (skills_tab_party_buffs.cpp): the tasks are kept
    // and rebuilt only after a change of the race, the levels, the
    // assignments or the custom ids.
    const std::vector<PartyBuffTask>& get_active_party_buff_tasks() const override;
    std::pair<double, bool> get_party_buff_range() const override;
    const boost::json::array* _live_party_members() const override {
        return _live_party_members_ ? &*_live_party_members_ : nullptr;
    }
    bool chk_pb_auto_weapon_switch() const override;
    bool chk_pb_no_attack() const override;
    // The lure page (skills_tab_lure.cpp).
    bool chk_lure_enable() const override;
    bool _lure_running() const override;
    void start_lure_loop() override;
    void tick_lure_engine() override;
    void stop_lure_loop() override;
    std::optional<LureCentreFight> lure_centre_fight() override;
    std::optional<Progress> lure_progress() const override;
    // The resurrection page (skills_tab_ress.cpp).
    bool chk_auto_ress() const override;
    QString cmb_ress_skill() const override;

    // ---- The party-buff page (skills_tab_party_buffs.cpp) ---------------------------
    struct PartyBuffWidgets {
        QCheckBox* chk_pb_auto_weapon_switch = nullptr;
        QCheckBox* chk_pb_only_open = nullptr;
        QCheckBox* chk_pb_no_attack = nullptr;
        QSpinBox* spn_pb_range = nullptr;
        QCheckBox* chk_pb_walk_to_target = nullptr;
        QListView* list_pb_skills = nullptr;
        QLabel* lbl_pb_selected_info = nullptr;
        QListWidget* list_pb_assigned_members = nullptr;
        QComboBox* cmb_pb_member_input = nullptr;
        QPushButton* btn_pb_refresh = nullptr;
        QPushButton* btn_pb_add = nullptr;
        QPushButton* btn_pb_remove = nullptr;
    } pb;
    // Row key -> member names; custom group ids (only from the settings).
    skills::PartyBuffAssignments _party_buff_assignments;
    QStringList _party_buff_custom_gids;
    skills::PartyBuffCatalogModel* pb_model = nullptr;
    std::vector<skills::PartyBuffCatalogRow> _get_race_party_buff_catalog(bool is_cn) const;
    void _populate_party_buff_tab();
    void _populate_pb_center_skills();
    void _on_pb_skill_selected(int row);
    void update_party(const boost::json::object& data) override;
    void _refresh_pb_candidate_members();
    void _on_pb_add_member();
    void _on_pb_remove_member();
    // The section's change notification (the 1 s save).
    void _auto_persist_party_buffs();
    // How often the engine's task list was rebuilt (for tests and benchmarks).
    std::uint64_t party_buff_task_rebuilds() const { return pb_tasks_.rebuilds(); }

    // ---- The lure page (skills_tab_lure.cpp) ----------------------------------------
    struct LureWidgets {
        QLabel* lbl_lure_learned_hdr = nullptr;
        QComboBox* cmb_lure_filter = nullptr;
        QLineEdit* txt_lure_search = nullptr;
        QCheckBox* chk_lure_only_learned = nullptr;
        QTreeView* tree_lure_skills = nullptr;
        QPushButton* btn_lure_bind = nullptr;
        QPushButton* btn_lure_insert = nullptr;
        QPushButton* btn_lure_load_txt = nullptr;
        QPushButton* btn_lure_save_txt = nullptr;
        QPushButton* btn_lure_add_pos = nullptr;
        QPushButton* btn_lure_auto_route = nullptr;
        QLabel* lbl_lure_file_status = nullptr;
        QPushButton* btn_lure_start = nullptr;
        QPushButton* btn_lure_stop = nullptr;
        QCheckBox* chk_lure_enable = nullptr;
        QSpinBox* spin_lure_range = nullptr;
        QPlainTextEdit* txt_lure_script = nullptr;
        QCheckBox* chk_lure_stop_mob_cnt = nullptr;
        QSpinBox* spn_lure_stop_mob_cnt = nullptr;
        QCheckBox* chk_lure_stop_giant_cnt = nullptr;
        QSpinBox* spn_lure_stop_giant_cnt = nullptr;
        QCheckBox* chk_lure_wait_center = nullptr;
        QSpinBox* spn_lure_wait_center_ms = nullptr;
        QCheckBox* chk_lure_step_wait = nullptr;
        QSpinBox* spn_lure_step_dist = nullptr;
        QSpinBox* spn_lure_step_wait_ms = nullptr;
        QComboBox* cmb_lure_stop_missing_pt = nullptr;
        QLineEdit* txt_lure_req_members = nullptr;
        QLabel* lbl_lure_state = nullptr;
        QPushButton* btn_lure_clear_logs = nullptr;
        QPlainTextEdit* txt_lure_logs = nullptr;
    } lu;
    QTimer* _lure_timer = nullptr;  // 250 ms while the loop runs
    // The tree's last lure skill (stored, read by nothing else).
    QString cmb_lure_skill;
    QString _lure_script_path;
    skills::LureSkillsFilter lure_filter;
    // The file dialogs: (save?, last path) -> the chosen path, empty when
    // cancelled; replaceable in tests. Empty: the QFileDialog statics.
    std::function<QString(bool save, const QString& path)> lure_file_dialog;
    // The lure walk's route search; empty: NAV_MESH().find_path_async.
    std::function<Task<std::vector<std::pair<double, double>>>(std::pair<double, double>, std::pair<double, double>,
                                                               std::optional<double>)>
        lure_path_finder;
    skills::LureRunner& lure_runner() { return *lure_; }
    skills::LureRules lure_rules() const;
    std::pair<double, double> _get_lure_reference_center() const;
    void _on_lure_active_toggled(bool on);
    // A start; `wait_if_held`: another owner steering makes it wait for the
    // engine's start instead of refusing it.
    void begin_lure_loop(bool wait_if_held);
    // The loop's end: the timer, the box and the claim.
    void end_lure_loop();
    void _on_lure_generate_auto_route();
    void _on_lure_add_current_pos();
    QString _pick_best_learned_lure_skill_name() const;
    void _log_lure(const SourceText& msg);
    void _populate_lure_skills();
    std::optional<skills::SkillMeta> _get_selected_lure_skill_meta() const;
    void _set_lure_bind_skill_in_script(const QString& skill_name);
    void _on_lure_bind_selected_skill();
    void _on_lure_insert_skill_line();
    void _on_lure_tree_double_clicked(const QModelIndex& index);
    // The row under `pos` (the list's viewport) becomes the current row and
    // offers its two script actions; empty space opens no menu.
    void _on_lure_tree_context_menu(const QPoint& pos);
    void _on_lure_load_txt();
    void _on_lure_save_txt();
    void _action_set_as_lure(const QString& name);

    // ---- The resurrection page (skills_tab_ress.cpp) --------------------------------
    struct RessWidgets {
        QCheckBox* chk_auto_ress = nullptr;
        QComboBox* cmb_ress_skill = nullptr;
        QCheckBox* chk_ress_priority = nullptr;
        QLabel* lbl_ress_status_hint = nullptr;
    } rs;
    // Without a value: the race of `char_race`.
    void _rebuild_ress_options(std::optional<bool> is_cn = std::nullopt);
    void _on_ress_skill_changed();
    void _action_set_as_ress(const QString& name);
    // A stored choice whose skill is not offered yet, with its switch.
    struct PendingRess {
        QString skill;
        bool enabled = false;
    };
    const std::optional<PendingRess>& pending_ress() const { return _pending_ress_; }

    // ---- The attack page: lists, stores, picker and imbue ----------------------------
    // The five lists the engine casts from.
    // A skill's 26 px icon (null without one).
    static QIcon row_icon(const QString& icon_name);
    skills::SkillListModel rotation{&SkillsTab::row_icon}, buffs{&SkillsTab::row_icon},
        switch_buffs{&SkillsTab::row_icon}, debuffs{&SkillsTab::row_icon}, emergency{&SkillsTab::row_icon};
    // The attack rotation per monster type and the buff list per buff mode
    // (the shown list is its active key's, saved after every edit).
    skills::RotationStore mob_rotations{skills::MOB_TYPE_KEYS};
    skills::RotationStore buff_rotations{skills::BUFF_MODE_KEYS};
    // Slot key ("attack", "buff", "hotbar2") -> weapon code ("auto" or
    // weapon-type codes joined by ","); the attack slot decides where a buff
    // goes.
    OrderedMap<QString, QString> _weapon_combo_codes;
    // The last imbue choice (a group id, a skill name or "none"); empty
    // until first set.
    QString _saved_imbue_target;
    skills::AvailableSkillsModel avail_model{&SkillsTab::row_icon};
    skills::AvailableSkillsFilter avail_filter;

    skills::SkillMeta _build_skill_meta(const QString& gid, const QString& name = {}, const QString& icon = {},
                                        int force_lv = 0) const;
    skills::MetaBuilder meta_builder() const;
    // The picker's selected skill (the tree's current row); none without one.
    std::optional<skills::SkillMeta> _get_selected_avail_meta() const;
    // Puts the skill into the list (one row per skill; that row becomes the
    // view's current row).
    void _insert_into_list_widget(skills::SkillListModel& list, const skills::SkillMeta& meta);
    void _insert_into_attack_rotation(const skills::SkillMeta& meta);
    void _insert_into_buff_rotation(const skills::SkillMeta& meta);
    skills::BuffWeaponMode _determine_buff_weapon_mode(const skills::SkillMeta& meta) const;
    void _on_avail_tree_double_clicked(const QModelIndex& index);
    void _on_avail_tree_context_menu(const QPoint& pos);
    void _action_add_to_rotation();
    void _action_add_selected_to_buff();
    void _action_add_selected_to_switch_buff();
    void _action_add_selected_to_debuff();
    void _action_add_selected_to_emergency();
    void _move_list_item(skills::SkillListModel& list, int delta);
    void _remove_selected_from_list(skills::SkillListModel& list);
    void _action_rot_up();
    void _action_rot_down();
    void _action_rot_del();
    void _action_buff_up();
    void _action_buff_down();
    void _action_buff_del();
    void _action_switch_buff_del();
    void _save_current_mob_rotation();
    void _save_current_buff_mode_list();
    // The combos' handlers, by the current item's key.
    void _on_atk_mob_type_changed();
    void _on_buff_mode_changed();
    void _refresh_rotation_and_buff_labels();
    void _rebuild_attack_filters();
    void _populate_avail_skills();
    QSet<QString> _get_assigned_skill_gids() const;
    void _rebuild_imbue_options();
    void _on_attack_imbue_changed();
    // `announce` false: no tool tip (a restored choice).
    void _action_set_as_imbue(const QString& name, bool announce = true);
    void _action_add_skill_to_rotation(const QString& gid, const QString& name, int level, const QString& icon);
    void _action_add_buff_to_list(const QString& gid, const QString& name, const QString& icon);
    // The list view that shows a list.
    QListView* view_of(const skills::SkillListModel& list) const;

    // Widgets of the attack page, under the names the settings and the
    // engine's getters speak of.
    struct AttackWidgets {
        QComboBox* cmb_mastery = nullptr;
        QLineEdit* txt_search_skill = nullptr;
        QCheckBox* chk_only_learned = nullptr;
        QTreeView* tree_avail_skills = nullptr;
        QPushButton* btn_q_atk = nullptr;
        QPushButton* btn_q_deb = nullptr;
        QPushButton* btn_q_buf1 = nullptr;
        QPushButton* btn_q_buf2 = nullptr;
        QPushButton* btn_q_emg = nullptr;
        // The right column: the weapon-combo card goes in at its top.
        QVBoxLayout* right_vl = nullptr;
        QComboBox* cmb_atk_mob_type = nullptr;
        QListView* list_active_rotation = nullptr;
        QPushButton* btn_atk_up = nullptr;
        QPushButton* btn_atk_dn = nullptr;
        QPushButton* btn_atk_del = nullptr;
        QComboBox* cmb_buff_mode = nullptr;
        QListView* list_active_buffs = nullptr;
        QPushButton* btn_b1_up = nullptr;
        QPushButton* btn_b1_dn = nullptr;
        QPushButton* btn_b1_del = nullptr;
        QListView* list_switch_buffs = nullptr;
        QPushButton* btn_b2_up = nullptr;
        QPushButton* btn_b2_dn = nullptr;
        QPushButton* btn_b2_del = nullptr;
        QComboBox* cmb_attack_imbue = nullptr;
        QListView* list_debuff_skills = nullptr;
        QPushButton* btn_deb_del = nullptr;
        QListView* list_emergency_skills = nullptr;
        QPushButton* btn_emg_del = nullptr;
        QCheckBox* chk_debuff_enable = nullptr;
        QCheckBox* chk_debuff_switch_mob = nullptr;
        QSpinBox* spn_debuff_count = nullptr;
        QCheckBox* chk_debuff_no_attack = nullptr;
        QCheckBox* chk_buff_during_attack = nullptr;
        QCheckBox* chk_auto_rebuff = nullptr;
        QCheckBox* chk_range_dash = nullptr;
        QCheckBox* chk_emergency_buff = nullptr;
        QComboBox* cmb_emergency_hp = nullptr;
    } atk;
    // The imbue switch (never shown): ticked when a choice is found.
    bool imbue_enabled_ = true;

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    void _create_weapon_combo_card();
    QWidget* _create_berserk_devil_tab();
    void _start_bd_timer();
    void read_power_settings(settings::SectionReader& r);
    // The "berserk" / "devil" record; false for another key.
    bool write_power_setting(settings::SectionWriter& w, std::string_view key) const;
    QWidget* _create_skill_tree_tab();
    QWidget* _create_party_buff_tab();
    QWidget* _create_ress_tab();
    QWidget* _create_lure_tab();
    // The whole script replaced as one undoable edit.
    void replace_lure_script(const QString& text);
    QString run_lure_file_dialog(bool save);
    void read_party_settings(settings::SectionReader& r);
    // Writes one of the party-buff, lure or resurrection keys; false for another key.
    bool write_party_key(settings::SectionWriter& w, std::string_view key) const;
    QWidget* _create_attack_tab();
    void connect_attack_tab();
    // Sub-tab 7's ranking; the default one while the page is absent.
    const MonsterPrefInputs* monster_pref_inputs() const;
    void read_attack_settings(settings::SectionReader& r);
    // Writes one of the attack page's keys; false for another key.
    bool write_attack_key(settings::SectionWriter& w, std::string_view key) const;
    const skills::SkillIndex& skill_index() const;
    const boost::json::object& tree_json() const;
    // After a list, store or imbue change: the picker's assigned set and the
    // change notification.
    void lists_changed();
    void run_refreshers(Refresh when);
    void refresh_after_raise();
    void keep_scroll(const std::function<void()>& redraw);
    void log(const SourceText& line) const;
    double now() const;
    skills::RaiseEnv raise_env() const;
    // The requests' sender; refusals received before it are read as
    // answers to earlier requests, never to the ones it sends.
    skills::SendFn sender();
    // The client's refusals since the last look settle the pending entries
    // they name, with their lines; true when one did.
    bool settle_refusals();
    void report_fault(const QString& key, const SourceText& text);
    void schedule_pending_check();

    VavUvoWsClient* ws_;
    VavUvoWsClient* direct_ws_ = nullptr;
    Hooks hooks_;
    std::function<double()> clock_;
    std::shared_ptr<const boost::json::object> tree_data_;
    skills::TreeCache trees_;
    QStringList faults_seen_;
    struct Refresher {
        Refresh when;
        QString name;
        std::function<void(bool)> run;
    };
    std::vector<Refresher> refreshers_;
    std::vector<QString> refresher_names_;
    std::vector<SkillSlotWidget*> slots_;
    // Slots and badges of the previous rendering, reused by the next.
    std::vector<SkillSlotWidget*> slot_pool_;
    std::vector<class SeriesBadgeWidget*> badge_pool_;
    QTimer* pending_timer_ = nullptr;
    std::uint64_t refusals_read_ = 0;  // the client's last refusal number looked at
    DefaultMonsterPrefInputs default_monster_pref_;
    skills::SkillData skill_data_;
    mutable std::optional<skills::SkillIndex> skill_index_;
    QString last_feedback_;
    int widgets_built_ = 0;
    int renders_ = 0;
    MonsterPrefWidget* monster_pref_ = nullptr;
    std::optional<boost::json::array> _live_party_members_;
    skills::PartyBuffTaskCache pb_tasks_;
    std::optional<PendingRess> _pending_ress_;
    std::unique_ptr<skills::LureRunner> lure_;
    // The steering claim while the loop runs.
    SteeringToken lure_wheel_;
    KeptLinesView* lure_log_lines_ = nullptr;  // txt_lure_logs' kept lines
};

}  // namespace orvex
