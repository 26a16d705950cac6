#pragma once

// A bare WebSocket player of the simulator for the tests of its rules: logs
// in over REST, enters a character with its own ticket and keeps every
// frame the world sends, so a test sees the server's answers themselves
// (not what a client made of them). Lives on the test's thread.

#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {

class RawPlayer {
public:
    explicit RawPlayer(GameSimulator& sim) : api_(sim.endpoints()) {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QByteArray utf8 = text.toUtf8();
            if (auto v = json::try_parse(std::string_view(utf8.constData(), std::size_t(utf8.size()))))
                frames.push_back(std::move(*v));
        });
        QObject::connect(&socket_, &QWebSocket::disconnected, [this] {
            closed = true;
            close_code = int(socket_.closeCode());
        });
    }

    // Logs in, enters `char_id` and sends "auth"; true once "zone.init" came.
    bool enter(const QString& account = QStringLiteral("demo"), const QString& char_id = QStringLiteral("11")) {
        api_.login(account, account);
        const boost::json::object t = api_.enter_character(char_id, 1);
        socket_.open(QUrl(qtext_of(json::get(t, "wsUrl"))));
        if (!test::wait_until([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000)) return false;
        send("auth", boost::json::object{{"ticket", to_json_string(qtext_of(json::get(t, "ticket")))}});
        return test::wait_until([&] { return last("zone.init") != nullptr; }, 10000);
    }
    void send(std::string_view type, const boost::json::value& data) {
        const boost::json::object env{{"t", boost::json::string_view(type.data(), type.size())}, {"d", data}};
        socket_.sendTextMessage(QString::fromStdString(json::dump_compact(env)));
    }
    void send_text(const QString& text) { socket_.sendTextMessage(text); }
    // Sends a request and waits for a frame of `answer` after it; the frame
    // or null.
    const boost::json::object* ask(std::string_view type, const boost::json::value& data, std::string_view answer,
                                   int timeout_ms = 5000) {
        const std::size_t from = frames.size();
        send(type, data);
        const boost::json::object* got = nullptr;
        test::wait_until(
            [&] {
                got = after(from, answer);
                return got != nullptr;
            },
            timeout_ms);
        return got;
    }
    // Whether the world still answers a ping.
    bool answers() { return ask("ping", boost::json::object{{"t", 1}}, "pong") != nullptr; }
    // The data of the last frame of `type` (at or after frame `from`); null when none.
    const boost::json::object* after(std::size_t from, std::string_view type) const {
        for (std::size_t i = frames.size(); i > from; --i)
            if (json::text_of(json::get(frames[i - 1], "t")) == type)
                return json::as_object(json::get(frames[i - 1], "d"));
        return nullptr;
    }
    const boost::json::object* last(std::string_view type) const { return after(0, type); }
    int count(std::string_view type) const {
        int n = 0;
        for (const auto& f : frames) n += json::text_of(json::get(f, "t")) == type;
        return n;
    }
    QWebSocket& socket() { return socket_; }

    std::vector<boost::json::value> frames;
    bool closed = false;
    int close_code = 0;

private:
    VavUvoApiClient api_;
    QWebSocket socket_;
};

}  // namespace orvex::sim
