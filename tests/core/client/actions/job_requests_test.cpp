/*
 * Checks the job calls of VavUvoWsClient, above all the two that run as tasks with pauses:
 * changing the suit and changing the job. Plain requests go through the shared table helper. The
 * JobTasks fixture puts frames and pauses into one event list, so its tests can check the order of
 * steps as well as the content. Some tests feed an error or end the session during a pause to see
 * that the remaining steps are dropped.
 */
#include <gtest/gtest.h>

#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

using test::js;

// Builds an expected log line with the job prefix; the body is UTF-8.
QString job(const char* body) { return QStringLiteral("[🛡️ Meslek] ") + QString::fromUtf8(body); }

// Covers the single requests and the shortest path of the two tasks, with the character standing
// and no suit worn.
TEST(JobRequests, FramesAndLines) {
    test::ActionHarness h;
    // change_job pauses between its two frames, so pauses are faked before the table runs.
    h.fake_pauses();
    // The fifth field, which the suit and change rows have, is the line saying that the action
    // needs a game connection. An empty alias is not refused: it goes out as "" and shows as '' in
    // the log. Without a worn suit the change sends job.leave and job.register, with no
    // job.activate first.
    test::check_requests(
        h, {
               {"info", [](auto& ws) { ws.refresh_job_info(); }, {{"job.info", "{}"}}, {}},
               {"leave", [](auto& ws) { ws.leave_job(); }, {{"job.leave", "{}"}},
                {QStringLiteral("[!] Meslekten ayrılma isteği gönderildi (job.leave).")}},
               {"register as given, empty alias", [](auto& ws) { ws.register_job(QStringLiteral("trader"), {}); },
                {{"job.register", R"({"job": "trader", "name": ""})"}},
                {job("'trader' mesleğine '' takma adıyla kayıt gönderildi.")}},
               {"suit off standing", [](auto& ws) { ws.set_job_mode(false); },
                {{"job.activate", R"({"on": false})"}},
                {job("Meslek kıyafeti çıkarılıyor (job.activate on=False)...")},
                {QStringLiteral("[-] Oyuna bağlı olmadan meslek kıyafeti değiştirilemez.")}},
               {"change", [](auto& ws) { ws.change_job(QStringLiteral("hunter"), QStringLiteral("Hawk")); },
                {{"job.leave", "{}"}, {"job.register", R"({"job": "hunter", "name": "Hawk"})"}},
                {job("Meslek değiştirme isteği gönderildi -> hunter (Hawk)")},
                {QStringLiteral("[-] Oyuna bağlı olmadan meslek değiştirilemez.")}},
           });
}

// Shared setup for the task tests: a connected harness with faked pauses, an event timeline and a
// counter of stats callbacks.
class JobTasks : public ::testing::Test {
protected:
    void SetUp() override {
        // These tests expect frames, so a missing connection ends them here rather than in later,
        // less clear failures.
        ASSERT_TRUE(h.ws->has_ws());
        h.fake_pauses();
        h.ws->on_stats_update = [this](const CharacterStats&) { ++stats_updates; };
    }
    test::ActionHarness h;
    // Members are built in the order of declaration, so h has to stay above the timeline that
    // takes it.
    test::Timeline tl{h};
    int stats_updates = 0;
};

// The server cast must not start while the character walks, so a running walk is ended with
// move.stop and a pause of 0.25 before job.activate. A standing character gets job.activate at
// once.
TEST_F(JobTasks, TheSuitChangeStopsAWalkFirst) {
    struct Case {
        bool moving;
        bool active;
        std::vector<QString> events;
    };
    for (const Case& c : {Case{false, true, {"job.activate"}},
                          Case{true, true, {"move.stop", "pause 0.25", "job.activate"}},
                          Case{true, false, {"move.stop", "pause 0.25", "job.activate"}}}) {
        SCOPED_TRACE(c.moving);
        // The harness and fixture serve all three cases, so the list and the counter are reset for
        // each.
        tl.events.clear();
        stats_updates = 0;
        // The walk starts at the current clock with 50 units to go at speed 5, so it is still
        // under way when the suit call comes.
        if (c.moving) h.ws->stats.motion = Motion{.fx = 0, .fz = 0, .tx = 50, .tz = 0, .speed = 5, .t0 = h.clock};
        const double started = h.clock;
        h.ws->set_job_mode(c.active);
        ASSERT_TRUE(h.tasks_done());
        EXPECT_EQ(tl.events, c.events);
        const auto f = h.sent();
        // Pauses are events but not frames. Moving gives 3 events and 2 frames, standing gives 1
        // of each.
        ASSERT_EQ(f.size(), c.events.size() - (c.moving ? 1 : 0));
        EXPECT_EQ(f.back().data, c.active ? js(R"({"on": true})") : js(R"({"on": false})"));
        EXPECT_FALSE(h.ws->stats.motion);
        const auto& s = h.ws->stats;
        EXPECT_TRUE(s.job_cast_active);
        EXPECT_EQ(s.job_cast_action, c.active ? QStringLiteral("wear") : QStringLiteral("remove"));
        // The start time equals the clock read before the call, also in the cases with a pause.
        EXPECT_DOUBLE_EQ(s.job_cast_start_ts, started);
        EXPECT_EQ(s.job_cast_duration_ms, 10000);
        EXPECT_TRUE(s.job_cast_cancel_reason.isEmpty());
        // One callback per suit change, whether or not a walk was stopped first.
        EXPECT_EQ(stats_updates, 1);
        EXPECT_EQ(h.take_logs(), std::vector<QString>{job(c.active ? "Meslek kıyafeti giyiliyor (job.activate on=True)..."
                                                                    : "Meslek kıyafeti çıkarılıyor (job.activate "
                                                                      "on=False)...")});
    }
}

// The cast is marked as cancelled only when the cancel request could be sent; offline, the local
// state must keep saying that it runs.
TEST_F(JobTasks, CancellingTheCastOnlyWhenItGoesOut) {
    test::ActionHarness offline(false);
    offline.ws->stats.job_cast_active = true;
    offline.ws->cancel_job_cast();
    EXPECT_TRUE(offline.ws->stats.job_cast_active);
    EXPECT_TRUE(offline.take_logs().empty());

    h.ws->stats.job_cast_active = true;
    h.ws->cancel_job_cast();
    EXPECT_FALSE(h.ws->stats.job_cast_active);
    EXPECT_EQ(h.ws->stats.job_cast_cancel_reason, QStringLiteral("iptal edildi"));
    // The counter hangs on the fixture's own client, so the offline harness above adds nothing to
    // it.
    EXPECT_EQ(stats_updates, 1);
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[!] Meslek kıyafeti işlemi iptal edildi (job.cancel).")});
}

// With the suit on, the change takes three frames: suit off, leave, register, with a pause after
// each of the first two. The order matters, as the new registration follows the leaving of the old
// job.
TEST_F(JobTasks, ChangeTakesTheSuitOffLeavesThenRegisters) {
    // This flag adds the first step. In the tests that leave it unset, the events begin with
    // job.leave.
    h.ws->stats.job_active = true;
    h.ws->change_job(QStringLiteral("thief"), QStringLiteral("Shade"));
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events,
              (std::vector<QString>{"job.activate", "pause 0.5", "job.leave", "pause 0.7", "job.register"}));
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].data, js(R"({"on": false})"));
    EXPECT_EQ(test::ordered(f[2].data), test::ordered(js(R"({"job": "thief", "name": "Shade"})")));
}

// An error about the job that arrives during the pause of 0.7 after job.leave cancels the
// registration, while an unrelated error lets it go on.
TEST_F(JobTasks, ARefusalWithinTheLeavePauseStopsTheChange) {
    struct Case {
        const char* name;
        const char* err;
        bool refused;
    };
    // The last two cases share the code "E" and differ in the message alone, so the code cannot be
    // what decides.
    for (const Case& c : {Case{"leave wait", R"({"code": "E_JOB", "msg": "err.job.leave_wait"})", true},
                          Case{"any job error", R"({"code": "E", "msg": "Job not allowed"})", true},
                          Case{"another error", R"({"code": "E", "msg": "target out of range"})", false}}) {
        SCOPED_TRACE(c.name);
        tl.events.clear();
        // This handler records the pause itself, so that the event list still shows it. It
        // captures c by reference, which is valid for this pass only; it is set again in each pass
        // and replaced after the loop, before another pause runs.
        h.on_pause = [&](double s) {
            tl.events.push_back(QStringLiteral("pause ") + QString::number(s));
            // The dispatcher runs while the task pauses.
            h.ws->handle_message(js((std::string(R"({"t": "err", "d": )") + c.err + "}").c_str()));
        };
        h.ws->change_job(QStringLiteral("hunter"), QStringLiteral("Hawk"));
        ASSERT_TRUE(h.tasks_done());
        // Takes this case's frames out of the harness; the event list is what gets checked.
        h.sent();
        const auto logs = h.take_logs();
        const QString stop =
            QStringLiteral("[!] Mevcut meslekten ayrılınamadığı için yeni mesleğe kayıt adımı iptal edildi.");
        if (c.refused) {
            EXPECT_EQ(tl.events, (std::vector<QString>{"job.leave", "pause 0.7"}));
            ASSERT_FALSE(logs.empty());
            EXPECT_EQ(logs.back(), stop);
        } else {
            EXPECT_EQ(tl.events, (std::vector<QString>{"job.leave", "pause 0.7", "job.register"}));
            EXPECT_EQ(std::count(logs.begin(), logs.end(), stop), 0);
        }
    }

    // A refusal after the pause comes too late to stop it.
    tl.events.clear();
    // Back to a handler that just records, so no error arrives during the pause.
    h.on_pause = [&](double s) { tl.events.push_back(QStringLiteral("pause ") + QString::number(s)); };
    h.ws->change_job(QStringLiteral("hunter"), QStringLiteral("Hawk"));
    ASSERT_TRUE(h.tasks_done());
    h.ws->handle_message(js(R"({"t": "err", "d": {"code": "E", "msg": "err.job.leave_wait"}})"));
    EXPECT_EQ(tl.events, (std::vector<QString>{"job.leave", "pause 0.7", "job.register"}));
}

// Ending the session during a pause stops both tasks: the steps after the pause send nothing.
TEST_F(JobTasks, TheSessionsEndStopsTheSuitAndTheChange) {
    h.on_pause = [&](double s) {
        tl.events.push_back(QStringLiteral("pause ") + QString::number(s));
        h.ws->stop(0.5);
    };
    h.ws->stats.motion = Motion{.fx = 0, .fz = 0, .tx = 50, .tz = 0, .speed = 5, .t0 = h.clock};
    h.ws->set_job_mode(true);
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events, (std::vector<QString>{"move.stop", "pause 0.25"}));

    // stop() ended the session, so the second half needs a new connection. The pause handler stays
    // in place and stops this session too.
    ASSERT_TRUE(h.connect());
    tl.events.clear();
    h.ws->change_job(QStringLiteral("hunter"), QStringLiteral("Hawk"));
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events, (std::vector<QString>{"job.leave", "pause 0.7"}));
}

}  // namespace
}  // namespace orvex
