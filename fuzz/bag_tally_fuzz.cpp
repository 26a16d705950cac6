// libFuzzer entry: the bytes of a JSON value read as a list of bags (any
// other value: one bag) that the protection tab's bag tally takes one after
// the other. Nothing may throw, and after each bag the tally's counts must
// equal a full scan of it (the client's consumable scan, the scroll totals,
// the resurrection scrolls); a difference is a finding like a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "ui/tabs/protection/bag_tally.h"
#include "ui/tabs/protection/consumable_counts.h"
#include "ui/tabs/protection/scroll_catalog.h"

namespace {

namespace bj = boost::json;
namespace json = orvex::json;
using namespace orvex::protection;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "bag_tally: %s\n", what);
    std::abort();
}

void take(BagTally& tally, orvex::VavUvoWsClient& ws, const bj::value* bag) {
    (void)tally.take(bag, ws);
    if (tally.sums() != (bag ? sums_of(ws.potions_of_bag(*bag)) : ConsumableSums{})) finding("sums differ");
    if (tally.scroll_totals() != orvex::scroll_bag_totals(bag)) finding("scroll totals differ");
    if (tally.res_scrolls() != res_scrolls_in_bag(bag)) finding("resurrection scrolls differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<bj::value> v =
        json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    static orvex::VavUvoWsClient ws;
    BagTally tally;
    if (const bj::array* bags = v->if_array()) {
        for (const bj::value& b : *bags) take(tally, ws, &b);
        take(tally, ws, nullptr);
    } else {
        take(tally, ws, &*v);
    }
    return 0;
}
