#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/session/char_choice_rules.h"
#include "core/session/char_prepare.h"
#include "tests/test_support.h"

namespace orvex::session {
namespace {

namespace bj = boost::json;

bj::object rec(const char* json) { return bj::parse(json).as_object(); }

TEST(CharPrepare, LiveRecordFromTheCharacterRecord) {
    std::vector<PortraitQuery> asked;
    const PortraitLookup portrait = [&asked](const PortraitQuery& q) {
        asked.push_back(q);
        return "portrait_" + q.style;
    };
    CharacterStats stats;
    stats.style = QStringLiteral("old_style");
    stats.gender = QStringLiteral("Kadın");

    // Race and gender words in any case; the preset becomes the style.
    PreparedCharacter p = prepare_live_record(
        rec(R"({"id": 12, "name": "Kaan", "level": 17, "race": "EUROPE", "gender": "MALE", "preset": " e_m_02 ",
               "refObjId": 1907})"),
        stats, portrait);
    EXPECT_EQ(stats.race, QStringLiteral("European"));
    EXPECT_EQ(stats.gender, QStringLiteral("Erkek"));
    EXPECT_EQ(stats.style, QStringLiteral("e_m_02"));
    EXPECT_EQ(stats.name, QStringLiteral("Kaan"));
    EXPECT_EQ(stats.level, 17);
    EXPECT_EQ(stats.portrait_icon, QStringLiteral("portrait_e_m_02"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].ref_obj_id, bj::value(1907));
    EXPECT_EQ(asked[0].race, "European");
    EXPECT_EQ(asked[0].gender, "Erkek");
    EXPECT_TRUE(p.lines.isEmpty());
    EXPECT_TRUE(p.fill_auto_char);

    // No preset and no gender words: the style and gender stay; no name:
    // "Bilinmeyen", not for the automatic-character field; a refObjId that
    // is not a number is 0 with one line, and the preparation goes on.
    p = prepare_live_record(rec(R"({"id": 23, "refObjId": "abc", "level": "x"})"), stats, portrait);
    EXPECT_EQ(stats.style, QStringLiteral("e_m_02"));
    EXPECT_EQ(stats.gender, QStringLiteral("Erkek"));
    EXPECT_EQ(stats.race, QStringLiteral("Chinese"));
    EXPECT_EQ(stats.name, QStringLiteral("Bilinmeyen"));
    EXPECT_EQ(stats.level, 17);  // an unreadable level keeps the number shown
    EXPECT_EQ(asked.back().ref_obj_id, bj::value(0));
    EXPECT_EQ(asked.back().style, "e_m_02");
    EXPECT_EQ(p.lines, (QStringList{QStringLiteral("[!] Karakter kaydındaki refObjId okunamadı; 0 kullanılıyor.")}));
    EXPECT_FALSE(p.fill_auto_char);

    p = prepare_live_record(rec(R"({"name": "Çağrı", "gender": "woman"})"), stats, portrait);
    EXPECT_EQ(stats.gender, QStringLiteral("Kadın"));
    EXPECT_EQ(stats.name, QString::fromUtf8("Çağrı"));
    EXPECT_EQ(stats.level, 1);
}

TEST(CharChoiceRules, ListAfterACreation) {
    const bj::array previous = bj::parse(R"([{"id": 1, "name": "Ayla"}])").as_array();
    const bj::object created = rec(R"({"id": 9, "name": " Yeni "})");
    const struct {
        const char* what;
        std::optional<bj::array> refreshed;
        std::size_t count;
        const char* entered;  // the entered record, as JSON
    } cases[] = {
        {"server record preferred", bj::parse(R"([{"id": 1, "name": "Ayla"}, {"id": 9, "name": "YENI ", "level": 1}])").as_array(),
         2, R"({"id":9,"name":"YENI ","level":1})"},
        {"empty refresh: previous plus one", bj::array{}, 2, R"({"id":9,"name":" Yeni "})"},
        {"failed refresh: previous plus one", std::nullopt, 2, R"({"id":9,"name":" Yeni "})"},
        {"refresh without the new name: the reply", bj::parse(R"([{"id": 1, "name": "Ayla"}, 3])").as_array(), 1,
         R"({"id":9,"name":" Yeni "})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AfterCreation a = after_creation(c.refreshed, previous, created);
        EXPECT_EQ(a.list.size(), c.count);
        EXPECT_EQ(bj::value(a.enter), bj::parse(c.entered));
        EXPECT_EQ(a.name, QStringLiteral("Yeni"));
        EXPECT_EQ(a.line.turkish(), QStringLiteral("[+] Yeni karakter oluşturuldu: 'Yeni' (Toplam: %1/5)").arg(c.count));
        EXPECT_EQ(render(a.line, QStringLiteral("en")),
                  QStringLiteral("[+] New character created: 'Yeni' (Total: %1/5)").arg(c.count));
    }
    EXPECT_FALSE(account_full(4));
    EXPECT_TRUE(account_full(5));
    EXPECT_EQ(account_full_text().turkish(), QStringLiteral("Bu hesapta maksimum karakter sayısına (5/5) ulaşıldı."));
    EXPECT_EQ(render(account_full_text(), QStringLiteral("en")),
              QStringLiteral("This account has reached the maximum number of characters (5/5)."));
    EXPECT_EQ(chosen_name(bj::parse(R"({"name": "Kaan"})")), QStringLiteral("Kaan"));
    EXPECT_EQ(chosen_name(bj::parse(R"({"id": 1})")), QString());
    EXPECT_EQ(chosen_name(bj::parse(R"("Kaan")")), QString());
    EXPECT_EQ(chosen_name(std::nullopt), QString());
}

TEST(CharChoiceRules, RecordsWithoutAnIdAreFoundByName) {
    EXPECT_TRUE(has_character_id(rec(R"({"id": 12})")));
    EXPECT_TRUE(has_character_id(rec(R"({"id": "", "charId": "a1"})")));
    // As for the entry's id: an empty one (0 included) is none.
    EXPECT_FALSE(has_character_id(rec(R"({"id": 0})")));
    EXPECT_FALSE(has_character_id(rec(R"({"name": "Kaan"})")));
    EXPECT_FALSE(has_character_id(rec(R"({"id": null, "charId": ""})")));

    const bj::array list = bj::parse(R"([7, {"name": "Ayla", "id": 1}, {"id": 2}, {"name": " KAAN ", "id": 3},
                                         {"name": "kaan", "id": 4}])").as_array();
    const struct {
        const char* name;
        std::optional<int> id;
    } cases[] = {{"kaan", 3}, {"  Kaan", 3}, {"ayla", 1}, {"Zed", std::nullopt}, {"  ", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<bj::object> found = find_by_name(list, QString::fromUtf8(c.name));
        ASSERT_EQ(found.has_value(), c.id.has_value());
        if (found) {
            EXPECT_EQ(found->at("id"), *c.id);
        }
    }
    EXPECT_EQ(unmatched_choice_line(QStringLiteral("Z\ned")).turkish(),
              QStringLiteral("[-] 'Z ed' karakteri hesabın listesinde bulunamadı; dünyaya girilmedi."));
    // A name holding a place shows as given.
    EXPECT_EQ(render(unmatched_choice_line(QStringLiteral("{1}")), QStringLiteral("en")),
              QStringLiteral("[-] Character '{1}' is not in the account's list; the world was not entered."));
}

}  // namespace
}  // namespace orvex::session
