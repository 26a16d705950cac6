#pragma once

// The item cards, card grids and detail panels shared by the four shop
// pages. A grid is rebuilt only when what it shows changes (a catalogue, a
// category, a filter, a search: the changes of one event-loop turn give one
// rebuild); a selection restyles the previously chosen card and the new
// one. A rebuild costs what is on screen, not what passes: cards are made
// for the rows in view plus a margin and more as the user scrolls, and the
// card widgets of earlier rebuilds are reused. Interface thread only.

#include <QFrame>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/i18n/source_text.h"
#include "ui/tabs/shop/shop_entry.h"
#include "ui/widgets/number_box.h"

class QGridLayout;
class QLabel;
class QScrollArea;
class QPushButton;
class QSpinBox;

namespace orvex::shop {

// The currency a page shows its prices in.
struct Currency {
    QString sym;        // "💰", "💎", ...
    QString label;      // "Gold", "Silk", "Gift Silk": "{1} <label>" has rows
    QString price_col;  // colour of a plain card price
};

// One part of a card's price line: a currency symbol (drawn as a picture)
// or a text, the currency's name in the reader's words.
struct PricePart {
    QString symbol;  // empty for a text
    SourceText text;
};

// The card's price line and its colour: gold (or the page's currency) and
// arena coins, either or both.
std::pair<std::vector<PricePart>, QString> card_price(const ShopEntry& e, const Currency& c);
// A price line as shown in the current language, symbols and texts in turn.
QString price_line(const std::vector<PricePart>& parts);
// The detail panel's unit price and the total for `qty`.
SourceText unit_text(const ShopEntry& e, const Currency& c);
SourceText total_text(const ShopEntry& e, std::int64_t qty, const Currency& c);

// A dark-look sheet set after the theme engine recorded the widget (a
// selection, a proximity change): converted as the engine converts when the
// light look is on. The tab sets these again in its on_theme_changed.
QString themed_sheet(const QString& dark);

// A price line cut at its currency symbols: plain text and symbol parts in
// order ("💰 1.000 + 🏅 5 Coin" gives a symbol, " 1.000 + ", a symbol,
// " 5 Coin").
struct TextPart {
    bool symbol = false;
    QString text;
    bool operator==(const TextPart&) const = default;
};
std::vector<TextPart> split_symbols(const QString& text, const std::vector<QString>& symbols);

// A symbol (an emoji) drawn once at `px` pixels and kept: a colour emoji
// glyph is decoded again at every text layout that holds it, which made a
// card grid's layout many times dearer than its plain text, so cards show
// their symbols as these pictures beside plain text.
QPixmap symbol_pixmap(const QString& symbol, int px);

// The picture of an entry: its icon name, else its item id; empty when
// neither gives one.
QPixmap entry_pixmap(const ShopEntry& e, int size);

class ShopCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int WIDTH = 218;
    static constexpr int HEIGHT = 76;
    ShopCard(ShopEntry entry, bool chosen, const Currency& c, std::function<void(const ShopEntry&)> on_click,
             QWidget* parent = nullptr);
    const ShopEntry& entry() const { return entry_; }
    bool chosen() const { return chosen_; }
    void set_chosen(bool chosen);
    // Shows another entry in this card (a reused card of the grid's pool).
    void set_entry(const ShopEntry& entry, bool chosen, const Currency& c);
    // Sets the card's own sheet again in the current look.
    void restyle_for_theme();

protected:
    void mousePressEvent(QMouseEvent* ev) override;

private:
    void apply_sheet(const QString& sheet);
    void show_entry(const Currency& c, bool themed);

    ShopEntry entry_;
    bool chosen_ = false;
    std::function<void(const ShopEntry&)> on_click_;
    QLabel* icon_ = nullptr;
    QLabel* name_ = nullptr;
    std::array<QLabel*, 4> price_{};  // the price line's text and symbol parts
    QString sheet_;  // the sheet last set, so an unchanged one is not parsed again
};

// One page's card grid, three cards to a row, or as many as its view's width
// holds when that is less (one at least), so a narrow window wraps the grid
// onto more rows rather than scrolling it sideways. The grid holds every
// passing entry but places cards only down to the visible rows plus
// MARGIN_ROWS (at least FIRST_CARDS); scrolling near the end places the
// next rows.
class ShopGrid : public QObject {
    Q_OBJECT
public:
    using Passing = std::function<std::vector<ShopEntry>()>;
    using Selected = std::function<const std::optional<ShopEntry>&()>;
    ShopGrid(QGridLayout* grid, Currency currency, Passing passing, Selected selected,
             std::function<void(const ShopEntry&)> on_click, QObject* parent);

    static constexpr int COLUMNS = 3;  // the most cards to a row
    static constexpr int ROW_PX = ShopCard::HEIGHT + 8;  // a card and the grid's spacing
    static constexpr int MARGIN_ROWS = 4;
    static constexpr int FIRST_CARDS = 16 * COLUMNS;

    // Cards to a row now.
    int columns() const { return columns_; }

    // Shows the passing entries again now, from the first row.
    void rebuild();
    // One rebuild at the end of this event-loop turn, however often asked.
    void rebuild_later();
    // The chosen entry changed from `before`: restyles the card that showed
    // it and the card of the current choice; makes no card.
    void restyle(const std::optional<ShopEntry>& before);
    // Every card's own sheet again in the current look.
    void on_theme_changed();

    // Places cards down to `count` of the passing entries (no further than
    // the last one); scrolling calls it with what the view needs.
    void place_up_to(std::size_t count);

    // The cards placed, in entry order (a prefix of what passes).
    const std::vector<ShopCard*>& cards() const { return cards_; }
    // How many entries pass (placed or not).
    std::size_t passing_count() const { return shown_.size(); }
    int rebuilds() const { return rebuilds_; }
    int cards_made() const { return cards_made_; }
    QGridLayout* layout() const { return grid_; }

private:
    QGridLayout* grid_;
    Currency currency_;
    Passing passing_;
    Selected selected_;
    std::function<void(const ShopEntry&)> on_click_;
    // The cards the view needs now: its bottom row plus the margin.
    std::size_t cards_for_view() const;
    void on_scrolled();
    // Sets the cards to a row for the view's width (its vertical bar's
    // width kept free, so the bar coming and going changes nothing) and
    // places the cards again when that changed.
    void fit_columns();
    bool eventFilter(QObject* watched, QEvent* ev) override;

    QScrollArea* scroll_ = nullptr;
    int columns_ = COLUMNS;
    std::vector<ShopEntry> shown_;
    std::vector<ShopCard*> pool_;   // every card made, the i-th at the grid's i-th place
    std::vector<ShopCard*> cards_;  // pool_'s prefix in use
    bool pending_ = false;
    int rebuilds_ = 0;
    int cards_made_ = 0;
};

// Takes every item out of a layout, handing its widget to deferred deletion.
void clear_layout(QLayout* layout);

// The widgets of one detail panel.
struct DetailWidgets {
    QLabel* icon = nullptr;
    QLabel* name = nullptr;
    QLabel* cat = nullptr;
    QLabel* desc = nullptr;
    QLabel* unit = nullptr;
    NumberBox* qty = nullptr;
    QLabel* total = nullptr;
    QPushButton* buy = nullptr;
    QLabel* guard = nullptr;
    // Under the button: why the last purchase did not go out or was
    // refused; hidden while there is nothing to say.
    QLabel* result = nullptr;
};

struct DetailLook {
    QString currency_lbl;
    QString accent;
    QString btn_bg;
    QString btn_hover;
};

// A detail panel (fixed width 295): picture, name, category, description,
// unit price, quantity (1..20 unless the page widens it), total, notice
// and buy button (disabled).
std::pair<QFrame*, DetailWidgets> make_detail_panel(QWidget* parent, const DetailLook& look,
                                                    std::function<void()> on_buy,
                                                    std::function<void()> on_qty_change);

// Shows `e` in the panel and enables its buy button; without an entry only
// disables the button.
void fill_detail(DetailWidgets& w, const std::optional<ShopEntry>& e, const Currency& c);

}  // namespace orvex::shop
