#pragma once

// A bare WebSocket peer on 127.0.0.1 for a client's session: it accepts
// every connection, answers nothing, and records the client's text frames
// (keep-alive pings and the logout left out) or, for benchmarks, drops
// them. Runs on the thread that creates it (its event loop delivers the
// frames).

#include <QObject>
#include <QString>
#include <QWebSocketServer>
#include <boost/json/value.hpp>
#include <memory>
#include <vector>

namespace orvex::sim {

struct SentFrame {
    QString type;
    boost::json::value data;  // null when the frame had no "d"
    bool has_data = false;
};

class LoopbackPeer {
public:
    // `record` false: frames are read and dropped.
    explicit LoopbackPeer(bool record = true);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // "ws://127.0.0.1:<port>/ws".
    QString url() const;
    std::vector<SentFrame> frames;
    // Sends a message to every connected client.
    void push(const boost::json::value& msg);
    // Sends one text frame as it is to every connected client.
    void push_text(const QString& frame);
    // How many clients are connected.
    int clients() const;
    // Closes every connection from the server side.
    void close_all();

private:
    QWebSocketServer server_;
    bool record_;
};

}  // namespace orvex::sim
