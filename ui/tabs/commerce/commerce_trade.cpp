// Player trade: the page, the requests, the trade tables and the three
// trade events with the whitelist automation (acceptance only of a request
// still waiting, approval and confirmation once per sound revision).

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/widgets/wrapping_check_box.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/commerce/commerce_widgets.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Role for the trade slot on a column 0 cell. It sits one past Qt::UserRole because that role
// already holds the item's record as JSON text, and the two must not overwrite each other.
constexpr int SLOT_DATA = Qt::UserRole + 1;


// Both arguments must already be lower case, since the comparisons are case-sensitive. The seal
// has to equal a listed word exactly, while the id only has to contain a mark somewhere: an id
// such as "ring_sun_02" counts through "_sun" even with an empty seal.
bool is_rare(const QString& id, const QString& seal) {
    for (const char* s : {"bronze", "silver", "gold", "sos", "som", "sun"})
        if (seal == QLatin1String(s)) return true;
    for (const char* s : {"_sos", "_som", "_sun", "rare"})
        if (id.contains(QLatin1String(s))) return true;
    return false;
}

}  // namespace

// Builds the page from top to bottom: request row, the four-panel splitter, the approval buttons
// and the automation box. Widgets that later calls read or write are kept in members, the rest
// stay local and are owned by their Qt parents. The connections come last because they need the
// widgets to exist.
QWidget* CommerceTab::_build_trade_page() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* gb = new QGroupBox(QStringLiteral("👥 Yakındaki Oyuncular & Takas İsteği"), page);
    // The player and request controls on the left, the trade's state and
    // its answer buttons at the right end; the state goes onto a line of
    // its own where the page is narrower than both.
    auto* top = new FlowLayout(gb);
    // Each entry's data, not its visible text, is what _action_trade_request sends as the target.
    cmb_trade_players = new QComboBox(gb);
    cmb_trade_players->setMinimumWidth(200);
    auto* refresh = new QPushButton(QStringLiteral("🔄 Yenile"), gb);
    btn_trade_request = new QPushButton(QStringLiteral("🤝 Takas İsteği Gönder"), gb);
    btn_trade_request->setStyleSheet(QStringLiteral("QPushButton { background:#1D4ED8; border-color:#3B82F6; }"));
    lbl_trade_status = new QLabel(QStringLiteral("Durum: Aktif takas yok"), gb);
    // This label shows the partner's name, which comes from outside. Plain text keeps markup in
    // such a name as visible characters instead of letting Qt render it.
    lbl_trade_status->setTextFormat(Qt::PlainText);
    lbl_trade_status->setStyleSheet(QStringLiteral("color:#94A3B8; font-weight:bold;"));
    btn_trade_accept = new QPushButton(QStringLiteral("✅ İsteği Kabul Et"), gb);
    btn_trade_accept->setStyleSheet(QStringLiteral("QPushButton { background:#097456; border-color:#10B981; }"));
    btn_trade_decline = new QPushButton(QStringLiteral("❌ Reddet"), gb);
    btn_trade_decline->setStyleSheet(QStringLiteral("QPushButton { background:#7F1D1D; border-color:#EF4444; }"));
    // Both answer buttons start hidden. They appear on trade.incoming and go away again on an
    // answer, on a trade.update or when the trade ends.
    btn_trade_accept->hide();
    btn_trade_decline->hide();
    auto* ask = new QHBoxLayout;
    ask->addWidget(new QLabel(QStringLiteral("Oyuncu:"), gb));
    ask->addWidget(cmb_trade_players);
    ask->addWidget(refresh);
    ask->addWidget(btn_trade_request);
    ask->addStretch();
    auto* state = new QHBoxLayout;
    state->addWidget(lbl_trade_status);
    state->addWidget(btn_trade_accept);
    state->addWidget(btn_trade_decline);
    top->addLayout(ask, 1);
    top->addLayout(state);
    v->addWidget(gb);

    auto* split = new QSplitter(Qt::Horizontal, page);
    split->setHandleWidth(4);  // the four panels share a narrow window
    auto* g1 = new QGroupBox(QStringLiteral("🎒 Çantam (Takasa Ekle)"), split);
    auto* v1 = new QVBoxLayout(g1);
    tbl_tr_bag = commerce::make_table(g1, {QStringLiteral("Slot"), QStringLiteral("Eşya"), QStringLiteral("Adet")}, 1, {44, 0, 50});
    v1->addWidget(tbl_tr_bag, 1);
    // The four panels share a narrow window: the quantity row goes onto a
    // second line when its panel is narrower than it.
    auto* r1 = new FlowLayout();
    v1->addLayout(r1);
    spn_tr_qty = new NumberBox(g1);
    spn_tr_qty->setRange(1, 9999);
    btn_tr_offer = new QPushButton(QStringLiteral("➡️ Teklife Ekle"), g1);
    r1->addWidget(new QLabel(QStringLiteral("Adet:"), g1));
    r1->addWidget(spn_tr_qty);
    r1->addWidget(btn_tr_offer);
    auto* g2 = new QGroupBox(QStringLiteral("📤 Senin Teklifin (Çift tık: Geri Çek)"), split);
    auto* v2 = new QVBoxLayout(g2);
    tbl_tr_mine = commerce::make_table(g2, {QStringLiteral("Eşya"), QStringLiteral("Adet")}, 0, {0, 56});
    v2->addWidget(tbl_tr_mine, 1);
    auto* r2 = new QHBoxLayout();
    spn_tr_gold = new NumberBox(g2);
    // The upper bound of 2,000,000,000 stays below 2,147,483,647, the largest value a 32-bit int
    // holds.
    spn_tr_gold->setRange(0, 2000000000);
    btn_tr_gold = new QPushButton(QStringLiteral("💰 Ayarla"), g2);
    r2->addWidget(new QLabel(QStringLiteral("Gold:"), g2));
    r2->addWidget(spn_tr_gold);
    r2->addWidget(btn_tr_gold);
    v2->addLayout(r2);
    lbl_tr_my_state = new QLabel(QStringLiteral("Durum: Bekliyor"), g2);
    v2->addWidget(lbl_tr_my_state);
    auto* g3 = new QGroupBox(QStringLiteral("📥 Karşı Tarafın Teklifi"), split);
    auto* v3 = new QVBoxLayout(g3);
    tbl_tr_other = commerce::make_table(g3, {QStringLiteral("Eşya"), QStringLiteral("Adet")}, 0, {0, 56});
    v3->addWidget(tbl_tr_other, 1);
    lbl_tr_other_gold = new QLabel(QStringLiteral("💰 Karşı Gold: 0"), g3);
    lbl_tr_other_gold->setStyleSheet(QStringLiteral("color:#FACC15; font-weight:bold;"));
    v3->addWidget(lbl_tr_other_gold);
    lbl_tr_other_state = new QLabel(QStringLiteral("Durum: Bekliyor"), g3);
    v3->addWidget(lbl_tr_other_state);
    auto* g4 = new QGroupBox(QStringLiteral("🔍 Eşya İçeriği (VavUVO Kartı)"), split);
    auto* v4 = new QVBoxLayout(g4);
    lbl_trade_detail = new QLabel(QStringLiteral("<span style='color:#94A3B8;'>İçeriğini görmek için takastaki<br>"
                                                 "herhangi bir eşyaya tıklayın<br>veya üzerine gelin.</span>"),
                                  g4);
    lbl_trade_detail->setTextFormat(Qt::RichText);
    lbl_trade_detail->setWordWrap(true);
    lbl_trade_detail->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbl_trade_detail->setMinimumWidth(220);
    lbl_trade_detail->setStyleSheet(
        QStringLiteral("background:#0B1220; border:1px solid #334155; border-radius:6px; padding:6px;"));
    v4->addWidget(lbl_trade_detail, 1);
    // The panels are already children of the splitter. Adding them again in this sequence settles
    // their order from left to right: bag, own offer, partner's offer, item detail.
    for (QWidget* w : {static_cast<QWidget*>(g1), static_cast<QWidget*>(g2), static_cast<QWidget*>(g3),
                       static_cast<QWidget*>(g4)})
        split->addWidget(w);
    v->addWidget(split, 1);

    auto* approve_row = new QHBoxLayout();
    btn_tr_approve = new QPushButton(QStringLiteral("☑️ Onayla (Approve)"), page);
    btn_tr_approve->setStyleSheet(QStringLiteral("QPushButton { background:#1D4ED8; border-color:#3B82F6; }"));
    btn_tr_unapprove = new QPushButton(QStringLiteral("↩️ Onayı Geri Al"), page);
    btn_tr_confirm = new QPushButton(QStringLiteral("✅ Takası Tamamla (Confirm)"), page);
    btn_tr_confirm->setStyleSheet(QStringLiteral("QPushButton { background:#097456; border-color:#10B981; }"));
    btn_tr_cancel = new QPushButton(QStringLiteral("❌ İptal Et"), page);
    btn_tr_cancel->setStyleSheet(QStringLiteral("QPushButton { background:#7F1D1D; border-color:#EF4444; }"));
    for (QPushButton* b : {btn_tr_approve, btn_tr_unapprove, btn_tr_confirm, btn_tr_cancel}) approve_row->addWidget(b);
    approve_row->addStretch();
    v->addLayout(approve_row);

    auto* auto_gb = new QGroupBox(QStringLiteral("🤖 Takas Otomasyonu (Güvenli Whitelist)"), page);
    auto* ah = new QHBoxLayout(auto_gb);
    // The two switches are independent. This one is read when a request arrives, the other at each
    // trade.update, so automatic acceptance can run while approving and confirming stay manual.
    chk_trade_auto_accept =
        new WrappingCheckBox(QStringLiteral("✅ Whitelist oyuncularından gelen takas isteklerini otomatik kabul et"), auto_gb);
    chk_trade_auto_confirm =
        new WrappingCheckBox(QStringLiteral("⚡ Whitelist oyuncusu onayladığında otomatik Approve → Confirm yap"), auto_gb);
    // The text is parsed anew whenever the list is needed, so an edit counts from the next trade
    // event on without a save step.
    txt_trade_whitelist = new QLineEdit(auto_gb);
    txt_trade_whitelist->setPlaceholderText(QStringLiteral("Örn: YanCar1, DepoCar, Arkadas1"));
    ah->addWidget(chk_trade_auto_accept);
    ah->addWidget(chk_trade_auto_confirm);
    ah->addWidget(new QLabel(QStringLiteral("Whitelist (virgülle):"), auto_gb));
    ah->addWidget(txt_trade_whitelist, 1);
    v->addWidget(auto_gb);

    connect(refresh, &QPushButton::clicked, this, &CommerceTab::refresh_nearby_players);
    connect(btn_trade_request, &QPushButton::clicked, this, &CommerceTab::_action_trade_request);
    connect(btn_trade_accept, &QPushButton::clicked, this, [this] { _action_trade_respond(true); });
    connect(btn_trade_decline, &QPushButton::clicked, this, [this] { _action_trade_respond(false); });
    connect(btn_tr_offer, &QPushButton::clicked, this, &CommerceTab::_action_trade_offer);
    connect(btn_tr_gold, &QPushButton::clicked, this, &CommerceTab::_action_trade_set_gold);
    connect(tbl_tr_bag, &QTableWidget::itemClicked, this,
            [this](QTableWidgetItem* it) { _show_trade_item_detail(tbl_tr_bag, it->row()); });
    connect(tbl_tr_mine, &QTableWidget::itemClicked, this,
            [this](QTableWidgetItem* it) { _show_trade_item_detail(tbl_tr_mine, it->row()); });
    connect(tbl_tr_other, &QTableWidget::itemClicked, this,
            [this](QTableWidgetItem* it) { _show_trade_item_detail(tbl_tr_other, it->row()); });
    // Qt sends itemClicked for the first click of a double click as well, so the item's detail is
    // shown before the item is taken back.
    connect(tbl_tr_mine, &QTableWidget::itemDoubleClicked, this, &CommerceTab::_on_trade_mine_double_click);
    // The revision is read when the button is pressed, not when the lambda is made. The approval
    // therefore names the revision of the last update taken into trade_, and the confirm button
    // below works the same way.
    connect(btn_tr_approve, &QPushButton::clicked, this, [this] {
        if (ws_) ws_->trade_approve(trade_.rev);
    });
    connect(btn_tr_unapprove, &QPushButton::clicked, this, [this] {
        if (ws_) ws_->trade_unapprove();
    });
    connect(btn_tr_confirm, &QPushButton::clicked, this, [this] {
        if (ws_) ws_->trade_confirm(trade_.rev);
    });
    connect(btn_tr_cancel, &QPushButton::clicked, this, [this] {
        if (ws_) ws_->trade_cancel();
    });
    return page;
}

QSet<QString> CommerceTab::_whitelist_set() const { return commerce::whitelist_set(txt_trade_whitelist->text()); }

// Sends a request to the player chosen in the list. An empty list has no valid data, so it is
// refreshed once and read again; if there is still no entry right after that, the click ends
// without a request.
void CommerceTab::_action_trade_request() {
    if (!connected()) return;
    QVariant target = cmb_trade_players->currentData();
    if (!target.isValid()) {
        refresh_nearby_players();
        target = cmb_trade_players->currentData();
        if (!target.isValid()) return;
    }
    ws_->trade_request(target.toLongLong());
}

// Answers the waiting request, both for the two buttons and for the delayed automatic acceptance.
// The buttons are hidden even without a connection, so one request can't be answered twice from
// them.
void CommerceTab::_action_trade_respond(bool accept) {
    if (connected()) ws_->trade_respond(accept);
    btn_trade_accept->hide();
    btn_trade_decline->hide();
}

// Offers pieces of the chosen bag row. The checks run from the item to the typed number to the
// stack it is taken from, and the request is sent only when none of them stops it.
void CommerceTab::_action_trade_offer() {
    if (!connected()) return;
    const std::optional<ChosenItem> chosen = chosen_bag_item(tbl_tr_bag);
    if (!chosen) {
        if (tbl_tr_bag->currentRow() >= 0) inform(QStringLiteral("Takas"), QStringLiteral("Önce çantadan bir eşya seçin."));
        return;
    }
    if (typed_refused(QStringLiteral("Takas"), {spn_tr_qty})) return;
    // The limit is the chosen row's own stack, not the box's range: with 20 pieces in the slot, 50
    // fits the range of 1 to 9999 but is more than is held.
    if (past_held(QStringLiteral("Takas"), spn_tr_qty, chosen->stack, TakenFrom::pieces)) return;
    ws_->trade_offer_item(chosen->slot, spn_tr_qty->value());
}

// Sets the gold of the own offer as a total, taken from the box as it stands. The connection is
// tested first, so the typed check doesn't run offline and ws_ is used only past that test.
void CommerceTab::_action_trade_set_gold() {
    if (!connected() || typed_refused(QStringLiteral("Takas"), {spn_tr_gold})) return;
    // The amount is measured against the gold in the client's current stats, read at the moment of
    // the click.
    if (past_held(QStringLiteral("Takas"), spn_tr_gold, ws_->stats.gold, TakenFrom::gold)) return;
    ws_->trade_set_gold(spn_tr_gold->value());
}

void CommerceTab::_on_trade_mine_double_click(QTableWidgetItem* item) {
    if (!connected() || !item) return;
    // The double click may land on the quantity column, but the slot is stored only on column 0,
    // so the lookup goes through the row.
    const QTableWidgetItem* cell0 = tbl_tr_mine->item(item->row(), 0);
    if (!cell0) return;
    // Only the trade window's own slot names the item; without it nothing goes.
    const QVariant slot = cell0->data(SLOT_DATA);
    if (!slot.isValid()) return;
    ws_->trade_retract_item(slot.toLongLong());
}

// Shows the detail of one row, trying three sources in turn: the record stored on column 0, that
// cell's tooltip when no record can be read, and the tooltip of column 1. If all are empty, the
// panel keeps what it showed before.
void CommerceTab::_show_trade_item_detail(QTableWidget* tbl, int row) {
    if (row < 0) return;
    const QTableWidgetItem* c0 = tbl->item(row, 0);
    const QTableWidgetItem* c1 = tbl->item(row, 1);
    SourceText tip;
    if (c0) {
        const QVariant raw = c0->data(Qt::UserRole);
        std::optional<bj::value> rec;
        // The record was stored as JSON text, so it is parsed back here. Text that doesn't parse,
        // or parses to something other than an object, falls through to the tooltip.
        if (raw.isValid()) rec = json::try_parse(raw.toString().toStdString());
        // The second argument is true for the bag and the own offer and false for the partner's
        // table, unlike the fill, which passes false for both offers.
        if (rec && rec->is_object())
            tip = _item_display_and_tip(*rec, tbl != tbl_tr_other).tip;
        else if (!c0->toolTip().isEmpty())
            tip = as_given(c0->toolTip());
    }
    if (tip.is_empty() && c1 && !c1->toolTip().isEmpty()) tip = as_given(c1->toolTip());
    if (!tip.is_empty()) set_source_text(lbl_trade_detail, tip);
}

// Rebuilds one offer table from nothing. Column 0 gets everything later clicks need, namely the
// record, the slot and the tooltip, so neither the detail view nor the retraction has to go back
// to the event's data.
void CommerceTab::_fill_trade_table(QTableWidget* tbl, const bj::array& items, bool from_my_bag) {
    tbl->setRowCount(0);
    SourceText first_tip;
    for (const bj::value& it : items) {
        const bj::object* raw = it.if_object();
        // Entries that aren't objects get no row, so a row number can't be used as an index into
        // `items`.
        if (!raw) continue;
        // Only the own offer is completed from the bag. A slot number in the partner's offer
        // refers to the partner's things, and looking it up in our bag would show a wrong item.
        const bj::object m = commerce::unwrap_item(it, from_my_bag ? bag() : nullptr);
        const Shown s = _item_display_and_tip(bj::value(m), false);
        const bj::value* qv = json::first_present(m, {"qty", "stack", "count"});
        if (!qv) qv = json::get(*raw, "qty");
        // The quantity is at least 1: a missing, unreadable, zero or negative value gives 1, while
        // 12 stays 12.
        const std::int64_t qty = json::is_empty(qv) ? 1 : std::max<std::int64_t>(1, commerce::whole(qv).value_or(1));
        const int r = tbl->rowCount();
        tbl->insertRow(r);
        auto* c0 = commerce::keep_cell(tbl, r, 0, as_given(s.name));
        set_source_text(c0, s.tip, TextRole::ToolTip);
        // The merged record is stored rather than the raw entry, so that a later click sees the
        // fields that came from a wrapper or the bag too.
        c0->setData(Qt::UserRole, QString::fromStdString(bj::serialize(m)));
        // The slot is read from the raw entry because the merged record may carry a slot from a
        // nested object. "bagSlot" is used only if there is no "slot" key at all. Without a whole
        // number the role stays unset, and a double click on that row sends nothing.
        const bj::value* sv = raw->contains("slot") ? json::get(*raw, "slot") : json::get(*raw, "bagSlot");
        if (std::optional<std::int64_t> slot = commerce::whole(sv)) c0->setData(SLOT_DATA, qlonglong(*slot));
        if (!s.icon.isNull()) c0->setIcon(s.icon);
        QString id = commerce::text_form(json::first_non_empty(m, {"itemId", "id"})).toLower();
        QString seal = commerce::text_form(json::get(m, "seal")).toLower();
        // An entry without a seal takes it from the item's definition, looked up by "itemId"
        // alone. Lower case is needed here as well, for is_rare.
        if (seal.isEmpty()) {
            const QString iid = commerce::text_form(json::get(m, "itemId"));
            if (!iid.isEmpty())
                if (std::optional<bj::object> def = item_defs()(iid))
                    seal = commerce::text_form(json::get(*def, "seal")).toLower();
        }
        if (is_rare(id, seal)) {
            c0->setForeground(adapt_qcolor("#FACC15"));
            QFont f = c0->font();
            f.setBold(true);
            c0->setFont(f);
        }
        QTableWidgetItem* c1 = commerce::keep_cell(tbl, r, 1, as_given(QString::number(qty)));
        c1->setTextAlignment(Qt::AlignCenter);
        set_source_text(c1, s.tip, TextRole::ToolTip);
        if (first_tip.is_empty()) first_tip = s.tip;
    }
    // The partner's first item with a tip goes straight into the detail panel. This happens at
    // each update that has one, so it replaces a detail the user had clicked open.
    if (!from_my_bag && !first_tip.is_empty()) set_source_text(lbl_trade_detail, first_tip);
}

// Takes the three trade packets; a packet of another type changes nothing. Data that isn't an
// object is dropped, and so is everything while last_characters_reports_ is set.
void CommerceTab::on_p2p_trade_event(const QString& pkt_type, const bj::value& value) {
    const bj::object* data = value.if_object();
    if (!data || last_characters_reports_) return;
    if (pkt_type == QLatin1String("trade.incoming")) {
        const QString pname = commerce::incoming_name(*data);
        // The sender's name is the server's: cut to a name's bound, whole in the tip.
        set_outside_line(lbl_trade_status, SourceText(QStringLiteral("📩 Gelen Takas İsteği: {1}"), {plain(pname)}));
        lbl_trade_status->setStyleSheet(QStringLiteral("color:#FACC15; font-weight:bold;"));
        btn_trade_accept->show();
        btn_trade_decline->show();
        if (chk_trade_auto_accept->isChecked() && commerce::whitelisted(_whitelist_set(), pname)) {
            // The answer is delayed, so the lambda keeps its own copy of the name and checks the
            // state again when it runs. By then the request may have been answered by hand,
            // withdrawn or replaced by one from another player.
            schedule(300, [this, pname] {
                // Only a request still waiting, from the same partner, is answered.
                if (!ws_ || !ws_->pending_trade_request || ws_->pending_trade_request->partner != pname) return;
                _action_trade_respond(true);
                // Marks the trade as accepted by the automation. It is set only on this path,
                // after the answer has gone out, and not when the user presses the button.
                trade_.automated = true;
            });
        }
        return;
    }
    if (pkt_type == QLatin1String("trade.update")) {
        btn_trade_accept->hide();
        btn_trade_decline->hide();
        // The flag is set aside and put back around take_update, so it survives the update
        // whatever that call writes into trade_.
        const bool automated = trade_.automated;
        const commerce::TradeUpdate u = commerce::take_update(trade_, *data, now());
        trade_.automated = automated;
        if (!u.rev_ok)
            log(QStringLiteral("[!] Takas: revizyon numarası okunamadı, otomatik onay yapılmadı."));
        if (!u.gold_ok) log(QStringLiteral("[!] Takas: karşı tarafın gold değeri okunamadı, 0 gösteriliyor."));
        set_outside_line(lbl_trade_status, SourceText(QStringLiteral("🤝 Aktif Takas: {1} (rev {2})"),
                                                      {plain(trade_.partner), plain(QString::number(trade_.rev))}));
        lbl_trade_status->setStyleSheet(QStringLiteral("color:#4ADE80; font-weight:bold;"));
        set_source_text(lbl_tr_other_gold,
                        SourceText(QStringLiteral("💰 Karşı Gold: {1}"), {plain(text::grouped(u.other_gold))}));
        set_source_text(lbl_tr_my_state, SourceText(trade_.my_approved ? QStringLiteral("🟢 Onayladın")
                                                                       : QStringLiteral("⏳ Onay bekleniyor")));
        set_source_text(lbl_tr_other_state, SourceText(trade_.other_approved ? QStringLiteral("🟢 Karşı taraf onayladı")
                                                                             : QStringLiteral("⏳ Karşı taraf bekliyor")));
        _fill_trade_table(tbl_tr_mine, u.my_items, true);
        _fill_trade_table(tbl_tr_other, u.other_items, false);
        // Decided after trade_ holds the new revision and approvals. One update leads to at most
        // one step, so approving and confirming take separate updates.
        const commerce::AutoStep step =
            commerce::decide_auto_step(trade_, chk_trade_auto_confirm->isChecked(),
                                       commerce::whitelisted(_whitelist_set(), trade_.partner), ws_ != nullptr, u.rev_ok);
        // The sends use ws_ without a test of their own. They rely on decide_auto_step giving
        // neither step when its ws_ argument is false, and that must hold if the decision is
        // changed.
        if (step == commerce::AutoStep::Approve)
            ws_->trade_approve(trade_.rev);
        else if (step == commerce::AutoStep::Confirm)
            ws_->trade_confirm(trade_.rev);
        return;
    }
    if (pkt_type == QLatin1String("trade.close")) {
        QString reason = commerce::text_form(json::get(*data, "reason"));
        // An empty or absent reason becomes "closed", so the status never shows empty brackets.
        if (reason.isEmpty()) reason = QStringLiteral("closed");
        commerce::take_close(trade_);
        show_trade_ended(SourceText(QStringLiteral("Takas kapandı ({1})"), {plain(reason)}));
    }
}

// Puts the page back to having no trade, with the caller's text as status. Emptying the tables
// also deletes the cells with their stored slots, so no double click can retract an item of the
// ended trade.
void CommerceTab::show_trade_ended(const SourceText& status) {
    btn_trade_accept->hide();
    btn_trade_decline->hide();
    tbl_tr_mine->setRowCount(0);
    tbl_tr_other->setRowCount(0);
    set_outside_line(lbl_trade_status, status);  // a reason the server wrote among our words
    lbl_trade_status->setStyleSheet(QStringLiteral("color:#94A3B8; font-weight:bold;"));
}

}  // namespace orvex
