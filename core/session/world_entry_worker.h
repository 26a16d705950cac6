#pragma once

// The world-entry worker: asks the REST API for a world ticket channel
// after channel (WorldEntryAttempts) and hands the ticket to the interface
// thread, which starts the WebSocket client. It runs on a worker thread
// with copies of what it needs; the REST client is shared (it blocks, and
// several threads may call it). It reports only through its hooks.
//
// Only the newest entry acts: the worker gives up silently once the window's
// entry number has moved past its own (a newer entry or a channel change)
// or its cancellation is requested, checked before each attempt and right
// after each ticket request. The last check and the start of the client
// run together on the interface thread (start_world_session), so no newer
// entry can slip in between.

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

#include "core/i18n/source_text.h"

namespace orvex::net {
class VavUvoApiClient;
}

namespace orvex::session {

struct WorldEntryJob {
    std::shared_ptr<net::VavUvoApiClient> api;
    QString char_id;
    int channel = 1;        // the chosen channel
    int trade_channel = 2;  // the live list's trader channel
    int my_seq = 0;         // the entry number this worker carries
    std::shared_ptr<const std::atomic<int>> enter_seq;
    std::stop_token cancel;
};

// A ticket granted for `channel`, to be used by the entry numbered `seq`.
struct WorldTicket {
    QString ticket;
    QString ws_url;
    QString build_version;
    int channel = 0;
    int seq = 0;
};

struct WorldEntryHooks {
    // A log line (worker thread; the window forwards it as a queued signal).
    std::function<void(const SourceText&)> log;
    // Ends a session that is still running (worker thread, before the first
    // ticket request, while the entry is current): the server then no longer
    // holds the character when the ticket is asked for. Blocks.
    std::function<void()> end_running_session;
    // The ticket (worker thread); the window posts start_world_session to
    // the interface thread with it.
    std::function<void(const WorldTicket&)> granted;
    // Every channel failed (worker thread, after the final line): the last
    // error as the final line tells it.
    std::function<void(const SourceText&)> failed;
};

// The reason an automatic reconnect retries with when its world entry
// failed on every channel.
inline constexpr const char* WORLD_ENTRY_RETRY_REASON = "Dünyaya girilemedi";

// Runs one world entry to its end: a ticket granted, superseded, or every
// channel refused (then the final "[-] Dünya Giriş Hatası: " line).
void run_world_entry(const WorldEntryJob& job, const WorldEntryHooks& hooks);

// The interface thread's half: when `ticket` still belongs to the newest
// entry, logs the ticket line (the address without its secrets), starts the
// client and shows the channel; false when a newer entry took over.
struct WorldStartHooks {
    std::function<void(const SourceText&)> log;
    std::function<void(const QString& ticket, const QString& ws_url, const QString& build_version)> start;
    std::function<void(int channel)> show_channel;
};
bool start_world_session(const WorldTicket& ticket, const std::atomic<int>& enter_seq, const WorldStartHooks& hooks);

}  // namespace orvex::session
