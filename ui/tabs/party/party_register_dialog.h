#pragma once

// The dialog in which the user writes an advert for the match board: title,
// purpose, level range, race and the two distributions. It only collects
// the values; the board page publishes them. A cancel keeps the levels from
// before (NumberDialog).

#include <QString>
#include <optional>

#include "core/i18n/source_text.h"
#include "ui/widgets/number_dialog.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace orvex {

struct PartyMatchRegistration {
    QString title;
    QString purpose;
    int min_lvl = 1;
    int max_lvl = 80;
    QString race_req;
    bool exp_share = true;
    bool item_share = true;
};

class PartyMatchRegisterDialog : public NumberDialog {
    Q_OBJECT
public:
    explicit PartyMatchRegisterDialog(QWidget* parent = nullptr, int char_level = 1);

    PartyMatchRegistration get_data() const;
    // The line refusing a level the boxes could not take (the typing in
    // each ended first), also shown in the dialog; nothing when both hold
    // a level, which `get_data` then reads.
    std::optional<SourceText> refusal();
    // OK and Enter publish only levels typed whole.
    void accept() override;

    QLineEdit* txt_title = nullptr;
    QComboBox* cmb_purpose = nullptr;
    QSpinBox* spn_min = nullptr;
    QSpinBox* spn_max = nullptr;
    QComboBox* cmb_race = nullptr;
    QComboBox* cmb_exp = nullptr;
    QComboBox* cmb_item = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QLabel* lbl_refused = nullptr;
};

}  // namespace orvex
