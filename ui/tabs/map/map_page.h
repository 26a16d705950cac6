#pragma once

// The map page (page 7): a one-row command bar above the tactical map. The
// page creates the process's one `TacticalMapWidget` and wires its three
// callbacks (a click on free ground, a pick of an object, the next route
// point) to the window's navigation operations through `Hooks`.
//
// The bar: scene box (points the camera at a place of the world), "Odak",
// the channel box with "Kanala Geç" and "⟳", "Eğitim Alanı" (the training centre
// on the character), the training-range button with its pop-up, then at
// the right "Dur" and "Şehre Dön".
//
// The training area is the window's one `TrainingArea`: the page keeps no
// copy of it. Its edits are a person's edits of the model (saved a second
// later; the training tab follows), then the map's circle is set.
// Interface thread only.

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string_view>

#include "core/i18n/source_text.h"
#include "ui/map/tactical_map_widget.h"

class QComboBox;
class QMenu;
class QPushButton;

namespace orvex {

class TrainingArea;
class VavUvoWsClient;

// One place of the scene box.
struct MapScene {
    std::string_view label;
    std::string_view zone;
    double x = 0.0;
    double z = 0.0;
    bool described = false;  // the label holds a Turkish description (translated)
};
extern const std::array<MapScene, 25> MAP_SCENES;

class MapPage : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const SourceText&)> _append_log;
        std::function<void(double x, double z)> _action_navigate_to;
        std::function<void(double x, double z)> _on_waypoint_reached;
        std::function<void()> _action_nav_stop;
        std::function<void()> _action_return_town;
        std::function<void()> _action_change_channel;
        std::function<void()> _action_refresh_channels;
    };

    // The map is built with `map_options` (the window sets the clock and
    // the zone entry).
    MapPage(VavUvoWsClient* ws, TrainingArea& area, Hooks hooks, TacticalMapOptions map_options = {},
            QWidget* parent = nullptr);

    // Widgets, in the bar's order.
    QWidget* nav_bar = nullptr;
    QComboBox* cmb_map_scene = nullptr;
    QPushButton* btn_focus = nullptr;
    QComboBox* cmb_map_channel = nullptr;
    QPushButton* btn_ch_switch = nullptr;
    QPushButton* btn_ch_refresh = nullptr;
    QPushButton* btn_set_train = nullptr;
    QPushButton* btn_train_range = nullptr;
    QPushButton* btn_stop = nullptr;
    QPushButton* btn_town = nullptr;
    TacticalMapWidget* radar_widget = nullptr;

    // The scene box's choice: the camera on that place at zoom 0.45 (the
    // character's zone does not change). An index without data is ignored.
    void _on_map_scene_selected(int idx);
    // The radius pop-up; returns when it closes.
    void _show_train_range_popup();
    // The radius from the map: whole metres within the training area's
    // bounds (the Training tab's, one range for the one setting), saved
    // without the area's push; the map's circle keeps its centre.
    void _apply_train_range_from_map(double val);
    // The centre on the character (once the server has told a position).
    void _action_train_set_cur_pos();
    // A pick on the map: one information line, nothing else.
    void _action_radar_target(qint64 target_id);

    // "📏 Eğitim Menzili (75 m) ▾".
    static SourceText range_caption(qint64 radius);
    // The range button's caption for `radius`, in the window's language.
    void show_range_caption(qint64 radius);

    // Runs the pop-up menu at a screen point (tests may replace it; the
    // default runs it modally).
    std::function<void(QMenu& menu, const QPoint& at)> run_menu;

private:
    void log(const SourceText& line) const;
    VavUvoWsClient* ws_ = nullptr;
    TrainingArea& area_;
    Hooks hooks_;
};

}  // namespace orvex
