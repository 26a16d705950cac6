#pragma once

// The alchemy tab ("🧪 Simya"): the worn and bagged equipment and the
// materials that fit the chosen item (alchemy_items.h), the forge preview
// and the item card (alchemy_forge.h), the enhance and stone pages, the log,
// counters and state line, and the enhancement and stone loops
// (alchemy_loop.h) carried out over the client's requests.
//
// Everything runs on the interface thread. Inventory events of one
// event-loop turn give one rebuild; the selections follow every update, the
// tiles are built only while the page is shown (and once when it is shown
// again). The 300 ms loop timer runs only while a run or a take-off is
// pending. Every send asks the send gate first and counts only what went
// out. Owns the "alchemy" settings section.
//
// A worn target steers the character from its take-off until it is worn
// again or the run stops: the run holds the client's steering claim
// meanwhile, so neither the hunt nor follow's attack acts with the piece
// off. While another owner steers, a run on a worn piece is refused with
// one line; pieces in the bag need no claim.
//
// The piece taken off is worn again (the option on) at every end: any stop
// of a run, the end of a single step (its answer or its give-up), a stop
// while the piece is still on its way to the bag (once it arrives), the
// program's close; from whichever slot holds that very piece once the bag
// has settled (a pack's answer, a step's report), never after its
// destruction. It belongs to the character it was taken off and lives in
// her profile until it shows worn: an end while not connected keeps it,
// with a line, and her next world entry (a relogin, a reconnect, a return
// from another character, the next program) wears it; another character
// never wears it. The memory ends once the piece shows as worn again (by
// this page or by hand), or no bag slot holds it; a wear-again that shows
// no piece worn within 5 s says so. The chosen target, stone and elixir
// are known by what they are, found again before every request.
// While she is dead nothing is sent: a run pauses and stops once she lives
// again, and a wear-again waits for that.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/client/steering_claim.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/alchemy/alchemy_forge.h"
#include "ui/tabs/alchemy/alchemy_items.h"
#include "ui/tabs/alchemy/alchemy_loop.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTimer;

namespace orvex {

class KeptLinesView;
class VavUvoWsClient;

class AlchemyTab : public QWidget,
                   public settings::SectionPage,
                   public AlchemyView,
                   public AlchemyModeView,
                   public BotStopHook,
                   public CloseHook,
                   public WorldEntryHook,
                   public CharacterChange,
                   public StatsView {
    Q_OBJECT
public:
    using Json = boost::json::value;
    using Rec = boost::json::object;

    // The client's operations, in place of the client's own (tests); every
    // member may be empty.
    struct Hooks {
        std::function<double()> now;          // the automation clock
        std::function<bool()> gate;           // requests reach the server
        std::function<void(const Json&, const Json&, const Json&, const Json&)> enhance_item;
        std::function<void(const Json&, const Json&, const Json&)> apply_stone;
        std::function<void(const Json&, const Json&, const Json&)> apply_advanced_elixir;
        std::function<bool(const QString&, int)> unequip_item;
        std::function<void(int)> use_item;
        std::function<bool(const Rec&)> hunt_owns_error;
        std::function<const Rec*()> inventory;
        std::function<alchemy::Owner()> character;  // the character in the world
        std::function<bool()> dead;                  // she is dead
        std::function<bool()> bag_packing;           // a pack of the bag awaits its answer
    };

    explicit AlchemyTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);
    ~AlchemyTab() override;

    void set_ws_client(VavUvoWsClient* client) { ws = client; }
    VavUvoWsClient* ws = nullptr;

    // ---- Page contracts --------------------------------------------------------
    void on_alchemy_event(const QString& pkt_type, const Json& data) override;
    void on_inventory_update(const Rec& data) override;
    QString _running_mode() const override { return loop_.mode; }
    void on_bot_stopped() override;
    // The program closes: a run ends as its Stop does (the piece worn
    // again); the close waits while that wear is unanswered.
    void end_for_close() override;
    bool waits_at_close() const override;
    void on_world_entered() override;
    void start_for_another_character() override;
    void update_stats(const CharacterStats& st) override;

    // ---- Item model over the client -----------------------------------------------
    alchemy::Views _get_bag_and_equip() const;
    struct TargetItem {
        QString source, key;
        const Rec* it = nullptr;
        const Rec* def = nullptr;
        QString iid;
    };
    std::optional<TargetItem> _get_selected_target_item() const;
    static void _clear_grid(QLayout* grid);

    // ---- Grids, preview, log ------------------------------------------------------
    void refresh_inventory_items();
    void _on_slot_clicked(const QString& src, const QString& key);
    void _update_forge_preview();
    // The card's hint, in the look's colours, while no item is picked.
    void _show_card_hint(const SourceText& hint);
    void _append_log(const SourceText& msg);
    void _set_state_text(const SourceText& html);
    void _update_stats_ui();

    // ---- Automation -------------------------------------------------------------
    void _action_start_enhance();
    void _action_single_enhance();
    void _action_apply_adv();
    void _action_start_stone();
    void _action_single_stone();
    void stop_alchemy(const SourceText& reason = {});
    void _auto_tick();
    void _try_one_enhance_step(bool single = false);
    void _try_one_stone_step();
    alchemy::LoopOptions options() const;
    const alchemy::Loop& loop() const { return loop_; }

    // Selections: the target (source "equip" with its key, "bag" with the
    // slot as text), the stone and the advanced elixir. A bag item chosen
    // is known by what it is (its `_piece`): a pack or a sort moves the
    // selection with it, and no request names a slot that no longer holds
    // it.
    std::optional<std::pair<QString, QString>> _selected_target;
    std::optional<int> _selected_stone_slot;
    std::optional<int> _selected_adv_slot;
    std::optional<alchemy::BagPiece> _target_piece, _stone_piece, _adv_piece;
    // The worn piece the automation took off from the character in play,
    // until it is worn again; the pieces of other characters wait for
    // their owners' next entries.
    std::optional<alchemy::TakenOff> _re_equip;
    std::vector<alchemy::TakenOff> kept_for_others;
    // The piece asked back on while it was the target: the selection
    // follows it from its bag slot to its key (the next step takes the same
    // piece off again, not the first item the grid shows).
    std::optional<alchemy::TakenOff> _going_on;
    double _going_on_at = 0.0;
    Json _rates;
    int _stat_ok = 0, _stat_fail = 0, _stat_elixir = 0, _stat_powder = 0, _stat_stone = 0;

    // Counted for tests and the benchmark.
    int tile_rebuilds = 0;  // rebuilds that made tiles
    int tiles_built = 0;
    int model_passes = 0;   // selection passes (every update)

    // ---- Widgets ------------------------------------------------------------------
    QSplitter* splitter = nullptr;
    QSplitter* left_splitter = nullptr;  // the item panel over the detail card
    QGroupBox* gb_equip_inv = nullptr;
    QLabel* lbl_equip_count = nullptr;
    QWidget* _equip_container = nullptr;
    QGridLayout* _equip_grid = nullptr;
    QGroupBox* gb_mat_inv = nullptr;
    QLabel* lbl_mat_filter_info = nullptr;
    QCheckBox* chk_show_all_mats = nullptr;
    QWidget* _mat_container = nullptr;
    QGridLayout* _mat_grid = nullptr;
    QPushButton* btn_refresh = nullptr;
    QLabel* lbl_slot_target = nullptr;
    QLabel* lbl_target_title = nullptr;
    QLabel* lbl_item_info = nullptr;
    QLabel* lbl_rate_preview = nullptr;
    QLabel* lbl_blues_live = nullptr;
    QLabel* lbl_slot_elixir = nullptr;
    QLabel* lbl_slot_powder = nullptr;
    QTabWidget* tabs = nullptr;
    QSpinBox* spn_target_plus = nullptr;
    QSpinBox* spn_delay_ms = nullptr;
    QCheckBox* chk_lucky_powder = nullptr;
    QSpinBox* spn_powder_min_plus = nullptr;
    QCheckBox* chk_immortal = nullptr;
    QCheckBox* chk_astral = nullptr;
    QCheckBox* chk_lucky_stone = nullptr;
    QCheckBox* chk_stop_if_no_protect = nullptr;
    QCheckBox* chk_re_equip_after = nullptr;
    QProgressBar* prg_enhance = nullptr;
    QPushButton* btn_start_alc = nullptr;
    QPushButton* btn_single_alc = nullptr;
    QPushButton* btn_stop_alc = nullptr;
    QLabel* lbl_slot_stone = nullptr;
    QLabel* lbl_stone_name = nullptr;
    QSpinBox* spn_stone_max = nullptr;
    QCheckBox* chk_stone_stop_on_success = nullptr;
    QPushButton* btn_start_stone = nullptr;
    QPushButton* btn_single_stone = nullptr;
    QPushButton* btn_stop_stone = nullptr;
    QLabel* lbl_slot_adv = nullptr;
    QLabel* lbl_adv_name = nullptr;
    QPushButton* btn_apply_adv = nullptr;
    QPlainTextEdit* txt_log = nullptr;
    KeptLinesView* log_lines_ = nullptr;  // txt_log's kept lines
    QTextBrowser* txt_item_detail = nullptr;
    // The preview has run once: a language pass builds it again (else the
    // card's first hint shows again).
    bool preview_built_ = false;
    QLabel* lbl_alc_success = nullptr;
    QLabel* lbl_alc_fail = nullptr;
    QLabel* lbl_alc_used = nullptr;
    QLabel* lbl_alc_state = nullptr;
    QTimer* _loop_timer = nullptr;

    static constexpr int LOG_MAX_LINES = 5000;
    // The two columns' starting widths (the item panel with the detail card
    // under it, the forge), and the item panel's and the card's starting
    // heights: the splitters share out the room in these proportions.
    static inline const QList<int> PANEL_WIDTHS{310, 410};
    static inline const QList<int> LEFT_HEIGHTS{360, 180};

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;
    void showEvent(QShowEvent* e) override;

private:
    struct EquipEntry {
        QString source, key;
        const Rec* it;
        const Rec* def;
        QString iid;
    };
    struct MatEntry {
        int slot;
        QString cat;
        const Rec* it;
        const Rec* def;
        QString iid;
        int degree;
    };
    struct GridModel {
        std::vector<EquipEntry> equip;
        std::vector<MatEntry> mats;
        bool show_all = false;
        bool has_target = false;
        alchemy::TargetFit fit;
    };

    void _init_ui();
    QWidget* _create_inventory_panel();
    QWidget* _create_forge_panel();
    QWidget* _create_item_detail_panel();
    QWidget* _create_enhance_page();
    QWidget* _create_stone_page();
    QWidget* _create_log_page();

    // The grids' entries with the selections kept valid (every update).
    GridModel grid_model(const alchemy::Views& v);
    // The chosen target, stone and elixir followed to the slots that hold
    // them now (a selection made by slot is taken as the piece there).
    void follow_chosen(const alchemy::Views& v);
    // A pack of the bag awaits its answer: no request names a slot.
    bool bag_packing() const;
    // A step on the bag target was answered: its record (and the piece
    // taken off, when it is the same) follows the step's report.
    void note_step_change(const QString& type, const Json& data, bool success);
    void build_tiles(const GridModel& m);
    void schedule_rebuild();
    void run_posted_rebuild();

    double now() const;
    bool gate() const;
    const Rec* inventory() const;
    alchemy::Target target_facts(const std::optional<TargetItem>& t) const;
    alchemy::Materials materials_for(const alchemy::Views& v, const alchemy::Target& t) const;
    void carry_out(const alchemy::Action& a, const QString& resume);
    void resume(const QString& action);
    void sync_timer();
    void end_run_quietly();
    // Why the piece taken off is asked back on: an end of a run or a single
    // step, her world entry, her return to life.
    enum class WearAt { End, Entry, Revive };
    void wear_taken_off_again(WearAt at = WearAt::End);
    // Every stop; `wear` false where the session is over (the piece waits
    // for her next entry, with a line).
    void end_run(const SourceText& reason, bool wear);
    void say_kept_for_next_entry(const alchemy::TakenOff& p);
    // The session a run or step began in is still the client's.
    bool in_this_session() const;
    void note_session();
    // The character the page acts for (none between a change of character
    // and the next world entry) and the piece taken off from her.
    std::optional<alchemy::Owner> character_in_play() const;
    alchemy::TakenOff* piece_in_play();
    void park_piece();
    // Every inventory pass: the piece taken off followed in the bag, its
    // memory ended once it is worn again or gone from the bag.
    void follow_taken_off(const alchemy::Views& v);
    // A wear-again waits while the bag is settling (a pack's answer, a
    // step's report); true while it does.
    bool wear_waits(const alchemy::TakenOff& p) const;
    // The piece of the character in play, for her profile; none else.
    std::optional<alchemy::TakenOff> piece_for_profile() const;
    // Her profile learns every change of the piece taken off.
    void keep_piece_in_profile();
    // The bounded waits of the timer: a wear-again shown worn, the piece
    // looked for after her world entry.
    void check_wear_waits();
    bool dead() const;
    // A start or step while she is dead: its line, and true.
    bool refused_while_dead();
    // A single step while a pack moves the bag's slots: its line, and true.
    bool refused_while_packing();
    // Her death and her return to life as the stats tell them.
    void follow_life();
    SourceText piece_text(const alchemy::TakenOff& p) const;
    // Another owner steers the character while the target is worn: the
    // refusal's one line, and true.
    bool worn_run_refused(const std::optional<TargetItem>& t);
    // A box the run or step reads (the elixir's or the stone's) shows a
    // text it could not take: the refusal's one line, and true.
    bool typed_run_refused(bool stone);
    void show_run_refused(const SourceText& line);

    Hooks hooks_;
    alchemy::Loop loop_;
    // The steering claim from a worn target's take-off to the run's end.
    SteeringToken wheel_;
    bool switching_ = false;  // another character is entering
    std::optional<std::uint64_t> run_session_;  // the session the last run or step began in
    // A wear-again sent at this time of this session, not yet shown worn.
    struct WearAsked {
        double at = 0.0;
        std::uint64_t session = 0;
    };
    std::optional<WearAsked> wear_asked_;
    // After her world entry: the piece is looked for until this time.
    std::optional<double> entry_wear_until_;
    // A wear-again due once the bag settles (its pack answered, a step's
    // report come), and why.
    std::optional<WearAt> wear_due_;
    // The bag target the last request acted on, as it was sent.
    std::optional<alchemy::BagPiece> sent_on_;
    // Inventory reports heard (each `on_inventory_update`).
    std::uint64_t bag_reports_ = 0;
    // The stone or elixir chosen is gone from the bag: none stands in.
    bool stone_gone_ = false, adv_gone_ = false;
    // The piece as her profile was last told it (null: none).
    boost::json::value profile_piece_;
    bool wear_after_revive_ = false;
    bool paused_for_death_ = false;
    bool was_dead_ = false;
    bool rebuild_posted_ = false;
    bool tiles_stale_ = false;
};

}  // namespace orvex
