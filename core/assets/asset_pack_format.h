#pragma once

// What the asset pack's writer and reader agree on: the file layout, the key
// material and the three shared routines (path normalisation, keystream
// cipher, master-key derivation), plus the zstd frame helpers both sides use.
//
// Layout (little-endian, no padding):
//   0   4  magic "ORPK"
//   4   4  u32 version (1)
//   8   8  u64 offset of the table-of-contents block
//   16  .. entry payloads (zstd frame, then keystream-enciphered; empty files
//          store nothing)
//   toc 4  u32 stored length of the table of contents
//   +4  .. the table of contents: compact UTF-8 JSON object
//          {"rel/path": [offset, stored size, plain size], ...}, compressed
//          and enciphered like an entry
//
// The key constants only obfuscate the content; they are not a secret. The
// tree holds test values; a release build gives its own through the CMake
// cache variables ORVEX_PACK_K_A, ORVEX_PACK_SALT, ORVEX_PACK_K_B and
// ORVEX_PACK_TOC_SUFFIX (hex digits).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/crypto.h"

namespace orvex::pack {

inline constexpr std::string_view MAGIC = "ORPK";
inline constexpr std::uint32_t VERSION = 1;
inline constexpr std::size_t HEADER_SIZE = 16;
// The largest plain table of contents a reader accepts (a pack of a million
// entries needs well under a tenth of this).
inline constexpr std::uint64_t TOC_PLAIN_LIMIT = 256ull << 20;

extern const std::string_view K_A;         // 16 bytes
extern const std::string_view SALT;        // 29 bytes
extern const std::string_view K_B;         // 16 bytes
// 5 bytes holding a byte that valid UTF-8 never contains, so the table of
// contents never shares its keystream with an entry (whose seed tail is the
// UTF-8 form of a normalised path).
extern const std::string_view TOC_SUFFIX;

// The look-up key of a path: backslashes become "/", leading "/" go, each
// run of "/" becomes one, then the default Unicode lower-case mapping.
// Trailing "/", "." and ".." components and blanks are kept.
QString _norm_rel(QStringView rel);
// The same for UTF-8 text (valid UTF-8 expected), appended to `out`:
// the UTF-8 form of _norm_rel of the decoded text.
void append_norm_rel_utf8(std::string& out, std::string_view rel);

// SHA-256 keystream: block i = SHA-256(seed || u32le(i)), one block per 32
// bytes; the result is data XOR keystream (so it undoes itself).
QByteArray _xor_stream(QByteArray data, QByteArrayView seed);
// The same, in place, starting from a state that has already absorbed the
// seed.
void xor_stream_inplace(char* data, std::size_t n, const crypto::Sha256& seeded);

// SHA-256(K_A || SALT || K_B): the 32-byte master key.
QByteArray _derive_master_key();

// The seed of an entry (master key + UTF-8 of its normalised path) and of the
// table of contents (master key + TOC_SUFFIX).
QByteArray entry_seed(const QByteArray& master_key, const QString& norm_key);
QByteArray toc_seed(const QByteArray& master_key);

// The 16-byte header.
QByteArray encode_header(std::uint64_t toc_offset);
struct Header {
    bool valid = false;  // magic and version as expected
    std::uint64_t toc_offset = 0;
};
Header decode_header(const char* bytes16);

void put_u32le(char* out, std::uint32_t v);
std::uint32_t get_u32le(const char* in);
void put_u64le(char* out, std::uint64_t v);
std::uint64_t get_u64le(const char* in);

// Decompresses one complete zstd frame whose header must record exactly
// `plain_size` bytes (at most `limit`) and that fills `frame` exactly.
// Throws DataError otherwise or when the frame is damaged. Safe from any
// thread (each thread has its own decompression context).
QByteArray decompress_frame(QByteArrayView frame, std::uint64_t plain_size,
                            std::uint64_t limit = UINT64_MAX);
// The content size a frame's header records, or nothing when the bytes are
// not a frame header or the size is not recorded.
bool frame_content_size(QByteArrayView frame, std::uint64_t* size);

// Ascending code-point order (QString's own operator< compares UTF-16 code
// units, which puts characters above U+FFFF before U+E000..U+FFFF).
bool codepoint_less(const QString& a, const QString& b);

}  // namespace orvex::pack
