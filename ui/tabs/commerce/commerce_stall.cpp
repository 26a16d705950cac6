// The own stall: its page, the list of bag items to offer, the open, update
// and close requests (each entry checked against the bag first), the stall
// events of the own stall, and the list kept by what the stall sold.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "core/world/qjson.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/commerce/commerce_widgets.h"
#include "ui/tabs/commerce/item_presentation.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {


// The open or closed word goes in as a nested SourceText so that it can follow the language, while
// the grouped amount is a plain argument.
SourceText state_text(bool open, std::int64_t earned) {
    return SourceText(QStringLiteral("Durum: {1}  ·  Oturum Kazancı: {2} Gold"),
                      {SourceText(open ? QStringLiteral("🟢 AÇIK") : QStringLiteral("⚪ Kapalı")), plain(text::grouped(earned))});
}

}  // namespace

// Creates the stall widgets and stores them in the tab's members, so it must run before
// connect_settings_notifications or any stall method that touches them. Qt parents own everything
// made here; the caller only places the returned page into the tabs.
QWidget* CommerceTab::_build_stall_page() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(8);
    auto* gb = new QGroupBox(QStringLiteral("⛺ Kendi Tezgâhım (Stall)"), page);
    auto* g = new QGridLayout(gb);
    g->setSpacing(6);
    txt_stall_title = new QLineEdit(QStringLiteral("ORVEX Shop"), gb);
    txt_stall_notice = new QLineEdit(gb);
    // Sent as the field holds it; the default greets in the user's
    // language until the user writes an own one.
    set_default_text(txt_stall_notice, SourceText(QStringLiteral("Hoş geldiniz!")));
    g->addWidget(new QLabel(QStringLiteral("Tezgâh Adı:"), gb), 0, 0);
    g->addWidget(txt_stall_title, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Karşılama Mesajı:"), gb), 0, 2);
    g->addWidget(txt_stall_notice, 0, 3);
    lbl_stall_state = new QLabel(gb);
    // Closed with 0 earned matches the initial stall_active_ and _stall_earned, so the label is
    // right before the first report arrives.
    set_source_text(lbl_stall_state, state_text(false, 0));
    lbl_stall_state->setStyleSheet(QStringLiteral("color:#94A3B8; font-weight:bold;"));
    g->addWidget(lbl_stall_state, 1, 0, 1, 2);
    auto* btns = new QHBoxLayout();
    btn_stall_open = new QPushButton(QStringLiteral("⛺ Tezgâhı Aç"), gb);
    btn_stall_modify = new QPushButton(QStringLiteral("✏️ Güncelle"), gb);
    btn_stall_close = new QPushButton(QStringLiteral("✕ Kapat"), gb);
    btns->addWidget(btn_stall_open);
    btns->addWidget(btn_stall_modify);
    btns->addWidget(btn_stall_close);
    g->addLayout(btns, 1, 2, 1, 2);
    v->addWidget(gb);

    auto* split = new QSplitter(Qt::Horizontal, page);
    auto* left = new QGroupBox(QStringLiteral("🎒 Çanta (Tezgâha Ekle)"), split);
    auto* lv = new QVBoxLayout(left);
    tbl_stall_bag = commerce::make_table(left, {QStringLiteral("Slot"), QStringLiteral("Eşya"), QStringLiteral("Adet")}, 1,
                                         {48, 0, 54});
    lv->addWidget(tbl_stall_bag, 1);
    auto* add_row = new QHBoxLayout();
    spn_stall_qty = new NumberBox(left);
    // Only the box's general range. Whether the chosen slot really holds that many is checked when
    // the entry is added, and again when the list is sent.
    spn_stall_qty->setRange(1, 9999);
    spn_stall_price = new NumberBox(left);
    // The upper end stays below the int limit of 2147483647, which the box's int value needs.
    spn_stall_price->setRange(1, 2000000000);
    take_value(spn_stall_price, 100000);
    btn_stall_add = new QPushButton(QStringLiteral("➕ Ekle"), left);
    add_row->addWidget(new QLabel(QStringLiteral("Adet:"), left));
    add_row->addWidget(spn_stall_qty);
    add_row->addWidget(new QLabel(QStringLiteral("Fiyat:"), left));
    add_row->addWidget(spn_stall_price);
    add_row->addWidget(btn_stall_add);
    lv->addLayout(add_row);
    auto* right = new QGroupBox(QStringLiteral("📋 Tezgâhtaki Eşyalarım"), split);
    auto* rv = new QVBoxLayout(right);
    tbl_stall_list = commerce::make_table(right, {QStringLiteral("Slot"), QStringLiteral("Eşya"), QStringLiteral("Adet"),
                                                  QStringLiteral("Fiyat (Gold)")},
                                          1, {48, 0, 54, 105});
    rv->addWidget(tbl_stall_list, 1);
    auto* rm_row = new QHBoxLayout();
    btn_stall_remove = new QPushButton(QStringLiteral("🗑️ Seçileni Çıkar"), right);
    btn_stall_clear = new QPushButton(QStringLiteral("Temizle"), right);
    rm_row->addWidget(btn_stall_remove);
    rm_row->addWidget(btn_stall_clear);
    rm_row->addStretch();
    rv->addLayout(rm_row);
    split->addWidget(left);
    split->addWidget(right);
    v->addWidget(split, 1);

    auto* auto_gb = new QGroupBox(QStringLiteral("🤖 Tezgâh Otomasyonu"), page);
    auto* ah = new QHBoxLayout(auto_gb);
    // This switch belongs to the saved settings record: its notification and its rearm handler are
    // connected in connect_settings_notifications, not here.
    chk_stall_auto_reopen = new QCheckBox(
        QStringLiteral("🔄 Bağlantı kopup geri gelince veya tezgâh kapandığında kayıtlı tezgâhı otomatik yeniden aç"),
        auto_gb);
    ah->addWidget(chk_stall_auto_reopen);
    ah->addStretch();
    v->addWidget(auto_gb);

    connect(btn_stall_open, &QPushButton::clicked, this, &CommerceTab::_action_stall_open);
    connect(btn_stall_modify, &QPushButton::clicked, this, &CommerceTab::_action_stall_modify);
    connect(btn_stall_close, &QPushButton::clicked, this, &CommerceTab::_action_stall_close);
    connect(btn_stall_add, &QPushButton::clicked, this, &CommerceTab::_action_stall_add_item);
    connect(btn_stall_remove, &QPushButton::clicked, this, &CommerceTab::_action_stall_remove_item);
    connect(btn_stall_clear, &QPushButton::clicked, this, &CommerceTab::_action_stall_clear);
    return page;
}

// Edits the local list only; the server hears of the entry with the next open or update. Each
// check that fails leaves the list untouched.
void CommerceTab::_action_stall_add_item() {
    const int row = tbl_stall_bag->currentRow();
    if (row < 0 || !tbl_stall_bag->item(row, 0)) return;
    // Comes before the boxes' values are used: a typed amount that a box refuses stops the add, so
    // no other number is taken in its place.
    if (typed_refused(QStringLiteral("Tezgâh"), {spn_stall_qty, spn_stall_price})) return;
    // The stack the slot holds now (an item moved away is dropped at the
    // stall's next open or update, with its line).
    if (const std::optional<ChosenItem> chosen = chosen_bag_item(tbl_stall_bag);
        chosen && past_held(QStringLiteral("Tezgâh"), spn_stall_qty, chosen->stack, TakenFrom::pieces))
        return;
    const std::optional<ChosenItem> chosen = chosen_bag_item(tbl_stall_bag);
    if (!chosen) return;
    commerce::StallItem e;
    e.bagSlot = chosen->slot;
    e.itemId = chosen->item_id;
    // Built from the record the bag holds at this moment, so the entry remembers the piece itself
    // and not just a slot number, which another item may occupy later.
    e.piece = items::PieceRef::of(int(chosen->slot), chosen->record);
    // Taken from the table cell, or empty when there is none. The name serves the list on screen;
    // send_stall does not pass it to the client.
    e.name = tbl_stall_bag->item(row, 1) ? tbl_stall_bag->item(row, 1)->text() : QString();
    e.qty = spn_stall_qty->value();
    e.price = spn_stall_price->value();
    commerce::add_or_replace(_stall_items, std::move(e));
    _render_stall_list();
}

// The row doubles as the index into _stall_items, because _render_stall_list draws one row per
// entry in the same order: row 2 erases the third entry. The upper bound guards the erase, which
// would be undefined past the end.
void CommerceTab::_action_stall_remove_item() {
    const int row = tbl_stall_list->currentRow();
    if (row < 0 || row >= int(_stall_items.size())) return;
    _stall_items.erase(_stall_items.begin() + row);
    _render_stall_list();
}

// An open stall keeps its offer until the user presses update, which then sends the empty list.
void CommerceTab::_action_stall_clear() {
    _stall_items.clear();
    _render_stall_list();
}

// Rebuilds the whole table from _stall_items. Code that changes the list must call this
// afterwards, or a table row would no longer match the entry that the remove button erases.
void CommerceTab::_render_stall_list() {
    tbl_stall_list->setRowCount(0);
    for (const commerce::StallItem& e : _stall_items) {
        const int r = tbl_stall_list->rowCount();
        tbl_stall_list->insertRow(r);
        commerce::keep_cell(tbl_stall_list, r, 0, as_given(QString::number(e.bagSlot)));
        commerce::keep_cell(tbl_stall_list, r, 1, as_given(e.name));
        commerce::keep_cell(tbl_stall_list, r, 2, as_given(QString::number(e.qty)));
        auto* price = new QTableWidgetItem();
        set_source_text(price, as_given(text::grouped(e.price)));
        // The colour is fixed when the cell is drawn, which is why on_theme_changed draws this
        // list again.
        price->setForeground(adapt_qcolor("#FACC15"));
        tbl_stall_list->setItem(r, 3, price);
    }
}

// Brings the list in line with the bag, then sends it as an open or an update. Corrections are
// logged in both cases; the user flag only decides whether message boxes appear as well, so a call
// without it does not stop at a dialog. The corrected list stays in place even when nothing is
// sent.
bool CommerceTab::send_stall(bool modify, bool user) {
    // Must be read before the bag check, which can empty the list itself. If the user cleared the
    // list, an update goes out with no items; if its one entry was dropped because the piece is
    // gone, was_empty is false and nothing is sent.
    const bool was_empty = _stall_items.empty();
    const commerce::StallCheck check = commerce::check_against_bag(_stall_items, bag());
    for (std::int64_t slot : check.dropped) log(commerce::stall_dropped_line(slot));
    // An entry for more than its slot holds now (part of the stack sold or
    // used since it was added) goes out with what is there, and says so
    // where the list shows it.
    QStringList brought_down;
    for (const commerce::StallPastHeld& e : check.past_held) {
        const SourceText why = commerce::stall_past_held_line(e);
        log(why);
        brought_down << orvex::render(why);
    }
    // The second test catches entries that stayed but changed, such as a quantity of 50 brought
    // down to the 30 the slot still holds. An unchanged list is not redrawn.
    if (!check.dropped.empty() || check.kept != _stall_items) {
        _stall_items = check.kept;
        _render_stall_list();
    }
    // The lines are joined so that several corrected entries give one box, not one after another.
    if (user && !brought_down.isEmpty()) inform(QStringLiteral("Tezgâh"), brought_down.join(u'\n'));
    if (_stall_items.empty()) {
        if (!modify && user) inform(QStringLiteral("Tezgâh"), QStringLiteral("Önce çantanızdan en az 1 eşya ekleyin."));
        // An update of a list the user emptied goes out as it is.
        if (!(modify && was_empty)) return false;
    }
    // The client's item takes slot, quantity and price; the entry's name and piece reference stay
    // on this side.
    std::vector<VavUvoWsClient::StallItem> items;
    for (const commerce::StallItem& e : _stall_items) items.push_back({e.bagSlot, e.qty, e.price});
    const bool sent = modify ? ws_->stall_modify(txt_stall_title->text(), items, txt_stall_notice->text())
                             : ws_->stall_open(txt_stall_title->text(), items, txt_stall_notice->text());
    // What the stall offers from now on: its sales are counted against it.
    if (sent) commerce::mark_offered(_stall_items);
    return sent;
}

// The same change in the bag means different things by state: with the stall open, missing pieces
// are counted as sales; with it closed, entries follow their pieces and the lost ones are logged
// as dropped. So stall_active_ has to be current before this runs.
void CommerceTab::follow_stall_list() {
    if (_stall_items.empty() || !ws_) return;
    // A full copy, since both branches change _stall_items in place and the comparison below needs
    // the earlier state.
    const std::vector<commerce::StallItem> before = _stall_items;
    if (stall_active_) {
        tell_stall_sales(commerce::take_bag_sales(_stall_items, bag()));
    } else {
        for (std::int64_t slot : commerce::follow_bag(_stall_items, bag())) log(commerce::stall_dropped_line(slot));
    }
    // Covers changes that came without a sale, for which tell_stall_sales returns before drawing.
    // An unchanged list is left alone.
    if (_stall_items != before) _render_stall_list();
}

// Shared by the two ways a sale is noticed: the bag losing pieces and the server's report of what
// is still on offer. The caller has already updated the entries; here the sales are logged, and
// then the sold-out entries go.
void CommerceTab::tell_stall_sales(const std::vector<commerce::StallSale>& sales) {
    if (sales.empty()) return;
    for (const commerce::StallSale& sale : sales) log(commerce::stall_sale_line(sale));
    commerce::drop_sold_out(_stall_items);
    _render_stall_list();
}

void CommerceTab::_action_stall_open() {
    if (!connected()) return;
    send_stall(false, true);
}

void CommerceTab::_action_stall_modify() {
    if (!connected()) return;
    send_stall(true, true);
}

// Leaves stall_active_ and the list alone: the stall counts as open until on_stall_event receives
// the report that it closed.
void CommerceTab::_action_stall_close() {
    if (!connected()) return;
    ws_->stall_close();
}

// Turns the server's stall reports into stall_active_, the earnings and the sales taken off the
// list. State reports about other players' stalls match neither branch and change nothing.
void CommerceTab::on_stall_event(const QString& pkt_type, const bj::value& value) {
    const bj::object* data = value.if_object();
    // Reports that are not objects are ignored, and so are those arriving between a character
    // change and the new world entry, which would otherwise fill the new character's page with the
    // old one's stall.
    if (!data || last_characters_reports_) return;
    const bool own_type = pkt_type == QLatin1String("stall.own");
    const bj::value* owner = json::first_present(*data, {"ownerId", "entityId", "id"});
    const bool has_owner = owner && !owner->is_null();
    const qint64 me = ws_ ? ws_->stats.entity_id : 0;
    // The ids are compared as text. While our own entity id is still 0 no owner matches, so until
    // then only "stall.own" and a close without an owner count as ours.
    const bool own = own_type || (has_owner && me != 0 && to_qstring(json::text_of(owner)) == QString::number(me));
    if (own_type || ((pkt_type == QLatin1String("stall.state") || pkt_type == QLatin1String("stall.update")) && own)) {
        bool open;
        // The first key present decides, even when its value is false: {"open": false, "items":
        // [...]} is a closed stall. "closed" is inverted, and only without any of the three flags
        // does an items array stand for an open stall.
        if (data->contains("open"))
            open = json::truthy(json::get(*data, "open"));
        else if (data->contains("active"))
            open = json::truthy(json::get(*data, "active"));
        else if (data->contains("closed"))
            open = !json::truthy(json::get(*data, "closed"));
        else
            open = json::truthy(json::get(*data, "items")) && json::get(*data, "items")->is_array();
        stall_active_ = open;
        // What the open stall still offers: the rest was sold.
        if (const bj::array* offered = json::as_array(json::get(*data, "items")); open && offered)
            tell_stall_sales(commerce::take_reported_sales(_stall_items, *offered));
        if (!open) commerce::end_offer(_stall_items);
        // Three cases: an absent key keeps the earnings shown, an empty value resets them to 0,
        // and a value that whole cannot read as a number leaves the previous amount.
        if (data->contains("earned")) {
            const bj::value* e = json::get(*data, "earned");
            if (json::is_empty(e))
                _stall_earned = 0;
            else if (std::optional<std::int64_t> n = commerce::whole(e))
                _stall_earned = *n;
        }
        automation_.on_stall_reported(open);
        show_stall_state();
        return;
    }
    // A close that names no owner is taken as ours; one naming another player is ignored. The
    // earnings stay on the label, and the entries stay in the list, no longer marked as on offer.
    if (pkt_type == QLatin1String("stall.close") && (!has_owner || own)) {
        stall_active_ = false;
        commerce::end_offer(_stall_items);
        show_stall_state();
    }
}

// Draws from stall_active_ and _stall_earned, so callers set both before calling. Text and colour
// change together: green for open, grey for closed.
void CommerceTab::show_stall_state() {
    set_source_text(lbl_stall_state, state_text(stall_active_, _stall_earned));
    lbl_stall_state->setStyleSheet(stall_active_ ? QStringLiteral("color:#4ADE80; font-weight:bold;")
                                                 : QStringLiteral("color:#94A3B8; font-weight:bold;"));
}

}  // namespace orvex
