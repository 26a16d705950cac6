#pragma once

// The commerce tab ("🛍️ Pazar"): the player market (browse and buy, sell,
// own listings, market box), the own stall, player trade, and the commerce
// automation that claims the box, lists by a name rule and reopens the
// stall. The market state, the classification, the stall list, the trade
// decisions, the automation pass and the settings record are widget-free
// (market_state.h, market_row_meta.h, stall_list.h, trade_state.h,
// commerce_automation.h, commerce_record.h, item_presentation.h); this
// class holds the widgets and sends the requests through the client.
//
// Every time rule runs on the automation clock `ws.now()`; the short delays
// are timers owned by the tab. The 3 s timer runs for the tab's life (the
// automation acts whether or not the bot runs; each step has its switch).
// Other players' texts (names, titles, reasons) are shown as plain text.
// Owns the "commerce" settings section. Interface thread only.
//
// What the page holds belongs to the character in the world: the stall
// list and its earnings, the trade, the own listings, the market box and
// the balances. Another character starts them empty (`CharacterChange`);
// the stall and the trade window of a session end with it (the server
// closes both), so a new connection's world entry shows the stall closed,
// and the automatic reopen, when ticked, opens what is left of the list
// (what the stall sold comes off it, stall_list.h).

#include <QPixmap>
#include <QSet>
#include <QString>
#include <QWidget>
#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <vector>

#include "core/i18n/source_text.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/commerce/commerce_automation.h"
#include "ui/tabs/commerce/commerce_record.h"
#include "ui/tabs/commerce/market_state.h"
#include "ui/tabs/commerce/stall_list.h"
#include "ui/tabs/commerce/trade_state.h"
#include "ui/widgets/held_amount.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QAbstractSpinBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimer;

namespace orvex {

class NumberBox;
class VavUvoWsClient;

namespace commerce {
struct ListingPresentation {
    QString name;    // with its degree prefix
    SourceText tip;  // kept: its labels follow the language
    QPixmap icon;
};
}  // namespace commerce

class CommerceTab : public QWidget,
                    public settings::SectionPage,
                    public TabEnterHook,
                    public WorldEntryHook,
                    public CharacterChange,
                    public CommerceFlags,
                    public CommerceView {
    Q_OBJECT
public:
    // Every member may be empty: `ask` then shows a Yes/No box (No the
    // default), `inform` an information box.
    struct Hooks {
        std::function<bool(const QString& title, const QString& text)> ask;
        std::function<void(const QString& title, const QString& text)> inform;
    };
    static constexpr int AUTO_TICK_MS = 3000;

    explicit CommerceTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);

    VavUvoWsClient* ws() const { return ws_; }

    // ---- Page contracts ----------------------------------------------------
    void on_enter_tab() override;
    void on_world_entered() override;
    void start_for_another_character() override;
    bool _stall_active() const override { return stall_active_; }
    bool _trade_active() const override { return trade_.active; }
    void on_market_event(const QString& pkt_type, const boost::json::value& data) override;
    void on_stall_event(const QString& pkt_type, const boost::json::value& data) override;
    void on_p2p_trade_event(const QString& pkt_type, const boost::json::value& data) override;
    // Coalesced: the updates of one event-loop turn give one refresh.
    void refresh_bag_tables() override;

public Q_SLOTS:
    void on_theme_changed(bool is_light);

public:
    // ---- Market (commerce_market.cpp, commerce_market_browse.cpp, commerce_market_pages.cpp) ----
    void _search_market(std::int64_t page = 1, bool explicit_page = false, bool append = false);
    void _search_market_step(int delta);
    // The pager's buttons: a step that stays on the page shown is disabled.
    void update_market_pager();
    void _render_market_browse();
    // Both draw their records only once their sub-page is built.
    void _render_market_mine();
    void _render_market_box();
    // Builds the listings' and the box's sub-pages now (they wait for their
    // first show; tests that look into them ask for it).
    void build_market_views();
    void _reset_market_filters();
    // The line under the browse filters for a bound its box cannot take.
    void _show_filter_refusal();
    void _action_market_buy(int row);
    void _action_market_sell();
    void _update_tax_preview();
    commerce::MarketFilter market_filter() const;
    commerce::SearchControls search_controls() const;

    // ---- Bag tables (commerce_bag_tables.cpp) ----------------------------------
    // Out of sight it only marks the tables stale for the next show.
    void refresh_bag_tables_now();
    void refresh_nearby_players();
    // The item of the current row of a bag table, checked against the bag:
    // the piece the row was drawn from, wherever it stands now (its slot,
    // item id, stack and record; none when the row is gone or no slot holds
    // that piece any more: another item, or a copy of another plus, in its
    // slot is never taken for it).
    struct ChosenItem {
        std::int64_t slot = 0;
        QString item_id;
        std::int64_t stack = 1;
        boost::json::object record;  // as the bag holds it now
    };
    std::optional<ChosenItem> chosen_bag_item(QTableWidget* table) const;
    int bag_refreshes() const { return bag_refreshes_; }

    // ---- Stall (commerce_stall.cpp) -----------------------------------------------
    void _action_stall_add_item();
    void _action_stall_remove_item();
    void _action_stall_clear();
    void _render_stall_list();
    void _action_stall_open();
    void _action_stall_modify();
    void _action_stall_close();
    // The state line from `_stall_active()` and `_stall_earned`.
    void show_stall_state();
    // At every bag update: while the stall is open its pieces that left
    // their slot count as sold; while it is closed each entry follows its
    // piece, one no longer in the bag leaving the list (stall_list.h).
    void follow_stall_list();
    // Each sale's line; sold-out entries leave the list.
    void tell_stall_sales(const std::vector<commerce::StallSale>& sales);

    // ---- Trade (commerce_trade.cpp) ---------------------------------------------------
    QSet<QString> _whitelist_set() const;
    void _action_trade_request();
    void _action_trade_respond(bool accept);
    void _action_trade_offer();
    void _action_trade_set_gold();
    void _on_trade_mine_double_click(QTableWidgetItem* item);
    void _show_trade_item_detail(QTableWidget* tbl, int row);
    void _fill_trade_table(QTableWidget* tbl, const boost::json::array& items, bool from_my_bag);
    // The trade window is gone: its tables empty, the request buttons
    // hidden, `status` on the state line.
    void show_trade_ended(const SourceText& status);

    // ---- Automation (commerce_automation_tick.cpp) -------------------------------------
    void _automation_tick();
    const commerce::CommerceAutomation& automation() const { return automation_; }

    // ---- Settings (commerce_settings.cpp) ----------------------------------------------
    commerce::CommerceSettings current_settings() const;
    void put_settings(const commerce::CommerceSettings& s);

    // ---- State ---------------------------------------------------------------------------
    commerce::MarketState market;
    std::vector<commerce::StallItem> _stall_items;
    std::int64_t _stall_earned = 0;
    commerce::TradeState trade_;
    // The last "market.balance" (gold, silk), when one came.
    std::optional<std::pair<std::int64_t, std::int64_t>> market_balance;

    // ---- Widgets ---------------------------------------------------------------------------
    QLabel* lbl_balance = nullptr;
    QTabWidget* tabs = nullptr;
    QTabWidget* market_subtabs = nullptr;
    QCheckBox* chk_market_auto_claim = nullptr;
    QCheckBox* chk_market_auto_relist = nullptr;
    QComboBox* cmb_mk_currency = nullptr;
    QComboBox* cmb_mk_cat = nullptr;
    QComboBox* cmb_mk_sort = nullptr;
    QLineEdit* txt_mk_search = nullptr;
    QComboBox* cmb_mk_race = nullptr;
    QComboBox* cmb_mk_dg = nullptr;
    QComboBox* cmb_mk_seal = nullptr;
    NumberBox* spn_mk_min_plus = nullptr;
    NumberBox* spn_mk_min_price = nullptr;  // empty: no bound
    NumberBox* spn_mk_max_price = nullptr;
    QLabel* lbl_mk_filter_cnt = nullptr;
    QLabel* lbl_mk_filter_refused = nullptr;
    QTableWidget* tbl_mk_browse = nullptr;
    QLabel* lbl_mk_page = nullptr;
    QPushButton* btn_mk_search = nullptr;
    QPushButton* btn_mk_clear = nullptr;
    QPushButton* btn_mk_prev = nullptr;
    QPushButton* btn_mk_next = nullptr;
    QTableWidget* tbl_mk_bag = nullptr;
    QComboBox* cmb_sell_currency = nullptr;
    QSpinBox* spn_sell_qty = nullptr;
    NumberBox* spn_sell_price = nullptr;
    QLabel* lbl_sell_net = nullptr;
    QLabel* lbl_sell_refused = nullptr;  // a box's refusal as typed, under the row
    QPushButton* btn_mk_sell = nullptr;
    QLineEdit* txt_mk_auto_item = nullptr;
    NumberBox* spn_mk_auto_price = nullptr;
    // Null until their sub-page is first shown (`build_market_views`).
    QLabel* lbl_mk_mine_cnt = nullptr;
    QTableWidget* tbl_mk_mine = nullptr;
    QTableWidget* tbl_mk_box = nullptr;
    // "… N more not shown" under the browse, own listings and box tables.
    QLabel* lbl_mk_browse_cut = nullptr;
    QLabel* lbl_mk_mine_cut = nullptr;
    QLabel* lbl_mk_box_cut = nullptr;
    QPushButton* btn_mk_claim_all = nullptr;

    QLineEdit* txt_stall_title = nullptr;
    QLineEdit* txt_stall_notice = nullptr;
    QLabel* lbl_stall_state = nullptr;
    QTableWidget* tbl_stall_bag = nullptr;
    QSpinBox* spn_stall_qty = nullptr;
    QSpinBox* spn_stall_price = nullptr;
    QTableWidget* tbl_stall_list = nullptr;
    QCheckBox* chk_stall_auto_reopen = nullptr;
    QPushButton* btn_stall_open = nullptr;
    QPushButton* btn_stall_modify = nullptr;
    QPushButton* btn_stall_close = nullptr;
    QPushButton* btn_stall_add = nullptr;
    QPushButton* btn_stall_remove = nullptr;
    QPushButton* btn_stall_clear = nullptr;

    QComboBox* cmb_trade_players = nullptr;
    QLabel* lbl_trade_status = nullptr;
    QPushButton* btn_trade_accept = nullptr;
    QPushButton* btn_trade_decline = nullptr;
    QPushButton* btn_trade_request = nullptr;
    QTableWidget* tbl_tr_bag = nullptr;
    QSpinBox* spn_tr_qty = nullptr;
    QPushButton* btn_tr_offer = nullptr;
    QTableWidget* tbl_tr_mine = nullptr;
    QSpinBox* spn_tr_gold = nullptr;
    QPushButton* btn_tr_gold = nullptr;
    QLabel* lbl_tr_my_state = nullptr;
    QTableWidget* tbl_tr_other = nullptr;
    QLabel* lbl_tr_other_gold = nullptr;
    QLabel* lbl_tr_other_state = nullptr;
    QLabel* lbl_trade_detail = nullptr;
    QPushButton* btn_tr_approve = nullptr;
    QPushButton* btn_tr_unapprove = nullptr;
    QPushButton* btn_tr_confirm = nullptr;
    QPushButton* btn_tr_cancel = nullptr;
    QCheckBox* chk_trade_auto_accept = nullptr;
    QCheckBox* chk_trade_auto_confirm = nullptr;
    QLineEdit* txt_trade_whitelist = nullptr;
    QTimer* _auto_timer = nullptr;
    // A market result asks for the own listings and the box again only when
    // a market request of ours went out in the last MARKET_RESULT_SECONDS
    // or it names one of our listings; one refresh then goes out once no
    // result came for MARKET_REFRESH_QUIET seconds (on `ws.now()`), however
    // many results arrive meanwhile.
    static constexpr double MARKET_RESULT_SECONDS = 10.0;
    static constexpr double MARKET_REFRESH_QUIET = 1.0;
    QTimer* _market_refresh_timer = nullptr;
    // Sends the pending refresh once it is due (run by its timer).
    void market_refresh_tick();
    bool market_refresh_pending() const { return market_refresh_at_.has_value(); }

protected:
    // Brings the bag tables up to date once when updates came out of sight.
    void showEvent(QShowEvent* e) override;
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    QWidget* _build_market_page();
    QWidget* _build_market_browse();
    QWidget* _build_market_sell();
    QWidget* _build_market_mine();
    QWidget* _build_market_box();
    // An empty sub-page whose content `build` makes at its first show;
    // `render` then draws the records of before.
    QWidget* view_host(QWidget*& host, std::function<QWidget*()> build, std::function<void()> render);
    QWidget* market_mine_host_ = nullptr;
    QWidget* market_box_host_ = nullptr;
    std::int64_t mine_limit_ = 0;  // the last listings reply's limit
    QWidget* _build_stall_page();
    QWidget* _build_trade_page();
    void connect_settings_notifications();

    bool connected() const;
    double now() const;
    void log(const SourceText& line) const;
    bool ask(const QString& title, const QString& text);
    void inform(const QString& title, const QString& text);
    // True when one of `boxes` holds a typed amount it does not take (the
    // typing in each ended first): the line that refuses it is told under
    // `title`, and nothing is sent.
    bool typed_refused(const QString& title, std::initializer_list<QAbstractSpinBox*> boxes);
    // True when the amount in `box` is more than `held` pieces or gold
    // (held_amount.h): its line is told under `title`, and nothing is sent.
    bool past_held(const QString& title, const QSpinBox* box, std::int64_t held, TakenFrom what);
    const boost::json::value* bag() const;
    commerce::ItemNameLookup item_names() const;
    commerce::ItemDefLookup item_defs() const;
    // Display name, item card and icon of a record (item_presentation.h);
    // the card's and the tip's names are plain arguments, shown escaped.
    struct Shown {
        QString name;
        SourceText tip;  // the item's tool tip, kept (item_tooltip_text)
        QPixmap icon;
    };
    Shown _item_display_and_tip(const boost::json::value& it, bool from_my_bag) const;
    void set_balance(std::int64_t gold, std::int64_t silk);
    // Stall open or update after the bag check; false when nothing went out.
    bool send_stall(bool modify, bool user);
    void market_search_expired();
    void schedule(int ms, std::function<void()> fn);

    VavUvoWsClient* ws_;
    Hooks hooks_;
    bool stall_active_ = false;
    // From another character's entry until its world: the market, stall
    // and trade reports still coming are the last character's session's.
    bool last_characters_reports_ = false;
    commerce::CommerceAutomation automation_;
    int bag_version_ = 0;
    std::string last_bag_text_;
    bool bag_refresh_queued_ = false;
    // The presentation each browse row was last drawn with (by row).
    std::vector<std::shared_ptr<const commerce::ListingPresentation>> browse_drawn_;
    bool force_bag_redraw_ = true;  // the first fill, and after a theme switch
    bool bag_tables_stale_ = false;  // an update came while out of sight
    int bag_refreshes_ = 0;
    std::optional<double> market_refresh_at_;  // when the pending refresh may go out
};

}  // namespace orvex
