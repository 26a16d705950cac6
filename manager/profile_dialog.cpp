#include "manager/profile_dialog.h"
#include "ui/widgets/dialog_width.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "manager/manager_texts.h"
#include "ui/message_box.h"

namespace orvex {

namespace {

// A single-line field keeps no line break, typed or pasted: each becomes a
// blank.
void single_line(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
        if (!t.contains(QLatin1Char('\n')) && !t.contains(QLatin1Char('\r'))) return;
        QString clean = t;
        clean.replace(QLatin1String("\r\n"), QLatin1String(" "));
        clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
        clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
        const int pos = e->cursorPosition();
        e->setText(clean);
        e->setCursorPosition(std::min(pos, int(clean.size())));
    });
}

}  // namespace

ProfileDialog::ProfileDialog(const QString& lang_code, const BotProfile* profile, QWidget* parent)
    : QDialog(parent), lang(manager_lang(lang_code)), _orig_uid(profile ? profile->uid : QString()) {
    warn = [](QWidget* p, const QString& text) {
        MsgBox::warning(p, QStringLiteral("ORVEX Manager"), text);
    };
    setWindowTitle(_s(profile ? QStringLiteral("dlg_edit") : QStringLiteral("dlg_add")));
    setStyleSheet(QStringLiteral(
        "QDialog { background:#141722; color:#f1f5f9; font-family:'Segoe UI', sans-serif; }"
        "QLabel { color:#cbd5e1; font-size:12.5px; }"
        "QLineEdit { background:#0d1018; color:#fff; border:1px solid #2b3245; border-radius:6px;"
        " padding:7px 10px; font-size:13px; }"
        "QLineEdit:focus { border-color:#3B82F6; }"
        "QCheckBox { color:#e2e8f0; font-size:12px; spacing:8px; }"
        // An unticked box stands out from the dialog by its border (3.7:1),
        // a ticked one by its fill.
        "QCheckBox::indicator { width:14px; height:14px; background:#0d1018; border:1px solid #64748B;"
        " border-radius:3px; }"
        "QCheckBox::indicator:hover { border-color:#38BDF8; }"
        "QCheckBox::indicator:checked { background:#2563EB; border:1px solid #38BDF8; }"));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(12);
    auto* form = new QFormLayout;
    form->setSpacing(10);
    auto field = [&](const char* key, const QString& text) {
        auto* e = new QLineEdit(text, this);
        single_line(e);
        auto* l = new QLabel(_s(QString::fromLatin1(key)), this);
        l->setTextFormat(Qt::PlainText);
        form->addRow(l, e);
        return e;
    };
    txt_name = field("f_name", profile ? profile->name : QString());
    txt_user = field("f_user", profile ? profile->vavuvo_user : QString());
    lbl_shared = new QLabel(this);
    lbl_shared->setObjectName(QStringLiteral("accountSharedNote"));
    lbl_shared->setTextFormat(Qt::PlainText);
    lbl_shared->setWordWrap(true);
    lbl_shared->setStyleSheet(QStringLiteral("color:#FBBF24; font-size:11.5px;"));
    lbl_shared->hide();
    form->addRow(QString(), lbl_shared);
    connect(txt_user, &QLineEdit::textChanged, this, &ProfileDialog::_update_shared_note);
    txt_pass = field("f_pass", profile ? profile->vavuvo_pass : QString());
    txt_pass->setEchoMode(QLineEdit::Password);
    txt_char = field("f_char", profile ? profile->char_name : QString());
    v->addLayout(form);

    auto check = [&](const char* key, bool on) {
        auto* c = new QCheckBox(_s(QString::fromLatin1(key)), this);
        c->setChecked(on);
        return c;
    };
    chk_login = check("f_autologin", profile ? profile->auto_login : true);
    chk_start = check("f_autostart", profile ? profile->auto_start : true);
    chk_restart = check("f_autorestart", profile ? profile->auto_restart : true);
    chk_headless = check("f_headless", profile ? profile->start_minimized : false);
    for (QCheckBox* c : {chk_login, chk_start, chk_restart, chk_headless}) v->addWidget(c);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    name_dialog_buttons(box, lang);
    connect(box, &QDialogButtonBox::accepted, this, &ProfileDialog::_validate);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(box);
    keep_at_least_width(this, 440);
}

QString ProfileDialog::_s(const QString& k) const { return manager_text(lang, k); }

void name_dialog_buttons(QDialogButtonBox* box, const QString& lang) {
    for (const QDialogButtonBox::StandardButton b : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
        if (QPushButton* button = box->button(b))
            button->setText(render(SourceText(MsgBox::button_source(QMessageBox::StandardButton(b))), manager_lang(lang)));
}

void ProfileDialog::set_profiles(const std::vector<BotProfile>& all) {
    others_.clear();
    for (const BotProfile& p : all)
        if (_orig_uid.isEmpty() || p.uid != _orig_uid) others_.push_back(p);
    _update_shared_note();
}

void ProfileDialog::_update_shared_note() {
    BotProfile typed;
    typed.vavuvo_user = txt_user->text();
    QStringList names;
    if (!typed.account_key().isEmpty())
        for (const BotProfile& p : others_)
            if (p.same_account(typed)) names << p.name;
    if (names.isEmpty()) {
        lbl_shared->hide();
        lbl_shared->clear();
        return;
    }
    lbl_shared->setText(cut_shown(
        fill_placeholders(_s(QStringLiteral("note_account_shared")), {{"other", names.join(QStringLiteral(", "))}})));
    lbl_shared->show();
    fit_height();
}

void ProfileDialog::fit_height() {
    // A window does not grow by itself for a label that wraps onto more
    // lines: the dialog takes the height its layout needs at its width.
    QLayout* l = layout();
    if (!l) return;
    l->activate();
    const int need = l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalSizeHint().height();
    if (height() < need) resize(width(), need);
}

void ProfileDialog::_validate() {
    if (txt_name->text().trimmed().isEmpty() || txt_user->text().trimmed().isEmpty()) {
        if (warn) warn(this, _s(QStringLiteral("warn_required")));
        return;
    }
    accept();
}

BotProfile ProfileDialog::get_profile() const {
    BotProfile p;
    p.name = txt_name->text().trimmed();
    p.vavuvo_user = txt_user->text().trimmed();
    p.vavuvo_pass = txt_pass->text();
    p.char_name = txt_char->text().trimmed();
    p.auto_login = chk_login->isChecked();
    p.auto_start = chk_start->isChecked();
    p.auto_restart = chk_restart->isChecked();
    p.start_minimized = chk_headless->isChecked();
    p.uid = _orig_uid.isEmpty() ? new_profile_uid() : _orig_uid;
    return p;
}

}  // namespace orvex
