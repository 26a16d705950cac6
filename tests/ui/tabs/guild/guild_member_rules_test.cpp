// The member action rules of the members sub-page, free of widgets: which
// actions the box allows for a selected member by the own standing, the
// rank steps, the permission mask a save sends and the table's order.

#include <gtest/gtest.h>

#include <QStringList>
#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "tests/action_harness.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_rules.h"

using namespace orvex;
using namespace orvex::guild;
using orvex::test::js;

namespace {

GuildMember member(const char* record) { return read_member(js(record).as_object()); }

OwnStanding own(bool is_master, qint64 perms, const char* id = "c-ayla", const char* name = "Ayla") {
    OwnStanding me;
    me.char_id = QString::fromUtf8(id);
    me.name = QString::fromUtf8(name);
    me.is_master = is_master;
    me.perms = perms;
    return me;
}

struct ActionCase {
    const char* what;
    const char* target;
    OwnStanding me;
    // promote, demote, transfer, kick, save perms; the boxes ticked
    bool p, d, t, k, s;
    qint64 ticked;
};

class MemberActionRules : public ::testing::TestWithParam<ActionCase> {};

TEST_P(MemberActionRules, FollowTheRankAndTheOwnRights) {
    const ActionCase& c = GetParam();
    const MemberActions a = member_actions(member(c.target), c.me);
    EXPECT_EQ(a.promote, c.p) << c.what;
    EXPECT_EQ(a.demote, c.d) << c.what;
    EXPECT_EQ(a.transfer, c.t) << c.what;
    EXPECT_EQ(a.kick, c.k) << c.what;
    EXPECT_EQ(a.save_perms, c.s) << c.what;
    EXPECT_EQ(a.ticked, c.ticked) << c.what;
}

constexpr qint64 P = PERM_PROMOTE;
constexpr qint64 K = PERM_KICK;

INSTANTIATE_TEST_SUITE_P(
    Table, MemberActionRules,
    ::testing::Values(
        // The own character: nothing, the boxes show its bits.
        ActionCase{"self as master", R"({"charId":"c-ayla","name":"Ayla","rank":"master","perms":0})", own(true, 0),
                   false, false, false, false, false, 31},
        ActionCase{"self as officer", R"({"charId":"c-ayla","name":"Ayla","rank":"officer","perms":5})",
                   own(false, 31), false, false, false, false, false, 5},
        // The guild's master: nothing, every box ticked.
        ActionCase{"the master", R"({"charId":"c-cem","name":"Cem","rank":"master","perms":0})", own(false, 31),
                   false, false, false, false, false, 31},
        // Each rank for a master (who holds every right whatever the mask).
        ActionCase{"recruit by the master", R"({"charId":"c-bora","rank":"recruit","perms":1})", own(true, 0), true,
                   false, true, true, true, 1},
        ActionCase{"member by the master", R"({"charId":"c-bora","rank":"member"})", own(true, 0), true, true, true,
                   true, true, 0},
        ActionCase{"officer by the master", R"({"charId":"c-bora","rank":"OFFICER"})", own(true, 0), false, true,
                   true, true, true, 0},
        ActionCase{"unknown rank by the master", R"({"charId":"c-bora","rank":"veteran"})", own(true, 0), true, true,
                   true, true, true, 0},
        // An officer with promote and kick rights: no hand-over, no permissions,
        // and no comparison of ranks (another officer may be demoted).
        ActionCase{"member by an officer", R"({"charId":"c-bora","rank":"member"})", own(false, P | K), true, true,
                   false, true, false, 0},
        ActionCase{"officer by an officer", R"({"charId":"c-bora","rank":"officer"})", own(false, P), false, true,
                   false, false, false, 0},
        ActionCase{"member without rights", R"({"charId":"c-bora","rank":"member","perms":"x"})", own(false, 5),
                   false, false, false, false, false, 0},
        // Bits above the five the panel shows are never ticked boxes.
        ActionCase{"high bits", R"({"charId":"c-bora","rank":"member","perms":97})", own(true, 0), true, true, true,
                   true, true, 1},
        // Identity by name only when an id is missing: the same name with
        // another id is somebody else.
        ActionCase{"same name, other id", R"({"charId":"c-other","name":"ayla","rank":"member"})", own(true, 0), true,
                   true, true, true, true, 0},
        ActionCase{"same name, no member id", R"({"name":" AYLA ","rank":"member"})", own(true, 0), false, false,
                   false, false, false, 0},
        ActionCase{"same name, no own id", R"({"charId":"c-x","name":"Ayla","rank":"member"})", own(true, 0, ""),
                   false, false, false, false, false, 0},
        ActionCase{"number id equals the own text id", R"({"charId":1001,"rank":"member"})", own(true, 0, "1001"),
                   false, false, false, false, false, 0}));

TEST(GuildRankSteps, MoveOnePlaceAndNeverToMaster) {
    struct Case {
        const char* rank;
        int delta;
        const char* next;  // "" : nothing sent
    };
    const Case cases[] = {{"recruit", +1, "member"}, {"recruit", -1, ""},      {"member", +1, "officer"},
                          {"member", -1, "recruit"}, {"officer", +1, ""},      {"officer", -1, "member"},
                          {"master", +1, ""},        {"master", -1, ""},       {"veteran", +1, ""},
                          {"veteran", -1, ""},       {"", +1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(stepped_rank(QString::fromUtf8(c.rank), c.delta), QString::fromUtf8(c.next))
            << c.rank << " " << c.delta;
}

TEST(GuildPermissionSave, KeepsTheStoredBitsAboveTheKnownFive) {
    EXPECT_EQ(perms_to_save(0, 0), 0);
    EXPECT_EQ(perms_to_save(0, 31), 31);
    // The boxes decide the five known bits, ticked or not.
    EXPECT_EQ(perms_to_save(31, 0), 0);
    EXPECT_EQ(perms_to_save(1 | 8, 2 | 16), 2 | 16);
    // The server's own bits survive any save.
    EXPECT_EQ(perms_to_save(32 | 64 | 1, 4), 32 | 64 | 4);
    EXPECT_EQ(perms_to_save(qint64(1) << 40, 0), qint64(1) << 40);
}

TEST(GuildRankTitle, KnownLabelsElseCapitalisedWords) {
    EXPECT_EQ(rank_title("recruit"), QStringLiteral("🌱 Acemi (Recruit)"));
    EXPECT_EQ(rank_title("master"), QStringLiteral("👑 Lider (Master)"));
    EXPECT_EQ(rank_title("war chief"), QStringLiteral("War Chief"));
    EXPECT_EQ(rank_title("vETERAN"), QStringLiteral("Veteran"));
    EXPECT_EQ(rank_title(""), QString());
}

TEST(GuildPermsBadges, ShowBadgeByBadgeInTheLanguage) {
    EXPECT_EQ(render(shown_perms_badges(1 | 8, false), "en"), QStringLiteral("Invite · Notice"));
    EXPECT_EQ(render(shown_perms_badges(0, true), "en"), QStringLiteral("All Permissions"));
    EXPECT_EQ(render(shown_perms_badges(32, false), "en"), QStringLiteral("—"));
    EXPECT_EQ(render(shown_perms_badges(1 | 8, false), "es"),
              render(SourceText("Davet"), "es") + " · " + render(SourceText("Duyuru"), "es"));
    EXPECT_EQ(shown_perms_badges(1 | 8, false).turkish(), QStringLiteral("Davet · Duyuru"));
}

TEST(GuildMemberOrder, RankThenOnlineThenNameByCodePoints) {
    const boost::json::array list = js(R"([
        {"name":"zeki","rank":"member","online":false},
        {"name":"Şule","rank":"member","online":true},
        {"name":"Ali","rank":"member","online":true},
        {"name":"Rex","rank":"veteran","online":true},
        {"name":"Bora","rank":"recruit","online":true},
        {"name":"Cem","rank":"Master","online":false},
        {"name":"Can","rank":"officer","online":false},
        {"name":"Zara","rank":"member","online":true},
        {"name":"ali","rank":"member","online":true}])")
                                         .as_array();
    std::vector<GuildMember> members;
    for (const auto& v : list) members.push_back(read_member(v.as_object()));
    QStringList names;
    for (std::size_t i : member_order(members)) names << members[i].name;
    // Within "member": online first; "Ali" and "ali" keep their order
    // (stable); "Ş" sorts after "z".
    EXPECT_EQ(names, QStringList({"Cem", "Can", "Ali", "ali", "Zara", "Şule", "zeki", "Bora", "Rex"}));
    EXPECT_TRUE(member_order({}).empty());
}

}  // namespace
