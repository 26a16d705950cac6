#pragma once

// The dialog in which the user writes an advert for the match board: title,
// purpose, level range, race and the two distributions. It only collects
// the values; the board page publishes them.

#include <QDialog>
#include <QString>

class QComboBox;
class QDialogButtonBox;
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

class PartyMatchRegisterDialog : public QDialog {
    Q_OBJECT
public:
    explicit PartyMatchRegisterDialog(QWidget* parent = nullptr, int char_level = 1);

    PartyMatchRegistration get_data() const;

    QLineEdit* txt_title = nullptr;
    QComboBox* cmb_purpose = nullptr;
    QSpinBox* spn_min = nullptr;
    QSpinBox* spn_max = nullptr;
    QComboBox* cmb_race = nullptr;
    QComboBox* cmb_exp = nullptr;
    QComboBox* cmb_item = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

}  // namespace orvex
