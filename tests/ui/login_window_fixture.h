#pragma once

// A window of fake pages whose REST client talks to an in-process
// simulator, with its login page at hand. No real character dialog runs:
// the selection offered after a login is closed without a choice unless a
// test scripts another result.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <boost/json.hpp>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/login_page.h"

namespace orvex::test {

// The JSON object a file holds; empty when it is missing or holds another
// kind of value.
inline boost::json::object read_json_object(const QString& path) {
    boost::json::error_code ec;
    const boost::json::value v = boost::json::parse(read_all(path).toStdString(), ec);
    return !ec && v.is_object() ? v.get_object() : boost::json::object{};
}

class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen());
        w.api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
        page = qobject_cast<LoginPage*>(w.page_login);
        ASSERT_NE(page, nullptr);
        w.select_dialog_factory = [](OrvexMainWindow&, const boost::json::array& chars) {
            return CharSelectOutcome{false, chars, std::nullopt};
        };
    }
    void TearDown() override { w.close(); }

    void type_account(const QString& user = "demo", const QString& pass = "demo") {
        page->txt_username->setText(user);
        page->txt_password->setText(pass);
    }
    QString log_text() const { return w.log_console ? orvex::test::kept_console_text(w) : QString(); }
    bool in_world() const { return w.ws->state.load() == BotState::IDLE; }
    int enter_requests() const { return int(sim.requests(sim::GameSimulator::route_enter()).size()); }
    // The event loop has run and no session worker is left.
    bool settled() { return workers_settled(w); }

    ScopedUserDir home;
    sim::GameSimulator sim;
    OrvexMainWindow w{fake_window_options()};
    LoginPage* page = nullptr;
};

}  // namespace orvex::test
