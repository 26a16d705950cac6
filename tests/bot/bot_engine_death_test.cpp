// Death and revive: the waits (party, base, least), the rounded-up status,
// the scroll with its session limit and refusals before and after the use,
// the respawn requests 10 s apart, a trigger return replaced by a death
// return, the unanswered respawn asked for again every minute with its
// line, and party HP that is no number.

#include <gtest/gtest.h>

#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

// Every test here starts with a character already at 0 HP, and `prot` stands in for the revive
// page: the engine reads its settings from `prot.values`, and the tests read back the statuses,
// colours and scroll counts it recorded.
class Death : public FieldFixture {
protected:
    Death() {
        EngineInputs in = inputs();
        in.page_protect = &prot;
        engine->attach_ui(in);
        // The party table holds a member called "HERO", which must be recognised as the character
        // herself and not as an ally who could revive her.
        ws().stats.name = QStringLiteral("Hero");
        vitals(0, 1000);
        h.fake_pauses();
    }
    void party(const char* members) {
        ws().set_party(bj::object{{"members", js(members)}});
    }
    // Calls the death handler directly, past the tick. The reset on revival happens in the tick,
    // so a test that wants a second death has to clear `_death_handled` itself.
    void step() { engine->_handle_character_death(now()); }
    QString status() const { return prot.statuses.empty() ? QString() : prot.statuses.back().text; }
    // Reading the sent frames also empties them, so each call counts only what went out since the
    // previous read, whatever type that read asked for. To check two types from one step, take
    // `h.sent()` once and filter it twice.
    int sent_of(const char* type) { return int(frames_of_type(h.sent(), type).size()); }
    ReviveProtection prot;
};

// The wait is the spinner's value when the box is on and 2 s when it is off. A living party member
// lifts it to at least 30 s if revives are accepted: 10 becomes 30, 60 stays 60, and off becomes
// 30. HP that is missing, null or not a number counts as alive; only a readable 0 counts as dead.
TEST_F(Death, TheWaitAndItsParty) {
    struct Case {
        const char* name;
        bool wait_on;
        double wait_s;
        bool accept;
        const char* members;
        double want;
    } cases[] = {
        {"off, nobody", false, 60, true, "[]", 2.0},
        {"party keeps 60", true, 60, true, R"([{"charId":"1","name":"Ally","hp":50}])", 60.0},
        {"party lifts 10 to 30", true, 10, true, R"([{"charId":"1","name":"Ally","hp":50}])", 30.0},
        {"off with party", false, 60, true, R"([{"charId":"1","name":"Ally","hp":50}])", 30.0},
        {"not accepted", true, 10, false, R"([{"charId":"1","name":"Ally","hp":50}])", 10.0},
        {"own name ignores case", true, 10, true, R"([{"charId":"1","name":"HERO","hp":50}])", 10.0},
        {"no hp counts alive", true, 10, true, R"([{"charId":"1","name":"Ally"}])", 30.0},
        {"null hp counts alive", true, 10, true, R"([{"charId":"1","name":"Ally","hp":null}])", 30.0},
        {"dead member", true, 10, true, R"([{"charId":"1","name":"Ally","currentHp":0}])", 10.0},
        {"hp no number", true, 10, true, R"([{"charId":"1","name":"Ally","hp":"n/a"}])", 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the next step register a new death, so the wait runs from `t0` and not from the
        // case before.
        engine->_death_handled = false;
        prot.values.chk_revive_wait = c.wait_on;
        prot.values.spn_revive_wait_sec = c.wait_s;
        prot.values.chk_accept_revive = c.accept;
        // With the return to town off, the end of the wait shows as its own red status and no
        // respawn request follows.
        prot.values.chk_ret_death = false;
        party(c.members);
        const double t0 = now();
        step();
        advance(0.2);
        step();
        // The seconds left are rounded up: 0.2 s into a 60 s wait, 59.8 shows as 60, and 1.8 of a
        // 2 s wait shows as 2.
        EXPECT_EQ(status(), QStringLiteral("💀 Karakter öldü — Dirilme / bekleme süresi (%1 sn kaldı)...")
                                .arg(qint64(std::ceil(c.want - 0.2))));
        EXPECT_EQ(render(prot.status_sources.back(), QStringLiteral("en")),
                  QStringLiteral("💀 Character died — revive / wait time (%1 s left)...").arg(qint64(std::ceil(c.want - 0.2))));
        // The clock is set from `t0` to test both sides of the limit: 0.01 s early she still
        // waits, and at exactly `want` seconds the wait is over.
        h.clock = t0 + c.want - 0.01;
        step();
        EXPECT_EQ(prot.statuses.back().colour, QStringLiteral("#FBBF24"));
        h.clock = t0 + c.want;
        step();
        EXPECT_EQ(status(), QStringLiteral("💀 Karakter öldü — Otomatik şehirde dirilme kapalı."));
        EXPECT_EQ(prot.statuses.back().colour, QStringLiteral("#EF4444"));
    }
    // The unreadable HP was reported once.
    EXPECT_EQ(std::count_if(h.logs.begin(), h.logs.end(), [](const QString& l) { return l.contains("HP değeri"); }), 1);
    // This is the first read of the frames in this test, so the zero covers all the cases
    // together.
    EXPECT_EQ(sent_of("respawn.request"), 0);
}

TEST_F(Death, RegistrationAndScrollWithItsLimit) {
    prot.values.chk_revive_wait = false;
    prot.values.chk_revive_use_scroll = true;
    prot.values.chk_revive_limit_scroll = true;
    // Three scrolls leave two after the first use, so the refusal at the second death can only
    // come from the limit and not from an empty bag.
    bag(R"({"9":{"itemId":"res_scroll_01","name":"Resurrection Scroll","count":3}})");
    engine->current_target_id = 7;
    // A refusal left from earlier has to be cleared when the death is registered, or it would
    // block the scroll before it was tried.
    ws()._res_scroll_blocked_reason = QStringLiteral("old");
    step();
    EXPECT_EQ(take_lines().front(), QStringLiteral("[💀 Ölüm] Karakter öldü! Dirilme kuralları devreye alındı..."));
    EXPECT_FALSE(engine->current_target_id);
    EXPECT_TRUE(ws()._res_scroll_blocked_reason.isEmpty());
    advance(2.0);
    step();
    EXPECT_EQ(sent_of("inv.use"), 1);
    EXPECT_EQ(engine->_session_res_scrolls_used, 1);
    EXPECT_EQ(prot.scroll_counts, std::vector<int>{1});
    EXPECT_EQ(prot.statuses.back().colour, QStringLiteral("#38BDF8"));
    advance(5.9);
    step();
    EXPECT_EQ(sent_of("respawn.request"), 0);
    advance(0.1);  // no revival within 6 s: on to the respawn
    step();
    EXPECT_EQ(sent_of("respawn.request"), 1);
    EXPECT_TRUE(engine->_pending_town_return && engine->_pending_town_return->from_death);

    // The next death: limit 1 of 1 reached.
    engine->_death_handled = false;
    // Drops the first death's return so the second one starts afresh. The session's scroll count
    // stays at 1, which is what fills the limit.
    engine->_pending_town_return.reset();
    step();
    advance(2.0);
    take_lines();
    step();
    const auto l = take_lines();
    EXPECT_EQ(l.front(), QStringLiteral("[✨ Dirilme] Oturum parşömen sınırı doldu (1/1) — şehirde dirilmeye geçiliyor."));
    const auto sent = h.sent();
    EXPECT_TRUE(frames_of_type(sent, "inv.use").empty());
    EXPECT_EQ(frames_of_type(sent, "respawn.request").size(), 1u);
}

TEST_F(Death, RefusalsBeforeAndAfterTheUseAndNoScroll) {
    prot.values.chk_revive_wait = false;
    prot.values.chk_revive_use_scroll = true;
    bag(R"({"9":{"itemId":"res_scroll_01","name":"Resurrection Scroll","count":3}})");
    // Refused before the first try.
    step();
    // Set after the registering step on purpose, since registering a death clears the reason.
    ws()._res_scroll_blocked_reason = QStringLiteral("err.res_scroll.zone: Bu bölgede kullanılamaz");
    advance(2.0);
    take_lines();
    step();
    EXPECT_EQ(take_lines().front(), QStringLiteral("[✨ Dirilme] Parşömen engellendi (err.res_scroll.zone: Bu bölgede "
                                                   "kullanılamaz) — şehirde dirilmeye geçiliyor."));
    EXPECT_EQ(sent_of("inv.use"), 0);
    // Refused after the use: at once, without waiting out the 6 s.
    engine->_death_handled = false;
    engine->_pending_town_return.reset();
    step();
    advance(2.0);
    step();
    EXPECT_EQ(sent_of("inv.use"), 1);
    ws()._res_scroll_blocked_reason = QStringLiteral("hayır");
    advance(1.0);
    take_lines();
    step();
    EXPECT_EQ(take_lines().front(), QStringLiteral("[✨ Dirilme] Parşömen kullanılamadı (hayır) — şehirde dirilmeye geçiliyor."));
    EXPECT_EQ(sent_of("respawn.request"), 1);
    // No scroll in the bag.
    bag("{}");
    // The refusal "hayır" is still stored here. The next step clears it while registering the
    // death, so the line that follows names the empty bag.
    engine->_death_handled = false;
    engine->_pending_town_return.reset();
    step();
    advance(2.0);
    take_lines();
    step();
    EXPECT_EQ(take_lines().front(),
              QStringLiteral("[✨ Dirilme] Çantada Diriliş Parşömeni (res_scroll) yok — şehirde dirilmeye geçiliyor."));
}

TEST_F(Death, RespawnSpacingTriggerReturnReplacedAndUnansweredAskedAgainEveryMinute) {
    prot.values.chk_revive_wait = false;
    // A trigger return with its three attempts used was pending.
    engine->_initiate_town_return(QStringLiteral("Çanta doldu"), now());
    // If the death took over this return, its attempts would already be spent. A new one replaces
    // it, so the count reads 1 after the first request.
    engine->_pending_town_return->attempts = 3;
    // Discards whatever the trigger return sent, so that the counts below belong to the death
    // alone.
    h.sent();
    step();
    advance(2.0);
    step();
    ASSERT_TRUE(engine->_pending_town_return);
    EXPECT_TRUE(engine->_pending_town_return->from_death);
    EXPECT_EQ(engine->_pending_town_return->attempts, 1);
    EXPECT_EQ(status(), QStringLiteral("🏰 Şehirde yeniden doğuluyor (respawn.request)..."));
    EXPECT_EQ(sent_of("respawn.request"), 1);
    // With the first request at 0 s, the next two go out at 10 s and 20 s, and nothing is sent 0.1
    // s before either.
    for (int attempt : {2, 3}) {
        advance(9.9);
        step();
        EXPECT_EQ(sent_of("respawn.request"), 0);
        advance(0.1);
        step();
        EXPECT_EQ(sent_of("respawn.request"), 1);
        EXPECT_EQ(engine->_pending_town_return->attempts, attempt);
    }
    // Three went unanswered: a slow server is asked again a minute after
    // the last request, with one line each time, while the session lasts.
    take_lines();
    // Counted from the first request, these fall at 80, 140 and 200 s, because each minute runs
    // from the request before it.
    for (int request : {4, 5, 6}) {
        SCOPED_TRACE(request);
        advance(59.9);
        step();
        EXPECT_EQ(sent_of("respawn.request"), 0);
        EXPECT_TRUE(take_lines().empty());
        advance(0.1);
        step();
        // A second step at the same instant must add neither a request nor a line.
        step();
        EXPECT_EQ(sent_of("respawn.request"), 1);
        const QString text = QStringLiteral("Şehirde yeniden doğma yanıtsız kaldı — 60 sn arayla yeniden isteniyor (%1)").arg(request);
        EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[!] ") + text});
        EXPECT_EQ(prot.statuses.back(),
                  (ReviveProtection::Status{QStringLiteral("💀 ") + text, QStringLiteral("#EF4444")}));
        EXPECT_EQ(render(prot.status_sources.back(), QStringLiteral("en")),
                  QStringLiteral("💀 Respawn in town went unanswered — asking again every 60 s (%1)").arg(request));
        // Here the finished Turkish line itself is translated, so the request number has to be
        // carried over from the text.
        EXPECT_EQ(orvex::tr(QStringLiteral("[!] ") + text, QStringLiteral("en")),
                  QStringLiteral("[!] Respawn in town went unanswered — asking again every 60 s (%1)").arg(request));
    }
}

TEST_F(Death, TickResetsOnRevivalAndKeepsTheCount) {
    engine->_session_res_scrolls_used = 2;
    engine->steps._check_town_return_triggers = nullptr;
    engine->start();
    // Goes through the whole tick, unlike the other tests, because the tick is what notices that
    // her HP is back and resets the death state.
    engine->_do_bot_tick();
    EXPECT_TRUE(engine->_death_handled);
    vitals(500, 1000);
    engine->_do_bot_tick();
    EXPECT_FALSE(engine->_death_handled);
    EXPECT_EQ(engine->_death_detected_at, 0.0);
    EXPECT_EQ(prot.statuses.back().text, QStringLiteral("Canlandı — Bot kaldığı yerden devam ediyor."));
    // The count belongs to the session and not to one death. If a revival cleared it, the scroll
    // limit would start again each time.
    EXPECT_EQ(engine->_session_res_scrolls_used, 2);
    engine->stop();
}

}  // namespace
}  // namespace orvex::test
