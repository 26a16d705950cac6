#pragma once

// The fifteen settings sections of a character, in their fixed order, and
// the registry that ties each to the tab that gives and takes its record.
// Until a tab is plugged into its entry, the entry holds the last record
// applied to it and gives exactly that back, so saved records of tabs not
// built yet pass through save, load, export and import unchanged.
// Interface thread only.

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/i18n/source_text.h"

namespace orvex::settings {

// Where the settings' lines go. A line is kept with its arguments
// (SourceText), so the console can show it in any language; a sink that
// takes plain text (files, tests) is handed the line as shown in Turkish.
class LogSink {
public:
    LogSink() = default;
    LogSink(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, LogSink> && std::is_invocable_v<F&, const SourceText&>)
    LogSink(F f) : sink_(std::move(f)) {}  // NOLINT(google-explicit-constructor)
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, LogSink> && !std::is_invocable_v<F&, const SourceText&> &&
                 std::is_invocable_v<F&, const QString&>)
    LogSink(F f)  // NOLINT(google-explicit-constructor)
        : sink_([plain_sink = std::move(f)](const SourceText& line) mutable { plain_sink(line.turkish()); }) {}

    void operator()(const SourceText& line) const {
        if (sink_) sink_(line);
    }
    explicit operator bool() const { return bool(sink_); }

private:
    std::function<void(const SourceText&)> sink_;
};

struct SettingsSection {
    std::string_view key;       // key in the files
    std::string_view page;      // page attribute of the main window
    std::string_view apply_op;  // name of the tab's apply operation
};

// Order of writing, of applying and of the keys in every section record.
inline constexpr std::array<SettingsSection, 15> SETTINGS_SECTIONS{{
    {"char", "page_char", "apply_settings"},
    {"protection", "page_protect", "apply_settings"},
    {"training", "page_training", "apply_settings"},
    {"skills", "page_skills", "apply_settings"},
    {"loot", "page_loot", "apply_settings"},
    {"party", "page_party", "apply_settings"},
    {"taxi", "page_taxi", "apply_settings"},
    {"events", "page_events", "apply_settings"},
    {"quests", "page_quests", "apply_settings"},
    {"alchemy", "page_alchemy", "apply_settings"},
    {"pets", "page_pets", "apply_settings"},
    {"follow", "page_follow", "apply_settings"},
    {"job", "page_job", "apply_settings"},
    {"chat", "page_chat", "apply_settings"},
    {"commerce", "page_commerce", "load_settings"},
}};

bool is_section_key(std::string_view key);
// "[!] '<section>' ayarları uygulanamadı: <error>", `error` the caught
// error's own text (error_text).
SourceText section_failure_line(const QString& section, const SourceText& error);

class SettingsRegistry {
public:
    // What a tab plugs into its entry. `reset` is the character tab's
    // reset_auto_stat; other tabs leave it empty.
    struct Tab {
        std::function<boost::json::value()> get_settings;
        std::function<void(const boost::json::value&)> apply_settings;
        std::function<void()> reset;
    };

    // Unknown keys are ignored.
    void plug(std::string_view key, Tab tab);
    void unplug(std::string_view key);

    bool has_tab(std::string_view key) const;
    // The entry has a tab, or holds a value: its section can be saved.
    bool has_source(std::string_view key) const;

    // The tab's record (errors of the tab propagate), or the held value;
    // nullopt when neither exists.
    std::optional<boost::json::value> get(std::string_view key) const;
    // Hands `value` to the tab (errors propagate) or holds it unchanged.
    void apply(std::string_view key, const boost::json::value& value);
    // The tab's reset when it has one; without a tab the `char` entry
    // forgets its value and the others keep theirs.
    void reset(std::string_view key);

    // Every section that can be given, in table order; a tab that fails
    // loses only its own section, silently.
    boost::json::object collect_all() const;
    // Applies `value`'s sections in table order; a section whose tab fails
    // is logged ("[!] '<key>' ayarları uygulanamadı: <error>") and the next
    // one follows. Anything but an object applies nothing. Returns the
    // number of sections applied without error.
    int apply_all(const boost::json::value& value, const LogSink& log);
    // One section with the same catch and line; false when it failed.
    bool apply_logged(std::string_view key, const boost::json::value& value, const LogSink& log);
    bool reset_logged(std::string_view key, const LogSink& log);

private:
    struct Entry {
        Tab tab;
        std::optional<boost::json::value> held;
    };
    Entry* find(std::string_view key);
    const Entry* find(std::string_view key) const;

    std::array<Entry, SETTINGS_SECTIONS.size()> entries_{};
};

}  // namespace orvex::settings
