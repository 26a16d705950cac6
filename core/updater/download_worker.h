#pragma once

#include <QString>
#include <QThread>
#include <memory>

#include "core/i18n/source_text.h"
#include "core/updater/update_check.h"
#include "core/updater/update_stage.h"

namespace orvex {

class FileLock;

// Fetches one release archive on a thread of its own, streams it to
// "update.zip" in the update stage (131072-byte chunks, never whole in
// memory), hands it to `stage_update_zip` and reports only through its four
// signals (queued to receivers on other threads). One worker serves one
// attempt; a retry builds a new one.
//
// The stage is shared by every program of the installation, so the worker
// holds the stage lock ("_update_stage.lock") from its start; after `done`
// the lock stays held until the owner takes it with `take_stage_lock` and
// releases it once the restart script has started. A failed run releases it.
class DownloadWorker : public QThread {
    Q_OBJECT
public:
    explicit DownloadWorker(UpdateInfo info);
    // Stops a running attempt and waits for the thread to end.
    ~DownloadWorker() override;

    const UpdateInfo info;

    // Caps for the unpacking step (tests shrink them). Call before start.
    void set_extract_limits(const ExtractLimits& limits) { limits_ = limits; }
    // Asks a running attempt to stop; it ends with `failed`. Any thread.
    void cancel() { requestInterruption(); }
    // The stage lock after `done`; call once the thread has finished.
    std::unique_ptr<FileLock> take_stage_lock();

    static constexpr qint64 CHUNK_BYTES = 131072;
    // Bytes a download may exceed its announced size by before it is cut.
    static constexpr qint64 SIZE_MARGIN_BYTES = 1 << 20;
    // Cap when no size is announced at all.
    static constexpr qint64 MAX_DOWNLOAD_BYTES = qint64(4) << 30;
    static constexpr int TIMEOUT_MS = 30000;

Q_SIGNALS:
    void progress(int percent, double done_mb, double total_mb);
    void phase(const QString& key);
    void done(const QString& source_dir);
    // Why the attempt ended, in the program's words (outside words, a path
    // or the network client's text, as plain arguments); `digest_mismatch`
    // when the archive was not the announced release (DigestMismatch).
    void failed(const orvex::SourceText& error, bool digest_mismatch);

protected:
    void run() override;

private:
    void download(const QString& archive_path);

    ExtractLimits limits_;
    std::unique_ptr<FileLock> lock_;
};

}  // namespace orvex
