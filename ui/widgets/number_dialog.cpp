#include "ui/widgets/number_dialog.h"

#include "ui/widgets/typed_amount.h"

namespace orvex {

void NumberDialog::done(int result) {
    // Every close comes here (reject() and the close event through it).
    if (result != QDialog::Accepted) forget_typing_below(this);
    QDialog::done(result);
}

}  // namespace orvex
