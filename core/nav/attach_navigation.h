#pragma once

// Plugs the navigation store into a game client: the zone of a position
// and the route of the storage walk come from the store from then on.
// Whoever creates a session's client calls it, on the client's thread.

namespace orvex {

class VavUvoWsClient;
class ZuvNavMesh;

// The store defaults to NAV_MESH(); it must outlive the client.
void attach_navigation(VavUvoWsClient& ws);
void attach_navigation(VavUvoWsClient& ws, const ZuvNavMesh& mesh);

}  // namespace orvex
