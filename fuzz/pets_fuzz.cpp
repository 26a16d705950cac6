// libFuzzer entry: one server record as the pets page takes it: as the
// inventory its bag is searched for each item class (definitions made from
// the record's own members), and as both pet records for a few upkeep steps.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_read.h"
#include "ui/tabs/pets/pet_bag_search.h"
#include "ui/tabs/pets/pet_upkeep_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::pets;
    namespace bj = boost::json;
    [[maybe_unused]] static volatile std::size_t keep;
    const std::optional<bj::value> v = json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v || !v->is_object()) return 0;
    const bj::object& o = v->get_object();
    const bj::object* defs = json::as_object(json::get(o, "defs"));
    const DefinitionLookup lookup = [defs](std::string_view id) -> const bj::object* {
        return defs ? json::as_object(json::get(*defs, id)) : nullptr;
    };
    std::size_t n = 0;
    for (PetItemClass c : {PetItemClass::grab_scroll, PetItemClass::attack_flute, PetItemClass::revival})
        n += std::size_t(find_bag_slot(o, c, lookup).value_or(-1) + 1);
    static const bj::object none;
    const bj::object* pet = json::as_object(json::get(o, "pet"));
    const bj::object* gpet = json::as_object(json::get(o, "gpet"));
    UpkeepRule rule;
    const UpkeepBoxes boxes{true, true, true};
    const auto find = [&](PetItemClass c) { return find_bag_slot(o, c, lookup); };
    for (int step = 0; step < 5; ++step)
        if (const auto req = rule.step(6.0 * step, pet ? *pet : none, gpet ? *gpet : none, boxes, find, [&n] { ++n; }))
            n += std::size_t(req->slot) + std::size_t(req->kind);
    n += std::size_t(grab_pet_out(pet ? *pet : o)) + std::size_t(attack_pet_dead(gpet ? *gpet : o)) +
         std::size_t(attack_pet_active(gpet ? *gpet : o));
    keep = n;
    return 0;
}
