/*
 * Lays out a modal form for choosing a job and an alias, and holds the job page's handler that
 * runs it. The handler asks for fresh job data, opens the form over the record at hand and, once
 * it is accepted, reads the two selected_ fields to send a change or a first registration; the
 * form itself sends nothing. In change mode a timer recomputes the remaining wait each second and
 * switches the confirm button; registration mode has neither the cooldown label nor the timer. The
 * form holds a reference to the record, which must outlive it.
 */
#include "ui/tabs/job/job_change_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "core/world/character_stats.h"
#include "ui/message_box.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/job/job_texts.h"
#include "core/i18n/i18n.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// Placeholders in order: border, background, text colour.
const char* const LINE_QSS = "padding: 8px 10px; border-radius: 5px; font-size: 11px; border: 1px solid %1; "
                             "background-color: %2; color: %3;";

// Takes background, text, border, while the template wants the border first, so the arguments are
// reordered here. Swapping two of them still compiles and only shows as wrong colours.
QString line_sheet(const char* bg, const char* fg, const char* border) {
    return QString::fromLatin1(LINE_QSS).arg(QLatin1String(border), QLatin1String(bg), QLatin1String(fg));
}

}  // namespace

// `has_job` is fixed for the dialog's life, while `stats` stays a reference that each refresh
// reads anew.
JobChangeDialog::JobChangeDialog(const CharacterStats& stats, bool has_job, std::function<double()> now,
                                 QWidget* parent)
    : QDialog(parent), stats_(stats), has_job_(has_job), now_(std::move(now)) {
    setWindowTitle(has_job ? QStringLiteral("🔄 Meslek Değiştir") : QStringLiteral("📝 Mesleğe Kaydol"));
    setMinimumWidth(420);
    setStyleSheet(QStringLiteral(
        "QDialog { background-color: #0B101E; color: #F8FAFC; }"
        "QLabel { color: #CBD5E1; font-size: 11px; }"
        "QComboBox, QLineEdit { background-color: #070B15; color: #F8FAFC; border: 1px solid #243556; "
        "border-radius: 4px; padding: 6px 8px; font-size: 11px; font-weight: bold; }"
        "QComboBox QAbstractItemView { background-color: #0D1527; color: #F8FAFC; "
        "selection-background-color: #1D4ED8; border: 1px solid #38BDF8; }"));
    auto* vl = new QVBoxLayout(this);
    vl->setContentsMargins(16, 16, 16, 16);
    vl->setSpacing(12);
    if (has_job) {
        // The job is the game's own word (translated where it has a row);
        // the alias is the player's and shows as given.
        const SourceText job = job::job_title_markup(stats.job_type);
        const QString alias = stats.job_name.isEmpty() ? QStringLiteral("-") : stats.job_name;
        auto* cur = new QLabel;
        set_source_text(cur, SourceText(QStringLiteral("Mevcut Meslek: <b style='color:#38BDF8;'>{1}</b>  |  "
                                                       "Takma Ad: <b style='color:#F8FAFC;'>{2}</b>"),
                                        {job, orvex::plain(alias)}));
        cur->setStyleSheet(QStringLiteral("padding: 8px 10px; border-radius: 5px; font-size: 11px; border: 1px solid "
                                          "#1E293B; background-color: #0F172A;"));
        vl->addWidget(cur);
        // Created only in change mode; its null pointer is what makes _update_cooldown_ui return
        // early in registration mode.
        lbl_cooldown = new QLabel;
        lbl_cooldown->setWordWrap(true);
        vl->addWidget(lbl_cooldown);
    }
    auto* form = new QFormLayout;
    form->setSpacing(10);
    cmb_new_job = new QComboBox;
    // The item data, not the label, becomes selected_job_key and goes to the client. Labels can be
    // reworded freely; the data strings cannot.
    cmb_new_job->addItem(QStringLiteral("🐪 Tüccar (Trader)"), QStringLiteral("trader"));
    cmb_new_job->addItem(QStringLiteral("🛡️ Avcı (Hunter)"), QStringLiteral("hunter"));
    cmb_new_job->addItem(QStringLiteral("🗡️ Hırsız (Thief)"), QStringLiteral("thief"));
    edt_alias = new QLineEdit;
    edt_alias->setPlaceholderText(QStringLiteral("3-12 karakter meslek takma adı..."));
    edt_alias->setMaxLength(16);
    if (has_job && !stats.job_name.isEmpty()) edt_alias->setText(stats.job_name);
    form->addRow(QStringLiteral("Yeni Meslek:"), cmb_new_job);
    form->addRow(QStringLiteral("Takma Ad (Alias):"), edt_alias);
    vl->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("İptal"));
    cancel->setFixedHeight(30);
    cancel->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #1E293B; color: #CBD5E1; border: 1px solid #334155; border-radius: 4px; "
        "padding: 4px 14px; font-size: 11px; font-weight: bold; }"
        "QPushButton:hover { background-color: #334155; color: #FFFFFF; }"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    btn_confirm = new QPushButton(has_job ? QStringLiteral("🔄 Mesleği Değiştir") : QStringLiteral("✅ Mesleğe Kaydol"));
    btn_confirm->setFixedHeight(30);
    btn_confirm->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #14532D; color: #DCFCE7; border: 1px solid #22C55E; border-radius: 4px; "
        "padding: 4px 16px; font-size: 11px; font-weight: bold; }"
        "QPushButton:hover { background-color: #166534; color: #FFFFFF; }"
        "QPushButton:disabled { background-color: #0B1220; color: #7C8BA1; border: 1px solid #1E293B; }"));
    // Goes through _on_accept rather than straight to accept(), so a short alias can keep the
    // dialog open.
    connect(btn_confirm, &QPushButton::clicked, this, [this] { _on_accept(); });
    row->addWidget(cancel);
    row->addWidget(btn_confirm);
    vl->addLayout(row);
    if (has_job) {
        // Run once by hand because the first timeout comes a second later. It writes to
        // btn_confirm, so it has to follow that button's creation.
        _update_cooldown_ui();
        _cd_timer = new QTimer(this);
        connect(_cd_timer, &QTimer::timeout, this, [this] { _update_cooldown_ui(); });
        _cd_timer->start(1000);
    }
}

// An absolute end stamp wins over the millisecond count, even once it has passed: stamp 1000 at
// clock 940 gives 60, at clock 1010 gives 0. With no stamp, 90000 ms gives 90.0, which moves only
// when the record does.
double JobChangeDialog::_remaining_seconds() const {
    if (stats_.job_can_leave_until_ts > 0.0) return std::max(0.0, stats_.job_can_leave_until_ts - now_());
    return std::max(0.0, double(stats_.job_can_leave_ms) / 1000.0);
}

void JobChangeDialog::_update_cooldown_ui() {
    if (!lbl_cooldown) return;
    const double left = _remaining_seconds();
    SourceText text, tip;
    QString sheet;
    bool enabled = false;
    // Half a second or less counts as over, so the line never shows a wait rounded down to zero:
    // 0.6 is shown as 1 second, 0.4 falls through to the tests below.
    if (left > 0.5) {
        text = SourceText(QStringLiteral("⏳ <b>Meslek Değiştirme Limiti Aktif</b><br>Kalan Bekleme Süresi: <b "
                                         "style='color:#FBBF24;'>{1}</b>"),
                          {units::duration(double(job::round_even(left)))});
        sheet = line_sheet("#271705", "#FDE68A", "#F59E0B");
        tip = QStringLiteral("Bekleme süresi dolmadan meslek değiştirilemez.");
    } else if (stats_.job_switch_locked) {
        // Reached when no counted wait is left but the record still says locked; the flag alone
        // keeps the button off.
        text = QStringLiteral("🔒 <b>Meslek Değiştirme Limiti Aktif (Kilitli)</b><br>Sunucu bekleme süresi henüz "
                              "dolmadığı için meslek değiştirilemez.");
        sheet = line_sheet("#3B0A0A", "#FECACA", "#EF4444");
        tip = QStringLiteral("Sunucu meslek değiştirme kilidi aktif.");
    } else {
        text = QStringLiteral("✅ <b>Meslek değiştirmeye hazır</b> (Bekleme süresi yok / Limit dolmuş)");
        sheet = line_sheet("#052E16", "#86EFAC", "#22C55E");
        enabled = true;
    }
    set_source_text(lbl_cooldown, text);
    // Runs every second, and setting a sheet makes Qt restyle the widget even when the text is the
    // same.
    if (lbl_cooldown->styleSheet() != sheet) lbl_cooldown->setStyleSheet(sheet);
    btn_confirm->setEnabled(enabled);
    // In the ready state the tip is empty, which replaces the reason left by a waiting or locked
    // state.
    set_source_text(btn_confirm, tip, TextRole::ToolTip);
}

// Length is tested after trimming, so " ab " counts as 2 and is refused. A refusal returns without
// closing, and what was typed stays in the box.
void JobChangeDialog::_on_accept() {
    const QString alias = edt_alias->text().trimmed();
    if (alias.size() < 3) {
        MsgBox::warning(this, QStringLiteral("Eksik Bilgi"), QStringLiteral("Lütfen en az 3 karakterli bir meslek takma adı girin."));
        return;
    }
    const QString key = cmb_new_job->currentData().toString();
    selected_job_key = key.isEmpty() ? QStringLiteral("trader") : key;
    selected_alias = alias;
    // Ends exec() in the handler, which then reads both selected_ fields, so they must be filled
    // before this call.
    accept();
}

void JobTab::_on_change_or_register_job_dialog() {
    // The dialog does not wait for the answer; its refresh picks up the record's changes while it
    // is open.
    if (ws_ && ws_->requests_reach_server()) ws_->refresh_job_info();
    // Used when there is no record yet. Declared before the dialog so that it is destroyed after
    // it, since the dialog keeps a reference.
    CharacterStats fallback;
    const CharacterStats* st = current_stats();
    if (!st) st = &fallback;
    JobChangeDialog dlg(*st, _has_job, [this] { return now(); }, this);
    translate_new(&dlg);
    // The client is tested only here because the form can open without one; its choice is then
    // dropped.
    if (dlg.exec() != QDialog::Accepted || !ws_) return;
    // exec() runs an event loop, so update_stats may have changed _has_job meanwhile; the request
    // follows its value now, not the mode the dialog opened in.
    if (_has_job)
        ws_->change_job(dlg.selected_job_key, dlg.selected_alias);
    else
        ws_->register_job(dlg.selected_job_key, dlg.selected_alias);
}

}  // namespace orvex
