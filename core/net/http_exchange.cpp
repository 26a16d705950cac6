#include "core/net/http_exchange.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "core/net/api_error.h"
#include "core/net/game_endpoints.h"
#include "core/net/redact.h"
#include "core/i18n/units.h"

namespace orvex::net {

HttpReply HttpExchange::perform(const HttpRequest& request) {
    if (!is_secure_or_loopback(request.url)) {
        throw ApiError(SourceText(QStringLiteral("Güvenli olmayan sunucu adresi reddedildi (https gerekli): {1}"),
                                  {plain(loggable_url(request.url))}));
    }
    if (request.cancel.stop_requested()) throw ApiCancelled();
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    manager.setStrictTransportSecurityEnabled(true);

    QNetworkRequest req(request.url);
    req.setTransferTimeout(request.timeout_ms);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : request.headers) req.setRawHeader(name, value);

    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(req, request.method, request.body));
    const qint64 cap = std::max<qint64>(0, request.max_reply_bytes);
    // The reply holds at most one byte past the cap (all the loop below
    // needs) until this thread reads it. The socket of Qt's network thread
    // under it is not bound by this: while this thread is held up it still
    // reads on (Qt 6.4 on loopback: 100-230 MB in half a second of a held
    // thread), so the cap is only as good as this thread's promptness.
    reply->setReadBufferSize(cap + 1);
    QByteArray body;
    bool too_big = false;
    bool timed_out = false;
    QEventLoop loop;
    // Read as it comes, so the cap is seen while the body arrives and the
    // body kept here never grows past it.
    const auto take = [&] {
        while (!too_big && reply->bytesAvailable() > 0) {
            body += reply->read(std::min<qint64>(reply->bytesAvailable(), cap + 1 - body.size()));
            if (body.size() > cap) too_big = true;
        }
        if (too_big) loop.quit();
    };
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        bool ok = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && announced > cap) {
            too_big = true;
            loop.quit();
        }
    });
    // The whole exchange's deadline: the transfer time-out alone starts
    // again with every byte.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timed_out = true;
        loop.quit();
    });
    deadline.start(std::max(0, request.timeout_ms));
    {
        // The stop may come from any thread: it only posts the loop's end to
        // this thread. Declared after the loop, so it is gone before it.
        const std::stop_callback on_stop(request.cancel, [&loop] {
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        if (!reply->isFinished() && !request.cancel.stop_requested()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    deadline.stop();
    const auto abandon = [&] {
        QObject::disconnect(reply.get(), nullptr, &loop, nullptr);
        reply->abort();
    };
    if (request.cancel.stop_requested()) {
        abandon();
        throw ApiCancelled();
    }
    if (!too_big && reply->isFinished()) take();
    if (too_big) {
        abandon();
        throw ApiError(SourceText(QStringLiteral("Sunucu yanıtı çok büyük (en çok {1} KiB): {2}"),
                                  {plain(QString::number(cap / 1024)), plain(loggable_url(request.url))}));
    }
    const auto time_out_text = [&] {
        // The limit with as many decimals as its milliseconds need.
        const int ms = request.timeout_ms;
        const int decimals = ms % 1000 == 0 ? 0 : ms % 100 == 0 ? 1 : ms % 10 == 0 ? 2 : 3;
        return SourceText(QStringLiteral("Sunucu yanıt vermedi (zaman aşımı, {1}): {2}"),
                          {units::seconds(ms / 1000.0, decimals), plain(loggable_url(request.url))});
    };
    if (timed_out && !reply->isFinished()) {
        abandon();
        throw ApiError(time_out_text());
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP status is an answer, whatever it says; a failure of the
    // connection or proxy (also one after the headers, which leaves the
    // body cut short) is not.
    const QNetworkReply::NetworkError error = reply->error();
    const bool transport_failed = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || transport_failed) {
        if (error == QNetworkReply::OperationCanceledError) throw ApiError(time_out_text());
        throw ApiError(redact_text(reply->errorString()).toStdString());
    }
    HttpReply out;
    out.status = status.toInt();
    out.body = std::move(body);
    return out;
}

}  // namespace orvex::net
