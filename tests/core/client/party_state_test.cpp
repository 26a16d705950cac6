/*
 * Checks that the member index a PartyState keeps beside its party data stays equal to an index
 * built afresh from that data. expected_index makes the reference by walking the member list, view
 * dumps the kept index, and both tests compare the two as JSON text after each operation. The
 * first test takes one PartyState through a chain of operations, so a step depends on those before
 * it; the second starts anew for each kind of edit and applies it twice.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/client/party_state.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/world/qjson.h"

namespace orvex {
namespace {

namespace bj = boost::json;

// The index a fresh walk of the member list gives: the view must always
// equal it, whatever operation ran last.
std::string expected_index(const PartyState& p) {
    bj::object index;
    if (const bj::array* members = json::as_array(json::get(p.party_data, "members")))
        for (const bj::value& m : *members) {
            const bj::object* rec = json::as_object(&m);
            // An element that is no object, such as the bare 7 in the first test, has no entry in
            // the index.
            if (!rec) continue;
            const bj::value* key = json::get(*rec, "charId");
            // The id counts only when charId is absent or not truthy: {"id": "12"} is indexed
            // under 12. A record where both fail stays out of the index.
            if (!json::truthy(key)) key = json::get(*rec, "id");
            // Assigning through [] replaces the record of an earlier member with the same key, so
            // the last duplicate wins. Keys become text, which is why the number 11 is looked up
            // as "11".
            if (json::truthy(key)) index[to_json_string(qtext_of(key))] = *rec;
        }
    return json::dump_compact(bj::value(index));
}

std::string view(const PartyState& p) { return json::dump_compact(bj::value(p.party_members)); }

TEST(PartyState, TheMemberViewFollowsEveryOperation) {
    PartyState p;
    const auto check = [&](const char* step) { EXPECT_EQ(view(p), expected_index(p)) << step; };

    p.set_party(bj::parse(R"({"members": [{"charId": 11, "hp": 1}, {"id": "12"}, 7, {"charId": 0, "id": 13},
                                          {"charId": 11, "hp": 2}]})").as_object());
    EXPECT_TRUE(p.in_party);
    check("set_party");
    EXPECT_EQ(json::dump_compact(*json::get(p.party_members, "11")), R"({"charId": 11, "hp": 2})")
        << "a later member with the same id is the indexed one";

    // Two members carry the id 11, with hp 1 and hp 2. The merge is meant for the indexed one, the
    // later, so the first must still read hp 1 afterwards.
    EXPECT_TRUE(p.merge_into_member(QStringLiteral("11"), bj::parse(R"({"hp": 9})").as_object()));
    check("merge");
    EXPECT_EQ(json::dump_compact(p.party_data.at("members").at(0)), R"({"charId": 11, "hp": 1})")
        << "the earlier record with the id is left alone";
    // An unknown id and an empty one are both answered with false, and neither may disturb the
    // index.
    EXPECT_FALSE(p.merge_into_member(QStringLiteral("99"), bj::parse(R"({"hp": 9})").as_object()));
    EXPECT_FALSE(p.merge_into_member(QString(), bj::parse(R"({"hp": 9})").as_object()));
    check("merge of no member");

    p.edit_members([](bj::object& party) { party["members"].as_array().push_back(bj::parse(R"({"charId": 14})")); });
    check("edit");
    // The member is appended before the throw, the exception reaches the caller, and the edit is
    // not rolled back. The index must therefore be brought up to date on the way out of a failed
    // edit too, so 15 is found in it.
    EXPECT_THROW(p.edit_members([](bj::object& party) {
        party["members"].as_array().push_back(bj::parse(R"({"charId": 15})"));
        throw std::runtime_error("half way");
    }),
                 std::runtime_error);
    check("edit that threw");
    EXPECT_NE(json::get(p.party_members, "15"), nullptr);

    p.set_party(bj::parse(R"({"members": []})").as_object());
    EXPECT_FALSE(p.in_party);
    check("empty party");

    // A party is set first because the empty one above would leave clear_party nothing to remove.
    p.set_party(bj::parse(R"({"members": [{"charId": 1}]})").as_object());
    p.clear_party();
    EXPECT_FALSE(p.in_party);
    EXPECT_TRUE(p.party_data.empty());
    check("clear");
}

// A delta or a distance pass leaves the member keys as they were, and the
// index is then brought equal in place; whatever else changed (order,
// duplicates, kinds, a key, a party above the in-place size) rebuilds it.
// Either way the view equals a fresh walk of the list.
TEST(PartyState, TheViewStaysRightWhenUpdatedInPlace) {
    // Members 0 and 3 share the key "a", so four members give three entries, and "a" shows hp 4.
    const char* base = R"({"members": [{"charId": "a", "hp": 1, "buffs": [1, 2]}, {"charId": "b", "hp": 2},
                                       {"id": 7, "hp": 3}, {"charId": "a", "hp": 4}]})";
    struct Edit {
        const char* name;
        std::function<void(bj::array&)> apply;
    };
    const std::vector<Edit> edits = {
        {"values change", [](bj::array& m) { m[1].as_object()["hp"] = 20; }},
        {"a value changes kind", [](bj::array& m) { m[1].as_object()["hp"] = "full"; }},
        {"a list grows", [](bj::array& m) { m[0].as_object()["buffs"].as_array().push_back(3); }},
        {"a field is added", [](bj::array& m) { m[2].as_object()["distance"] = 12.5; }},
        {"a field goes", [](bj::array& m) { m[1].as_object().erase("hp"); }},
        {"the later duplicate changes", [](bj::array& m) { m[3].as_object()["hp"] = 40; }},
        {"the earlier duplicate changes", [](bj::array& m) { m[0].as_object()["hp"] = 10; }},
        {"order changes", [](bj::array& m) { std::swap(m[1], m[2]); }},
        {"a key changes", [](bj::array& m) { m[1].as_object()["charId"] = "c"; }},
        {"a key's kind changes", [](bj::array& m) { m[2].as_object()["id"] = "7"; }},
        {"a member becomes no record", [](bj::array& m) { m[1] = 5; }},
        {"a member loses its key", [](bj::array& m) { m[1].as_object()["charId"] = ""; }},
        {"a member leaves", [](bj::array& m) { m.erase(m.begin() + 1); }},
        {"a member joins", [](bj::array& m) { m.push_back(bj::parse(R"({"charId": "d"})")); }},
        {"twenty members", [](bj::array& m) {
             // Keys x0 to x15 join the four base members, making twenty. The second round appends
             // the same sixteen again, so it also covers duplicates in a list of 36.
             for (int i = 0; i < 16; ++i) {
                 bj::string key = "x";
                 key.append(std::to_string(i));
                 m.push_back(bj::object{{"charId", key}});
             }
         }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        PartyState p;
        p.set_party(bj::parse(base).as_object());
        for (int round = 0; round < 2; ++round) {  // the second round starts from the updated view
            p.edit_members([&](bj::object& party) { e.apply(party["members"].as_array()); });
            EXPECT_EQ(view(p), expected_index(p));
            // No edit touches the key of member 0, so "a" can be found in both rounds. The first
            // merge adds the field mp, the second finds it there already.
            EXPECT_TRUE(p.merge_into_member(QStringLiteral("a"), bj::parse(R"({"mp": 5})").as_object()));
            EXPECT_EQ(view(p), expected_index(p));
        }
    }
}

}  // namespace
}  // namespace orvex
