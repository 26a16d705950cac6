// The attack page's operations: the picker (filters, the assigned set, the
// rebuild that keeps the user's place), the routing of a picked skill into a
// list, the list edits with their store writes, the per-type and per-mode
// combos, the imbue choice, the skill tree's list and imbue handlers, and
// the engine's getters over the option widgets.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeView>
#include <algorithm>
#include <tuple>

#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;
using skills::SkillListModel;
using skills::SkillMeta;

namespace {

// The view does not own the bytes. Passing a temporary from toUtf8() works because it lives until
// the end of the full call expression; keeping the view longer would leave it dangling.
std::string_view view_of_bytes(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

const QString NO_SELECTION = QStringLiteral("⚠️ Lütfen sol listeden bir beceri seçin!");

// One template with the skill's name in its place, shown as given.
SourceText quoted(const char* before, const QString& name, const char* after) {
    // The name travels as an argument and not inside the template, so one template serves for
    // different skills: "⚔️ '" with ATTACK_ADDED gives "⚔️ '{1}' Saldırı · Hotbar 1 listesine
    // eklendi!".
    return SourceText(QString::fromUtf8(before) + QStringLiteral("{1}") + QString::fromUtf8(after), {plain(name)});
}

// These endings begin with the closing quote because the opening one ends the text given as
// before.
const char* const ATTACK_ADDED = "' Saldırı · Hotbar 1 listesine eklendi!";
const char* const BUFF_ADDED = "' Buff · Hotbar 1 listesine eklendi!";
const char* const SWITCH_ADDED = "' 2. Hotbar Buff (Silah Değişimli) listesine eklendi!";

bool is_kind(const SkillMeta& m, const char* kind) { return m.kind == QLatin1String(kind); }

}  // namespace

// An empty name or a picture that cannot be had gives an empty QIcon, so a row is then shown
// without one.
QIcon SkillsTab::row_icon(const QString& icon_name) {
    if (icon_name.isEmpty()) return {};
    const QPixmap px = GAME_DATA().get_skill_icon(view_of_bytes(icon_name.toUtf8()), 26);
    return px.isNull() ? QIcon() : QIcon(px);
}

// The tab's own tree data takes precedence when it is set; otherwise the shared game data is used.
const bj::object& SkillsTab::tree_json() const { return tree_data_ ? *tree_data_ : GAME_DATA().skill_tree_masteries; }

// Built on first use and again when the character's race differs from the one it was built for.
// emplace replaces the index in place, so a reference kept from an earlier call must not be used
// across a race change.
const skills::SkillIndex& SkillsTab::skill_index() const {
    if (!skill_index_ || skill_index_->race() != state.char_race) skill_index_.emplace(tree_json(), state.char_race);
    return *skill_index_;
}

// Rows built in this class come through here, so the same index, character state and skill data
// stand behind them. Callers that already know the level pass it as force_lv; meta_builder passes
// 0.
SkillMeta SkillsTab::_build_skill_meta(const QString& gid, const QString& name, const QString& icon,
                                       int force_lv) const {
    return skills::build_skill_meta(gid, name, icon, force_lv, skills::MetaContext{skill_index(), state, skill_data_});
}

// The returned function captures this, so it must not outlive the tab. It reads the character
// state when it is called, not when it is made.
skills::MetaBuilder SkillsTab::meta_builder() const {
    return [this](const QString& g, const QString& n, const QString& i) { return _build_skill_meta(g, n, i, 0); };
}

// Lists are told apart by address, not by content: a copy of a list has no view and gives nullptr,
// which callers have to allow for.
QListView* SkillsTab::view_of(const SkillListModel& list) const {
    if (&list == &rotation) return atk.list_active_rotation;
    if (&list == &buffs) return atk.list_active_buffs;
    if (&list == &switch_buffs) return atk.list_switch_buffs;
    if (&list == &debuffs) return atk.list_debuff_skills;
    if (&list == &emergency) return atk.list_emergency_skills;
    return nullptr;
}

// ---- Wiring ---------------------------------------------------------------------------------

void SkillsTab::connect_attack_tab() {
    // toggled fires on a change only, so the box's starting state has to be handed to the filter
    // once by hand.
    avail_filter.set_only_learned(atk.chk_only_learned->isChecked());
    // A filter change only filters again: the view keeps its current row.
    connect(atk.cmb_mastery, &QComboBox::currentIndexChanged, this,
            [this] { avail_filter.set_code(atk.cmb_mastery->currentData().toString()); });
    connect(atk.txt_search_skill, &QLineEdit::textChanged, this, [this](const QString& t) { avail_filter.set_search(t); });
    connect(atk.chk_only_learned, &QCheckBox::toggled, this, [this](bool on) { avail_filter.set_only_learned(on); });
    connect(atk.tree_avail_skills, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& ix) { _on_avail_tree_double_clicked(ix); });
    connect(atk.tree_avail_skills, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& pos) { _on_avail_tree_context_menu(pos); });
    connect(atk.btn_q_atk, &QPushButton::clicked, this, [this] { _action_add_to_rotation(); });
    connect(atk.btn_q_deb, &QPushButton::clicked, this, [this] { _action_add_selected_to_debuff(); });
    connect(atk.btn_q_buf1, &QPushButton::clicked, this, [this] { _action_add_selected_to_buff(); });
    connect(atk.btn_q_buf2, &QPushButton::clicked, this, [this] { _action_add_selected_to_switch_buff(); });
    connect(atk.btn_q_emg, &QPushButton::clicked, this, [this] { _action_add_selected_to_emergency(); });

    // These two handlers swap the shown list, so code that sets the combos without wanting a swap
    // must block their signals, as read_attack_settings does.
    connect(atk.cmb_atk_mob_type, &QComboBox::currentIndexChanged, this, [this] { _on_atk_mob_type_changed(); });
    connect(atk.cmb_buff_mode, &QComboBox::currentIndexChanged, this, [this] { _on_buff_mode_changed(); });
    connect(atk.btn_atk_up, &QPushButton::clicked, this, [this] { _action_rot_up(); });
    connect(atk.btn_atk_dn, &QPushButton::clicked, this, [this] { _action_rot_down(); });
    connect(atk.btn_atk_del, &QPushButton::clicked, this, [this] { _action_rot_del(); });
    connect(atk.list_active_rotation, &QListView::doubleClicked, this, [this] { _action_rot_del(); });
    connect(atk.btn_b1_up, &QPushButton::clicked, this, [this] { _action_buff_up(); });
    connect(atk.btn_b1_dn, &QPushButton::clicked, this, [this] { _action_buff_down(); });
    connect(atk.btn_b1_del, &QPushButton::clicked, this, [this] { _action_buff_del(); });
    connect(atk.list_active_buffs, &QListView::doubleClicked, this, [this] { _action_buff_del(); });
    // The switch buffs have no store, so the move is called directly, without the save that
    // follows a move in rotation or buffs.
    connect(atk.btn_b2_up, &QPushButton::clicked, this, [this] { _move_list_item(switch_buffs, -1); });
    connect(atk.btn_b2_dn, &QPushButton::clicked, this, [this] { _move_list_item(switch_buffs, +1); });
    connect(atk.btn_b2_del, &QPushButton::clicked, this, [this] { _action_switch_buff_del(); });
    connect(atk.list_switch_buffs, &QListView::doubleClicked, this, [this] { _action_switch_buff_del(); });
    connect(atk.btn_deb_del, &QPushButton::clicked, this, [this] { _remove_selected_from_list(debuffs); });
    connect(atk.list_debuff_skills, &QListView::doubleClicked, this, [this] { _remove_selected_from_list(debuffs); });
    connect(atk.btn_emg_del, &QPushButton::clicked, this, [this] { _remove_selected_from_list(emergency); });
    connect(atk.list_emergency_skills, &QListView::doubleClicked, this,
            [this] { _remove_selected_from_list(emergency); });

    // Runs for a change by the user and for an unblocked setCurrentIndex; _rebuild_imbue_options
    // blocks it while it refills the combo.
    connect(atk.cmb_attack_imbue, &QComboBox::currentIndexChanged, this, [this] { _on_attack_imbue_changed(); });
    // The options carry no handler of their own: the engine polls them; an
    // edit only reaches the 1 s save.
    for (QCheckBox* c : {atk.chk_debuff_enable, atk.chk_debuff_switch_mob, atk.chk_debuff_no_attack,
                         atk.chk_buff_during_attack, atk.chk_auto_rebuff, atk.chk_range_dash, atk.chk_emergency_buff})
        connect(c, &QCheckBox::toggled, this, [this] { settings_changed(); });
    connect(atk.spn_debuff_count, &QSpinBox::valueChanged, this, [this] { settings_changed(); });
    connect(atk.cmb_emergency_hp, &QComboBox::currentIndexChanged, this, [this] { settings_changed(); });

    // A race change alters which masteries are walked for imbues, so that combo is refilled along
    // with the filter entries.
    add_refresher(Refresh::RaceLayout, QStringLiteral("_rebuild_attack_filters"), [this](bool) {
        _rebuild_attack_filters();
        _rebuild_imbue_options();
    });
    // The picker's assigned set is first worked out with the old imbue entry;
    // _rebuild_imbue_options works it out again once the combo is refilled.
    add_refresher(Refresh::SkillLists, QStringLiteral("_populate_avail_skills"), [this](bool) {
        _populate_avail_skills();
        _rebuild_imbue_options();
        _refresh_rotation_and_buff_labels();
    });
}

// ---- The picker -----------------------------------------------------------------------------

void SkillsTab::_rebuild_attack_filters() {
    QComboBox* c = atk.cmb_mastery;
    // The choice is remembered by its code, since the visible words follow the language.
    const QString previous = c->currentData().toString();
    {
        // clear and the first added entry would otherwise fire currentIndexChanged and push
        // passing codes into the filter.
        const QSignalBlocker block(c);
        c->clear();
        const std::pair<const char*, const char*> items[] = {
            {"Tümü", "all"}, {"Saldırı", "attack"}, {"Buff", "buff"}, {"Zayıflatma", "debuff"}, {"Atanmamış", "unassigned"}};
        // Refilled at a character's entry, long after the window's language
        // pass: each word goes through the text path itself.
        for (const auto& [text, code] : items) add_source_item(c, SourceText(QString::fromUtf8(text)), QLatin1String(code));
        // On the first fill there is no previous code, so the choice falls to entry 0, "all"; a
        // code such as "buff" finds its own entry again.
        const int at = previous.isEmpty() ? -1 : c->findData(previous);
        c->setCurrentIndex(at >= 0 ? at : 0);
    }
    // The signal was blocked above, so the filter is given the code here by hand.
    avail_filter.set_code(c->currentData().toString());
}

// The stores count as well as the shown lists, so a skill placed under a mob type or buff mode
// that is not on screen is still assigned. For the same reason a removal must reach the store
// before this runs, or the old entry keeps the skill assigned.
QSet<QString> SkillsTab::_get_assigned_skill_gids() const {
    const QString imbue = atk.cmb_attack_imbue ? atk.cmb_attack_imbue->currentData().toString() : QString();
    return skills::assigned_gids({&rotation, &buffs, &switch_buffs, &debuffs, &emergency},
                                 {&mob_rotations, &buff_rotations}, imbue);
}

void SkillsTab::_populate_avail_skills() {
    // The whole list is built first and compared with the model's rows. The size is checked before
    // the rows, which keeps the index passed to meta within range.
    std::vector<SkillMeta> entries = skills::available_skills(tree_json(), state.char_race, meta_builder());
    bool same = static_cast<int>(entries.size()) == avail_model.rowCount();
    for (std::size_t i = 0; same && i < entries.size(); ++i) same = entries[i] == avail_model.meta(static_cast<int>(i));
    // Done before the early return: the lists or the imbue may have changed even though the skills
    // did not.
    avail_filter.set_assigned(_get_assigned_skill_gids());
    if (same) return;
    // Only a change of the skills resets the rows; the user's row and the
    // scroll position come back.
    QTreeView* tree = atk.tree_avail_skills;
    // The row is remembered by gid because row numbers can shift in the reset, and it must be read
    // before the reset drops the view's current index. The view shows the filter's rows, hence the
    // step through mapToSource.
    QString current;
    if (const QModelIndex ix = tree->currentIndex(); ix.isValid())
        current = avail_model.meta(avail_filter.mapToSource(ix).row()).gid;
    const int scroll = tree->verticalScrollBar()->value();
    avail_model.reset(std::move(entries));
    // A skill that is gone or filtered out has no valid index, and the tree is then left without
    // the old row.
    if (!current.isEmpty())
        if (const QModelIndex ix = avail_filter.index_of(current); ix.isValid()) tree->setCurrentIndex(ix);
    // Set after the current row, because setCurrentIndex may itself scroll the tree to show that
    // row.
    tree->verticalScrollBar()->setValue(scroll);
}

// Gives nullopt when no row is current. The view's index belongs to the filter and has to be
// mapped before its row number means anything in avail_model.
std::optional<SkillMeta> SkillsTab::_get_selected_avail_meta() const {
    const QModelIndex ix = atk.tree_avail_skills->currentIndex();
    if (!ix.isValid()) return std::nullopt;
    const QModelIndex src = avail_filter.mapToSource(ix);
    if (!src.isValid()) return std::nullopt;
    return avail_model.meta(src.row());
}

// The common end of an edit that adds, removes or swaps skills: the picker's assigned set is
// renewed, then the settings are marked as changed.
void SkillsTab::lists_changed() {
    avail_filter.set_assigned(_get_assigned_skill_gids());
    settings_changed();
}

// ---- Into the lists -------------------------------------------------------------------------

void SkillsTab::_insert_into_list_widget(SkillListModel& list, const SkillMeta& meta) {
    // The row returned by the list becomes the current one, so the user sees where the skill
    // stands. Nothing is filed in a store here; for rotation and buffs the caller has to save
    // afterwards.
    const SkillListModel::Placed at = list.insert_or_refresh(meta);
    if (QListView* v = view_of(list)) v->setCurrentIndex(list.index(at.row));
    lists_changed();
}

// Files the shown rotation in its store, then renews the assigned set, which reads that store too.
void SkillsTab::_save_current_mob_rotation() {
    mob_rotations.save(rotation);
    lists_changed();
}

void SkillsTab::_save_current_buff_mode_list() {
    buff_rotations.save(buffs);
    lists_changed();
}

// Both steps are needed: the first changes the shown list, the second puts it into mob_rotations,
// from which it is shown again after a change of type.
void SkillsTab::_insert_into_attack_rotation(const SkillMeta& meta) {
    _insert_into_list_widget(rotation, meta);
    _save_current_mob_rotation();
}

// A buff whose weapon mode is "switch" goes to the switch list and returns early, since that list
// has no store to save.
void SkillsTab::_insert_into_buff_rotation(const SkillMeta& meta) {
    if (_determine_buff_weapon_mode(meta).mode == QLatin1String("switch")) {
        _insert_into_list_widget(switch_buffs, meta);
        return;
    }
    _insert_into_list_widget(buffs, meta);
    _save_current_buff_mode_list();
}

// With no weapon code under "attack" an empty string is passed on.
skills::BuffWeaponMode SkillsTab::_determine_buff_weapon_mode(const SkillMeta& meta) const {
    const QString* code = _weapon_combo_codes.find(QStringLiteral("attack"));
    return skills::determine_buff_weapon_mode(meta, code ? *code : QString());
}

void SkillsTab::_on_avail_tree_double_clicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    // Taken as a copy, because the insertion below changes the assigned set and with it the
    // filter's rows.
    const SkillMeta m = avail_model.meta(avail_filter.mapToSource(index).row());
    // The order of the tests decides the list: a debuff that is also marked as emergency goes to
    // the debuffs, while an attack marked as emergency goes to the emergency list. What matches
    // none of the tests ends up as an ordinary buff.
    if (is_kind(m, "imbue")) {
        _action_set_as_imbue(m.name);
    } else if (is_kind(m, "debuff")) {
        _insert_into_list_widget(debuffs, m);
        show_feedback(quoted("☠️ '", m.name, "' Zayıflatma (Debuff) listesine eklendi!"));
    } else if (m.is_emergency) {
        _insert_into_list_widget(emergency, m);
        show_feedback(quoted("🚨 '", m.name, "' Acil Durum Becerilerine eklendi!"));
    } else if (is_kind(m, "attack") || is_kind(m, "nuke")) {
        _insert_into_attack_rotation(m);
        show_feedback(quoted("⚔️ '", m.name, ATTACK_ADDED));
    } else if (_determine_buff_weapon_mode(m).mode == QLatin1String("switch")) {
        _insert_into_list_widget(switch_buffs, m);
        show_feedback(quoted("🪄 '", m.name, SWITCH_ADDED));
    } else {
        _insert_into_list_widget(buffs, m);
        _save_current_buff_mode_list();
        show_feedback(quoted("✦ '", m.name, BUFF_ADDED));
    }
}

void SkillsTab::_on_avail_tree_context_menu(const QPoint& pos) {
    QTreeView* tree = atk.tree_avail_skills;
    const QModelIndex ix = tree->indexAt(pos);
    if (!ix.isValid()) return;
    // A right click need not have made the row current, so it is done here and the selection
    // agrees with the skill the menu acts on.
    tree->setCurrentIndex(ix);
    // Copied before the menu opens: exec runs its own event loop, in which the model may be reset.
    const SkillMeta m = avail_model.meta(avail_filter.mapToSource(ix).row());
    QMenu menu(this);
    menu.setStyleSheet(QStringLiteral(
        "QMenu { background-color: #0D1527; color: #F8FAFC; border: 1px solid #38BDF8; }"
        "QMenu::item:selected { background-color: #1D4ED8; color: #FFFFFF; }"));
    // Built at each opening: each entry keeps its text, shown in the
    // current language.
    const auto entry = [&menu](const char* turkish) {
        // Created without text, which set_source_text then supplies together with its source.
        QAction* a = menu.addAction(QString());
        set_source_text(a, SourceText(QString::fromUtf8(turkish)));
        return a;
    };
    QAction* to_rot = entry("⚔️ Saldırı · Hotbar 1'e Ekle");
    QAction* to_buf = entry("✦ Buff · Hotbar 1'e Ekle");
    QAction* to_sw = entry("🪄 2. Hotbar Buff'a (Silah Değişimli) Ekle");
    menu.addSeparator();
    QAction* to_deb = entry("☠️ Zayıflatma (Debuff) Listesine Ekle");
    QAction* to_emg = entry("🚨 Acil Durum Becerilerine Ekle");
    QAction* as_imb = entry("🔥 İmbue (El Yakma) Olarak Seç");
    // The position is in the viewport's coordinates, so it is the viewport and not the tree that
    // maps it to the screen.
    const QPoint global = tree->viewport()->mapToGlobal(pos);
    // menu_runner, when set, stands in for exec and has to return one of the menu's actions, or
    // null for a menu closed without a choice.
    QAction* chosen = menu_runner ? menu_runner(menu, global) : menu.exec(global);
    if (!chosen) return;
    // The user has named the list here, so the skill's kind is not consulted and does not redirect
    // it.
    if (chosen == to_rot) _insert_into_attack_rotation(m);
    else if (chosen == to_buf) {
        // Goes to buffs even when the weapon mode is "switch", unlike the double click.
        _insert_into_list_widget(buffs, m);
        _save_current_buff_mode_list();
    } else if (chosen == to_sw) _insert_into_list_widget(switch_buffs, m);
    else if (chosen == to_deb) _insert_into_list_widget(debuffs, m);
    else if (chosen == to_emg) _insert_into_list_widget(emergency, m);
    else if (chosen == as_imb) _action_set_as_imbue(m.name);
}

void SkillsTab::_action_add_to_rotation() {
    const std::optional<SkillMeta> m = _get_selected_avail_meta();
    if (!m) return show_feedback(NO_SELECTION);
    // Two kinds are sent elsewhere: an imbue becomes the imbue choice and a buff goes to the buff
    // list. Others, debuffs included, enter the rotation as asked.
    if (is_kind(*m, "imbue")) return _action_set_as_imbue(m->name);
    if (is_kind(*m, "buff")) {
        // The called action shows its own message; the one after it gives the reason for the other
        // list and so has to come second.
        _action_add_selected_to_buff();
        return show_feedback(quoted("✦ '", m->name, "' bir Buff becerisi olduğu için Buff listesine eklendi!"));
    }
    _insert_into_attack_rotation(*m);
    show_feedback(quoted("⚔️ '", m->name, ATTACK_ADDED));
}

void SkillsTab::_action_add_selected_to_buff() {
    const std::optional<SkillMeta> m = _get_selected_avail_meta();
    if (!m) return show_feedback(NO_SELECTION);
    if (is_kind(*m, "imbue")) return _action_set_as_imbue(m->name);
    // The counterpart of the redirect in _action_add_to_rotation. It calls the insertion directly
    // and not that action, so the two cannot call each other in turn.
    if (is_kind(*m, "attack") || is_kind(*m, "nuke")) {
        _insert_into_attack_rotation(*m);
        return show_feedback(quoted("⚔️ '", m->name, "' bir Saldırı becerisi olduğu için Saldırı listesine eklendi!"));
    }
    // The button names the first hotbar, so the weapon mode is not asked here.
    _insert_into_list_widget(buffs, *m);
    _save_current_buff_mode_list();
    show_feedback(quoted("✦ '", m->name, BUFF_ADDED));
}

// Takes the selected skill whatever its kind, and shows a message only when nothing is selected.
void SkillsTab::_action_add_selected_to_switch_buff() {
    if (const std::optional<SkillMeta> m = _get_selected_avail_meta()) _insert_into_list_widget(switch_buffs, *m);
    else show_feedback(NO_SELECTION);
}

void SkillsTab::_action_add_selected_to_debuff() {
    if (const std::optional<SkillMeta> m = _get_selected_avail_meta()) _insert_into_list_widget(debuffs, *m);
    else show_feedback(NO_SELECTION);
}

// The is_emergency mark is not required here: the button lets the user treat a skill of their
// choice as one for emergencies.
void SkillsTab::_action_add_selected_to_emergency() {
    if (const std::optional<SkillMeta> m = _get_selected_avail_meta()) _insert_into_list_widget(emergency, *m);
    else show_feedback(NO_SELECTION);
}

// ---- Editing the lists ----------------------------------------------------------------------

void SkillsTab::_move_list_item(SkillListModel& list, int delta) {
    QListView* v = view_of(list);
    // Without a view or a current row the move is asked for row -1. The code relies on a negative
    // answer to that, because v may be null in the lines after the check.
    const int row = v && v->currentIndex().isValid() ? v->currentIndex().row() : -1;
    const int to = list.move(row, delta);
    if (to < 0) return;
    // The selection follows the moved row, so pressing the button again carries the same skill
    // further.
    v->setCurrentIndex(list.index(to));
    // A new order leaves the set of assigned skills as it was, so the settings are marked as
    // changed without lists_changed.
    settings_changed();
}

void SkillsTab::_remove_selected_from_list(SkillListModel& list) {
    QListView* v = view_of(list);
    if (!v || !v->currentIndex().isValid()) return;
    // The shown lists' stores take the list before the picker's assigned set
    // is worked out, so the freed skill shows again.
    if (!list.remove(v->currentIndex().row())) return;
    // The other three lists have no store and go straight on to lists_changed.
    if (&list == &rotation) mob_rotations.save(rotation);
    else if (&list == &buffs) buff_rotations.save(buffs);
    lists_changed();
}

// _move_list_item changes the shown list alone, so the new order is filed in the store here;
// otherwise a change of mob type would bring back the old order.
void SkillsTab::_action_rot_up() {
    _move_list_item(rotation, -1);
    _save_current_mob_rotation();
}

void SkillsTab::_action_rot_down() {
    _move_list_item(rotation, +1);
    _save_current_mob_rotation();
}

void SkillsTab::_action_rot_del() {
    _remove_selected_from_list(rotation);
    _save_current_mob_rotation();
}

// As with the rotation, the move does not reach the store by itself and the save has to follow it.
void SkillsTab::_action_buff_up() {
    _move_list_item(buffs, -1);
    _save_current_buff_mode_list();
}

void SkillsTab::_action_buff_down() {
    _move_list_item(buffs, +1);
    _save_current_buff_mode_list();
}

void SkillsTab::_action_buff_del() {
    _remove_selected_from_list(buffs);
    _save_current_buff_mode_list();
}

void SkillsTab::_action_switch_buff_del() { _remove_selected_from_list(switch_buffs); }

// The combo's data, not its translated text, is the store key. The live list goes along with it,
// since the rows on screen have to change with the key.
void SkillsTab::_on_atk_mob_type_changed() {
    mob_rotations.switch_to(atk.cmb_atk_mob_type->currentData().toString(), rotation);
    lists_changed();
}

// The active mode is a saved setting in its own right, so the change counts as an edit even when
// both lists hold the same skills.
void SkillsTab::_on_buff_mode_changed() {
    buff_rotations.switch_to(atk.cmb_buff_mode->currentData().toString(), buffs);
    lists_changed();
}

// Rebuilds the rows of the five shown lists from the character's present state. The stores' other
// entries are not touched, and the assigned set is not renewed, since the rows keep their skills.
void SkillsTab::_refresh_rotation_and_buff_labels() {
    const skills::MetaBuilder build = meta_builder();
    for (SkillListModel* l : {&rotation, &buffs, &switch_buffs, &debuffs, &emergency}) l->refresh(build);
}

// ---- The imbue choice -----------------------------------------------------------------------

void SkillsTab::_rebuild_imbue_options() {
    std::vector<SkillMeta> found;
    for (const skills::MasteryRow& r : skills::masteries_of(state.char_race)) {
        const std::vector<skills::Cell>* cells = trees_.cells(QString::fromLatin1(r.id));
        // A mastery without cells is passed over; within one, empty cells and skills at level 0 or
        // below are left out, so the list holds learned skills.
        if (!cells) continue;
        for (const skills::Cell& c : *cells) {
            if (c.g.isEmpty()) continue;
            const int level = state.skill(c.g);
            if (level <= 0) continue;
            SkillMeta m = _build_skill_meta(c.g, c.has_name ? c.n : QString(), c.i, level);
            // The two gid fragments let in skills that were not given the kind "imbue".
            if (is_kind(m, "imbue") || c.g.contains(QLatin1String("gigongta")) ||
                c.g.contains(QLatin1String("poisona_blade")))
                found.push_back(std::move(m));
        }
    }
    // Orders by mastery, then row, column and required mastery; being stable, the sort keeps the
    // order of the walk for skills equal in these four.
    std::stable_sort(found.begin(), found.end(), [](const SkillMeta& a, const SkillMeta& b) {
        return std::tie(a.mastery_order, a.series_row, a.series_col, a.req_m) <
               std::tie(b.mastery_order, b.series_row, b.series_col, b.req_m);
    });
    QComboBox* cmb = atk.cmb_attack_imbue;
    if (!cmb) return;
    QString previous = cmb->currentData().toString();
    if (previous.isEmpty()) previous = QStringLiteral("none");
    // The remembered target comes before the combo's present entry, so a choice whose skill was
    // missing at an earlier rebuild returns once the skill is there.
    const QString target = _saved_imbue_target.isEmpty() ? previous : _saved_imbue_target;
    // Needed until the function ends: clear and the added entries would fire
    // _on_attack_imbue_changed, which would overwrite _saved_imbue_target with a passing entry.
    const QSignalBlocker block(cmb);
    cmb->clear();
    add_source_item(cmb, SourceText(QStringLiteral("Yok")), QStringLiteral("none"));
    // Entry 0 is "none" and stands for nothing found.
    int restored = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const SkillMeta& m = found[i];
        const QPixmap px = GAME_DATA().get_skill_icon(view_of_bytes(m.icon.toUtf8()), 20);
        if (px.isNull()) cmb->addItem(m.name, m.gid);
        else cmb->addItem(QIcon(px), m.name, m.gid);
        set_source_text(cmb, cmb->count() - 1, as_given(m.name));  // the data set's name
        // The target may be an id or a name, so both are compared. Entry 0 is taken, so found[2]
        // sits at combo index 3, hence the + 1.
        if (m.gid == target || m.name == target) restored = static_cast<int>(i) + 1;
    }
    // A target without a learned entry gets an extra one at the end, so the choice is kept while
    // its skill is missing from the list.
    if (restored == 0 && !target.isEmpty() && target != QLatin1String("none")) {
        QString name = target;
        // The lookup function may be unset and the record may be missing; the target's own text
        // then serves as the name.
        if (const bj::object* rec = skill_data_.skill ? skill_data_.skill(view_of_bytes(target.toUtf8())) : nullptr) {
            const QString n = QString::fromStdString(json::text_of(json::get(*rec, "name")));
            if (!n.isEmpty()) name = n;
        }
        // The target goes in as data unchanged, so a later rebuild compares the same value again.
        cmb->addItem(name, target);
        restored = cmb->count() - 1;
        set_source_text(cmb, restored, as_given(name));
    }
    cmb->setCurrentIndex(restored);
    // The blocked signal means no handler renews the assigned set after the refill, so it is done
    // here.
    avail_filter.set_assigned(_get_assigned_skill_gids());
}

void SkillsTab::_on_attack_imbue_changed() {
    const QVariant data = atk.cmb_attack_imbue->currentData();
    // A combo without a current entry gives invalid data, which must not replace the remembered
    // target.
    if (data.isValid() && !data.isNull()) _saved_imbue_target = data.toString();
    lists_changed();
}

void SkillsTab::_action_set_as_imbue(const QString& name, bool announce) {
    QComboBox* cmb = atk.cmb_attack_imbue;
    // The first entry whose text holds the name, else whose data does.
    const auto search = [&] {
        // Without the case flag this match ignores case, and it gives -1 when no text fits; the
        // loop over the data runs in that case alone. Example: "none" with no text containing it
        // is found through the data of entry 0.
        int idx = cmb->findText(name, Qt::MatchContains);
        const QString low = name.toLower();
        for (int i = 0; i < cmb->count() && idx < 0; ++i)
            if (cmb->itemData(i).toString().toLower().contains(low)) idx = i;
        return idx;
    };
    // A learned entry that the name points to is the choice, under its own
    // id; only a name that no entry holds is remembered as it is (and gets
    // its extra entry), so part of a name never becomes an entry of its own.
    _rebuild_imbue_options();
    // An empty name is contained in any text and would select the first entry, so it is ruled out
    // before the search.
    int idx = name.isEmpty() ? -1 : search();
    if (idx >= 0) {
        // Stored here and not left to the handler, because setCurrentIndex sends no signal when
        // idx is already current.
        _saved_imbue_target = cmb->itemData(idx).toString();
    } else if (!name.isEmpty()) {
        _saved_imbue_target = name;
        // This second rebuild adds the extra entry for the name just remembered, so the repeated
        // search has something to find.
        _rebuild_imbue_options();
        idx = search();
    }
    if (idx >= 0) {
        cmb->setCurrentIndex(idx);
        // Choosing an imbue also turns it on. A restore from settings therefore has to read the
        // stored switch after this call.
        imbue_enabled_ = true;
        // Called even though the combo's handler does the same, since the handler does not run
        // when the index was already right.
        lists_changed();
        if (announce) show_feedback(quoted("🔥 '", name, "' aktif El Yakma (İmbue) olarak seçildi!"));
    } else if (announce) {
        show_feedback(quoted("⚠️ '", name, "' henüz açık (Sv > 0) olmadığı için İmbue listesinde yer almıyor!"));
    }
}

// ---- The skill tree's handlers --------------------------------------------------------------

void SkillsTab::_action_add_skill_to_rotation(const QString& gid, const QString& name, int level, const QString& icon) {
    // The tree supplies the level, which goes in as force_lv. Note the order: level comes before
    // icon in this signature and after it in _build_skill_meta.
    _insert_into_attack_rotation(_build_skill_meta(gid, name, icon, level));
    show_feedback(quoted("⚔️ '", name, "' Saldırı (Hotbar 1) listesine eklendi!"));
}

void SkillsTab::_action_add_buff_to_list(const QString& gid, const QString& name, const QString& icon) {
    // The level is at least 1: a skill at 0 is built as level 1, one at 7 stays at 7.
    const SkillMeta m = _build_skill_meta(gid, name, icon, std::max(1, state.skill(gid)));
    // The weapon mode picks the list, as in the double click; the switch list needs no store save,
    // so that branch returns at once.
    if (_determine_buff_weapon_mode(m).mode == QLatin1String("switch")) {
        _insert_into_list_widget(switch_buffs, m);
        return show_feedback(quoted("🪄 '", name, SWITCH_ADDED));
    }
    _insert_into_list_widget(buffs, m);
    _save_current_buff_mode_list();
    show_feedback(quoted("✦ '", name, "' Buff (Hotbar 1) listesine eklendi!"));
}

// ---- The engine's getters -------------------------------------------------------------------

bool SkillsTab::chk_debuff_enable() const { return atk.chk_debuff_enable->isChecked(); }
// These getters read the widgets at the moment of the call, with no copy kept in between, so they
// belong on the GUI thread like other widget access.
bool SkillsTab::chk_debuff_switch_mob() const { return atk.chk_debuff_switch_mob->isChecked(); }
int SkillsTab::spn_debuff_count() const { return atk.spn_debuff_count->value(); }
bool SkillsTab::chk_debuff_no_attack() const { return atk.chk_debuff_no_attack->isChecked(); }
bool SkillsTab::chk_range_dash() const { return atk.chk_range_dash->isChecked(); }
bool SkillsTab::chk_buff_during_attack() const { return atk.chk_buff_during_attack->isChecked(); }
bool SkillsTab::chk_auto_rebuff() const { return atk.chk_auto_rebuff->isChecked(); }
bool SkillsTab::chk_emergency_buff() const { return atk.chk_emergency_buff->isChecked(); }
// Returns the text as shown, the same form in which write_attack_key stores it and the restore
// looks it up.
QString SkillsTab::cmb_emergency_hp() const { return atk.cmb_emergency_hp->currentText(); }

// Data, index and text come from the same entry as long as the combo is not changed between the
// three reads; with no current entry the index is -1 and both strings are empty.
ComboState SkillsTab::cmb_imbue() const {
    const QComboBox* c = atk.cmb_attack_imbue;
    return ComboState{c->currentData().toString(), c->currentIndex(), c->currentText()};
}

}  // namespace orvex
