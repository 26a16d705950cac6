#pragma once

// The window's answer to a walk the user asked for from a page other than
// the map ("🧭 Görev Slotuna Git"): it started, or the line that says why
// not, for the page to show where the user pressed (the window has already
// logged it and shown it on the status bar). Interface thread only.

#include "core/i18n/source_text.h"

namespace orvex {

struct UserWalk {
    enum class Outcome {
        Started,   // the map walk's claim is held and the route is planned
        Refused,   // another owner steers, or the window is closing: nothing sent
        UnderWay,  // the same walk runs already: nothing sent again
        NoPlace,   // the point lies in no zone the navigation data knows
    };
    Outcome outcome = Outcome::Started;
    SourceText line;  // empty when started
    bool started() const { return outcome == Outcome::Started; }
};

}  // namespace orvex
