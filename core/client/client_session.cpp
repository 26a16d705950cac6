#include "core/client/client_session.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <future>
#include <string>

#include "core/net/ws_owner_link.h"

namespace orvex {

SourceText off_owner_line(const QString& routine) {
    return SourceText(QStringLiteral("[-] İç hata: {1} arayüz iş parçacığı dışından çağrıldı; çalıştırılmadı."),
                      {plain(routine)});
}

SourceText world_entry_timeout_text() { return SourceText(QStringLiteral("Sunucu dünyaya girişi zamanında tamamlamadı.")); }

// One start: its socket thread and loop handle. A thread is never destroyed
// while it runs: destruction waits for it to end.
struct ClientSession::Socket {
    std::uint64_t generation = 0;
    std::shared_ptr<net::WsLoop> loop = std::make_shared<net::WsLoop>();
    std::unique_ptr<net::WsSocketThread> thread;
    // The owner has seen the socket open, and not yet the session's end.
    std::atomic<bool> open{false};
    // The session reached the world (its entry deadline no longer applies).
    std::atomic<bool> in_world{false};

    ~Socket() {
        if (!thread) return;
        loop->set_running(false);
        // quit() is repeated: a quit that came before the thread's loop
        // started would otherwise be lost.
        while (!thread->wait(QDeadlineTimer(200))) thread->quit();
    }
};

ClientSession::ClientSession(net::WsSessionOptions options, Log log)
    : options_(std::move(options)),
      log_(std::move(log)),
      owner_context_(std::make_unique<QObject>()),
      link_(std::make_shared<net::WsOwnerLink>(owner_context_.get())) {
    tasks_.set_wrong_thread_handler([this](const QString& name) {
        if (log_) log_(off_owner_line(name));
    });
}

ClientSession::~ClientSession() {
    tasks_.cancel_all();
    detach();
    std::vector<std::shared_ptr<Socket>> sockets;
    {
        std::lock_guard lock(mutex_);
        sockets = std::move(retired_);
        if (socket_) sockets.push_back(std::move(socket_));
    }
    sockets.clear();  // waits for each socket thread to end
}

// ---- Owner thread ----------------------------------------------------------------

bool ClientSession::on_owner_thread() const { return QThread::currentThread() == owner_context_->thread(); }

void ClientSession::run_on_owner(std::function<void()> fn) const {
    if (on_owner_thread()) {
        fn();
        return;
    }
    link_->post(std::move(fn));
}

bool ClientSession::refuse_off_owner(std::string_view routine) const {
    if (on_owner_thread()) return false;
    if (log_) log_(off_owner_line(QString::fromUtf8(routine.data(), qsizetype(routine.size()))));
    return true;
}

void ClientSession::end_tasks() {
    if (on_owner_thread()) {
        tasks_.cancel_all();
        return;
    }
    link_->post([this] { tasks_.cancel_all(); });
}

void ClientSession::detach() { link_->detach(); }

// ---- Generations -------------------------------------------------------------------

std::uint64_t ClientSession::reserve_generation() { return ++generation_; }

bool ClientSession::is_live(std::uint64_t gen) const {
    return gen == generation_.load() && gen > stopped_through_.load();
}

// ---- One session -------------------------------------------------------------------

std::shared_ptr<ClientSession::Socket> ClientSession::current() const {
    std::lock_guard lock(mutex_);
    return socket_;
}

bool ClientSession::open(std::uint64_t gen, const QUrl& url, net::WsSessionHooks hooks) {
    auto socket = std::make_shared<Socket>();
    socket->generation = gen;
    socket->thread = std::make_unique<net::WsSocketThread>(url, options_, socket->loop, link_, std::move(hooks));
    {
        // Checked under the lock `close` takes: a stop from another thread
        // either sees this socket and ends it, or this start sees the stop.
        std::lock_guard lock(mutex_);
        if (!is_live(gen)) return false;
        if (socket_) retired_.push_back(std::move(socket_));
        socket_ = socket;
        prune_retired();
    }
    socket->thread->start();
    return true;
}

void ClientSession::prune_retired() {
    std::erase_if(retired_, [](const std::shared_ptr<Socket>& s) { return !s->thread || s->thread->isFinished(); });
}

void ClientSession::mark_open(std::uint64_t gen) {
    const auto s = current();
    if (!s || s->generation != gen) return;
    s->open.store(true);
    // Tied to the owner's context: gone with the session object.
    QTimer::singleShot(std::max(0, options_.world_entry_timeout_ms), owner_context_.get(),
                       [this, gen] { world_entry_deadline_passed(gen); });
}

void ClientSession::mark_in_world() {
    if (const auto s = current()) s->in_world.store(true);
}

void ClientSession::world_entry_deadline_passed(std::uint64_t gen) {
    const auto s = current();
    if (!s || s->generation != gen || !is_live(gen) || !s->open.load() || s->in_world.load()) return;
    // Ended like a lost connection (not by hand): the window reconnects.
    s->loop->post([](net::WsSocketWorker& w) { w.fail(world_entry_timeout_text()); });
}

void ClientSession::mark_ended(std::uint64_t gen) {
    if (const auto s = current(); s && s->generation == gen) s->open.store(false);
}

void ClientSession::mark_kicked_elsewhere(std::uint64_t gen) { kicked_elsewhere_in_.store(gen); }

bool ClientSession::kicked_elsewhere(std::uint64_t gen) const { return gen != 0 && kicked_elsewhere_in_.load() == gen; }

void ClientSession::retire() {
    {
        std::lock_guard lock(mutex_);
        stopped_through_.store(generation_.load());
    }
    end_tasks();
}

void ClientSession::close(double timeout_s) {
    std::shared_ptr<Socket> socket;
    {
        std::lock_guard lock(mutex_);
        // A start still on its way to the owner thread is ended with the
        // session: it will not open a socket.
        stopped_through_.store(generation_.load());
        socket = socket_;
    }
    end_tasks();
    if (!socket) return;
    socket->open.store(false);
    socket->loop->set_running(false);
    const int wait_ms = int(std::max(0.0, timeout_s) * 1000.0);
    if (!socket->loop->is_closed()) {
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        const bool posted = socket->loop->post([done](net::WsSocketWorker& w) { w.logout_and_close(done); });
        done.reset();  // a job dropped unrun releases the wait at once
        if (posted) finished.wait_for(std::chrono::milliseconds(wait_ms));
    }
    if (socket->thread && socket->thread->isRunning()) socket->thread->wait(QDeadlineTimer(wait_ms));
}

bool ClientSession::send(std::string_view msg_type, std::optional<boost::json::value> data) {
    const auto s = current();
    if (!s || !is_live(s->generation) || !s->open.load()) return false;
    return s->loop->post_send(std::string(msg_type), std::move(data));
}

bool ClientSession::socket_open() const {
    const auto s = current();
    return s && is_live(s->generation) && s->open.load() && s->loop->socket_open();
}

bool ClientSession::post(net::WsLoop::Job job) const {
    const auto s = current();
    return s && s->loop->post(std::move(job));
}

std::shared_ptr<net::WsLoop> ClientSession::loop() const {
    const auto s = current();
    return s ? s->loop : nullptr;
}

bool ClientSession::thread_alive() const {
    const auto s = current();
    return s && s->thread && s->thread->isRunning();
}

}  // namespace orvex
