#pragma once

// The party page ("👥 Parti", row 5 `page_party`): four sub-tabs. The live
// party (party_members_page.cpp: the members with leader, level, vitals,
// distance and role, the incoming applications, and the three rules a party
// update applies), the match board (party_match_page.cpp), the rules page
// (party_rules_page.cpp: invitation and application rules, the allowed
// players, automatic joining), and the hosted taxi page (its row's factory,
// or the plain placeholder while the taxi tab does not exist).
//
// Answers to invitations and applications are in party_answers.cpp, the
// two automation ticks in party_auto.cpp; they follow their own check
// boxes, not the bot's start and stop, and pause while the client is not
// connected or the character is dead. Every time is on the automation
// clock `ws.now()`. The tab is the map party panel's `PartyHudSource`.
// The client is the window's (never replaced). Interface thread.

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/map/party_hud_feed.h"
#include "ui/tabs/party/auto_invite.h"
#include "ui/tabs/party/auto_ltp.h"
#include "ui/tabs/party/invite_question.h"
#include "ui/tabs/party/party_record.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimer;

namespace orvex {

class VavUvoWsClient;
class PartyMatchRegisterDialog;

namespace party {
struct SocialView;
struct InviteFacts;
}

class PartyTab : public QWidget,
                 public settings::SectionPage,
                 public PartyView,
                 public PartyApplications,
                 public CharacterChange,
                 public TabEnterHook,
                 public TabLeaveHook,
                 public StatsView,
                 public PartyHudSource {
    Q_OBJECT
public:
    struct Hooks {
        // The window's selected character (`selected_char_id`,
        // `_last_entered_char_name`): the identity while the client's
        // record has none.
        std::function<QString()> selected_char_id;
        std::function<QString()> last_entered_char_name;
        // The hosted taxi page's factory, called with the sub-tab widget.
        std::function<QWidget*(QWidget*)> make_taxi_tab;
        // A Yes/No question (title, rich text); empty: a question box on
        // the tab. True: Yes.
        std::function<bool(const QString&, const QString&)> ask;
        // A warning box titled "Uyarı"; empty: `MsgBox::warning` on the tab.
        std::function<void(const QString&)> warn;
        // Runs the advert dialog; true: accepted. Empty: `exec`.
        std::function<bool(PartyMatchRegisterDialog&)> run_dialog;
    };

    explicit PartyTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);
    ~PartyTab() override;

    VavUvoWsClient* ws() const { return ws_; }

    // ---- Page contracts -----------------------------------------------------------
    void update_party(const boost::json::object& data) override;
    void update_party_match(const boost::json::value& board) override;
    void on_party_invite_received(const boost::json::object& data) override;
    void on_party_application_received(const boost::json::object& data) override;
    // Another character entered: the previous one's party, applications,
    // invitation book and once-per-party marks go (its first party update
    // is then no party that went on, and invites none of the old members).
    void start_for_another_character() override;
    bool chk_auto_ltp_join() const override;
    TaxiView* taxi_tab() const override;
    void on_enter_tab() override;
    void on_leave_tab() override;
    // The own member row follows the character's level and vitals.
    void update_stats(const CharacterStats& st) override;

    // ---- PartyHudSource -------------------------------------------------------------
    const boost::json::array& _members_data() const override { return members_; }
    std::optional<boost::json::value> _last_leader_id() const override { return leader_id_; }
    std::optional<boost::json::value> _party_max_members() const override { return max_members_; }
    PartyIdentity get_my_position_and_identity() const override;
    std::optional<double> calculate_member_distance(const boost::json::object& member,
                                                    const PartyIdentity& me) const override;

    // ---- Live view ------------------------------------------------------------------
    void _refresh_party_status_label(std::optional<int> count = std::nullopt);
    void _refresh_member_distances();
    // The 800 ms tick while the page is in sight: the distances and roles,
    // and the tables' fixed words after a language switch (they keep out of
    // the window's language pass). Out of sight it stops itself; the page's
    // show brings both up to date and starts it again.
    void _tick_distances();
    void _render_members_table();
    // The client's record when `member` is the own character, else null.
    const CharacterStats* own_stats(const boost::json::object& member, const PartyIdentity& me) const;
    const QString& _last_leader_name() const { return leader_name_; }
    const std::optional<boost::json::value>& _last_party_id() const { return party_id_; }
    const std::optional<boost::json::value>& _my_match_id() const { return match_id_; }

    // ---- Allowed players ------------------------------------------------------------
    void _add_allowed_entry(const QString& text);
    void _action_add_allowed_nick();
    void _refresh_nearby_players_combo();
    void _action_add_nearby_allowed();
    void _action_remove_selected_allowed();
    QStringList _get_allowed_entries() const;
    bool _is_player_allowed(const QString& name) const;

    // ---- Invitations and applications ----------------------------------------------------
    void _on_respond_application(const QString& applicant_char_id, bool accept);
    void _clear_party_applications();
    void _render_applications_table();
    const boost::json::array& _pending_applications() const { return pending_apps_; }
    // The open invitation question (null when none). It does not block the
    // window: it answers No by itself INVITE_QUESTION_SECONDS after it
    // opened (on `ws.now()`), and closes without an answer once the
    // connection the invitation came on has ended.
    static constexpr double INVITE_QUESTION_SECONDS = 20.0;
    InviteQuestion* invite_question() const { return invite_box_; }
    // When the open question runs out (`ws.now()`); 0 with none open.
    double invite_deadline() const { return invite_box_ ? invite_deadline_ : 0.0; }
    // The question's clock and connection check (run by its timer).
    void tick_invite_question();

    // ---- Automatic invitations --------------------------------------------------------
    party::ShareFlags _get_desired_party_share_flags() const;
    void _tick_auto_send_party_invites();
    void _tick_auto_ltp_join();
    const party::InviteBook& invite_book() const { return invite_book_; }
    const party::LtpBook& ltp_book() const { return ltp_book_; }
    std::vector<std::size_t> _filter_ltp_candidates() const;

    // ---- Match board ----------------------------------------------------------------
    void _on_subtab_changed(int index);
    void _apply_match_filter();
    void _render_match_table();
    void _action_first_page();
    void _action_prev_page();
    void _action_next_page();
    void _action_last_page();
    void _on_page_size_changed(int index);
    void _action_refresh_match_board();
    void _action_join_selected_match();
    void _action_unregister_match();
    void _action_open_register_match();
    const boost::json::array& _match_entries() const { return match_entries_; }
    const std::vector<std::size_t>& _filtered_entries() const { return filtered_; }
    int _match_page = 1;
    int _match_total_pages = 1;
    int _page_size = 10;
    double _last_match_refresh = 0.0;  // `ws.now()` of the last board
    // Table items made since construction (a second board of the same page
    // size makes none).
    int match_items_created() const { return match_items_created_; }
    // The automation's answer to a language switch: the tables' fixed words
    // are written again.
    void retranslate_tables();

    party::PartySettings current_settings() const;

    // ---- Widgets (named as their object names) ----------------------------------------
    QTabWidget* tabs = nullptr;
    QWidget* taxi_page = nullptr;  // the hosted page or its placeholder

    QLabel* lbl_party_status = nullptr;
    QTableWidget* table_members = nullptr;
    QLabel* lbl_members_cut = nullptr;  // "… N more not shown" under the members
    QGroupBox* gb_party_apps = nullptr;
    QCheckBox* chk_auto_accept_apps = nullptr;
    QTableWidget* table_applications = nullptr;
    QLabel* lbl_apps_cut = nullptr;  // "… N more not shown" under the applications

    QCheckBox* chk_auto_accept_invites = nullptr;
    QComboBox* cmb_accept_who = nullptr;
    QCheckBox* chk_auto_send_invites = nullptr;
    QComboBox* cmb_send_who = nullptr;
    QComboBox* cmb_auto_party_type = nullptr;
    QCheckBox* chk_leave_if_not_master = nullptr;
    QLineEdit* txt_required_master = nullptr;
    QSpinBox* spn_rule_min_lvl = nullptr;
    QSpinBox* spn_rule_max_lvl = nullptr;
    QCheckBox* chk_auto_reinvite = nullptr;
    QCheckBox* chk_auto_match_reg = nullptr;
    QLineEdit* txt_auto_match_title = nullptr;
    QLineEdit* txt_allowed_nick = nullptr;
    QComboBox* cmb_nearby_players = nullptr;
    QListWidget* lst_allowed_players = nullptr;
    QCheckBox* chk_auto_ltp_join_box = nullptr;  // object name "chk_auto_ltp_join"
    QLabel* lbl_auto_ltp_status = nullptr;
    QComboBox* cmb_ltp_party_type = nullptr;
    QLineEdit* txt_ltp_title_filter = nullptr;
    QCheckBox* chk_ltp_level_match = nullptr;
    QSpinBox* spn_ltp_interval_sec = nullptr;

    QLineEdit* txt_match_filter = nullptr;
    QComboBox* cmb_filter_lvl = nullptr;
    QComboBox* cmb_filter_mode = nullptr;
    QCheckBox* chk_filter_empty_only = nullptr;
    QComboBox* cmb_sort_by = nullptr;
    QPushButton* btn_match_refresh = nullptr;
    QPushButton* btn_match_join = nullptr;
    QPushButton* btn_match_register = nullptr;
    QPushButton* btn_match_unregister = nullptr;
    QTableWidget* table_match = nullptr;
    QLabel* lbl_match_cut = nullptr;  // "… N more not shown" under the board
    QPushButton* btn_page_first = nullptr;
    QPushButton* btn_page_prev = nullptr;
    QLabel* lbl_page_info = nullptr;
    QPushButton* btn_page_next = nullptr;
    QPushButton* btn_page_last = nullptr;
    QComboBox* cmb_page_size = nullptr;
    QLabel* lbl_match_summary = nullptr;
    // The match board's sub-page holds only its frame until it is first
    // shown or switched to (ui/page_sight.h): the widgets above from
    // txt_match_filter on are null until then.
    QWidget* match_host_ = nullptr;

    QTimer* _search_timer = nullptr;
    QTimer* _distance_timer = nullptr;
    QTimer* _auto_ltp_timer = nullptr;
    QTimer* _auto_invite_timer = nullptr;


    // Lines the live-view rules wrote once per party (for the tests).
    static SourceText leave_line(const QString& required, const QString& leader);

protected:
    void showEvent(QShowEvent* e) override;
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    QWidget* _create_party_members_page();
    QWidget* _create_party_match_page();
    QWidget* _create_party_rules_page();
    void put_settings(const party::PartySettings& s);
    void connect_settings_notifications();

    // The three rules of a party update, each bounded.
    void apply_party_rules(const boost::json::array& previous_members, bool party_went_on);
    void log_line(const SourceText& line) const;
    bool ask(const QString& title, const QString& rich_text);
    void warn(const QString& text);
    party::SocialView social_view() const;
    bool connected_and_alive() const;
    // One invitation counted in the book; the line when it went out.
    void invite_counted(const QString& name);
    // The party changed: the invitation counts go, and resting automatic
    // invitations start again.
    void note_members_changed(const QStringList& before, const QStringList& after);
    // Whether the party record names the character leader; nullopt out of
    // a party or while no leader is known.
    std::optional<bool> leads_party() const;
    // Automatic invitations rest (one line) in a party led by another, or
    // after the server refused one because the character does not lead.
    bool auto_invites_rest();
    // Whether the running taxi removed `name`, who is then not invited
    // automatically (one line a name).
    bool kept_out_by_taxi(const QString& name);
    QSet<QString> taxi_skip_told_;  // folded names the line was written for

    VavUvoWsClient* ws_ = nullptr;
    Hooks hooks_;

    boost::json::array members_;  // at most ROW_CAP records
    qint64 members_cut_ = 0;
    std::optional<boost::json::value> leader_id_;
    QString leader_name_;
    std::optional<boost::json::value> party_id_;
    std::optional<boost::json::value> max_members_;
    std::optional<boost::json::value> match_id_;

    boost::json::array pending_apps_;
    boost::json::array match_entries_;  // at most ROW_CAP records
    qint64 match_cut_ = 0;
    std::vector<std::size_t> filtered_;
    int match_items_created_ = 0;

    // Bounds of the live-view rules.
    QString left_party_key_;       // the party id text the leave rule acted on
    QString registered_party_key_;  // the party id text the match rule registered
    bool created_while_alone_ = false;  // the match rule's party creation this spell
    bool seen_party_ = false;

    party::InviteBook invite_book_;
    party::LtpBook ltp_book_;
    void set_ltp_status(const SourceText& text, party::LtpColour colour);
    // The open invitation question, the party it answers for, the
    // connection it came on and when it answers No by itself.
    void open_invite_question(const party::InviteFacts& inv);
    void close_invite_question(std::optional<bool> answer);
    // An automatic answer to an invitation, within the answer book's bounds.
    void answer_invite(const std::optional<boost::json::value>& party_id, bool accept, const SourceText& line);
    // The pending applications' rows, one at a time.
    void put_application_row(int row);
    // The accept and reject buttons of the applications table, drawn.
    void _make_application_actions();
    bool remove_application_row(const QString& applicant_char_id);
    void show_applications_count();
    qint64 apps_cut_ = 0;  // applications past the cap since the list was cleared
    QPointer<InviteQuestion> invite_box_;
    std::optional<boost::json::value> invite_party_id_;
    QString invite_inviter_;
    std::uint64_t invite_generation_ = 0;
    double invite_deadline_ = 0.0;
    QTimer* invite_timer_ = nullptr;
    QString shown_language_;  // the language the tables' fixed words were written in
    int create_wait_generation_ = 0;
    // The automatic invitations' rest: the party it holds for (id, leader,
    // members), whether a "not_leader" refusal set it, its line, and when
    // the last automatic invitation went out (its refusal is stamped after).
    QString invite_party_shape_;
    bool invites_refused_not_leader_ = false;
    bool invites_rest_told_ = false;
    std::optional<double> last_auto_invite_at_;
};

}  // namespace orvex
