#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/errors.h"

namespace orvex {

// Caps on what one release archive may unpack to, counted while unpacking.
struct ExtractLimits {
    std::int64_t max_total_bytes = std::int64_t(4) << 30;  // 4 GiB of file data
    std::int64_t max_entries = 100000;
};

// Returns true when the caller wants the work stopped.
using CancelCheck = std::function<bool()>;

// The archive is not the release that was announced: its SHA-256 differs
// from the announced digest, or no real digest was announced. Nothing of it
// is unpacked; the update dialog shows this one as a security error.
class DigestMismatch : public DataError {
public:
    DigestMismatch();
};

// The text of a stop the caller asked for (the unpacking's and the
// download's).
SourceText update_cancelled_text();

// Lower-case hex SHA-256 of a file, read in 1 MiB chunks. Throws OrvexError
// when the file cannot be read.
QString file_sha256_hex(const QString& path);

// The path an archive entry is unpacked to, relative to the stage, with "/"
// separators: split at "/" and "\\", drive prefixes ("C:") and the parts_
// "", "." and ".." dropped. Empty when nothing is left (the entry is
// skipped). Throws OrvexError for a name holding a NUL character.
QString sanitize_entry_name(const QByteArray& raw_name);

// Checks the archive against `expected_sha256` (64 hex digits, any case; a
// mismatch, and any other digest text, the empty one included, throws
// DigestMismatch before the stage is touched), wipes `stage_dir` (an
// OrvexError when something stays), unpacks every entry into it and returns
// the source root: the one top-level folder when the stage holds exactly
// that, else `stage_dir`.
// Entries are written as plain files and folders only (symlink entries
// become files holding their target text), keeping no more than the 0755
// permission bits. Errors of the archive and the file system throw
// OrvexError; `cancel` is asked between entries and chunks.
QString stage_update_zip(const QString& zip_path, const QString& expected_sha256, const QString& stage_dir,
                         const ExtractLimits& limits = {}, const CancelCheck& cancel = {});

}  // namespace orvex
