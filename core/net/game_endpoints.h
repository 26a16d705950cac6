#pragma once

// The addresses of the game operator's servers: settings with the
// operator's defaults, overridable through the environment so that a
// loopback simulator can stand in for the game (see scripts/run):
//   ORVEX_API_URL       REST API base ("https://host[:port]")
//   ORVEX_MANIFEST_URL  client manifest (JSON with "build")
//   ORVEX_WS_URL        default game WebSocket ("wss://host/ws")
//   ORVEX_CA_BUNDLE     optional CA bundle file for TLS (PEM)

#include <QString>
#include <QUrl>

namespace orvex::net {

struct GameEndpoints {
    QString api_base;
    QString manifest_url;
    QString ws_default;
    QString ca_bundle_path;  // empty: the system trust store only

    // The operator's defaults with the environment's overrides.
    static GameEndpoints from_environment();
    // The operator's defaults alone.
    static GameEndpoints defaults();
    // Every address on one loopback server (tests, simulator).
    static GameEndpoints loopback(quint16 port);
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool is_loopback_host(const QString& host);

// True when a request to `url` may go out: https / wss anywhere, plain
// http / ws only to a loopback host.
bool is_secure_or_loopback(const QUrl& url);

}  // namespace orvex::net
