/*
 * Runs the request tables and provides the clients they need. A case is called on a connected
 * harness, whose frames, lines or result are compared with the table, and then on clients that
 * cannot send yet, where nothing may reach the send path. The hooks set here point into local or
 * member data, so they are taken off before that data goes away.
 */
#include "tests/core/client/actions/request_cases.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "tests/test_support.h"

namespace orvex::test {

std::string ordered(const boost::json::value& v) { return json::dump_compact_utf8(v); }

namespace {

void expect_frames(const std::vector<SentFrame>& got, const std::vector<ExpectedFrame>& want) {
    // A failed assertion leaves only this helper, not the caller, and keeps the loop from reading
    // past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].type, QString::fromUtf8(want[i].type)) << i;
        EXPECT_EQ(got[i].has_data, want[i].data != nullptr) << i;
        if (want[i].data) {
            EXPECT_EQ(ordered(got[i].data), ordered(js(want[i].data))) << i;
        }
    }
}

}  // namespace

void check_requests(ActionHarness& h, const std::vector<RequestCase>& cases) {
    ActionHarness offline(false);
    // Started, the socket not open yet: the gate takes no frame, so the
    // requests act as without a connection. Every frame handed to the send
    // path is seen here, taken or not.
    HeldHandshakePeer held_peer;
    ActionHarness held(false);
    // The peer is declared before the harness, so it is still there when the harness is destroyed.
    ASSERT_TRUE(held.start_held(held_peer));
    std::vector<std::string> handed;
    held.ws->send_tap = [&handed](std::string_view type, const std::optional<boost::json::value>&) {
        handed.emplace_back(type);
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        h.take_logs();
        c.call(*h.ws);
        // Some requests go on in a task, so the tasks must be finished before the frames and lines
        // are read.
        EXPECT_TRUE(h.tasks_done());
        expect_frames(h.sent(), c.frames);
        EXPECT_EQ(h.take_logs(), c.lines);

        offline.take_logs();
        c.call(*offline.ws);
        EXPECT_TRUE(offline.tasks_done());
        EXPECT_TRUE(offline.sent().empty());
        EXPECT_EQ(offline.take_logs(), c.offline_lines);

        handed.clear();
        c.call(*held.ws);
        EXPECT_EQ(held.ws->session_tasks().active_count(), 0) << "a task started before the socket opened";
        // The message is built only when the check fails, so `front()` is not called on an empty
        // list.
        EXPECT_TRUE(handed.empty()) << handed.front();
        EXPECT_EQ(held.take_logs(), c.offline_lines);
    }
    // `handed` is destroyed before `held`, and the tap refers to it.
    held.ws->send_tap = nullptr;
}

ConnectingClient::ConnectingClient() {
    auto* silent = new QTcpServer();
    silent_.reset(silent);
    // Port 0 lets the system choose a free port, which is read back for the address below;
    // listening therefore has to come before the start.
    silent->listen(QHostAddress::LocalHost, 0);
    ws = std::make_unique<VavUvoWsClient>();
    ws->on_log = [this](const orvex::SourceText& logged) { const QString line = logged.turkish(); logs.push_back(line); };
    ws->send_tap = [this](std::string_view type, const std::optional<boost::json::value>&) {
        sent.push_back(QString::fromUtf8(type.data(), qsizetype(type.size())));
    };
    ws->start(QStringLiteral("ticket"), QStringLiteral("ws://127.0.0.1:%1/ws").arg(silent->serverPort()));
    wait_until([this] { return ws->state.load() == BotState::CONNECTING; });
    // Lines written while starting are dropped, so that later checks see only those of the
    // requests.
    logs.clear();
}

ConnectingClient::~ConnectingClient() {
    ws->on_log = nullptr;
    ws->send_tap = nullptr;
    // Ends the client while its peer and the lists still exist; left to the members' own order it
    // would be destroyed last.
    ws.reset();
}

void check_results(ActionHarness& h, const std::vector<ResultCase>& cases) {
    ActionHarness offline(false);
    ConnectingClient connecting;
    // The two checks hold the state the cases depend on: the client counts as connected for
    // requests although no frame can reach the server.
    ASSERT_TRUE(connecting.ws->connected_for_requests());
    ASSERT_FALSE(connecting.ws->requests_reach_server());
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(*h.ws), c.connected);
        EXPECT_FALSE(c.call(*offline.ws));
        EXPECT_TRUE(offline.sent().empty());
        EXPECT_TRUE(offline.take_logs().empty());
        EXPECT_FALSE(c.call(*connecting.ws));
        EXPECT_TRUE(connecting.sent.empty());
        EXPECT_TRUE(connecting.logs.empty());
    }
    h.sent();
    h.take_logs();
}

Timeline::Timeline(ActionHarness& h) : h_(h) {
    h.ws->send_tap = [this](std::string_view type, const std::optional<boost::json::value>&) {
        // Frames of type "test.mark" are left out, so they do not disturb an expected order.
        if (type != "test.mark") events.push_back(QString::fromUtf8(type.data(), qsizetype(type.size())));
    };
    h.on_pause = [this](double s) { events.push_back(QStringLiteral("pause ") + QString::number(s)); };
}

Timeline::~Timeline() {
    // Both hooks hold a pointer to this timeline, so the harness must outlive it and must not keep
    // them.
    h_.ws->send_tap = nullptr;
    h_.on_pause = nullptr;
}

}  // namespace orvex::test
