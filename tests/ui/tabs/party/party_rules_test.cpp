// The party page's widget-free rules: the allowed-players decision, the
// answers to invitations and applications, the automatic invitations'
// candidates and their book, and the "party" settings record read key by
// key.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "core/settings/section_page.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "ui/tabs/party/allowed_players.h"
#include "ui/tabs/party/auto_invite.h"
#include "ui/tabs/party/party_answers.h"
#include "ui/tabs/party/party_record.h"

using namespace orvex;
using namespace orvex::party;
using orvex::test::js;
namespace bj = boost::json;

namespace {

// The table runs is_player_allowed over one guild and one friend list. Names compare trimmed and
// case-folded but whole: "  MERT " meets the entry "Mert", while "Mer" does not. A whole-list
// entry is looked up in the matching array, where a friend may be a record with "name" or plain
// text, but a guild member has to be a record.
TEST(AllowedPlayers, NamesAndWholeListEntries) {
    const bj::array guild = js(R"([{"name":"Ayla"}, "NotARecord", {"level":3}])").as_array();
    const bj::array friends = js(R"([{"name":" Bora "}, "kaan", {"online":true}])").as_array();
    // The view takes the addresses of the two arrays, so both must outlive it; here all three are
    // locals of the test.
    const SocialView social{&guild, &friends};
    struct Case {
        QStringList entries;
        const char* name;
        bool with_client;
        bool allowed;
    } cases[] = {
        {{"Mert"}, "  MERT ", true, true},
        {{"Mert"}, "Mer", true, false},                       // names, never patterns
        {{"Mert"}, "   ", true, false},
        {{GUILD_ENTRY, FRIENDS_ENTRY}, "  ", true, false},     // blank is refused even with both lists
        {{GUILD_ENTRY}, "ayla", true, true},
        {{GUILD_ENTRY}, "ayla", false, false},                 // no client: the lists admit nobody
        {{GUILD_ENTRY}, "NotARecord", true, false},            // guild members that are not records are skipped
        {{"TUM GUILD"}, "Ayla", true, true},                   // hand-typed, capitals, no star
        {{"TÜM GUILD"}, "Ayla", true, true},
        {{GUILD_ENTRY, FRIENDS_ENTRY}, "bora", true, true},    // a guild miss goes on to the friends
        {{FRIENDS_ENTRY}, "KAAN", true, true},                 // a plain-text friend
        {{FRIENDS_ENTRY}, "true", true, false},                // a record without "name" admits nobody
        {{"tum arkadas"}, "Bora", true, true},
        {{"İlker"}, "i̇lker", true, true},                     // "İ" folds to "i" + U+0307
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default SocialView stands for having no client. That is why "ayla" under the guild
        // entry passes in one row and fails in the next, with the same entries and name.
        EXPECT_EQ(is_player_allowed(QString::fromUtf8(c.name), c.entries, c.with_client ? social : SocialView{}),
                  c.allowed);
    }
}

TEST(AllowedPlayers, EntryColours) {
    EXPECT_EQ(entry_colour(GUILD_ENTRY), "#38BDF8");
    EXPECT_EQ(entry_colour(FRIENDS_ENTRY), "#4ADE80");
    EXPECT_EQ(entry_colour(QStringLiteral("★ tüm guild")), "#4ADE80");  // the colour test is case-sensitive
    // QString compares a null and an empty string as equal, so this accepts either as "no colour".
    EXPECT_EQ(entry_colour(QStringLiteral("Ayla")), QString());
}

// The rows fix which key wins. An "inviter" that is present but empty ends the search, so
// "name":"Bora" is not used and the name becomes "Bilinmeyen". A level of 0 does go on, to
// inviterLevel 45. "partyId" beats "id" even when it is null. Numeric text is read ("33" gives 33)
// and fractions are cut (51.9 gives 51).
TEST(PartyAnswers, InvitationFieldsAreReadTolerantly) {
    struct Case {
        const char* data;
        const char* inviter;
        qint64 level;
        // A null pointer expects no id at all, while the text "null" expects an id that is present
        // and holds JSON null. The two must stay apart, since an invitation may carry a null id of
        // its own.
        const char* party_id;  // JSON text; null: absent
        // A share flag missing from the message counts as on; false and 0 both switch it off.
        bool exp, item;
    } cases[] = {
        {R"({"inviter":"","name":"Bora"})", "Bilinmeyen", 0, nullptr, true, true},
        {R"({"name":"Bora","level":0,"inviterLevel":45,"id":7})", "Bora", 45, "7", true, true},
        {R"({"from":12,"level":"x","partyId":null,"id":3})", "12", 0, "null", true, true},  // unreadable level
        {R"({"from":"Kaan","level":"33","expShare":false,"itemShare":0})", "Kaan", 33, nullptr, false, false},
        {R"({"from":"Kaan","level":51.9})", "Kaan", 51, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const InviteFacts f = read_invite(js(c.data).as_object());
        EXPECT_EQ(f.inviter, QString::fromUtf8(c.inviter));
        EXPECT_EQ(f.level, c.level);
        EXPECT_EQ(f.party_id.has_value(), c.party_id != nullptr);
        // The check above is an EXPECT and does not end the test, so the optional is tested again
        // before it is dereferenced.
        if (c.party_id && f.party_id) { EXPECT_EQ(*f.party_id, js(c.party_id)); }
        EXPECT_EQ(f.exp_share, c.exp);
        EXPECT_EQ(f.item_share, c.item);
    }
}

// With the first rule flag off the answer is Ask, whatever else is set. With it on, the share
// type, the level range and the allowed list can each reject. The second flag lets everyone in
// without the list, but the type and level checks still apply: Bora at level 49 is refused for
// 50-60. Both ends of the range are inside it, as levels 50 and 60 show.
TEST(PartyAnswers, InvitationRules) {
    auto allowed = [](const QString& n) { return n == QLatin1String("Ayla"); };
    struct Case {
        const char* data;
        // The values are: answer automatically, accept everyone, lowest level, highest level,
        // wanted share type. An empty share type wants both shares on, so "expShare":false fails
        // it, whereas share_flags("any") takes an invitation with both off.
        InviteRules rules;
        Answer answer;
        // An empty text is still compared, so Ask must bring no line; a null pointer leaves the
        // line unchecked.
        const char* line;
    } cases[] = {
        {R"({"name":"Ayla"})", {false, false, 1, 80, {}}, Answer::Ask, ""},
        {R"({"name":"Bora","expShare":false})", {true, true, 1, 80, {}}, Answer::Reject,
         "[👥 Parti] 'Bora' daveti parti tipi uyuşmadığı için reddedildi."},
        {R"({"name":"Bora","expShare":false,"itemShare":false})", {true, true, 1, 80, share_flags("any")},
         Answer::Accept, "[👥 Parti] 'Bora' tarafından gelen parti daveti otomatik kabul edildi!"},
        {R"({"name":"Bora","level":49})", {true, true, 50, 60, {}}, Answer::Reject,
         "[👥 Parti] 'Bora' (Lv.49) daveti seviye aralığı (50-60) dışında olduğu için reddedildi."},
        {R"({"name":"Ayla","level":50})", {true, false, 50, 60, {}}, Answer::Accept,
         "[👥 Parti] 'Ayla' tarafından gelen parti daveti otomatik kabul edildi!"},
        {R"({"name":"Ayla","level":60})", {true, false, 50, 60, {}}, Answer::Accept, nullptr},
        {R"({"name":"Ayla"})", {true, false, 50, 60, {}}, Answer::Accept, nullptr},  // no level passes
        {R"({"name":"Bora"})", {true, false, 1, 80, {}}, Answer::Reject,
         "[👥 Parti] 'Bora' izin verilenler listesinde olmadığı için davet reddedildi."},
        {"{\"name\":\"Bo\\nra\"}", {true, false, 1, 80, {}}, Answer::Reject,
         "[👥 Parti] 'Bo ra' izin verilenler listesinde olmadığı için davet reddedildi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Decision d = decide_invite(read_invite(js(c.data).as_object()), c.rules, allowed);
        EXPECT_EQ(d.answer, c.answer);
        if (c.line) {
            EXPECT_EQ(d.line.turkish(), QString::fromUtf8(c.line));
        }
    }
}

// An allowed applicant is accepted whatever the level: 99 passes for 50-60. A stranger is rejected
// unless the first flag admits everyone; then the second flag accepts those inside the range, or
// with level 0, and the rest are listed for the user to decide.
TEST(PartyAnswers, ApplicationRules) {
    // A blank id counts as none, and the result is empty even though a name is given: without an
    // id there is nobody to answer.
    EXPECT_FALSE(read_application(js(R"({"name":"Kaan","applicantCharId":"  "})").as_object()));
    // The optional is dereferenced unchecked, so every text passed here needs a usable applicant
    // id.
    const auto app = [](const char* text) { return *read_application(js(text).as_object()); };
    EXPECT_EQ(app(R"({"charId":"c9","name":""})").name, "Bilinmeyen");
    struct Case {
        const char* data;
        ApplicationRules rules;
        // Unlike an invitation's rule, which gets a predicate, this one gets the allowed-list
        // answer already worked out.
        bool allowed;
        Answer answer;
    } cases[] = {
        {R"({"applicantCharId":"1","name":"Kaan","level":40})", {false, false, 1, 80}, false, Answer::Reject},
        {R"({"applicantCharId":"1","name":"Kaan","level":40})", {false, true, 1, 80}, false, Answer::Reject},
        {R"({"applicantCharId":"1","name":"Ayla","level":99})", {false, false, 50, 60}, true, Answer::Accept},
        {R"({"applicantCharId":"1","name":"Kaan","level":0})", {true, true, 50, 60}, false, Answer::Accept},
        {R"({"applicantCharId":"1","name":"Kaan","level":70})", {true, true, 50, 60}, false, Answer::List},
        {R"({"applicantCharId":"1","name":"Kaan","level":55})", {true, false, 50, 60}, false, Answer::List},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(decide_application(app(c.data), c.rules, c.allowed).answer, c.answer);
    }
    EXPECT_EQ(decide_application(app(R"({"applicantCharId":"1","name":"Kaan"})"), {}, false).line.turkish(),
              "[👥 Parti Başvurusu] 'Kaan' izin verilenler listesinde olmadığı için başvuru otomatik reddedildi.");
    // In English, the name as given even when it reads like a place.
    EXPECT_EQ(render(decide_application(app(R"({"applicantCharId":"1","name":"{1}"})"), {}, false).line, "en"),
              "[👥 Party Application] '{1}' is not on the allowed list, so the application was declined automatically.");
}

// Known races are recognised in any letter case, an unknown one is shown as it came, and an empty
// one becomes a dash.
TEST(PartyAnswers, RaceCells) {
    const std::pair<const char*, const char*> races[] = {
        {"", "-"}, {"CHINESE", "Çin"}, {"European", "Avrupa"}, {"euch", "Çin"}, {"Elf", "Elf"}};
    for (const auto& [race, cell] : races) EXPECT_EQ(race_cell(QString::fromUtf8(race)), QString::fromUtf8(cell));
}

// An unknown mode falls back to the flags of "exp_item". "any" sets the same two flags as well, so
// only any_mode tells the two apart.
TEST(AutoInvite, ShareFlags) {
    const std::tuple<const char*, bool, bool, bool> rows[] = {
        {"any", true, true, true},       {"exp_only", true, false, false}, {"item_only", false, true, false},
        {"none", false, false, false},   {"exp_item", true, true, false},  {"???", true, true, false}};
    for (const auto& [mode, exp, item, any] : rows) {
        const ShareFlags f = share_flags(QString::fromUtf8(mode));
        EXPECT_EQ(f.exp_share, exp) << mode;
        EXPECT_EQ(f.item_share, item) << mode;
        EXPECT_EQ(f.any_mode, any) << mode;
    }
}

// Distances run from the input's default position, as none is set. Entity kinds match in any
// letter case, and nameless players are dropped. Names are trimmed and folded before they are
// compared with the members and the own name, so " Mate " is recognised as the member "mate" and
// "Me" as the own character.
TEST(AutoInvite, CandidatesNearAndListed) {
    EntityTable ents;
    ents.insert_or_assign(test::zone_object(1, "player", "Near", "m", 60.0, 0.0));    // exactly 60 m counts
    ents.insert_or_assign(test::zone_object(2, "player", "Far", "m", 60.01, 0.0));
    ents.insert_or_assign(test::zone_object(3, "Player", " Mate ", "m", 1.0, 1.0));   // in the party
    ents.insert_or_assign(test::zone_object(4, "monster", "Wolf", "m", 1.0, 1.0));
    ents.insert_or_assign(test::zone_object(5, "PLAYER", "Ayla", "m", 5.0, 5.0));
    ents.insert_or_assign(test::zone_object(6, "player", "Me", "m", 0.0, 0.0));
    ents.insert_or_assign(test::zone_object(7, "player", "", "m", 0.0, 0.0));
    const bj::array members = js(R"([{"name":"mate"}])").as_array();
    InviteCandidatesIn in;
    // The input only points at the table and the members, so both must live until the last
    // invite_candidates call.
    in.entities = &ents;
    in.members = &members;
    in.own_name = QStringLiteral("me");
    in.all = true;
    EXPECT_EQ(invite_candidates(in), (QStringList{"Near", "Ayla"}));

    // The rest of the input is kept from the first call. Near now drops out as not allowed, Ayla
    // is both nearby and listed yet appears once, and Kaan comes from the list alone, having no
    // entity.
    in.all = false;
    in.allowed = [](const QString& n) { return n == QLatin1String("Ayla"); };
    in.allowed_entries = {GUILD_ENTRY, QStringLiteral("Ayla"), QStringLiteral("Kaan"), QStringLiteral("MATE")};
    // Listed names are candidates far away too; star entries and members never.
    EXPECT_EQ(invite_candidates(in), (QStringList{"Ayla", "Kaan"}));
}

// Time is passed in, so nothing sleeps. Names are folded: a try recorded for " kaan " counts for
// "Kaan" and "KAAN".
TEST(AutoInvite, BookWaitsThenRestsUntilThePartyChanges) {
    InviteBook book;
    double t = 100.0;
    using V = InviteBook::Verdict;
    for (int i = 0; i < INVITE_TRIES; ++i) {
        ASSERT_EQ(book.verdict(QStringLiteral("Kaan"), t), V::Invite) << i;
        book.record(QStringLiteral(" kaan "), t);
        EXPECT_EQ(book.verdict(QStringLiteral("KAAN"), t + 29.9), V::Wait);
        // Exactly 30 s after a try the wait is over; at 29.9 s it still holds.
        t += 30.0;
    }
    EXPECT_EQ(book.verdict(QStringLiteral("Kaan"), t), V::Rest);
    // Asking for the line also uses it up, so the order of these two calls matters.
    EXPECT_TRUE(book.take_rest_line(QStringLiteral("Kaan")));
    EXPECT_FALSE(book.take_rest_line(QStringLiteral("Kaan")));  // one line
    book.clear_counts();
    EXPECT_EQ(book.verdict(QStringLiteral("Kaan"), t), V::Invite);
    // Clearing drops the tries but keeps the time of the last one. With three tries the last is at
    // 160 and t ends at 190, so t - 29 is 161, one second after it.
    EXPECT_EQ(book.verdict(QStringLiteral("Kaan"), t - 29.0), V::Wait);  // the wait stays
}

class PartyRecord : public ::testing::Test {
protected:
    // Reads the record over the given settings and returns the result, so a key that is absent or
    // unreadable leaves the starting value visible to the test.
    PartySettings read(const char* text, PartySettings s = {}) {
        // The parsed value is a named local because the reader works on its object until
        // read_record returns.
        const bj::value v = js(text);
        settings::LogSink sink = [this](const QString& l) { lines << l; };
        settings::SectionReader r("party", v.as_object(), sink, once);
        read_record(r, s);
        return s;
    }
    // Shared by all reads within one test; googletest builds a new fixture, and so a new log, for
    // each test.
    settings::OnceLog once;
    QStringList lines;
};

// Numbers are clamped to their range, also when given as text: "60" becomes 30. A minimum above
// the maximum is left alone. Any array under "allowed_players", even an empty one, wins over
// "whitelist"; a value that is no list falls back to it, split by line with blanks dropped.
TEST_F(PartyRecord, BoundsTitlesAndTheOldList) {
    struct Case {
        const char* record;
        std::function<bool(const PartySettings&)> holds;
    } cases[] = {
        {R"({"rule_min_lvl":0,"rule_max_lvl":120})", [](auto& s) { return s.rule_min_lvl == 1 && s.rule_max_lvl == 80; }},
        {R"({"ltp_interval_sec":1})", [](auto& s) { return s.ltp_interval_sec == 3; }},
        {R"({"ltp_interval_sec":"60"})", [](auto& s) { return s.ltp_interval_sec == 30; }},
        {R"({"rule_min_lvl":70,"rule_max_lvl":20})", [](auto& s) { return s.rule_min_lvl == 70 && s.rule_max_lvl == 20; }},
        {R"({"auto_match_title":"80+ Otomatik Kasma Partisi"})", [](auto& s) { return s.auto_match_title == "Otomatik Parti"; }},
        {R"({"auto_match_title":"   "})", [](auto& s) { return s.auto_match_title == "Otomatik Parti"; }},
        // The default as an English or Spanish page saved it is the default.
        {R"({"auto_match_title":" Auto Party "})", [](auto& s) { return s.auto_match_title == "Otomatik Parti"; }},
        {R"({"auto_match_title":"Grupo Automático"})", [](auto& s) { return s.auto_match_title == "Otomatik Parti"; }},
        {R"({"auto_match_title":"Auto Party 2"})", [](auto& s) { return s.auto_match_title == "Auto Party 2"; }},
        {R"({"allowed_players":[],"whitelist":"Ayla\nBora"})", [](auto& s) { return s.allowed_players.isEmpty(); }},
        {R"({"allowed_players":7,"whitelist":" Ayla \n\n Bora"})",
         [](auto& s) { return s.allowed_players == QStringList{"Ayla", "Bora"}; }},
        {R"({"whitelist":"   "})", [](auto& s) { return s.allowed_players == QStringList{"Old"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        PartySettings start;
        // A non-empty start separates a list that was emptied from one that was never touched: a
        // blank whitelist must leave "Old" in place.
        start.allowed_players = {QStringLiteral("Old")};
        EXPECT_TRUE(c.holds(read(c.record, start)));
    }
}

// The default title goes out in the reader's language, whichever language
// wrote it; a title of the user's own goes out as written.
TEST(PartyMatchTitle, TheDefaultIsSentInTheReadersLanguage) {
    // The language is global to the process, so it is put back at the end for the tests that
    // follow. The loop uses EXPECT, which lets a failing row still reach that line.
    const QString was = get_language();
    const struct {
        const char* lang;
        const char* field;
        const char* sent;
    } cases[] = {
        {"en", "", "Auto Party"},
        {"en", "Otomatik Parti", "Auto Party"},
        {"es", "Auto Party", "Grupo Automático"},
        {"tr", "  Auto Party ", "Otomatik Parti"},
        {"en", "80+ Otomatik Kasma Partisi", "Auto Party"},
        {"en", " LTP 50+ ", "LTP 50+"},
        {"es", "Otomatik Parti 2", "Otomatik Parti 2"},
    };
    for (const auto& c : cases) {
        set_language_code(QString::fromLatin1(c.lang));
        // The whole trimmed title is compared with the known defaults, so "Otomatik Parti 2" is
        // the user's own and stays Turkish under "es", while an empty field counts as the default.
        EXPECT_EQ(sent_match_title(QString::fromUtf8(c.field)), QString::fromUtf8(c.sent)) << c.lang << " " << c.field;
    }
    set_language_code(was);
}

TEST_F(PartyRecord, ABadValueCostsOnlyItsKey) {
    const PartySettings s = read(R"({"rule_min_lvl":"abc","rule_max_lvl":12.5,"ltp_interval_sec":[1],
                                     "auto_reinvite":false,"required_master":"Bora"})");
    EXPECT_EQ(s.rule_min_lvl, 1);   // kept, with the reader's line
    EXPECT_EQ(s.rule_max_lvl, 12);
    EXPECT_EQ(s.ltp_interval_sec, 5);
    EXPECT_FALSE(s.auto_reinvite);  // the later keys still apply
    EXPECT_EQ(s.required_master, "Bora");
    // Three values are odd but only two lines are expected: a fraction such as 12.5 is usable once
    // cut to 12.
    EXPECT_EQ(lines.size(), 2);
}

}  // namespace
