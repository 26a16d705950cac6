// libFuzzer entry: the bytes as a server's inventory record (read with the
// lenient dialect), through the alchemy item model, the finders, the fit
// test, the test of one piece and the loop's answer to an event with that
// record as its data.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_read.h"
#include "ui/tabs/alchemy/alchemy_items.h"
#include "ui/tabs/alchemy/alchemy_loop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::alchemy;
    [[maybe_unused]] static volatile std::size_t keep;
    const auto v = json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    static const boost::json::object empty;
    const ItemData defs{[](std::string_view) -> const boost::json::object* { return nullptr; }, &*v};
    std::size_t n = 0;
    const Views views = views_of(v->if_object());
    for (const auto& [slot, it] : views.bag) {
        const QString iid = item_id_of(*it);
        const QString cat = classify_item(*it, empty);
        n += std::size_t(slot) + cat.size() + infer_equip_subslot(iid, *it, empty).size();
        n += std::size_t(infer_item_degree(iid, *it, empty)) + std::size_t(item_counters(*it, &*v).lucky);
        TargetFit fit{infer_equip_type(*it, *it), 3, seal_word_present(*it, *it), QStringLiteral("ring")};
        n += material_matches_target(cat, iid, *it, *it, fit);
    }
    for (const auto& [key, it] : views.equip) n += classify_item(*it, empty, key).size();
    // The piece taken off, told apart from every other record of the bag
    // and the equipment, and looked for in both.
    if (!views.bag.empty()) {
        const auto& [slot, first] = *views.bag.begin();
        const TakenOff piece{slot, item_id_of(*first), QStringLiteral("weapon"), *first, {}, true, 0.0};
        for (const auto& [key, it] : views.equip) n += same_piece(*it, *first);
        for (const auto& [s, it] : views.bag) n += same_piece(*first, *it);
        n += still_holds(views, piece) + worn_at(views, piece).value_or(QString()).size();
    }
    for (const char* t : {"weapon", "devil", "armor"}) n += find_matching_elixir_slot(views, defs, t).value_or(0);
    n += find_matching_powder_slot(views, defs, 5).value_or(0);
    n += find_counter_stone_slot(views, defs, QStringLiteral("immortal"), 5).value_or(0);
    Loop loop;
    loop.start(QStringLiteral("enhance"));
    loop.sent(1.0, false);
    for (const char* t : {"item.enhanced", "stone.applied", "err", "alchemy.result"})
        n += loop.on_event(QString::fromLatin1(t), *v, 2.0, LoopOptions{}, false).line.turkish().size();
    keep = n;
    return 0;
}
