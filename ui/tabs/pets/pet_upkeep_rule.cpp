/*
 * Decides which single pet request, if any, is due. Each step drops the streaks whose record has
 * changed, holds back during the gap, then tries grab summon, revival and attack summon in that
 * order and returns the first that is wanted and has an item in the bag. Sending counts the
 * request against the record as it stood when the streak began, so requests without effect run out
 * while a changed record opens the kind again.
 */
#include "ui/tabs/pets/pet_upkeep_rule.h"

#include <cmath>

#include "core/json/json_read.h"

namespace orvex::pets {

namespace bj = boost::json;

namespace {

bool set(const bj::object& o, std::string_view key) { return json::truthy(json::get(o, key)); }

// "hp" as a whole number: a value not set counts as 0, a fraction is cut
// toward zero; a value that is no number (a word, a record) is unknown.
std::optional<double> whole_hp(const bj::value& v) {
    if (!json::truthy(&v)) return 0.0;
    const std::optional<double> d = json::try_float(&v);
    if (!d) {
        // An overflowing number still has a sign.
        if (v.is_double() && std::isinf(v.get_double())) return v.get_double();
        return std::nullopt;
    }
    // An hp of 0.4 becomes 0 and an active pet with it counts as dead; 1.9 becomes 1 and does not.
    return std::trunc(*d);
}

}  // namespace

bool grab_pet_out(const bj::object& pet) { return set(pet, "grab_active") || set(pet, "active"); }

// The dead flag decides alone. Otherwise hp counts only for an active pet, and a missing, null or
// unreadable hp means not dead.
bool attack_pet_dead(const bj::object& gpet) {
    if (set(gpet, "dead")) return true;
    if (!set(gpet, "active")) return false;
    const bj::value* hp = json::get(gpet, "hp");
    if (!hp || hp->is_null()) return false;
    const std::optional<double> n = whole_hp(*hp);
    return n && *n <= 0.0;
}

bool attack_pet_active(const bj::object& gpet) {
    return set(gpet, "active") || set(gpet, "summoned") || set(gpet, "id");
}

void UpkeepRule::rearm(UpkeepKind k) { streaks_[std::size_t(k)] = Streak{}; }

bool UpkeepRule::may_send(UpkeepKind k, const Line& gave_up) {
    Streak& s = streaks_[std::size_t(k)];
    if (s.sent < GIVE_UP_AFTER) return true;
    if (!s.announced) {
        s.announced = true;
        if (gave_up) gave_up();
    }
    return false;
}

std::optional<UpkeepRequest> UpkeepRule::send(UpkeepKind k, int slot, double now, const bj::object& record) {
    Streak& s = streaks_[std::size_t(k)];
    // Copied on the first request only, so later steps compare with the state before the whole
    // streak.
    if (s.sent == 0) s.record = record;
    ++s.sent;
    last_action_ts_ = now;
    return UpkeepRequest{k, slot};
}

std::optional<UpkeepRequest> UpkeepRule::step(double now, const bj::object& pet, const bj::object& gpet,
                                              const UpkeepBoxes& boxes, const Finder& find, const Line& gave_up) {
    // A record that changed since a streak began ends the streak.
    const bj::object* records[] = {&pet, &gpet, &gpet};
    // The array above must follow the order of UpkeepKind. This check precedes the gap, so a
    // change is noticed even while requests are held back.
    for (std::size_t i = 0; i < streaks_.size(); ++i)
        if (streaks_[i].sent > 0 && streaks_[i].record != *records[i]) streaks_[i] = Streak{};

    // The gap is shared by all kinds: a request at 100.0 holds everything back until 106.0.
    if (now - last_action_ts_ < ACTION_GAP_S) return std::nullopt;

    // Without an item in the bag no attempt is counted, and the next kind gets its turn in the
    // same step.
    if (boxes.grab_active && !grab_pet_out(pet) && may_send(UpkeepKind::grab_summon, gave_up))
        if (const auto slot = find(PetItemClass::grab_scroll)) return send(UpkeepKind::grab_summon, *slot, now, pet);

    const bool dead = attack_pet_dead(gpet);
    if (boxes.atk_revive && dead && may_send(UpkeepKind::revive, gave_up))
        if (const auto slot = find(PetItemClass::revival)) return send(UpkeepKind::revive, *slot, now, gpet);

    if (boxes.atk_pet && !dead && !attack_pet_active(gpet) && may_send(UpkeepKind::attack_summon, gave_up))
        if (const auto slot = find(PetItemClass::attack_flute)) return send(UpkeepKind::attack_summon, *slot, now, gpet);
    return std::nullopt;
}

}  // namespace orvex::pets
