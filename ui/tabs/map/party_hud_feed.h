#pragma once

// The rows of the map's party panel, built from what the party tab last
// received and from the objects around the character. Widget-free: the
// window's `_update_map_party_panel` hands the result to the map.
//
// The party tab implements `PartyHudSource`; until it does, the window has
// no source and the panel stays empty. Member values of the wrong kind (an
// HP given as text without a number, a list, an object) read as absent and
// take their defaults; an id of any kind is compared in its text form.
// Interface thread only (the entity table is the interface thread's).

#include <QString>
#include <optional>
#include <vector>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/world/character_stats.h"
#include "core/world/entity_table.h"
#include "ui/map/map_records.h"

namespace orvex {

// The own character as the party tab tells it: empty name and absent
// values when unknown.
struct PartyIdentity {
    QString name;
    std::optional<boost::json::value> char_id;
    std::optional<boost::json::value> entity_id;
    std::optional<double> x;
    std::optional<double> z;
};

// Whether a member record is the own character: the same name (trimmed,
// letter case aside), or an id ("charId", "id", "eid", else "memberId")
// equal to the own character id or entity id (a zero or empty own id
// matches nothing).
bool is_own_member(const boost::json::object& member, const PartyIdentity& me);

class PartyHudSource {
public:
    virtual ~PartyHudSource() = default;
    // The member records of the last party message.
    virtual const boost::json::array& _members_data() const = 0;
    virtual std::optional<boost::json::value> _last_leader_id() const = 0;
    // Absent before the first party message.
    virtual std::optional<boost::json::value> _party_max_members() const = 0;
    virtual PartyIdentity get_my_position_and_identity() const = 0;
    // The ground distance to `member` in metres, or absent.
    virtual std::optional<double> calculate_member_distance(const boost::json::object& member,
                                                            const PartyIdentity& me) const = 0;
};

struct PartyHudInputs {
    const PartyHudSource* party = nullptr;   // null: no party tab, no rows at all
    const EntityTable* entities = nullptr;   // null: no client (an empty table)
    const CharacterStats* stats = nullptr;   // null: no client
};

struct PartyHudFeed {
    std::vector<PartyHudRow> rows;  // at most 8, in party order
    int max_members = 8;
};

inline constexpr std::size_t PARTY_HUD_MAX_ROWS = 8;

// Absent when there is no party tab (nothing is handed to the map then).
std::optional<PartyHudFeed> build_party_hud_rows(const PartyHudInputs& in);

}  // namespace orvex
