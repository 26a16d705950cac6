#include "core/assets/asset_pack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <limits>
#include <boost/json.hpp>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

#include "core/app_paths.h"
#include "core/assets/asset_pack_format.h"
#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/platform/regular_file.h"

namespace orvex {

namespace {

// A loose file is read only when it is a regular file of at most this.
constexpr qint64 LOOSE_MAX_BYTES = qint64(256) << 20;

}  // namespace

namespace bj = boost::json;

namespace {

QStringList sorted_by_codepoint(QStringList names) {
    std::sort(names.begin(), names.end(), pack::codepoint_less);
    return names;
}

}  // namespace

AssetPack::AssetPack() : AssetPack(_find_pack_path(), get_bundle_dir()) {}

AssetPack::AssetPack(const QString& pack_path, const QString& loose_root)
    : _master_key(pack::_derive_master_key()), _root_fallback(loose_root) {
    if (!_root_fallback.isEmpty()) _root_canonical = QFileInfo(_root_fallback).canonicalFilePath();
    if (!pack_path.isEmpty()) _init_pack(pack_path);
}

AssetPack::~AssetPack() = default;

QString AssetPack::_find_pack_path() {
    const QString name = QStringLiteral("assets.pack");
    for (const QString& root : {get_user_dir(), get_bundle_dir()}) {
        const QString candidate = join_path(root, {QStringLiteral("data"), name});
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

void AssetPack::_init_pack(const QString& path) {
    // Every failure leaves the instance in loose mode with nothing of a
    // half-built index kept.
    try {
        // Only a regular file is opened (a FIFO there is never waited on);
        // its reads stay inside the size checked below.
        RegularFile pack_file(path, std::numeric_limits<qint64>::max(), LinkUse::Followed);
        if (pack_file.state() != FileState::Read) return;
        auto fp = std::make_unique<QFile>();
        const int fd = pack_file.take_descriptor();
        if (!fp->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
#if defined(Q_OS_UNIX)
            ::close(fd);
#endif
            return;
        }
        const std::uint64_t file_size = std::uint64_t(fp->size());

        char head[pack::HEADER_SIZE];
        if (fp->read(head, qint64(sizeof head)) != qint64(sizeof head)) return;
        const pack::Header header = pack::decode_header(head);
        if (!header.valid) return;

        // The length field and the stored block must lie inside the file.
        if (header.toc_offset > file_size || file_size - header.toc_offset < 4) return;
        char len_bytes[4];
        if (!fp->seek(qint64(header.toc_offset)) || fp->read(len_bytes, 4) != 4) return;
        const std::uint64_t stored_len = pack::get_u32le(len_bytes);
        if (stored_len > file_size - header.toc_offset - 4) return;
        QByteArray stored(qsizetype(stored_len), Qt::Uninitialized);
        if (fp->read(stored.data(), qint64(stored_len)) != qint64(stored_len)) return;

        stored = pack::_xor_stream(std::move(stored), pack::toc_seed(_master_key));
        std::uint64_t plain_len = 0;
        if (!pack::frame_content_size(stored, &plain_len) || plain_len > pack::TOC_PLAIN_LIMIT) return;
        const QByteArray text = pack::decompress_frame(stored, plain_len, pack::TOC_PLAIN_LIMIT);
        stored.clear();

        // The JSON reader rejects invalid UTF-8: this is also the strict decode.
        PackIndex index;
        if (!index.build(std::string_view(text.constData(), std::size_t(text.size())))) return;

        _fp = std::move(fp);
        _file_size = file_size;
        _pack_path = path;
        _toc = std::move(index);
    } catch (...) {
        // Damage of any kind: no pack (the file closes with its owner).
        _fp.reset();
        _toc = PackIndex();
    }
}

std::optional<QString> AssetPack::_loose_path(const QString& rel_path) const {
    if (_root_canonical.isEmpty()) return std::nullopt;
    if (rel_path.contains(QChar(u'\0'))) return std::nullopt;
    if (rel_path.startsWith(u'/') || rel_path.startsWith(u'\\') || QDir::isAbsolutePath(rel_path))
        return std::nullopt;
    QString slashed = rel_path;
    slashed.replace(u'\\', u'/');
    for (const QString& part : slashed.split(u'/'))
        if (part == QLatin1String("..")) return std::nullopt;
    const QString candidate = join_path(_root_fallback, {rel_path});
    const QString real = QFileInfo(candidate).canonicalFilePath();
    if (real.isEmpty()) return std::nullopt;  // not there
    const bool inside = real == _root_canonical ||
                        (real.startsWith(_root_canonical) &&
                         (_root_canonical.endsWith(u'/') || real.at(_root_canonical.size()) == u'/'));
    if (!inside) return std::nullopt;
    return real;
}

bool AssetPack::exists(const QString& rel_path) const {
    if (is_packed()) {
        const QByteArray key = pack::_norm_rel(rel_path).toUtf8();
        const std::string_view k(key.constData(), std::size_t(key.size()));
        return _toc.find(k) != nullptr || _toc.has_dir(k);
    }
    return _loose_path(rel_path).has_value();
}

QStringList AssetPack::list_dir(const QString& rel_dir) const {
    if (is_packed()) {
        QByteArray key = pack::_norm_rel(rel_dir).toUtf8();
        while (key.endsWith('/')) key.chop(1);
        return _toc.list_dir(std::string_view(key.constData(), std::size_t(key.size())));
    }
    const auto real = _loose_path(rel_dir);
    if (!real || !QFileInfo(*real).isDir()) return {};
    const QDir dir(*real);
    return sorted_by_codepoint(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Unsorted));
}

std::optional<QByteArray> AssetPack::read_bytes(const QString& rel_path) const {
    if (is_packed()) {
        const QByteArray key = pack::_norm_rel(rel_path).toUtf8();
        const PackIndex::Entry* found = _toc.find(std::string_view(key.constData(), std::size_t(key.size())));
        if (!found) return std::nullopt;
        const PackIndex::Entry& e = *found;
        if (e.plain_size == 0) return QByteArray();
        if (e.offset > _file_size || e.stored_size > _file_size - e.offset)
            throw DataError("asset pack: entry lies beyond the end of the pack: " + rel_path.toStdString());
        QByteArray buf(qsizetype(e.stored_size), Qt::Uninitialized);
        qint64 got = -1;
        {
            std::lock_guard<std::mutex> hold(_lock);
            if (_fp->seek(qint64(e.offset))) got = _fp->read(buf.data(), buf.size());
        }
        if (got != buf.size()) throw DataError("asset pack: short read: " + rel_path.toStdString());
        crypto::Sha256 seeded;
        seeded.update(_master_key);
        seeded.update(key);
        pack::xor_stream_inplace(buf.data(), std::size_t(buf.size()), seeded);
        return pack::decompress_frame(buf, e.plain_size);
    }
    const auto real = _loose_path(rel_path);
    if (!real) return std::nullopt;
    FileRead got = read_regular_file(*real, LOOSE_MAX_BYTES, LinkUse::Followed);
    if (!got.read()) return std::nullopt;
    return std::move(got.bytes);
}

namespace {

// Stateless: a sequence cut off at the end is replaced too; the BOM stays.
QString decode_text(const QByteArray& bytes, const QString& encoding) {
    QStringDecoder decoder(encoding.toUtf8().constData(),
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) throw OrvexError("unknown text encoding: " + encoding.toStdString());
    return QString(decoder.decode(bytes));
}

}  // namespace

std::optional<QString> AssetPack::read_text(const QString& rel_path, const QString& encoding) const {
    auto bytes = read_bytes(rel_path);
    if (!bytes) return std::nullopt;
    return decode_text(*bytes, encoding);
}

std::optional<bj::value> AssetPack::read_json(const QString& rel_path) const {
    const auto bytes = read_bytes(rel_path);
    if (!bytes) return std::nullopt;
    // Well-formed UTF-8 without a byte order mark parses as it is; anything
    // else goes through the text decoding first, as read_text gives it.
    if (auto v = json::try_parse(std::string_view(bytes->constData(), std::size_t(bytes->size())))) return v;
    return json::parse(decode_text(*bytes, QStringLiteral("utf-8")).toStdString());
}

QPixmap AssetPack::load_pixmap(const QString& rel_path) const {
    QPixmap pm;
    const auto bytes = read_bytes(rel_path);
    if (bytes && !bytes->isEmpty()) pm.loadFromData(*bytes);
    return pm;
}

QImage AssetPack::load_image(const QString& rel_path) const {
    QImage img;
    const auto bytes = read_bytes(rel_path);
    if (bytes && !bytes->isEmpty()) img.loadFromData(*bytes);
    return img;
}

std::vector<AssetPack::EntryInfo> AssetPack::entries() const {
    std::vector<EntryInfo> out;
    for (const PackIndex::Entry* e : _toc.entries()) {
        const std::string_view name = _toc.name(*e);
        out.push_back({QString::fromUtf8(name.data(), qsizetype(name.size())), e->offset, e->stored_size,
                       e->plain_size});
    }
    return out;
}

namespace {

// Every instance ever made stays alive, so references never dangle after a
// reload; the last one is current.
std::mutex g_assets_mutex;
std::vector<std::unique_ptr<AssetPack>> g_assets;
std::atomic<AssetPack*> g_current{nullptr};

}  // namespace

AssetPack& ASSETS() {
    if (AssetPack* p = g_current.load(std::memory_order_acquire)) return *p;
    std::lock_guard<std::mutex> lk(g_assets_mutex);
    if (!g_current.load(std::memory_order_relaxed)) {
        g_assets.push_back(std::make_unique<AssetPack>());
        g_current.store(g_assets.back().get(), std::memory_order_release);
    }
    return *g_current.load(std::memory_order_relaxed);
}

void reload_assets() {
    auto fresh = std::make_unique<AssetPack>();
    std::lock_guard<std::mutex> lk(g_assets_mutex);
    g_assets.push_back(std::move(fresh));
    g_current.store(g_assets.back().get(), std::memory_order_release);
}

}  // namespace orvex
