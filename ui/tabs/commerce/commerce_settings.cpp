// The "commerce" settings section over the ten widgets (commerce_record.h),
// and the change notifications that save it a second after the last edit.
// Ticking a switch again also lifts its automation's give-up.

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

// A snapshot built from the widgets alone: the tab keeps no second copy of the record, so what is
// on screen is what gets saved. read_settings also starts from it, which is how a key missing from
// the section keeps the value shown now.
commerce::CommerceSettings CommerceTab::current_settings() const {
    commerce::CommerceSettings s;
    s.market_auto_claim = chk_market_auto_claim->isChecked();
    s.market_auto_relist = chk_market_auto_relist->isChecked();
    s.market_auto_item = txt_mk_auto_item->text();
    s.market_auto_price = spn_mk_auto_price->value();
    s.stall_title = txt_stall_title->text();
    s.stall_notice = txt_stall_notice->text();
    s.stall_auto_reopen = chk_stall_auto_reopen->isChecked();
    s.trade_auto_accept = chk_trade_auto_accept->isChecked();
    s.trade_auto_confirm = chk_trade_auto_confirm->isChecked();
    s.trade_whitelist = txt_trade_whitelist->text();
    return s;
}

// Qt's setters signal only a real change, so loading a record equal to the screen stays quiet.
// Once the notifications are connected, a load that ticks an unticked automation switch also runs
// its rearm handler, just as a click does.
void CommerceTab::put_settings(const commerce::CommerceSettings& s) {
    chk_market_auto_claim->setChecked(s.market_auto_claim);
    chk_market_auto_relist->setChecked(s.market_auto_relist);
    txt_mk_auto_item->setText(s.market_auto_item);
    // The clamp has to come before the cast, because the record holds 64 bits and the box an int.
    // A stored 5000000000 becomes 2000000000, which still fits an int, and a stored 0 becomes 1.
    take_value(spn_mk_auto_price, int(std::clamp<std::int64_t>(s.market_auto_price, commerce::MIN_PRICE, commerce::MAX_PRICE)));
    txt_stall_title->setText(s.stall_title);
    set_field_text(txt_stall_notice, s.stall_notice);
    chk_stall_auto_reopen->setChecked(s.stall_auto_reopen);
    chk_trade_auto_accept->setChecked(s.trade_auto_accept);
    chk_trade_auto_confirm->setChecked(s.trade_auto_confirm);
    txt_trade_whitelist->setText(s.trade_whitelist);
}

void CommerceTab::read_settings(settings::SectionReader& r) {
    commerce::CommerceSettings s = current_settings();
    commerce::read_record(r, s);
    put_settings(s);
}

void CommerceTab::write_settings(settings::SectionWriter& w) const { commerce::write_record(w, current_settings()); }

void CommerceTab::apply_defaults() { put_settings(commerce::CommerceSettings{}); }

// Needs the market, stall and trade pages built first, since it connects their widgets by pointer.
// With the tab as context, the connections end with it.
void CommerceTab::connect_settings_notifications() {
    auto note = [this] { settings_changed(); };
    for (QCheckBox* c : {chk_market_auto_claim, chk_market_auto_relist, chk_stall_auto_reopen, chk_trade_auto_accept,
                         chk_trade_auto_confirm})
        connect(c, &QCheckBox::toggled, this, note);
    for (QLineEdit* e : {txt_mk_auto_item, txt_stall_title, txt_stall_notice, txt_trade_whitelist})
        connect(e, &QLineEdit::textChanged, this, note);
    connect(spn_mk_auto_price, &QSpinBox::valueChanged, this, note);
    // Reacts to ticking only; unticking leaves the claim bounds as they are.
    connect(chk_market_auto_claim, &QCheckBox::toggled, this, [this](bool on) {
        if (on) automation_.rearm_claim();
    });
    connect(chk_market_auto_relist, &QCheckBox::toggled, this, [this](bool on) {
        if (on) automation_.rearm_sale();
    });
    connect(chk_stall_auto_reopen, &QCheckBox::toggled, this, [this](bool on) {
        if (on) automation_.rearm_reopen();
    });
}

}  // namespace orvex
