/*
 * Keeps the training values in the form their spin boxes would show. Input passes two stages:
 * to_center and to_range turn a JSON value into a number or reject it, then the setters clamp and
 * round it and report whether the stored value changed. Callers use that result to decide on
 * change notices, so the setters compare after rounding, not before.
 */
#include "core/settings/training_settings.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/json/json_read.h"

namespace orvex::settings {

namespace bj = boost::json;

// 1234.56 becomes 1234.6 and 60000 becomes 50000. Infinity is not clamped to the limit but gives
// `prev`, as NaN does.
double TrainingSettings::spin_center(double v, double prev) {
    if (!std::isfinite(v)) return prev;
    // QDoubleSpinBox rounds through its one-decimal text.
    const double clamped = std::clamp(v, CENTER_MIN, CENTER_MAX);
    return QString::number(clamped, 'f', 1).toDouble();
}

// Clamps in 64 bits before narrowing to int, so a huge radius ends at 500 instead of wrapping.
int TrainingSettings::spin_range(qint64 r) { return int(std::clamp<qint64>(r, RANGE_MIN, RANGE_MAX)); }

// The record's numbers as the stored files hold them; a truth value is
// no number here.
std::optional<double> TrainingSettings::to_center(const bj::value& v) {
    if (v.is_bool()) return std::nullopt;
    return json::try_float(&v);
}

std::optional<qint64> TrainingSettings::to_range(const bj::value& v) {
    if (v.is_bool()) return std::nullopt;
    if (v.is_double()) {
        // Truncated toward zero; beyond any radius it clamps anyway.
        const double d = v.get_double();
        if (!std::isfinite(d)) return std::nullopt;
        // The clamp comes before the cast because converting a double outside the qint64 range is
        // undefined. 45.9 gives 45, and 1e300 gives 1000000000, which spin_range later brings to
        // 500.
        return qint64(std::clamp(std::trunc(d), -1e9, 1e9));
    }
    const std::optional<std::int64_t> n = json::try_int(&v);
    if (!n) return std::nullopt;
    return qint64(*n);
}

bool TrainingSettings::set_center_x(double x) {
    const double n = spin_center(x, v_.center_x);
    // Exact comparison works since the new value comes from one-decimal text, as earlier set
    // values did: after 100.04 is stored as 100.0, setting 100.01 reports no change. A non-finite
    // input yields the old value and so also returns false.
    if (n == v_.center_x) return false;
    v_.center_x = n;
    return true;
}

bool TrainingSettings::set_center_z(double z) {
    const double n = spin_center(z, v_.center_z);
    if (n == v_.center_z) return false;
    v_.center_z = n;
    return true;
}

bool TrainingSettings::set_range(qint64 r) {
    const int n = spin_range(r);
    if (n == v_.range) return false;
    v_.range = n;
    return true;
}

namespace {
// Maps a key to the bool member it stands for, so the getter and the setter share one table. The
// three numeric keys give null, which both callers check before using the pointer.
bool TrainingValues::*switch_member(TrainingKey key) {
    switch (key) {
        case TrainingKey::stay_in_area: return &TrainingValues::stay_in_area;
        case TrainingKey::return_to_center: return &TrainingValues::return_to_center;
        case TrainingKey::walk_back: return &TrainingValues::walk_back;
        case TrainingKey::avoid_obstacles: return &TrainingValues::avoid_obstacles;
        case TrainingKey::prefer_near: return &TrainingValues::prefer_near;
        default: return nullptr;
    }
}
}  // namespace

bool TrainingSettings::set_switch(TrainingKey key, bool on) {
    bool TrainingValues::*m = switch_member(key);
    if (!m || v_.*m == on) return false;
    v_.*m = on;
    return true;
}

bool TrainingSettings::switch_value(TrainingKey key) const {
    bool TrainingValues::*m = switch_member(key);
    return m && v_.*m;
}

void TrainingSettings::write(SectionWriter& w) const {
    w.put("center_x", v_.center_x);
    w.put("center_z", v_.center_z);
    w.put("range", v_.range);
    w.put("stay_in_area", v_.stay_in_area);
    w.put("return_to_center", v_.return_to_center);
    w.put("walk_back", v_.walk_back);
    w.put("avoid_obstacles", v_.avoid_obstacles);
    w.put("prefer_near", v_.prefer_near);
}

}  // namespace orvex::settings
