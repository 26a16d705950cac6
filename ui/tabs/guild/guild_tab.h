#pragma once

// The guild panel: the character page's Guild sub-page (hosted row
// "page_char"/"guild_tab"). Without a guild it browses the directory,
// follows the own applications and founds a guild; in a guild it shows the
// summary, notice and chat, the members with their actions, the incoming
// applications, the log and the guild ranking. Every action is one client
// request; the views change only when the server's next record arrives
// through the bridge (the GuildView operations below).
//
// One class split over several files: guild_tab.cpp (object, frame, invite
// banner, state intake, timers), guild_no_guild_page.cpp,
// guild_info_page.cpp, guild_members_page.cpp,
// guild_applications_page.cpp, guild_log_page.cpp and
// guild_rankings_page.cpp (one page each, builder and handlers).
//
// The own identity (`_my_char_id`, `_my_char_name`, `_is_master`,
// `_has_perm`) is computed anew at every call from the hooks, the client's
// live record and the last guild state. The 1 s timer runs for the panel's
// life and writes a label only when its text changes. Interface thread
// only.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/i18n/source_text.h"
#include "core/row_cap.h"
#include "ui/page_contracts.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimer;

namespace orvex {

class VavUvoWsClient;

class GuildTab : public QWidget, public GuildView, public GuildStateView {
    Q_OBJECT
public:
    struct Hooks {
        // The window's character chosen for play (`selected_char_id`):
        // wins over the client's record when not empty. Empty: none.
        std::function<QString()> selected_char_id;
        // A Yes/No question (title, plain text), default No. True: Yes.
        // Empty: a question box on the panel.
        std::function<bool(const QString&, const QString&)> confirm;
        // A warning with one OK button (title, plain text). Empty: a
        // warning box on the panel.
        std::function<void(const QString&, const QString&)> warn;
        // The local wall clock in Unix seconds, for the countdowns of
        // server-set points in time (the invitation, the penalty, the own
        // applications). Empty: the system clock.
        std::function<double()> wall_clock;
    };

    explicit GuildTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);
    ~GuildTab() override;

    // ---- Page contracts -----------------------------------------------------------
    void update_guild_state(const boost::json::object& state) override;
    void update_guild_log(const boost::json::object& data) override;
    void on_guild_invite_received(const boost::json::object& inv) override;
    void update_guild_rankings(const boost::json::object& data) override;
    void update_guild_directory(const boost::json::object& data) override;
    void update_my_applications(const boost::json::object& data) override;
    void append_guild_chat(const ChatLineIn& line) override;
    void reset_guild_state() override;
    bool has_guild() const override;

    // ---- The panel object ------------------------------------------------------------
    // The client; null counts as not connected.
    VavUvoWsClient* ws() const { return ws_; }
    void set_ws(VavUvoWsClient* client) { ws_ = client; }
    QString _my_char_id() const;
    QString _my_char_name() const;
    bool _is_master() const;
    bool _has_perm(int bit) const;
    // Wall-clock Unix seconds (the hook, else the system clock).
    double wall_now() const;
    // The question and warning boxes (through the hooks).
    bool confirm(const SourceText& title, const SourceText& text);
    void warn(const SourceText& title, const SourceText& text);
    // A line into the client's log (nothing without a client).
    void log_line(const SourceText& line) const;
    // The reader line of a list message of `packet` (rows not a list,
    // values that are not records), when it is worth one.
    void note_rows_read(const QString& packet, const RecordRows& rows) const;
    // "[🛡️ Lonca] Oyuna bağlı değil — istek gönderilmedi.": a request that
    // did not go out, its typed text kept.
    void log_not_sent() const;
    // Whether the client's requests reach the server now.
    bool connected() const;
    // A read-only table of server records, as every list of the panel is:
    // whole rows, one at a time, no row numbers, no editing, its cells
    // (names, messages) kept from the window translator.
    static QTableWidget* make_record_table(QWidget* parent, const char* name, const QStringList& headers);
    // A cell of such a table through the text path: the server's texts as
    // given, the page's own words kept for a language switch.
    static QTableWidgetItem* kept_cell(const SourceText& text, bool centred = false);

    // ---- Frame, invite banner, timers ---------------------------------------------------
    static QString _card_qss(const QString& border_hex, const QString& bg_hex, const QString& text_hex);
    void _on_respond_invite(bool accept);
    void _tick_timers();
    // A guild refusal ("err.guild.*") that came since the last look shows
    // on `lbl_guild_refusal`, for REFUSAL_SHOWN_S seconds.
    void show_guild_refusal();
    static constexpr double REFUSAL_SHOWN_S = 20.0;
    std::uint64_t refusal_seen_ = 0;
    std::optional<double> refusal_shown_at_;

    // ---- No-guild page: directory, own applications, founding ---------------------------
    void _load_directory(int page);
    void _on_dir_selected();
    void _on_send_apply();
    void _on_noguild_tab_changed(int index);
    void _on_refresh_my_apps();
    void _on_my_app_selected();
    void _on_withdraw_app();
    void _on_create_name_changed();
    void _on_create_guild();
    // The directory's status colours again after a change of look.
    void _recolour_directory_status();

    // ---- In-guild page: info sub-page -----------------------------------------------------
    void _on_inner_tab_changed(int index);
    void _on_send_guild_chat();
    void _on_refresh_info();
    void _on_invite_member();
    void _on_open_guild_bank();
    void _on_leave_guild();
    void _on_disband_guild();
    void _on_notice_edit_start();
    void _on_notice_edit_cancel();
    void _on_notice_save();
    // Lines the guild chat box keeps; the oldest go (the box lives as long
    // as the program, across characters).
    static constexpr int GUILD_CHAT_LINES = 1000;
    // The chat lines of one turn: the first GUILD_CHAT_DRAWN_AT_ONCE go
    // into the box as they come; of the rest the box's own number are kept
    // and drawn in one edit when the turn ends, the others counted, so a
    // batch of any size costs the box at most its lines once.
    static constexpr int GUILD_CHAT_DRAWN_AT_ONCE = 50;
    int guild_chat_turn_ = 0;
    qint64 guild_chat_second_ = 0;
    QString guild_chat_time_;
    // A kept line's parts as they came: written out only if it is kept
    // to the turn's end.
    struct GuildChatLine {
        QString time;
        QString sender;
        QString text;
    };
    std::deque<GuildChatLine> guild_chat_pending_;
    void end_guild_chat_turn();
    // Enters or leaves notice edit mode (the box writable, the buttons).
    void set_notice_editing(bool editing);

    // ---- Members ---------------------------------------------------------------------------
    void _populate_members_table();
    void _on_member_selected();
    void _update_member_action_buttons();
    void _on_change_rank(int delta);
    void _on_transfer_master();
    void _on_kick_member();
    void _on_save_perms();

    // ---- Incoming applications --------------------------------------------------------------
    void _populate_incoming_apps_table();
    void _on_inc_app_selected();
    void _on_respond_inc_app(bool accept);
    void _on_save_recruit();

    // ---- Log and rankings ------------------------------------------------------------------
    void _load_log_page(int page);
    void _apply_rankings_filter(const QString& _text = {});
    void _on_refresh_rankings();

    // ---- State (the panel's own copies) -----------------------------------------------------
    QWidget* _main_win = nullptr;  // the parent given at construction
    std::optional<boost::json::object> _guild_data;
    boost::json::array _members;
    qint64 _my_perms = 0;
    double _penalty_until = 0.0;
    std::optional<boost::json::object> _active_invite;
    std::optional<boost::json::object> _selected_member;
    bool _editing_notice = false;
    int _log_page = 0;
    int _log_total = 0;
    qint64 _log_cut = 0;
    int _log_page_size = 20;
    boost::json::array _ranking_rows;
    qint64 _ranking_cut = 0;
    std::vector<QTableWidget*> _ranking_tables;
    std::vector<QLabel*> _ranking_status_labels;
    std::vector<QLabel*> _ranking_cut_labels;
    std::vector<QLineEdit*> _ranking_search_edits;
    boost::json::array _dir_guilds;  // at most ROW_CAP records; a row keeps its index
    qint64 _dir_cut = 0;
    int _dir_page = 0;
    int _dir_total = 0;
    int _dir_page_size = 20;
    int _dir_max_pending = 5;
    boost::json::array _my_apps;  // at most ROW_CAP records; a row keeps its index
    qint64 _my_apps_cut = 0;
    boost::json::array _incoming_apps;  // at most ROW_CAP records
    qint64 _incoming_apps_cut = 0;
    std::optional<boost::json::object> _selected_dir_guild;
    std::optional<boost::json::object> _selected_my_app;
    std::optional<boost::json::object> _selected_inc_app;
    std::optional<bool> _had_guild;

    // ---- Shared styles (built once by _init_ui) ----------------------------------------------
    QString _blue_card;
    QString _purple_card;
    QString _amber_card;
    QString _green_card;
    QString _btn_qss;
    QString _green_btn_qss;
    QString _danger_btn_qss;

    // ---- Frame -----------------------------------------------------------------------------------
    QFrame* invite_banner = nullptr;
    QLabel* lbl_invite_text = nullptr;
    QPushButton* btn_inv_accept = nullptr;
    QPushButton* btn_inv_decline = nullptr;
    QStackedWidget* stack = nullptr;

    // ---- No-guild page ---------------------------------------------------------------------------
    QFrame* penalty_banner = nullptr;
    QLabel* lbl_penalty = nullptr;
    // The last guild refusal the server sent, in the page's words (plain
    // text); hidden until one comes, and again a while after it.
    QLabel* lbl_guild_refusal = nullptr;
    QTabWidget* noguild_tabs = nullptr;
    QLabel* lbl_my_apps_info = nullptr;
    QLabel* lbl_my_apps_cut = nullptr;
    QTableWidget* tbl_my_apps = nullptr;
    QPushButton* btn_withdraw_app = nullptr;
    QLineEdit* txt_create_name = nullptr;
    QPushButton* btn_create_guild = nullptr;
    QPushButton* btn_refresh_noguild = nullptr;
    QLabel* lbl_create_hint = nullptr;
    // Find-guild sub-page.
    QLineEdit* txt_dir_search = nullptr;
    QTableWidget* tbl_directory = nullptr;
    QLabel* lbl_dir_sel = nullptr;
    QLineEdit* txt_apply_msg = nullptr;
    QPushButton* btn_send_apply = nullptr;
    QPushButton* btn_dir_prev = nullptr;
    QLabel* lbl_dir_page = nullptr;
    QLabel* lbl_dir_cut = nullptr;
    QPushButton* btn_dir_next = nullptr;

    // ---- In-guild page and info sub-page ---------------------------------------------------------
    QLabel* lbl_guild_name = nullptr;
    QLabel* pill_level = nullptr;
    QLabel* pill_rating = nullptr;
    QLabel* pill_members = nullptr;
    QLabel* pill_gold = nullptr;
    QPushButton* btn_refresh = nullptr;
    QPushButton* btn_leave_guild = nullptr;
    QPushButton* btn_disband_guild = nullptr;
    QTabWidget* inner_tabs = nullptr;
    std::map<QString, QLabel*> _meta_labels;  // "master", "online", "my_rank", "my_perms", "gold"
    QLineEdit* txt_invite_name = nullptr;
    QPushButton* btn_invite = nullptr;
    QPushButton* btn_open_gbank = nullptr;
    QPlainTextEdit* txt_notice = nullptr;
    QPushButton* btn_notice_edit = nullptr;
    QPushButton* btn_notice_cancel = nullptr;
    QPushButton* btn_notice_save = nullptr;
    QPlainTextEdit* txt_guild_chat = nullptr;
    QLineEdit* txt_guild_msg = nullptr;
    QPushButton* btn_send_gchat = nullptr;

    // ---- Members sub-page ---------------------------------------------------------------------------
    QTableWidget* tbl_members = nullptr;
    QLabel* lbl_sel_member = nullptr;
    QPushButton* btn_promote = nullptr;
    QPushButton* btn_demote = nullptr;
    QPushButton* btn_transfer = nullptr;
    QPushButton* btn_kick = nullptr;
    std::map<int, QCheckBox*> _perm_checks;  // by permission bit, in the order of PERM_DEFS
    QPushButton* btn_save_perms = nullptr;

    // ---- Incoming applications sub-page ----------------------------------------------------------------
    QCheckBox* chk_apps_open = nullptr;
    QLineEdit* txt_guild_intro = nullptr;
    QPushButton* btn_save_recruit = nullptr;
    QTableWidget* tbl_inc_apps = nullptr;
    QLabel* lbl_inc_status = nullptr;
    QLabel* lbl_inc_apps_cut = nullptr;
    QPushButton* btn_inc_accept = nullptr;
    QPushButton* btn_inc_reject = nullptr;

    // ---- Log sub-page -------------------------------------------------------------------------------------
    QTableWidget* tbl_log = nullptr;
    QPushButton* btn_log_prev = nullptr;
    QLabel* lbl_log_page = nullptr;
    QLabel* lbl_log_cut = nullptr;
    QPushButton* btn_log_next = nullptr;
    QPushButton* btn_log_refresh = nullptr;

    QTimer* _tick_timer = nullptr;

public Q_SLOTS:
    // Run-time colours again after a change of look.
    void on_theme_changed(bool is_light);

private:
    void _init_ui();
    QWidget* _build_no_guild_page();
    QWidget* _build_find_guild_subtab();
    QWidget* _build_my_apps_subtab();
    QWidget* _build_create_guild_subtab();
    QWidget* _build_in_guild_page();
    QWidget* _build_info_subtab();
    QWidget* _build_members_subtab();
    QWidget* _build_incoming_apps_subtab();
    QWidget* _build_log_subtab();
    QWidget* _build_rankings_subtab();
    QWidget* _build_rankings_panel();

    // The in-guild views of the last state (43.101 steps 3 to 17).
    void apply_in_guild_state(const boost::json::object& state, bool joined);

    VavUvoWsClient* ws_ = nullptr;
    Hooks hooks_;
    // The member list the members table was last filled from by the
    // intake; none until the first state in a guild.
    std::optional<boost::json::array> members_shown_;
    // What the info sub-page shows of the member list (see apply_in_guild_state).
    struct MemberSummary {
        QString own_id, own_name;
        QString master_name = QStringLiteral("—");
        int online = 0;
        QString own_rank = QStringLiteral("member");
    };
    std::optional<MemberSummary> member_summary_;
    // The summary was worked out anew by this state (the list may differ
    // from the one the table shows).
    bool member_summary_fresh_ = true;
};

}  // namespace orvex
