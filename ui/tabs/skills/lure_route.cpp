/*
 * Writes lure scripts as text: move lines, appended lines and a star-shaped route around a centre,
 * and picks the centre and the skill for them. Coordinates go through one_decimal, so a point
 * rounded here and the same point written in a script agree to the digit. lure_auto_route takes a
 * centre and a skill name such as the other functions yield.
 */
#include "ui/tabs/skills/lure_route.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "ui/tabs/skills/lure_script.h"
#include "ui/tabs/skills/race_cells.h"

namespace orvex::skills {

namespace bj = boost::json;

QString one_decimal(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    QString s = QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    // A value such as -0.04 is written as "-0.0", which is turned into "0.0" so a script has no
    // signed zero.
    if (s == QLatin1String("-0.0")) s = QStringLiteral("0.0");
    return s;
}

double round1(double v) {
    bool ok = false;
    const double d = one_decimal(v).toDouble(&ok);
    return ok ? d : v;
}

LurePoint lure_reference_center(std::optional<LurePoint> position, std::optional<LurePoint> training) {
    // A position of exactly 0, 0 counts as unknown and gives way to the training place.
    if (position && (position->first != 0.0 || position->second != 0.0))
        return {round1(position->first), round1(position->second)};
    if (training) return {round1(training->first), round1(training->second)};
    return {0.0, 0.0};
}

QString lure_move_line(LurePoint p) {
    return QStringLiteral("MOVE ") + one_decimal(p.first) + QLatin1Char(' ') + one_decimal(p.second);
}

QString append_lure_line(const QString& text, const QString& line) {
    QString t = text;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    t += QLatin1Char('\n') + line;
    // Matters for an empty text: the newline put before the line is cut off again.
    qsizetype i = 0;
    while (i < t.size() && t[i].isSpace()) ++i;
    return t.mid(i);
}

QString best_lure_skill_name(const std::optional<SkillMeta>& selected, const bj::object& trees, bool is_cn,
                             const LevelOf& level, const CatalogMetaBuilder& build) {
    if (selected && selected->cur_lv > 0 && selected->gid != LURE_NORMAL_ATTACK) return selected->name;
    std::vector<SkillMeta> candidates;
    for_each_race_cell(trees, is_cn, [&](const bj::object& cell, const QString& g) {
        const int lv = level(g);
        if (lv <= 0) return true;
        SkillMeta m = build(g, cell_text(cell, "n"), cell_text(cell, "i"), lv);
        if (m.kind == QLatin1String("attack") || m.kind == QLatin1String("nuke") || m.kind == QLatin1String("debuff"))
            candidates.push_back(std::move(m));
        return true;
    });
    // Keywords are the outer loop, so their order beats the order of the cells: a taunt found last
    // still wins over an arrow found first.
    for (const char* kw : {"taunt", "howling", "shout", "hawk", "arrow", "bolt", "wave", "chain", "smash", "spear"})
        for (const SkillMeta& m : candidates)
            if (m.name.toLower().contains(QLatin1String(kw)) || m.gid.toLower().contains(QLatin1String(kw)))
                return m.name;
    if (!candidates.empty()) return candidates.front().name;
    return LURE_NORMAL_ATTACK_NAME;
}

QString lure_auto_route(LurePoint center, double radius, const QString& skill) {
    const QString centre = lure_move_line(center);
    QStringList lines{QStringLiteral("BIND_SKILL ") + skill, centre};
    // Six points 60 degrees apart, each followed by the skill and a return to the centre. With
    // centre 100, 100 and radius 10, k = 1 gives 105.0, 108.7.
    for (int k = 0; k < 6; ++k) {
        const double a = k * 60.0 * std::numbers::pi / 180.0;
        const LurePoint p{round1(center.first + radius * std::cos(a)), round1(center.second + radius * std::sin(a))};
        lines << lure_move_line(p) << QStringLiteral("SKILL ") + skill << centre;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace orvex::skills
