/*
 * Checks the ranking boards and the cancelling of a buff. The first test pins how a board name
 * typed in any case or with blanks around it turns into a frame, and which buff ids are sent. The
 * second pins the result a cancel returns, which has to tell a sent frame from a refused id.
 */
#include <gtest/gtest.h>

#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

using Json = VavUvoWsClient::Json;

// The name stands between single quotes in the line; a cancel without a name puts the trimmed id
// there instead.
QString cancelled(const char* name) {
    return QStringLiteral("[❌ Buff İptal] '") + QString::fromUtf8(name) + QStringLiteral("' buff'ı iptal edildi (buff.cancel).");
}

TEST(RankingRequests, BoardsAndBuffCancelFramesAndLines) {
    test::ActionHarness h;
    // Board names are trimmed and lowercased, and an empty one means "player". "unique" leaves the
    // list request altogether and goes out as a "unique.op" frame. For jobs the kind is joined to
    // the type: "job" with "Thief" gives "job_thief" and jobType "thief". A name that already
    // starts with "job_" takes its kind from the rest of the name, so "JOB_hunter" with "trader"
    // stays hunter, and "job_" alone gives an empty jobType. Buff ids that are blank, 0 or null
    // send nothing.
    test::check_requests(
        h,
        {
            {"default board", [](auto& ws) { ws.request_rankings(); }, {{"rank.list", R"({"type": "player"})"}}, {}},
            {"empty is player", [](auto& ws) { ws.request_rankings(QString()); },
             {{"rank.list", R"({"type": "player"})"}}, {}},
            {"unique between blanks", [](auto& ws) { ws.request_rankings(QStringLiteral("  Unique ")); },
             {{"unique.op", R"({"op": "board", "kind": "rank"})"}}, {}},
            {"job with a kind", [](auto& ws) { ws.request_rankings(QStringLiteral("job"), QStringLiteral("Thief")); },
             {{"rank.list", R"({"type": "job_thief", "jobType": "thief"})"}}, {}},
            {"job without a kind", [](auto& ws) { ws.request_rankings(QStringLiteral("job")); },
             {{"rank.list", R"({"type": "job"})"}}, {}},
            {"job board named, kind ignored",
             [](auto& ws) { ws.request_rankings(QStringLiteral("JOB_hunter"), QStringLiteral("trader")); },
             {{"rank.list", R"({"type": "job_hunter", "jobType": "hunter"})"}}, {}},
            {"job_ alone", [](auto& ws) { ws.request_rankings(QStringLiteral("job_")); },
             {{"rank.list", R"({"type": "job_", "jobType": ""})"}}, {}},
            {"rich", [](auto& ws) { ws.request_rankings(QStringLiteral("Rich")); }, {{"rank.list", R"({"type": "rich"})"}},
             {}},
            {"any other type", [](auto& ws) { ws.request_rankings(QStringLiteral(" Honor ")); },
             {{"rank.list", R"({"type": "honor"})"}}, {}},
            {"the guild panel's board", [](auto& ws) { ws.guild_query_rankings(); },
             {{"rank.list", R"({"type": "guild"})"}}, {}},
            {"cancel a number id", [](auto& ws) { ws.cancel_buff(Json(305), QStringLiteral("Ghost Walk")); },
             {{"buff.cancel", R"({"groupId": "305"})"}}, {cancelled("Ghost Walk")}},
            {"cancel without a name shows the id", [](auto& ws) { ws.cancel_buff(Json(" sk_77 ")); },
             {{"buff.cancel", R"({"groupId": "sk_77"})"}}, {cancelled("sk_77")}},
            {"cancel blanks", [](auto& ws) { ws.cancel_buff(Json("   ")); }, {}, {}},
            {"cancel 0", [](auto& ws) { ws.cancel_buff(Json(0)); }, {}, {}},
            {"cancel null", [](auto& ws) { ws.cancel_buff(Json(nullptr)); }, {}, {}},
        });
}

TEST(RankingRequests, CancelTellsWhetherItWentOut) {
    test::ActionHarness h;
    // The second row sets its connected result to false: even with an open connection an empty id
    // sends no frame, and the caller must be able to see that.
    test::check_results(h, {
                               {"a buff", [](auto& ws) { return ws.cancel_buff(Json("305")); }},
                               {"no buff", [](auto& ws) { return ws.cancel_buff(Json("")); }, false},
                           });
}

}  // namespace
}  // namespace orvex
