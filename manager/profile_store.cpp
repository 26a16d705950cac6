#include "manager/profile_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json/json_writer.h"
#include "core/platform/protected_storage.h"
#include "core/platform/regular_file.h"
#include "core/session/launch_env.h"
#include "core/settings/settings_files.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace {

bool base64_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

// The profiles of the file's bytes, or why the file cannot be read at all.
struct Decoded {
    std::optional<bj::array> list;
    ManagerLine reason;
};

Decoded decode_file(const QByteArray& bytes) {
    Decoded out;
    QByteArray text;
    text.reserve(bytes.size());
    for (char c : bytes)
        if (base64_char(c)) text.append(c);
    if (text.isEmpty()) {
        out.list.emplace();
        return out;
    }
    const auto blob = session::strict_base64(QString::fromLatin1(text));
    if (!blob) {
        out.reason = ManagerLine(QStringLiteral("why_not_base64"));
        return out;
    }
    // A block this user cannot unprotect comes back as it is and fails as
    // JSON below; a plain (unprotected) JSON text is read as it stands.
    const QByteArray plain = _dpapi_unprotect(*blob);
    QString error;
    const auto v = settings::parse_strict(plain, &error);
    if (!v) {
        out.reason = ManagerLine(QStringLiteral("why_not_json"), {{"e", error}});
        return out;
    }
    if (!v->is_array()) {
        out.reason = ManagerLine(QStringLiteral("why_not_list"));
        return out;
    }
    out.list = v->get_array();
    return out;
}

}  // namespace

ProfileStore::ProfileStore(QString path, StatusFn status) : path_(std::move(path)), status_(std::move(status)) {}

QString ProfileStore::path() const {
    if (path_.isEmpty()) path_ = get_user_data_path("manager_profiles.dat");
    return path_;
}

void ProfileStore::status(const ManagerLine& line) const {
    if (status_) status_(line);
}

BotProfile* ProfileStore::find(const QString& uid) {
    for (BotProfile& p : profiles_)
        if (p.uid == uid) return &p;
    return nullptr;
}

const BotProfile* ProfileStore::find(const QString& uid) const {
    return const_cast<ProfileStore*>(this)->find(uid);
}

void ProfileStore::load() {
    report_ = LoadReport{};
    QString file;
    try {
        file = path();
    } catch (const std::exception& e) {
        report_.damaged = true;
        report_.damage_reason = ManagerLine::of(error_text(e));
        status(ManagerLine(QStringLiteral("st_profiles_unreadable")).with("e", report_.damage_reason));
        return;
    }
    // Only a regular file within the bound is read: a FIFO, a folder or a
    // link standing there is damaged, never waited on.
    const FileRead got = read_regular_file(file, DATA_FILE_MAX_BYTES);
    if (got.state == FileState::Missing) return;
    report_.file_found = true;

    Parsed parsed;
    if (!got.read()) {
        parsed.damaged = true;
        parsed.reason = ManagerLine::as_given(got.reason);
    } else {
        parsed = parse(got.bytes);
    }
    if (parsed.damaged) {
        profiles_.clear();
        report_.damaged = true;
        report_.damage_reason = parsed.reason;
        set_aside_pending_ = true;
        status(ManagerLine(QStringLiteral("st_profiles_unreadable")).with("e", parsed.reason));
        return;
    }
    for (const ManagerLine& line : parsed.lines) status(line);
    report_.skipped = parsed.skipped;
    report_.uids_assigned = parsed.uids_assigned;
    profiles_ = std::move(parsed.profiles);
    if (report_.uids_assigned > 0) {
        ManagerLine error;
        report_.saved_after_load = save(&error);
        report_.save_error = error;
    }
}

ProfileStore::Parsed ProfileStore::parse(const QByteArray& bytes) {
    Parsed out;
    const Decoded decoded = decode_file(bytes);
    if (!decoded.list) {
        out.damaged = true;
        out.reason = decoded.reason;
        return out;
    }
    std::set<QString> seen;
    int n = 0;
    for (const bj::value& v : *decoded.list) {
        ++n;
        if (!v.is_object()) continue;
        BotProfile::Stored s = BotProfile::from_stored(v.get_object());
        if (!s.profile) {
            ++out.skipped;
            out.lines.push_back(ManagerLine(QStringLiteral("st_profile_skipped"),
                                            {{"n", QString::number(n)}, {"key", s.missing_key}}));
            continue;
        }
        BotProfile& p = *s.profile;
        bool assigned = s.uid_assigned;
        // A repeated uid would share one entry, card and telemetry file.
        while (seen.count(p.uid)) {
            p.uid = new_profile_uid();
            assigned = true;
        }
        seen.insert(p.uid);
        if (assigned) ++out.uids_assigned;
        out.profiles.push_back(std::move(p));
    }
    return out;
}

QByteArray ProfileStore::stored_json(const std::vector<BotProfile>& profiles) {
    bj::array arr;
    arr.reserve(profiles.size());
    for (const BotProfile& p : profiles) arr.emplace_back(p.to_stored());
    const std::string text = json::dump_compact_utf8(arr);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray ProfileStore::encode(const std::vector<BotProfile>& profiles) {
    const QByteArray plain = stored_json(profiles);
    const QByteArray blob = _dpapi_protect(plain);
    if (blob == plain) throw OrvexError(SourceText(QStringLiteral("koruma, veriyi korumasız döndürdü")));
    return blob.toBase64();
}

bool ProfileStore::save(ManagerLine* error) {
    auto fail = [&](const ManagerLine& why) {
        if (error) *error = why;
        return false;
    };
    try {
        const QByteArray bytes = encode(profiles_);
        const QString file = path();
        const QString dir = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(dir)) return fail(ManagerLine(QStringLiteral("why_no_folder"), {{"dir", dir}}));
        if (set_aside_pending_ && QFileInfo::exists(file)) {
            QString copy;
            if (!settings::copy_damaged_aside(file, &copy))
                return fail(ManagerLine(QStringLiteral("why_no_copy"), {{"path", copy}}));
            status(ManagerLine(QStringLiteral("st_profiles_set_aside"), {{"path", copy}}));
        }
        set_aside_pending_ = false;
        QString why;
        if (!write_file_atomic(file, bytes, &why)) return fail(ManagerLine::as_given(why));
        return true;
    } catch (const std::exception& e) {
        return fail(ManagerLine::of(error_text(e)));
    } catch (...) {
        return fail(ManagerLine(QStringLiteral("why_unknown")));
    }
}

}  // namespace orvex
