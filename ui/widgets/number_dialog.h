#pragma once

// A dialog over number boxes: closed as a cancel (Escape, its cancel
// button, the title bar's close), it keeps the values from before and
// forgets what was typed in its boxes, before the close could take a whole
// number (Qt's box takes one as it is hidden). Only its confirm reads what
// was typed. Every dialog of both programs with a number box is one.
// Interface thread only.

#include <QDialog>

namespace orvex {

class NumberDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    void done(int result) override;
};

}  // namespace orvex
