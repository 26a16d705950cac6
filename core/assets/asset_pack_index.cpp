#include "core/assets/asset_pack_index.h"

#include <algorithm>
#include <boost/json/basic_parser_impl.hpp>
#include <functional>

#include "core/assets/asset_pack_format.h"

namespace orvex {

namespace bj = boost::json;

namespace {

bool is_sep(char c) { return c == '/' || c == '\\'; }

std::size_t hash_of(std::string_view k) { return std::hash<std::string_view>{}(k); }

// The slot for `k` in an open-addressing table: the one holding it, or the
// free one where it belongs. `key_of(i)` gives the key of index i.
template <class Slots, class KeyOf>
auto& probe(Slots& slots, std::string_view k, KeyOf key_of) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t h = hash_of(k);; ++h) {
        auto& slot = slots[h & mask];
        if (slot == 0 || key_of(slot - 1) == k) return slot;
    }
}

}  // namespace

// Streams the table of contents straight into the index: no document tree.
// Depth 0 is outside everything, 1 inside the top-level object, 2 inside a
// member's array.
struct TocHandler {
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);

    PackIndex* ix = nullptr;
    int depth = 0;
    std::size_t element = 0;  // elements seen in the current member's array
    std::uint64_t values[3] = {0, 0, 0};
    PackIndex::Span name;
    bool key_open = false;

    static bool fail(bj::error_code& ec) {
        ec = bj::error::syntax;
        return false;
    }
    // A value other than a non-negative integer.
    bool other_value(bj::error_code& ec) {
        if (depth < 2) return fail(ec);  // top level not an object / member not an array
        if (depth == 2 && element++ < 3) return fail(ec);
        return true;
    }
    bool integer(std::uint64_t v, bool negative, bj::error_code& ec) {
        if (depth < 2) return fail(ec);
        if (depth == 2) {
            if (element < 3) {
                if (negative) return fail(ec);
                values[element] = v;
            }
            ++element;
        }
        return true;
    }

    bool on_document_begin(bj::error_code&) { return true; }
    bool on_document_end(bj::error_code&) { return true; }
    bool on_object_begin(bj::error_code& ec) {
        if (depth == 0) {
            depth = 1;
            return true;
        }
        if (!other_value(ec)) return false;
        ++depth;
        return true;
    }
    bool on_object_end(std::size_t, bj::error_code&) {
        --depth;
        return true;
    }
    bool on_array_begin(bj::error_code& ec) {
        if (depth == 1) {
            element = 0;
            depth = 2;
            return true;
        }
        if (!other_value(ec)) return false;
        ++depth;
        return true;
    }
    bool on_array_end(std::size_t, bj::error_code& ec) {
        if (depth == 2) {
            if (element < 3) return fail(ec);
            ix->add_member(name, values);
        }
        --depth;
        return true;
    }
    bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) {
        if (depth == 1) append_key(s);
        return true;
    }
    bool on_key(bj::string_view s, std::size_t, bj::error_code&) {
        if (depth == 1) {
            append_key(s);
            key_open = false;
        }
        return true;
    }
    void append_key(bj::string_view s) {
        if (!key_open) {
            name = {std::uint32_t(ix->arena_.size()), 0};
            key_open = true;
        }
        ix->arena_.append(s.data(), s.size());
        name.len = std::uint32_t(ix->arena_.size() - name.off);
    }
    bool on_string_part(bj::string_view, std::size_t, bj::error_code&) { return true; }
    bool on_string(bj::string_view, std::size_t, bj::error_code& ec) { return other_value(ec); }
    bool on_number_part(bj::string_view, bj::error_code&) { return true; }
    bool on_int64(std::int64_t i, bj::string_view, bj::error_code& ec) {
        return integer(std::uint64_t(i), i < 0, ec);
    }
    bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code& ec) { return integer(u, false, ec); }
    bool on_double(double, bj::string_view, bj::error_code& ec) { return other_value(ec); }
    bool on_bool(bool, bj::error_code& ec) { return other_value(ec); }
    bool on_null(bj::error_code& ec) { return other_value(ec); }
    bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
    bool on_comment(bj::string_view, bj::error_code&) { return true; }
};

void PackIndex::add_member(Span name, const std::uint64_t (&values)[3]) {
    Entry e;
    e.offset = values[0];
    e.stored_size = values[1];
    e.plain_size = values[2];
    e.name_off = name.off;
    e.name_len = name.len;
    // The normalised key follows in the arena. It reads the name from the
    // arena too, so make sure appending cannot move it (lower-casing may
    // lengthen UTF-8 text by up to half).
    const std::size_t need = arena_.size() + 2 * std::size_t(name.len) + 16;
    if (need > arena_.capacity()) arena_.reserve(std::max(need, 2 * arena_.capacity()));
    e.key_off = std::uint32_t(arena_.size());
    pack::append_norm_rel_utf8(arena_, view(name));
    e.key_len = std::uint32_t(arena_.size() - e.key_off);
    entries_.push_back(e);
}

bool PackIndex::build(std::string_view text) {
    clear();
    // Names and keys take about twice the text of the names.
    arena_.reserve(text.size() + text.size() / 2 + 64);
    entries_.reserve(text.size() / 24 + 1);
    bj::basic_parser<TocHandler> parser(bj::parse_options{});
    parser.handler().ix = this;
    bj::error_code ec;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    if (ec || used != text.size() || !parser.done() || arena_.size() > UINT32_MAX) {
        clear();
        return false;
    }
    index_entries();
    index_dirs();
    return true;
}

void PackIndex::index_entries() {
    std::size_t cap = 8;
    while (cap < 2 * entries_.size()) cap *= 2;
    slots_.assign(cap, 0);
    auto key_of = [this](std::uint32_t i) { return key(entries_[i]); };
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::uint32_t& slot = probe(slots_, key(entries_[i]), key_of);
        if (slot == 0) ++live_;
        slot = i + 1;  // a later member with the same key wins
    }
}

std::uint32_t PackIndex::find_dir(std::string_view k) const {
    if (dir_slots_.empty()) return 0;
    return probe(dir_slots_, k, [this](std::uint32_t i) { return view(dirs_[i].key); });
}

std::uint32_t PackIndex::dir_for(Span k) {
    if (2 * (dirs_.size() + 1) > dir_slots_.size()) {
        dir_slots_.assign(std::max<std::size_t>(16, 2 * dir_slots_.size()), 0);
        const std::size_t mask = dir_slots_.size() - 1;
        for (std::uint32_t i = 0; i < dirs_.size(); ++i) {
            std::size_t h = hash_of(view(dirs_[i].key));
            while (dir_slots_[h & mask] != 0) ++h;
            dir_slots_[h & mask] = i + 1;
        }
    }
    std::uint32_t& slot = probe(dir_slots_, view(k), [this](std::uint32_t i) { return view(dirs_[i].key); });
    if (slot == 0) {
        dirs_.push_back({k, {}});
        slot = std::uint32_t(dirs_.size());
    }
    return slot - 1;
}

void PackIndex::index_dirs() {
    // Members of one directory come together, so the last parent is
    // remembered and its ancestors are visited once per run.
    Span last_parent;
    std::uint32_t last_dir = 0;
    bool have_last = false;
    for (const Entry& e : entries_) {
        std::uint32_t klen = e.key_len;
        while (klen > 0 && arena_[e.key_off + klen - 1] == '/') --klen;
        if (klen == 0) continue;
        const std::string_view trimmed(arena_.data() + e.key_off, klen);
        const std::size_t cut = trimmed.rfind('/');
        const Span parent{e.key_off, cut == std::string_view::npos ? 0u : std::uint32_t(cut)};

        // The member name's components as written (either separator).
        std::uint32_t end = e.name_off + e.name_len;
        while (end > e.name_off && is_sep(arena_[end - 1])) --end;
        if (have_last && view(parent) == view(last_parent)) {
            std::uint32_t start = end;
            while (start > e.name_off && !is_sep(arena_[start - 1])) --start;
            dirs_[last_dir].children.push_back({start, end - start});
            continue;
        }
        std::size_t dir_len = 0;  // the directory of the next part: trimmed[0, dir_len)
        for (std::uint32_t p = e.name_off; p < end;) {
            while (p < end && is_sep(arena_[p])) ++p;
            std::uint32_t q = p;
            while (q < end && !is_sep(arena_[q])) ++q;
            const std::uint32_t d = dir_for({e.key_off, std::uint32_t(dir_len)});
            std::vector<Span>& list = dirs_[d].children;
            const Span child{p, q - p};
            if (list.empty() || view(list.back()) != view(child)) list.push_back(child);
            last_dir = d;
            const std::size_t slash = trimmed.find('/', dir_len == 0 ? 0 : dir_len + 1);
            dir_len = slash == std::string_view::npos ? trimmed.size() : slash;
            p = q;
        }
        last_parent = parent;
        have_last = true;
    }
    for (Dir& dir : dirs_) {
        auto less = [this](Span a, Span b) { return view(a) < view(b); };  // UTF-8 bytes: code-point order
        if (!std::is_sorted(dir.children.begin(), dir.children.end(), less))
            std::sort(dir.children.begin(), dir.children.end(), less);
        dir.children.erase(std::unique(dir.children.begin(), dir.children.end(),
                                       [this](Span a, Span b) { return view(a) == view(b); }),
                           dir.children.end());
    }
}

const PackIndex::Entry* PackIndex::find(std::string_view k) const {
    if (slots_.empty()) return nullptr;
    const std::uint32_t slot = probe(slots_, k, [this](std::uint32_t i) { return key(entries_[i]); });
    return slot ? &entries_[slot - 1] : nullptr;
}

QStringList PackIndex::list_dir(std::string_view dir_key) const {
    const std::uint32_t d = find_dir(dir_key);
    if (d == 0) return {};
    QStringList out;
    out.reserve(qsizetype(dirs_[d - 1].children.size()));
    for (Span s : dirs_[d - 1].children) out.append(QString::fromUtf8(arena_.data() + s.off, qsizetype(s.len)));
    return out;
}

std::vector<const PackIndex::Entry*> PackIndex::entries() const {
    std::vector<const Entry*> out;
    out.reserve(live_);
    for (std::uint32_t slot : slots_)
        if (slot) out.push_back(&entries_[slot - 1]);
    std::sort(out.begin(), out.end(), [this](const Entry* a, const Entry* b) { return name(*a) < name(*b); });
    return out;
}

}  // namespace orvex
