#pragma once

// One case of the Return table (enter_answers_test.cpp): a window opened
// through the flow a person uses, Return pressed on it, and what was sent.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "tests/return_on_modals.h"

namespace orvex::test {

struct EnterCase {
    const char* name;
    std::deque<QString> typed;  // typed into the spin box of each dialog, in turn
    QStringList seen;           // the windows Return met, in turn
    std::function<void(const ReturnOnModals&)> act;  // opens the window, then checks what was sent
};

// The main window's cases (enter_quit_cases.cpp): Ctrl+Q.
std::vector<EnterCase> quit_cases();

}  // namespace orvex::test
