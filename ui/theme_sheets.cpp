// The two application style sheets. Both hold the same rules in the same
// order (the order matters for the look: of two equally specific rules Qt
// applies the later one), except that only the light sheet makes labels
// transparent, styles trees with the tables and leaves the background of a
// focused combo box alone. The dark sheet never paints a white background.
#include "ui/theme.h"

namespace orvex {

const char KELD_DARK_THEME[] = R"qss(
/* ---- Base widgets ---- */
QWidget {
    background-color: #0A0D14;
    color: #E2E8F0;
    font-family: 'Segoe UI', Arial, sans-serif;
    font-size: 12px;
}
QMainWindow {
    background-color: #0A0D14;
}
QDialog {
    background-color: #0E121C;
    color: #E2E8F0;
}
/* ---- Menu bar and menus ---- */
QMenuBar {
    background-color: #070A10;
    color: #94A3B8;
    border-bottom: 1px solid #1A2232;
    padding: 2px 6px;
    font-size: 11px;
}
QMenuBar::item {
    background: transparent;
    padding: 4px 8px;
    border-radius: 3px;
}
QMenuBar::item:selected {
    background-color: #162138;
    color: #38BDF8;
}
QMenu {
    background-color: #0E121C;
    color: #F1F5F9;
    border: 1px solid #1E2638;
    padding: 4px 0;
}
QMenu::item {
    padding: 6px 20px;
    background-color: transparent;
}
QMenu::item:selected {
    background-color: #1E3A8A;
    color: #FFFFFF;
}
QMenu::item:disabled {
    color: #7C8BA1;
}
QMenu::separator {
    height: 1px;
    background-color: #1A2232;
    margin: 4px 8px;
}
/* ---- Sidebar page buttons ---- */
QPushButton.nav-btn {
    background-color: transparent;
    color: #94A3B8;
    text-align: left;
    padding: 7px 12px;
    border: 1px solid transparent;
    border-radius: 4px;
    font-weight: 500;
    font-size: 12px;
}
QPushButton.nav-btn:hover {
    background-color: #131924;
    color: #F8FAFC;
    border-color: #1E2638;
}
QPushButton.nav-btn:checked {
    background-color: #162138;
    color: #38BDF8;
    font-weight: bold;
    border-left: 3px solid #38BDF8;
    border-radius: 4px;
}
/* ---- Standard push buttons and action buttons: white captions, which a
   page's own coloured faces (green, blue, teal) read against too ---- */
QPushButton {
    background-color: #131924;
    color: #FFFFFF;
    border: 1px solid #1E2638;
    border-radius: 4px;
    padding: 5px 12px;
    font-weight: 500;
    font-size: 11px;
}
QPushButton:hover {
    background-color: #1A2232;
    border-color: #38BDF8;
    color: #FFFFFF;
}
QPushButton:pressed {
    background-color: #0C111A;
}
QPushButton:disabled {
    background-color: #0B0E16;
    color: #7C8BA1;
    border-color: #161D2B;
}
QPushButton.action-btn {
    background-color: #131924;
    color: #FFFFFF;
    border: 1px solid #1E2638;
    border-radius: 4px;
    padding: 5px 12px;
    font-weight: 600;
    font-size: 11px;
}
QPushButton.action-btn:hover {
    background-color: #1A2232;
    border-color: #38BDF8;
    color: #FFFFFF;
}
QPushButton.action-btn:pressed {
    background-color: #0C111A;
}
/* ---- Green action button (log-in, start) ---- */
QPushButton.green-btn {
    background-color: #097456;
    color: #FFFFFF;
    border: 1px solid #10B981;
    border-radius: 4px;
    padding: 6px 14px;
    font-weight: bold;
    font-size: 12px;
}
QPushButton.green-btn:hover {
    background-color: #065F46;
}
QPushButton.green-btn:pressed {
    background-color: #064E3B;
}
/* ---- Red stop button ---- */
QPushButton.red-btn {
    background-color: #991B1B;
    color: #FFFFFF;
    border: 1px solid #EF4444;
    border-radius: 4px;
    padding: 6px 14px;
    font-weight: bold;
    font-size: 12px;
}
QPushButton.red-btn:hover {
    background-color: #B91C1C;
}
QPushButton.red-btn:pressed {
    background-color: #7F1D1D;
}
/* ---- Disabled buttons of every class: a dim text that still reads, on
   their own background and border ---- */
QPushButton.action-btn:disabled, QPushButton.green-btn:disabled, QPushButton.red-btn:disabled,
QPushButton.nav-btn:disabled, QPushButton.subtab-btn:disabled {
    background-color: #0B0E16;
    color: #7C8BA1;
    border-color: #161D2B;
}
/* ---- Cards (group boxes) ---- */
QGroupBox {
    background-color: #0E121C;
    border: 1px solid #1A2232;
    border-radius: 6px;
    margin-top: 14px;
    padding: 10px 8px 8px 8px;
    font-weight: 600;
    color: #F8FAFC;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 14px;
    top: -6px;
    background-color: #162138;
    color: #38BDF8;
    border: 1px solid #1E3A8A;
    padding: 2px 8px;
    border-radius: 4px;
    font-size: 11px;
    font-weight: bold;
}
/* ---- Input fields ---- */
QLineEdit, QSpinBox, QDoubleSpinBox {
    background-color: #070A10;
    color: #F8FAFC;
    border: 1px solid #1E2638;
    border-radius: 4px;
    padding: 5px 8px;
    font-size: 12px;
    selection-background-color: #1E3A8A;
    selection-color: #FFFFFF;
}
QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus {
    border: 1px solid #38BDF8;
    background-color: #0A0E18;
}
QLineEdit:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled {
    background-color: #0B0E16;
    color: #7C8BA1;
    border-color: #161D2B;
}
/* The steps of a spin box: a button each, its arrow an image of the look
   (ui/icons/spin/) at 3:1 or more on its button; the style draws none
   once the box has a sheet. An arrow that cannot step (at a bound, or the
   box disabled) is dimmer, still seen. */
QSpinBox::up-button, QDoubleSpinBox::up-button {
    subcontrol-origin: border;
    subcontrol-position: top right;
    width: 14px;
    margin: 1px 1px 0px 0px;
    background-color: #111827;
    border-left: 1px solid #1E2638;
    border-bottom: 1px solid #1E2638;
    border-top-right-radius: 3px;
}
QSpinBox::down-button, QDoubleSpinBox::down-button {
    subcontrol-origin: border;
    subcontrol-position: bottom right;
    width: 14px;
    margin: 0px 1px 1px 0px;
    background-color: #111827;
    border-left: 1px solid #1E2638;
    border-bottom-right-radius: 3px;
}
QSpinBox::up-button:hover, QDoubleSpinBox::up-button:hover,
QSpinBox::down-button:hover, QDoubleSpinBox::down-button:hover {
    background-color: #1E293B;
}
QSpinBox::up-arrow, QDoubleSpinBox::up-arrow {
    image: url(:/orvex/spin/up_dark_on.png);
    width: 9px;
    height: 5px;
}
QSpinBox::down-arrow, QDoubleSpinBox::down-arrow {
    image: url(:/orvex/spin/down_dark_on.png);
    width: 9px;
    height: 5px;
}
QSpinBox::up-arrow:disabled, QDoubleSpinBox::up-arrow:disabled,
QSpinBox::up-arrow:off, QDoubleSpinBox::up-arrow:off {
    image: url(:/orvex/spin/up_dark_off.png);
}
QSpinBox::down-arrow:disabled, QDoubleSpinBox::down-arrow:disabled,
QSpinBox::down-arrow:off, QDoubleSpinBox::down-arrow:off {
    image: url(:/orvex/spin/down_dark_off.png);
}
/* ---- Combo boxes ---- */
QComboBox {
    background-color: #070A10;
    color: #F8FAFC;
    border: 1px solid #1E2638;
    border-radius: 4px;
    padding: 5px 8px;
    font-size: 12px;
}
QComboBox:focus {
    border: 1px solid #38BDF8;
    background-color: #0A0E18;
}
QComboBox:disabled {
    background-color: #0B0E16;
    color: #7C8BA1;
    border-color: #161D2B;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 20px;
    border-left: 1px solid #1E2638;
}
/* The box's arrow, an image of the look (ui/icons/combo/): the style
   draws none once the box has a sheet. Enabled it reads at 4.5:1 or more
   on the box; disabled it takes the disabled text's colour. */
QComboBox::down-arrow {
    image: url(:/orvex/combo/down_dark_on.png);
    width: 11px;
    height: 6px;
}
QComboBox::down-arrow:disabled {
    image: url(:/orvex/combo/down_dark_off.png);
}
QComboBox QAbstractItemView {
    background-color: #0E121C;
    color: #F8FAFC;
    border: 1px solid #1E2638;
    selection-background-color: #1E3A8A;
    selection-color: #FFFFFF;
    outline: none;
}
/* ---- Log and text areas ---- */
QPlainTextEdit, QTextEdit {
    background-color: #070A10;
    color: #38BDF8;
    border: 1px solid #1A2232;
    border-radius: 4px;
    font-family: 'Consolas', 'Courier New', monospace;
    font-size: 11px;
    padding: 6px;
    selection-background-color: #1E3A8A;
    selection-color: #FFFFFF;
}
/* ---- Tables ---- */
QTableWidget, QTableView {
    background-color: #070A10;
    alternate-background-color: #0E121C;
    color: #E2E8F0;
    border: 1px solid #1A2232;
    gridline-color: #131924;
    border-radius: 4px;
    selection-background-color: #1E3A8A;
    selection-color: #FFFFFF;
}
QTableWidget:disabled, QTableView:disabled {
    color: #7C8BA1;
}
QHeaderView::section {
    background-color: #0E121C;
    color: #94A3B8;
    font-weight: bold;
    padding: 4px;
    border: 1px solid #1A2232;
}
/* ---- Lists ---- */
QListWidget {
    background-color: #070A10;
    color: #F8FAFC;
    border: 1px solid #1A2232;
    border-radius: 4px;
    selection-background-color: #1E3A8A;
    selection-color: #FFFFFF;
}
QListWidget::item {
    padding: 4px;
    color: #F8FAFC;
}
QListWidget::item:selected {
    background-color: #1E3A8A;
    color: #FFFFFF;
}
/* ---- Tabs ---- */
QTabWidget::pane {
    border: 1px solid #1A2232;
    background-color: #0A0D14;
    border-radius: 4px;
}
QTabBar::tab {
    background-color: #070A10;
    color: #94A3B8;
    border: 1px solid #1A2232;
    border-bottom: none;
    padding: 6px 14px;
    margin-right: 2px;
    border-top-left-radius: 4px;
    border-top-right-radius: 3px;
    font-weight: 500;
}
QTabBar::tab:selected {
    background-color: #162138;
    color: #38BDF8;
    font-weight: bold;
    border-top: 2px solid #38BDF8;
}
QTabBar::tab:hover:!selected {
    background-color: #0F1420;
    color: #CBD5E1;
}
QTabBar::tab:disabled {
    background-color: #0B0E16;
    color: #7C8BA1;
}
/* ---- Scroll areas and scroll bars ---- */
QScrollArea {
    background-color: #0A0D14;
    border: none;
}
QScrollBar:vertical {
    background-color: #070A10;
    width: 10px;
    border: none;
    margin: 0px;
}
QScrollBar::handle:vertical {
    background-color: #1A2232;
    min-height: 20px;
    border-radius: 4px;
    margin: 1px;
}
QScrollBar::handle:vertical:hover {
    background-color: #2D3950;
}
QScrollBar:horizontal {
    background-color: #070A10;
    height: 10px;
    border: none;
    margin: 0px;
}
QScrollBar::handle:horizontal {
    background-color: #1A2232;
    min-width: 20px;
    border-radius: 4px;
    margin: 1px;
}
QScrollBar::handle:horizontal:hover {
    background-color: #2D3950;
}
QScrollBar::add-line, QScrollBar::sub-line {
    background: none;
    border: none;
}
/* ---- Status bar ---- */
QStatusBar {
    background-color: #070A10;
    color: #94A3B8;
    border-top: 1px solid #1A2232;
    font-size: 11px;
    padding: 3px 10px;
}
/* ---- Check boxes and radio buttons ---- */
QCheckBox, QRadioButton {
    color: #CBD5E1;
    font-size: 12px;
    spacing: 6px;
    background: transparent;
}
QCheckBox::indicator, QRadioButton::indicator {
    width: 14px;
    height: 14px;
    background-color: #070A10;
    border: 1px solid #2A3447;
    border-radius: 3px;
}
QCheckBox::indicator:hover, QRadioButton::indicator:hover {
    border-color: #38BDF8;
}
QCheckBox::indicator:checked {
    background-color: #2563EB;
    border: 1px solid #38BDF8;
}
QRadioButton::indicator {
    border-radius: 7px;
}
QRadioButton::indicator:checked {
    background-color: #2563EB;
    border: 1px solid #38BDF8;
}
QCheckBox:disabled, QRadioButton:disabled {
    color: #7C8BA1;
}
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled {
    background-color: #0B0E16;
    border-color: #161D2B;
}
/* A ticked box stays ticked when it is disabled (a stored choice not in
   effect now): a greyed blue, 3:1 on the unticked disabled fill. */
QCheckBox::indicator:checked:disabled, QRadioButton::indicator:checked:disabled {
    background-color: #4A6399;
    border-color: #5B6F99;
}
/* ---- Progress bars ---- */
QProgressBar {
    border: 1px solid #1A2232;
    border-radius: 3px;
    text-align: center;
    background-color: #070A10;
    color: #FFFFFF;
    font-size: 10px;
    font-weight: bold;
}
QProgressBar#hpBar::chunk {
    background-color: #B91C1C;
}
QProgressBar#mpBar::chunk {
    background-color: #0369A1;
}
QProgressBar#expBar::chunk {
    background-color: #B45309;
}
QProgressBar#zerkBar::chunk {
    background-color: #7E22CE;
}
/* ---- Tooltips ---- */
QToolTip {
    background-color: #0E121C;
    color: #F8FAFC;
    border: 1px solid #1E3A8A;
    border-radius: 4px;
    padding: 6px 8px;
    font-size: 11px;
}
/* ---- Pill sub-tab buttons ---- */
QPushButton.subtab-btn {
    background-color: #131924;
    color: #94A3B8;
    border: 1px solid #1E2638;
    border-radius: 12px;
    padding: 4px 14px;
    font-weight: 600;
    font-size: 11px;
}
QPushButton.subtab-btn:hover {
    background-color: #1A2232;
    color: #FFFFFF;
    border-color: #38BDF8;
}
QPushButton.subtab-btn:checked {
    background-color: #162138;
    color: #38BDF8;
    border: 1px solid #38BDF8;
}
)qss";

const char KELD_LIGHT_THEME[] = R"qss(
/* ---- Base widgets ---- */
QWidget {
    background-color: #F4F6FA;
    color: #0F172A;
    font-family: 'Segoe UI', Arial, sans-serif;
    font-size: 12px;
}
QMainWindow {
    background-color: #F4F6FA;
}
QDialog {
    background-color: #FFFFFF;
    color: #0F172A;
}
QLabel {
    background-color: transparent;
}
/* ---- Menu bar and menus ---- */
QMenuBar {
    background-color: #FFFFFF;
    color: #334155;
    border-bottom: 1px solid #E2E8F0;
    padding: 2px 6px;
    font-size: 11px;
}
QMenuBar::item {
    background: transparent;
    padding: 4px 8px;
    border-radius: 3px;
}
QMenuBar::item:selected {
    background-color: #E0F2FE;
    color: #075985;
}
QMenu {
    background-color: #FFFFFF;
    color: #0F172A;
    border: 1px solid #CBD5E1;
    padding: 4px 0;
}
QMenu::item {
    padding: 6px 20px;
    background-color: transparent;
}
QMenu::item:selected {
    background-color: #075985;
    color: #FFFFFF;
}
QMenu::item:disabled {
    color: #5B6B82;
}
QMenu::separator {
    height: 1px;
    background-color: #E2E8F0;
    margin: 4px 8px;
}
/* ---- Sidebar page buttons ---- */
QPushButton.nav-btn {
    background-color: transparent;
    color: #475569;
    text-align: left;
    padding: 7px 12px;
    border: 1px solid transparent;
    border-radius: 4px;
    font-weight: 600;
    font-size: 12px;
}
QPushButton.nav-btn:hover {
    background-color: #E2E8F0;
    color: #0F172A;
    border-color: #CBD5E1;
}
QPushButton.nav-btn:checked {
    background-color: #E0F2FE;
    color: #075985;
    font-weight: bold;
    border-left: 3px solid #0284C7;
    border-radius: 4px;
}
/* ---- Standard push buttons and action buttons ---- */
QPushButton {
    background-color: #FFFFFF;
    color: #1E293B;
    border: 1px solid #CBD5E1;
    border-radius: 4px;
    padding: 5px 12px;
    font-weight: 600;
    font-size: 11px;
}
QPushButton:hover {
    background-color: #F1F5F9;
    border-color: #0284C7;
    color: #0F172A;
}
QPushButton:pressed {
    background-color: #E2E8F0;
}
QPushButton:disabled {
    background-color: #F1F5F9;
    color: #5B6B82;
    border-color: #E2E8F0;
}
QPushButton.action-btn {
    background-color: #FFFFFF;
    color: #1E293B;
    border: 1px solid #CBD5E1;
    border-radius: 4px;
    padding: 5px 12px;
    font-weight: 600;
    font-size: 11px;
}
QPushButton.action-btn:hover {
    background-color: #E0F2FE;
    border-color: #0284C7;
    color: #075985;
}
QPushButton.action-btn:pressed {
    background-color: #BAE6FD;
}
/* ---- Green action button (log-in, start) ---- */
QPushButton.green-btn {
    background-color: #097456;
    color: #FFFFFF;
    border: 1px solid #097456;
    border-radius: 4px;
    padding: 6px 14px;
    font-weight: bold;
    font-size: 12px;
}
QPushButton.green-btn:hover {
    background-color: #065F46;
}
QPushButton.green-btn:pressed {
    background-color: #064E3B;
}
/* ---- Red stop button ---- */
QPushButton.red-btn {
    background-color: #B91C1C;
    color: #FFFFFF;
    border: 1px solid #B91C1C;
    border-radius: 4px;
    padding: 6px 14px;
    font-weight: bold;
    font-size: 12px;
}
QPushButton.red-btn:hover {
    background-color: #991B1B;
}
QPushButton.red-btn:pressed {
    background-color: #7F1D1D;
}
/* ---- Disabled buttons of every class: a dim text that still reads, on
   their own background and border ---- */
QPushButton.action-btn:disabled, QPushButton.green-btn:disabled, QPushButton.red-btn:disabled,
QPushButton.nav-btn:disabled, QPushButton.subtab-btn:disabled {
    background-color: #F1F5F9;
    color: #5B6B82;
    border-color: #E2E8F0;
}
/* ---- Cards (group boxes) ---- */
QGroupBox {
    background-color: #FFFFFF;
    border: 1px solid #CBD5E1;
    border-radius: 6px;
    margin-top: 14px;
    padding: 10px 8px 8px 8px;
    font-weight: 600;
    color: #0F172A;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 14px;
    top: -6px;
    background-color: #E0F2FE;
    color: #075985;
    border: 1px solid #7DD3FC;
    padding: 2px 8px;
    border-radius: 4px;
    font-size: 11px;
    font-weight: bold;
}
/* ---- Input fields ---- */
QLineEdit, QSpinBox, QDoubleSpinBox {
    background-color: #FFFFFF;
    color: #0F172A;
    border: 1px solid #CBD5E1;
    border-radius: 4px;
    padding: 5px 8px;
    font-size: 12px;
    selection-background-color: #075985;
    selection-color: #FFFFFF;
}
QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus {
    border: 1px solid #0284C7;
    background-color: #FFFFFF;
}
QLineEdit:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled {
    background-color: #F1F5F9;
    color: #5B6B82;
    border-color: #E2E8F0;
}
/* The steps of a spin box: a button each, its arrow an image of the look
   (ui/icons/spin/) at 3:1 or more on its button; the style draws none
   once the box has a sheet. An arrow that cannot step (at a bound, or the
   box disabled) is dimmer, still seen. */
QSpinBox::up-button, QDoubleSpinBox::up-button {
    subcontrol-origin: border;
    subcontrol-position: top right;
    width: 14px;
    margin: 1px 1px 0px 0px;
    background-color: #F1F5F9;
    border-left: 1px solid #CBD5E1;
    border-bottom: 1px solid #CBD5E1;
    border-top-right-radius: 3px;
}
QSpinBox::down-button, QDoubleSpinBox::down-button {
    subcontrol-origin: border;
    subcontrol-position: bottom right;
    width: 14px;
    margin: 0px 1px 1px 0px;
    background-color: #F1F5F9;
    border-left: 1px solid #CBD5E1;
    border-bottom-right-radius: 3px;
}
QSpinBox::up-button:hover, QDoubleSpinBox::up-button:hover,
QSpinBox::down-button:hover, QDoubleSpinBox::down-button:hover {
    background-color: #E2E8F0;
}
QSpinBox::up-arrow, QDoubleSpinBox::up-arrow {
    image: url(:/orvex/spin/up_light_on.png);
    width: 9px;
    height: 5px;
}
QSpinBox::down-arrow, QDoubleSpinBox::down-arrow {
    image: url(:/orvex/spin/down_light_on.png);
    width: 9px;
    height: 5px;
}
QSpinBox::up-arrow:disabled, QDoubleSpinBox::up-arrow:disabled,
QSpinBox::up-arrow:off, QDoubleSpinBox::up-arrow:off {
    image: url(:/orvex/spin/up_light_off.png);
}
QSpinBox::down-arrow:disabled, QDoubleSpinBox::down-arrow:disabled,
QSpinBox::down-arrow:off, QDoubleSpinBox::down-arrow:off {
    image: url(:/orvex/spin/down_light_off.png);
}
/* ---- Combo boxes ---- */
QComboBox {
    background-color: #FFFFFF;
    color: #0F172A;
    border: 1px solid #CBD5E1;
    border-radius: 4px;
    padding: 5px 8px;
    font-size: 12px;
}
QComboBox:focus {
    border: 1px solid #0284C7;
}
QComboBox:disabled {
    background-color: #F1F5F9;
    color: #5B6B82;
    border-color: #E2E8F0;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 20px;
    border-left: 1px solid #CBD5E1;
}
/* The box's arrow, an image of the look (ui/icons/combo/): the style
   draws none once the box has a sheet. Enabled it reads at 4.5:1 or more
   on the box; disabled it takes the disabled text's colour. */
QComboBox::down-arrow {
    image: url(:/orvex/combo/down_light_on.png);
    width: 11px;
    height: 6px;
}
QComboBox::down-arrow:disabled {
    image: url(:/orvex/combo/down_light_off.png);
}
QComboBox QAbstractItemView {
    background-color: #FFFFFF;
    color: #0F172A;
    border: 1px solid #CBD5E1;
    selection-background-color: #075985;
    selection-color: #FFFFFF;
    outline: none;
}
/* ---- Log and text areas ---- */
QPlainTextEdit, QTextEdit {
    background-color: #FFFFFF;
    color: #0F172A;
    border: 1px solid #CBD5E1;
    border-radius: 4px;
    font-family: 'Consolas', 'Courier New', monospace;
    font-size: 11px;
    padding: 6px;
    selection-background-color: #075985;
    selection-color: #FFFFFF;
}
/* ---- Tables and trees ---- */
QTableWidget, QTableView, QTreeWidget, QTreeView {
    background-color: #FFFFFF;
    alternate-background-color: #F8FAFC;
    color: #0F172A;
    border: 1px solid #CBD5E1;
    gridline-color: #E2E8F0;
    border-radius: 4px;
    selection-background-color: #075985;
    selection-color: #FFFFFF;
}
QTableWidget:disabled, QTableView:disabled, QTreeWidget:disabled, QTreeView:disabled {
    color: #5B6B82;
}
QHeaderView::section {
    background-color: #F1F5F9;
    color: #334155;
    font-weight: bold;
    padding: 5px;
    border: 1px solid #E2E8F0;
}
/* ---- Lists ---- */
QListWidget {
    background-color: #FFFFFF;
    color: #0F172A;
    border: 1px solid #CBD5E1;
    border-radius: 4px;
    selection-background-color: #075985;
    selection-color: #FFFFFF;
}
QListWidget::item {
    padding: 4px;
    color: #0F172A;
}
QListWidget::item:selected {
    background-color: #075985;
    color: #FFFFFF;
}
/* ---- Tabs ---- */
QTabWidget::pane {
    border: 1px solid #CBD5E1;
    background-color: #FFFFFF;
    border-radius: 4px;
}
QTabBar::tab {
    background-color: #F1F5F9;
    color: #475569;
    border: 1px solid #CBD5E1;
    border-bottom: none;
    padding: 6px 14px;
    margin-right: 2px;
    border-top-left-radius: 4px;
    border-top-right-radius: 3px;
    font-weight: 600;
}
QTabBar::tab:selected {
    background-color: #FFFFFF;
    color: #075985;
    font-weight: bold;
    border-top: 2px solid #0284C7;
}
QTabBar::tab:hover:!selected {
    background-color: #E2E8F0;
    color: #0F172A;
}
QTabBar::tab:disabled {
    background-color: #F1F5F9;
    color: #5B6B82;
}
/* ---- Scroll areas and scroll bars ---- */
QScrollArea {
    background-color: #F4F6FA;
    border: none;
}
QScrollBar:vertical {
    background-color: #F1F5F9;
    width: 10px;
    border: none;
    margin: 0px;
}
QScrollBar::handle:vertical {
    background-color: #CBD5E1;
    min-height: 20px;
    border-radius: 4px;
    margin: 1px;
}
QScrollBar::handle:vertical:hover {
    background-color: #94A3B8;
}
QScrollBar:horizontal {
    background-color: #F1F5F9;
    height: 10px;
    border: none;
    margin: 0px;
}
QScrollBar::handle:horizontal {
    background-color: #CBD5E1;
    min-width: 20px;
    border-radius: 4px;
    margin: 1px;
}
QScrollBar::handle:horizontal:hover {
    background-color: #94A3B8;
}
QScrollBar::add-line, QScrollBar::sub-line {
    background: none;
    border: none;
}
/* ---- Status bar ---- */
QStatusBar {
    background-color: #FFFFFF;
    color: #334155;
    border-top: 1px solid #CBD5E1;
    font-size: 11px;
    padding: 3px 10px;
}
/* ---- Check boxes and radio buttons ---- */
QCheckBox, QRadioButton {
    color: #1E293B;
    font-size: 12px;
    spacing: 6px;
    background: transparent;
}
QCheckBox::indicator, QRadioButton::indicator {
    width: 14px;
    height: 14px;
    background-color: #FFFFFF;
    border: 1px solid #94A3B8;
    border-radius: 3px;
}
QCheckBox::indicator:hover, QRadioButton::indicator:hover {
    border-color: #0284C7;
}
QCheckBox::indicator:checked {
    background-color: #0284C7;
    border: 1px solid #075985;
}
QRadioButton::indicator {
    border-radius: 7px;
}
QRadioButton::indicator:checked {
    background-color: #0284C7;
    border: 1px solid #075985;
}
QCheckBox:disabled, QRadioButton:disabled {
    color: #5B6B82;
}
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled {
    background-color: #F1F5F9;
    border-color: #E2E8F0;
}
/* A ticked box stays ticked when it is disabled: a greyed blue, 3:1 on
   the unticked disabled fill. */
QCheckBox::indicator:checked:disabled, QRadioButton::indicator:checked:disabled {
    background-color: #5B8DB8;
    border-color: #4A7AA5;
}
/* ---- Progress bars ---- */
QProgressBar {
    border: 1px solid #CBD5E1;
    border-radius: 3px;
    text-align: center;
    background-color: #E2E8F0;
    color: #0F172A;
    font-size: 10px;
    font-weight: bold;
}
QProgressBar#hpBar::chunk {
    background-color: #EF4444;
}
QProgressBar#mpBar::chunk {
    background-color: #38BDF8;
}
QProgressBar#expBar::chunk {
    background-color: #D97706;
}
QProgressBar#zerkBar::chunk {
    background-color: #C084FC;
}
/* ---- Tooltips ---- */
QToolTip {
    background-color: #0F172A;
    color: #F8FAFC;
    border: 1px solid #0284C7;
    border-radius: 4px;
    padding: 6px 8px;
    font-size: 11px;
}
/* ---- Pill sub-tab buttons ---- */
QPushButton.subtab-btn {
    background-color: #FFFFFF;
    color: #475569;
    border: 1px solid #CBD5E1;
    border-radius: 12px;
    padding: 4px 14px;
    font-weight: 600;
    font-size: 11px;
}
QPushButton.subtab-btn:hover {
    background-color: #F1F5F9;
    color: #0F172A;
    border-color: #0284C7;
}
QPushButton.subtab-btn:checked {
    background-color: #E0F2FE;
    color: #075985;
    border: 1px solid #0284C7;
}
)qss";

const char* const KELDANE_THEME = KELD_DARK_THEME;
const char* const DARK_THEME = KELD_DARK_THEME;
const char* const SLATE_THEME = KELD_DARK_THEME;
const char* const LIGHT_THEME = KELD_LIGHT_THEME;
const char* const KELD_SILVER_THEME = KELD_LIGHT_THEME;

}  // namespace orvex
