// The market page's builders (browse, sell, own listings, box and the
// automation switches) and their actions: the filter reset, the sale with
// its net preview, the own listings with cancel and the box with claim.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "core/world/qjson.h"
#include "ui/widgets/flow_layout.h"
#include "ui/page_sight.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/commerce/commerce_widgets.h"
#include "ui/tabs/commerce/item_presentation.h"
#include "ui/row_cap.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/widgets/typed_amount.h"
#include "ui/widgets/wrapping_check_box.h"

namespace orvex {

namespace bj = boost::json;

namespace {


// The first pair becomes the current choice, because a QComboBox selects index 0 when its first
// item arrives. The order of the list therefore sets the default, and _reset_market_filters
// returns to it with setCurrentIndex(0). The text is for the reader of the page; the data is the
// value the code works with, such as "gold" behind the gold market's caption.
QComboBox* make_combo(QWidget* parent, std::initializer_list<std::pair<const char*, QVariant>> items) {
    auto* c = new QComboBox(parent);
    for (const auto& [text, data] : items) c->addItem(QString::fromUtf8(text), data);
    return c;
}

// Colour for the names of sealed items in the own listings and the box; it goes through
// adapt_qcolor before it reaches a cell.
const char* const GOLD = "#FACC15";

// The id of the held record action cell (`row`, `column`) was drawn from:
// the cell keeps the record's index in `held`, so a click acts on that
// record whatever was drawn since (null when it is gone).
bj::value held_id(QTableWidget* table, int row, int column, const bj::array& held,
                  bj::value (*id_of)(const bj::object&)) {
    // The index comes from the cell and not from the row number, because records that are not
    // objects get no row. With an object, a string and an object held, the second row carries
    // index 2.
    const QTableWidgetItem* cell = table->item(row, column);
    if (!cell) return nullptr;
    const std::size_t i = std::size_t(cell->data(Qt::UserRole).toULongLong());
    // The array may have become shorter since the row was drawn: index 5 in an array of 3 records
    // ends in a null id, and both callers send nothing for a null id.
    const bj::object* record = i < held.size() ? held[i].if_object() : nullptr;
    return record ? id_of(*record) : bj::value(nullptr);
}

// A line of the page refusing a typed amount, in the looks' colour for
// errors, wrapped.
QLabel* refusal_label(QWidget* page, const char* name) {
    auto* l = new QLabel(page);
    l->setObjectName(QLatin1String(name));
    // With plain text, a "<" inside a refusal shows as it stands and is not taken for markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(QLatin1String(ERROR_TEXT)));
    // A style sheet's font reaches a widget when it is polished, normally at its first show.
    // Polishing here makes fontMetrics() answer for the 11px font at once, which
    // _build_market_sell needs when it reserves a line's height.
    l->ensurePolished();
    return l;
}

// A price bound of the browse filter: empty (its placeholder shown) is no
// bound.
NumberBox* price_bound(QWidget* parent, const char* name, const char* placeholder) {
    // The range starts at 0 because the least value is the one shown as empty, so "no bound" and 0
    // are the same state and the reset can clear the box by giving it 0. The upper end of
    // 2000000000 still fits the box's 32-bit int.
    auto* box = new NumberBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 2000000000);
    box->least_shows_empty(SourceText(QString::fromUtf8(placeholder)));
    return box;
}

}  // namespace

QWidget* CommerceTab::_build_market_page() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(6);
    market_subtabs = new QTabWidget(page);
    // Browse and sell are built on the spot, so their widgets exist once this method returns. The
    // two views added after them get their widgets later, and code that touches those must allow
    // for a null table, as _render_market_mine and _render_market_box do.
    market_subtabs->addTab(_build_market_browse(), QStringLiteral("🔍 Gözat & Satın Al"));
    market_subtabs->addTab(_build_market_sell(), QStringLiteral("🏷️ Satışa Çıkar"));
    // The listings and the box are views of the market's records (kept in
    // `market` from the start): built when first looked at.
    market_subtabs->addTab(view_host(market_mine_host_, [this] { return _build_market_mine(); },
                                     [this] { _render_market_mine(); }),
                           QStringLiteral("📋 İlanlarım"));
    market_subtabs->addTab(view_host(market_box_host_, [this] { return _build_market_box(); },
                                     [this] { _render_market_box(); }),
                           QStringLiteral("📦 Market Kutusu"));
    // The stretch factor gives spare height to the tabs; the automation box below them keeps the
    // height it asks for.
    v->addWidget(market_subtabs, 1);
    auto* gb = new QGroupBox(QStringLiteral("🤖 Market Otomasyonu"), page);
    auto* h = new QHBoxLayout(gb);
    h->setSpacing(10);
    // Side by side they share the row; a long caption wraps.
    chk_market_auto_claim = new WrappingCheckBox(QStringLiteral("📦 Market kutusuna gelen eşya & parayı otomatik çek"), gb);
    chk_market_auto_relist = new WrappingCheckBox(
        QStringLiteral("🔄 Otomatik satış (aşağıdaki eşya adı/fiyat kuralıyla çantadan otomatik listele)"), gb);
    h->addWidget(chk_market_auto_claim, 1);
    h->addWidget(chk_market_auto_relist, 1);
    v->addWidget(gb);
    return page;
}

// Filters work in two ways here. Currency, category, sort, race and DG start a new search, while
// the seal, the least plus, the price bounds and the text being typed redraw what is already held.
// The connections are made last, after the combos are filled: adding a first item changes the
// current index, which would otherwise start searches from a half-built page.
QWidget* CommerceTab::_build_market_browse() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(6);
    cmb_mk_currency = make_combo(page, {{"💰 Gold Market", QStringLiteral("gold")}, {"💎 Silk Market", QStringLiteral("silk")}});
    cmb_mk_cat = make_combo(page, {{"Tüm Kategoriler", QString()},
                                   {"⚔️ Silah (Weapon)", QStringLiteral("weapon")},
                                   {"🛡️ Zırh / Set", QStringLiteral("set")},
                                   {"🛡️ Kalkan (Shield)", QStringLiteral("shield")},
                                   {"💍 Aksesuar", QStringLiteral("accessory")},
                                   {"💎 Taş (Stone)", QStringLiteral("stone")},
                                   {"⚗️ Elixir / Toz", QStringLiteral("elixir")},
                                   {"🐾 Pet / Avatar", QStringLiteral("pet")},
                                   {"📦 Diğer", QStringLiteral("other")}});
    cmb_mk_sort = make_combo(page, {{"En Ucuz", QStringLiteral("cheap")},
                                    {"En Pahalı", QStringLiteral("expensive")},
                                    {"En Yeni", QStringLiteral("new")},
                                    {"En Yüksek +", QStringLiteral("plus")},
                                    {"En Yüksek DG", QStringLiteral("dg")}});
    txt_mk_search = new QLineEdit(page);
    txt_mk_search->setPlaceholderText(QStringLiteral("Eşya adı veya satıcı ara..."));
    btn_mk_search = new QPushButton(QStringLiteral("🔍 Ara / Yenile"), page);
    btn_mk_search->setStyleSheet(QStringLiteral("QPushButton { background:#1D4ED8; border-color:#3B82F6; }"));
    btn_mk_clear = new QPushButton(QStringLiteral("✕ Temizle"), page);
    btn_mk_clear->setToolTip(QStringLiteral("Tüm market filtrelerini varsayılana sıfırlar"));
    // Both filter rows go onto a further line where the page is narrower
    // than they are side by side (long captions in some languages).
    auto* flt = new FlowLayout(nullptr, 6);
    flt->addWidget(cmb_mk_currency, 0);
    flt->addWidget(cmb_mk_cat, 0);
    flt->addWidget(cmb_mk_sort, 0);
    flt->addWidget(txt_mk_search, 1);
    flt->addWidget(btn_mk_search, 0);
    flt->addWidget(btn_mk_clear, 0);
    v->addLayout(flt);

    cmb_mk_race = make_combo(page, {{"Tüm Irklar", QString()},
                                    {"🇨🇳 Chinese (CH)", QStringLiteral("ch")},
                                    {"🇪🇺 European (EU)", QStringLiteral("eu")}});
    cmb_mk_dg = new QComboBox(page);
    // The data of this combo is a number, unlike the strings in the other filters: 0 stands for no
    // DG filter and 1 to 8 for the DG itself.
    cmb_mk_dg->addItem(QStringLiteral("Tüm DG"), 0);
    for (int d = 1; d <= 8; ++d) cmb_mk_dg->addItem(QString::number(d) + QStringLiteral(" DG"), d);
    // Empty data and "normal" are different choices: the first leaves the seal out of the filter,
    // the second asks for items without one.
    cmb_mk_seal = make_combo(page, {{"Tüm Seal", QString()},
                                    {"Normal (Seal Yok)", QStringLiteral("normal")},
                                    {"⭐ Tüm Seal'lar", QStringLiteral("any_seal")},
                                    {"⭐ SOS (Bronze / Star)", QStringLiteral("sos")},
                                    {"🌙 SOM (Silver / Moon)", QStringLiteral("som")},
                                    {"☀️ SUN (Gold / Sun)", QStringLiteral("sun")}});
    spn_mk_min_plus = new NumberBox(page);
    spn_mk_min_plus->setRange(0, 12);
    spn_mk_min_plus->setPrefix(QStringLiteral("Min +"));
    spn_mk_min_price = price_bound(page, "spn_mk_min_price", "Min Fiyat");
    spn_mk_max_price = price_bound(page, "spn_mk_max_price", "Max Fiyat");
    lbl_mk_filter_cnt = new QLabel(page);
    set_source_text(lbl_mk_filter_cnt, SourceText(QStringLiteral("Gösterilen: {1} / {2}"), {plain(QStringLiteral("0")), plain(QStringLiteral("0"))}));
    lbl_mk_filter_cnt->setStyleSheet(QStringLiteral("color:#38BDF8; font-weight:bold; font-size:11px;"));
    auto* flt2 = new FlowLayout(nullptr, 6);
    for (QWidget* w : std::initializer_list<QWidget*>{cmb_mk_race, cmb_mk_dg, cmb_mk_seal, spn_mk_min_plus,
                                                      spn_mk_min_price, spn_mk_max_price, lbl_mk_filter_cnt})
        flt2->addWidget(w, 0);
    v->addLayout(flt2);
    // A bound the boxes cannot take: the list stays filtered by the bounds
    // in force, and this line under the filters says why.
    lbl_mk_filter_refused = refusal_label(page, "lbl_mk_filter_refused");
    lbl_mk_filter_refused->hide();
    v->addWidget(lbl_mk_filter_refused);

    tbl_mk_browse = commerce::make_table(page, {QStringLiteral("Eşya"), QStringLiteral("DG / Seal"), QStringLiteral("Adet"),
                                      QStringLiteral("Fiyat"), QStringLiteral("Kalan"), QStringLiteral("İşlem")},
                               0, {0, 100, 52, 130, 80, 92}, {true, false, true});
    // The 5 is the index of the action column among the six headers above and has to move with it.
    // One delegate serves the whole column, so a click arrives as a row number and not from a
    // widget belonging to that row.
    auto* buy = new RowActionDelegate(tbl_mk_browse, 5);
    buy->add_look(QStringLiteral("buy"), {});  // styled by the tab's sheet
    connect(buy, &RowActionDelegate::triggered, this, [this](int row, int) { _action_market_buy(row); });
    v->addWidget(tbl_mk_browse, 1);
    lbl_mk_browse_cut = make_cut_label(page);
    v->addWidget(lbl_mk_browse_cut);
    btn_mk_prev = new QPushButton(QStringLiteral("◀ Önceki"), page);
    btn_mk_next = new QPushButton(QStringLiteral("Sonraki ▶"), page);
    lbl_mk_page = new QLabel(page);
    // A starting text until a search gives a real position. The "cheap" passed here is the data of
    // the sort combo's first entry, so a change to that combo's default has to be made here too.
    set_source_text(lbl_mk_page, market.position_label(0, QStringLiteral("cheap")));
    lbl_mk_page->setStyleSheet(QStringLiteral("color:#94A3B8; font-weight:bold;"));
    auto* pg = new QHBoxLayout();
    pg->addStretch();
    pg->addWidget(btn_mk_prev);
    pg->addWidget(lbl_mk_page);
    pg->addWidget(btn_mk_next);
    pg->addStretch();
    v->addLayout(pg);

    // A new search starts on the first page, page 0 on a server that
    // counts from 0.
    auto search = [this] { _search_market(market.first_valid_page()); };
    // Redraws without asking for anything, so the filters tied to it also respond while there is
    // no connection.
    auto render = [this] { _render_market_browse(); };
    // A change in one of these discards the current position: the search begins again at the first
    // valid page. That page is asked for when the signal fires, not when the page is built, so a
    // numbering learned later is respected.
    for (QComboBox* c : {cmb_mk_currency, cmb_mk_cat, cmb_mk_sort, cmb_mk_race, cmb_mk_dg})
        connect(c, &QComboBox::currentIndexChanged, this, search);
    connect(txt_mk_search, &QLineEdit::returnPressed, this, search);
    // Typing narrows the rows at hand with each change of the text; a search for it goes out on
    // Enter or the search button, which spares a request per keystroke.
    connect(txt_mk_search, &QLineEdit::textChanged, this, render);
    connect(btn_mk_search, &QPushButton::clicked, this, search);
    connect(btn_mk_clear, &QPushButton::clicked, this, &CommerceTab::_reset_market_filters);
    connect(cmb_mk_seal, &QComboBox::currentIndexChanged, this, render);
    // Two signals are needed for each box. valueChanged reports a new number in force and redraws
    // the list. A refused text leaves that number alone, so the line under the filters follows
    // held_changed instead.
    for (NumberBox* box : {spn_mk_min_plus, spn_mk_min_price, spn_mk_max_price}) {
        connect(box, &QSpinBox::valueChanged, this, render);
        connect(box, &NumberBox::held_changed, this, &CommerceTab::_show_filter_refusal);
    }
    connect(btn_mk_prev, &QPushButton::clicked, this, [this] { _search_market_step(-1); });
    connect(btn_mk_next, &QPushButton::clicked, this, [this] { _search_market_step(+1); });
    return page;
}

// Shows one refusal at a time: the boxes are asked in the order least plus, least price, highest
// price, and the first that refuses supplies the text. If both prices are refused, the second
// one's reason appears once the first is put right. With no refusal the line is emptied and
// hidden, so it takes up no room.
void CommerceTab::_show_filter_refusal() {
    std::optional<SourceText> why;
    for (NumberBox* box : {spn_mk_min_plus, spn_mk_min_price, spn_mk_max_price})
        if (!why) why = box->held().refusal;
    set_source_text(lbl_mk_filter_refused, why.value_or(as_given(QString())));
    lbl_mk_filter_refused->setVisible(why.has_value());
}

void CommerceTab::_reset_market_filters() {
    {
        // Without the blockers each box that changes would fire its own connection: resetting
        // currency, category, sort, race and DG alone could start five searches, the early ones
        // with half the filters still set. The inner block ends the blocking before the redraw and
        // the search below. A filter added to the browse page needs a blocker and a reset line
        // here.
        QSignalBlocker b1(cmb_mk_currency), b2(cmb_mk_cat), b3(cmb_mk_sort), b4(cmb_mk_race), b5(cmb_mk_dg),
            b6(cmb_mk_seal), b7(spn_mk_min_plus), b8(spn_mk_min_price), b9(spn_mk_max_price), b10(txt_mk_search);
        for (QComboBox* c : {cmb_mk_currency, cmb_mk_cat, cmb_mk_sort, cmb_mk_race, cmb_mk_dg, cmb_mk_seal})
            c->setCurrentIndex(0);
        for (NumberBox* box : {spn_mk_min_plus, spn_mk_min_price, spn_mk_max_price}) take_value(box, 0);
        txt_mk_search->clear();
    }
    // held_changed was blocked as well, so a refusal shown before the reset would stay on the page
    // unless the line is brought up to date by hand.
    _show_filter_refusal();
    // The redraw comes first and needs no connection, so the cleared filters show at once on the
    // records at hand. The search that follows asks for a fresh first page, and is left out while
    // offline.
    _render_market_browse();
    if (connected()) _search_market(market.first_valid_page());
}

QWidget* CommerceTab::_build_market_sell() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(
        QStringLiteral("Çantandan satışa çıkarmak istediğin eşyayı seç (üzerine gelince VavUVO kartı görünür):"), page));
    top->addStretch();
    auto* refresh = new QPushButton(QStringLiteral("🔄 Çantayı Yenile"), page);
    connect(refresh, &QPushButton::clicked, this, &CommerceTab::refresh_bag_tables_now);
    top->addWidget(refresh);
    v->addLayout(top);
    tbl_mk_bag = commerce::make_table(page, {QStringLiteral("Slot"), QStringLiteral("Eşya Adı"), QStringLiteral("Adet"),
                                   QStringLiteral("Durum")},
                            1, {56, 0, 66, 120}, {true, true, true});
    v->addWidget(tbl_mk_bag, 1);
    cmb_sell_currency = make_combo(page, {{"💰 Gold", QStringLiteral("gold")}, {"💎 Silk", QStringLiteral("silk")}});
    // The local pointer keeps the NumberBox type, which the preview_changed connection further
    // down needs for both boxes.
    auto* qty_box = new NumberBox(page);
    spn_sell_qty = qty_box;
    spn_sell_qty->setRange(1, 9999);
    spn_sell_price = new NumberBox(page);
    spn_sell_price->setRange(1, 2000000000);
    // A starting price, set before preview_changed is connected. The preview is therefore not
    // drawn by this line but by the direct call at the end of the method.
    take_value(spn_sell_price, 100000);
    lbl_sell_net = new QLabel(page);
    lbl_sell_net->setStyleSheet(QStringLiteral("color: #4ADE80; font-size: 11px;"));
    btn_mk_sell = new QPushButton(QStringLiteral("🏷️ Satışa Çıkar"), page);
    btn_mk_sell->setStyleSheet(QStringLiteral("QPushButton { background:#097456; border-color:#10B981; }"));
    // The boxes and the button keep their places whatever the preview says:
    // the gain after them, then the room left; the refusing line on a row
    // of its own under them, a line high even when empty.
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("Para Birimi:"), page));
    row->addWidget(cmb_sell_currency);
    row->addWidget(new QLabel(QStringLiteral("Adet:"), page));
    row->addWidget(spn_sell_qty);
    row->addWidget(new QLabel(QStringLiteral("Fiyat:"), page));
    row->addWidget(spn_sell_price);
    row->addWidget(btn_mk_sell);
    row->addWidget(lbl_sell_net);
    row->addStretch(1);
    v->addLayout(row);
    lbl_sell_refused = refusal_label(page, "lbl_sell_refused");
    // Reserves one text line even while the label is empty, so the layout does not jump when a
    // refusal appears or goes. The measure is right because refusal_label has already polished the
    // label with its 11px font.
    lbl_sell_refused->setMinimumHeight(lbl_sell_refused->fontMetrics().lineSpacing());
    v->addWidget(lbl_sell_refused);
    txt_mk_auto_item = new QLineEdit(page);
    txt_mk_auto_item->setPlaceholderText(QStringLiteral("Örn: Elixir, Magic Stone, Seal of Star..."));
    spn_mk_auto_price = new NumberBox(page);
    spn_mk_auto_price->setRange(1, 2000000000);
    take_value(spn_mk_auto_price, 500000);
    // The rule sells on its own at the price in force: a text the box does
    // not take leaves the price it had, and the log says so.
    spn_mk_auto_price->on_refused([this](const SourceText& why) {
        // value() still gives the old price at this point, since the refused text never replaced
        // it. The log can therefore name the price the rule goes on selling at, next to the reason
        // for the refusal.
        log(SourceText(QStringLiteral("[!] Oto-Satış fiyatı {1} olarak kaldı: {2}"),
                       {plain(text::grouped(spn_mk_auto_price->value())), why}));
    });
    auto* rule = new QHBoxLayout();
    rule->addWidget(new QLabel(QStringLiteral("🤖 Oto-Satış Kuralı (Eşya adı parçası):"), page));
    rule->addWidget(txt_mk_auto_item, 1);
    rule->addWidget(new QLabel(QStringLiteral("Fiyat:"), page));
    rule->addWidget(spn_mk_auto_price);
    v->addLayout(rule);
    // Both boxes lead to the same update, because the refusal line is shared and the quantity's
    // reason takes precedence over the price's.
    for (NumberBox* box : {qty_box, spn_sell_price})
        connect(box, &NumberBox::preview_changed, this, &CommerceTab::_update_tax_preview);
    connect(btn_mk_sell, &QPushButton::clicked, this, &CommerceTab::_action_market_sell);
    // The first preview has to be drawn by hand, as nothing has been typed yet. It writes to
    // lbl_sell_net and lbl_sell_refused, so it must stay after both are created.
    _update_tax_preview();
    return page;
}

void CommerceTab::_update_tax_preview() {
    // The gain of the price as typed; while a box shows a text it cannot
    // take, its line under the row and no gain.
    const Held<int> qty = preview_of(spn_sell_qty);
    const Held<int> price = spn_sell_price->preview();
    // With both boxes refusing, the quantity's reason is the one shown. The reference points into
    // one of the two locals above and stays valid to the end of the method.
    const std::optional<SourceText>& why = qty.refusal ? qty.refusal : price.refusal;
    set_source_text(lbl_sell_refused, why.value_or(as_given(QString())));
    // The price alone decides whether a gain is shown, because the quantity has no part in the
    // sum: a refused quantity brings up its line and leaves the gain standing. When the price is
    // refused the label keeps its old text but is hidden, so no stale figure is seen.
    lbl_sell_net->setVisible(!price.refusal);
    if (price.refusal) return;
    const std::int64_t tax = market.tax_pct();
    // The tax is taken off as a percentage and the fraction is dropped, so the preview does not
    // round up. At a tax of 5, a price of 100000 gives 95000, and a price of 99 gives 94.05, shown
    // as 94. The product is formed in double, where a price of 2000000000 times 100 is still
    // exact; in a 32-bit int it would overflow.
    const auto net = std::int64_t(std::trunc(double(price.number) * double(100 - tax) / 100.0));
    set_source_text(lbl_sell_net, SourceText(QStringLiteral("Net kazanç: {1} ({2} vergi)"),
                                             {plain(text::grouped(net)), units::percent(QString::number(tax))}));
}

// The checks run from the general to the particular: connection, chosen item, typed numbers, then
// the quantity against the stack. Each one that fails ends the action before anything is sent. The
// connection check also covers the direct use of ws_ below.
void CommerceTab::_action_market_sell() {
    if (!connected()) return;
    const std::optional<ChosenItem> chosen = chosen_bag_item(tbl_mk_bag);
    if (!chosen) {
        inform(QStringLiteral("Market"), QStringLiteral("Önce çantadan bir eşya seçin."));
        return;
    }
    // A refused text leaves the box's earlier number in force, and value() would return that
    // number. Without this check a price the user never meant could go out, for instance the
    // starting 100000 behind a text the box did not take.
    if (typed_refused(QStringLiteral("Market"), {spn_sell_qty, spn_sell_price})) return;
    // The box's own range ends at 9999 whatever item is chosen, so the stack can only be taken
    // into account here: 60 typed for a stack of 50 passes the range and is left to this check.
    if (past_held(QStringLiteral("Market"), spn_sell_qty, chosen->stack, TakenFrom::pieces)) return;
    QString currency = cmb_sell_currency->currentData().toString();
    // With no current entry in the combo, currentData() is invalid and turns into an empty string;
    // the sale is then priced in gold.
    if (currency.isEmpty()) currency = QStringLiteral("gold");
    ws_->market_sell(chosen->slot, spn_sell_price->value(), currency, spn_sell_qty->value());
    // The own listings are asked for again 800 ms after the sale is sent, to leave time for it to
    // be handled. The client may be gone when the timer fires, so ws_ is tested again inside the
    // callback.
    schedule(800, [this] {
        if (ws_) ws_->market_mine();
    });
}

// Puts an empty host into the tab now and leaves its content to the first show. The member passed
// as `host` is assigned first, so build_market_views can reach it later. `build` makes the widgets
// and `render` fills them from the records held in `market`; both run later, so what they capture
// must outlive the host.
QWidget* CommerceTab::view_host(QWidget*& host, std::function<QWidget*()> build, std::function<void()> render) {
    host = new QWidget(this);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Capturing `host` by copy stores the pointer itself, although the parameter is a reference to
    // a member. The callback therefore does not depend on that reference after this method has
    // returned.
    build_at_first_show(host, [host, build = std::move(build), render = std::move(render)] {
        // Building comes before rendering, because the render methods return at once while their
        // table is null. Records that arrived before the first look are drawn by the render call
        // here. addWidget also moves the page from the tab to the host.
        host->layout()->addWidget(build());
        render();
    });
    return host;
}

// Builds both views without waiting for them to be looked at. It has to run after
// _build_market_page, which is where the two hosts are assigned.
void CommerceTab::build_market_views() {
    build_now(market_mine_host_);
    build_now(market_box_host_);
}

QWidget* CommerceTab::_build_market_mine() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout();
    lbl_mk_mine_cnt = new QLabel(page);
    set_source_text(lbl_mk_mine_cnt, SourceText(QStringLiteral("Aktif ilanlarınız: {1} / {2}"), {plain(QStringLiteral("0")), plain(QStringLiteral("0"))}));
    top->addWidget(lbl_mk_mine_cnt);
    top->addStretch();
    auto* refresh = new QPushButton(QStringLiteral("🔄 İlanlarımı Yenile"), page);
    // The button stays clickable without a client, so the pointer is tested at each click; the
    // same holds for the other buttons of these two views.
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (ws_) ws_->market_mine();
    });
    top->addWidget(refresh);
    v->addLayout(top);
    tbl_mk_mine = commerce::make_table(page, {QStringLiteral("Eşya"), QStringLiteral("Adet"), QStringLiteral("Fiyat"),
                                    QStringLiteral("Durum"), QStringLiteral("İşlem")},
                             0, {0, 56, 125, 120, 96}, {true, false, true});
    auto* cancel = new RowActionDelegate(tbl_mk_mine, 4);
    cancel->add_look(QStringLiteral("cancel"),
                     QStringLiteral("QPushButton { background:#7F1D1D; border-color:#EF4444; padding:3px 6px; }"));
    connect(cancel, &RowActionDelegate::triggered, this, [this](int row, int) {
        // Column 4 is the action cell, where _render_market_mine stored the record's index. The id
        // is worked out at the click from the record held now, and a null id or a missing client
        // means that nothing is sent.
        const bj::value id = held_id(tbl_mk_mine, row, 4, market.mine, commerce::listing_id);
        if (ws_ && !id.is_null()) ws_->market_cancel(id);
    });
    v->addWidget(tbl_mk_mine, 1);
    lbl_mk_mine_cut = make_cut_label(page);
    v->addWidget(lbl_mk_mine_cut);
    return page;
}

QWidget* CommerceTab::_build_market_box() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(
        QStringLiteral("Satın aldığınız eşyalar, satılanlardan gelen kazanç ve süresi dolan eşyalar:"), page));
    top->addStretch();
    auto* refresh = new QPushButton(QStringLiteral("🔄 Kutuyu Yenile"), page);
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (ws_) ws_->market_box();
    });
    top->addWidget(refresh);
    btn_mk_claim_all = new QPushButton(QStringLiteral("📦 Tümünü Çek (Claim All)"), page);
    btn_mk_claim_all->setStyleSheet(QStringLiteral("QPushButton { background:#097456; border-color:#10B981; }"));
    connect(btn_mk_claim_all, &QPushButton::clicked, this, [this] {
        // A null id together with `true` asks for everything in the box; the row buttons below
        // pass one id and `false`.
        if (ws_) ws_->market_claim(nullptr, true);
    });
    top->addWidget(btn_mk_claim_all);
    v->addLayout(top);
    tbl_mk_box = commerce::make_table(page, {QStringLiteral("İçerik"), QStringLiteral("Sebep"), QStringLiteral("Durum"),
                                   QStringLiteral("İşlem")},
                            0, {0, 110, 130, 92}, {true, false, true});
    auto* claim = new RowActionDelegate(tbl_mk_box, 3);
    claim->add_look(QStringLiteral("claim"),
                    QStringLiteral("QPushButton { background:#097456; border-color:#10B981; padding:3px 6px; }"));
    connect(claim, &RowActionDelegate::triggered, this, [this](int row, int) {
        // The 3 must match the column in which _render_market_box stores the index, as well as the
        // delegate's column above.
        const bj::value id = held_id(tbl_mk_box, row, 3, market.box, commerce::box_entry_id);
        if (ws_ && !id.is_null()) ws_->market_claim(id, false);
    });
    v->addWidget(tbl_mk_box, 1);
    lbl_mk_box_cut = make_cut_label(page);
    v->addWidget(lbl_mk_box_cut);
    return page;
}

// Rebuilds the whole table from market.mine. It may be called before the view exists: it then does
// nothing, the records stay in `market`, and view_host calls it again after building.
void CommerceTab::_render_market_mine() {
    if (!tbl_mk_mine) return;  // drawn when built
    set_source_text(lbl_mk_mine_cnt, SourceText(QStringLiteral("Aktif ilanlarınız: {1} / {2}"),
                                                {plain(QString::number(market.mine.size())), plain(QString::number(mine_limit_))}));
    // Dropping the rows also drops the indexes kept in their action cells, so no cell from an
    // earlier drawing is left pointing into the new array.
    tbl_mk_mine->setRowCount(0);
    int without_id = 0;
    // `held` counts records and `r` counts rows. They part as soon as a record that is not an
    // object is skipped, which is why the action cell stores `held`.
    for (std::size_t held = 0; held < market.mine.size(); ++held) {
        const bj::object* listing = market.mine[held].if_object();
        if (!listing) continue;
        const bj::object* item = json::as_object(json::get(*listing, "item"));
        // The item's fields may sit in a nested "item" object or directly on the listing; in the
        // second case the listing itself serves as the item.
        const bj::object& it = item ? *item : *listing;
        const Shown s = _item_display_and_tip(bj::value(it), false);
        // A "qty" on the listing wins over the item's, even if it is empty. The result is at least
        // 1: a listing without the key and an item with 5 give 5, while an empty, unreadable or
        // negative value gives 1.
        const bj::value* qv = listing->contains("qty") ? json::get(*listing, "qty") : json::get(it, "qty");
        const std::int64_t qty = json::is_empty(qv) ? 1 : std::max<std::int64_t>(1, commerce::whole(qv).value_or(1));
        const bj::value* pv = json::get(*listing, "price");
        // An empty or unreadable price is shown as 0, so the listing still gets its row and can
        // still be cancelled.
        const std::int64_t price = json::is_empty(pv) ? 0 : commerce::whole(pv).value_or(0);
        QString cur = listing->contains("currency") ? commerce::text_form(json::get(*listing, "currency")) : QStringLiteral("gold");
        cur = cur.toUpper();
        const QString status =
            listing->contains("status") ? to_qstring(json::text_of(json::get(*listing, "status"))) : QStringLiteral("active");
        const bj::value id = commerce::listing_id(*listing);
        const commerce::MarketRowMeta meta = commerce::extract_market_item_meta(*listing, item_defs());
        const int r = tbl_mk_mine->rowCount();
        tbl_mk_mine->insertRow(r);
        auto* c0 = commerce::keep_cell(tbl_mk_mine, r, 0, as_given(s.name));
        set_source_text(c0, s.tip, TextRole::ToolTip);
        if (!s.icon.isNull()) c0->setIcon(s.icon);
        if (!meta.seal.isEmpty()) {
            c0->setForeground(adapt_qcolor(GOLD));
            QFont f = c0->font();
            f.setBold(true);
            c0->setFont(f);
        }
        commerce::keep_cell(tbl_mk_mine, r, 1, as_given(QString::number(qty)));
        commerce::keep_cell(tbl_mk_mine, r, 2, as_given_ltr(text::grouped(price) + QLatin1Char(' ') + cur));
        commerce::keep_cell(tbl_mk_mine, r, 3, as_given(status));
        // The action is enabled only for a listing with an id, since market_cancel needs one. The
        // index is stored in the cell returned here and not the id, which held_id derives again at
        // the click.
        set_row_action(tbl_mk_mine, r, 4, SourceText("✕ İptal"), !id.is_null(), QStringLiteral("cancel"))
            ->setData(Qt::UserRole, qulonglong(held));
        if (id.is_null()) ++without_id;
    }
    show_rows_cut(lbl_mk_mine_cut, market.mine_cut);
    // Counted in the loop and logged once afterwards, so ten listings without an id give one line
    // and not ten. The line returns with each redraw while such listings are held.
    if (without_id > 0)
        log(SourceText(QStringLiteral("[📋 İlanlarım] {1} ilanın kimliği yok, iptal edilemez."), {plain(QString::number(without_id))}));
}

// Works like _render_market_mine, but an entry holds either an item or an amount of money, and the
// first cell is made up accordingly. Icon and seal are set for items alone; for money they keep
// their empty defaults.
void CommerceTab::_render_market_box() {
    if (!tbl_mk_box) return;  // drawn when built
    tbl_mk_box->setRowCount(0);
    int without_id = 0;
    for (std::size_t held = 0; held < market.box.size(); ++held) {
        const bj::object* entry = market.box[held].if_object();
        if (!entry) continue;
        const bj::value id = commerce::box_entry_id(*entry);
        QString reason = commerce::text_form(json::get(*entry, "reason"));
        if (reason.isEmpty()) reason = QStringLiteral("box");
        const bj::object* item = json::as_object(json::get(*entry, "item"));
        Shown s;
        SourceText shown_name;
        bool sealed = false;
        // An "item" that is present but empty counts as none, so the entry is shown as money and
        // not as a nameless item.
        if (item && !item->empty()) {
            s = _item_display_and_tip(bj::value(*item), false);
            shown_name = as_given(s.name);
            sealed = !commerce::extract_market_item_meta(*item, item_defs()).seal.isEmpty();
        } else {
            // The first of these keys that is present supplies the amount, and an empty or
            // unreadable one counts as 0. An entry with an amount of 500 and the currency "silk"
            // is shown as "💰 500 SILK".
            const bj::value* amount = json::first_present(*entry, {"amount", "gold", "silk"});
            const std::int64_t n = json::is_empty(amount) ? 0 : commerce::whole(amount).value_or(0);
            QString cur = entry->contains("currency") ? commerce::text_form(json::get(*entry, "currency")) : QStringLiteral("gold");
            const QString text = text::grouped(n) + QLatin1Char(' ') + cur.toUpper();
            // The amount with its currency's code: one value right to left.
            shown_name = SourceText(QStringLiteral("💰 {1}"), {plain(text)});
            s.tip = as_given_ltr(text);
        }
        const int r = tbl_mk_box->rowCount();
        tbl_mk_box->insertRow(r);
        auto* c0 = commerce::keep_cell(tbl_mk_box, r, 0, shown_name);
        set_source_text(c0, s.tip, TextRole::ToolTip);
        if (!s.icon.isNull()) c0->setIcon(s.icon);
        if (sealed) {
            c0->setForeground(adapt_qcolor(GOLD));
            QFont f = c0->font();
            f.setBold(true);
            c0->setFont(f);
        }
        commerce::keep_cell(tbl_mk_box, r, 1, as_given(reason));
        // The state is a fixed text: it is not read from the entry.
        commerce::keep_cell(tbl_mk_box, r, 2, SourceText("Hazır"));
        // An entry without an id cannot be claimed from its row, so its action is disabled.
        // Claiming everything at once sends no id and does not depend on this.
        set_row_action(tbl_mk_box, r, 3, SourceText("📦 Çek"), !id.is_null(), QStringLiteral("claim"))
            ->setData(Qt::UserRole, qulonglong(held));
        if (id.is_null()) ++without_id;
    }
    show_rows_cut(lbl_mk_box_cut, market.box_cut);
    if (without_id > 0)
        log(SourceText(QStringLiteral("[📦 Market Kutusu] {1} kaydın kimliği yok, tek tek çekilemez."),
                       {plain(QString::number(without_id))}));
}

}  // namespace orvex
