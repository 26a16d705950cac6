/*
 * Builds a modal form for a party advert and hands its contents back as a plain
 * PartyMatchRegistration. The constructor creates the fields and preselects a level range around
 * the character's level. Pressing OK goes through accept(), which asks refusal() whether both
 * level boxes hold a usable number and keeps the dialog open with a red line if not. After the
 * dialog has been accepted, the caller reads the fields through get_data(). The combo boxes carry
 * language-neutral codes as item data, so translating the visible texts does not alter what is
 * returned.
 */
#include "ui/tabs/party/party_register_dialog.h"
#include "ui/widgets/dialog_width.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/i18n/source_text.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/widgets/text_fit.h"
#include "ui/window_translator.h"

namespace orvex {

// char_level only shapes the suggested range and is not kept; the user may change both bounds.
// Every widget gets a parent here, directly or through a layout, so Qt frees them with the dialog.
PartyMatchRegisterDialog::PartyMatchRegisterDialog(QWidget* parent, int char_level) : NumberDialog(parent) {
    setWindowTitle(QStringLiteral("Parti Eşleşme Kaydı Oluştur"));
    setStyleSheet(QStringLiteral(
        "QDialog { background: #0F172A; color: #F8FAFC; } QLabel { color: #CBD5E1; font-size: 12px; } "
        "QGroupBox { border: 1px solid #334155; border-radius: 6px; font-weight: bold; color: #38BDF8; } "
        "QComboBox, QSpinBox, QLineEdit { background: #1E293B; border: 1px solid #475569; border-radius: 4px; "
        "color: #F8FAFC; padding: 4px 8px; min-height: 24px; } QPushButton { background: #097456; color: white; "
        "font-weight: bold; border-radius: 4px; padding: 6px 14px; } QPushButton:hover { background: #0C725A; }"));
    auto* lay = new QVBoxLayout(this);
    lay->setSpacing(10);
    auto* box = new QGroupBox(QStringLiteral("İlan Detayları"), this);
    auto* g = new QGridLayout(box);
    g->setSpacing(8);
    // The default title is written in the user's language: what is sent is
    // what the field holds.
    txt_title = new QLineEdit(orvex::render(SourceText("Otomatik Parti")), box);
    cmb_purpose = new QComboBox(box);
    cmb_purpose->addItem(QStringLiteral("⚔️ Avlanma / Kasma (Hunt)"), QStringLiteral("hunt"));
    cmb_purpose->addItem(QStringLiteral("📜 Görev / Quest"), QStringLiteral("quest"));
    cmb_purpose->addItem(QStringLiteral("💰 Ticaret / Kervan (Trade)"), QStringLiteral("trade"));
    cmb_purpose->addItem(QStringLiteral("🏆 PvP / Kale Savaşı"), QStringLiteral("pvp"));
    spn_min = new NumberBox(box);
    spn_min->setRange(1, 80);
    // Ten levels below the character, held within 1 to 80: level 75 gives 65, while level 5 gives
    // -5 and so 1.
    take_value(spn_min, std::max(1, std::min(80, char_level - 10)));
    spn_max = new NumberBox(box);
    spn_max->setRange(1, 80);
    // Twenty levels above the character, capped at 80: level 5 gives 25, level 75 would give 95
    // and so 80.
    take_value(spn_max, std::min(80, char_level + 20));
    cmb_race = new QComboBox(box);
    cmb_race->addItem(QStringLiteral("🌍 Her İkisi (Çin + Avrupa)"), QStringLiteral("both"));
    cmb_race->addItem(QStringLiteral("🐉 Sadece Çin (Chinese)"), QStringLiteral("chinese"));
    cmb_race->addItem(QStringLiteral("🛡️ Sadece Avrupa (European)"), QStringLiteral("european"));
    cmb_exp = new QComboBox(box);
    cmb_exp->addItem(QStringLiteral("EXP Paylaşımlı (Auto Share)"), true);
    cmb_exp->addItem(QStringLiteral("Serbest EXP (Free For All)"), false);
    cmb_item = new QComboBox(box);
    cmb_item->addItem(QStringLiteral("Eşya Paylaşımlı (Item Share)"), true);
    cmb_item->addItem(QStringLiteral("Serbest Eşya (Free For All)"), false);
    auto* levels = new QHBoxLayout();
    levels->addWidget(spn_min);
    levels->addWidget(new QLabel(QStringLiteral(" - "), box));
    levels->addWidget(spn_max);
    // The null field marks the level row, whose content is the layout `levels` with two boxes, not
    // a single widget. The captions are plain char literals holding Turkish letters, so they must
    // be decoded as UTF-8 below.
    const std::pair<const char*, QWidget*> rows[] = {{"İlan Başlığı:", txt_title}, {"Amaç / Faaliyet:", cmb_purpose},
                                                     {"Seviye Aralığı:", nullptr}, {"Katılacak Irk:", cmb_race},
                                                     {"EXP Dağıtımı:", cmb_exp},   {"Eşya Dağıtımı:", cmb_item}};
    int r = 0;
    for (const auto& [caption, field] : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), box), r, 0);
        if (field) g->addWidget(field, r, 1);
        else g->addLayout(levels, r, 1);
        ++r;
    }
    lay->addWidget(box);
    lbl_refused = new QLabel(this);
    lbl_refused->setObjectName(QStringLiteral("lbl_refused"));
    lbl_refused->setWordWrap(true);
    lbl_refused->setStyleSheet(QStringLiteral("color: #FCA5A5;"));
    lbl_refused->hide();
    lay->addWidget(lbl_refused);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    set_source_text(buttons->button(QDialogButtonBox::Ok), SourceText("İlanı Yayınla"));
    set_source_text(buttons->button(QDialogButtonBox::Cancel), SourceText("İptal"));
    // accept() is virtual, so connecting the base class's method still runs the override in this
    // class, and the level check cannot be bypassed by the OK button.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
    // Translation comes before the two width calls, because the widths have to suit the words that
    // are finally shown.
    translate_new(this);
    // Each combo as wide as its longest item needs in the language shown
    // by the room its sheet's padding leaves ("🌍 Cả hai (Trung Quốc + Châu Âu)").
    fit_text_widths(this);
    keep_at_least_width(this, 400);
}

// Checks both level boxes together and mirrors the result in the label. When nothing is refused
// the label is hidden again, so a line from an earlier attempt disappears once the levels are
// corrected.
std::optional<SourceText> PartyMatchRegisterDialog::refusal() {
    std::optional<SourceText> why = refused_typing_line({spn_min, spn_max});
    if (why) set_source_text(lbl_refused, *why);
    lbl_refused->setVisible(why.has_value());
    return why;
}

// Returning without calling the base leaves the dialog open with the typed values in place. Only
// the base call closes it with the accepted result.
void PartyMatchRegisterDialog::accept() {
    if (refusal()) return;
    QDialog::accept();
}

// Reads the combos' item data, never their visible text, which depends on the language. The title
// loses its outer blanks and may come back empty.
PartyMatchRegistration PartyMatchRegisterDialog::get_data() const {
    PartyMatchRegistration d;
    d.title = txt_title->text().trimmed();
    d.purpose = cmb_purpose->currentData().toString();
    d.min_lvl = spn_min->value();
    d.max_lvl = spn_max->value();
    d.race_req = cmb_race->currentData().toString();
    // A combo without a current item yields an empty string; the advert then admits both races.
    if (d.race_req.isEmpty()) d.race_req = QStringLiteral("both");
    d.exp_share = cmb_exp->currentData().toBool();
    d.item_share = cmb_item->currentData().toBool();
    return d;
}

}  // namespace orvex
