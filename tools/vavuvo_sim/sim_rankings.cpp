/*
 * Answers ranking requests from the people now in the town, worked out afresh at each request with
 * nothing stored between them. One list holds the character and the others; the board decides
 * which figure sorts it and which extra members the rows get. handle() claims a request by
 * returning true, and returning false leaves the guild and unique boards and the other "unique.op"
 * operations to other handlers.
 */
#include "tools/vavuvo_sim/sim_rankings.h"

#include <QDateTime>
#include <algorithm>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

// The guild's name of a character, empty when it is in none.
QString guild_name_of(SimTown& town, const QString& char_id) {
    const SimGuild* g = town.guild_of(char_id);
    return g ? qtext_of(json::get(g->record, "name")) : QString();
}

}  // namespace

qint64 SimRankingRules::updated_at_ms() { return QDateTime::currentMSecsSinceEpoch(); }

bool SimRankingRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("unique.op")) {
        if (qtext_of(json::get(d, "op")) != QLatin1String("board")) return false;
        // The same object goes into the rows and into "self", so the two cannot disagree.
        const bj::object own{{"rank", 2}, {"name", to_json_string(p.name)}, {"uniquePoints", 1}, {"kills", 1}};
        ctx.send("unique.board",
                 bj::object{{"kind", "rank"},
                            {"rows", bj::array{bj::object{{"rank", 1}, {"name", "Cem"}, {"uniquePoints", 7}, {"kills", 7}},
                                               own}},
                            {"self", own},
                            {"updatedAt", updated_at_ms()}});
        return true;
    }
    if (type != QLatin1String("rank.list")) return false;
    const QString board = qtext_of(json::get(d, "type"));
    if (board == QLatin1String("guild") || board == QLatin1String("unique")) return false;
    // Every board ranks the same people by a figure of its own.
    const bool rich = board == QLatin1String("rich");
    const bool arena = board == QLatin1String("arena");
    struct Entry {
        QString name, race, guild;
        qint64 level;
        qint64 figure;
        bool own;
    };
    // The character goes in first, and the stable sort below keeps that order on equal figures:
    // with its 30 points it stands above another of level 30.
    std::vector<Entry> entries{{p.name, p.race, guild_name_of(town, p.char_id), p.level, rich ? p.gold : 30, true}};
    for (const auto& o : town.others)
        entries.push_back({o.name, o.race, guild_name_of(town, o.char_id), o.level,
                           rich ? qint64(o.level) * 10'000 : qint64(o.level), false});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.figure > b.figure; });
    // An unknown board is still answered, with empty rows and no "self", so the request does not
    // stay open.
    const bool known = board == QLatin1String("player") || rich || arena || board == QLatin1String("job") ||
                       board.startsWith(QLatin1String("job_"));
    bj::array rows;
    bj::object self;
    if (known) {
        int rank = 0;
        for (const auto& e : entries) {
            bj::object row{{"rank", ++rank}, {"name", to_json_string(e.name)}, {"level", e.level}};
            if (!e.race.isEmpty()) row["race"] = to_json_string(e.race);
            if (!e.guild.isEmpty()) row["guildName"] = to_json_string(e.guild);
            row[rich ? "gold" : "points"] = e.figure;
            if (arena) {
                // Both figures are derived from the level: level 20 gives 6 wins and 2 losses.
                row["wins"] = e.level / 3;
                row["losses"] = e.level % 3;
            }
            // The copy has to come before the next line moves the row into the list.
            if (e.own) self = row;
            rows.push_back(std::move(row));
        }
    }
    bj::object out{{"type", to_json_string(board)}, {"rows", std::move(rows)}, {"updatedAt", updated_at_ms()}};
    if (!self.empty()) out["self"] = std::move(self);
    // Echoed as it came, whatever its JSON type, and left out when the request had none.
    if (const bj::value* job = json::get(d, "jobType")) out["jobType"] = *job;
    ctx.send("rank.list", std::move(out));
    return true;
}

}  // namespace orvex::sim
