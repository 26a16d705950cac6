#pragma once

// Checked little-endian reads of fixed-size fields from a byte buffer: one
// std::memcpy per field, never a cast of a pointer into the buffer, and
// every offset tested against the length in 64-bit arithmetic before it is
// read. A read past the end gives nullopt. The reader does not own the
// bytes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace orvex::nav {

class LeReader {
public:
    LeReader() = default;
    LeReader(const char* data, std::uint64_t size) : data_(data), size_(size) {}

    std::uint64_t size() const noexcept { return size_; }
    const char* data() const noexcept { return data_; }
    // Whether `n` bytes from `off` lie inside the buffer (no overflow:
    // offsets and lengths here stay far below 2^63).
    bool fits(std::uint64_t off, std::uint64_t n) const noexcept { return off <= size_ && n <= size_ - off; }

    std::optional<std::uint16_t> u16(std::uint64_t off) const noexcept { return get<std::uint16_t>(off); }
    std::optional<std::uint32_t> u32(std::uint64_t off) const noexcept { return get<std::uint32_t>(off); }
    std::optional<std::int32_t> i32(std::uint64_t off) const noexcept { return get<std::int32_t>(off); }
    std::optional<float> f32(std::uint64_t off) const noexcept {
        const auto bits = get<std::uint32_t>(off);
        if (!bits) return std::nullopt;
        return std::bit_cast<float>(*bits);
    }

    // Unchecked forms for loops whose whole range was tested with `fits`.
    std::uint32_t u32_at(std::uint64_t off) const noexcept { return raw<std::uint32_t>(off); }
    std::int32_t i32_at(std::uint64_t off) const noexcept { return raw<std::int32_t>(off); }
    float f32_at(std::uint64_t off) const noexcept { return std::bit_cast<float>(raw<std::uint32_t>(off)); }

private:
    template <class T>
    std::optional<T> get(std::uint64_t off) const noexcept {
        if (!fits(off, sizeof(T))) return std::nullopt;
        return raw<T>(off);
    }
    template <class T>
    T raw(std::uint64_t off) const noexcept {
        T v;
        std::memcpy(&v, data_ + off, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) v = byteswap(v);
        return v;
    }
    template <class T>
    static T byteswap(T v) noexcept {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
            const unsigned char t = b[i];
            b[i] = b[sizeof(T) - 1 - i];
            b[sizeof(T) - 1 - i] = t;
        }
        std::memcpy(&v, b, sizeof(T));
        return v;
    }

    const char* data_ = nullptr;
    std::uint64_t size_ = 0;
};

}  // namespace orvex::nav
