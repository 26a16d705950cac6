/*
 * Checks hashing, authenticated encryption and random bytes through known digests, round trips and
 * altered inputs. Opening needs the key, nonce, tag and associated data of the sealing, and
 * reports a mismatch as an empty optional, while sealing with a key of the wrong length throws.
 * The random source is shared state that also supplies the keys here, so a test that replaces it
 * must put it back.
 */
#include <gtest/gtest.h>

#include "core/crypto.h"
#include "core/errors.h"

using namespace orvex::crypto;

TEST(Sha256, KnownVectorsAndPreparedStateCopies) {
    EXPECT_EQ(to_hex(sha256("", 0)), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(to_hex(sha256("abc", 3)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // A prepared prefix, copied and finished with different tails, matches
    // hashing the whole text each time; the prepared state is not consumed.
    Sha256 prefix;
    prefix.update("ab");
    Sha256 work;
    // The second "c" shows that earlier rounds left the prefix at "ab", and that copy_to can
    // overwrite a state already finished.
    for (const char* tail : {"c", "d", "c"}) {
        prefix.copy_to(work);
        work.update(tail);
        const std::string whole = std::string("ab") + tail;
        EXPECT_EQ(work.finish(), sha256(whole.data(), whole.size())) << tail;
    }
    Sha256 copy = prefix;
    copy.update("c");
    EXPECT_EQ(to_hex(copy.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(AesGcm, RoundTripAndTamperDetection) {
    const QByteArray key = random_bytes(32);
    const QByteArray plain = "secret password ş";
    const auto sealed = aes256gcm_seal(key, plain, "aad");
    EXPECT_EQ(sealed.nonce.size(), 12);
    EXPECT_EQ(sealed.tag.size(), 16);
    EXPECT_NE(sealed.ciphertext, plain);
    EXPECT_EQ(aes256gcm_open(key, sealed, "aad"), plain);

    EXPECT_FALSE(aes256gcm_open(key, sealed, "other aad"));
    auto bad = sealed;
    // XOR with 1 flips one bit, so the byte differs whatever its value was.
    bad.ciphertext[0] = char(bad.ciphertext[0] ^ 1);
    EXPECT_FALSE(aes256gcm_open(key, bad, "aad"));
    EXPECT_FALSE(aes256gcm_open(random_bytes(32), sealed, "aad"));
    // A 16-byte key is refused with an empty result, not an exception as in sealing.
    EXPECT_FALSE(aes256gcm_open(key.left(16), sealed, "aad"));

    const auto empty = aes256gcm_seal(key, {});
    // An empty message opens to a present but empty value, which is distinct from the empty
    // optional of a failure.
    EXPECT_EQ(aes256gcm_open(key, empty), QByteArray());
    EXPECT_THROW(aes256gcm_seal(key.left(31), plain), orvex::OrvexError);
}

// An empty message still authenticates its associated data: the AAD pass
// must not leave its length as the output offset of the final step.
TEST(AesGcm, EmptyPlaintextWithAadRoundTrips) {
    const QByteArray key = random_bytes(32);
    // Lengths 1 and 15 stay below one 16-byte AES block; 1000 spans many.
    for (const QByteArray& aad : {QByteArray("a"), QByteArray("associated data"), QByteArray(1000, 'x')}) {
        const auto sealed = aes256gcm_seal(key, {}, aad);
        EXPECT_TRUE(sealed.ciphertext.isEmpty());
        const auto opened = aes256gcm_open(key, sealed, aad);
        ASSERT_TRUE(opened.has_value()) << aad.size();
        EXPECT_TRUE(opened->isEmpty());
        EXPECT_FALSE(aes256gcm_open(key, sealed, aad + "!"));
        EXPECT_FALSE(aes256gcm_open(key, sealed));
        auto bad = sealed;
        bad.tag[0] = char(bad.tag[0] ^ 1);
        EXPECT_FALSE(aes256gcm_open(key, bad, aad));
    }
}

namespace {
bool failing_fill(unsigned char*, int) { return false; }
}  // namespace

TEST(RandomHex, LowerCaseDigitsAndAFailingSourceThrows) {
    const QString a = random_hex(8);
    const QString b = random_hex(8);
    // Two digits per byte: 8 bytes give 16 characters.
    EXPECT_EQ(a.size(), 16);
    EXPECT_NE(a, b);
    for (const QChar c : a) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << a.toStdString();

    set_random_fill(&failing_fill);
    EXPECT_THROW(random_hex(8), orvex::OrvexError);
    EXPECT_THROW(random_bytes(4), orvex::OrvexError);
    // Null brings the working source back; without it, later calls for random bytes would keep
    // throwing.
    set_random_fill(nullptr);
    EXPECT_EQ(random_bytes(4).size(), 4);
}
