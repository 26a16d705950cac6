#pragma once

#include <QByteArray>
#include <QString>

namespace orvex {

// Protection of small byte blocks (the manager's profile file, remembered
// passwords) for the current user account: only the same user turns a
// protected block back into its bytes. Both calls hold no state, are
// reentrant and may be called from any thread.
//
// Windows: the system's per-user data protection (CryptProtectData /
// CryptUnprotectData, no description, no entropy, no prompt, flags 0).
//
// Elsewhere: AES-256-GCM under a per-user 32-byte key in
// "<data home>/orvex/protect.key" (data home: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share). The key file is created on first
// protection with mode 0600 in a folder of mode 0700, atomically, so that
// processes starting together agree on one key. A protected block is
//   0x89 'O' 'P' 'S'  version (1)  nonce (12)  cipher text  tag (16)
// with the five header bytes authenticated along with the cipher text.

// Returns the protected form of `raw` (any length, the empty block
// included). Throws OrvexError when protection is not possible (no usable
// key file, the system refuses); it never returns `raw` in place of a
// protected block.
QByteArray _dpapi_protect(const QByteArray& raw);

// Returns the bytes that `enc` protects. Whatever cannot be turned back
// (bytes that were never protected, another user's block, a damaged block,
// a missing key) comes back unchanged; this never fails. A result equal to
// `enc` therefore means "not unprotected".
QByteArray _dpapi_unprotect(const QByteArray& enc);

// Where the per-user key lives (empty on Windows, or when no home folder is
// known). Nothing is created.
QString protected_storage_key_path();

}  // namespace orvex
