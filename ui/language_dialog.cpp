#include "ui/language_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/i18n.h"
#include "ui/widgets/enter_key.h"

namespace orvex {

namespace {

const char* const DIALOG_STYLE =
    "QDialog { background-color: #0B0E14; border: 1px solid #1E293B; border-radius: 10px; }"
    "QLabel { background: transparent; color: #F8FAFC; }";

const char* const PILL_STYLE =
    "QPushButton { background-color: #14120E; color: #CBD5E1; border: 1px solid #334155;"
    " border-radius: 18px; padding: 8px 16px; font-size: 13px; font-weight: 700; }"
    "QPushButton:hover { border-color: #FACC15; color: #FFFFFF; }"
    "QPushButton:checked { background-color: #292211; color: #FACC15; border: 1.5px solid #EAB308; }";

const char* const CONTINUE_STYLE =
    "QPushButton { background-color: #097456; color: #FFFFFF; border: 1px solid #10B981;"
    " border-radius: 6px; font-size: 13px; font-weight: 700; }"
    "QPushButton:hover { background-color: #0C725A; }";

}  // namespace

FirstLaunchLanguageDialog::FirstLaunchLanguageDialog() {
    setWindowTitle(QStringLiteral(u"ORVEX — Language / Dil"));
    setFixedSize(560, 210);
    setStyleSheet(QString::fromLatin1(DIALOG_STYLE));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);

    auto* heading = new QLabel(QStringLiteral(u"🌐 ORVEX — Dil Seçimi / Select Language"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800; color: #FACC15;"));
    layout->addWidget(heading);

    auto* sub = new QLabel(
        QStringLiteral(u"Ayarlar sekmesinden dilediğiniz zaman değiştirebilirsiniz  •  Changeable anytime in Settings"),
        this);
    sub->setAlignment(Qt::AlignCenter);
    sub->setStyleSheet(QStringLiteral("font-size: 11px; color: #94A3B8;"));
    layout->addWidget(sub);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    pills_ = new QButtonGroup(this);
    pills_->setExclusive(true);
    for (const Language& lang : LANGUAGES) {
        auto* pill = new QPushButton(lang.native_name.toString(), this);
        pill->setCheckable(true);
        pill->setCursor(Qt::PointingHandCursor);
        pill->setStyleSheet(QString::fromLatin1(PILL_STYLE));
        // Twice the corner radius (a true pill), or the line of its face,
        // its padding and the checked border's 1.5 px when taller: a
        // button's kept size hint does not follow its checked state.
        pill->ensurePolished();
        pill->setMinimumHeight(qMax(36, pill->fontMetrics().height() + 2 * 8 + 2 * 2));
        pill->setProperty("_orvex_lang", lang.code.toString());
        pills_->addButton(pill);
        row->addWidget(pill);
        if (lang.code == u"en") pill->setChecked(true);
        const QString code = lang.code.toString();
        connect(pill, &QPushButton::clicked, this, [this, code] { selection_ = code; });
        never_on_enter(pill);  // Enter continues with the language chosen
    }
    layout->addLayout(row);

    btn_continue_ = new QPushButton(QStringLiteral(u"Devam Et / Continue  →"), this);
    btn_continue_->setCursor(Qt::PointingHandCursor);
    btn_continue_->setFixedHeight(36);
    btn_continue_->setStyleSheet(QString::fromLatin1(CONTINUE_STYLE));
    connect(btn_continue_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(btn_continue_);
    press_on_enter(btn_continue_);
    // 560 x 210, or as large as its texts need in the faces this machine
    // has (a wider face than the one it was drawn for would cut the line
    // under the heading).
    ensurePolished();  // the sheet's fonts measured, not the default one
    setFixedSize(QSize(560, 210).expandedTo(sizeHint()));
}

QPushButton* FirstLaunchLanguageDialog::pill(const QString& code) const {
    for (QAbstractButton* b : pills_->buttons())
        if (b->property("_orvex_lang").toString() == code) return static_cast<QPushButton*>(b);
    return nullptr;
}

QString show_first_launch_language_dialog() {
    FirstLaunchLanguageDialog dialog;
    dialog.exec();
    return dialog.selection();
}

}  // namespace orvex
