#pragma once

// Copies the protection tab's record onto the game client's protection
// fields (potion thresholds, pills, scrolls, revive, town return and the
// town supply purchase plan). Every row is converted first and the fields
// are written together afterwards, so a value that does not convert never
// leaves half the fields new: it takes its row's default and is logged
// once per key per run. Interface thread, like every reader of the fields.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/client/protection_settings.h"
#include "core/settings/settings_files.h"
#include "core/settings/settings_registry.h"

namespace orvex::settings {

// The transfer's conversions; nullopt when the value does not convert.
// Switches read by `stored_switch` (core/settings/section_page.h).
std::optional<std::int64_t> to_whole(const boost::json::value& v);
std::optional<double> to_real(const boost::json::value& v);
std::optional<QString> to_text(const boost::json::value& v);
std::optional<QStringList> to_text_list(const boost::json::value& v);

class ProtectionTransfer {
public:
    explicit ProtectionTransfer(LogSink log) : log_(std::move(log)) {}

    // Writes `cfg` (a missing key takes its row's default) onto `target`.
    void apply(const boost::json::object& cfg, ProtectionSettings& target);
    // The record of the registry's `protection` entry; nothing changes
    // without one, or when the tab fails (logged). Never throws.
    void apply_from(const SettingsRegistry& registry, ProtectionSettings& target);

    // Names of the transferred keys, in writing order (tests, docs).
    static QStringList keys();

private:
    void warn(std::string_view key);

    LogSink log_;
    OnceLog once_;
};

}  // namespace orvex::settings
