// The skill slot's level box holds its text in whatever face the sheet's
// "Consolas, monospace" finds: the box keeps its 22 x 13 at the bottom
// centre of the slot while the text fits and grows (still centred, still
// inside the slot) when the face is wider or taller. ctest runs this under
// both test font sets (tests/fonts/).

#include <gtest/gtest.h>

#include <QLabel>
#include <ostream>
#include <string>

#include "tests/ui/layout_check.h"
#include "tests/ui/tabs/skills/skills_tab_fixture.h"
#include "tests/ui/window_fixture.h"
#include "ui/theme.h"

namespace orvex::test {
namespace {

struct LevelCase {
    int alpha;      // alpha's level (3 is its last: "MAX")
    const char* shown;
};

// The case by the text it shows (test names stay the same on every run).
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.shown; }

class SkillSlotLevelBox : public ::testing::TestWithParam<LevelCase> {};

// The slot of alpha, shown with its box laid out.
SkillSlotWidget* shown_alpha(SkillsTabBench& b, int level) {
    install_font_substitutions();  // "Consolas" as the program's start-up maps it
    CharacterStats st = b.ayla();
    st.skills[QStringLiteral("alpha")] = level;
    b.tab->update_stats(st);
    run_deferred_deletes();
    b.tab->resize(1220, 650);
    b.tab->show();
    b.tab->tabs->setCurrentWidget(b.tab->tab_tree);
    drain();
    return b.slot(QStringLiteral("alpha"));
}

void expect_box_in_slot(const SkillSlotWidget* s) {
    const QRect box = s->lbl_lv->geometry();
    EXPECT_TRUE(s->rect().adjusted(2, 2, -2, -2).contains(box)) << box.x() << "," << box.y() << " " << box.width()
                                                                  << "x" << box.height();
    EXPECT_LE(std::abs(box.center().x() * 2 + 1 - s->width()), 1) << "not centred";
    EXPECT_EQ(box.bottom() + 1, s->height() - 2);  // on the slot's bottom border
    EXPECT_GE(box.width(), 22);
    EXPECT_GE(box.height(), 13);
}

TEST_P(SkillSlotLevelBox, TheLevelTextIsWholeInTheFaceFound) {
    SkillsTabBench b(false);
    SkillSlotWidget* s = shown_alpha(b, GetParam().alpha);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->lbl_lv->text(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(clipped_lines(clipped_texts(s)), QStringList());
    expect_box_in_slot(s);
}

TEST_P(SkillSlotLevelBox, AWiderFaceGrowsTheBox) {
    SkillsTabBench b(false);
    SkillSlotWidget* s = shown_alpha(b, GetParam().alpha);
    ASSERT_TRUE(s);
    const QSize was = s->lbl_lv->size();
    // Larger glyphs than any face gives at 9 px: the box follows the font.
    b.tab->tree_container->setStyleSheet(b.tab->tree_container->styleSheet() +
                                         QStringLiteral("\nQFrame#skill_slot QLabel#slot_lv { font-size: 13px; }"));
    drain();
    EXPECT_EQ(clipped_lines(clipped_texts(s)), QStringList());
    EXPECT_GT(s->lbl_lv->height(), was.height());
    expect_box_in_slot(s);
}

INSTANTIATE_TEST_SUITE_P(Levels, SkillSlotLevelBox,
                         ::testing::Values(LevelCase{0, "0"}, LevelCase{1, "1"}, LevelCase{2, "2"},
                                           LevelCase{3, "MAX"}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return std::string("Shows") + info.param.shown;
                         });

}  // namespace
}  // namespace orvex::test
