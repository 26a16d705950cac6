// The suit and trade pet buttons, the pending suit removal (the pet put
// away first) and the suit cast bar. A button acts only when requests can
// reach the server (the client's own line says why not); the pending
// removal ends with the connection. Time stamps on `ws.now()`.

#include <QMessageBox>
#include <algorithm>
#include <QProgressBar>
#include <QPushButton>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/joined_text.h"
#include "core/world/character_stats.h"
#include "ui/message_box.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/job/job_texts.h"

namespace orvex {

// At most one of the two is enabled, and neither without a job. Also undoes the disabling done by
// _step_cast_bar, so it is called whenever the cast row is put away.
void JobTab::_refresh_suit_buttons() {
    const bool wear = _has_job && !_job_active;
    const bool remove = _has_job && _job_active;
    set_enabled(btn_job_wear, wear);
    set_enabled(btn_job_remove, remove);
}

void JobTab::_on_wear_job_suit() {
    if (!ws_) return;
    if (!ws_->requests_reach_server()) {
        ws_->set_job_mode(true);  // the client's own line says why nothing went out
        return;
    }
    ws_->set_job_mode(true);
    // Shows the bar at once if the record already marks a cast; otherwise a later delivery or job
    // tick picks it up.
    _on_cast_bar_tick();
}

// Removes the suit directly when no pet is out; otherwise only opens a pending removal, which
// _tick_pending_remove_suit carries through over several job ticks.
void JobTab::_on_remove_job_suit() {
    if (!ws_) return;
    CharacterStats* st = current_stats();
    if (!ws_->requests_reach_server()) {
        ws_->set_job_mode(false);
        return;
    }
    // Nothing to put away, so an older pending removal is dropped as well.
    if (!st || !st->mount_active) {
        _pending_remove_suit = false;
        ws_->set_job_mode(false);
        _on_cast_bar_tick();
        return;
    }
    const int goods = std::max(0, st->trade_goods_count);
    if (goods > 0) {
        const SourceText text =
            joined({SourceText(QStringLiteral("Kervan petinizde şu an {1} adet ticaret malı bulunuyor!"),
                               {plain(QString::number(goods))}),
                    SourceText(QStringLiteral("Kıyafeti çıkarırsanız kervan petiniz yıkılacak ve içindeki mallar "
                                              "kaybolacaktır.")),
                    SourceText(QStringLiteral("Yine de peti kapatıp kıyafeti çıkarmak istiyor musunuz?"))},
                   QStringLiteral("\n\n"));
        // No is the default button, and any answer but Yes leaves the suit, the pet and a running
        // caravan as they were.
        if (MsgBox::question(this, QStringLiteral("Kervan Petinde Mal Var!"), text,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        if (caravan_.running())
            _stop_auto_caravan(QStringLiteral("Kıyafet çıkarma isteği üzerine oto kervan durduruldu."));
    }
    const bool abandon = goods > 0;
    const double t = now();
    _pending_remove_suit = true;
    // The choice is kept from the moment of the click: later steps send "abandon" or "dismiss" by
    // this flag, not by a new count of the goods.
    _pending_remove_suit_abandon = abandon;
    _pending_remove_suit_started_ts = t;
    // Zero makes the spacing test pass for the call below, so the first request goes out at once
    // when the clock is past REMOVE_SUIT_STEP_S.
    _pending_remove_suit_step_ts = 0.0;
    log(QStringLiteral("[🛡️ Meslek] Kıyafet çıkarılmadan önce kervan peti kapatılıyor..."));
    _tick_pending_remove_suit(*st, t);
}

// Sends at most one request per call and reads the result from the record on later calls. A rider
// with goods goes through "dismount", then "abandon", and once mount_active is false the suit
// comes off. The order of the tests matters: the time bound comes before the pet test, so a pet
// gone after the bound no longer takes the suit with it.
void JobTab::_tick_pending_remove_suit(CharacterStats& st, double t) {
    if (!_pending_remove_suit || !ws_) return;
    auto end = [this] {
        _pending_remove_suit = false;
        _pending_remove_suit_abandon = false;
    };
    if (!st.job_active) return end();
    // A removal belongs to its connection.
    if (!ws_->requests_reach_server()) return end();
    if (t - _pending_remove_suit_started_ts > REMOVE_SUIT_BOUND_S) {
        end();
        log(QStringLiteral("[!] Kervan peti kapatılamadı (zaman aşımı), kıyafet çıkarma iptal edildi."));
        return;
    }
    if (!st.mount_active) {
        end();
        log(QStringLiteral("[🛡️ Meslek] Kervan peti kapatıldı, meslek kıyafeti çıkarılıyor..."));
        ws_->set_job_mode(false);
        _on_cast_bar_tick();
        return;
    }
    // The job tick may call more often than the server should be asked; calls inside the spacing
    // send nothing.
    if (t - _pending_remove_suit_step_ts < REMOVE_SUIT_STEP_S) return;
    _pending_remove_suit_step_ts = t;
    if (st.mount_riding)
        ws_->trade_transport(QStringLiteral("dismount"));
    else
        ws_->trade_transport(_pending_remove_suit_abandon ? QStringLiteral("abandon") : QStringLiteral("dismiss"));
}

// Drops the pending removal too; otherwise the next job tick would go on putting the pet away.
void JobTab::_on_cancel_job_cast() {
    _pending_remove_suit = false;
    _pending_remove_suit_abandon = false;
    if (ws_) ws_->cancel_job_cast();
    suit_cast_row_widget->setVisible(false);
    _refresh_suit_buttons();
}

// Without a record the pet counts as not out, so the request is "summon"; the ride toggle likewise
// falls back to "mount".
void JobTab::_on_toggle_summon_pet() {
    if (!ws_) return;
    const CharacterStats* st = current_stats();
    ws_->trade_transport(st && st->mount_active ? QStringLiteral("dismiss") : QStringLiteral("summon"));
}

void JobTab::_on_toggle_ride_mount() {
    if (!ws_) return;
    const CharacterStats* st = current_stats();
    ws_->trade_transport(st && st->mount_riding ? QStringLiteral("dismount") : QStringLiteral("mount"));
}

// Steps first, then paces: an overdue cast is cleared by the step, and the timer stops in the same
// call.
void JobTab::_on_cast_bar_tick() {
    _step_cast_bar();
    _pace_cast_timer();
}

void JobTab::_step_cast_bar() {
    CharacterStats* st = current_stats();
    if (!st) {
        if (suit_cast_row_widget->isVisible()) suit_cast_row_widget->setVisible(false);
        return;
    }
    if (!st->job_cast_active) {
        if (suit_cast_row_widget->isVisible()) {
            suit_cast_row_widget->setVisible(false);
            _refresh_suit_buttons();
        }
        return;
    }
    if (!ws_) return;  // no clock to compare the record's stamps with
    const job::CastBarState bar = job::cast_bar_state(*st, now());
    if (bar.overdue) {
        // Written into the live record itself, so the bar ends even if no delivery reports the end
        // of the cast; the refresh below then asks the server for the actual state.
        st->job_cast_active = false;
        suit_cast_row_widget->setVisible(false);
        _refresh_suit_buttons();
        ws_->refresh_job_info();
        return;
    }
    // The sheet is set only when the colours change.
    if (bar_suit_cast->property("_job_cast_wear").toInt() != (bar.wear ? 1 : 2)) {
        // Stored as 1 or 2 because an unset property reads as 0, which makes the first cast differ
        // and get its sheet.
        bar_suit_cast->setProperty("_job_cast_wear", bar.wear ? 1 : 2);
        bar_suit_cast->setStyleSheet(job::cast_bar_sheet(bar.wear));
    }
    set_bar(bar_suit_cast, bar.value, bar.text);
    if (!suit_cast_row_widget->isVisible()) suit_cast_row_widget->setVisible(true);
    // Both stay off during a cast, so a second suit request cannot be clicked.
    set_enabled(btn_job_wear, false);
    set_enabled(btn_job_remove, false);
}

}  // namespace orvex
