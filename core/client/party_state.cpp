#include "core/client/party_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "core/game_limits.h"
#include "core/json/json_read.h"
#include "core/row_cap.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The index key of a member record: the text of a truthy "charId", else of a
// truthy "id"; empty when neither is truthy. Read in place (a text id as it
// stands, a whole-number id written on the stack), since every party delta
// reads the key of each member.
class MemberKey {
public:
    explicit MemberKey(const bj::object& m) {
        const bj::value* v = json::get(m, "charId");
        if (!json::truthy(v)) v = json::get(m, "id");
        if (!json::truthy(v)) return;
        if (const bj::string* s = v->if_string()) {
            view_ = std::string_view(s->data(), s->size());
        } else if (v->is_int64() || v->is_uint64()) {
            const auto r = v->is_int64() ? std::to_chars(buf_, buf_ + sizeof buf_, v->get_int64())
                                         : std::to_chars(buf_, buf_ + sizeof buf_, v->get_uint64());
            view_ = std::string_view(buf_, std::size_t(r.ptr - buf_));
        } else {
            text_ = json::text_of(v);
            view_ = text_;
        }
    }
    MemberKey(const MemberKey&) = delete;
    MemberKey& operator=(const MemberKey&) = delete;
    std::string_view view() const { return view_; }

private:
    char buf_[24];
    std::string text_;
    std::string_view view_;
};

// Whether the kept index holds exactly the keys of `members` in the order
// the rebuilt one would (first appearance), each at most 16 members.
bool same_index_keys(const bj::object& index, const bj::array& members) {
    constexpr std::size_t kMax = 16;
    std::array<std::string_view, kMax> seen;
    std::size_t n = 0;
    auto kept = index.begin();
    for (const bj::value& m : members) {
        const bj::object* rec = json::as_object(&m);
        if (!rec) continue;
        const MemberKey key(*rec);
        if (key.view().empty()) continue;
        if (std::find(seen.begin(), seen.begin() + std::ptrdiff_t(n), key.view()) != seen.begin() + std::ptrdiff_t(n))
            continue;  // a later member of a key already seen
        if (n == kMax || kept == index.end() || std::string_view(kept->key()) != key.view()) return false;
        seen[n++] = std::string_view(kept->key());  // the index's own copy outlives `key`
        ++kept;
    }
    return kept == index.end();
}

}  // namespace

qint64 PartyState::set_party(const bj::object& record) {
    const bj::array* members = json::as_array(json::get(record, "members"));
    qint64 dropped = 0;
    bj::object kept;
    kept.reserve(record.size());
    for (const bj::key_value_pair& kv : record) {
        if (kv.key() != "members" || !members) {
            kept.emplace(kv.key(), kv.value());
            continue;
        }
        // Copies only what is kept: a flood's surplus is counted, never held.
        bj::array list;
        list.reserve(std::min(members->size(), std::size_t(game::PARTY_SIZE)));
        for (const bj::value& m : *members) {
            if (m.is_object() && list.size() < std::size_t(game::PARTY_SIZE))
                list.push_back(m);
            else
                ++dropped;
        }
        kept.emplace(kv.key(), std::move(list));
    }
    count_rows_cut(dropped);
    members = json::as_array(json::get(kept, "members"));
    in_party = members && !members->empty();
    party_data = std::move(kept);
    reindex();
    return dropped;
}

void PartyState::clear_party() {
    in_party = false;
    party_data = bj::object();
    members_by_id_.clear();
}

bool PartyState::merge_into_member(const QString& id, const bj::object& fields) {
    const QByteArray key = id.toUtf8();
    const std::string_view idv(key.constData(), std::size_t(key.size()));
    if (id.isEmpty() || !members_by_id_.contains(idv)) return false;
    // The indexed record is the last member of the list with that id.
    if (bj::value* list = party_data.if_contains("members"); list && list->is_array()) {
        bj::array& members = list->get_array();
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (!it->is_object() || MemberKey(it->get_object()).view() != idv) continue;
            bj::object& rec = it->get_object();
            for (const auto& kv : fields) rec[kv.key()] = kv.value();
            break;
        }
    }
    reindex();
    return true;
}

void PartyState::reindex() {
    const bj::array* members = json::as_array(json::get(party_data, "members"));
    if (members && !members_by_id_.empty() && same_index_keys(members_by_id_, *members)) {
        // The same members: each indexed record is brought equal in place,
        // reusing what already matches (a delta changes a value or two), so
        // a delta allocates nothing per member. Each key's last member wins,
        // as in a rebuild.
        for (const bj::value& m : *members) {
            const bj::object* rec = json::as_object(&m);
            if (!rec) continue;
            const MemberKey key(*rec);
            if (bj::value* kept = key.view().empty() ? nullptr : members_by_id_.if_contains(key.view()))
                json::assign(*kept, m);
        }
        return;
    }
    bj::object index;
    if (members) {
        for (const bj::value& m : *members) {
            const bj::object* rec = json::as_object(&m);
            if (!rec) continue;
            const MemberKey key(*rec);
            if (!key.view().empty()) index[key.view()] = *rec;  // a later member replaces an earlier one
        }
    }
    members_by_id_ = std::move(index);
}

void PartyState::note_kicked(const QString& char_id, double now) {
    std::erase_if(kicked_, [&](const auto& k) { return k.first == char_id || now - k.second > KICK_MEMORY_S; });
    if (!char_id.isEmpty()) kicked_.emplace_back(char_id, now);
}

bool PartyState::kicked_recently(const QString& char_id, double now) const {
    if (char_id.isEmpty()) return false;
    for (const auto& [id, at] : kicked_)
        if (id == char_id && now - at <= KICK_MEMORY_S) return true;
    return false;
}

}  // namespace orvex
