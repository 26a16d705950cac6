#pragma once

// The three-step character creation wizard: race; gender, starting weapon,
// armour, height and body; look and name. The last step sends one creation
// request and, on success, accepts with `created_character` set.
//
// Interface thread only. The blocking request runs on a worker of the pool
// (the window's, else Qt's global one) inside a task on the dialog's own
// scope, its last member: destroying the dialog cancels the task and the
// worker's late result is dropped. While the request is in flight, Escape
// and the close button only note the wish to close; the dialog closes when
// the answer arrives (accepted when a character was created).

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/async/task.h"
#include "core/async/task_scope.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/char_create_catalog.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QThreadPool;
class QWidget;

namespace orvex {

class CharacterCreateDialog : public QDialog {
    Q_OBJECT
public:
    CharacterCreateDialog(std::shared_ptr<VavUvoApiClient> api, int existing_count = 0, QWidget* parent = nullptr);
    ~CharacterCreateDialog() override;

    // The pool whose threads run the creation request (not owned; it must
    // outlive the dialog). Unset: Qt's global pool.
    void set_worker_pool(QThreadPool* pool) { pool_ = pool; }

    // Escape and the window's close button: deferred while a request runs.
    void reject() override;

    std::shared_ptr<VavUvoApiClient> api;
    int existing_count = 0;
    CharCreateCatalog catalog;
    std::optional<boost::json::object> created_character;
    QString _selected_race = QStringLiteral("chinese");
    std::optional<CharPreset> _selected_preset;
    std::vector<std::pair<QPushButton*, CharPreset>> _preset_buttons;
    bool _busy = false;
    bool _close_pending = false;  // a close asked for while busy

    QLabel* lbl_step_badge = nullptr;
    QList<QLabel*> _step_pills;
    QStackedWidget* stack = nullptr;
    QLabel* lbl_status = nullptr;
    QLabel* lbl_slot_info = nullptr;
    QPushButton* btn_back = nullptr;
    QPushButton* btn_next = nullptr;
    QPushButton* btn_create = nullptr;
    QButtonGroup* _race_group = nullptr;
    QPushButton* btn_race_ch = nullptr;
    QPushButton* btn_race_eu = nullptr;
    QComboBox* cmb_gender = nullptr;
    QComboBox* cmb_weapon = nullptr;
    QComboBox* cmb_armor = nullptr;
    QComboBox* cmb_height = nullptr;
    QComboBox* cmb_body = nullptr;
    QLabel* lbl_weapon_desc = nullptr;
    QFrame* pnl_portraits = nullptr;
    QGridLayout* gl_portraits = nullptr;
    QLineEdit* txt_char_name = nullptr;
    QPushButton* btn_rand_name = nullptr;
    QLabel* lbl_name_hint = nullptr;
    QButtonGroup* _portrait_group = nullptr;

    void _init_ui();
    QWidget* _build_step1_race();
    QWidget* _build_step2_build();
    QWidget* _build_step3_look_name();
    void _on_race_picked(const QString& race);
    void _refresh_step2_weapons();
    void _refresh_step2_armors();
    void _refresh_step3_portraits();
    void _on_preset_selected(const CharPreset& preset);
    void _validate_name_live();
    void _set_step(int idx);
    void _on_back();
    void _on_next();
    void _on_create_clicked();
    // The answer of a creation: the record (its fallbacks applied) or the
    // failure text.
    void _on_create_finished(bool ok, const boost::json::object& created, const SourceText& err);

private:
    Task<> create_task(CharacterCreateRequest request);

    QThreadPool* pool_ = nullptr;
    TaskScope tasks_;  // last: destroyed first, while the members its task uses live
};

}  // namespace orvex
