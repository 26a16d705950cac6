// Bot start and stop, the sidebar save, and the kill and drop handlers (a
// kill as the client books it in the dispatch, or the engine at its tick).

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/crash_log.h"
#include "core/i18n/i18n.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace orvex {

void OrvexMainWindow::end_page_runs_for_close() {
    std::vector<CloseHook*> hooks;
    for (QWidget* page : built_pages())
        if (auto* hook = dynamic_cast<CloseHook*>(page)) hooks.push_back(hook);
    for (CloseHook* hook : hooks) run_guarded([hook] { hook->end_for_close(); });
    const auto waiting = [&hooks] {
        return std::any_of(hooks.begin(), hooks.end(), [](const CloseHook* h) { return h->waits_at_close(); });
    };
    if (waiting() && options_.close_run_end_ms > 0) {
        // The answer comes through the client's posts: the loop runs them,
        // and nothing the user does, until it came or the bound is spent.
        QElapsedTimer waited;
        waited.start();
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!waiting() || waited.elapsed() >= options_.close_run_end_ms) loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // What the ends changed (a piece worn, or kept for her next entry).
    if (edit_save_) run_guarded([this] { edit_save_->flush(); });
}

void OrvexMainWindow::show_bot_running(bool running) {
    is_bot_running = running;
    btn_bot_start->setStyleSheet(running ? QStringLiteral("background-color: #166534;") : QString());
    btn_bot_stop->setStyleSheet(running ? QStringLiteral("background-color: #9F1239; color: white;") : QString());
}

void OrvexMainWindow::_action_start_bot() {
    // The start takes the character from a caravan run: the run ends as a
    // user stop, so no reconnect resumes it.
    if (CaravanView* job = pages_.job_caravan; job && job->_auto_caravan_running()) {
        job->set_user_stopped_caravan(true);
        job->_stop_auto_caravan(QStringLiteral("Bot başlatıldığı için oto kervan durduruldu."));
    }
    // Outside the world the engine's first tick would stop it again.
    if (!ws || !ws->connected_for_requests() || !in_world_state(ws->state.load())) {
        const QString line = QStringLiteral("[-] Bot başlatılamadı: karakter henüz oyunda değil.");
        _append_log(line);
        // Where the user looks after the press, without a box in the way of
        // an automatic start.
        if (status_bar) status_bar->showMessage(orvex::tr(line, language()), START_REFUSED_SHOWN_MS);
        return;
    }
    is_bot_running = true;
    // The protection settings reach the client before the engine reads
    // them, and the training page hands its area to the map.
    _apply_protection_settings();
    if (pages_.training_sync) pages_.training_sync->_sync_radar_training_area();
    bot_engine->start();
    show_bot_running(bot_engine->is_active());
    _append_log(QStringLiteral("[+] Bot başlatıldı! Otomatik avlanma, koruma ve rotasyon devrede."));
}

void OrvexMainWindow::_on_engine_running_changed(bool active) {
    if (active) {
        show_bot_running(true);
        return;
    }
    // A switch stops the engine itself and keeps the flag for its restart;
    // so does the hand-over to a town supply trip that walks back and
    // starts the bot again there.
    if (!is_bot_running || _channel_switch_active) return;
    if (bot_engine && bot_engine->stopping_for_town_loop()) return;
    show_bot_running(false);
    _pending_teleport_walk.reset();
    // The engine's own session check: the disconnection's report, when it
    // comes later, finds nothing to stop and keeps its line here.
    if (!ws || !ws->connected_for_requests()) {
        _append_log(bot_stopped_at_session_end_line());
        _resume_bot_after_reconnect = true;
    }
}

void OrvexMainWindow::_action_stop_bot() {
    // A stop, the user's or the drop's own, leaves nothing to resume; the
    // drop marks the resume after it.
    _resume_bot_after_reconnect = false;
    resume_start_due_ = false;
    is_bot_running = false;
    if (bot_engine) bot_engine->stop();
    drop_navigation();
    if (auto* radar = dynamic_cast<RadarInputs*>(radar_widget)) {
        try {
            radar->clear_waypoints();
            radar->update();
        } catch (...) {
        }
    }
    show_bot_running(false);
    // Runs the pages keep on their own timers stop with the bot.
    for (QWidget* page : built_pages())
        if (auto* hook = dynamic_cast<BotStopHook*>(page)) hook->on_bot_stopped();
    if (ws && ws->connected_for_requests()) {
        try {
            ws->stop_move();
        } catch (...) {
        }
    }
    _append_log(QStringLiteral("[-] Bot durduruldu."));
}

void OrvexMainWindow::_action_save_settings() {
    const bool saved = _save_account();
    // The save writes a deleted data folder anew: its notice goes and the
    // played profile is held again at once (a second program started now
    // is refused), not only at the next status tick.
    _check_data_folder();
    if (saved) retake_profile_lock();
    // Changed protection settings take effect at once, saved or not.
    _apply_protection_settings();
    if (!saved) {
        MsgBox::critical(this, QStringLiteral("Kaydedilemedi"),
                         QStringLiteral("Ayarlar kaydedilemedi. Ayrıntılar log konsolunda."));
        return;
    }
    _append_log(QStringLiteral("[+] Ayarlar başarıyla kaydedildi."));
    MsgBox::information(this, QStringLiteral("Kaydedildi"), QStringLiteral("Bot ayarları kaydedildi."));
}

void OrvexMainWindow::_on_kill_counted() {
    if (DropLogView* logs = pages_.logs) {
        logs->set_total_kills(logs->total_kills() + 1);
        logs->update_tick();
    }
    if (pages_.char_kills) pages_.char_kills->record_kill();
}

void OrvexMainWindow::_on_drop_logged(const QString& name, const SourceText& item_type, const SourceText& rarity,
                                      const SourceText& picker) {
    if (pages_.logs) pages_.logs->add_drop(name, item_type, rarity, picker);
    if (pages_.char_kills) pages_.char_kills->record_drop();
}

}  // namespace orvex
