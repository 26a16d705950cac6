/*
 * Builds the commerce page around one client pointer and holds what its market, stall and trade
 * parts share: the message boxes, the log, the bag and item lookups, and the resets. Construction
 * makes the widgets, then connects the settings notifications, then starts the timer that drives
 * the automation. A change of character clears the page and blocks late stall reports until the
 * next world entry lifts the block, so the two calls belong in that order. The helpers that reach
 * for the client accept a null one.
 */
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/window_translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_tooltip_text.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/message_box.h"
#include "ui/tabs/commerce/item_presentation.h"
#include "ui/widgets/page_scroll.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Set on the tab itself, so it reaches the child widgets too. The last rule matches a dynamic
// property: a button whose rowAction is "buy" gets the green look. The text is read as Latin-1, so
// it has to stay within that character set.
const char* const TAB_QSS =
    "QTabWidget::pane { border: 1px solid #1E293B; border-radius: 6px; }"
    "QTabBar::tab { background: #0F172A; color: #94A3B8; padding: 6px 12px; }"
    "QTabBar::tab:selected { background: #1E293B; color: #E2E8F0; }"
    "QGroupBox { border: 1px solid #1E293B; border-radius: 6px; margin-top: 10px; color: #CBD5E1; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }"
    "QLineEdit, QComboBox, QSpinBox { background: #0B1220; color: #E2E8F0; border: 1px solid #334155;"
    " border-radius: 4px; padding: 3px 6px; }"
    "QPushButton { background: #1E293B; color: #FFFFFF; border: 1px solid #334155; border-radius: 4px;"
    " padding: 5px 10px; }"
    "QPushButton:disabled { color: #8491A7; }"
    "QTableWidget { background: #0B1220; alternate-background-color: #111827; color: #E2E8F0;"
    " gridline-color: #1E293B; }"
    "QHeaderView::section { background: #1E293B; color: #CBD5E1; padding: 4px; border: none; }"
    "QCheckBox { color: #CBD5E1; }"
    "QPushButton[rowAction=\"buy\"] { background:#097456; border-color:#10B981; padding:3px 6px; }";

}  // namespace

CommerceTab::CommerceTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("page_commerce"));
    _init_ui();
    // After _init_ui for two reasons: the widgets must exist, and the values they get while being
    // built must not count as edits to be saved.
    connect_settings_notifications();
    _auto_timer = new QTimer(this);
    connect(_auto_timer, &QTimer::timeout, this, &CommerceTab::_automation_tick);
    // The first pass comes one full interval, 3 seconds, after construction, not at once.
    _auto_timer->start(AUTO_TICK_MS);
}

// The balance label must be created before set_balance writes to it. The three page builders fill
// the widget members that the rest of the class uses without null checks.
void CommerceTab::_init_ui() {
    setStyleSheet(QString::fromLatin1(TAB_QSS));
    auto* root = new QVBoxLayout(this);
    auto* head = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("🛍️ Pazar Merkezi (Market · Tezgâh · Takas)"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #E2E8F0;"));
    head->addWidget(title);
    head->addStretch();
    lbl_balance = new QLabel(this);
    lbl_balance->setObjectName(QStringLiteral("lbl_balance"));
    lbl_balance->setStyleSheet(QStringLiteral("font-weight: bold; color: #FACC15;"));
    set_balance(0, 0);
    head->addWidget(lbl_balance);
    root->addLayout(head);
    // Only the shown page counts: a hidden one keeps the minimum it had in
    // the language it was last laid out in until it is shown again.
    tabs = new_current_page_tabs(this);
    tabs->addTab(_build_market_page(), QStringLiteral("🏪 Market (Auction)"));
    tabs->addTab(_build_stall_page(), QStringLiteral("⛺ Tezgâh (Stall)"));
    tabs->addTab(_build_trade_page(), QStringLiteral("🤝 Takas (Exchange)"));
    root->addWidget(tabs, 1);
}

// False also without a client, so the stall actions that test this first may use ws_ directly
// afterwards.
bool CommerceTab::connected() const { return ws_ && ws_->is_running.load(); }

double CommerceTab::now() const { return ws_ ? ws_->now() : 0.0; }

void CommerceTab::log(const SourceText& line) const {
    if (ws_) ws_->log(line);
}

// A hook replaces the box completely. Otherwise No is the default button, and any result other
// than Yes counts as a refusal.
bool CommerceTab::ask(const QString& title, const QString& text) {
    if (hooks_.ask) return hooks_.ask(title, text);
    return MsgBox::plain(QMessageBox::Question, this, title, text, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes;
}

void CommerceTab::inform(const QString& title, const QString& text) {
    if (hooks_.inform)
        hooks_.inform(title, text);
    else
        MsgBox::plain(QMessageBox::Information, this, title, text);
}

// True means stop: the user has been told and the caller returns without acting. False means that
// no box had anything to refuse.
bool CommerceTab::typed_refused(const QString& title, std::initializer_list<QAbstractSpinBox*> boxes) {
    const std::optional<SourceText> why = refused_typing_line(boxes);
    if (!why) return false;
    inform(title, orvex::render(*why));
    return true;
}

bool CommerceTab::past_held(const QString& title, const QSpinBox* box, std::int64_t held, TakenFrom what) {
    const std::optional<SourceText> why = past_held_line(box, held, what);
    if (!why) return false;
    inform(title, orvex::render(*why));
    return true;
}

// Null without a client, so code that takes the result has to cope with having no bag.
const bj::value* CommerceTab::bag() const { return ws_ ? json::get(ws_->inventory, "bag") : nullptr; }

// The lookup captures nothing from the tab, so it may be kept beyond it. An unknown id and an item
// with an empty name both give no value, which leaves the choice of a fallback to the caller.
commerce::ItemNameLookup CommerceTab::item_names() const {
    return [](const QString& id) -> std::optional<QString> {
        // The bytes need a named variable, because the string_view made from them does not own its
        // data.
        const QByteArray key = id.toUtf8();
        std::optional<bj::object> def = GAME_DATA().get_item(std::string_view(key.constData(), std::size_t(key.size())));
        if (!def) return std::nullopt;
        const QString n = commerce::text_form(json::get(*def, "name"));
        if (n.isEmpty()) return std::nullopt;
        return n;
    };
}

commerce::ItemDefLookup CommerceTab::item_defs() const {
    return [](const QString& id) -> std::optional<bj::object> {
        const QByteArray key = id.toUtf8();
        return GAME_DATA().get_item(std::string_view(key.constData(), std::size_t(key.size())));
    };
}

// A record from the own bag is unwrapped with the bag at hand, any other without it. Name, tip and
// icon are then taken from the same unwrapped record.
CommerceTab::Shown CommerceTab::_item_display_and_tip(const bj::value& it, bool from_my_bag) const {
    bj::object m = commerce::unwrap_item(it, from_my_bag ? bag() : nullptr);
    Shown s;
    s.name = commerce::display_name(m, item_names());
    // A record whose card cannot be built must not stop the table being drawn: any exception
    // leaves the tip empty, and the name takes its place below.
    try {
        s.tip = item_tooltip_text(GAME_DATA(), bj::value(m));
    } catch (...) {
        s.tip = SourceText();
    }
    if (s.tip.is_empty()) s.tip = as_given(s.name);
    const QString iid = commerce::display_item_id(m);
    if (!iid.isEmpty()) s.icon = GAME_DATA().get_item_icon(std::string_view(iid.toStdString()), 22);
    return s;
}

void CommerceTab::set_balance(std::int64_t gold, std::int64_t silk) {
    set_source_text(lbl_balance, SourceText(QStringLiteral("💰 Gold: {1}  ·  💎 Silk: {2}"),
                                            {plain(text::grouped(gold)), plain(text::grouped(silk))}));
}

// The tab is the timer's context object, so a call still waiting when the tab is destroyed does
// not run on a dead object.
void CommerceTab::schedule(int ms, std::function<void()> fn) {
    QTimer::singleShot(ms, this, std::move(fn));
}

// Ends what belonged to the previous session but keeps the stall entries and the earnings, so that
// the same character can open the stall again with what is left.
void CommerceTab::on_world_entered() {
    last_characters_reports_ = false;
    // The server ends the stall and the trade window with the session they
    // were opened in.
    if (stall_active_) log(SourceText(QStringLiteral("[⛺ Tezgâh] Oturum bittiği için tezgâh kapandı.")));
    stall_active_ = false;
    commerce::end_offer(_stall_items);
    show_stall_state();
    trade_ = {};
    show_trade_ended(SourceText(QStringLiteral("Durum: Aktif takas yok")));
}

// Goes further than on_world_entered: the stall entries, earnings, own listings, market box and
// balances go as well. The flag is set first and stays set until the new character's world entry.
void CommerceTab::start_for_another_character() {
    last_characters_reports_ = true;
    _stall_items.clear();
    _render_stall_list();
    _stall_earned = 0;
    stall_active_ = false;
    show_stall_state();
    trade_ = {};
    show_trade_ended(SourceText(QStringLiteral("Durum: Aktif takas yok")));
    set_source_text(lbl_tr_other_gold, SourceText(QStringLiteral("💰 Karşı Gold: 0")));
    set_source_text(lbl_tr_my_state, SourceText(QStringLiteral("Durum: Bekliyor")));
    set_source_text(lbl_tr_other_state, SourceText(QStringLiteral("Durum: Bekliyor")));
    // The records must be dropped before the two draws below, which would otherwise show the last
    // character's listings and box again.
    market.forget_own();
    mine_limit_ = 0;
    _render_market_mine();
    _render_market_box();
    // Cancels a refresh of the listings and box that was still waiting on behalf of the last
    // character.
    market_refresh_at_.reset();
    market_balance.reset();
    set_balance(0, 0);
    // The automation's bounds counted the last character's attempts.
    automation_ = {};
}

// Colours are fixed when cells are drawn, so a new theme needs the tables drawn again. The
// remembered browse presentations go first, so that no row counts as already drawn.
void CommerceTab::on_theme_changed(bool) {
    browse_drawn_.clear();
    if (!market.rows.empty()) _render_market_browse();
    if (!market.mine.empty()) _render_market_mine();
    if (!market.box.empty()) _render_market_box();
    _render_stall_list();
    // Set before the refresh so that the bag tables are redrawn although the bag itself has not
    // changed. Out of sight, the refresh waits for the next show.
    force_bag_redraw_ = true;
    refresh_bag_tables_now();
}

}  // namespace orvex
