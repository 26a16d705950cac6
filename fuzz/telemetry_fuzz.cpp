// libFuzzer entry: the bytes of a bot's telemetry file as the manager reads
// them, then every value reader on every key the card and the supervisor
// ask for (and on the input's own keys), and the activity line taken apart
// and shown in English as the card does.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/i18n/source_text.h"
#include "core/telemetry/activity_text.h"
#include "core/telemetry/manager_telemetry_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    [[maybe_unused]] static volatile std::size_t keep;
    const boost::json::object rec =
        parse_telemetry_record(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t n = rec.size();
    static constexpr std::string_view KEYS[] = {"name", "portrait_icon", "online", "bot_running", "activity",
                                                "zone", "level", "exp_pct", "hp", "max_hp", "mp", "max_mp",
                                                "gold", "silk", "sp", "kills", "deaths", "pid", "updated_at"};
    auto probe = [&](std::string_view k) {
        n += telemetry_value::text(rec, k).has_value();
        n += telemetry_value::truth(rec, k);
        n += telemetry_value::whole(rec, k).value_or(0) != 0;
        n += telemetry_value::plain_number(rec, k).value_or(QString()).size();
    };
    for (std::string_view k : KEYS) probe(k);
    for (const auto& kv : rec) probe(kv.key());
    if (const auto activity = telemetry_value::text(rec, "activity"))
        n += render(activity_source(*activity), QStringLiteral("en")).size();
    keep = n;
    return 0;
}
