#include "ui/training_area.h"

#include <cmath>

namespace orvex {

bool position_reported(double x, double z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return false;
    return std::abs(x) > 0.1 || std::abs(z) > 0.1;
}

TrainingArea::TrainingArea(QObject* parent) : QObject(parent) {}

void TrainingArea::changed(Push p) {
    Q_EMIT area_changed();
    if (p == Push::yes) _sync_radar_training_area();
}

void TrainingArea::person_edit() {
    settings_changed();
    Q_EMIT edited();
}

void TrainingArea::move_x(double x, Push p) {
    if (s_.set_center_x(x)) changed(p);
}
void TrainingArea::move_z(double z, Push p) {
    if (s_.set_center_z(z)) changed(p);
}
void TrainingArea::move_range(qint64 r, Push p) {
    if (s_.set_range(r)) changed(p);
}

void TrainingArea::edit_x(double x, Push p) {
    if (!s_.set_center_x(x)) return;
    changed(p);
    person_edit();
}
void TrainingArea::edit_z(double z, Push p) {
    if (!s_.set_center_z(z)) return;
    changed(p);
    person_edit();
}
void TrainingArea::edit_range(qint64 r, Push p) {
    if (!s_.set_range(r)) return;
    changed(p);
    person_edit();
}
void TrainingArea::edit_switch(settings::TrainingKey key, bool on) {
    if (!s_.set_switch(key, on)) return;
    Q_EMIT area_changed();
    person_edit();
}

void TrainingArea::_sync_radar_training_area() {
    const settings::TrainingValues& v = s_.values();
    if (map_push_) map_push_(v.center_x, v.center_z, double(v.range));
    Q_EMIT synced();
}

void TrainingArea::read_record(settings::SectionReader& r) {
    // An empty record changes nothing and pushes nothing.
    if (r.record().empty()) return;
    s_.read(r, [this](settings::TrainingKey key) {
        const bool area = key == settings::TrainingKey::center_x || key == settings::TrainingKey::center_z ||
                          key == settings::TrainingKey::range;
        changed(area ? Push::yes : Push::no);
    });
    // Also when a value did not convert: the map ends on the area shown.
    _sync_radar_training_area();
}

void TrainingArea::reset_to_defaults() {
    const settings::TrainingValues d;
    move_x(d.center_x);
    move_z(d.center_z);
    move_range(d.range);
    for (int i = int(settings::TrainingKey::stay_in_area); i <= int(settings::TrainingKey::prefer_near); ++i)
        if (s_.set_switch(settings::TrainingKey(i), true)) Q_EMIT area_changed();
}

}  // namespace orvex
