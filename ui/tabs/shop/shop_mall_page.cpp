// The Silk Item Mall page: the silk balance, the catalogue from the cache,
// the pack's reference file and the operator's live catalogue, the
// category and sub-category rows, the card grid, the detail panel and the
// asked purchase.

#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/sat_math.h"
#include "core/app_paths.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"
#include "core/assets/asset_pack.h"
#include "core/atomic_file.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/platform/regular_file.h"
#include "core/text.h"
#include "ui/tabs/shop/item_desc.h"
#include "ui/tabs/shop/shop_page_parts.h"
#include "ui/tabs/shop/shop_tab.h"

namespace orvex {

namespace bj = boost::json;
using shop::ShopEntry;

namespace {

const char* const MALL_CAT_QSS =
    "QPushButton { color: #94A3B8; background: #0F172A; border: 1px solid #1E293B; border-radius: 5px; padding: 4px 9px; }"
    "QPushButton:checked { color: #FBBF24; border: 1px solid #F59E0B; background: #1E293B; }";
const char* const MALL_SUB_QSS =
    "QPushButton { color: #94A3B8; background: #0F172A; border: 1px solid #1E293B; border-radius: 5px; padding: 3px 8px; }"
    "QPushButton:checked { color: #38BDF8; border: 1px solid #38BDF8; background: #17253B; }";


// The source names used in the log. The reference and cache names are file names shown as they
// are, while the live one is a phrase that _apply_mall_catalog recognises by comparison and passes
// on for translation.
QString mall_source_reference() { return QStringLiteral("mall_catalog.json"); }
QString mall_source_cache() { return QString::fromLatin1(shop::MALL_CACHE_FILE); }
QString mall_source_live() { return QStringLiteral("canlı katalog"); }

}  // namespace

QWidget* ShopTab::_build_silk_mall_page() {
    using namespace shop_ui;
    PageFrame f = page_frame(this);
    QWidget* page = f.page;
    QFrame* card = f.card;
    QHBoxLayout* row = f.row;
    QVBoxLayout* v = f.v;
    lbl_silk_bal = balance_chip(QStringLiteral("💎 Silk Bakiyesi: 0"), "#FBBF24", "#1C1917", "#B45309", card);
    lbl_mall_count = chip(QStringLiteral("Katalog: 0 ürün"), QStringLiteral("color: #94A3B8; font-size: 12px;"), card);
    btn_mall_refresh = new QPushButton(QStringLiteral("🔄 Bakiye & Canlı Kataloğu Yenile"), card);
    btn_mall_refresh->setCursor(Qt::PointingHandCursor);
    btn_mall_refresh->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1E293B; color: #E2E8F0; border: 1px solid #334155; border-radius: 5px; padding: 5px 10px; }"
        "QPushButton:hover { color: #FBBF24; border: 1px solid #F59E0B; }"));
    connect(btn_mall_refresh, &QPushButton::clicked, this, &ShopTab::_action_refresh_silk_mall);
    row->addWidget(lbl_silk_bal);
    row->addWidget(lbl_mall_count);
    row->addStretch();
    row->addWidget(btn_mall_refresh);

    _mall_cat_layout = new QHBoxLayout();
    _mall_cat_layout->setSpacing(4);
    _mall_cat_group = new QButtonGroup(this);
    _mall_cat_group->setExclusive(true);
    txt_mall_search = new QLineEdit(page);
    txt_mall_search->setPlaceholderText(QStringLiteral("🔍 Silk Mall'da ara (balon, title, avatar...)"));
    txt_mall_search->setFixedWidth(235);
    v->addLayout(buttons_and_search(_mall_cat_layout, txt_mall_search));

    // The sub-categories sit in a frame of their own so the whole row can be hidden at once. It
    // stays hidden until a category with sub-categories becomes active.
    mall_sub_frame = new QFrame(page);
    mall_sub_frame->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    _mall_sub_layout = new QHBoxLayout(mall_sub_frame);
    _mall_sub_layout->setContentsMargins(0, 0, 0, 0);
    _mall_sub_layout->setSpacing(5);
    // Separate from the category group; in a shared exclusive group, checking a sub-category would
    // uncheck its category.
    _mall_sub_group = new QButtonGroup(this);
    _mall_sub_group->setExclusive(true);
    mall_sub_frame->hide();
    v->addWidget(mall_sub_frame);

    auto [panel, det] = shop::make_detail_panel(
        page, {QStringLiteral("Silk"), QStringLiteral("#F59E0B"), QStringLiteral("#92400E"), QStringLiteral("#78350F")},
        [this] { _action_buy_silk_mall(); }, [this] { _refresh_mall_detail(); });
    _mall_det = det;
    mall_grid = add_body(f, panel);

    // As on the job page, the grid pulls its entries and selection through callbacks, so every
    // change of filter or catalogue has to be followed by a rebuild.
    mall_cards = new shop::ShopGrid(
        mall_grid, SILK, [this] { return passing_mall_entries(); },
        [this]() -> const std::optional<ShopEntry>& { return _mall_selected; },
        [this](const ShopEntry& e) { _select_mall_entry(e); }, this);
    connect(txt_mall_search, &QLineEdit::textChanged, this, [this] { mall_cards->rebuild_later(); });
    return page;
}

// The one way in for all three sources. It returns true only when the catalogue was taken, which
// the cache loader uses to decide whether to go on to the reference file and the live reply to
// decide whether to write the cache.
bool ShopTab::_apply_mall_catalog(shop::MallCatalog cat, const QString& source) {
    if (cat.skipped > 0)
        log(SourceText(QStringLiteral("[!] Mağaza kataloğu: {1} hatalı ürün atlandı ({2})"),
                       {plain(QString::number(cat.skipped)),
                        source == mall_source_live() ? SourceText::Arg(SourceText(source)) : SourceText::Arg(plain(source))}));
    // An empty catalogue never replaces a filled one, so a bad source leaves the page as it was.
    if (cat.entries.empty()) return false;
    _mall_entries = std::move(cat.entries);
    _mall_subtabs = std::move(cat.subtabs);
    _mall_cat_order = std::move(cat.cat_order);
    set_source_text(lbl_mall_count,
                    SourceText(QStringLiteral("Katalog: {1} ürün"), {plain(QString::number(_mall_entries.size()))}));
    // The player's category survives a refresh if the new catalogue has it. Otherwise the first
    // category and its first sub-category are chosen: with "x" active and a new order of "a", "b",
    // the page moves to "a".
    if (std::find(_mall_cat_order.begin(), _mall_cat_order.end(), _mall_active_cat) == _mall_cat_order.end()) {
        _mall_active_cat = _mall_cat_order.empty() ? QString() : _mall_cat_order.front();
        const auto subs = _mall_subtabs.find(_mall_active_cat);
        _mall_active_sub = subs != _mall_subtabs.end() && !subs->second.empty() ? subs->second.front().toLower() : QString();
    }
    // The order matters: remaking the sub row may correct _mall_active_sub, and the cards filter
    // on it, so they come last.
    _rebuild_mall_cat_buttons();
    _rebuild_mall_sub_buttons();
    mall_cards->rebuild();
    return true;
}

void ShopTab::_rebuild_mall_cat_buttons() {
    // Buttons leave the group before the layout is cleared, and the map is emptied after, so
    // neither is left pointing at a discarded button.
    for (auto& [k, b] : _mall_cat_buttons) _mall_cat_group->removeButton(b);
    shop::clear_layout(_mall_cat_layout);
    _mall_cat_buttons.clear();
    for (const QString& key : _mall_cat_order) {
        const QString tr = shop::cat_label(key);
        auto* b = shop_ui::choice_button(QString(), MALL_CAT_QSS, this);
        // Our own categories are translated; one the catalogue invents shows as it came.
        set_source_text(b, tr.isEmpty() ? as_given(shop::title_case(key)) : SourceText(tr));
        // setChecked does not emit clicked, so marking the active button here does not run the
        // selection handler.
        b->setChecked(key == _mall_active_cat);
        // The key is captured by value: the loop variable refers into _mall_cat_order, which the
        // next catalogue replaces.
        connect(b, &QPushButton::clicked, this, [this, key] { _on_mall_cat_selected(key); });
        _mall_cat_group->addButton(b);
        _mall_cat_buttons[key] = b;
        _mall_cat_layout->addWidget(b);
    }
}

// Remakes the sub row for the active category and also settles _mall_active_sub, so callers must
// set the category first and rebuild the cards afterwards.
void ShopTab::_rebuild_mall_sub_buttons() {
    for (auto& [k, b] : _mall_sub_buttons) _mall_sub_group->removeButton(b);
    shop::clear_layout(_mall_sub_layout);
    _mall_sub_buttons.clear();
    const auto at = _mall_subtabs.find(_mall_active_cat);
    if (at == _mall_subtabs.end() || at->second.empty()) {
        // A sub-category left over from another category would filter out the entries here, since
        // each is compared with it; empty means no sub filter.
        _mall_active_sub.clear();
        mall_sub_frame->hide();
        return;
    }
    bool known = false;
    // Sub-categories are compared in lower case, as their keys are stored, so a name that returns
    // with different capitals still keeps the player's choice.
    for (const QString& n : at->second) known = known || n.toLower() == _mall_active_sub;
    if (!known) _mall_active_sub = at->second.front().toLower();
    mall_sub_frame->show();
    for (const QString& name : at->second) {
        const QString key = name.toLower();
        const QString tr = shop::sub_label(key);
        auto* b = shop_ui::choice_button(QString(), MALL_SUB_QSS, mall_sub_frame);
        set_source_text(b, tr.isEmpty() ? as_given(name) : SourceText(tr));
        b->setChecked(key == _mall_active_sub);
        connect(b, &QPushButton::clicked, this, [this, key] { _on_mall_sub_selected(key); });
        _mall_sub_group->addButton(b);
        _mall_sub_buttons[key] = b;
        _mall_sub_layout->addWidget(b);
    }
    _mall_sub_layout->addStretch(1);
}

void ShopTab::_on_mall_cat_selected(const QString& ckey) {
    _mall_active_cat = ckey;
    const auto at = _mall_subtabs.find(ckey);
    // Entering a category starts at its first sub-category, even if the previous one exists here
    // too.
    _mall_active_sub = at != _mall_subtabs.end() && !at->second.empty() ? at->second.front().toLower() : QString();
    _rebuild_mall_sub_buttons();
    mall_cards->rebuild();
}

void ShopTab::_on_mall_sub_selected(const QString& skey) {
    _mall_active_sub = skey;
    mall_cards->rebuild();
}

// An entry must pass the category, the sub-category and the search in turn; an empty value
// switches that test off. The search therefore looks only within the active category and
// sub-category, matching the name, the id or the sub-category label.
std::vector<ShopEntry> ShopTab::passing_mall_entries() const {
    const QString q = txt_mall_search ? shop::search_key(txt_mall_search->text()) : QString();
    std::vector<ShopEntry> out;
    for (const ShopEntry& e : _mall_entries) {
        if (!_mall_active_cat.isEmpty() && e.cat_key != _mall_active_cat) continue;
        if (!_mall_active_sub.isEmpty() && e.sub_key != _mall_active_sub) continue;
        if (!q.isEmpty() && !e.name.toLower().contains(q) && !e.id.toLower().contains(q) &&
            !e.sub_label.toLower().contains(q))
            continue;
        out.push_back(e);
    }
    return out;
}

// Premium entries are sold one at a time, so their quantity box is locked at 1. Choosing another
// kind unlocks it again.
void ShopTab::_select_mall_entry(const ShopEntry& entry) {
    const std::optional<ShopEntry> before = _mall_selected;
    _mall_selected = entry;
    const bool premium = entry.kind == QLatin1String("premium");
    _mall_det.qty->setEnabled(!premium);
    if (premium) {
        // Signals are held back while the value changes because the panel is refreshed explicitly
        // just below, once the new selection is in place.
        const QSignalBlocker block(_mall_det.qty);
        take_value(_mall_det.qty, 1);
    }
    _refresh_mall_detail();
    mall_cards->restyle(before);
}

void ShopTab::_refresh_mall_detail() { shop::fill_detail(_mall_det, _mall_selected, SILK); }

// ---- Sources --------------------------------------------------------------------------

QString ShopTab::mall_cache_path() const {
    // A path given through the hooks wins over the user data folder. An empty result means there
    // is no cache, and both the loader and the writer test for it.
    if (!hooks_.mall_cache_path.isEmpty()) return hooks_.mall_cache_path;
    try {
        return get_user_data_path(QString::fromLatin1(shop::MALL_CACHE_FILE));
    } catch (const std::exception&) {
        return {};  // a data folder that cannot be made holds no cache
    }
}

// Fills the page without the network. The cache is tried first, and any failure there, from an
// empty path to a document with no usable entries, falls through to the reference file in the
// asset pack.
void ShopTab::_load_local_mall_catalog() {
    const QString path = mall_cache_path();
    // The cache is the program's own file: only a regular one within the
    // bound is read, never a FIFO or a link standing there.
    if (FileRead got = path.isEmpty() ? FileRead{} : read_regular_file(path, DATA_FILE_MAX_BYTES); got.read()) {
        if (std::optional<bj::object> doc = shop::read_stored_catalog(got.bytes))
            if (_apply_mall_catalog(shop::ingest_mall_catalog(*doc, shop::game_data_items()), mall_source_cache()))
                return;
    }
    try {
        const std::optional<bj::value> ref = ASSETS().read_json(QString::fromLatin1(shop::MALL_LOCAL_REL));
        if (ref && shop::acceptable_stored(*ref))
            _apply_mall_catalog(shop::ingest_mall_catalog(ref->get_object(), shop::game_data_items()),
                                mall_source_reference());
    } catch (const std::exception& e) {
        // A pack that cannot be read costs only this log line; the entries stay as they were and a
        // live fetch can still fill the page.
        log(SourceText(QStringLiteral("[!] Mağaza kataloğu okunamadı (mall_catalog.json): {1}"), {error_text(e)}));
    }
}

void ShopTab::_fetch_live_mall_async() {
    // mall_reply_ is set for as long as a fetch runs, so repeated clicks on refresh do not start a
    // second one.
    if (mall_reply_ || !hooks_.endpoints) return;
    const QUrl url(hooks_.endpoints->api_base + shop::MALL_LIVE_PATH);
    if (!url.isValid() || !net::is_secure_or_loopback(url)) return;
    if (!net_) net_ = new QNetworkAccessManager(this);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(shop::MALL_USER_AGENT));
    req.setTransferTimeout(shop::MALL_FETCH_TIMEOUT_MS);
    // Redirects are followed, but not from https down to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    mall_reply_ = net_->get(req);
    QNetworkReply* reply = mall_reply_;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 got, qint64 total) {
        // Both numbers are tested: the announced total stops a large body early, but it is -1 when
        // the server gives no length, and then only the received count can catch it.
        if (got > shop::MALL_MAX_BODY || total > shop::MALL_MAX_BODY) {
            // Set before abort(), because abort() emits finished and the handler reads this mark
            // to tell an oversized body from an ordinary network error.
            reply->setProperty("orvex_too_large", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { _on_live_mall_reply(reply); });
}

void ShopTab::_on_live_mall_reply(QNetworkReply* reply) {
    // Deferred, since this runs inside the reply's own finished signal and its body is still read
    // below.
    reply->deleteLater();
    // Cleared ahead of the early returns, so a failed fetch does not block later ones.
    if (reply == mall_reply_) mall_reply_ = nullptr;
    // Tested before error(), because an aborted reply also reports an error and would otherwise
    // leave without the log line.
    if (reply->property("orvex_too_large").toBool()) {
        log(QStringLiteral("[!] Canlı mağaza kataloğu çok büyük; alınmadı."));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) return;
    const QByteArray body = reply->readAll();
    // Measured again on the bytes actually read, so the bound does not depend on what the progress
    // signals reported.
    if (body.size() > shop::MALL_MAX_BODY) {
        log(QStringLiteral("[!] Canlı mağaza kataloğu çok büyük; alınmadı."));
        return;
    }
    std::optional<bj::value> doc = json::try_parse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!doc || !shop::acceptable_live(*doc)) return;
    shop::MallCatalog cat = shop::ingest_mall_catalog(doc->get_object(), shop::game_data_items());
    // Noted before the catalogue is moved away, after which cat no longer tells what it held.
    const bool taken = !cat.entries.empty();
    if (!_apply_mall_catalog(std::move(cat), mall_source_live()) || !taken) return;
    // Only a document the ingest accepted is kept for the next start.
    QString error;
    const QString path = mall_cache_path();
    if (path.isEmpty() || !write_file_atomic(path, shop::cache_text(doc->get_object()), &error))
        log(SourceText(QStringLiteral("[!] Mağaza kataloğu önbelleğe yazılamadı: {1}"), {plain(text::plain_line(error))}));
}

// The balance comes over the game connection and needs a login; the catalogue comes over HTTP and
// is fetched either way.
void ShopTab::_action_refresh_silk_mall() {
    if (connected()) ws_->request_mall_balance();
    _fetch_live_mall_async();
}

// ---- Purchase -------------------------------------------------------------------------

void ShopTab::_action_buy_silk_mall() {
    if (!_mall_selected || _mall_selected->id.isEmpty()) return;
    if (!connected()) {
        warn(QStringLiteral("Bağlantı Yok"), QStringLiteral("Satın alma yapabilmek için önce oyuna giriş yapmalısınız."));
        return;
    }
    if (_qty_refused(_mall_det)) return;
    const ShopEntry e = *_mall_selected;
    const bool premium = e.kind == QLatin1String("premium");
    // Premium counts as 1 whatever the box says. At a price of 250 with 3 in the box, an ordinary
    // entry totals 750 and a premium one 250.
    const std::int64_t qty = premium ? 1 : _mall_det.qty->value();
    const std::int64_t total = sat_mul(e.price, qty);
    // A price the data does not give is the server's to judge.
    auto short_of_silk = [&] {
        if (!e.price_known || covered_by(total, _silk)) return false;
        warn(QStringLiteral("Yetersiz Silk Bakiyesi"), shop_ui::shortfall_text(SILK.label, e, qty, total, _silk));
        return true;
    };
    auto question = [&] {
        return shop_ui::one_currency_question(SILK.label, SourceText(QStringLiteral("Mevcut Silk Bakiyesi")), e, qty, total, _silk);
    };
    // No NPC or reach check is passed, unlike on the job page: the mall can be used from anywhere.
    if (!_purchase_confirmed(short_of_silk, QStringLiteral("💎 Silk Item Mall — Satın Alma Onayı"), question)) return;
    // Premium entries have a request of their own that carries no quantity.
    if (premium)
        ws_->buy_mall_premium(e.id);
    else
        ws_->buy_mall_item(e.id, qty);
    take_value(_mall_det.qty, 1);
}

}  // namespace orvex
