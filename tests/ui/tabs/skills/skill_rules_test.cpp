// The skill tree's widget-free rules: the race rule, the one upgrade rule,
// the slot's look by state, the series rows, the raise button, the cap
// badge and the number texts.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/text.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/skill_tree_rules.h"

namespace orvex::skills {
namespace {

namespace bj = boost::json;

// Checks the functions that decide what the skill tree shows, without building a widget. JSON
// literals pass through obj() and read_cell() or read_cells() into Cell records, which feed
// next_level(), at_max() and series_rows(); the look, button, badge and text functions take plain
// numbers and flags. Most cases sit in tables whose rows lie on or next to a limit, so a changed
// comparison or a changed order of rules fails a row. The tests share no state and may run in any
// order.
bj::object obj(const char* text) { return bj::parse(text).as_object(); }

TEST(SkillsRace, EuAnywhereMakesEuropean) {
    // The match ignores case and position, which is why "Neutral" is in the list: it contains
    // "eu". Texts without those letters fall back to Chinese.
    for (const char* t : {"EU", "European", "europe", "Eu_Warrior", "Neutral"})
        EXPECT_EQ(race_of(QString::fromUtf8(t)), EUROPEAN) << t;
    for (const char* t : {"", "chinese", "CN", "Chinese"}) EXPECT_EQ(race_of(QString::fromUtf8(t)), CHINESE) << t;
    EXPECT_EQ(masteries_of(CHINESE).size(), 7u);
    EXPECT_EQ(masteries_of(EUROPEAN).size(), 6u);
    // The order of the table matters as well as its size: warrior comes first.
    EXPECT_STREQ(masteries_of(EUROPEAN)[0].id, "warrior");
    EXPECT_EQ(mastery_name(CHINESE, QStringLiteral("warrior")), QStringLiteral("Warrior"));  // other race: the id
    EXPECT_EQ(mastery_name(CHINESE, QStringLiteral("fire")), QStringLiteral("Fire"));
}

TEST(SkillsUpgradeRule, OneRuleForSlotAndCard) {
    const bj::object raw = obj(R"({"g": "s", "lv": [{"rm": 10, "sp": 100}, {"rm": 20, "sp": 200, "id": "s_two"},
                                                    {"rm": 90, "sp": 300}]})");
    const Cell c = read_cell(raw);
    // The learned level is also the index of the next record: learned 1 reads the second one, with
    // "rm" 20 and 200 SP. That record's "rm" is held against both the mastery and the restriction,
    // so 20, 200 and 20 just pass.
    struct Case {
        int learned, mastery;
        qint64 sp;
        int restriction;
        bool can;
        const char* id;
    } cases[] = {
        {0, 10, 100, 80, true, "s_1"},    // equality passes: mastery and SP
        {0, 9, 100, 80, false, "s_1"},
        {0, 10, 99, 80, false, "s_1"},
        {1, 20, 200, 20, true, "s_two"},  // equality passes: the restriction
        {2, 200, 9999, 80, false, "s_3"},  // "rm" above the restriction never passes
        {3, 99, 9999, 80, false, "s"},    // no next level
        {7, 99, 9999, 80, false, "s"},    // a learned level above the records
    };
    for (const Case& k : cases) {
        const NextLevel n = next_level(c, k.learned, k.mastery, k.sp, k.restriction);
        EXPECT_EQ(n.can_upgrade, k.can) << k.learned << " " << k.mastery;
        // With no next level the id falls back to the bare group, so it must not be taken for a
        // level's id without looking at exists.
        EXPECT_EQ(n.skill_id, QString::fromLatin1(k.id));
    }
    EXPECT_TRUE(at_max(c, 3));
    // A server may report more levels than the data has, so the maximum is "at or above the last
    // record" rather than equality.
    EXPECT_TRUE(at_max(c, 7));
    const Cell none = read_cell(obj(R"({"g": "x"})"));
    // A cell without levels is neither upgradable nor at its maximum, so code that takes "no next
    // level" to mean "MAX" would be wrong for it.
    EXPECT_FALSE(next_level(none, 0, 99, 99, 80).exists);
    EXPECT_FALSE(at_max(none, 0));
    EXPECT_FALSE(at_max(none, 3));  // no levels: never the maximum
}

TEST(SkillsCellReader, BadValuesTakeTheDefaultsAndAreReportedOnce) {
    QStringList faults;
    const bj::object raw =
        obj(R"({"g": "bad", "row": "two", "col": 3, "lv": [{"rm": "x", "sp": 5, "cd": [], "r": 0,
                 "eff": ["a", 7, "b"]}, 12]})");
    QStringList english;  // the lines as an English user reads them; the key shows as given
    // The reader goes on after a fault and calls this with a key made of group and field, plus a
    // text that can be translated.
    const Cell c = read_cell(raw, [&](const QString& key, const SourceText& text) {
        faults << key;
        english << render(text, QStringLiteral("en"));
    });
    EXPECT_EQ(c.row, 1);
    EXPECT_EQ(c.col, 3);
    EXPECT_EQ(c.n, QStringLiteral("bad"));  // the name defaults to the group id
    // The stray 12 still takes up a place in the list. Dropping it would shift the records after
    // it, and the index is what gives a level its number.
    ASSERT_EQ(c.lv.size(), 2u);
    EXPECT_EQ(c.lv[0].rm, 0);
    EXPECT_EQ(c.lv[0].sp, 5);
    ASSERT_TRUE(c.lv[0].r.has_value());  // a range of 0 is present
    EXPECT_EQ(*c.lv[0].r, 0.0);
    // One bad entry costs just itself: 7 is dropped and reported, "a" and "b" stay.
    EXPECT_EQ(c.lv[0].eff, (QStringList{"a", "b"}));
    EXPECT_FALSE(c.lv[1].present);  // not an object: an empty record
    // Faults come in reading order: the cell's own field, then the fields of the first record,
    // then the record that is no object. The valid "col" and the range of 0 are not among them.
    EXPECT_EQ(faults, (QStringList{"skill_tree.bad.row", "skill_tree.bad.rm", "skill_tree.bad.cd",
                                   "skill_tree.bad.eff", "skill_tree.bad.lv"}));
    ASSERT_EQ(english.size(), 5);
    EXPECT_EQ(english.front(), QStringLiteral("Skill tree data unreadable: bad.row"));
    // The callback may be left out, and the defaults apply all the same.
    EXPECT_TRUE(read_cell(obj(R"({"g": "y", "lv": "many"})")).lv.empty());  // not a list: no levels
}

TEST(SkillsSlotLook, TheFirstStateThatHoldsGivesTheLook) {
    // Selection decides the state and the frame's border, but it does not hide the rest. The first
    // row is selected and at its maximum, so it still reads "MAX" with the maximum's hover colour;
    // the second is selected and unlearned, so it keeps a grey "0" and the hover colour of a slot
    // that can be raised.
    struct Case {
        bool selected, is_max;
        int learned;
        bool can;
        SlotState state;
        const char* border;
        const char* bg;
        const char* text_color;
        const char* box;
        const char* text;
        const char* hover;
    } cases[] = {
        {true, true, 5, false, SlotState::Selected, "#38BDF8", "#1E293B", "#38BDF8", "#0284C7", "MAX", "#FDE047"},
        {true, false, 0, true, SlotState::Selected, "#38BDF8", "#0F172A", "#94A3B8", "#334155", "0", "#22C55E"},
        {false, true, 5, false, SlotState::Maximum, "#EAB308", "#1C1917", "#FACC15", "#CA8A04", "MAX", "#FDE047"},
        {false, false, 3, true, SlotState::Learned, "#38BDF8", "#0B192C", "#38BDF8", "#0284C7", "3", "#22C55E"},
        {false, false, 0, true, SlotState::Learnable, "#16A34A", "#052014", "#4ADE80", "#166534", "0", "#22C55E"},
        {false, false, 0, false, SlotState::Locked, "#1E2638", "#070A10", "#7C8BA1", "#1E293B", "0", "#475569"},
    };
    for (const Case& k : cases) {
        const SlotLook l = slot_look(k.selected, k.is_max, k.learned, k.can);
        EXPECT_EQ(l.state, k.state);
        EXPECT_STREQ(l.frame_border, k.border);
        EXPECT_STREQ(l.frame_bg, k.bg);
        EXPECT_STREQ(l.level_color, k.text_color);
        EXPECT_STREQ(l.level_box_border, k.box);
        EXPECT_EQ(l.level_text, QString::fromLatin1(k.text));
        EXPECT_STREQ(l.hover_border, k.hover);
    }
}

TEST(SkillsSeriesRows, RowsAscendAndColumnsSortStably) {
    // A missing row or col counts as 1, so d lands before b in row 1. Cells a and e share row 3,
    // column 2 and must keep their order from the data; an unstable sort could swap them. The 5 is
    // no object and yields no cell.
    const bj::object rec = obj(R"({"cells": [{"g": "a", "row": 3, "col": 2}, {"g": "b", "col": 2},
        {"g": "c", "row": 3, "col": 1}, {"g": "d"}, {"g": "e", "row": 3, "col": 2}, 5]})");
    // The rows hold pointers into this vector, so it has to outlive them and must not be changed
    // while they are in use.
    const std::vector<Cell> cells = read_cells(&rec);
    const std::vector<SeriesRow> rows = series_rows(cells);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].row, 1);
    EXPECT_EQ(rows[1].row, 3);
    auto ids = [](const SeriesRow& r) {
        QStringList out;
        for (const Cell* c : r.cells) out << c->g;
        return out;
    };
    EXPECT_EQ(ids(rows[0]), (QStringList{"d", "b"}));
    EXPECT_EQ(ids(rows[1]), (QStringList{"c", "a", "e"}));
    EXPECT_EQ(roman(3), QStringLiteral("III"));
    // Twelve is the last number checked as a numeral; 13 and 0 come out as plain digits.
    EXPECT_EQ(roman(12), QStringLiteral("XII"));
    EXPECT_EQ(roman(13), QStringLiteral("13"));
    EXPECT_EQ(roman(0), QStringLiteral("0"));
}

TEST(SkillsRaiseButton, FiveRulesInOrder) {
    // Several rules can hold at once and the first one wins. In the first row the mastery is at
    // the server cap, the total is full and SP is short, yet rule 1 gives the text. Rule 3 applies
    // when the mastery has reached the character's level, as with 40 and 40. The last two rows
    // differ by 1 SP: 12,499 is short of the cost, 12,500 pays it.
    struct Case {
        int m, server, total, cap, level;
        qint64 sp, cost;
        int rule;
        const char* text;
    } cases[] = {
        {80, 80, 300, 300, 90, 0, 5, 1, "★ MAKSİMUM (80)"},  // rule 1 over the total cap
        {10, 80, 300, 300, 90, 99999, 5, 2, "★ Ustalık Sınırı Dolu (300/300)"},
        {10, 80, 160, 160, 90, 99999, 5, 2, "★ Ustalık Sınırı Dolu (160/160)"},
        {40, 80, 100, 300, 40, 99999, 5, 3, "➕ Yükselt: Lv.41 (Karakter Lv.40 aşamaz)"},
        {5, 80, 10, 300, 1, 99999, 30, 5, "➕ Ustalık Yükselt: Lv.6 (30 SP)"},  // level 1 never rule 3
        {10, 80, 10, 300, 50, 12499, 12500, 4, "➕ Yükselt: Lv.11 (12,500 SP)"},
        {10, 80, 10, 300, 50, 12500, 12500, 5, "➕ Ustalık Yükselt: Lv.11 (12,500 SP)"},
    };
    for (const Case& k : cases) {
        const RaiseButton b = raise_button(k.m, k.server, k.total, k.cap, k.level, k.sp, k.cost);
        EXPECT_EQ(b.rule, k.rule);
        EXPECT_EQ(b.text.turkish(), QString::fromUtf8(k.text));
        // Rule 5 is the one that offers a raise; under the other four the button just explains why
        // there is none.
        EXPECT_EQ(b.enabled, k.rule == 5);
    }
}

TEST(SkillsCapBadge, FullAtTheCapAndNeverNegative) {
    EXPECT_TRUE(cap_badge(300, 300).full);
    EXPECT_EQ(cap_badge(300, 300).text.turkish(), QStringLiteral("📊 Toplam Ustalık: 300 / 300"));
    EXPECT_STREQ(cap_badge(300, 300).color, "#EAB308");
    EXPECT_TRUE(cap_badge(300, 300).tooltip.turkish().endsWith(QStringLiteral("(★ MAKSİMUM DOLU)")));
    EXPECT_FALSE(cap_badge(299, 300).full);
    EXPECT_STREQ(cap_badge(299, 300).color, "#38BDF8");
    // The remainder is 300 - 299 = 1. A total of 320 would give -20, so anything at or above the
    // cap gets the "full" text instead.
    EXPECT_TRUE(cap_badge(299, 300).tooltip.turkish().endsWith(QStringLiteral("(Kalan: 1)")));
    EXPECT_TRUE(cap_badge(320, 300).tooltip.turkish().endsWith(QStringLiteral("(★ MAKSİMUM DOLU)")));
    // The other race's levels are left out of the total.
    OrderedMap<QString, int> lv;
    lv[QStringLiteral("bicheon")] = 100;
    lv[QStringLiteral("warrior")] = 50;
    // find() returns null for a mastery that is not in the map, and that counts as level 0.
    auto of = [&](const QString& k) { const int* v = lv.find(k); return v ? *v : 0; };
    // The total asks for the masteries of one race by id: of the 150 levels in the map, 100 belong
    // to the Chinese side and 50 to the European.
    EXPECT_EQ(race_total(CHINESE, of), 100);
    EXPECT_EQ(race_total(EUROPEAN, of), 50);
}

TEST(SkillsTexts, NumbersAsThePageWritesThem) {
    EXPECT_EQ(text::grouped(12500), QStringLiteral("12,500"));
    // Cooldowns are in milliseconds and shown in seconds with one decimal, even when it is zero:
    // 10000 gives 10.0. A cooldown of 0 marks a passive skill and shows a word instead of a
    // number.
    EXPECT_EQ(cd_text(1500).turkish(), QStringLiteral("1.5 sn CD"));
    EXPECT_EQ(cd_text(10000).turkish(), QStringLiteral("10.0 sn CD"));
    EXPECT_EQ(cd_text(0).turkish(), QStringLiteral("Pasif"));
    EXPECT_EQ(render(cd_text(1500), QStringLiteral("en")), QStringLiteral("1.5 s CD"));
    EXPECT_EQ(seconds(12500), QStringLiteral("12.5"));
    EXPECT_EQ(seconds(800), QStringLiteral("0.8"));
    // The case is evened out from both directions, "SWORD" and "shield" alike, before the names
    // are joined.
    EXPECT_EQ(weapons_text({"SWORD", "shield"}), QStringLiteral("Sword / Shield"));
}

}  // namespace
}  // namespace orvex::skills
