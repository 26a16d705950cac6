// The job page's suit and trade pet buttons over the real socket against
// the loopback simulator (the demo character is a trader): wear with the
// cast bar, summon, then remove with the pet out (the pet is dismissed
// first, then the suit comes off); and offline, no button starts anything
// but the client's own line.

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "tests/bot/sim_engine_session.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/job/job_tab.h"

namespace orvex::test {
namespace {

QStringList transport_ops(const sim::GameSimulator& sim) {
    QStringList ops;
    for (const sim::SimFrameRecord& f : sim.frames(QStringLiteral("trade.transport"))) {
        const boost::json::value* d = json::get(f.message, "d");
        ops << QString::fromStdString(json::text_of(json::get(d, "op")));
    }
    return ops;
}

// The simulator, a client of it on the real clock with its lines kept, and
// the page over the client on channel 2.
struct SuitRig {
    SuitRig() { set_language_code("tr"); }
    ~SuitRig() {
        if (ws) ws->stop();
    }
    bool enter() {
        if (!sim.listen()) return false;
        ws = sim_client(sim, clock);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); log << l; };
        JobTab::Hooks h;
        h.current_channel = [] { return std::optional<qint64>(2); };
        tab = std::make_unique<JobTab>(ws.get(), std::move(h));
        return enter_demo_world(sim, *ws);
    }

    sim::GameSimulator sim;
    const sim::ScaledClock clock{1.0};
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<JobTab> tab;
    QStringList log;
};

TEST(JobSuitEndToEnd, WearSummonAndRemoveWithThePetOut) {
    SuitRig r;
    ASSERT_TRUE(r.enter());
    auto& sim = r.sim;
    auto& ws = r.ws;
    auto& log = r.log;
    JobTab& tab = *r.tab;
    ws->on_stats_update = [&tab](const CharacterStats& st) { tab.update_stats(st); };
    tab.update_stats(ws->stats);
    ASSERT_TRUE(wait_until([&] { return tab._has_job; }, 5000));
    if (ws->stats.job_active) {
        ws->set_job_mode(false);
        ASSERT_TRUE(wait_until([&] { return !ws->stats.job_active && !ws->stats.job_cast_active; }, 5000));
    }
    sim.clear_records();

    QTest::mouseClick(tab.btn_job_wear, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return sim.frames(QStringLiteral("job.activate")).size() == 1; }, 3000));
    EXPECT_FALSE(tab.btn_job_wear->isEnabled());  // the cast holds both suit buttons
    ASSERT_TRUE(wait_until([&] { return ws->stats.job_active && !ws->stats.job_cast_active; }, 5000));
    ASSERT_TRUE(wait_until([&] { return tab.btn_job_remove->isEnabled(); }, 2000));
    ASSERT_TRUE(wait_until([&] { return tab.pet_body_widget->isEnabled(); }, 2000));  // channel 2, trader, suit on

    QTest::mouseClick(tab.btn_pet_summon_toggle, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return ws->stats.mount_active; }, 5000));
    ASSERT_TRUE(wait_until([&] { return tab.btn_pet_summon_toggle->text() == QStringLiteral("❌ Peti İptal Et"); }, 2000));

    // Remove with the pet out and nothing aboard: no box, the pet first.
    QTest::mouseClick(tab.btn_job_remove, Qt::LeftButton);
    EXPECT_TRUE(tab._pending_remove_suit);
    EXPECT_TRUE(log.contains(QStringLiteral("[🛡️ Meslek] Kıyafet çıkarılmadan önce kervan peti kapatılıyor...")));
    ASSERT_TRUE(wait_until([&] { return !ws->stats.job_active && !tab._pending_remove_suit; }, 8000));
    EXPECT_EQ(transport_ops(sim), (QStringList{"summon", "dismiss"}));
    EXPECT_TRUE(log.contains(QStringLiteral("[🛡️ Meslek] Kervan peti kapatıldı, meslek kıyafeti çıkarılıyor...")));
}

TEST(JobSuitEndToEnd, OfflineTheButtonsStartNothing) {
    VavUvoWsClient ws;
    QStringList log;
    ws.on_log = [&log](const orvex::SourceText& logged) { const QString l = logged.turkish(); log << l; };
    JobTab tab(&ws);
    ws.stats.job_type = QStringLiteral("trader");
    ws.stats.job_active = true;
    ws.stats.mount_active = true;
    ws.stats.trade_goods_count = 3;
    tab.update_stats(ws.stats);
    tab._on_remove_job_suit();  // no box, no pending removal
    EXPECT_FALSE(tab._pending_remove_suit);
    EXPECT_FALSE(ws.stats.job_cast_active);
    tab._on_wear_job_suit();
    EXPECT_FALSE(ws.stats.job_cast_active);
    EXPECT_TRUE(tab.suit_cast_row_widget->isHidden());
}

}  // namespace
}  // namespace orvex::test

namespace orvex::test {
namespace {

// The pending removal's steps over a connected client, driven with the
// time given and a record whose pet stays out: one request at once, none
// within 1.8 s, the next after it; still pending exactly 20 s after the
// start, given up after; dismount while riding; a suit found off ends it
// silently; the choice of "dismiss" is kept for the whole removal.
TEST(JobSuitEndToEnd, PendingRemovalSpacingAndBound) {
    SuitRig r;
    ASSERT_TRUE(r.enter());
    auto& sim = r.sim;
    auto& log = r.log;
    JobTab& tab = *r.tab;
    tab._job_timer->stop();
    sim.clear_records();
    auto sent = [&sim] { return transport_ops(sim); };

    CharacterStats st;  // the pet stays out whatever the server answers
    st.job_active = true;
    st.mount_active = true;
    const double t0 = 5000.0;
    tab._pending_remove_suit = true;
    tab._pending_remove_suit_abandon = false;
    tab._pending_remove_suit_started_ts = t0;
    tab._pending_remove_suit_step_ts = 0.0;
    struct Step {
        double at;
        bool riding;
        int requests;
        const char* last;
        bool pending;
    };
    const Step steps[] = {
        {0.0, false, 1, "dismiss", true},  {1.0, false, 1, "dismiss", true},   {1.8, false, 2, "dismiss", true},
        {3.0, true, 2, "dismiss", true},   {3.6, true, 3, "dismount", true},  {20.0, false, 4, "dismiss", true},
        {20.01, false, 4, "dismiss", false},
    };
    for (const Step& s : steps) {
        st.mount_riding = s.riding;
        tab._tick_pending_remove_suit(st, t0 + s.at);
        ASSERT_TRUE(wait_until([&] { return sent().size() == s.requests; }, 3000)) << s.at;
        QTest::qWait(30);
        EXPECT_EQ(sent().size(), s.requests) << s.at;
        EXPECT_EQ(sent().last(), QString::fromUtf8(s.last)) << s.at;
        EXPECT_EQ(tab._pending_remove_suit, s.pending) << s.at;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("[!] Kervan peti kapatılamadı (zaman aşımı), kıyafet çıkarma iptal edildi.")));
    EXPECT_TRUE(st.job_active);  // the suit stays on

    // A suit found off ends a removal without a line or a request.
    tab._pending_remove_suit = true;
    tab._pending_remove_suit_started_ts = t0;
    st.job_active = false;
    const qsizetype lines = log.size();
    tab._tick_pending_remove_suit(st, t0 + 30.0);
    EXPECT_FALSE(tab._pending_remove_suit);
    EXPECT_EQ(log.size(), lines);
}

}  // namespace
}  // namespace orvex::test
