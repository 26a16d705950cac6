/*
 * Holds json::MemberIndex to the json:: search functions: an index built once from several key
 * groups must answer for an object what each search answers for the same object and group. The
 * searches serve as the reference, so no expected member is spelled out. A second test fixes the
 * largest number of keys an index takes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/json/json_members.h"
#include "core/json/json_read.h"

namespace orvex {
namespace {

namespace bj = boost::json;

constexpr std::string_view kId[] = {"id", "entityId"};
constexpr std::string_view kName[] = {"name", "charName", "title"};
constexpr std::string_view kHp[] = {"hp"};
constexpr std::string_view kShared[] = {"title", "id"};  // keys also in other groups

TEST(MemberIndex, AnswersAsTheSearchesOverTheObjectDo) {
    const json::MemberIndex index{kId, kName, kHp, kShared};
    // Same order as in the constructor call above, because a group is asked for by its position:
    // group 1 stands for kName.
    const std::span<const std::string_view> groups[] = {kId, kName, kHp, kShared};
    const char* records[] = {
        R"({})",
        R"({"id": null, "entityId": 7, "name": "", "charName": "Bob", "hp": 0})",
        R"({"entityId": 0, "id": 5, "title": "T", "other": 1, "name": null})",
        R"({"hp": null, "charName": [], "title": {}, "x": 1, "y": 2, "z": 3, "pos": null})",
        R"({"a0": 0, "a1": 1, "a2": 2, "a3": 3, "a4": 4, "a5": 5, "a6": 6, "a7": 7, "a8": 8, "a9": 9,
            "b0": 0, "b1": 1, "b2": 2, "b3": 3, "b4": 4, "b5": 5, "b6": 6, "b7": 7, "b8": 8, "b9": 9,
            "name": false, "charName": "C", "hp": "12"})",  // large enough to be hashed by the library
    };
    for (const char* text : records) {
        const bj::object obj = bj::parse(text).as_object();
        const auto m = index.collect(obj);
        for (std::size_t g = 0; g < std::size(groups); ++g) {
            // The searches return member addresses, so another member with an equal value does not
            // pass.
            EXPECT_EQ(m.first_present(g), json::first_present(obj, groups[g])) << text << " group " << g;
            EXPECT_EQ(m.first_non_empty(g), json::first_non_empty(obj, groups[g])) << text << " group " << g;
            EXPECT_EQ(m.first_not_null(g), json::first_not_null(obj, groups[g])) << text << " group " << g;
            EXPECT_EQ(m.has_any(g), json::has_any(obj, groups[g])) << text << " group " << g;
        }
    }
}

TEST(MemberIndex, RefusesMoreKeysThanItHolds) {
    std::vector<std::string> names;
    // The inclusive bound makes kMaxKeys + 1 distinct names, one too many. The views in keys point
    // into these strings, so names must not change once they are taken.
    for (std::size_t i = 0; i <= json::MemberIndex::kMaxKeys; ++i) names.push_back(std::string(1, 'k').append(std::to_string(i)));
    const std::vector<std::string_view> keys(names.begin(), names.end());
    EXPECT_THROW(json::MemberIndex({std::span<const std::string_view>(keys)}), OrvexError);
    EXPECT_NO_THROW(json::MemberIndex({std::span<const std::string_view>(keys).first(json::MemberIndex::kMaxKeys)}));
}

}  // namespace
}  // namespace orvex
