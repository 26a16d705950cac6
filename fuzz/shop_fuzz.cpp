// libFuzzer entry: one outside document as the shop tab's readers take it:
// the city shop document with its amendments and every city shop's
// catalogue and filters, the town map document's NPC positions, the mall
// catalogue (as a cache file's bytes and as a parsed document), the job
// and gift silk shops' answers with their routing, and the same value as a
// bag of arena coins.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_read.h"
#include "ui/tabs/shop/arena_coins.h"
#include "ui/tabs/shop/city_catalog.h"
#include "ui/tabs/shop/gift_catalog.h"
#include "ui/tabs/shop/job_catalog.h"
#include "ui/tabs/shop/mall_catalog.h"
#include "ui/tabs/shop/npc_locations.h"
#include "ui/tabs/shop/shop_prices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::shop;
    namespace bj = boost::json;
    [[maybe_unused]] static volatile std::size_t keep;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::size_t n = read_stored_catalog(bytes).has_value();
    const std::optional<bj::value> v = json::try_parse(std::string_view(bytes.constData(), size));
    if (!v) return 0;
    const ItemLookup items = [](const QString& id) -> std::optional<bj::object> {
        if (id.size() % 2) return bj::object{{"name", id.toStdString()}, {"degree", id.size()}, {"reqLevel", "x"}};
        return std::nullopt;
    };
    const bj::object doc = shop_document_from(*v);
    for (const City& c : CITY_SHOPS)
        for (const CityShop& s : c.shops) {
            NpcCatalog cat = build_npc_catalog(doc, QString::fromLatin1(s.npc_id.data(), qsizetype(s.npc_id.size())), items);
            const NpcFilterOptions o = npc_filter_options(cat.entries);
            NpcFilters f;
            if (!o.degrees.empty()) f.degree = o.degrees.front();
            f.gender = QStringLiteral("female");
            for (ShopEntry& e : cat.entries) n += npc_entry_passes(e, f, QStringLiteral("a"));
            n += cat.cats.size();
        }
    if (std::optional<KnownCoords> k = build_npc_known_coords(*v, doc)) n += k->size();
    n += std::size_t(count_arena_coins(&*v));
    if (const bj::object* o = v->if_object()) {
        const MallCatalog m = ingest_mall_catalog(*o, items);
        n += m.entries.size() + std::size_t(m.skipped) + m.subtabs.size();
        n += std::size_t(cache_text(*o).size());
        const JobCatalog j = read_job_catalog(*o, items);
        n += j.entries.size() + std::size_t(j.skipped);
        const GiftCatalog g = read_gift_catalog(*o, items);
        n += g.entries.size() + std::size_t(g.skipped) + g.cats.size() + std::size_t(g.balance.value_or(0) & 1);
        n += std::size_t(shop_info_target(*o));
    }
    keep = n;
    return 0;
}
