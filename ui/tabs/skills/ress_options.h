#pragma once

// The resurrection page's list and its enabling rules: the learned skills
// of the race's masteries that resurrect (kind "revive", or a group id with
// "resurrection" or "rebirtha"), in tree order; the two boxes enabled only
// while a skill is chosen, with a hint line in three states. No widgets.

#include <QString>
#include <boost/json/object.hpp>
#include <vector>

#include "core/i18n/source_text.h"
#include "ui/tabs/skills/party_buff_catalog.h"
#include "ui/tabs/skills/skill_meta.h"

namespace orvex::skills {

bool is_ress_skill(const SkillMeta& m);

// The race's learned resurrection skills, sorted by mastery order, series
// row, series column and required mastery level.
std::vector<SkillMeta> ress_options(const boost::json::object& trees, bool is_cn, const LevelOf& level,
                                    const CatalogMetaBuilder& build);

enum class RessHint { NoneOffered, NoneChosen, Chosen };

struct RessEnabling {
    bool boxes_enabled = false;  // chk_auto_ress and chk_ress_priority
    bool untick = false;         // both unticked (no valid choice)
    RessHint hint = RessHint::NoneOffered;
};
// `choice_data`: the combo's current item data ("none" or empty: no choice);
// `items`: the combo's item count ("Yok" included).
RessEnabling ress_enabling(const QString& choice_data, int items);

SourceText ress_hint_text(RessHint h, const QString& chosen_text);
QString ress_hint_style(RessHint h);

// The priority box cannot be honoured: the server does not tell a member's
// class.
inline const QString RESS_PRIORITY_TIP =
    QStringLiteral("Sunucu parti üyelerinin sınıfını bildirmediği için bu sıralama henüz uygulanamıyor.");

}  // namespace orvex::skills
