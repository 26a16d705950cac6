// The potions page: HP, MP, vigour, grain, pill and attack-pet rules with
// their bag counts, and the ten purchase rows of the town supply trip.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/tabs/protection/protection_tab.h"
#include "ui/tabs/protection/town_plan.h"

namespace orvex {

namespace {

// What a purchase row adds to its plan row: the caption of its check box and the step of its
// quantity box.
struct BuyRowSpec {
    const char* text;
    int step;
};

}  // namespace

// Two columns of equal width hold the cards: HP/MP, pills and pet on the left, vigor and purchases
// on the right, with the info frame below both. The make_check, pct_field, item_field and
// qty_field calls fill the ui pointers as they go, so a tool tip or step can be set only after the
// call that makes its widget. The chk_, spn_ and cmb_ names given to them are the widget names of
// RECORD_KEYS; a rename has to be made in both places.
void ProtectionTab::_create_pots_page(QWidget* page) {
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    row->addLayout(left, 1);
    row->addLayout(right, 1);

    QString combo_style = _combo_style();
    // Works on a local copy, so the narrower boxes stay within this page. The match is on the
    // exact text: if _combo_style() words its minimum width differently, nothing is replaced and
    // the boxes keep the wider minimum.
    combo_style.replace(QStringLiteral("min-width: 200px;"), QStringLiteral("min-width: 130px;"));

    // Gives the box together with its grid, so each block below can unpack both. The box has no
    // parent yet; it gets one when the column layouts join the page.
    auto card = [](const char* title, const char* accent, int hspacing) {
        // Titles are read as UTF-8 for their Turkish letters ("Otomatik Satın Alma"); the accent
        // is a plain hex colour, for which Latin-1 is enough.
        auto* box = new QGroupBox(QString::fromUtf8(title));
        box->setStyleSheet(_colored_card_qss(QString::fromLatin1(accent)));
        auto* g = new QGridLayout(box);
        g->setContentsMargins(14, 16, 14, 12);
        g->setVerticalSpacing(9);
        g->setHorizontalSpacing(hspacing);
        return std::pair{box, g};
    };
    // Stores the new label in the ui field passed by reference and also returns it, so that the
    // call can sit inside addWidget. The label gets no text here.
    auto count = [&](QLabel*& field, const char* obj, bool bold_green, QWidget* parent) {
        field = name(new QLabel(parent), obj);
        // Plain text, so a count is shown literally even if it holds characters that look like
        // markup.
        field->setTextFormat(Qt::PlainText);
        // Bold green marks the HP and MP potion counts; the grain, pill, vigor and pet counts take
        // the grey style.
        field->setStyleSheet(bold_green ? QStringLiteral("color: #4ADE80; font-size: 10.5px; font-weight: bold;")
                                        : QStringLiteral("color: #94A3B8; font-size: 10.5px; font-weight: 600;"));
        return field;
    };

    {
        auto [box, g] = card("HP / MP", "#F43F5E", 10);
        g->addWidget(make_check(ui.chk_hp, "chk_hp", "HP'yi otomatik kullan", box), 0, 0);
        g->addWidget(pct_field(ui.spn_hp, "spn_hp", box), 0, 1);
        g->addWidget(count(ui.lbl_hp_count, "lbl_hp_count", true, box), 0, 2);
        g->addWidget(make_check(ui.chk_hp_grain, "chk_hp_grain", "HP Recovery Grain (Small) otomatik kullan", box), 1, 0);
        g->addWidget(pct_field(ui.spn_hp_grain, "spn_hp_grain", box), 1, 1);
        g->addWidget(count(ui.lbl_hp_grain_count, "lbl_hp_grain_count", false, box), 1, 2);
        g->addWidget(make_check(ui.chk_mp, "chk_mp", "MP'yi otomatik kullan", box), 2, 0);
        g->addWidget(pct_field(ui.spn_mp, "spn_mp", box), 2, 1);
        g->addWidget(count(ui.lbl_mp_count, "lbl_mp_count", true, box), 2, 2);
        g->addWidget(make_check(ui.chk_mp_grain, "chk_mp_grain", "MP Recovery Grain (Small) otomatik kullan", box), 3, 0);
        g->addWidget(pct_field(ui.spn_mp_grain, "spn_mp_grain", box), 3, 1);
        g->addWidget(count(ui.lbl_mp_grain_count, "lbl_mp_grain_count", false, box), 3, 2);
        // The caption column takes the spare width, which keeps the percentage and count columns
        // at their own size and lined up at the right.
        g->setColumnStretch(0, 1);
        left->addWidget(box);
    }
    {
        auto [box, g] = card("Pill (Hap)", "#38BDF8", 10);
        // Pills have a switch but no threshold in the record, so the count moves up to column 1.
        g->addWidget(make_check(ui.chk_pill, "chk_pill", "Universal Pill (Evrensel Hap) otomatik kullan", box), 0, 0);
        g->addWidget(count(ui.lbl_pill_count, "lbl_pill_count", false, box), 0, 1);
        g->addWidget(make_check(ui.chk_purif_pill, "chk_purif_pill", "Purification Pill (Arındırma Hapı) otomatik kullan", box),
                     1, 0);
        g->addWidget(count(ui.lbl_purif_pill_count, "lbl_purif_pill_count", false, box), 1, 1);
        g->setColumnStretch(0, 1);
        left->addWidget(box);
    }
    {
        auto [box, g] = card("Vigor", "#22C55E", 10);
        g->addWidget(make_check(ui.chk_vigor, "chk_vigor", "HP vigorunu otomatik kullan", box), 0, 0);
        g->addWidget(pct_field(ui.spn_vigor, "spn_vigor", box), 0, 1);
        g->addWidget(count(ui.lbl_vigor_count, "lbl_vigor_count", false, box), 0, 2);
        g->addWidget(make_check(ui.chk_vigor_mp, "chk_vigor_mp", "MP vigorunu otomatik kullan", box), 1, 0);
        g->addWidget(pct_field(ui.spn_vigor_mp, "spn_vigor_mp", box), 1, 1);
        g->addWidget(count(ui.lbl_vigor_mp_count, "lbl_vigor_mp_count", false, box), 1, 2);
        g->addWidget(make_check(ui.chk_vigor_grain, "chk_vigor_grain", "Vigor Recovery Grain (Small) otomatik kullan", box),
                     2, 0);
        g->addWidget(pct_field(ui.spn_vigor_grain, "spn_vigor_grain", box), 2, 1);
        g->addWidget(count(ui.lbl_vigor_grain_count, "lbl_vigor_grain_count", false, box), 2, 2);
        g->setColumnStretch(0, 1);
        right->addWidget(box);
    }
    {
        auto [box, g] = card("Atak Peti (Growth Pet)", "#F59E0B", 10);
        g->addWidget(make_check(ui.chk_pet_hp, "chk_pet_hp", "Atak petini otomatik iyileştir (HP)", box), 0, 0);
        g->addWidget(pct_field(ui.spn_pet_hp, "spn_pet_hp", box), 0, 1);
        g->addWidget(count(ui.lbl_pet_pot_count, "lbl_pet_pot_count", false, box), 0, 2);
        // The cure has no threshold, so its check box spans columns 0 and 1 and the count stays in
        // column 2 under the others. The mode combo then takes a full row of its own.
        g->addWidget(make_check(ui.chk_pet_cure, "chk_pet_cure", "Atak petinde cure (Abnormal Pill) otomatik kullan", box),
                     1, 0, 1, 2);
        g->addWidget(count(ui.lbl_pet_cure_count, "lbl_pet_cure_count", false, box), 1, 2);
        g->addWidget(item_field(ui.cmb_pet_cure, "cmb_pet_cure", combo_style, box), 2, 0, 1, 3);
        // In the record these two are pet_hgp_enabled and pet_hgp_threshold: the check box is
        // named after feeding, the spin box after HGP.
        g->addWidget(make_check(ui.chk_pet_feed, "chk_pet_feed", "Atak petinde HGP Recovery otomatik kullan", box), 3, 0);
        g->addWidget(pct_field(ui.spn_pet_hgp, "spn_pet_hgp", box), 3, 1);
        g->addWidget(count(ui.lbl_pet_hgp_count, "lbl_pet_hgp_count", false, box), 3, 2);
        g->setColumnStretch(0, 1);
        // No attack pet is healed or fed here: the two switches only count
        // the pet's potions among the reasons to go to town, and the two
        // thresholds are read by nothing.
        for (QSpinBox* s : {ui.spn_pet_hp, ui.spn_pet_hgp}) {
            // A disabled box takes no input from the user, but both thresholds remain keys of the
            // record, with fresh values 70 and 50.
            s->setEnabled(false);
            s->setToolTip(QStringLiteral("Etkin değil: atak petinin HP'si ve açlığı için eşik kullanılmaz."));
        }
        ui.chk_pet_hp->setToolTip(QStringLiteral(
            "Atak petini iyileştirmez: pet dışarıdayken HP iksiri bitince şehre dönüş nedeni sayılır."));
        ui.chk_pet_feed->setToolTip(QStringLiteral(
            "HGP kullanmaz: pet dışarıdayken HGP iksiri bitince şehre dönüş nedeni sayılır."));
        left->addWidget(box);
    }
    // Takes the spare height under the last card, so the cards stay at the top when the other
    // column is taller. The right column ends the same way.
    left->addStretch(1);
    {
        // The items, the range and the value of each row are the record's.
        const BuyRowSpec rows[10] = {
            {"HP potu satın al", 50},
            {"MP potu satın al", 50},
            {"Vigor potu satın al", 50},
            {"Universal Pill satın al", 50},
            {"Purification Pill satın al", 50},
            {"Atak Pet HP (Recovery Kit) satın al", 50},
            {"Atak Pet Abnormal Pill satın al", 50},
            {"Atak Pet HGP Recovery satın al", 50},
            {"Atak Pet Diriltme (Grass of Life) satın al", 5},
            {"Ok / Bolt satın al", 250},
        };
        auto [box, g] = card("Otomatik Satın Alma", "#A855F7", 8);
        // The index joins four lists: the specs above, PLAN_ROWS and the ui arrays must keep one
        // order. RETURN_PURCHASES relies on it too: its arrow trigger names plan row 9, which is
        // the "Ok / Bolt" row here. Moving a row in one list alone would put a caption over
        // another item's fields.
        for (int i = 0; i < 10; ++i) {
            const BuyRowSpec& r = rows[i];
            const protection::PlanRow& p = protection::PLAN_ROWS[std::size_t(i)];
            // Copies that give the helpers null-terminated names; they live until the end of this
            // pass of the loop.
            const std::string chk(p.chk), cmb(p.cmb), spn(p.spn);
            make_check(ui.chk_buy[i], chk.c_str(), r.text, box);
            item_field(ui.cmb_buy[i], cmb.c_str(), combo_style, box);
            qty_field(ui.spn_buy_qty[i], spn.c_str(), box);
            // The step governs the arrows, not the range. Ammunition at its fresh 1000 goes to
            // 1250 on one click, while Grass of Life goes from 10 to 15; at 5 a click down stops
            // at 1, the lower end of its range.
            ui.spn_buy_qty[i]->setSingleStep(r.step);
            g->addWidget(ui.chk_buy[i], i, 0);
            g->addWidget(ui.cmb_buy[i], i, 1);
            g->addWidget(ui.spn_buy_qty[i], i, 2);
        }
        // The captions and the item boxes share the spare width.
        g->setColumnStretch(0, 1);
        g->setColumnStretch(1, 1);
        right->addWidget(box);
    }
    right->addStretch(1);
    // Here the cards get their parent. Until now row and its two columns belonged to no widget;
    // joining the page's layout makes page the owner of the boxes placed in them.
    lay->addLayout(row);

    auto* info = new QFrame(page);
    // Without a selector these declarations also reach the label inside the frame; the label's own
    // sheet sets only its colour and font size.
    info->setStyleSheet(QStringLiteral(
        "background-color: #070A12; border: 1px solid #1E293B; border-radius: 6px; padding: 6px;"));
    auto* il = new QHBoxLayout(info);
    auto* text = new QLabel(info);
    text->setWordWrap(true);
    // Rich text, unlike the counts, because the text carries bold and line break tags.
    text->setTextFormat(Qt::RichText);
    text->setStyleSheet(QStringLiteral("color: #93C5FD; font-size: 11px;"));
    text->setText(QStringLiteral(
        "💡 <b>VavUVO Akıllı İksir Sistemi:</b> Slot numarası girmenize gerek yoktur. Bot, çantanızdaki HP, MP, Vigor, "
        "Grain, Universal Pill ve Purification Pill'leri otomatik tespit eder; bir slot bittiğinde sıradaki slota anında "
        "geçer.<br>⭐ <b>Öncelik Kuralı:</b> Envanterdeki <b>en iyi (en yüksek seviye)</b> potlar ve haplar her zaman "
        "öncelikli olarak kullanılır."));
    il->addWidget(text);
    lay->addWidget(info);
    lay->addStretch(1);
}

}  // namespace orvex
