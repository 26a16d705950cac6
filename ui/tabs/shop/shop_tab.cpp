/*
 * Builds the shop tab's shell and holds what its four pages share: the tabs, shop walks, the stay
 * at an NPC after arrival, purchase confirmation and the watch for a purchase's answer. A walk
 * claims steering through _claim_shop_walk, and _begin_stay takes that claim over. A purchase
 * passes through _purchase_confirmed, and _purchase_sent then ends a matching stay and starts the
 * answer timer. Two timers drive the rest: _on_stay_tick checks time and distance, _on_answer_tick
 * looks for refusals and bag changes. The shop_ui functions at the end build widgets, purchase
 * texts and proximity states from their arguments alone.
 */
#include "ui/tabs/shop/shop_tab.h"
#include "core/i18n/units.h"
#include "ui/refused_start.h"
#include "ui/window_translator.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/item_records.h"
#include "core/sat_math.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/message_box.h"
#include "ui/tabs/shop/city_catalog.h"
#include "ui/tabs/shop/gift_catalog.h"
#include "ui/tabs/shop/npc_locations.h"
#include "ui/tabs/shop/shop_page_parts.h"
#include "ui/widgets/flow_layout.h"
#include "ui/tabs/shop/shop_prices.h"
#include "ui/tabs/skills/restyle.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace bj = boost::json;

// These three are built during static initialisation, so initialisers of statics in other source
// files must not read them: the order between files is not defined.
const shop::Currency ShopTab::GOLD{QStringLiteral("💰"), QStringLiteral("Gold"), QStringLiteral("#FACC15")};
const shop::Currency ShopTab::SILK{QStringLiteral("💎"), QStringLiteral("Silk"), QStringLiteral("#FBBF24")};
const shop::Currency ShopTab::GIFT_SILK{QStringLiteral("🎁"), QStringLiteral("Gift Silk"), QStringLiteral("#38BDF8")};

namespace {

// Read with QString::fromLatin1, so the sheet has to stay within Latin-1 characters.
const char* const SUB_TABS_QSS =
    "QTabWidget::pane { border: 1px solid #1E293B; border-radius: 6px; background: #0B0F1A; }"
    "QTabBar::tab { color: #94A3B8; background: #111827; border: 1px solid #1E293B; border-bottom: none;"
    " border-top-left-radius: 6px; border-top-right-radius: 6px; padding: 7px 16px; margin-right: 4px;"
    " font-size: 12px; font-weight: 600; }"
    "QTabBar::tab:hover { background: #1E293B; color: #F1F5F9; }"
    "QTabBar::tab:selected { background: #1E293B; color: #38BDF8; border-color: #38BDF8; }";

}  // namespace

// A failed read does not stop the tab: load_shop_document still returns a usable default document,
// and the reason goes to the log. The pages are built before the local catalogue is loaded, and
// the live fetch starts last, so the tab has a local attempt behind it before the network is
// asked.
ShopTab::ShopTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("page_shop"));
    QString error;
    _shop_data = shop::load_shop_document(&error);
    if (!error.isEmpty())
        log(SourceText(QStringLiteral("[!] Dükkan verisi okunamadı (shop_data.json): {1}"), {plain(text::plain_line(error))}));
    _init_ui();
    _load_local_mall_catalog();
    _fetch_live_mall_async();
}

// currentChanged is connected before any tab exists, and Qt emits it with index 0 when the first
// tab is added. _on_subtab_changed therefore runs while the later pages are still unbuilt, so its
// branches must not touch page widgets.
void ShopTab::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(0);
    sub_tabs = new QTabWidget(this);
    sub_tabs->setStyleSheet(QString::fromLatin1(SUB_TABS_QSS));
    connect(sub_tabs, &QTabWidget::currentChanged, this, &ShopTab::_on_subtab_changed);
    root->addWidget(sub_tabs);
    // Both timers are created idle. _begin_stay starts this one, and _purchase_sent starts the
    // answer timer; each tick handler stops its own timer once there is nothing left to watch.
    _stay_timer = new QTimer(this);
    _stay_timer->setInterval(1000);
    connect(_stay_timer, &QTimer::timeout, this, &ShopTab::_on_stay_tick);
    _answer_timer = new QTimer(this);
    _answer_timer->setInterval(250);
    connect(_answer_timer, &QTimer::timeout, this, &ShopTab::_on_answer_tick);
    // The order of these four calls fixes the indices that _on_subtab_changed switches on: 0 mall,
    // 1 gift, 2 job, 3 city. Moving a tab means changing that switch too.
    sub_tabs->addTab(_build_silk_mall_page(), QStringLiteral("💎 Silk Item Mall"));
    sub_tabs->addTab(_build_gift_shop_page(), QStringLiteral("🎁 Gift Silk Shop (Jangan)"));
    sub_tabs->addTab(_build_job_shop_page(), QStringLiteral("⚖️ Job Shop (Jangan)"));
    sub_tabs->addTab(_build_npc_shop_page(), QStringLiteral("🏪 Şehir NPC Dükkanları"));
    // Gives the three NPC pages their first proximity state, once the widgets it is written to
    // exist.
    _update_gift_npc_proximity_ui();
    _update_job_npc_proximity_ui();
    _update_npc_proximity_ui();
}

// The flag is not read, because the proximity updates choose their sheets again through the themed
// helpers. The grids are told separately.
void ShopTab::on_theme_changed(bool) {
    // The sheets set in code after the engine recorded their widgets.
    _update_gift_npc_proximity_ui();
    _update_job_npc_proximity_ui();
    _update_npc_proximity_ui();
    for (shop::ShopGrid* g : {mall_cards, gift_cards, job_cards, npc_cards})
        if (g) g->on_theme_changed();
}

// Also false without a client, so code behind this check may use ws_ directly.
bool ShopTab::connected() const { return ws_ && ws_->requests_reach_server(); }

// Without a client the clock stands at 0.0, so no time bound measured on it can run out.
double ShopTab::now() const { return ws_ ? ws_->now() : 0.0; }

void ShopTab::log(const SourceText& line) const {
    if (ws_) ws_->log(line);
}

// A hook replaces the box entirely and gets the Turkish text rather than the translatable
// SourceText. In the box No is the default button, and any result other than Yes counts as a
// refusal.
bool ShopTab::ask(const SourceText& title, const SourceText& text) {
    if (hooks_.ask) return hooks_.ask(title.turkish(), text.turkish());
    return MsgBox::plain(QMessageBox::Question, this, title, text, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes;
}

void ShopTab::warn(const SourceText& title, const SourceText& text) {
    if (hooks_.warn)
        hooks_.warn(title.turkish(), text.turkish());
    else
        MsgBox::plain(QMessageBox::Warning, this, title, text);
}

// The window's route walk has precedence over the client's direct move. With neither present the
// call does nothing and reports nothing.
void ShopTab::_walk(double x, double z) {
    if (hooks_.navigate_to)
        hooks_.navigate_to(x, z);
    else if (ws_)
        ws_->move_to(x, z);
}

// Needs a client, as ws_ is used here without a check. The slot is recognised by its address, so
// callers must pass the tab's own claim member and not a local token. For example, a job walk
// passes _job_walk.claim, which ends a held city or gift walk but leaves the job walk's own watch
// to its caller.
bool ShopTab::_claim_shop_walk(SteeringToken& slot, const QString& label, double bound, QLabel* notice) {
    // The tab's walk to another shop, or its stay at one, gives way to the
    // newest request.
    _stay.end();
    _stay_timer->stop();
    if (&slot != &_npc_walk_claim && _npc_walk_claim.held()) {
        _end_npc_walk();
        _update_npc_proximity_ui();
    }
    // The two empty arguments end the other walk without a log line or status text, since it was
    // replaced by the user's newer choice and did not fail.
    for (JanganWalk* w : {&_job_walk, &_gift_walk})
        if (&slot != &w->claim && w->claim.held()) _end_jangan_walk(*w, std::nullopt, std::nullopt);
    slot.release();  // this walk's own earlier claim (another NPC of the same page)
    slot = ws_->claim_steering(SteeringKind::ShopWalk, text::plain_line(label), bound);
    if (slot) return true;
    // The owner is asked for after the refusal and may be empty. The start is then still refused,
    // but nothing is logged or shown.
    if (const std::optional<SteeringOwner> owner = ws_->steering_owner()) {
        const SourceText who = steering_owner_text(*owner);
        const SourceText line(QStringLiteral("[-] Dükkan yürüyüşü başlamadı: karakteri şu an {1} yönetiyor"), {who});
        log(line);
        show_refused_start(this, line);
        if (notice)
            set_source_text(notice, SourceText(QStringLiteral("⚠️ Karakteri şu an {1} yönetiyor — yürüyüş başlatılmadı."),
                                               {who}));
    }
    // A refusal does not restore anything: the stay and the other shop walks ended above remain
    // ended.
    return false;
}

// The claim is moved into the stay, so the caller's token must be treated as given away
// afterwards. The timer starts only if the stay really became active.
void ShopTab::_begin_stay(SteeringToken& claim, const QString& npc_id, const QString& label, shop::GroundXZ npc) {
    _stay.begin(std::move(claim), now(), npc_id, label, npc);
    if (_stay.active()) _stay_timer->start();
}

// While disconnected the position is passed as empty, so a stale one is not measured against the
// NPC.
void ShopTab::_on_stay_tick() {
    std::optional<shop::GroundXZ> me;
    if (connected()) me = shop::GroundXZ{ws_->stats.position.x, ws_->stats.position.z};
    // Only an end by time is logged. A stay that ends for another reason, such as her leaving the
    // 25 m reach, does so silently, which is why the timer is stopped by a separate test below.
    if (_stay.check(now(), me, NEAR_M) == shop::ArrivalStay::End::Time)
        log(SourceText(QStringLiteral("[🛒 {1}] {2} içinde satın alma olmadı — karakter serbest bırakıldı."),
                       {plain(text::plain_line(_stay.label())), units::duration(shop::ArrivalStay::SPAN_S)}));
    if (!_stay.active()) _stay_timer->stop();
}

// Call this together with the send: the error sequence number, the time and the bag count taken
// here are the watch's starting point. If the bag holds 12 of the item, 12 is handed over. A newer
// purchase overwrites _purchase_item, so later ticks count the newer item.
void ShopTab::_purchase_sent(const QString& npc_id, const QString& item_id) {
    if (_stay.purchased_at(npc_id)) _stay_timer->stop();
    _purchase_item = item_id;
    _purchase_watch.sent(npc_id, ws_ ? ws_->_err_seq : 0, now(), _bag_stock(item_id).value_or(0));
    _answer_timer->start();
}

// Adds up every stack of the item. Negative quantities count as zero and the sum saturates instead
// of overflowing: stacks of 50, 20 and -1 give 70. An empty result means there is no client, which
// differs from a count of 0.
std::optional<std::int64_t> ShopTab::_bag_stock(const QString& item_id) const {
    if (!ws_) return std::nullopt;
    std::int64_t n = 0;
    for (const auto& [slot, rec] : ws_->_iter_bag_items())
        if (items::item_id(*rec) == item_id) n = sat_add(n, std::max<std::int64_t>(0, items::quantity(*rec)));
    return n;
}

void ShopTab::_on_answer_tick() {
    std::vector<ServerRefusal> refusals;
    if (ws_)
        for (const ServerRefusal& r : ws_->_recent_errs) refusals.push_back(r);
    // Read before look(), which may end the wait, so the line still goes to the page the purchase
    // came from.
    const QString npc_id = _purchase_watch.npc_id();
    if (const std::optional<SourceText> line = _purchase_watch.look(refusals, now(), _bag_stock(_purchase_item)))
        _show_purchase_result(_det_of(npc_id), line);
    if (!_purchase_watch.waiting()) _answer_timer->stop();
}

// Any id that is neither the gift nor the job NPC falls to the city panel, which serves many NPCs.
// An empty or unknown id lands there too.
shop::DetailWidgets& ShopTab::_det_of(const QString& npc_id) {
    if (npc_id == QLatin1String(_gift_walk.npc_id)) return _gift_det;
    if (npc_id == QLatin1String(_job_walk.npc_id)) return _job_det;
    return _npc_det;
}

// A result line already on show is left alone when the quantity is accepted; it is replaced only
// on a refusal.
bool ShopTab::_qty_refused(shop::DetailWidgets& det) {
    const std::optional<SourceText> why = refused_typing_line({det.qty});
    if (why) _show_purchase_result(det, why);
    return why.has_value();
}

// Hiding also empties the label, so an old message cannot reappear when it is next made visible. A
// panel without a result label is skipped.
void ShopTab::_show_purchase_result(shop::DetailWidgets& det, const std::optional<SourceText>& line) {
    if (!det.result) return;
    set_source_text(det.result, line.value_or(as_given(QString())));
    det.result->setVisible(line.has_value());
}

// The limit itself is within reach: 25.0 m gives no line, 25.1 m gives the line with the distance.
// With no distance at all the NPC counts as not in view and the purchase is refused as well.
std::optional<SourceText> ShopTab::out_of_reach_line(std::optional<double> distance) {
    if (distance && *distance <= NEAR_M) return std::nullopt;
    if (distance)
        return SourceText(QStringLiteral("❌ NPC'den uzaklaştınız ({1}) — satın alma gönderilmedi."), {units::metres(*distance)});
    return SourceText(QStringLiteral("❌ NPC görünmüyor — satın alma gönderilmedi."));
}

void ShopTab::end_walks_for_zone_change() {
    // A stay's NPC stands in the old zone: it ends without a line (no walk
    // was under way).
    _stay.end();
    _stay_timer->stop();
    // Serves as a template: the empty argument is a placeholder, and each use below takes source()
    // and fills in the label of the walk that ends.
    const SourceText line(QStringLiteral("[🚶 {1}] Bölge değişti — yürüyüş bırakıldı."), {plain(QString())});
    if (_npc_walking_active) {
        // Logged before the walk is ended, while the label still belongs to it.
        log(SourceText(line.source(), {plain(text::plain_line(_npc_walking_label))}));
        _end_npc_walk();
        _update_npc_proximity_ui();
    }
    // A Jangan walk counts as under way while its timer runs, whereas the city walk has its own
    // flag. An idle one gets no line.
    for (JanganWalk* w : {&_job_walk, &_gift_walk})
        if (w->timer && w->timer->isActive())
            _end_jangan_walk(*w, SourceText(line.source(), {plain(w->label)}),
                             SourceText(QStringLiteral("Bölge değişti — yürüyüş bırakıldı.")));
}

// The mall balance and the city shop are asked for at each visit, because they can change. The
// gift and job catalogues are requested only until their loaded flag is set, so a request that
// went unanswered is repeated at the next visit. While disconnected nothing is sent.
void ShopTab::_on_subtab_changed(int idx) {
    if (!connected()) return;
    switch (idx) {
    case 0: ws_->request_mall_balance(); break;
    case 1:
        if (!_gift_loaded_once) ws_->request_shop_info(QStringLiteral("npc_gift_shop"));
        break;
    case 2:
        if (!_job_loaded_once) ws_->request_shop_info(QStringLiteral("npc_job_shop"));
        break;
    case 3: ws_->request_shop_info(_npc_active_id); break;
    default: break;
    }
}

// A payload recognised as neither shop is dropped without a message.
void ShopTab::on_shop_info(const bj::object& payload) {
    switch (shop::shop_info_target(payload)) {
    case shop::ShopInfoFor::Job: _ingest_job_shop_info(payload); break;
    case shop::ShopInfoFor::Gift: _ingest_gift_shop_info(payload); break;
    case shop::ShopInfoFor::None: break;
    }
}

// The callbacks must read the live balance and position, not values captured earlier, or the
// second round of checks proves nothing. short_of may run twice, but a true answer returns at
// once, so it warns at most once per purchase. True means the caller may send.
bool ShopTab::_purchase_confirmed(const std::function<bool()>& short_of, const SourceText& title,
                                  const std::function<SourceText()>& question, const QString& npc_id,
                                  shop::DetailWidgets* det, const std::function<std::optional<SourceText>()>& out_of_reach) {
    // Clears the previous purchase's line, so it is not mistaken for the outcome of this one.
    if (det) _show_purchase_result(*det, std::nullopt);
    if (short_of()) return false;
    // The stay at this NPC waits for the answer: the hunt cannot walk her
    // off while the question is open.
    if (!npc_id.isEmpty() && _stay.active() && _stay.npc_id() == npc_id) _stay.hold(now());
    const bool yes = ask(title, question());
    // Runs before either return, so that answering No does not leave the stay on hold.
    _stay.resume(now());
    // After a No the balance is not checked again, so declining cannot raise a shortfall warning.
    if (!yes || short_of()) return false;
    if (!out_of_reach) return true;
    // She may have been moved while the box was open (a knock-back, a
    // teleport, another owner): the reach is checked again.
    const std::optional<SourceText> why = out_of_reach();
    if (!why) return true;
    // The same reason goes to the panel and to the log, as the user has just said Yes and would
    // otherwise see nothing happen.
    if (det) _show_purchase_result(*det, why);
    log(SourceText(QStringLiteral("[🛒 Mağaza] {1}"), {*why}));
    return false;
}

namespace shop_ui {

QLabel* chip(const QString& text, const QString& sheet, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(sheet);
    return l;
}

// The sheet is tied to the object name. A bare QFrame rule would also put this border on child
// frames, and on labels, which are QFrames too.
QFrame* card_frame(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("shop_card_frame"));
    f->setStyleSheet(QStringLiteral("QFrame#shop_card_frame { background: #111827; border: 1px solid #1E293B; border-radius: 7px; }"));
    return f;
}

// A scroll area over a dark host whose layout is the returned grid.
std::pair<QScrollArea*, QGridLayout*> grid_area(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // Lets the host follow the width of the viewport. The top-left alignment below then keeps a
    // few cards packed in the corner instead of spread over the area.
    scroll->setWidgetResizable(true);
    auto* host = new QWidget(scroll);
    host->setObjectName(QStringLiteral("shop_grid_host"));
    host->setStyleSheet(QStringLiteral("QWidget#shop_grid_host { background: #080C16; }"));
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(8);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(host);
    return {scroll, grid};
}

QLabel* balance_chip(const QString& text, const char* colour, const char* bg, const char* border, QWidget* parent) {
    return chip(text,
                QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 5px;"
                               " padding: 4px 10px; font-size: 13px; font-weight: bold;")
                    .arg(QLatin1String(colour), QLatin1String(bg), QLatin1String(border)),
                parent);
}

// The pointers in the returned frame are owned by the Qt parent tree, not by the struct, so copies
// of it may be dropped freely. Callers fill the row and add further content to v.
PageFrame page_frame(QWidget* parent) {
    PageFrame f;
    f.page = new QWidget(parent);
    f.v = new QVBoxLayout(f.page);
    f.v->setContentsMargins(10, 10, 10, 10);
    f.v->setSpacing(8);
    f.card = card_frame(f.page);
    f.row = new QHBoxLayout(f.card);
    f.row->setContentsMargins(12, 8, 12, 8);
    f.row->setSpacing(12);
    f.v->addWidget(f.card);
    return f;
}

QGridLayout* add_body(PageFrame& f, QWidget* panel) {
    auto* body = new QHBoxLayout();
    body->setSpacing(10);
    auto [scroll, grid] = grid_area(f.page);
    // The grid has stretch 3 and the panel none, so extra width goes to the grid while the panel
    // stays near its preferred size.
    body->addWidget(scroll, 3);
    body->addWidget(panel);
    f.v->addLayout(body, 1);
    return grid;
}

QLayout* buttons_and_search(QHBoxLayout* buttons, QWidget* search) {
    // Created without a parent, so the caller has to add the returned layout to another one, which
    // then takes it over.
    auto* row = new FlowLayout(nullptr, 6);
    auto* left = new QHBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(buttons);
    // The stretch takes up the spare width, which keeps the buttons together at the left.
    left->addStretch(1);
    row->addLayout(left, 1);
    row->addWidget(search);
    return row;
}

QPushButton* choice_button(const QString& label, const char* qss, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    // Needed before setChecked can have any effect, and for the button group to show one choice.
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QString::fromLatin1(qss));
    return b;
}

SourceText item_line(const shop::ShopEntry& e, std::int64_t qty) {
    return SourceText(QStringLiteral("Ürün: {1} (x{2})"), {name_text(e), plain(QString::number(qty))});
}

// Each line of a box is its own text; the line breaks are the frame's.
SourceText shortfall_text(const QString& label, const shop::ShopEntry& e, std::int64_t qty, std::int64_t total,
                          std::int64_t have) {
    return SourceText(QStringLiteral("{1}\n\n{2}\n{3}\n{4}"),
                      {SourceText(QStringLiteral("{1} bakiyeniz yetersiz!"), {plain(label)}), item_line(e, qty),
                       SourceText(QStringLiteral("Gerekli Tutar: {1} {2}"), {plain(text::grouped(total)), plain(label)}),
                       SourceText(QStringLiteral("Mevcut {1}: {2} {1}"), {plain(label), plain(text::grouped(have))})});
}

SourceText one_currency_question(const QString& label, const SourceText& balance_caption, const shop::ShopEntry& e,
                                 std::int64_t qty, std::int64_t total, std::int64_t have) {
    // What is left is not shown below zero: 1000 with a total of 300 leaves 700, and 200 with the
    // same total shows 0.
    const std::int64_t rest = std::max<std::int64_t>(0, have - total);
    // The pack size is named only above 1: a pack_qty of 5 gives the name followed by "(Paket
    // x5)", while 1 or less gives the plain name. The quantity bought has its own line.
    const SourceText::Arg item = e.pack_qty > 1 ? SourceText::Arg(SourceText(QStringLiteral("{1} (Paket x{2})"),
                                                                             {name_text(e), plain(QString::number(e.pack_qty))}))
                                                : SourceText::Arg(name_text(e));
    // Captures the label by reference, so the lambda must not outlive this call.
    const auto amount = [&label](std::int64_t n) { return SourceText(QStringLiteral("{1} {2}"), {plain(text::grouped(n)), plain(label)}); };
    // A price the data does not give leaves the total and the rest unknown.
    const SourceText unknown(QStringLiteral("Fiyat bilinmiyor"));
    return SourceText(
        QStringLiteral("{1}\n\n{2}\n{3}\n{4}\n{5}\n{6}\n\n{7}"),
        {SourceText(QStringLiteral("Aşağıdaki ürünü {1} ile satın almak istediğinize emin misiniz?"), {plain(label.toUpper())}),
         SourceText(QStringLiteral("• Ürün: {1}"), {item}),
         SourceText(QStringLiteral("• Adet: {1}"), {plain(QString::number(qty))}),
         SourceText(QStringLiteral("• Toplam Tutar: {1}"), {e.price_known ? amount(total) : unknown}),
         SourceText(QStringLiteral("• {1}: {2}"), {balance_caption, amount(have)}),
         SourceText(QStringLiteral("• İşlem Sonrası Kalan: {1}"), {e.price_known ? amount(rest) : unknown}),
         SourceText(QStringLiteral("Bu işlem geri alınamaz!"))});
}

// Replaces the whole button row. If `active` is not among the keys, no button starts checked. Keys
// should be unique: with a repeated key both buttons appear, but the map keeps just the later one.
void rebuild_key_buttons(QButtonGroup* group, QHBoxLayout* layout, std::map<QString, QPushButton*>& buttons,
                         const std::vector<QString>& keys, const QString& active, const char* qss, QWidget* parent,
                         const std::function<void(const QString&)>& on_pick) {
    // The old buttons leave the group while the map's pointers are still good. Once the layout is
    // cleared they must not be used, so the map is emptied next.
    for (auto& [k, b] : buttons) group->removeButton(b);
    shop::clear_layout(layout);
    buttons.clear();
    for (const QString& key : keys) {
        auto* b = choice_button(QString(), qss, parent);
        set_source_text(b, shop::category_text(shop::title_case(key)));
        b->setChecked(key == active);
        // The lambda holds its own copies of the callback and the key, because the arguments are
        // gone by the time of a click. Using parent as context ends the connection with it.
        QObject::connect(b, &QPushButton::clicked, parent, [on_pick, key] { on_pick(key); });
        group->addButton(b);
        buttons[key] = b;
        layout->addWidget(b);
    }
}

namespace {

// The fourth place is filled with an empty string when the text is not bold, so no %4 is left in
// the sheet.
QString notice_sheet(const char* text, const char* bg, const char* border, bool bold = false) {
    return QStringLiteral("font-size: 10px; border-radius: 4px; padding: 6px; color: %1; background: %2;"
                          " border: 1px solid %3;%4")
        .arg(QLatin1String(text), QLatin1String(bg), QLatin1String(border),
             bold ? QStringLiteral(" font-weight: 600;") : QString());
}

}  // namespace

// Writes one of three states into the notice, the buy button and the go button. The go button may
// be null, but d.guard and d.buy are used unchecked and must exist. `chosen` matters in the Near
// state alone; the other two lock buying whatever is selected.
void show_proximity(shop::DetailWidgets& d, QPushButton* go, Proximity state, std::optional<double> distance, bool chosen,
                    const ProximityTexts& t) {
    const std::optional<SourceText> metres =
        distance ? std::optional<SourceText>(units::metres(*distance)) : std::nullopt;
    if (state == Proximity::Near) {
        set_source_text(d.guard, t.near_guard);
        skills::restyle(d.guard, shop::themed_sheet(notice_sheet("#4ADE80", "#0B1F16", "#166534")));
        set_source_text(d.buy, t.near_buy);
        // Being near is not enough: without a chosen item the button keeps its buy text but stays
        // disabled.
        d.buy->setEnabled(chosen);
    } else if (state == Proximity::Walking) {
        // The distance is left out while it is unknown, so the notice ends in dots with no empty
        // brackets.
        set_source_text(d.guard, metres ? SourceText(QStringLiteral("{1} ({2})..."), {t.walking_guard, *metres})
                                        : SourceText(QStringLiteral("{1}..."), {t.walking_guard}));
        skills::restyle(d.guard, shop::themed_sheet(notice_sheet("#38BDF8", "#082F49", "#0284C7", true)));
        set_source_text(d.buy, SourceText("🚶 NPC'ye Gidiliyor..."));
        d.buy->setEnabled(false);
        if (go) {
            set_source_text(go, metres ? SourceText(QStringLiteral("🚶 Gidiliyor... ({1})"), {*metres})
                                       : SourceText("🚶 Gidiliyor..."));
            skills::restyle(go, shop::themed_sheet(t.go_active_qss));
        }
        // Returns here because the go button has its own walking look; the shared end below would
        // set it back to idle.
        return;
    } else {
        set_source_text(d.guard, metres ? SourceText(QStringLiteral("{1} (Mesafe: {2}). {3}"), {t.far_guard, *metres, t.far_tail})
                                        : SourceText(QStringLiteral("{1}. {2}"), {t.far_guard, t.far_tail}));
        skills::restyle(d.guard, shop::themed_sheet(notice_sheet("#FBBF24", "#1C1917", "#92400E")));
        set_source_text(d.buy, SourceText("🔒 NPC'ye Yaklaşın"));
        d.buy->setEnabled(false);
    }
    // Reached from Near and Far, so both give the go button its idle text and sheet again after a
    // walk.
    if (go) {
        set_source_text(go, t.go_idle);
        skills::restyle(go, shop::themed_sheet(t.go_idle_qss));
    }
}

}  // namespace shop_ui

using namespace shop_ui;

}  // namespace orvex
