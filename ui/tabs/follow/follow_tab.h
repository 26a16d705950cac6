#pragma once

// The follow tab ("🏃 Otomatik Takip"): makes the character follow the
// party leader or a named player without the engine's hunting loop. A
// 450 ms timer drives the tick (follow_tick.cpp): distance keeping, the
// leash, the channel switch (follow_channel.cpp), the teleport and
// catch-up (follow_catchup.cpp), and the engine's follow hooks
// (bot/follow_hooks.h). The look-ups are widget-free
// (follow_lookups.h). Owns the "follow" settings section. Every spacing
// runs on the automation clock `ws.now()`. Interface thread only.
//
// Following steers the character: a start takes the client's steering
// claim (core/client/steering_claim.h) and a stop gives it back, so the
// engine's own targets and walks wait meanwhile. A start while another
// owner holds the claim is refused with one line naming it; while the
// engine's event take-over steers, the tick sends nothing.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/client/steering_claim.h"
#include "core/i18n/source_text.h"
#include "core/settings/section_page.h"
#include "core/world/character_stats.h"
#include "ui/page_contracts.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace orvex {

class FollowHooks;
class VavUvoWsClient;
struct Entity;

class FollowTab : public QWidget,
                  public settings::SectionPage,
                  public FollowSwitches,
                  public EngineLink,
                  public ChannelSwitcherLink {
    Q_OBJECT
public:
    // The client's requests, in place of the client's own (tests record
    // them); every member may be empty.
    struct Hooks {
        std::function<void(double, double)> move_to;
        std::function<void(const QString&)> teleport_to_preset;
    };

    // The monster kinds of the follow attack: key (item data), label.
    struct MobType {
        const char* key;
        const char* label;
    };
    static constexpr MobType MOB_TYPES[] = {
        {"all", "Tümü (Tüm Canavarlar)"}, {"normal", "Normal"}, {"champion", "Champion"},
        {"giant", "Giant"},               {"party", "Party (Parti Canavarı)"}, {"elite", "Elite"},
        {"unique", "Unique"},
    };
    static constexpr int TICK_MS = 450;

    explicit FollowTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);

    void set_ws_client(VavUvoWsClient* client) { ws_ = client; }
    VavUvoWsClient* ws() const { return ws_; }

    // ---- Page contracts ----------------------------------------------------
    bool _following() const override { return following_; }
    bool chk_follow_attack() const override;
    bool chk_follow_buffs() const override;
    bool chk_follow_ress() const override;
    void set_bot_engine(BotEngine* engine) override;
    void set_channel_switcher(std::function<bool(qint64)> switcher, std::function<qint64()> current_channel) override;
    bool has_channel_switcher() const { return bool(_channel_switcher) && bool(_get_current_channel); }
    FollowHooks* follow_hooks() const { return engine_; }
    // The engine's side of the tick (the engine itself, or a test's fake).
    void set_follow_hooks(FollowHooks* hooks) { engine_ = hooks; }

    // ---- Start and stop ----------------------------------------------------
    // False when another owner steers the character (one line, also on the
    // page; nothing starts).
    bool start_follow();
    void stop_follow();
    void _on_enable_toggled(int state);

    // ---- Look-ups (follow_lookups.h over the client) -------------------------
    QString _resolve_target_name() const;
    const Entity* _find_target_entity(const QString& target_name) const;

    // ---- The follow logic, at the time `now` (seconds of `ws.now()`) ----------
    bool _try_follow_channel_switch(const QString& tgt_name, double now);
    bool _try_follow_teleport_or_catchup(const QString& tgt_name, const CharacterStats& stats, double now);
    void _tick_follow();
    void tick_at(double now);

    double _last_move_ts = 0.0;
    double _last_tp_ts = 0.0;
    double _last_ch_switch_ts = 0.0;
    // The walk's progress: where the previous step was taken, and how many
    // steps in a row got nowhere.
    std::optional<std::pair<double, double>> last_step_from_;
    int steps_without_progress_ = 0;

    QCheckBox* chk_enable_follow = nullptr;
    QLineEdit* txt_target_player = nullptr;
    QDoubleSpinBox* spn_dist = nullptr;
    QCheckBox* chk_follow_teleport = nullptr;
    QCheckBox* chk_follow_channel = nullptr;
    QCheckBox* chk_assist_leader = nullptr;
    QPushButton* btn_start_follow = nullptr;
    QPushButton* btn_stop_follow = nullptr;
    // The boxes named chk_follow_buffs, chk_follow_ress and chk_follow_attack
    // (the contract's getters carry those names).
    QCheckBox* box_follow_buffs = nullptr;
    QCheckBox* box_follow_ress = nullptr;
    QCheckBox* box_follow_attack = nullptr;
    QComboBox* cmb_follow_mob_type = nullptr;
    QLabel* lbl_target_info = nullptr;
    QLabel* lbl_target_dist = nullptr;
    QLabel* lbl_target_pos = nullptr;
    QTimer* _timer = nullptr;

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    // The distance and position lines of a target in sight or caught up with.
    void show_distance_and_place(double dist, double x, double z);
    void log(const SourceText& line) const;
    // A start while another owner steers: its line, on the page too.
    void refuse_start();
    // A start over a distance the box could not take: its line, on the
    // page too; a running follow goes on at the distance in force.
    void refuse_typed_start(const SourceText& why);
    void move_to(double x, double z);
    void walk_towards(double x, double z, double tx, double tz, double dist, double step, double now);
    QString mob_type() const;

    VavUvoWsClient* ws_;
    Hooks requests_;
    FollowHooks* engine_ = nullptr;
    std::function<bool(qint64)> _channel_switcher;
    std::function<qint64()> _get_current_channel;
    bool following_ = false;
    // The steering claim while following (empty without a client).
    SteeringToken wheel_;
};

}  // namespace orvex
