#pragma once

// Pieces the shop tab's page builders share (interface thread only).

#include <QString>
#include <utility>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QScrollArea;
class QWidget;

namespace orvex::shop_ui {

QLabel* chip(const QString& text, const QString& sheet, QWidget* parent);
// A balance chip: bold 13 px text in `colour` on `bg` with a `border` frame.
QLabel* balance_chip(const QString& text, const char* colour, const char* bg, const char* border, QWidget* parent);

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
