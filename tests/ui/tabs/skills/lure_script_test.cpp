// The lure script language: what reads as the Part's language says, and
// every line the strict reading refuses, with its reason and line number.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "ui/tabs/skills/lure_script.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using skills::LureCommand;
using skills::LureProblemKind;
using Type = LureCommand::Type;

// Fixture skill trees: two water bolts and a heal under force, Protect under cleric. Cell order
// matters: water_bolt_a stands before water_bolt so that the partial and exact lookups give
// different answers, and the empty name of water_bolt exercises the fallback to its id.
bj::object lure_trees() {
    bj::object o;
    o["force"] = bj::parse(R"({"cells": [
        {"g": "water_bolt_a", "n": "Ice Bolt Strike"},
        {"g": "water_heal_a", "n": "Heal - Medical Hand"},
        {"g": "water_bolt", "n": ""}]})");
    o["cleric"] = bj::parse(R"({"cells": [{"g": "cleric_protect", "n": "Protect"}]})");
    return o;
}

// The default race is Chinese, so the force cells can be found and the cleric cell can't; the
// refusal of Protect below depends on that.
skills::LureParse parse(const QString& text, const QString& race = QStringLiteral("Chinese")) {
    return skills::parse_lure_script(text, lure_trees(), race);
}

TEST(LureScript, LinesThatReadAsTheLanguageSays) {
    // 26 source lines ending in \n, \r\n, a lone \r or U+2028, each counted as one break. The two
    // comment lines and the line of bare commas yield no command, which leaves 23. Inserting a
    // line here shifts the indices and the last line number checked below.
    const auto p = parse(QStringLiteral(
        "  # MOVE 1 2\n// SKILL\nmove 10 20\r\nMOVE 10, 20\rMOVE 100,5 200\nMOVE 12 22.5\nMOVE 13.5 20\n"
        "MOVE 10 23.5\nMOVE 10 23.6\nMOVE 1 2 3 4\nSKILL\nBIND_SKILL water_heal_a\nSKILL\nBIND_SKILL normal attack\n"
        "SKILL\nWAIT 1500.9\nDELAY -7.7e59\nWAIT 500 ms\nWAIT 500 # pause\n,,\nSKILL bolt\nskıll\nWAIT +1e3\n"
        "BIND_SKILL Heal - Medical Hand\nBIND_SKILL WATER_BOLT\u2028WAIT 0"));
    EXPECT_TRUE(p.problems.empty());
    struct Want {
        Type type;
        double x, z;
        bool center;
        const char* gid;
        qint64 ms;
    };
    // Commas separate like spaces, and with three or more numbers the first and third are x and z,
    // so "100,5 200" gives (100, 200). A point counts as the centre by its distance from the first
    // MOVE at (10, 20): 3.5 still does, 3.6 doesn't. Waits drop the fraction and negatives become
    // 0. A bare SKILL uses the last BIND_SKILL, or the normal attack before one; "SKILL bolt"
    // leaves that binding alone, so the next bare one is the normal attack again.
    const Want want[] = {
        {Type::Move, 10, 20, true, "", 0},         {Type::Move, 10, 20, true, "", 0},
        {Type::Move, 100, 200, false, "", 0},      {Type::Move, 12, 22.5, true, "", 0},
        {Type::Move, 13.5, 20, true, "", 0},       {Type::Move, 10, 23.5, true, "", 0},
        {Type::Move, 10, 23.6, false, "", 0},      {Type::Move, 1, 3, false, "", 0},
        {Type::Skill, 0, 0, false, "normal_attack", 0},
        {Type::BindSkill, 0, 0, false, "water_heal_a", 0},
        {Type::Skill, 0, 0, false, "water_heal_a", 0},
        {Type::BindSkill, 0, 0, false, "normal_attack", 0},
        {Type::Skill, 0, 0, false, "normal_attack", 0},
        {Type::Wait, 0, 0, false, "", 1500},       {Type::Wait, 0, 0, false, "", 0},
        {Type::Wait, 0, 0, false, "", 500},        {Type::Wait, 0, 0, false, "", 500},
        {Type::Skill, 0, 0, false, "water_bolt_a", 0},  // the first that contains it
        {Type::Skill, 0, 0, false, "normal_attack", 0},
        {Type::Wait, 0, 0, false, "", 1000},
        {Type::BindSkill, 0, 0, false, "water_heal_a", 0},
        {Type::BindSkill, 0, 0, false, "water_bolt", 0},  // exact beats an earlier partial
        {Type::Wait, 0, 0, false, "", 0},
    };
    // Must stop the test on a mismatch, since the loop and the fixed indices after it read
    // commands by position.
    ASSERT_EQ(p.commands.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const LureCommand& c = p.commands[i];
        EXPECT_EQ(c.type, want[i].type) << i;
        if (c.type == Type::Move) {
            EXPECT_DOUBLE_EQ(c.x, want[i].x) << i;
            EXPECT_DOUBLE_EQ(c.z, want[i].z) << i;
            EXPECT_EQ(c.is_center, want[i].center) << i;
        }
        if (c.type == Type::Skill || c.type == Type::BindSkill) { EXPECT_EQ(c.gid, QLatin1String(want[i].gid)) << i; }
        if (c.type == Type::Wait) { EXPECT_EQ(c.ms, want[i].ms) << i; }
    }
    EXPECT_EQ(p.commands[8].name, QStringLiteral("Normal Saldırı"));
    EXPECT_EQ(p.commands.back().line, 26);
    EXPECT_EQ(p.commands[21].name, QStringLiteral("water_bolt"));  // a cell without a name
    ASSERT_TRUE(p.first_move);
    EXPECT_EQ(*p.first_move, std::make_pair(10.0, 20.0));
    EXPECT_TRUE(p.has_move_or_skill());
}

TEST(LureScript, EveryRefusalHasItsReasonAndLine) {
    struct Case {
        const char* text;
        LureProblemKind kind;
        int line;
    };
    // 7 + 506 = 513 characters, one over the accepted length.
    const QString long_line = QStringLiteral("WAIT 1 ") + QString(506, QLatin1Char('x'));
    // The cases with a valid MOVE first show that problems carry the line in the script.
    // TooFarFromCenter needs that MOVE as its centre: (300, 400.1) lies about 500.08 m from it. A
    // trailing comment spoils a MOVE, although WAIT ignores what follows its number. The word inf
    // is no number, while 1e999 is one that is out of range.
    const Case cases[] = {
        {"MOVE 0 0\nJUMP 1 2", LureProblemKind::UnknownCommand, 2},
        {"BIND_SKILL", LureProblemKind::SkillMissing, 1},
        {"SKILL xyz", LureProblemKind::SkillNotFound, 1},
        {"BIND_SKILL ,Protect", LureProblemKind::SkillNotFound, 1},
        {"BIND_SKILL Protect", LureProblemKind::SkillNotFound, 1},  // a European skill for a Chinese character
        {"SKILL NORMAL SALDIRI", LureProblemKind::SkillNotFound, 1},
        {"MOVE 1 2OO", LureProblemKind::CoordNotNumber, 1},
        {"MOVE 1 2 # centre", LureProblemKind::CoordNotNumber, 1},
        {"MOVE 1", LureProblemKind::CoordNotNumber, 1},
        {"MOVE inf 2", LureProblemKind::CoordNotNumber, 1},
        {"MOVE nan 2", LureProblemKind::CoordNotNumber, 1},
        {"MOVE 0x10 2", LureProblemKind::CoordNotNumber, 1},
        {"MOVE 50000.5 0", LureProblemKind::CoordOutOfRange, 1},
        {"MOVE 1e999 0", LureProblemKind::CoordOutOfRange, 1},
        {"MOVE 0 0\nMOVE 300 400.1", LureProblemKind::TooFarFromCenter, 2},
        {"WAIT", LureProblemKind::WaitNotNumber, 1},
        {"WAIT 500ms", LureProblemKind::WaitNotNumber, 1},
        {"WAIT abc", LureProblemKind::WaitNotNumber, 1},
        {"WAIT inf", LureProblemKind::WaitNotNumber, 1},
        {"WAIT 600001", LureProblemKind::WaitTooLong, 1},
    };
    for (const Case& c : cases) {
        const auto p = parse(QString::fromUtf8(c.text));
        // Exactly one problem is expected, so a bad line must not be reported twice. A failure
        // here ends the whole test, leaving the later cases unchecked.
        ASSERT_EQ(p.problems.size(), 1u) << c.text;
        EXPECT_EQ(p.problems[0].kind, c.kind) << c.text;
        EXPECT_EQ(p.problems[0].line, c.line) << c.text;
    }
    // The bounds themselves are accepted.
    const auto edge = parse(QStringLiteral("MOVE -50000 50000\nMOVE -49700 49600\nWAIT 600000\n") +
                            QStringLiteral("WAIT 1 ") + QString(505, QLatin1Char('x')));
    // The second MOVE is 300 and 400 away from the first, exactly 500 m, and the last line is 7 +
    // 505 = 512 characters.
    EXPECT_TRUE(edge.problems.empty());
    EXPECT_EQ(edge.commands[1].is_center, false);
    EXPECT_EQ(parse(long_line).problems.at(0).kind, LureProblemKind::LineTooLong);
    // The problem keeps only the first part of an overlong line, 60 characters.
    EXPECT_EQ(parse(long_line).problems.at(0).text.size(), 60);
    // 2,000 lines read; the 2,001st is one too many.
    QStringList lines(2000, QStringLiteral("WAIT 1"));
    EXPECT_TRUE(parse(lines.join(QLatin1Char('\n'))).problems.empty());
    lines << QStringLiteral("WAIT 1");
    const auto too_many = parse(lines.join(QLatin1Char('\n')));
    ASSERT_EQ(too_many.problems.size(), 1u);
    EXPECT_EQ(too_many.problems[0].kind, LureProblemKind::ScriptTooLong);
    EXPECT_EQ(too_many.problems[0].line, 2001);
    // Over 64 KiB in fewer lines.
    const QStringList big(200, QStringLiteral("# ") + QString(400, QLatin1Char('y')));
    // 200 lines of 402 characters plus 199 breaks make 80,599 bytes, while the line count and each
    // line's length stay within their own limits.
    EXPECT_EQ(parse(big.join(QLatin1Char('\n'))).problems.at(0).kind, LureProblemKind::ScriptTooLong);
    // The first MOVE that reads is the centre; none without one.
    EXPECT_EQ(*parse(QStringLiteral("MOVE a b\nMOVE 5 6")).first_move, std::make_pair(5.0, 6.0));
    EXPECT_FALSE(parse(QStringLiteral("WAIT 5")).first_move);
    // Binding a skill alone gives the loop nothing to do, so it doesn't count as a MOVE or SKILL.
    EXPECT_FALSE(parse(QStringLiteral("WAIT 5\nBIND_SKILL water_heal_a")).has_move_or_skill());
}

TEST(LureScript, ProblemLinesShowTheFirstFive) {
    const auto p = parse(QStringLiteral("A\nB\nC\nD\nE\nF\nG"));
    QStringList shown;
    for (const SourceText& line : skills::lure_problem_lines(p.problems)) shown << line.turkish();
    // Seven unknown commands give five lines of their own and a sixth that counts the remaining
    // two.
    EXPECT_EQ(shown, (QStringList{"Satır 1: bilinmeyen komut", "Satır 2: bilinmeyen komut", "Satır 3: bilinmeyen komut",
                           "Satır 4: bilinmeyen komut", "Satır 5: bilinmeyen komut", "… ve 2 hata daha"}));
}

}  // namespace
}  // namespace orvex::test
