#pragma once

// What the main window holds for its settings, profiles and death log: the
// section registry, the account store, the protection transfer, the death
// log, the profile actions and the settings page. The window forwards its
// operations here and supplies what only it knows through `Hooks`.
// Interface thread only; lives as long as the window.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>

#include "core/client/protection_settings.h"
#include "core/settings/account_store.h"
#include "core/settings/death_log.h"
#include "core/settings/profile_actions.h"
#include "core/settings/protection_transfer.h"
#include "core/settings/settings_registry.h"
#include "ui/death_alert.h"
#include "ui/profile_action_flow.h"
#include "ui/settings_page.h"

class QSystemTrayIcon;
class QWidget;

namespace orvex {

class SettingsController {
public:
    struct Hooks {
        std::function<void(const SourceText&)> log;             // the log console
        std::function<settings::AccountSaveInput()> save_input; // login widgets, theme, language, live name
        std::function<QString()> active_name;                   // the active in-game character, or empty
        std::function<QString()> live_char_name;                // ws.stats.name, for the alert test
        std::function<void(const QString& code)> apply_language;
        std::function<void()> copy_all_logs;
        std::function<void()> clear_logs;
        // The user removed files of the data folder on purpose (a profile).
        std::function<void()> files_removed;
        // Centres the map on a place of death and shows the map page; unset
        // until the map exists.
        std::function<void(double x, double z)> focus_map;
    };

    SettingsController(QWidget* window, ProtectionSettings& client, Hooks hooks);
    ~SettingsController();

    // Set by the map page once it exists.
    void set_focus_map(std::function<void(double x, double z)> focus) { hooks_.focus_map = std::move(focus); }
    const Hooks& hooks() const { return hooks_; }

    settings::SettingsRegistry& registry() { return registry_; }
    settings::AccountStore& store() { return store_; }
    settings::DeathLog& death_log() { return death_log_; }
    ProfileActionFlow& profile_flow() { return flow_; }

    bool save_account();
    std::optional<settings::AccountRestore> load_saved_account() { return store_.load_saved_account(); }
    void load_saved_settings() { store_.load_saved_settings(); }
    void load_character_profile(const QString& name) { store_.load_character_profile(name); }
    void apply_protection_settings() { transfer_.apply_from(registry_, client_); }

    // Builds the page once (the window keeps it at index 17) and loads the
    // death log into it.
    SettingsPage* create_settings_page(const QStringList& pending_boot_logs, QWidget* parent = nullptr);
    SettingsPage* page() const { return page_; }
    void update_profile_card_status();

    // A recorded death: stored, drawn, and announced when the alert switch
    // is ticked. Anything but a record is ignored. True when the log kept it.
    bool on_player_death(const boost::json::value& record);
    DeathAlertSteps trigger_death_alert(const boost::json::object& record);
    // The window's tray icon, once its tray is set up.
    void set_death_tray_icon(QSystemTrayIcon* tray) { tray_ = tray; }
    QSystemTrayIcon* death_tray_icon() const { return tray_; }

private:
    void log(const SourceText& line) const;
    void render_death_logs();
    void on_death_log_double_click(int row);

    QWidget* window_;
    ProtectionSettings& client_;
    Hooks hooks_;
    settings::SettingsRegistry registry_;
    settings::AccountStore store_;
    settings::ProtectionTransfer transfer_;
    settings::DeathLog death_log_;
    settings::ProfileActions actions_;
    ProfileActionFlow flow_;
    QPointer<SettingsPage> page_;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace orvex
