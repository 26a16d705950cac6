// Raising on the skill tree: the two switches, the automatic raises and
// the raise and learn by hand. Requests go out through the client; only
// those that left change the page (the pending overlay).

#include <QCheckBox>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/skills_tab.h"

namespace orvex {

// Carries out raises on the skill tree, both automatic and by hand. A fresh environment of limits,
// costs and time goes with a sending function to the rules in the skills namespace, which work on
// the shared state and return an outcome; the methods here turn that outcome into redraws,
// feedback and log lines. Switching an automatic raise on stores the flag first and then tries a
// raise at once. After a request, the pending check is scheduled so that unanswered raises are
// followed up.
skills::RaiseEnv SkillsTab::raise_env() const {
    skills::RaiseEnv env;
    env.server_cap = server_max_cap;
    env.mastery_cost = [](int level) { return static_cast<qint64>(GAME_DATA().get_mastery_sp_cost(level)); };
    env.race_cap = GAME_DATA().get_mastery_cap(state.char_race.toStdString());
    env.now = now();
    env.trees = &trees_;
    return env;
}

// Without a client the result is an empty function, which the raise rules receive as it is.
skills::SendFn SkillsTab::sender() {
    VavUvoWsClient* c = ws();
    if (!c) return {};
    // Refusals numbered up to now count as read, so an old one is not matched to the request about
    // to go out: with _err_seq at 7, settle_refusals looks from 8 on.
    refusals_read_ = c->_err_seq;
    return [c](const skills::RaiseRequest& r) {
        return r.mastery ? c->raise_mastery(r.id) : c->learn_skill(r.id, r.group);
    };
}

void SkillsTab::refresh_after_raise() {
    run_refreshers(Refresh::SkillLists);
    schedule_pending_check();
}

void SkillsTab::_on_auto_raise_toggled(bool on) {
    const QString mid = active_mastery_id;
    // Stored before the raise and the relabelling, since the button labels read this flag.
    state.mastery_auto_raise.insert_or_assign(mid, on);
    if (on) _action_auto_max_mastery(mid);
    _update_mastery_button_labels();
    log(skills::mastery_switch_line(mid, on));
    settings_changed();
}

void SkillsTab::_on_single_skill_auto_raise_toggled(const QString& gid, bool on) {
    state.per_skill_auto_raise.insert_or_assign(gid, on);
    if (on) _action_auto_max_single_skill(gid);
    const QString name = selected_skill_cell && selected_skill_cell->has_name ? selected_skill_cell->n : gid;
    log(skills::skill_switch_line(name, on));
    settings_changed();
}

// An empty id stands for the active mastery. A level-up runs this for masteries that are not on
// display, so the redraw and the feedback are limited to the active one.
void SkillsTab::_action_auto_max_mastery(const QString& mid_in) {
    const QString mid = mid_in.isEmpty() ? active_mastery_id : mid_in;
    const skills::AutoOutcome o = skills::auto_max_mastery(state, mid, raise_env(), sender());
    _update_sp_display();
    refresh_after_raise();
    if (active_mastery_id == mid) {
        _on_select_mastery(mid);
        show_feedback(o.text);
    }
    if (!o.log.is_empty()) log(o.log);
}

void SkillsTab::_action_auto_max_single_skill(const QString& gid) {
    if (gid.isEmpty()) return;
    const skills::AutoOutcome o = skills::auto_max_single_skill(state, gid, raise_env(), sender());
    if (!o.found) return;
    // Without a gained level the tree stays as drawn; the feedback below still tells the outcome.
    if (o.skill_levels > 0) {
        _update_sp_display();
        keep_scroll([this] { _render_skill_tree_nodes(active_mastery_id); });
        _update_detail_panel();
        refresh_after_raise();
    }
    show_feedback(o.text);
    if (!o.log.is_empty()) log(o.log);
}

void SkillsTab::_action_raise_mastery() {
    const skills::ManualOutcome o = skills::raise_mastery_by_hand(state, active_mastery_id, raise_env(), sender());
    // Nothing went out, so the page is not redrawn and the reason is shown as feedback.
    if (!o.sent) {
        show_feedback(o.tooltip);
        return;
    }
    log(o.log);
    _update_sp_display();
    _on_select_mastery(active_mastery_id);
    schedule_pending_check();
}

void SkillsTab::_action_learn_skill(const QString& skill_id, const QString& group_id, const QString& name,
                                    qint64 sp_cost) {
    const skills::ManualOutcome o =
        skills::learn_skill_by_hand(state, skill_id, group_id, name, sp_cost, raise_env(), sender());
    if (!o.sent) {
        show_feedback(o.tooltip);
        return;
    }
    log(o.log);
    _update_sp_display();
    // The rows are laid out again for the new level, so the scroll position is carried across the
    // redraw.
    keep_scroll([this] { _render_skill_tree_nodes(active_mastery_id); });
    _update_detail_panel();
    refresh_after_raise();
}

}  // namespace orvex
