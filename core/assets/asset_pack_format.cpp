#include "core/assets/asset_pack_format.h"

#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <type_traits>
#include <memory>

#include "core/errors.h"

// In-tree values of the key constants (obfuscation only; a release build
// passes its own through the CMake cache).
#ifndef ORVEX_PACK_K_A_HEX
#define ORVEX_PACK_K_A_HEX "3a7f09c2e4516bd80f2c9a4e71b3d865"
#endif
#ifndef ORVEX_PACK_SALT_HEX
#define ORVEX_PACK_SALT_HEX "6f72766578"  /* "orvex" */ "2d61737365742d7061636b2d" "7465737473616c742d763031"
#endif
#ifndef ORVEX_PACK_K_B_HEX
#define ORVEX_PACK_K_B_HEX "c81d5e02f7a94b3361e8d0275cbf1a94"
#endif
#ifndef ORVEX_PACK_TOC_SUFFIX_HEX
#define ORVEX_PACK_TOC_SUFFIX_HEX "ff544f43fe"
#endif

namespace orvex::pack {

namespace {

constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw "not a hex digit";  // a compile-time error in a constant expression
}

// The literal must hold exactly 2*N hex digits; anything else does not build.
template <std::size_t N>
constexpr std::array<char, N> from_hex(const char (&hex)[2 * N + 1]) {
    std::array<char, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = char((hex_digit(hex[2 * i]) << 4) | hex_digit(hex[2 * i + 1]));
    return out;
}

// A byte that never occurs in valid UTF-8.
constexpr bool never_in_utf8(unsigned char b) { return b == 0xC0 || b == 0xC1 || b >= 0xF5; }

template <std::size_t N>
constexpr bool holds_non_utf8_byte(const std::array<char, N>& a) {
    for (char c : a)
        if (never_in_utf8(static_cast<unsigned char>(c))) return true;
    return false;
}

constexpr auto k_a_bytes = from_hex<16>(ORVEX_PACK_K_A_HEX);
constexpr auto salt_bytes = from_hex<29>(ORVEX_PACK_SALT_HEX);
constexpr auto k_b_bytes = from_hex<16>(ORVEX_PACK_K_B_HEX);
constexpr auto toc_suffix_bytes = from_hex<5>(ORVEX_PACK_TOC_SUFFIX_HEX);
static_assert(holds_non_utf8_byte(toc_suffix_bytes),
              "the table-of-contents suffix must hold a byte that UTF-8 never uses (C0, C1, F5..FF)");

struct DctxFree {
    void operator()(ZSTD_DCtx* c) const { ZSTD_freeDCtx(c); }
};

ZSTD_DCtx* thread_dctx() {
    thread_local std::unique_ptr<ZSTD_DCtx, DctxFree> ctx(ZSTD_createDCtx());
    if (!ctx) throw DataError("zstd: cannot create a decompression context");
    return ctx.get();
}

}  // namespace

constinit const std::string_view K_A(k_a_bytes.data(), k_a_bytes.size());
constinit const std::string_view SALT(salt_bytes.data(), salt_bytes.size());
constinit const std::string_view K_B(k_b_bytes.data(), k_b_bytes.size());
constinit const std::string_view TOC_SUFFIX(toc_suffix_bytes.data(), toc_suffix_bytes.size());

namespace {

// Separators, leading "/" and runs of "/" as _norm_rel says, with ASCII
// lower-cased; writes at most n units to `out` and returns how many.
// `*ascii` tells whether the text was all ASCII (otherwise the caller still
// applies the full Unicode lower-case mapping).
template <class C>
std::size_t normalise_ascii(const C* in, std::size_t n, C* out, bool* ascii) {
    std::size_t i = 0, len = 0;
    while (i < n && (in[i] == C('/') || in[i] == C('\\'))) ++i;
    bool prev_slash = false;
    *ascii = true;
    for (; i < n; ++i) {
        C c = in[i] == C('\\') ? C('/') : in[i];
        if (c == C('/')) {
            if (prev_slash) continue;  // a run of "/" becomes one
            prev_slash = true;
        } else {
            prev_slash = false;
            if (c >= C('A') && c <= C('Z')) c = C(c + 32);
            else if (static_cast<std::make_unsigned_t<C>>(c) >= 0x80) *ascii = false;
        }
        out[len++] = c;
    }
    return len;
}

}  // namespace

QString _norm_rel(QStringView rel) {
    QString s(rel.size(), Qt::Uninitialized);
    bool ascii = true;
    const std::size_t n = normalise_ascii(reinterpret_cast<const char16_t*>(rel.utf16()), std::size_t(rel.size()),
                                          reinterpret_cast<char16_t*>(s.data()), &ascii);
    s.truncate(qsizetype(n));
    // Qt's full lower-case mapping leaves lower-case ASCII as it is.
    return ascii ? s : std::move(s).toLower();
}

void append_norm_rel_utf8(std::string& out, std::string_view rel) {
    const std::size_t start = out.size();
    out.resize(start + rel.size());
    bool ascii = true;
    const std::size_t n = normalise_ascii(rel.data(), rel.size(), out.data() + start, &ascii);
    out.resize(start + n);
    if (ascii) return;
    out.resize(start);
    const QByteArray u = _norm_rel(QString::fromUtf8(rel.data(), qsizetype(rel.size()))).toUtf8();
    out.append(u.constData(), std::size_t(u.size()));
}

void xor_stream_inplace(char* data, std::size_t n, const crypto::Sha256& seeded) {
    if (n == 0) return;
    crypto::Sha256 work(seeded);
    std::uint8_t block[32];
    std::uint32_t index = 0;
    for (std::size_t pos = 0; pos < n; pos += 32, ++index) {
        if (index) seeded.copy_to(work);
        char ctr[4];
        put_u32le(ctr, index);
        work.update(ctr, 4);
        work.finish_into(block);
        const std::size_t len = std::min<std::size_t>(32, n - pos);
        char* p = data + pos;
        if (len == 32) {
            std::uint64_t d[4], k[4];
            std::memcpy(d, p, 32);
            std::memcpy(k, block, 32);
            for (int w = 0; w < 4; ++w) d[w] ^= k[w];
            std::memcpy(p, d, 32);
        } else {
            for (std::size_t j = 0; j < len; ++j) p[j] = char(p[j] ^ char(block[j]));
        }
    }
}

QByteArray _xor_stream(QByteArray data, QByteArrayView seed) {
    if (data.isEmpty()) return data;
    crypto::Sha256 seeded;
    seeded.update(seed.data(), std::size_t(seed.size()));
    xor_stream_inplace(data.data(), std::size_t(data.size()), seeded);
    return data;
}

QByteArray _derive_master_key() {
    crypto::Sha256 h;
    h.update(K_A);
    h.update(SALT);
    h.update(K_B);
    const auto d = h.finish();
    return QByteArray(reinterpret_cast<const char*>(d.data()), qsizetype(d.size()));
}

QByteArray entry_seed(const QByteArray& master_key, const QString& norm_key) {
    return master_key + norm_key.toUtf8();
}

QByteArray toc_seed(const QByteArray& master_key) {
    return master_key + QByteArray(TOC_SUFFIX.data(), qsizetype(TOC_SUFFIX.size()));
}

void put_u32le(char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = char((v >> (8 * i)) & 0xFF);
}

std::uint32_t get_u32le(const char* in) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[i]);
    return v;
}

void put_u64le(char* out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = char((v >> (8 * i)) & 0xFF);
}

std::uint64_t get_u64le(const char* in) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[i]);
    return v;
}

QByteArray encode_header(std::uint64_t toc_offset) {
    QByteArray h(qsizetype(HEADER_SIZE), '\0');
    std::memcpy(h.data(), MAGIC.data(), 4);
    put_u32le(h.data() + 4, VERSION);
    put_u64le(h.data() + 8, toc_offset);
    return h;
}

Header decode_header(const char* b) {
    Header h;
    h.valid = std::memcmp(b, MAGIC.data(), 4) == 0 && get_u32le(b + 4) == VERSION;
    h.toc_offset = get_u64le(b + 8);
    return h;
}

bool frame_content_size(QByteArrayView frame, std::uint64_t* size) {
    const unsigned long long cs = ZSTD_getFrameContentSize(frame.data(), std::size_t(frame.size()));
    if (cs == ZSTD_CONTENTSIZE_ERROR || cs == ZSTD_CONTENTSIZE_UNKNOWN) return false;
    *size = cs;
    return true;
}

QByteArray decompress_frame(QByteArrayView frame, std::uint64_t plain_size, std::uint64_t limit) {
    std::uint64_t recorded = 0;
    if (!frame_content_size(frame, &recorded))
        throw DataError("asset pack: stored bytes are not a zstd frame with a recorded size");
    if (recorded != plain_size)
        throw DataError("asset pack: frame size " + std::to_string(recorded) + " differs from the listed size " +
                        std::to_string(plain_size));
    // No zstd block yields more than 32768 times its own size (a 4-byte RLE
    // block of 128 KiB), so a larger claim is damage, not data: refuse it
    // before allocating.
    if (plain_size > limit || plain_size > std::uint64_t(std::numeric_limits<qsizetype>::max() / 2) ||
        plain_size / 32768 > std::uint64_t(frame.size()))
        throw DataError("asset pack: entry too large (" + std::to_string(plain_size) + " bytes)");
    const std::size_t whole = ZSTD_findFrameCompressedSize(frame.data(), std::size_t(frame.size()));
    if (ZSTD_isError(whole) || whole != std::size_t(frame.size()))
        throw DataError("asset pack: stored bytes are not exactly one zstd frame");
    QByteArray out(qsizetype(plain_size), Qt::Uninitialized);
    const std::size_t got =
        ZSTD_decompressDCtx(thread_dctx(), out.data(), out.size(), frame.data(), std::size_t(frame.size()));
    if (ZSTD_isError(got)) throw DataError(std::string("asset pack: zstd: ") + ZSTD_getErrorName(got));
    if (got != plain_size) throw DataError("asset pack: entry decompressed to a different size");
    return out;
}

bool codepoint_less(const QString& a, const QString& b) {
    // Moves surrogates above U+E000..U+FFFF so UTF-16 order becomes
    // code-point order.
    auto key = [](char16_t u) -> unsigned {
        if (u >= 0xE000) return u - 0x800u;
        if (u >= 0xD800) return u + 0x2000u;
        return u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0; i < n; ++i)
        if (pa[i] != pb[i]) return key(pa[i]) < key(pb[i]);
    return a.size() < b.size();
}

}  // namespace orvex::pack
