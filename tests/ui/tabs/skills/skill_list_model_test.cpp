// The skill list model without a view: inserting and refreshing, moving,
// removing, loading stored lists and extracting them, the row tool tips,
// and the engine's rows kept equal to the rows after every change.

#include <gtest/gtest.h>

#include <QColor>
#include <boost/json.hpp>
#include <map>

#include "core/i18n/i18n.h"
#include "ui/tabs/skills/skill_list_model.h"

namespace orvex::skills {
namespace {

namespace bj = boost::json;

// Drives SkillListModel through its own methods with no view attached: a test puts records in,
// changes the list, then reads it back through the item roles and through engine_rows(). One
// helper makes a ready record for direct insertion, Builder supplies the records that load and
// refresh ask for, and expect_engine_rows compares the two readings row by row after a change.
// Each test makes its own models, so no rows pass between tests. The display language is shared by
// the whole process, so the test that switches it puts it back.
SkillMeta meta(const char* gid, const char* name, int lv = 1) {
    SkillMeta m;
    m.gid = QString::fromLatin1(gid);
    m.name = QString::fromUtf8(name);
    m.icon = QStringLiteral("ic_") + m.gid;
    m.cur_lv = lv;
    return m;
}

// The builder: a record named after the id, at the level the map holds.
struct Builder {
    // Filled by a test before the build. An id missing here is built at level 0, which lets a test
    // tell a built level from a stored one.
    std::map<QString, int> levels;
    int calls = 0;
    MetaBuilder fn() {
        // The lambda holds a pointer to this Builder, so the Builder must outlive the function it
        // returned. A name or icon passed in wins over the built one.
        return [this](const QString& gid, const QString& name, const QString& icon) {
            ++calls;
            SkillMeta m;
            m.gid = gid;
            m.name = name.isEmpty() ? QStringLiteral("Built ") + gid : name;
            m.icon = icon.isEmpty() ? QStringLiteral("built_icon") : icon;
            auto it = levels.find(gid);
            m.cur_lv = it == levels.end() ? 0 : it->second;
            return m;
        };
    }
};

// The engine's rows equal the model's rows.
void expect_engine_rows(const SkillListModel& m) {
    // ASSERT, because with sizes that differ the loop could index past the end of engine_rows().
    // It leaves this helper only; the calling test runs on.
    ASSERT_EQ(m.engine_rows().size(), static_cast<std::size_t>(m.rowCount()));
    for (int i = 0; i < m.rowCount(); ++i) {
        EXPECT_EQ(m.engine_rows()[i].data, m.data(m.index(i), ROLE_GID).toString()) << i;
        EXPECT_EQ(m.engine_rows()[i].text, m.data(m.index(i), Qt::DisplayRole).toString()) << i;
    }
}

QStringList gids(const SkillListModel& m) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) out << m.data(m.index(i), ROLE_GID).toString();
    return out;
}

TEST(SkillListModel, InsertAddsOnceAndRefreshesTheHeldRow) {
    int lookups = 0;
    SkillListModel m([&lookups](const QString&) {
        ++lookups;
        return QIcon();
    });
    const SkillListModel::Placed first = m.insert_or_refresh(meta("a", "Alpha"));
    EXPECT_EQ(first.row, 0);
    EXPECT_TRUE(first.added);
    m.insert_or_refresh(meta("b", "Beta"));
    expect_engine_rows(m);

    // Same id with a new name, level and icon. The whole record is replaced, yet ROLE_ICON keeps
    // "ic_a" from the first insertion, and the icon function is not asked again: three insertions,
    // two look-ups.
    SkillMeta again = meta("a", "Alpha II", 4);
    again.icon = QStringLiteral("other_icon");
    const SkillListModel::Placed p = m.insert_or_refresh(again);
    EXPECT_EQ(p.row, 0);
    EXPECT_FALSE(p.added);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.data(m.index(0), Qt::DisplayRole).toString(), QStringLiteral("Alpha II"));
    EXPECT_EQ(m.data(m.index(0), ROLE_META).value<SkillMeta>(), again);
    EXPECT_EQ(m.data(m.index(0), ROLE_ICON).toString(), QStringLiteral("ic_a"));  // role 101 stays
    EXPECT_EQ(lookups, 2);  // one look-up per row made
    EXPECT_EQ(m.data(m.index(0), Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#F8FAFC")));
    expect_engine_rows(m);
}

TEST(SkillListModel, ToolTipFromTheRowsRecord) {
    struct Case {
        int lv;
        double du, cd, mp;
        const char* want;
    };
    // A duration above zero takes the place of the cooldown and is cut to whole seconds: 0.5 shows
    // 0 even with a cooldown of 3, and 30.9 shows 30. The cooldown keeps one decimal, so 12 reads
    // 12.0. Level 0 is shown as 1. Mana shows a fraction only when it has one.
    const Case cases[] = {
        {0, 0, 0, 12, "Alpha (Sv.1)\n\u2694\uFE0F Saldırı | Silah Şartsız | CD: 0.0 sn | 12 MP"},
        {7, 0.5, 3, 0, "Alpha (Sv.7)\n\u2694\uFE0F Saldırı | Silah Şartsız | Süre: 0 sn | 0 MP"},
        {1, 0, 12, 5, "Alpha (Sv.1)\n\u2694\uFE0F Saldırı | Silah Şartsız | CD: 12.0 sn | 5 MP"},
        {1, 0, 2.5, 7.5, "Alpha (Sv.1)\n\u2694\uFE0F Saldırı | Silah Şartsız | CD: 2.5 sn | 7.5 MP"},
        {1, 30.9, 2.5, 1, "Alpha (Sv.1)\n\u2694\uFE0F Saldırı | Silah Şartsız | Süre: 30 sn | 1 MP"},
    };
    for (const Case& c : cases) {
        SkillMeta s = meta("a", "Alpha", c.lv);
        s.du_s = c.du;
        s.cd_s = c.cd;
        s.mp = c.mp;
        EXPECT_EQ(row_tool_tip(s).turkish(), QString::fromUtf8(c.want));
    }
    // The model shows it in the reader's language; the name as given.
    {
        SkillListModel m;
        // A name that looks like a placeholder has to come out as typed; filling the text in
        // repeated passes could replace the "{2}" with another argument.
        SkillMeta s = meta("a", "Aktif {2}", 3);
        s.cd_s = 2.5;
        s.mp = 7.5;
        m.insert_or_refresh(s);
        // Kept for the end of the block, since later tests in the process read the same setting. A
        // failed EXPECT does not leave the block, so the restoring call is still reached.
        const QString was = get_language();
        set_language_code(QStringLiteral("en"));
        EXPECT_EQ(m.data(m.index(0), Qt::ToolTipRole).toString(),
                  QString::fromUtf8("Aktif {2} (Lv.3)\n\u2694\uFE0F Attack | Any Weapon | CD: 2.5 s | 7.5 MP"));
        set_language_code(QStringLiteral("es"));
        EXPECT_EQ(m.data(m.index(0), Qt::ToolTipRole).toString(),
                  QString::fromUtf8("Aktif {2} (Nv.3)\n\u2694\uFE0F Ataque | Cualquier arma | Enfriamiento: 2.5 s | 7.5 MP"));
        set_language_code(QStringLiteral("tr"));
        EXPECT_EQ(m.data(m.index(0), Qt::ToolTipRole).toString(), row_tool_tip(s).turkish());
        set_language_code(was);
    }
    // A refreshed row's tool tip shows the new level.
    SkillListModel m;
    m.insert_or_refresh(meta("a", "Alpha", 2));
    Builder b;
    // The row was inserted at level 2; the refresh takes 6 from the builder, and the tool tip
    // follows the record.
    b.levels[QStringLiteral("a")] = 6;
    m.refresh(b.fn());
    EXPECT_TRUE(row_tool_tip(m.data(m.index(0), ROLE_META).value<SkillMeta>()).turkish().startsWith(
        QStringLiteral("Alpha (Sv.6)")));
}

TEST(SkillListModel, MoveOnlyInsideTheList) {
    struct Case {
        int row, delta, want;
        const char* order;
    };
    // The result is the new row, or -1 with the list untouched when the start or the target lies
    // outside it. A longer move shifts the rows between instead of swapping the ends: "a" moved by
    // 2 gives b,c,a, not c,b,a.
    const Case cases[] = {
        {0, 1, 1, "b,a,c"}, {2, -1, 1, "a,c,b"}, {0, -1, -1, "a,b,c"}, {2, 1, -1, "a,b,c"},
        {-1, 1, -1, "a,b,c"}, {0, 2, 2, "b,c,a"}, {2, -2, 0, "c,a,b"},
    };
    for (const Case& c : cases) {
        SkillListModel m;
        for (const char* g : {"a", "b", "c"}) m.insert_or_refresh(meta(g, g));
        EXPECT_EQ(m.move(c.row, c.delta), c.want) << c.row << " " << c.delta;
        EXPECT_EQ(gids(m).join(QLatin1Char(',')), QString::fromLatin1(c.order)) << c.row << " " << c.delta;
        expect_engine_rows(m);
    }
}

TEST(SkillListModel, RemoveAndClear) {
    SkillListModel m;
    for (const char* g : {"a", "b", "c"}) m.insert_or_refresh(meta(g, g));
    // Row 3 is one past the last of three rows, the nearest index that must be refused.
    EXPECT_FALSE(m.remove(3));
    EXPECT_FALSE(m.remove(-1));
    EXPECT_TRUE(m.remove(1));
    EXPECT_EQ(gids(m), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    expect_engine_rows(m);
    m.clear();
    EXPECT_EQ(m.rowCount(), 0);
    expect_engine_rows(m);
}

TEST(SkillListModel, LoadStoredEntries) {
    Builder b;
    b.levels[QStringLiteral("a")] = 3;
    int unreadable = 0;
    // An entry may be a bare id or an object, whose id comes from "gid", "id" or, failing those,
    // "name". The values 42 and null are dropped without being reported.
    const bj::array stored = bj::parse(R"([
        "a",
        {"gid": "b", "name": "Stored B", "cur_lv": 9, "later": [1]},
        {"id": "c"},
        {"name": "d"},
        {"icon": "no_id"},
        42, null,
        {"gid": "b", "name": "Later B", "cur_lv": "abc"}
    ])").as_array();
    SkillListModel m;
    // Present before the load and absent from the ids after it: loading replaces the list, it does
    // not add to it.
    m.insert_or_refresh(meta("old", "Old"));
    m.load(stored, b.fn(), [&unreadable] { ++unreadable; });
    EXPECT_EQ(gids(m), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(m.meta(0).name, QStringLiteral("Built a"));
    EXPECT_EQ(m.meta(0).cur_lv, 3);
    // the same id twice: one row, in the first place, with the later record;
    // "cur_lv" "abc" keeps the built level
    EXPECT_EQ(m.meta(1).name, QStringLiteral("Later B"));
    // Not the 9 of the earlier "b" entry: the later entry starts from its own built record, and
    // the builder has no level for "b".
    EXPECT_EQ(m.meta(1).cur_lv, 0);
    EXPECT_EQ(m.meta(2).name, QStringLiteral("Built c"));
    EXPECT_EQ(m.meta(3).name, QStringLiteral("d"));
    EXPECT_EQ(unreadable, 2);  // the entry without an id, and "abc"
    expect_engine_rows(m);

    // Extracting gives the records; stored keys the record does not know stay.
    SkillListModel first;
    first.load(bj::array{stored[1]}, b.fn(), {});
    const bj::array out = first.extract_json();
    ASSERT_EQ(out.size(), 1u);
    // The stored 9 wins over the builder's 0 when it can be read as a number.
    EXPECT_EQ(out[0].at("cur_lv"), bj::value(9));
    EXPECT_EQ(out[0].at("later"), bj::parse("[1]"));
    EXPECT_EQ(first.extract().at(0).name, QStringLiteral("Stored B"));
}

TEST(SkillListModel, RefreshRebuildsEveryRowInPlace) {
    Builder b;
    SkillListModel m;
    m.insert_or_refresh(meta("a", "Alpha"));
    SkillMeta blank = meta("", "Nameless");
    // meta() would leave "ic_" here; clearing it gives a row with neither id nor icon, which the
    // refresh must still rebuild and keep in place.
    blank.icon.clear();
    m.insert_or_refresh(blank);
    b.levels[QStringLiteral("a")] = 5;
    m.refresh(b.fn());
    EXPECT_EQ(gids(m), (QStringList{"a", ""}));
    EXPECT_EQ(m.meta(0).cur_lv, 5);
    // Builder answers "Built a" when the name it gets is empty, so "Alpha" shows that the old name
    // was handed over.
    EXPECT_EQ(m.meta(0).name, QStringLiteral("Alpha"));  // the old name as fallback
    EXPECT_EQ(m.meta(0).icon, QStringLiteral("ic_a"));   // role 101 as fallback
    EXPECT_EQ(b.calls, 2);
    expect_engine_rows(m);
}

}  // namespace
}  // namespace orvex::skills
