#pragma once

// At most `lines` log lines in any `span` seconds of the automation clock
// (`ws.now()`), for lines that outside input can repeat at will (offers,
// invitations, applications). A time before the last line's (the clock set
// back) opens the budget again, so a step back never silences it. Owner
// thread.

#include <deque>

namespace orvex {

class LineBudget {
public:
    LineBudget(int lines, double span) : lines_(lines), span_(span) {}

    // Whether a line may be logged at `now`; when yes it is counted.
    bool take(double now) {
        if (!times_.empty() && times_.back() > now) times_.clear();
        while (!times_.empty() && now - times_.front() >= span_) times_.pop_front();
        if (int(times_.size()) >= lines_) return false;
        times_.push_back(now);
        return true;
    }

    bool operator==(const LineBudget&) const = default;

private:
    int lines_;
    double span_;
    std::deque<double> times_;  // the lines of the last `span`, oldest first
};

}  // namespace orvex
