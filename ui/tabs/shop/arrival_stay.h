#pragma once

// The stay at a shop's NPC after the walk there arrived: the walk's claim on
// the character is kept for a bounded while so the purchase can be made
// where she stands, instead of the hunt walking her back out of reach at
// once. The stay holds the wheel against the hunt only: it gives way
// (`SteeringToken::give_way`), so the user's next start of any owner (a map
// click, another walk, follow) takes the character at once.
//
// The stay ends at the first of: a purchase from its NPC, another walk of
// the page, a zone change (the page calls `end`), her leaving the buy reach
// of the NPC (a teleport, a respawn), the claim taken over or gone with the
// connection, or `SPAN_S` on the automation clock. The wheel's own bound
// over the claim is the span plus a slack, so the stay's end by time (the
// one with a line) comes first.
//
// While a question of the page is open (`hold`) the span does not run: the
// user may take as long as they like over the purchase's question and the
// hunt still waits. The time under the question does not count against the
// span once it is answered (`resume`).
//
// Widget-free; interface thread; times are `ws.now()`'s.

#include <QString>
#include <optional>

#include "core/client/steering_claim.h"
#include "ui/tabs/shop/npc_locations.h"

namespace orvex::shop {

class ArrivalStay {
public:
    static constexpr double SPAN_S = 30.0;
    static constexpr double CLAIM_SLACK_S = 10.0;

    enum class End {
        None,      // the stay goes on (or there is none)
        Time,      // SPAN_S passed without a purchase: the claim is given back
        OutOfReach,  // she is farther than the reach from the NPC
        Lost,      // the claim went elsewhere (taken over, the connection's end)
    };

    // Takes over the arrived walk's claim for the stay at the NPC `npc_id`
    // standing at `npc`. Nothing when `claim` is not held.
    void begin(SteeringToken claim, double now, const QString& npc_id, const QString& label, GroundXZ npc);
    // A stay is under way (its claim still held).
    bool active() const { return claim_.held(); }
    const QString& npc_id() const { return npc_id_; }
    const QString& label() const { return label_; }
    double started_at() const { return since_; }
    // One look at `now` with her ground position (none: not known). The
    // first look after the stay ended by itself answers how it ended; every
    // later one answers None. A clock set back counts as no time passed.
    End check(double now, std::optional<GroundXZ> me, double reach);
    // Ends the stay now, giving the claim back (another walk, a zone change).
    void end();
    // A purchase sent to `npc_id`: the stay at that NPC ends. Answers
    // whether it did.
    bool purchased_at(const QString& npc_id);
    // A question of the page opened at `now`: the span stops running and the
    // claim is kept (renewed at each look) until `resume`. Nothing without a
    // stay under way; a second hold keeps the first's start.
    void hold(double now);
    // The question was answered at `now`: the span runs on from where it
    // stood when the question opened.
    void resume(double now);
    bool holding() const { return holding_; }

private:
    SteeringToken claim_;
    bool on_ = false;  // begun and not yet reported ended
    QString npc_id_;
    QString label_;
    GroundXZ npc_{};
    double since_ = 0.0;
    bool holding_ = false;
    double held_from_ = 0.0;
};

}  // namespace orvex::shop
