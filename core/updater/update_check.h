#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

// Version of the running program; both programs carry the same value.
inline constexpr const char* APP_VERSION = ORVEX_APP_VERSION;

// A release offered by the update service.
struct UpdateInfo {
    QString version;       // as the service sent it, trimmed; never empty
    bool mandatory;        // true: the user may not postpone it
    QString changelog;     // release notes, may be empty
    QString sha256;        // 64 lower-case hex digits (a release without one is never offered)
    std::int64_t size_bytes;  // announced archive size, 0 when not announced
    QString download_url;  // absolute address of the release archive
};

// The update service base URL: the environment variable ORVEX_UPDATE_URL
// when it is set (an empty value disables the check), else the address
// compiled in (CMake cache variable ORVEX_UPDATE_URL). Trailing "/" removed.
QString update_service_base_url();

// Addresses we fetch update data from: https with a host, or plain http to
// a loopback host only (local test services).
bool is_allowed_update_url(const QUrl& url);

// A SHA-256 digest as 64 lower-case hex digits.
bool is_sha256_hex(const QString& s);

// A version text as its sequence of numbers: leading "v"/"V" dropped, split
// at ".", each segment giving the number its leading digits spell (0 when it
// starts with none). Numbers are kept as digit texts without leading zeros,
// so any size compares correctly.
using VersionValue = std::vector<std::string>;
VersionValue _parse_ver(const QString& v);

// <0, 0, >0 as a is older than, equal to or newer than b. A value that is a
// leading part of the other is the older one (1.0.4 < 1.0.4.0).
int compare_versions(const VersionValue& a, const VersionValue& b);
inline bool is_newer_version(const QString& offered, const QString& current) {
    return compare_versions(_parse_ver(offered), _parse_ver(current)) > 0;
}

// What an answer of the version query says: a release to offer, nothing
// newer, or an answer that cannot be used (not a readable answer, the
// service's own "ok" missing, or a newer release without a usable digest,
// size or address: it is not offered, and it is not "up to date" either).
struct UpdateAnswer {
    std::optional<UpdateInfo> release;
    bool unusable = false;
};
// `base` is the service base without trailing "/".
UpdateAnswer read_update_answer(const QByteArray& body, const QString& base, const QString& current_version);

// Why a check could not tell whether a newer release exists.
enum class UpdateCheckFailure {
    None,          // the check worked
    NoService,     // no service configured, or not an allowed address
    TimedOut,      // no answer within the time-outs
    Unreachable,   // the connection failed (detail: the network's reason)
    HttpStatus,    // an answer other than 200 (http_status)
    Unusable,      // an answer that cannot be used
    Redirect,      // redirected to an address that is not allowed
    TooLarge,      // the answer passed the reader's cap
};

struct UpdateCheckResult {
    std::optional<UpdateInfo> release;  // a newer release to offer
    UpdateCheckFailure failure = UpdateCheckFailure::None;
    int http_status = 0;                // with HttpStatus
    QString detail;                     // with Unreachable: the network's text, as given
    // No newer release, and the check worked.
    bool up_to_date() const { return !release && failure == UpdateCheckFailure::None; }
};

// Asks the update service for a newer release (GET base + "/api/version",
// 3.5 s time-outs). A failure is told with its reason; nothing is logged.
// Blocks the calling thread (any thread) until the answer or the time-out.
UpdateCheckResult check_for_update(const QString& base_url = {},
                                   const QString& current_version = QString::fromLatin1(APP_VERSION));

}  // namespace orvex
