// The widget-free texts of the guild panel's applications, log and ranking
// sub-pages: application rows and their answer target, the log's page
// figures and row texts, the ranking's rows, filter and status line, from
// records of any shape.

#include <gtest/gtest.h>

#include "core/i18n/i18n.h"
#include "core/world/qjson.h"
#include "tests/action_harness.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_rules.h"

using namespace orvex;
using namespace orvex::guild;
using orvex::test::js;
namespace bj = boost::json;

namespace {

// The fixed words the readers give are in the current language: Turkish
// here, whatever an earlier test left.
class TurkishTexts : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so Turkish is set again before every
    // TEST_F body below.
    TurkishTexts() { set_language_code("tr"); }
};
using GuildIncomingApplications = TurkishTexts;
using GuildLogRows = TurkishTexts;
using GuildRankingRows = TurkishTexts;

// Expected time text for a moment in seconds. It goes through format_timestamp itself, so it
// follows the machine's time zone; the tests here check which moment is passed on, not the format.
QString seconds_text(qint64 secs) {
    const bj::value v(secs);
    return format_timestamp(&v);
}

TEST_F(GuildIncomingApplications, RowTextsAndDefaults) {
    // A level of 0, an empty text or a word reads as 1, while the text "12" reads as 12. An empty
    // name gives way to charName, and the number 7 becomes text. className goes before race:
    // Warrior with eu gives Warrior.
    struct Case {
        const char* app;
        const char* name;
        const char* level;
        const char* origin;
        const char* message;
    } cases[] = {
        {R"({"name":"Ayla","level":45,"className":"Warrior","race":"eu","message":"selam"})", "Ayla", "Lv. 45",
         "Warrior", "selam"},
        {R"({"charName":"Bora","level":0,"cls":"Bow","message":""})", "Bora", "Lv. 1", "Bow", "Mesaj yok"},
        {R"({"name":"","charName":"Cem","level":"","race":"china"})", "Cem", "Lv. 1", "china", "Mesaj yok"},
        {R"({"level":"kırk"})", "Bilinmeyen", "Lv. 1", "—", "Mesaj yok"},
        {R"({"name":7,"level":"12","className":"","cls":null,"message":"<b>x</b>"})", "7", "Lv. 12", "—", "<b>x</b>"},
        {R"({})", "Bilinmeyen", "Lv. 1", "—", "Mesaj yok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        const IncomingApplicationRow r = incoming_application_row(js(c.app).as_object());
        EXPECT_EQ(r.name.turkish(), QString::fromUtf8(c.name));
        EXPECT_EQ(r.level, QString::fromUtf8(c.level));
        EXPECT_EQ(r.origin, QString::fromUtf8(c.origin));
        EXPECT_EQ(r.message.turkish(), QString::fromUtf8(c.message));
    }
}

// The target is charId, or id when charId is missing or null. Zero counts as a value, so charId 0
// with id 9 answers to 0. With neither there is nothing to answer to and the result is a null
// pointer.
TEST_F(GuildIncomingApplications, AnswerTargetAndCounts) {
    struct Case {
        const char* app;
        const char* target;  // nullptr: no answer
    } cases[] = {
        {R"({"charId":"c7","id":9})", R"("c7")"},
        {R"({"charId":null,"id":9})", "9"},
        {R"({"id":"9"})", R"("9")"},
        {R"({"charId":0,"id":9})", "0"},
        {R"({"charId":null,"id":null})", nullptr},
        {R"({"name":"x"})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        // The parsed value needs a name: the target is a pointer that is read after the call, so
        // its record must still exist.
        const bj::value app = js(c.app);
        const bj::value* t = incoming_application_target(app.as_object());
        if (!c.target) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr);
            // Compares JSON values, kind included: an id sent as the text "9" has to come back as
            // text and would not equal the number 9.
            EXPECT_EQ(*t, js(c.target));
        }
    }
    EXPECT_EQ(incoming_apps_tab_title(0).turkish(), "📥 Başvurular (0)");
    EXPECT_EQ(incoming_apps_tab_title(3).turkish(), "📥 Başvurular (3)");
    EXPECT_EQ(incoming_apps_status(0).turkish(), "Henüz gelen başvuru yok.");
    EXPECT_EQ(incoming_apps_status(2).turkish(), "2 bekleyen başvuru.");
    EXPECT_EQ(render(incoming_apps_tab_title(3), "en"), "📥 Applications (3)");
    EXPECT_EQ(render(incoming_apps_status(2), "en"), "2 pending applications.");
    // A name or message like our words stays as the server sent it.
    const IncomingApplicationRow odd = incoming_application_row(js(R"({"name":"Bilinmeyen","message":"Mesaj yok"})").as_object());
    EXPECT_EQ(render(odd.name, "en"), "Bilinmeyen");
    EXPECT_EQ(render(odd.message, "en"), "Mesaj yok");
    // Here the words are the reader's own default, so they are translated, unlike the server's
    // message just above.
    EXPECT_EQ(render(incoming_application_row(js("{}").as_object()).message, "en"), "No message");
}

TEST(GuildLogPages, PageFiguresAndLabel) {
    struct Case {
        const char* data;
        // How many entries the reply holds; a smaller or unreadable total is raised to this, so -5
        // with 10 entries counts 10.
        std::size_t entries;
        std::int64_t page_size;
        const char* label;
    } cases[] = {
        {R"({"entries":[],"page":0,"total":0})", 0, 20, "Sayfa 1 / 1 (0 kayıt)"},
        {R"({"page":1,"total":45})", 20, 20, "Sayfa 2 / 3 (45 kayıt)"},
        {R"({"page":2,"total":45})", 5, 20, "Sayfa 3 / 3 (45 kayıt)"},
        {R"({"page":1,"total":50})", 25, 25, "Sayfa 2 / 2 (50 kayıt)"},
        {R"({"page":0,"total":40})", 20, 20, "Sayfa 1 / 2 (40 kayıt)"},
        {R"({"page":0,"total":41})", 20, 20, "Sayfa 1 / 3 (41 kayıt)"},
        // No "total": the entries of this page count.
        {R"({"page":0})", 7, 20, "Sayfa 1 / 1 (7 kayıt)"},
        // A total never counts fewer than the entries the reply holds: one
        // that does not read, a negative one, a small one.
        {R"({"page":"iki","total":"çok"})", 3, 20, "Sayfa 1 / 1 (3 kayıt)"},
        {R"({"page":null,"total":null})", 3, 20, "Sayfa 1 / 1 (3 kayıt)"},
        {R"({"page":0,"total":-5})", 10, 20, "Sayfa 1 / 1 (10 kayıt)"},
        {R"({"page":0,"total":4})", 10, 20, "Sayfa 1 / 1 (10 kayıt)"},
        {R"({"page":"1","total":"21"})", 1, 20, "Sayfa 2 / 2 (21 kayıt)"},
        // A page past what the total counts at the size learned is a page.
        {R"({"page":1,"total":18})", 8, 20, "Sayfa 2 / 2 (18 kayıt)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const GuildLogPageInfo info = guild_log_page_info(js(c.data).as_object(), c.entries);
        // The page is passed as a lower bound for the count. A total of 18 at 20 per page fills
        // one page, but page 1, counted from zero, is the second, so the result is 2.
        const std::int64_t pages = page_count(info.total, c.page_size, info.page);
        EXPECT_EQ(guild_log_page_label(info.page, int(pages), info.total).turkish(), QString::fromUtf8(c.label));
    }
}

// The actor is actorName, then name, then Sistem. The action code is lowered before its text is
// looked up, so JOIN and join read alike; an unknown code is shown in lower case (Dance gives
// dance), and a missing one gives İşlem.
TEST_F(GuildLogRows, ActorActionAndDetails) {
    struct Case {
        const char* entry;
        const char* actor;
        const char* action;
        // Gold of 0 adds no part, but gold that is not a number is shown as sent. A quantity is
        // written from 2 up: 3 gives 5005 x3, while 1, 0, a word or none gives 5005 alone. The
        // level shows for level_up and not for promote.
        const char* details;
    } cases[] = {
        {R"({"action":"JOIN","actorName":"Ayla"})", "Ayla", "Loncaya katıldı", "—"},
        {R"({"action":"join","name":"Bora"})", "Bora", "Loncaya katıldı", "—"},
        {R"({"action":"Dance","actorName":"","name":""})", "Sistem", "dance", "—"},
        {R"({"actorName":"Cem"})", "Cem", "İşlem", "—"},
        {R"({"action":"deposit_gold","actorName":"Cem","gold":2500,"text":"haftalık"})", "Cem",
         "Kasaya altın yatırdı", "2,500 Gold · haftalık"},
        {R"({"action":"withdraw_gold","gold":"çok"})", "Sistem", "Kasadan altın çekti", "çok Gold"},
        {R"({"action":"withdraw_gold","gold":0})", "Sistem", "Kasadan altın çekti", "—"},
        {R"({"action":"deposit_item","itemDefId":5005,"quantity":3})", "Sistem", "Lonca deposuna eşya koydu",
         "5005 x3"},
        {R"({"action":"deposit_item","itemDefId":"5005","quantity":1})", "Sistem", "Lonca deposuna eşya koydu", "5005"},
        {R"({"action":"deposit_item","itemDefId":"5005","quantity":0})", "Sistem", "Lonca deposuna eşya koydu", "5005"},
        {R"({"action":"deposit_item","itemDefId":"5005"})", "Sistem", "Lonca deposuna eşya koydu", "5005"},
        {R"({"action":"deposit_item","itemDefId":"5005","quantity":"bol"})", "Sistem", "Lonca deposuna eşya koydu",
         "5005"},
        {R"({"action":"kick","actorName":"Cem","targetName":"Bora"})", "Cem", "Bir üyeyi attı", "Bora"},
        {R"({"action":"level_up","level":5})", "Sistem", "Lonca seviye atladı!", "Lv. 5"},
        {R"({"action":"promote","level":5,"targetName":"Ayla"})", "Sistem", "Üyeyi terfi ettirdi", "Ayla"},
        // Every detail, in its order.
        {R"({"action":"level_up","gold":1200,"itemDefId":"x","quantity":2,"targetName":"t","text":"m","level":9})",
         "Sistem", "Lonca seviye atladı!", "1,200 Gold · x x2 · t · m · Lv. 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const GuildLogRow r = guild_log_row(js(c.entry));
        EXPECT_EQ(r.actor.turkish(), QString::fromUtf8(c.actor));
        EXPECT_EQ(r.action.turkish(), QString::fromUtf8(c.action));
        EXPECT_EQ(r.details.turkish(), QString::fromUtf8(c.details));
    }
}

TEST_F(GuildLogRows, TimeTextCutAndOddEntries) {
    const GuildLogRow timed = guild_log_row(js(R"({"at":1700000000000,"action":"join"})"));
    EXPECT_EQ(timed.time, seconds_text(1700000000));
    EXPECT_EQ(guild_log_row(js(R"({"action":"join"})")).time, "-");

    // The free text keeps its first 80 characters (code points).
    const QString long_text = QString(79, u'a') + QStringLiteral("🛡️bcd");
    // The 79 letters and the shield U+1F6E1 make 80 code points. The variation selector U+FE0F
    // after it is the 81st and falls away with bcd.
    bj::object e{{"action", "notice"}, {"text", to_json_string(long_text)}};
    // The result is 81 QChars long, because the shield takes two UTF-16 units. A cut at 80 QChars
    // would leave half of that pair.
    EXPECT_EQ(guild_log_row(e).details.turkish(), QString(79, u'a') + QStringLiteral("🛡"));

    // Entries that are not records give empty rows.
    for (const char* odd : {"7", R"("join")", "null", "[1,2]"}) {
        SCOPED_TRACE(odd);
        const GuildLogRow r = guild_log_row(js(odd));
        // Blank in all four texts: the defaults Sistem, İşlem and the dash belong to records with
        // missing fields, not to values that are no record.
        EXPECT_TRUE(r.time.isEmpty() && r.actor.is_empty() && r.action.is_empty() && r.details.is_empty());
    }
}

// An empty rows list gives way to guilds, but a filled one wins even when guilds is longer. A text
// or an object under these keys counts as no list.
TEST(GuildRankingLists, EntriesAndStatus) {
    struct Case {
        const char* data;
        std::size_t n;
        // The whole status line, compared for equality. An updatedAt of 0 adds no date, and an
        // empty ranking shows none even when one was sent.
        const char* status_start;
    } cases[] = {
        {R"({"rows":[],"guilds":[{"name":"A"},{"name":"B"}]})", 2, "Toplam 2 lonca"},
        {R"({"rows":[{"name":"A"}],"guilds":[{"name":"B"},{"name":"C"}]})", 1, "Toplam 1 lonca"},
        // Values that are not records are skipped (and counted apart).
        {R"({"list":[{"name":"A"},3,"x"],"updatedAt":0})", 1, "Toplam 1 lonca"},
        {R"({"rows":[],"updatedAt":1700000000})", 0, "Henüz sıralanan lonca yok."},
        {R"({"rows":"A,B"})", 0, "Henüz sıralanan lonca yok."},
        {R"({"guilds":{"name":"A"}})", 0, "Henüz sıralanan lonca yok."},
        {R"({})", 0, "Henüz sıralanan lonca yok."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const bj::object data = js(c.data).as_object();
        const bj::array rows = guild_ranking_entries(data).kept;
        EXPECT_EQ(rows.size(), c.n);
        EXPECT_EQ(guild_ranking_status(data, rows.size()).turkish(), QString::fromUtf8(c.status_start));
    }
    const bj::object dated = js(R"({"rows":[{"name":"A"}],"updatedAt":1700000000000})").as_object();
    EXPECT_EQ(guild_ranking_status(dated, 1).turkish(),
              QStringLiteral("Toplam 1 lonca • Güncelleme: ") + seconds_text(1700000000));
    EXPECT_EQ(render(guild_ranking_status(dated, 1), "en"), QStringLiteral("1 guilds in total • Updated: ") + seconds_text(1700000000));
}

TEST_F(GuildRankingRows, PlacesPointsLevelsAndMembers) {
    struct Case {
        const char* row;
        // A rank of 1 or more is used without its fraction, also when sent as text, so 3.7 takes
        // third place. With 0, a word or no rank the position in the list counts.
        const char* place;  // of the row in fourth place
        // memberCount has to be a JSON integer: the text "12" and 12.0 both drop the member part.
        // A cap of 0 or none gives the bare count, 12 üye. A level of 0 is shown, unlike a null
        // one.
        const char* level_members;
        // A points key that is present decides even when null or empty: beside rating 50 it gives
        // 0, not 50. A number loses its fraction (12.9 gives 12), whole-number text gets
        // separators (1234 gives 1,234), and other text stays as sent.
        const char* points;
    } cases[] = {
        {R"({"name":"A"})", "#4", "—", "0"},
        {R"({"name":"A","rank":1})", "🥇 #1", "—", "0"},
        {R"({"name":"A","rank":"2"})", "🥈 #2", "—", "0"},
        {R"({"name":"A","rank":3.7})", "🥉 #3", "—", "0"},
        {R"({"name":"A","rank":0})", "#4", "—", "0"},
        {R"({"name":"A","rank":"birinci"})", "#4", "—", "0"},
        {R"({"name":"A","rank":12,"points":1234567})", "#12", "—", "1,234,567"},
        {R"({"name":"A","points":12.9})", "#4", "—", "12"},
        {R"({"name":"A","points":"1234"})", "#4", "—", "1,234"},
        {R"({"name":"A","points":"abc"})", "#4", "—", "abc"},
        {R"({"name":"A","points":"1,5"})", "#4", "—", "1,5"},
        {R"({"name":"A","points":"12.9"})", "#4", "—", "12.9"},
        {R"({"name":"A","points":null,"rating":50})", "#4", "—", "0"},
        {R"({"name":"A","points":"","rating":50})", "#4", "—", "0"},
        {R"({"name":"A","rating":50,"score":9})", "#4", "—", "50"},
        {R"({"name":"A","pts":-1200})", "#4", "—", "-1,200"},
        {R"({"name":"A","level":5,"memberCount":12,"memberCap":15})", "#4", "Lv. 5 · 12/15", "0"},
        {R"({"name":"A","level":5,"memberCount":12,"memberCap":0})", "#4", "Lv. 5 · 12 üye", "0"},
        {R"({"name":"A","level":5,"memberCount":12})", "#4", "Lv. 5 · 12 üye", "0"},
        {R"({"name":"A","level":5,"members":[{"n":1},{"n":2}]})", "#4", "Lv. 5", "0"},
        {R"({"name":"A","level":5,"memberCount":"12","memberCap":15})", "#4", "Lv. 5", "0"},
        {R"({"name":"A","memberCount":12.0,"memberCap":15})", "#4", "—", "0"},
        {R"({"name":"A","memberCount":12,"memberCap":15})", "#4", "12/15", "0"},
        {R"({"name":"A","members":7,"memberCount":null})", "#4", "—", "0"},
        {R"({"name":"A","level":0})", "#4", "Lv. 0", "0"},
        {R"({"name":"A","level":null})", "#4", "—", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The tested row is the fourth value but the third record, since 3 is skipped. Its place
        // is still #4, so positions are counted over the raw list.
        bj::array entries{bj::object{{"name", "p1"}}, bj::object{{"name", "p2"}}, 3, js(c.row)};
        const std::vector<GuildRankingRow> rows = guild_ranking_rows(entries, {}, {});
        ASSERT_EQ(rows.size(), 3u);  // the entry that is not a record is left out
        EXPECT_EQ(rows[2].place, QString::fromUtf8(c.place));
        EXPECT_EQ(rows[2].level_members.turkish(), QString::fromUtf8(c.level_members));
        EXPECT_EQ(rows[2].points, QString::fromUtf8(c.points));
    }
}

TEST_F(GuildRankingRows, FilterByNameAndOwnGuild) {
    // Places in the raw list: Abyss 1, Kabal 2, Lonca 3, the number 7 uses up 4 without giving a
    // row, the empty name 5 and ejderha 6. Filtering does not renumber them.
    const bj::array entries = js(R"([{"name":"Abyss"},{"guildName":"Kabal"},{"name":"Lonca"},7,
        {"name":""},{"name":"  ejderha "}])")
                                  .as_array();
    struct Case {
        // Matched as plain text anywhere in the shown name, ignoring case: ab finds Abyss and
        // Kabal, and .* finds nothing. The dash finds the nameless row, because the filter sees
        // its default.
        const char* query;
        // Compared without regard to case or outer blanks. An empty own name marks no row, not
        // even the nameless one.
        const char* own;
        std::vector<const char*> names;
        std::vector<std::int64_t> ranks;
        int own_row;  // -1: none marked
    } cases[] = {
        {"", "", {"Abyss", "Kabal", "Lonca", "—", "  ejderha "}, {1, 2, 3, 5, 6}, -1},
        {"ab", "", {"Abyss", "Kabal"}, {1, 2}, -1},
        {"ejderha", "ejderha", {"  ejderha "}, {6}, 0},
        {"", "lonca", {"Abyss", "Kabal", "Lonca", "—", "  ejderha "}, {1, 2, 3, 5, 6}, 2},
        {"zz", "lonca", {}, {}, -1},
        {".*", "", {}, {}, -1},
        {"—", "", {"—"}, {5}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto rows = guild_ranking_rows(entries, QString::fromUtf8(c.query), QString::fromUtf8(c.own));
        ASSERT_EQ(rows.size(), c.names.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, QString::fromUtf8(c.names[i]));
            EXPECT_EQ(rows[i].rank, c.ranks[i]);
            // own_row is an index into the filtered rows: ejderha has rank 6 but index 0. No index
            // equals -1, so then each row must be unmarked.
            EXPECT_EQ(rows[i].own, int(i) == c.own_row);
        }
    }
}

}  // namespace
