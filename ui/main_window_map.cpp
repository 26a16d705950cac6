// The map page of the window: its factory (row 7), the map's clock and zone
// entry, the training area bound to the map, the death log's focus, the
// party panel's feed, and the zone routine the map and the teleport
// arrival share.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QStackedWidget>

#include "core/client/vavuvo_ws_client.h"
#include "core/crash_log.h"
#include "core/text.h"
#include "ui/main_window.h"
#include "ui/settings_controller.h"
#include "ui/tabs/map/map_page.h"
#include "ui/tabs/map/party_hud_feed.h"
#include "ui/training_area.h"
#include "ui/page_registry.h"

namespace orvex {

QWidget* OrvexMainWindow::_create_map_page() {
    if (!training_area) return nullptr;
    MapPage::Hooks h;
    h._append_log = [this](const SourceText& line) { _append_log(line); };
    h._action_navigate_to = [this](double x, double z) { _action_map_walk(x, z); };
    h._on_waypoint_reached = [this](double x, double z) { _on_waypoint_reached(x, z); };
    h._action_nav_stop = [this] { _action_nav_stop(); };
    h._action_return_town = [this] { _action_return_town(); };
    h._action_change_channel = [this] { _action_change_channel(); };
    h._action_refresh_channels = [this] { _action_refresh_channels(); };
    TacticalMapOptions o;
    o.clock = [c = ws.get()] { return c->now(); };
    // A move of the character into another zone only makes it current.
    o.zone_entry = [this](const QString& zone) { make_zone_current(NAV_MESH().normalize_zone_key(zone)); };
    auto* page = new MapPage(ws.get(), *training_area, std::move(h), std::move(o), page_parent(*this));
    radar_widget = page->radar_widget;
    cmb_map_channel = page->cmb_map_channel;

    // The map shows the area the engine hunts in, from the start.
    TacticalMapWidget* map = page->radar_widget;
    training_area->set_map_push([map](double x, double z, double r) { map->set_training_area(x, z, r); });
    training_area->_sync_radar_training_area();

    if (settings_ctl) {
        settings_ctl->set_focus_map([this](double x, double z) {
            TacticalMapWidget* m = map_widget();
            if (!m) return;
            m->focus_world_pos(NAV_MESH().zone_for_coords(x, z), x, z);
            if (stacked_pages && page_map) stacked_pages->setCurrentWidget(page_map);
            if (nav_group)
                for (QAbstractButton* b : nav_group->buttons())
                    if (b->objectName() == QStringLiteral("nav_page_map")) b->setChecked(true);
        });
    }
    return page;
}

MapPage* OrvexMainWindow::map_page() const { return dynamic_cast<MapPage*>(page_map); }

TacticalMapWidget* OrvexMainWindow::map_widget() const { return dynamic_cast<TacticalMapWidget*>(radar_widget); }

std::optional<GroundPoint> OrvexMainWindow::training_center() const {
    const TacticalMapWidget* m = map_widget();
    return m ? m->training_center : std::nullopt;
}

PartyHudSource* OrvexMainWindow::party_hud_source() const { return dynamic_cast<PartyHudSource*>(page_party); }

void OrvexMainWindow::_update_map_party_panel() {
    TacticalMapWidget* map = map_widget();
    if (!map) return;
    PartyHudInputs in;
    in.party = party_hud_source();
    if (ws) {
        in.entities = &ws->entities;
        in.stats = &ws->stats;
    }
    if (std::optional<PartyHudFeed> feed = build_party_hud_rows(in))
        map->set_party_hud_members(feed->rows, feed->max_members);
}

void OrvexMainWindow::make_zone_current(const QString& key, const QString& map_zone) {
    // A newer zone wins: the load of an older one is dropped.
    zone_task_.cancel();
    zone_task_ = tasks_.spawn(load_zone_task(key, map_zone), QStringLiteral("zone change"));
}

}  // namespace orvex
