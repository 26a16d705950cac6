#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

#include "core/i18n/source_text.h"
#include "core/updater/update_check.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvex {

class DownloadWorker;
class FileLock;

// The dialog's own texts: language code -> key -> text, five languages with
// the same ten keys. Fields in braces are filled by `fill_update_text`. Its
// failure lines are SourceTexts with rows in the interface dictionary.
extern const std::map<QString, std::map<QString, QString>> USTR;

// Fills "{name}" and "{name:.1f}" fields of an update text; a field without
// a value stays as it is.
QString fill_update_text(const QString& text, const std::map<QString, QVariant>& values);

// Offers a newer release: versions, release notes, the note that data/ is
// kept, "update now" and (unless the release is mandatory) "later". Update
// now downloads through a DownloadWorker with a progress bar; on success it
// starts the restart script and accepts, with `update_started` set.
// Closing the dialog while a download runs stops the worker and waits for
// its thread. Every text coming from the server is shown as plain text.
// A failure stays on the status label through the text path and shows in
// the interface language (the one the dialog is opened in).
class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    UpdateDialog(UpdateInfo info, QString relaunch_target, const QString& lang = {}, QWidget* parent = nullptr);
    ~UpdateDialog() override;

    UpdateInfo info;
    QString relaunch_target;
    QString lang;  // always a key of USTR
    std::unique_ptr<DownloadWorker> _worker;
    bool update_started = false;

    QProgressBar* pbar = nullptr;
    QLabel* lbl_st = nullptr;
    QLabel* lbl_head = nullptr;
    QLabel* lbl_notes = nullptr;
    QLabel* lbl_safe = nullptr;
    QPushButton* btn_later = nullptr;  // absent for a mandatory release
    QPushButton* btn_now = nullptr;

    // The text of key `k` in the dialog's language (`k` itself when unknown).
    QString _s(const QString& k) const;

    // What starts the restart script (launch_updater_script_and_exit unless
    // replaced, e.g. by tests); it throws when the script did not start.
    using Launcher = std::function<void(const QString& source_dir, const QString& relaunch_target)>;
    void set_launcher(Launcher launcher) { launcher_ = std::move(launcher); }

    // Stops a running download before closing.
    void reject() override;

public Q_SLOTS:
    void _start_download();
    void _on_prog(int pct, double done_mb, double tot_mb);
    void _on_phase(const QString& key);
    void _on_done(const QString& src_dir);
    // `err` is the worker's (or the restart script's) failure; a digest
    // mismatch shows as the security error it carries.
    void _on_fail(const orvex::SourceText& err, bool digest_mismatch = false);

private:
    void _stop_worker();
    bool _from_stale_worker() const;
    void _set_buttons_enabled(bool on);
    void _show_status(const QString& text);

    Launcher launcher_;
    std::unique_ptr<FileLock> stage_lock_;
};

}  // namespace orvex
