// Answers to invitations and applications (the decisions are in
// party_answers.h): one invitation question at a time, the pending
// applications with their accept and reject buttons.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <utility>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_writer.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/row_cap.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/window_translator.h"
#include "ui/tabs/party/party_answers.h"
#include "ui/tabs/party/party_tab.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const ACCEPT_STYLE =
    "QPushButton { background: #166534; color: #FFFFFF; border: none; border-radius: 4px; padding: 2px 8px; "
    "font-weight: bold; font-size: 10.5px; }QPushButton:hover { background: #166534; }";
const char* const REJECT_STYLE =
    "QPushButton { background: #DC2626; color: #FFFFFF; border: none; border-radius: 4px; padding: 2px 8px; "
    "font-weight: bold; font-size: 10.5px; }QPushButton:hover { background: #B91C1C; }";

// The reply always carries an id argument: an invitation without one is answered with JSON null.
bj::value party_id_arg(const std::optional<bj::value>& id) { return id ? *id : bj::value(nullptr); }

// The key of an offer in the answer book: its id as compact JSON; none:
// the shared empty key.
QString book_key(const std::optional<bj::value>& id) {
    // Compact JSON keeps the types apart: the number 7 and the string "7" give different keys. A
    // null id shares the empty key with an absent one.
    return id && !id->is_null() ? QString::fromStdString(json::dump_compact(*id)) : QString();
}

}  // namespace

// Automatic answers pass through the answer book, which may hold them back. The answers that
// close_invite_question sends do not use it.
void PartyTab::answer_invite(const std::optional<bj::value>& party_id, bool accept, const SourceText& line) {
    if (!ws_) return;
    const AnswerRateBook::Verdict v =
        ws_->answer_book.take(AnswerRateBook::Kind::PartyInvite, book_key(party_id), ws_->now());
    // The book's line is logged even when it withholds the answer; the tab's own line waits for
    // the check below, so it never reports a reply that was not sent.
    if (v.line) ws_->log(*v.line);
    if (!v.answer) return;
    if (!line.is_empty()) log_line(line);
    ws_->respond_party_invite(party_id_arg(party_id), accept);
}

// The rules are read from the widgets on arrival, so a changed setting applies from the next
// invitation and leaves an open question alone.
void PartyTab::on_party_invite_received(const bj::object& data) {
    const party::InviteFacts inv = party::read_invite(data);
    party::InviteRules rules;
    rules.auto_accept = chk_auto_accept_invites->isChecked();
    rules.all = cmb_accept_who->currentData().toString() == QLatin1String("all");
    rules.min_lvl = spn_rule_min_lvl->value();
    rules.max_lvl = spn_rule_max_lvl->value();
    rules.wanted = _get_desired_party_share_flags();
    const party::Decision d =
        party::decide_invite(inv, rules, [this](const QString& n) { return _is_player_allowed(n); });
    // Only Accept sends a yes. Automatic answers are given even while a question is open, since
    // this comes before the check for the open box.
    if (d.answer != party::Answer::Ask) return answer_invite(inv.party_id, d.answer == party::Answer::Accept, d.line);
    // One question at a time: an invitation meanwhile is declined.
    if (invite_box_) return answer_invite(inv.party_id, false, party::busy_decline_line(inv.inviter));
    open_invite_question(inv);
}

// Keeps the id, name, connection generation and deadline in members, because the answer comes
// later through the box or the timer. Call it only with no question open: it overwrites all four.
void PartyTab::open_invite_question(const party::InviteFacts& inv) {
    if (!ws_) return;
    invite_party_id_ = inv.party_id;
    invite_inviter_ = inv.inviter;
    invite_generation_ = ws_->session_generation();
    invite_deadline_ = ws_->now() + INVITE_QUESTION_SECONDS;
    auto* box = new InviteQuestion(inv.inviter, INVITE_QUESTION_SECONDS, this);
    // The box has the tab as its parent; the window flag makes it a window of its own instead of a
    // child drawn inside the tab.
    box->setWindowFlag(Qt::Window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    invite_box_ = box;
    connect(box, &InviteQuestion::answered, this, [this](bool yes) { close_invite_question(yes); });
    // The timer is made once and reused for later questions. At 250 ms per tick, an expired
    // question is normally noticed about a quarter of a second late at most.
    if (!invite_timer_) {
        invite_timer_ = new QTimer(this);
        invite_timer_->setInterval(250);
        connect(invite_timer_, &QTimer::timeout, this, &PartyTab::tick_invite_question);
    }
    invite_timer_->start();
    translate_new(box);
    box->show();
}

void PartyTab::tick_invite_question() {
    if (!invite_box_) {
        if (invite_timer_) invite_timer_->stop();
        return;
    }
    // The party id belongs to the connection the invitation came on.
    if (!ws_ || !ws_->has_ws() || ws_->session_generation() != invite_generation_) return close_invite_question({});
    const double left = invite_deadline_ - ws_->now();
    if (left > 0.0) {
        invite_box_->show_left(left);
        return;
    }
    ws_->log(party::unanswered_decline_line(invite_inviter_));
    close_invite_question(false);
}

// The single way out for the user's answer, the time-out and a lost connection. No value means
// close and send nothing.
void PartyTab::close_invite_question(std::optional<bool> answer) {
    if (invite_timer_) invite_timer_->stop();
    if (InviteQuestion* box = invite_box_) {
        // Closing must not come back as the user's No.
        disconnect(box, nullptr, this, nullptr);
        invite_box_ = nullptr;
        box->hide();
        // This can run inside the box's own `answered` signal, so the box is deleted later from
        // the event loop and not while it is still emitting.
        box->deleteLater();
    }
    // The id is taken out of the member before the early returns, so no path leaves it behind for
    // a later question.
    const std::optional<bj::value> party_id = std::exchange(invite_party_id_, std::nullopt);
    if (!answer || !ws_) return;
    // An answer after the connection ended would name a party of the old one.
    if (!ws_->has_ws() || ws_->session_generation() != invite_generation_) return;
    ws_->respond_party_invite(party_id_arg(party_id), *answer);
}

void PartyTab::on_party_application_received(const bj::object& data) {
    const std::optional<party::ApplicationFacts> app = party::read_application(data);
    if (!app) return;
    party::ApplicationRules rules;
    rules.all = cmb_accept_who->currentData().toString() == QLatin1String("all");
    rules.auto_accept = chk_auto_accept_apps->isChecked();
    rules.min_lvl = spn_rule_min_lvl->value();
    rules.max_lvl = spn_rule_max_lvl->value();
    const party::Decision d = party::decide_application(*app, rules, _is_player_allowed(app->name));
    if (d.answer == party::Answer::Reject || d.answer == party::Answer::Accept) {
        // Automatic answers use the book with the applicant's id as the key; without a client the
        // application is dropped and not listed.
        if (!ws_) return;
        const AnswerRateBook::Verdict v =
            ws_->answer_book.take(AnswerRateBook::Kind::Application, app->applicant_id, ws_->now());
        if (v.line) ws_->log(*v.line);
        if (!v.answer) return;
        if (!d.line.is_empty()) log_line(d.line);
        ws_->respond_party_application(app->applicant_id, d.answer == party::Answer::Accept);
        return;
    }
    // A second application of the same player moves to the end; past the
    // cap a new one is only counted (the server's time-out answers it).
    const bool known = remove_application_row(app->applicant_id);
    // A known applicant has just freed a row, so a repeat is taken back even when the list was
    // full; only a new one is turned away by the cap.
    if (!known && pending_apps_.size() >= std::size_t(ROW_CAP)) {
        ++apps_cut_;
        show_rows_cut(lbl_apps_cut, apps_cut_);
        return;
    }
    // The level is stored as a 64-bit integer and always set, which put_application_row relies on
    // when it reads it with `at`.
    pending_apps_.push_back(bj::object{{"applicantCharId", to_json_string(app->applicant_id)},
                                       {"name", to_json_string(app->name)},
                                       {"level", app->level},
                                       {"race", to_json_string(app->race)}});
    // Row i of the table shows entry i of the pending list. Both grow at the end here and must
    // change together, since the buttons find their application by row number.
    table_applications->insertRow(table_applications->rowCount());
    put_application_row(int(pending_apps_.size()) - 1);
    show_applications_count();
}

bool PartyTab::remove_application_row(const QString& applicant_char_id) {
    for (std::size_t i = 0; i < pending_apps_.size(); ++i) {
        if (qtext_of(pending_apps_[i].get_object().if_contains("applicantCharId")) != applicant_char_id) continue;
        pending_apps_.erase(pending_apps_.begin() + std::ptrdiff_t(i));
        // Uses the same index as the erased entry to keep rows and list in step; the check covers
        // a table that is not built or has fewer rows.
        if (table_applications && int(i) < table_applications->rowCount()) table_applications->removeRow(int(i));
        return true;
    }
    return false;
}

void PartyTab::_on_respond_application(const QString& applicant_char_id, bool accept) {
    if (ws_) ws_->respond_party_application(applicant_char_id, accept);
    remove_application_row(applicant_char_id);
    show_applications_count();
}

// The cut count goes with the list, as it counts applications that list had no room for.
void PartyTab::_clear_party_applications() {
    pending_apps_.clear();
    apps_cut_ = 0;
    _render_applications_table();
}

void PartyTab::show_applications_count() {
    if (gb_party_apps) {
        set_source_text(gb_party_apps, SourceText(QStringLiteral("📩 Gelen Parti Başvuruları ({1})"),
                                                  {plain(QString::number(pending_apps_.size()))}));
    }
    show_rows_cut(lbl_apps_cut, apps_cut_);
}

void PartyTab::_render_applications_table() {
    if (!table_applications) return;
    show_applications_count();
    // The rows must exist before they are filled, because a table widget does not take an item for
    // a row beyond its count.
    table_applications->setRowCount(int(pending_apps_.size()));
    for (int r = 0; r < int(pending_apps_.size()); ++r) put_application_row(r);
}

void PartyTab::_make_application_actions() {
    // The order of the buttons matters: the handler below takes button 0 as accept and any other
    // as reject.
    auto* actions = new RowActionDelegate(table_applications, 3,
                                          {{SourceText("✅ Kabul"), QStringLiteral("accept")},
                                           {SourceText("❌ Reddet"), QStringLiteral("reject")}});
    actions->add_look(QStringLiteral("accept"), QLatin1String(ACCEPT_STYLE));
    actions->add_look(QStringLiteral("reject"), QLatin1String(REJECT_STYLE));
    connect(actions, &RowActionDelegate::triggered, this, [this](int row, int button) {
        // The application of that row now: rows follow the pending list.
        if (row < 0 || row >= int(pending_apps_.size())) return;
        // The id is copied out first, because answering erases the record it is read from.
        const QString id = qtext_of(pending_apps_[std::size_t(row)].get_object().if_contains("applicantCharId"));
        _on_respond_application(id, button == 0);
    });
}

void PartyTab::put_application_row(int r) {
    const bj::object& e = pending_apps_[std::size_t(r)].get_object();
    const QString id = qtext_of(e.if_contains("applicantCharId"));
    const qint64 level = e.at("level").to_number<qint64>();
    // Makes a fresh item each time; the table takes ownership and deletes the item that was in the
    // cell.
    auto put = [this, r](int c, const SourceText& text, const QVariant& whole = {}) {
        auto* it = new QTableWidgetItem();
        set_source_text(it, text);
        it->setData(WHOLE_TEXT_ROLE, whole);
        table_applications->setItem(r, c, it);
    };
    const QString name = qtext_of(e.if_contains("name"));
    put(0, as_given(text::shown_line(name)), whole_for_tip(name));
    put(1, level > 0 ? SourceText(QStringLiteral("Lv. {1}"), {plain(QString::number(level))})
                     : as_given(QStringLiteral("-")));
    // "Çin" and "Avrupa" are ours; any other race is the applicant's text.
    const QString race = qtext_of(e.if_contains("race"));
    const QString shown = party::race_cell(race);
    // An empty race becomes "-", which differs from the input and so takes the second branch with
    // our own words.
    if (shown == race) put(2, as_given(text::shown_line(race)), whole_for_tip(race));
    else put(2, SourceText(shown));
    set_row_actions(table_applications, r, 3, 0b11U);
}

}  // namespace orvex
