#pragma once

// The tour's fixture: the demo world as ./scripts/run ships it and the real
// window as the program builds it. Per test the demo simulator is started
// fresh as a child process; the window (every real page, offscreen,
// English, the dark theme, a fresh data folder, the asset store on the
// simulator's own pack) logs in by its own automatic login with the launch
// variables ./scripts/run sets and starts the bot itself. Runs on the test's
// thread; flows act through the widgets and read what a user sees.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "tests/fake_save_timers.h"
#include "tests/test_support.h"
#include "tests/tour/demo_sim_process.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/main_window.h"

namespace orvex::test {

class TourTest : public ::testing::Test {
protected:
    // `time_scale`: how many times faster than real time the game's clock
    // runs (TOUR_TIME_SCALE unless a suite that sets times against each
    // other asks for less: the client's own lag on a loaded machine counts
    // that many times over on the game's clock). At 1 the simulator and the
    // window both run on the real clock, as a user's ./scripts/run does.
    explicit TourTest(double time_scale = 0.0) : scale_(time_scale) {}
    void SetUp() override;
    void TearDown() override;

    // Waits for `pred`, letting queued work run between the looks.
    bool settle(const std::function<bool()>& pred, int ms);
    // Lets `game_s` seconds of the game's clock pass.
    void let_pass(double game_s);
    // The log console's text, and how many lines hold `text`.
    QString log() const;
    // The log's lines that hold one of `words`, for a failure's message.
    std::string log_lines_with_any(const QStringList& words) const;
    int log_lines_with(const QString& text) const;
    // The client's gold as its own record holds it (what the pages show).
    qint64 gold() const;
    // The bag's count of `item_id` over all its stacks.
    qint64 bag_count(const QString& item_id) const;
    // The bag slot of the first stack of `item_id`; -1 when there is none.
    int bag_slot_of(const QString& item_id) const;
    qint64 count_in_slot(int slot) const;
    // The digits of a label's text as one figure ("Gold: 1,200" → 1200);
    // -1 when it shows none.
    static qint64 figure_of(const QLabel* label);
    // The text of a table's cell; empty when there is no item.
    static QString cell(const QTableWidget* table, int row, int col);
    // The first row whose cell in `col` contains `text`; -1 when none.
    static int row_with(const QTableWidget* table, int col, const QString& text);
    // A user's click on `w`: scrolled into view first (a click lands where
    // the widget shows), then in its middle (a check box on its box).
    static void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton);
    // Shows the page of window attribute `attribute` ("page_inv") by a
    // click on its sidebar entry.
    void show_page(const char* attribute);
    // What a failed check prints: the log's tail and the simulator's state.
    std::string context() const;
    // The game clock's scale.
    double k() const { return k_; }

    // A user's restart: the window closes (its last edits saved) and the
    // program starts again in the same data folder, logging in and
    // starting the bot by itself (`bot_starts` false: in the world, the bot
    // left to what the program decides, e.g. a caravan it carries on).
    void restart_window(bool bot_starts = true);

    // The simulator ran all along (a crash is the worst a user can see).
    void expect_sim_alive() const;

    // Options added to the simulator's start (a suite's constructor sets
    // them, e.g. "--control-stdin" to place monsters through `sim`).
    QStringList sim_args;
    ScopedUserDir home;
    // Closes a window left modal for 20 s (a flow that did not answer a
    // question would otherwise wait forever inside it) and notes it;
    // TearDown fails the test for each.
    std::unique_ptr<QTimer> modal_watch;
    QStringList unanswered_modals;
    std::unique_ptr<DemoSimProcess> sim;
    std::unique_ptr<ScopedEnvironment> env;
    std::optional<sim::ScaledClock> clock;
    std::optional<OrvexMainWindow> w;

private:
    void open_window(bool bot_starts = true);
    double scale_ = 0.0;
    double k_ = 1.0;
};

}  // namespace orvex::test
