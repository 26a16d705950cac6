#pragma once

// Death tracking records: the last hit the player took, and one recorded
// death of the player's character as the death log stores it.

#include <QMetaType>
#include <QString>
#include <boost/json/value.hpp>
#include <optional>

#include "core/i18n/source_text.h"

namespace orvex {

// The word a record holds for a killer or a zone nobody knew.
inline constexpr const char* DEATH_UNKNOWN = "Bilinmeyen";
// A killer or zone of a record as shown: that word (or nothing) is the
// client's own, in the reader's language; any other value is a name,
// shown as given.
SourceText death_record_name(const QString& value);

// The last non-mount hit on the player (client field `_last_attacker`).
struct LastAttacker {
    QString name;   // empty when the attacker is not among the entities
    QString type;   // classification label ("Oyuncu", "Canavar", ...), or empty
    int level = 0;
    qint64 dmg = 0;
    QString skill;  // display name of the hit's skill
    double ts = 0.0;  // wall-clock seconds of the hit
    // The hitter's entity id as the hit gave it (0: none given); whoever
    // answers the hit looks it up among the entities.
    qint64 entity_id = 0;

    bool operator==(const LastAttacker&) const = default;
};

// One death of the player's character. Written to the death log as a flat
// object whose keys stand in the order of the fields below.
struct DeathRecord {
    QString ts;                         // local time "yyyy-MM-dd HH:mm:ss"
    QString char_name = QStringLiteral("-");
    int char_level = 0;
    QString killer = QString::fromLatin1(DEATH_UNKNOWN);
    QString killer_type = QStringLiteral("Bilinmiyor");
    int killer_level = 0;
    qint64 dmg = 0;
    QString skill = QStringLiteral("-");
    QString zone = QString::fromLatin1(DEATH_UNKNOWN);
    QString channel = QStringLiteral("-");
    double x = 0.0;  // rounded to 1 decimal
    double z = 0.0;

    boost::json::object to_json() const;
    // Reads a stored record; missing or mistyped keys keep their defaults.
    // nullopt when `v` is not an object.
    static std::optional<DeathRecord> from_json(const boost::json::value& v);

    bool operator==(const DeathRecord&) const = default;
};

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::LastAttacker)
Q_DECLARE_METATYPE(orvex::DeathRecord)
