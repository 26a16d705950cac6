#pragma once

// The job tab's side of the caravan machine: every action of a run goes
// to the tab's client (a request answers whether its frame went out, the
// send gate asked right before the call), to the window's hooks (an empty
// hook answers false: the window does not offer it) or to the tab's own
// status line, log and run button. Interface thread only.

#include "ui/tabs/job/caravan_machine.h"

namespace orvex {

class JobTab;

class JobCaravanPort final : public CaravanPort {
public:
    explicit JobCaravanPort(JobTab& tab) : tab_(tab) {}

    bool requests_reach_server() const override;
    bool client_live() const override;

    qint64 current_channel() const override;
    qint64 trader_channel() const override;
    bool switch_to_channel(qint64 channel) override;
    bool channel_switch_active() const override;

    bool is_bot_running() const override;
    bool stop_bot() override;
    bool navigate_to(double x, double z) override;
    bool nav_stop() override;

    bool move_to(double x, double z) override;
    bool teleport_to_preset(const QString& preset) override;
    bool trade_transport(const QString& op) override;
    bool buy_supply_item(const QString& npc_id, const QString& item_id, qint64 qty) override;
    bool trade_pick(const QString& drop_id) override;
    bool set_job_mode(bool active) override;
    bool trade_open_shop(const QString& npc_id) override;
    bool trade_buy(const QString& good_id, qint64 qty) override;
    bool trade_walk(const QString& op) override;
    bool trade_deliver(const QString& npc_id) override;
    bool activate_berserk() override;

    const EntityTable* entities() const override;
    const boost::json::object* trade_shop_data() const override;
    qint64 pet_kits_held() const override;
    qint64 pet_pills_held() const override;
    double last_trade_result_ts() const override;
    double last_refusal_ts() const override;
    QString last_refusal_key() const override;

    void set_status_line(const SourceText& rich) override;
    void start_refused(const SourceText& line) override;
    void log(const SourceText& line) override;
    SteeringToken claim_steering() override;
    std::optional<SteeringOwner> steering_owner() override;
    void refresh_banner(const CharacterStats& st) override;
    void run_stopped(const SourceText& reason) override;
    void report_fault(const QString& key, const SourceText& text) override;

private:
    // Runs `send` when requests reach the server; true when it ran (the
    // request's frame then went out: nothing runs between the gate's answer
    // and the send on this thread).
    template <typename Send>
    bool sent(Send&& send) const;

    JobTab& tab_;
};

}  // namespace orvex
