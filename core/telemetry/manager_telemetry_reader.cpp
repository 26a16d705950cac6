/*
 * Reads the bots' status files for the manager, keeping one cached entry per path and parsing a
 * file again only when its stamp differs. A read takes the stamp first, then the bytes up to a
 * size limit, then the JSON object; failure at a step leaves an empty record with a raised
 * version. Callers can compare versions to see whether a record was taken anew. The
 * telemetry_value functions then pick typed fields out of the record and report a missing or
 * wrongly typed one as nullopt, apart from truth.
 */
#include "core/telemetry/manager_telemetry_reader.h"

#include "core/platform/regular_file.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/text.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvex {

namespace bj = boost::json;

std::optional<TelemetryStamp> telemetry_stamp(const QString& path) {
    return telemetry_stamp_native(QFile::encodeName(path));
}

std::optional<TelemetryStamp> telemetry_stamp_native(const QByteArray& native) {
#if defined(Q_OS_WIN)
    const QString path = QFile::decodeName(native);
    // Asks for attributes only and shares read, write and delete access, so this short-lived
    // handle does not keep the bot from writing or replacing its file.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    TelemetryStamp s;
    s.size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    s.mtime_ns = ((qint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime) * 100;
    s.device = info.dwVolumeSerialNumber;
    s.file_id = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return s;
#else
    struct stat st {};
    // Anything but a regular file counts as missing, so a folder at the path gives no stamp.
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    TelemetryStamp s;
    s.size = qint64(st.st_size);
#if defined(Q_OS_MACOS)
    s.mtime_ns = qint64(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    s.mtime_ns = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    s.device = quint64(st.st_dev);
    s.file_id = quint64(st.st_ino);
    return s;
#endif
}

namespace {

// Up to `limit` bytes of the regular file; nothing when it cannot be
// opened or read (a FIFO or a link there is never read, nor waited on).
std::optional<QByteArray> read_at_most(const QByteArray& native, qint64 limit) {
    RegularFile f(native, std::numeric_limits<qint64>::max());
    if (f.state() != FileState::Read) return std::nullopt;
    // Sized by the file (one byte more tells one that grew), not by the
    // limit: a card refresh reads one small record per bot.
    QByteArray out(qsizetype(std::min(limit, f.size() + 1)), Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        const qint64 n = f.read_into(out.data() + got, qint64(out.size()) - got);
        if (n < 0) return std::nullopt;
        got += n;
        // Room left in the buffer means the end was reached. A 300-byte file gets 301 bytes and
        // stops after one pass; if it has grown to fill them, the buffer doubles to 602, capped at
        // `limit`.
        if (got < out.size() || out.size() >= limit) break;
        out.resize(qsizetype(std::min(limit, qint64(out.size()) * 2)));
    }
    // The buffer was allocated uninitialised, so the part that was not filled must be cut off
    // before anyone parses it.
    out.truncate(qsizetype(got));
    return out;
}

}  // namespace

bj::object parse_telemetry_record(std::string_view bytes) {
    auto v = json::try_parse(bytes);
    // Broken JSON and valid JSON that is not an object both give an empty object, so a caller sees
    // missing keys rather than an error.
    if (!v || !v->is_object()) return {};
    return std::move(v->get_object());
}

ManagerTelemetryReader::ManagerTelemetryReader(StatusFn status) : status_(std::move(status)) {}

const ManagerTelemetryReader::Record& ManagerTelemetryReader::read(const QString& path) {
    Entry& e = entries_[path];
    if (e.native.isEmpty()) e.native = QFile::encodeName(path);
    // Taken before the bytes are read: if the file is replaced in between, the new bytes are kept
    // under the old stamp, and the next call sees a difference and reads again. The opposite order
    // could keep old bytes under a new stamp.
    const std::optional<TelemetryStamp> stamp = telemetry_stamp_native(e.native);
    // Two empty stamps compare equal, so a file that stays missing does not raise the version on
    // each call. Version 0 marks an entry not yet read.
    if (e.record.version > 0 && !e.forgotten && stamp == e.stamp) return e.record;
    e.forgotten = false;
    ++e.record.version;
    // The old values go before any check below, so the early returns hand out an empty record and
    // not the previous one.
    e.record.values = {};
    e.stamp = stamp;
    if (!stamp) return e.record;
    // The stamp is kept here, so an oversized file is not looked at again until it changes. The
    // flag limits the report to one until a read that fits, or forget, clears it.
    if (stamp->size > MAX_BYTES) {
        if (!e.oversize_reported && status_)
            status_(stamp->size, text::plain_line(path));
        e.oversize_reported = true;
        return e.record;
    }
    // The one extra byte reveals a file that grew past the limit after its stamp was taken;
    // exactly MAX_BYTES is still accepted.
    const std::optional<QByteArray> read = read_at_most(e.native, MAX_BYTES + 1);
    if (!read) {
        // Gone between the stamp and the open, or locked: read again next time.
        e.stamp.reset();
        return e.record;
    }
    const QByteArray& bytes = *read;
    ++files_read_;
    if (bytes.size() > MAX_BYTES) {
        // Dropping the stamp forces another read next time, since the stored size no longer
        // describes the file.
        e.stamp.reset();
        return e.record;
    }
    e.oversize_reported = false;
    e.record.values = parse_telemetry_record(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return e.record;
}

void ManagerTelemetryReader::forget(const QString& path) {
    const auto it = entries_.find(path);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    e.stamp.reset();
    e.record.values = {};
    e.oversize_reported = false;
    // Clearing the stamp is not enough: if the file is gone by the next read, both stamps are
    // empty and would match. The flag forces that read to go through and raise the version.
    e.forgotten = true;
}

namespace telemetry_value {

namespace {
const bj::value* at(const bj::object& rec, std::string_view key) {
    const auto it = rec.find(key);
    return it == rec.end() ? nullptr : &it->value();
}
}  // namespace

std::optional<QString> text(const bj::object& rec, std::string_view key) {
    const bj::value* v = at(rec, key);
    // An empty string in the record is returned as an empty text; nullopt means that the key is
    // absent or holds another type.
    if (!v || !v->is_string()) return std::nullopt;
    const bj::string& s = v->get_string();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bool truth(const bj::object& rec, std::string_view key) { return json::truthy(at(rec, key)); }

std::optional<qint64> whole(const bj::object& rec, std::string_view key) {
    const bj::value* v = at(rec, key);
    if (!v) return std::nullopt;
    switch (v->kind()) {
    case bj::kind::int64: return v->get_int64();
    case bj::kind::uint64:
        // Values above 9223372036854775807 do not fit qint64 and are refused rather than wrapped
        // to a negative number.
        if (v->get_uint64() > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(v->get_uint64());
    case bj::kind::double_: {
        const double d = v->get_double();
        // [-2^63, 2^63): every double in it converts exactly after the cut.
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
        // Cuts toward zero, so 12.9 gives 12 and -0.5 gives 0.
        return qint64(std::trunc(d));
    }
    default: return std::nullopt;
    }
}

std::optional<QString> plain_number(const bj::object& rec, std::string_view key) {
    const bj::value* v = at(rec, key);
    if (!v) return std::nullopt;
    switch (v->kind()) {
    case bj::kind::int64: return QString::number(v->get_int64());
    // Unlike whole, this keeps the full unsigned range, as the digits go straight to text:
    // 18446744073709551615 is printed here but refused there.
    case bj::kind::uint64: return QString::number(v->get_uint64());
    case bj::kind::double_: {
        const double d = v->get_double();
        if (!std::isfinite(d)) return std::nullopt;
        return QString::fromStdString(json::format_double(d));
    }
    default: return std::nullopt;
    }
}

}  // namespace telemetry_value

}  // namespace orvex
