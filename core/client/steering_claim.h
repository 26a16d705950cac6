#pragma once

// One owner of the character's movement and actions at a time. Whoever
// walks or acts for the character outside the hunt (an NPC or shop walk, a
// map walk, follow, the lure loop, an alchemy run on a worn piece, the
// caravan, the town trip, an event's take-over) holds the claim while it
// does; the hunt's steering steps run only while nobody holds it.
//
// `claim` hands out a move-only token, empty when another owner holds the
// claim. The token gives the claim back when it is destroyed or released,
// so an owner that goes away (a page destroyed, a coroutine cancelled or
// throwing) never keeps the wheel. The end of the connection releases every
// claim (`release_all`), and a claim held past its owner's bound is released
// with one line the next time anybody looks, so no owner holds it for good.
// A token whose claim was released that way reads as not held and gives
// back nothing when it goes.
//
// A claim may give way (`SteeringToken::give_way`): it still holds the wheel
// against the hunt, which never claims, but the next owner that asks takes
// it over at once, silently (a shop walk's stay at its NPC gives way to the
// user's map click or any other start).
//
// Times are the automation clock's (`ws.now()`). Interface thread only.

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "core/i18n/source_text.h"

namespace orvex {

enum class SteeringKind { NpcWalk, ShopWalk, MapWalk, Follow, Lure, Alchemy, Caravan, TownTrip, Event };

// The owner's kind in words ("NPC walk", "Follow", ...).
SourceText steering_kind_text(SteeringKind kind);

struct SteeringOwner {
    SteeringKind kind = SteeringKind::NpcWalk;
    QString label;  // what it walks to or works on; may be empty
    double since = 0.0;
    double bound = std::numeric_limits<double>::infinity();  // seconds; infinite: until released
    bool gives_way = false;  // the next claim of any owner takes it over
    // The owner holds her standing at an NPC (a shop's stay, a storage or
    // sale job there): she may answer a monster that hits her without
    // leaving the spot. False while the owner walks her.
    bool standing = false;
};

// The owner in words: its kind, and its label when it has one.
SourceText steering_owner_text(const SteeringOwner& owner);

class SteeringWheel;

class SteeringToken {
public:
    SteeringToken() = default;
    ~SteeringToken() { release(); }
    SteeringToken(SteeringToken&& other) noexcept;
    SteeringToken& operator=(SteeringToken&& other) noexcept;
    SteeringToken(const SteeringToken&) = delete;
    SteeringToken& operator=(const SteeringToken&) = delete;

    // The claim is still this token's (not released, not expired, the
    // connection not ended).
    bool held() const;
    explicit operator bool() const { return held(); }
    // Gives the claim back; nothing when it is no longer held.
    void release();
    // A new label for the held claim (a lure step, the next shop).
    void set_label(const QString& label);
    // Lets the held claim last `span` seconds from now (an owner that
    // renews as it makes progress). A claim already past its bound is
    // released with its line instead: an owner that let its bound pass
    // does not win it back. Answers whether the claim is still held.
    bool extend(double span);
    // From now on the held claim yields to the next claim asked of the
    // wheel: that claim is granted and this token reads as not held.
    void give_way();
    // The held claim holds her standing (or walking again: false); see
    // SteeringOwner::standing.
    void set_standing(bool standing);

private:
    friend class SteeringWheel;
    struct State;
    SteeringToken(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<State> state_;
    std::uint64_t id_ = 0;
};

class SteeringWheel {
public:
    using Clock = std::function<double()>;
    using Logger = std::function<void(const SourceText&)>;

    SteeringWheel(Clock clock, Logger log);
    ~SteeringWheel();
    SteeringWheel(const SteeringWheel&) = delete;
    SteeringWheel& operator=(const SteeringWheel&) = delete;

    // The claim for `kind`, held for at most `bound` seconds; an empty
    // token when another owner holds it (one that gives way is taken over).
    SteeringToken claim(SteeringKind kind, const QString& label = {},
                        double bound = std::numeric_limits<double>::infinity());
    // The present owner, if any (a claim past its bound is released first,
    // with its line).
    std::optional<SteeringOwner> owner();
    bool held() { return owner().has_value(); }
    // Ends every claim without a line (the connection ended).
    void release_all();

private:
    friend class SteeringToken;
    // Releases the claim past its bound, with its line.
    static void expire_overdue(SteeringToken::State& s);
    std::shared_ptr<SteeringToken::State> state_;
};

}  // namespace orvex
