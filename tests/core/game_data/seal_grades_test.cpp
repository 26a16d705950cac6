// The seal grades by their names: the grade word, the seal the item data
// writes and the short name all lead to the grade, in any letter case.

#include "core/game_data/seal_grades.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace orvex {
namespace {

TEST(SealGrades, EveryNameOfAGradeLeadsToIt) {
    // The whole word must match once outer spaces are gone: " sos " gives bronze, while "Stars"
    // and "Seal of Star" give an empty grade, as blank text does.
    const std::pair<const char*, const char*> cases[] = {
        {"bronze", "bronze"}, {"Star", "bronze"}, {"star", "bronze"}, {"SOS", "bronze"}, {" sos ", "bronze"},
        {"silver", "silver"}, {"Moon", "silver"}, {"SOM", "silver"},
        {"gold", "gold"},     {"GOLD", "gold"},   {"Sun", "gold"},    {"sun", "gold"},
        {"", ""},             {"  ", ""},         {"Stars", ""},      {"Seal of Star", ""},
        {"normal", ""},
    };
    for (const auto& [seal, grade] : cases) EXPECT_EQ(seal_grade_of(QString::fromUtf8(seal)), QLatin1String(grade)) << seal;
    // Lowest first: the three grades, each named once.
    ASSERT_EQ(SEAL_GRADES.size(), 3u);
    // The order matters beyond this test: reference_grade walks the array from its end so that the
    // highest grade is tried first.
    EXPECT_EQ(SEAL_GRADES[0].seal, "Star");
    EXPECT_EQ(SEAL_GRADES[2].grade, "gold");
}

// The reading as first written: every text lower-cased, every word made
// for each call.
QString reference_grade(QStringView item_id, QStringView tag, QStringView name) {
    // Only the tag is trimmed. The id and the name keep their outer spaces, so a space after an
    // id's last word would prevent the ending from matching.
    const QString t = tag.trimmed().toString().toLower();
    const QString id = item_id.toString().toLower();
    const QString n = name.toString().toLower();
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    const auto latin = [](std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())).toLower(); };
    // All the checks for one grade run before the next lower grade is tried, so the grade outranks
    // the place it was found in. For ring_10 the tag "Moon" means silver, but the gold round comes
    // first and finds "seal of sun" in the name, so the answer is gold.
    for (auto g = SEAL_GRADES.rbegin(); g != SEAL_GRADES.rend(); ++g) {
        QStringList words{latin(g->grade), latin(g->seal), latin(g->short_name)};
        // One more word for gold alone; the tag of ring_05 is matched through it.
        if (g->grade == "gold") words << QStringLiteral("sosun");
        // The tag must equal a word, while the id must end in an underscore and that word. So
        // "_sun" is gold, but "sun" and "ring_07sun" are not.
        for (const QString& w : words)
            if (t == w || id.endsWith(QLatin1Char('_') + w)) return latin(g->grade);
        // The name is searched for a phrase anywhere inside it, with no word boundary. "Seal of
        // Stars" therefore gives bronze, although the tag "Stars" beside it matches nothing, and
        // "Sun Blade" holds neither phrase.
        if (n.contains(QStringLiteral("seal of ") + latin(g->seal)) || n.contains(latin(g->grade) + QStringLiteral(" sealed")))
            return latin(g->grade);
    }
    return {};
}

TEST(SealGrades, AnItemsGradeByItsSealWordIdEndingOrName) {
    struct Case {
        const char* id;
        const char* tag;
        const char* name;
        const char* grade;  // nullptr: only as first written
    } cases[] = {
        {"glavie_10_sun", "", "Glaive of the Sun", "gold"},
        {"sword_01", "", "Sun Blade", ""},
        {"shield_02", "", "Seal of Moon Shield", "silver"},
        {"ring_03", " SOS ", "Ring", "bronze"},
        {"ring_04", "Star", "Ring", "bronze"},
        {"ring_05", "sosun", "Ring", "gold"},
        {"RING_06_SOM", "", "Ring", "silver"},
        {"ring_07sun", "", "Ring", ""},
        {"sun", "", "Ring", ""},
        {"_sun", "", "Ring", "gold"},
        {"ring_08", "", "A BRONZE SEALED RING", "bronze"},
        {"ring_09", "", "seal of star and seal of sun", "gold"},
        {"ring_10", "Moon", "Seal of Sun", "gold"},
        {"ring_11", "Stars", "Seal of Stars", "bronze"},
        {"ring_12", "Seal of Star", "", ""},
        {"", "", "", ""},
        // Beyond ASCII: lower-cased as the whole text path does
        {"yüzük_13_moon", "", "Yüzük", "silver"},
        {"ring_14", "", "SİLVER SEALED", nullptr},
        {"ring_15", "", "Şeal of Moon · SEAL OF MOON", "silver"},
        {"ring_16", "\u212Aing", "Seal of Star", "bronze"},
        {"ring_17_\u212A", "", "\u212Aelvin", nullptr},
        {"ring_18", "\u00A0sos\u00A0", "Ring", "bronze"},
        {"ring_19", "", "GOLD SEALED ✨", "gold"},
    };
    for (const Case& c : cases) {
        // These locals own the text for both calls below; reference_grade takes views, which hold
        // no copy.
        const QString id = QString::fromUtf8(c.id), tag = QString::fromUtf8(c.tag), name = QString::fromUtf8(c.name);
        if (c.grade) EXPECT_EQ(item_seal_grade(id, tag, name), QLatin1String(c.grade)) << c.id;
        // Each row is also held to the reference, including those with a null grade, which have no
        // fixed answer. A change to the matching rules must therefore be made in both functions.
        EXPECT_EQ(item_seal_grade(id, tag, name), reference_grade(id, tag, name)) << c.id;
    }
}

}  // namespace
}  // namespace orvex
