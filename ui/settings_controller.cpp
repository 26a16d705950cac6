/*
 * Joins the settings page to the objects that hold its data. A press on the page runs a handler
 * made in create_settings_page, which goes to the profile flow, the death log or a window hook. A
 * death comes the other way, through on_player_death into the log and then onto the page. The page
 * and the hooks may be absent, so they are tested where they are used.
 */
#include "ui/settings_controller.h"

#include <QCheckBox>

namespace orvex {

// Members are built in their declared order, and this list relies on it: store_ takes registry_,
// actions_ takes store_, and flow_ takes actions_. hooks_ comes before them because their log
// lambdas reach it through log().
SettingsController::SettingsController(QWidget* window, ProtectionSettings& client, Hooks hooks)
    : window_(window),
      client_(client),
      hooks_(std::move(hooks)),
      store_(registry_, settings::AccountStore::TextSink([this](const SourceText& l) { log(l); })),
      transfer_([this](const SourceText& l) { log(l); }),
      death_log_([this](const SourceText& l) { log(l); }),
      actions_(store_, [this] { apply_protection_settings(); },
               [this] { return hooks_.save_input ? hooks_.save_input() : settings::AccountSaveInput{}; }),
      flow_(window, actions_, [this] { return hooks_.active_name ? hooks_.active_name() : QString(); },
            [this](const SourceText& l) { log(l); }) {}

SettingsController::~SettingsController() = default;

void SettingsController::log(const SourceText& line) const {
    if (hooks_.log) hooks_.log(line);
}

bool SettingsController::save_account() {
    return store_.save_account(hooks_.save_input ? hooks_.save_input() : settings::AccountSaveInput{});
}

SettingsPage* SettingsController::create_settings_page(const QStringList& pending_boot_logs, QWidget* parent) {
    SettingsPageHandlers h;
    h.apply_language = [this](const QString& code) {
        if (hooks_.apply_language) hooks_.apply_language(code);
    };
    h.export_profile = [this] { flow_.export_profile(); };
    h.import_profile = [this] { flow_.import_profile(); };
    h.delete_profile = [this] {
        flow_.delete_profile();
        // A profile removed on purpose is not written back as lost.
        if (hooks_.files_removed) hooks_.files_removed();
    };
    h.copy_death_logs = [this] {
        if (page_) page_->death_view().copy_to_clipboard(death_log_.records(), [this](const SourceText& l) { log(l); });
    };
    h.clear_death_logs = [this] {
        if (page_) page_->death_view().clear(death_log_, [this](const SourceText& l) { log(l); });
    };
    h.test_death_alert = [this] {
        // Straight to the alert: no record, whatever the alert switch says.
        trigger_death_alert(test_death_record(hooks_.live_char_name ? hooks_.live_char_name() : QString()));
    };
    h.death_log_double_click = [this](int row, int) { on_death_log_double_click(row); };
    h.copy_all_logs = [this] {
        if (hooks_.copy_all_logs) hooks_.copy_all_logs();
    };
    h.clear_logs = [this] {
        if (hooks_.clear_logs) hooks_.clear_logs();
    };
    h.load_death_logs = [this] {
        death_log_.load();
        render_death_logs();
    };
    // Only the counts are read now (the manager's record counts each
    // character's deaths); the list is read and drawn when its sub-tab is
    // first shown, so a bot that never shows it holds none of it.
    death_log_.load_counts();
    auto* page = new SettingsPage(std::move(h), pending_boot_logs, parent ? parent : window_);
    // page_ is a QPointer: it turns null when the page is deleted, and the handlers above that
    // test it then do nothing.
    page_ = page;
    return page;
}

// Until the list has been read there is nothing to draw, so a death recorded before the sub-tab's
// first showing waits for load_death_logs.
void SettingsController::render_death_logs() {
    if (page_ && death_log_.holds_list()) page_->death_view().render(death_log_.records());
}

void SettingsController::update_profile_card_status() {
    if (page_) page_->update_profile_card(hooks_.active_name ? hooks_.active_name() : QString());
}

void SettingsController::on_death_log_double_click(int row) {
    if (!page_) return;
    const auto pos = page_->death_view().position_at(row);
    if (pos && hooks_.focus_map) hooks_.focus_map(pos->x(), pos->y());
}

bool SettingsController::on_player_death(const boost::json::value& record) {
    // A refused value stops here, before get_object() below, which needs the value to be an
    // object.
    if (!death_log_.record(record)) return false;
    render_death_logs();
    if (page_ && page_->chk_death_sound && page_->chk_death_sound->isChecked()) trigger_death_alert(record.get_object());
    return true;
}

DeathAlertSteps SettingsController::trigger_death_alert(const boost::json::object& record) {
    // The qualifier is needed: the member of this name hides the free function.
    return orvex::trigger_death_alert(window_, tray_, record);
}

}  // namespace orvex
