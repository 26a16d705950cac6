#include "tests/loopback_http_server.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace orvex::test {

class LoopbackHttpServer::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    quint16 listen() {
        server_ = new QTcpServer(this);
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection()) serve(s);
        });
        return server_->serverPort();
    }

private:
    void serve(QTcpSocket* s) {
        auto buf = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf, answered] {
            if (*answered) {
                s->readAll();
                return;
            }
            *buf += s->readAll();
            const qsizetype end = buf->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> line = buf->left(buf->indexOf("\r\n")).split(' ');
            *answered = true;
            {
                std::lock_guard<std::mutex> lk(shared_->mu);
                shared_->heads << buf->left(end);
            }
            answer(s, line.size() >= 2 ? QString::fromLatin1(line[1]) : QString());
        });
    }

    static QByteArray reason(int status) {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
        }
    }

    void answer(QTcpSocket* s, const QString& target) {
        HttpRoute r;
        {
            std::lock_guard<std::mutex> lk(shared_->mu);
            shared_->requests << target;
            auto it = shared_->routes.find(target);
            if (it == shared_->routes.end()) {
                r.status = 404;
                r.body = "not found";
            } else {
                r = *it;
            }
        }
        if (!r.raw.isEmpty()) {
            s->write(r.raw);
            s->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
        head += "Connection: close\r\n";
        if (r.send_content_length)
            head += "Content-Length: " +
                    (r.content_length.isEmpty() ? QByteArray::number(r.body.size()) : r.content_length) + "\r\n";
        for (const auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
        head += "\r\n";
        s->write(head);
        if (r.flood_bytes > 0) return flood(s, r.flood_bytes);

        QByteArray body = r.body;
        bool truncate = false;
        if (r.close_after >= 0 && r.close_after < body.size()) {
            body.truncate(r.close_after);
            truncate = true;
        }
        if (r.chunk_size <= 0 || r.chunk_delay_ms <= 0) {
            s->write(body);
            finish(s, truncate);
            return;
        }
        auto pos = std::make_shared<qsizetype>(0);
        auto* timer = new QTimer(s);
        QObject::connect(s, &QTcpSocket::disconnected, timer, [this, pos, body] {
            if (*pos < body.size()) {
                std::lock_guard<std::mutex> lk(shared_->mu);
                ++shared_->aborted;
            }
        });
        QObject::connect(timer, &QTimer::timeout, s, [this, s, timer, pos, body, truncate, chunk = r.chunk_size] {
            if (s->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            s->write(body.mid(*pos, chunk));
            *pos += chunk;
            if (*pos >= body.size()) {
                timer->stop();
                finish(s, truncate);
            }
        });
        timer->start(r.chunk_delay_ms);
    }

    // Filler in blocks, the next one only once the socket's write buffer
    // is nearly empty, so what was written is what the peer's side took.
    void flood(QTcpSocket* s, qint64 total) {
        static const QByteArray block(64 * 1024, 'f');
        auto left = std::make_shared<qint64>(total);
        const auto top_up = [s, left] {
            while (*left > 0 && s->bytesToWrite() < block.size() && s->state() == QAbstractSocket::ConnectedState) {
                const qint64 n = std::min<qint64>(*left, block.size());
                s->write(block.constData(), n);
                *left -= n;
            }
            if (*left == 0 && s->bytesToWrite() == 0) s->disconnectFromHost();
        };
        QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, top_up](qint64 n) {
            {
                std::lock_guard<std::mutex> lk(shared_->mu);
                shared_->flood_taken += n;
            }
            top_up();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, [this, left] {
            if (*left > 0) {
                std::lock_guard<std::mutex> lk(shared_->mu);
                ++shared_->aborted;
            }
        });
        top_up();
    }

    static void finish(QTcpSocket* s, bool truncate) {
        if (truncate) {
            s->flush();
            s->abort();
        } else {
            s->disconnectFromHost();
        }
    }

    std::shared_ptr<Shared> shared_;
    QTcpServer* server_ = nullptr;
};

LoopbackHttpServer::LoopbackHttpServer() : shared_(std::make_shared<Shared>()) {
    thread_ = new QThread;
    worker_ = new Worker(shared_);
    worker_->moveToThread(thread_);
    thread_->start();
    QMetaObject::invokeMethod(worker_, [this] { port_ = worker_->listen(); }, Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    QMetaObject::invokeMethod(worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

QString LoopbackHttpServer::base_url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void LoopbackHttpServer::set_route(const QString& path, const HttpRoute& route) {
    std::lock_guard<std::mutex> lk(shared_->mu);
    shared_->routes[path] = route;
}

QStringList LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lk(shared_->mu);
    return shared_->requests;
}

QList<QByteArray> LoopbackHttpServer::request_heads() const {
    std::lock_guard<std::mutex> lk(shared_->mu);
    return shared_->heads;
}

int LoopbackHttpServer::aborted_by_client() const {
    std::lock_guard<std::mutex> lk(shared_->mu);
    return shared_->aborted;
}

qint64 LoopbackHttpServer::flood_taken() const {
    std::lock_guard<std::mutex> lk(shared_->mu);
    return shared_->flood_taken;
}

}  // namespace orvex::test
