#pragma once

// The one live training area of the window: the centre, the radius and the
// five movement rules that the engine reads (`TrainingInputs`), the
// training tab shows and edits, the quests tab and the map page move, and
// the "training" settings section stores. Built by the window right after
// its settings controller, before the pages; lives as long as the window.
//
// Writers and what they raise:
//  - the engine's and the other pages' moves (`set_spn_x` ...): the views
//    follow and the area is pushed, no save;
//  - a person's edits (`edit_*`): the same, and the section's change
//    notification (`edited`), so the edit is saved a second later;
//  - `apply_settings`: a push per changed centre or radius and one at the
//    end (a non-empty record), no notification.
// A write may ask for no push (a write "with the box's signals blocked");
// views still follow it. The push (`_sync_radar_training_area`) hands the
// area to the map's hook, then emits `synced`. Interface thread only.

#include <QObject>
#include <functional>

#include "bot/engine_inputs.h"
#include "core/settings/section_page.h"
#include "core/settings/training_settings.h"

namespace orvex {

// A position the server has reported: finite, and beyond 0.1 m of the
// world origin on one axis at least (the record holds 0, 0 until then).
bool position_reported(double x, double z);

class TrainingArea : public QObject, public TrainingInputs, public settings::SectionPage {
    Q_OBJECT
public:
    enum class Push { yes, no };
    using MapPush = std::function<void(double x, double z, double radius)>;

    explicit TrainingArea(QObject* parent = nullptr);

    // ---- TrainingInputs: the engine's reads and moves --------------------
    double spn_x() const override { return s_.values().center_x; }
    double spn_z() const override { return s_.values().center_z; }
    int spn_range() const override { return s_.values().range; }
    bool chk_stay_in_area() const override { return s_.values().stay_in_area; }
    bool chk_return_to_center() const override { return s_.values().return_to_center; }
    bool chk_prefer_near() const override { return s_.values().prefer_near; }
    void set_spn_x(double x) override { move_x(x); }
    void set_spn_z(double z) override { move_z(z); }
    void set_spn_range(int r) override { move_range(r); }

    const settings::TrainingValues& values() const { return s_.values(); }

    // Moves that are no person's edit (engine, quests tab, map page).
    void move_x(double x, Push p = Push::yes);
    void move_z(double z, Push p = Push::yes);
    void move_range(qint64 r, Push p = Push::yes);

    // A person's edits: also raise the change notification.
    void edit_x(double x, Push p = Push::yes);
    void edit_z(double z, Push p = Push::yes);
    void edit_range(qint64 r, Push p = Push::yes);
    void edit_switch(settings::TrainingKey key, bool on);

    // Where the push goes: the map's `set_training_area` once the map page
    // exists; empty until then.
    void set_map_push(MapPush push) { map_push_ = std::move(push); }
    // Hands (x, z, radius) to the map hook, then emits `synced`.
    void _sync_radar_training_area();

    // The section record, for a page that answers the settings walk on the
    // model's behalf (the training tab).
    void read_record(settings::SectionReader& r);
    void write_record(settings::SectionWriter& w) const { s_.write(w); }
    void reset_to_defaults();

Q_SIGNALS:
    // A value changed (views follow it).
    void area_changed();
    // The area was pushed.
    void synced();
    // A person's edit, to be saved.
    void edited();

protected:
    void read_settings(settings::SectionReader& r) override { read_record(r); }
    void write_settings(settings::SectionWriter& w) const override { write_record(w); }
    void apply_defaults() override { reset_to_defaults(); }

private:
    void changed(Push p);
    void person_edit();

    settings::TrainingSettings s_;
    MapPush map_push_;
};

}  // namespace orvex
