/*
 * Checks the quest calls: the frames and lines of refresh, accept, claim and abandon, and the
 * pause inside a refresh. The table runs through the shared request checker. The second test uses
 * a timeline instead, because it is about the order of sends and pauses and about a session that
 * ends between them.
 */
#include <gtest/gtest.h>

#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

using Json = VavUvoWsClient::Json;

TEST(QuestRequests, FramesAndLines) {
    test::ActionHarness h;
    // A refresh waits between its two frames; with fake pauses the table does not spend that time.
    h.fake_pauses();
    // Ids go out as text, so the number 1234 becomes "1234", and blanks around an id are cut. A
    // claim with 0, an empty text or null sends nothing, whereas abandoning "   " still sends an
    // empty id and writes a line with nothing in its place.
    test::check_requests(
        h, {
               {"refresh", [](auto& ws) { ws.request_quests(); }, {{"quest.catalog", "{}"}, {"quest.state", "{}"}},
                {}},
               {"accept a number: text on the wire", [](auto& ws) { ws.accept_quest(Json(1234)); },
                {{"quest.accept", R"({"questId": "1234"})"}},
                {QStringLiteral("[📜 Görev] Görev kabul ediliyor: 1234 (quest.accept)")}},
               {"accept trimmed", [](auto& ws) { ws.accept_quest(Json(" 77 ")); },
                {{"quest.accept", R"({"questId": "77"})"}},
                {QStringLiteral("[📜 Görev] Görev kabul ediliyor: 77 (quest.accept)")}},
               {"claim", [](auto& ws) { ws.claim_quest(Json("q_wolf")); },
                {{"quest.claim", R"({"questId": "q_wolf"})"}},
                {QStringLiteral("[🎁 Görev] Görev ödülü alınıyor: q_wolf (quest.claim)")}},
               {"claim 0", [](auto& ws) { ws.claim_quest(Json(0)); }, {}, {}},
               {"claim empty", [](auto& ws) { ws.claim_quest(Json("")); }, {}, {}},
               {"claim null", [](auto& ws) { ws.claim_quest(Json(nullptr)); }, {}, {}},
               {"abandon blanks sent empty", [](auto& ws) { ws.abandon_quest(Json("   ")); },
                {{"quest.abandon", R"({"questId": ""})"}},
                {QStringLiteral("[📜 Görev] Görev iptal ediliyor:  (quest.abandon)")}},
           });
}

TEST(QuestRequests, TheStateFollowsTheCatalogueAfterAPause) {
    test::ActionHarness h;
    h.fake_pauses();
    test::Timeline tl(h);
    h.ws->request_quests();
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events, (std::vector<QString>{"quest.catalog", "pause 0.12", "quest.state"}));

    // The session ends in the pause: the state is not asked for.
    tl.events.clear();
    // This takes the place of the timeline's own pause hook, so the pause is no longer recorded
    // and the list expected below holds just the first frame.
    h.on_pause = [&](double) { h.ws->stop(0.5); };
    h.ws->request_quests();
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events, std::vector<QString>{"quest.catalog"});
}

}  // namespace
}  // namespace orvex
