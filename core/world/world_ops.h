#pragma once

// The client's operations on the world state: the zone entry, entity
// deltas, entity records, combat events and the player's deaths. Each
// works on a WorldContext, so the same code serves the live client and the
// tests. None of them throws on bad server data: a value of the wrong kind
// leaves its field as it was and is logged once per session; a bad record
// in a list is skipped and the rest of the list is still read.

#include <QString>
#include <boost/json.hpp>

#include "core/i18n/source_text.h"
#include "core/world/entity_builder.h"
#include "core/world/world_context.h"

namespace orvex::world {

// "zone.init": takes over the player record, masteries and skills, job,
// mount, berserk and devil's spirit, the inventory, the guild penalty, the
// buffs, and replaces the objects around the player; then fires
// on_stats_update, on_entities_update, on_inventory_update and, when they
// changed, on_guild_state and on_buffs_update.
void parse_zone_init(WorldContext& c, const boost::json::object& d);

// "state.delta": removes "rem", adds "add", updates "upd"; fires
// on_entities_update once when any list was non-empty.
void parse_state_delta(WorldContext& c, const boost::json::object& d);

// Stores the entity a server record describes (never the player's own
// object). Returns the stored entity, or nullptr when the record was skipped.
const Entity* add_entity_from_dict(WorldContext& c, const boost::json::value& rec);

// "combat.event": hits on the player (last attacker, lethal hits, mount
// hits) and on other objects (HP, kills).
void handle_combat_event(WorldContext& c, const boost::json::value& d);

// Records one death of the player (at most one per 3.5 s); `death_pkt` is
// the death message's data, or nullptr when HP alone told of the death.
void record_player_death(WorldContext& c, const boost::json::value* death_pkt = nullptr);

// ---- record rules shared with the message handlers -------------------------

// The "derived" attribute map: each of the fourteen rows in order; a missing
// key keeps the field, an empty value (or field) becomes the row's fallback,
// numbers are rounded to the nearest whole number (ties to even).
void apply_derived_stats(WorldContext& c, const boost::json::object& derived);

// A mount record: null/false = the mount is gone (clearing the caravan walk
// when `clear_walk`), an object sets the mount fields. Returns false for
// any other value (nothing changed).
bool apply_mount_record(WorldContext& c, const boost::json::value& mount, bool clear_walk);

// Race, gender, style, reference object id and portrait from a character
// record. With `race_needs_words` a record without race words keeps the race.
void apply_character_appearance(WorldContext& c, const boost::json::object& rec, bool race_needs_words);

// The job a character record names, kept as the server's word ("hunter",
// "trader", ...; empty for none). Exact: the word as sent.
QString job_label_exact(const QString& word);

// A stored job word as the program shows it: the game's three jobs by
// their kept titles ("Tüccar (Trader)"; "merchant" is the trader), none
// ("", "yok", "-", "none") as "Yok", another word as given with its first
// letter upper-cased.
SourceText job_title(const QString& word);

// "CH <n>" from the "ch" query parameter of a WebSocket address, else "-".
QString channel_label(const QString& ws_url);

// Display name of a hit's skill: "Normal Saldırı" for a basic attack, else
// the skill's name from the reference data, else its id.
QString skill_display_text(const WorldContext& c, const QString& kind, const QString& skill_id);

// Does a message id name `id`? Plain: the same number (a text never
// matches). Text: the text forms are equal ("555" matches 555).
bool matches_plain(const boost::json::value* v, qint64 id);
bool matches_text(const boost::json::value* v, qint64 id);

}  // namespace orvex::world
