/*
 * Checks how party, party-match, trade and pet messages become stored state in ws, callbacks and
 * log lines. A full party message replaces ws.party_data and rebuilds ws.party_members, the index
 * of members by id as text; deltas then change records in both. Each accepted party message also
 * fills in the members' distances from the player and hands the record to the party callback.
 * Tests compare compact JSON dumps, so key order counts as well as values. The limits on log lines
 * depend on the fixture's clock, which moves only when a test moves it.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/row_cap.h"
#include "core/world/qjson.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

// Records what each callback receives as JSON text, dumped at the moment of the call, so later
// changes to the party do not alter what was recorded. The party, invite and log callbacks also
// add a word to calls, which lets a test check their order.
struct PartyFixture : DispatchFixture {
    std::vector<std::string> party_updates, boards, invites, applications, pets;
    QStringList trades;
    PartyFixture() {
        ws.on_party_update = [this](const bj::object& p) {
            party_updates.push_back(json::dump_compact(p));
            calls << "party";
        };
        ws.on_party_match_board = [this](const bj::value& b) { boards.push_back(json::dump_compact(b)); };
        ws.on_party_invite = [this](const bj::object& i) {
            invites.push_back(json::dump_compact(i));
            calls << "invite";
        };
        ws.on_party_application = [this](const bj::object& a) { applications.push_back(json::dump_compact(a)); };
        ws.on_p2p_trade_event = [this](const QString& t, const bj::value& d) {
            trades << t + QLatin1Char(' ') + to_qstring(json::dump_compact(d));
        };
        ws.on_pet_state = [this](const bj::object& p) { pets.push_back(json::dump_compact(p)); };
        // Replaces the log callback so that log lines take their place in calls too; the lines are
        // kept in Turkish, the language the expectations are written in.
        ws.on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish();
            logs << l;
            calls << "log";
        };
    }
    // Returns the indexed record for an id, or "<absent>" when the index has no such key, so that
    // a gap cannot be mistaken for a JSON null.
    std::string member(const char* id) const {
        const bj::value* m = json::get(ws.party_members, id);
        return m ? json::dump_compact(*m) : std::string("<absent>");
    }
};

// The unsubscription that follows every board is sent and logged over a
// live session (dispatch_live_test.cpp); here no server is reached, so none
// is reported.
TEST(DispatchParty, BoardsAreCountedAndLoggedEvery15s) {
    PartyFixture f;
    f.feed("party.matchBoard", R"({"rows": [1, 2, 3]})");
    f.clock += 10.0;
    f.feed("party.board", "[1, 2]");
    // The second board came 10 s after the first and logged nothing. At 16 s the 15 s are over, so
    // the third logs again, counting rows of null as 0. All three boards still reach the callback
    // unchanged.
    f.clock += 6.0;
    f.feed("party.matchList", R"({"rows": null})");
    EXPECT_EQ(f.logs, (QStringList{QStringLiteral("[🔍 Eşleşme] Sunucudan parti eşleşme listesi alındı (3 aktif ilan)."),
                                   QStringLiteral("[🔍 Eşleşme] Sunucudan parti eşleşme listesi alındı (0 aktif ilan).")}));
    EXPECT_EQ(f.boards, (std::vector<std::string>{R"({"rows": [1, 2, 3]})", "[1, 2]", R"({"rows": null})"}));
}

TEST(DispatchParty, BoardWithoutSlotIsLogged) {
    // The plain fixture sets up no board callback, yet the line is still logged. Elements under
    // entries do not add to the count, hence 0.
    DispatchFixture f;
    f.feed("party.board", R"({"entries": [1]})");
    EXPECT_EQ(f.logs, QStringList{QStringLiteral("[🔍 Eşleşme] Sunucudan parti eşleşme listesi alındı (0 aktif ilan).")});
}

TEST(DispatchParty, CompletePartyIndexesMembersByTextId) {
    PartyFixture f;
    // The index key comes from charId or id and is always text, so the number 11 becomes "11". The
    // third member has neither: it stays in the list and gets a distance, but is not in the index,
    // which therefore holds 2.
    f.feed("party.update", R"({"partyId": 7, "members": [{"charId": 11, "name": "A"}, {"id": "12"}, {"name": "C"}]})");
    EXPECT_TRUE(f.ws.in_party);
    EXPECT_EQ(f.ws.party_members.size(), 2u);
    EXPECT_EQ(f.member("11"), R"({"charId": 11, "name": "A", "distance": null})");
    EXPECT_EQ(f.member("12"), R"({"id": "12", "distance": null})");
    ASSERT_EQ(f.party_updates.size(), 1u);
    EXPECT_EQ(f.party_updates[0], R"({"partyId": 7, "members": [{"charId": 11, "name": "A", "distance": null}, )"
                                  R"({"id": "12", "distance": null}, {"name": "C", "distance": null}]})");
}

// A party record is read with at most the game's party size of members:
// the first records of the list, in order; the rest, and entries that are
// not records, are dropped with one line (a few a minute at most) and
// counted with the rows the lists cut (the window gives a flood's memory
// back on that count). Every reader gets the kept record.
TEST(DispatchParty, AMemberListIsCutToThePartySizeWithOneLine) {
    // Builds a record with n members numbered from 1; extra is inserted as raw JSON before the
    // list is closed. For example, n = 2 with the extra of the last case yields two records
    // followed by 7, "x" and null.
    const auto members = [](int n, const char* extra = "") {
        std::string out = R"({"partyId": 3, "leaderCharId": 1, "members": [)";
        for (int i = 0; i < n; ++i) out += (i ? ", " : "") + std::string(R"({"charId": )") + std::to_string(i + 1) + "}";
        return out + extra + "]}";
    };
    struct Case {
        const char* name;
        std::string record;
        std::size_t kept;
        std::uint64_t dropped;
        const char* line;  // empty: none
    };
    // Dropped is what was sent minus what was kept: 20,000 members less 8 leave 19,992. In the
    // last case the party is far from full, and the 3 entries go because they are not records.
    const Case cases[] = {
        {"none", members(0), 0, 0, ""},
        {"eight", members(8), 8, 0, ""},
        {"nine", members(9), 8, 1, "[!] party.update: 1 üye girdisi atıldı (kayıt değil ya da parti 8 kişiyi aşıyor)."},
        {"20,000", members(20'000), 8, 19'992,
         "[!] party.update: 19,992 üye girdisi atıldı (kayıt değil ya da parti 8 kişiyi aşıyor)."},
        {"not records", members(2, R"(, 7, "x", null)"), 2, 3,
         "[!] party.update: 3 üye girdisi atıldı (kayıt değil ya da parti 8 kişiyi aşıyor)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartyFixture f;
        // The counter is a running total outside the fixture, so each case looks only at the
        // difference.
        const std::uint64_t cut_before = rows_cut_so_far();
        f.feed("party.update", c.record.c_str());
        EXPECT_EQ(rows_cut_so_far() - cut_before, c.dropped);
        const bj::array* kept = json::as_array(json::get(f.ws.party_data, "members"));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->size(), c.kept);
        EXPECT_EQ(f.ws.party_members.size(), c.kept);
        EXPECT_EQ(f.ws.in_party, c.kept > 0);
        if (c.kept > 0) {
            // Members are numbered in order, so the last one kept must carry the number of members
            // kept; any other choice than the first ones would show here.
            EXPECT_EQ(json::dump_compact(kept->back()), R"({"charId": )" + std::to_string(c.kept) + R"(, "distance": null})");
        }
        EXPECT_EQ(json::dump_compact(*json::get(f.ws.party_data, "leaderCharId")), "1") << "the other keys as sent";
        ASSERT_EQ(f.party_updates.size(), 1u);
        EXPECT_EQ(f.party_updates[0], json::dump_compact(f.ws.party_data)) << "the reader gets the kept record";
        EXPECT_EQ(f.logs.filter(QStringLiteral("üye girdisi")), *c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList());
    }
    // A flood of such records: a few lines a minute.
    PartyFixture f;
    // The clock stands still, so 50 cut lists yield only 5 lines. After 60 s the next one is
    // logged again, which makes 6.
    for (int i = 0; i < 50; ++i) f.feed("party.members", members(9).c_str());
    EXPECT_EQ(f.logs.filter(QStringLiteral("üye girdisi")).size(), 5);
    f.clock += 60.0;
    f.feed("party.members", members(9).c_str());
    EXPECT_EQ(f.logs.filter(QStringLiteral("üye girdisi")).size(), 6);
}

TEST(DispatchParty, EmptyPartyMeansNotInAParty) {
    PartyFixture f;
    // An empty list still counts as a party record: it is stored with its other keys and reported
    // to the callback, and only in_party turns false.
    f.feed("party.members", R"({"members": [], "leaderId": 3})");
    EXPECT_FALSE(f.ws.in_party);
    EXPECT_EQ(json::dump_compact(bj::value(f.ws.party_data)), R"({"members": [], "leaderId": 3})");
    EXPECT_TRUE(f.ws.party_members.empty());
    EXPECT_EQ(f.party_updates.size(), 1u);
}

TEST(DispatchParty, DeltaChangesTheSharedMemberRecord) {
    PartyFixture f;
    f.feed("party.update", R"({"members": [{"charId": 11, "hp": 10}, {"charId": 12}]})");
    // Existing keys change in place and new ones are appended, so hp keeps its position and buffs
    // follows distance. The index and the list must show the same result, since readers use both.
    f.feed("party.delta", R"({"charId": 11, "hp": 50, "buffs": [1]})");
    EXPECT_EQ(f.member("11"), R"({"charId": 11, "hp": 50, "distance": null, "buffs": [1]})");
    const auto& members = f.ws.party_data["members"].get_array();
    EXPECT_EQ(json::dump_compact(members[0]), R"({"charId": 11, "hp": 50, "distance": null, "buffs": [1]})");
    EXPECT_EQ(f.party_updates.size(), 2u);

    // No member has id 99, so the delta adds nothing to the index and changes no record, but the
    // callback still runs.
    f.feed("party.buffs", R"({"charId": 99, "hp": 50})");
    EXPECT_EQ(f.member("11"), R"({"charId": 11, "hp": 50, "distance": null, "buffs": [1]})");
    EXPECT_EQ(f.ws.party_members.size(), 2u);
    EXPECT_EQ(f.party_updates.size(), 3u) << "distances recomputed and the slot still fires";
}

TEST(DispatchParty, TheIndexFollowsTheListThroughDeltasAndNewLineUps) {
    // Deltas update the kept index in place; a new line-up (another order,
    // a duplicate key, a key of another kind) rebuilds it as the list says.
    PartyFixture f;
    // Dumps the index with its keys in stored order, so a wrong order fails the test as well as a
    // wrong value.
    const auto index = [&] { return json::dump_compact(bj::value(f.ws.party_members)); };
    // Three kinds of id are mixed on purpose to pin their text forms: "a" stays as it is, 2
    // becomes "2" and true becomes "True".
    f.feed("party.update", R"({"members": [{"charId": "a", "hp": 1}, {"charId": 2, "hp": 2}, {"id": true}]})");
    f.feed("party.delta", R"({"charId": 2, "hp": 20, "name": "İki"})");
    f.feed("party.delta", R"({"charId": "a", "hp": 10})");
    EXPECT_EQ(index(), R"({"a": {"charId": "a", "hp": 10, "distance": null}, )"
                       R"("2": {"charId": 2, "hp": 20, "distance": null, "name": "\u0130ki"}, "True": {"id": true, "distance": null}})");
    // Id 2 occurs twice. Its key keeps the place of the first occurrence, while its record is that
    // of the last, so hp is 6 and not 5.
    f.feed("party.update", R"({"members": [{"charId": 2, "hp": 5}, {"charId": "a"}, {"charId": 2, "hp": 6}]})");
    EXPECT_EQ(index(), R"({"2": {"charId": 2, "hp": 6, "distance": null}, "a": {"charId": "a", "distance": null}})");
    f.feed("party.delta", R"({"charId": 2, "hp": 7})");  // the last member of the key
    EXPECT_EQ(index(), R"({"2": {"charId": 2, "hp": 7, "distance": null}, "a": {"charId": "a", "distance": null}})");
    // The delta reached the last record with id 2 only; the first one in the list keeps hp 5.
    EXPECT_EQ(json::dump_compact(f.ws.party_data["members"].get_array()[0]), R"({"charId": 2, "hp": 5, "distance": null})");
}

TEST(DispatchParty, DeltaOutsideAPartyDoesNothing) {
    PartyFixture f;
    // No party record has arrived yet, so there is nothing to change and the callback must stay
    // silent.
    f.feed("party.delta", R"({"charId": 11, "hp": 50})");
    EXPECT_TRUE(f.party_updates.empty());
}

TEST(DispatchParty, LeaveMessagesClearTheParty) {
    for (const char* t : {"party.left", "party.leave", "party.disband", "party.disbanded", "party.kicked"}) {
        PartyFixture f;
        f.feed("party.update", R"({"members": [{"charId": 1}]})");
        // The payload is a bare number: leaving depends on the message type alone, not on its
        // content.
        f.feed(t, "17");
        EXPECT_FALSE(f.ws.in_party) << t;
        EXPECT_TRUE(f.ws.party_data.empty()) << t;
        EXPECT_TRUE(f.ws.party_members.empty()) << t;
        EXPECT_EQ(f.logs.value(0), QStringLiteral("[👥 Parti] Partiden ayrıldınız / parti sonlandırıldı.")) << t;
        // The stored record is emptied completely, but the callback receives one with an empty
        // member list, so a reader can still look up members.
        EXPECT_EQ(f.party_updates.back(), R"({"members": []})") << t;
    }
}

TEST(DispatchParty, InvitationFiresTheSlotFirstThenLogs) {
    PartyFixture f;
    f.feed("party.invite", R"({"name": "Zed", "partyId": 4})");
    EXPECT_EQ(f.calls, (QStringList{"invite", "log"}));
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[👥 Parti] 'Zed' sizi partiye davet etti."));
    f.feed("party.request", "{}");
    EXPECT_EQ(f.logs.value(1), QStringLiteral("[👥 Parti] 'Bilinmeyen' sizi partiye davet etti."));
    // A list is not an invitation record and does not reach the callback, so the number stays at
    // 2.
    f.feed("party.invited", "[1]");
    EXPECT_EQ(f.invites.size(), 2u);
}

TEST(DispatchParty, Applications) {
    // The applicant's details come from a nested applicant or from the message itself. The id is
    // always handed on as text, and a level sent as "33" becomes the number 33. An empty race is
    // left out of the log line. When both ids are present the outer applicantCharId wins, so the
    // last case gives "6" and not "9". The raw key holds the message as it was sent.
    struct Case {
        const char* data;
        const char* log;
        const char* record;
    } cases[] = {
        {R"({"applicant": {"charId": 5, "name": "Ann", "level": 33, "race": "chinese"}})",
         "[📩 Parti Başvurusu] Ann (Lv.33, chinese) partinize katılmak için başvurdu!",
         R"({"applicantCharId": "5", "name": "Ann", "level": 33, "race": "chinese", "raw": {"applicant": {"charId": 5, "name": "Ann", "level": 33, "race": "chinese"}}})"},
        {R"({"applicantCharId": 5, "level": "33"})", "[📩 Parti Başvurusu] Bilinmeyen (Lv.33) partinize katılmak için başvurdu!",
         R"({"applicantCharId": "5", "name": "Bilinmeyen", "level": 33, "race": "", "raw": {"applicantCharId": 5, "level": "33"}})"},
        {R"({"applicant": {"id": 9}, "applicantCharId": 6})", "[📩 Parti Başvurusu] Bilinmeyen (Lv.0) partinize katılmak için başvurdu!",
         R"({"applicantCharId": "6", "name": "Bilinmeyen", "level": 0, "race": "", "raw": {"applicant": {"id": 9}, "applicantCharId": 6}})"},
    };
    for (const auto& c : cases) {
        PartyFixture f;
        f.feed("party.matchApplication", c.data);
        EXPECT_EQ(f.logs, QStringList{QString::fromUtf8(c.log)}) << c.data;
        EXPECT_EQ(f.applications, std::vector<std::string>{c.record}) << c.data;
    }
}

// Any player can send invitations and applications at will: each still
// reaches the page, but their arrival lines are a few a minute.
TEST(DispatchParty, FloodsOfInvitationsAndApplicationsLogAFewLinesAMinute) {
    struct Case {
        const char* type;
        const char* data;
        const char* line_head;
    };
    const Case cases[] = {
        {"party.invite", R"({"name": "Zed", "partyId": 4})", "[👥 Parti] 'Zed' sizi partiye davet etti."},
        {"party.matchApplication", R"({"applicantCharId": 5, "name": "Ann", "level": 3})", "[📩 Parti Başvurusu] Ann"},
    };
    for (const Case& c : cases) {
        PartyFixture f;
        for (int i = 0; i < 5000; ++i) f.feed(c.type, c.data);
        // Each case fills just one of the two lists, so the sum is the number delivered by that
        // type. All 5000 arrive; only the log lines are limited.
        EXPECT_EQ(f.invites.size() + f.applications.size(), 5000u) << c.type;
        EXPECT_EQ(f.count_logs_starting(QString::fromUtf8(c.line_head)), 5) << c.type;
        // Once a minute has passed a line is logged again, so the limit does not silence the type
        // for good.
        f.clock += 60.0;
        f.feed(c.type, c.data);
        EXPECT_EQ(f.count_logs_starting(QString::fromUtf8(c.line_head)), 6) << c.type;
    }
}

TEST(DispatchParty, ApplicationWithAnUnreadableLevelIsSkipped) {
    PartyFixture f;
    // The level is read before anything is reported, so an unreadable one stops both the callback
    // and the arrival line; one failure line remains.
    f.feed("party.matchApplication", R"({"name": "X", "level": "high"})");
    EXPECT_TRUE(f.applications.empty());
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[📩")), 0);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [party.matchApplication]")), 1);
}

TEST(DispatchParty, TradeAndPets) {
    PartyFixture f;
    // A trade message whose payload is a list is not passed on; the next one, with an object, is.
    f.feed("trade.update", "[1]");
    f.feed("trade.incoming", R"({"fromName": "B"})");
    EXPECT_EQ(f.trades, QStringList{QStringLiteral("trade.incoming {\"fromName\": \"B\"}")});
    // The two pet messages are stored separately, so this one must leave pet_state empty, but both
    // are reported through the same callback, in order of arrival.
    f.feed("gpet.state", R"({"hp": 80})");
    ASSERT_TRUE(f.ws.gpet_state.has_value());
    EXPECT_EQ(json::dump_compact(bj::value(*f.ws.gpet_state)), R"({"hp": 80})");
    EXPECT_FALSE(f.ws.pet_state.has_value());
    f.feed("pet.state", R"({"hp": 5})");
    ASSERT_TRUE(f.ws.pet_state.has_value());
    EXPECT_EQ(f.pets, (std::vector<std::string>{R"({"hp": 80})", R"({"hp": 5})"}));
    EXPECT_TRUE(f.logs.isEmpty());
}

// ---- member distances -------------------------------------------------------------

struct DistanceFixture : PartyFixture {
    // Gives the player a name, a character id and an object id, because a member record may
    // identify her by any of them. Distances are measured from x 10, z 10.
    DistanceFixture() {
        ws.stats.name = QStringLiteral("Me");
        ws.stats.char_id = QStringLiteral("100");
        ws.stats.entity_id = 500;
        ws.stats.position = Vector3{10.0, 0.0, 10.0};
    }
    // Sends a party update with the given members and returns one entry per member, each followed
    // by a blank: the distance, then "@" and the object id if the record was linked to a live
    // object. So "1.4@77 " means a distance of 1.4 to object 77.
    std::string distances(const char* members) {
        feed("party.update", (std::string(R"({"members": )") + members + "}").c_str());
        std::string out;
        for (const auto& m : ws.party_data["members"].get_array()) {
            const bj::value* d = json::get(m, "distance");
            const bj::value* e = json::get(m, "entityId");
            out += d ? json::dump_compact(*d) : std::string("-");
            if (e) out += '@' + json::dump_compact(*e);
            out += ' ';
        }
        return out;
    }
};

TEST(PartyDistances, OwnRecordIsZeroByNameIdOrObject) {
    DistanceFixture f;
    // Being the player outweighs coordinates: the first record sits at 900, 900 and still gets 0,
    // its name matching despite blanks and case. The last is someone else, 3 and 4 away on the two
    // axes, hence 5.0.
    EXPECT_EQ(f.distances(R"([{"name": " me ", "x": 900, "z": 900}, {"id": "100"}, {"eid": 500}, {"charId": 1, "x": 13, "z": 14}])"),
              "0.0 0.0 0.0 5.0 ");
}

TEST(PartyDistances, CoordinatesThenLiveObjects) {
    DistanceFixture f;
    Entity& p = f.put(77, "player");
    p.name = QStringLiteral(" Ally ");
    p.position = Vector3{11.0, 0.0, 11.0};
    Entity& q = f.put(78, "player");
    q.char_id = QStringLiteral("2");
    q.position = Vector3{10.0, 0.0, 13.0};
    // Usable coordinates win, so the first member gets 5.0 and no object id although its name
    // matches. The second has none and is found by name: 1 and 1 away gives 1.4. In the third the
    // null x is not replaced by px, and character id 2 leads to object 78 at 3.0. The fourth has
    // its coordinates as text and gets 2.5. The unreadable x of the fifth leads back to the name.
    EXPECT_EQ(f.distances(R"([{"name": "ALLY", "charId": 9, "x": 13, "z": 14}, {"name": "ally", "charId": 9},)"
                          R"( {"charId": 2, "x": null, "px": 0, "z": 10}, {"charId": 3, "posX": "10", "posZ": "12.5"},)"
                          R"( {"charId": 4, "x": "far", "z": 1, "name": "Ally"}])"),
              "5.0 1.4@77 3.0@78 2.5 1.4@77 ");
}

TEST(PartyDistances, NamesMatchLiveObjectsWhateverTheirFirstCharacter) {
    DistanceFixture f;
    const struct {
        qint64 id;
        const char* name;
        double x, z;
    } objects[] = {{80, "\tZed", 13, 14}, {81, "çelik", 10, 13}, {82, "bob", 11, 11}, {83, "xavier", 10, 12}};
    // Each object lies at a different distance, so a wrong match shows in the number too. "Xav"
    // must find nothing: matching "xavier" by its beginning would give 2.0 instead of null.
    for (const auto& o : objects) {
        Entity& e = f.put(o.id, "player");
        e.name = QString::fromUtf8(o.name);
        e.position = Vector3{o.x, 0.0, o.z};
    }
    // A blank before the name, a letter beyond ASCII, another case, and a
    // name that only begins like an object's.
    EXPECT_EQ(f.distances(R"([{"name": "zed"}, {"name": "ÇELIK"}, {"name": "BOB"}, {"name": "Xav"}])"),
              "5.0@80 3.0@81 1.4@82 null ");
}

TEST(PartyDistances, UnlocatedMemberKeepsItsDistance) {
    DistanceFixture f;
    f.feed("party.update", R"({"members": [{"charId": 5, "x": 13, "z": 14}, {"charId": 6}]})");
    // Taking x away leaves member 5 without a place and without a live object to fall back on. The
    // last known 5.0 stays, while member 6, which never had a place, remains at null.
    f.feed("party.delta", R"({"charId": 5, "x": null})");
    const auto& members = f.ws.party_data["members"].get_array();
    EXPECT_EQ(json::dump_compact(*json::get(members[0], "distance")), "5.0");
    EXPECT_EQ(json::dump_compact(*json::get(members[1], "distance")), "null");
    EXPECT_EQ(f.member("5"), R"({"charId": 5, "x": null, "z": 14, "distance": 5.0})");
}

}  // namespace
}  // namespace orvex
