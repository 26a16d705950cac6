/*
 * Builds the set of server addresses, from fixed defaults, from those defaults with environment
 * overrides, or from one local port, and judges which URLs may be used. The judgement rests on
 * scheme and host alone: encrypted schemes pass for any named host, plain ones go through the
 * loopback test.
 */
#include "core/net/game_endpoints.h"

#include <QHostAddress>

#include "core/net/api_routes.h"

namespace orvex::net {

namespace {

// A variable that is unset, empty or only blanks yields `dflt`, so an override cannot blank out an
// address.
QString env_or(const char* name, const QString& dflt) {
    const QString v = qEnvironmentVariable(name).trimmed();
    return v.isEmpty() ? dflt : v;
}

}  // namespace

GameEndpoints GameEndpoints::defaults() {
    GameEndpoints e;
    e.api_base = QStringLiteral("https://api.vavuvo.com");
    e.manifest_url = QStringLiteral("https://cdn.vavuvo.com/client/manifest.json");
    e.ws_default = QStringLiteral("wss://game.vavuvo.com/ws");
    return e;
}

GameEndpoints GameEndpoints::from_environment() {
    GameEndpoints e = defaults();
    e.api_base = env_or("ORVEX_API_URL", e.api_base);
    e.manifest_url = env_or("ORVEX_MANIFEST_URL", e.manifest_url);
    e.ws_default = env_or("ORVEX_WS_URL", e.ws_default);
    e.ca_bundle_path = env_or("ORVEX_CA_BUNDLE", e.ca_bundle_path);
    return e;
}

GameEndpoints GameEndpoints::loopback(quint16 port) {
    GameEndpoints e;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
    e.api_base = QStringLiteral("http://") + host;
    e.manifest_url = e.api_base + QString::fromLatin1(routes::MANIFEST.data(), qsizetype(routes::MANIFEST.size()));
    e.ws_default = QStringLiteral("ws://") + host + QString::fromLatin1(routes::WS.data(), qsizetype(routes::WS.size()));
    return e;
}

bool is_loopback_host(const QString& host) {
    QString h = host;
    // QHostAddress parses IPv6 without brackets, so "[::1]" becomes "::1". Names other than
    // "localhost" fail to parse and count as not loopback; nothing is resolved.
    if (h.startsWith('[') && h.endsWith(']')) h = h.mid(1, h.size() - 2);
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress addr;
    return addr.setAddress(h) && addr.isLoopback();
}

bool is_secure_or_loopback(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) return true;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) return is_loopback_host(url.host());
    return false;
}

}  // namespace orvex::net
