/*
 * Shows shop entries as cards in a scrolling grid and the chosen entry in a detail panel. ShopGrid
 * asks its callbacks for the entries to show and for the chosen one, and fills the grid only as
 * far down as the view needs, reusing cards from a pool. shown_ holds the entries, pool_ the
 * widgets and cards_ the leading part of the pool in use: card i shows entry i and sits in row i /
 * columns_, column i % columns_. The code that places, moves and trims cards relies on that match.
 */
#include "ui/tabs/shop/shop_cards.h"

#include <algorithm>
#include <numeric>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/sat_math.h"
#include "core/game_data/game_data_manager.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_rewrite.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex::shop {

namespace {

const QString kCoinCol = QStringLiteral("#C084FC");

QString coins_part(std::int64_t coins) {
    return QStringLiteral("🏅 ") + text::grouped(coins) + QStringLiteral(" Arena Coin");
}

// An amount in the currency's name, in the reader's words ("1,250 Gold",
// "1.250 oro"), with `lead` before it.
SourceText amount_in(std::int64_t amount, const Currency& c, const QString& lead = {}) {
    return SourceText(lead + QStringLiteral("{1} ") + c.label, {plain(text::grouped(amount))});
}

// An amount the data does not give shows as a dash after the currency's
// symbol, never as 0.
SourceText plain_part(std::int64_t amount, bool known, const Currency& c) {
    if (!known) return as_given(c.sym + QStringLiteral(" —"));
    return SourceText(QStringLiteral("{1} {2}"), {plain(c.sym), amount_in(amount, c)});
}

// The chosen colours outrank the entry's own border. The selector is how Qt style sheets spell a
// class in namespaces, with "--" for "::", and it keeps the frame's rules off the labels inside.
QString card_sheet(const ShopEntry& e, bool chosen) {
    const QString border = chosen ? QStringLiteral("#38BDF8") : (e.border.isEmpty() ? QStringLiteral("#1E293B") : e.border);
    const QString bg = chosen ? QStringLiteral("#17253B") : QStringLiteral("#111827");
    return QStringLiteral("orvex--shop--ShopCard { background: %1; border: 1px solid %2; border-radius: 6px; }"
                          "orvex--shop--ShopCard:hover { background: #1E293B; border: 1px solid #38BDF8; }")
        .arg(bg, border);
}

}  // namespace

// Each part carries either a symbol, drawn as a picture, or a text. A price of 500 with 3 coins
// gives four parts: the currency's symbol, " 500 + ", the medal and " 3 Coin". Coins are tested
// before price_known, so an entry sold for coins alone shows them even if its price is not known.
std::pair<std::vector<PricePart>, QString> card_price(const ShopEntry& e, const Currency& c) {
    const QString coin = QStringLiteral("🏅");
    if (e.price > 0 && e.coins > 0)
        return {{{c.sym, {}},
                 {{}, as_given(QLatin1Char(' ') + text::grouped(e.price) + QStringLiteral(" + "))},
                 {coin, {}},
                 {{}, as_given(QLatin1Char(' ') + text::grouped(e.coins) + QStringLiteral(" Coin"))}},
                kCoinCol};
    // coins_part begins with the medal, which is a part of its own here. Its size is counted in
    // UTF-16 units, so mid() drops the whole symbol and keeps the blank after it.
    if (e.coins > 0) return {{{coin, {}}, {{}, as_given(coins_part(e.coins).mid(coin.size()))}}, kCoinCol};
    if (!e.price_known) return {{{c.sym, {}}, {{}, as_given(QStringLiteral(" —"))}}, c.price_col};
    return {{{c.sym, {}}, {{}, amount_in(e.price, c, QStringLiteral(" "))}}, c.price_col};
}

QString price_line(const std::vector<PricePart>& parts) {
    QString out;
    for (const PricePart& p : parts) out += p.symbol.isEmpty() ? render(p.text) : p.symbol;
    return out;
}

// Chooses between both, coins and price in the same order as card_price, but as one text, with the
// coins on a second line.
SourceText unit_text(const ShopEntry& e, const Currency& c) {
    if (e.price > 0 && e.coins > 0)
        return SourceText(QStringLiteral("{1}\n+ {2}"),
                          {plain_part(e.price, e.price_known, c), as_given(coins_part(e.coins))});
    if (e.coins > 0) return as_given(coins_part(e.coins));
    return plain_part(e.price, e.price_known, c);
}

// Multiplies a copy of the entry and lets unit_text choose the form: a price of 300 and 2 coins
// taken 4 times show 1200 and 8. price_known is copied along, so an unknown price stays a dash and
// does not become a zero total.
SourceText total_text(const ShopEntry& e, std::int64_t qty, const Currency& c) {
    ShopEntry t = e;
    t.price = sat_mul(e.price, qty);
    t.coins = sat_mul(e.coins, qty);
    return unit_text(t, c);
}

// Goes through the text once and gathers ordinary characters until a symbol begins: "a🏅b" with the
// medal in the list gives "a", the symbol and "b". The first symbol in the list that fits wins, so
// if one begins with another, the longer has to stand earlier.
std::vector<TextPart> split_symbols(const QString& text, const std::vector<QString>& symbols) {
    std::vector<TextPart> out;
    qsizetype at = 0;
    QString plain;
    while (at < text.size()) {
        const auto sym = std::find_if(symbols.begin(), symbols.end(), [&](const QString& s) {
            // An empty symbol would fit everywhere without moving on, and the loop would not end.
            return !s.isEmpty() && QStringView(text).sliced(at).startsWith(s);
        });
        if (sym == symbols.end()) {
            plain += text[at++];
            continue;
        }
        if (!plain.isEmpty()) out.push_back({false, std::exchange(plain, QString())});
        out.push_back({true, *sym});
        at += sym->size();
    }
    if (!plain.isEmpty()) out.push_back({false, plain});
    return out;
}

// Draws a symbol once per size and keeps the picture for the life of the program. The cache has no
// lock, and pixmaps belong to the interface thread, so call it from there.
QPixmap symbol_pixmap(const QString& symbol, int px) {
    static QHash<QString, QPixmap> cache;
    if (symbol.isEmpty()) return {};
    const QString key = symbol + QLatin1Char('#') + QString::number(px);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QFont font;
    font.setPixelSize(px);
    const QFontMetrics fm(font);
    // At least one pixel each way, because a painter cannot work on a pixmap without an area.
    const QSize logical(std::max(1, fm.horizontalAdvance(symbol)), std::max(1, fm.height()));
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap holds device pixels while the painter below keeps to logical ones: 20 by 16 at a
    // ratio of 2 is stored as 40 by 32.
    QPixmap pm(logical * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache.
        QPainter p(&pm);
        p.setFont(font);
        p.drawText(QRect(QPoint(0, 0), logical), Qt::AlignCenter, symbol);
    }
    cache.insert(key, pm);
    return pm;
}

// Tries the icon name first and the item id second. The result can be null, and both callers then
// show the currency's symbol instead.
QPixmap entry_pixmap(const ShopEntry& e, int size) {
    QPixmap p;
    if (!e.icon_name.isEmpty()) p = GAME_DATA().get_item_icon(std::string_view(e.icon_name.toStdString()), size);
    if (p.isNull() && !e.id.isEmpty()) p = GAME_DATA().get_item_icon(std::string_view(e.id.toStdString()), size);
    return p;
}

ShopCard::ShopCard(ShopEntry entry, bool chosen, const Currency& c, std::function<void(const ShopEntry&)> on_click,
                   QWidget* parent)
    : QFrame(parent), entry_(std::move(entry)), chosen_(chosen), on_click_(std::move(on_click)) {
    setFixedSize(WIDTH, HEIGHT);
    setCursor(Qt::PointingHandCursor);
    setProperty("_orvex_no_i18n", true);
    apply_sheet(card_sheet(entry_, chosen_));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    icon_ = new QLabel(this);
    icon_->setFixedSize(44, 44);
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setStyleSheet(QStringLiteral("background: #0B1220; border: 1px solid #1E293B; border-radius: 4px;"));
    row->addWidget(icon_);
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    name_ = new QLabel(this);
    name_->setTextFormat(Qt::PlainText);
    name_->setWordWrap(true);
    name_->setStyleSheet(QStringLiteral("color: #FFFFFF; font-weight: bold; font-size: 11px; border: none; background: transparent;"));
    auto* price_row = new QHBoxLayout();
    price_row->setSpacing(0);
    // The price labels are made once, then filled or hidden for each entry, so a reused card needs
    // no change to its layout. The row has no spacing because the text parts bring their own
    // blanks.
    for (QLabel*& l : price_) {
        l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        price_row->addWidget(l);
    }
    price_row->addStretch(1);
    col->addWidget(name_);
    col->addLayout(price_row);
    row->addLayout(col, 1);
    show_entry(c, false);
}

// Gives a pooled card another entry. The entry and the choice are stored first because
// restyle_for_theme builds the sheet from them.
void ShopCard::set_entry(const ShopEntry& entry, bool chosen, const Currency& c) {
    entry_ = entry;
    chosen_ = chosen;
    restyle_for_theme();
    show_entry(c, true);
}

void ShopCard::show_entry(const Currency& c, bool themed) {
    const QPixmap pix = entry_pixmap(entry_, 40);
    icon_->setPixmap(pix.isNull() ? symbol_pixmap(c.sym, 24) : pix);
    set_source_text(name_, name_text_with_pack(entry_));
    const auto [parts, pcol] = card_price(entry_, c);
    for (std::size_t i = 0; i < price_.size(); ++i) {
        QLabel* l = price_[i];
        // Prices have two or four parts; labels left over from a longer one must be hidden or they
        // would go on showing the earlier entry.
        if (i >= parts.size()) {
            l->hide();
            continue;
        }
        if (!parts[i].symbol.isEmpty()) {
            // The label may still hold an earlier entry's text, so it is emptied before the
            // picture goes in.
            set_source_text(l, as_given(QString()));
            l->setPixmap(symbol_pixmap(parts[i].symbol, 13));
        } else {
            set_source_text(l, parts[i].text);
        }
        l->show();
    }
    // A new card's sheets are dark, as the theme engine expects of a widget
    // it has not seen; a reused card's are in the current look.
    const QString dark =
        QStringLiteral("color: %1; font-weight: bold; font-size: 11px; border: none; background: transparent;").arg(pcol);
    const QString price_sheet = themed ? themed_sheet(dark) : dark;
    // Setting a style sheet makes Qt work out the widget's style again, so an unchanged one is not
    // set.
    for (QLabel* l : price_)
        if (l->styleSheet() != price_sheet) l->setStyleSheet(price_sheet);
}

// Card sheets go through here, since the comparison knows only what was last applied this way.
void ShopCard::apply_sheet(const QString& sheet) {
    if (sheet == sheet_) return;
    sheet_ = sheet;
    setStyleSheet(sheet);
}

void ShopCard::set_chosen(bool chosen) {
    if (chosen == chosen_) return;
    chosen_ = chosen;
    restyle_for_theme();
}

// Starts from the dark sheet each time, not from the one in use, so repeated theme changes do not
// transform a sheet twice.
void ShopCard::restyle_for_theme() { apply_sheet(themed_sheet(card_sheet(entry_, chosen_))); }

QString themed_sheet(const QString& dark) { return is_light_theme() ? _transform_dark_qss_to_light(dark) : dark; }

void ShopGrid::on_theme_changed() {
    // Walks the pool, not just the cards in use, so hidden spares change their look as well.
    for (ShopCard* c : pool_) c->restyle_for_theme();
}

void ShopCard::mousePressEvent(QMouseEvent* ev) {
    ev->accept();
    // The callback gets a reference to the card's own entry. A receiver that wants to keep it must
    // copy it, because reuse of the card overwrites it in place.
    if (on_click_) on_click_(entry_);
}

// Takes out every item. takeAt hands the item over, hence the delete; the widget is hidden at once
// but deleted later, so this may run from one of that widget's own signals. Only widgets placed
// directly in the layout are dealt with, not those of a layout nested in it.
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
      on_click_(std::move(on_click)) {
    // Finds the nearest scroll area around the grid, so the layout must already sit in its widget
    // tree. Without one, the grid places no more than FIRST_CARDS.
    for (QWidget* w = grid_->parentWidget(); w && !scroll_; w = w->parentWidget())
        scroll_ = qobject_cast<QScrollArea*>(w);
    if (scroll_) {
        QScrollBar* bar = scroll_->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, &ShopGrid::on_scrolled);
        // The range can change without the value moving, for instance when the content's height
        // changes, and the view may then need more cards.
        connect(bar, &QScrollBar::rangeChanged, this, &ShopGrid::on_scrolled);
        scroll_->viewport()->installEventFilter(this);
    }
}

bool ShopGrid::eventFilter(QObject* watched, QEvent* ev) {
    if (scroll_ && watched == scroll_->viewport() && ev->type() == QEvent::Resize) fit_columns();
    return QObject::eventFilter(watched, ev);
}

void ShopGrid::fit_columns() {
    const QScrollBar* bar = scroll_->verticalScrollBar();
    int room = scroll_->viewport()->width();
    // Room for a hidden scroll bar is set aside in advance. Otherwise its appearance could cost a
    // column, and its going could bring the column back, again and again.
    if (!bar->isVisible() && scroll_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) room -= bar->sizeHint().width();
    const QMargins m = grid_->contentsMargins();
    const int gap = std::max(0, grid_->horizontalSpacing());
    // n cards need n widths but only n - 1 gaps, so one gap is added to the room. If a card were
    // 200 wide with gaps of 10 and no margins, a room of 620 would give 630 / 210 = 3.
    const int fits = (room - m.left() - m.right() + gap) / (ShopCard::WIDTH + gap);
    // At least one column, however narrow the view, because columns_ divides the index wherever a
    // card is placed.
    const int columns = std::clamp(fits, 1, COLUMNS);
    if (columns == columns_) return;
    columns_ = columns;
    // The spare cards move too, because place_up_to reuses a card in the cell it already has.
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        grid_->removeWidget(pool_[i]);
        grid_->addWidget(pool_[i], int(i) / columns_, int(i) % columns_);
    }
    // More columns put more cards in each row, so the same view may now need cards that are not
    // placed yet.
    place_up_to(cards_for_view());
}

// Counts the cards down to the view's lower edge and some rows beyond. If rows were 100 high, a
// scroll value of 250 in a view of 400 would end at 650: six full rows, one more for the cut row,
// then MARGIN_ROWS.
std::size_t ShopGrid::cards_for_view() const {
    std::size_t rows = 0;
    if (scroll_) {
        const int bottom = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height();
        rows = std::size_t(std::max(0, bottom) / ROW_PX + 1 + MARGIN_ROWS);
    }
    return std::max<std::size_t>(FIRST_CARDS, rows * std::size_t(columns_));
}

void ShopGrid::on_scrolled() {
    if (cards_.size() < shown_.size()) place_up_to(cards_for_view());
}

void ShopGrid::rebuild() {
    // A direct rebuild also settles a queued one: the timer of rebuild_later finds the flag
    // cleared and does nothing.
    pending_ = false;
    ++rebuilds_;
    shown_ = passing_();
    for (ShopCard* card : cards_) card->hide();
    cards_.clear();
    // Moving the bar can call on_scrolled at once, and that may place cards. So shown_ must
    // already be the new list and cards_ empty by now. The move also has to precede
    // cards_for_view, which reads the bar's value.
    if (scroll_) scroll_->verticalScrollBar()->setValue(0);
    place_up_to(cards_for_view());
    // A pool grown by a long scroll gives back what a first screen does not use.
    const std::size_t keep = std::max(cards_.size(), std::size_t(2 * FIRST_CARDS));
    while (pool_.size() > keep) {
        ShopCard* card = pool_.back();
        pool_.pop_back();
        grid_->removeWidget(card);
        card->deleteLater();
    }
}

// Adds cards until `count` are placed and takes none away, so it can be called at each scroll
// step. Work starts where the last call stopped.
void ShopGrid::place_up_to(std::size_t count) {
    count = std::min(count, shown_.size());
    if (cards_.size() >= count) return;
    const std::optional<ShopEntry>& sel = selected_();
    QWidget* host = grid_->parentWidget();
    for (std::size_t i = cards_.size(); i < count; ++i) {
        const bool chosen = sel && sel->same_item(shown_[i]);
        ShopCard* card = nullptr;
        if (i < pool_.size()) {
            // A pooled card is already in its cell of the grid, so only its content changes.
            card = pool_[i];
            card->set_entry(shown_[i], chosen, currency_);
            card->show();
        } else {
            card = new ShopCard(shown_[i], chosen, currency_, on_click_, host);
            ++cards_made_;
            grid_->addWidget(card, int(i) / columns_, int(i) % columns_);
            // Qt keeps a child hidden when it is added to a parent already on screen, so it is
            // shown by hand. Under a hidden host it appears together with the host.
            if (host && host->isVisible()) card->show();
            pool_.push_back(card);
        }
        cards_.push_back(card);
    }
}

void ShopGrid::rebuild_later() {
    if (pending_) return;
    pending_ = true;
    // Several requests before the event loop runs again end in one rebuild. With the grid as its
    // context, the call is dropped if the grid is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (pending_) rebuild();
    });
}

// `before` is the choice that was replaced, and the selection must already hold the new one. Only
// cards of the old or new choice are touched; one that is both keeps its look, as set_chosen
// returns when nothing changes.
void ShopGrid::restyle(const std::optional<ShopEntry>& before) {
    const std::optional<ShopEntry>& now = selected_();
    for (ShopCard* card : cards_) {
        const bool was = before && before->same_item(card->entry());
        const bool is = now && now->same_item(card->entry());
        if (was || is) card->set_chosen(is);
    }
}

// Builds the panel and returns it with pointers to the parts that change later. The widgets belong
// to the panel, so the pointers hold only as long as it lives. The two callbacks may be empty.
std::pair<QFrame*, DetailWidgets> make_detail_panel(QWidget* parent, const DetailLook& look,
                                                    std::function<void()> on_buy,
                                                    std::function<void()> on_qty_change) {
    auto* panel = new QFrame(parent);
    panel->setFixedWidth(295);
    panel->setObjectName(QStringLiteral("shop_detail"));
    // The object name limits these rules to the frame; without it the labels, being frames too,
    // would get the border and the background.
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
        l->setStyleSheet(QStringLiteral("color: #94A3B8; font-weight: 600;"));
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
    w.qty = new NumberBox(panel);
    w.qty->setRange(1, 20);
    // Set before preview_changed is connected below, so this first value does not call
    // on_qty_change.
    take_value(w.qty, 1);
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
    // The notice and the button follow the total at once: at the window's
    // smallest size the page is taller than its view, and they must not
    // sit below the fold.
    w.guard = new QLabel(QStringLiteral("🛡️ Güvenlik: Satın Al butonuna basıldığında ") + look.currency_lbl +
                             QStringLiteral(" harcamadan önce onay penceresi açılır."),
                         panel);
    w.guard->setWordWrap(true);
    w.guard->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 10px; background: #0B1220; border: 1px solid #1E293B; border-radius: 4px; padding: 6px;"));
    v->addWidget(w.guard);
    w.buy = new QPushButton(QStringLiteral("🛒 Satın Al (Onay İster)"), panel);
    w.buy->setFixedHeight(38);
    w.buy->setCursor(Qt::PointingHandCursor);
    // Stays off until fill_detail is given an entry with an id.
    w.buy->setEnabled(false);
    w.buy->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: 1px solid %2; border-radius: 6px;"
                                        " font-size: 13px; font-weight: bold; }"
                                        "QPushButton:hover { background: %3; }"
                                        "QPushButton:disabled { background: #1E293B; color: #8491A7; border: 1px solid #334155; }")
                             .arg(look.btn_bg, look.accent, look.btn_hover));
    v->addWidget(w.buy);
    w.result = new QLabel(panel);
    w.result->setObjectName(QStringLiteral("shop_purchase_result"));
    w.result->setWordWrap(true);
    w.result->setTextFormat(Qt::PlainText);
    w.result->setStyleSheet(QStringLiteral("color: #FCA5A5; font-size: 10px; background: #1F0B0B; border: 1px solid #7F1D1D;"
                                           " border-radius: 4px; padding: 6px;"));
    w.result->hide();
    v->addWidget(w.result);
    v->addStretch();
    QObject::connect(w.buy, &QPushButton::clicked, panel, [on_buy = std::move(on_buy)] {
        if (on_buy) on_buy();
    });
    // The total follows the quantity as it is typed.
    QObject::connect(w.qty, &NumberBox::preview_changed, panel, [cb = std::move(on_qty_change)] {
        if (cb) cb();
    });
    return {panel, w};
}

// Shows the entry in the panel. Without one only the button is switched off, and the labels keep
// what they showed before.
void fill_detail(DetailWidgets& w, const std::optional<ShopEntry>& e, const Currency& c) {
    if (!e || e->id.isEmpty()) {
        w.buy->setEnabled(false);
        return;
    }
    const QPixmap pix = entry_pixmap(*e, 54);
    if (!pix.isNull()) {
        w.icon->setPixmap(pix);
        set_source_text(w.icon, as_given(QString()));
    } else {
        w.icon->setPixmap(QPixmap());
        set_source_text(w.icon, as_given(c.sym));
    }
    // Catalogue texts, shown as the catalogue gives them (the name's gift
    // or event suffix aside); a category our tables name ("Avatarlar",
    // "Kostüm (Dress)") in the reader's words.
    set_source_text(w.name, name_text_with_pack(*e));
    const auto category = [](const QString& label) {
        const SourceText ours(label);
        return has_row(ours, QStringLiteral("en")) ? ours : as_given(label);
    };
    set_source_text(w.cat, e->sub_label.isEmpty()
                               ? category(e->cat_label)
                               : SourceText(QStringLiteral("{1} • {2}"), {category(e->cat_label), category(e->sub_label)}));
    set_source_text(w.desc, e->desc);
    // The quantity as typed; no total while the box shows a text it cannot
    // take (its line shows as the box is left and at the purchase).
    const Held<int> typed = w.qty->preview();
    // A premium entry is counted once whatever the quantity box says: with a price of 50 and 3 in
    // the box its total is 50, where another kind of entry shows 150. A text the box refuses does
    // not turn its total into a dash either.
    const bool premium = e->kind == QLatin1String("premium");
    set_source_text(w.unit, unit_text(*e, c));
    if (!premium && typed.refusal) set_source_text(w.total, as_given(QStringLiteral("—")));
    else set_source_text(w.total, total_text(*e, premium ? 1 : typed.number, c));
    // This says only that an entry is chosen; balance, price and a refused quantity are not looked
    // at here.
    w.buy->setEnabled(true);
}

}  // namespace orvex::shop
