#include "manager/manager_window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTimer>

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/file_errors.h"
#include "core/i18n/i18n.h"
#include "core/updater/update_check.h"
#include "manager/character_card.h"
#include "manager/manager_texts.h"
#include "manager/profile_dialog.h"
#include "ui/dialogs/update_dialog.h"
#include "ui/message_box.h"

namespace orvex {

namespace {

void fill_defaults(ManagerWindowOptions& o) {
    if (!o.tray_available) o.tray_available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    if (!o.profile_dialog)
        o.profile_dialog = [](QWidget* parent, const QString& lang, const BotProfile* edit,
                              const std::vector<BotProfile>& all) -> std::optional<BotProfile> {
            ProfileDialog dlg(lang, edit, parent);
            dlg.set_profiles(all);
            if (dlg.exec() != QDialog::Accepted) return std::nullopt;
            return dlg.get_profile();
        };
    if (!o.ask)
        o.ask = [](QWidget* parent, const QString& title, const QString& text) {
            return MsgBox::plain(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No);
        };
    if (!o.tell)
        o.tell = [](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
            MsgBox::plain(icon, parent, title, text);
        };
    if (!o.check_update) o.check_update = [] { return check_for_update(); };
    if (!o.run_update)
        o.run_update = [](const UpdateInfo& info, const QString& target, const QString& lang, QWidget* parent) {
            UpdateDialog dlg(info, target, lang, parent);
            dlg.exec();
            return dlg.update_started;
        };
    if (!o.save_language) o.save_language = [](const QString& cfg, const QString& l) { return save_language_choice(cfg, l); };
    if (!o.time_of_day) o.time_of_day = [] { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); };
    if (!o.quit) o.quit = [](int code) { QCoreApplication::exit(code); };
    if (o.relaunch_target.isEmpty()) o.relaunch_target = executable_path();
}

}  // namespace

OrvexManagerWindow::OrvexManagerWindow(const QString& lang_code, const QIcon& app_icon, ManagerWindowOptions options)
    : QMainWindow(nullptr), opt_(std::move(options)) {
    fill_defaults(opt_);
    // 2. Language, icon (the launch spacing lives in the supervisor).
    lang = manager_lang(lang_code);
    _app_icon = app_icon;
    // 3-4. Paths under the data folder; a folder that cannot be made ends
    // start-up with its error.
    profiles_path = opt_.profiles_path.isEmpty() ? get_user_data_path({QStringLiteral("manager_profiles.dat")})
                                                 : opt_.profiles_path;
    cfg_path = opt_.cfg_path.isEmpty() ? get_user_data_path({QStringLiteral("account_config.json")}) : opt_.cfg_path;
    tele_dir = opt_.supervisor.tele_dir.isEmpty() ? get_user_data_path({QStringLiteral("manager_telemetry")})
                                                  : opt_.supervisor.tele_dir;
    if (!QDir().mkpath(tele_dir)) throw OrvexError(folder_not_made(tele_dir));
    construction_steps.push_back(QStringLiteral("fields"));

    // 5. The store and the supervisor.
    store_ = ProfileStore(profiles_path, [this](const ManagerLine& line) { _set_status(line); });
    opt_.supervisor.tele_dir = tele_dir;
    BotSupervisor::Hooks hooks;
    hooks.find_profile = [this](const QString& uid) -> const BotProfile* { return store_.find(uid); };
    hooks.profile_uids = [this] {
        QStringList uids;
        for (const BotProfile& p : store_.profiles()) uids << p.uid;
        return uids;
    };
    hooks.language = [this] { return lang; };
    hooks.status = [this](const ManagerLine& line) { _set_status(line); };
    hooks.refresh = [this] { _refresh_cards(); };
    supervisor_ = std::make_unique<BotSupervisor>(std::move(hooks), opt_.supervisor, this);
    connect(supervisor_.get(), &BotSupervisor::all_stopped, this, [this] {
        if (closing_) finish_shutdown();
    });
    construction_steps.push_back(QStringLiteral("supervisor"));

    // 6-7. Size and icon.
    resize(1120, 660);
    setMinimumSize(940, 540);
    if (!_app_icon.isNull()) setWindowIcon(_app_icon);

    // 8-12.
    _build_ui();
    construction_steps.push_back(QStringLiteral("_build_ui"));
    _setup_tray();
    construction_steps.push_back(QStringLiteral("_setup_tray"));
    _load_profiles();
    _keep_held_files();
    construction_steps.push_back(QStringLiteral("_load_profiles"));
    _apply_texts();
    construction_steps.push_back(QStringLiteral("_apply_texts"));
    _rebuild_groups();
    construction_steps.push_back(QStringLiteral("_rebuild_groups"));

    // 13. The watchdog.
    _watchdog = new QTimer(this);
    _watchdog->setInterval(1000);
    connect(_watchdog, &QTimer::timeout, this, &OrvexManagerWindow::_tick_watchdog);
    _watchdog->start();
    construction_steps.push_back(QStringLiteral("_watchdog"));
}

OrvexManagerWindow::~OrvexManagerWindow() {
    tasks_.cancel_all();
    worker_pool_.waitForDone();
    // The cards go before the supervisor whose hooks refresh them.
    cards_.clear();
    supervisor_.reset();
}

QString OrvexManagerWindow::_s(const QString& k) const { return manager_text(lang, k); }

void OrvexManagerWindow::tell(QMessageBox::Icon icon, const QString& text, QWidget* parent) {
    opt_.tell(parent ? parent : this, icon, QStringLiteral("ORVEX Manager"), text);
}

}  // namespace orvex
