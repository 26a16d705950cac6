// The window's side of the settings: the settings controller's hooks, the
// account save and load, the settings page with its log console, the
// profile card and the death log.
// Interface thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/settings/profile_actions.h"
#include "core/settings/section_page.h"
#include "core/settings/settings_files.h"
#include "core/world/death_record.h"
#include "ui/login_page.h"
#include "ui/main_window.h"
#include "ui/settings_controller.h"
#include "ui/settings_page.h"
#include "ui/page_registry.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace {

template <typename T>
std::optional<bool> box_state(T* box) {
    return box ? std::optional<bool>(box->isChecked()) : std::nullopt;
}

std::optional<QString> line_text(QLineEdit* edit) {
    return edit ? std::optional<QString>(edit->text()) : std::nullopt;
}

}  // namespace

QString OrvexMainWindow::active_character() const {
    if (!ws) return QString();
    return settings::active_char_name(ws->stats.name, ws->state.load(), ws->stats.entity_id, ws->stats.char_id);
}

void OrvexMainWindow::create_settings_controller() {
    SettingsController::Hooks h;
    h.log = [this](const SourceText& line) { _append_log(line); };
    h.save_input = [this] {
        settings::AccountSaveInput in;
        if (auto* login = qobject_cast<LoginPage*>(page_login)) {
            in.login.remember = box_state(login->chk_remember);
            in.login.username = line_text(login->txt_username);
            in.login.password = line_text(login->txt_password);
            // A login under way or refused with another password keeps the
            // one the file holds.
            if (kept_password_) in.login.password = *kept_password_;
            in.login.auto_char = line_text(login->txt_auto_char);
            in.login.auto_start_bot = box_state(login->chk_auto_start_bot);
        }
        in.from_launch = launch_given_;
        // A launched login is not written: the file's password stays the stored one.
        if (!in.from_launch.login)
            stored_password_ =
                in.login.remember.value_or(false) && in.login.password ? in.login.password->trimmed() : QString();
        in.theme = _current_theme;
        in.language = _current_language.value_or(get_language());
        if (ws) in.live_char_name = ws->stats.name;
        return in;
    };
    h.active_name = [this] { return active_character(); };
    h.live_char_name = [this] { return ws ? ws->stats.name : QString(); };
    h.apply_language = [this](const QString& code) { _apply_language_mode(code, true); };
    h.copy_all_logs = [this] { _copy_all_logs(); };
    h.clear_logs = [this] { _clear_logs(); };
    h.files_removed = [this] { kept_files_.take_as_seen(); };
    // focus_map stays unset until the map page exists.
    settings_ctl = std::make_unique<SettingsController>(this, *ws, std::move(h));
    settings_ctl->set_death_tray_icon(_death_tray_icon);
    edit_save_ = std::make_unique<settings::DelayedSave>([this] { _save_account(); }, EDIT_SAVE_DELAY_MS,
                                                         options_.edit_save_timer);
    keep_held_files();
}

void OrvexMainWindow::keep_held_files() {
    // The settings and the played character's profile: one save writes both.
    kept_files_.keep(
        QStringLiteral("settings"),
        [this] {
            QStringList paths{user_data_path_as_is({QStringLiteral("account_config.json")})};
            const QString owner = settings_ctl ? settings_ctl->store().profile_owner().trimmed() : QString();
            if (!owner.isEmpty() && owner != settings::UNKNOWN_CHAR_NAME) paths << settings::char_profile_path_as_is(owner);
            return paths;
        },
        [this] { return _save_account(); });
    // The death log's list (where the window holds it) and every count.
    kept_files_.keep(
        QStringLiteral("deaths"),
        [] {
            return QStringList{user_data_path_as_is({QStringLiteral("death_logs.json")}),
                               user_data_path_as_is({QStringLiteral("death_counts.json")})};
        },
        [this] { return settings_ctl && settings_ctl->death_log().write_back(); });
}

void OrvexMainWindow::plug_section_pages() {
    if (!settings_ctl) return;
    settings::SettingsRegistry& reg = settings_ctl->registry();
    for (const settings::SettingsSection& s : settings::SETTINGS_SECTIONS) {
        const std::string attr(s.page);
        QObject* page = attr == "page_taxi" ? page_taxi : nullptr;
        if (!page) {
            QWidget** field = page_field(attr.c_str());
            page = field ? *field : nullptr;
        }
        auto* section = dynamic_cast<settings::SectionPage*>(page);
        if (!section) continue;  // the entry keeps holding its stored record
        section->attach_settings(
            s.key, [this](const SourceText& line) { _append_log(line); },
            [this] {
                if (edit_save_) edit_save_->request();
            },
            [this] {
                if (!edit_save_) return;
                edit_save_->request();
                edit_save_->flush();
            });
        settings::SettingsRegistry::Tab tab = section->registry_tab();
        // A record put on the page sets every box: what was typed over one
        // before (and refused) goes with it.
        if (auto* widget = qobject_cast<QWidget*>(page))
            tab.apply_settings = [widget, apply = std::move(tab.apply_settings)](const boost::json::value& v) {
                forget_typing_below(widget);
                apply(v);
            };
        reg.plug(s.key, std::move(tab));
    }
}

TabHooks OrvexMainWindow::tab_hooks() {
    TabHooks h;
    h.log = [this](const SourceText& line) { _append_log(line); };
    h.save_account = [this] { return _save_account(); };
    h.active_name = [this] { return active_character(); };
    return h;
}

QWidget* OrvexMainWindow::_create_settings_page() {
    if (!settings_ctl) return nullptr;
    // The console is filled from the kept lines once it is the window's,
    // so lines logged while the page is built reach it too.
    SettingsPage* page = settings_ctl->create_settings_page(QStringList(), page_parent(*this));
    // One console: the settings page's log sub-tab.
    settings_subtabs = page->settings_subtabs;
    cmb_language = page->cmb_language;
    chk_show_logs = page->chk_show_logs;
    btn_log_copy = page->btn_log_copy;
    btn_log_clear = page->btn_log_clear;
    lbl_logs_hidden = page->lbl_logs_hidden;
    log_console = page->log_console;
    _show_log_lines_again();
    page->select_language(language());
    return page;
}

bool OrvexMainWindow::_save_account() { return settings_ctl && settings_ctl->save_account(); }

void OrvexMainWindow::_load_saved_account() {
    if (!settings_ctl) return;
    const std::optional<settings::AccountRestore> r = settings_ctl->load_saved_account();
    if (!r) return;
    if (auto* login = qobject_cast<LoginPage*>(page_login)) {
        if (r->remember && login->chk_remember) login->chk_remember->setChecked(*r->remember);
        if (r->username && login->txt_username) login->txt_username->setText(*r->username);
        if (r->password && login->txt_password) login->txt_password->setText(*r->password);
        if (r->password) stored_password_ = r->password->trimmed();
        if (r->auto_char && login->txt_auto_char) login->txt_auto_char->setText(*r->auto_char);
        if (login->chk_auto_start_bot) login->chk_auto_start_bot->setChecked(r->auto_start_bot);
    }
    if (r->light_theme) {
        // After the constructor's own theme pass; loading is no reason to write.
        QPointer<OrvexMainWindow> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->_apply_theme_mode(QStringLiteral("light"), false);
        });
    }
}

void OrvexMainWindow::_load_saved_settings() {
    if (settings_ctl) settings_ctl->load_saved_settings();
}

void OrvexMainWindow::_load_character_profile(const QString& name) {
    if (settings_ctl) settings_ctl->load_character_profile(name);
}

void OrvexMainWindow::_apply_protection_settings() {
    if (settings_ctl) settings_ctl->apply_protection_settings();
}

void OrvexMainWindow::_update_profile_card_status() {
    if (settings_ctl) settings_ctl->update_profile_card_status();
}

void OrvexMainWindow::_on_player_death(const orvex::DeathRecord& rec) {
    // Only a death the log kept counts on the character page (a repeat the
    // log dropped does not).
    if (settings_ctl && settings_ctl->on_player_death(rec.to_json()) && pages_.char_kills)
        pages_.char_kills->record_death();
}

std::size_t OrvexMainWindow::death_count() const {
    return settings_ctl ? settings_ctl->death_log().total() : 0;
}

std::size_t OrvexMainWindow::death_count(const QString& char_name) const {
    return settings_ctl ? settings_ctl->death_log().count_of(char_name) : 0;
}

}  // namespace orvex
