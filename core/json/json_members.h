#pragma once

// Reads many members of one object in a single pass over it. A record that
// is asked for twenty names through lists of alternatives (an entity in a
// delta of fifty) costs twenty searches of the object; collecting the
// wanted members once costs one hash per member it holds.
//
// The index is built once from groups of alternative keys (a group of one
// is a plain key); a collected record answers per group with the same
// rules as json::first_present / first_non_empty / first_not_null.

#include <array>
#include <boost/json/object.hpp>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace orvex::json {

class MemberIndex {
public:
    static constexpr std::size_t kMaxKeys = 32;

    // Group g holds the keys of groups[g], in order of preference. A key
    // may sit in several groups. At most kMaxKeys distinct keys.
    MemberIndex(std::initializer_list<std::span<const std::string_view>> groups);

    class Members {
    public:
        const boost::json::value* first_present(std::size_t group) const;
        const boost::json::value* first_non_empty(std::size_t group) const;
        const boost::json::value* first_not_null(std::size_t group) const;
        // Whether any key of the group is a member.
        bool has_any(std::size_t group) const { return first_present(group) != nullptr; }

    private:
        friend class MemberIndex;
        explicit Members(const MemberIndex& index) : index_(&index) {}
        const MemberIndex* index_;
        std::array<const boost::json::value*, kMaxKeys> at_{};
    };

    Members collect(const boost::json::object& obj) const;

private:
    static constexpr std::size_t kTableSize = 128;  // a power of two, well above kMaxKeys
    static std::uint32_t hash(std::string_view key);
    int slot_of(std::string_view key) const;  // -1 when not wanted

    std::vector<std::string_view> keys_;                 // by slot
    std::vector<std::vector<std::uint8_t>> groups_;      // slots per group
    std::array<std::uint8_t, kTableSize> table_{};       // slot + 1, 0 empty
};

}  // namespace orvex::json
