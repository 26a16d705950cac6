#include "core/client/party_state.h"

#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The index key of a member record: the text of a truthy "charId", else of a
// truthy "id"; empty when neither is truthy.
QString member_key(const bj::object& m) {
    if (const bj::value* cid = json::get(m, "charId"); json::truthy(cid)) return qtext_of(cid);
    if (const bj::value* id = json::get(m, "id"); json::truthy(id)) return qtext_of(id);
    return {};
}

}  // namespace

void PartyState::set_party(const bj::object& record) {
    const bj::array* members = json::as_array(json::get(record, "members"));
    in_party = members && !members->empty();
    party_data = record;
    reindex();
}

void PartyState::clear_party() {
    in_party = false;
    party_data = bj::object();
    members_by_id_.clear();
}

bool PartyState::merge_into_member(const QString& id, const bj::object& fields) {
    const QByteArray key = id.toUtf8();
    if (id.isEmpty() || !members_by_id_.contains(std::string_view(key.constData(), std::size_t(key.size()))))
        return false;
    // The indexed record is the last member of the list with that id.
    if (bj::value* list = party_data.if_contains("members"); list && list->is_array()) {
        bj::array& members = list->get_array();
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (!it->is_object() || member_key(it->get_object()) != id) continue;
            bj::object& rec = it->get_object();
            for (const auto& kv : fields) rec[kv.key()] = kv.value();
            break;
        }
    }
    reindex();
    return true;
}

void PartyState::reindex() {
    bj::object index;
    if (const bj::array* members = json::as_array(json::get(party_data, "members"))) {
        for (const bj::value& m : *members) {
            const bj::object* rec = json::as_object(&m);
            if (!rec) continue;
            const QString key = member_key(*rec);
            if (!key.isEmpty()) index[to_json_string(key)] = *rec;  // a later member replaces an earlier one
        }
    }
    members_by_id_ = std::move(index);
}

}  // namespace orvex
