// The per-type and per-mode stores: switching the shown list, the copy of
// "Normal" for an empty entry, the stored form and its reading.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "ui/tabs/skills/rotation_store.h"

namespace orvex::skills {
namespace {

namespace bj = boost::json;

SkillMeta meta(const char* gid) {
    SkillMeta m;
    m.gid = QString::fromLatin1(gid);
    m.name = m.gid.toUpper();
    return m;
}

QStringList gids(const SkillListModel& m) {
    QStringList out;
    for (const SkillRow& r : m.engine_rows()) out << r.data;
    return out;
}

MetaBuilder builder() {
    return [](const QString& g, const QString& n, const QString&) {
        SkillMeta m;
        m.gid = g;
        m.name = n.isEmpty() ? g : n;
        return m;
    };
}

TEST(RotationStore, SwitchingKeepsEachKeysOwnList) {
    RotationStore store(MOB_TYPE_KEYS);
    SkillListModel shown;
    for (const char* g : {"a", "b", "c"}) shown.insert_or_refresh(meta(g));
    store.save(shown);
    const QString champion = MOB_TYPE_KEYS[1];
    store.switch_to(champion, shown);
    EXPECT_EQ(gids(shown), (QStringList{"a", "b", "c"}));  // a copy of "Normal"
    store.switch_to(NORMAL_KEY, shown);
    EXPECT_EQ(store.entries().find(champion)->size(), 3u);  // now its own
    shown.remove(0);
    store.save(shown);
    store.switch_to(champion, shown);
    EXPECT_EQ(gids(shown), (QStringList{"a", "b", "c"}));
    // Emptied and switched away and back: "Normal"'s copy again.
    shown.clear();
    store.switch_to(NORMAL_KEY, shown);
    store.switch_to(champion, shown);
    EXPECT_EQ(gids(shown), (QStringList{"b", "c"}));
    // A key the store lacks is an empty entry; an empty key changes nothing.
    store.switch_to(QStringLiteral("Champion"), shown);
    EXPECT_EQ(store.active_key(), QStringLiteral("Champion"));
    store.switch_to(QString(), shown);
    EXPECT_EQ(store.active_key(), QStringLiteral("Champion"));
    QSet<QString> all;
    store.gather_gids(all);
    EXPECT_EQ(all, (QSet<QString>{"b", "c"}));
}

TEST(RotationStore, StoredFormAndReading) {
    RotationStore store(BUFF_MODE_KEYS);
    std::vector<QString> bad;
    ASSERT_TRUE(store.load(bj::parse(R"({"Normal": ["x", {"gid": "y", "name": "Y!"}], "Parti Modu": "oops",
                                         "custom key": [{"icon": "no id"}]})"),
                           builder(), [&bad](const QString& k) { bad.push_back(k); }));
    EXPECT_EQ(bad, (std::vector<QString>{"Parti Modu", "custom key"}));
    ASSERT_EQ(store.entries().size(), 2u);
    EXPECT_EQ(store.entries().find(NORMAL_KEY)->at(1).name, QStringLiteral("Y!"));
    EXPECT_TRUE(store.entries().find(QStringLiteral("custom key"))->empty());
    const bj::object o = store.to_json();
    EXPECT_EQ(o.at("Normal").as_array().size(), 2u);
    EXPECT_EQ(o.at("Normal").as_array()[0].at("gid"), bj::value("x"));
    RotationStore before = store;
    EXPECT_FALSE(store.load(bj::parse("[1]"), builder(), {}));
    EXPECT_EQ(store.to_json(), before.to_json());
}

TEST(RotationStore, AssignedSetCountsListsStoresAndTheImbue) {
    RotationStore mobs(MOB_TYPE_KEYS), buffs(BUFF_MODE_KEYS);
    SkillListModel rotation, emergency;
    mobs.switch_to(MOB_TYPE_KEYS[3], rotation);  // "Normal" saved empty, the boss list shown
    rotation.insert_or_refresh(meta("boss_only"));
    mobs.switch_to(NORMAL_KEY, rotation);  // the boss list stored, "Normal" shown
    EXPECT_TRUE(gids(rotation).isEmpty());
    emergency.insert_or_refresh(meta("shield"));
    EXPECT_EQ(assigned_gids({&rotation, &emergency, nullptr}, {&mobs, &buffs}, QStringLiteral("imb")),
              (QSet<QString>{"boss_only", "shield", "imb"}));
    EXPECT_EQ(assigned_gids({&rotation}, {&mobs}, QStringLiteral("none")), (QSet<QString>{"boss_only"}));
}

}  // namespace
}  // namespace orvex::skills
