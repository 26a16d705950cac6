/*
 * Draws the events panel and turns server reports and the user's switches into event requests.
 * Settings, schedule, uniques, damage board and status lines live in members of the panel, not in
 * widgets, because the twelve sub-pages are built late: a report first updates the member, then a
 * drawing method that does nothing while its table does not exist. When a page is built, its
 * create method draws what has gathered so far, and bind_page fills in the switches and connects
 * them. Outgoing requests prefer a hook from hooks_ and fall back to the client ws. A timer moves
 * the countdowns and notices when the bot starts, which asks for a new event list and so leads to
 * automatic registration.
 */
#include "ui/tabs/events/events_tab.h"
#include "ui/widgets/wrapping_check_box.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <span>

#include "core/client/log_line.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include <boost/json/serialize.hpp>
#include "ui/kept_lines_view.h"
#include "ui/page_sight.h"
#include "ui/row_cap.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// These sheets serve ordinary push buttons through button(), and GREEN and RED also serve as the
// looks of the row buttons in the two tables, so a change here shows in both places.
const char* const GREEN = "QPushButton { background:#097456; border-color:#10B981; color:#FFFFFF; } QPushButton:hover { background:#0C725A; }";
const char* const BLUE = "QPushButton { background:#1D4ED8; border-color:#3B82F6; } QPushButton:hover { background:#2563EB; }";
const char* const RED = "QPushButton { background:#7F1D1D; border-color:#EF4444; } QPushButton:hover { background:#991B1B; }";

// One item of a combo box of the section: its text and the data stored.
struct Choice {
    const char* text;
    // The data word is what the settings store and the engine receives; the text is just the
    // caption. Renaming a word makes is_choice refuse it in settings saved earlier, so the stored
    // selection would be dropped and the current one kept.
    const char* data;
};
// The first item is the default of its key, here "balanced": the constructor and apply_defaults
// both take choices.front(). Reordering the items therefore changes the default, not just the
// list's look.
const Choice TDEFEND_ROLES[] = {{"⚖️ Dengeli (Yakın tehdit + Rakip Kule)", "balanced"},
                                {"🛡️ Kule Savunma (Kendi kulemizi koru)", "defend"},
                                {"⚔️ Hücum (Doğrudan rakip kuleye saldır)", "attack"}};
const Choice SOLO_ROOMS[] = {{"Otomatik (Karakter STR/INT)", "auto"}, {"STR Odası", "str"}, {"INT Odası", "int"}};
const Choice PVP_COLOURS[] = {{"⚪ Beyaz (Free For All)", "white"},
                              {"🔴 Kırmızı Takım", "red"},
                              {"🔵 Mavi Takım", "blue"},
                              {"🟡 Sarı Takım", "yellow"},
                              {"🟣 Mor Takım", "purple"}};

// One key of the settings section, in the section's order: a check box
// (with its field of the event AI's record when it has one), a combo box
// (its items; the first is its default) or the radius spin box.
struct Key {
    const char* key;
    // Pointers to members rather than widgets, since the table is one constant for every panel and
    // the widgets do not exist until their page is built. The row has to be resolved with this->*
    // at the moment of use and the result tested for null.
    QCheckBox* EventsTab::*box = nullptr;
    bool EventAIConfig::*field = nullptr;
    // Means something for check boxes. Combo rows and the radius row have to spell it out to reach
    // the later fields of the initializer, and their on_ slot is filled with it but not read.
    bool dflt = true;
    QComboBox* EventsTab::*combo = nullptr;
    // Filled on combo rows and empty elsewhere. The code tests choices.empty() before it calls
    // front(), so a combo row without choices would start with no picked value.
    std::span<const Choice> choices = {};
    bool spin = false;
};

using T = EventsTab;
using C = EventAIConfig;
// The position in this table is also the index into on_ and picked_, and the order in which
// write_settings puts the keys. A new row needs its widget assigned in one of the create methods,
// both count checks updated, and a matching name in the settings; the lambdas in bind_page capture
// the index, so rows must not move at run time.
const Key KEYS[] = {
    {"enabled", &T::chk_event_ai_master, &C::enabled},
    {"ctf_take_flag", &T::chk_ctf_take_flag, &C::ctf_take_flag},
    {"ctf_carry_home", &T::chk_ctf_carry_home, &C::ctf_carry_home},
    {"ctf_focus_carrier", &T::chk_ctf_focus_carrier, &C::ctf_focus_carrier},
    {"ctf_kill_players", &T::chk_ctf_kill_players, &C::ctf_kill_players},
    {"ctf_kill_mobs", &T::chk_ctf_kill_mobs, &C::ctf_kill_mobs},
    {"ctf_gate_buff", &T::chk_ctf_gate_buff, &C::ctf_gate_buff},
    {"ctf_auto_revive", &T::chk_ctf_auto_revive, &C::ctf_auto_revive},
    {"arena_capture_bases", &T::chk_arena_capture_bases, &C::arena_capture_bases},
    {"arena_focus_low_hp", &T::chk_arena_focus_low_hp, &C::arena_focus_low_hp},
    {"arena_respect_base", &T::chk_arena_respect_base, &C::arena_respect_base},
    {"arena_gate_buff", &T::chk_arena_gate_buff, &C::arena_gate_buff},
    {"arena_auto_revive", &T::chk_arena_auto_revive, &C::arena_auto_revive},
    {"tdefend_role", nullptr, nullptr, true, &T::cmb_tdefend_role, TDEFEND_ROLES},
    {"tdefend_kill_players", &T::chk_tdefend_kill_players, &C::tdefend_kill_players},
    {"tdefend_auto_revive", &T::chk_tdefend_auto_revive, &C::tdefend_auto_revive},
    {"surv_radius", nullptr, nullptr, true, nullptr, {}, true},
    {"surv_ignore_guild", &T::chk_surv_ignore_guild, &C::surv_ignore_guild},
    {"surv_focus_low_hp", &T::chk_surv_focus_low_hp, &C::surv_focus_low_hp},
    {"surv_auto_revive", &T::chk_surv_auto_revive, &C::surv_auto_revive},
    {"styria_boxes", &T::chk_styria_boxes, &C::styria_boxes},
    {"styria_pvp", &T::chk_styria_pvp, &C::styria_pvp},
    {"styria_auto_revive", &T::chk_styria_auto_revive, &C::styria_auto_revive},
    {"solo_room", nullptr, nullptr, true, &T::cmb_solo_room, SOLO_ROOMS},
    {"solo_focus_boss", &T::chk_solo_focus_boss, &C::solo_focus_boss},
    {"solo_kill_adds", &T::chk_solo_kill_adds, &C::solo_kill_adds},
    {"solo_prebuff", &T::chk_solo_prebuff, &C::solo_prebuff},
    {"gboss_focus_boss", &T::chk_gboss_focus_boss, &C::gboss_focus_boss},
    {"gboss_prebuff", &T::chk_gboss_prebuff, &C::gboss_prebuff},
    {"gboss_auto_revive", &T::chk_gboss_auto_revive, &C::gboss_auto_revive},
    {"hideout_focus_boss", &T::chk_hideout_focus_boss, &C::hideout_focus_boss},
    {"hideout_pvp_job", &T::chk_hideout_pvp_job, &C::hideout_pvp_job},
    {"hideout_kill_mobs", &T::chk_hideout_kill_mobs, &C::hideout_kill_mobs},
    {"world_unique_focus", &T::chk_u_focus_boss, &C::world_unique_focus},
    {"pvp_auto_fight", &T::chk_pvp_auto_fight, &C::pvp_auto_fight, false},
    {"pvp_auto_revive", &T::chk_pvp_auto_revive, &C::pvp_auto_revive, false},
    // The section's own keys after the event AI's record.
    {"auto_ctf", &T::chk_auto_ctf, nullptr, false},
    {"auto_ctf_arena", &T::chk_auto_ctf_arena, nullptr, false},
    {"auto_arena", &T::chk_auto_arena, nullptr, false},
    {"auto_arena_random", &T::chk_auto_arena_random, nullptr, false},
    {"auto_arena_1v1", &T::chk_auto_arena_1v1, nullptr, false},
    {"auto_tdefend", &T::chk_auto_tdefend, nullptr, false},
    {"auto_survival", &T::chk_auto_survival, nullptr, false},
    {"auto_guild_survival", &T::chk_auto_guild_survival, nullptr, false},
    {"auto_styria", &T::chk_auto_styria, nullptr, false},
    {"auto_solo_unique", &T::chk_auto_solo_unique, nullptr, false},
    {"auto_guild_boss", &T::chk_auto_guild_boss, nullptr, false},
    {"auto_zealot", &T::chk_auto_zealot, nullptr, false},
    {"auto_kalia", &T::chk_auto_kalia, nullptr, false},
    {"event_sound", &T::chk_event_sound, nullptr, true},
    {"u_sound", &T::chk_u_sound, nullptr, true},
    {"u_log", &T::chk_u_log, nullptr, true},
    {"pvp_colour", nullptr, nullptr, true, &T::cmb_pvp_colour, PVP_COLOURS},
};
// Guards against a row being dropped or doubled by accident. The constructor has a second check
// against KEY_COUNT, the bound that is_on and picked use before they index the value arrays.
static_assert(std::size(KEYS) == 53);

// The default has to lie inside the range of the next line, because the constructor and
// apply_defaults assign it without clamping; read_settings is the place that clamps.
constexpr int SURV_RADIUS_DEFAULT = 45;
constexpr int SURV_RADIUS_MIN = 10, SURV_RADIUS_MAX = 150;

// The key whose check box or combo box that is.
std::size_t key_of(QCheckBox* EventsTab::*box) {
    // The search compares member pointers, so it works before the widget exists. The argument must
    // not be null: combo rows and the radius row hold a null box, and a null argument would match
    // the first of them, "tdefend_role" at index 13.
    for (std::size_t i = 0; i < std::size(KEYS); ++i)
        if (KEYS[i].box == box) return i;
    // One past the last row stands for "no such key". Callers compare with KEY_COUNT before
    // indexing, which turns it into false in is_on and into an empty text in picked.
    return std::size(KEYS);
}
std::size_t key_of(QComboBox* EventsTab::*combo) {
    for (std::size_t i = 0; i < std::size(KEYS); ++i)
        if (KEYS[i].combo == combo) return i;
    return std::size(KEYS);
}

// Caption and stored word go in as item text and item data, so that findData in bind_page and
// show_key can select an item by its word whatever language the caption is shown in.
QComboBox* choice_combo(std::span<const Choice> choices, QWidget* parent) {
    auto* c = new QComboBox(parent);
    for (const Choice& ch : choices) c->addItem(QString::fromUtf8(ch.text), QString::fromLatin1(ch.data));
    return c;
}

// The comparison is exact and case-sensitive: for the solo room "str" is accepted and "STR" is
// not. A key without choices accepts nothing.
bool is_choice(const Key& k, const QString& data) {
    return std::any_of(k.choices.begin(), k.choices.end(),
                       [&](const Choice& ch) { return data == QLatin1String(ch.data); });
}

// The state given here holds just until bind_page runs after the page is built and replaces it
// with the value in on_. The defaults that count are those in KEYS.
QCheckBox* check(const char* text, bool on, QWidget* parent) {
    auto* c = new WrappingCheckBox(QString::fromUtf8(text), parent);
    c->setChecked(on);
    return c;
}

// A null sheet leaves the button with the style it inherits, as the cape's cancel button does.
QPushButton* button(const char* text, const char* sheet, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    if (sheet) b->setStyleSheet(QString::fromUtf8(sheet));
    return b;
}

// A page: its registration group (check boxes side by side) and its
// event-AI group (a grid filled two columns, row by row).
struct PageFrame {
    QWidget* page;
    QVBoxLayout* lay;
};

// The page starts as a child of the panel and moves under its tab's host when the host's layout
// takes it in _init_ui. Each create method adds its groups to the returned layout from top to
// bottom and ends with a stretch, which keeps them at the top.
PageFrame frame(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(10);
    return {page, lay};
}

void reg_group(PageFrame& f, const char* title, std::initializer_list<QCheckBox*> boxes) {
    auto* g = new QGroupBox(QString::fromUtf8(title), f.page);
    auto* h = new QHBoxLayout(g);
    for (QCheckBox* c : boxes) {
        // The boxes were created as children of the page; moving them into the group keeps them
        // descendants of the page's host, which is what bind_page looks for with isAncestorOf.
        c->setParent(g);
        h->addWidget(c);
    }
    h->addStretch(1);
    f.lay->addWidget(g);
}

// Fills the grid from left to right, two boxes to a row. With first_row 0 the seven CTF boxes take
// rows 0 to 3, the seventh alone in row 3. Callers that need a label and an input above the boxes
// pass 1 and put them into the free row 0 through the returned grid.
QGridLayout* ai_group(PageFrame& f, const char* title, std::initializer_list<QCheckBox*> boxes, int first_row = 0) {
    auto* g = new QGroupBox(QString::fromUtf8(title), f.page);
    auto* grid = new QGridLayout(g);
    grid->setSpacing(8);
    int i = 0;
    for (QCheckBox* c : boxes) {
        c->setParent(g);
        grid->addWidget(c, first_row + i / 2, i % 2);
        ++i;
    }
    f.lay->addWidget(g);
    return grid;
}

// A cell of the server's text or a figure: one plain line of a name's
// bound, the whole of a cut text in its tip.
QTableWidgetItem* text_cell(const QString& text, bool centred = false) {
    // The new item has no owner until the caller hands it to setItem, which gives it to the table
    // and deletes the item that was in that cell before. Pointers to cells must therefore not be
    // kept across a redraw.
    auto* it = new QTableWidgetItem;
    set_outside_text(it, text);
    if (centred) it->setTextAlignment(Qt::AlignCenter);
    return it;
}

// The text stays a source, so it can be shown in the reader's language. A null colour leaves the
// table's own text colour, which the countdown columns use.
QTableWidgetItem* source_cell(const SourceText& source, const char* colour) {
    auto* it = new QTableWidgetItem;
    set_source_text(it, source);
    it->setTextAlignment(Qt::AlignCenter);
    if (colour) it->setForeground(QBrush(QColor(QLatin1String(colour))));
    return it;
}

}  // namespace

// The values are set before _init_ui so that a page built at any later moment finds complete state
// to copy. The timer comes last because its tick reads the tab widget that _init_ui creates.
EventsTab::EventsTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws(client), hooks_(std::move(hooks)) {
    static_assert(std::size(KEYS) == KEY_COUNT);
    for (std::size_t i = 0; i < std::size(KEYS); ++i) {
        on_[i] = KEYS[i].dflt;
        // Rows without choices keep an empty picked_ entry; it is not written out, since
        // write_settings uses picked_ for combo rows.
        if (!KEYS[i].choices.empty()) picked_[i] = QString::fromLatin1(KEYS[i].choices.front().data);
    }
    surv_radius_ = SURV_RADIUS_DEFAULT;
    live_state_ = SourceText(QStringLiteral("Durum: <span style='color:#94A3B8;'>Sunucudan veri bekleniyor</span>"));
    _init_ui();
    _tick_timer = new QTimer(this);
    connect(_tick_timer, &QTimer::timeout, this, [this] { _on_countdown_tick(); });
    _tick_timer->start(TICK_MS);
}

EventsTab::~EventsTab() = default;

// The automation clock, used to pace refreshes and registration attempts. It is not comparable
// with wall(), which is in epoch seconds; mixing the two would break either the gaps or the
// countdowns.
double EventsTab::now() const {
    if (hooks_.now) return hooks_.now();
    return ws ? ws->now() : 0.0;
}

// Epoch seconds, the scale of the event and spawn times in the schedule. The hook comes first,
// then the client, and the computer's clock when there is neither; its milliseconds are divided by
// 1000.0 to keep the fraction.
double EventsTab::wall() const {
    if (hooks_.wall) return hooks_.wall();
    // The client's own wall clock, so the server's event and spawn times
    // are compared on the clock the session runs on.
    return ws ? ws->world_context().wall_now() : static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Tells whether there is a session to talk to. Refreshes test just this, while requests that act
// for the character mostly test gate() as well.
bool EventsTab::running() const {
    if (hooks_.running) return hooks_.running();
    return ws && ws->is_running.load();
}

// Tells whether a request sent now would reach the server. The actions test it before sending and
// before writing their history line, so the history does not report a request that went nowhere.
bool EventsTab::gate() const {
    if (hooks_.gate) return hooks_.gate();
    return ws && ws->requests_reach_server();
}

// Reads the remembered value and not the check box, so a switch works while its page has not been
// opened. An unknown box counts as off.
bool EventsTab::is_on(QCheckBox* EventsTab::*box) const {
    const std::size_t i = key_of(box);
    return i < KEY_COUNT && on_[i];
}

// Returns the stored word of the combo's key, such as "auto", also before the combo exists. An
// unknown combo gives an empty text.
QString EventsTab::picked(QComboBox* EventsTab::*combo) const {
    const std::size_t i = key_of(combo);
    return i < KEY_COUNT ? picked_[i] : QString();
}

// Keeps the text as well as showing it, because reports can arrive before the overview page is
// built; bind_page then shows the last one.
void EventsTab::put_live_state(const SourceText& text) {
    live_state_ = text;
    if (lbl_event_live_state) set_outside_line(lbl_event_live_state, text);  // an event's name is the server's
}

// Runs once a page's widgets exist, and copies the remembered values into them before connecting
// their signals. With the order reversed, filling the page would count as a change by the user and
// report changed settings.
void EventsTab::bind_page(QWidget* page) {
    for (std::size_t i = 0; i < std::size(KEYS); ++i) {
        const Key& k = KEYS[i];
        if (k.box) {
            QCheckBox* c = this->*k.box;
            // Skips widgets of pages not built yet, whose pointer is null, and those of other
            // pages, which are bound by their own call. Without the ancestor test, building a
            // second page would connect the first page's switches again.
            if (!c || !page->isAncestorOf(c)) continue;
            c->setChecked(on_[i]);
            // The slot captures the row's index, not a reference to the stored value, and writes
            // to on_ before it calls settings_changed, so whoever reads the settings from there
            // sees the new value.
            connect(c, &QCheckBox::toggled, this, [this, i](bool on) {
                on_[i] = on;
                settings_changed();
            });
        } else if (k.combo) {
            QComboBox* c = this->*k.combo;
            if (!c || !page->isAncestorOf(c)) continue;
            // findData gives -1 for a word the list does not have; the lower bound of 0 then
            // selects the first item, which is the default, instead of leaving the combo blank.
            c->setCurrentIndex(std::max(0, c->findData(picked_[i])));
            connect(c, &QComboBox::currentIndexChanged, this, [this, i, c](int index) {
                // An index without data, such as -1 for no selection, gives an empty text. The
                // last valid word is kept then, so picked_ does not lose its choice.
                if (const QString d = c->itemData(index).toString(); !d.isEmpty()) picked_[i] = d;
                settings_changed();
            });
        } else if (k.spin) {
            if (!spn_surv_radius || !page->isAncestorOf(spn_surv_radius)) continue;
            take_value(spn_surv_radius, surv_radius_);
            connect(spn_surv_radius, &QSpinBox::valueChanged, this, [this](int v) {
                surv_radius_ = v;
                settings_changed();
            });
        }
    }
    if (lbl_event_live_state && page->isAncestorOf(lbl_event_live_state)) set_outside_line(lbl_event_live_state, live_state_);
    // The cape label starts with the text its page gives it and is replaced here when a cape
    // report came before the page was built; pvp_state_ is empty while there has been none.
    if (lbl_pvp_state && pvp_state_ && page->isAncestorOf(lbl_pvp_state)) set_source_text(lbl_pvp_state, *pvp_state_);
}

// Brings one key's widget in line with the stored value after the settings were read or reset. A
// widget not built yet is passed over, since bind_page will copy the value when it appears.
void EventsTab::show_key(std::size_t i) {
    // The widget's change signal writes the same value back (the settings
    // walk drops its notification).
    const Key& k = KEYS[i];
    if (k.box) {
        if (QCheckBox* c = this->*k.box) c->setChecked(on_[i]);
    } else if (k.combo) {
        if (QComboBox* c = this->*k.combo) c->setCurrentIndex(std::max(0, c->findData(picked_[i])));
    } else if (k.spin && spn_surv_radius) {
        take_value(spn_surv_radius, surv_radius_);
    }
}

// Builds the sub-pages without waiting for them to be shown, for callers that need the widgets
// themselves. The settings and the engine's inputs do not need it, as they work from the stored
// values.
void EventsTab::build_pages() {
    for (QWidget* page : pages_) build_now(page);
}

// ---- Frame -------------------------------------------------------------------------------

void EventsTab::_init_ui() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(6);
    tabs = new QTabWidget(this);
    // Twelve events, each a tab: the strip scrolls by design, its captions
    // whole.
    tabs->setUsesScrollButtons(true);
    tabs->setElideMode(Qt::ElideNone);
    tabs->setProperty("_orvex_scrolling_strip", true);
    // Each sub-page is built at its first show: some 200 widgets, each
    // styled by the window's sheet, that a bot whose panel is never opened
    // does without.
    const auto later = [this](QWidget* (EventsTab::*create)()) {
        auto* host = new QWidget(this);
        auto* hl = new QVBoxLayout(host);
        hl->setContentsMargins(0, 0, 0, 0);
        // Kept in tab order for build_pages. The pages inside are reached through their hosts.
        pages_.push_back(host);
        // The order inside matters: create assigns the widget members, the layout makes the page a
        // descendant of the host, and bind_page then finds those widgets by that descent. Binding
        // earlier would skip them and leave the switches without effect.
        build_at_first_show(host, [this, host, create] {
            QWidget* page = (this->*create)();
            host->layout()->addWidget(page);
            // Shown now rather than at the next turn, as a layout shows what
            // it is given inside a shown widget.
            if (host->isVisible()) page->show();
            bind_page(host);
        });
        return host;
    };
    // The order of these calls fixes the indexes used elsewhere as plain numbers: 0 is this list,
    // 9 the world uniques and 10 the PvP mode. They appear in _on_subtab_changed, on_enter_tab,
    // _on_countdown_tick and _action_event_button, so inserting or moving a tab before these means
    // changing them there.
    tabs->addTab(later(&EventsTab::_create_overview_page), QStringLiteral("📋 Genel Liste"));
    tabs->addTab(later(&EventsTab::_create_ctf_page), QStringLiteral("🚩 CTF"));
    tabs->addTab(later(&EventsTab::_create_arena_page), QStringLiteral("⚔️ Battle Arena"));
    tabs->addTab(later(&EventsTab::_create_tdefend_page), QStringLiteral("🏰 Defend Tower"));
    tabs->addTab(later(&EventsTab::_create_survival_page), QStringLiteral("💀 Survival"));
    tabs->addTab(later(&EventsTab::_create_styria_page), QStringLiteral("⚡ Styria Clash"));
    tabs->addTab(later(&EventsTab::_create_solo_unique_page), QStringLiteral("👹 Solo Unique"));
    tabs->addTab(later(&EventsTab::_create_guild_boss_page), QStringLiteral("🐉 Guild Boss"));
    tabs->addTab(later(&EventsTab::_create_hideout_page), QStringLiteral("🏴 Job & Hideout"));
    tabs->addTab(later(&EventsTab::_create_uniques_page), QStringLiteral("👑 World Uniques"));
    tabs->addTab(later(&EventsTab::_create_pvp_mode_page), QStringLiteral("🧣 PvP Mode"));
    tabs->addTab(later(&EventsTab::_create_history_page), QStringLiteral("📜 Geçmiş"));
    // Connected after the tabs are in: adding the first tab already changes the current index, and
    // that would be taken for the user switching to the event list.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) { _on_subtab_changed(i); });
    lay->addWidget(tabs);
}

QWidget* EventsTab::_create_overview_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(8);
    auto* bar = new QHBoxLayout();
    lbl_event_live_state = new QLabel(page);
    // The status texts carry span tags for their colour, which plain text would show literally.
    lbl_event_live_state->setTextFormat(Qt::RichText);
    bar->addWidget(lbl_event_live_state);
    bar->addStretch(1);
    chk_event_ai_master = check("🤖 Etkinlik İçi Yapay Zeka (Otomatik Savaş/Görev) Aktif", true, page);
    chk_event_sound = check("🔔 Sesli Uyarı", true, page);
    bar->addWidget(chk_event_ai_master);
    bar->addWidget(chk_event_sound);
    auto* refresh = button("🔄 Yenile",
                           "QPushButton { background: #1D4ED8; border-color: #3B82F6; } QPushButton:hover { "
                           "background: #2563EB; }",
                           page);
    auto* leave = button("🚪 Etkinlikten Ayrıl",
                         "QPushButton { background: #7F1D1D; border-color: #EF4444; } QPushButton:hover { "
                         "background: #991B1B; }",
                         page);
    refresh->setObjectName(QStringLiteral("btn_refresh_events"));
    leave->setObjectName(QStringLiteral("btn_leave_event"));
    connect(refresh, &QPushButton::clicked, this, [this] { _action_refresh_events(); });
    connect(leave, &QPushButton::clicked, this, [this] { _action_leave_event(); });
    bar->addWidget(refresh);
    bar->addWidget(leave);
    lay->addLayout(bar);

    table_events = new QTableWidget(0, 5, page);
    table_events->setHorizontalHeaderLabels({QStringLiteral("Etkinlik (15 Resmi Mod)"), QStringLiteral("Durum"),
                                             QStringLiteral("Kalan Süre"), QStringLiteral("Kayıtlı"),
                                             QStringLiteral("İşlem")});
    table_events->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_events->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_events->verticalHeader()->setVisible(false);
    QHeaderView* hh = table_events->horizontalHeader();
    hh->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c) hh->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The row's button decides the column's width, in every language.
    hh->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    // Fitting measures the rows in sight and 100 more, not each of a list
    // at the cap: a flood of ids (each a row) stays quick to show.
    hh->setResizeContentsPrecision(100);
    auto* event_action = new RowActionDelegate(table_events, 4);
    event_action->add_look(QStringLiteral("mine"), QString::fromUtf8(RED));
    event_action->add_look(QStringLiteral("open"), QString::fromUtf8(GREEN));
    // The click is resolved through the event id stored in the cell rather than through the row
    // number, so it acts on the event the button was drawn for.
    connect(event_action, &RowActionDelegate::triggered, this, [this](int row, int) {
        if (const QTableWidgetItem* cell = table_events->item(row, 4))
            _action_event_button(cell->data(Qt::UserRole).toString());
    });
    lay->addWidget(table_events, 1);
    lbl_events_cut = make_cut_label(page);
    lay->addWidget(lbl_events_cut);
    // Reports received before this page existed went into the schedule without being drawn, so the
    // first drawing happens here.
    _render_events_table();
    return page;
}

QWidget* EventsTab::_create_ctf_page() {
    PageFrame f = frame(this);
    chk_auto_ctf = check("🚩 Capture the Flag (So-Ok) — Otomatik Kaydol", false, f.page);
    chk_auto_ctf_arena = check("🚩 Capture the Flag (Battle Arena) — Otomatik Kaydol", false, f.page);
    reg_group(f, "Otomatik Kayıt (Capture the Flag)", {chk_auto_ctf, chk_auto_ctf_arena});
    chk_ctf_take_flag = check("🏳️ Boşta / ortada bayrak varsa koş ve bayrağı al (event.flag)", true, f.page);
    chk_ctf_carry_home = check("🏃 Bayrağı biz taşıyorsak çatışmadan kendi üssümüze koş", true, f.page);
    chk_ctf_focus_carrier = check("🎯 Karşı takım bayrak taşıyıcısına öncelikli saldır", true, f.page);
    chk_ctf_kill_players = check("⚔️ Rakip takım oyuncularına saldır (eventTeam filtresi)", true, f.page);
    chk_ctf_kill_mobs = check("👾 CTF yaratıklarını (So-Ok / Ice Trophy mob'ları) kes", true, f.page);
    chk_ctf_gate_buff = check("✨ Kapı kilitliyken üs içinde bekle ve eksik buffları tazele", true, f.page);
    chk_ctf_auto_revive = check("🔄 Ölünce süre dolduğunda otomatik diril (event.revive)", true, f.page);
    ai_group(f, "Etkinlik İçi Yapay Zeka (Katıldıktan Sonra Ne Yapsın?)",
             {chk_ctf_take_flag, chk_ctf_carry_home, chk_ctf_focus_carrier, chk_ctf_kill_players, chk_ctf_kill_mobs,
              chk_ctf_gate_buff, chk_ctf_auto_revive});
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_arena_page() {
    PageFrame f = frame(this);
    chk_auto_arena = check("⚔️ Battle Arena (Score) — Otomatik Kaydol", false, f.page);
    chk_auto_arena_random = check("🎲 Battle Arena (Random) — Otomatik Kaydol", false, f.page);
    chk_auto_arena_1v1 = check("🥊 Arena 1v1 — Otomatik Kaydol", false, f.page);
    reg_group(f, "Otomatik Kayıt (Battle Arena)", {chk_auto_arena, chk_auto_arena_random, chk_auto_arena_1v1});
    chk_arena_capture_bases = check("🚩 Score modunda boş/düşman üs noktalarına koş & ele geçir", true, f.page);
    chk_arena_focus_low_hp = check("🎯 En düşük HP'li rakip oyuncuya odaklan (Bitirici)", true, f.page);
    chk_arena_respect_base = check("🛡️ Korumalı üs içindeki (inBaseAllowed=False) hedefe saldırma", true, f.page);
    chk_arena_gate_buff = check("✨ Kapı açılana kadar bekle ve eksik buffları bas", true, f.page);
    chk_arena_auto_revive = check("🔄 Ölünce otomatik diril (event.revive)", true, f.page);
    ai_group(f, "Arena İçi Yapay Zeka",
             {chk_arena_capture_bases, chk_arena_focus_low_hp, chk_arena_respect_base, chk_arena_gate_buff,
              chk_arena_auto_revive});
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_tdefend_page() {
    PageFrame f = frame(this);
    chk_auto_tdefend = check("🏰 Defend the Tower — Otomatik Kaydol", false, f.page);
    reg_group(f, "Otomatik Kayıt (Defend the Tower)", {chk_auto_tdefend});
    chk_tdefend_kill_players = check("⚔️ Rakip takım oyuncularına saldır", true, f.page);
    chk_tdefend_auto_revive = check("🔄 Ölünce otomatik diril (event.revive)", true, f.page);
    // Starts the boxes in row 1 to leave row 0 for the role label and its combo, which are added
    // below.
    QGridLayout* g = ai_group(f, "Kule Savaşı Stratejisi", {chk_tdefend_kill_players, chk_tdefend_auto_revive}, 1);
    auto* gb = g->parentWidget();
    cmb_tdefend_role = choice_combo(TDEFEND_ROLES, gb);
    g->addWidget(new QLabel(QStringLiteral("Rol / Strateji:"), gb), 0, 0);
    g->addWidget(cmb_tdefend_role, 0, 1);
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_survival_page() {
    PageFrame f = frame(this);
    chk_auto_survival = check("💀 Survival Arena (Solo/Party) — Otomatik Kaydol", false, f.page);
    chk_auto_guild_survival = check("🏆 Guild Survival (Silk Ödüllü) — Otomatik Kaydol", false, f.page);
    reg_group(f, "Otomatik Kayıt (Survival)", {chk_auto_survival, chk_auto_guild_survival});
    chk_surv_ignore_guild = check("🤝 Kendi Lonca / Parti üyelerine saldırma", true, f.page);
    chk_surv_focus_low_hp = check("🎯 Düşük HP'li rakipleri öncelikli bitir (Kill puanı)", true, f.page);
    chk_surv_auto_revive = check("🔄 Ölünce otomatik diril (event.revive)", true, f.page);
    QGridLayout* g = ai_group(f, "Survival İçi Yapay Zeka",
                              {chk_surv_ignore_guild, chk_surv_focus_low_hp, chk_surv_auto_revive}, 1);
    auto* gb = g->parentWidget();
    spn_surv_radius = new NumberBox(gb);
    // The same limits that read_settings clamps to, so a stored radius fits the spin box and both
    // show the same number.
    spn_surv_radius->setRange(SURV_RADIUS_MIN, SURV_RADIUS_MAX);
    spn_surv_radius->setSuffix(QStringLiteral(" m"));
    take_value(spn_surv_radius, SURV_RADIUS_DEFAULT);
    g->addWidget(new QLabel(QStringLiteral("Merkez Çatışma Yarıçapı (m):"), gb), 0, 0);
    g->addWidget(spn_surv_radius, 0, 1);
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_styria_page() {
    PageFrame f = frame(this);
    chk_auto_styria = check("⚡ Styria Clash (Job Modu) — Otomatik Kaydol", false, f.page);
    reg_group(f, "Otomatik Kayıt (Styria Clash)", {chk_auto_styria});
    chk_styria_boxes = check("📦 Haritada çıkan Styria Kutularına (styria.box) öncelikli koş & kır", true, f.page);
    chk_styria_pvp = check("⚔️ Rakip takım (styria.team) oyuncularına saldır", true, f.page);
    chk_styria_auto_revive = check("🔄 Ölünce otomatik diril (event.revive)", true, f.page);
    ai_group(f, "Styria Clash Yapay Zeka", {chk_styria_boxes, chk_styria_pvp, chk_styria_auto_revive});
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_solo_unique_page() {
    PageFrame f = frame(this);
    // Built by hand instead of with reg_group, because the room choice sits beside the check box
    // and reg_group takes check boxes only.
    auto* g = new QGroupBox(QStringLiteral("Otomatik Kayıt & Oda Seçimi (Solo Unique)"), f.page);
    auto* h = new QHBoxLayout(g);
    chk_auto_solo_unique = check("👹 Solo Unique — Otomatik Kaydol", false, g);
    cmb_solo_room = choice_combo(SOLO_ROOMS, g);
    h->addWidget(chk_auto_solo_unique);
    h->addSpacing(16);
    h->addWidget(new QLabel(QStringLiteral("Oda Seçimi:"), g));
    h->addWidget(cmb_solo_room);
    h->addStretch(1);
    f.lay->addWidget(g);
    chk_solo_focus_boss = check("👑 Doğrudan Unique Boss'a odaklan (Tam hasar rotasyonu)", true, f.page);
    chk_solo_kill_adds = check("👾 Boss etrafındaki yardımcı yaratıkları da temizle", true, f.page);
    chk_solo_prebuff = check("✨ Odaya girince önce eksik buffları tazele", true, f.page);
    ai_group(f, "Solo Unique Oda İçi Yapay Zeka", {chk_solo_focus_boss, chk_solo_kill_adds, chk_solo_prebuff});
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_guild_boss_page() {
    PageFrame f = frame(this);
    auto* g = new QGroupBox(QStringLiteral("Lonca Boss Odası (Flame Cow King — 6.000 Silk)"), f.page);
    auto* h = new QHBoxLayout(g);
    chk_auto_guild_boss = check("🐉 Guild Boss açılınca otomatik katıl (guildboss.join)", false, g);
    auto* join = button("🐉 Şimdi Odaya Katıl", GREEN, g);
    join->setObjectName(QStringLiteral("btn_gboss_join"));
    // Goes the same way as the row button in the event table, so the running and gate checks and
    // the history line are shared.
    connect(join, &QPushButton::clicked, this, [this] { _action_event_button(QStringLiteral("guild_boss")); });
    h->addWidget(chk_auto_guild_boss);
    h->addStretch(1);
    h->addWidget(join);
    f.lay->addWidget(g);
    chk_gboss_focus_boss = check("👑 Doğrudan Flame Cow King (Boss) hedefine odaklan", true, f.page);
    chk_gboss_prebuff = check("✨ Odaya girince önce eksik buffları tazele", true, f.page);
    chk_gboss_auto_revive = check("🔄 Ölünce otomatik diril ve hasara devam et (event.revive)", true, f.page);
    ai_group(f, "Guild Boss Yapay Zeka", {chk_gboss_focus_boss, chk_gboss_prebuff, chk_gboss_auto_revive});
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_hideout_page() {
    PageFrame f = frame(this);
    auto* g = new QGroupBox(QStringLiteral("Job Unique — Zealots Hideout & Kalia's Hideout"), f.page);
    auto* grid = new QGridLayout(g);
    chk_auto_zealot = check("🏴 Zealots Hideout (Job Unique) açılınca otomatik gir (event.enter)", false, g);
    chk_auto_kalia = check("🗝️ Kalia's Hideout açılınca otomatik gir (event.enter)", false, g);
    auto* zealot = button("🏴 Zealots Hideout'a Gir", GREEN, g);
    auto* kalia = button("🗝️ Kalia's Hideout'a Gir", BLUE, g);
    zealot->setObjectName(QStringLiteral("btn_zealot"));
    kalia->setObjectName(QStringLiteral("btn_kalia"));
    // The hideout buttons name the hideout to enter directly and need no schedule entry, so they
    // work before an event list has arrived.
    connect(zealot, &QPushButton::clicked, this, [this] { _action_enter_hideout(QStringLiteral("zealot_hideout")); });
    connect(kalia, &QPushButton::clicked, this, [this] { _action_enter_hideout(QStringLiteral("kalia_hideout")); });
    grid->addWidget(chk_auto_zealot, 0, 0);
    grid->addWidget(zealot, 0, 1);
    grid->addWidget(chk_auto_kalia, 1, 0);
    grid->addWidget(kalia, 1, 1);
    f.lay->addWidget(g);
    chk_hideout_focus_boss = check("👑 Hideout içindeki Unique / Boss hedefine öncelikli saldır", true, f.page);
    chk_hideout_pvp_job = check("⚔️ Karşı Job oyuncularına (Thief ↔ Hunter) saldır", true, f.page);
    chk_hideout_kill_mobs = check("👾 Hideout mob'larını da kes", true, f.page);
    ai_group(f, "Hideout İçi Yapay Zeka (Thief vs Hunter & Boss)",
             {chk_hideout_focus_boss, chk_hideout_pvp_job, chk_hideout_kill_mobs});
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_uniques_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(8);
    auto* g = new QGroupBox(QStringLiteral("Unique Boss Uyarı, Sorgulama & Hedefleme"), page);
    auto* bar = new QHBoxLayout(g);
    bar->setSpacing(10);
    auto* refresh = button("🔄 Durumu Sorgula",
                           "QPushButton { background: #1D4ED8; border-color: #3B82F6; } QPushButton:hover { "
                           "background: #2563EB; }",
                           g);
    auto* go = button("🚀 Seçili Unique'e Git",
                      "QPushButton { background: #097456; border-color: #10B981; } QPushButton:hover { background: "
                      "#0C725A; }",
                      g);
    refresh->setObjectName(QStringLiteral("btn_refresh_uniques"));
    go->setObjectName(QStringLiteral("btn_go_selected_unique"));
    connect(refresh, &QPushButton::clicked, this, [this] { _action_refresh_uniques(); });
    connect(go, &QPushButton::clicked, this, [this] { _action_go_selected_unique(); });
    chk_u_focus_boss = check("🎯 Çevrede Unique görünce hemen ona odaklan", true, g);
    chk_u_sound = check("🔔 Sesli Alarm", true, g);
    chk_u_log = check("💬 Geçmişe Yaz", true, g);
    for (QWidget* w : std::initializer_list<QWidget*>{refresh, go, chk_u_focus_boss, chk_u_sound, chk_u_log})
        bar->addWidget(w);
    bar->addStretch(1);
    lay->addWidget(g);
    table_uniques = new QTableWidget(0, 6, page);
    table_uniques->setHorizontalHeaderLabels({QStringLiteral("Unique Adı"), QStringLiteral("Seviye"),
                                              QStringLiteral("Bölge"), QStringLiteral("Kalan Süre"),
                                              QStringLiteral("Durum"), QStringLiteral("İşlem")});
    table_uniques->verticalHeader()->setVisible(false);
    table_uniques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_uniques->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView* hh = table_uniques->horizontalHeader();
    hh->setSectionResizeMode(0, QHeaderView::Stretch);
    hh->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    hh->setSectionResizeMode(2, QHeaderView::Stretch);
    hh->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    hh->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    hh->setSectionResizeMode(5, QHeaderView::ResizeToContents);
    auto* unique_action = new RowActionDelegate(table_uniques, 5);
    unique_action->add_look(QStringLiteral("alive"), QString::fromUtf8(GREEN));
    connect(unique_action, &RowActionDelegate::triggered, this, [this](int row, int) {
        const QTableWidgetItem* cell = table_uniques->item(row, 5);
        if (!cell) return;
        // The unique the row was drawn for, as it is now.
        const QString id = cell->data(Qt::UserRole).toString();
        const events::UniqueEntry* up = sched_.unique(id);
        const events::UniqueEntry empty;
        const events::UniqueEntry& u = up ? *up : empty;
        // Picks the id to send: the monster's id, else the entry's own id, else the id the row was
        // drawn with. An entry whose monsterId is empty and whose id is set sends its id.
        // _action_go_selected_unique follows the same preference; the two should stay alike.
        const QString send = !u.monsterId.isEmpty() ? u.monsterId : (!u.id.isEmpty() ? u.id : id);
        const QString name = !u.name.isEmpty() ? u.name : id;
        _action_go_unique(send, as_given(text::plain_line(name)));
    });
    lay->addWidget(table_uniques, 3);
    lbl_uniques_cut = make_cut_label(page);
    lay->addWidget(lbl_uniques_cut);
    auto* dmg = new QGroupBox(QStringLiteral("🔥 Canlı Unique Hasar Tablosu (DAMAGE — Top 5)"), page);
    dmg->setStyleSheet(QStringLiteral(
        "QGroupBox { background: #0B1222; border: 1px solid #7C2D12; border-radius: 8px; margin-top: 10px; "
        "padding-top: 8px; font-weight: bold; color: #FDBA74; } QGroupBox::title { subcontrol-origin: margin; left: "
        "10px; padding: 1px 8px; background: #431407; border: 1px solid #EA580C; border-radius: 4px; color: #FDBA74; }"));
    auto* dl = new QVBoxLayout(dmg);
    dl->setContentsMargins(8, 10, 8, 8);
    dl->setSpacing(6);
    auto* top = new QHBoxLayout();
    // Created before the damage table on purpose: draw_damage tests only the table for null and
    // then writes to this label.
    lbl_unique_dmg_status = new QLabel(dmg);
    lbl_unique_dmg_status->setTextFormat(Qt::PlainText);
    top->addWidget(lbl_unique_dmg_status, 1);
    auto* clear = new QPushButton(QStringLiteral("Temizle"), dmg);
    clear->setObjectName(QStringLiteral("btn_clear_damage"));
    clear->setFixedHeight(24);
    // Clearing by hand is fed in as a report with "reset" set, so the stored board and the table
    // are emptied by the same path as a reset from the server.
    connect(clear, &QPushButton::clicked, this, [this] {
        bj::object r;
        r["reset"] = true;
        update_unique_damage(r);
    });
    top->addWidget(clear);
    dl->addLayout(top);
    table_unique_damage = new QTableWidget(0, 4, dmg);
    table_unique_damage->setHorizontalHeaderLabels(
        {QStringLiteral("Sıra"), QStringLiteral("Oyuncu"), QStringLiteral("Hasar"), QStringLiteral("Pay (%)")});
    table_unique_damage->verticalHeader()->setVisible(false);
    table_unique_damage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_unique_damage->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_unique_damage->setMaximumHeight(185);
    QHeaderView* dh = table_unique_damage->horizontalHeader();
    for (int c : {0, 2, 3}) dh->setSectionResizeMode(c, QHeaderView::Fixed);
    dh->setSectionResizeMode(1, QHeaderView::Stretch);
    table_unique_damage->setColumnWidth(0, 56);
    table_unique_damage->setColumnWidth(2, 115);
    table_unique_damage->setColumnWidth(3, 85);
    dl->addWidget(table_unique_damage, 1);
    lay->addWidget(dmg, 2);
    // Shows what was gathered before the page was opened: the last damage board, or the waiting
    // text when there is none, and then the uniques.
    draw_damage();
    _render_uniques_table();
    return page;
}

QWidget* EventsTab::_create_pvp_mode_page() {
    PageFrame f = frame(this);
    auto* g = new QGroupBox(QStringLiteral("PvP Mode (Pelerin — Sadece Kanal 1)"), f.page);
    auto* h = new QHBoxLayout(g);
    cmb_pvp_colour = choice_combo(PVP_COLOURS, g);
    auto* on = button("🧣 Pelerini Aç", GREEN, g);
    auto* off = button("✕ Pelerini Kapat", RED, g);
    auto* cancel = button("İptal", nullptr, g);
    on->setObjectName(QStringLiteral("btn_pvp_on"));
    off->setObjectName(QStringLiteral("btn_pvp_off"));
    cancel->setObjectName(QStringLiteral("btn_pvp_cancel"));
    connect(on, &QPushButton::clicked, this, [this] { _action_pvp_on(); });
    connect(off, &QPushButton::clicked, this, [this] { _action_pvp_off(); });
    connect(cancel, &QPushButton::clicked, this, [this] { _action_pvp_cancel(); });
    // The text for "no cape report seen yet". When a report came earlier, bind_page replaces it
    // with the remembered state.
    lbl_pvp_state = new QLabel(QStringLiteral("Durum: Kapalı"), g);
    lbl_pvp_state->setTextFormat(Qt::RichText);
    h->addWidget(new QLabel(QStringLiteral("Pelerin Rengi:"), g));
    h->addWidget(cmb_pvp_colour);
    h->addWidget(on);
    h->addWidget(off);
    h->addWidget(cancel);
    h->addWidget(lbl_pvp_state);
    h->addStretch(1);
    f.lay->addWidget(g);
    chk_pvp_auto_fight = check("⚔️ Pelerin açıkken düşman pelerinli oyunculara otomatik saldır", false, f.page);
    chk_pvp_auto_revive = check("🔄 PvP ölümünde otomatik diril (pvp.cape.revive)", false, f.page);
    ai_group(f, "PvP Mode Yapay Zeka", {chk_pvp_auto_fight, chk_pvp_auto_revive});
    f.lay->addStretch(1);
    return f.page;
}

QWidget* EventsTab::_create_history_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(6);
    auto* top = new QHBoxLayout();
    top->addWidget(
        new QLabel(QStringLiteral("Sunucudan gelen tüm etkinlik duyuruları, eşleşme sonuçları ve Unique kayıtları:"), page));
    top->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("Temizle"), page);
    clear->setObjectName(QStringLiteral("btn_clear_history"));
    top->addWidget(clear);
    lay->addLayout(top);
    txt_event_log = new QPlainTextEdit(page);
    txt_event_log->setReadOnly(true);
    txt_event_log->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: #0F172A; color: #CBD5E1; font-family: Consolas; font-size: 11px; }"));
    // Holds a limited number of lines, HISTORY_LINES. From here on history_view is set, and
    // _append_history writes to it directly.
    history_view = new KeptLinesView(txt_event_log, HISTORY_LINES);
    connect(clear, &QPushButton::clicked, history_view, &KeptLinesView::clear);
    // Moves the lines collected before the page existed into the view in the order they came, then
    // empties the early store so they are not held twice.
    for (const LogLine& line : early_history_.lines()) history_view->append(line);
    early_history_.clear();
    lay->addWidget(txt_event_log, 1);
    return page;
}

// ---- History, alerts ---------------------------------------------------------------------

void EventsTab::_append_history(const SourceText& msg) {
    // The time stamp follows the session's wall clock in local time. Seconds become milliseconds
    // first: 1.5 seconds since the epoch gives 1500.
    const QString t = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(wall() * 1000.0)).toString(QStringLiteral("HH:mm:ss"));
    LogLine line{QLatin1Char('[') + t + QStringLiteral("] "), safe_log_text(msg)};
    // Before the history page is built the line is kept in early_history_, so events that happen
    // while the panel is closed still show up later.
    if (history_view)
        history_view->append(line);
    else
        early_history_.keep(std::move(line));
}

// The caller passes the state of the switch that governs the sound. The counter goes up for each
// sound asked for, also when a hook takes the place of the system beep.
void EventsTab::_beep_if(bool enabled) {
    if (!enabled) return;
    ++beeps;
    if (hooks_.beep) {
        hooks_.beep();
        return;
    }
    QApplication::beep();
}

// ---- Sub-pages and refreshes -------------------------------------------------------------

void EventsTab::_on_subtab_changed(int idx) {
    // Switching to the event list or to the uniques asks the server for current data; the other
    // sub-pages have nothing to request. Nothing is sent while no session runs, as both actions
    // check that themselves.
    if (idx == 0)
        _action_refresh_events();
    else if (idx == 9)
        _action_refresh_uniques();
}

void EventsTab::on_enter_tab() {
    // Entering the page refreshes the sub-page shown as switching to it
    // would, at most once per ENTER_REFRESH_GAP_S.
    const double t = now();
    // entered_once_ lets the first entry through whatever the clock reads; without it, a clock
    // still below the gap would look like a refresh that had just happened.
    if (entered_once_ && t - last_enter_refresh_ < ENTER_REFRESH_GAP_S) return;
    const int idx = tabs->currentIndex();
    // This return and the next come before the time stamp is set, so entering on another sub-page,
    // or without a session, does not use up the gap and the next useful entry refreshes at once.
    if (idx != 0 && idx != 9) return;
    if (!running()) return;
    entered_once_ = true;
    last_enter_refresh_ = t;
    _on_subtab_changed(idx);
}

// Entering the world asks for the event list, and the answer also gives automatic registration its
// first look at the open events.
void EventsTab::on_world_entered() { _action_refresh_events(); }

// Drops what belongs to the character: the attempt counts, the room answer still waiting and the
// cape state. The schedule, the uniques, the damage board and the settings are left as they are.
void EventsTab::start_for_another_character() {
    auto_reg_ = {};
    pending_room_.clear();
    // The timer may have been started by a solo transfer of the previous character. Stopping it,
    // along with the cleared room, keeps that answer from going out for the new one.
    if (room_timer_) room_timer_->stop();
    pvp_state_.reset();
    if (lbl_pvp_state) set_source_text(lbl_pvp_state, SourceText(QStringLiteral("Durum: Kapalı")));
}

void EventsTab::_action_refresh_events() {
    if (!running()) return;
    // The pattern of the requests here: a hook, when set, takes the place of the client's call and
    // does not run in addition to it.
    if (hooks_.request_event_list)
        hooks_.request_event_list();
    else if (ws)
        ws->request_event_list();
    // Stays until the next status text; the arriving event.list replaces it with the time of the
    // update.
    put_live_state(QStringLiteral("Durum: <span style='color:#38BDF8;'>Sunucudan etkinlik listesi istendi...</span>"));
}

void EventsTab::_action_refresh_uniques() {
    if (!running()) return;
    if (hooks_.request_unique_status)
        hooks_.request_unique_status();
    else if (ws)
        ws->request_unique_status();
}

void EventsTab::_action_leave_event() {
    // The line says the request went out: only when it did.
    if (!gate()) return;
    if (hooks_.leave_event)
        hooks_.leave_event();
    else if (ws)
        ws->leave_event();
    _append_history(QStringLiteral("Etkinlikten ayrılma isteği gönderildi (event.leave)."));
}

// Serves the table's row buttons and the guild boss button. What a click does depends on the id:
// two ids open a tab, the hideout ids enter, the guild boss is joined, and the others are
// registered for or cancelled. The special ids must be tested before the registration at the end,
// which would take whatever reaches it.
void EventsTab::_action_event_button(const QString& ev_id) {
    // This id and the next just switch tabs, so they come before the running check and work
    // without a session.
    if (ev_id == u"unique_status") {
        tabs->setCurrentIndex(9);
        return;
    }
    if (ev_id == u"pvp_mode") {
        tabs->setCurrentIndex(10);
        return;
    }
    if (!running()) return;
    // Both ids lead to the same hideout. _action_enter_hideout does its own gate check, which is
    // why these cases come before the one below.
    if (ev_id == u"job_unique" || ev_id == u"zealot_hideout") {
        _action_enter_hideout(QStringLiteral("zealot_hideout"));
        return;
    }
    if (ev_id == u"kalia_hideout") {
        _action_enter_hideout(QStringLiteral("kalia_hideout"));
        return;
    }
    if (!gate()) return;
    if (ev_id == u"guild_boss") {
        if (hooks_.join_guild_boss)
            hooks_.join_guild_boss();
        else if (ws)
            ws->join_guild_boss();
        _append_history(QStringLiteral("Guild Boss odasına katılım isteği gönderildi."));
        return;
    }
    const events::EventEntry* e = sched_.event(ev_id);
    // The button toggles on what the server last reported: registered means cancel. The entry is
    // not changed here; the row changes when a queue update or a new list arrives, so a second
    // click before that sends the same request again.
    const bool cancel = e && e->registeredMe;
    // The id sent can differ from the one in the schedule. The lookup above uses the schedule's
    // id, the request uses this one.
    const QString wire = events::wire_id(ev_id);
    if (hooks_.register_event)
        hooks_.register_event(wire, cancel);
    else if (ws)
        ws->register_event(wire, cancel);
    const QString name = e && !e->name.isEmpty() ? e->name : ev_id;
    _append_history(SourceText(cancel ? QStringLiteral("'{1}' ({2}) için iptal isteği gönderildi.")
                                      : QStringLiteral("'{1}' ({2}) için kayıt isteği gönderildi."),
                               {plain(text::plain_line(name)), plain(wire)}));
}

// Shared by the hideout page's buttons and the row button. The history line is written after the
// request, and nothing is written when the gate is closed.
void EventsTab::_action_enter_hideout(const QString& hideout_id) {
    if (!running() || !gate()) return;
    if (hooks_.enter_event)
        hooks_.enter_event(hideout_id);
    else if (ws)
        ws->enter_event(hideout_id);
    _append_history(SourceText(QStringLiteral("Hideout giriş isteği gönderildi: {1} (event.enter)."), {plain(hideout_id)}));
}

void EventsTab::_action_pvp_on() {
    // Taken from the stored choice, so the colour is known even when the cape page has not been
    // built.
    const QString colour = picked(&EventsTab::cmb_pvp_colour);
    if (!running() || !gate()) return;
    if (hooks_.set_pvp_cape)
        hooks_.set_pvp_cape(true, colour);
    else if (ws)
        ws->set_pvp_cape(true, colour);
    _append_history(SourceText(QStringLiteral("PvP Mode açılıyor (Renk: {1})."), {plain(colour)}));
}

// Switching the cape off needs no colour. The label does not change here; it follows the server's
// cape report.
void EventsTab::_action_pvp_off() {
    if (!running() || !gate()) return;
    if (hooks_.set_pvp_cape)
        hooks_.set_pvp_cape(false, QString());
    else if (ws)
        ws->set_pvp_cape(false);
    _append_history(QStringLiteral("PvP Mode kapatılıyor."));
}

// Asks just for a running session, unlike the other two cape actions, and leaves no line in the
// history.
void EventsTab::_action_pvp_cancel() {
    if (!running()) return;
    if (hooks_.cancel_pvp_cape_bar)
        hooks_.cancel_pvp_cape_bar();
    else if (ws)
        ws->cancel_pvp_cape_bar();
}

// ---- Overview table ------------------------------------------------------------------------

void EventsTab::_render_events_table() {
    if (!table_events) return;  // drawn when built
    show_rows_cut(lbl_events_cut, events_cut_);
    const double t = wall();
    const QStringList& order = sched_.event_order();
    // Row n shows order[n]. The schedule adds ids at the end and does not remove them, so a known
    // event keeps its row when the table is drawn again.
    table_events->setRowCount(static_cast<int>(order.size()));
    for (int row = 0; row < order.size(); ++row) {
        const QString& id = order[row];
        const events::EventEntry* ev = sched_.event(id);
        // Stands in when the order names an id without an entry: the row is then drawn with the id
        // as its name, in the "waiting" state.
        const events::EventEntry empty;
        const events::EventEntry& e = ev ? *ev : empty;
        // An empty state counts as "waiting", and the word is lower-cased because the label,
        // countdown and button look are chosen by it. _update_event_countdown_cells repeats this
        // rule and has to stay the same, or the countdown would change its meaning between two
        // redraws.
        const QString word = e.state.isEmpty() ? QStringLiteral("waiting") : e.state.toLower();
        const events::StateLook look = events::state_look(word);
        QTableWidgetItem* name_cell = text_cell(QString());
        const QString name = e.name.isEmpty() ? id : e.name;
        set_source_text(name_cell, events::event_name_text(id, name));
        name_cell->setData(WHOLE_TEXT_ROLE, whole_for_tip(name));
        table_events->setItem(row, 0, name_cell);
        table_events->setItem(row, 1, source_cell(SourceText(QString::fromUtf8(look.label)), look.colour));
        table_events->setItem(row, 2, source_cell(events::event_countdown_text(e.nextAt, word, t), nullptr));
        table_events->setItem(row, 3, text_cell(QString::number(e.registered), true));
        // An empty look leaves the button in its ordinary style; the two names must match those
        // registered with add_look when the table was built.
        QString button_look;
        switch (events::event_button_look(word, e.registeredMe)) {
            case events::ButtonLook::mine: button_look = QStringLiteral("mine"); break;
            case events::ButtonLook::open: button_look = QStringLiteral("open"); break;
            case events::ButtonLook::plain: break;
        }
        // set_row_action returns the cell, and the event's id is stored in it right away. The
        // click handler reads it back from there; without it a click would pass an empty id.
        set_row_action(table_events, row, 4, SourceText(QString::fromUtf8(events::event_button_text(id, e.registeredMe))),
                       true, button_look)
            ->setData(Qt::UserRole, id);
    }
}

// Rewrites the text of the countdown column in the existing cells, where a full redraw would
// replace every cell at each tick. It stops at the shorter of the order and the drawn rows, since
// the order may have grown since the last drawing.
void EventsTab::_update_event_countdown_cells() {
    if (!table_events) return;
    const double t = wall();
    const QStringList& order = sched_.event_order();
    for (int row = 0; row < order.size() && row < table_events->rowCount(); ++row) {
        const events::EventEntry* e = sched_.event(order[row]);
        QTableWidgetItem* it = table_events->item(row, 2);
        if (!it) continue;
        const QString word = (!e || e->state.isEmpty()) ? QStringLiteral("waiting") : e->state.toLower();
        set_source_text(it, events::event_countdown_text(e ? e->nextAt : 0.0, word, t));
    }
}

void EventsTab::_on_countdown_tick() {
    // A bot that was just started gets a fresh list to register from.
    const bool bot = hooks_.is_bot_running && hooks_.is_bot_running();
    // Acts on the change from stopped to running: with false before and true now it asks once, and
    // the following ticks see true and true and do nothing. A bot start without an
    // automatic-registration switch on asks for nothing.
    if (bot && !bot_seen_running_ && any_auto_box()) _action_refresh_events();
    bot_seen_running_ = bot;
    // The bot check has to come before this return, because automatic registration must work while
    // the panel is hidden. The countdown cells can wait until they are seen.
    if (!isVisible()) return;
    if (tabs->currentIndex() == 0)
        _update_event_countdown_cells();
    else if (tabs->currentIndex() == 9)
        _update_unique_countdown_cells();
}

// ---- Server reports -------------------------------------------------------------------------

namespace {

QString now_text(double wall) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(wall * 1000.0)).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

// Takes one event report and handles it according to its type. A value that is not an object and a
// type without a branch are ignored. A report that changes what is shown updates the stored state
// first, so it counts even when its page is not built.
void EventsTab::on_event_packet(const QString& pkt_type, const bj::value& value) {
    const bj::object* data = value.if_object();
    if (!data) return;
    const double t = wall();
    const QString& type = pkt_type;
    if (type == u"event.list") {
        const RecordRows read = read_record_rows(*data, {"events", "list"});
        if (const SourceText line = rows_reader_line(QStringLiteral("event.list"), read); !line.is_empty())
            _append_history(line);
        // Throws away refusals counted earlier, so that the count read after the loop belongs to
        // this list alone.
        sched_.take_refused();
        // An element is written into the schedule before registration is considered, because
        // _maybe_auto_register reads the entry and not the report. An element that was skipped
        // gives an empty id and is passed over.
        for (const bj::value& el : read.kept) {
            const QString id = events::apply_list_element(sched_, el, t);
            if (!id.isEmpty()) _maybe_auto_register(id);
        }
        // Adds up the elements the reader left out and the new ids the full schedule refused: 3
        // cut and 2 refused give 5, the figure shown under the table.
        events_cut_ = read.cut + sched_.take_refused();
        put_live_state(SourceText(QStringLiteral("Durum: <span style='color:{1}; font-weight:bold;'>{2}</span>"),
                                  {plain(QStringLiteral("#10B981")),
                                   SourceText(QStringLiteral("Güncel ({1})"), {plain(now_text(t))})}));
        _render_events_table();
        return;
    }
    if (type == u"event.queue") {
        const events::QueueUpdate q = events::read_queue_update(*data);
        // An update for an id without an entry changes no table, yet its history line is still
        // written below.
        if (events::apply_queue_update(sched_, q, *data)) _render_events_table();
        // The server's state word as given; ours when it sent none.
        const SourceText state = !q.state.isEmpty() ? as_given(text::plain_line(q.state))
                                 : q.queued         ? SourceText(QStringLiteral("kayıtlı"))
                                                    : SourceText(QStringLiteral("iptal"));
        _append_history(SourceText(QStringLiteral("Kuyruk güncellemesi [{1}]: durum={2}"),
                                   {plain(q.id.isEmpty() ? QStringLiteral("event") : text::plain_line(q.id)), state}));
        return;
    }
    if (type == u"event.transfer" || type == u"event.match") {
        // The event may be named under one of three keys, and the first non-empty one is used.
        // With none of them the status shows the general word for an event, and name stays empty
        // so that the solo test below fails.
        const bj::value* v = json::first_non_empty(*data, {"event", "id", "eventId"});
        const QString name = v ? qtext_of(v) : QString();
        const SourceText shown_name = v ? as_given(text::plain_line(name)) : SourceText(QStringLiteral("etkinlik"));
        put_live_state(SourceText(QStringLiteral("Durum: <span style='color:{1}; font-weight:bold;'>{2}</span>"),
                                  {plain(QStringLiteral("#FBBF24")),
                                   SourceText(QStringLiteral("⚔️ Etkinlikte ({1})"),
                                              {shown_name})}));
        _append_history(SourceText(QStringLiteral("ETKİNLİK EŞLEŞTİ / AKTARIM: {1}"), {shown_name}));
        _beep_if(is_on(&EventsTab::chk_event_sound));
        // A transfer into a solo event is followed by the choice of a room. It is settled now from
        // the user's setting or the statistics and sent after ROOM_DELAY_MS.
        if (name.toLower().contains(u"solo")) {
            // One answer per question: a second transfer within the delay
            // replaces the pending choice.
            pending_room_ = _resolve_solo_room();
            // One timer is made on first use and then reused. Creating a new one for each transfer
            // would let two answers go out.
            if (!room_timer_) {
                room_timer_ = new QTimer(this);
                room_timer_->setSingleShot(true);
                connect(room_timer_, &QTimer::timeout, this, [this] {
                    // Takes the room and empties the pending one in a single step, so it is sent
                    // once; an empty room means the choice was dropped in the meantime.
                    const QString room = std::exchange(pending_room_, QString());
                    if (!room.isEmpty()) send_room(room);
                });
            }
            // Starting a timer that is already running restarts it, so the delay counts from the
            // latest transfer.
            room_timer_->start(ROOM_DELAY_MS);
        }
        return;
    }
    if (type == u"solo.state") {
        // Here the server asks for the room itself, under either of two flags, so the answer goes
        // out at once instead of after the delay.
        if (json::truthy(json::get(*data, "chooseRoom")) || json::truthy(json::get(*data, "awaitingRoom"))) {
            const QString room = _resolve_solo_room();
            if (gate()) {
                send_room(room);
                _append_history(SourceText(QStringLiteral("Solo Unique oda seçildi: {1}"), {plain(room.toUpper())}));
            }
        }
        return;
    }
    if (type == u"pvp.cape.state") {
        const bool on = json::truthy(json::get(*data, "on"));
        const bj::value* c = json::first_non_empty(*data, {"colour", "color"});
        const QString colour = c ? qtext_of(c) : QString();
        // Kept in pvp_state_ because the cape page may not exist yet. Both forms are built from a
        // frame and a separate word, so the word can be translated without the markup around it.
        pvp_state_ = on ? SourceText(QStringLiteral("Durum: <span style='color:{1}; font-weight:bold;'>{2}</span>"),
                                     {plain(QStringLiteral("#10B981")),
                                      SourceText(QStringLiteral("AÇIK ({1})"), {plain(colour.toUpper())})})
                        : SourceText(QStringLiteral("Durum: <span style='color:{1};'>{2}</span>"),
                                     {plain(QStringLiteral("#94A3B8")), SourceText(QStringLiteral("Kapalı"))});
        if (lbl_pvp_state) set_source_text(lbl_pvp_state, *pvp_state_);
        return;
    }
    static const char16_t* const results[] = {u"event.end", u"arena.result", u"solo.result", u"guildboss.result",
                                              u"tdefend.result"};
    bool result = false;
    // The types in the list above mean that an event is over. They share the history line with
    // announcements and winners, and just they set the status to completed.
    for (const char16_t* r : results) result = result || type == QStringView(r);
    if (type == u"event.announce" || type == u"event.winners" || result) {
        _append_history(SourceText(QStringLiteral("[{1}] {2}"),
                                   {plain(type), plain(text::plain_line(events::message_of(*data, {"message", "text", "msg"})))}));
        if (result)
            put_live_state(QStringLiteral("Durum: <span style='color:#10B981;'>Etkinlik tamamlandı</span>"));
        // An announcement may mean that an event has opened, so it sounds the alert and asks for a
        // new list; registration then follows from that list.
        if (type == u"event.announce") {
            _beep_if(is_on(&EventsTab::chk_event_sound));
            _action_refresh_events();
        }
        return;
    }
    if (type == u"event.error") {
        // An error's text is looked for under "message", then "key", then "code". When none is
        // set, message_of falls back to the report's JSON text, so the line still says something.
        _append_history(SourceText(QStringLiteral("[Hata] {1}"),
                                   {plain(text::plain_line(events::message_of(*data, {"message", "key", "code"})))}));
        return;
    }
}

void EventsTab::send_room(const QString& room) {
    if (hooks_.choose_solo_room)
        hooks_.choose_solo_room(room);
    else if (ws)
        ws->choose_solo_unique_room(room);
}

// A fixed choice of "str" or "int" is used as it is. With "auto", 120 STR and 300 INT give "int".
// The pair stays empty when there is neither hook nor client, and that resolves to "str".
QString EventsTab::_resolve_solo_room() const {
    std::optional<std::pair<int, int>> si;
    if (hooks_.str_int)
        si = hooks_.str_int();
    else if (ws)
        si = std::pair<int, int>(static_cast<int>(ws->stats.str_stat), static_cast<int>(ws->stats.int_stat));
    return events::resolve_solo_room(picked(&EventsTab::cmb_solo_room), si);
}

// Maps the event's id to the switch that covers it and reads that switch. A new AutoBox value
// needs a case here and its switch in any_auto_box; otherwise box stays null, and is_on would
// match the first key without a check box instead of answering false.
bool EventsTab::_should_auto_register(const QString& ev_id) const {
    QCheckBox* EventsTab::*box = nullptr;
    switch (events::auto_box_for(ev_id)) {
        case events::AutoBox::none: return false;
        case events::AutoBox::ctf_arena: box = &EventsTab::chk_auto_ctf_arena; break;
        case events::AutoBox::ctf: box = &EventsTab::chk_auto_ctf; break;
        case events::AutoBox::arena_1v1: box = &EventsTab::chk_auto_arena_1v1; break;
        case events::AutoBox::arena_random: box = &EventsTab::chk_auto_arena_random; break;
        case events::AutoBox::arena: box = &EventsTab::chk_auto_arena; break;
        case events::AutoBox::tdefend: box = &EventsTab::chk_auto_tdefend; break;
        case events::AutoBox::guild_survival: box = &EventsTab::chk_auto_guild_survival; break;
        case events::AutoBox::survival: box = &EventsTab::chk_auto_survival; break;
        case events::AutoBox::styria: box = &EventsTab::chk_auto_styria; break;
        case events::AutoBox::solo: box = &EventsTab::chk_auto_solo_unique; break;
        case events::AutoBox::guild_boss: box = &EventsTab::chk_auto_guild_boss; break;
        case events::AutoBox::zealot: box = &EventsTab::chk_auto_zealot; break;
        case events::AutoBox::kalia: box = &EventsTab::chk_auto_kalia; break;
    }
    return is_on(box);
}

// Lists the thirteen switches that _should_auto_register can choose. It decides whether the bot's
// start is worth asking for a list.
bool EventsTab::any_auto_box() const {
    using T = EventsTab;
    for (QCheckBox* T::*c : {&T::chk_auto_ctf, &T::chk_auto_ctf_arena, &T::chk_auto_arena, &T::chk_auto_arena_random,
                             &T::chk_auto_arena_1v1, &T::chk_auto_tdefend, &T::chk_auto_survival,
                             &T::chk_auto_guild_survival, &T::chk_auto_styria, &T::chk_auto_solo_unique,
                             &T::chk_auto_guild_boss, &T::chk_auto_zealot, &T::chk_auto_kalia})
        if (is_on(c)) return true;
    return false;
}

// Called for each event of an arriving list, so attempts come at the pace of the lists and are
// thinned further by auto_reg_. The checks go from the event's state to the bot, the session, the
// switch and the registration, and the attempt is counted last.
void EventsTab::_maybe_auto_register(const QString& id) {
    const events::EventEntry* e = sched_.event(id);
    if (!e) return;
    // Runs before the checks on bot and switch, so the count starts over for a closed event even
    // while the bot is stopped.
    if (!events::is_registrable_state(e->state)) {
        auto_reg_.reset(id);  // closed again: the next opening gets its attempts
        return;
    }
    // Only while the bot runs: nothing else would play the character in
    // the event.
    if (!hooks_.is_bot_running || !hooks_.is_bot_running()) return;
    if (!running()) return;
    if (!_should_auto_register(id)) return;
    if (e->registeredMe) return;
    const double t = now();
    const QString name = e->name.isEmpty() ? id : e->name;
    // Attempts are at least 45 seconds apart, and after three without a registration the verdict
    // is give_up_now once, which writes the line below; later lists get given_up and stay silent
    // until the event leaves its open states.
    switch (auto_reg_.check(id, t)) {
        case events::AutoRegister::Verdict::wait:
        case events::AutoRegister::Verdict::given_up: return;
        case events::AutoRegister::Verdict::give_up_now:
            _append_history(SourceText(
                QStringLiteral("OTOMATİK KAYIT: '{1}' 3 denemede kabul edilmedi; etkinlik yeniden açılınca denenecek."),
                {plain(text::plain_line(name))}));
            return;
        case events::AutoRegister::Verdict::attempt: break;
    }
    if (!gate()) return;  // nothing went out: no stamp, no line
    // Stamped after the gate check, so a moment when nothing can be sent does not cost one of the
    // three attempts.
    auto_reg_.stamp(id, t);
    // The guild boss and the hideouts are entered with requests of their own; the other events are
    // registered for by wire id. Registering passes false for cancel, so this path cannot withdraw
    // a registration.
    if (id == u"guild_boss") {
        if (hooks_.join_guild_boss)
            hooks_.join_guild_boss();
        else if (ws)
            ws->join_guild_boss();
    } else if (id == u"job_unique" || id == u"zealot_hideout" || id == u"kalia_hideout") {
        const QString h = id.contains(u"kalia") ? QStringLiteral("kalia_hideout") : QStringLiteral("zealot_hideout");
        if (hooks_.enter_event)
            hooks_.enter_event(h);
        else if (ws)
            ws->enter_event(h);
    } else {
        const QString wire = events::wire_id(id);
        if (hooks_.register_event)
            hooks_.register_event(wire, false);
        else if (ws)
            ws->register_event(wire, false);
    }
    _append_history(SourceText(QStringLiteral("OTOMATİK KAYIT: '{1}' etkinliğine başvuruldu!"), {plain(text::plain_line(name))}));
    _beep_if(is_on(&EventsTab::chk_event_sound));
}

void EventsTab::update_unique_timers(const bj::object& report) {
    // The report is merged into the schedule, and the ids returned are those newly alive and not
    // announced before. They are marked as announced in the same step, so a repeated report of a
    // living unique raises no second alarm.
    const QStringList spawned = events::apply_unique_report(sched_, report, wall(), &uniques_cut_);
    for (const QString& id : spawned) {
        // The ids come from entries just written to the schedule, so the lookup finds them and the
        // pointer is used without a test.
        const events::UniqueEntry* u = sched_.unique(id);
        if (is_on(&EventsTab::chk_u_log))
            _append_history(SourceText(QStringLiteral("👑 UNIQUE DOĞDU: {1} ({2})!"),
                                       {plain(text::plain_line(u->name)), plain(text::plain_line(u->zone))}));
        // The history line and the sound have separate switches. Three uniques appearing in one
        // report give three lines and three sounds when both are on.
        _beep_if(is_on(&EventsTab::chk_u_sound));
    }
    _render_uniques_table();
}

void EventsTab::_render_uniques_table() {
    if (!table_uniques) return;  // drawn when built
    show_rows_cut(lbl_uniques_cut, uniques_cut_);
    const double t = wall();
    const QStringList& order = sched_.unique_order();
    table_uniques->setRowCount(static_cast<int>(order.size()));
    for (int row = 0; row < order.size(); ++row) {
        const QString& id = order[row];
        const events::UniqueEntry* up = sched_.unique(id);
        const events::UniqueEntry empty;
        const events::UniqueEntry& u = up ? *up : empty;
        const events::UniqueLook look = events::unique_look(u, t);
        table_uniques->setItem(row, 0, text_cell(u.name));
        table_uniques->setItem(row, 1, text_cell(u.level, true));
        table_uniques->setItem(row, 2, text_cell(u.zone));
        table_uniques->setItem(row, 3, source_cell(look.countdown, nullptr));
        table_uniques->setItem(row, 4, source_cell(look.status, look.colour));
        // The green look marks a living unique, but the button works in both states. The id stored
        // in the cell is what the click handler looks up.
        set_row_action(table_uniques, row, 5, SourceText("🚀 Git"), true, u.alive ? QStringLiteral("alive") : QString())
            ->setData(Qt::UserRole, id);
    }
}

void EventsTab::_update_unique_countdown_cells() {
    if (!table_uniques) return;
    const double t = wall();
    const QStringList& order = sched_.unique_order();
    for (int row = 0; row < order.size() && row < table_uniques->rowCount(); ++row) {
        const events::UniqueEntry* u = sched_.unique(order[row]);
        if (!u) continue;
        const events::UniqueLook look = events::unique_look(*u, t);
        // Countdown, status and colour come from one look at the same moment, so they are renewed
        // together; updating the countdown alone could leave a status beside it that no longer
        // fits.
        if (QTableWidgetItem* it = table_uniques->item(row, 3)) set_source_text(it, look.countdown);
        if (QTableWidgetItem* it = table_uniques->item(row, 4)) {
            set_source_text(it, look.status);
            it->setForeground(QBrush(QColor(QLatin1String(look.colour))));
        }
    }
}

void EventsTab::_action_go_unique(const QString& send_id, const SourceText& name) {
    if (!running() || !gate()) return;
    if (hooks_.go_unique)
        hooks_.go_unique(send_id);
    else if (ws)
        ws->go_unique_activity(send_id);
    // The history names the unique by the given name, else by the id sent, else by a general word.
    // An empty id is still passed on to the request.
    const SourceText shown = !name.is_empty()     ? name
                             : !send_id.isEmpty() ? as_given(text::plain_line(send_id))
                                                  : SourceText(QStringLiteral("Genel"));
    _append_history(SourceText(QStringLiteral("Unique etkinliğine gidiliyor: {1} (unique.goActivity)."), {shown}));
}

void EventsTab::_action_go_selected_unique() {
    // Gives -1 when no row is selected or the page has not been built, which leads to the general
    // request at the end. A valid row number is used as an index into the order, which holds
    // because the table is filled in that order; sorting the table would break it.
    const int row = table_uniques ? table_uniques->currentRow() : -1;
    const QStringList& order = sched_.unique_order();
    if (row >= 0 && row < order.size()) {
        const QString& id = order[row];
        const events::UniqueEntry* u = sched_.unique(id);
        const QString send = u && !u->monsterId.isEmpty() ? u->monsterId : (u && !u->id.isEmpty() ? u->id : id);
        const QString name = u && !u->name.isEmpty() ? u->name : id;
        _action_go_unique(send, as_given(text::plain_line(name)));
        return;
    }
    _action_go_unique(QString(), SourceText(QStringLiteral("Unique Etkinliği")));
}
// Expects the status label to exist; draw_damage calls it after its own test for the table.
void EventsTab::set_damage_waiting() {
    set_outside_line(lbl_unique_dmg_status, SourceText(QStringLiteral("⏳ Aktif Unique savaşı bekleniyor (unique.damage)...")));
    lbl_unique_dmg_status->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
}

// Each report replaces the whole board, so nothing of the previous one is added up. The player's
// own name is passed trimmed and lower-cased, the form damage_board expects for finding the own
// row.
void EventsTab::update_unique_damage(const bj::object& data) {
    if (json::truthy(json::get(data, "reset"))) {
        board_.reset();
        draw_damage();
        return;
    }
    QString own;
    if (hooks_.own_name)
        own = hooks_.own_name();
    else if (ws)
        own = ws->stats.name;
    board_ = events::damage_board(data, own.trimmed().toLower());
    draw_damage();
    const events::DamageBoard& b = *board_;
    // Live reports just redraw the table; the history gets a line for a final board whose first
    // element gave a leader.
    if (b.final && b.leader)
        _append_history(SourceText(QStringLiteral("🔥 Unique Hasar Final ({1}): #1 {2} ({3})"),
                                   {plain(text::plain_line(b.unique_name.isEmpty() ? QStringLiteral("Unique") : b.unique_name)),
                                    plain(text::plain_line(b.leader->first)), plain(events::fmt_damage(b.leader->second))}));
}

void EventsTab::draw_damage() {
    if (!table_unique_damage) return;  // drawn when built
    // Removes the old rows first, so a board that was reset leaves an empty table beside the
    // waiting text.
    table_unique_damage->setRowCount(0);
    if (!board_) {
        set_damage_waiting();
        return;
    }
    const events::DamageBoard& b = *board_;
    table_unique_damage->setRowCount(static_cast<int>(b.rows.size()));
    for (int i = 0; i < b.rows.size(); ++i) {
        const events::DamageRow& r = b.rows[i];
        // The own row's colour wins over that of first place: a player leading the board is drawn
        // in the own-row yellow. Both kinds of row are also set in bold below.
        const QColor colour(QLatin1String(r.own ? "#FACC15" : r.first ? "#FDBA74" : "#E2E8F0"));
        const Qt::Alignment align[4] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                        Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter};
        for (int c = 0; c < 4; ++c) {
            // The name and the share are kept (the own row's mark and the
            // percent read in the user's language); place and damage are figures.
            QTableWidgetItem* it = c == 0 ? text_cell(r.place) : c == 2 ? text_cell(r.damage) : new QTableWidgetItem;
            if (c == 1) set_source_text(it, r.player);
            if (c == 3) set_source_text(it, r.share);
            it->setTextAlignment(align[c]);
            it->setForeground(QBrush(colour));
            // The font is copied from the cell, changed and set back, because the item gives out
            // its font by value.
            if (r.own || r.first) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            }
            table_unique_damage->setItem(i, c, it);
        }
    }
    // The status line holds a server name (plain text): cut to a name's bound, whole in the tip.
    const QString listed = QString::number(b.listed);
    const QString total = events::fmt_damage(b.total);
    if (b.final) {
        set_outside_line(lbl_unique_dmg_status,
                         SourceText(QStringLiteral("🏁 FİNAL HASAR — {1} ({2} oyuncu · Toplam: {3})"),
                                    {plain(b.unique_name), plain(listed), plain(total)}));
        lbl_unique_dmg_status->setStyleSheet(QStringLiteral("color: #4ADE80; font-size: 11px; font-weight: bold;"));
    } else {
        set_outside_line(lbl_unique_dmg_status,
                         SourceText(QStringLiteral("🔥 CANLI HASAR — {1} ({2} oyuncu · Toplam: {3})"),
                                    {plain(b.unique_name.isEmpty() ? QStringLiteral("Unique Boss") : b.unique_name),
                                     plain(listed), plain(total)}));
        lbl_unique_dmg_status->setStyleSheet(QStringLiteral("color: #FDBA74; font-size: 11px; font-weight: bold;"));
    }
}

// ---- Engine inputs and settings ------------------------------------------------------------

EventAIConfig EventsTab::get_event_ai_config() const {
    // Collects the engine's inputs from the stored values, so it is complete before a page is
    // opened. Keys without a field, such as the automatic registrations and the sounds, stay in
    // the panel; the role, the room and the radius are not switches and are set one by one.
    EventAIConfig c;
    for (std::size_t i = 0; i < std::size(KEYS); ++i)
        if (KEYS[i].field) c.*KEYS[i].field = on_[i];
    c.tdefend_role = picked(&EventsTab::cmb_tdefend_role);
    c.solo_room = picked(&EventsTab::cmb_solo_room);
    c.surv_radius = surv_radius_;
    return c;
}

// Takes over what the record holds in a usable form and leaves the other values as they were.
// Check boxes and the radius are read first, the combos in a second pass; show_key updates widgets
// that exist.
void EventsTab::read_settings(settings::SectionReader& r) {
    for (std::size_t i = 0; i < std::size(KEYS); ++i) {
        const Key& k = KEYS[i];
        if (k.box) {
            bool on = false;
            if (r.read_as(k.key, on, settings::stored_switch)) {
                on_[i] = on;
                show_key(i);
            }
        } else if (k.spin) {
            int v = surv_radius_;
            // A number is cut toward zero; a text must spell a whole number.
            auto convert = [](const bj::value& x) -> std::optional<int> {
                // Limited before the cast, since a 64-bit number may not fit an int. A stored
                // 5000000000 becomes 1000000 here and 150 in the clamp further down.
                if (x.is_int64()) return static_cast<int>(std::clamp<std::int64_t>(x.as_int64(), -1000000, 1000000));
                if (x.is_uint64()) return static_cast<int>(std::min<std::uint64_t>(x.as_uint64(), 1000000));
                if (x.is_double()) {
                    const double d = x.as_double();
                    // Infinity and NaN cannot be turned into an int, so they count as unreadable
                    // and the radius keeps its value. A finite 45.9 becomes 45.
                    if (!std::isfinite(d)) return std::nullopt;
                    return static_cast<int>(std::clamp(std::trunc(d), -1e6, 1e6));
                }
                if (x.is_string()) {
                    // Spaces around the number are allowed, so " 60 " gives 60, while "60.5" fails
                    // and leaves the radius as it was.
                    bool ok = false;
                    const int n = QString::fromUtf8(x.as_string().data(), static_cast<int>(x.as_string().size()))
                                      .trimmed()
                                      .toInt(&ok, 10);
                    if (ok) return n;
                }
                return std::nullopt;
            };
            // When the conversion gives no number, nothing is assigned. Otherwise the value is
            // brought into the range: 500 becomes 150 and 5 becomes 10.
            if (r.read_as(k.key, v, convert)) {
                // Clamped as the spin box does.
                surv_radius_ = std::clamp(v, SURV_RADIUS_MIN, SURV_RADIUS_MAX);
                show_key(i);
            }
        }
    }
    // Combo boxes: the first item whose data equals the stored text; no
    // match leaves the selection.
    for (std::size_t i = 0; i < std::size(KEYS); ++i) {
        const Key& k = KEYS[i];
        if (!k.combo) continue;
        const bj::value* v = r.record().if_contains(k.key);
        if (!v) continue;
        // A stored value that is not a text is compared by its JSON form, so a true becomes "true"
        // and is then refused by is_choice unless an item has that word.
        const QString want = v->is_string()
                                 ? QString::fromUtf8(v->as_string().data(), static_cast<int>(v->as_string().size()))
                                 : QString::fromStdString(bj::serialize(*v));
        if (!is_choice(k, want)) continue;
        picked_[i] = want;
        show_key(i);
    }
}

// Writes a value for each row of KEYS in table order, from the stored state, so pages that were
// not opened do not lose their settings. Combos are saved by their data word, which does not
// depend on the language.
void EventsTab::write_settings(settings::SectionWriter& w) const {
    for (std::size_t i = 0; i < std::size(KEYS); ++i) {
        const Key& k = KEYS[i];
        if (k.box)
            w.put(k.key, on_[i]);
        else if (k.combo)
            w.put(k.key, picked_[i]);
        else if (k.spin)
            w.put(k.key, surv_radius_);
    }
}

// Restores the same values the constructor starts with; the two must be kept in step. Widgets
// already built are updated through show_key, the others when their page is bound.
void EventsTab::apply_defaults() {
    for (std::size_t i = 0; i < std::size(KEYS); ++i) {
        const Key& k = KEYS[i];
        on_[i] = k.dflt;
        if (!k.choices.empty()) picked_[i] = QString::fromLatin1(k.choices.front().data);
        if (k.spin) surv_radius_ = SURV_RADIUS_DEFAULT;
        show_key(i);
    }
}

}  // namespace orvex
