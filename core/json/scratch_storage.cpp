#include "core/json/scratch_storage.h"

#include "core/platform/regular_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orvex::json {

namespace {

// The arena's first block; each further one is twice the last, so a
// document of a few megabytes takes about ten blocks.
constexpr std::size_t FIRST_BLOCK = 16 * 1024;

std::size_t page_size() {
#if defined(Q_OS_WIN)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return std::size_t(info.dwPageSize);
#else
    static const std::size_t size = std::size_t(::sysconf(_SC_PAGESIZE));
    return size;
#endif
}

std::size_t whole_pages(std::size_t n) {
    const std::size_t page = page_size();
    return (n + page - 1) / page * page;
}

}  // namespace

void* ScratchStorage::Pages::do_allocate(std::size_t n, std::size_t align) {
    if (align > page_size()) throw std::bad_alloc();
    const std::size_t len = whole_pages(n == 0 ? 1 : n);
#if defined(Q_OS_WIN)
    void* p = VirtualAlloc(nullptr, len, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p) throw std::bad_alloc();
#else
    void* p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#endif
    held_ += len;
    return p;
}

void ScratchStorage::Pages::do_deallocate(void* p, std::size_t n, std::size_t) {
    const std::size_t len = whole_pages(n == 0 ? 1 : n);
#if defined(Q_OS_WIN)
    VirtualFree(p, 0, MEM_RELEASE);
#else
    ::munmap(p, len);
#endif
    held_ -= len;
}

ScratchStorage::ScratchStorage() : arena_(FIRST_BLOCK, boost::json::storage_ptr(&pages_)) {}

ScratchStorage::~ScratchStorage() = default;

std::optional<std::string_view> ScratchStorage::read_file(const QString& path, qint64 max_bytes, QString* error, FileState* state) {
    RegularFile f(path, max_bytes);
    if (state) *state = f.state();
    const auto fail = [&] {
        if (error) *error = f.reason();
        return std::nullopt;
    };
    if (f.state() != FileState::Read) return fail();
    // Sized by the file, read to its end: a file that grew meanwhile is
    // taken whole into a larger buffer, up to the bound.
    std::size_t cap = std::size_t(f.size()) + 1;
    char* buf = static_cast<char*>(arena_.allocate(cap, 1));
    std::size_t len = 0;
    for (;;) {
        const qint64 n = f.read_into(buf + len, qint64(cap - len));
        if (n < 0) {
            if (state) *state = FileState::Failed;
            return fail();
        }
        len += std::size_t(n);
        if (len < cap) break;
        if (qint64(len) > max_bytes) {
            if (state) *state = FileState::TooLarge;
            if (error) *error = RegularFile::reason(FileState::TooLarge, 0, max_bytes);
            return std::nullopt;
        }
        char* bigger = static_cast<char*>(arena_.allocate(cap * 2, 1));
        std::memcpy(bigger, buf, len);
        buf = bigger;
        cap *= 2;
    }
    return std::string_view(buf, len);
}

}  // namespace orvex::json
