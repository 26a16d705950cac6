#pragma once

#include <QByteArray>
#include <QString>
#include <boost/json/object.hpp>
#include <cstdint>
#include <memory>

class QSaveFile;
struct ZSTD_CCtx_s;

namespace orvex {

// What a build reports: entries written, the sum of their plain sizes and
// the size of the finished pack file.
struct PackBuildResult {
    std::int64_t count = 0;
    std::int64_t total_raw = 0;
    std::int64_t pack_size = 0;
};

// Writes one asset pack entry by entry (the format is in
// asset_pack_format.h). The constructor checks the level, creates the output
// folder and starts a temporary file beside the output with a header whose
// table-of-contents offset is 0; finish() appends the table of contents,
// fills the offset in and renames the file over the output. A writer
// dropped before finish() (or a failed build) leaves the previous pack
// untouched.
// Every failure throws OrvexError. Not shared between threads.
class AssetPackWriter {
public:
    explicit AssetPackWriter(const QString& out_pack_path, int zstd_level = 6);
    ~AssetPackWriter();
    AssetPackWriter(const AssetPackWriter&) = delete;
    AssetPackWriter& operator=(const AssetPackWriter&) = delete;

    // `rel` is the member name ("/" separators, case kept); the seed uses
    // its normalised form. An empty file stores no bytes.
    void add(const QString& rel, const QByteArray& raw);
    PackBuildResult finish();

private:
    void write(const char* data, qint64 n);
    QByteArray compress(const QByteArray& raw);

    QString out_path_;
    QByteArray master_key_;
    ZSTD_CCtx_s* cctx_ = nullptr;
    std::unique_ptr<QSaveFile> file_;
    boost::json::object toc_;
    std::uint64_t pos_ = 0;
    PackBuildResult result_;
    bool finished_ = false;
};

// Packs the whole tree below `stage_root` into `out_pack_path`: each
// directory's files (in code-point order of their names) before its
// subdirectories (in listing order); symbolic links to directories are
// skipped, a directory that cannot be listed is passed over, a missing stage
// root packs nothing. Failures throw OrvexError; nothing is printed.
PackBuildResult build_asset_pack(const QString& stage_root, const QString& out_pack_path, int zstd_level = 6);

}  // namespace orvex
