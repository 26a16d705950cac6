#pragma once

// The item cards, card grids and detail panels shared by the four shop
// pages. A grid is rebuilt whole only when what it shows changes (a
// catalogue, a category, a filter, a search: the changes of one
// event-loop turn give one rebuild); a selection restyles the previously
// chosen card and the new one. Interface thread only.

#include <QFrame>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ui/tabs/shop/shop_entry.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;

namespace orvex::shop {

// The currency a page shows its prices in.
struct Currency {
    QString sym;        // "💰", "💎", ...
    QString label;      // "Gold", "Silk", "Gift Silk"
    QString price_col;  // colour of a plain card price
};

// The card's price line and its colour: gold (or the page's currency) and
// arena coins, either or both.
std::pair<QString, QString> card_price(const ShopEntry& e, const Currency& c);
// The detail panel's unit price and the total for `qty`.
QString unit_text(const ShopEntry& e, const Currency& c);
QString total_text(const ShopEntry& e, std::int64_t qty, const Currency& c);

// A dark-look sheet set after the theme engine recorded the widget (a
// selection, a proximity change): converted as the engine converts when the
// light look is on. The tab sets these again in its on_theme_changed.
QString themed_sheet(const QString& dark);

// The picture of an entry: its icon name, else its item id; empty when
// neither gives one.
QPixmap entry_pixmap(const ShopEntry& e, int size);

class ShopCard : public QFrame {
    Q_OBJECT
public:
    ShopCard(ShopEntry entry, bool chosen, const Currency& c, std::function<void(const ShopEntry&)> on_click,
             QWidget* parent = nullptr);
    const ShopEntry& entry() const { return entry_; }
    bool chosen() const { return chosen_; }
    void set_chosen(bool chosen);
    // Sets the card's own sheet again in the current look.
    void restyle_for_theme();

protected:
    void mousePressEvent(QMouseEvent* ev) override;

private:
    ShopEntry entry_;
    bool chosen_ = false;
    std::function<void(const ShopEntry&)> on_click_;
};

// One page's card grid, three cards to a row.
class ShopGrid : public QObject {
    Q_OBJECT
public:
    using Passing = std::function<std::vector<ShopEntry>()>;
    using Selected = std::function<const std::optional<ShopEntry>&()>;
    ShopGrid(QGridLayout* grid, Currency currency, Passing passing, Selected selected,
             std::function<void(const ShopEntry&)> on_click, QObject* parent);

    static constexpr int COLUMNS = 3;

    // Remakes every card now.
    void rebuild();
    // One rebuild at the end of this event-loop turn, however often asked.
    void rebuild_later();
    // The chosen entry changed from `before`: restyles the card that showed
    // it and the card of the current choice; makes no card.
    void restyle(const std::optional<ShopEntry>& before);
    // Every card's own sheet again in the current look.
    void on_theme_changed();

    const std::vector<ShopCard*>& cards() const { return cards_; }
    int rebuilds() const { return rebuilds_; }
    int cards_made() const { return cards_made_; }
    QGridLayout* layout() const { return grid_; }

private:
    QGridLayout* grid_;
    Currency currency_;
    Passing passing_;
    Selected selected_;
    std::function<void(const ShopEntry&)> on_click_;
    std::vector<ShopCard*> cards_;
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
    QSpinBox* qty = nullptr;
    QLabel* total = nullptr;
    QPushButton* buy = nullptr;
    QLabel* guard = nullptr;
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
