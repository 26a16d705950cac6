#pragma once

// The lure page's ready-made answers: the reference centre (the
// character's position, else the training area's centre, else the origin,
// each to one decimal), the best learned pull skill, the position line and
// the six-armed automatic route. No widgets here.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <optional>
#include <utility>

#include "ui/tabs/skills/party_buff_catalog.h"
#include "ui/tabs/skills/skill_meta.h"

namespace orvex::skills {

using LurePoint = std::pair<double, double>;

// Correct decimal rounding of the double's exact value to one decimal, an
// exact tie going to the even digit (12.25 -> 12.2).
double round1(double v);
// "%.1f" without the locale.
QString one_decimal(double v);

// `position`: the character's (x, z) when a client is there; `training`:
// the training area's centre when one is known. (0, 0) counts as unknown.
LurePoint lure_reference_center(std::optional<LurePoint> position, std::optional<LurePoint> training);

// "MOVE <x> <z>", one decimal each.
QString lure_move_line(LurePoint p);
// The editor's text with the line appended (trailing and leading blanks
// of the whole dropped).
QString append_lure_line(const QString& text, const QString& line);

// A learned selected skill (not the normal attack) wins; else the first
// learned attack, nuke or debuff by the pull keywords' order, else the
// first such skill, else "Normal Saldırı".
QString best_lure_skill_name(const std::optional<SkillMeta>& selected, const boost::json::object& trees, bool is_cn,
                             const LevelOf& level, const CatalogMetaBuilder& build);

// The 20 lines: BIND_SKILL, the centre, then six arms at 60° steps (pull
// point, SKILL, centre).
QString lure_auto_route(LurePoint center, double radius, const QString& skill);

}  // namespace orvex::skills
