#include "core/game_data/seal_grades.h"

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

}  // namespace orvex
