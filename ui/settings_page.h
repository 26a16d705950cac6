#pragma once

// The settings page: three sub-tabs (general settings with the language
// choice and the character profile card, the death log, the log console).
// It builds itself and connects its controls to the handlers it is given;
// the window owns what the handlers do. Interface thread only.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "ui/death_log_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvex {

struct SettingsPageHandlers {
    std::function<void(const QString& code)> apply_language;  // _apply_language_mode(code, persist true)
    std::function<void()> export_profile;
    std::function<void()> import_profile;
    std::function<void()> delete_profile;
    std::function<void()> copy_death_logs;
    std::function<void()> clear_death_logs;
    std::function<void()> test_death_alert;
    std::function<void(int row, int column)> death_log_double_click;
    std::function<void()> copy_all_logs;
    std::function<void()> clear_logs;
    std::function<void()> load_death_logs;  // the death-log sub-tab's first showing
};

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    // `pending_boot_logs`: the lines logged before the console existed; they
    // are moved into it in one insertion.
    SettingsPage(SettingsPageHandlers handlers, const QStringList& pending_boot_logs, QWidget* parent = nullptr);

    // _toggle_logs_visibility.
    void set_logs_visible(bool shown);
    // Selects the language's item without running the combo's handler.
    void select_language(const QString& code);
    // The profile card for `active_name` (empty: none). Rewritten only when
    // the name or the current language changed since the last call.
    void update_profile_card(const QString& active_name);

    DeathLogView& death_view() { return *death_view_; }

    QTabWidget* settings_subtabs = nullptr;
    QComboBox* cmb_language = nullptr;
    QLabel* lbl_prof_status = nullptr;
    QPushButton* btn_export = nullptr;
    QPushButton* btn_import = nullptr;
    QPushButton* btn_delete = nullptr;
    QLabel* lbl_death_summary = nullptr;
    QPushButton* btn_dl_copy = nullptr;
    QPushButton* btn_dl_clear = nullptr;
    QCheckBox* chk_death_sound = nullptr;
    QPushButton* btn_dl_test = nullptr;
    QTableWidget* tbl_death_logs = nullptr;
    QCheckBox* chk_show_logs = nullptr;
    QPushButton* btn_log_copy = nullptr;
    QPushButton* btn_log_clear = nullptr;
    QLabel* lbl_logs_hidden = nullptr;
    QPlainTextEdit* log_console = nullptr;

private:
    QWidget* build_general();
    QWidget* build_death_log();
    QWidget* build_logs(const QStringList& pending_boot_logs);

    SettingsPageHandlers handlers_;
    std::unique_ptr<DeathLogView> death_view_;
    bool death_log_loaded_ = false;  // the death-log sub-tab has been shown once
    std::optional<std::pair<QString, QString>> last_card_key_;
};

}  // namespace orvex
