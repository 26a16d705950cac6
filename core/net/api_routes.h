#pragma once

// The game's REST routes and the key names of their bodies, shared by the
// REST client and the loopback game simulator, so that a correction of the
// API contract is one edit.
//
// Contract chosen where the game leaves it open (keep docs/net-and-client.md
// in step):
//  - client manifest: GET <manifest URL>, a JSON object whose "build" holds
//    the current client build text;
//  - login: POST /api/v1/auth/login {"userId", "password", "deviceName",
//    "build"}; reply {"sessionToken", "channel", ...};
//  - game session: POST /api/v1/auth/session with the login's session token
//    as "Authorization: Bearer <sessionToken>", body {"channel", "build"};
//    reply {"token", "channel"};
//  - character list: GET /api/v1/characters with the game token as bearer;
//  - channels: GET /api/v1/channels?ch=N;
//  - world entry: POST /api/v1/characters/<id>/enter?ch=N {"channel", "ch",
//    "build"}; reply {"ticket", "wsUrl"};
//  - character creation: POST /api/v1/characters;
//  - the item mall's public catalogue: GET /api/v1/public/mall?client=godot
//    (no token), a catalogue document.

#include <string_view>

namespace orvex::net {

// The build this client was made for, sent until the manifest or the server
// names a newer one.
inline constexpr std::string_view BUILD_VERSION = "2026.10.29-p9h364";
// The device name sent with a login when the caller gives none.
inline constexpr std::string_view DEFAULT_DEVICE_NAME = "ORVEX";

namespace routes {
inline constexpr std::string_view LOGIN = "/api/v1/auth/login";
inline constexpr std::string_view SESSION = "/api/v1/auth/session";
inline constexpr std::string_view CHANNELS = "/api/v1/channels";
inline constexpr std::string_view CHARACTERS = "/api/v1/characters";
// World entry: CHARACTERS + "/" + <percent-encoded id> + ENTER_SUFFIX.
inline constexpr std::string_view ENTER_SUFFIX = "/enter";
// The item mall's public catalogue and the query the client sends with it.
inline constexpr std::string_view PUBLIC_MALL = "/api/v1/public/mall";
inline constexpr std::string_view PUBLIC_MALL_QUERY = "client=godot";
// Path of the manifest on the simulator (the real one is a setting).
inline constexpr std::string_view MANIFEST = "/client/manifest.json";
// WebSocket path of the game.
inline constexpr std::string_view WS = "/ws";
// Query item that carries the channel.
inline constexpr std::string_view CHANNEL_QUERY = "ch";
}  // namespace routes

namespace keys {
// Manifest.
inline constexpr std::string_view BUILD = "build";
// Login request and reply.
inline constexpr std::string_view USER_ID = "userId";
inline constexpr std::string_view PASSWORD = "password";
inline constexpr std::string_view DEVICE_NAME = "deviceName";
inline constexpr std::string_view SESSION_TOKEN = "sessionToken";
inline constexpr std::string_view CHANNEL = "channel";
inline constexpr std::string_view MESSAGE = "message";
// Session reply.
inline constexpr std::string_view TOKEN = "token";
// Error replies.
inline constexpr std::string_view RETRY_MS = "retryMs";
inline constexpr std::string_view MIN_BUILD = "minBuild";
inline constexpr std::string_view CODE = "code";
inline constexpr std::string_view ERR = "error";
inline constexpr std::string_view REASON = "reason";
// Character list reply shapes.
inline constexpr std::string_view CHARACTERS = "characters";
inline constexpr std::string_view CHARS = "chars";
// Channel list reply shapes.
inline constexpr std::string_view KANALLAR = "kanallar";
inline constexpr std::string_view CHANNELS = "channels";
// World entry.
inline constexpr std::string_view CH = "ch";
inline constexpr std::string_view TICKET = "ticket";
inline constexpr std::string_view WS_URL = "wsUrl";
// Character creation request and reply.
inline constexpr std::string_view NAME = "name";
inline constexpr std::string_view STYLE = "style";
inline constexpr std::string_view PRESET_ID = "presetId";
inline constexpr std::string_view WEAPON = "weapon";
inline constexpr std::string_view ARMOR_CLASS = "armorClass";
inline constexpr std::string_view HEIGHT = "height";
inline constexpr std::string_view BODY = "body";
inline constexpr std::string_view REF_OBJ_ID = "refObjId";
inline constexpr std::string_view RACE = "race";
inline constexpr std::string_view GENDER = "gender";
inline constexpr std::string_view CHARACTER = "character";
inline constexpr std::string_view CHAR = "char";
}  // namespace keys

// WebSocket message types of the world entry and the session.
namespace msg {
inline constexpr std::string_view BATCH = "batch";
inline constexpr std::string_view HELLO = "hello";
inline constexpr std::string_view AUTH = "auth";
inline constexpr std::string_view AUTH_OK = "auth.ok";
inline constexpr std::string_view ZONE_INIT = "zone.init";
inline constexpr std::string_view WORLD_READY = "world.ready";
inline constexpr std::string_view WORLD_ACTIVATE = "world.activate";
inline constexpr std::string_view WORLD_LOGOUT = "world.logout";
inline constexpr std::string_view INV_AUTOSTACK = "inv.autostack";
inline constexpr std::string_view PING = "ping";
inline constexpr std::string_view PONG = "pong";
inline constexpr std::string_view KICK = "kick";
}  // namespace msg

// Close codes the session tells apart.
namespace close_code {
inline constexpr int NORMAL = 1000;
inline constexpr int GOING_AWAY = 1001;
inline constexpr int NO_STATUS = 1005;
inline constexpr int LOST = 1006;
inline constexpr int TOO_BIG = 1009;
inline constexpr int LOGIN_ELSEWHERE = 4009;
}  // namespace close_code

}  // namespace orvex::net
