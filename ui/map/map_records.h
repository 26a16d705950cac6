#pragma once

// The small records of the tactical map: the teleport hop of a route, the
// HUD's clickable buttons, the party panel's rows, the metadata's pins and
// labels, what a background job hands back, and the key of the cached
// background layer. Plain values; no widget header.

#include <QRectF>
#include <QString>
#include <opencv2/core/mat.hpp>
#include <optional>
#include <string>

#include "core/i18n/source_text.h"

namespace orvex {

// The teleport at the start of a route (built by the navigation from the
// preset the planner chose; the zone key is not kept).
struct TeleportHop {
    QString preset_id;
    QString label;
    double x = 0.0;
    double z = 0.0;
};

// One clickable HUD button of the last paint: its area in widget pixels,
// its id (the argument of the click handler) and its caption.
struct HudButton {
    QRectF brect;
    QString bid;
    QString blabel;
};

// One line of the party panel, filled by the map page's feed. An empty text
// counts as missing: the panel draws its fallback instead.
struct PartyHudRow {
    QString name = QStringLiteral("Bilinmeyen");
    QString disp_name;
    QString name_col;
    SourceText dist_txt;  // rendered when painted ("-" when empty)
    QString dist_col;
    std::optional<double> hp_pct;  // read as a whole number, clamped to 0..100
    SourceText hp_txt;
    bool is_dead = false;
    bool is_self = false;
    std::optional<double> x;
    std::optional<double> z;
};

// An NPC marker of the map metadata.
struct NpcPin {
    double x = 0.0;
    double z = 0.0;
    QString icon;
    QString name;
};

// A place name inside a town.
struct TownLabel {
    double x = 0.0;
    double z = 0.0;
    QString name;
    bool is_gate = false;
    bool is_shop = false;
};

// A region name of the world map.
struct WorldLabel {
    double x = 0.0;
    double z = 0.0;
    QString name;
    int tier = 2;
};

// What a background job yields: "rgb" (3 channels, red first) or "bgra"
// (4 channels, blue first, straight alpha), rows stored without gaps.
struct RenderJobResult {
    std::string tag;
    cv::Mat image;
};

// The key of the cached background layer: compared as a whole.
struct BackgroundKey {
    double center_x = 0.0;  // view centre, 0.1 m
    double center_z = 0.0;
    double zoom = 0.0;      // 3 decimals
    int pw = 0;             // device pixels
    int ph = 0;
    double dpr = 1.0;       // 2 decimals
    bool show_obstacles = false;
    friend bool operator==(const BackgroundKey&, const BackgroundKey&) = default;
};

}  // namespace orvex
