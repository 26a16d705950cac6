#pragma once

// One object near the player: monster, unique, NPC, other player, pet or
// item on the ground. The value type of the client's entity table.

#include <QMetaType>
#include <QString>
#include <boost/json/array.hpp>
#include <optional>

#include "core/world/motion.h"
#include "core/world/vector3.h"

namespace orvex {

struct Entity {
    qint64 entity_id = 0;
    QString name;            // as sent, may be empty
    QString entity_type;     // "monster", "unique", "player", "npc", "pet", "drop", another kind, or "unknown"
    Vector3 position;
    qint64 hp = -1;          // -1 = never reported; 0 = dead
    qint64 max_hp = -1;      // -1 = never reported
    bool is_alive = true;
    QString model_key;       // lower case; monsters' begin with "mob_"
    QString rarity;          // lower case; "" for ordinary monsters
    std::optional<Motion> motion;

    // Present only when the server's record carried the matching keys;
    // readers take an absent one as empty text (see the *_text accessors).
    std::optional<QString> char_id;     // "charId"
    std::optional<QString> code_name;   // "itemId" / "code"
    std::optional<QString> item_id;     // same text as code_name
    std::optional<QString> event_team;  // "eventTeam" / "team" / "colour", lower case
    std::optional<QString> job_type;    // "jobType" / "job", lower case
    // Abnormal statuses as last reported, kept only for the character's own
    // pet or mount (the pet cure reads them); empty otherwise.
    boost::json::array active_statuses;

    QString char_id_text() const { return char_id.value_or(QString()); }
    QString code_name_text() const { return code_name.value_or(QString()); }
    QString item_id_text() const { return item_id.value_or(QString()); }
    QString event_team_text() const { return event_team.value_or(QString()); }
    QString job_type_text() const { return job_type.value_or(QString()); }

    // 100.0 while HP is unknown, else hp / max_hp * 100.
    double hp_percent() const {
        if (hp < 0 || max_hp <= 0) return 100.0;
        return static_cast<double>(hp) / static_cast<double>(max_hp) * 100.0;
    }

    bool operator==(const Entity&) const = default;
};

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::Entity)
