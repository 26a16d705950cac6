// The live character sync and the pending overlay's clock.

#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/source_text.h"
#include "ui/tabs/skills/skills_tab.h"

namespace orvex {

// Brings live character data into the shared state and settles raises that still wait for an
// answer. Each delivery is merged first, then refusals and expired raises are handled, and the
// page is redrawn only if one of these changed it. A level-up afterwards runs the switched-on
// automatic raises, so they work from the new level. Between deliveries check_pending does the
// same settling, and the timer runs only while something is pending.
void SkillsTab::update_stats(const CharacterStats& st) {
    const skills::SkillState::Sync r = state.sync(st);
    const bool refused = settle_refusals();
    const std::vector<SourceText> expired = state.expire(now());
    for (const SourceText& line : expired) log(line);
    // Only a change of what the page shows redraws it: deliveries come
    // several times a second in a fight, mostly for HP and position.
    if (r.inputs_changed || refused || !expired.empty()) {
        // Compared with the state's race, which the layout call then sets, so the mastery buttons
        // are rebuilt once per change and not on each redraw.
        if (r.race != state.char_race) _apply_race_layout(r.race);
        _update_sp_display();
        _update_mastery_button_labels();
        _update_mastery_cap_display();
        _on_select_mastery(active_mastery_id);
        run_refreshers(Refresh::SkillLists);
    }
    if (r.level_up) {
        // A switch turned off stays in the map as false, so the value has to be tested.
        for (const auto& [mid, on] : state.mastery_auto_raise)
            if (on) _action_auto_max_mastery(mid);
        for (const auto& [gid, on] : state.per_skill_auto_raise)
            if (on) _action_auto_max_single_skill(gid);
    }
    report_settled_raises();
    schedule_pending_check();
}

void SkillsTab::report_settled_raises() {
    for (const skills::RaiseSummary& r : state.take_settled()) {
        const SourceText line = skills::raise_summary_line(r);
        show_feedback(line);
        // The feedback appears without a client too; the log line needs one.
        if (VavUvoWsClient* c = ws()) c->log(line);
    }
}

bool SkillsTab::settle_refusals() {
    VavUvoWsClient* c = ws();
    if (!c) return false;
    std::vector<ServerRefusal> fresh;
    // Takes refusals newer than the last one read: with refusals_read_ at 4 and 3, 4, 5, 6 in the
    // list, 5 and 6 are fresh.
    for (const ServerRefusal& r : c->_recent_errs)
        if (r.seq > refusals_read_) fresh.push_back(r);
    // Moved on even when nothing is pending, so these refusals are not held against a later raise.
    refusals_read_ = c->_err_seq;
    if (fresh.empty() || state.pending.empty()) return false;
    const std::vector<SourceText> lines = state.settle_refusals(fresh);
    for (const SourceText& line : lines) c->log(line);
    return !lines.empty();
}

void SkillsTab::check_pending() {
    const bool refused = settle_refusals();
    const std::vector<SourceText> lines = state.expire(now());
    if (state.pending.empty()) pending_timer_->stop();
    report_settled_raises();
    // Nothing the page shows has changed, so the redraw is skipped.
    if (lines.empty() && !refused) return;
    for (const SourceText& line : lines) log(line);
    _update_sp_display();
    _on_select_mastery(active_mastery_id);
    run_refreshers(Refresh::SkillLists);
}

void SkillsTab::schedule_pending_check() {
    // A timer already running is left alone; restarting it on each raise would keep putting off
    // the check.
    if (state.pending.empty()) pending_timer_->stop();
    else if (!pending_timer_->isActive()) pending_timer_->start();
}

}  // namespace orvex
