/*
 * Wraps OpenSSL for SHA-256 hashing, random bytes and AES-256-GCM encryption. A failed library
 * step while hashing, drawing random bytes or sealing throws OrvexError through check or fail,
 * whereas aes256gcm_open answers its own failures with an empty optional. Each Sha256 owns one
 * digest context, fed by update and closed by finish, while the cipher functions keep no state
 * between calls. The replaceable random source is process-wide and also supplies the nonces that
 * sealing generates.
 */
#include "core/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <memory>
#include <utility>

#include "core/errors.h"

namespace orvex::crypto {

namespace {

// A failed library step, named as the library names it (a plain word). It
// reaches the user through what needed the step (a protected profile
// file), so the text around it is ours.
[[noreturn]] void fail(const char* what) {
    throw OrvexError(SourceText(QStringLiteral("şifreleme hatası: {1}"), {plain(QString::fromLatin1(what))}));
}

void check(int ok, const char* what) {
    // Only 1 counts as success, since some OpenSSL calls report errors with negative values as
    // well as 0.
    if (ok != 1) fail(what);
}

// Frees the context on each way out, including the early returns and throws of the cipher
// functions.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

}  // namespace

bool init_library() noexcept { return OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1; }

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_) fail("EVP_MD_CTX_new");
    reset();
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

Sha256::Sha256(const Sha256& other) : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_) fail("EVP_MD_CTX_new");
    // Copies the running state, not just the settings: after update("ab"), a copy fed "c" ends as
    // the hash of "abc" while the original still stands at "ab".
    other.copy_to(*this);
}

Sha256& Sha256::operator=(const Sha256& other) {
    if (this != &other) other.copy_to(*this);
    return *this;
}

// The source is left with a null context, which its destructor accepts. It can't hash again until
// another object is assigned to it.
Sha256::Sha256(Sha256&& other) noexcept : ctx_(std::exchange(other.ctx_, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
    // The old context goes to the other object and is freed with it, and moving onto itself
    // changes nothing.
    std::swap(ctx_, other.ctx_);
    return *this;
}

void Sha256::reset() { check(EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr), "DigestInit"); }

void Sha256::update(const void* data, std::size_t len) {
    if (len) check(EVP_DigestUpdate(ctx_, data, len), "DigestUpdate");
}

void Sha256::copy_to(Sha256& into) const {
    // A moved-from target has no context, so it gets a new one here; this is what makes assigning
    // to it work.
    if (!into.ctx_) into.ctx_ = EVP_MD_CTX_new();
    check(EVP_MD_CTX_copy_ex(into.ctx_, ctx_), "MD_CTX_copy");
}

// out32 must have room for 32 bytes. The digest is closed afterwards, so reset must come before
// the next update.
void Sha256::finish_into(std::uint8_t* out32) {
    unsigned int n = 0;
    check(EVP_DigestFinal_ex(ctx_, out32, &n), "DigestFinal");
}

Digest Sha256::finish() {
    Digest d{};
    finish_into(d.data());
    return d;
}

Digest sha256(const void* data, std::size_t len) {
    Sha256 h;
    h.update(data, len);
    return h.finish();
}

QByteArray to_hex(const Digest& d) {
    return QByteArray(reinterpret_cast<const char*>(d.data()), int(d.size())).toHex();
}

namespace {

std::atomic<RandomFill> g_random_fill{nullptr};

}  // namespace

void set_random_fill(RandomFill fill) { g_random_fill.store(fill); }

QByteArray random_bytes(int n) {
    QByteArray out(n, Qt::Uninitialized);
    if (n <= 0) return out;
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it
    // meanwhile.
    if (const RandomFill fill = g_random_fill.load()) {
        if (!fill(p, n)) fail("RAND_bytes");  // the fill stands in for it
        return out;
    }
    check(RAND_bytes(p, n), "RAND_bytes");
    return out;
}

// Each byte becomes two digits, so n = 8 gives 16 characters.
QString random_hex(int n) { return QString::fromLatin1(random_bytes(n).toHex()); }

GcmSealed aes256gcm_seal(const QByteArray& key, const QByteArray& plain, const QByteArray& aad,
                         const QByteArray& nonce) {
    if (key.size() != 32) throw OrvexError("crypto failure: AES-256 key must be 32 bytes");
    GcmSealed out;
    // GCM loses its protection if a nonce repeats under one key, so a caller passing its own must
    // keep it unique; an empty one draws 12 random bytes.
    out.nonce = nonce.isEmpty() ? random_bytes(12) : nonce;
    if (out.nonce.size() != 12) throw OrvexError("crypto failure: GCM nonce must be 12 bytes");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) fail("EVP_CIPHER_CTX_new");
    auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    auto* iv = reinterpret_cast<const unsigned char*>(out.nonce.constData());
    check(EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, iv), "EncryptInit");
    int len = 0;
    // A null output pointer marks the input as authenticated only. It has to go in before the
    // plaintext.
    if (!aad.isEmpty())
        check(EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                                int(aad.size())),
              "EncryptUpdate(aad)");
    // Left as it was, a 20-byte AAD with an empty plaintext would make the final step point 20
    // bytes past the start of an empty buffer.
    len = 0;  // the AAD pass wrote nothing to the output
    // GCM adds no padding, so the ciphertext is exactly as long as the plaintext.
    out.ciphertext.resize(plain.size());
    if (!plain.isEmpty())
        check(EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.ciphertext.data()), &len,
                                reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())),
              "EncryptUpdate");
    int fin = 0;
    check(EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.ciphertext.data()) + len, &fin),
          "EncryptFinal");
    // The tag exists only once the final step has run.
    out.tag.resize(16);
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, out.tag.data()), "GET_TAG");
    return out;
}

// A wrong key, changed AAD, altered ciphertext and malformed sizes all give the same empty result,
// so the caller can't tell them apart.
std::optional<QByteArray> aes256gcm_open(const QByteArray& key, const GcmSealed& sealed, const QByteArray& aad) {
    if (key.size() != 32 || sealed.nonce.size() != 12 || sealed.tag.size() != 16) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    auto* iv = reinterpret_cast<const unsigned char*>(sealed.nonce.constData());
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, iv) != 1) return std::nullopt;
    int len = 0;
    if (!aad.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                          int(aad.size())) != 1)
        return std::nullopt;
    len = 0;  // the AAD pass wrote nothing to the output
    QByteArray plain(sealed.ciphertext.size(), Qt::Uninitialized);
    if (!sealed.ciphertext.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(sealed.ciphertext.constData()),
                          int(sealed.ciphertext.size())) != 1)
        return std::nullopt;
    QByteArray tag = sealed.tag;
    // Must precede the final step, which compares this tag with the computed one.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1) return std::nullopt;
    int fin = 0;
    // The decrypted bytes are unverified until this succeeds, so on a mismatch they are discarded
    // and not returned.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace orvex::crypto
