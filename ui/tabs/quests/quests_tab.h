#pragma once

// The quests tab ("📜 Görevler"): the automation options, the status line,
// four buttons and the two tables (the character's quests and the quests
// that can be taken) over the quest catalogue and states the server sends
// (quest_book.h). It turns finished quests in and accepts new ones on its
// own (the engine's tick every 3 s, and forced after every quest message),
// tells the engine which monsters the active quests want and where the
// selected active quest is hunted.
//
// Everything runs on the interface thread. Pacing is on the automation
// clock, quest cooldowns on the wall clock. An automatic request is stamped
// only when the send gate let it through; three automatic requests of one
// kind for one quest without a change of its state leave it alone until it
// changes. A new character clears the states, stamps and sightings; world
// entry asks for the lists. Owns the "quests" settings section.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

#include "bot/engine_inputs.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/quests/quest_book.h"
#include "ui/user_walk.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace orvex {

class VavUvoWsClient;

class QuestsTab : public QWidget,
                  public QuestsInputs,
                  public settings::SectionPage,
                  public QuestsView,
                  public WorldEntryHook,
                  public CharacterChange {
    Q_OBJECT
public:
    using Rec = boost::json::object;

    // The window's and the client's operations; each empty member falls
    // back to the client (or, for the window's, does nothing).
    struct Hooks {
        std::function<double()> now;      // the automation clock
        std::function<double()> wall;     // epoch seconds (quest cooldowns)
        std::function<bool()> running;    // the client was started and runs
        std::function<bool()> gate;       // requests reach the server
        std::function<int()> level;       // the character's level
        std::function<void()> request_quests;
        std::function<void(const QString&)> accept, claim, abandon;
        std::function<void(const SourceText&)> log;
        // A yes/no question (title, text); absent: a message box.
        std::function<bool(const SourceText&, const SourceText&)> ask;
        // The training tab's centre and radius; absent: left unchanged.
        std::function<void(double, double, int)> set_training_area;
        // The window's walk to a point as the user asks for it (it takes
        // the map walk's claim); absent: no walk.
        std::function<UserWalk(double, double)> walk_to;
    };

    explicit QuestsTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);
    ~QuestsTab() override;

    void set_ws_client(VavUvoWsClient* client) { ws = client; }
    VavUvoWsClient* ws = nullptr;

    // ---- Page contracts ---------------------------------------------------------------
    void update_quests(const Rec& data) override;
    void update_quests(const boost::json::value& data);
    void on_world_entered() override;
    // Another character: its quests, stamps and sightings are its own (the
    // catalogue stays); no monster of the last one's quests is a target.
    void start_for_another_character() override;

    // ---- Engine inputs ----------------------------------------------------------------
    const QuestMobHints& get_active_quest_mob_hints() const override;
    void record_seen_mob(QStringView name, double x, double z) override;
    void run_automation_tick() override { run_automation_tick(false); }
    void run_automation_tick(bool force);
    bool chk_auto_goto_slot() const override;
    std::optional<QuestTargetSpot> get_active_quest_target_spot() const override;

    // ---- Actions ------------------------------------------------------------------------
    void _action_refresh();
    void _action_accept(const QString& qid);
    void _action_claim(const QString& qid);
    void _action_abandon(const QString& qid);
    // Asks first, naming the quest and its progress; Yes abandons it.
    void _ask_abandon(const QString& qid);
    void _action_claim_all();
    void _action_accept_all();
    void _action_goto_selected_quest_slot();
    void _on_periodic_refresh();
    void _render_tables();
    int _my_level() const;

    const quests::QuestBook& book() const { return book_; }
    const quests::Automation& automation() const { return auto_; }
    const quests::SeenMobs& seen_mobs() const { return seen_; }
    // The quest ids of `table_mine`'s rows, in row order.
    const QStringList& mine_ids() const { return mine_ids_; }
    int renders = 0;  // refills, for tests

    // ---- Widgets ------------------------------------------------------------------------
    QCheckBox* chk_auto_turnin = nullptr;
    QCheckBox* chk_auto_accept = nullptr;
    QCheckBox* chk_repeatable = nullptr;
    QCheckBox* chk_auto_target_quest_mob = nullptr;
    QCheckBox* chk_auto_goto_slot_box = nullptr;
    QLabel* lbl_status = nullptr;
    // Why the last "🧭 Görev Slotuna Git" did not walk; hidden after one that did.
    QLabel* lbl_goto = nullptr;
    QPushButton* btn_goto = nullptr;
    QPushButton* btn_refresh = nullptr;
    QPushButton* btn_claim_all = nullptr;
    QPushButton* btn_accept_all = nullptr;
    QTabWidget* tabs = nullptr;
    QTableWidget* table_mine = nullptr;
    QTableWidget* table_avail = nullptr;
    QLabel* lbl_cut = nullptr;  // "… N more not shown" under the tables
    QTimer* _cd_timer = nullptr;

    static constexpr int REFRESH_MS = 5000;

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    double now() const;
    double wall() const;
    bool running() const;
    bool gate() const;
    void log(const SourceText& line) const;
    // Shows `line` under the buttons; an empty line hides it.
    void show_goto_line(const SourceText& line);
    QString selected_quest() const;
    void hints_changed() { hints_stale_ = true; }

    Hooks hooks_;
    quests::QuestBook book_;
    quests::Automation auto_;
    quests::SeenMobs seen_;
    QStringList mine_ids_;
    mutable QuestMobHints hints_;
    mutable bool hints_stale_ = true;
};

}  // namespace orvex
