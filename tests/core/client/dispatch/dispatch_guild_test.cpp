/*
 * Feeds guild messages as JSON text through the dispatch fixture and checks what each leaves
 * behind: the stored guild, bank, invitation and log records, the lines logged, and the callbacks
 * raised. Most tests put values into the client's records first, so that a reset, a kept value or
 * a replacement shows up afterwards. Records are compared as compact JSON text, which makes member
 * order and number kinds part of the expectation. Where one fixture takes several messages, their
 * order matters, because the client's state carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <QString>
#include <functional>

#include "core/json/json_read.h"
#include "core/row_cap.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

// Turns each callback into a list of JSON texts. The record arrives by reference and later
// messages may change it, so it is written out at once instead of being kept by address. The
// callbacks hold this fixture's address, so a copied fixture would go on filling the lists of the
// first one.
struct GuildFixture : DispatchFixture {
    std::vector<std::string> inv_records, guild_states, invites, log_pages, directories, applications;
    GuildFixture() {
        ws.on_inventory_update = [this](const bj::object& r) { inv_records.push_back(json::dump_compact(r)); };
        ws.on_guild_state = [this](const bj::object& r) { guild_states.push_back(json::dump_compact(r)); };
        ws.on_guild_invite = [this](const bj::object& r) { invites.push_back(json::dump_compact(r)); };
        ws.on_guild_log = [this](const bj::object& r) { log_pages.push_back(json::dump_compact(r)); };
        ws.on_guild_directory = [this](const bj::object& r) { directories.push_back(json::dump_compact(r)); };
        ws.on_guild_applications = [this](const bj::object& r) { applications.push_back(json::dump_compact(r)); };
    }
    // The key must be present: the pointer from the lookup is followed without a check. A stored
    // null is fine and comes back as the text "null".
    std::string gs(std::string_view key) const { return json::dump_compact(*json::get(ws.guild_state, key)); }
};

TEST(DispatchGuild, BankStateBuildsTheGuildStorage) {
    GuildFixture f;
    f.ws.guild_state["guild"] = bj::parse(R"({"id": 7, "gold": 99})");
    // The item names no slot, so its position in the list, 0, becomes its key. No capacity is sent
    // either, and the log line falls back to 50 places.
    f.feed("guild.bankState", R"({"slots": [{"itemId": "a"}]})");
    EXPECT_EQ(json::dump_compact(f.ws.inventory["guild_storage"]), R"({"0": {"itemId": "a"}})");
    EXPECT_EQ(f.logs, QStringList{QStringLiteral("[+] Guild Depo Güncellendi (1/50 bölme dolu).")});
    // The callback gets a record of just these bank fields, not the whole inventory. Gold missing
    // from the message is reported as 0.
    EXPECT_EQ(f.inv_records, std::vector<std::string>{
                                 R"({"guild_storage": {"0": {"itemId": "a"}}, "guild_storage_full": true, "guild_gold": 0})"});
    // The 99 stored beforehand gives way to 0, so a bank message without gold does not keep the
    // old amount.
    EXPECT_EQ(f.gs("guild"), R"({"id": 7, "gold": 0})");
    EXPECT_EQ(f.guild_states.size(), 1u);
}

TEST(DispatchGuild, BankStateItemsWinOverSlotsAndCapacityAndGoldConvert) {
    GuildFixture f;
    f.ws.guild_state["guild"] = bj::parse(R"({"id": 7})");
    // Three choices in one message: "items" is taken although "slots" is there too, a capacity of
    // 0 is passed over for the guildCapacity of 80, and gold sent as the text "1500" is stored as
    // a number.
    f.feed("guild.bankState", R"({"slots": [{"itemId": "s"}], "items": [{"itemId": "i"}, {"itemId": "j"}], "capacity": 0, "guildCapacity": 80, "gold": "1500"})");
    EXPECT_EQ(json::dump_compact(f.ws.inventory["guild_storage"]), R"({"0": {"itemId": "i"}, "1": {"itemId": "j"}})");
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Guild Depo Güncellendi (2/80 bölme dolu)."));
    EXPECT_EQ(json::dump_compact(f.ws.inventory["guild_capacity"]), "80");
    EXPECT_EQ(f.gs("guild"), R"({"id": 7, "gold": 1500})");
}

TEST(DispatchGuild, BankStateSkipsOneUnreadableSlotAndReportsItOnce) {
    GuildFixture f;
    f.ws.guild_state["guild"] = bj::parse(R"({"id": 7})");
    // Slot "x" and slot [1] cannot be used as keys and are left out, while slot 3 is kept. In the
    // second message null is left out as well, and the text "2" serves as key 2.
    f.feed("guild.bankState", R"({"items": [{"slot": "x", "itemId": "a"}, {"slot": 3, "itemId": "b"}, {"slot": [1], "itemId": "c"}], "gold": 5})");
    f.feed("guild.bankState", R"({"items": [{"slot": null, "itemId": "d"}, {"slot": "2", "itemId": "e"}]})");
    // The second message replaces the storage instead of merging into it: slot 3 from the first
    // one is gone.
    EXPECT_EQ(json::dump_compact(f.ws.inventory["guild_storage"]), R"({"2": {"slot": "2", "itemId": "e"}})");
    // Three entries are skipped over the two messages, but only the first, "x", gets a line.
    // Comparing the whole list also proves that the warning comes before the summary.
    EXPECT_EQ(f.logs, (QStringList{QStringLiteral("[!] Lonca deposunda okunamayan bölme atlandı: \"x\""),
                                   QStringLiteral("[+] Guild Depo Güncellendi (1/50 bölme dolu)."),
                                   QStringLiteral("[+] Guild Depo Güncellendi (1/50 bölme dolu).")}));
    ASSERT_EQ(f.inv_records.size(), 2u);
    // Skipped entries do not clear the full flag; the readable slot and the gold still go out.
    EXPECT_EQ(f.inv_records[0], R"({"guild_storage": {"3": {"slot": 3, "itemId": "b"}}, "guild_storage_full": true, "guild_gold": 5})");
    EXPECT_EQ(f.guild_states.size(), 2u);
}

TEST(DispatchGuild, TheGuildNameOnTheCharacterRecord) {
    struct Step {
        const char* type;
        const char* data;
        const char* guild;
    };
    // The steps share one fixture, so their order counts. The empty name keeps "Ejder" only
    // because the step before stored it, and the last two steps set a name again so that leaving
    // has one to clear. A name sent as the number 42 is kept as text.
    const Step steps[] = {
        {"guild.state", R"({"guild": {"id": 7, "name": "Ejder"}})", "Ejder"},
        {"guild.state", R"({"guild": {"id": 7, "name": ""}})", "Ejder"},  // a record without a name keeps it
        {"guild.state", R"({"name": "Kurt", "id": 8, "masterId": 1})", "Kurt"},
        {"guild.state", R"({"guild": {"id": 9, "name": 42}})", "42"},
        {"guild.state", "{}", ""},
        {"guild.state", R"({"guild": {"id": 7, "name": "Ejder"}})", "Ejder"},
        {"guild.left", "null", ""},
    };
    GuildFixture f;
    for (const Step& st : steps) {
        f.feed(st.type, st.data);
        EXPECT_EQ(f.ws.stats.guild, QString::fromUtf8(st.guild)) << st.type << " " << st.data;
    }
    // Each of the seven steps raises the callback once, including those that clear the guild and
    // the one whose data is null.
    EXPECT_EQ(f.guild_states.size(), std::size(steps));
}

TEST(DispatchGuild, BankStateOutsideAGuildAndWithNullData) {
    GuildFixture f;
    // Null data is dropped without a log line, while an empty object counts as a bank message and
    // logs its summary. With no guild record to carry the gold, the guild callback stays silent
    // and the record stays null.
    f.feed("guild.bankState", "null");
    EXPECT_TRUE(f.logs.isEmpty());
    f.feed("guild.bankState", "{}");
    EXPECT_EQ(f.logs.size(), 1);
    EXPECT_TRUE(f.guild_states.empty());
    EXPECT_EQ(f.gs("guild"), "null");
}

// Pairs the data of a "guild.state" message with the guild record expected afterwards, as compact
// text; "null" means that no guild is stored.
struct StateCase {
    const char* data;
    const char* guild;
};

TEST(DispatchGuild, StateChoosesTheGuildRecord) {
    // A nested record needs an id. A flat one is recognised by its name together with masterId,
    // and loses its member list on the way; a name alone is not enough. In the last row "guild" is
    // present but is text, and the flat name and id beside it are then not used.
    const StateCase cases[] = {
        {R"({"guild": {"id": 7}})", R"({"id": 7})"},
        {R"({"name": "G", "masterId": 3, "members": [{"charId": 1}]})", R"({"name": "G", "masterId": 3})"},
        {R"({"name": "G"})", "null"},
        {R"({"guild": {"level": 3}})", "null"},
        {R"({"guild": "x", "name": "G", "id": 1})", "null"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so a record accepted earlier cannot pass for the result of
        // a later one.
        GuildFixture f;
        f.feed("guild.state", c.data);
        EXPECT_EQ(f.gs("guild"), c.guild) << c.data;
        ASSERT_EQ(f.guild_states.size(), 1u) << c.data;
    }
}

TEST(DispatchGuild, StateReplacesListsAndKeepsPenaltyUnlessSent) {
    GuildFixture f;
    f.ws.guild_state["penaltyUntil"] = 55;
    // Null counts as not sent, so the 55 stays. The permissions text "3" becomes the number 3, and
    // applications of the wrong kind become an empty list.
    f.feed("guild.state", R"({"members": [{"charId": 1}], "myPerms": "3", "applications": "x", "penaltyUntil": null})");
    EXPECT_EQ(f.gs("members"), R"([{"charId": 1}])");
    EXPECT_EQ(f.gs("myPerms"), "3");
    EXPECT_EQ(f.gs("applications"), "[]");
    EXPECT_EQ(f.gs("penaltyUntil"), "55");
    // Zero, unlike null, is a sent value and overwrites the 55. The missing member list empties
    // the stored one.
    f.feed("guild.state", R"({"penaltyUntil": 0})");
    EXPECT_EQ(f.gs("penaltyUntil"), "0");
    EXPECT_EQ(f.gs("members"), "[]");
}

TEST(DispatchGuild, BadPermsStopAfterGuildAndMembers) {
    GuildFixture f;
    f.ws.guild_state["myPerms"] = 4;
    // The order of the steps shows here: guild and members are stored before the unreadable
    // permissions end the work. The old value 4 stays, the applications [2] are not taken, and the
    // callback is not raised.
    f.feed("guild.state", R"({"guild": {"id": 9}, "members": [1], "myPerms": "x", "applications": [2]})");
    EXPECT_EQ(f.gs("guild"), R"({"id": 9})");
    EXPECT_EQ(f.gs("members"), "[1]");
    EXPECT_EQ(f.gs("myPerms"), "4");
    EXPECT_EQ(f.gs("applications"), "[]");
    EXPECT_TRUE(f.guild_states.empty());
}

TEST(DispatchGuild, LeftLogsByReason) {
    // The reason is matched whatever its letter case, as "Kicked" shows, and null data gives the
    // plain leaving line. The penalty expected is the one sent, 900, or else the 5 stored before.
    struct Case {
        const char* data;
        const char* log;
        const char* penalty;
    } cases[] = {
        {R"({"reason": "Kicked", "penaltyUntil": 900})", "[!] Loncadan atıldınız.", "900"},
        {R"({"reason": "disbanded"})", "[!] Bulunduğunuz lonca dağıtıldı.", "5"},
        {"null", "[*] Loncadan ayrıldınız.", "5"},
    };
    for (const auto& c : cases) {
        GuildFixture f;
        // Guild, permissions and penalty start with values other than the cleared ones, so the
        // checks can tell a reset from a field that was empty all along.
        f.ws.guild_state["guild"] = bj::parse(R"({"id": 1})");
        f.ws.guild_state["myPerms"] = 8;
        f.ws.guild_state["penaltyUntil"] = 5;
        f.feed("guild.left", c.data);
        EXPECT_EQ(f.logs, QStringList{QString::fromUtf8(c.log)}) << c.data;
        EXPECT_EQ(f.gs("guild"), "null");
        EXPECT_EQ(f.gs("myPerms"), "0");
        EXPECT_EQ(f.gs("penaltyUntil"), c.penalty) << c.data;
        EXPECT_EQ(f.guild_states.size(), 1u);
    }
}

TEST(DispatchGuild, InvitationsKeepOnePerGuildIdentity) {
    GuildFixture f;
    f.feed("guild.invited", R"({"guildId": 9, "guildName": "A", "fromName": "X"})");
    // The text "9" and the number 9 are two identities, so this does not replace the first
    // invitation. The third message does, and goes to the end of the list, which leaves "B" in
    // front.
    f.feed("guild.invited", R"({"guildId": "9", "guildName": "B"})");
    f.feed("guild.invited", R"({"guildId": 9, "guildName": "C", "fromName": "{name}"})");
    ASSERT_EQ(f.ws.guild_invites.size(), 2u);
    EXPECT_EQ(json::dump_compact(f.ws.guild_invites[0]), R"({"guildId": "9", "guildName": "B"})");
    EXPECT_EQ(json::dump_compact(f.ws.guild_invites[1]), R"({"guildId": 9, "guildName": "C", "fromName": "{name}"})");
    EXPECT_EQ(f.logs.value(1), QStringLiteral("[🛡️ Lonca Daveti] Bilinmeyen, sizi [B] loncasına davet etti!"));
    // A sender called "{name}" must appear exactly as sent, not be taken for a placeholder.
    EXPECT_EQ(f.logs.value(2), QStringLiteral("[🛡️ Lonca Daveti] {name}, sizi [C] loncasına davet etti!"));
    // Each message raises the callback, also the one that replaced an earlier invitation.
    EXPECT_EQ(f.invites.size(), 3u);
}

// A server can send invitations without end: the newest 50 are kept, in
// arrival order, and each message costs the same however many came before.
TEST(DispatchGuild, InvitationsKeepTheNewestFifty) {
    GuildFixture f;
    for (int i = 0; i < 8000; ++i)
        f.feed("guild.invited", (R"({"guildId": )" + std::to_string(i) + R"(, "guildName": "G"})").c_str());
    ASSERT_EQ(f.ws.guild_invites.size(), 50u);
    // Of the ids 0 to 7999 the last 50 remain, so the oldest kept is 8000 - 50 = 7950.
    EXPECT_EQ(json::dump_compact(f.ws.guild_invites.front()), R"({"guildId": 7950, "guildName": "G"})");
    EXPECT_EQ(json::dump_compact(f.ws.guild_invites.back()), R"({"guildId": 7999, "guildName": "G"})");
    // A guild already invited moves to the newest place.
    f.feed("guild.invited", R"({"guildId": 7950, "guildName": "H"})");
    ASSERT_EQ(f.ws.guild_invites.size(), 50u);
    // The old entry for 7950 leaves the front before the new one is added at the back. The count
    // stays 50, nothing else is pushed out, and 7951 becomes the oldest.
    EXPECT_EQ(json::dump_compact(f.ws.guild_invites.front()), R"({"guildId": 7951, "guildName": "G"})");
    EXPECT_EQ(json::dump_compact(f.ws.guild_invites.back()), R"({"guildId": 7950, "guildName": "H"})");
}

TEST(DispatchGuild, EmptyInvitationReplacesThoseWithoutId) {
    GuildFixture f;
    // A missing guildId and a null one count as the same identity, so the empty invitation takes
    // the place of both; only the entry with id 2 remains beside it.
    f.ws.guild_invites = bj::parse(R"([{"x": 1}, {"guildId": null}, {"guildId": 2}])").get_array();
    f.feed("guild.invited", "{}");
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[🛡️ Lonca Daveti] Bilinmeyen, sizi [Lonca] loncasına davet etti!"));
    EXPECT_EQ(json::dump_compact(f.ws.guild_invites), R"([{"guildId": 2}, {}])");
}

TEST(DispatchGuild, LogPageAndPassThroughPages) {
    GuildFixture f;
    // Entries of the wrong kind become an empty list, the page text "2" becomes a number, and the
    // missing total becomes 0.
    f.feed("guild.log", R"({"entries": "x", "page": "2"})");
    EXPECT_EQ(json::dump_compact(f.ws.guild_log_data), R"({"entries": [], "page": 2, "total": 0})");
    EXPECT_EQ(f.log_pages.size(), 1u);
    f.feed("guild.directory", R"({"guilds": [], "page": 1})");
    // A list is not a directory page and does not reach the callback; just the object before it is
    // recorded.
    f.feed("guild.directory", "[1]");
    f.feed("guild.applications", R"({"maxPending": 3})");
    EXPECT_EQ(f.directories, std::vector<std::string>{R"({"guilds": [], "page": 1})"});
    EXPECT_EQ(f.applications, std::vector<std::string>{R"({"maxPending": 3})"});
}

// The lists the client keeps of the guild hold the row cap, the rest counted
// for the page's line; the next state without a flood says nothing was cut.
TEST(DispatchGuild, KeptListsHoldTheCapAndCountTheRest) {
    GuildFixture f;
    // Builds n records with the ids 0 to n - 1, so the id of the last row kept tells where the
    // list was cut.
    const auto rows = [](int n) {
        std::string out = "[";
        for (int i = 0; i < n; ++i) out += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
        return out + "]";
    };
    const std::string state = R"({"guild": {"id": 9, "name": "E"}, "myPerms": 1, "members": )" + rows(ROW_CAP + 3) +
                              R"(, "applications": )" + rows(ROW_CAP + 1) + "}";
    f.feed("guild.state", state.c_str());
    ASSERT_EQ(json::as_array(json::get(f.ws.guild_state, "members"))->size(), std::size_t(ROW_CAP));
    ASSERT_EQ(json::as_array(json::get(f.ws.guild_state, "applications"))->size(), std::size_t(ROW_CAP));
    // Ids start at 0, so a last id of ROW_CAP - 1 means the first rows are kept and the tail is
    // cut.
    EXPECT_EQ(json::dump_compact(json::as_array(json::get(f.ws.guild_state, "members"))->back()),
              R"({"id": )" + std::to_string(ROW_CAP - 1) + "}");
    EXPECT_EQ(f.gs(ROWS_CUT_KEY), R"({"members": 3, "applications": 1})");
    EXPECT_EQ(rows_cut_before(f.ws.guild_state, "members"), 3);

    const std::string log = R"({"entries": )" + rows(ROW_CAP + 2) + R"(, "page": 1, "total": 9000})";
    f.feed("guild.log", log.c_str());
    EXPECT_EQ(json::as_array(json::get(f.ws.guild_log_data, "entries"))->size(), std::size_t(ROW_CAP));
    EXPECT_EQ(rows_cut_before(f.ws.guild_log_data, "entries"), 2);
    // A page within the cap must drop the count of the page before, or the reader would be told of
    // missing rows that are not missing.
    f.feed("guild.log", R"({"entries": [{"id": 1}]})");
    EXPECT_FALSE(f.ws.guild_log_data.contains(ROWS_CUT_KEY));

    // The message brings a "_rowsCut" of its own while its list is within the cap. It must not end
    // up as the client's count.
    f.feed("guild.state", R"({"guild": {"id": 9, "name": "E"}, "members": [{"id": 1}], "_rowsCut": {"members": 7}})");
    EXPECT_FALSE(f.ws.guild_state.contains(ROWS_CUT_KEY));
    // The long lists are sent again so that a count exists when the guild is left; without this
    // the last check would prove nothing.
    f.feed("guild.state", state.c_str());
    f.feed("guild.left");
    EXPECT_FALSE(f.ws.guild_state.contains(ROWS_CUT_KEY));
}

// However large the record a "guild.state" carries (flat, nested, with
// lists and texts of its own), what the client keeps of it holds no list
// over the row cap and no text over its bound, and the fields the pages
// read stay as sent.
TEST(DispatchGuild, TheKeptGuildRecordIsBoundedInEveryForm) {
    const auto rows = [](int n) {
        std::string out = "[";
        for (int i = 0; i < n; ++i) out += (i ? ",{\"charId\":" : "{\"charId\":") + std::to_string(i) + "}";
        return out + "]";
    };
    const std::string many = rows(ROW_CAP + 5);
    // Two bytes a character: a cut inside one would leave broken UTF-8.
    std::string notice;
    // 3000 characters make 6000 bytes, over the bound of 2000 whichever way it is counted.
    for (int i = 0; i < 3000; ++i) notice += "\xC3\xBC";
    const std::string fields = R"("id": 1, "name": "Ejderha", "masterId": 3, "level": 4, "memberCap": 20, "gold": 50)";
    struct Case {
        const char* form;
        std::string data;
    };
    const Case cases[] = {
        {"flat, with its lists", "{" + fields + R"(, "members": )" + many + R"(, "applications": )" + many + "}"},
        {"nested, with its lists",
         R"({"guild": {)" + fields + R"(, "members": )" + many + R"(, "applications": )" + many + R"(}, "members": )" +
             many + "}"},
        {"nested, an extra list and a long notice",
         R"({"guild": {)" + fields + R"(, "roster": )" + many + R"(, "extra": {"deep": )" + many +
             R"(}, "notice": ")" + notice + R"("}})"},
    };
    // Every list in `v`, at any depth, within the cap; every text within
    // the record's bound.
    std::function<void(const bj::value&, const char*)> bounded = [&](const bj::value& v, const char* form) {
        // Goes down through lists and objects and calls itself for each value, which is why it is
        // a std::function. Numbers, booleans and nulls need no check.
        if (const bj::array* a = v.if_array()) {
            EXPECT_LE(a->size(), std::size_t(ROW_CAP)) << form;
            for (const bj::value& e : *a) bounded(e, form);
        } else if (const bj::object* o = v.if_object()) {
            for (const auto& kv : *o) bounded(kv.value(), form);
        } else if (const bj::string* s = v.if_string()) {
            // Length is measured after decoding, so the bound is 2000 UTF-16 units, not bytes.
            EXPECT_LE(QString::fromUtf8(s->data(), qsizetype(s->size())).size(), 2000) << form;
        }
    };
    for (const Case& c : cases) {
        GuildFixture f;
        f.feed("guild.state", c.data.c_str());
        bounded(f.ws.guild_state, c.form);
        // The flat form is stored under "guild" as well, so the same checks serve all the forms.
        const bj::object* g = json::as_object(json::get(f.ws.guild_state, "guild"));
        ASSERT_NE(g, nullptr) << c.form;
        EXPECT_EQ(json::dump_compact(*json::get(*g, "name")), R"("Ejderha")") << c.form;
        EXPECT_EQ(json::dump_compact(*json::get(*g, "memberCap")), "20") << c.form;
        // The lists go from the guild record itself, not merely down to the cap; the members have
        // their own place in the state.
        EXPECT_EQ(g->if_contains("members"), nullptr) << c.form;
        EXPECT_EQ(g->if_contains("roster"), nullptr) << c.form;
        // Only the last form sends a notice. If it is kept, it must be exactly the first 2000
        // characters; a cut through the two bytes of one would decode to something else at the
        // end.
        if (const bj::value* n = g->if_contains("notice")) {
            const QString kept = QString::fromUtf8(n->get_string().data(), qsizetype(n->get_string().size()));
            EXPECT_EQ(kept, QString(2000, QChar(0xFC))) << c.form;
        }
        ASSERT_EQ(f.guild_states.size(), 1u) << c.form;
    }
}

}  // namespace
}  // namespace orvex
