// The guild panel object, its frame and invite banner, the intake of the
// guild state and the 1 s timer of the penalty and the invitation.

#include "ui/tabs/guild/guild_tab.h"

#include <algorithm>
#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidgetItem>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/message_box.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_rules.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

// The base class and `_main_win` get the same parent pointer. `ws_` may be null here and can be
// replaced later through `set_ws`, so the methods test it before use. `_init_ui` runs before the
// timer starts, because each tick writes to the labels and buttons it builds.
GuildTab::GuildTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), _main_win(parent), ws_(client), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("guild_tab"));
    _init_ui();
    // Owned by the panel through Qt parenting, so it stops and goes with it. One second is the
    // step of the invitation countdown; the same tick also looks for new guild refusals.
    _tick_timer = new QTimer(this);
    _tick_timer->setObjectName(QStringLiteral("_tick_timer"));
    _tick_timer->setInterval(1000);
    connect(_tick_timer, &QTimer::timeout, this, &GuildTab::_tick_timers);
    _tick_timer->start();
}

GuildTab::~GuildTab() = default;

// ---- The panel object ------------------------------------------------------------------

QString GuildTab::_my_char_id() const {
    // The window's choice is asked first, and an empty answer falls through to the client's
    // record. With neither, the result is an empty string, which callers must read as "identity
    // unknown" and not as an id.
    if (hooks_.selected_char_id) {
        const QString id = hooks_.selected_char_id();
        if (!id.isEmpty()) return id;
    }
    if (ws_ && !ws_->stats.char_id.isEmpty()) return ws_->stats.char_id;
    return QString();
}

// Trimmed here so that the comparison with member rows does not fail on outer spaces of the
// client's record. Empty without a client.
QString GuildTab::_my_char_name() const { return ws_ ? ws_->stats.name.trimmed() : QString(); }

// Two ways lead to true: the guild record names the own id as master, or a member row with the
// rank "master" is recognised as the own one. The second is tried even when the guild record names
// another id, and it also covers a record without a master id.
bool GuildTab::_is_master() const {
    if (!_guild_data || _guild_data->empty()) return false;
    const QString own_id = _my_char_id();
    const QString master_id = guild::read_guild(*_guild_data).master_id;
    // The empty check matters: without it, a missing master id and an unknown own id would compare
    // equal and make the user master.
    if (!master_id.isEmpty() && master_id == own_id) return true;
    const QString own_name = _my_char_name();
    for (const bj::value& v : _members) {
        const bj::object* m = v.if_object();
        // A row that is not a JSON object is passed over, so one malformed entry does not stop the
        // search.
        if (!m) continue;
        // The rank as written, lower-cased but not trimmed: "master " is no master row.
        if (guild::text_or(json::get(*m, "rank")).toLower() != QStringLiteral("master")) continue;
        if (guild::is_own_member(guild::read_member(*m), own_id, own_name)) return true;
    }
    return false;
}

// The master holds every right whatever `_my_perms` says. For others a single shared bit is
// enough, so a mask of several bits asks for "any of them", not "all of them".
bool GuildTab::_has_perm(int bit) const { return _is_master() || (_my_perms & bit) != 0; }

// Seconds with a fractional part, to match the server's points in time that the countdowns
// subtract from. It is a different clock from the client's `now()`, which times the refusal label;
// the two must not be mixed.
double GuildTab::wall_now() const {
    if (hooks_.wall_clock) return hooks_.wall_clock();
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The hook takes finished strings, so both texts are rendered for it, while the box gets the
// source texts themselves. Any result of the box other than Yes counts as a refusal.
bool GuildTab::confirm(const SourceText& title, const SourceText& text) {
    if (hooks_.confirm) return hooks_.confirm(orvex::render(title), orvex::render(text));
    return MsgBox::plain(QMessageBox::Question, this, title, text, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes;
}

void GuildTab::warn(const SourceText& title, const SourceText& text) {
    if (hooks_.warn) {
        hooks_.warn(orvex::render(title), orvex::render(text));
        return;
    }
    MsgBox::plain(QMessageBox::Warning, this, title, text);
}

void GuildTab::log_line(const SourceText& line) const {
    if (ws_) ws_->log(line);
}

// An empty reader line means there is nothing worth reporting, and the log stays untouched.
void GuildTab::note_rows_read(const QString& packet, const RecordRows& rows) const {
    if (const SourceText line = rows_reader_line(packet, rows); !line.is_empty()) log_line(line);
}

void GuildTab::log_not_sent() const {
    log_line(QStringLiteral("[🛡️ Lonca] Oyuna bağlı değil — istek gönderilmedi."));
}

// A null client gives false, so code behind a true result may use `ws_` without testing it again.
bool GuildTab::connected() const { return ws_ && ws_->requests_reach_server(); }


// The cell has no owner yet: it belongs to the caller until a table takes it with `setItem`.
QTableWidgetItem* GuildTab::kept_cell(const SourceText& text, bool centred) {
    auto* it = new QTableWidgetItem;
    set_source_text(it, text);
    if (centred) it->setTextAlignment(Qt::AlignCenter);
    return it;
}

// ---- Frame and invite banner -----------------------------------------------------------

QString GuildTab::_card_qss(const QString& border_hex, const QString& bg_hex, const QString& text_hex) {
    // The one call of `arg` with three strings fills %1 with the border, %2 with the title's
    // background and %3 with the text colour, which is used twice. Only the title badge and the
    // text vary between cards; the box's own background and border are fixed.
    return QStringLiteral(
               "QGroupBox { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 6px;"
               " margin-top: 9px; padding-top: 10px; font-size: 11px; font-weight: 700; color: %3; }"
               " QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 12px;"
               " padding: 1px 10px; background-color: %2; border: 1px solid %1; border-radius: 4px; color: %3; }")
        .arg(border_hex, bg_hex, text_hex);
}

namespace {

// Set on the panel and inherited by its children. A widget with a style sheet of its own, such as
// the banner's buttons, overrides these rules where they overlap. The text is converted with
// `fromLatin1`, so it must stay plain ASCII.
const char* const PANEL_QSS =
    "QWidget { background-color: #080C16; color: #F8FAFC; }"
    " QLineEdit, QPlainTextEdit { background-color: #070B14; color: #F1F5F9; border: 1px solid #243556;"
    " border-radius: 5px; padding: 5px 8px; font-size: 11px; }"
    " QLineEdit:focus, QPlainTextEdit:focus { border: 1px solid #38BDF8; }"
    " QTableWidget { border: 1px solid #1C2841; border-radius: 6px; gridline-color: #162035; font-size: 11px; }"
    " QHeaderView::section { background-color: #0F172A; color: #94A3B8; border: none;"
    " border-bottom: 1px solid #1E293B; padding: 5px 8px; font-size: 11px; font-weight: 700; }"
    " QCheckBox { color: #CBD5E1; font-size: 11px; spacing: 6px; background: transparent; }"
    " QTabWidget::pane { border: 1px solid #1C2841; border-radius: 6px; background-color: #0B101E; top: -1px; }"
    " QTabBar::tab { background-color: #0D1424; color: #94A3B8; border: 1px solid #1E293B; border-bottom: none;"
    " border-top-left-radius: 6px; border-top-right-radius: 6px; padding: 6px 14px; margin-right: 4px;"
    " font-size: 11px; font-weight: 600; }"
    " QTabBar::tab:selected { background-color: #0D2444; color: #38BDF8; border-color: #38BDF8; }"
    " QTabBar::tab:hover:!selected { color: #E2E8F0; background-color: #13203A; }";

const char* const BTN_QSS =
    "QPushButton { background-color: #111C33; color: #E2E8F0; border: 1px solid #243556; border-radius: 5px;"
    " font-size: 11px; font-weight: 600; padding: 5px 12px; }"
    " QPushButton:hover { background-color: #1E3A8A; border-color: #38BDF8; color: #FFFFFF; }"
    " QPushButton:disabled { background-color: #0A101E; color: #7C8BA1; border-color: #172033; }";

const char* const GREEN_BTN_QSS =
    "QPushButton { background-color: #166534; color: #FFFFFF; border: 1px solid #22C55E; border-radius: 5px;"
    " font-size: 11px; font-weight: 700; padding: 5px 14px; }"
    " QPushButton:hover { background-color: #166534; }"
    " QPushButton:disabled { background-color: #0D2618; color: #6FAE8A; border-color: #14532D; }";

const char* const DANGER_BTN_QSS =
    "QPushButton { background-color: #3B0D14; color: #FCA5A5; border: 1px solid #991B1B; border-radius: 5px;"
    " font-size: 11px; font-weight: 700; padding: 5px 12px; }"
    " QPushButton:hover { background-color: #7F1D1D; color: #FFFFFF; border-color: #EF4444; }"
    " QPushButton:disabled { background-color: #1A0E12; color: #B38A8E; border-color: #38181D; }";

}  // namespace

// Builds the frame from top to bottom: invite banner, refusal line, then the stack with its two
// pages. The style strings come first because the banner's buttons already read them.
void GuildTab::_init_ui() {
    // A plain QWidget subclass does not paint the background of its style sheet without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString::fromLatin1(PANEL_QSS));

    _blue_card = _card_qss(QStringLiteral("#38BDF8"), QStringLiteral("#0D1F3C"), QStringLiteral("#38BDF8"));
    _purple_card = _card_qss(QStringLiteral("#A855F7"), QStringLiteral("#23123B"), QStringLiteral("#C084FC"));
    _amber_card = _card_qss(QStringLiteral("#F59E0B"), QStringLiteral("#271705"), QStringLiteral("#FBBF24"));
    _green_card = _card_qss(QStringLiteral("#22C55E"), QStringLiteral("#092218"), QStringLiteral("#4ADE80"));
    _btn_qss = QString::fromLatin1(BTN_QSS);
    _green_btn_qss = QString::fromLatin1(GREEN_BTN_QSS);
    _danger_btn_qss = QString::fromLatin1(DANGER_BTN_QSS);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    invite_banner = new QFrame(this);
    invite_banner->setObjectName(QStringLiteral("invite_banner"));
    invite_banner->setStyleSheet(
        QStringLiteral("QFrame { background-color: #172554; border: 1px solid #38BDF8; border-radius: 6px; }"));
    auto* banner_row = new QHBoxLayout(invite_banner);
    banner_row->setContentsMargins(12, 8, 12, 8);
    banner_row->setSpacing(10);
    lbl_invite_text = new QLabel(QStringLiteral("🛡️ Lonca daveti alındı!"), invite_banner);
    lbl_invite_text->setObjectName(QStringLiteral("lbl_invite_text"));
    // The inviter's and the guild's names are the server's: plain text.
    lbl_invite_text->setTextFormat(Qt::PlainText);
    lbl_invite_text->setStyleSheet(QStringLiteral(
        "color: #E0F2FE; font-weight: 700; font-size: 12px; background: transparent; border: none;"));
    banner_row->addWidget(lbl_invite_text, 1);
    btn_inv_accept = new QPushButton(QStringLiteral("✅ Kabul Et"), invite_banner);
    btn_inv_accept->setObjectName(QStringLiteral("btn_inv_accept"));
    btn_inv_accept->setStyleSheet(_green_btn_qss);
    // With the panel as the context object, the connection ends when the panel is destroyed, so
    // the captured `this` cannot outlive it.
    connect(btn_inv_accept, &QPushButton::clicked, this, [this] { _on_respond_invite(true); });
    banner_row->addWidget(btn_inv_accept);
    btn_inv_decline = new QPushButton(QStringLiteral("❌ Reddet"), invite_banner);
    btn_inv_decline->setObjectName(QStringLiteral("btn_inv_decline"));
    btn_inv_decline->setStyleSheet(_danger_btn_qss);
    connect(btn_inv_decline, &QPushButton::clicked, this, [this] { _on_respond_invite(false); });
    banner_row->addWidget(btn_inv_decline);
    // Hidden until `on_guild_invite_received` shows it; the text set above is only a placeholder
    // that the first tick replaces.
    invite_banner->setVisible(false);
    root->addWidget(invite_banner);

    // Placed above the stack and not inside a page, so a refusal is seen both with and without a
    // guild.
    lbl_guild_refusal = new QLabel(this);
    lbl_guild_refusal->setObjectName(QStringLiteral("lbl_guild_refusal"));
    lbl_guild_refusal->setTextFormat(Qt::PlainText);
    lbl_guild_refusal->setWordWrap(true);
    lbl_guild_refusal->setStyleSheet(QStringLiteral("color: #F87171; font-weight: bold; background: transparent;"));
    lbl_guild_refusal->setVisible(false);
    root->addWidget(lbl_guild_refusal);
    // Refusals that came before the page did are not its.
    if (ws_) refusal_seen_ = ws_->_err_seq;

    stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("stack"));
    // The order fixes the indexes used elsewhere: 0 is the page without a guild, 1 the page in a
    // guild. Swapping the two calls would make the state intake show the wrong page.
    stack->addWidget(_build_no_guild_page());
    stack->addWidget(_build_in_guild_page());
    root->addWidget(stack, 1);
    stack->setCurrentIndex(0);
}

void GuildTab::on_theme_changed(bool) {
    // The run-time colours live in the table cells the pages write; they
    // are written again from the panel's own copies.
    _recolour_directory_status();
    if (has_guild()) {
        _populate_members_table();
        _populate_incoming_apps_table();
    }
    // With no ranking rows there is nothing to colour again.
    if (!_ranking_rows.empty()) _apply_rankings_filter();
}

// ---- Guild state intake ----------------------------------------------------------------

bool GuildTab::has_guild() const { return _guild_data && guild::is_guild_record(*_guild_data); }

// Puts the panel back to "nothing known yet" for another character. It drops the records and
// selections, goes back to the first page and tells the membership listener that there is no
// guild.
void GuildTab::reset_guild_state() {
    _guild_data.reset();
    _members.clear();
    member_summary_.reset();
    _my_perms = 0;
    _incoming_apps.clear();
    _incoming_apps_cut = 0;
    _my_apps.clear();
    _my_apps_cut = 0;
    _selected_member.reset();
    _selected_dir_guild.reset();
    _selected_my_app.reset();
    _selected_inc_app.reset();
    // None, not false: the next state then counts as a change either way. One without a guild
    // queries the directory and the applications again, and one with a guild opens on the first
    // inner tab.
    _had_guild.reset();
    // Forces the members table to be filled by the next state in a guild, even if its list equals
    // the old one.
    members_shown_.reset();
    // The next character starts without the previous one's invitation and
    // penalty: its own "zone.init" or guild state brings its penalty.
    _active_invite.reset();
    if (invite_banner) invite_banner->setVisible(false);
    _penalty_until = 0.0;
    if (stack) stack->setCurrentIndex(0);
    if (noguild_tabs) {
        noguild_tabs->setCurrentIndex(0);
        set_tab_source_text(noguild_tabs, 1, QStringLiteral("📨 Başvurularım (0)"));
    }
    if (on_membership_changed) on_membership_changed(false, QString());
    // Run at once, so the penalty banner and the create button follow the cleared values without
    // waiting for the next second.
    _tick_timers();
}

// Stores the state first and then chooses between the two pages. The reader gets the present
// member list to compare with, and can report that it is unchanged; `_members` and its summary
// then stay as they are. `_guild_data` must be set before `has_guild` is asked, since that reads
// it.
void GuildTab::update_guild_state(const bj::object& state) {
    guild::GuildStateRead read = guild::read_guild_state(state, &_members);
    _guild_data = std::move(read.guild);
    if (!read.members_as_kept) {
        _members = std::move(read.members);
        // The summary was worked out from the old list; dropping it makes `apply_in_guild_state`
        // build a new one.
        member_summary_.reset();
    }
    _my_perms = read.my_perms;
    // A state that says nothing of a penalty keeps the one already known.
    if (read.penalty_until) _penalty_until = *read.penalty_until;

    // Taken before the new value is stored, because both branches below compare old and new. It
    // has three values: none before the first state, then false or true.
    const std::optional<bool> prev_had = _had_guild;
    const bool now_has = has_guild();
    _had_guild = now_has;

    if (!now_has) {
        if (stack) stack->setCurrentIndex(0);
        // True for none and for true. The first state without a guild therefore sends the queries,
        // a second one in a row does not, and leaving a guild sends them again.
        if (prev_had != false) {
            if (noguild_tabs) noguild_tabs->setCurrentIndex(0);
            if (connected()) {
                // Asks for the first page with whatever search text is in the box, so a filter
                // typed earlier still applies.
                ws_->guild_query_directory(txt_dir_search ? txt_dir_search->text().trimmed() : QString(), 0);
                ws_->guild_query_apps();
            }
        }
        if (on_membership_changed) on_membership_changed(false, QString());
        _tick_timers();
        return;
    }
    // Must come before the move on the next line, which takes the rows out of the record this
    // reads.
    note_rows_read(QStringLiteral("guild.state"), read.applications);
    _incoming_apps = std::move(read.applications.kept);
    _incoming_apps_cut = read.applications.cut;
    // `joined` is true for the first state after a reset as well as for a real change from no
    // guild to a guild.
    apply_in_guild_state(state, prev_had != true);
}

// Works from the stored copies, not from the state passed in, so `_guild_data` must hold a record:
// it is dereferenced without a test. `update_guild_state` calls it only after `has_guild` returned
// true.
void GuildTab::apply_in_guild_state(const bj::object&, bool joined) {
    if (stack) stack->setCurrentIndex(1);
    // Only on joining; later states leave the user on the tab being read.
    if (joined && inner_tabs) inner_tabs->setCurrentIndex(0);
    const guild::GuildInfo g = guild::read_guild(*_guild_data);
    if (on_membership_changed) on_membership_changed(true, g.display_name);

    const int count = int(_members.size());
    // The guild's name is the server's: shown as given (the label is plain text).
    set_source_text(lbl_guild_name, SourceText(QStringLiteral("🛡️ {1}"), {plain(g.display_name)}));
    set_source_text(pill_level, as_given(QStringLiteral("Lv. ") + QString::number(g.level)));
    set_source_text(pill_rating, SourceText(QStringLiteral("⭐ Rating: {1}"), {plain(text::grouped(g.rating))}));
    set_source_text(pill_members, as_given(QStringLiteral("👥 ") + text::ltr_isolate(QString::number(count) + QStringLiteral(" / ") +
                                                                              QString::number(g.member_cap))));
    // The money's unit in the language shown, as the bag's gold labels.
    const SourceText gold(QStringLiteral("{1} Gold"), {plain(text::grouped(g.gold))});
    set_source_text(pill_gold, SourceText(QStringLiteral("💰 {1}"), {gold}));

    const bool is_master = _is_master();
    // A master never sees the leave button and sees the disband button instead. That one works
    // only when nobody else is left: with two members it is shown but disabled.
    if (btn_leave_guild) btn_leave_guild->setVisible(!is_master);
    if (btn_disband_guild) {
        btn_disband_guild->setVisible(is_master);
        btn_disband_guild->setEnabled(is_master && count <= 1);
    }

    // The summary of the member list, worked out again only when the list
    // or the own identity changed.
    const QString own_id = _my_char_id();
    const QString own_name = _my_char_name();
    // A changed list has already cleared the summary in `update_guild_state`, so only the identity
    // is compared here. It has to be, because the own rank depends on which row is the own one.
    if (!member_summary_ || member_summary_->own_id != own_id || member_summary_->own_name != own_name) {
        MemberSummary sum;
        sum.own_id = own_id;
        sum.own_name = own_name;
        for (const bj::value& v : _members) {
            const guild::GuildMember m = guild::read_member(v.get_object());
            if (m.online) ++sum.online;
            // With no master row the dash set in `MemberSummary` stays, and a master row without a
            // name shows the same dash. The own rank likewise stays "member" when no row is
            // recognised as the own one.
            if (m.rank == QStringLiteral("master")) sum.master_name = m.name.isEmpty() ? QStringLiteral("—") : m.name;
            if (guild::is_own_member(m, own_id, own_name)) sum.own_rank = m.rank;
        }
        member_summary_ = std::move(sum);
        // Tells the table check below that the list may have changed. When it is false, the
        // comparison of the two whole lists is skipped.
        member_summary_fresh_ = true;
    } else {
        member_summary_fresh_ = false;
    }
    const QString& master_name = member_summary_->master_name;
    const int online = member_summary_->online;
    const QString& own_rank = member_summary_->own_rank;
    // A rank the panel does not know: its key with each word capitalised.
    const QString rank_label = guild::rank_title(own_rank);
    // The leader's name and an unknown rank are the server's.
    const auto meta = [this](const char* key, const SourceText& text) {
        auto it = _meta_labels.find(QString::fromLatin1(key));
        // A key without a label is passed over, so the info page need not build all of them.
        if (it != _meta_labels.end()) set_outside_line(it->second, text);
    };
    meta("master", as_given(master_name));
    meta("online", as_given_ltr(QString::number(online) + QStringLiteral(" / ") + QString::number(count)));
    meta("my_rank", SourceText(rank_label));
    meta("my_perms", guild::shown_perms_badges(_my_perms, is_master));
    meta("gold", gold);

    const bool can_inv = _has_perm(guild::PERM_INVITE);
    if (txt_invite_name) txt_invite_name->setEnabled(can_inv);
    if (btn_invite) btn_invite->setEnabled(can_inv);
    if (btn_notice_edit) btn_notice_edit->setEnabled(_has_perm(guild::PERM_NOTICE));
    // Not touched during editing, or an arriving state would wipe the user's draft. The comparison
    // also matters outside editing, as setting the text again would reset the cursor and the
    // scroll position.
    if (!_editing_notice && txt_notice && txt_notice->toPlainText() != g.notice) txt_notice->setPlainText(g.notice);

    // A state that changes only the gold or the header (a "guild.bankState",
    // a refresh) leaves the table alone; the action box follows every state
    // (the own rights may have changed).
    if (!members_shown_ || (member_summary_fresh_ && *members_shown_ != _members)) {
        // Filled when no list was shown yet, or when the summary is new and the lists really
        // differ. If only the own name changed, the summary is new but the lists are equal, so the
        // rows and the selection are left alone and just the action buttons are updated.
        members_shown_ = _members;
        _populate_members_table();
    } else {
        _update_member_action_buttons();
    }

    const bool can_recruit = can_inv;
    if (inner_tabs) {
        // Moves off the tab before it is hidden, so that losing the right leads to the first tab
        // and not to one that Qt picks.
        if (!can_recruit && inner_tabs->currentIndex() == 2) inner_tabs->setCurrentIndex(0);
        inner_tabs->setTabVisible(2, can_recruit);
    }
    if (chk_apps_open) {
        chk_apps_open->setEnabled(can_recruit);
        chk_apps_open->setChecked(g.applications_open);
    }
    if (txt_guild_intro) {
        txt_guild_intro->setEnabled(can_recruit);
        // A field with the focus is left alone, so a state arriving while the user types does not
        // replace the text. Equal text is not set again, which keeps the cursor in place.
        if (!txt_guild_intro->hasFocus() && txt_guild_intro->text() != g.intro) txt_guild_intro->setText(g.intro);
    }
    if (btn_save_recruit) btn_save_recruit->setEnabled(can_recruit);
    _populate_incoming_apps_table();
}

// ---- Penalty and invitation timers -------------------------------------------------------

void GuildTab::on_guild_invite_received(const bj::object& inv) {
    // A new invitation replaces one still open. It is stored before the tick, which writes the
    // banner's text at once and hides the banner again if the invitation has already lapsed.
    _active_invite = inv;
    if (invite_banner) invite_banner->setVisible(true);
    _tick_timers();
}

// Both banner buttons end here. The invitation is dropped only after the client accepted the
// request, and the guild id is read before that.
void GuildTab::_on_respond_invite(bool accept) {
    if (!_active_invite || _active_invite->empty()) return;
    const guild::GuildInvite inv = guild::read_invite(*_active_invite);
    // An answer that could not go out keeps the invitation and its banner:
    // the user can answer again once connected.
    if (!ws_ || !ws_->guild_respond_invite(inv.guild_id, accept)) {
        log_line(QStringLiteral("[🛡️ Lonca] Oyuna bağlı değil — davet yanıtlanamadı."));
        return;
    }
    _active_invite.reset();
    if (invite_banner) invite_banner->setVisible(false);
}

// Looks through the client's recent errors for guild refusals newer than `refusal_seen_`. There is
// no break in the loop, so the last match in the list is the one shown.
void GuildTab::show_guild_refusal() {
    if (!ws_ || !lbl_guild_refusal) return;
    const ServerRefusal* newest = nullptr;
    for (const ServerRefusal& r : ws_->_recent_errs)
        if (r.seq > refusal_seen_ && r.key.startsWith(QLatin1String("err.guild."))) newest = &r;
    // Moves past all errors seen so far, not only the guild ones. With a mark of 5 and new errors
    // 6 (guild) and 7 (other), 6 is shown and the mark becomes 7, so neither is looked at again.
    refusal_seen_ = std::max(refusal_seen_, ws_->_err_seq);
    if (newest) {
        set_source_text(lbl_guild_refusal, guild::guild_refusal_text(newest->key));
        lbl_guild_refusal->setVisible(true);
        // Starts the display time anew for each new refusal, on the client's clock, the same one
        // the branch below reads. Shown at 100, the label goes at the first tick at 120 or later.
        refusal_shown_at_ = ws_->now();
    } else if (refusal_shown_at_ && ws_->now() - *refusal_shown_at_ >= REFUSAL_SHOWN_S) {
        lbl_guild_refusal->setVisible(false);
        refusal_shown_at_.reset();
    }
}

// Runs every second, and also directly from the intake, the reset and a new invitation, so it must
// give the same result however often it is called. The penalty part comes before the early returns
// of the invitation part, since it has to run without an invitation too.
void GuildTab::_tick_timers() {
    show_guild_refusal();
    const double now = wall_now();
    const SourceText rem_pen = guild::format_remaining_penalty(_penalty_until, now);
    if (!rem_pen.is_empty() && !has_guild()) {
        set_source_text(lbl_penalty,
                        SourceText(QStringLiteral("⏳ Yakın zamanda bir loncadan ayrıldınız — yeni bir loncaya katılmak "
                                                  "veya kurmak için kalan süre: {1}"),
                                   {rem_pen}));
        // `isHidden` asks for the banner's own flag. `isVisible` would also be false whenever a
        // parent is not on screen, for example while another page is open.
        if (penalty_banner && penalty_banner->isHidden()) penalty_banner->setVisible(true);
        if (btn_create_guild) btn_create_guild->setEnabled(false);
    } else {
        if (penalty_banner && !penalty_banner->isHidden()) penalty_banner->setVisible(false);
        if (btn_create_guild) {
            const QString name = txt_create_name ? txt_create_name->text() : QString();
            // An empty or blank name leaves the button enabled; a typed name must pass the
            // validation. The check gets the text as typed, not the trimmed one.
            btn_create_guild->setEnabled(name.trimmed().isEmpty() || guild::validate_guild_name(name).first);
        }
    }

    if (!_active_invite || _active_invite->empty()) return;
    const guild::GuildInvite inv = guild::read_invite(*_active_invite);
    // Names are plain arguments: one holding "{2}" stays as it is.
    const SourceText head(QStringLiteral("🛡️ {1}"),
                          {SourceText(QStringLiteral("{1}, sizi [{2}] loncasına davet etti!"),
                                      {inv.from_name, inv.guild_name})});
    // An invitation without an end time has no countdown and stays until it is answered, replaced
    // or reset.
    if (inv.expires_at > 0) {
        // Whole seconds, rounded towards zero: 2.9 s left shows as 2, and 0.9 s left gives 0 and
        // already counts as lapsed.
        const double rem_d = std::trunc(inv.expires_at - now);
        // Written as a negated comparison so that a NaN, for which every comparison is false, also
        // counts as lapsed.
        if (!(rem_d > 0)) {
            // Lapsed: dropped without an answer.
            _active_invite.reset();
            if (invite_banner) invite_banner->setVisible(false);
            return;
        }
        // The cap of 1e15 bounds the number handed to the unit text, even when the end time is
        // absurdly far off or infinite.
        set_source_text(lbl_invite_text,
                        SourceText(QStringLiteral("{1} {2}"),
                                   {head, SourceText(QStringLiteral("(Kalan: {1})"), {units::seconds(std::min(rem_d, 1e15))})}));
    } else {
        set_source_text(lbl_invite_text, head);
    }
}

}  // namespace orvex
