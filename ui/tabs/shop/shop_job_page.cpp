// The Jangan job shop page: gold and arena coin balances, the walk to the
// job shop NPC with its 1500 ms watch, the catalogue the server sends on
// arrival, the card grid, the detail panel and the asked purchase.

#include <QButtonGroup>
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
#include "core/json/json_read.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/tabs/shop/arena_coins.h"
#include "ui/tabs/shop/job_catalog.h"
#include "ui/tabs/shop/shop_page_parts.h"
#include "ui/tabs/shop/shop_tab.h"

namespace orvex {

namespace bj = boost::json;
using shop::ShopEntry;
using shop_ui::Proximity;

namespace {

// The :checked rule marks the active category. It needs no restyling code because the exclusive
// button group moves the check itself.
const char* const JOB_CAT_QSS =
    "QPushButton { color: #94A3B8; background: #0F172A; border: 1px solid #1E293B; border-radius: 5px; padding: 4px 9px; }"
    "QPushButton:checked { color: #FACC15; border: 1px solid #EAB308; background: #1C1917; }";

}  // namespace

QWidget* ShopTab::_build_job_shop_page() {
    using namespace shop_ui;
    PageFrame f = page_frame(this);
    lbl_job_gold_bal = balance_chip(QStringLiteral("💰 Gold: 0"), "#FACC15", "#1C1917", "#A16207", f.card);
    lbl_job_arena_bal = balance_chip(QStringLiteral("🏅 Arena Coin: 0"), "#C084FC", "#1E1B2E", "#7E22CE", f.card);
    lbl_job_status = chip(QStringLiteral("Jangan Job Shop (npc_job_shop) — Satın alım için NPC yanında olmalısınız."),
                          QStringLiteral("color: #94A3B8; font-size: 11px;"), f.card);
    btn_go_job = new QPushButton(QStringLiteral("🚶 Jangan Job Shop'a Git"), f.card);
    btn_go_job->setCursor(Qt::PointingHandCursor);
    btn_go_job->setToolTip(QStringLiteral("Jangan'a ışınlanıp Job Shop NPC'sinin yanına yürür ve dükkanı otomatik açar."));
    // Kept in a member because the walk's texts below take the same sheet as go_idle_qss, so the
    // button at rest looks the same after a walk as it does when the page is first built.
    _btn_go_job_idle_qss = QStringLiteral(
        "QPushButton { background: #713F12; color: #FEF9C3; border: 1px solid #CA8A04; border-radius: 5px; padding: 6px 12px;"
        " font-size: 11px; font-weight: 600; }"
        "QPushButton:hover { background: #854D0E; }");
    btn_go_job->setStyleSheet(_btn_go_job_idle_qss);
    connect(btn_go_job, &QPushButton::clicked, this, &ShopTab::_action_go_to_job_shop);
    f.row->addWidget(lbl_job_gold_bal);
    f.row->addWidget(lbl_job_arena_bal);
    // The line says where she stands and what a purchase needs, a long
    // sentence in some languages: it wraps rather than widen the page.
    lbl_job_status->setWordWrap(true);
    // Stretch 1 gives the status line the spare width and keeps the go button at the right end of
    // the row.
    f.row->addWidget(lbl_job_status, 1);
    f.row->addWidget(btn_go_job);

    _job_cat_layout = new QHBoxLayout();
    _job_cat_layout->setSpacing(4);
    _job_cat_group = new QButtonGroup(this);
    _job_cat_group->setExclusive(true);
    txt_job_search = new QLineEdit(f.page);
    txt_job_search->setPlaceholderText(QStringLiteral("🔍 Job Shop'ta ara..."));
    txt_job_search->setFixedWidth(215);
    f.v->addLayout(buttons_and_search(_job_cat_layout, txt_job_search));

    auto [panel, det] = shop::make_detail_panel(
        f.page, {QStringLiteral("Gold"), QStringLiteral("#FACC15"), QStringLiteral("#854D0E"), QStringLiteral("#713F12")},
        [this] { _action_buy_job_shop(); }, [this] { _refresh_job_detail(); });
    // The member takes over the set of panel widgets. The walk below stores a pointer to this
    // member, which must not be aimed at the local det, since that ends with this function.
    _job_det = det;
    // Bounds the quantity to 1 to 50 before it is multiplied into a total.
    _job_det.qty->setRange(1, 50);
    job_grid = add_body(f, panel);
    // The grid is given callbacks, not data: it asks for the passing entries and the selection
    // when it needs them. Code that changes _job_entries, _job_active_cat or _job_selected must
    // therefore call rebuild() or restyle() itself for the cards to follow.
    job_cards = new shop::ShopGrid(
        job_grid, GOLD, [this] { return passing_job_entries(); },
        [this]() -> const std::optional<ShopEntry>& { return _job_selected; },
        [this](const ShopEntry& e) { _select_job_entry(e); }, this);
    connect(txt_job_search, &QLineEdit::textChanged, this, [this] { job_cards->rebuild_later(); });

    // A reference, so these lines fill the tab's own _job_walk. It comes after the widgets are
    // made because the record takes pointers to the status line, the go button and the panel.
    JanganWalk& w = _job_walk;
    // The purchase check takes its NPC from this id, while the buy request and _purchase_sent
    // spell out the same literal. Change them together.
    w.npc_id = "npc_job_shop";
    w.word = "job";
    w.alt_a = "shop";
    w.alt_b = "gold";
    w.at_npc = QStringLiteral("Job Shop NPC'nin yanındasınız — dükkan açılıyor...");
    w.walking_to = QStringLiteral("Job Shop NPC'sine yürünülüyor ({1})...");
    w.to_centre = QStringLiteral("Jangan merkezine gidiliyor, ardından Job Shop açılacak...");
    w.arrived = QStringLiteral("Job Shop NPC'sine varıldı — dükkan kataloğu yükleniyor...");
    shop_ui::ProximityTexts& t = w.texts;
    t.near_guard = QStringLiteral("✅ Jangan Job Shop NPC'sinin yanındasınız. Satın Al butonuna basıldığında onay penceresi açılır.");
    t.near_buy = QStringLiteral("🛒 Satın Al (Onay İster)");
    t.walking_guard = QStringLiteral("🚶 Jangan Job Shop NPC'sine gidiliyor");
    t.far_guard = QStringLiteral("⚠️ Satın alım için Jangan Job Shop NPC'sinin yanında olmalısınız");
    t.far_tail = QStringLiteral("Yukarıdaki '🚶 Jangan Job Shop'a Git' butonunu kullanın.");
    t.go_idle = QStringLiteral("🚶 Jangan Job Shop'a Git");
    t.go_idle_qss = _btn_go_job_idle_qss;
    w.label = QStringLiteral("Jangan Job Shop");
    w.status = lbl_job_status;
    w.go = btn_go_job;
    w.det = &_job_det;
    // Points at the member itself, so the walk code sees each later selection without being told
    // about it.
    w.selected = &_job_selected;
    // The timer is only prepared here, not started. Its parent is the tab, which deletes it.
    w.timer = new QTimer(this);
    w.timer->setInterval(JANGAN_NAV_TICK_MS);
    connect(w.timer, &QTimer::timeout, this, &ShopTab::_on_job_nav_tick);
    return f.page;
}

// Replaces the page's catalogue with the one the server sent. The new entries and categories are
// stored first, then the active category is settled, and only then are the buttons and cards
// remade, because both read that category.
void ShopTab::_ingest_job_shop_info(const bj::object& payload) {
    shop::JobCatalog cat = shop::read_job_catalog(payload, shop::game_data_items());
    if (cat.skipped > 0)
        log(SourceText(QStringLiteral("[!] Mağaza kataloğu: {1} hatalı ürün atlandı ({2})"),
                       {plain(QString::number(cat.skipped)), plain(QStringLiteral("npc_job_shop"))}));
    // Tells a broken answer from an empty shop. With 3 skipped and 0 entries the old catalogue
    // stays; with 0 skipped and 0 entries the code goes on and shows an empty shop.
    if (cat.entries.empty() && cat.skipped > 0) return;  // nothing taken: the previous catalogue stays
    _job_loaded_once = true;
    _job_entries = std::move(cat.entries);
    _job_cats = std::move(cat.cats);
    // A refresh keeps the player's category if the new list still has it. Otherwise the first one
    // is taken, or an empty key when there are none, since front() on an empty vector is
    // undefined.
    if (std::find(_job_cats.begin(), _job_cats.end(), _job_active_cat) == _job_cats.end())
        _job_active_cat = _job_cats.empty() ? QString() : _job_cats.front();
    set_source_text(lbl_job_status, SourceText(QStringLiteral("Jangan Job Shop yüklendi ({1} ürün)."),
                                               {plain(QString::number(_job_entries.size()))}));
    _rebuild_job_cat_buttons();
    job_cards->rebuild();
    _update_job_npc_proximity_ui();
}

void ShopTab::_rebuild_job_cat_buttons() {
    shop_ui::rebuild_key_buttons(_job_cat_group, _job_cat_layout, _job_cat_buttons, _job_cats, _job_active_cat,
                                 JOB_CAT_QSS, this, [this](const QString& key) { _on_job_cat_selected(key); });
}

// The category buttons are not remade here: the exclusive group has already moved the check, and
// remaking them would discard the button whose click is still being handled.
void ShopTab::_on_job_cat_selected(const QString& ckey) {
    _job_active_cat = ckey;
    job_cards->rebuild();
}

// Works out the visible cards afresh from the stored entries, the active category and the search
// text. A null search box counts as an empty search.
std::vector<ShopEntry> ShopTab::passing_job_entries() const {
    return shop::entries_matching(_job_entries, _job_active_cat,
                                  txt_job_search ? shop::search_key(txt_job_search->text()) : QString());
}

void ShopTab::_select_job_entry(const ShopEntry& entry) {
    // Copied before the assignment below overwrites it; restyle() needs the previous choice to
    // know which card loses its highlight.
    const std::optional<ShopEntry> before = _job_selected;
    _job_selected = entry;
    _refresh_job_detail();
    job_cards->restyle(before);
}

// Also handed to the detail panel as its second callback, so it must cope with no selection. The
// proximity update runs after the fill so that the distance to the NPC decides the panel's final
// state.
void ShopTab::_refresh_job_detail() {
    shop::fill_detail(_job_det, _job_selected, GOLD);
    _update_job_npc_proximity_ui();
}

// ---- Purchase -------------------------------------------------------------------------------

void ShopTab::_action_buy_job_shop() {
    // Without a chosen entry, or with one that has no id, there is nothing to ask the server for,
    // so the click is dropped silently.
    if (!_job_selected || _job_selected->id.isEmpty()) return;
    if (!connected()) {
        warn(QStringLiteral("Bağlantı Yok"), QStringLiteral("Satın alma yapabilmek için önce oyuna giriş yapmalısınız."));
        return;
    }
    if (_qty_refused(_job_det)) return;
    // Entry, quantity and totals are fixed here. The balance check, the question and the request
    // then speak of the same purchase even if the selection changes while the player is being
    // asked.
    const ShopEntry e = *_job_selected;
    const std::int64_t qty = _job_det.qty->value();
    // An entry may cost gold, arena coins or both, so the two totals are kept apart. A price of
    // 2000 gold and 3 coins at quantity 4 gives 8000 gold and 12 coins.
    const std::int64_t gold = sat_mul(e.price, qty);
    const std::int64_t coins = sat_mul(e.coins, qty);
    // Returns true when the purchase must stop, having already shown the warning. Like the
    // question below it captures locals by reference, so it must not be kept beyond this call.
    auto short_of_either = [&] {
        // The coins are counted from the bag on each call, so the check uses what the inventory
        // holds at that moment and not the number last drawn on the page.
        _arena_coins = shop::count_arena_coins(json::get(ws_->inventory, "bag"));
        const auto shortfall = [&](const char* head, const char* need, std::int64_t n, const char* have, std::int64_t h) {
            return SourceText(QStringLiteral("{1}\n\n{2}\n{3}\n{4}"),
                              {SourceText(QString::fromUtf8(head)), shop_ui::item_line(e, qty),
                               SourceText(QString::fromUtf8(need), {plain(text::grouped(n))}),
                               SourceText(QString::fromUtf8(have), {plain(text::grouped(h))})});
        };
        // A zero total skips its check, so an entry paid in coins alone is not tested against
        // gold. Gold comes first and returns at once, so a player short of both sees one warning,
        // not two.
        if (gold != 0 && !covered_by(gold, _gold)) {
            warn(QStringLiteral("Yetersiz Gold Bakiyesi"),
                 shortfall("Gold bakiyeniz yetersiz!", "Gerekli Gold: {1}", gold, "Mevcut Gold: {1}", _gold));
            return true;
        }
        if (coins != 0 && !covered_by(coins, _arena_coins)) {
            warn(QStringLiteral("Yetersiz Arena Coin"), shortfall("Arena Coin bakiyeniz yetersiz!", "Gerekli Arena Coin: {1}",
                                                                   coins, "Mevcut Arena Coin: {1}", _arena_coins));
            return true;
        }
        return false;
    };
    auto question = [&] {
        // The gold in the reader's words; the arena coins are the game's
        // own name, written alike.
        const SourceText in_gold(QStringLiteral("💰 {1}"), {units::gold(gold)});
        const SourceText in_coins = as_given(QStringLiteral("🏅 ") + text::grouped(coins) + QStringLiteral(" Arena Coin"));
        // Names just the currencies that are charged: 8000 gold with 12 coins gives the joined
        // form, 12 coins alone gives the coin text, and an entry costing neither shows as zero
        // gold.
        const SourceText cost = gold > 0 && coins > 0 ? SourceText(QStringLiteral("{1} + {2}"), {in_gold, in_coins})
                                : coins > 0           ? in_coins
                                : gold > 0            ? in_gold
                                                      : units::gold(0);
        return SourceText(QStringLiteral("{1}\n\n{2}\n{3}\n{4}\n\n{5}"),
                          {SourceText(QStringLiteral("Aşağıdaki ürünü Job Shop'tan satın almak istediğinize emin misiniz?")),
                           SourceText(QStringLiteral("• Ürün: {1}"), {name_text(e)}),
                           SourceText(QStringLiteral("• Adet: {1}"), {plain(QString::number(qty))}),
                           SourceText(QStringLiteral("• Toplam Tutar: {1}"), {cost}),
                           SourceText(QStringLiteral("Bu işlem geri alınamaz!"))});
    };
    // The checks go in as callbacks, so the balance and the distance to the NPC are evaluated when
    // they are called, not when this line is reached. A false result ends the purchase with
    // nothing sent.
    if (!_purchase_confirmed(short_of_either, QStringLiteral("⚖️ Jangan Job Shop — Satın Alma Onayı"), question,
                             QString::fromLatin1(_job_walk.npc_id), &_job_det,
                             [this] { return out_of_reach_line(_jangan_npc_distance(_job_walk).second); }))
        return;
    ws_->buy_gift_shop_item(e.id, qty, QStringLiteral("npc_job_shop"));
    _purchase_sent(QStringLiteral("npc_job_shop"), e.id);
    // Back to 1 after sending, so the next purchase does not silently inherit a larger amount.
    take_value(_job_det.qty, 1);
}

}  // namespace orvex
