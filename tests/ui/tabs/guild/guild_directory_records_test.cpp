// The no-guild page's readers without widgets: directory pages and their
// entries (texts, status, the selection's rule, the id applied to), the page
// count, and the own applications with their limit and time left.

#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/action_harness.h"
#include "ui/tabs/guild/guild_records.h"

using namespace orvex;
using orvex::test::js;
namespace bj = boost::json;

namespace {

bj::object obj(const char* text) { return js(text).as_object(); }

TEST(GuildDirectoryRecords, PageListTotalAndLimit) {
    struct Case {
        const char* data;
        std::size_t entries;
        std::optional<qint64> page;
        qint64 total;
        std::optional<qint64> max_pending;
    };
    const Case cases[] = {
        // The first non-empty list key wins; a total of 0 or none counts the
        // records (a value that is not one is skipped).
        {R"({"guilds": [], "rows": [{}, {}], "list": [{}]})", 2, std::nullopt, 2, std::nullopt},
        {R"({"guilds": [{}, 3, {}, {}, {}], "total": 0})", 4, std::nullopt, 4, std::nullopt},
        {R"({"guilds": {"a": 1}, "page": 2, "total": 41})", 0, 2, 41, std::nullopt},
        // A total short of the rows the reply holds (negative, small) counts them.
        {R"({"guilds": [{}, {}, {}], "total": -5})", 3, std::nullopt, 3, std::nullopt},
        {R"({"guilds": [{}, {}, {}], "total": 2})", 3, std::nullopt, 3, std::nullopt},
        // A page present but null, empty or unreadable is 0; absent keeps the shown one.
        {R"({"list": [{}], "page": null, "total": "x"})", 1, 0, 1, std::nullopt},
        {R"({"page": "", "total": "12", "maxPending": "4"})", 0, 0, 12, 4},
        {R"({"page": "two", "maxPending": 0})", 0, 0, 0, 0},
        {R"({"maxPending": null})", 0, std::nullopt, 0, std::nullopt},
        {R"({"maxPending": "many"})", 0, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const guild::GuildDirectoryPage p = guild::read_directory_page(obj(c.data));
        EXPECT_EQ(p.guilds.kept.size(), c.entries) << c.data;
        EXPECT_EQ(p.page, c.page) << c.data;
        EXPECT_EQ(p.total, c.total) << c.data;
        EXPECT_EQ(p.max_pending, c.max_pending) << c.data;
    }
}

TEST(GuildDirectoryRecords, RowTextsAndStatus) {
    struct Case {
        const char* entry;
        const char* name;
        qint64 level, count, cap;
        const char* master;
        const char* intro;
        const char* status;
        const char* hex;
    };
    const Case cases[] = {
        {R"({})", "—", 1, 0, 15, "—", "—", "✅ Açık", "#4ADE80"},
        {R"({"name": "", "guildName": "Ejderha", "level": 0, "members": 3, "memberCap": 0, "masterName": "Cem",
             "intro": "Birlikte"})",
         "Ejderha", 1, 3, 15, "Cem", "Birlikte", "✅ Açık", "#4ADE80"},
        // Applied comes first, then full (by the counts when not given).
        {R"({"name": "A", "applied": 1, "full": true, "open": false})", "A", 1, 0, 15, "—", "—", "📨 Başvuruldu",
         "#38BDF8"},
        {R"({"name": "B", "memberCount": 15, "memberCap": 15})", "B", 1, 15, 15, "—", "—", "Dolu", "#F59E0B"},
        {R"({"name": "C", "memberCount": 20, "memberCap": 15, "full": false})", "C", 1, 20, 15, "—", "—", "✅ Açık",
         "#4ADE80"},
        // Open but the server says no: not eligible; closed overrides "canApply".
        {R"({"name": "D", "canApply": false})", "D", 1, 0, 15, "—", "—", "Uygun Değil", "#94A3B8"},
        {R"({"name": "E", "open": false, "canApply": true})", "E", 1, 0, 15, "—", "—", "Kapalı", "#8491A7"},
        // "open" present but null is closed, whatever "applicationsOpen" says.
        {R"({"name": "F", "open": null, "applicationsOpen": true})", "F", 1, 0, 15, "—", "—", "Kapalı", "#8491A7"},
        {R"({"name": "G", "applicationsOpen": false})", "G", 1, 0, 15, "—", "—", "Kapalı", "#8491A7"},
        // "memberCount" present decides, also null; numbers that do not read take defaults.
        {R"({"name": 42, "memberCount": null, "members": 9, "level": "x", "memberCap": [1]})", "42", 1, 0, 15, "—",
         "—", "✅ Açık", "#4ADE80"},
        {R"({"name": "<b>H</b>", "level": "7", "memberCount": "4", "memberCap": 5.9})", "<b>H</b>", 7, 4, 5, "—",
         "—", "✅ Açık", "#4ADE80"},
    };
    for (const Case& c : cases) {
        const guild::GuildDirectoryRow r = guild::read_directory_row(obj(c.entry));
        EXPECT_EQ(r.name, QString::fromUtf8(c.name)) << c.entry;
        EXPECT_EQ(r.level, c.level) << c.entry;
        EXPECT_EQ(r.member_count, c.count) << c.entry;
        EXPECT_EQ(r.member_cap, c.cap) << c.entry;
        EXPECT_EQ(r.master_name, QString::fromUtf8(c.master)) << c.entry;
        EXPECT_EQ(r.intro, QString::fromUtf8(c.intro)) << c.entry;
        EXPECT_EQ(r.status, QString::fromUtf8(c.status)) << c.entry;
        EXPECT_EQ(r.status_hex, QString::fromLatin1(c.hex)) << c.entry;
    }
}

TEST(GuildDirectoryRecords, SelectionRuleAndId) {
    struct Case {
        const char* entry;
        const char* name;
        bool can_apply;
        const char* id;  // JSON text; nullptr: none
    };
    const Case cases[] = {
        // Full by the counts only: the selection still allows it.
        {R"({"id": 1, "name": "B", "memberCount": 15, "memberCap": 15})", "B", true, "1"},
        {R"({"id": 2, "full": 1})", "Lonca", false, "2"},
        {R"({"id": 3, "applied": true})", "Lonca", false, "3"},
        {R"({"id": 4, "open": false, "canApply": true})", "Lonca", true, "4"},
        {R"({"id": 5, "open": 0})", "Lonca", false, "5"},
        {R"({"guildId": 6, "name": "", "guildName": ""})", "Lonca", true, "6"},
        {R"({"id": null, "guildId": 7})", "Lonca", true, "7"},
        {R"({"id": 0, "guildId": 7})", "Lonca", true, "0"},
        {R"({"id": "g-8"})", "Lonca", true, "\"g-8\""},
        {R"({"name": "N", "id": null})", "N", true, nullptr},
    };
    for (const Case& c : cases) {
        const bj::object e = obj(c.entry);
        const guild::GuildDirectoryChoice ch = guild::read_directory_choice(e);
        EXPECT_EQ(ch.name, QString::fromUtf8(c.name)) << c.entry;
        EXPECT_EQ(ch.can_apply, c.can_apply) << c.entry;
        const bj::value* id = guild::directory_guild_id(e);
        if (c.id)
            EXPECT_TRUE(id && *id == js(c.id)) << c.entry;
        else
            EXPECT_EQ(id, nullptr) << c.entry;
    }
}

// The count of the total's pages, never short of the page a reply holds
// (page 1 of 18 guilds at 20 a page is the second of two).
TEST(GuildDirectoryRecords, PageCount) {
    struct Case {
        qint64 total, size, page, pages;
    };
    const Case cases[] = {{0, 20, 0, 1},          {5, 20, 0, 1},          {20, 20, 0, 1},
                          {21, 20, 1, 2},         {41, 20, 2, 3},         {41, 25, 0, 2},
                          {-3, 20, 0, 1},         {INT64_MAX, 20, 0, INT64_MAX / 20 + 1},
                          {7, 0, 0, 1},           {18, 20, 1, 2},         {2, 20, 3, 4},
                          {41, 20, -2, 3},        {1, 20, INT64_MAX, INT64_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(guild::page_count(c.total, c.size, c.page), c.pages) << c.total << "/" << c.size << " page " << c.page;
}

TEST(GuildDirectoryRecords, OwnApplicationsListAndLimit) {
    struct Case {
        const char* data;
        std::size_t entries;
        std::optional<qint64> max;
    };
    const Case cases[] = {
        {R"({"mine": [{}, 1], "applications": [{}, {}, {}], "max": 3})", 1, 3},
        {R"({"mine": "x", "applications": [{}, {}, {}], "maxPending": "4"})", 3, 4},
        {R"({"mine": {}, "applications": null})", 0, std::nullopt},
        // "max" present decides, even when empty; 0 and unreadable keep the old limit.
        {R"({"mine": [], "max": null, "maxPending": 6})", 0, std::nullopt},
        {R"({"mine": [], "max": 0})", 0, std::nullopt},
        {R"({"mine": [], "maxPending": "five"})", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const guild::GuildOwnApplications a = guild::read_own_applications(obj(c.data));
        EXPECT_EQ(a.mine.kept.size(), c.entries) << c.data;
        EXPECT_EQ(a.max, c.max) << c.data;
    }
}

TEST(GuildDirectoryRecords, OwnApplicationRows) {
    const double now = 1'700'000'000.0;
    struct Case {
        std::string entry;
        const char* guild;
        const char* message;
        const char* left;
        const char* id;
    };
    const std::string in48h = std::to_string(std::int64_t(now) + 48 * 3600 - 30);
    const std::string in48h_ms = std::to_string((std::int64_t(now) + 48 * 3600 - 30) * 1000);
    const Case cases[] = {
        {R"({"guildName": "Ejderha", "name": "X", "message": "hi", "expiresAt": )" + in48h + R"(, "guildId": 3001})",
         "Ejderha", "hi", "1 g 23 sa", "3001"},
        {R"({"name": "Kartal", "message": "", "expiresAt": )" + in48h_ms + R"(, "guildId": null, "id": 9})",
         "Kartal", "—", "1 g 23 sa", "9"},
        {R"({"expiresAt": "1690000000", "id": "g"})", "Lonca", "—", "", "\"g\""},
        {R"({"expiresAt": "soon"})", "Lonca", "—", "", nullptr},
        {R"({"expiresAt": 0, "guildId": 0})", "Lonca", "—", "", "0"},
    };
    for (const Case& c : cases) {
        const bj::object e = js(c.entry.c_str()).as_object();
        const guild::GuildOwnApplicationRow r = guild::read_own_application(e, now);
        EXPECT_EQ(r.guild_name, QString::fromUtf8(c.guild)) << c.entry;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.entry;
        EXPECT_EQ(r.time_left.turkish(), QString::fromUtf8(c.left)) << c.entry;
        const bj::value* id = guild::own_application_guild_id(e);
        if (c.id)
            EXPECT_TRUE(id && *id == js(c.id)) << c.entry;
        else
            EXPECT_EQ(id, nullptr) << c.entry;
    }
}

}  // namespace
