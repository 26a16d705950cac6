#pragma once

// Options of a WebSocket session and the report of how one ended.

#include <QString>
#include <functional>

#include "core/i18n/source_text.h"

namespace orvex::net {

struct WsSessionOptions {
    int ping_interval_ms = 8000;       // keep-alive ping period
    double silence_timeout_s = 45.0;   // close when nothing arrived for longer
    int open_timeout_ms = 15000;       // connect + WebSocket handshake
    int close_timeout_ms = 5000;       // wait for the peer's close before dropping
    int logout_pause_ms = 300;         // between "world.logout" and the close
    int kick_close_grace_ms = 2000;    // after a "kick", close unless the server did
    // From the socket's open to the first in-world state: a server that
    // never finishes the world entry (no "hello", no "world.activate")
    // ends the connection as a drop, so the window reconnects.
    int world_entry_timeout_ms = 30000;
    qint64 max_message_bytes = qint64(64) * 1024 * 1024;
    QString ca_bundle_path;            // extra trusted CAs (PEM); empty: system store
    // Clocks, injectable for tests: monotonic seconds (keep-alive; the
    // client's automation clock advances with it) and wall-clock seconds
    // since the epoch (ping stamps; the automation clock reads it once, when
    // the client is made). Empty: the real clocks.
    std::function<double()> monotonic_now;
    std::function<double()> wall_now;

    double monotonic() const;
    double wall() const;
};

// How one connection ended, as the socket thread saw it.
struct WsEndInfo {
    enum class Kind {
        Normal,  // normal close (1000, 1001, none), or our own close
        Closed,  // closed with `code` (1006: no close frame came)
        Error,   // any other failure; `error_text` says what (the
                 // socket's or a certificate's words as plain arguments)
    };
    Kind kind = Kind::Normal;
    bool opened = false;  // a connection had been established
    // Refused before it started (an insecure address, a failed TLS
    // handshake): a new attempt would be refused the same way. Still
    // reported as an error (1006); `error_text` names the refusal.
    bool permanent = false;
    int code = 0;
    QString reason;
    SourceText error_text;
};

}  // namespace orvex::net
