// The Jangan gift silk shop page: the gift silk balance, the walk to the
// shop's NPC, the catalogue the server sends as "shop.info", its category
// buttons, search and card grid, the detail panel and the asked purchase
// for gift silk.

#include <QButtonGroup>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/sat_math.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"
#include "core/text.h"
#include "ui/tabs/shop/gift_catalog.h"
#include "ui/tabs/shop/shop_page_parts.h"
#include "ui/tabs/shop/shop_tab.h"

namespace orvex {

namespace bj = boost::json;
using shop::ShopEntry;

namespace {

const char* const GIFT_CAT_QSS =
    "QPushButton { color: #94A3B8; background: #111827; border: 1px solid #1E293B; border-radius: 4px;"
    " padding: 5px 10px; font-size: 11px; font-weight: 600; }"
    "QPushButton:hover { background: #1E293B; color: #F8FAFC; }"
    "QPushButton:checked { background: #0C1F2E; color: #38BDF8; border-color: #38BDF8; }";

}  // namespace

QWidget* ShopTab::_build_gift_shop_page() {
    using namespace shop_ui;
    PageFrame f = page_frame(this);
    lbl_gift_bal = balance_chip(QStringLiteral("🎁 Gift Silk Bakiyesi: 0"), "#38BDF8", "#0C1F2E", "#0284C7", f.card);
    lbl_gift_status = chip(QStringLiteral("Jangan Gift Shop (npc_gift_shop) — Satın alım için NPC yanında olmalısınız."),
                           QStringLiteral("color: #94A3B8; font-size: 11px; border: none;"), f.card);
    btn_go_gift = new QPushButton(QStringLiteral("🚶 Jangan Gift Shop'a Git"), f.card);
    btn_go_gift->setCursor(Qt::PointingHandCursor);
    btn_go_gift->setToolTip(QStringLiteral("Jangan'a ışınlanıp Gift Shop NPC'sinin yanına yürür ve dükkanı otomatik açar."));
    // Kept in a member because the walk's texts take the same string again further down as
    // `go_idle_qss`, so the button's first look and its later idle look cannot drift apart.
    _btn_go_gift_idle_qss = QStringLiteral(
        "QPushButton { background: #0C4A6E; color: #E0F2FE; border: 1px solid #0284C7; border-radius: 5px; padding: 5px 12px;"
        " font-size: 11px; font-weight: 600; }"
        "QPushButton:hover { background: #0369A1; }");
    btn_go_gift->setStyleSheet(_btn_go_gift_idle_qss);
    connect(btn_go_gift, &QPushButton::clicked, this, &ShopTab::_action_go_to_gift_shop);
    f.row->addWidget(lbl_gift_bal);
    // The line says where she stands and what a purchase needs, a long
    // sentence in some languages: it wraps rather than widen the page.
    lbl_gift_status->setWordWrap(true);
    f.row->addWidget(lbl_gift_status, 1);
    f.row->addWidget(btn_go_gift);

    _gift_cat_layout = new QHBoxLayout();
    _gift_cat_layout->setSpacing(4);
    _gift_cat_group = new QButtonGroup(this);
    // Exclusive, so checking one category unchecks the previous one; `_on_gift_cat_selected`
    // relies on this and never touches the buttons itself.
    _gift_cat_group->setExclusive(true);
    txt_gift_search = new QLineEdit(f.page);
    txt_gift_search->setPlaceholderText(QStringLiteral("🔍 Gift Shop'ta ara..."));
    txt_gift_search->setFixedWidth(215);
    f.v->addLayout(buttons_and_search(_gift_cat_layout, txt_gift_search));

    // The panel calls back into the tab: the first lambda buys, the second redraws the detail and
    // the proximity state. Both read the members when they run, so they follow the selection of
    // that moment.
    auto [panel, det] = shop::make_detail_panel(
        f.page,
        {QStringLiteral("Gift Silk"), QStringLiteral("#38BDF8"), QStringLiteral("#0369A1"), QStringLiteral("#075985")},
        [this] { _action_buy_gift_shop(); }, [this] { _refresh_gift_detail(); });
    _gift_det = det;
    gift_grid = add_body(f, panel);
    // The grid is given functions rather than data, so each call sees the current entries,
    // category, search text and selection. The spelled-out return type on the selection getter
    // matters: with a deduced one the lambda would return a copy of the optional instead of a
    // reference to the member.
    gift_cards = new shop::ShopGrid(
        gift_grid, GIFT_SILK, [this] { return passing_gift_entries(); },
        [this]() -> const std::optional<ShopEntry>& { return _gift_selected; },
        [this](const ShopEntry& e) { _select_gift_entry(e); }, this);
    connect(txt_gift_search, &QLineEdit::textChanged, this, [this] { gift_cards->rebuild_later(); });

    // A reference, so the assignments below fill the tab's own walk record. The shared walk
    // routines take their NPC rule, texts and widgets from it.
    JanganWalk& w = _gift_walk;
    w.npc_id = "npc_gift_shop";
    w.word = "gift";
    w.alt_a = "shop";
    w.alt_b = "silk";
    w.at_npc = QStringLiteral("Gift Shop NPC'nin yanındasınız — dükkan açılıyor...");
    // {1} is the distance to the NPC in metres, filled in when the walk starts and again on each
    // tick that has the NPC in view.
    w.walking_to = QStringLiteral("Gift Shop NPC'sine yürünülüyor ({1})...");
    w.to_centre = QStringLiteral("Jangan merkezine gidiliyor (gerekirse ışınlanacak), ardından Gift Shop açılacak...");
    w.arrived = QStringLiteral("Gift Shop NPC'sine varıldı — dükkan kataloğu yükleniyor...");
    ProximityTexts& t = w.texts;
    t.near_guard = QStringLiteral(
        "✅ Jangan Gift Shop NPC'sinin yanındasınız. Satın Al butonuna basıldığında Gift Silk harcamadan önce onay "
        "penceresi açılır.");
    t.near_buy = QStringLiteral("🛒 Satın Al (Onay İster)");
    t.walking_guard = QStringLiteral("🚶 Jangan Gift Shop NPC'sine gidiliyor");
    t.far_guard = QStringLiteral("⚠️ Satın alım için Jangan Gift Shop NPC'sinin yanında olmalısınız");
    t.far_tail = QStringLiteral("Yukarıdaki '🚶 Jangan Gift Shop'a Git' butonunu kullanın.");
    t.go_idle = QStringLiteral("🚶 Jangan Gift Shop'a Git");
    t.go_idle_qss = _btn_go_gift_idle_qss;
    w.label = QStringLiteral("Jangan Gift Shop");
    w.status = lbl_gift_status;
    w.go = btn_go_gift;
    // The walk holds the addresses of the tab's members, not copies: a later selection or a
    // refilled panel is visible to it without being set here again.
    w.det = &_gift_det;
    w.selected = &_gift_selected;
    // Created stopped; `_go_to_jangan_shop` starts it and the end of the walk stops it. Whether it
    // is active is also what tells the walking state from the far one in `_update_jangan_walk_ui`.
    w.timer = new QTimer(this);
    w.timer->setInterval(JANGAN_NAV_TICK_MS);
    connect(w.timer, &QTimer::timeout, this, &ShopTab::_on_gift_nav_tick);
    return f.page;
}

void ShopTab::show_gift_balance() {
    set_source_text(lbl_gift_bal,
                    SourceText(QStringLiteral("🎁 Gift Silk Bakiyesi: {1}"), {plain(text::grouped(_gift_silk))}));
}

void ShopTab::_ingest_gift_shop_info(const bj::object& payload) {
    shop::GiftCatalog cat = shop::read_gift_catalog(payload, shop::game_data_items());
    // The balance is optional in the payload: without one, the last known balance and its label
    // stay as they are.
    if (cat.balance) {
        _gift_silk = *cat.balance;
        show_gift_balance();
    }
    // Logged ahead of the early return below, so a catalogue whose products were all skipped is
    // still reported.
    if (cat.skipped > 0)
        log(SourceText(QStringLiteral("[!] Mağaza kataloğu: {1} hatalı ürün atlandı ({2})"),
                       {plain(QString::number(cat.skipped)), plain(QStringLiteral("npc_gift_shop"))}));
    if (cat.entries.empty() && cat.skipped > 0) return;  // nothing taken: the previous catalogue stays
    _gift_loaded_once = true;
    _gift_entries = std::move(cat.entries);
    _gift_cats = std::move(cat.cats);
    // The reader's category survives a reload if the new catalogue still has it. Otherwise the
    // first one is taken, or an empty key when there are no categories: with "a" active and new
    // categories "b" and "c", "b" becomes active.
    if (std::find(_gift_cats.begin(), _gift_cats.end(), _gift_active_cat) == _gift_cats.end())
        _gift_active_cat = _gift_cats.empty() ? QString() : _gift_cats.front();
    set_source_text(lbl_gift_status,
                    SourceText(QStringLiteral("Jangan Gift Shop yüklendi ({1} ürün)."),
                               {plain(QString::number(_gift_entries.size()))}));
    // Must follow the choice of the active category, which both the buttons and the grid's filter
    // read.
    _rebuild_gift_cat_buttons();
    gift_cards->rebuild();
}

void ShopTab::_rebuild_gift_cat_buttons() {
    shop_ui::rebuild_key_buttons(_gift_cat_group, _gift_cat_layout, _gift_cat_buttons, _gift_cats, _gift_active_cat,
                                 GIFT_CAT_QSS, this, [this](const QString& key) { _on_gift_cat_selected(key); });
}

void ShopTab::_on_gift_cat_selected(const QString& ckey) {
    _gift_active_cat = ckey;
    gift_cards->rebuild();
}

std::vector<ShopEntry> ShopTab::passing_gift_entries() const {
    return shop::entries_matching(_gift_entries, _gift_active_cat,
                                  txt_gift_search ? shop::search_key(txt_gift_search->text()) : QString());
}

void ShopTab::_select_gift_entry(const ShopEntry& entry) {
    // The old selection is copied before it is overwritten, because the grid needs it to restyle
    // the card that loses the highlight; it can read the new one through its getter.
    const std::optional<ShopEntry> before = _gift_selected;
    _gift_selected = entry;
    _refresh_gift_detail();
    gift_cards->restyle(before);
}

void ShopTab::_refresh_gift_detail() {
    shop::fill_detail(_gift_det, _gift_selected, GIFT_SILK);
    _update_gift_npc_proximity_ui();
}

void ShopTab::_action_buy_gift_shop() {
    if (!_gift_selected || _gift_selected->id.isEmpty()) return;
    if (!connected()) {
        warn(QStringLiteral("Bağlantı Yok"), QStringLiteral("Satın alma yapabilmek için önce oyuna giriş yapmalısınız."));
        return;
    }
    if (_qty_refused(_gift_det)) return;
    // Entry and quantity are copied before the question is asked, so what is sent is what the
    // question named, even if the selection or the spin box changes meanwhile.
    const ShopEntry e = *_gift_selected;
    const std::int64_t qty = _gift_det.qty->value();
    // For a price of 30 and a quantity of 4 the total is 120. `sat_mul` replaces a plain product,
    // whose signed overflow would be undefined behaviour.
    const std::int64_t total = sat_mul(e.price, qty);
    // Returns true when the purchase must stop, having already shown the warning. It reads
    // `_gift_silk` at each call, so a balance that arrives in between counts. It captures locals
    // by reference and must not outlive this function.
    auto short_of_gift_silk = [&] {
        if (covered_by(total, _gift_silk)) return false;
        warn(QStringLiteral("Yetersiz Gift Silk Bakiyesi"), shop_ui::shortfall_text(GIFT_SILK.label, e, qty, total, _gift_silk));
        return true;
    };
    auto question = [&] {
        return shop_ui::one_currency_question(GIFT_SILK.label, SourceText(QStringLiteral("Mevcut Gift Silk")), e, qty, total,
                                              _gift_silk);
    };
    // Without a confirmation nothing is sent and the chosen quantity stays. The last lambda
    // measures the distance to the NPC afresh when called; that distance is empty while offline or
    // with the NPC out of view.
    if (!_purchase_confirmed(short_of_gift_silk, QStringLiteral("🎁 Jangan Gift Shop — Satın Alma Onayı"), question,
                             QString::fromLatin1(_gift_walk.npc_id), &_gift_det,
                             [this] { return out_of_reach_line(_jangan_npc_distance(_gift_walk).second); }))
        return;
    // The item id and the quantity go out, not the price or the total worked out here.
    ws_->buy_gift_shop_item(e.id, qty, QStringLiteral("npc_gift_shop"));
    _purchase_sent(QStringLiteral("npc_gift_shop"), e.id);
    take_value(_gift_det.qty, 1);
}

}  // namespace orvex
