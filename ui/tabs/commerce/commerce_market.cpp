// The market's requests and replies: opening the page, the searches page by
// page (the state's transitions in market_state.h), and the six market
// messages.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/window_translator.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// With nothing selected, currentData is an invalid QVariant and this gives an empty string, which
// search_controls replaces by a default where it needs one.
QString data_text(const QComboBox* c) { return c->currentData().toString(); }

}  // namespace

// Snapshot of the controls for one search. Order and currency fall back to "cheap" and "gold", the
// same order default as market_filter, so request and local sorting agree; an empty category or
// race is passed on as it is. Unlike the local filter, the search text keeps its case.
commerce::SearchControls CommerceTab::search_controls() const {
    commerce::SearchControls c;
    c.order = data_text(cmb_mk_sort);
    if (c.order.isEmpty()) c.order = QStringLiteral("cheap");
    c.cat = data_text(cmb_mk_cat);
    c.currency = data_text(cmb_mk_currency);
    if (c.currency.isEmpty()) c.currency = QStringLiteral("gold");
    c.race = data_text(cmb_mk_race);
    c.dg = cmb_mk_dg->currentData().toLongLong();
    c.q = txt_mk_search->text().trimmed();
    return c;
}

// The bag tables and the player list are refreshed at every entry, also offline; the market
// requests go out only when take_auto_open agrees.
void CommerceTab::on_enter_tab() {
    refresh_bag_tables_now();
    refresh_nearby_players();
    if (!connected()) return;
    if (!market.take_auto_open(now())) return;
    set_source_text(lbl_mk_page, SourceText("Yükleniyor..."));
    // The requests are spread out: open now, then the search after 150 ms, the own listings after
    // 450 ms and the box after 750 ms. The connection may drop in between, so each delayed step
    // checks it again, the search inside _search_market.
    ws_->market_open();
    // The page shown again: `page` is the last reply's, which auto-fill
    // moves on, so asking for it moved the pager one page on at every
    // entry. Before the first search the order chooses its first page.
    schedule(150, [this] {
        if (market.last_flt_sig)
            _search_market(market.view_page, true);
        else
            _search_market(market.first_valid_page());
    });
    schedule(450, [this] {
        if (connected()) ws_->market_mine();
    });
    schedule(750, [this] {
        if (connected()) ws_->market_box();
    });
}

// Without `append` the held result is dropped and the table redrawn empty before the connection
// check, so an offline search still clears the old rows. With `append` the held rows stay, as
// auto-fill needs.
void CommerceTab::_search_market(std::int64_t page, bool explicit_page, bool append) {
    if (!append) {
        market.clear_result();
        _render_market_browse();
    }
    if (!connected()) return;
    // begin_search runs before the request is sent, so the state already describes this search
    // when its reply arrives.
    ws_->market_list(market.begin_search(search_controls(), page, explicit_page, append, now()));
}

void CommerceTab::_search_market_step(int delta) {
    const commerce::SearchControls c = search_controls();
    // No page in that direction means no search, and the rows on screen stay.
    if (const std::optional<std::int64_t> p = market.take_step(c.order, delta)) _search_market(*p, true, false);
}

void CommerceTab::update_market_pager() {
    const QString order = search_controls().order;
    btn_mk_next->setEnabled(market.step_page(order, +1).has_value());
    btn_mk_prev->setEnabled(market.step_page(order, -1).has_value());
}

// Called from the automation timer, since a reply that never comes raises no event of its own.
void CommerceTab::market_search_expired() {
    if (!market.expire(now())) return;
    set_source_text(lbl_mk_page, market.position_label(tbl_mk_browse->rowCount(), search_controls().order));
}

void CommerceTab::on_market_event(const QString& pkt_type, const bj::value& value) {
    const bj::object* data = value.if_object();
    if (!data || last_characters_reports_) return;
    if (pkt_type == QLatin1String("market.meta")) {
        market.take_meta(*data);
        _update_tax_preview();
    } else if (pkt_type == QLatin1String("market.balance")) {
        // A reply with neither amount keeps the last balance. With one of them the other counts as
        // 0: gold 500 without silk stores (500, 0). Once set, this pair takes precedence over the
        // client's stats in the purchase check.
        const bj::value* g = json::get(*data, "gold");
        const bj::value* s = json::get(*data, "silk");
        if ((!g || g->is_null()) && (!s || s->is_null())) return;
        const std::int64_t gold = commerce::whole(g).value_or(0);
        const std::int64_t silk = commerce::whole(s).value_or(0);
        market_balance = std::make_pair(gold, silk);
        set_balance(gold, silk);
    } else if (pkt_type == QLatin1String("market.list")) {
        const QString order = search_controls().order;
        const commerce::MarketState::Next first = market.take_list(*data, order, item_defs());
        if (first.kind == commerce::MarketState::Next::OtherPage) {
            if (ws_ && !first.label.turkish().isEmpty()) ws_->log(first.label);
            return;
        }
        // The reply is not drawn; another page is searched instead after 350 ms. The captured
        // generation cancels that search if the market state has moved to another one meanwhile.
        if (first.kind == commerce::MarketState::Next::Jump) {
            set_source_text(lbl_mk_page, first.label);
            const int gen = market.generation;
            const std::int64_t target = first.page;
            schedule(350, [this, gen, target] {
                if (market.generation == gen) _search_market(target, true, false);
            });
            return;
        }
        if (!market.reader_line.is_empty()) log(market.reader_line);
        if (market.last_reply_without_id > 0)
            log(SourceText(QStringLiteral("[🏪 Market] {1} ilanın kimliği yok, satın alınamaz."),
                           {plain(QString::number(market.last_reply_without_id))}));
        _render_market_browse();
        // Must follow the render: the count passed is that of the rows left by the filters, not of
        // the listings held. With 20 held and 3 passing, after_render gets 3 to decide on
        // auto-fill.
        const commerce::MarketState::Next next = market.after_render(tbl_mk_browse->rowCount(), order);
        set_source_text(lbl_mk_page, next.label);
        update_market_pager();
        if (next.kind == commerce::MarketState::Next::Autofill) {
            const int gen = market.generation;
            const std::int64_t target = next.page;
            schedule(300, [this, gen, target] {
                // Appends to the rows already held, unless the generation changed or auto-fill was
                // stopped during the 300 ms.
                if (market.generation == gen && !market.autofill_stopped) _search_market(target, true, true);
            });
        }
    } else if (pkt_type == QLatin1String("market.mine")) {
        mine_limit_ = market.take_mine(*data);
        if (!market.reader_line.is_empty()) log(market.reader_line);
        _render_market_mine();
        // The bag as it is at this reply shows whether the item of a pending automatic sale is
        // still there, which counts as a refusal.
        if (std::optional<QString> line = automation_.on_mine_reply(bag())) log(*line);
    } else if (pkt_type == QLatin1String("market.box")) {
        market.take_box(*data);
        if (!market.reader_line.is_empty()) log(market.reader_line);
        _render_market_box();
        if (std::optional<QString> line = automation_.on_box_reply(market.box)) log(*line);
    } else if (pkt_type == QLatin1String("market.result")) {
        const double at = now();
        const std::optional<double> asked = ws_ ? ws_->market_request_at : std::nullopt;
        // A request time later than now, after a clock set back, does not count as ours; the
        // result is then taken only if it names an own listing.
        const bool ours = asked && *asked <= at && at - *asked <= MARKET_RESULT_SECONDS;
        if (!ours && !market.names_own_listing(json::get(*data, "id"))) return;
        // Each accepted result moves the due time on, so a burst of results ends in one refresh
        // after the last of them.
        market_refresh_at_ = at + MARKET_REFRESH_QUIET;
        if (!_market_refresh_timer) {
            _market_refresh_timer = new QTimer(this);
            _market_refresh_timer->setInterval(250);
            connect(_market_refresh_timer, &QTimer::timeout, this, &CommerceTab::market_refresh_tick);
        }
        if (!_market_refresh_timer->isActive()) _market_refresh_timer->start();
    }
}

// Polled every 250 ms while a refresh is due, so it can go out up to about one interval after its
// due time.
void CommerceTab::market_refresh_tick() {
    if (!market_refresh_at_) {
        if (_market_refresh_timer) _market_refresh_timer->stop();
        return;
    }
    const double at = now();
    // A clock set back past the due time would hold the refresh: it is due.
    if (at < *market_refresh_at_ && *market_refresh_at_ - at <= MARKET_REFRESH_QUIET) return;
    // Cleared before the connection check: a refresh that falls due offline is dropped, not kept
    // for the reconnect.
    market_refresh_at_.reset();
    if (_market_refresh_timer) _market_refresh_timer->stop();
    if (!connected()) return;
    ws_->market_mine();
    ws_->market_box();
}

}  // namespace orvex
