#pragma once

// The session machinery of the game client: the socket thread and loop
// handle of each start, the generation that tells a current report from a
// late one, the owner-thread hand-off, the send gate's answer and the task
// scope of the session's multi-step routines. The client holds one and
// keeps its public names as thin facades over it.
//
// Threads. The thread that makes it is the owner (the interface thread).
// Members marked "any thread" may be called from every thread but the
// socket threads; everything else is owner thread. The owner never waits
// for a worker thread; it waits only for a socket thread (`close`), which
// never waits for the owner.

#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "core/async/task_scope.h"
#include "core/i18n/source_text.h"
#include "core/net/ws_loop.h"
#include "core/net/ws_session_options.h"
#include "core/net/ws_socket_worker.h"

namespace orvex {

// The line a routine logs when it is called off the thread it must run on:
// "[-] İç hata: <routine> arayüz iş parçacığı dışından çağrıldı; çalıştırılmadı."
SourceText off_owner_line(const QString& routine);

// Why a session whose world entry passed its deadline was ended:
// "Sunucu dünyaya girişi zamanında tamamlamadı."
SourceText world_entry_timeout_text();

class ClientSession {
public:
    using Log = std::function<void(const SourceText& line)>;

    // `log` receives the refusals of routines called off the owner thread.
    ClientSession(net::WsSessionOptions options, Log log);
    // Cancels the routines, drops every report still on its way and waits
    // for each socket thread to end.
    ~ClientSession();

    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    const net::WsSessionOptions& options() const { return options_; }

    // ---- Owner thread --------------------------------------------------------

    // Whether the caller runs on the owner thread (any thread).
    bool on_owner_thread() const;
    // Runs `fn` on the owner thread: at once when called there, else posted
    // without waiting; posts from one thread run in posting order (any
    // thread). Dropped once the owner is going away.
    void run_on_owner(std::function<void()> fn) const;
    // The refusal of a routine that must run on the owner thread: logs
    // "[-] İç hata: <routine> arayüz iş parçacığı dışından çağrıldı;
    // çalıştırılmadı." and tells the caller to do nothing (true) when called
    // from another thread (any thread).
    bool refuse_off_owner(std::string_view routine) const;
    // The multi-step routines of the current session. Spawning from another
    // thread is refused with the line above.
    TaskScope& tasks() { return tasks_; }
    // Cancels the session's routines (queued when called from another thread).
    void end_tasks();
    // The owner is going away: no report of any session reaches it any more.
    void detach();

    // ---- Generations (any thread) ----------------------------------------------

    // Reserves the number of a new start: from now on every report of an
    // older session is late, and so is this one once it is stopped.
    std::uint64_t reserve_generation();
    std::uint64_t generation() const { return generation_.load(); }
    // `gen` is the newest start (its end report still counts after a stop).
    bool is_current(std::uint64_t gen) const { return gen == generation_.load(); }
    // `gen` is the newest start and has not been stopped: its connecting
    // and opened reports still count.
    bool is_live(std::uint64_t gen) const;

    // ---- One session --------------------------------------------------------------

    // Creates the socket thread of `gen` and starts it; false (nothing
    // started) when `gen` is no longer live. Owner thread.
    bool open(std::uint64_t gen, const QUrl& url, net::WsSessionHooks hooks);
    // The owner saw `gen`'s socket open / the session of `gen` end. From
    // the open on, the session has `world_entry_timeout_ms` to reach the
    // world (`mark_in_world`); else its connection is ended as failed with
    // world_entry_timeout_text().
    void mark_open(std::uint64_t gen);
    void mark_ended(std::uint64_t gen);
    // The current session reached the world (any thread).
    void mark_in_world();
    // A "kick" for a login elsewhere arrived in session `gen`; the end of
    // that session then counts as such whatever the socket saw.
    void mark_kicked_elsewhere(std::uint64_t gen);
    bool kicked_elsewhere(std::uint64_t gen) const;

    // The current session no longer speaks for the character (another
    // one's entry is under way): from now on none of its reports counts
    // but its end, nothing more is sent on it and its routines are
    // cancelled, as at the start of `close`; whoever retired it ends it.
    // Owner thread.
    void retire();
    // Ends the current session and any start still on its way to the owner:
    // its routines are cancelled, "world.logout" is sent and the socket
    // closed, then waits for the socket thread (each wait at most
    // `timeout_s`). Any thread.
    void close(double timeout_s);

    // The send gate (any thread): posts one message to the socket of the
    // current session; true only when the frame was handed to that socket
    // while it is open, as far as the owner and the socket thread know.
    bool send(std::string_view msg_type, std::optional<boost::json::value> data);
    // A send posted now would be taken (any thread).
    bool socket_open() const;
    // Posts a job to the current session's socket thread (any thread).
    bool post(net::WsLoop::Job job) const;

    // The current session's loop; null before the first start (any thread).
    std::shared_ptr<net::WsLoop> loop() const;
    // The socket thread of the last session is still running (any thread).
    bool thread_alive() const;

private:
    struct Socket;
    std::shared_ptr<Socket> current() const;
    void world_entry_deadline_passed(std::uint64_t gen);
    void prune_retired();

    net::WsSessionOptions options_;
    Log log_;
    std::unique_ptr<QObject> owner_context_;
    std::shared_ptr<net::WsOwnerLink> link_;

    mutable std::mutex mutex_;
    std::shared_ptr<Socket> socket_;
    std::vector<std::shared_ptr<Socket>> retired_;
    std::atomic<std::uint64_t> generation_{0};
    // The newest generation that `close` ended (0: none).
    std::atomic<std::uint64_t> stopped_through_{0};
    // The generation in which a login elsewhere was reported (0: none).
    std::atomic<std::uint64_t> kicked_elsewhere_in_{0};

    // Declared last: destroyed first, while everything its tasks use lives.
    TaskScope tasks_;
};

}  // namespace orvex
