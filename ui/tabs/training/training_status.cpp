// The training tab's live behaviour: the centre from the character's
// position, the spot presets, and the live labels (position, distance to
// the centre, live monsters inside the area).

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QSpinBox>
#include <QToolTip>
#include <cmath>

#include "core/i18n/units.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/training/training_counts.h"
#include "ui/tabs/training/training_presets.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/theme.h"
#include "ui/training_area.h"
#include "core/i18n/i18n.h"
#include "ui/window_translator.h"

namespace orvex {

void TrainingTab::_action_set_current_pos() {
    double x = 0.0, z = 0.0;
    if (ws_) {
        x = double(ws_->stats.position.x);
        z = double(ws_->stats.position.z);
    }
    if (!position_reported(x, z)) {
        log(QStringLiteral("[!] Karakter koordinatları henüz alınamadı (Dünyaya giriş bekleniyor)."));
        QToolTip::showText(QCursor::pos(), orvex::render(SourceText(QStringLiteral("⚠️ Karakter konumu henüz sunucudan gelmedi!"))),
                           this);
        return;
    }
    // The two writes "with the boxes' signals blocked": one push at the end.
    area_.edit_x(x, TrainingArea::Push::no);
    area_.edit_z(z, TrainingArea::Push::no);
    cmb_presets->setCurrentIndex(0);
    area_._sync_radar_training_area();
    const int r = area_.spn_range();
    const QString xs = training::one_decimal(x), zs = training::one_decimal(z);
    log(SourceText(QStringLiteral("[+] Kasma Alanı Güncellendi: Merkez=({1}, {2}) | Yarıçap={3}"),
                   {plain(xs), plain(zs), units::metres(r)}));
    QToolTip::showText(QCursor::pos(),
                       orvex::render(SourceText(QStringLiteral("{1}\nX: {2}\nZ: {3}\n{4}"),
                                         {SourceText(QStringLiteral("📍 Kasma alanı ayarlandı:")), plain(xs), plain(zs),
                                          SourceText(QStringLiteral("Yarıçap: {1}"), {units::metres(r)})})),
                       this);
}

void TrainingTab::_on_preset_selected(int) {
    const QVariant data = cmb_presets->currentData();
    if (!data.isValid() || !data.canConvert<TrainingSpot>()) return;
    const TrainingSpot spot = data.value<TrainingSpot>();
    // Each changed value pushes on its own, as the spin boxes' signals do;
    // the last push leaves the map on the spot even when nothing changed.
    area_.edit_x(spot.x);
    area_.edit_z(spot.z);
    area_.edit_range(spot.radius);
    area_._sync_radar_training_area();
}

void TrainingTab::set_dist_style(int state) {
    if (state == dist_state_) return;
    dist_state_ = state;
    lbl_dist_center->setStyleSheet(
        training::live_style(dist_state_ ? training::DIST_OUTSIDE_STYLE : training::DIST_INSIDE_STYLE));
}

void TrainingTab::set_mobs_style(int state) {
    if (state == mobs_state_) return;
    mobs_state_ = state;
    lbl_mobs_in_range->setStyleSheet(
        training::live_style(mobs_state_ ? training::MOBS_SOME_STYLE : training::MOBS_NONE_STYLE));
}

void TrainingTab::update_stats(const CharacterStats& st) {
    const double px = double(st.position.x), pz = double(st.position.z);
    // A position that is not finite leaves the labels as they are.
    if (!std::isfinite(px) || !std::isfinite(pz)) return;
    SourceText pos = training::live_pos_text(px, pz);
    if (pos != live_pos_shown_) {
        live_pos_shown_ = std::move(pos);
        set_source_text(lbl_live_pos, live_pos_shown_);
    }
    const double d = training::ground_distance(px, pz, area_.spn_x(), area_.spn_z());
    SourceText dist = training::dist_center_text(d);
    if (dist != dist_shown_) {
        dist_shown_ = std::move(dist);
        set_source_text(lbl_dist_center, dist_shown_);
    }
    set_dist_style(d > double(area_.spn_range()) ? 1 : 0);
}

void TrainingTab::update_entities(const EntityTable& ents) {
    int n = 0;
    if (!ents.empty()) n = training::count_in_area(ents, area_.spn_x(), area_.spn_z(), double(area_.spn_range()));
    if (n != mobs_shown_) {
        mobs_shown_ = n;
        set_source_text(lbl_mobs_in_range, training::mobs_text(n));
    }
    // An empty table resets only the text.
    if (!ents.empty()) set_mobs_style(n > 0 ? 1 : 0);
}

void TrainingTab::show_walk_back(const SourceText& line) {
    if (line == walk_back_shown_) return;
    walk_back_shown_ = line;
    set_source_text(lbl_walk_back, line);
    lbl_walk_back->setVisible(!line.is_empty());
}

void TrainingTab::_update_live_distance_and_mobs() {
    if (!ws_) return;
    update_stats(ws_->stats);
    update_entities(ws_->entities);
}

}  // namespace orvex
