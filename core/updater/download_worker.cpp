/*
 * Carries out one update attempt on a worker thread: lock the stage, stream the archive to disk,
 * have it checked and unpacked, then signal the outcome. A failing step throws, and `run` turns
 * the exception into `failed` after dropping the lock; on success the lock stays in `lock_` for
 * the owner. Inside `download` a local event loop drives the network reply, while its lambdas
 * share the first error, the byte count and the size limit.
 */
#include "core/updater/download_worker.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_errors.h"
#include "core/log_file.h"
#include "core/text.h"
#include "core/updater/update_check.h"
#include "core/updater/update_http.h"

namespace orvex {

namespace {

[[noreturn]] void fail(const SourceText& text) { throw OrvexError(text); }

constexpr double MB = 1048576.0;

SourceText too_large() { return SourceText(QStringLiteral("indirilen veri bildirilen boyuttan büyük")); }

// The archive is written only as a regular file of one name, from its
// start: whatever else stands at its path (a link, a FIFO, an empty
// folder) loses its name first, a FIFO is never waited on and a link never
// written through. The system's words when it cannot be opened.
bool open_archive(QFile& out, const QString& path, QString* why) {
    const int fd = log_file::open_append(path, std::numeric_limits<qint64>::max());
    // Truncating drops what an earlier attempt left under this name. The error text is taken
    // before the close below, which may overwrite errno.
    if (fd < 0 || ::ftruncate(fd, 0) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Once this succeeds the QFile owns the descriptor and closes it; until then closing it falls
    // to this function.
    if (out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return true;
    *why = out.errorString();
    ::close(fd);
    return false;
}

}  // namespace

DownloadWorker::DownloadWorker(UpdateInfo info_) : QThread(nullptr), info(std::move(info_)) {}

// The thread uses this object's members, so it must have ended before they are destroyed. The wait
// is not instant: a download notices the request at its next 50 ms poll.
DownloadWorker::~DownloadWorker() {
    requestInterruption();
    wait();
}

// Moves the lock out, so a second call returns null. No mutex guards `lock_`, which `run` writes
// on the worker thread; hence the rule to call this after the thread has finished.
std::unique_ptr<FileLock> DownloadWorker::take_stage_lock() { return std::move(lock_); }

void DownloadWorker::run() {
    try {
        const QString stage_root = get_user_data_path(QStringLiteral("_update_stage"));
        lock_ = std::make_unique<FileLock>(stage_root, 0, FileLock::Hold::Long);
        // Another updater, or the stage's own reason (a folder at the lock's path).
        if (!lock_->locked())
            fail(lock_->busy() ? SourceText(QStringLiteral("başka bir güncelleme zaten çalışıyor")) : lock_->error());
        if (!QDir().mkpath(stage_root))
            fail(folder_not_made(stage_root));
        const QString archive = join_path(stage_root, {QStringLiteral("update.zip")});

        // Throws on any failure, so "verifying" is announced only for a download that ended
        // without error.
        download(archive);
        Q_EMIT phase(QStringLiteral("verifying"));
        const QString src = stage_update_zip(archive, info.sha256, join_path(stage_root, {QStringLiteral("files")}),
                                             limits_, [this] { return isInterruptionRequested(); });
        QFile::remove(archive);  // a failed delete leaves it for the next attempt
        Q_EMIT done(src);
    } catch (const DigestMismatch& e) {
        // The lock goes before the signal, so a receiver that starts a new attempt at once does
        // not find the stage still held. This handler must stand ahead of the catch-all, which
        // reports every other failure with the mismatch flag false.
        lock_.reset();
        Q_EMIT failed(e.text(), true);
    } catch (...) {
        lock_.reset();
        Q_EMIT failed(error_text(std::current_exception()), false);
    }
}

void DownloadWorker::download(const QString& archive_path) {
    // Downloaded code is never run unchecked.
    if (!is_sha256_hex(info.sha256.toLower()))
        fail(SourceText(QStringLiteral("sürüm bir SHA-256 özeti taşımıyor")));
    const QUrl url(info.download_url);
    if (!is_allowed_update_url(url))
        fail(SourceText(QStringLiteral("indirme adresi reddedildi: {1}"), {plain(info.download_url)}));

    // Declared before the reply, so it is destroyed after it.
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(start_update_get(nam, url, TIMEOUT_MS));
    // Holds at most 262144 unread bytes: when the disk is slower than the network, the client
    // stops reading from the socket instead of growing in memory.
    reply->setReadBufferSize(2 * CHUNK_BYTES);

    QFile out(archive_path);
    SourceText error;
    bool begun = false;
    bool error_status = false;
    qint64 expected = 1;
    qint64 limit = MAX_DOWNLOAD_BYTES;
    qint64 written = 0;
    qint64 content_length = -1;
    QEventLoop loop;

    // The first reason wins. It is stored before the abort because aborting ends the reply with an
    // error of its own, which would otherwise be reported instead.
    auto stop = [&](const SourceText& why) {
        if (error.is_empty()) error = why;
        reply->abort();
    };
    // First data (or the end): status, expected size, the archive file.
    auto begin = [&]() -> bool {
        // Later calls repeat the first verdict on the status. A refusal made through `stop` is
        // caught earlier, by the error test in `drain`.
        if (begun) return !error_status;
        begun = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400) {
            error_status = true;  // the client's own error text follows with `finished`
            return false;
        }
        const QByteArray cl = reply->rawHeader("content-length").trimmed();
        if (!cl.isEmpty()) {
            bool ok = false;
            content_length = cl.toLongLong(&ok);
            // The digit test refuses signed text such as "-5", which parses as a number.
            if (!ok || !text::is_digits(std::string_view(cl.constData(), std::size_t(cl.size())))) {
                stop(SourceText(QStringLiteral("geçersiz content-length: {1}"), {plain(QString::fromLatin1(cl))}));
                return false;
            }
            expected = content_length;
        } else if (info.size_bytes != 0) {
            expected = info.size_bytes;
        }
        // The size from the release outranks the server's here, the reverse of `expected`. A
        // release of 10485760 bytes gives a limit of 11534336, and a larger content-length is
        // refused before the archive is opened. With no size from either, the limit stays 4 GiB.
        const qint64 announced = info.size_bytes > 0 ? info.size_bytes : content_length;
        if (announced > 0) limit = std::min(limit, announced + SIZE_MARGIN_BYTES);
        if (content_length > limit) {
            stop(too_large());
            return false;
        }
        if (QString why; !open_archive(out, archive_path, &why)) {
            stop(cannot_write(archive_path, why));
            return false;
        }
        return true;
    };
    auto drain = [&] {
        if (!error.is_empty()) return;
        if (!begin()) {
            // Reading the page away empties the capped buffer, so the reply can go on to
            // `finished`.
            if (error.is_empty()) reply->readAll();  // an error page is never written
            return;
        }
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(CHUNK_BYTES);
            if (chunk.isEmpty()) break;
            // Counted before writing, so the chunk that crosses the limit never reaches the file.
            written += chunk.size();
            if (written > limit) return stop(too_large());
            if (out.write(chunk) != chunk.size()) return stop(cannot_write(archive_path, out.errorString()));
            // Truncated, not rounded: 131072 of 1048576 bytes is 12.5 and shows as 12.
            const int pct = std::min(100, int(double(written) / double(std::max<qint64>(1, expected)) * 100.0));
            Q_EMIT progress(pct, double(written) / MB, double(expected) / MB);
        }
    };
    // The loop is the context object because it lives in the worker thread. This QThread object
    // lives in the thread that created it, so with it as context the lambdas would be queued
    // there.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    // An interruption request only sets a flag and does not wake an event loop, so a stalled
    // transfer would not notice it without this timer.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (isInterruptionRequested()) stop(update_cancelled_text());
    });
    poll.start(50);
    // A reply that has already finished emits nothing more, and the loop would then never quit.
    if (!reply->isFinished()) loop.exec();
    poll.stop();
    // Picks up bytes still buffered when `finished` ended the loop.
    if (error.is_empty() && reply->error() == QNetworkReply::NoError) drain();

    // The network client's own words.
    if (error.is_empty() && reply->error() != QNetworkReply::NoError) error = as_given(reply->errorString());
    if (error.is_empty() && error_status) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        error = SourceText(QStringLiteral("sunucu HTTP {1} yanıtı verdi"), {plain(QString::number(status))});
    }
    // Catches a request made after the last poll, so a cancelled attempt does not go on to
    // unpacking.
    if (error.is_empty() && isInterruptionRequested()) error = update_cancelled_text();
    if (error.is_empty() && !begun) begin();  // an empty body still leaves an (empty) archive
    // A connection that drops early is not always reported by the client.
    if (error.is_empty() && content_length >= 0 && written < content_length)
        error = SourceText(QStringLiteral("indirme eksik kaldı: {1} / {2} bayt"),
                           {plain(QString::number(written)), plain(QString::number(content_length))});
    // Buffered bytes may fail to reach a full disk only at the flush, so its result counts as a
    // write error. The file is closed before `run` hands it on for unpacking.
    if (out.isOpen()) {
        if (!out.flush() && error.is_empty()) error = cannot_write(archive_path, out.errorString());
        out.close();
    }
    reply.reset();
    if (!error.is_empty()) fail(error);
}

}  // namespace orvex
