#include "core/game_data/seal_grades.h"

#include <QVarLengthArray>
#include <vector>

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

namespace {

// One grade's readings, lower-cased once: its names (with "sosun" for the
// Sun), each as an id ending ("_sos"), and the two phrases of a name.
struct GradeWords {
    QString grade;
    std::vector<QString> names;
    std::vector<QString> endings;
    QString seal_of;  // "seal of star"
    QString sealed;   // "bronze sealed"
};

// Highest grade first, as the reading tries them.
const std::vector<GradeWords>& grade_words() {
    static const std::vector<GradeWords> words = [] {
        const auto latin = [](std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())).toLower(); };
        std::vector<GradeWords> out;
        for (auto g = SEAL_GRADES.rbegin(); g != SEAL_GRADES.rend(); ++g) {
            GradeWords w{latin(g->grade), {latin(g->grade), latin(g->seal), latin(g->short_name)}, {}, {}, {}};
            if (g->grade == "gold") w.names.push_back(QStringLiteral("sosun"));
            for (const QString& n : w.names) w.endings.push_back(QLatin1Char('_') + n);
            w.seal_of = QStringLiteral("seal of ") + latin(g->seal);
            w.sealed = w.grade + QStringLiteral(" sealed");
            out.push_back(std::move(w));
        }
        return out;
    }();
    return words;
}

// The reading over lower-cased texts.
QString grade_of(QStringView tag, QStringView id, QStringView name) {
    // Both of a name's phrases hold "seal"; most names hold neither.
    const bool seal_in_name = name.contains(u"seal");
    for (const GradeWords& g : grade_words()) {
        for (std::size_t i = 0; i < g.names.size(); ++i)
            if (tag == g.names[i] || id.endsWith(g.endings[i])) return g.grade;
        if (seal_in_name && (name.contains(g.seal_of) || name.contains(g.sealed))) return g.grade;
    }
    return {};
}

// `s` lower-cased into `out` when it is all ASCII (where lower-casing is
// one letter for one); false, `out` unset, otherwise.
template <class Buffer>
bool ascii_lowered(QStringView s, Buffer& out) {
    out.resize(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u >= 0x80) return false;
        out[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return true;
}

}  // namespace

QString item_seal_grade(QStringView item_id, QStringView tag, QStringView name) {
    const QStringView t = tag.trimmed();
    QVarLengthArray<QChar, 64> t_low, id_low;
    QVarLengthArray<QChar, 256> n_low;
    if (ascii_lowered(t, t_low) && ascii_lowered(item_id, id_low) && ascii_lowered(name, n_low))
        return grade_of(QStringView(t_low.data(), t_low.size()), QStringView(id_low.data(), id_low.size()),
                        QStringView(n_low.data(), n_low.size()));
    // Beyond ASCII a letter may lower-case into others ("İ" into "i" and a
    // dot), as the whole text's lower-casing does it.
    return grade_of(t.toString().toLower(), item_id.toString().toLower(), name.toString().toLower());
}

}  // namespace orvex
