// libFuzzer entry: one server record as the rankings page takes it: the key
// it is filed under, the bounded cache, and for every shown board the rows'
// texts, the own-rank and update lines.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_read.h"
#include "ui/tabs/rankings/rankings_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::rankings;
    namespace bj = boost::json;
    [[maybe_unused]] static volatile std::size_t keep;
    const std::optional<bj::value> v = json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    std::size_t n = std::size_t(fmt_num(&*v).size());
    const bj::object* o = v->if_object();
    if (!o) {
        keep = n;
        return 0;
    }
    RankingsCache cache;
    const QString key = cache_key(*o, QStringLiteral("player"));
    cache.store(key, *o);
    for (const KeyTexts& k : KEY_TEXTS) {
        const QString shown = QString::fromLatin1(k.key);
        n += std::size_t(render(self_rank_text(*o, shown)).size());
        const bj::array* rows = payload_rows(*o);
        n += std::size_t(render(updated_text(*o, rows ? qsizetype(rows->size()) : 0)).size());
        if (!rows) continue;
        int idx = 0;
        for (const bj::value& r : *rows) {
            const int pos = idx++;
            const bj::object* row = r.if_object();
            if (!row) continue;
            n += std::size_t(display_name(*row).size() + rank_text(row_rank(*row, pos)).size() +
                             render(detail_text(*row, shown)).size() + render(extract_value(*row, shown)).size());
        }
    }
    for (const auto& kv : *o) n += std::size_t(fmt_num(&kv.value()).size());
    n += cache.size();
    keep = n;
    return 0;
}
