// The monster preference page: the monster types, the display names of
// model keys, the catalogue (model map and live monsters), the table and
// its selections, the rule lists, the target ranking and the record.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/skills/monster_pref_catalog.h"
#include "ui/tabs/skills/monster_pref_ranking.h"
#include "ui/tabs/skills/monster_pref_types.h"
#include "ui/tabs/skills/monster_pref_widget.h"
#include "ui/window_translator.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// Builds one entity from readable defaults. The id is fixed at 1, so a test that puts several in
// one table must give them ids of their own. The default hp of 100 comes back as the third value
// of the nearest-mode keys in the ranking test.
Entity mob(const char* name, const char* rarity = "", const char* type = "monster", const char* model = "",
           std::optional<QString> code = std::nullopt, qint64 hp = 100) {
    Entity e;
    e.entity_id = 1;
    e.name = QString::fromUtf8(name);
    e.rarity = QString::fromUtf8(rarity);
    e.entity_type = QString::fromUtf8(type);
    e.model_key = QString::fromUtf8(model);
    // A missing code (nullopt) and an empty one (QString()) are different inputs. Some tests pass
    // an engaged but empty code to check that it is treated like none.
    e.code_name = std::move(code);
    e.hp = hp;
    return e;
}

// The name is "x" in all rows, so the type, rarity, model key and code alone decide. The rows also
// fix which word wins when a rarity holds two: "party_boss" is unique despite its party word,
// "champion_giant" is giant, and "giant_party" needs both words to give party_giant.
TEST(MonsterTypes, ClassifyByTypeRarityAndCode) {
    struct Case {
        const char* type;
        const char* rarity;
        const char* model;
        // Here {} means no code at all, so the model key may decide. With the code "mob_tiger"
        // set, the model key "mob_ev_bear_25" is not consulted and the result is normal.
        std::optional<QString> code;
        const char* want;
    } cases[] = {
        {"unique", "", "", {}, "unique"},
        {"monster", "party_boss", "", {}, "unique"},
        {"monster", "champion_giant", "", {}, "giant"},
        {"monster", "giant_party", "", {}, "party_giant"},
        {"monster", "champ_pt", "", {}, "party_champion"},
        {"monster", "caravan", "", {}, "job_thief"},
        {"monster", "thief", "", {}, "job_thief"},
        {"monster", "opposer", "", {}, "event"},
        {"monster", "job", "", {}, "event"},
        {"monster", "optional", "", {}, "party_normal"},  // "pt" inside a word
        {"monster", "", "", QStringLiteral("mob_ev_bear_25"), "event"},
        {"monster", "", "mob_ev_bear_25", {}, "event"},  // the model key stands in for a missing code
        {"monster", "", "mob_ev_bear_25", QStringLiteral("mob_tiger"), "normal"},  // the code wins
        {"monster", "", "mob_tiger", {}, "normal"},
        {"monster", "ELITE", "", {}, "elite"},
        {"monster", "strong", "", {}, "strong"},
        {"monster", "champion", "", {}, "champion"},
        {"mob", "", "", QString(), "normal"},
        // Letter case is compared as Qt folds it: the long s folds to "s",
        // the dotted capital I and the dotless i fold to no ASCII letter.
        {"monster", "CHAMP_PT", "", {}, "party_champion"},
        {"monster", "\u017Ftrong", "", {}, "strong"},
        {"monster", "bo\u017F\u017F", "", {}, "unique"},
        {"monster", "EL\u0130TE", "", {}, "normal"},
        {"monster", "G\u0131ant", "", {}, "normal"},
        {"monster", "\U00010400elite", "", {}, "elite"},  // a character beyond the basic plane before the word
        // Words found wherever they start, a false start before them included.
        {"monster", "ggiant", "", {}, "giant"},
        {"monster", "eevent", "", {}, "event"},
        {"monster", "xx_p_party", "", {}, "party_normal"},
    };
    for (const Case& c : cases) {
        // The trace shows rarity and model key. Rows that differ in type or code share a trace, so
        // the wanted value in the failure message helps to tell them apart.
        SCOPED_TRACE(std::string(c.rarity) + "/" + c.model);
        EXPECT_EQ(classify_entity_type(mob("x", c.rarity, c.type, c.model, c.code)), QLatin1String(c.want));
    }
}

// The prefix goes, a short trailing number becomes the level, and known words are split and
// capitalised: "mob_ev_bear_25" loses "mob_", gives 25 as level, and "ev" turns into "Event". Four
// digits are no level, so "mob_wolf_1234" keeps them in the name. When no name is left, as in
// "mob__12", the key itself is returned, still with level 12.
TEST(MonsterCatalogNames, PrettifyModelKeys) {
    struct Case {
        const char* key;
        const char* name;
        // Zero stands for a key without a level. The table later shows such a level as "-".
        int level;
    } cases[] = {
        {"mob_ev_bear_25", "Event Bear", 25},
        {"mob_banditarcher", "Bandit Archer", 0},
        {"mob_mangyang_3", "Mangyang", 3},
        {"mob_tigergirl_25", "Tigergirl", 25},  // "girl" is no word of the list
        {"mob_tigerghostlord", "Tiger Ghost Lord", 0},
        {"mob_wolf_1234", "Wolf 1234", 0},
        {"mob_", "mob_", 0},
        {"mob__12", "mob__12", 12},
        {"mob_bear_clon", "Bear (Clone)", 0},
        {"mob_bear_clonx", "Bear (Clone)x", 0},
        {"mob_stev_x", "Stevent X", 0},
        {"MOB_Fox_7", "Fox", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto [name, level] = _prettify_mob_key(QString::fromUtf8(c.key));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(level, c.level);
    }
}

// Keys count when they begin with "mob_" in any letter case, and they are stored in lower case. In
// the first row "Mob_B_2" folds into "mob_b_2", "prop_mob_y" has the prefix in the wrong place,
// and "MOB_A_1" comes out first although the file names it second. The values beside the keys play
// no part.
TEST(MonsterCatalogLoad, TakesMonsterNamesOnceInCodePointOrder) {
    struct Case {
        const char* file;
        // An empty list covers input of the wrong shape: models given as an array, no models key,
        // and a top level that is no object. Each must leave the catalogue empty without throwing.
        std::vector<const char*> ids;
    } cases[] = {
        {R"({"models": {"mob_b_2": 1, "MOB_A_1": {}, "npc_x": 0, "Mob_B_2": 5, "prop_mob_y": 1}})", {"mob_a_1", "mob_b_2"}},
        {R"({"models": []})", {}},
        {R"({"other": {"mob_a": 1}})", {}},
        {R"([1, 2])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MonsterCatalog cat;
        const bj::value v = bj::parse(c.file);
        load_model_map(cat, &v);
        std::vector<std::string> got;
        for (const auto& [k, e] : cat) {
            got.push_back(k.toStdString());
            // The map key and the entry's own id must agree, because the table shows the entry's
            // id while lookups go by the key.
            EXPECT_EQ(e.id, k);
        }
        EXPECT_EQ(got, std::vector<std::string>(c.ids.begin(), c.ids.end()));
    }
    // A null pointer is accepted as "no model map" and adds nothing.
    MonsterCatalog none;
    load_model_map(none, nullptr);
    EXPECT_TRUE(none.empty());
}

TEST(MonsterCatalogIngest, AddsNamedMonstersOnceUnderTheirCodeOrName) {
    MonsterCatalog cat;
    // This entry plays the part of the model map, with the level a live entity cannot supply.
    // Ingesting must leave its name and level as they are.
    cat.insert_or_assign(QStringLiteral("mob_tiger_20"), MonsterEntry{QStringLiteral("mob_tiger_20"), QStringLiteral("Tiger"), 20});
    EntityTable t;
    // Sets a separate id before storing, since mob() hands out the same one each time and the
    // entities would otherwise not stand side by side in the table.
    const auto put = [&](qint64 id, Entity e) {
        e.entity_id = id;
        t.insert_or_assign(std::move(e));
    };
    // Without a code the trimmed, lower-cased name is the key, here "tiger girl", while the
    // entry's display name keeps its capitals as "Tiger Girl".
    put(1, mob("  Tiger Girl ", "", "monster"));
    put(2, mob("Tiger", "", "monster", "", QStringLiteral("MOB_TIGER_20")));  // already held
    put(3, mob("Shop Keeper", "", "npc"));
    put(4, mob("   ", "", "monster"));
    put(5, mob("Big Boss", "", "unique", "", QString()));  // an empty code: the name
    put(6, mob("Tiger Girl", "", "mob"));                   // same key again
    put(7, mob("Wolf", "", "Monster"));                     // types compared exactly
    int held = 0;
    // The result can be tested as a bool, which tells whether this call added an entry. The next
    // test reads its two fields separately.
    EXPECT_TRUE(ingest_live_entities(cat, t, held));
    // The counter covers live entries alone: "tiger girl" and "big boss" make 2, and the tiger
    // from the model map is not counted.
    EXPECT_EQ(held, 2);
    std::vector<std::string> got;
    for (const auto& [k, e] : cat) got.push_back(k.toStdString() + "=" + e.name.toStdString() + "/" + std::to_string(e.level));
    // New entries go behind the ones already held, in the order they were met, and get level 0.
    // Shop Keeper, the blank name and the "Monster" typed with a capital are absent.
    EXPECT_EQ(got, (std::vector<std::string>{"mob_tiger_20=Tiger/20", "tiger girl=Tiger Girl/0", "big boss=Big Boss/0"}));
    EXPECT_FALSE(ingest_live_entities(cat, t, held));  // nothing new
}

// Live names stop at the cap, beyond the model map's entries; the call
// that fills the last place says so, later ones add nothing.
TEST(MonsterCatalogIngest, LiveEntriesStopAtTheCap) {
    MonsterCatalog cat;
    cat.insert_or_assign(QStringLiteral("mob_tiger_20"), MonsterEntry{QStringLiteral("mob_tiger_20"), QStringLiteral("Tiger"), 20});
    // Makes n monsters named M<from>, M<from+1> and so on, with ids one higher than the number in
    // the name. Waves over separate ranges therefore share neither names nor ids.
    const auto wave = [](int from, int n) {
        EntityTable t;
        for (int i = 0; i < n; ++i) {
            Entity e = mob(QStringLiteral("M%1").arg(from + i).toUtf8().constData(), "", "monster");
            e.entity_id = from + i + 1;
            t.insert_or_assign(std::move(e));
        }
        return t;
    };
    // The caller owns this count and passes the same variable to each call. A fresh zero would let
    // a later wave fill the catalogue past the cap.
    int held = 0;
    // Leaves exactly ten places free, so this call adds entries but does not reach the cap.
    const LiveIngest first = ingest_live_entities(cat, wave(0, MAX_LIVE_MONSTERS - 10), held);
    EXPECT_TRUE(first.added);
    EXPECT_FALSE(first.cap_reached);
    // Offers 500 new names for the ten places left. Ten are taken and the rest dropped, so both
    // flags are set in the same call.
    const LiveIngest filled = ingest_live_entities(cat, wave(MAX_LIVE_MONSTERS - 10, 500), held);
    EXPECT_TRUE(filled.added);
    EXPECT_TRUE(filled.cap_reached);
    EXPECT_EQ(held, MAX_LIVE_MONSTERS);
    // The extra one is the model map's tiger, which takes no place under the cap.
    EXPECT_EQ(cat.size(), std::size_t(MAX_LIVE_MONSTERS) + 1);
    const LiveIngest after = ingest_live_entities(cat, wave(100000, 500), held);
    EXPECT_FALSE(after.added);
    // The flag marks the moment of filling and not the state of being full, so a caller that
    // reports it does so once.
    EXPECT_FALSE(after.cap_reached);
    EXPECT_EQ(cat.size(), std::size_t(MAX_LIVE_MONSTERS) + 1);
}

// A sort key is compared value by value and the smaller one ranks first. Nearest mode gives tier,
// distance, hp; lowest-hp mode gives tier, hp, distance; attacker mode puts 0 or 1 for attacking
// or not in front of tier and distance. Tier 0 is a preferred id, 1 a preferred type and 2 the
// rest. A refused monster has no key.
TEST(MonsterRanking, KeysAndRefusalsByListsTypesAndMode) {
    OrderedMap<QString, QString> pref, ign;
    pref.insert_or_assign(QStringLiteral("mob_mangyang_3"), QStringLiteral("Mangyang (Lv.3)"));
    pref.insert_or_assign(QStringLiteral("both"), QStringLiteral("Both"));
    ign.insert_or_assign(QStringLiteral("tiger girl"), QStringLiteral("Tiger Girl"));
    ign.insert_or_assign(QStringLiteral("both"), QStringLiteral("Both"));
    // The ranking reads these id sets and not the display maps. The view below keeps bare pointers
    // to them, so they must outlive it.
    MonsterIdSet p, i;
    p.assign(pref);
    i.assign(ign);
    const int champion = monster_type_index(u"champion");
    const int giant = monster_type_index(u"giant");
    const int normal = monster_type_index(u"normal");
    struct Case {
        const char* what;
        Entity ent;
        int type;    // a type set below, or -1
        // The value -1 in the "no choice" row stands for a combo without a current item and must
        // rank like the neutral choice, in tier 2.
        int choice;  // its preference
        PriorityMode mode;
        // An empty value means refused. The 7 in the keys is the distance passed below and the 100
        // is the default hp of mob(). An hp of 0 or -1 becomes 1e9 in lowest-hp mode, so monsters
        // of unknown hp sort behind those with a known one.
        std::optional<SortKey> want;
    } cases[] = {
        {"ignored by name, any case", mob("  TIGER girl "), -1, 0, PriorityMode::Nearest, std::nullopt},
        {"in both lists", mob("Both"), -1, 0, PriorityMode::Nearest, std::nullopt},
        {"preferred through the model key", mob("Mangyang", "", "monster", "mob_mangyang_3"), -1, 0,
         PriorityMode::Nearest, SortKey{0, 7, 100}},
        {"preferred through the code", mob("X", "", "monster", "", QStringLiteral("MOB_Mangyang_3")), -1, 0,
         PriorityMode::Nearest, SortKey{0, 7, 100}},
        {"type ignored", mob("C", "champion"), champion, PREF_IGNORE, PriorityMode::Nearest, std::nullopt},
        {"type avoided", mob("C", "champion"), champion, PREF_AVOID, PriorityMode::Nearest, std::nullopt},
        {"type ignored but preferred", mob("C", "champion", "monster", "mob_mangyang_3"), champion, PREF_IGNORE,
         PriorityMode::Nearest, SortKey{0, 7, 100}},
        {"type preferred", mob("G", "giant"), giant, PREF_PREFER, PriorityMode::Nearest, SortKey{1, 7, 100}},
        {"no choice", mob("N"), normal, -1, PriorityMode::Nearest, SortKey{2, 7, 100}},
        {"nearest, hp unreported", mob("N", "", "monster", "", {}, -1), -1, 0, PriorityMode::Nearest, SortKey{2, 7, -1}},
        {"lowest hp", mob("N", "", "monster", "", {}, 40), -1, 0, PriorityMode::LowestHp, SortKey{2, 40, 7}},
        {"lowest hp, unreported", mob("N", "", "monster", "", {}, -1), -1, 0, PriorityMode::LowestHp, SortKey{2, 1e9, 7}},
        {"lowest hp, zero", mob("N", "", "monster", "", {}, 0), -1, 0, PriorityMode::LowestHp, SortKey{2, 1e9, 7}},
        {"attacker", mob("N"), -1, 0, PriorityMode::Attacker, SortKey{1, 2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonsterPrefView v;
        // One type's preference is set and the others stay at their defaults, which shows that a
        // choice acts on its own type.
        if (c.type >= 0) v.type_pref[std::size_t(c.type)] = c.choice;
        v.mode = c.mode;
        v.preferred = &p;
        v.ignored = &i;
        const auto got = evaluate_monster(v, c.ent, 7.0, false);
        // An assertion and not an expectation: the lines below read the wanted key, which exists
        // when both sides agree.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(got->n, c.want->n);
            // Only the first n values of a key are in use, so the comparison stops there.
            for (int k = 0; k < got->n; ++k) EXPECT_DOUBLE_EQ(got->v[std::size_t(k)], c.want->v[std::size_t(k)]) << k;
        }
    }
    // Empty and unknown mode names both fall back to nearest, so a damaged setting still gives a
    // usable ranking.
    EXPECT_EQ(priority_mode_of(u""), PriorityMode::Nearest);
    EXPECT_EQ(priority_mode_of(u"bogus"), PriorityMode::Nearest);
    // An attacker outranks every tier.
    MonsterPrefView v;
    v.mode = PriorityMode::Attacker;
    v.preferred = &p;
    EXPECT_EQ(evaluate_monster(v, mob("N"), 3, true)->v[0], 0.0);
}

// ---- The widget --------------------------------------------------------------------------

class MonsterPrefPage : public ::testing::Test {
protected:
    // The catalogue is filled by hand, so the tests do not depend on a model file. Entries written
    // straight into it do not reach the table until it is populated again, which is why that call
    // follows the additions.
    void SetUp() override {
        // The language is shared by the whole process. It is kept here and put back in TearDown,
        // so a test that switches it does not disturb later ones.
        lang = get_language();
        w = std::make_unique<MonsterPrefWidget>(nullptr);
        // Counts the edits the page reports. Tests compare it to tell user edits from loading and
        // from clicks that change nothing.
        w->set_on_change([this] { ++changes; });
        MonsterCatalog& cat = w->catalog();
        const auto add = [&](const char* id, const char* name, int level) {
            cat.insert_or_assign(QString::fromUtf8(id), MonsterEntry{QString::fromUtf8(id), QString::fromUtf8(name), level});
        };
        // The order here differs from the sorted one on purpose of the sorting test. "Tiger Girl"
        // occurs under two ids, once with a level and once as a live name without one, so a search
        // or a selection must keep the two rows apart.
        add("mob_tigergirl_25", "Tiger Girl", 25);
        add("mob_mangyang_3", "Mangyang", 3);
        add("mob_wolf_12", "wolf", 12);
        add("mob_bear_5", "Bear", 5);
        add("tiger girl", "Tiger Girl", 0);
        add("mob_zed", "Zed", 0);
        w->_populate_mob_table();
        w->resize(1000, 700);
        w->show();
        QApplication::processEvents();
    }
    void TearDown() override { set_language_code(lang); }
    // Reads a column as displayed, from top to bottom, so it checks the text and the row order
    // together.
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < w->tbl_mobs->rowCount(); ++r) out << w->tbl_mobs->item(r, c)->text();
        return out;
    }
    // Selects whole rows by the exact text of their id cell, after dropping the earlier selection.
    // An id that is not in the table is passed over in silence, so a wrong spelling shows up as a
    // smaller selection.
    void select_ids(std::initializer_list<const char*> ids) {
        w->tbl_mobs->clearSelection();
        for (const char* id : ids)
            for (int r = 0; r < w->tbl_mobs->rowCount(); ++r)
                if (w->tbl_mobs->item(r, 0)->text() == QLatin1String(id))
                    w->tbl_mobs->selectionModel()->select(w->tbl_mobs->model()->index(r, 0),
                                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Joins the visible text and the id stored in the item's user role, because removal works by
    // that id and not by the text.
    QStringList items(QListWidget* l) const {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text() + "=" + l->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    QString lang;
    std::unique_ptr<MonsterPrefWidget> w;
    int changes = 0;
};

// Compared as text, "12" and "25" would come before "3". The two entries with level 0 show "-" and
// go last, although 0 is the smallest number.
TEST_F(MonsterPrefPage, TheTableSortsLevelsAsNumbersAndUnknownLevelsLast) {
    EXPECT_EQ(column(0), (QStringList{"mob_mangyang_3", "mob_bear_5", "mob_wolf_12", "mob_tigergirl_25", "tiger girl", "mob_zed"}));
    EXPECT_EQ(column(2), (QStringList{"3", "5", "12", "25", "-", "-"}));
    // Typing goes through the real key events. The leading space and the capitals check that the
    // search text is trimmed and compared without regard to case.
    QTest::keyClicks(w->edt_mob_search, QStringLiteral(" TIGER"));
    EXPECT_EQ(column(0), (QStringList{"mob_tigergirl_25", "tiger girl"}));
    w->edt_mob_search->setText(QStringLiteral("zed"));  // the id only would do too
    EXPECT_EQ(column(0), (QStringList{"mob_zed"}));
    // A search of blanks alone counts as no search, so all six rows return.
    w->edt_mob_search->setText(QStringLiteral("   "));
    EXPECT_EQ(w->tbl_mobs->rowCount(), 6);
    EXPECT_EQ(w->tbl_mobs->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
}

// A rebuild over a filled table empties it first (one removal of all its
// rows), instead of writing new items over the filled rows.
TEST_F(MonsterPrefPage, ARebuildEmptiesTheFilledTableFirst) {
    // The spy starts after SetUp has filled the table, so it records the second build alone.
    QSignalSpy removed(w->tbl_mobs->model(), &QAbstractItemModel::rowsRemoved);
    w->_populate_mob_table();
    ASSERT_EQ(removed.count(), 1);
    // The signal carries the parent, the first and the last removed row. Rows 0 to 5 are the six
    // rows of the fixture, gone in one step.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 5);
    EXPECT_EQ(w->tbl_mobs->rowCount(), 6);
}

TEST_F(MonsterPrefPage, AddsMoveIdsBetweenTheListsAndRemovesTakeOne) {
    select_ids({"mob_tigergirl_25", "mob_zed"});
    w->btn_add_ignore->click();
    EXPECT_EQ(items(w->lst_ignored), (QStringList{"🚫 Tiger Girl (Lv.25)=mob_tigergirl_25", "🚫 Zed=mob_zed"}));
    // Two ids were added by one click, and that makes one change report.
    EXPECT_EQ(changes, 1);
    select_ids({"mob_zed"});
    // An id lives in one list at a time: adding it here must also take it out of the ignored list,
    // since an id found in both is refused by the ranking.
    w->btn_add_pref->click();  // moves it
    EXPECT_EQ(items(w->lst_preferred), (QStringList{"✅ Zed=mob_zed"}));
    EXPECT_EQ(items(w->lst_ignored), (QStringList{"🚫 Tiger Girl (Lv.25)=mob_tigergirl_25"}));
    w->btn_add_pref->click();  // again: one entry
    EXPECT_EQ(w->preferred_mobs().size(), 1u);
    // Nothing selected: both lists drawn again, nothing changes.
    w->tbl_mobs->clearSelection();
    // The count is taken before the click so that the check does not rest on how many reports the
    // earlier clicks made.
    const int before = changes;
    w->btn_add_ignore->click();
    EXPECT_EQ(changes, before);
    EXPECT_EQ(w->ignored_mobs().size(), 1u);
    // A double-click removes the id from its own list only.
    select_ids({"mob_bear_5"});
    w->btn_add_ignore->click();
    QApplication::processEvents();
    // The item is fetched after the last add, because the lists are drawn anew and a pointer taken
    // earlier could be stale.
    QListWidgetItem* it = w->lst_preferred->item(0);
    ASSERT_EQ(it->data(Qt::UserRole).toString(), QStringLiteral("mob_zed"));
    // The signal is emitted directly, which runs the page's handler without a mouse position.
    Q_EMIT w->lst_preferred->itemDoubleClicked(it);
    EXPECT_TRUE(w->preferred_mobs().empty());
    EXPECT_EQ(w->ignored_mobs().size(), 2u);
    // An item without an id stays.
    w->lst_ignored->addItem(QStringLiteral("x"));
    w->_on_remove_ignored(w->lst_ignored->item(w->lst_ignored->count() - 1));
    // Two stored ids and the row added by hand make three. The handler found no id on that row, so
    // it removed nothing.
    EXPECT_EQ(w->lst_ignored->count(), 3);
}

// The result is a list of id and label pairs in table order. A label gets "(Lv.5)" when the level
// is known and stays bare otherwise.
TEST_F(MonsterPrefPage, SelectionsSkipDuplicateIdsAndAddLevelSuffixes) {
    select_ids({"mob_bear_5", "tiger girl"});
    const auto got = w->_get_selected_mobs();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(QStringLiteral("mob_bear_5"), QStringLiteral("Bear (Lv.5)")));
    EXPECT_EQ(got[1], std::make_pair(QStringLiteral("tiger girl"), QStringLiteral("Tiger Girl")));
    // Row 0 is the mangyang row. With its id cell overwritten, two rows hold the same id apart
    // from blanks and letter case, and selecting both must give one entry.
    w->tbl_mobs->item(0, 0)->setText(QStringLiteral(" MOB_BEAR_5 "));
    select_ids({"mob_bear_5", " MOB_BEAR_5 "});
    EXPECT_EQ(w->_get_selected_mobs().size(), 1u);
}

TEST_F(MonsterPrefPage, TheRankingReadsTheCombosByIndexInAnyLanguage) {
    // The choice is made by index, so the ranking must not depend on the combo's text, which the
    // language switch replaces.
    w->type_combos().at(QStringLiteral("champion"))->setCurrentIndex(PREF_IGNORE);
    apply_language(w.get(), QStringLiteral("en"));
    EXPECT_NE(w->type_combos().at(QStringLiteral("champion"))->currentText(), QStringLiteral("Yoksay"));
    EXPECT_FALSE(w->evaluate_monster(mob("C", "champion"), 5).has_value());
    w->cmb_priority->setCurrentIndex(2);
    EXPECT_EQ(w->get_priority_mode(), QStringLiteral("lowest_hp"));
    // The second value tells the modes apart: it is the hp, 30, in lowest-hp mode and the
    // distance, 5, in nearest mode.
    EXPECT_EQ(w->evaluate_monster(mob("N", "", "monster", "", {}, 30), 5)->v[1], 30.0);
    // A priority combo without data: nearest.
    w->cmb_priority->setItemData(2, QVariant());
    EXPECT_EQ(w->get_priority_mode(), QStringLiteral("nearest"));
    EXPECT_EQ(w->evaluate_monster(mob("N", "", "monster", "", {}, 30), 5)->v[1], 5.0);
    // The record keeps the Turkish word although the page now shows English, so a saved choice can
    // be read back under another language.
    EXPECT_EQ(w->get_settings().at("types").at("champion").as_string(), "Yoksay");
}

TEST_F(MonsterPrefPage, TheRankingFollowsEveryWayATypeChoiceChanges) {
    QComboBox* giant = w->type_combos().at(QStringLiteral("giant"));
    QComboBox* champion = w->type_combos().at(QStringLiteral("champion"));
    // Gives the first value of the key, which is the tier in nearest mode, or nothing when the
    // monster is refused.
    const auto tier = [&](const char* rarity) -> std::optional<double> {
        const auto k = w->evaluate_monster(mob("M", rarity), 5);
        return k ? std::optional<double>(k->v[0]) : std::nullopt;
    };
    // At the defaults every type ranks alike.
    EXPECT_EQ(tier("giant"), 2.0);
    EXPECT_EQ(tier("champion"), 2.0);
    giant->setCurrentIndex(PREF_PREFER);
    EXPECT_EQ(tier("giant"), 1.0);
    EXPECT_EQ(tier("champion"), 2.0);
    champion->setCurrentIndex(PREF_AVOID);
    giant->setCurrentIndex(PREF_NONE);  // one choice back at "Yok", another still counts
    EXPECT_EQ(tier("giant"), 2.0);
    EXPECT_EQ(tier("champion"), std::nullopt);
    // Loading a record must reach the ranking just as a combo change does. Both types swap their
    // state here: champion goes from refused to tier 2, and giant the other way.
    w->apply_settings(bj::parse(R"({"types": {"champion": "Yok", "giant": "Yoksay"}})"));
    EXPECT_EQ(tier("champion"), 2.0);
    EXPECT_EQ(tier("giant"), std::nullopt);
    giant->clear();  // no item: no choice
    EXPECT_EQ(tier("giant"), 2.0);
}

TEST_F(MonsterPrefPage, ARecordAppliesKeyByKeyAndComesBack) {
    w->type_combos().at(QStringLiteral("giant"))->setCurrentIndex(PREF_PREFER);
    // Mixes good and bad parts. "yoksay" in lower case matches no choice, 3 is no text, and
    // "bogus" is no type, so those parts are skipped while champion is still applied. The number 5
    // given as a preferred name is kept as the text "5".
    w->apply_settings(bj::parse(R"({"types": {"champion": "Uzak Dur", "bogus": "Yoksay", "elite": "yoksay",
        "unique": 3}, "priority_mode": "attacker", "preferred_mobs": {"mob_zed": "Zed", "n": 5},
        "ignored_mobs": [], "extra": 1})"));
    const bj::object rec = w->get_settings();
    EXPECT_EQ(rec.at("types").at("champion").as_string(), "Uzak Dur");
    EXPECT_EQ(rec.at("types").at("giant").as_string(), "Tercih Et");  // not mentioned: kept
    EXPECT_EQ(rec.at("types").at("elite").as_string(), "Yok");
    EXPECT_EQ(rec.at("priority_mode").as_string(), "attacker");
    EXPECT_EQ(bj::serialize(rec.at("preferred_mobs")), R"({"mob_zed":"Zed","n":"5"})");
    EXPECT_EQ(rec.at("extra").as_int64(), 1);  // unknown keys kept
    // The list is drawn by label, so "5" comes before "Zed", while the record keeps the order in
    // which the ids were given.
    EXPECT_EQ(items(w->lst_preferred), (QStringList{"✅ 5=n", "✅ Zed=mob_zed"}));
    // Nothing of these changes anything.
    for (const char* bad : {"null", "{}", "[1]", R"({"types": 5, "priority_mode": "", "preferred_mobs": 1})",
                            R"({"priority_mode": "bogus"})", R"({"priority_mode": null})"}) {
        SCOPED_TRACE(bad);
        w->apply_settings(bj::parse(bad));
        const bj::object again = w->get_settings();
        EXPECT_EQ(again.at("types"), rec.at("types"));
        EXPECT_EQ(again.at("priority_mode"), rec.at("priority_mode"));
        EXPECT_EQ(again.at("preferred_mobs"), rec.at("preferred_mobs"));
    }
    // A fresh page takes the record and gives it back.
    MonsterPrefWidget other(nullptr);
    other.apply_settings(bj::value(rec));
    bj::object back = other.get_settings();
    // Comparing the serialized text also checks the order of the types, which equality of JSON
    // objects does not look at.
    EXPECT_EQ(bj::serialize(back.at("types")), bj::serialize(rec.at("types")));
    EXPECT_EQ(back.at("preferred_mobs"), rec.at("preferred_mobs"));
    EXPECT_EQ(back.at("ignored_mobs"), rec.at("ignored_mobs"));
    // The count covers the combo set from code at the top of this test as well as the loads, and
    // none of them is reported.
    EXPECT_EQ(changes, 0);  // applying is no edit
}

TEST_F(MonsterPrefPage, TheLiveTimerRunsEveryThreeSecondsAndTheTextsAreTranslated) {
    ASSERT_NE(w->live_timer(), nullptr);
    EXPECT_TRUE(w->live_timer()->isActive());
    EXPECT_EQ(w->live_timer()->interval(), 3000);
    // Some texts read the same in both languages or are data: the "ID" heading and the monsters'
    // ids and names. They are exempted so that the check reports real gaps.
    QStringList allowed{QStringLiteral("ID")};
    for (const auto& [k, e] : w->catalog()) allowed << e.id << e.name;
    EXPECT_EQ(test::untranslated_sources(w.get(), allowed), QStringList());
}

}  // namespace
