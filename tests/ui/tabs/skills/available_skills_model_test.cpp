// The skill picker's models without a view: the entries and their order,
// the five filter codes, the search, only-learned, the assigned set, and
// the current row kept across a filter change.

#include <gtest/gtest.h>

#include <QColor>
#include <QItemSelectionModel>
#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "ui/tabs/skills/available_skills_model.h"
#include "ui/tabs/skills/skill_state.h"

namespace orvex::skills {
namespace {

namespace bj = boost::json;

// Feeds a small set of skill trees through the real entry builder, model and filter, then reads
// back what the picker would list. The bench joins the parts: trees and learned levels go into the
// model, the filter sits on top, and shown() reads the filter's rows as gids in their visible
// order. Tests change the race, the filter settings or the language and compare that list or the
// model's cells. The trees hold deliberate misfits, such as a passive, a revive and a cell with no
// id, so that their absence from the lists is checked as well.
struct PickerBench {
    PickerBench() {
        trees = bj::parse(R"({
          "bicheon": {"cells": [
            {"g": "b_strike", "n": "Strike", "row": 1, "col": 2, "lv": [{"k": "attack", "rm": 1}]},
            {"g": "b_guard", "n": "Guard", "row": 1, "col": 1, "lv": [{"k": "buff", "du": 120700}]},
            {"g": "b_passive", "n": "Calm", "pas": true, "row": 1, "col": 3},
            {"g": "b_rise", "n": "Rise", "row": 3, "col": 1, "lv": [{"k": "revive"}]},
            {"n": "No id", "row": 3, "col": 2},
            {"g": "b_curse", "n": "Curse", "row": 2, "col": 1, "lv": [{"k": "debuff", "cd": 2500}]},
            {"g": "b_blast", "n": "Blast", "row": 2, "col": 1, "lv": [{"k": "nuke", "rm": 5}]},
            {"g": "b_sleep", "n": "Sleep", "row": 2, "col": 1, "lv": [{"k": "nuke", "rm": 2}]}]},
          "fire": {"cells": [{"g": "f_imbue", "n": "Flame Imbue", "row": 1, "col": 1, "lv": [{"k": "imbue"}]}]},
          "warrior": {"cells": [{"g": "w_smash", "n": "Smash", "row": 1, "col": 1, "lv": [{"k": "attack"}]}]}
        })").as_object();
        // This points into the bench itself, so a copied or moved bench would still refer to the
        // trees of the old one.
        data.trees = &trees;
        state.learned_skills[QStringLiteral("b_strike")] = 3;
        state.learned_skills[QStringLiteral("f_imbue")] = 1;
        rebuild(QStringLiteral("Chinese"));
        // The source is attached once. A later rebuild() refills the same model object, and the
        // filter has to follow that without being attached again.
        filter.setSourceModel(&model);
    }
    // The index must be replaced before the entries are built, because the callback reads index,
    // state and data through this while available_skills runs. With the old index, the new race's
    // entries would be described from the previous race's cells.
    void rebuild(const QString& race) {
        state.char_race = race;
        index = SkillIndex(trees, race);
        model.reset(available_skills(trees, race, [this](const QString& g, const QString& n, const QString& i) {
            return build_skill_meta(g, n, i, 0, MetaContext{index, state, data});
        }));
    }
    // Rows are read through the filter, not the model, so a wrong order fails a test just as a
    // missing row does.
    QStringList shown() const {
        QStringList out;
        for (int r = 0; r < filter.rowCount(); ++r) out << filter.index(r, 0).data(ROLE_GID).toString();
        return out;
    }

    bj::object trees;
    SkillData data;
    SkillState state;
    SkillIndex index;
    AvailableSkillsModel model;
    AvailableSkillsFilter filter;
};

TEST(AvailableSkills, EntriesSortedWithTheNormalAttackFirst) {
    PickerBench b;
    // Row comes before column: b_guard at 1,1 precedes b_strike at 1,2 although the data lists it
    // second. Three skills share cell 2,1 and follow their "rm": b_curse has none, b_sleep has 2,
    // b_blast has 5. b_passive, b_rise and the cell without "g" are left out, and the fire tree
    // comes after bicheon.
    EXPECT_EQ(b.shown(), (QStringList{"normal_attack", "b_guard", "b_strike", "b_curse", "b_sleep", "b_blast", "f_imbue"}));
    b.rebuild(QStringLiteral("European"));
    EXPECT_EQ(b.shown(), (QStringList{"normal_attack", "w_smash"}));
}

TEST(AvailableSkills, FilterCodes) {
    struct Case {
        const char* code;
        QSet<QString> assigned;
        QStringList want;
    };
    // "attack" takes in both the attack and nuke kinds as well as the normal attack, and "buff"
    // takes in imbue. "unassigned" removes exactly the gids in the assigned set, the normal attack
    // included if it is listed there. With the empty code the assigned set has no effect, so
    // b_strike stays.
    const Case cases[] = {
        {"attack", {}, {"normal_attack", "b_strike", "b_sleep", "b_blast"}},
        {"buff", {}, {"b_guard", "f_imbue"}},
        {"debuff", {}, {"b_curse"}},
        {"unassigned", {"b_strike", "f_imbue"}, {"normal_attack", "b_guard", "b_curse", "b_sleep", "b_blast"}},
        {"unassigned", {"normal_attack"}, {"b_guard", "b_strike", "b_curse", "b_sleep", "b_blast", "f_imbue"}},
        {"", {"b_strike"}, {"normal_attack", "b_guard", "b_strike", "b_curse", "b_sleep", "b_blast", "f_imbue"}},
    };
    for (const Case& c : cases) {
        PickerBench b;
        b.filter.set_assigned(c.assigned);
        b.filter.set_code(QString::fromLatin1(c.code));
        EXPECT_EQ(b.shown(), c.want) << c.code;
    }
}

TEST(AvailableSkills, SearchAndOnlyLearned) {
    struct Case {
        const char* search;
        bool only_learned;
        QStringList want;
    };
    // The search looks at more than the shown name: "bicheon" finds skills by their tree, and
    // "vuruş" finds the normal attack, whose name does not contain it. Outer blanks are dropped
    // and case is ignored, so "flame" finds Flame Imbue. Only-learned keeps the normal attack
    // although the bench records no level for it.
    const Case cases[] = {
        {"vuruş", false, {"normal_attack"}},
        {"SALDIRI", false, {}},  // the capital I lowers to a dotted i
        {"  saldırı ", false, {"normal_attack"}},
        {"bicheon", false, {"b_guard", "b_strike", "b_curse", "b_sleep", "b_blast"}},
        {"flame", false, {"f_imbue"}},
        {"", true, {"normal_attack", "b_strike", "f_imbue"}},
    };
    for (const Case& c : cases) {
        PickerBench b;
        b.filter.set_search(QString::fromUtf8(c.search));
        b.filter.set_only_learned(c.only_learned);
        EXPECT_EQ(b.shown(), c.want) << c.search;
    }
}

TEST(AvailableSkills, RowLookAndToolTip) {
    PickerBench b;
    // find() gives a row of the unfiltered model, so it may only be used with b.model.index, not
    // with the filter's index.
    const int strike = b.model.find(QStringLiteral("b_strike"));
    const int guard = b.model.find(QStringLiteral("b_guard"));
    // Column 1 shows the learned level: 3 from the bench's state for b_strike, and 0 for b_guard,
    // which has no entry there. A learned row colours its two columns differently, while an
    // unlearned one is the same grey in both.
    EXPECT_EQ(b.model.index(strike, 1).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(b.model.index(strike, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#F8FAFC")));
    EXPECT_EQ(b.model.index(strike, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#38BDF8")));
    EXPECT_EQ(b.model.index(guard, 1).data().toString(), QStringLiteral("0"));
    EXPECT_EQ(b.model.index(guard, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#8491A7")));
    EXPECT_EQ(b.model.index(guard, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#8491A7")));
    // The tool tip in the current language (English here), the data's
    // names as given; kept in Turkish.
    EXPECT_EQ(b.model.index(guard, 1).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Guard (Bicheon • Lv.0/1)\n✦ Buff | Any Weapon | Duration: 120 s | 0 MP\n"));
    // The data's duration of 120700 is in milliseconds and is cut, not rounded, to whole seconds:
    // 120 and not 121.
    EXPECT_EQ(available_tool_tip(b.model.index(guard, 0).data(ROLE_META).value<SkillMeta>()).turkish(),
              QStringLiteral("Guard (Bicheon • Sv.0/1)\n✦ Buff | Silah Şartsız | Süre: 120 sn | 0 MP\n"));
    const int curse = b.model.find(QStringLiteral("b_curse"));
    // A cooldown keeps its fraction, unlike the duration: 2500 reads as 2.5 s.
    EXPECT_TRUE(b.model.index(curse, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("CD: 2.5 s")));
}

// The headers and the basic attack are the program's own texts: they read
// in the current language; a skill's name from the data stays as given.
TEST(AvailableSkills, OwnTextsReadInTheCurrentLanguage) {
    PickerBench b;
    // The language is shared by the whole process, so it is saved here and put back at the end.
    // The checks between are EXPECTs, which carry on after a failure, so the restoring line is
    // still reached.
    const QString was = get_language();
    set_language_code(QStringLiteral("en"));
    const int normal = b.model.find(NORMAL_ATTACK);
    const int strike = b.model.find(QStringLiteral("b_strike"));
    EXPECT_EQ(b.model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Skill Name"));
    EXPECT_EQ(b.model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Lv"));
    EXPECT_EQ(b.model.index(normal, 0).data().toString(), QStringLiteral("Normal Attack"));
    const QString strike_name = b.model.index(strike, 0).data().toString();
    // The model is not rebuilt after the switch. The Turkish texts below can only appear if
    // headers and names are worked out when data() is called, not stored when the entries are
    // made.
    set_language_code(QStringLiteral("tr"));
    EXPECT_EQ(b.model.index(strike, 0).data().toString(), strike_name);
    EXPECT_EQ(b.model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Beceri Adı"));
    EXPECT_EQ(b.model.index(normal, 0).data().toString(), QStringLiteral("Normal Saldırı"));
    set_language_code(was);
}

TEST(AvailableSkills, CurrentRowKeptAcrossAFilterChange) {
    PickerBench b;
    // The selection model works on the filter, so its indexes must come from the filter too. It
    // would drop its current index on a model reset, which is why a filter change has to keep the
    // surviving rows in place.
    QItemSelectionModel sel(&b.filter);
    sel.setCurrentIndex(b.filter.index_of(QStringLiteral("b_strike")), QItemSelectionModel::ClearAndSelect);
    b.filter.set_code(QStringLiteral("attack"));
    EXPECT_EQ(sel.currentIndex().data(ROLE_GID).toString(), QStringLiteral("b_strike"));
    b.filter.set_search(QStringLiteral("str"));
    EXPECT_EQ(sel.currentIndex().data(ROLE_GID).toString(), QStringLiteral("b_strike"));
    // The search "str" is still set, so both conditions apply now. The current index has to become
    // invalid and must not slip onto some other row.
    b.filter.set_code(QStringLiteral("buff"));  // no longer shown
    EXPECT_FALSE(sel.currentIndex().isValid());
}

}  // namespace
}  // namespace orvex::skills
