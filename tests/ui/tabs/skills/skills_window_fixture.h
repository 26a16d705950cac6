#pragma once

// The real window with the real skills page over a simulator of the given
// world (the other pages are the window fixture's fakes), logging in at the
// simulator and saving edits through fake timers.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <utility>

#include "core/net/vavuvo_api_client.h"
#include "tests/fake_save_timers.h"
#include "tests/test_support.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/skills/skills_tab.h"

namespace orvex::test {

class SkillsWindowTest : public ::testing::Test {
protected:
    explicit SkillsWindowTest(sim::SimWorld world) : sim(sim::SimConfig{}, std::move(world)) {}
    void SetUp() override {
        ASSERT_TRUE(sim.listen());
        build_window();
    }
    void TearDown() override {
        if (w) w->close();
    }
    // A new window over the same simulator and user folder (`tab` is null
    // when the page is missing, with the failure recorded).
    virtual void build_window() {
        MainWindowOptions o = fake_window_options();
        o.page_factories.erase("page_skills");  // the real tab, from its registry row
        o.edit_save_timer = timers.factory();
        w.emplace(std::move(o));
        w->api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
        w->select_dialog_factory = [](OrvexMainWindow&, const boost::json::array& chars) {
            return CharSelectOutcome{false, chars, std::nullopt};
        };
        tab = dynamic_cast<SkillsTab*>(w->page_skills);
        EXPECT_NE(tab, nullptr);
    }
    bool settle(const std::function<bool()>& pred, int timeout_ms = 8000) {
        return wait_until(
            [&] {
                drain();
                return pred();
            },
            timeout_ms);
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }

    ScopedUserDir home;
    sim::GameSimulator sim;
    orvex::test::FakeSaveTimers timers;
    std::optional<OrvexMainWindow> w;
    SkillsTab* tab = nullptr;
};

}  // namespace orvex::test
