#pragma once

// The character selection dialog shown after a game login: the account's
// characters with portrait, level, race tag and slot; enter one, open the
// creation wizard, or create one in one click under a random valid name
// (quick creation, retried on refused names up to 12 times). Enter enters
// the selected character, as a double click does.
//
// Interface thread only. The opener reads `selected_character` (set only
// right before an accept) and `characters` (the list it gave, with a
// character created here appended) after the modal run, then deletes the dialog. Quick creation is
// a task on the dialog's own scope (its last member); each request runs on
// a worker of the pool. While it runs, Escape and the close button only
// note the wish to close: no further attempt is made, and the dialog closes
// when the answer in flight arrives (accepted when a character was made).

#include <QDialog>
#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "core/async/task.h"
#include "core/i18n/source_text.h"
#include "core/async/task_scope.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/char_create_catalog.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QThreadPool;

namespace orvex {

// Character slots of one game account.
inline constexpr int MAX_CHAR_SLOTS = 5;
// Attempts of one quick creation (each refused name draws a new one).
inline constexpr int QUICK_CREATE_ATTEMPTS = 12;

class CharacterSelectDialog : public QDialog {
    Q_OBJECT
public:
    CharacterSelectDialog(std::shared_ptr<VavUvoApiClient> api, boost::json::array characters,
                          QWidget* parent = nullptr);
    ~CharacterSelectDialog() override;

    // The pool whose threads run the creation requests, here and in the
    // wizard it opens (not owned). Unset: Qt's global pool.
    void set_worker_pool(QThreadPool* pool) { pool_ = pool; }

    // Escape and the window's close button: deferred while a quick
    // creation runs.
    void reject() override;

    std::shared_ptr<VavUvoApiClient> api;
    boost::json::array characters;
    CharCreateCatalog catalog;
    std::optional<boost::json::object> selected_character;
    bool _busy = false;
    bool _close_pending = false;  // a close asked for while busy

    QLabel* lbl_slots = nullptr;
    QListWidget* list_chars = nullptr;
    QComboBox* cmb_ac_race = nullptr;
    QComboBox* cmb_ac_gender = nullptr;
    QComboBox* cmb_ac_weapon = nullptr;
    QComboBox* cmb_ac_armor = nullptr;
    QPushButton* btn_auto_create = nullptr;
    QLabel* lbl_auto_status = nullptr;
    QPushButton* btn_back = nullptr;
    QPushButton* btn_open_create = nullptr;
    QPushButton* btn_enter = nullptr;

    void _init_ui();
    void _refresh_ac_weapons();
    void _refresh_ac_armors();
    void _populate_list();
    void _on_enter_clicked();
    void _on_open_create_wizard();
    void _on_auto_create();
    void _on_auto_progress(const SourceText& msg);
    // The end of a quick creation: the created record, or the failure text.
    void _on_auto_done(bool ok, const boost::json::object& created, const SourceText& err);

private:
    // A character made here joins the list and becomes the choice; the
    // dialog is accepted.
    void accept_created(boost::json::object created);
    Task<> auto_create_task(QString race, QString gender, QString weapon, QString armor,
                            std::vector<CharPreset> presets);

    QThreadPool* pool_ = nullptr;
    TaskScope tasks_;  // last: destroyed first, while the members its task uses live
};

}  // namespace orvex
