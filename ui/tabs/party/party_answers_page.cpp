// Answers to invitations and applications (the decisions are in
// party_answers.h): one invitation question at a time, the pending
// applications with their accept and reject buttons.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/world/qjson.h"
#include "ui/window_translator.h"
#include "ui/tabs/party/party_answers.h"
#include "ui/tabs/party/party_tab.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const ACCEPT_STYLE =
    "QPushButton { background: #16A34A; color: #FFFFFF; border: none; border-radius: 4px; padding: 2px 8px; "
    "font-weight: bold; font-size: 10.5px; }QPushButton:hover { background: #15803D; }";
const char* const REJECT_STYLE =
    "QPushButton { background: #DC2626; color: #FFFFFF; border: none; border-radius: 4px; padding: 2px 8px; "
    "font-weight: bold; font-size: 10.5px; }QPushButton:hover { background: #B91C1C; }";

bj::value party_id_arg(const std::optional<bj::value>& id) { return id ? *id : bj::value(nullptr); }

}  // namespace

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
    if (d.answer != party::Answer::Ask) {
        if (!ws_) return;
        log_line(d.line);
        ws_->respond_party_invite(party_id_arg(inv.party_id), d.answer == party::Answer::Accept);
        return;
    }
    // One question at a time: an invitation meanwhile is declined.
    if (invite_question_open_) {
        if (!ws_) return;
        log_line(party::busy_decline_line(inv.inviter));
        ws_->respond_party_invite(party_id_arg(inv.party_id), false);
        return;
    }
    invite_question_open_ = true;
    const bool yes = ask(QStringLiteral("Parti Daveti"), party::invite_question(inv.inviter));
    invite_question_open_ = false;
    if (ws_) ws_->respond_party_invite(party_id_arg(inv.party_id), yes);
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
        if (!ws_) return;
        if (!d.line.isEmpty()) log_line(d.line);
        ws_->respond_party_application(app->applicant_id, d.answer == party::Answer::Accept);
        return;
    }
    bj::array kept;
    for (const bj::value& e : pending_apps_)
        if (qtext_of(e.get_object().if_contains("applicantCharId")) != app->applicant_id) kept.push_back(e);
    kept.push_back(bj::object{{"applicantCharId", to_json_string(app->applicant_id)},
                              {"name", to_json_string(app->name)},
                              {"level", app->level},
                              {"race", to_json_string(app->race)}});
    pending_apps_ = std::move(kept);
    _render_applications_table();
}

void PartyTab::_on_respond_application(const QString& applicant_char_id, bool accept) {
    if (ws_) ws_->respond_party_application(applicant_char_id, accept);
    bj::array kept;
    for (const bj::value& e : pending_apps_)
        if (qtext_of(e.get_object().if_contains("applicantCharId")) != applicant_char_id) kept.push_back(e);
    pending_apps_ = std::move(kept);
    _render_applications_table();
}

void PartyTab::_clear_party_applications() {
    pending_apps_.clear();
    _render_applications_table();
}

void PartyTab::_render_applications_table() {
    if (!table_applications) return;
    if (gb_party_apps) {
        set_source_text(gb_party_apps, SourceText(QStringLiteral("📩 Gelen Parti Başvuruları ({1})"),
                                                  {plain(QString::number(pending_apps_.size()))}));
    }
    table_applications->setRowCount(int(pending_apps_.size()));
    for (int r = 0; r < int(pending_apps_.size()); ++r) {
        const bj::object& e = pending_apps_[std::size_t(r)].get_object();
        const QString id = qtext_of(e.if_contains("applicantCharId"));
        const qint64 level = e.at("level").to_number<qint64>();
        auto put = [this, r](int c, const SourceText& text) {
            auto* it = new QTableWidgetItem();
            set_source_text(it, text);
            table_applications->setItem(r, c, it);
        };
        put(0, as_given(qtext_of(e.if_contains("name"))));
        put(1, level > 0 ? SourceText(QStringLiteral("Lv. {1}"), {plain(QString::number(level))})
                         : as_given(QStringLiteral("-")));
        // "Çin" and "Avrupa" are ours; any other race is the applicant's text.
        const QString race = qtext_of(e.if_contains("race"));
        const QString shown = party::race_cell(race);
        put(2, shown == race ? as_given(shown) : SourceText(shown));
        auto* cell = new QWidget(table_applications);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(6);
        auto* yes = new QPushButton(cell);
        set_source_text(yes, SourceText("✅ Kabul"));
        yes->setFixedHeight(22);
        yes->setStyleSheet(QLatin1String(ACCEPT_STYLE));
        connect(yes, &QPushButton::clicked, this, [this, id] { _on_respond_application(id, true); });
        auto* no = new QPushButton(cell);
        set_source_text(no, SourceText("❌ Reddet"));
        no->setFixedHeight(22);
        no->setStyleSheet(QLatin1String(REJECT_STYLE));
        connect(no, &QPushButton::clicked, this, [this, id] { _on_respond_application(id, false); });
        row->addWidget(yes);
        row->addWidget(no);
        table_applications->setCellWidget(r, 3, cell);
    }
}

}  // namespace orvex
