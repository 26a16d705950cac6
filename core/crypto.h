#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct evp_md_ctx_st;

namespace orvex::crypto {

using Digest = std::array<std::uint8_t, 32>;

// Initialises the crypto library (with its configuration) on the calling
// thread. Call it on the main thread before any worker thread exists: the
// library otherwise initialises on the first thread that hashes, and a
// worker that outlives its clean-up at exit keeps its error state for good.
// False when the library could not initialise (it then tries again on first
// use, as without this call).
bool init_library() noexcept;

// Incremental SHA-256 whose state can be copied: absorb a prefix once, then
// finish many copies with different tails (the pack keystream does this per
// 32-byte block).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256& other);
    Sha256& operator=(const Sha256& other);
    Sha256(Sha256&& other) noexcept;
    Sha256& operator=(Sha256&& other) noexcept;

    void update(const void* data, std::size_t len);
    void update(std::string_view s) { update(s.data(), s.size()); }
    void update(const QByteArray& b) { update(b.constData(), std::size_t(b.size())); }
    void update(const char* s) { update(std::string_view(s)); }
    // Copies this state into `into` (reusing its allocation).
    void copy_to(Sha256& into) const;
    // Finishes this state; the object must be reset or overwritten to reuse.
    Digest finish();
    void finish_into(std::uint8_t* out32);
    void reset();

private:
    evp_md_ctx_st* ctx_ = nullptr;
};

Digest sha256(const void* data, std::size_t len);
inline Digest sha256(const QByteArray& b) { return sha256(b.constData(), std::size_t(b.size())); }
QByteArray to_hex(const Digest& d);

// Cryptographically strong random bytes; throws OrvexError when the
// generator fails.
QByteArray random_bytes(int n);
// `n` such bytes as 2n lower-case hexadecimal digits (request ids and
// nonces); throws OrvexError when the generator fails.
QString random_hex(int n);
// Replaces the system generator behind `random_bytes` (tests that need a
// failing one); nullptr restores it. `fill` returns false on failure.
using RandomFill = bool (*)(unsigned char* out, int n);
void set_random_fill(RandomFill fill);

// AES-256-GCM with a 12-byte nonce and a 16-byte tag.
struct GcmSealed {
    QByteArray nonce;       // 12 bytes
    QByteArray ciphertext;  // same length as the plain text
    QByteArray tag;         // 16 bytes
};
// `key` must be 32 bytes; throws OrvexError on a bad key or a library
// failure. A fresh random nonce is used unless one is given.
GcmSealed aes256gcm_seal(const QByteArray& key, const QByteArray& plain, const QByteArray& aad = {},
                         const QByteArray& nonce = {});
// nullopt when the tag does not authenticate (or the inputs are malformed).
std::optional<QByteArray> aes256gcm_open(const QByteArray& key, const GcmSealed& sealed,
                                         const QByteArray& aad = {});

}  // namespace orvex::crypto
