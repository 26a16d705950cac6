#pragma once

// The training tab ("🎯 Eğitim"): a view of the window's training area
// (ui/training_area.h). Its spin boxes, preset list and check boxes show
// the model's values and write a person's edits into it; its live row
// shows the character's position, the distance to the centre and the live
// monsters inside the area. It answers the settings walk for "training" on
// the model's behalf. Interface thread only.

#include <QString>
#include <QWidget>
#include <functional>

#include "core/i18n/source_text.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace orvex {

class TrainingArea;
class VavUvoWsClient;

class TrainingTab : public QWidget,
                    public settings::SectionPage,
                    public StatsView,
                    public EntitiesView,
                    public TrainingAreaSync,
                    public WalkBackView {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const SourceText&)> _append_log;  // one line into the log console
    };

    TrainingTab(VavUvoWsClient* client, TrainingArea& area, Hooks hooks, QWidget* parent = nullptr);

    // The game client the tab reads (the window's); null in a bare test.
    VavUvoWsClient* ws() const { return ws_; }
    void set_ws(VavUvoWsClient* client) { ws_ = client; }
    TrainingArea& area() const { return area_; }

    // ---- Page contracts ----------------------------------------------------
    void update_stats(const CharacterStats& st) override;
    void update_entities(const EntityTable& ents) override;
    // Pushes the area to the map (through the model), which refreshes the
    // labels and emits `settings_changed`.
    void _sync_radar_training_area() override;
    // The walk back's give-up line under the live row; hidden while empty.
    void show_walk_back(const SourceText& line) override;

    // ---- Operations of the widgets -------------------------------------------
    void _action_set_current_pos();
    void _on_preset_selected(int index);
    void _update_live_distance_and_mobs();

    QComboBox* cmb_presets = nullptr;
    QDoubleSpinBox* spn_x = nullptr;
    QDoubleSpinBox* spn_z = nullptr;
    QSpinBox* spn_range = nullptr;
    QPushButton* btn_cur_pos = nullptr;
    QLabel* lbl_live_pos = nullptr;
    QLabel* lbl_dist_center = nullptr;
    QLabel* lbl_mobs_in_range = nullptr;
    QLabel* lbl_walk_back = nullptr;
    QCheckBox* chk_stay_in_area = nullptr;
    QCheckBox* chk_return_to_center = nullptr;
    QCheckBox* chk_walk_back = nullptr;
    QCheckBox* chk_avoid_obstacles = nullptr;
    QCheckBox* chk_prefer_near = nullptr;
    QGroupBox* gb_area = nullptr;
    QGroupBox* gb_rules = nullptr;

Q_SIGNALS:
    // Each push of the area.
    void settings_changed();

public Q_SLOTS:
    void on_theme_changed(bool is_light);

protected:
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    void show_area();  // the model's values on the widgets, signals blocked
    void log(const SourceText& line) const;
    void set_dist_style(int state);
    void set_mobs_style(int state);

    VavUvoWsClient* ws_;
    TrainingArea& area_;
    Hooks hooks_;
    // What the live labels show, so a text or style is written only when
    // it changes (-1: not yet written by this tab).
    SourceText live_pos_shown_;
    SourceText dist_shown_;
    int dist_state_ = 0;  // 0 inside (blue), 1 outside (red)
    int mobs_shown_ = -1;
    int mobs_state_ = 1;  // 1 some (green), 0 none (grey)
    SourceText walk_back_shown_;
};

}  // namespace orvex
