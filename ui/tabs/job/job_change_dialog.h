#pragma once

// The job registration and change dialog: registration mode (no job yet)
// or change mode with the leave wait. In change mode a one-second refresh
// reads the live record it was given and moves between the waiting,
// locked and ready states both ways; the wait is
// `job_can_leave_until_ts − ws.now()`. Modal, opened from a click.

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace orvex {

struct CharacterStats;

class JobChangeDialog : public QDialog {
    Q_OBJECT
public:
    // `now` is the record's clock (the client's `now`).
    JobChangeDialog(const CharacterStats& stats, bool has_job, std::function<double()> now,
                    QWidget* parent = nullptr);

    double _remaining_seconds() const;
    void _update_cooldown_ui();
    void _on_accept();

    QString selected_job_key;
    QString selected_alias;
    QLabel* lbl_cooldown = nullptr;
    QComboBox* cmb_new_job = nullptr;
    QLineEdit* edt_alias = nullptr;
    QPushButton* btn_confirm = nullptr;
    QTimer* _cd_timer = nullptr;

private:
    const CharacterStats& stats_;
    bool has_job_;
    std::function<double()> now_;
};

}  // namespace orvex
