#pragma once

// The character page ("👤 Karakter"): four sub-pages behind a pill bar.
// The overview (character_overview.cpp) shows the portrait, identity,
// vitals bars and currencies, the attributes with the stat buttons and the
// automatic distribution rule (character_settings.cpp, the "char"
// settings section), the session statistics (character_session.cpp) and
// the active buffs with their cancel menu (character_buffs_table.cpp);
// each stats record is rendered by character_stats_refresh.cpp, writing a
// label only when its text or style changed. Sub-pages 1 to 3 are the
// hosted guild, friend and block pages, built by their hosted rows'
// factories (ui/page_registry.h) or the plain placeholder while those tabs
// do not exist; a sub-page's requests go out only when its page exists.
//
// The client is the window's (never replaced); every time of the buffs is
// on its automation clock `ws.now()`. One 1000 ms timer drives the session
// tick, the buff countdowns and the Arena Coin total. Interface thread.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/character/active_buffs.h"
#include "ui/tabs/character/arena_coins.h"
#include "ui/tabs/character/session_stats.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPoint;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvex {

class VavUvoWsClient;

namespace charpage {
class BuffReference;
}

class CharacterTab : public QWidget,
                     public settings::SectionPage,
                     public StatsView,
                     public PositionView,
                     public KillRecorder,
                     public CharacterChange,
                     public InventoryListener,
                     public CharacterEvents,
                     public GuildHost {
    Q_OBJECT
public:
    // What the tab asks of the window; every member may be empty.
    struct Hooks {
        std::function<bool()> is_bot_running;
        std::function<bool()> engine_is_active;
        // Shows the item log page (without touching the sidebar).
        std::function<void()> show_item_logs;
        // The inventory page's item records, looked up when needed; null
        // (or no hook): the client's inventory is counted.
        std::function<const InventoryRecordsView*()> inventory_records;
        // The hosted pages' factories, called with the sub-page stack.
        std::function<QWidget*(QWidget*)> make_guild_tab;
        std::function<QWidget*(QWidget*)> make_friends_tab;
        std::function<QWidget*(QWidget*)> make_block_tab;
    };

    // The menu's choice for a tests' stand-in: given the menu and its one
    // action, gives the action chosen (null: dismissed). Empty: `exec`.
    using MenuRunner = std::function<QAction*(QMenu&, QAction*)>;

    explicit CharacterTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);
    ~CharacterTab() override;

    VavUvoWsClient* ws() const { return ws_; }

    // ---- Page contracts ---------------------------------------------------------
    void update_stats(const CharacterStats& st) override;
    void update_position(double x, double z) override;
    void record_kill() override;
    void record_drop() override;
    void record_death() override;
    void on_inventory_updated(const boost::json::object& inv) override;
    void on_social_event(const QString& pkt_type, const boost::json::value& data) override;
    void update_active_buffs(const boost::json::array& buffs) override;
    GuildView* guild_tab() const override;

    // ---- Shell --------------------------------------------------------------------
    void _switch_char_subtab(int idx);
    void _on_guild_membership_changed(bool has_guild, const QString& guild_name);
    QWidget* hosted_page(int idx) const;  // the page at sub-page `idx` (1 to 3), or its placeholder

    // ---- Stat points and the rule -----------------------------------------------
    void _on_add_stat(int str_val, int int_val);
    void _sync_ws_stat_settings();
    bool _select_auto_stat_by_text(const QString& mode_text);
    void reset_auto_stat();
    void _on_auto_stat_changed();

    // ---- Session ------------------------------------------------------------------
    // A new session of the same character, from the last record shown.
    void reset_session_statistics();
    // Another character entered: a new session whose baselines are the
    // new character's first record.
    void start_for_another_character() override;
    void _on_open_drop_details();
    void _tick_session_statistics();
    const charpage::SessionStats& session() const { return session_; }

    // ---- Currencies -----------------------------------------------------------------
    charpage::ArenaCoins _compute_total_arena_coins() const;
    void _refresh_arena_coin_label();

    // ---- Buffs ------------------------------------------------------------------------
    void _refresh_active_buffs_table();
    void _on_buff_context_menu(const QPoint& pos);
    const boost::json::array& server_buffs() const { return _server_buffs; }
    void set_menu_runner(MenuRunner runner) { menu_runner_ = std::move(runner); }
    void set_buff_reference(const charpage::BuffReference* ref) {
        buff_ref_ = ref;
        buff_names_.clear();
    }
    // Tree items made since construction (icons are set on these only).
    int buff_items_created() const { return buff_items_created_; }
    // Cancels that could not reach the server (each showed its tool tip).
    int cancel_refusals() const { return cancel_refusals_; }

    // ---- Widgets (named as their object names) -------------------------------------------
    QButtonGroup* _subtab_group = nullptr;
    QPushButton* btn_sub_char = nullptr;
    QPushButton* btn_sub_guild = nullptr;
    QPushButton* btn_sub_friends = nullptr;
    QPushButton* btn_sub_block = nullptr;
    QStackedWidget* char_sub_stack = nullptr;
    QWidget* char_overview_page = nullptr;

    QLabel* lbl_char_portrait = nullptr;
    QLabel* lbl_name = nullptr;
    QLabel* lbl_level = nullptr;
    QLabel* lbl_pos = nullptr;
    QProgressBar* hp_bar = nullptr;
    QProgressBar* mp_bar = nullptr;
    QProgressBar* exp_bar = nullptr;
    QLabel* lbl_hp_pct = nullptr;
    QLabel* lbl_mp_pct = nullptr;
    QLabel* lbl_exp_pct = nullptr;
    QLabel* lbl_gold = nullptr;
    QLabel* lbl_silk = nullptr;
    QLabel* lbl_gift_silk = nullptr;
    QLabel* lbl_arena_coin = nullptr;
    QLabel* lbl_sp = nullptr;

    QLabel* lbl_combat_power = nullptr;
    QLabel* lbl_phys_atk = nullptr;
    QLabel* lbl_phys_def = nullptr;
    QLabel* lbl_hit_parry = nullptr;
    QLabel* lbl_stat_pts = nullptr;
    QLabel* lbl_str_int = nullptr;
    QLabel* lbl_mag_atk = nullptr;
    QLabel* lbl_mag_def = nullptr;
    QLabel* lbl_balance = nullptr;
    QPushButton* btn_str_1 = nullptr;
    QPushButton* btn_int_1 = nullptr;
    QPushButton* btn_str_3 = nullptr;
    QPushButton* btn_int_3 = nullptr;
    QComboBox* cmb_auto_stat = nullptr;

    QLabel* lbl_stat_duration = nullptr;
    QLabel* lbl_stat_exp_min = nullptr;
    QLabel* lbl_stat_exp_hour = nullptr;
    QLabel* lbl_stat_lvl_eta = nullptr;
    QLabel* lbl_stat_gained_exp = nullptr;
    QLabel* lbl_stat_gained_sp = nullptr;
    QLabel* lbl_stat_gained_gold = nullptr;
    QLabel* lbl_stat_kd = nullptr;
    QLabel* lbl_stat_drops = nullptr;
    QLabel* lbl_stat_traffic = nullptr;
    QLabel* lbl_stat_entities = nullptr;
    QPushButton* btn_drop_details = nullptr;
    QPushButton* btn_reset_stats = nullptr;
    QTreeWidget* tree_active_buffs = nullptr;

    QTimer* _session_timer = nullptr;
    QString _current_portrait_key;
    bool _loading_settings = false;

    // Writes `sheet` on `w` only when it differs; false: unchanged.
    static bool show_style(QWidget* w, const QString& sheet);

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;
    std::function<void()> reset_operation() override;

private:
    void _init_ui();
    void build_overview(QWidget* page);
    QWidget* build_hosted(int idx);
    void _refresh_char_portrait(const CharacterStats& st);
    void show_attributes(const CharacterStats& st);
    // The connection word beside the level: "Bağlı" only while the session's
    // socket is open (the client's one live state, `requests_reach_server`),
    // "Bağlantı Kesildi" once a started session lost it, else "Hazır".
    enum class Link { ready, live, lost };
    Link link_state() const;
    // The name and level line, rewritten when one of its inputs changed.
    void refresh_identity(const CharacterStats& st);
    void show_identity(const CharacterStats& st, Link link);
    void show_rest(const CharacterStats& st);
    // The last record rendered, read from the client; null before the first.
    const CharacterStats* last_stats() const;
    std::optional<charpage::SessionRecord> last_session_record() const;
    void restart_session(const std::optional<charpage::SessionRecord>& base);
    void show_kd();
    // Sends the social list to a hosted list page.
    void sync_list_page(int idx);
    void post_auto_stat_check();
    const charpage::BuffReference& buff_ref() const;

    VavUvoWsClient* ws_ = nullptr;
    Hooks hooks_;
    bool have_stats_ = false;
    std::optional<CharacterStats> own_copy_;
    charpage::SessionStats session_;
    // The client's frame bytes (in and out) at the last reset of the
    // statistics: "Trafik" counts from there.
    std::uint64_t traffic_base_ = 0;
    std::uint64_t traffic_total() const;
    boost::json::array _server_buffs;
    QWidget* hosted_[4] = {nullptr, nullptr, nullptr, nullptr};
    bool hosted_real_[4] = {false, false, false, false};
    GuildView* guild_view_ = nullptr;
    GuildStateView* guild_state_ = nullptr;
    bool auto_stat_check_posted_ = false;
    MenuRunner menu_runner_;
    const charpage::BuffReference* buff_ref_ = nullptr;
    int buff_items_created_ = 0;
    int cancel_refusals_ = 0;
    QString buff_time_fault_key_;
    // The Arena Coins last shown; when the buffs table was last drawn and
    // whether the stored list changed since.
    std::optional<charpage::ArenaCoins> shown_coins_;
    double buffs_drawn_at_ = -1.0;
    bool buffs_changed_ = true;
    // The values the currency and attribute blocks last showed (the
    // inventory's writes clear the first).
    std::optional<std::array<std::int64_t, 4>> currencies_shown_;
    std::optional<std::array<std::int64_t, 16>> attrs_shown_;
    std::optional<std::array<std::int64_t, 3>> gains_shown_;
    struct IdentityShown {
        QString name, race;
        int level = 0;
        Link link = Link::ready;
    };
    std::optional<IdentityShown> identity_shown_;
    std::optional<std::pair<std::int64_t, std::int64_t>> hp_shown_, mp_shown_, exp_shown_;
    std::optional<std::pair<double, double>> pos_shown_;
    // The portrait's inputs when its picture was last shown.
    QStringList portrait_inputs_;
    QHash<QString, std::pair<QString, QString>> buff_names_;  // (id, server name) -> (name, icon)
};

}  // namespace orvex
