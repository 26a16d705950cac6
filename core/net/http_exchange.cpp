#include "core/net/http_exchange.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

#include "core/net/api_error.h"
#include "core/net/game_endpoints.h"
#include "core/net/redact.h"

namespace orvex::net {

HttpReply HttpExchange::perform(const HttpRequest& request) {
    if (!is_secure_or_loopback(request.url)) {
        throw ApiError(("Güvenli olmayan sunucu adresi reddedildi (https gerekli): " +
                        loggable_url(request.url))
                           .toStdString());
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
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    {
        // The stop may come from any thread: it only posts the loop's end to
        // this thread. Declared after the loop, so it is gone before it.
        const std::stop_callback on_stop(request.cancel, [&loop] {
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        if (!reply->isFinished() && !request.cancel.stop_requested()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (request.cancel.stop_requested()) {
        reply->abort();
        throw ApiCancelled();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP status is an answer, whatever it says; a failure of the
    // connection or proxy (also one after the headers, which leaves the
    // body cut short) is not.
    const QNetworkReply::NetworkError error = reply->error();
    const bool transport_failed = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || transport_failed) {
        QString text = reply->errorString();
        if (error == QNetworkReply::OperationCanceledError)
            text = QStringLiteral("Sunucu yanıt vermedi (zaman aşımı, %1 s): %2")
                       .arg(request.timeout_ms / 1000.0)
                       .arg(loggable_url(request.url));
        throw ApiError(redact_text(text).toStdString());
    }
    HttpReply out;
    out.status = status.toInt();
    out.body = reply->readAll();
    return out;
}

}  // namespace orvex::net
