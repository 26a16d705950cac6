// libFuzzer entry: one server record as the guild panel's applications, log
// and ranking pages read it: as a guild state's application list (each
// entry's row texts and answer target), as a log page (its figures, the
// page count, every entry's row) and as a ranking list (its status line
// and the rows for a query taken from the record's own texts).

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "ui/tabs/guild/guild_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::guild;
    namespace bj = boost::json;
    [[maybe_unused]] static volatile std::size_t keep;
    const std::optional<bj::value> v = json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    std::size_t n = std::size_t(render(guild_log_row(*v).details).size());
    const bj::object* o = v->if_object();
    if (!o) {
        keep = n;
        return 0;
    }

    {
        const RecordRows apps = read_guild_state(*o).applications;
        const bj::array& kept = apps.kept;
        n += std::size_t(render(incoming_apps_tab_title(kept.size())).size() + render(incoming_apps_status(kept.size())).size());
        for (const bj::value& a : kept) {
            const bj::object& app = a.as_object();
            const IncomingApplicationRow r = incoming_application_row(app);
            n += std::size_t(render(r.name).size() + r.level.size() + r.origin.size() + render(r.message).size());
            n += incoming_application_target(app) ? 1 : 0;
        }
    }

    const RecordRows log = read_record_rows(json::get(*o, "entries"));
    n += std::size_t(render(rows_reader_line(QStringLiteral("guild.log"), log)).size());
    const bj::array& entries = log.kept;
    const GuildLogPageInfo info = guild_log_page_info(*o, entries.size() + std::size_t(log.cut));
    const int pages = int(page_count(info.total, std::max(20, int(std::min<std::size_t>(entries.size(), 1000))), info.page));
    n += std::size_t(render(guild_log_page_label(info.page, pages, info.total)).size());
    for (const bj::value& e : entries) {
        const GuildLogRow r = guild_log_row(e);
        n += std::size_t(r.time.size() + render(r.actor).size() + render(r.action).size() + render(r.details).size());
    }

    const RecordRows ranking = guild_ranking_entries(*o);
    const bj::array& ranked = ranking.kept;
    n += std::size_t(render(guild_ranking_status(*o, ranked.size() + std::size_t(ranking.cut))).size());
    const QString query = qtext_of(json::get(*o, "query")).trimmed().toLower();
    const QString own = qtext_of(json::get(*o, "own")).trimmed().toLower();
    for (const QString& q : {QString(), query})
        for (const GuildRankingRow& r : guild_ranking_rows(ranked, q, own))
            n += std::size_t(r.place.size() + r.name.size() + render(r.level_members).size() + r.points.size()) + (r.own ? 1 : 0);
    keep = n;
    return 0;
}
