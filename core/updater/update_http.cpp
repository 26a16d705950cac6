/*
 * Starts a GET whose redirects are decided one at a time: a handler tied to the reply checks the
 * target and either lets it go on or aborts.
 */
#include "core/updater/update_http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "core/updater/update_check.h"

namespace orvex {

QNetworkReply* start_update_get(QNetworkAccessManager& nam, const QUrl& url, int timeout_ms) {
    QNetworkRequest req(url);
    req.setTransferTimeout(timeout_ms);
    // Under this policy Qt waits at a redirect until redirectAllowed is emitted.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setMaximumRedirectsAllowed(10);
    QNetworkReply* reply = nam.get(req);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (is_allowed_update_url(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}

}  // namespace orvex
