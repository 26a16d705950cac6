#pragma once

// The interface a tab implements to own its section of the character's
// settings (one of SETTINGS_SECTIONS): the window plugs every built page
// that implements it into the settings registry once the pages exist, and
// the page's change notification saves the account a second after the
// last edit (ui/main_window_settings.cpp).
//
// The record is read key by key: a present value that does not convert
// keeps the widget's previous value, with one line per key and run
// ("[!] Ayar okunamadı, önceki değer kalıyor: <section>.<key>"), and the
// other keys still apply. The record given back starts from the record last
// applied: keys the tab does not read stay in their stored places and are
// written back unchanged; the tab's own keys are overwritten in place, new
// ones appended. A stored section that is not an object is kept aside
// (`set_aside`, one line) and the page starts from its defaults.
//
// Change notifications: a tab calls `settings_changed` on every user edit.
// While a record is applied, and inside a `QuietWrites` scope (the engine's
// own writes into a page, such as moving the training area), the
// notification is dropped. Interface thread only; no widgets here.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings_files.h"
#include "core/settings/settings_registry.h"

namespace orvex::settings {

// "[!] Ayar okunamadı, önceki değer kalıyor: <section>.<key>".
SourceText unreadable_setting_line(std::string_view section, std::string_view key);
// "[!] Ayar bölümü okunamadı, varsayılanlar kullanılıyor: <section>".
SourceText unreadable_section_line(std::string_view section);

// The truth rule of every stored switch: a boolean, the numbers 0 and 1, or
// the texts "true" / "false" in any case. Anything else (other numbers,
// "yes", "", null, lists) is no switch value: nullopt, and the reader keeps
// the widget's value with its line. Writers always store booleans.
std::optional<bool> stored_switch(const boost::json::value& v);

// Reads one section record key by key. Each `read` leaves `value` alone when
// the key is absent (false) or its value does not convert (false, logged
// once per key and run); true when it took the stored value.
class SectionReader {
public:
    SectionReader(std::string_view section, const boost::json::object& record, const LogSink& log, OnceLog& once);

    bool read(std::string_view key, bool& value);            // true / false
    bool read(std::string_view key, int& value);             // a whole number within int
    bool read(std::string_view key, double& value);          // any finite number
    bool read(std::string_view key, QString& value);         // a text
    bool read(std::string_view key, QStringList& value);     // a list of texts
    bool read(std::string_view key, boost::json::value& value);  // anything, as stored
    // A value of the tab's own kind: `convert` gives nullopt for a value it
    // cannot take.
    template <class T, class Convert>
    bool read_as(std::string_view key, T& value, Convert&& convert) {
        const boost::json::value* v = find(key);
        if (!v) return false;
        std::optional<T> got = convert(*v);
        if (!got) return unreadable(key);
        value = std::move(*got);
        return true;
    }

    bool has(std::string_view key) const { return record_.contains(key); }
    const boost::json::object& record() const { return record_; }

private:
    const boost::json::value* find(std::string_view key) const;
    bool unreadable(std::string_view key);

    std::string section_;
    const boost::json::object& record_;
    const LogSink& log_;
    OnceLog& once_;
};

// Writes the tab's keys into the record it was given (the record last
// applied): a key already there keeps its place.
class SectionWriter {
public:
    explicit SectionWriter(boost::json::object& record) : record_(record) {}
    void put(std::string_view key, bool value);
    void put(std::string_view key, int value);
    void put(std::string_view key, qint64 value);
    void put(std::string_view key, double value);
    void put(std::string_view key, const QString& value);
    void put(std::string_view key, const char* value) = delete;  // say QString or bool
    void put(std::string_view key, const QStringList& value);
    void put(std::string_view key, boost::json::value value);
    // A key of the tab's that holds nothing now leaves the record.
    void drop(std::string_view key);

private:
    boost::json::object& record_;
};

class SectionPage {
public:
    virtual ~SectionPage();

    // Given by the window when it plugs the page: the section's key, the log
    // and the change notification.
    // `on_change_now`: a change that must reach the disk before the process
    // may end (empty: as `on_change`).
    void attach_settings(std::string_view section, LogSink log, std::function<void()> on_change,
                         std::function<void()> on_change_now = {});
    const std::string& settings_section() const { return section_; }

    // The registry's two calls.
    void apply_settings(const boost::json::value& stored);
    boost::json::value get_settings() const;

    // The registry's entry for this page.
    SettingsRegistry::Tab registry_tab();

    // The last stored section that was not an object; none when the last
    // one was.
    const std::optional<boost::json::value>& set_aside() const { return set_aside_; }

    // Writes into the page that are not the user's edits: no notification
    // while one is alive.
    class QuietWrites {
    public:
        explicit QuietWrites(SectionPage& page) : page_(page) { ++page_.quiet_; }
        ~QuietWrites() { --page_.quiet_; }
        QuietWrites(const QuietWrites&) = delete;
        QuietWrites& operator=(const QuietWrites&) = delete;

    private:
        SectionPage& page_;
    };

protected:
    // Puts the stored values on the widgets (missing keys keep theirs).
    virtual void read_settings(SectionReader& r) = 0;
    // The widgets' values, key by key.
    virtual void write_settings(SectionWriter& w) const = 0;
    // Every widget of the section back to its default.
    virtual void apply_defaults() = 0;
    // The registry entry's `reset` (the character page's rule back to off
    // when a character has no stored section); empty: none.
    virtual std::function<void()> reset_operation() { return {}; }

    // The tab's change notification: call it on every user edit.
    void settings_changed();
    // A change a kill or a crash must not lose (what the program holds of
    // the character that exists nowhere else, such as a piece it took off):
    // saved now, not after the edits' delay.
    void settings_changed_now();

private:
    std::string section_;
    LogSink log_;
    std::function<void()> on_change_;
    std::function<void()> on_change_now_;
    OnceLog once_;
    boost::json::object last_applied_;
    std::optional<boost::json::value> set_aside_;
    int quiet_ = 0;
};

}  // namespace orvex::settings
