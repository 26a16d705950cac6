#pragma once

// The skills page: a frame of seven sub-pages, of which the skill tree is
// built here (masteries of the character's race with their levels and the
// race's cap, the chosen mastery's skills as rows of slots, the detail card,
// and raising by hand or automatically). The other sub-pages are
// placeholders until they land; they join through `add_refresher`.
//
// The character state lives in `SkillState` (skill_state.h): the stats
// update writes the server's figures, and the raises the page asked for are
// a pending overlay on them. A stats update redraws only when an input of
// the page changed. Requests leave only from the raise and learn
// operations; results and refusals are tool tips (`show_feedback`) and log
// lines through the client. It owns the "skills" settings section.

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/skills/skill_raise.h"
#include "ui/tabs/skills/skill_slot_widget.h"
#include "ui/tabs/skills/skill_state.h"
#include "ui/tabs/skills/skill_tree_rules.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QVBoxLayout;

namespace orvex {

class VavUvoWsClient;
class SkillDetailPanel;
class MonsterPrefWidget;

class SkillsTab : public QWidget,
                  public settings::SectionPage,
                  public StatsView,
                  public InventoryListener {
    Q_OBJECT
public:
    // No hook is needed yet; later sub-pages add theirs.
    struct Hooks {};

    SkillsTab(VavUvoWsClient* ws, Hooks hooks, QWidget* parent = nullptr);
    ~SkillsTab() override;

    // The client: the one assigned directly, else the one given.
    VavUvoWsClient* ws() const { return direct_ws_ ? direct_ws_ : ws_; }
    void set_ws(VavUvoWsClient* ws) { direct_ws_ = ws; }
    // The automation clock (ws.now(); a steady clock without a client).
    void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }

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
    void show_feedback(const QString& text);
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
    QWidget* tab_monster_pref = nullptr;
    // Sub-tab 7's page (the engine's monster ranking).
    MonsterPrefWidget* monster_pref_widget() const { return monster_pref_; }

    QLabel* lbl_tree_m_icon = nullptr;
    QLabel* lbl_active_m_title = nullptr;
    QPushButton* btn_tree_raise_m = nullptr;
    QCheckBox* chk_auto_raise = nullptr;
    QLabel* lbl_tree_sp = nullptr;
    QWidget* mastery_btn_container = nullptr;
    QHBoxLayout* mastery_btn_layout = nullptr;
    QLabel* lbl_mastery_cap = nullptr;
    QScrollArea* tree_scroll = nullptr;
    QWidget* tree_container = nullptr;
    QVBoxLayout* tree_layout = nullptr;
    SkillDetailPanel* detail_panel = nullptr;
    std::map<QString, QPushButton*> _mastery_buttons;
    std::vector<SkillSlotWidget*> slots() const { return slots_; }

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    QWidget* _create_skill_tree_tab();
    void run_refreshers(Refresh when);
    void refresh_after_raise();
    void keep_scroll(const std::function<void()>& redraw);
    void log(const QString& line) const;
    double now() const;
    skills::RaiseEnv raise_env() const;
    skills::SendFn sender() const;
    void report_fault(const QString& key, const QString& text);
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
    QString last_feedback_;
    int widgets_built_ = 0;
    int renders_ = 0;
    MonsterPrefWidget* monster_pref_ = nullptr;
};

}  // namespace orvex
