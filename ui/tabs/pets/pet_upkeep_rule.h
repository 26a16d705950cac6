#pragma once

// One step of the pets page's upkeep, widget-free: which request (grab pet
// summon, revival of a dead attack pet, attack pet summon), or none, from
// the two pet records the client holds, the page's boxes, the bag search
// and the automation clock. At most one request per 6 s of `ws.now()`; a
// kind whose pet record did not change over three of its requests is sent
// no more until the record changes or the kind is armed again (its box
// ticked, its button pressed). Interface thread only.

#include <array>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

#include "ui/tabs/pets/pet_bag_search.h"

namespace orvex::pets {

// A pet record's meaning, by the truth rule over the server's keys.
bool grab_pet_out(const boost::json::object& pet);
bool attack_pet_dead(const boost::json::object& gpet);
bool attack_pet_active(const boost::json::object& gpet);

enum class UpkeepKind { grab_summon = 0, revive = 1, attack_summon = 2 };

struct UpkeepBoxes {
    bool grab_active = false;
    bool atk_revive = true;
    bool atk_pet = false;
};

struct UpkeepRequest {
    UpkeepKind kind;
    int slot;
};

class UpkeepRule {
public:
    static constexpr double ACTION_GAP_S = 6.0;
    static constexpr int GIVE_UP_AFTER = 3;

    using Finder = std::function<std::optional<int>(PetItemClass)>;
    using Line = std::function<void()>;

    // One step at `now`. The request it returns is already counted and has
    // set the time of the last action (the caller sends it). `gave_up`
    // hears once each time a kind is given up.
    std::optional<UpkeepRequest> step(double now, const boost::json::object& pet, const boost::json::object& gpet,
                                      const UpkeepBoxes& boxes, const Finder& find, const Line& gave_up);

    // The kind is tried again from scratch.
    void rearm(UpkeepKind k);

    double last_action_ts() const { return last_action_ts_; }
    int attempts(UpkeepKind k) const { return streaks_[std::size_t(k)].sent; }
    bool given_up(UpkeepKind k) const { return streaks_[std::size_t(k)].sent >= GIVE_UP_AFTER; }

private:
    struct Streak {
        int sent = 0;                   // requests since the record last changed
        boost::json::object record;     // the pet's record when the streak began
        bool announced = false;
    };
    // Whether the kind may still be sent (logs its give-up once).
    bool may_send(UpkeepKind k, const Line& gave_up);
    std::optional<UpkeepRequest> send(UpkeepKind k, int slot, double now, const boost::json::object& record);

    double last_action_ts_ = 0.0;
    std::array<Streak, 3> streaks_;
};

}  // namespace orvex::pets
