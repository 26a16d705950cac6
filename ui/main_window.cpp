#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/crash_log.h"
#include "core/platform/termination_signals.h"
#include "core/nav/attach_navigation.h"
#include "core/net/vavuvo_api_client.h"
#include "ui/bridge_signals.h"
#include "ui/flood_memory.h"
#include "ui/modal_close.h"
#include "ui/page_sight.h"
#include "ui/settings_controller.h"
#include "ui/training_area.h"
#include "ui/window_walk_control.h"
#include "ui/widgets/text_fit.h"

namespace orvex {

OrvexMainWindow::OrvexMainWindow(MainWindowOptions options) : QMainWindow(nullptr), options_(std::move(options)) {
    register_bridge_metatypes();

    // 2-3. Title and geometry (fixed opening place, not remembered).
    _update_auth_window_title();
    resize(1220, 650);
    setMinimumSize(960, 560);
    setGeometry(73, 35, 1220, 650);

    // 4. Tray, before the clients and the pages.
    _setup_main_tray();

    // 5. Clients and the bridge object. The navigation store is attached
    // before the client's first start.
    api = std::make_shared<net::VavUvoApiClient>();
    // The window's one cancellation token: every REST call of its workers
    // (login, world entry, channel list, the dialogs) ends when it closes.
    api->set_cancel_token(session_cancel_.get_token());
    ws = options_.ws_options ? std::make_unique<VavUvoWsClient>(QString(), *options_.ws_options)
                             : std::make_unique<VavUvoWsClient>();
    attach_navigation(*ws);
    signals = std::make_unique<BridgeSignals>();
    create_settings_controller();
    training_area = std::make_unique<TrainingArea>();

    // 6. Session fields start at their declared defaults.

    // 7. The first half of the bridge: the window's handlers and every relay.
    wire_window_bridge();
    set_client_relays();

    // 8-10. Timers.
    _deferred_walk_timer = new QTimer(this);
    _deferred_walk_timer->setInterval(250);
    connect(_deferred_walk_timer, &QTimer::timeout, this,
            [this] { run_guarded([this] { _tick_deferred_walk_after_buff(); }); });
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { run_guarded([this] { _tick_status_bar(); }); });
    timer->start(1000);
    watch_flood_memory(this);
    // The motion tick runs only while something moves: the client's
    // `on_motion_started` starts it, the tick that finds nothing left stops it.
    _motion_timer = new QTimer(this);
    _motion_timer->setInterval(50);
    connect(_motion_timer, &QTimer::timeout, this, [this] { run_guarded([this] { _tick_motions(); }); });

    // 11-12. Menu bar, central area, pages, status bar.
    _init_menu_bar();
    _init_ui();
    fit_sidebar_width();
    // Header sections and combo boxes follow the texts they show, in
    // whichever language (a table then scrolls sideways).
    keep_texts_fitting(this);

    // 13. The pages' half of the bridge.
    bind_page_contracts();
    wire_page_bridge();
    plug_section_pages();

    // 14-16. The engine, its inputs and its signals.
    bot_engine = new BotEngine(*ws, default_engine_inputs(), this);
    attach_engine();
    connect(bot_engine, &BotEngine::log_signal, this, &OrvexMainWindow::_append_log);
    connect(bot_engine, &BotEngine::kill_counted, this, &OrvexMainWindow::_on_kill_counted, Qt::QueuedConnection);
    connect(bot_engine, &BotEngine::drop_logged, this, &OrvexMainWindow::_on_drop_logged, Qt::QueuedConnection);
    connect(bot_engine, &BotEngine::running_changed, this, &OrvexMainWindow::_on_engine_running_changed);
    if (pages_.follow_engine) pages_.follow_engine->set_bot_engine(bot_engine);
    if (pages_.follow_channels)
        pages_.follow_channels->set_channel_switcher([this](qint64 ch) { return switch_to_channel(ch); },
                                                     [this]() -> qint64 { return api ? api->current_channel() : 0; });
    // The saved account and the settings sections, once every page exists.
    _load_saved_account();
    _load_saved_settings();
    // What the style sheet cached since the last page was built goes too.
    drop_style_sheet_caches();

    // 17. The channel list, in the background.
    if (options_.refresh_channels_at_start) _action_refresh_channels();
}

void OrvexMainWindow::finish_before_exit() {
    run_close_path();
    // No worker outlives what it reports to (the bridge, the client, this
    // window's posts): the close path cancelled their calls, so this join
    // is short even when the close path's own bounded wait ran out.
    worker_pool_.waitForDone();
}

OrvexMainWindow::~OrvexMainWindow() {
    // The engine, the timers and the pages use `ws`; Qt deletes children only
    // after the members are gone, so they go first.
    finish_before_exit();
    delete bot_engine;
    bot_engine = nullptr;
    for (QTimer* t : {timer, _motion_timer, _deferred_walk_timer})
        if (t) t->stop();
    pages_ = PageContracts{};
    // Deleted in place: taking it out first would reparent the whole page
    // tree, and a widget leaving the window's style sheet is polished again
    // (fonts, text layout, icons decoded), half a second of CPU per exit.
    delete centralWidget();
    for (QWidget** slot : {&page_login, &page_char, &page_inv, &page_skills, &page_protect, &page_party,
                           &page_training, &page_map, &page_loot, &page_events, &page_quests, &page_alchemy,
                           &page_pets, &page_chat, &page_follow, &page_shop, &page_item_logs, &page_settings,
                           &page_job, &page_rankings, &page_commerce})
        *slot = nullptr;
    page_taxi = nullptr;
    log_console = nullptr;
    settings_ctl.reset();
    if (ws) {
        // The relays refer to the window.
        static_cast<ClientSlots&>(*ws) = ClientSlots{};
    }
}

void OrvexMainWindow::run_close_path() {
    if (closed_) return;
    closed_ = true;
    // The tabs' last edits reach the files before anything goes.
    if (edit_save_) run_guarded([this] { edit_save_->flush(); });
    // The window's tasks end here, before anything they use goes; their
    // blocking calls still running are waited for before the client stops.
    tasks_.cancel_all();
    // Every REST call of the workers ends now, silently; the session
    // workers also give up at their next check.
    QElapsedTimer since_cancel;
    since_cancel.start();
    session_cancel_.request_stop();
    // Stop the bot first, so nothing sends during the teardown.
    if (bot_engine && (is_bot_running || bot_engine->is_active())) {
        is_bot_running = false;
        run_guarded([this] { bot_engine->stop(); });
    }
    // A worker held elsewhere (a socket stop's own waits) cannot hold the
    // close for longer; the destructor joins what is left.
    worker_pool_.waitForDone(int(std::max<qint64>(0, WORKER_JOIN_MS - since_cancel.elapsed())));
    // The pages' runs end while the client still carries their last requests.
    end_page_runs_for_close();
    // "world.logout" and the close, with short waits: a server that ignores
    // the logout cannot hold the close.
    if (ws) run_guarded([this] { ws->stop(options_.close_stop_timeout_s); });
    // The manager's card reads the file after the bot is gone: the last
    // record says offline and stopped, whatever the write limit says.
    if (ws) run_guarded([this] { _write_final_manager_telemetry(); });
    // The profile is free once its last record is written: the program may
    // still take a while to end (or end without taking anything apart).
    profile_lock_.release();
    if (_main_tray_icon) run_guarded([this] { _main_tray_icon->hide(); });
    // The workers' posted ends may never run now (the window may go before
    // the loop turns again): the busy cursor goes with the close, and a
    // late end finds nothing left to release.
    while (busy_workers_ > 0) end_busy();
}

void OrvexMainWindow::closeEvent(QCloseEvent* event) {
    closing_ = true;
    run_close_path();
    QMainWindow::closeEvent(event);
    event->accept();
    // A window hidden in the tray may not end the loop by itself.
    if (options_.end_loop_on_close) QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void OrvexMainWindow::request_close_from_signal() {
    // A close already under way (a refused profile's, its box open) is
    // not asked twice, but its box ends too.
    const bool under_way = std::exchange(closing_, true);
    // Menus and modal boxes first, and each one shown from now on: their
    // own loops would otherwise hold the close.
    reject_modals_from_now_on(this);
    if (!under_way) QTimer::singleShot(0, this, [this] { close(); });
}

void OrvexMainWindow::route_termination_requests() {
    QPointer<OrvexMainWindow> self(this);
    set_termination_handler([self](TerminationRequest r) {
        if (!self) return;  // the window is gone: dropped
        if (r == TerminationRequest::Close)
            self->request_close_from_signal();
        else
            self->_restore_from_tray();
    });
}

}  // namespace orvex
