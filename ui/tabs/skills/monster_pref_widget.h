#pragma once

// The skills page's sub-tab "👹 Canavar Tercihi": a preference per monster
// type, the target order, a searchable table of the monster catalogue (the
// model map's monsters and those seen nearby, collected every 3 s) and the
// lists of monsters always preferred or never attacked. It is the engine's
// `MonsterPrefInputs` (the target ranking) and keeps its record under the
// skills section's key "monster_pref".
//
// What the engine and the record read (the type choices, the target order,
// the two lists, the catalogue) is kept in the page's own fields from the
// start; the widgets are a view of them built at the page's first show
// (ui/page_sight.h). Until then the widget pointers below are null.

#include <QString>
#include <QWidget>
#include <array>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "bot/engine_inputs.h"
#include "core/settings/section_page.h"
#include "core/world/ordered_map.h"
#include "ui/tabs/skills/monster_pref_catalog.h"
#include "ui/tabs/skills/monster_pref_ranking.h"

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;
class QTimer;

namespace orvex {

class VavUvoWsClient;

class MonsterPrefWidget : public QWidget, public MonsterPrefInputs {
    Q_OBJECT
public:
    // `ws` may be null (no live scan).
    explicit MonsterPrefWidget(VavUvoWsClient* ws, QWidget* parent = nullptr);
    ~MonsterPrefWidget() override;

    // Called on every change a person makes (adds, removes, type choices,
    // the mode), so the owner's section is saved.
    void set_on_change(std::function<void()> f) { on_change_ = std::move(f); }
    // Where a stored value of the wrong kind is reported.
    void set_log(settings::LogSink log) { log_ = std::move(log); }

    VavUvoWsClient* _get_ws() const { return ws_; }
    void _load_vavuvo_monster_catalog();
    void _ingest_live_entities();
    void _on_scan_live_mobs();
    void _populate_mob_table();
    std::vector<std::pair<QString, QString>> _get_selected_mobs() const;
    void _on_add_preferred();
    void _on_add_ignored();
    void _on_remove_preferred(QListWidgetItem* item);
    void _on_remove_ignored(QListWidgetItem* item);
    void _refresh_rule_lists();

    static QString classify_entity_type(const Entity& ent) { return orvex::classify_entity_type(ent); }
    QString get_priority_mode() const;
    std::optional<SortKey> evaluate_monster(const Entity& ent, double dist_to_player,
                                            bool is_attacking_me = false) const override;

    boost::json::object get_settings() const;
    void apply_settings(const boost::json::value& cfg);

    const MonsterCatalog& catalog() const { return _catalog; }
    MonsterCatalog& catalog() { return _catalog; }
    const OrderedMap<QString, QString>& preferred_mobs() const { return _preferred_mobs; }
    const OrderedMap<QString, QString>& ignored_mobs() const { return _ignored_mobs; }
    // Empty until the widgets are built.
    const std::map<QString, QComboBox*>& type_combos() const { return _type_combos; }
    QTimer* live_timer() const { return _live_timer; }

    QComboBox* cmb_priority = nullptr;
    QLineEdit* edt_mob_search = nullptr;
    QTableWidget* tbl_mobs = nullptr;
    QPushButton* btn_add_pref = nullptr;
    QPushButton* btn_add_ignore = nullptr;
    QListWidget* lst_preferred = nullptr;
    QListWidget* lst_ignored = nullptr;

private:
    // The widgets, from the fields (the page's first show).
    void _init_ui();
    PriorityMode priority_mode() const { return priority_mode_; }
    // The target order from the priority combo's current item data (an
    // item without data: nearest); again at each change of its items.
    void read_priority_combo();
    void watch_priority_items(QAbstractItemModel* model);
    void _add_selected(OrderedMap<QString, QString>& into, OrderedMap<QString, QString>& other);
    void _remove(OrderedMap<QString, QString>& from, QListWidgetItem* item);
    void _lists_changed();
    void _changed();

    VavUvoWsClient* ws_;
    int live_held_ = 0;  // live entries the catalogue took (see MAX_LIVE_MONSTERS)
    MonsterCatalog _catalog;
    std::map<QString, QComboBox*> _type_combos;
    std::vector<QComboBox*> type_combo_order_;  // in MONSTER_TYPE_DEFS order
    OrderedMap<QString, QString> _preferred_mobs;
    OrderedMap<QString, QString> _ignored_mobs;
    MonsterIdSet preferred_ids_;
    MonsterIdSet ignored_ids_;
    // Each type's choice (an index of PREF_OPTIONS), in MONSTER_TYPE_DEFS
    // order; the combos write it when they change.
    std::array<int, MONSTER_TYPE_COUNT> type_prefs_{};
    // The target order: its key ("" reads as nearest) and its mode.
    QString priority_key_;
    PriorityMode priority_mode_ = PriorityMode::Nearest;
    QAbstractItemModel* mode_model_ = nullptr;  // the priority combo's, once built
    QTimer* _live_timer = nullptr;
    std::function<void()> on_change_;
    settings::LogSink log_;
    settings::OnceLog once_;
    boost::json::object last_applied_;
};

}  // namespace orvex
