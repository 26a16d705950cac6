#include "core/settings/settings_files.h"

#include "core/settings/settings_scratch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <boost/json/parse.hpp>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/json/json_writer.h"
#include "core/platform/protected_storage.h"
#include "core/platform/regular_file.h"
#include "core/text.h"

namespace orvex::settings {

namespace bj = boost::json;

QString config_path() { return get_user_data_path("account_config.json"); }

QString profiles_dir() {
    const QString dir = get_user_data_path("profiles");
    QDir().mkpath(dir);
    return dir;
}

QString char_profile_path(const QString& char_name) {
    return QDir(profiles_dir()).filePath(safe_profile_name(char_name) + QStringLiteral(".json"));
}

QString char_profile_path_as_is(const QString& char_name) {
    return user_data_path_as_is({QStringLiteral("profiles"), safe_profile_name(char_name) + QStringLiteral(".json")});
}

QString safe_file_stem(const QString& name, const QString& fallback) {
    QString out;
    out.reserve(name.size());
    for (const char32_t cp : name.toUcs4()) {
        if (QChar::isLetterOrNumber(cp) || cp == U'_' || cp == U'-') out += QString::fromUcs4(&cp, 1);
    }
    return out.isEmpty() ? fallback : out;
}

std::optional<bj::value> parse_strict(std::string_view bytes, QString* error, bj::storage_ptr storage) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        if (error) *error = QStringLiteral("UTF-8 byte-order mark");
        return std::nullopt;
    }
    boost::system::error_code ec;
    bj::parse_options opt;  // strict JSON, UTF-8 checked
    opt.max_depth = READ_MAX_DEPTH;
    bj::value v = bj::parse(bj::string_view(bytes.data(), bytes.size()), ec, std::move(storage), opt);
    if (ec) {
        if (error) *error = QString::fromStdString(ec.message());
        return std::nullopt;
    }
    return v;
}

std::optional<bj::value> parse_strict(const QByteArray& bytes, QString* error) {
    return parse_strict(std::string_view(bytes.constData(), std::size_t(bytes.size())), error, {});
}

std::size_t nesting_depth(const bj::value& v) {
    std::size_t deepest = 0;
    if (const bj::object* o = v.if_object()) {
        for (const auto& kv : *o) deepest = std::max(deepest, nesting_depth(kv.value()));
    } else if (const bj::array* a = v.if_array()) {
        for (const bj::value& e : *a) deepest = std::max(deepest, nesting_depth(e));
    } else {
        return 0;
    }
    return deepest + 1;
}

namespace {

QString kind_error(bj::kind expected) {
    return expected == bj::kind::array ? QStringLiteral("not a JSON array") : QStringLiteral("not a JSON object");
}

// Both reads: the bytes and the value in `scratch` when given, else on
// the heap.
JsonFileRead read_into(const QString& path, bj::kind expected, const LogSink& log, json::ScratchStorage* scratch) {
    JsonFileRead r;
    // Parsed from bytes held where the value goes: the scratch storage
    // when given, else the heap. Only a regular file within the bound is
    // read (a FIFO or a folder at the path is damaged, never waited on).
    std::optional<bj::value> v;
    if (scratch) {
        FileState found = FileState::Missing;
        const std::optional<std::string_view> bytes = scratch->read_file(path, DATA_FILE_MAX_BYTES, &r.error, &found);
        if (found == FileState::Missing) return r;
        r.state = JsonFileRead::State::damaged;
        if (bytes) v = parse_strict(*bytes, &r.error, scratch->storage());
    } else {
        FileRead got = read_regular_file(path, DATA_FILE_MAX_BYTES);
        if (got.state == FileState::Missing) return r;
        r.state = JsonFileRead::State::damaged;
        if (got.read())
            v = parse_strict(got.bytes, &r.error);
        else
            r.error = got.reason;
    }
    // Made from the parsed value, not assigned: an assignment would copy
    // it into the heap, away from the scratch storage.
    if (v && v->kind() == expected) return JsonFileRead{.state = JsonFileRead::State::ok, .value = std::move(*v)};
    if (v) r.error = kind_error(expected);
    if (r.damaged() && log)
        log(SourceText(QStringLiteral("[!] Dosya okunamadı: {1} ({2})"), {plain(path), plain(text::plain_line(r.error))}));
    return r;
}

}  // namespace

JsonFileRead read_json_file(const QString& path, bj::kind expected, const LogSink& log) {
    return read_into(path, expected, log, nullptr);
}

JsonFileRead read_json_file(const QString& path, bj::kind expected, const LogSink& log, json::ScratchStorage& scratch) {
    return read_into(path, expected, log, &scratch);
}

std::optional<QString> copy_damaged_aside(const QString& path, QString* tried) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = path + QStringLiteral(".bad-") + stamp;
    // Two damaged files set aside within one second keep both copies.
    for (int n = 2; QFileInfo::exists(copy); ++n) copy = path + QStringLiteral(".bad-") + stamp + u'-' + QString::number(n);
    if (tried) *tried = copy;
    // A regular file within the bound is copied, so its bytes stay at hand
    // beside the file that replaces it. Anything else (a FIFO, a socket, a
    // device, a link, a file past the bound) is moved aside by its name,
    // nothing of it read; a folder stays where it is.
    FileRead got = read_regular_file(path, DATA_FILE_MAX_BYTES);
    if (got.read()) {
        if (!write_file_atomic(copy, got.bytes)) return std::nullopt;
        return copy;
    }
    const QFileInfo info(path);
    if (got.state == FileState::Missing || (info.isDir() && !info.isSymLink())) return std::nullopt;
    if (!QFile::rename(path, copy)) return std::nullopt;
    return copy;
}

bool set_aside_damaged(const QString& path, const LogSink& log, SourceText* error) {
    QString tried;
    const std::optional<QString> copy = copy_damaged_aside(path, &tried);
    if (!copy) {
        if (error)
            *error = SourceText(QStringLiteral("{1}: yedek kopya oluşturulamadı"), {plain(text::plain_line(tried))});
        return false;
    }
    if (log) log(SourceText(QStringLiteral("[!] Bozuk dosya yedeklendi: {1}"), {plain(*copy)}));
    return true;
}

std::optional<QString> protect_password(const QString& password) {
    if (password.isEmpty()) return QString();
    const QByteArray raw = password.toUtf8();
    try {
        const QByteArray blob = _dpapi_protect(raw);
        if (blob == raw) return std::nullopt;
        return QString::fromLatin1(blob.toBase64());
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> unprotect_password(const QString& stored) {
    if (stored.isEmpty()) return QString();
    // Base64 is ASCII; anything else would be mangled by the Latin-1 step.
    for (const QChar c : stored)
        if (c.unicode() > 0x7F) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    const QByteArray raw = _dpapi_unprotect(decoded.decoded);
    if (raw == decoded.decoded) return std::nullopt;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = dec.decode(raw);
    if (dec.hasError()) return std::nullopt;
    return out;
}

std::optional<QString> text_form(const bj::value& v) {
    switch (v.kind()) {
    case bj::kind::string: return QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()));
    case bj::kind::bool_:
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_: return QString::fromStdString(json::dump_compact(v));
    default: return std::nullopt;
    }
}

QString text_member(const bj::object& o, std::string_view key, const QString& dflt) {
    auto it = o.find(key);
    if (it == o.end()) return dflt;
    return text_form(it->value()).value_or(dflt);
}

}  // namespace orvex::settings
