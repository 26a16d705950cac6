// Party, party matching, player trade and pets: "party.*", "trade.incoming", "trade.update",
// "trade.close", "pet.state", "gpet.state".
//
// `party_members` indexes the member records of `party_data["members"]` by
// character id. The two views are kept equal: every change is made in the
// member list and the index is then rebuilt from it.

#include <algorithm>
#include <array>
#include <charconv>

#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr double kBoardLogInterval = 15.0;  // s between two board log lines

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

void VavUvoWsClient::reindex_party_members() {
    const bj::array* members = json::as_array(json::get(party_data, "members"));
    if (members && !party_members.empty() && same_index_keys(party_members, *members)) {
        // The same members: each indexed record is brought equal in place,
        // reusing what already matches (a delta changes a value or two).
        for (const bj::value& m : *members) {
            const bj::object* rec = json::as_object(&m);
            if (!rec) continue;
            const MemberKey key(*rec);
            if (bj::value* kept = key.view().empty() ? nullptr : party_members.if_contains(key.view()))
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
    party_members = std::move(index);
}

void VavUvoWsClient::dispatch_party(std::string_view t, const Json& d) {
    if (t == "party.matchBoard" || t == "party.matchList" || t == "party.board") {
        const bj::value* rows = d.is_object() ? json::get(d, "rows") : (d.is_array() ? &d : nullptr);
        const std::size_t count = json::as_array(rows) ? json::as_array(rows)->size() : 0;
        const double ts = now();
        if (_last_match_board_log == 0.0 || ts - _last_match_board_log > kBoardLogInterval) {
            _last_match_board_log = ts;
            log(QStringLiteral("[🔍 Eşleşme] Sunucudan parti eşleşme listesi alındı (") + QString::number(count) +
                QStringLiteral(" aktif ilan)."));
        }
        if (on_party_match_board) on_party_match_board(d);
        // The board is asked for by subscribing; each board ends the subscription.
        unsubscribe_party_match();
        return;
    }

    if (t == "party.left" || t == "party.leave" || t == "party.disband" || t == "party.disbanded" ||
        t == "party.kicked") {
        in_party = false;
        party_data = bj::object();
        party_members.clear();
        log(QStringLiteral("[👥 Parti] Partiden ayrıldınız / parti sonlandırıldı."));
        if (on_party_update) on_party_update(bj::object{{"members", bj::array()}});
        return;
    }

    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;

    if (t == "party.update" || t == "party.members") {
        const bj::array* members = json::as_array(json::get(*data, "members"));
        in_party = members && !members->empty();
        party_data = *data;
        _enrich_party_member_distances();
        reindex_party_members();
        if (on_party_update) on_party_update(party_data);
        return;
    }

    if (t == "party.delta" || t == "party.buffs") {
        if (!in_party) return;
        const QString id = qtext_of(json::first_present(*data, {"charId", "id"}));
        const QByteArray idu = id.toUtf8();
        const std::string_view idv(idu.constData(), std::size_t(idu.size()));
        if (!id.isEmpty() && party_members.contains(idv)) {
            // The indexed record is the last member of the list with that id.
            if (bj::value* list = party_data.if_contains("members"); list && list->is_array()) {
                bj::array& members = list->get_array();
                for (auto it = members.rbegin(); it != members.rend(); ++it) {
                    if (!it->is_object() || MemberKey(it->get_object()).view() != idv) continue;
                    bj::object& rec = it->get_object();
                    for (const auto& kv : *data) rec[kv.key()] = kv.value();
                    break;
                }
            }
        }
        _enrich_party_member_distances();
        reindex_party_members();
        if (!party_data.empty() && on_party_update) on_party_update(party_data);
        return;
    }

    if (t == "party.invite" || t == "party.invited" || t == "party.request") {
        if (on_party_invite) on_party_invite(*data);
        const bj::value* inviter = json::first_present(*data, {"inviter", "name", "from"});
        log(QStringLiteral("[👥 Parti] '") + qtext_of(inviter, "Bilinmeyen") +
            QStringLiteral("' sizi partiye davet etti."));
        return;
    }

    if (t == "party.matchApplication") {
        const bj::object* app_p = json::as_object(json::get(*data, "applicant"));
        const bj::object& app = app_p ? *app_p : *data;
        const auto first_truthy = [](std::initializer_list<const bj::value*> vs) -> const bj::value* {
            for (const bj::value* v : vs)
                if (json::truthy(v)) return v;
            return nullptr;
        };
        const bj::value* cid =
            first_truthy({json::get(app, "charId"), json::get(*data, "applicantCharId"), json::get(app, "id")});
        const bj::value* name = first_truthy({json::get(app, "name"), json::get(*data, "name")});
        const bj::value* level_v = first_truthy({json::get(app, "level"), json::get(*data, "level")});
        const bj::value* race = first_truthy({json::get(app, "race"), json::get(*data, "race")});
        const std::int64_t level = level_v ? json::to_int(*level_v) : 0;
        bj::object rec;
        rec["applicantCharId"] = to_json_string(qtext_of(cid));
        rec["name"] = to_json_string(qtext_of(name, "Bilinmeyen"));
        rec["level"] = level;
        rec["race"] = to_json_string(qtext_of(race));
        rec["raw"] = *data;
        const QString race_text = qtext_of(race);
        log(QStringLiteral("[📩 Parti Başvurusu] ") + qtext_of(name, "Bilinmeyen") + QStringLiteral(" (Lv.") +
            QString::number(level) + (race_text.isEmpty() ? QString() : QStringLiteral(", ") + race_text) +
            QStringLiteral(") partinize katılmak için başvurdu!"));
        if (on_party_application) on_party_application(rec);
        return;
    }

    if (t == "trade.incoming" || t == "trade.update" || t == "trade.close") {
        if (on_p2p_trade_event) on_p2p_trade_event(to_qstring(t), d);
        return;
    }

    // "pet.state", "gpet.state"
    if (t == "gpet.state")
        gpet_state = *data;
    else
        pet_state = *data;
    if (on_pet_state) on_pet_state(*data);
}

}  // namespace orvex
