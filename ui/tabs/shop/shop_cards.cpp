#include "ui/tabs/shop/shop_cards.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/game_data/game_data_manager.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_rewrite.h"

namespace orvex::shop {

namespace {

const QString kCoinCol = QStringLiteral("#C084FC");

QString coins_part(std::int64_t coins) {
    return QStringLiteral("🏅 ") + text::grouped(coins) + QStringLiteral(" Arena Coin");
}

QString plain_part(std::int64_t amount, const Currency& c) {
    return c.sym + QLatin1Char(' ') + text::grouped(amount) + QLatin1Char(' ') + c.label;
}

QString card_sheet(const ShopEntry& e, bool chosen) {
    const QString border = chosen ? QStringLiteral("#38BDF8") : (e.border.isEmpty() ? QStringLiteral("#1E293B") : e.border);
    const QString bg = chosen ? QStringLiteral("#17253B") : QStringLiteral("#111827");
    return QStringLiteral("orvex--shop--ShopCard { background: %1; border: 1px solid %2; border-radius: 6px; }"
                          "orvex--shop--ShopCard:hover { background: #1E293B; border: 1px solid #38BDF8; }")
        .arg(bg, border);
}

}  // namespace

std::pair<QString, QString> card_price(const ShopEntry& e, const Currency& c) {
    if (e.price > 0 && e.coins > 0)
        return {c.sym + QLatin1Char(' ') + text::grouped(e.price) + QStringLiteral(" + 🏅 ") + text::grouped(e.coins) +
                    QStringLiteral(" Coin"),
                kCoinCol};
    if (e.coins > 0) return {coins_part(e.coins), kCoinCol};
    return {plain_part(e.price, c), c.price_col};
}

QString unit_text(const ShopEntry& e, const Currency& c) {
    if (e.price > 0 && e.coins > 0) return plain_part(e.price, c) + QStringLiteral("\n+ ") + coins_part(e.coins);
    if (e.coins > 0) return coins_part(e.coins);
    return plain_part(e.price, c);
}

QString total_text(const ShopEntry& e, std::int64_t qty, const Currency& c) {
    ShopEntry t = e;
    t.price = e.price * qty;
    t.coins = e.coins * qty;
    return unit_text(t, c);
}

QPixmap entry_pixmap(const ShopEntry& e, int size) {
    QPixmap p;
    if (!e.icon_name.isEmpty()) p = GAME_DATA().get_item_icon(std::string_view(e.icon_name.toStdString()), size);
    if (p.isNull() && !e.id.isEmpty()) p = GAME_DATA().get_item_icon(std::string_view(e.id.toStdString()), size);
    return p;
}

ShopCard::ShopCard(ShopEntry entry, bool chosen, const Currency& c, std::function<void(const ShopEntry&)> on_click,
                   QWidget* parent)
    : QFrame(parent), entry_(std::move(entry)), chosen_(chosen), on_click_(std::move(on_click)) {
    setFixedSize(218, 76);
    setCursor(Qt::PointingHandCursor);
    setProperty("_orvex_no_i18n", true);
    setStyleSheet(card_sheet(entry_, chosen_));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: #0B1220; border: 1px solid #1E293B; border-radius: 4px;"));
    const QPixmap pix = entry_pixmap(entry_, 40);
    if (!pix.isNull())
        icon->setPixmap(pix);
    else
        icon->setText(c.sym);
    row->addWidget(icon);
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    auto* name = new QLabel(name_with_pack(entry_), this);
    name->setTextFormat(Qt::PlainText);
    name->setProperty("_orvex_no_i18n", true);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("color: #FFFFFF; font-weight: bold; font-size: 11px; border: none; background: transparent;"));
    const auto [ptext, pcol] = card_price(entry_, c);
    auto* price = new QLabel(ptext, this);
    price->setTextFormat(Qt::PlainText);
    price->setProperty("_orvex_no_i18n", true);
    price->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 11px; border: none; background: transparent;").arg(pcol));
    col->addWidget(name);
    col->addWidget(price);
    row->addLayout(col, 1);
}

void ShopCard::set_chosen(bool chosen) {
    if (chosen == chosen_) return;
    chosen_ = chosen;
    restyle_for_theme();
}

void ShopCard::restyle_for_theme() { setStyleSheet(themed_sheet(card_sheet(entry_, chosen_))); }

QString themed_sheet(const QString& dark) { return is_light_theme() ? _transform_dark_qss_to_light(dark) : dark; }

void ShopGrid::on_theme_changed() {
    for (ShopCard* c : cards_) c->restyle_for_theme();
}

void ShopCard::mousePressEvent(QMouseEvent* ev) {
    ev->accept();
    if (on_click_) on_click_(entry_);
}

void clear_layout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

ShopGrid::ShopGrid(QGridLayout* grid, Currency currency, Passing passing, Selected selected,
                   std::function<void(const ShopEntry&)> on_click, QObject* parent)
    : QObject(parent),
      grid_(grid),
      currency_(std::move(currency)),
      passing_(std::move(passing)),
      selected_(std::move(selected)),
      on_click_(std::move(on_click)) {}

void ShopGrid::rebuild() {
    pending_ = false;
    ++rebuilds_;
    clear_layout(grid_);
    cards_.clear();
    const std::optional<ShopEntry>& sel = selected_();
    const std::vector<ShopEntry> shown = passing_();
    QWidget* host = grid_->parentWidget();
    cards_.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const bool chosen = sel && sel->same_item(shown[i]);
        auto* card = new ShopCard(shown[i], chosen, currency_, on_click_, host);
        ++cards_made_;
        grid_->addWidget(card, int(i / COLUMNS), int(i % COLUMNS));
        cards_.push_back(card);
    }
}

void ShopGrid::rebuild_later() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (pending_) rebuild();
    });
}

void ShopGrid::restyle(const std::optional<ShopEntry>& before) {
    const std::optional<ShopEntry>& now = selected_();
    for (ShopCard* card : cards_) {
        const bool was = before && before->same_item(card->entry());
        const bool is = now && now->same_item(card->entry());
        if (was || is) card->set_chosen(is);
    }
}

std::pair<QFrame*, DetailWidgets> make_detail_panel(QWidget* parent, const DetailLook& look,
                                                    std::function<void()> on_buy,
                                                    std::function<void()> on_qty_change) {
    auto* panel = new QFrame(parent);
    panel->setFixedWidth(295);
    panel->setObjectName(QStringLiteral("shop_detail"));
    panel->setStyleSheet(QStringLiteral("QFrame#shop_detail { background: #111827; border: 1px solid #1E293B; border-radius: 7px; }"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(10);
    DetailWidgets w;
    auto* head = new QHBoxLayout();
    w.icon = new QLabel(panel);
    w.icon->setFixedSize(60, 60);
    w.icon->setAlignment(Qt::AlignCenter);
    w.icon->setStyleSheet(QStringLiteral("background: #0B1220; border: 1px solid #334155; border-radius: 6px;"));
    head->addWidget(w.icon);
    auto* block = new QVBoxLayout();
    block->setSpacing(3);
    w.name = new QLabel(QStringLiteral("Bir ürün seçin"), panel);
    w.name->setTextFormat(Qt::PlainText);
    w.name->setWordWrap(true);
    w.name->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 14px; font-weight: bold;"));
    w.cat = new QLabel(QStringLiteral("-"), panel);
    w.cat->setTextFormat(Qt::PlainText);
    w.cat->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 600;").arg(look.accent));
    block->addWidget(w.name);
    block->addWidget(w.cat);
    head->addLayout(block, 1);
    v->addLayout(head);
    w.desc = new QLabel(QStringLiteral("Soldaki listeden incelemek ve satın almak istediğiniz ürünü seçin."), panel);
    w.desc->setTextFormat(Qt::PlainText);
    w.desc->setWordWrap(true);
    w.desc->setStyleSheet(QStringLiteral("color: #CBD5E1; background: #0B1220; border: 1px solid #1E293B; border-radius: 4px; padding: 6px;"));
    v->addWidget(w.desc);
    auto grey = [panel](const QString& t) {
        auto* l = new QLabel(t, panel);
        l->setStyleSheet(QStringLiteral("color: #94A3B8;"));
        return l;
    };
    auto* price_row = new QHBoxLayout();
    price_row->addWidget(grey(QStringLiteral("Birim Fiyat:")));
    price_row->addStretch();
    w.unit = new QLabel(QStringLiteral("0 ") + look.currency_lbl, panel);
    w.unit->setTextFormat(Qt::PlainText);
    w.unit->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: bold;").arg(look.accent));
    price_row->addWidget(w.unit);
    v->addLayout(price_row);
    auto* qty_row = new QHBoxLayout();
    qty_row->addWidget(grey(QStringLiteral("Adet:")));
    qty_row->addStretch();
    w.qty = new QSpinBox(panel);
    w.qty->setRange(1, 20);
    w.qty->setValue(1);
    w.qty->setFixedWidth(82);
    qty_row->addWidget(w.qty);
    v->addLayout(qty_row);
    auto* total_row = new QHBoxLayout();
    auto* tl = new QLabel(QStringLiteral("Toplam Tutar:"), panel);
    tl->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 12px; font-weight: 600;"));
    total_row->addWidget(tl);
    total_row->addStretch();
    w.total = new QLabel(QStringLiteral("0 ") + look.currency_lbl, panel);
    w.total->setTextFormat(Qt::PlainText);
    w.total->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(look.accent));
    total_row->addWidget(w.total);
    v->addLayout(total_row);
    v->addStretch();
    w.guard = new QLabel(QStringLiteral("🛡️ Güvenlik: Satın Al butonuna basıldığında ") + look.currency_lbl +
                             QStringLiteral(" harcamadan önce onay penceresi açılır."),
                         panel);
    w.guard->setWordWrap(true);
    w.guard->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 10px; background: #0B1220; border: 1px solid #1E293B; border-radius: 4px; padding: 6px;"));
    v->addWidget(w.guard);
    w.buy = new QPushButton(QStringLiteral("🛒 Satın Al (Onay İster)"), panel);
    w.buy->setFixedHeight(38);
    w.buy->setCursor(Qt::PointingHandCursor);
    w.buy->setEnabled(false);
    w.buy->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: 1px solid %2; border-radius: 6px;"
                                        " font-size: 13px; font-weight: bold; }"
                                        "QPushButton:hover { background: %3; }"
                                        "QPushButton:disabled { background: #1E293B; color: #64748B; border: 1px solid #334155; }")
                             .arg(look.btn_bg, look.accent, look.btn_hover));
    v->addWidget(w.buy);
    QObject::connect(w.buy, &QPushButton::clicked, panel, [on_buy = std::move(on_buy)] {
        if (on_buy) on_buy();
    });
    QObject::connect(w.qty, &QSpinBox::valueChanged, panel, [cb = std::move(on_qty_change)](int) {
        if (cb) cb();
    });
    return {panel, w};
}

void fill_detail(DetailWidgets& w, const std::optional<ShopEntry>& e, const Currency& c) {
    if (!e || e->id.isEmpty()) {
        w.buy->setEnabled(false);
        return;
    }
    const QPixmap pix = entry_pixmap(*e, 54);
    if (!pix.isNull()) {
        w.icon->setPixmap(pix);
        w.icon->setText(QString());
    } else {
        w.icon->setPixmap(QPixmap());
        w.icon->setText(c.sym);
    }
    w.name->setText(name_with_pack(*e));
    w.cat->setText(e->sub_label.isEmpty() ? e->cat_label : e->cat_label + QStringLiteral(" • ") + e->sub_label);
    w.desc->setText(e->desc);
    const std::int64_t qty = e->kind == QLatin1String("premium") ? 1 : w.qty->value();
    w.unit->setText(unit_text(*e, c));
    w.total->setText(total_text(*e, qty, c));
    w.buy->setEnabled(true);
}

}  // namespace orvex::shop
