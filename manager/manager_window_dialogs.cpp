// The settings, notifications and statistics dialogs, and the statistics
// reset.

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/async/task_wait.h"
#include "ui/widgets/dialog_width.h"
#include "core/i18n/i18n.h"
#include "manager/card_values.h"
#include "manager/manager_texts.h"
#include "manager/manager_window.h"
#include "manager/profile_dialog.h"
#include "ui/flag_icons.h"
#include "ui/widgets/enter_key.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/number_dialog.h"
#include "ui/widgets/refusal_line.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace {

// Why the check could not tell, as the manager's table says it.
ManagerLine update_failure_line(const UpdateCheckResult& r) {
    switch (r.failure) {
        case UpdateCheckFailure::None: break;
        case UpdateCheckFailure::NoService: return ManagerLine(QStringLiteral("upd_no_service"));
        case UpdateCheckFailure::TimedOut: return ManagerLine(QStringLiteral("upd_timed_out"));
        case UpdateCheckFailure::Unreachable: return ManagerLine(QStringLiteral("upd_unreachable"), {{"e", r.detail}});
        case UpdateCheckFailure::HttpStatus:
            return ManagerLine(QStringLiteral("upd_http_status"), {{"code", QString::number(r.http_status)}});
        case UpdateCheckFailure::Unusable: return ManagerLine(QStringLiteral("upd_unusable"));
        case UpdateCheckFailure::Redirect: return ManagerLine(QStringLiteral("upd_redirect"));
        case UpdateCheckFailure::TooLarge: return ManagerLine(QStringLiteral("upd_too_large"));
    }
    return ManagerLine(QStringLiteral("upd_unusable"));
}

}  // namespace

void OrvexManagerWindow::_open_settings_dialog() {
    if (closing_) return;
    NumberDialog dlg(this);
    dlg.setObjectName(QStringLiteral("settingsDialog"));
    dlg.setWindowTitle(_s(QStringLiteral("dlg_settings")));
    dlg.setStyleSheet(QStringLiteral(
        "QDialog { background:#141722; color:#F1F5F9; }"
        "QLabel { color:#CBD5E1; font-size:12.5px; }"
        "QComboBox, QSpinBox { background:#0D1018; color:#fff; border:1px solid #2D3448; border-radius:6px;"
        " padding:6px 10px; }"));
    auto* v = new QVBoxLayout(&dlg);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(12);
    auto* form = new QFormLayout;
    auto* cmb = new QComboBox(&dlg);
    cmb->setObjectName(QStringLiteral("cmbLang"));
    cmb->setIconSize(QSize(20, 14));
    for (const Language& l : LANGUAGES)
        cmb->addItem(_make_flag_icon(l.code.toString()), QLatin1Char(' ') + l.native_name.toString(),
                     l.code.toString());
    if (const int idx = cmb->findData(lang); idx >= 0) cmb->setCurrentIndex(idx);
    form->addRow(_s(QStringLiteral("lbl_lang")), cmb);
    auto* spin = new NumberBox(&dlg);
    spin->setObjectName(QStringLiteral("spinDelay"));
    spin->setRange(1, 30);
    take_value(spin, supervisor_->launch_delay_sec());
    form->addRow(_s(QStringLiteral("lbl_delay")), spin);
    v->addLayout(form);
    // A delay the box does not take is refused here, never saved as the
    // box's previous one.
    QLabel* refused = new_refusal_line(&dlg, QStringLiteral("lblRefused"), spin);
    v->addWidget(refused);
    auto* check = new QPushButton(_s(QStringLiteral("btn_check_upd")), &dlg);
    check->setObjectName(QStringLiteral("btnCheckUpdate"));
    v->addWidget(check);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    name_dialog_buttons(box, lang);
    connect(box, &QDialogButtonBox::accepted, &dlg, [this, &dlg, spin, refused] {
        if (const std::optional<SourceText> why = refused_typing_line({spin})) {
            show_refusal(refused, orvex::render(*why, lang));
            return;
        }
        dlg.accept();
    });
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    v->addWidget(box);

    QPointer<QDialog> guard(&dlg);
    connect(check, &QPushButton::clicked, this, [this, guard] {
        if (!guard || !check_button_ || !check_button_->isEnabled()) return;
        check_button_->setEnabled(false);
        tasks_.spawn(manual_check_task(guard), QStringLiteral("manual update check"));
    });
    check_button_ = check;
    keep_at_least_width(&dlg, 400);
    const int result = dlg.exec();
    check_button_ = nullptr;
    if (result != QDialog::Accepted || closing_) return;

    const QString new_lang = cmb->currentData().toString();
    supervisor_->set_launch_delay_sec(spin->value());
    if (new_lang != lang) {
        lang = manager_lang(set_language_code(new_lang));
        const bool saved = opt_.save_language(cfg_path, lang);
        language_stored_ = language_stored_ || saved;
        _apply_texts();
        _rebuild_groups();
        _set_status(ManagerLine(saved ? QStringLiteral("status_lang") : QStringLiteral("status_lang_failed")));
    }
}

Task<void> OrvexManagerWindow::manual_check_task(QPointer<QDialog> dlg) {
    // The check blocks up to its time-outs: on the worker, never here.
    auto check = opt_.check_update;
    const UpdateCheckResult result = co_await on_worker(worker_pool_, [check] { return check(); });
    if (!dlg || closing_) co_return;  // the dialog closed meanwhile
    if (check_button_) check_button_->setEnabled(true);
    if (result.up_to_date()) {
        tell(QMessageBox::Information, _s(QStringLiteral("msg_up_to_date")), dlg);
        co_return;
    }
    if (!result.release) {
        // Not "up to date": nothing is known about a newer release.
        const QString why = update_failure_line(result).text(lang);
        tell(QMessageBox::Warning, cut_shown(fill_placeholders(_s(QStringLiteral("msg_update_failed")), {{"e", why}})),
             dlg);
        co_return;
    }
    if (opt_.run_update(*result.release, opt_.relaunch_target, lang, dlg)) shutdown_for_update();
}

void OrvexManagerWindow::_open_notifications_dialog() {
    if (closing_) return;
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("notificationsDialog"));
    dlg.setWindowTitle(_s(QStringLiteral("dlg_notifs")));
    dlg.resize(560, 380);
    dlg.setStyleSheet(QStringLiteral(
        "QDialog { background:#141722; color:#F1F5F9; }"
        "QPlainTextEdit { background:#0B0D14; color:#CBD5E1; border:1px solid #262C40;"
        " font-family:'Consolas'; font-size:12px; }"));
    auto* v = new QVBoxLayout(&dlg);
    auto* view = new QPlainTextEdit(&dlg);
    // The lines in the language current now, whatever it was when they came.
    const QString text = _shown_event_logs().join(QLatin1Char('\n'));
    view->setPlainText(text.isEmpty() ? _s(QStringLiteral("status_ready")) : text);
    // Read-only: its lines stand at the window's leading edge whatever
    // letter each starts with (ui/widgets/window_direction.h).
    view->setReadOnly(true);
    v->addWidget(view);
    dlg.exec();
}

void OrvexManagerWindow::_open_stats_dialog(const QString& uid) {
    if (closing_) return;
    const BotProfile* found = _find_profile(uid);
    if (!found) return;
    const ProfileNames names{found->name, found->vavuvo_user, found->char_name};
    const boost::json::object rec = _shown_record(uid, _read_telemetry(uid));
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("statsDialog"));
    dlg.setWindowTitle(cut_shown(fill_placeholders(_s(QStringLiteral("dlg_stats")),
                                                   {{"name", stats_title_name(names, rec)}})));
    dlg.setStyleSheet(QStringLiteral(
        "QDialog { background:#141722; color:#F1F5F9; } QLabel { font-size:13px; color:#E2E8F0; }"));
    auto* v = new QVBoxLayout(&dlg);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(8);
    auto* form = new QFormLayout;
    auto rows = stats_rows(names, rec, lang);
    // A bot that does not run does nothing, whatever its last record says.
    if (!supervisor_->is_running(uid))
        for (auto& [label_key, value] : rows)
            if (label_key == QStringLiteral("stat_activity")) value = _s(QStringLiteral("offline"));
    for (const auto& [label_key, value] : rows) {
        auto* l = new QLabel(_s(label_key) + QLatin1Char(':'), &dlg);
        l->setStyleSheet(QStringLiteral("color:#94A3B8; font-weight:600;"));
        auto* val = new QLabel(value, &dlg);
        val->setTextFormat(Qt::PlainText);
        val->setObjectName(QStringLiteral("statValue"));
        form->addRow(l, val);
    }
    v->addLayout(form);
    auto* row = new QHBoxLayout;
    auto* reset = new QPushButton(_s(QStringLiteral("btn_reset_stats")), &dlg);
    reset->setObjectName(QStringLiteral("btnResetStats"));
    reset->setStyleSheet(QStringLiteral(
        "QPushButton { background:#181B26; color:#F87171; border:1px solid #EF4444; border-radius:6px;"
        " padding:6px 12px; font-weight:700; }QPushButton:hover { background:#EF4444; color:#fff; }"));
    auto* ok = new QPushButton(_s(QStringLiteral("btn_ok")), &dlg);
    ok->setObjectName(QStringLiteral("btnOk"));
    row->addWidget(reset);
    row->addStretch();
    row->addWidget(ok);
    v->addLayout(row);
    // Enter closes the dialog; the reset, which clears what was counted
    // (the file of a bot that does not run), asks first, No on Enter.
    press_on_enter(ok);
    never_on_enter(reset);
    const QString id = found->uid;
    const QString shown_name = cut_shown(found->char_name.isEmpty() ? found->name : found->char_name);
    connect(reset, &QPushButton::clicked, &dlg, [this, id, shown_name, &dlg] {
        const QString q = fill_placeholders(_s(QStringLiteral("confirm_reset_stats")), {{"name", shown_name}});
        if (opt_.ask(&dlg, QStringLiteral("ORVEX Manager"), q) != QMessageBox::Yes || closing_) return;
        if (_find_profile(id)) _reset_profile_stats(id);
        dlg.accept();
    });
    connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    // As wide as its longest row (a gold figure of many digits).
    keep_at_least_width(&dlg, 400);
    dlg.exec();
}

void OrvexManagerWindow::_reset_profile_stats(const QString& uid) {
    const BotProfile* p = _find_profile(uid);
    const QString path = _tele_path(uid);
    // The bot counts on from its own totals: its next record would bring
    // them back. What it has counted so far becomes the zero of this run.
    // A running bot's record stays: the card shows it less the baseline
    // until the next one comes, never an empty record in between. Without
    // a baseline (no bot running, a record of another run) the file goes.
    // The baseline's deaths are those shown: a record written before the
    // world counts with the count last known.
    stats_baselines_.erase(uid);
    if (const BotProcess* proc = supervisor_->process(uid); proc && proc->running())
        if (const auto b = stats_baseline(with_known_deaths(_read_telemetry(uid), p ? p->char_name : QString(),
                                                            known_deaths_[uid]),
                                          proc->pid()))
            stats_baselines_[uid] = *b;
    if (!stats_baselines_.count(uid)) {
        _drop_record_file(uid);
        // Cleared: none of the counted kills and deaths is shown any more.
        known_deaths_[uid] = KnownDeaths{QString(), 0, true};
    } else {
        supervisor_->reader().forget(path);
    }
    supervisor_->reset_uptime(uid);
    _refresh_cards();
    if (p)
        _set_status(ManagerLine(QStringLiteral("status_stats_reset"),
                                {{"name", p->char_name.isEmpty() ? p->name : p->char_name}}));
}

}  // namespace orvex
