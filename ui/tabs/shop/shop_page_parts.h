#pragma once

// Pieces the shop tab's page builders share (interface thread only).

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ui/tabs/shop/shop_cards.h"
#include "core/i18n/source_text.h"

class QButtonGroup;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace orvex::shop_ui {

QLabel* chip(const QString& text, const QString& sheet, QWidget* parent);
// A balance chip: bold 13 px text in `colour` on `bg` with a `border` frame.
QLabel* balance_chip(const QString& text, const char* colour, const char* bg, const char* border, QWidget* parent);

// A checkable choice button of a row (cities, shops, categories).
QPushButton* choice_button(const QString& label, const char* qss, QWidget* parent);

// Remakes a row of category buttons: one per key, captioned by the key in
// title case (shop::category_text: our words for the usual names, other
// data as given), the `active` one checked, exclusive
// through `group`; a click calls `on_pick` with its key.
void rebuild_key_buttons(QButtonGroup* group, QHBoxLayout* layout, std::map<QString, QPushButton*>& buttons,
                         const std::vector<QString>& keys, const QString& active, const char* qss, QWidget* parent,
                         const std::function<void(const QString&)>& on_pick);

// What an NPC page shows of the distance to its NPC.
enum class Proximity { Near, Walking, Far };
struct ProximityTexts {
    SourceText near_guard;     // the notice near the NPC
    SourceText near_buy;       // the buy button's text near the NPC
    SourceText walking_guard;  // the notice while walking, before the distance
    SourceText far_guard;      // the notice when far, before the distance
    SourceText far_tail;       // ... and the sentence after it
    SourceText go_idle;        // the go button at rest
    QString go_idle_qss;
    QString go_active_qss;
};
// Writes the notice, the buy button (enabled near the NPC with a chosen
// entry) and the go button for `state`; `distance` in whole metres.
void show_proximity(shop::DetailWidgets& d, QPushButton* go, Proximity state, std::optional<double> distance,
                    bool chosen, const ProximityTexts& t);

// The texts of a purchase paid in one currency (`label`: "Silk", "Gift
// Silk"): the warning when the total is above the balance, and the
// question with the pack, quantity, total, balance (`balance_caption`
// before it) and what remains.
SourceText shortfall_text(const QString& label, const shop::ShopEntry& e, std::int64_t qty, std::int64_t total,
                          std::int64_t have);
SourceText one_currency_question(const QString& label, const SourceText& balance_caption, const shop::ShopEntry& e,
                                 std::int64_t qty, std::int64_t total, std::int64_t have);
// "Ürün: <name> (x<qty>)", the item line of a shortfall warning.
SourceText item_line(const shop::ShopEntry& e, std::int64_t qty);

// A row of choice buttons (`buttons`, remade in place) with the page's
// search at its right end; the search goes onto a line of its own where
// the row is narrower than both.
QLayout* buttons_and_search(QHBoxLayout* buttons, QWidget* search);

// A sub-page: its layout, the card row on top (balances, status, buttons).
struct PageFrame {
    QWidget* page = nullptr;
    QVBoxLayout* v = nullptr;
    QFrame* card = nullptr;
    QHBoxLayout* row = nullptr;
};
PageFrame page_frame(QWidget* parent);
// The page's body: the card grid beside the detail panel, taking the
// height left.
QGridLayout* add_body(PageFrame& f, QWidget* panel_of_page);
// The common dark card frame.
QFrame* card_frame(QWidget* parent);
// A scroll area over a dark host whose layout is the returned grid.
std::pair<QScrollArea*, QGridLayout*> grid_area(QWidget* parent);

}  // namespace orvex::shop_ui
