#include "core/game_data/seal_grades.h"

#include <QStringList>

namespace orvex {

QString seal_grade_of(QStringView seal) {
    const QStringView word = seal.trimmed();
    if (word.isEmpty()) return {};
    const auto is = [&](std::string_view name) {
        return word.compare(QLatin1String(name.data(), qsizetype(name.size())), Qt::CaseInsensitive) == 0;
    };
    for (const SealGrade& g : SEAL_GRADES)
        if (is(g.grade) || is(g.seal) || is(g.short_name)) return QString::fromLatin1(g.grade.data(), qsizetype(g.grade.size()));
    return {};
}

QString item_seal_grade(QStringView item_id, QStringView tag, QStringView name) {
    const QString t = tag.trimmed().toString().toLower();
    const QString id = item_id.toString().toLower();
    const QString n = name.toString().toLower();
    const auto latin = [](std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())).toLower(); };
    for (auto g = SEAL_GRADES.rbegin(); g != SEAL_GRADES.rend(); ++g) {
        QStringList words{latin(g->grade), latin(g->seal), latin(g->short_name)};
        if (g->grade == "gold") words << QStringLiteral("sosun");
        for (const QString& w : words)
            if (t == w || id.endsWith(QLatin1Char('_') + w)) return latin(g->grade);
        if (n.contains(QStringLiteral("seal of ") + latin(g->seal)) || n.contains(latin(g->grade) + QStringLiteral(" sealed")))
            return latin(g->grade);
    }
    return {};
}

}  // namespace orvex
