#pragma once

// The ready-made hunting spots of the training tab's "Hazır Spot Seçimi":
// entry 0 is the manual entry (no spot), the others carry their spot as
// the combo item's data.

#include <QMetaType>
#include <array>

namespace orvex {

struct TrainingSpot {
    double x = 0.0;
    double z = 0.0;
    int radius = 0;
    bool operator==(const TrainingSpot&) const = default;
};

struct TrainingSpotPreset {
    const char* text;  // as shown (Turkish source)
    bool has_spot;
    TrainingSpot spot;
};

inline constexpr std::array<TrainingSpotPreset, 10> TRAINING_SPOT_PRESETS{{
    {"🎯 Manuel / Özel Koordinat", false, {}},
    {"Jangan - Mangyang Spot (Lv. 1-3)", true, {9651.0, 1445.0, 45}},
    {"Jangan - Small Tomb / Çin Mezarlığı (Lv. 4-6)", true, {9230.0, 1840.0, 50}},
    {"Jangan - Ch'in Tomb Çıkışı (Lv. 7-10)", true, {8920.0, 1680.0, 55}},
    {"Jangan - Balia / Hayalet Çiçek Spotu (Lv. 11-13)", true, {9850.0, 1150.0, 60}},
    {"Jangan - White Tiger / Kaplan Spotu (Lv. 14-16)", true, {9450.0, 750.0, 65}},
    {"Jangan - Black Robber / Haydut Kalesi (Lv. 17-20)", true, {8450.0, 1250.0, 65}},
    {"Donwhang - Chakji Spotu (Lv. 21-24)", true, {6800.0, 2400.0, 60}},
    {"Donwhang - Earth Ghost Spotu (Lv. 25-28)", true, {7200.0, 1950.0, 65}},
    {"Hotan - Karakoram / Yeti Dağları (Lv. 60+)", true, {-4500.0, 2100.0, 75}},
}};

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::TrainingSpot)
