// libFuzzer entry: the bytes as a server's inventory record (read with the
// lenient dialect), through the alchemy item model, the finders, the fit
// test, the piece taken off followed through the bag (and through a step on
// it), the loop's answer to an event with that record as its data, and as
// the piece a profile kept.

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
        TakenOff piece{BagPiece::of(slot, *first), QStringLiteral("weapon"), {}, true, 0.0};
        for (const auto& [key, it] : views.equip) n += items::same_piece(*it, *first);
        for (const auto& [s, it] : views.bag) n += items::same_piece(*first, *it) + items::same_piece_after_step(*first, *it);
        n += piece.piece.holds(views) + worn_at(views, piece).value_or(QString()).size();
        n += std::size_t(piece.piece.follow(views, 0.0, 0).value_or(0));
        piece.piece.stepped(StepChange{integer_plus(json::get(*first, "plus")), std::nullopt, 1.0});
        n += std::size_t(piece.piece.follow(views, 0.5, 0).value_or(0)) + std::size_t(piece.piece.follow(views, 2.0, 1).value_or(0));
        n += profile_record(piece).is_object();
    }
    if (const auto kept = taken_off_from(*v)) n += std::size_t(kept->piece.slot) + kept->equip_key.size();
    for (const auto& [slot, it] : views.bag)
        if (const auto kept = taken_off_from(boost::json::value(*it))) n += kept->piece.item_id.size();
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
