// The exchange over TLS against a loopback peer whose certificate names
// "localhost": refused while nothing trusts it or while the address asked
// for is not the name it carries, read once it is trusted.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "core/net/api_error.h"
#include "core/net/http_exchange.h"
#include "tests/core/self_signed_cert.h"

namespace orvex {
namespace {

// Answers every request on its connections with `reply`, on a thread of
// its own (the exchange blocks the test's thread).
class TlsPeer {
public:
    TlsPeer(const QSslCertificate& cert, const QSslKey& key, QByteArray reply) {
        std::promise<quint16> listening;
        thread_ = std::thread([&, reply] {
            QEventLoop loop;
            QSslServer server;
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            conf.setLocalCertificate(cert);
            conf.setPrivateKey(key);
            conf.setPeerVerifyMode(QSslSocket::VerifyNone);
            server.setSslConfiguration(conf);
            QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&server, reply] {
                while (QTcpSocket* s = server.nextPendingConnection()) {
                    QObject::connect(s, &QIODevice::readyRead, s, [s, reply] {
                        if (!s->readAll().contains("\r\n\r\n")) return;
                        s->write(reply);
                        s->disconnectFromHost();
                    });
                    QObject::connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
                }
            });
            server.listen(QHostAddress::LocalHost, 0);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (stop_.load()) loop.quit();
            });
            poll.start(10);
            listening.set_value(server.serverPort());
            loop.exec();
        });
        port_ = listening.get_future().get();
    }
    ~TlsPeer() {
        stop_ = true;
        thread_.join();
    }
    quint16 port() const { return port_; }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
    quint16 port_ = 0;
};

// The process's default TLS configuration with `cert` trusted, while it lives.
class Trusted {
public:
    explicit Trusted(const QSslCertificate& cert) : before_(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration conf = before_;
        conf.addCaCertificate(cert);
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    ~Trusted() { QSslConfiguration::setDefaultConfiguration(before_); }

private:
    QSslConfiguration before_;
};

std::string outcome(const QString& url) {
    net::HttpRequest req;
    req.url = QUrl(url);
    req.timeout_ms = 5000;
    try {
        return "body:" + net::HttpExchange::perform(req).body.toStdString();
    } catch (const net::ApiError& e) {
        return e.what();
    }
}

TEST(HttpExchangeTls, VerifiesThePeerAndItsNameAndReadsOnceTrusted) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    const auto [cert, key] = test::self_signed_localhost();
    ASSERT_FALSE(cert.isNull());
    TlsPeer peer(cert, key, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nsecure\r\n0\r\n\r\n");
    const QString by_name = QStringLiteral("https://localhost:%1/x").arg(peer.port());
    const QString by_address = QStringLiteral("https://127.0.0.1:%1/x").arg(peer.port());

    const std::string untrusted = outcome(by_name);
    EXPECT_EQ(untrusted.rfind("SSL handshake failed: ", 0), 0u) << untrusted;
    {
        const Trusted trusted(cert);
        EXPECT_EQ(outcome(by_name), "body:secure");
        // The certificate names "localhost", not the address.
        const std::string other_name = outcome(by_address);
        EXPECT_EQ(other_name.rfind("SSL handshake failed: ", 0), 0u) << other_name;
    }
}

}  // namespace
}  // namespace orvex
