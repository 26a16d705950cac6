/*
 * Grants the claim by number: the wheel and its tokens share one state, and a token is the holder
 * only while that state carries the token's number. A take-over, an expiry or a release changes
 * the number, so older tokens go dead without being told. No timer runs: an overdue claim ends
 * when `claim`, `owner` or `extend` next checks it.
 */
#include "core/client/steering_claim.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/i18n/joined_text.h"
#include "core/i18n/units.h"

namespace orvex {

struct SteeringToken::State {
    SteeringWheel::Clock clock;
    SteeringWheel::Logger log;
    std::optional<SteeringOwner> owner;
    std::uint64_t id = 0;       // the present claim's number; 0: none
    std::uint64_t last_id = 0;  // numbers are never reused
};

SourceText steering_kind_text(SteeringKind kind) {
    switch (kind) {
    case SteeringKind::NpcWalk: return SourceText(QStringLiteral("NPC yürüyüşü"));
    case SteeringKind::ShopWalk: return SourceText(QStringLiteral("Dükkan yürüyüşü"));
    case SteeringKind::MapWalk: return SourceText(QStringLiteral("Harita yürüyüşü"));
    case SteeringKind::Follow: return SourceText(QStringLiteral("Takip"));
    case SteeringKind::Lure: return SourceText(QStringLiteral("Lure döngüsü"));
    case SteeringKind::Alchemy: return SourceText(QStringLiteral("Simya"));
    case SteeringKind::Caravan: return SourceText(QStringLiteral("Kervan"));
    case SteeringKind::TownTrip: return SourceText(QStringLiteral("Şehir turu"));
    case SteeringKind::Event: return SourceText(QStringLiteral("Etkinlik"));
    }
    return SourceText(QStringLiteral("Etkinlik"));
}

SourceText steering_owner_text(const SteeringOwner& owner) {
    if (owner.label.isEmpty()) return steering_kind_text(owner.kind);
    return joined({steering_kind_text(owner.kind), plain(owner.label)}, QStringLiteral(": "));
}

SteeringToken::SteeringToken(SteeringToken&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

// The right side is evaluated first: assigning a new claim to a token that still holds one asks
// while the old claim stands. Unless that one gives way, the answer is empty and the token ends up
// holding nothing, so release it beforehand.
SteeringToken& SteeringToken::operator=(SteeringToken&& other) noexcept {
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// Does not read the clock: a claim past its bound still reads as held until something expires it.
bool SteeringToken::held() const {
    auto s = state_.lock();
    return s && id_ != 0 && s->id == id_;
}

void SteeringToken::release() {
    if (auto s = state_.lock(); s && id_ != 0 && s->id == id_) {
        s->id = 0;
        s->owner.reset();
    }
    state_.reset();
    id_ = 0;
}

void SteeringToken::set_label(const QString& label) {
    if (auto s = state_.lock(); s && id_ != 0 && s->id == id_) s->owner->label = label;
}

// Claimed at 100 and extended by 30 at 150, a claim gets the bound 50 + 30 = 80 and lasts until
// 180. A NaN span adds nothing.
bool SteeringToken::extend(double span) {
    auto s = state_.lock();
    if (!s || id_ == 0 || s->id != id_) return false;
    SteeringWheel::expire_overdue(*s);
    // The expiry may just have ended this very claim.
    if (s->id != id_) return false;
    // The bound counts from `since`, which stays the claim's start.
    s->owner->bound = std::max(0.0, s->clock() - s->owner->since) + (std::isnan(span) ? 0.0 : span);
    return true;
}

void SteeringToken::give_way() {
    if (auto s = state_.lock(); s && id_ != 0 && s->id == id_) s->owner->gives_way = true;
}

void SteeringToken::set_standing(bool standing) {
    if (auto s = state_.lock(); s && id_ != 0 && s->id == id_) s->owner->standing = standing;
}

SteeringWheel::SteeringWheel(Clock clock, Logger log) : state_(std::make_shared<SteeringToken::State>()) {
    state_->clock = std::move(clock);
    state_->log = std::move(log);
}

SteeringWheel::~SteeringWheel() = default;

void SteeringWheel::expire_overdue(SteeringToken::State& s) {
    if (!s.owner) return;
    const double held_for = s.clock() - s.owner->since;
    // A clock set back makes a negative span: the claim stays.
    if (!(held_for > s.owner->bound)) return;
    // Copied and cleared before the line is logged, so a logger that asks the wheel finds it free.
    const SteeringOwner gone = *s.owner;
    s.owner.reset();
    s.id = 0;
    if (s.log)
        s.log(SourceText(QStringLiteral("[!] Karakterin kontrolü bırakıldı: {1} {2} içinde bitmedi"),
                         {steering_owner_text(gone), units::duration(gone.bound)}));
}

SteeringToken SteeringWheel::claim(SteeringKind kind, const QString& label, double bound) {
    expire_overdue(*state_);
    auto& s = *state_;
    if (s.owner && !s.owner->gives_way) return {};
    // A claim that gives way is taken over: the new number leaves its token
    // reading as not held.
    s.id = ++s.last_id;
    // No time compares as past a NaN bound, so it becomes 0 and the claim ends at the first check
    // after the clock moves on.
    s.owner = SteeringOwner{kind, label, s.clock(), std::isnan(bound) ? 0.0 : bound};
    return SteeringToken(state_, s.id);
}

std::optional<SteeringOwner> SteeringWheel::owner() {
    expire_overdue(*state_);
    return state_->owner;
}

// `last_id` stays as it is, so a token from before cannot match a later claim.
void SteeringWheel::release_all() {
    state_->owner.reset();
    state_->id = 0;
}

}  // namespace orvex
