// libFuzzer entry: what the guild panel's no-guild page reads from the
// server. The input, when it parses as JSON, is taken both as a
// "guild.directory" page (its list, page, total and limit, each entry's
// row, the selection's rule and the id applied to, the page count) and as
// a "guild.applications" record (the list, the limit, each entry's row
// and the id withdrawn from).

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_read.h"
#include "ui/tabs/guild/guild_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    namespace bj = boost::json;
    [[maybe_unused]] static volatile std::size_t keep;
    const std::optional<bj::value> v = json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const bj::object* o = v ? v->if_object() : nullptr;
    if (!o) return 0;
    std::size_t n = 0;

    const guild::GuildDirectoryPage page = guild::read_directory_page(*o);
    n += std::size_t(guild::page_count(page.total, qint64(page.guilds.kept.size()) + 1, page.page.value_or(0)));
    n += std::size_t(page.guilds.cut + page.guilds.skipped) + (page.guilds.not_a_list ? 1 : 0);
    n += std::size_t(orvex::rows_reader_line(QStringLiteral("guild.directory"), page.guilds).turkish().size());
    n += std::size_t(guild::page_count(page.total, page.page.value_or(20), 0));
    for (const bj::value& e : page.guilds.kept) {
        const bj::object* entry = e.if_object();
        if (!entry) continue;
        const guild::GuildDirectoryRow r = guild::read_directory_row(*entry);
        n += std::size_t(r.name.size() + r.master_name.size() + r.intro.size() + r.status.size());
        n += std::size_t(r.level + r.member_count + r.member_cap);
        n += std::size_t(guild::read_directory_choice(*entry).can_apply);
        n += guild::directory_guild_id(*entry) ? 1 : 0;
    }

    const guild::GuildOwnApplications apps = guild::read_own_applications(*o);
    n += std::size_t(apps.max.value_or(0));
    for (const bj::value& e : apps.mine.kept) {
        const bj::object* entry = e.if_object();
        if (!entry) continue;
        const guild::GuildOwnApplicationRow r = guild::read_own_application(*entry, 1.7e9);
        n += std::size_t(r.guild_name.size() + r.message.size() + orvex::render(r.time_left).size());
        n += guild::own_application_guild_id(*entry) ? 1 : 0;
    }
    keep = n;
    return 0;
}
