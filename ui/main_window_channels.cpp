// The channel list of the window: the map page's channel combo, the status
// bar's channel label and the look-ups other tabs ask (caravan channel,
// role label). Interface thread only; workers hand their lists in through
// the bridge's queued channels_signal.

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVariant>

#include "core/async/task_wait.h"
#include "core/i18n/i18n.h"
#include "core/net/redact.h"
#include "core/text.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/channel_rules.h"
#include "ui/bridge_signals.h"
#include "ui/main_window.h"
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
    const QString ch = channel_status_text(channels_data, cid);
    // The Turkish source is what the whole-window translation rebuilds the
    // label from.
    const QString source = QStringLiteral("   Kanal: ") + ch;
    const QString shown = QStringLiteral("   ") + orvex::tr(QStringLiteral("Kanal:")) + QLatin1Char(' ') + ch;
    // Server names reach this label: never rendered as rich text.
    lbl_st_channel->setTextFormat(Qt::PlainText);
    if (lbl_st_channel->property(I18N_TEXT_PROP).toString() == source && lbl_st_channel->text() == shown) return;
    lbl_st_channel->setProperty(I18N_TEXT_PROP, source);
    lbl_st_channel->setText(shown);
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
    if (const QString line = skipped_channels_line(items.skipped_ids); !line.isEmpty()) _append_log(line);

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
            cmb_map_channel->addItem(item.text, QVariant::fromValue<qint64>(item.id));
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
        _append_log(QStringLiteral("[-] Kanal listesi alınamadı: ") +
                    text::plain_line(net::redact_text(QString::fromUtf8(e.what()))));
        co_return;
    }
    if (chans.empty()) co_return;
    const auto n = chans.size();
    signals->channels_signal(chans);
    _append_log(QStringLiteral("[+] Kanal listesi güncellendi (%1 kanal).").arg(n));
}

}  // namespace orvex
