#pragma once

// One pass of the commerce automation, widget-free: claim the market box,
// list one bag item by the name rule, reopen the own stall; at most one
// request of each kind, at most one pass every 12 s of the automation
// clock. Each step has its bound:
//  - claim: once per box reply that holds entries; three claims in a row
//    that leave the same entries in the box stop it;
//  - sale: a slot offered is not offered again until the bag changed; none
//    while the own listings are at the limit; three refusals in a row (the
//    item still in its slot at the next own-listings reply) stop it; items
//    of the stall list are never listed;
//  - stall reopen: three openings without the stall reported open stop it.
// A stopped step writes one line and waits until the user ticks its box
// again (`rearm_*`).

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/client/item_identity.h"
#include "ui/tabs/commerce/item_presentation.h"

namespace orvex::commerce {

namespace bj = boost::json;

struct AutomationInputs {
    double now = 0.0;
    bool auto_claim = false;
    const bj::array* box = nullptr;
    int box_replies = 0;
    bool auto_relist = false;
    QString rule;  // as typed
    std::int64_t price = 0;
    QString currency = QStringLiteral("gold");
    const bj::value* bag = nullptr;
    int bag_version = 0;  // changes with every bag update
    std::vector<std::int64_t> stall_slots;
    std::optional<std::int64_t> own_listings;  // known from "market.mine"
    std::int64_t max_listings = 10;
    bool auto_reopen = false;
    bool stall_active = false;
    bool stall_has_items = false;
    ItemNameLookup names;
};

struct AutomationSale {
    std::int64_t slot = 0;
    std::int64_t price = 0;
    QString currency;
    std::int64_t qty = 1;
    QString item_id;
    // The stack listed, by what it is: still in the bag whole after the
    // listings' reply (wherever a sort moved it), the sale was refused.
    items::PieceRef piece;
};

struct AutomationPass {
    bool ran = false;
    bool claim_all = false;
    std::optional<AutomationSale> sale;
    bool stall_open = false;
    QStringList lines;  // give-up lines of this pass
};

class CommerceAutomation {
public:
    static constexpr double GAP_S = 12.0;
    static constexpr int GIVE_UP_AFTER = 3;

    AutomationPass pass(const AutomationInputs& in);

    // Replies the bounds follow; each may return the give-up line.
    std::optional<QString> on_box_reply(const bj::array& box);
    std::optional<QString> on_mine_reply(const bj::value* bag);
    // The server refused the listing just sent ("err").
    std::optional<QString> on_sale_refused();
    void on_stall_reported(bool open);
    // The tab sent the opening the pass asked for.
    void on_stall_open_sent() { ++reopen_.unanswered; }

    void rearm_claim() { claim_ = {}; }
    void rearm_sale() { sale_ = {}; }
    void rearm_reopen() { reopen_ = {}; }

    bool claim_stopped() const { return claim_.stopped; }
    bool sale_stopped() const { return sale_.stopped; }
    bool reopen_stopped() const { return reopen_.stopped; }
    std::optional<double> last_pass() const { return last_; }

private:
    std::optional<double> last_;
    struct Claim {
        int claimed_at_reply = -1;  // box reply the last claim answered
        std::string claimed_box;    // the box as it was then
        bool awaiting = false;
        int same_in_row = 0;
        bool stopped = false;
    } claim_;
    struct Sale {
        std::set<std::int64_t> offered;  // since the bag last changed
        int bag_version = -1;
        std::optional<AutomationSale> pending;  // waiting for the own listings
        int refused_in_row = 0;
        bool stopped = false;
    } sale_;
    struct Reopen {
        int unanswered = 0;
        bool stopped = false;
    } reopen_;
    std::optional<QString> note_refusal();
};

// "[!] Market kutusu çekilemiyor, otomatik çekme durdu."
QString claim_stopped_line();
QString sale_stopped_line();
QString reopen_stopped_line();

}  // namespace orvex::commerce
