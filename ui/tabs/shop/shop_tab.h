#pragma once

// The shop tab ("🛒 Mağaza"): four sub-pages in one tab widget — the Silk
// Item Mall, the Jangan gift silk shop, the Jangan job shop and the 25 city
// NPC shops (five cities, five shops each). It shows the character's gold,
// silk, gift silk and arena coins, finds a shop's NPC among the objects
// around the character, walks the character there and sends the purchases
// through the client. The catalogues, locations and texts are widget-free
// (shop_entry.h, shop_prices.h, city_catalog.h, npc_locations.h); the
// cards, grids and detail panels are shop_cards.h.
//
// The tab keeps no settings. Every time bound runs on the automation clock
// `ws.now()`. Names from data and from the server are shown as plain text.
// Interface thread only.

#include <QString>
#include <QWidget>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/client/steering_claim.h"
#include "core/i18n/source_text.h"
#include "core/net/game_endpoints.h"
#include "ui/page_contracts.h"
#include "ui/tabs/shop/arrival_stay.h"
#include "ui/tabs/shop/city_catalog.h"
#include "ui/tabs/shop/mall_catalog.h"
#include "ui/tabs/shop/npc_locations.h"
#include "ui/tabs/shop/purchase_answer.h"
#include "ui/tabs/shop/shop_cards.h"
#include "ui/tabs/shop/shop_entry.h"
#include "ui/tabs/shop/shop_page_parts.h"
#include "ui/tabs/shop/walk_progress.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;

namespace orvex {

class VavUvoWsClient;

class ShopTab : public QWidget, public ShopView, public ZoneWalks {
    Q_OBJECT
public:
    // Every member may be empty. `navigate_to`: the window's route walk
    // (`_action_navigate_to`); empty means the client's `move_to`. `ask`: a
    // Yes/No question (No the default), `warn`: a warning; both shown as
    // plain text boxes when empty. `map_document`: the town map document
    // (the pack's "orig_map.json" when empty). `endpoints`: the addresses
    // the program was started with; the live mall catalogue is asked of
    // its `api_base` (none asked when absent). `mall_cache_path`: the
    // cache file (the data folder's "mall_live_cache.json" when empty).
    struct Hooks {
        std::function<void(double x, double z)> navigate_to;
        std::function<bool(const QString& title, const QString& text)> ask;
        std::function<void(const QString& title, const QString& text)> warn;
        std::function<std::optional<boost::json::value>()> map_document;
        std::optional<net::GameEndpoints> endpoints;
        QString mall_cache_path;
    };
    // Near: a live NPC within this ground distance (metres); the buy
    // button opens within it.
    static constexpr double NEAR_M = 25.0;
    // The city walk arrives this far inside the buy reach, so arrival
    // means she can buy even after a step's jitter.
    static constexpr double CITY_ARRIVAL_M = 20.0;
    // A shop walk holds the character's claim (core/client/steering_claim.h)
    // from its start until it arrives, is given up, or another shop's walk
    // starts; at arrival the claim passes to the stay at the NPC
    // (shop::ArrivalStay), which gives way to any other start. A walk that
    // stops short but within the buy reach has come as near as its way
    // goes: it arrives. Every shop walk is judged by its progress (shop::WalkProgress,
    // on the automation clock): the claim lasts the span the watch still
    // allows plus this slack, renewed with each progress, so the walk's
    // give-up (with its line) always comes first.
    static constexpr double WALK_CLAIM_SLACK_S = 10.0;

    explicit ShopTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);

    // Each delivery keeps the balances and the city walk's proximity (below)
    // current; the labels and panels that show them are written only while
    // the page is in sight (ui/page_sight.h) and once at its next show;
    // this counts those writes.
    int display_writes() const { return display_writes_; }

    VavUvoWsClient* ws() const { return ws_; }

    // ---- Page contract ----------------------------------------------------------
    void update_balances(const CharacterStats& st) override;
    void show_gift_balance();
    void on_shop_info(const boost::json::object& payload) override;
    // The zone changed: the city walk and both Jangan walks end with their
    // lines (their points belong to the old zone).
    void end_walks_for_zone_change() override;

public Q_SLOTS:
    // Sets the sheets chosen in code again in the new look.
    void on_theme_changed(bool is_light);

public:
    // ---- Shell --------------------------------------------------------------------
    void _on_subtab_changed(int idx);
    bool connected() const;

    // ---- City NPC shops (shop_city_page.cpp) ---------------------------------------
    void _on_npc_city_selected(const QString& ckey);
    void _on_npc_shop_selected(const QString& npc_id);
    void _load_active_npc_catalog();
    void _on_npc_filter_changed();
    void _on_npc_cat_selected(const QString& ckey);
    void _select_npc_entry(const shop::ShopEntry& entry);
    void _refresh_npc_detail();
    std::vector<shop::ShopEntry> passing_npc_entries();
    // Known positions: loaded on the first go request that can load them.
    void _load_npc_known_coords();
    std::optional<Entity> _find_active_city_npc() const;
    // The city walk's own course (the re-aim once the NPC is seen, the end
    // near it, the give-up) from the character's position, seen or not;
    // then the panel shows it while the page is in sight.
    void _follow_npc_walk();
    void _update_npc_proximity_ui();
    void _action_go_to_selected_npc();
    void _action_buy_npc_item();

    // ---- The stay at an NPC after a walk arrived ------------------------------------
    // The arrived walk's claim passes to the stay at its NPC (`npc_id`,
    // standing at `npc`); a 1 s watch ends it by time (with one line) or
    // when she leaves the buy reach.
    void _begin_stay(SteeringToken& claim, const QString& npc_id, const QString& label, shop::GroundXZ npc);
    void _on_stay_tick();
    // A purchase sent to `npc_id`: the stay there ends, and the refusals
    // of the next PurchaseWatch::ANSWER_S are watched for its answer.
    // A purchase of `item_id` went to `npc_id`: its answer is watched.
    void _purchase_sent(const QString& npc_id, const QString& item_id);
    // The count of `item_id` in the bag; none without a client.
    std::optional<std::int64_t> _bag_stock(const QString& item_id) const;
    shop::ArrivalStay _stay;
    QTimer* _stay_timer = nullptr;

    // ---- A purchase's answer ------------------------------------------------------
    // A 250 ms look at the client's refusals while a purchase waits for
    // its answer; a refusal is shown under the buy button of its page.
    void _on_answer_tick();
    // The detail panel of the page that buys from `npc_id`.
    shop::DetailWidgets& _det_of(const QString& npc_id);
    // The line under the buy button: `line`, or nothing (hidden).
    void _show_purchase_result(shop::DetailWidgets& det, const std::optional<SourceText>& line);
    // True when the detail's quantity box holds what it does not take: the
    // line that refuses it stands in the detail's result, and nothing is bought.
    bool _qty_refused(shop::DetailWidgets& det);
    // None when she stands within the buy reach of the NPC (its ground
    // distance `distance`, none when it is not in view); else the line
    // that says why the purchase did not go out.
    static std::optional<SourceText> out_of_reach_line(std::optional<double> distance);
    shop::PurchaseWatch _purchase_watch;
    QString _purchase_item;  // the item of the watched purchase
    QTimer* _answer_timer = nullptr;

    // ---- Item mall (shop_mall_page.cpp) -------------------------------------------------
    // Replaces the catalogue in one step when `cat` holds an entry; one
    // line names the skipped items of the document (`source`).
    bool _apply_mall_catalog(shop::MallCatalog cat, const QString& source);
    void _load_local_mall_catalog();
    // One fetch at a time: a request while one runs starts none.
    void _fetch_live_mall_async();
    void _on_live_mall_reply(QNetworkReply* reply);
    void _action_refresh_silk_mall();
    void _on_mall_cat_selected(const QString& ckey);
    void _on_mall_sub_selected(const QString& skey);
    void _select_mall_entry(const shop::ShopEntry& entry);
    void _refresh_mall_detail();
    void _action_buy_silk_mall();
    std::vector<shop::ShopEntry> passing_mall_entries() const;
    QString mall_cache_path() const;
    bool mall_fetch_running() const { return mall_reply_ != nullptr; }

    std::vector<shop::ShopEntry> _mall_entries;
    std::map<QString, std::vector<QString>> _mall_subtabs;
    std::vector<QString> _mall_cat_order;
    QString _mall_active_cat = QStringLiteral("all");
    QString _mall_active_sub = QStringLiteral("all");
    std::optional<shop::ShopEntry> _mall_selected;
    std::map<QString, QPushButton*> _mall_cat_buttons;
    std::map<QString, QPushButton*> _mall_sub_buttons;

    // ---- The walks to the Jangan job and gift shops (shop_jangan_walk.cpp) ------------
    // A go action asks for the catalogue at once within 18 m; farther away
    // it walks to the NPC (the Jangan centre while the NPC is not in view)
    // and a 1500 ms watch asks on arrival (18 m, or a stop within the buy
    // reach) and begins the stay there and sends the move again every
    // third tick while the NPC is in view. The watch goes on while the
    // distance left falls (shop::WalkProgress, on the automation clock) and
    // gives the walk up when it stalls, passes its overall bound or the
    // connection is gone; the claim renews with each progress.
    static constexpr double JANGAN_ARRIVAL_M = 18.0;
    static constexpr int JANGAN_NAV_TICK_MS = 1500;
    struct JanganWalk {
        // The NPC: its id, and the name rule's word with its two companions.
        const char* npc_id = "";
        const char* word = "";
        const char* alt_a = "";
        const char* alt_b = "";
        // Status lines: at the NPC, walking to it (before the distance), to
        // the Jangan centre, arrived.
        SourceText at_npc, to_centre, arrived;
        QString walking_to;  // a template whose one place is the distance
        shop_ui::ProximityTexts texts;
        QLabel* status = nullptr;
        QPushButton* go = nullptr;
        QTimer* timer = nullptr;
        int ticks = 0;  // since the walk's start: every third re-aims
        shop::WalkProgress progress;
        shop::DetailWidgets* det = nullptr;
        const std::optional<shop::ShopEntry>* selected = nullptr;
        // The shop's name on the status line and in the walk's lines.
        QString label;
        // Held while the watch runs, renewed with each progress.
        SteeringToken claim;
    };
    std::optional<Entity> _find_jangan_npc(const JanganWalk& w) const;
    // (near within `max_dist`, the ground distance when the NPC is in view).
    std::pair<bool, std::optional<double>> _jangan_npc_distance(const JanganWalk& w, double max_dist = NEAR_M) const;
    void _go_to_jangan_shop(JanganWalk& w);
    void _on_jangan_walk_tick(JanganWalk& w);
    void _update_jangan_walk_ui(JanganWalk& w);
    // Ends the watch and the claim: `line` (when set) goes to the log and
    // the status label shows `status` (when set); the panel shows the far
    // state.
    void _end_jangan_walk(JanganWalk& w, const std::optional<SourceText>& line,
                          const std::optional<SourceText>& status);
    // The ground distance from the character to where the walk leads: `npc`
    // (the walk's NPC as now in view), else the Jangan centre.
    std::optional<double> _jangan_distance_left(const std::optional<Entity>& npc) const;
    JanganWalk _job_walk;
    JanganWalk _gift_walk;

    // ---- Gift silk shop (shop_gift_page.cpp) --------------------------------------------
    void _ingest_gift_shop_info(const boost::json::object& payload);
    void _action_go_to_gift_shop() { _go_to_jangan_shop(_gift_walk); }
    void _on_gift_nav_tick() { _on_jangan_walk_tick(_gift_walk); }
    void _update_gift_npc_proximity_ui() { _update_jangan_walk_ui(_gift_walk); }
    void _on_gift_cat_selected(const QString& ckey);
    void _select_gift_entry(const shop::ShopEntry& entry);
    void _refresh_gift_detail();
    void _action_buy_gift_shop();
    std::vector<shop::ShopEntry> passing_gift_entries() const;

    std::vector<shop::ShopEntry> _gift_entries;
    std::vector<QString> _gift_cats;
    QString _gift_active_cat = QStringLiteral("all");
    std::optional<shop::ShopEntry> _gift_selected;
    std::map<QString, QPushButton*> _gift_cat_buttons;

    // ---- Job shop (shop_job_page.cpp) -------------------------------------------------
    void _ingest_job_shop_info(const boost::json::object& payload);
    void _action_go_to_job_shop() { _go_to_jangan_shop(_job_walk); }
    void _on_job_nav_tick() { _on_jangan_walk_tick(_job_walk); }
    void _update_job_npc_proximity_ui() { _update_jangan_walk_ui(_job_walk); }
    void _on_job_cat_selected(const QString& ckey);
    void _select_job_entry(const shop::ShopEntry& entry);
    void _refresh_job_detail();
    void _action_buy_job_shop();
    std::vector<shop::ShopEntry> passing_job_entries() const;

    std::vector<shop::ShopEntry> _job_entries;
    std::vector<QString> _job_cats;
    QString _job_active_cat = QStringLiteral("all");
    std::optional<shop::ShopEntry> _job_selected;
    std::map<QString, QPushButton*> _job_cat_buttons;

    // ---- State ---------------------------------------------------------------------
    // What the purchases and walks read, written at every delivery.
    std::int64_t _silk = 0;
    std::int64_t _gift_silk = 0;
    std::int64_t _gold = 0;
    std::int64_t _arena_coins = 0;
    boost::json::object _shop_data;

    QString _npc_active_city = QStringLiteral("jangan");
    QString _npc_active_id = QStringLiteral("npc_merchant_wang");
    shop::NpcFilters _npc_filters;
    std::vector<shop::ShopEntry> _npc_entries;
    std::optional<shop::ShopEntry> _npc_selected;
    std::map<QString, QPushButton*> _npc_city_buttons;
    std::map<QString, QPushButton*> _npc_shop_buttons;
    std::map<QString, QPushButton*> _npc_cat_buttons;
    shop::KnownCoords _npc_known_coords;
    QString _pending_go_npc_id;
    bool _npc_walking_active = false;
    QString _npc_walking_label;
    std::optional<shop::GroundXZ> _npc_walking_target;
    shop::WalkProgress _npc_walk_progress;
    QTimer* _npc_walk_timer = nullptr;
    QString _npc_walking_id;  // the shop NPC of the walk under way
    SteeringToken _npc_walk_claim;
    // The city NPC's proximity as the walk last saw it.
    struct NpcProximity {
        shop_ui::Proximity state = shop_ui::Proximity::Far;
        std::optional<double> distance;
    };
    NpcProximity _npc_proximity;

    bool _gift_loaded_once = false;
    bool _job_loaded_once = false;

    // ---- Widgets ---------------------------------------------------------------------
    QTabWidget* sub_tabs = nullptr;
    // Mall page
    QLabel* lbl_silk_bal = nullptr;
    QLabel* lbl_mall_count = nullptr;
    QHBoxLayout* _mall_cat_layout = nullptr;
    QButtonGroup* _mall_cat_group = nullptr;
    QLineEdit* txt_mall_search = nullptr;
    QFrame* mall_sub_frame = nullptr;
    QHBoxLayout* _mall_sub_layout = nullptr;
    QButtonGroup* _mall_sub_group = nullptr;
    QPushButton* btn_mall_refresh = nullptr;
    QGridLayout* mall_grid = nullptr;
    shop::ShopGrid* mall_cards = nullptr;
    shop::DetailWidgets _mall_det;
    // Gift page
    QLabel* lbl_gift_bal = nullptr;
    QLabel* lbl_gift_status = nullptr;
    QPushButton* btn_go_gift = nullptr;
    QString _btn_go_gift_idle_qss;
    QHBoxLayout* _gift_cat_layout = nullptr;
    QButtonGroup* _gift_cat_group = nullptr;
    QLineEdit* txt_gift_search = nullptr;
    QGridLayout* gift_grid = nullptr;
    shop::ShopGrid* gift_cards = nullptr;
    shop::DetailWidgets _gift_det;
    // Job page
    QLabel* lbl_job_gold_bal = nullptr;
    QLabel* lbl_job_arena_bal = nullptr;
    QLabel* lbl_job_status = nullptr;
    QPushButton* btn_go_job = nullptr;
    QString _btn_go_job_idle_qss;
    QHBoxLayout* _job_cat_layout = nullptr;
    QButtonGroup* _job_cat_group = nullptr;
    QLineEdit* txt_job_search = nullptr;
    QGridLayout* job_grid = nullptr;
    shop::ShopGrid* job_cards = nullptr;
    shop::DetailWidgets _job_det;
    // City page
    QLabel* lbl_gold_bal = nullptr;
    QLabel* lbl_npc_active_info = nullptr;
    QPushButton* btn_go_npc = nullptr;
    QString _btn_go_npc_idle_qss;
    QString _btn_go_active_qss;
    QButtonGroup* _npc_city_group = nullptr;
    QHBoxLayout* _npc_shop_layout = nullptr;
    QButtonGroup* _npc_shop_group = nullptr;
    QLineEdit* txt_npc_search = nullptr;
    QFrame* npc_cat_frame = nullptr;
    QHBoxLayout* _npc_cat_layout = nullptr;
    QButtonGroup* _npc_cat_group = nullptr;
    QFrame* npc_filter_frame = nullptr;
    QLabel* lbl_npc_deg = nullptr;
    QComboBox* cmb_npc_degree = nullptr;
    QLabel* lbl_npc_race = nullptr;
    QComboBox* cmb_npc_race = nullptr;
    QLabel* lbl_npc_type = nullptr;
    QComboBox* cmb_npc_type = nullptr;
    QLabel* lbl_npc_gender = nullptr;
    QComboBox* cmb_npc_gender = nullptr;
    QScrollArea* npc_scroll = nullptr;
    QGridLayout* npc_grid = nullptr;
    shop::DetailWidgets _npc_det;
    shop::ShopGrid* npc_cards = nullptr;

    static const shop::Currency GOLD;
    static const shop::Currency SILK;
    static const shop::Currency GIFT_SILK;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The balance labels and the two Jangan shops' panels from the state
    // (the city panel is written with its walk's course).
    void _show_balances();
    void _init_ui();
    QWidget* _build_silk_mall_page();
    QWidget* _build_gift_shop_page();
    QWidget* _build_job_shop_page();
    QWidget* _build_npc_shop_page();
    void _rebuild_mall_cat_buttons();
    void _rebuild_job_cat_buttons();
    void _rebuild_gift_cat_buttons();
    // The purchase checks in the shops' order: the balance (`short_of`
    // warns and answers true when the total does not fit), the Yes/No
    // question, then the balance again, since it may fall while the box is
    // open, then the reach (`out_of_reach`, when given: the line that says
    // why not, shown under the buy button of `det`). While the question is
    // open, a stay at `npc_id` holds (shop::ArrivalStay::hold). The
    // connection is checked before.
    bool _purchase_confirmed(const std::function<bool()>& short_of, const SourceText& title,
                             const std::function<SourceText()>& question, const QString& npc_id = {},
                             shop::DetailWidgets* det = nullptr,
                             const std::function<std::optional<SourceText>()>& out_of_reach = {});
    void _rebuild_mall_sub_buttons();
    void _rebuild_npc_shop_buttons();
    void _rebuild_npc_cat_buttons(const std::vector<std::pair<QString, SourceText>>& cats);
    void _rebuild_npc_filter_controls();
    void _start_npc_walk(double x, double z, const QString& label);
    // Ends the city walk: its claim goes, the panel leaves the walking state.
    void _end_npc_walk();
    // The claim for a shop walk to `label` into `slot`. The tab's own walk
    // to another shop gives way (its watch ends); another owner refuses the
    // start with one line naming it, also shown in `notice`.
    bool _claim_shop_walk(SteeringToken& slot, const QString& label, double bound, QLabel* notice);
    void _walk(double x, double z);
    void _show_npc_state(int state, std::optional<double> distance);
    double now() const;
    void log(const SourceText& line) const;
    bool ask(const SourceText& title, const SourceText& text);
    void warn(const SourceText& title, const SourceText& text);

    VavUvoWsClient* ws_;
    Hooks hooks_;
    // A delivery came while out of sight: the next show writes the display.
    bool display_stale_ = false;
    int display_writes_ = 0;
    QNetworkAccessManager* net_ = nullptr;
    QNetworkReply* mall_reply_ = nullptr;
};

}  // namespace orvex
