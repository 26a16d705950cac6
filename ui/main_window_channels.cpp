// The channel list of the window: the map page's channel combo, the status
// bar's channel label and the look-ups other tabs ask (caravan channel,
// role label). Interface thread only; workers hand their lists in through
// the bridge's queued channels_signal.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVariant>

#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "bot/bot_engine.h"
#include "bot/engine_inputs.h"
#include "ui/login_page.h"
#include "ui/message_box.h"
#include "core/i18n/i18n.h"
#include "core/net/redact.h"
#include "core/text.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/channel_rules.h"
#include "ui/bridge_signals.h"
#include "ui/main_window.h"
#include "ui/tabs/job/job_texts.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// The first combo index whose item data is `cid`; -1 when none.
int combo_index_of(const QComboBox& combo, qint64 cid) {
    for (int i = 0; i < combo.count(); ++i) {
        bool ok = false;
        const qint64 v = combo.itemData(i).toLongLong(&ok);
        if (ok && v == cid) return i;
    }
    return -1;
}

// The combo's current channel id; 0 when there is none.
qint64 combo_current_channel(const QComboBox* combo) {
    if (!combo || combo->currentIndex() < 0) return 0;
    bool ok = false;
    const qint64 v = combo->currentData().toLongLong(&ok);
    return ok ? v : 0;
}

}  // namespace

int OrvexMainWindow::_get_trader_channel_id() const {
    return int(trader_channel_id(channels_data));
}

QString OrvexMainWindow::_get_channel_role_label(qint64 channel_id) const {
    return channel_role_label(channels_data, channel_id);
}

void OrvexMainWindow::show_channel_label(qint64 cid) {
    if (!lbl_st_channel) return;
    // Server names reach this label: never rendered as rich text.
    lbl_st_channel->setTextFormat(Qt::PlainText);
    set_source_text(lbl_st_channel, SourceText(QStringLiteral("   Kanal: {1}"), {channel_status_shown(channels_data, cid)}));
}

void OrvexMainWindow::_update_channel_display(qint64 channel_id) {
    if (api) api->set_current_channel(int(channel_id));
    show_channel_label(channel_id);
    if (cmb_map_channel) {
        const QSignalBlocker block(cmb_map_channel);
        const int idx = combo_index_of(*cmb_map_channel, channel_id);
        if (idx >= 0) cmb_map_channel->setCurrentIndex(idx);
    }
}

void OrvexMainWindow::_populate_channels(const boost::json::array& channels) {
    if (channels.empty()) return;
    channels_data = channels;

    const ChannelItems items = channel_items(channels_data);
    if (const SourceText line = skipped_channels_line(items.skipped_ids); !line.is_empty()) _append_log(line);

    if (cmb_map_channel) {
        // The user's pick stays selected; without one, the entered channel.
        qint64 kept = combo_current_channel(cmb_map_channel);
        if (kept == 0 && api) kept = api->current_channel();
        if (kept == 0) kept = 3;

        const QSignalBlocker block(cmb_map_channel);
        cmb_map_channel->clear();
        int selected = 0;
        for (int idx = 0; idx < int(items.items.size()); ++idx) {
            const ChannelItem& item = items.items[std::size_t(idx)];
            add_source_item(cmb_map_channel, item.shown, QVariant::fromValue<qint64>(item.id));
            if (item.id == kept) selected = idx;
        }
        if (cmb_map_channel->count() > selected) cmb_map_channel->setCurrentIndex(selected);
    }

    // The label names the channel entered, not the pick: a pick that was
    // never switched to must not pass for the current channel.
    show_channel_label(api ? api->current_channel() : 3);
}

void OrvexMainWindow::_action_refresh_channels() {
    if (refresh_task_.is_active()) return;
    refresh_task_ = tasks_.spawn(refresh_channels_task(), QStringLiteral("channel refresh"));
}

Task<> OrvexMainWindow::refresh_channels_task() {
    // The worker gets the shared client only, never the window.
    std::shared_ptr<net::VavUvoApiClient> client = api;
    auto job = on_worker(worker_pool_, [client] { return client->get_channels(); });
    boost::json::array chans;
    try {
        chans = co_await job;
    } catch (const std::exception& e) {
        _append_log(SourceText(QStringLiteral("[-] Kanal listesi alınamadı: {1}"), {error_text(e, &net::redacted_line)}));
        co_return;
    }
    if (chans.empty()) co_return;
    const auto n = chans.size();
    signals->channels_signal(chans);
    _append_log(SourceText(QStringLiteral("[+] Kanal listesi güncellendi ({1} kanal)."), {plain(QString::number(n))}));
}


bool OrvexMainWindow::switch_to_channel(qint64 channel_id) {
    if (channel_id <= 0) return false;
    const bool running = ws && ws->is_running.load();
    if (api && channel_id == api->current_channel() && running) return false;
    if (cmb_map_channel) {
        const QSignalBlocker block(cmb_map_channel);
        int idx = combo_index_of(*cmb_map_channel, channel_id);
        // A channel the list does not name yet gets an item until the next list.
        if (idx < 0) {
            add_source_item(cmb_map_channel, SourceText(QStringLiteral("CH {1}"), {plain(QString::number(channel_id))}),
                            QVariant::fromValue<qint64>(channel_id));
            idx = cmb_map_channel->count() - 1;
        }
        cmb_map_channel->setCurrentIndex(idx);
    }
    _action_change_channel();
    // Started, or one already under way: the caller waits for it. A switch
    // the window refused (no character known, say) is no switch.
    return _channel_switch_active;
}

void OrvexMainWindow::_action_change_channel() {
    const std::optional<qint64> target_ch =
        cmb_map_channel && cmb_map_channel->currentIndex() >= 0
            ? switch_target_channel(cmb_map_channel->currentData())
            : std::nullopt;
    if (!target_ch) {
        MsgBox::warning(this, QStringLiteral("Uyarı"), QStringLiteral("Lütfen bir kanal seçin."));
        return;
    }
    // Two switches would stop and start the same client at once.
    if (_channel_switch_active) {
        _append_log(QStringLiteral("[!] Kanal geçişi zaten sürüyor, lütfen bekleyin."));
        return;
    }
    const int cur_ch = api ? api->current_channel() : 1;
    if (*target_ch == cur_ch && ws && ws->is_running.load()) {
        _append_log(SourceText(QStringLiteral("[*] Zaten Kanal {1}'desiniz."), {plain(QString::number(cur_ch))}));
        return;
    }
    QString char_id = selected_char_id;
    if (char_id.isEmpty() && ws) char_id = ws->stats.char_id;
    if (char_id.isEmpty() || char_id == QLatin1String("None")) {
        char_id.clear();
        auto* login = dynamic_cast<LoginPage*>(page_login);
        const QVariant cdata = login && login->cmb_characters ? login->cmb_characters->currentData() : QVariant();
        if (cdata.metaType() == QMetaType::fromType<boost::json::object>())
            char_id = character_record_id(cdata.value<boost::json::object>());
        else if (!characters_data.empty())
            char_id = character_record_id(characters_data.front());
    }
    if (char_id.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("Uyarı"),
                        QStringLiteral("Karakter henüz oyunda değil veya kimliği bulunamadı. Lütfen önce Giriş "
                                       "sekmesinden bir karaktere girin."));
        return;
    }
    selected_char_id = char_id;
    const int seq = _enter_seq->load() + 1;
    _enter_seq->store(seq);
    const int target = int(*target_ch);
    _append_log(SourceText(QStringLiteral("[*] Kanal {1}'e geçiş başlatılıyor..."), {plain(QString::number(target))}));
    // Set before the task's first step: the disconnection its logout causes
    // may be handled at any later turn and must see the switch.
    _channel_switch_active = true;
    switch_task_ = tasks_.spawn(channel_switch_task(cur_ch, char_id, target, seq), QStringLiteral("channel switch"));
}

void OrvexMainWindow::end_failed_switch(bool was_running, bool permanent, int target) {
    if (was_running && is_bot_running) _action_stop_bot();
    // A caravan's own switch to the trader channel that failed here ends
    // the run; the character is then reconnected like after any failed
    // switch (the caravan would otherwise wait on a client that never
    // comes back).
    if (CaravanView* run = pages_.job_caravan; run && run->_switching_to_trade_ch())
        run->_stop_auto_caravan(job::caravan_switch_failed_reason(target));
    if (permanent) return;
    QCheckBox* box = reconnect_box();
    if (!box || !box->isChecked()) return;
    _switch_reconnect_handover = true;
    _schedule_auto_reconnect(QStringLiteral("Kanal geçişi başarısız"));
}

Task<> OrvexMainWindow::channel_switch_task(int cur_ch, QString char_id, int target, int seq) {
    // The mark ends with the task, also when it is cancelled or superseded.
    struct Mark {
        bool& flag;
        VavUvoWsClient* game;
        ~Mark() {
            flag = false;
            if (game) game->keep_steering_across_switch(false);
        }
    } mark{_channel_switch_active, ws.get()};
    const auto superseded = [this, seq] { return _enter_seq->load() != seq; };
    std::shared_ptr<net::VavUvoApiClient> client = api;
    VavUvoWsClient* game = ws.get();
    game->keep_steering_across_switch(true);

    // The flag stays as it is for the whole switch; only the engine stops.
    const bool was_running = is_bot_running;
    if (was_running && bot_engine) bot_engine->stop();

    if (game->is_running.load()) {
        _append_log(SourceText(QStringLiteral("[*] Eski kanaldan (CH {1}) nazikçe çıkılıyor (world.logout)..."),
                               {plain(QString::number(cur_ch))}));
        auto stop_job = on_worker(worker_pool_, [game] { game->stop(3.0); });
        co_await stop_job;
        if (superseded()) co_return;
    }

    game->entities.clear();
    game->stats.motion.reset();
    if (auto* radar = dynamic_cast<RadarInputs*>(radar_widget)) {
        radar->clear_waypoints();
        radar->update();
    }
    // The map draws the new channel's objects only: its table goes too.
    if (pages_.radar_entities) pages_.radar_entities->update_entities(game->entities);

    _append_log(SourceText(QStringLiteral("[*] Kanal {1} için oturum açılıyor ve bilet alınıyor..."),
                           {plain(QString::number(target))}));
    boost::json::object reply;
    try {
        auto enter_job = on_worker(worker_pool_, [client, char_id, target] {
            return client->enter_character(char_id, target, 10);
        });
        reply = co_await enter_job;
    } catch (const std::exception& e) {
        if (superseded()) co_return;
        _append_log(SourceText(QStringLiteral("[-] Kanal geçiş hatası: {1}"), {error_text(e, &net::redacted_line)}));
        end_failed_switch(was_running, false, target);
        co_return;
    }
    if (superseded()) co_return;

    // The REST client always fills "wsUrl" with the channel as "ch".
    const QString ws_url = QString::fromStdString(json::text_of(json::get(reply, "wsUrl")));
    const QString ticket = QString::fromStdString(json::text_of(json::get(reply, "ticket")));
    if (ticket.isEmpty()) {
        _append_log(SourceText(QStringLiteral("[-] Kanal bileti alınamadı: {1}"),
                               {plain(QString::fromStdString(json::dump_compact_utf8(net::redacted(reply))))}));
        end_failed_switch(was_running, false, target);
        co_return;
    }
    _append_log(SourceText(QStringLiteral("[+] Kanal {1} bileti alındı. Yeni kanala bağlanılıyor: {2}..."),
                           {plain(QString::number(target)), plain(net::loggable_url(ws_url))}));
    const QString build = client->build_version();
    auto start_job = on_worker(worker_pool_, [game, ticket, ws_url, build] { game->start(ticket, ws_url, build); });
    co_await start_job;
    if (superseded()) co_return;

    // Success only once the new connection is in the world; its end or the
    // time-out is a failure.
    const auto settled = [game] {
        const BotState s = game->state.load();
        return is_in_world(s) || (s == BotState::DISCONNECTED && !game->is_running.load());
    };
    const bool answered = co_await until(signals.get(), &BridgeSignals::state_signal, settled, switch_entry_timeout);
    if (superseded()) co_return;
    const bool entered = answered && is_in_world(game->state.load());
    if (answered && !entered) {
        _append_log(SourceText(QStringLiteral("[-] Kanal geçiş hatası: Yeni kanala bağlanılamadı (Kod {1})."),
                               {plain(QString::number(game->last_close_code.load()))}));
        end_failed_switch(was_running, game->last_end_permanent.load(), target);
        co_return;
    }
    if (!entered) {
        _append_log(QStringLiteral("[-] Kanal geçiş hatası: Yeni kanalda dünyaya giriş zaman aşımına uğradı."));
        auto stop_new = on_worker(worker_pool_, [game] { game->stop(3.0); });
        co_await stop_new;
        if (superseded()) co_return;
        end_failed_switch(was_running, false, target);
    } else {
        _append_log(SourceText(QStringLiteral("[+] Başarıyla Kanal {1}'e geçildi!"), {plain(QString::number(target))}));
        // The label names the channel the session opened on; the combo
        // keeps the user's pick.
        show_channel_label(client->current_channel());
        if (was_running && bot_engine) {
            co_await delay(switch_restart_delay);
            if (superseded()) co_return;
            // A stop by the user during the wait wins.
            if (is_bot_running && bot_engine) bot_engine->start();
        }
    }

    try {
        auto list_job = on_worker(worker_pool_, [client] { return client->get_channels(); });
        const boost::json::array chans = co_await list_job;
        if (superseded()) co_return;
        if (!chans.empty()) signals->channels_signal(chans);
    } catch (const std::exception&) {
        // The switch is done; the combo keeps its items.
    }
}

}  // namespace orvex
