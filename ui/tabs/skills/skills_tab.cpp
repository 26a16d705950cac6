// The skills page's frame: construction, the sub-pages, the refreshers,
// feedback and the settings section.

#include "ui/tabs/skills/skills_tab.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "ui/tabs/skills/lure_runner.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/monster_pref_widget.h"
#include "ui/tabs/skills/skill_detail_panel.h"
#include "ui/tabs/skills/skills_settings.h"
#include "ui/tabs/skills/weapon_combo_card.h"
#include "ui/widgets/page_scroll.h"

namespace orvex {

// Fills the caps, trees and weapon codes before _init_ui, because the sub-pages built there work
// from them. Faults found while parsing the trees already go through report_fault, which works
// here because the members are initialized before this body runs.
SkillsTab::SkillsTab(VavUvoWsClient* ws, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(ws), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("SkillsTab"));
    server_max_cap = static_cast<int>(GAME_DATA().get_server_max_level());
    // The restriction starts equal to the server's cap.
    tree_restriction_cap = server_max_cap;
    trees_ = skills::TreeCache(GAME_DATA().skill_tree_masteries,
                               [this](const QString& key, const SourceText& text) { report_fault(key, text); });
    skill_data_ = skills::SkillData::game();
    skill_data_.trees = &GAME_DATA().skill_tree_masteries;
    for (const char* slot : skills::WEAPON_SLOTS) _weapon_combo_codes.insert_or_assign(QLatin1String(slot), skills::AUTO_CODE);
    pending_timer_ = new QTimer(this);
    // Only the interval is set here; the timer is not started by the constructor.
    pending_timer_->setInterval(250);
    connect(pending_timer_, &QTimer::timeout, this, [this] { check_pending(); });
    _init_ui();
}

// Defined here because the header only forward-declares LureRunner, and the unique_ptr holding it
// needs the complete type to delete it.
SkillsTab::~SkillsTab() = default;

// Swaps in other trees and drops whatever refers to the old ones before drawing again. The order
// matters: parsed cells keep raw pointers into the JSON, so the new object goes on the heap first,
// where its address stays the same when the shared_ptr is moved.
void SkillsTab::use_tree_data(boost::json::object skill_tree_masteries) {
    auto data = std::make_shared<const boost::json::object>(std::move(skill_tree_masteries));
    trees_ = skills::TreeCache(*data, [this](const QString& key, const SourceText& text) { report_fault(key, text); });
    tree_data_ = std::move(data);  // after the cache that points into the old one is gone
    skill_data_.trees = tree_data_.get();
    // The index was made for the previous trees, so it is discarded along with them.
    skill_index_.reset();
    selected_skill_gid.clear();
    // This pointer and the detail panel's lead into the replaced cache's cells. Both are cleared
    // before the mastery is selected again, or the redraw could follow a dangling pointer.
    selected_skill_cell = nullptr;
    if (detail_panel) detail_panel->cur_cell = nullptr;
    _on_select_mastery(active_mastery_id);
    // Other skills: the picker, the imbue choices and the lists' rows follow.
    run_refreshers(Refresh::SkillLists);
}

void SkillsTab::_init_ui() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 8, 10, 8);
    lay->setSpacing(8);
    // A sub-page is as tall as its own content, not as the Basic page.
    tabs = new_current_page_tabs(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: #0F172A; color: #94A3B8; padding: 7px 10px; margin-right: 3px; "
        "border-top-left-radius: 5px; border-top-right-radius: 5px; font-weight: 500; }"
        "QTabBar::tab:selected { background: #1E3A8A; color: #38BDF8; font-weight: bold; "
        "border-bottom: 2px solid #38BDF8; }"));
    tab_attack = _create_attack_tab();
    tab_attack->setObjectName(QStringLiteral("tab_attack"));
    tabs->addTab(tab_attack, QStringLiteral("⚔️ Temel"));
    connect_attack_tab();
    // Needs the attack page first, since the card goes into that page's right column.
    _create_weapon_combo_card();
    tab_party_buff = _create_party_buff_tab();
    tabs->addTab(tab_party_buff, QStringLiteral("🛡️ Parti Buff"));
    tab_berserk_devil = _create_berserk_devil_tab();
    tabs->addTab(tab_berserk_devil, QStringLiteral("⚡ Berserk & Devil"));
    tab_lure = _create_lure_tab();
    tabs->addTab(tab_lure, QStringLiteral("🎯 Lure (Canavar Çekme)"));
    tab_ress = _create_ress_tab();
    tabs->addTab(tab_ress, QStringLiteral("✨ Canlandırma (Ress)"));
    tab_tree = _create_skill_tree_tab();
    tab_tree->setObjectName(QStringLiteral("tab_tree"));
    tabs->addTab(tab_tree, QStringLiteral("⚡ Otomatik Skill"));
    monster_pref_ = new MonsterPrefWidget(ws(), tabs);
    monster_pref_->set_on_change([this] { settings_changed(); });
    monster_pref_->set_log([this](const SourceText& line) { log(line); });
    page_monster_pref = monster_pref_;
    tabs->addTab(page_monster_pref, QStringLiteral("👹 Canavar Tercihi"));
    tabs->setCurrentWidget(tab_attack);
    lay->addWidget(tabs);
    // Runs after the sub-pages exist, so a race layout refresher they registered finds its widgets
    // built. The Chinese layout is the starting one.
    _apply_race_layout(skills::CHINESE);
    _start_bd_timer();
}

// The result is not null: until the ranking page is built, callers get the default inputs.
const MonsterPrefInputs* SkillsTab::monster_pref_inputs() const {
    if (monster_pref_) return monster_pref_;
    return &default_monster_pref_;
}

void SkillsTab::add_refresher(Refresh when, QString name, std::function<void(bool is_cn)> run) {
    // The name is copied here before the next line moves it away; swapping the two would record an
    // empty name.
    refresher_names_.push_back(name);
    refreshers_.push_back({when, std::move(name), std::move(run)});
}

// The race is looked up once, so all refreshers of a pass get the same flag. A refresher must not
// call add_refresher, because growing the vector would invalidate this loop. Entries with an empty
// function are skipped.
void SkillsTab::run_refreshers(Refresh when) {
    const bool is_cn = state.char_race == skills::CHINESE;
    for (const Refresher& r : refreshers_)
        if (r.when == when && r.run) r.run(is_cn);
}

void SkillsTab::show_feedback(const SourceText& text) {
    last_feedback_ = orvex::render(text);
    QToolTip::showText(QCursor::pos(), last_feedback_, this);
}

void SkillsTab::log(const SourceText& line) const {
    // Without a client the line is dropped.
    if (VavUvoWsClient* c = ws()) c->log(line);
}

// Seconds from the first source available: the clock that was set, then the client's, then a
// steady timer. The timer starts on the first call that reaches it and is shared by all instances,
// so 1500 ms after that call gives 1.5.
double SkillsTab::now() const {
    if (clock_) return clock_();
    if (VavUvoWsClient* c = ws()) return c->now();
    static QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(steady.elapsed()) / 1000.0;
}

// With a client, the fault is handed over and nothing is remembered here. Without one, each key is
// printed once per page; a later fault with the same key stays silent even if its text differs.
void SkillsTab::report_fault(const QString& key, const SourceText& text) {
    if (VavUvoWsClient* c = ws()) {
        c->report_fault(key, text);
        return;
    }
    if (faults_seen_.contains(key)) return;
    faults_seen_ << key;
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it is.
    qWarning("%s", qPrintable(QStringLiteral("[!] ") + text.turkish()));
}

void SkillsTab::on_inventory_updated(const boost::json::object&) {
    // The weapon slots on "auto" follow the worn gear.
    if (gb_weapons) gb_weapons->on_inventory_updated();
}

// ---- Settings ---------------------------------------------------------------------------

void SkillsTab::read_settings(settings::SectionReader& r) {
    read_attack_settings(r);
    OrderedMap<QString, bool> m;
    if (r.read_as(skills::KEY_MASTERY_AUTO_RAISE, m, skills::switch_map_of)) {
        // Merged, not replaced: switches the record does not name keep their state. The labels and
        // the chosen mastery are then redrawn to show the result.
        skills::merge_switches(state.mastery_auto_raise, m);
        _update_mastery_button_labels();
        _on_select_mastery(active_mastery_id);
    }
    OrderedMap<QString, bool> s;
    if (r.read_as(skills::KEY_PER_SKILL_AUTO_RAISE, s, skills::switch_map_of)) {
        skills::merge_switches(state.per_skill_auto_raise, s);
        _update_detail_panel();
    }
    read_power_settings(r);
    read_party_settings(r);
    boost::json::value pref;
    // A missing page short-circuits the test, so the key is not read at all. A value that is not
    // an object is refused, and the page keeps its present settings.
    if (monster_pref_ && r.read_as(skills::KEY_MONSTER_PREF, pref, [](const boost::json::value& v) {
            return v.is_object() ? std::optional<boost::json::value>(v) : std::nullopt;
        }))
        monster_pref_->apply_settings(pref);
}

void SkillsTab::write_settings(settings::SectionWriter& w) const {
    // Keys go out in the table's order. Three are handled here; the others pass along the writers
    // until one returns true. "berserk" stops at write_power_setting, "lure_range" gets false
    // there and is taken by write_party_key, and "rotation" falls through to write_attack_key. A
    // new key therefore needs both a table row and a writer that knows it.
    for (const skills::SettingsKey& k : skills::SKILLS_SETTINGS_KEYS) {
        if (!k.owned) continue;
        if (k.name == skills::KEY_MASTERY_AUTO_RAISE) w.put(k.name, skills::switch_map_value(state.mastery_auto_raise));
        else if (k.name == skills::KEY_PER_SKILL_AUTO_RAISE)
            w.put(k.name, skills::switch_map_value(state.per_skill_auto_raise));
        else if (k.name == skills::KEY_MONSTER_PREF)
            w.put(k.name, monster_pref_ ? boost::json::value(monster_pref_->get_settings()) : boost::json::value(boost::json::object{}));
        else if (!write_power_setting(w, k.name) && !write_party_key(w, k.name)) write_attack_key(w, k.name);
    }
}

void SkillsTab::apply_defaults() {
    // A section that is not an object applies nothing: the switches stay.
}

}  // namespace orvex
