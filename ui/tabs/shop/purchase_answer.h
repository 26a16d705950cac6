#pragma once

// The answer to a purchase sent from a shop page. The server serves a
// purchase with the bag and the balance, and refuses one with an "err"
// (out of reach, too little gold, not sold here, one of its own). A page
// that sent a purchase watches the refusals that arrive after it for a
// bounded while: the first that is not the hunt's own is the purchase's
// answer and is shown on the page in the user's words; a key the table
// does not know is shown as the server gave it, as one plain line.
//
// Widget-free; interface thread; times are `ws.now()`'s.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/client/town_supply_state.h"
#include "core/i18n/source_text.h"

namespace orvex::shop {

// The refusal in the user's words: the shops' known keys (and a range
// refusal without one) by their own text, any other key as given (one
// plain line, cut at MAX_SHOWN_KEY characters), else the code.
SourceText purchase_refusal_text(const ServerRefusal& r);

// Whether `r` can answer a purchase: the hunt's own refusals (a cast, a
// target gone, a range refusal of a skill) never do.
bool may_answer_purchase(const ServerRefusal& r);

inline constexpr qsizetype MAX_SHOWN_KEY = 120;

class PurchaseWatch {
public:
    // How long after the purchase a refusal still counts as its answer.
    static constexpr double ANSWER_S = 5.0;

    // A purchase to `npc_id` went out at `now`; refusals numbered above
    // `last_seq` may answer it. Replaces a watch under way.
    void sent(const QString& npc_id, std::uint64_t last_seq, double now);
    bool waiting() const { return waiting_; }
    const QString& npc_id() const { return npc_id_; }
    // One look with the refusals of the client (oldest first): the text of
    // the refusal that answered, once; the watch ends then, or silently
    // once ANSWER_S passed without one (the purchase was served).
    std::optional<SourceText> look(const std::vector<ServerRefusal>& refusals, double now);
    void end() { waiting_ = false; }

private:
    bool waiting_ = false;
    QString npc_id_;
    std::uint64_t after_ = 0;
    double sent_at_ = 0.0;
};

}  // namespace orvex::shop
