// libFuzzer entry: one server value as the character page reads it — a
// buff list (stored with the owner filter and the expiry, then shown as
// rows, names resolved over an empty reference) and an item container (the
// Arena Coin count).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <boost/json.hpp>

#include "ui/tabs/character/active_buffs.h"
#include "ui/tabs/character/arena_coins.h"
#include "ui/tabs/character/buff_names.h"

namespace {

class NoReference : public orvex::charpage::BuffReference {
public:
    const boost::json::object* skill(std::string_view) const override { return nullptr; }
    const boost::json::object& skills() const override { return empty_; }
    const boost::json::object& masteries() const override { return empty_; }

private:
    boost::json::object empty_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex::charpage;
    [[maybe_unused]] static volatile std::size_t keep;
    boost::json::error_code ec;
    const boost::json::value v = boost::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), ec);
    if (ec) return 0;
    std::size_t n = std::size_t(sum_arena_coins_in(&v) & 0xff);
    if (const boost::json::array* list = v.if_array()) {
        static const NoReference ref;
        const double now = 1.7e9;
        boost::json::array stored = store_buff_list(*list, PlayerIds{true, 500011, "11"}, now, now - 1.0,
                                                    [&n](const QString& g) { n += std::size_t(g.size()); });
        for (const BuffRow& r : buff_rows(stored, now, nullptr, ref)) n += std::size_t(r.name.size() + render(r.remaining).size());
    }
    keep = n;
    return 0;
}
