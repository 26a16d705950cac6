#pragma once

// Storage for a JSON document that lives for one operation: a file read,
// changed and written again, of which the program keeps only a small part.
// Its memory comes in large blocks straight from the system's pages, not
// from the program's heap, and goes back to the system whole when the
// storage ends. A document parsed on the heap leaves its freed pieces
// scattered there, where the process keeps them resident; a large shared
// file read a few times (every character's settings, read by each bot of
// a folder) would cost each bot its size many times over for its life.
// The storage must outlive every value made in it. One thread at a time.

#include <QString>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/storage_ptr.hpp>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/platform/regular_file.h"

namespace orvex::json {

class ScratchStorage {
public:
    ScratchStorage();
    ~ScratchStorage();
    ScratchStorage(const ScratchStorage&) = delete;
    ScratchStorage& operator=(const ScratchStorage&) = delete;

    // For values made in this storage (parse, copies, assignments).
    boost::json::storage_ptr storage() { return boost::json::storage_ptr(&arena_); }

    // The whole of the regular file at `path`, of at most `max_bytes`, as
    // bytes held in this storage (read as `RegularFile` reads); nothing
    // (with the system's words in `error`) when it cannot be read; `state`
    // tells what was found.
    std::optional<std::string_view> read_file(const QString& path, qint64 max_bytes, QString* error,
                                              FileState* state = nullptr);

    // Bytes taken from the system and not yet given back.
    std::size_t held_bytes() const { return pages_.held(); }

private:
    // The blocks under the arena: whole pages of the system.
    class Pages final : public boost::json::memory_resource {
    public:
        std::size_t held() const { return held_; }

    private:
        void* do_allocate(std::size_t n, std::size_t align) override;
        void do_deallocate(void* p, std::size_t n, std::size_t align) override;
        bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }
        std::size_t held_ = 0;
    };

    Pages pages_;
    boost::json::monotonic_resource arena_;
};

}  // namespace orvex::json
