#pragma once

// A world position in metres: `x` and `z` on the ground plane, `y` the height.

#include <QMetaType>
#include <cmath>

namespace orvex {

struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // Three-dimensional Euclidean distance.
    double distance_to(const Vector3& o) const { return std::sqrt((x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) + (z - o.z) * (z - o.z)); }
    // Distance on the ground plane (x, z), what most readers measure.
    double ground_distance_to(const Vector3& o) const { return std::hypot(x - o.x, z - o.z); }

    bool operator==(const Vector3&) const = default;
};

// Ground-plane distance between (x1, z1) and (x2, z2).
inline double ground_distance(double x1, double z1, double x2, double z2) { return std::hypot(x2 - x1, z2 - z1); }

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::Vector3)
