#pragma once

// The party: the last party record and its member index (`ws.party_data`,
// `ws.party_members`). The index is a read-only view kept by the operations
// below, so it always agrees with `party_data["members"]`: change the party
// through them, never by hand. Owner (interface) thread.

#include <QString>
#include <QtGlobal>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "core/client/line_budget.h"

namespace orvex {

// The trade request waiting for an answer: set by "trade.incoming", cleared
// by any answer (`trade_respond`, the taxi's `respond_p2p_trade`) and by
// "trade.update" and "trade.close". The commerce tab's and the taxi's
// automatic answers act only while it still names their partner, so one
// request is answered once.
struct PendingTradeRequest {
    QString partner;  // the requester's name as the request gave it
    double at = 0.0;  // `ws.now()` when it came

    bool operator==(const PendingTradeRequest&) const = default;
};

// What the party state holds: everything but the read-only view of its
// member index (`PartyState::party_members`), so it can be assigned whole
// while the view keeps reading the same object.
struct PartyRecord {
    bool in_party = false;
    boost::json::object party_data;
    double _last_match_board_log = 0.0;
    std::optional<PendingTradeRequest> pending_trade_request;

    bool operator==(const PartyRecord&) const = default;

protected:
    boost::json::object members_by_id_;
    std::vector<std::pair<QString, double>> kicked_;
    LineBudget party_cut_lines_{5, 60.0};
    bool match_subscribed_ = false;
};

struct PartyState : PartyRecord {
    PartyState() = default;
    PartyState(const PartyState&) = delete;
    PartyState& operator=(const PartyState&) = delete;
    // Takes the other's record; the view stays this object's own.
    PartyState& operator=(PartyState&& other) {
        PartyRecord::operator=(std::move(static_cast<PartyRecord&>(other)));
        return *this;
    }

    // Character id (text of a truthy "charId", else of a truthy "id") ->
    // member record; a later member with the same id replaces an earlier one.
    const boost::json::object& party_members = members_by_id_;

    // A new party record: in a party when it lists members. The record is
    // kept with at most the game's party size of members (the first
    // records of its list, in order); entries past that, and entries that
    // are not records, are dropped, and their number is given back. Every
    // reader of the party (the party and taxi pages, the map's panel, the
    // buffs, follow) reads the kept list.
    qint64 set_party(const boost::json::object& record);
    // The one line a dropped part of a record of `packet` is worth; the
    // lines are bounded (a flood of such records tells a few a minute).
    bool take_party_cut_line(double now) { return party_cut_lines_.take(now); }
    // The party is gone: no record, no members.
    void clear_party();
    // Merges `fields` into the indexed member `id` (the last record of the
    // list with that id). False, and nothing changed, when `id` is not indexed.
    bool merge_into_member(const QString& id, const boost::json::object& fields);
    // Lets `edit` write into the member records of `party_data` (distances),
    // then brings the index in line, also when `edit` throws.
    template <class Edit>
    void edit_members(Edit&& edit) {
        try {
            edit(party_data);
        } catch (...) {
            reindex();
            throw;
        }
        reindex();
    }

    // Members this client asked the server to remove ("party.kick" went
    // out), by character id with `ws.now()` of the request. The party page
    // does not invite such a member again automatically while his removal
    // is recent: a taxi customer whose time ran out, or a member the user
    // removed, stays out. Kept for `KICK_MEMORY_S`; older entries are
    // dropped at the next note, so the list stays small.
    static constexpr double KICK_MEMORY_S = 60.0;
    void note_kicked(const QString& char_id, double now);
    bool kicked_recently(const QString& char_id, double now) const;

    // The board is asked for by subscribing, and the first board after
    // that ends the subscription: one "unsub" a subscription, however
    // many boards the server pushes.
    void note_match_subscribed() { match_subscribed_ = true; }
    bool take_match_subscription() { return std::exchange(match_subscribed_, false); }

private:
    void reindex();
};

}  // namespace orvex
