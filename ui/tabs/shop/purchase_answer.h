#pragma once

// The answer to a purchase sent from a shop page. The server serves a
// purchase with the bag and the balance, and refuses one with an "err"
// (out of reach, too little gold, not sold here, one of its own). A page
// that sent a purchase watches what arrives after it for a bounded while:
// the bought item's stock in the bag rising is the purchase served and ends
// the watch; else the first refusal of a shop (a shop's key, or a shop's
// code without a key) is its answer and is shown on the page in the user's
// words, a key the table does not know as the server gave it, as one plain
// line. Any other refusal (the hunt's, another page's request) belongs to
// its own request and answers nothing here.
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

// Whether `r` can answer a purchase: a key of the shops' families
// ("err.shop.", "err.gift.", "err.inv.", "err.busy."), or without a key a
// shop's code (a range refusal among them). The hunt's refusals and those
// of other pages' requests never do.
bool may_answer_purchase(const ServerRefusal& r);

inline constexpr qsizetype MAX_SHOWN_KEY = 120;

class PurchaseWatch {
public:
    // How long after the purchase a refusal still counts as its answer.
    static constexpr double ANSWER_S = 5.0;

    // A purchase to `npc_id` went out at `now` with `stock` of the item in
    // the bag; refusals numbered above `last_seq` may answer it. Replaces a
    // watch under way.
    void sent(const QString& npc_id, std::uint64_t last_seq, double now, std::int64_t stock = 0);
    bool waiting() const { return waiting_; }
    const QString& npc_id() const { return npc_id_; }
    // One look with the refusals of the client (oldest first) and the
    // item's stock in the bag now (none: not known): the text of the
    // refusal that answered, once; the watch ends then, silently once the
    // stock rose above the one at sending (served), or once ANSWER_S passed
    // without an answer.
    std::optional<SourceText> look(const std::vector<ServerRefusal>& refusals, double now,
                                   std::optional<std::int64_t> stock = std::nullopt);
    void end() { waiting_ = false; }

private:
    bool waiting_ = false;
    QString npc_id_;
    std::uint64_t after_ = 0;
    double sent_at_ = 0.0;
    std::int64_t stock_ = 0;
};

}  // namespace orvex::shop
