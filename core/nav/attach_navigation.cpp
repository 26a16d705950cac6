#include "core/nav/attach_navigation.h"

#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_mesh.h"

namespace orvex {

void attach_navigation(VavUvoWsClient& ws) { attach_navigation(ws, NAV_MESH()); }

void attach_navigation(VavUvoWsClient& ws, const ZuvNavMesh& mesh) {
    const ZuvNavMesh* store = &mesh;
    ws.zone_for_coords = [store](double x, double z) { return store->zone_for_coords(x, z); };
    // The search runs on the store's workers; the walk awaits it.
    ws.path_finder = [store](double sx, double sz, double ex, double ez, double py) {
        return store->find_path_async({sx, sz}, {ex, ez}, py);
    };
    // Half a metre of room on either side, as the map's route follower
    // asks before it leaves a corner early.
    ws.walk_line_clear = [store](double sx, double sz, double ex, double ez, double py) {
        return store->walk_line_clear({sx, sz}, {ex, ez}, py, 0.5);
    };
}

}  // namespace orvex
