#pragma once

#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvex {

// Starts a GET for `url` the way every updater request goes out: the HTTP
// client's default headers only, certificates verified (never relaxed),
// `timeout_ms` for connecting and for each wait on data, and redirects
// followed only to addresses that `is_allowed_update_url` accepts (at most
// 10). The reply belongs to the caller.
QNetworkReply* start_update_get(QNetworkAccessManager& nam, const QUrl& url, int timeout_ms);

}  // namespace orvex
