#pragma once

// The figures the character page shows for one stats record: the whole
// number of a reported value, the combat power and the HP, MP and EXP bar
// figures. Widget-free; interface thread.

#include <QString>
#include <cstdint>

#include "core/i18n/source_text.h"

namespace boost::json {
class value;
}

namespace orvex::charpage {

// A reported value as a whole number, an exact half going to the even
// neighbour; `fallback` for a value that is no finite number (a text that
// is no number, another kind) or one beyond 64 bits.
std::int64_t whole(double v, std::int64_t fallback = 0);
std::int64_t whole(const boost::json::value* v, std::int64_t fallback = 0);

struct CombatInputs {
    std::int64_t str = 20, intl = 20;
    std::int64_t p_min = 0, p_max = 0, m_min = 0, m_max = 0;
    std::int64_t p_def = 0, m_def = 0;
    std::int64_t max_hp = 1, max_mp = 1;  // as the bars show them (at least 1)
};
// (STR + INT) x 45 + attacks x 12 + defences x 15 + (HP + MP) x 2, saturated
// at the 64-bit ends.
std::int64_t combat_power(const CombatInputs& in);

// One bar's figures: its maximum and value, the text on it and the
// percentage beside it.
struct BarFigures {
    int maximum = 100;
    int value = 0;
    QString format;
    SourceText percent;  // "%42" / "42%"
    bool operator==(const BarFigures&) const = default;
};
// HP or MP: a maximum below 1 shows as 1, the current value held between 0
// and it; the bar's range is limited to what the widget takes.
BarFigures vital_bar(std::int64_t current, std::int64_t maximum);
// The physical and magical balance: "%100 / %95" / "100% / 95%".
SourceText balance_text(std::int64_t phys, std::int64_t mag);

// Experience: the bar counts hundredths of a percent (0 to 10000).
BarFigures exp_bar(std::int64_t current, std::int64_t to_next);

}  // namespace orvex::charpage
