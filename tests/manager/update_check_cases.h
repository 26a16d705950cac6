#pragma once

// The manual update check's cases against a loopback service, shared by
// the window's own test (its check given the base) and the end-to-end flow
// (the manager's own check, the base from ORVEX_UPDATE_URL): down,
// answering 500, none configured, nothing newer; and the box each gives.
// Only the last is "the latest version".

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <vector>

#include "tests/loopback_http_server.h"

namespace orvex::test {

struct UpdateCheckCase {
    const char* what;
    QString base;  // the service's base address; empty: none configured
    int status;    // what /api/version answers
    QByteArray body;
    QMessageBox::Icon icon;
    QString text;  // the start of the box's text (English)

    // Puts the case's answer on `server`.
    void serve(LoopbackHttpServer& server) const {
        HttpRoute r;
        r.status = status;
        r.body = body;
        server.set_route(QStringLiteral("/api/version"), r);
    }
};

// `server` answers the cases that reach a service; a port nobody listens
// on stands for a service that is down.
inline std::vector<UpdateCheckCase> manual_update_check_cases(const LoopbackHttpServer& server) {
    const quint16 closed_port = [] {
        LoopbackHttpServer gone;
        return gone.port();
    }();
    return {
        {"service down", QStringLiteral("http://127.0.0.1:%1").arg(closed_port), 200, {}, QMessageBox::Warning,
         QStringLiteral("Could not check for updates: the service cannot be reached (")},
        {"answers 500", server.base_url(), 500, "oops", QMessageBox::Warning,
         QStringLiteral("Could not check for updates: the service answered HTTP 500")},
        {"no service configured", QString(), 200, {}, QMessageBox::Warning,
         QStringLiteral("Could not check for updates: no update service is configured")},
        {"nothing newer", server.base_url(), 200, R"({"ok": true, "has_release": false})", QMessageBox::Information,
         QStringLiteral("You are already running the latest version.")},
    };
}

}  // namespace orvex::test
