/*
 * Routes settings records by section key to a plugged tab or, without one, to a value held in the
 * same entry. A key's position in SETTINGS_SECTIONS is also its index in entries_, so an unknown
 * key ends in a null entry and the call does nothing. The logged and bulk calls are built on get,
 * apply and reset, and catch exceptions per section so that one failing tab does not stop the
 * rest.
 */
#include "core/settings/settings_registry.h"

#include <exception>

#include "core/errors.h"
#include "core/world/qjson.h"

namespace orvex::settings {

namespace bj = boost::json;

namespace {

int index_of(std::string_view key) {
    for (std::size_t i = 0; i < SETTINGS_SECTIONS.size(); ++i)
        if (SETTINGS_SECTIONS[i].key == key) return int(i);
    return -1;
}

}  // namespace

bool is_section_key(std::string_view key) { return index_of(key) >= 0; }

SettingsRegistry::Entry* SettingsRegistry::find(std::string_view key) {
    const int i = index_of(key);
    return i < 0 ? nullptr : &entries_[std::size_t(i)];
}

const SettingsRegistry::Entry* SettingsRegistry::find(std::string_view key) const {
    const int i = index_of(key);
    return i < 0 ? nullptr : &entries_[std::size_t(i)];
}

void SettingsRegistry::plug(std::string_view key, Tab tab) {
    if (Entry* e = find(key)) e->tab = std::move(tab);
}

// Clears the functions but leaves `held` alone. What went to the tab through apply was not copied
// there, so get then gives the value held before the tab was plugged, if there was one.
void SettingsRegistry::unplug(std::string_view key) {
    if (Entry* e = find(key)) e->tab = Tab{};
}

bool SettingsRegistry::has_tab(std::string_view key) const {
    const Entry* e = find(key);
    // Both functions are required: with one of them missing the tab counts as absent, and get and
    // apply use `held`.
    return e && e->tab.get_settings && e->tab.apply_settings;
}

bool SettingsRegistry::has_source(std::string_view key) const {
    const Entry* e = find(key);
    return e && (has_tab(key) || e->held.has_value());
}

std::optional<bj::value> SettingsRegistry::get(std::string_view key) const {
    const Entry* e = find(key);
    if (!e) return std::nullopt;
    if (has_tab(key)) return e->tab.get_settings();
    return e->held;
}

void SettingsRegistry::apply(std::string_view key, const bj::value& value) {
    Entry* e = find(key);
    if (!e) return;
    if (has_tab(key))
        e->tab.apply_settings(value);
    else
        e->held = value;
}

void SettingsRegistry::reset(std::string_view key) {
    Entry* e = find(key);
    if (!e) return;
    if (has_tab(key)) {
        // A plugged tab without a reset makes this call a no-op; `held` stays as it is, even for
        // "char".
        if (e->tab.reset) e->tab.reset();
    } else if (key == "char") {
        e->held.reset();
    }
}

bj::object SettingsRegistry::collect_all() const {
    bj::object out;
    for (const auto& s : SETTINGS_SECTIONS) {
        try {
            // With neither tab nor held value the key is left out of the object, not written as
            // null.
            if (auto v = get(s.key)) out[s.key] = std::move(*v);
        } catch (...) {
        }
    }
    return out;
}

namespace {

// Runs one tab call; an error is one line and costs only this section.
template <class F>
bool logged(std::string_view key, const LogSink& log, F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        if (log) log(section_failure_line(to_qstring(key), error_text(std::current_exception())));
        return false;
    }
}

}  // namespace

SourceText section_failure_line(const QString& section, const SourceText& error) {
    return SourceText(QStringLiteral("[!] '{1}' ayarları uygulanamadı: {2}"), {plain(section), error});
}

bool SettingsRegistry::apply_logged(std::string_view key, const bj::value& value, const LogSink& log) {
    return logged(key, log, [&] { apply(key, value); });
}

bool SettingsRegistry::reset_logged(std::string_view key, const LogSink& log) {
    return logged(key, log, [&] { reset(key); });
}

int SettingsRegistry::apply_all(const bj::value& value, const LogSink& log) {
    const bj::object* obj = value.if_object();
    if (!obj) return 0;
    int applied = 0;
    // Walks the table, not the object, so the object's own key order has no effect and keys
    // outside the table are passed over. An object with "loot", "char" and "x" applies char, then
    // loot, and returns 2 if neither throws; holding a value without a tab counts too.
    for (const auto& s : SETTINGS_SECTIONS) {
        auto it = obj->find(s.key);
        if (it == obj->end()) continue;
        if (apply_logged(s.key, it->value(), log)) ++applied;
    }
    return applied;
}

}  // namespace orvex::settings
