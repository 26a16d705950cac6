// Construction, the four sub-tabs, the contracts the shell binds, the
// hosted taxi page, the "party" settings section and the helpers the
// pages share.

#include "ui/tabs/party/party_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "ui/message_box.h"
#include "ui/page_sight.h"
#include "ui/row_cap.h"
#include "ui/tabs/party/allowed_players.h"
#include "ui/unavailable_page.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace bj = boost::json;

// The order matters: _init_ui() creates the widgets that connect_settings_notifications()
// connects, and connecting last keeps the initial values from being reported as changes by the
// user.
PartyTab::PartyTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("page_party"));
    _search_timer = new QTimer(this);
    // Single shot: one start leads to one _apply_match_filter() after 250 ms, and starting it
    // again while it waits begins the wait anew. Quick successive starts therefore end in one
    // filtering.
    _search_timer->setSingleShot(true);
    _search_timer->setInterval(250);
    connect(_search_timer, &QTimer::timeout, this, &PartyTab::_apply_match_filter);
    // Runs while the page is in sight: its show starts it, its first tick
    // out of sight stops it.
    _distance_timer = new QTimer(this);
    _distance_timer->setInterval(800);
    connect(_distance_timer, &QTimer::timeout, this, &PartyTab::_tick_distances);
    _init_ui();
    shown_language_ = get_language();
    connect_settings_notifications();
}

PartyTab::~PartyTab() = default;

// Comparing the language on each tick lets a switch made while the page is open reach the tables
// within about 800 ms, without a separate notification.
void PartyTab::_tick_distances() {
    if (!in_sight(this)) {
        _distance_timer->stop();
        return;
    }
    if (get_language() != shown_language_) retranslate_tables();
    _refresh_member_distances();
}

// Refreshes at once instead of leaving old distances until the first tick. A timer that is still
// running is left alone, so showing the page again does not restart its period.
void PartyTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (get_language() != shown_language_) retranslate_tables();
    _refresh_member_distances();
    if (!_distance_timer->isActive()) _distance_timer->start();
}

void PartyTab::_init_ui() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(_create_party_members_page(), QStringLiteral("Canlı Parti & Üyeler"));
    // The match board's page is a view of the board's records (kept in
    // match_entries_ from the start): built when first looked at.
    match_host_ = new QWidget(tabs);
    match_host_->setObjectName(QStringLiteral("match_host"));
    auto* host = new QVBoxLayout(match_host_);
    host->setContentsMargins(0, 0, 0, 0);
    host->setSpacing(0);
    tabs->addTab(match_host_, QStringLiteral("Parti Eşleşme (Party Match)"));
    build_at_first_show(match_host_, [this] {
        match_host_->layout()->addWidget(_create_party_match_page());
        show_rows_cut(lbl_match_cut, match_cut_);
    });
    // Built immediately, unlike the match board, because settings are read from and written to
    // this page's widgets even if the user never opens it.
    tabs->addTab(_create_party_rules_page(), QStringLiteral("Otomasyon & Davet"));
    const QString taxi_title = QStringLiteral("🚕 Taksi");
    // The hook may be missing or may return null; both cases end in the placeholder page, so
    // taxi_page is set from here on and the fourth sub-tab exists either way.
    if (hooks_.make_taxi_tab) taxi_page = hooks_.make_taxi_tab(tabs);
    if (!taxi_page) taxi_page = new UnavailablePage(taxi_title, tabs);
    tabs->addTab(taxi_page, taxi_title);
    lay->addWidget(tabs);
    // Connected after the tabs are added, because adding the first one already changes the current
    // index and would call the slot on a half-built tab.
    connect(tabs, &QTabWidget::currentChanged, this, &PartyTab::_on_subtab_changed);
}

// Null when the hosted page is not a TaxiView, as with the placeholder, so callers must check the
// result.
TaxiView* PartyTab::taxi_tab() const { return dynamic_cast<TaxiView*>(taxi_page); }

// Counts as off until the rules page has created the check box; the members page is built before
// it.
bool PartyTab::chk_auto_ltp_join() const { return chk_auto_ltp_join_box && chk_auto_ltp_join_box->isChecked(); }

void PartyTab::log_line(const SourceText& line) const {
    if (ws_) ws_->log(line);
}

// A hook, when given, replaces the message box entirely and its answer is returned as it is. In
// the box, an answer other than Yes counts as no.
bool PartyTab::ask(const QString& title, const QString& rich_text) {
    if (hooks_.ask) return hooks_.ask(title, rich_text);
    return MsgBox::question(this, title, rich_text) == QMessageBox::Yes;
}

// The view points into the client's own data and copies nothing, so use it right away, as
// _is_player_allowed() does, and do not keep it. Without a client it stays at its defaults; the
// guild part is filled only if "members" is present and an array.
party::SocialView PartyTab::social_view() const {
    party::SocialView v;
    if (!ws_) return v;
    if (const bj::value* m = ws_->guild_state.if_contains("members"); m && m->is_array()) v.guild_members = &m->get_array();
    v.friends = &ws_->friends_list;
    return v;
}

// Health of 0 out of 900 gives false and 350 out of 900 true. With a maximum of 0 the health test
// does not apply, and a running client is enough.
bool PartyTab::connected_and_alive() const {
    if (!ws_ || !ws_->is_running.load()) return false;
    // A dead character (vitals not reported yet count: 0 of 1) waits.
    return !(ws_->stats.max_hp > 0 && ws_->stats.current_hp <= 0);
}

// ---- Settings ----------------------------------------------------------------------

namespace {

// A missing combo, one without a current item and an item with empty data all give the fallback,
// so the settings receive a usable code.
QString combo_data(const QComboBox* c, const char* fallback) {
    const QString v = c ? c->currentData().toString() : QString();
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}

// The first item whose data is `value` becomes current; none: unchanged.
void set_combo(QComboBox* c, const QString& value) {
    const int i = c->findData(value);
    if (i >= 0) c->setCurrentIndex(i);
}

}  // namespace

// The widgets themselves hold the settings; this takes a snapshot of them. Each fallback code
// equals the choice its combo starts with.
party::PartySettings PartyTab::current_settings() const {
    party::PartySettings s;
    s.auto_accept_invites = chk_auto_accept_invites->isChecked();
    s.accept_who = combo_data(cmb_accept_who, "allowed");
    s.auto_send_invites = chk_auto_send_invites->isChecked();
    s.send_who = combo_data(cmb_send_who, "allowed");
    s.auto_party_type = combo_data(cmb_auto_party_type, "exp_item");
    s.leave_if_not_master = chk_leave_if_not_master->isChecked();
    s.required_master = txt_required_master->text().trimmed();
    s.allowed_players = _get_allowed_entries();
    s.rule_min_lvl = spn_rule_min_lvl->value();
    s.rule_max_lvl = spn_rule_max_lvl->value();
    s.auto_reinvite = chk_auto_reinvite->isChecked();
    s.auto_match_reg = chk_auto_match_reg->isChecked();
    s.auto_match_title = party::stored_match_title(txt_auto_match_title->text());
    s.auto_ltp_join = chk_auto_ltp_join_box->isChecked();
    s.ltp_party_type = combo_data(cmb_ltp_party_type, "none");
    s.ltp_title_filter = txt_ltp_title_filter->text().trimmed();
    s.ltp_level_match = chk_ltp_level_match->isChecked();
    s.ltp_interval_sec = spn_ltp_interval_sec->value();
    return s;
}

// Signals are not blocked here, so once the notifications are connected each widget that really
// changes reports it, and one call can lead to several settings_changed().
void PartyTab::put_settings(const party::PartySettings& s) {
    chk_auto_accept_invites->setChecked(s.auto_accept_invites);
    set_combo(cmb_accept_who, s.accept_who);
    chk_auto_send_invites->setChecked(s.auto_send_invites);
    set_combo(cmb_send_who, s.send_who);
    set_combo(cmb_auto_party_type, s.auto_party_type);
    chk_leave_if_not_master->setChecked(s.leave_if_not_master);
    txt_required_master->setText(s.required_master);
    // An unchanged list is left alone, which keeps the selected row and sends no signals.
    // Otherwise it is rebuilt through _add_allowed_entry(), so "Ali" and "ali" in the record end
    // as one row.
    if (s.allowed_players != _get_allowed_entries()) {
        lst_allowed_players->clear();
        for (const QString& e : s.allowed_players) _add_allowed_entry(e);
    }
    take_value(spn_rule_min_lvl, s.rule_min_lvl);
    take_value(spn_rule_max_lvl, s.rule_max_lvl);
    chk_auto_reinvite->setChecked(s.auto_reinvite);
    chk_auto_match_reg->setChecked(s.auto_match_reg);
    // The default shows as the field's placeholder, in the reader's language.
    const QString title = party::stored_match_title(s.auto_match_title);
    // A title equal to the default leaves the field empty so that the translated placeholder
    // shows; another title is written out as it is.
    txt_auto_match_title->setText(title == party::DEFAULT_MATCH_TITLE ? QString() : title);
    chk_auto_ltp_join_box->setChecked(s.auto_ltp_join);
    set_combo(cmb_ltp_party_type, s.ltp_party_type);
    txt_ltp_title_filter->setText(s.ltp_title_filter);
    chk_ltp_level_match->setChecked(s.ltp_level_match);
    take_value(spn_ltp_interval_sec, s.ltp_interval_sec);
}

// Starts from the present widget values, so a field the reader leaves untouched keeps what the
// user sees now.
void PartyTab::read_settings(settings::SectionReader& r) {
    party::PartySettings s = current_settings();
    party::read_record(r, s);
    put_settings(s);
}

void PartyTab::write_settings(settings::SectionWriter& w) const { party::write_record(w, current_settings()); }

void PartyTab::apply_defaults() {
    party::PartySettings fresh;
    put_settings(fresh);
    // Leaves the list empty whatever put_settings() made of the default record.
    lst_allowed_players->clear();
}

// Meant to run once, from the constructor; a second call would connect everything twice and double
// each notification. The nick field and the nearby combo are left out, as they only feed the list
// and are not settings themselves.
void PartyTab::connect_settings_notifications() {
    auto note = [this] { settings_changed(); };
    for (QCheckBox* c : {chk_auto_accept_invites, chk_auto_send_invites, chk_leave_if_not_master, chk_auto_reinvite,
                         chk_auto_match_reg, chk_auto_ltp_join_box, chk_ltp_level_match})
        connect(c, &QCheckBox::toggled, this, note);
    for (QComboBox* c : {cmb_accept_who, cmb_send_who, cmb_auto_party_type, cmb_ltp_party_type})
        connect(c, &QComboBox::currentIndexChanged, this, note);
    for (QLineEdit* e : {txt_required_master, txt_auto_match_title, txt_ltp_title_filter})
        connect(e, &QLineEdit::textChanged, this, note);
    for (QSpinBox* s : {spn_rule_min_lvl, spn_rule_max_lvl, spn_ltp_interval_sec})
        connect(s, &QSpinBox::valueChanged, this, note);
    // The list is watched through its model, and it takes three signals: adding a row, taking one
    // out and clearing everything are reported separately.
    connect(lst_allowed_players->model(), &QAbstractItemModel::rowsInserted, this, note);
    connect(lst_allowed_players->model(), &QAbstractItemModel::rowsRemoved, this, note);
    connect(lst_allowed_players->model(), &QAbstractItemModel::modelReset, this, note);
    // Switching a rule off and on starts its tries afresh.
    connect(chk_auto_send_invites, &QCheckBox::toggled, this, [this](bool on) {
        // Runs only on the change to checked, which includes put_settings() switching the box on,
        // not just a click.
        if (on) invite_book_.clear_counts();
    });
    connect(chk_auto_ltp_join_box, &QCheckBox::toggled, this, [this](bool on) {
        // Forgets the recorded applications, so parties already applied to can be considered
        // again.
        if (on) ltp_book_.applied.clear();
    });
}

// As in ask(), a given hook takes the place of the message box.
void PartyTab::warn(const QString& text) {
    if (hooks_.warn) return hooks_.warn(text);
    MsgBox::warning(this, QStringLiteral("Uyarı"), text);
}


}  // namespace orvex
