// The seal grades by their names: the grade word, the seal the item data
// writes and the short name all lead to the grade, in any letter case.

#include "core/game_data/seal_grades.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(SealGrades, EveryNameOfAGradeLeadsToIt) {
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
    EXPECT_EQ(SEAL_GRADES[0].seal, "Star");
    EXPECT_EQ(SEAL_GRADES[2].grade, "gold");
}

}  // namespace
}  // namespace orvex
