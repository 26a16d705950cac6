#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// The in-memory index of an asset pack's table of contents: entries by
// normalised path (a later member with the same normalised path wins) and
// the directory index (lower-cased directory path without outer "/" ->
// names directly inside it as the members write them, in code-point order).
//
// Everything lives in one byte arena of UTF-8 text plus flat arrays, so a
// pack of 50,000 entries loads with a handful of allocations. Read-only after
// build(); any number of threads may look up at once.
class PackIndex {
public:
    struct Entry {
        std::uint64_t offset = 0;
        std::uint64_t stored_size = 0;
        std::uint64_t plain_size = 0;
        std::uint32_t key_off = 0, key_len = 0;    // normalised path in the arena
        std::uint32_t name_off = 0, name_len = 0;  // member name in the arena
    };

    // Fills the index from the table of contents' JSON text (strict UTF-8).
    // False, with an empty index, when the text is not JSON, its top level is
    // not an object or a member value is not an array whose first three
    // elements are non-negative integers.
    bool build(std::string_view json_text);

    bool empty() const { return live_ == 0; }
    std::size_t size() const { return live_; }

    // Look-ups take the UTF-8 form of a normalised path.
    const Entry* find(std::string_view key) const;
    bool has_dir(std::string_view dir_key) const { return find_dir(dir_key) != 0; }
    // Sorted names inside the directory; empty when it is unknown.
    QStringList list_dir(std::string_view dir_key) const;

    std::string_view key(const Entry& e) const { return {arena_.data() + e.key_off, e.key_len}; }
    std::string_view name(const Entry& e) const { return {arena_.data() + e.name_off, e.name_len}; }
    // The entries that look-ups can reach, in code-point order of their names.
    std::vector<const Entry*> entries() const;

private:
    friend struct TocHandler;
    struct Span {
        std::uint32_t off = 0, len = 0;
    };
    struct Dir {
        Span key;
        std::vector<Span> children;
    };
    std::string_view view(Span s) const { return {arena_.data() + s.off, s.len}; }
    void clear() { *this = PackIndex(); }
    void add_member(Span name, const std::uint64_t (&values)[3]);
    void index_entries();
    void index_dirs();
    // 1 + index into dirs_, 0 when unknown.
    std::uint32_t find_dir(std::string_view key) const;
    std::uint32_t dir_for(Span key);

    std::string arena_;  // UTF-8: member names and normalised keys
    std::vector<Entry> entries_;
    // Open addressing with linear probing: 1 + index, 0 free.
    std::vector<std::uint32_t> slots_;
    std::size_t live_ = 0;
    std::vector<Dir> dirs_;
    std::vector<std::uint32_t> dir_slots_;
};

}  // namespace orvex
