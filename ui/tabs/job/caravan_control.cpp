// The auto caravan's run control: the run button (start, and stop as the
// user's stop), the one stop every end of a run goes through, the job
// tick's step of the run with the widgets read at that tick, and the run
// button's two looks. The phases themselves are the machine's
// (caravan_machine.h); it acts through the tab's port (job_caravan_port.h).
// Interface thread only; stamps on `ws.now()`.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <tuple>

#include "core/client/vavuvo_ws_client.h"
#include "core/world/character_stats.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/job/job_texts.h"
#include "ui/tabs/job/trade_channel.h"
#include "ui/tabs/job/trade_lookups.h"
#include "ui/theme.h"
#include "ui/widgets/number_box.h"
#include "ui/window_translator.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace {

const char* const RUNNING_SHEET =
    "QPushButton { background-color: #991B1B; color: #FFFFFF; border: 1px solid #EF4444; border-radius: 8px; "
    "font-size: 12px; font-weight: 800; padding: 8px 18px; }QPushButton:hover { background-color: #B91C1C; "
    "border-color: #F87171; }";
const char* const STOPPED_SHEET =
    "QPushButton { background-color: #166534; color: #FFFFFF; border: 1px solid #22C55E; border-radius: 8px; "
    "font-size: 12px; font-weight: 800; padding: 8px 18px; }QPushButton:hover { background-color: #166534; "
    "border-color: #4ADE80; }";

constexpr double RESUME_DROP_RADIUS_M = 60.0;

}  // namespace

CaravanOptions JobTab::caravan_options() const {
    CaravanOptions o;
    std::tie(o.from_city, o.to_city) = route_pair();
    const QVariant good = cmb_trade_good->currentData();
    o.good_id = good.isValid() ? good.toString() : QString();
    o.quantity = spn_trade_qty->value();
    o.safe_1star = chk_safe_1star->isChecked();
    o.repeat = chk_auto_caravan->isChecked();
    o.suit = chk_job_suit->isChecked();
    o.recover = chk_auto_recover_drop->isChecked();
    o.resupply = chk_auto_resupply->isChecked();
    const QVariant strategy = cmb_thief_strategy->currentData();
    if (strategy.isValid()) o.strategy = strategy.toString();
    return o;
}

void JobTab::show_caravan_button(bool running) {
    set_source_text(btn_auto_caravan,
                    SourceText(running ? QStringLiteral("⏹️ Oto Kervanı Durdur") : QStringLiteral("▶️ Oto Kervan Başlat")));
    set_themed_sheet(btn_auto_caravan, QLatin1String(running ? RUNNING_SHEET : STOPPED_SHEET));
}

void JobTab::_on_toggle_auto_caravan() {
    if (caravan_.running()) {
        _user_stopped_caravan = true;
        _stop_auto_caravan(QStringLiteral("Durduruldu."));
        return;
    }
    // Offline a start would show a running run that never acts.
    if (!can_send()) {
        set_source_text(lbl_caravan_route, job::caravan_status_line(SourceText(QStringLiteral("İptal: Oyuna bağlı değil."))));
        log(QStringLiteral("[🐪 Oto Kervan] İptal: Oyuna bağlı değil."));
        return;
    }
    // A quantity the box does not take is refused, never run with the
    // box's previous one; a character without the trader's job runs none
    // (refused before a channel switch, a teleport or the suit goes out).
    std::optional<SourceText> why = refused_typing_line({spn_trade_qty});
    if (const CharacterStats* st = current_stats(); !why && !(st && job::is_trader_job(st->job_type)))
        why = job::no_trader_job_reason();
    if (why) {
        caravan_.refuse_start(*why);
        return;
    }
    _user_stopped_caravan = false;
    _auto_resumed_this_conn = true;
    // The running look first: a start the machine ends at once leaves the
    // stopped look behind it.
    show_caravan_button(true);
    caravan_.start(caravan_options(), now());
}

void JobTab::_stop_auto_caravan(const SourceText& why) { caravan_.stop(why, _last_stats); }

void JobTab::_tick_auto_caravan(CharacterStats& st, double t) { caravan_.step(st, caravan_options(), t); }

bool JobTab::caravan_to_resume(const CharacterStats& st, double t) const {
    if (st.trade_goods_count > 0) return true;
    const QString walk = st.trade_walk_phase.toLower();
    if (walk == QLatin1String("walking") || walk == QLatin1String("ferry") || walk == QLatin1String("paused"))
        return true;
    return chk_auto_recover_drop->isChecked() && job::find_nearby_trade_drop(&st, RESUME_DROP_RADIUS_M, t).has_value();
}

}  // namespace orvex
