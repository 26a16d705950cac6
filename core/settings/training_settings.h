#pragma once

// The "training" section: the training area (a centre on the ground plane
// and a radius) and its five movement rules, with the rules the tab's spin
// boxes keep (centre within +-50000.0 m to one decimal, radius 10 to 500 m
// whole). Widget-free; the one live copy is the window's `TrainingArea`
// (ui/training_area.h). Interface thread only.

#include <QString>
#include <boost/json/value.hpp>
#include <optional>

#include "core/settings/section_page.h"

namespace orvex::settings {

struct TrainingValues {
    double center_x = 9651.0;
    double center_z = 1445.0;
    int range = 45;
    bool stay_in_area = true;
    bool return_to_center = true;
    bool walk_back = true;
    bool avoid_obstacles = true;
    bool prefer_near = true;
    bool operator==(const TrainingValues&) const = default;
};

// The eight keys, in the order the record is written.
enum class TrainingKey { center_x, center_z, range, stay_in_area, return_to_center, walk_back, avoid_obstacles, prefer_near };
inline constexpr const char* TRAINING_KEYS[] = {"center_x",         "center_z",  "range",           "stay_in_area",
                                                "return_to_center", "walk_back", "avoid_obstacles", "prefer_near"};

class TrainingSettings {
public:
    static constexpr double CENTER_MIN = -50000.0;
    static constexpr double CENTER_MAX = 50000.0;
    static constexpr int RANGE_MIN = 10;
    static constexpr int RANGE_MAX = 500;

    // A centre as a one-decimal spin box keeps it: clamped, then rounded to
    // the tenth the box would show. A value that is not finite keeps `prev`.
    static double spin_center(double v, double prev);
    // A radius as the spin box keeps it: clamped to 10 ... 500.
    static int spin_range(qint64 r);

    // The record's conversions: a number or a text holding one (finite);
    // a whole number from a number truncated toward zero or a text holding
    // a whole number; a truth value by the settings' truth rule.
    static std::optional<double> to_center(const boost::json::value& v);
    static std::optional<qint64> to_range(const boost::json::value& v);

    const TrainingValues& values() const { return v_; }

    // Each takes the value through the spin rules; true when it changed.
    bool set_center_x(double x);
    bool set_center_z(double z);
    bool set_range(qint64 r);
    bool set_switch(TrainingKey key, bool on);
    bool switch_value(TrainingKey key) const;

    // Reads the keys the record holds, in table order, through `r` (a value
    // that does not convert keeps the previous one, with the reader's line);
    // `changed` runs after each key whose value changed.
    template <class OnChange>
    void read(SectionReader& r, OnChange&& changed);
    // The eight keys into the record last applied (in place where present).
    void write(SectionWriter& w) const;

private:
    TrainingValues v_;
};

template <class OnChange>
void TrainingSettings::read(SectionReader& r, OnChange&& changed) {
    double c = 0.0;
    if (r.read_as("center_x", c, to_center) && set_center_x(c)) changed(TrainingKey::center_x);
    if (r.read_as("center_z", c, to_center) && set_center_z(c)) changed(TrainingKey::center_z);
    qint64 n = 0;
    if (r.read_as("range", n, to_range) && set_range(n)) changed(TrainingKey::range);
    for (int i = int(TrainingKey::stay_in_area); i <= int(TrainingKey::prefer_near); ++i) {
        bool on = false;
        const auto key = TrainingKey(i);
        if (r.read_as(TRAINING_KEYS[i], on, stored_switch) &&
            set_switch(key, on))
            changed(key);
    }
}

}  // namespace orvex::settings
