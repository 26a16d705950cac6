#include <gtest/gtest.h>

#include <stdexcept>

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
            if (!rec) continue;
            const bj::value* key = json::get(*rec, "charId");
            if (!json::truthy(key)) key = json::get(*rec, "id");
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

    EXPECT_TRUE(p.merge_into_member(QStringLiteral("11"), bj::parse(R"({"hp": 9})").as_object()));
    check("merge");
    EXPECT_EQ(json::dump_compact(p.party_data.at("members").at(0)), R"({"charId": 11, "hp": 1})")
        << "the earlier record with the id is left alone";
    EXPECT_FALSE(p.merge_into_member(QStringLiteral("99"), bj::parse(R"({"hp": 9})").as_object()));
    EXPECT_FALSE(p.merge_into_member(QString(), bj::parse(R"({"hp": 9})").as_object()));
    check("merge of no member");

    p.edit_members([](bj::object& party) { party["members"].as_array().push_back(bj::parse(R"({"charId": 14})")); });
    check("edit");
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

    p.set_party(bj::parse(R"({"members": [{"charId": 1}]})").as_object());
    p.clear_party();
    EXPECT_FALSE(p.in_party);
    EXPECT_TRUE(p.party_data.empty());
    check("clear");
}

}  // namespace
}  // namespace orvex
