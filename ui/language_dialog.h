#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QPushButton;

namespace orvex {

// The bilingual language chooser: one pill per entry of LANGUAGES and a
// "continue" button. Its texts are never translated. It neither stores the
// choice nor sets the current language.
class FirstLaunchLanguageDialog : public QDialog {
    Q_OBJECT
public:
    FirstLaunchLanguageDialog();

    // The chosen code; "en" until a pill is clicked.
    QString selection() const { return selection_; }

    QPushButton* pill(const QString& code) const;
    QPushButton* continue_button() const { return btn_continue_; }

private:
    QString selection_ = QStringLiteral("en");
    QButtonGroup* pills_ = nullptr;
    QPushButton* btn_continue_ = nullptr;
};

// Shows the dialog modally and returns the chosen code, however the dialog
// was closed.
QString show_first_launch_language_dialog();

}  // namespace orvex
