#include "tools/vavuvo_sim/sim_rankings.h"

#include <algorithm>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

bool SimRankingRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("unique.op")) {
        if (qtext_of(json::get(d, "op")) != QLatin1String("board")) return false;
        ctx.send("unique.board",
                 bj::object{{"kind", "rank"},
                            {"rows", bj::array{bj::object{{"rank", 1}, {"name", "Cem"}, {"kills", 7}},
                                               bj::object{{"rank", 2}, {"name", to_json_string(p.name)}, {"kills", 1}}}}});
        return true;
    }
    if (type != QLatin1String("rank.list")) return false;
    const QString board = qtext_of(json::get(d, "type"));
    if (board == QLatin1String("guild") || board == QLatin1String("unique")) return false;
    // Every board ranks the same people by a figure of its own.
    struct Entry {
        QString name;
        qint64 figure;
    };
    std::vector<Entry> entries{{p.name, board == QLatin1String("rich") ? p.gold : 30}};
    for (const auto& o : town.others)
        entries.push_back({o.name, board == QLatin1String("rich") ? qint64(o.level) * 10'000 : qint64(o.level)});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.figure > b.figure; });
    const bool known = board == QLatin1String("player") || board == QLatin1String("rich") ||
                       board == QLatin1String("arena") || board == QLatin1String("job") || board.startsWith(QLatin1String("job_"));
    bj::array rows;
    if (known) {
        int rank = 0;
        for (const auto& e : entries)
            rows.push_back(bj::object{{"rank", ++rank}, {"name", to_json_string(e.name)}, {"value", e.figure}});
    }
    bj::object out{{"type", to_json_string(board)}, {"rows", std::move(rows)}};
    if (const bj::value* job = json::get(d, "jobType")) out["jobType"] = *job;
    ctx.send("rank.list", std::move(out));
    return true;
}

}  // namespace orvex::sim
