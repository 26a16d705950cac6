/*
 * Switches a button's default and auto-default marks together, since either one alone can bring
 * Enter to it.
 */
#include "ui/widgets/enter_key.h"

#include <QPushButton>

namespace orvex {

void press_on_enter(QPushButton* answer) {
    answer->setAutoDefault(true);
    answer->setDefault(true);
}

void never_on_enter(QPushButton* button) {
    button->setDefault(false);
    button->setAutoDefault(false);
}

}  // namespace orvex
