#pragma once

// Key names of the game server's messages that the world model reads,
// in one place so that the loopback simulator sends exactly what the
// client reads. Where a value may come under several keys, the array
// lists them in the order they are tried.

#include <string_view>

namespace orvex::wire {

using Key = std::string_view;

// Message types.
inline constexpr Key kZoneInit = "zone.init";
inline constexpr Key kStateDelta = "state.delta";
inline constexpr Key kCombatEvent = "combat.event";
inline constexpr Key kCombatDeath = "combat.death";

// ---- zone.init data ------------------------------------------------------
inline constexpr Key kSelf = "self";                        // the player's own record
inline constexpr Key kZoneEntities[] = {"ents", "entities"};  // first non-empty list
inline constexpr Key kServerNow[] = {"serverNow", "server_now", "now"};
inline constexpr Key kZoneMasteries = "masteries";            // fallback when self has none
inline constexpr Key kZoneSkills[] = {"knownSkills", "skills"};
inline constexpr Key kZoneJob = "job";
inline constexpr Key kZoneBuffs = "buffs";
inline constexpr Key kZoneStatuses = "statuses";
inline constexpr Key kZoneHwan = "hwan";                      // {"count", "max", "on"}
inline constexpr Key kZoneHwanCount = "hwanCount";
inline constexpr Key kZoneHwanMax = "hwanMax";
inline constexpr Key kZoneHwanOn = "hwanOn";

// ---- the player's own record ("self") --------------------------------------
inline constexpr Key kSelfEntityId[] = {"entityId", "eid"};  // never "id": that is the character id elsewhere
inline constexpr Key kSelfCharId = "charId";
inline constexpr Key kSelfName = "name";
inline constexpr Key kSelfLevel = "level";
// Appearance words, as the character list of the account also gives them
// (the preset key encodes race and gender, so it is the last resort).
inline constexpr Key kSelfRace[] = {"race", "country", "style", "className"};
inline constexpr Key kSelfGender[] = {"gender", "sex", "style"};
inline constexpr Key kSelfStyle[] = {"style", "preset", "model"};
inline constexpr Key kSelfRefObjId[] = {"refObjId", "ref_obj_id"};
inline constexpr Key kSelfHp[] = {"hp", "curHp", "currentHp"};
inline constexpr Key kSelfMaxHp[] = {"maxHp", "hpMax"};
inline constexpr Key kSelfMp[] = {"mp", "curMp", "currentMp"};
inline constexpr Key kSelfMaxMp[] = {"maxMp", "mpMax"};
inline constexpr Key kSelfExp[] = {"xp", "exp"};
inline constexpr Key kSelfExpToNext[] = {"xpToNext", "expToNext"};
inline constexpr Key kSelfSp = "sp";
inline constexpr Key kSelfGold = "gold";
inline constexpr Key kSelfSilk = "silk";
inline constexpr Key kSelfGiftSilk[] = {"giftSilk", "gift_silk"};
inline constexpr Key kSelfStr = "str";
inline constexpr Key kSelfInt = "int";
inline constexpr Key kSelfStatPoints[] = {"unspent", "statPoints", "free_points"};
inline constexpr Key kSelfBase = "base";        // {"str", "int", "unspent"...} as in stats.update
inline constexpr Key kSelfDerived = "derived";  // see kDerivedKeys
inline constexpr Key kSelfPos = "pos";          // {"x","y","z"} when the coordinates are not flat
inline constexpr Key kSelfMasteries = "masteries";
inline constexpr Key kSelfSkills[] = {"knownSkills", "skills"};
inline constexpr Key kSelfJob = "job";
// Any of these on self makes self itself the job record.
inline constexpr Key kSelfJobFlatKeys[] = {"jobType", "jobActive", "jobName", "canLeaveInMs", "canLeaveAt", "switchLocked"};
inline constexpr Key kSelfMount = "mount";
inline constexpr Key kSelfZerkPoints[] = {"count", "hwanCount", "remainHwanCount"};
inline constexpr Key kSelfZerkMax[] = {"max", "hwanMax"};
inline constexpr Key kSelfZerkOn[] = {"on", "hwanOn"};
inline constexpr Key kSelfZerkUntil[] = {"hwanUntil", "until"};
inline constexpr Key kSelfInventory = "inventory";
inline constexpr Key kSelfGuildPenaltyUntil = "guildPenaltyUntil";
inline constexpr Key kSelfBuffs = "buffs";
inline constexpr Key kSelfStatuses = "statuses";

// Job record (self "job").
inline constexpr Key kJobType = "jobType";
inline constexpr Key kJobActive = "jobActive";
inline constexpr Key kJobName = "jobName";
inline constexpr Key kJobAlias = "alias";
inline constexpr Key kJobLevel = "level";
inline constexpr Key kJobRank = "rank";

// Inventory record (self "inventory", else self).
inline constexpr Key kInvBag = "bag";
inline constexpr Key kInvEquip = "equip";
inline constexpr Key kInvItems = "items";
inline constexpr Key kInvStorage[] = {"storage", "bank"};
inline constexpr Key kInvGold = "gold";
inline constexpr Key kInvFull = "full";
inline constexpr Key kAvatarDevil = "avatarDevil";
inline constexpr Key kAvatarDevilId[] = {"itemId", "id"};

// Mount record (self "mount", "mount.update").
inline constexpr Key kMountTransport = "transport";
inline constexpr Key kMountActive[] = {"active", "mounted"};
inline constexpr Key kMountRiding[] = {"mounted", "riding"};
inline constexpr Key kMountName[] = {"name", "itemId", "type", "model"};
inline constexpr Key kMountHp[] = {"hp", "mountHp"};
inline constexpr Key kMountMaxHp[] = {"maxHp", "mountMaxHp"};

// "derived" attributes, in the order they are applied.
struct DerivedKey {
    Key key;
    int fallback;
};
inline constexpr DerivedKey kDerivedKeys[] = {
    {"maxHp", 1},         {"maxMp", 1},         {"physAtkMin", 0},  {"physAtkMax", 0},
    {"physAtkIncPct", 0}, {"magAtkMin", 0},     {"magAtkMax", 0},   {"magAtkIncPct", 0},
    {"physDef", 0},       {"magDef", 0},        {"hitRatio", 0},    {"parryRatio", 0},
    {"physBalancePct", 100}, {"magBalancePct", 100},
};

// ---- entity records (zone.init "ents", state.delta "add") -----------------
inline constexpr Key kEntityId[] = {"id", "entityId"};
inline constexpr Key kEntityName[] = {"name", "charName"};
inline constexpr Key kEntityKind[] = {"kind", "type", "entityType"};
inline constexpr Key kEntityRarity = "rarity";
inline constexpr Key kEntityModel[] = {"modelKey", "model"};
inline constexpr Key kEntityHp = "hp";
inline constexpr Key kEntityMaxHp = "maxHp";
inline constexpr Key kX = "x";
inline constexpr Key kY = "y";
inline constexpr Key kZ = "z";
inline constexpr Key kEntityPos = "pos";
inline constexpr Key kEntityCharId = "charId";
inline constexpr Key kEntityItemId = "itemId";
inline constexpr Key kEntityCode = "code";
inline constexpr Key kEntityTeam[] = {"eventTeam", "team", "colour"};
inline constexpr Key kEntityJob[] = {"jobType", "job"};

// ---- state.delta -----------------------------------------------------------
inline constexpr Key kDeltaRem = "rem";
inline constexpr Key kDeltaAdd = "add";
inline constexpr Key kDeltaUpd = "upd";

// ---- combat.event ----------------------------------------------------------
inline constexpr Key kCombatKind = "kind";  // "attack", "skill", ...
inline constexpr Key kCombatSrc = "src";
inline constexpr Key kCombatDst = "dst";
inline constexpr Key kCombatDmg = "dmg";
inline constexpr Key kCombatSkillId = "skillId";
inline constexpr Key kCombatMountHit = "mountHit";
inline constexpr Key kCombatLethal = "lethal";
inline constexpr Key kCombatMountHp = "mountHp";
inline constexpr Key kCombatMountMaxHp = "mountMaxHp";

// ---- death messages ----------------------------------------------------------
inline constexpr Key kDeathKillerId[] = {"killerId", "attackerId", "src", "by"};
inline constexpr Key kDeathKillerName[] = {"killerName", "attackerName"};
inline constexpr Key kDeathDmg = "dmg";

}  // namespace orvex::wire
