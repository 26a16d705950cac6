// Ground distances from the player to each party member, written into the
// member records for the party tab and the map's party panel.

#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Metres on the ground plane, to one decimal (an exact half to the even digit).
double member_distance(double ax, double az, double bx, double bz) {
    return text::fixed(ground_distance(ax, az, bx, bz), 1).toDouble();
}

// Writes "distance" (and "entityId" when found through a live object) into
// each member record.
void write_distances(bj::array& members, const CharacterStats& stats, const EntityTable& entities) {
    const QString my_name = stats.name.trimmed().toLower();
    const QString my_cid = stats.char_id.trimmed();
    const double my_x = stats.position.x;
    const double my_z = stats.position.z;

    for (bj::value& mv : members) {
        if (!mv.is_object()) continue;
        bj::object& m = mv.get_object();
        const QString m_name = qtext_of(json::get(m, "name")).trimmed().toLower();
        const QString m_cid = qtext_of(json::first_present(m, {"charId", "id"})).trimmed();
        const bj::value* m_eid = json::first_present(m, {"entityId", "eid"});
        const bool eid_set = m_eid && !m_eid->is_null();

        if ((!my_name.isEmpty() && m_name == my_name) || (!my_cid.isEmpty() && m_cid == my_cid) ||
            (eid_set && json::equals_id(m_eid, stats.entity_id))) {
            m["distance"] = 0.0;
            continue;
        }

        const bj::value* mx = json::first_present(m, {"x", "px", "posX"});
        const bj::value* mz = json::first_present(m, {"z", "pz", "posZ"});
        if (mx && mz && !mx->is_null() && !mz->is_null()) {
            const auto x = json::try_float(mx);
            const auto z = json::try_float(mz);
            if (x && z) {
                m["distance"] = member_distance(*x, *z, my_x, my_z);
                continue;
            }
        }

        bool located = false;
        for (const auto& [id, e] : entities) {
            const bool match = (eid_set && json::equals_id(m_eid, id)) ||
                               (!m_cid.isEmpty() && !e.char_id_text().isEmpty() && e.char_id_text() == m_cid) ||
                               (!m_name.isEmpty() && !e.name.isEmpty() && e.name.trimmed().toLower() == m_name);
            if (!match) continue;
            m["distance"] = member_distance(e.position.x, e.position.z, my_x, my_z);
            m["entityId"] = id;
            located = true;
            break;
        }
        if (!located && !m.contains("distance")) m["distance"] = nullptr;
    }
}

}  // namespace

void VavUvoWsClient::_enrich_party_member_distances() {
    if (!in_party || party_data.empty()) return;
    try {
        // The member index follows what is written here.
        edit_members([this](bj::object& party) {
            if (bj::value* list = party.if_contains("members"); list && list->is_array())
                write_distances(list->get_array(), stats, entities);
        });
    } catch (const std::exception&) {
        // Distances are a convenience: a failure leaves what was written.
    }
}

}  // namespace orvex
