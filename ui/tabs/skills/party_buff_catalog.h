#pragma once

// The party-buff catalogue: the support skills (buffs, heals, cures) the
// party-buff page offers for casting on party members, one fixed table per
// race plus the user's custom group ids, each row resolved to the one group
// id that is cast. The tasks the engine reads are the assignments turned
// into (group id, member) pairs; `PartyBuffTaskCache` keeps that list and
// rebuilds it only when one of its inputs changed. No widgets here.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "bot/engine_inputs.h"
#include "core/world/ordered_map.h"
#include "ui/tabs/skills/skill_meta.h"

namespace orvex::skills {

// The member entry that stands for every party member; the engine knows it
// by "tüm parti" in its lower-case form.
inline const QString WHOLE_PARTY = QStringLiteral("★ Tüm Parti (Otomatik)");
// Character names are 3 to 16 characters; a typed name longer than this is
// refused.
inline constexpr int MAX_MEMBER_NAME = 32;

struct PartyBuffTableRow {
    const char* label;       // the game's skill name, also the assignment key
    const char* candidates[2];  // in order of preference; the second may be null
    const char* default_icon;
};

// European (20 rows) and Chinese (13 rows) tables.
const std::vector<PartyBuffTableRow>& party_buff_table(bool is_cn);

struct PartyBuffCatalogRow {
    QString key;    // the assignment key: the label, or a custom row's skill name
    QString label;
    QString gid;    // the resolved group id (the one cast)
    QString icon;
    int cur_lv = 0;
    SkillMeta meta;
};

// Learned level of a group id (0 when not learned).
using LevelOf = std::function<int(const QString& gid)>;
// The skill's record: group id, fallback name, fallback icon, forced level.
using CatalogMetaBuilder =
    std::function<SkillMeta(const QString& gid, const QString& name, const QString& icon, int level)>;

// The race's rows in table order, then one row per custom group id that is
// not already a row's resolved id. European rows take the first candidate
// learned above level 0, else the last candidate at level 0.
std::vector<PartyBuffCatalogRow> party_buff_catalog(bool is_cn, const LevelOf& level, const QStringList& custom_gids,
                                                    const CatalogMetaBuilder& build);

// Row key -> assigned member names, in the order keys first got a member.
using PartyBuffAssignments = OrderedMap<QString, QStringList>;

// One task per member of every assignment whose key is a catalogue row (a
// later row of the same key wins), in assignment order.
std::vector<PartyBuffTask> party_buff_tasks(const std::vector<PartyBuffCatalogRow>& catalog,
                                            const PartyBuffAssignments& assignments);

// The task list for the engine, rebuilt only when `invalidate` was called
// since the last `get`; otherwise the same vector comes back.
class PartyBuffTaskCache {
public:
    void invalidate() { ++revision_; }
    std::uint64_t revision() const { return revision_; }
    std::uint64_t rebuilds() const { return rebuilds_; }
    template <class Build>
    const std::vector<PartyBuffTask>& get(Build&& build) const {
        if (built_ != revision_) {
            tasks_ = build();
            built_ = revision_;
            ++rebuilds_;
        }
        return tasks_;
    }

private:
    std::uint64_t revision_ = 1;
    mutable std::uint64_t built_ = 0;
    mutable std::uint64_t rebuilds_ = 0;
    mutable std::vector<PartyBuffTask> tasks_;
};

}  // namespace orvex::skills
