#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/session/char_record.h"
#include "tests/test_support.h"

namespace orvex::session {
namespace {

namespace bj = boost::json;

bj::object rec(const char* json) { return bj::parse(json).as_object(); }

TEST(CharRecord, ReadsEveryFieldWithItsDefaultsAndAlternativeKeys) {
    const struct {
        const char* record;
        const char* id;
        const char* name;
        bool has_name;
        const char* level;
        const char* class_name;
        const char* preset;
        std::int64_t ref;
        bool ref_bad;
        bool job;
    } cases[] = {
        {R"({"id": 11, "name": "Ayla", "level": 42, "className": "Blader", "style": " c_f_01 ", "refObjId": 1907})",
         "11", "Ayla", true, "42", "Blader", "c_f_01", 1907, false, false},
        {R"({"charId": "c-9", "name": "Kaan", "class": "Warrior", "preset": "e_m_02", "ref_obj_id": "14875"})", "c-9",
         "Kaan", true, "1", "Warrior", "e_m_02", 14875, false, false},
        {R"({"id": "", "charId": 7, "model": "m1"})", "7", "Bilinmeyen", false, "1", "", "m1", 0, false, false},
        {R"({"level": "12"})", "None", "Bilinmeyen", false, "12", "", "", 0, false, false},
        {R"({"name": 5, "level": 3.0, "className": true})", "None", "5", true, "3.0", "True", "", 0, false, false},
        {R"({"id": 1, "refObjId": "abc"})", "1", "Bilinmeyen", false, "1", "", "", 0, true, false},
        {R"({"id": 1, "refObjId": [1]})", "1", "Bilinmeyen", false, "1", "", "", 0, true, false},
        {R"({"id": 1, "jobActive": true})", "1", "Bilinmeyen", false, "1", "", "", 0, false, true},
        {R"({"id": 1, "jobOn": 1})", "1", "Bilinmeyen", false, "1", "", "", 0, false, true},
        {R"({"id": 1, "job": {"active": true}})", "1", "Bilinmeyen", false, "1", "", "", 0, false, true},
        {R"({"id": 1, "job": {"active": false}, "jobActive": false})", "1", "Bilinmeyen", false, "1", "", "", 0, false,
         false},
        {R"({"id": 1, "job": true})", "1", "Bilinmeyen", false, "1", "", "", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const CharacterRecord r = read_character_record(rec(c.record));
        EXPECT_EQ(r.id, QString::fromUtf8(c.id));
        EXPECT_EQ(r.name, QString::fromUtf8(c.name));
        EXPECT_EQ(r.has_name, c.has_name);
        EXPECT_EQ(r.level_text, QString::fromUtf8(c.level));
        EXPECT_EQ(r.class_name, QString::fromUtf8(c.class_name));
        EXPECT_EQ(r.preset, QString::fromUtf8(c.preset));
        EXPECT_EQ(r.ref_obj_id, c.ref);
        EXPECT_EQ(r.ref_obj_id_unreadable, c.ref_bad);
        EXPECT_EQ(r.job_active, c.job);
    }
}

TEST(CharRecord, RaceAndGenderWordsInAnyLetterCase) {
    const struct {
        const char* record;
        const char* race;
        const char* gender;  // with "Erkek" before
    } cases[] = {
        {R"({"race": "EU"})", "European", "Erkek"},
        {R"({"country": "Europe"})", "European", "Erkek"},
        {R"({"race": "chinese", "gender": "WOMAN"})", "Chinese", "Kadın"},
        {R"({"gender": "female"})", "Chinese", "Kadın"},
        {R"({"sex": "Kadın"})", "Chinese", "Kadın"},
        {R"({"style": "eu_woman_03"})", "European", "Kadın"},
        {R"({"className": "Europa Blader"})", "European", "Erkek"},
        {R"({})", "Chinese", "Erkek"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const CharacterRecord r = read_character_record(rec(c.record));
        EXPECT_EQ(race_from_words(r.race_words), QString::fromUtf8(c.race));
        EXPECT_EQ(gender_from_words(r.gender_words, QStringLiteral("Erkek")), QString::fromUtf8(c.gender));
    }
    // Without gender words the gender stays as it was; male words give Erkek.
    EXPECT_EQ(gender_from_words(QString(), QStringLiteral("Kadın")), QStringLiteral("Kadın"));
    EXPECT_EQ(gender_from_words(QStringLiteral("MALE"), QStringLiteral("Kadın")), QStringLiteral("Erkek"));
}

TEST(CharRecord, SkillsMasteriesMatchKeyAndObjectRecords) {
    const bj::object r = rec(R"({"name": "  Hero ", "skills": ["a_1"], "knownSkills": [], "masteries": {}})");
    ASSERT_NE(known_skills_of(r), nullptr);
    EXPECT_TRUE(known_skills_of(r)->is_array());
    EXPECT_EQ(masteries_of(r), nullptr);
    EXPECT_EQ(match_key(r), QStringLiteral("hero"));
    EXPECT_EQ(match_key(rec(R"({"id": 1})")), QString());

    int skipped = -1;
    const bj::array kept = object_records(bj::parse(R"([{"id": 1}, 5, "x", null, {"id": 2}, [1]])").as_array(), &skipped);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(skipped, 4);
}

}  // namespace
}  // namespace orvex::session
