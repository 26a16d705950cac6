// Quest spots: moves the training area onto the active quest's hunting
// spot and starts one route there per spot, at most every 12 s. Interface
// thread.

#include <algorithm>
#include <cmath>

#include "bot/bot_engine.h"
#include "core/i18n/units.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/text.h"
#include "core/world/vector3.h"

namespace orvex {

namespace {

constexpr double QUEST_NAV_GAP_S = 12.0;
// The area counts as on the spot within this; the character starts a
// route only when farther.
constexpr double ON_SPOT_M = 90.0;

}  // namespace

void BotEngine::_check_quest_slot_navigation(double now, const CharacterStats& st) {
    if (!page_quests || !page_quests->chk_auto_goto_slot()) return;
    if (_pending_town_return) return;
    if (now - _last_quest_nav_ts < QUEST_NAV_GAP_S) return;
    const std::optional<QuestTargetSpot> spot = page_quests->get_active_quest_target_spot();
    if (!spot) return;
    if (!std::isfinite(spot->x) || !std::isfinite(spot->z) || !std::isfinite(spot->radius)) {
        if (!_bad_quest_spot_ids.contains(spot->quest_id)) {
            _bad_quest_spot_ids.insert(spot->quest_id);
            ws.report_fault(QStringLiteral("quest_spot.") + spot->quest_id,
                            SourceText(QStringLiteral("Görev slotu geçersiz koordinat içeriyor: '{1}'"),
                                       {plain(text::plain_line(spot->quest_id))}));
        }
        return;
    }
    const TrainingBounds b = _get_training_bounds();
    if (spot->quest_id == _last_quest_nav_qid && ground_distance(b.cx, b.cz, spot->x, spot->z) <= ON_SPOT_M) return;

    _last_quest_nav_ts = now;
    _last_quest_nav_qid = spot->quest_id;
    if (page_training) {
        try {
            page_training->set_spn_x(spot->x);
            page_training->set_spn_z(spot->z);
            // Truncated; the training input clamps it to its range.
            const double r = std::trunc(spot->radius);
            page_training->set_spn_range(int(std::clamp(r, -1e6, 1e6)));
        } catch (...) {
            // The later writes are skipped; the route below still follows.
        }
    }
    const double d = ground_distance(st.position.x, st.position.z, spot->x, spot->z);
    // Without a main window there is no route planner: the area moved, and
    // the combat step walks the character into it.
    if (d > ON_SPOT_M && main_win) {
        Q_EMIT log_signal(SourceText(QStringLiteral("[🧭 Görev Rotası] '{1}' görevi için slota gidiliyor: {2} ({3})"),
                                     {plain(text::plain_line(spot->quest_id)), spot->label, units::metres(std::trunc(d))}));
        main_win->_action_navigate_to(spot->x, spot->z);
    }
}

}  // namespace orvex
