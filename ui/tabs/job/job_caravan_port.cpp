/*
 * Turns each call of a caravan run into a call on the job tab's client, on one of its window
 * hooks, or on the tab's own label and button. The port keeps no state besides its reference to
 * the tab, so each answer reflects the tab at the moment of the call. Requests either go through
 * `sent`, which reports that the call was made, or return the client's own answer. Reads of the
 * client fall back to null, zero or an empty value when the tab has no client.
 */
#include "ui/tabs/job/job_caravan_port.h"

#include <QLabel>

#include "core/client/vavuvo_ws_client.h"
#include "ui/refused_start.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// The window handed at least one hook: a tab built without one has no
// window behind it.
bool window_present(const JobHooks& h) {
    // One hook is enough, so a true answer promises no particular hook; that is why the forwarders
    // below still test their own hook before calling it.
    return h.is_bot_running || h._action_stop_bot || h._action_nav_stop || h._action_navigate_to ||
           h.current_channel || h.selected_channel || h._get_trader_channel_id || h.switch_to_channel ||
           h.channel_switch_active;
}

}  // namespace

// Defined here and not in the header, which works because its callers all sit further down in this
// same source file.
template <typename Send>
bool JobCaravanPort::sent(Send&& send) const {
    // The gate has to come first: the dereference below has no null test and relies on
    // `can_send()` refusing when there is no client.
    if (!requests_reach_server()) return false;
    send(*tab_.ws_);
    // True says the call was made, not that the server agreed; a refusal shows up later through
    // the `last_refusal_*` reads.
    return true;
}

bool JobCaravanPort::requests_reach_server() const { return tab_.can_send(); }

bool JobCaravanPort::client_live() const { return requests_reach_server() && window_present(tab_.hooks_); }

qint64 JobCaravanPort::current_channel() const { return tab_._get_current_channel(); }
qint64 JobCaravanPort::trader_channel() const { return tab_._get_trade_channel(); }

bool JobCaravanPort::switch_to_channel(qint64 channel) {
    // A missing hook and a hook that answers false look the same to the caller.
    return tab_.hooks_.switch_to_channel && tab_.hooks_.switch_to_channel(channel);
}

bool JobCaravanPort::channel_switch_active() const {
    return tab_.hooks_.channel_switch_active && tab_.hooks_.channel_switch_active();
}

bool JobCaravanPort::is_bot_running() const { return tab_.hooks_.is_bot_running && tab_.hooks_.is_bot_running(); }

bool JobCaravanPort::stop_bot() {
    // The hook's own outcome is not passed on: true means only that the window has the hook and it
    // was called.
    if (!tab_.hooks_._action_stop_bot) return false;
    tab_.hooks_._action_stop_bot();
    return true;
}

bool JobCaravanPort::navigate_to(double x, double z) {
    if (!tab_.hooks_._action_navigate_to) return false;
    tab_.hooks_._action_navigate_to(x, z);
    return true;
}

bool JobCaravanPort::nav_stop() {
    if (!tab_.hooks_._action_nav_stop) return false;
    tab_.hooks_._action_nav_stop();
    return true;
}

// Needs two yeses: with the gate open, a false from the client's `move_to` still makes the answer
// false, unlike the requests that go through `sent`.
bool JobCaravanPort::move_to(double x, double z) { return requests_reach_server() && tab_.ws_->move_to(x, z); }

bool JobCaravanPort::teleport_to_preset(const QString& preset) {
    return requests_reach_server() && tab_.ws_->teleport_to_preset(preset);
}

bool JobCaravanPort::trade_transport(const QString& op) {
    return sent([&](VavUvoWsClient& c) { c.trade_transport(op); });
}

bool JobCaravanPort::buy_supply_item(const QString& npc_id, const QString& item_id, qint64 qty) {
    return sent([&](VavUvoWsClient& c) { c.buy_supply_item(npc_id, item_id, qty); });
}

bool JobCaravanPort::trade_pick(const QString& drop_id) {
    // An empty id sends nothing.
    return !drop_id.isEmpty() && sent([&](VavUvoWsClient& c) { c.trade_pick(drop_id); });
}

bool JobCaravanPort::set_job_mode(bool active) {
    return sent([&](VavUvoWsClient& c) { c.set_job_mode(active); });
}

bool JobCaravanPort::trade_open_shop(const QString& npc_id) {
    return sent([&](VavUvoWsClient& c) { c.trade_open_shop(npc_id); });
}

bool JobCaravanPort::trade_buy(const QString& good_id, qint64 qty) {
    return sent([&](VavUvoWsClient& c) { c.trade_buy(good_id, qty); });
}

bool JobCaravanPort::trade_walk(const QString& op) {
    return sent([&](VavUvoWsClient& c) { c.trade_walk(op); });
}

bool JobCaravanPort::trade_deliver(const QString& npc_id) {
    return sent([&](VavUvoWsClient& c) { c.trade_deliver(npc_id); });
}

// Only the client pointer is tested here; the answer is the client's own.
bool JobCaravanPort::activate_berserk() { return tab_.ws_ && tab_.ws_->activate_berserk(); }

// Points into the client rather than at a copy, so the contents can change between ticks and the
// pointer must not outlive the client.
const EntityTable* JobCaravanPort::entities() const { return tab_.ws_ ? &tab_.ws_->entities : nullptr; }

const boost::json::object* JobCaravanPort::trade_shop_data() const {
    return tab_.ws_ ? &tab_.ws_->trade_shop_data : nullptr;
}

// Zero stands for an empty bag as well as for no client; the caller cannot tell them apart.
qint64 JobCaravanPort::pet_kits_held() const { return tab_.ws_ ? tab_.ws_->find_pet_hp_pot(true).total_qty : 0; }

qint64 JobCaravanPort::pet_pills_held() const { return tab_.ws_ ? tab_.ws_->find_abnormal_pill().total_qty : 0; }

double JobCaravanPort::last_trade_result_ts() const { return tab_.ws_ ? tab_.ws_->_last_trade_result_ts : 0.0; }

double JobCaravanPort::last_refusal_ts() const { return tab_.ws_ ? tab_.ws_->_last_err_ts : 0.0; }

QString JobCaravanPort::last_refusal_key() const { return tab_.ws_ ? tab_.ws_->_last_err_key : QString(); }

void JobCaravanPort::set_status_line(const SourceText& rich) { set_source_text(tab_.lbl_caravan_route, rich); }

void JobCaravanPort::log(const SourceText& line) {
    if (tab_.ws_) tab_.ws_->log(line);
}

void JobCaravanPort::start_refused(const SourceText& line) {
    // Without a client this line is dropped, but the call after it still shows the refusal.
    log(line);
    show_refused_start(&tab_, line);
}

SteeringToken JobCaravanPort::claim_steering() {
    // Without a client the token is empty while `steering_owner` names nobody, so an empty token
    // does not prove that another owner exists.
    return tab_.ws_ ? tab_.ws_->claim_steering(SteeringKind::Caravan) : SteeringToken();
}

std::optional<SteeringOwner> JobCaravanPort::steering_owner() {
    return tab_.ws_ ? tab_.ws_->steering_owner() : std::nullopt;
}

void JobCaravanPort::refresh_banner(const CharacterStats& st) { tab_._refresh_caravan_stats_banner(st); }

// The reason goes unused because the tab only switches its button back to the stopped look.
void JobCaravanPort::run_stopped(const SourceText&) { tab_.show_caravan_button(false); }

void JobCaravanPort::report_fault(const QString& key, const SourceText& text) {
    if (tab_.ws_) tab_.ws_->report_fault(key, text);
}

}  // namespace orvex
