#include "core/assets/asset_pack_writer.h"

#include <zstd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QUtf8StringView>
#include <algorithm>
#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/assets/asset_pack_format.h"
#include "core/errors.h"

namespace orvex {

namespace fs = std::filesystem;
namespace bj = boost::json;

AssetPackWriter::AssetPackWriter(const QString& out_pack_path, int zstd_level)
    : out_path_(out_pack_path), master_key_(pack::_derive_master_key()) {
    if (zstd_level < ZSTD_minCLevel() || zstd_level > ZSTD_maxCLevel())
        throw OrvexError("zstd refuses compression level " + std::to_string(zstd_level) + " (allowed " +
                         std::to_string(ZSTD_minCLevel()) + " to " + std::to_string(ZSTD_maxCLevel()) + ")");
    cctx_ = ZSTD_createCCtx();
    if (!cctx_) throw OrvexError("zstd: cannot create a compression context");
    const std::size_t rc = ZSTD_CCtx_setParameter(cctx_, ZSTD_c_compressionLevel, zstd_level);
    if (ZSTD_isError(rc)) {
        ZSTD_freeCCtx(cctx_);
        cctx_ = nullptr;
        throw OrvexError(std::string("zstd refuses compression level: ") + ZSTD_getErrorName(rc));
    }
    try {
        const QString dir = QFileInfo(QFileInfo(out_pack_path).absoluteFilePath()).absolutePath();
        if (!QDir().mkpath(dir)) throw OrvexError("cannot create the folder " + dir.toStdString());
        file_ = std::make_unique<QSaveFile>(out_pack_path);
        if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw OrvexError("cannot write " + out_pack_path.toStdString() + ": " +
                             file_->errorString().toStdString());
        const QByteArray header = pack::encode_header(0);
        write(header.constData(), header.size());
    } catch (...) {
        ZSTD_freeCCtx(cctx_);
        cctx_ = nullptr;
        throw;
    }
}

AssetPackWriter::~AssetPackWriter() {
    ZSTD_freeCCtx(cctx_);
    // An unfinished pack is a temporary file that is dropped here: the
    // previous pack at the output path, if any, stays as it was.
}

void AssetPackWriter::write(const char* data, qint64 n) {
    if (n == 0) return;
    if (file_->write(data, n) != n)
        throw OrvexError("cannot write " + out_path_.toStdString() + ": " + file_->errorString().toStdString());
    pos_ += std::uint64_t(n);
}

QByteArray AssetPackWriter::compress(const QByteArray& raw) {
    QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(raw.size()))), Qt::Uninitialized);
    const std::size_t n =
        ZSTD_compress2(cctx_, out.data(), std::size_t(out.size()), raw.constData(), std::size_t(raw.size()));
    if (ZSTD_isError(n)) throw OrvexError(std::string("zstd: ") + ZSTD_getErrorName(n));
    out.truncate(qsizetype(n));
    return out;
}

void AssetPackWriter::add(const QString& rel, const QByteArray& raw) {
    if (finished_) throw OrvexError("asset pack already finished");
    const QString norm = pack::_norm_rel(rel);
    result_.total_raw += raw.size();
    QByteArray stored;
    if (!raw.isEmpty()) {
        stored = compress(raw);
        stored = pack::_xor_stream(std::move(stored), pack::entry_seed(master_key_, norm));
    }
    const std::uint64_t off = pos_;
    write(stored.constData(), stored.size());
    const QByteArray name = rel.toUtf8();
    toc_[bj::string_view(name.constData(), std::size_t(name.size()))] =
        bj::array{off, std::uint64_t(stored.size()), std::uint64_t(raw.size())};
    ++result_.count;
}

PackBuildResult AssetPackWriter::finish() {
    if (finished_) throw OrvexError("asset pack already finished");
    const std::uint64_t toc_offset = pos_;
    const std::string text = bj::serialize(toc_);
    QByteArray stored = compress(QByteArray::fromStdString(text));
    stored = pack::_xor_stream(std::move(stored), pack::toc_seed(master_key_));
    if (std::uint64_t(stored.size()) > 0xFFFFFFFFull) throw OrvexError("table of contents too large");
    char len[4];
    pack::put_u32le(len, std::uint32_t(stored.size()));
    write(len, 4);
    write(stored.constData(), stored.size());
    const QByteArray header = pack::encode_header(toc_offset);
    if (!file_->seek(0) || file_->write(header) != header.size() || !file_->flush())
        throw OrvexError("cannot write " + out_path_.toStdString() + ": " + file_->errorString().toStdString());
    if (!file_->commit())
        throw OrvexError("cannot write " + out_path_.toStdString() + ": " + file_->errorString().toStdString());
    finished_ = true;
    result_.pack_size = QFileInfo(out_path_).size();
    return result_;
}

namespace {

QByteArray read_staged(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw OrvexError("cannot open staged file " + p.string());
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) throw OrvexError("cannot read staged file " + p.string());
    in.seekg(0, std::ios::beg);
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !in.read(data.data(), size)) throw OrvexError("cannot read staged file " + p.string());
    return data;
}

void walk(const fs::path& dir, const std::string& prefix, AssetPackWriter& writer) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return;  // cannot be listed: passed over with its subtree
    std::vector<std::pair<std::string, fs::path>> files;
    std::vector<std::pair<std::string, fs::path>> subdirs;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return;
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        std::error_code sec;
        const bool is_link = entry.is_symlink(sec);
        const bool is_dir = entry.is_directory(sec);  // follows links
        if (is_dir && is_link) continue;              // a link to a directory: neither packed nor entered
        if (is_dir)
            subdirs.emplace_back(std::move(name), entry.path());
        else
            files.emplace_back(std::move(name), entry.path());
    }
    if (ec) return;
    // Byte order of UTF-8 names is code-point order.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, path] : files) {
        std::string rel = prefix + name;
        if (!QUtf8StringView(rel).isValidUtf8()) throw OrvexError("file name is not UTF-8: " + path.string());
        std::replace(rel.begin(), rel.end(), '\\', '/');
        writer.add(QString::fromStdString(rel), read_staged(path));
    }
    for (const auto& [name, path] : subdirs) walk(path, prefix + name + "/", writer);
}

}  // namespace

PackBuildResult build_asset_pack(const QString& stage_root, const QString& out_pack_path, int zstd_level) {
    AssetPackWriter writer(out_pack_path, zstd_level);
    const fs::path root = fs::path(stage_root.toStdString());
    std::error_code ec;
    if (fs::is_directory(root, ec)) walk(root, std::string(), writer);
    return writer.finish();
}

}  // namespace orvex
