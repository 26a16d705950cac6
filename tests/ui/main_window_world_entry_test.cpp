// The window's world entry and the client's and the engine's record of the
// character, every member of it as its definition declares it (the field
// walk): what a first character's session set, another character's entry
// that does not name it starts from its default; a relogin of the same
// character keeps it. The simulator's demo account: Ayla (11), Kaan (12).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <boost/core/demangle.hpp>
#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/field_walk.h"
#include "tests/test_support.h"
#include "tests/ui/login_window_fixture.h"
#include "ui/main_window.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// A snapshot of every part of the record (the party by its record: its
// member view is no value of its own).
struct RecordCopy {
    CharacterWorldState world;
    InventoryState inventory;
    PartyRecord party;
    GuildState guild;
    SocialLists social;
    EventState event;
    CombatState combat;
    RecoveryState recovery;
    JobTradeState trade;
    TownTripOutcome town_trips;
    EngineCharacterState engine;
};

class WorldEntryRecord : public LoginWindowTest {
protected:
    void SetUp() override {
        LoginWindowTest::SetUp();
        ASSERT_NO_THROW(w.api->login("demo", "demo"));
    }
    VavUvoWsClient& ws() { return *w.ws; }
    // Ayla in the world through a session the window's entry did not make.
    void start_a_session_of_hers() {
        const bj::object t = w.api->enter_character(QStringLiteral("11"), 1);
        ws().start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")), w.api->build_version());
        ASSERT_TRUE(wait_until(
            [&] {
                drain();
                return in_world() && ws().stats.vitals_known;
            },
            15000));
    }
    BotEngine& engine() { return *w.bot_engine; }

    // Enters `rec` and waits until the character stands in the world and
    // the entry's workers are done.
    void enter(const bj::object& rec, const char* name) {
        const std::uint64_t entries = ws().stats.zone_entries;
        w._enter_character_world(rec);
        ASSERT_TRUE(wait_until(
            [&] {
                drain();
                return in_world() && w.session_workers_running() == 0 && ws().stats.zone_entries > entries &&
                       ws().stats.name == QLatin1String(name);
            },
            15000))
            << log_text().toStdString();
    }

    // What her session could have set: every member of every part, the
    // party through its own operations.
    void set_every_member() {
        CharacterStates::for_each_part([&]<class Part>() {
            if constexpr (!std::is_same_v<Part, PartyState>) make_every_member_differ(static_cast<Part&>(ws()));
        });
        PartyState& p = ws();
        p.set_party(bj::object{{"members", bj::array{bj::object{{"charId", "31"}, {"name", "Bora"}}}}});
        p.in_party = true;
        p._last_match_board_log = 5.0;
        p.pending_trade_request = PendingTradeRequest{QStringLiteral("Bora"), 4.0};
        p.note_kicked(QStringLiteral("32"), 4.0);
        p.note_match_subscribed();
        (void)p.take_party_cut_line(4.0);
        make_every_member_differ(static_cast<EngineCharacterState&>(engine()));
    }
    RecordCopy copy() {
        VavUvoWsClient& c = ws();
        return RecordCopy{c,  c,  static_cast<const PartyRecord&>(c), c, c, c, c, c, c, c,
                          static_cast<const EngineCharacterState&>(engine())};
    }
    bool party_named() const { return !w.ws->party_members.empty(); }

    // Every member of `now` against `want`, but those `skip` holds (named
    // by the entry, checked on their own).
    template <class T>
    static void expect_members(const char* part, const T& now, const T& want, const std::vector<const void*>& skip = {}) {
        for_each_member_pair(now, want, [&](std::size_t i, const auto& a, const auto& b) {
            if (std::find(skip.begin(), skip.end(), static_cast<const void*>(&a)) != skip.end()) return;
            EXPECT_TRUE(same(a, b)) << part << " member #" << i << " ("
                                    << boost::core::demangle(typeid(a).name()) << ")";
        });
    }
    // The members of the record the account's record of the character
    // names at every entry: checked on their own.
    std::vector<const void*> named_by_the_account() const {
        const CharacterStats& s = w.ws->stats;
        return {&s.name, &s.level, &s.race, &s.portrait_icon, &s.masteries, &s.skills};
    }
    void expect_record(const RecordCopy& want, bool kept) {
        const VavUvoWsClient& c = *w.ws;
        // The world part member by member, its live record field by field.
        std::vector<const void*> skip = named_by_the_account();
        skip.push_back(&c.stats.zone_entries);
        expect_members("stats", c.stats, want.world.stats, skip);
        EXPECT_EQ(c.stats.zone_entries, want.world.stats.zone_entries) << "the count of entries read only rises";
        expect_members("world", static_cast<const CharacterWorldState&>(c), want.world, {&c.stats});
        expect_members("inventory", static_cast<const InventoryState&>(c), want.inventory);
        EXPECT_TRUE(static_cast<const PartyRecord&>(c) == want.party) << "party";
        EXPECT_EQ(party_named(), kept) << "the party's member view follows its record";
        expect_members("guild", static_cast<const GuildState&>(c), want.guild);
        expect_members("social", static_cast<const SocialLists&>(c), want.social);
        expect_members("event", static_cast<const EventState&>(c), want.event);
        expect_members("combat", static_cast<const CombatState&>(c), want.combat);
        expect_members("recovery", static_cast<const RecoveryState&>(c), want.recovery);
        expect_members("trade", static_cast<const JobTradeState&>(c), want.trade);
        expect_members("town trips", static_cast<const TownTripOutcome&>(c), want.town_trips);
        expect_members("engine", static_cast<const EngineCharacterState&>(*w.bot_engine), want.engine);
    }

    const bj::object ayla{{"id", 11}, {"name", "Ayla"}, {"level", 42}, {"race", "chinese"}};
    const bj::object kaan{{"id", 12}, {"name", "Kaan"}, {"level", 17}, {"race", "european"}};
};

}  // namespace

// The table: one row per entry, each over every member. A relogin keeps
// what her session set (the account's record names her name, level, look
// and skills anew); another character starts from the defaults, the count
// of zone entries read aside; the first entry of the run starts from them
// too, whatever a session before it left.
TEST_F(WorldEntryRecord, EveryMemberStartsAfreshForAnotherCharacterAndStaysForARelogin) {
    struct Row {
        const char* what;
        const bj::object* rec;
        const char* name;
        int level;
        bool kept;
    };
    const Row rows[] = {
        {"the run's first entry, after a session of hers", &ayla, "Ayla", 42, false},
        {"Ayla again (a relogin)", &ayla, "Ayla", 42, true},
        {"Ayla -> Kaan", &kaan, "Kaan", 17, false},
        {"Kaan -> Ayla", &ayla, "Ayla", 42, false},
    };
    // A session the window did not enter: what it leaves is no character's.
    ASSERT_NO_FATAL_FAILURE(start_a_session_of_hers());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        set_every_member();
        RecordCopy want = copy();
        if (!r.kept) {
            // The defaults, but for the count of entries read.
            const std::uint64_t entries = want.world.stats.zone_entries;
            want = RecordCopy{};
            want.world.stats.zone_entries = entries;
        }
        w._enter_character_world(*r.rec);
        expect_record(want, r.kept);
        const CharacterStats& st = ws().stats;
        EXPECT_EQ(st.name, QLatin1String(r.name));
        EXPECT_EQ(st.level, r.level);
        EXPECT_TRUE(st.masteries.empty());
        EXPECT_TRUE(st.skills.empty());
        // Her session is retired with her record: nothing more goes out on
        // it, and what it still brings is not taken (the next session can
        // only start once the loop runs, after the push).
        if (!r.kept) {
            EXPECT_FALSE(ws().requests_reach_server());
            sim.push(bj::object{{"t", "job.info"}, {"d", bj::object{{"jobType", "thief"}, {"alias", "Left"}}}});
            sim.push(bj::object{{"t", "vitals.update"}, {"d", bj::object{{"hp", 1}, {"mp", 1}}}});
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 200) drain();
            EXPECT_NE(st.job_type, QStringLiteral("thief"));
            EXPECT_NE(st.job_name, QStringLiteral("Left"));
            EXPECT_NE(st.current_hp, 1);
        }
        ASSERT_NO_FATAL_FAILURE(enter(*r.rec, r.name));
    }
}
