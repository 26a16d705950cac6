// The browse table: the held listings that pass the filters, one row each
// with its buy button; a purchase asks first with the price and the
// balance, and a row's button stays disabled until the next render.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/commerce/commerce_widgets.h"
#include "ui/tabs/commerce/item_presentation.h"
#include "ui/row_cap.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const GOLD = "#FACC15";
const char* const SILK_BLUE = "#38BDF8";

SourceText seal_badge(const QString& seal) {
    if (seal == QLatin1String("sos")) return SourceText("⭐ SOS");
    if (seal == QLatin1String("som")) return SourceText("🌙 SOM");
    if (seal == QLatin1String("sun")) return SourceText("☀️ SUN");
    return SourceText("Normal");
}

}  // namespace

commerce::MarketFilter CommerceTab::market_filter() const {
    commerce::MarketFilter f;
    f.cat = cmb_mk_cat->currentData().toString();
    f.race = cmb_mk_race->currentData().toString();
    f.dg = cmb_mk_dg->currentData().toLongLong();
    f.seal = cmb_mk_seal->currentData().toString();
    f.min_plus = spn_mk_min_plus->value();
    // The bounds in force; nothing typed is no bound.
    const auto bound = [](const QSpinBox* box) {
        return box->value() > 0 ? std::optional<std::int64_t>(box->value()) : std::nullopt;
    };
    f.min_price = bound(spn_mk_min_price);
    f.max_price = bound(spn_mk_max_price);
    f.search = txt_mk_search->text().trimmed().toLower();
    f.order = cmb_mk_sort->currentData().toString();
    if (f.order.isEmpty()) f.order = QStringLiteral("cheap");
    return f;
}

namespace {

// A colour of its own, or the table's (no brush stored: an empty one would
// draw the text in no colour at all).
void keep_foreground(QTableWidgetItem* it, const QColor* c) {
    if (c)
        it->setForeground(*c);
    else if (it->data(Qt::ForegroundRole).isValid())
        it->setData(Qt::ForegroundRole, QVariant());
}

}  // namespace

void CommerceTab::_render_market_browse() {
    std::vector<commerce::MarketRowMeta> metas;
    metas.reserve(market.rows.size());
    for (const commerce::HeldListing& h : market.rows) metas.push_back(h.meta);
    const std::vector<std::size_t> shown = commerce::filter_and_sort_market_rows(metas, market_filter());
    set_source_text(lbl_mk_filter_cnt, SourceText(QStringLiteral("Gösterilen: {1} / {2}"),
                                                  {plain(QString::number(shown.size())),
                                                   plain(QString::number(market.rows.size()))}));
    tbl_mk_browse->setUpdatesEnabled(false);
    // Rows, their cells and their buttons are kept from render to render:
    // a re-render rewrites what changed, and a row's name, item card and
    // icon only when it now shows another listing's presentation.
    tbl_mk_browse->setRowCount(int(shown.size()));
    browse_drawn_.resize(shown.size());
    const QString chosen_currency = cmb_mk_currency->currentData().toString();
    const QColor gold = adapt_qcolor(GOLD);
    const QColor silk_blue = adapt_qcolor(SILK_BLUE);
    for (int r = 0; r < int(shown.size()); ++r) {
        commerce::HeldListing& h = market.rows[shown[std::size_t(r)]];
        const bj::object* item = json::as_object(json::get(h.row, "item"));
        const bj::object& it = item ? *item : h.row;
        const commerce::MarketRowMeta& m = h.meta;
        if (!h.shown) {
            Shown s = _item_display_and_tip(bj::value(it), false);
            if (m.dg > 0) {
                const QString d = QString::number(m.dg);
                if (!s.name.contains(QStringLiteral("DG") + d) && !s.name.contains(d + QStringLiteral("DG")))
                    s.name = QStringLiteral("[DG") + d + QStringLiteral("] ") + s.name;
            }
            h.shown = std::make_shared<const commerce::ListingPresentation>(
                commerce::ListingPresentation{std::move(s.name), std::move(s.tip), std::move(s.icon)});
        }
        const commerce::ListingPresentation& s = *h.shown;
        const bj::value* qv = h.row.contains("qty") ? json::get(h.row, "qty") : json::get(it, "qty");
        const std::int64_t qty = json::is_empty(qv) ? 1 : std::max<std::int64_t>(1, commerce::whole(qv).value_or(1));
        QString cur = commerce::text_form(json::get(h.row, "currency"));
        if (cur.isEmpty()) cur = chosen_currency;
        if (cur.isEmpty()) cur = QStringLiteral("gold");
        cur = cur.toUpper();

        QTableWidgetItem* c0 = tbl_mk_browse->item(r, 0);
        if (!c0 || browse_drawn_[std::size_t(r)] != h.shown) {
            // The kept pointer holds the presentation, so another one made
            // later never takes its address.
            browse_drawn_[std::size_t(r)] = h.shown;
            c0 = commerce::keep_cell(tbl_mk_browse, r, 0, as_given(s.name));
            set_source_text(c0, s.tip, TextRole::ToolTip);
            c0->setIcon(s.icon.isNull() ? QIcon() : QIcon(s.icon));
            QFont f = c0->font();
            f.setBold(!m.seal.isEmpty());
            c0->setFont(f);
        }
        keep_foreground(c0, m.seal.isEmpty() ? nullptr : &gold);
        QTableWidgetItem* c1 = commerce::keep_cell(
            tbl_mk_browse, r, 1,
            m.dg > 0 ? SourceText(QStringLiteral("{1} DG · {2}"), {plain(QString::number(m.dg)), seal_badge(m.seal)})
                     : seal_badge(m.seal));
        c1->setTextAlignment(Qt::AlignCenter);
        keep_foreground(c1, m.seal.isEmpty() ? nullptr : &gold);
        commerce::keep_cell(tbl_mk_browse, r, 2, as_given(QString::number(qty)))
            ->setTextAlignment(Qt::AlignCenter);
        commerce::keep_cell(tbl_mk_browse, r, 3, as_given_ltr(text::grouped(m.price) + QLatin1Char(' ') + cur))
            ->setForeground(cur == QLatin1String("SILK") ? silk_blue : gold);
        commerce::keep_cell(tbl_mk_browse, r, 4, commerce::listing_remaining(json::get(h.row, "left")))
            ->setTextAlignment(Qt::AlignCenter);
        // No id or no price: nothing to buy. A purchase that disabled its
        // cell is enabled again by the render. The cell holds the index of
        // its listing in the held rows, never a copy.
        QTableWidgetItem* buy = set_row_action(tbl_mk_browse, r, 5, SourceText("🛒 Al"),
                                               !commerce::listing_id(h.row).is_null() && m.priced,
                                               QStringLiteral("buy"));
        if (buy->data(Qt::UserRole) != QVariant(qulonglong(shown[std::size_t(r)])))
            buy->setData(Qt::UserRole, qulonglong(shown[std::size_t(r)]));
    }
    tbl_mk_browse->setUpdatesEnabled(true);
    show_rows_cut(lbl_mk_browse_cut, market.rows_cut);
}

void CommerceTab::_action_market_buy(int row) {
    if (!ws_ || row < 0 || row >= tbl_mk_browse->rowCount()) return;
    // The listing the row was drawn from.
    QTableWidgetItem* cell = tbl_mk_browse->item(row, 5);
    if (!cell || !cell->data(RowActionDelegate::ENABLED_ROLE).toUInt()) return;
    const std::size_t held = std::size_t(cell->data(Qt::UserRole).toULongLong());
    if (held >= market.rows.size()) return;
    const commerce::HeldListing h = market.rows[held];
    const bj::value id = commerce::listing_id(h.row);
    if (id.is_null() || !h.meta.priced) return;
    QString cur = commerce::text_form(json::get(h.row, "currency"));
    if (cur.isEmpty()) cur = cmb_mk_currency->currentData().toString();
    if (cur.isEmpty()) cur = QStringLiteral("gold");
    const bool silk = cur.toLower() == QLatin1String("silk");
    std::int64_t balance = 0;
    if (market_balance)
        balance = silk ? market_balance->second : market_balance->first;
    else
        balance = silk ? ws_->stats.silk : ws_->stats.gold;
    const QString code = cur.toUpper();
    // The listing's name is the server's: one plain line of a bounded length.
    const QString name = text::shown_line(tbl_mk_browse->item(row, 0) ? tbl_mk_browse->item(row, 0)->text() : QString());
    const QString qty = tbl_mk_browse->item(row, 2) ? tbl_mk_browse->item(row, 2)->text() : QStringLiteral("1");
    // The box is written once, in the language shown; the listing's name,
    // figures and currency code as given.
    const PlainArg price = plain(text::grouped(h.meta.price));
    const PlainArg have = plain(text::grouped(balance));
    if (h.meta.price > balance) {
        inform(QStringLiteral("Market"), orvex::render(SourceText(QStringLiteral("Yetersiz bakiye: {1} — {2} {3} / {4} {3}"),
                                                           {plain(name), price, plain(code), have})));
        return;
    }
    const SourceText question(QStringLiteral("{1}\n{2}\n{3}\n\n{4}"),
                              {plain(name + QStringLiteral(" × ") + qty),
                               SourceText(QStringLiteral("Fiyat: {1} {2}"), {price, plain(code)}),
                               SourceText(QStringLiteral("Bakiye: {1} {2}"), {have, plain(code)}),
                               SourceText(QStringLiteral("Bu ilan satın alınsın mı?"))});
    if (!ask(QStringLiteral("Market"), orvex::render(question))) return;
    ws_->market_buy(id);
    // The question ran the event loop: the table may have been drawn again,
    // so the cell is looked up anew and disabled only while it still shows
    // the listing bought.
    if (held >= market.rows.size() || commerce::listing_id(market.rows[held].row) != id) return;
    for (int r = 0; r < tbl_mk_browse->rowCount(); ++r) {
        QTableWidgetItem* c = tbl_mk_browse->item(r, 5);
        if (c && c->data(Qt::UserRole).toULongLong() == held) c->setData(RowActionDelegate::ENABLED_ROLE, 0U);
    }
}

}  // namespace orvex
