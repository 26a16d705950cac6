#pragma once

// The profile of one skill as the skills page sees it (`SkillMeta`): names,
// icon, mastery and grid position, the level it describes, kind and target,
// costs and times, weapon and shield needs, the combat-role flags and an
// effect summary. Every skill-list row and picker row carries one; the
// stored skill lists hold them as JSON objects. Built from the reference
// data and the learned levels; a record is a snapshot and is never updated
// in place. No widgets here.

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/i18n/source_text.h"

namespace orvex::skills {

class SkillState;

struct SkillMeta {
    QString gid;
    QString name;
    QString icon;
    QString mastery = QStringLiteral("Genel");
    QString mastery_id;
    int mastery_order = 999;
    int series_row = 999;
    int series_col = 999;
    int cur_lv = 0;
    int max_lv = 1;
    int req_m = 1;
    QString kind = QStringLiteral("attack");
    QString target = QStringLiteral("enemy");
    double mp = 0;
    double cd_s = 0.0;
    double du_s = 0.0;
    QStringList weapons;
    boost::json::array keep_weapons;
    bool needs_shield = false;
    bool is_down_attack = false;
    bool is_knockdown = false;
    bool is_aoe = false;
    bool is_party_capable = false;
    bool is_emergency = false;
    QString party_target_mode = QStringLiteral("self");
    QString eff_summary;
    // Stored keys the record does not know, kept in their order.
    boost::json::object extra;

    // The 26 keys in their order, then the extra keys.
    boost::json::object to_json() const;
    bool operator==(const SkillMeta&) const = default;
};

// The reference data the builder reads: the masteries' skill trees, the
// skill-group records and the macro records. `game()` is the process's
// reference data.
struct SkillData {
    const boost::json::object* trees = nullptr;  // mastery id -> {"cells": [...]}
    std::function<const boost::json::object*(std::string_view gid)> skill;
    std::function<const boost::json::object&(std::string_view gid, std::int64_t level)> macro;
    static SkillData game();
};

// Group id -> the skill's cell and mastery for one race: the race's own
// masteries first (in the race's order), then every mastery of the data in
// stored order; within each the first cell of an id wins. Built once per
// race and reference data.
class SkillIndex {
public:
    struct Entry {
        const boost::json::object* cell = nullptr;
        QString mastery;     // the race's name, or the capitalised id
        QString mastery_id;
        int mastery_order = 999;
    };
    SkillIndex() = default;
    SkillIndex(const boost::json::object& trees, const QString& race);
    const Entry* find(const QString& gid) const;
    const QString& race() const { return race_; }

private:
    QString race_;
    QHash<QString, Entry> map_;
};

// What a record is built against: the race's index, the learned levels
// (with the pending overlay) and the reference data.
struct MetaContext {
    const SkillIndex& index;
    const SkillState& state;
    const SkillData& data;
};

inline const QString NORMAL_ATTACK = QStringLiteral("normal_attack");

// The profile of `gid`. `fallback_name` / `fallback_icon` stand in when
// neither the cell nor the skill-group record names one; `force_lv` above 0
// replaces the learned level. Never fails; logs nothing.
SkillMeta build_skill_meta(const QString& gid, const QString& fallback_name, const QString& fallback_icon,
                           int force_lv, const MetaContext& ctx);

// Writes every field of a stored record over `m`: known keys of the kind
// they are stored in replace the built values, unknown keys go to `extra`.
// False when a known key held a value of another kind (it keeps the built
// value).
bool apply_stored(SkillMeta& m, const boost::json::object& stored);

// The weapon requirement: the weapons' names joined by "/" (each once), then
// "Kalkan" for a shield; "Silah Şartsız" for none. Rendered by the reader.
SourceText format_weapon_badge(const SkillMeta& m);
// The combat role: the first rule of the badge table that holds.
SourceText format_combat_role_badge(const SkillMeta& m);
// The name of a weapon-type code; an unlisted code stands for itself, as
// given.
SourceText weapon_type_name(const QString& code);

}  // namespace orvex::skills

Q_DECLARE_METATYPE(orvex::skills::SkillMeta)
