// The monster page's model map: any bytes as the parsed file, the catalogue
// load over them never throws and takes only "mob_" names, once each.

#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/tabs/skills/monster_pref_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    boost::system::error_code ec;
    const boost::json::value v =
        boost::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), ec);
    if (ec) return 0;
    orvex::MonsterCatalog cat;
    orvex::load_model_map(cat, &v);
    orvex::load_model_map(cat, &v);  // a second load adds nothing
    for (const auto& [key, e] : cat)
        if (!key.startsWith(QLatin1String("mob_")) || e.id != key) __builtin_trap();
    return 0;
}
