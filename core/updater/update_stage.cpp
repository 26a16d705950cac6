/*
 * Checks a release archive against its announced digest and unpacks it into a stage folder.
 * stage_update_zip opens the archive once, hashes it through that handle and passes the same
 * handle to Extractor. The stage is wiped only after the digest matched, so a mismatch leaves its
 * earlier contents alone. Extractor then takes the entries in order, cleaning names with
 * sanitize_entry_name, making folders with make_parent and counting against the limits. Problems
 * are thrown as exceptions; a stop midway leaves what was written so far, and the next call that
 * gets past the digest wipes it.
 */
#include "core/updater/update_stage.h"

#include "core/platform/regular_file.h"
#include "core/updater/download_worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <memory>
#include <vector>

#include "core/crypto.h"
#include "core/errors.h"
#include "core/file_errors.h"
#include "core/updater/update_check.h"

namespace orvex {

namespace {

constexpr qint64 HASH_CHUNK = 1048576;
constexpr qint64 COPY_CHUNK = 1048576;

[[noreturn]] void fail(const SourceText& text) { throw OrvexError(text); }

PlainArg native(const QString& path) { return plain(QDir::toNativeSeparators(path)); }

SourceText cannot_unpack(const QString& rel, const QString& why) {
    return SourceText(QStringLiteral("{1} güncelleme arşivinden okunamadı: {2}"), {plain(rel), plain(why)});
}

QString zip_error_text(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

struct ZipCloser {
    // Closes without writing anything back, which fits an archive that is only read.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

void check_cancel(const CancelCheck& cancel) {
    if (cancel && cancel()) throw OrvexError(update_cancelled_text());
}

bool is_drive_prefix(const QString& segment) {
    return segment.size() >= 2 && segment[1] == QLatin1Char(':') && segment[0].isLetter() && segment[0].unicode() < 128;
}

// Wipes `dir`; what cannot be deleted is reported, never silently mixed
// with the new release.
void wipe_stage(const QString& dir) {
    const QFileInfo fi(dir);
    // The link test comes first because isDir follows links: a link to a folder would otherwise
    // have the contents of its target deleted. QFile::remove takes away the link itself. A
    // dangling link does not count as existing, hence the separate test below too.
    if (fi.isSymLink() || (fi.exists() && !fi.isDir()))
        QFile::remove(dir);
    else if (fi.exists())
        QDir(dir).removeRecursively();
    const QFileInfo after(dir);
    if (after.exists() || after.isSymLink()) {
        // A folder that could not be removed but is empty is good enough; a link, a file or any
        // remaining entry is not.
        if (!after.isDir() || after.isSymLink() ||
            !QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
            fail(SourceText(QStringLiteral("güncelleme klasörü boşaltılamadı: {1}"), {native(dir)}));
    }
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
        fail(folder_not_made(dir));
}

QFileDevice::Permissions permissions_of(mode_t mode) {
    // The owner can read and write whatever the archive says, while write for group and others and
    // the set-id bits are left out: 0777 becomes 0755, and 0400 becomes 0600.
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (mode & S_IXUSR) p |= QFileDevice::ExeOwner;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IXGRP) p |= QFileDevice::ExeGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IXOTH) p |= QFileDevice::ExeOther;
    return p;
}

// Holds the open archive and the running totals for one unpacking. The stage folder must exist
// before construction: canonicalFilePath is empty for a missing path, and the prefix test in
// make_parent would then compare against a bare "/".
class Extractor {
public:
    // Unpacks the archive open as `archive` (its digest read through it): the
    // file checked is the file unpacked, whatever stands at its path now.
    Extractor(RegularFile& archive, const QString& zip_path, const QString& stage_dir, const ExtractLimits& limits,
              const CancelCheck& cancel)
        : stage_(QDir::cleanPath(QFileInfo(stage_dir).absoluteFilePath())),
          stage_real_(QFileInfo(stage_).canonicalFilePath()),
          limits_(limits),
          cancel_(cancel) {
        int err = 0;
        const int fd = archive.take_descriptor();
        // Hashing left the read position at the end of the file, so it is set back to the start
        // before libzip reads.
        if (fd >= 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
            // On success the archive owns the descriptor.
            zip_.reset(zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &err));
        } else {
            err = ZIP_ER_SEEK;
        }
        if (!zip_) {
            // When opening fails libzip has not taken the descriptor, so it is still ours to
            // close.
            if (fd >= 0) ::close(fd);
            fail(SourceText(QStringLiteral("güncelleme arşivi açılamadı: {1}: {2}"),
                            {native(zip_path), plain(zip_error_text(err))}));
        }
    }

    void run() {
        const zip_int64_t n = zip_get_num_entries(zip_.get(), 0);
        if (n < 0) fail(SourceText(QStringLiteral("güncelleme arşivi bozuk")));
        buffer_.resize(std::size_t(COPY_CHUNK));
        for (zip_int64_t i = 0; i < n; ++i) {
            check_cancel(cancel_);
            // Entries that are later skipped for an empty name count too. With a limit of 100000
            // the 100001st entry throws before anything of it is written.
            if (++entries_ > limits_.max_entries)
                fail(SourceText(QStringLiteral("güncelleme arşivinde çok fazla öğe var")));
            extract(zip_uint64_t(i));
        }
    }

private:
    QString archive_error() const { return QString::fromUtf8(zip_strerror(zip_.get())); }

    // The folder an entry goes into, created and checked to lie inside the
    // stage (no folder on the way may lead elsewhere).
    QString make_parent(const QString& rel_dir) {
        if (rel_dir.isEmpty()) return stage_;
        const QString dir = stage_ + QLatin1Char('/') + rel_dir;
        if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
            fail(folder_not_made(dir));
        const QString real = QFileInfo(dir).canonicalFilePath();
        // The real path is compared, with links resolved. The "/" at the end keeps a sibling out:
        // for a stage /a/stage, the folder /a/stage2 does not match.
        if (!real.startsWith(stage_real_ + QLatin1Char('/')))
            fail(SourceText(
                QStringLiteral("güncelleme arşivindeki bir öğe güncelleme klasörünün dışına çıkıyor")));
        return dir;
    }

    void extract(zip_uint64_t index) {
        const char* raw = zip_get_name(zip_.get(), index, 0);
        if (!raw) fail(SourceText(QStringLiteral("güncelleme arşivi bozuk: {1}"), {plain(archive_error())}));
        const QByteArray raw_name(raw);
        const QString rel = sanitize_entry_name(raw_name);
        if (rel.isEmpty()) return;

        zip_uint8_t opsys = ZIP_OPSYS_DEFAULT;
        zip_uint32_t attr = 0;
        zip_file_get_external_attributes(zip_.get(), index, 0, &opsys, &attr);
        // Archives made on Unix keep the file mode in the upper 16 bits: 0x81ED0000 gives 0100755,
        // a regular file with mode 0755. For other systems the mode is 0, meaning unknown.
        const mode_t unix_mode = opsys == ZIP_OPSYS_UNIX ? mode_t(attr >> 16) : 0;
        // The raw name is looked at because sanitize_entry_name has already dropped the trailing
        // separator that marks a folder.
        const bool is_dir = raw_name.endsWith('/') || raw_name.endsWith('\\') || S_ISDIR(unix_mode);

        if (is_dir) {
            make_parent(rel);
            return;
        }
        // For "a/b/c.txt" the last slash is at 3, giving the parent "a/b" and the file "c.txt".
        // Without a slash the index is -1, so the file goes straight into the stage and mid(0) is
        // the whole name.
        const qsizetype slash = rel.lastIndexOf(QLatin1Char('/'));
        const QString parent = make_parent(slash < 0 ? QString() : rel.left(slash));
        const QString target = parent + QLatin1Char('/') + rel.mid(slash + 1);
        const QFileInfo tfi(target);
        // Opening a link for writing would write to the file it points to, so the link is removed
        // first.
        if (tfi.isSymLink()) QFile::remove(target);

        std::unique_ptr<zip_file_t, ZipFileCloser> zf(zip_fopen_index(zip_.get(), index, 0));
        if (!zf) fail(cannot_unpack(rel, archive_error()));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(cannot_write(target, out.errorString()));
        for (;;) {
            check_cancel(cancel_);
            const zip_int64_t got = zip_fread(zf.get(), buffer_.data(), buffer_.size());
            if (got < 0)
                fail(cannot_unpack(rel, QString::fromUtf8(zip_file_strerror(zf.get()))));
            if (got == 0) break;
            // Counts bytes really unpacked, over all entries so far, not the sizes the archive
            // declares. The test comes before the write, so the chunk that passes the limit is not
            // written.
            total_ += got;
            if (total_ > limits_.max_total_bytes)
                fail(SourceText(QStringLiteral("güncelleme arşivi açılınca çok fazla veri tutuyor")));
            if (out.write(buffer_.data(), got) != got)
                fail(cannot_write(target, out.errorString()));
        }
        // Writes may still sit in the buffer, and close() returns no result, so a full disk has to
        // be noticed here.
        if (!out.flush()) fail(cannot_write(target, out.errorString()));
        out.close();
        // Symlink entries arrive as plain files holding their target; they
        // never become links and never carry the executable bit.
        const bool plain = unix_mode != 0 && S_ISREG(unix_mode);
        // Without a Unix mode, or for anything other than a regular file, the result is 0644.
        out.setPermissions(plain ? permissions_of(unix_mode) : permissions_of(0644));
    }

    QString stage_;
    // The stage with links resolved, kept for comparing with the real path of created folders.
    QString stage_real_;
    ExtractLimits limits_;
    CancelCheck cancel_;
    std::unique_ptr<zip_t, ZipCloser> zip_;
    // Sized once in run() and reused for each chunk, so extract() must not be called before that.
    std::vector<char> buffer_;
    std::int64_t total_ = 0;
    std::int64_t entries_ = 0;
};

}  // namespace

SourceText update_cancelled_text() { return SourceText(QStringLiteral("güncelleme iptal edildi")); }

DigestMismatch::DigestMismatch()
    : DataError(SourceText(QStringLiteral("Güvenlik hatası: İndirilen paketin SHA-256 imzası uyuşmadı!"))) {}

namespace {

// The digest of the archive open as `f`, read from its current position.
QString sha256_hex_of(RegularFile& f, const QString& path) {
    if (f.state() != FileState::Read) fail(cannot_read(path, f.reason()));
    crypto::Sha256 h;
    std::vector<char> buf(static_cast<std::size_t>(HASH_CHUNK));
    for (;;) {
        const qint64 got = f.read_into(buf.data(), HASH_CHUNK);
        if (got < 0) fail(cannot_read(path, f.reason()));
        if (got == 0) break;
        h.update(buf.data(), std::size_t(got));
    }
    return QString::fromLatin1(crypto::to_hex(h.finish()));
}

}  // namespace

QString file_sha256_hex(const QString& path) {
    // Only a regular file no larger than a download may be is read (a FIFO
    // there is never waited on).
    RegularFile f(path, DownloadWorker::MAX_DOWNLOAD_BYTES);
    return sha256_hex_of(f, path);
}

QString sanitize_entry_name(const QByteArray& raw_name) {
    if (raw_name.contains('\0'))
        fail(SourceText(QStringLiteral("güncelleme arşivindeki bir öğenin adında NUL karakteri var")));
    const QString name = QString::fromUtf8(raw_name);
    QStringList kept;
    bool first = true;
    // ".." is dropped, not resolved, so it does not cancel the part before it: "C:\app\..\bin/x"
    // becomes "app/bin/x". Only the first segment is tested for a drive prefix, and "C:x" there
    // leaves "x".
    for (QString segment : name.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (first && is_drive_prefix(segment)) segment.remove(0, 2);
        first = false;
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) continue;
        kept << segment;
    }
    return kept.join(QLatin1Char('/'));
}

QString stage_update_zip(const QString& zip_path, const QString& expected_sha256, const QString& stage_dir,
                         const ExtractLimits& limits, const CancelCheck& cancel) {
    // The last line of defence: whatever the caller checked, nothing is
    // unpacked that was not verified against a real digest. A text that is
    // not 64 hex digits (the empty one included) matches no archive.
    const QString expected = expected_sha256.toLower();
    if (!is_sha256_hex(expected)) throw DigestMismatch();
    RegularFile archive(zip_path, DownloadWorker::MAX_DOWNLOAD_BYTES);
    if (sha256_hex_of(archive, zip_path) != expected) throw DigestMismatch();
    // Last point at which a stop still leaves the old stage untouched.
    check_cancel(cancel);
    wipe_stage(stage_dir);
    Extractor(archive, zip_path, stage_dir, limits, cancel).run();

    const QDir dir(stage_dir);
    const QFileInfoList top = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Hidden entries are listed too: a lone folder "app" is returned as the root, but "app" beside
    // a dot file makes two entries and the stage itself is returned.
    if (top.size() == 1 && top.front().isDir() && !top.front().isSymLink())
        return QDir::toNativeSeparators(top.front().absoluteFilePath());
    return QDir::toNativeSeparators(stage_dir);
}

}  // namespace orvex
