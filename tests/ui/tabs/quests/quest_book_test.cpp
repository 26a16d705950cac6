// The quests tab's widget-free half as tables: the intake of the three
// quest messages (branch choice, state and progress rules, completion by
// count, words where numbers belong), the repeat and cooldown rules, the
// table texts, the two tables' partition, the automation's pacing with
// its give-up rule, the hunting spots and the engine's hints.

#include "ui/tabs/quests/quest_book.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>
#include <limits>

using namespace orvex;
using namespace orvex::quests;
namespace bj = boost::json;

namespace {

bj::value js(std::string_view t) { return bj::parse(t); }
Rec obj(std::string_view t) { return bj::parse(t).as_object(); }

QString st_of(const QuestBook& b, const QString& id) { return state_text(b.state(id)); }
std::int64_t units_of(const QuestBook& b, const QString& id) {
    const Rec* s = b.state(id);
    return s && s->contains("units") ? s->at("units").as_int64() : -1;
}

}  // namespace

// ---- Intake --------------------------------------------------------------------------

TEST(QuestIngest, ChoosesTheBranchByTypeThenByKeys) {
    struct Case {
        const char* msg;
        bool catalog;     // "9" became a definition
        const char* state;  // "9"'s state afterwards ("" none)
    } cases[] = {
        {R"({"_pkt":"quest.catalog","quests":[{"id":9,"title":"A"}]})", true, ""},
        {R"({"_pkt":"quest.state","quests":[{"questId":"9","state":"Active"}]})", false, "active"},
        {R"({"_pkt":"quest.progress","quests":[{"id":9}]})", true, ""},
        {R"({"quests":[{"id":"9"}]})", true, ""},
        {R"({"mine":[{"questId":9,"completed":true}]})", false, "completed"},
        {R"({"questId":9,"units":2})", false, "active"},
        {R"({"_pkt":"QUEST.STATE","states":{" 9 ":{"state":"claimed"}}})", false, "claimed"},
        {R"({"other":1})", false, ""},
    };
    for (const Case& c : cases) {
        QuestBook b;
        ASSERT_TRUE(ingest(b, js(c.msg))) << c.msg;
        EXPECT_EQ(b.catalog.contains("9"), c.catalog) << c.msg;
        EXPECT_EQ(st_of(b, "9"), QString::fromUtf8(c.state)) << c.msg;
    }
    QuestBook b;
    EXPECT_FALSE(ingest(b, js("[1,2]")));
    EXPECT_FALSE(ingest(b, js(R"("quest.catalog")")));
}

TEST(QuestIngest, CatalogueMergesInFirstArrivalOrderAndCarriesStates) {
    QuestBook b;
    ingest(b, js(R"({"_pkt":"quest.catalog","quests":[{"id":1001,"title":"A"},5,{"id":""},
                  {"questId":"7","title":"B","state":"Active"},{"id":"3","units":"4"}]})"));
    EXPECT_EQ(b.catalog_order, (QStringList{"1001", "7", "3"}));
    // The repeated entry replaces its definition and keeps its place.
    ingest(b, js(R"({"_pkt":"quest.catalog","quests":[{"id":"3","title":"C2"},{"id":"1001","title":"A2"}]})"));
    EXPECT_EQ(b.catalog_order, (QStringList{"1001", "7", "3"}));
    EXPECT_EQ(b.def("1001")->at("title").as_string(), "A2");
    // A state carried in the catalogue holds only what the entry carried.
    EXPECT_EQ(*b.state("7"), obj(R"({"state":"active"})"));
    EXPECT_EQ(*b.state("3"), obj(R"({"units":4})"));
    // A number id and a text id with a blank are the same quest.
    ingest(b, js(R"({"_pkt":"quest.state","quests":[{"questId":"1001 ","state":"completed","units":3}]})"));
    EXPECT_EQ(st_of(b, "1001"), "completed");
    EXPECT_EQ(b.state_order, (QStringList{"7", "3", "1001"}));
}

TEST(QuestIngest, StateElementsReadTheirCountsAndDefinitions) {
    QuestBook b;
    ingest(b, js(R"({"_pkt":"quest.catalog","quests":[{"id":"1","title":"Kept"}]})"));
    ingest(b, js(R"({"_pkt":"quest.state","quests":[
        {"questId":"1","units":null,"progress":7,"def":{"title":"Other"}},
        {"id":"2","cur":3,"def":{"title":"New"}},
        {"questId":"3","units":"lots","cooldownUntil":99},
        {"questId":"4","progress":2.9}]})"));
    EXPECT_EQ(units_of(b, "1"), 0);  // the first present key decides
    EXPECT_EQ(units_of(b, "2"), 3);
    EXPECT_EQ(units_of(b, "3"), 0);  // a word where a number belongs: missing
    EXPECT_EQ(units_of(b, "4"), 2);
    EXPECT_EQ(b.state("3")->at("cooldownUntil").as_int64(), 99);
    EXPECT_EQ(b.state("4")->at("cooldownUntil").as_int64(), 0);
    EXPECT_EQ(b.def("1")->at("title").as_string(), "Kept");
    EXPECT_EQ(b.def("2")->at("title").as_string(), "New");
    EXPECT_EQ(b.catalog_order, (QStringList{"1", "2"}));
    EXPECT_EQ(st_of(b, "1"), "active");
}

TEST(QuestIngest, ProgressCreatesUpdatesAndCompletesByCount) {
    QuestBook b;
    // No state and no definition: an active record, never completed by count.
    ingest(b, js(R"({"_pkt":"quest.progress","questId":"x","units":50})"));
    EXPECT_EQ(*b.state("x"), obj(R"({"questId":"x","state":"active","units":50,"cooldownUntil":0})"));

    ingest(b, js(R"({"_pkt":"quest.catalog","quests":[{"id":"k","targetUnits":"10"},{"id":"c","objective":{"count":3}}]})"));
    struct Step {
        const char* msg;
        const char* id;
        const char* state;
        std::int64_t units;
    } steps[] = {
        {R"({"questId":"k","units":9})", "k", "active", 9},
        {R"({"questId":"k","progress":10})", "k", "completed", 10},
        {R"({"questId":"k","state":"claimed"})", "k", "claimed", 10},
        {R"({"questId":"k","units":12})", "k", "claimed", 12},  // claimed stays claimed
        {R"({"questId":"c","state":"Completed"})", "c", "completed", 0},
        {R"({"questId":"c","state":"active","units":"x"})", "c", "active", 0},
        {R"({"questId":"c","completed":true})", "c", "completed", 0},
    };
    for (const Step& s : steps) {
        ingest(b, js(s.msg));
        EXPECT_EQ(st_of(b, s.id), QString::fromUtf8(s.state)) << s.msg;
        EXPECT_EQ(units_of(b, s.id), s.units) << s.msg;
    }
    // Only a cooldown: the count and state stay.
    ingest(b, js(R"({"questId":"k","cooldownUntil":1234})"));
    EXPECT_EQ(st_of(b, "k"), "claimed");
    EXPECT_EQ(units_of(b, "k"), 12);
    EXPECT_EQ(b.state("k")->at("cooldownUntil").as_int64(), 1234);
}

TEST(QuestRules, RepeatAndCooldown) {
    struct Rep {
        const char* def;
        bool rep;
        const char* label;
    } reps[] = {
        {R"({"repeat":{"type":"Cooldown","hours":12}})", true, "🔁 12 sa Tekrar"},
        {R"({"repeat":{"type":"cooldown","hours":0.01}})", true, "🔁 36 sn Tekrar"},
        {R"({"repeat":{"type":"cooldown","hours":"1.5"}})", true, "🔁 1 sa 30 dk Tekrar"},
        {R"({"repeat":{"type":"cooldown","hours":-3}})", true, "🔁 0 sn Tekrar"},
        {R"({"repeat":{"type":"cooldown"}})", true, "🔁 0 sn Tekrar"},
        {R"({"repeat":{"type":"unlimited"}})", true, "🔁 Sınırsız"},
        {R"({"repeat":{"type":"daily"}})", true, "🔁 Tekrarlı"},
        {R"({"repeat":{"type":"NONE"}})", false, "Tek Seferlik"},
        {R"({"repeat":true})", true, "🔁 Tekrarlı"},
        {R"({"repeat":"yes"})", false, "Tek Seferlik"},
        {R"({})", false, "Tek Seferlik"},
    };
    for (const Rep& r : reps) {
        const auto [rep, label] = is_repeatable(obj(r.def));
        EXPECT_EQ(rep, r.rep) << r.def;
        EXPECT_EQ(repeats(obj(r.def)), r.rep) << r.def;
        EXPECT_EQ(label.turkish(), QString::fromUtf8(r.label)) << r.def;
    }
    const double now = 1.7e9;
    struct Cd {
        const char* st;
        double left;
    } cds[] = {
        {R"({"cooldownUntil":0})", 0.0},          {R"({"cooldownUntil":1000})", 0.0},
        {R"({"cooldownUntil":"1700000090"})", 0.0}, {R"({"cooldownUntil":1700000090})", 90.0},
        {R"({"cooldownUntil":1700000090000})", 90.0}, {R"({})", 0.0},
    };
    for (const Cd& c : cds) {
        const Rec st = obj(c.st);
        EXPECT_DOUBLE_EQ(cooldown_remaining_sec(&st, now), c.left) << c.st;
    }
}

// ---- Texts ---------------------------------------------------------------------------

TEST(QuestTexts, ObjectiveRewardsAndDuration) {
    struct Text {
        const char* def;
        const char* objective;
    } objectives[] = {
        {R"({"targetUnits":5,"objective":{"mobName":"Wolf","mobLevel":12}})", "5x Wolf (Lv.12)"},
        {R"({"targetUnits":5,"objective":{"mobName":"Wolf","mobLevel":0}})", "5x Wolf"},
        {R"({"objective":{"count":10,"bandMin":8,"maxMobLevel":12}})", "10x Canavar (Lv.8-12)"},
        {R"({"objective":{"count":10,"bandMin":8}})", "10x Canavar Avla"},
        {R"({"objective":{"count":10,"bandMin":8},"description":" Kill them "})", "Kill them"},
        {R"({})", "1x Canavar Avla"},
        {R"({"targetUnits":"7","mobName":"Boar"})", "7x Boar"},
        {R"({"targetUnits":7.9,"mobName":"Boar"})", "7x Boar"},
        {R"({"targetUnits":"many","count":4,"mobName":"Boar"})", "4x Boar"},
        {R"({"objective":{"mobName":"   "}})", "1x Canavar Avla"},
        {R"({"objective":[1,2],"mobName":"Bear"})", "1x Bear"},
    };
    for (const Text& t : objectives)
        EXPECT_EQ(fmt_objective(obj(t.def)).turkish(), QString::fromUtf8(t.objective)) << t.def;

    struct Reward {
        const char* def;
        const char* text;
    } rewards[] = {
        {R"({"rewards":{"xp":12500,"sp":300,"gold":1000000}})", "12,500 EXP · 300 SP · 1,000,000 Gold"},
        {R"({"rewards":{"exp":12500,"sp":300,"gold":1000000}})", "12,500 EXP · 300 SP · 1,000,000 Gold"},
        {R"({"rewards":{"gold":0,"xp":1500.9}})", "1,500 EXP"},
        {R"({"rewards":{"gold":-1500}})", "-1,500 Gold"},
        {R"({"rewards":{}})", "-"},
        {R"({"rewards":"lots"})", "-"},
        {R"({"rewards":{"gold":"much","items":[{"itemDefId":4711,"qty":0},{"qty":2},7,{"name":"Fur","qty":"x"}]}})",
         "1x 4711 · 2x Eşya · 1x Fur"},
    };
    for (const Reward& r : rewards) EXPECT_EQ(fmt_rewards(obj(r.def)).turkish(), QString::fromUtf8(r.text)) << r.def;

}

// ---- Tables ----------------------------------------------------------------------------

TEST(QuestTables, PartitionTextsAndButtons) {
    QuestBook b;
    const double now = 1.7e9;
    ingest(b, js(R"({"_pkt":"quest.catalog","quests":[
        {"id":"a","title":"Active","targetUnits":10},
        {"id":"d","name":"Done","targetUnits":10},
        {"id":"c","title":"Claimed once"},
        {"id":"r","title":"Rep","repeat":{"type":"cooldown","hours":1}},
        {"id":"lo","title":"High","minLevel":20},
        {"id":"eq","title":"Ten","minLevel":10,"maxLevel":10},
        {"id":"neg","title":"Open","maxLevel":-1},
        {"id":"cap","title":"Caps"},
        {"id":"blank","title":"Blank"},
        {"id":"bad","title":"Bad","minLevel":"x","maxLevel":"y","targetUnits":"z"}]})"));
    ingest(b, js(R"({"_pkt":"quest.state","quests":[
        {"questId":"a","state":"active","units":9},
        {"questId":"d","state":"active","units":10},
        {"questId":"c","state":"claimed"},
        {"questId":"r","state":"claimed","cooldownUntil":1700000600},
        {"questId":"cap","state":"COMPLETED","units":0},
        {"questId":"blank","state":" active"},
        {"questId":"only","state":"active","units":0}]})"));
    const TableRows rows = table_rows(b, 12, now);
    QStringList mine, avail;
    for (const auto& m : rows.mine) mine << m.id;
    for (const auto& a : rows.avail) avail << a.id;
    EXPECT_EQ(mine, (QStringList{"a", "d", "cap", "only"}));
    EXPECT_EQ(avail, (QStringList{"r", "lo", "eq", "neg", "blank", "bad"}));
    EXPECT_EQ(rows.completed, 2);

    EXPECT_EQ(rows.mine[0].progress.turkish(), "9 / 10");
    EXPECT_FALSE(rows.mine[0].done);
    EXPECT_TRUE(rows.mine[1].done);
    EXPECT_EQ(rows.mine[1].title, "Done");
    EXPECT_TRUE(rows.mine[2].done);  // completed with fewer units
    EXPECT_EQ(rows.mine[3].title, "only");
    EXPECT_EQ(rows.mine[3].progress.turkish(), "0 / 1");

    struct Avail {
        const char* level;
        const char* status;
        const char* colour;
        bool ok, can;
    } want[] = {
        {"Lv.1-80", "⏳ 10 dk", "#38BDF8", true, false},
        {"Lv.20-80", "🔒 Seviye Uygun Değil", "#94A3B8", false, false},
        {"Lv.10+", "🔒 Seviye Uygun Değil", "#94A3B8", false, false},
        {"Lv.1+", "Tek Seferlik", "#10B981", true, true},
        {"Lv.1-80", "Tek Seferlik", "#10B981", true, true},
        {"Lv.1-80", "Tek Seferlik", "#10B981", true, true},  // words where levels belong: the defaults
    };
    for (std::size_t i = 0; i < rows.avail.size(); ++i) {
        const AvailRow& a = rows.avail[i];
        EXPECT_EQ(a.level_text.turkish(), QString::fromUtf8(want[i].level)) << a.id.toStdString();
        EXPECT_EQ(a.status.turkish(), QString::fromUtf8(want[i].status)) << a.id.toStdString();
        EXPECT_STREQ(a.status_colour, want[i].colour) << a.id.toStdString();
        EXPECT_EQ(a.level_ok, want[i].ok) << a.id.toStdString();
        EXPECT_EQ(a.can_accept, want[i].can) << a.id.toStdString();
    }
    // Level 10 fits the "+" form of equal bounds.
    EXPECT_TRUE(table_rows(b, 10, now).avail[2].can_accept);
    // Once the cooldown has ended the repeat label shows.
    EXPECT_EQ(table_rows(b, 12, now + 601).avail[0].status.turkish(), "🔁 1 sa Tekrar");
    EXPECT_TRUE(table_rows(QuestBook{}, 1, now).mine.empty());
}

// ---- Automation ---------------------------------------------------------------------

namespace {

struct Pass {
    QuestBook b;
    Automation a;
    AutoOptions opt;
    int level = 10;
    double wall = 1.7e9;

    // One tick at `now`: the request it would send, sent.
    QString tick(double now, bool force = false, QStringList* told = nullptr) {
        if (!a.pass_gate(now, force)) return "gated";
        auto r = a.next(b, opt, level, now, wall, told);
        if (!r) return "";
        a.sent(b, *r, now);
        return (r->kind == Automation::Kind::claim ? "claim:" : "accept:") + r->id;
    }
};

}  // namespace

TEST(QuestAutomation, GatesOneRequestPerTickClaimBeforeAccept) {
    Pass p;
    ingest(p.b, js(R"({"_pkt":"quest.catalog","quests":[{"id":"n","title":"New"},{"id":"k","targetUnits":10},
                     {"id":"k2","targetUnits":1}]})"));
    ingest(p.b, js(R"({"_pkt":"quest.state","quests":[{"questId":"k","units":10},{"questId":"k2","units":1}]})"));
    EXPECT_EQ(p.tick(100.0), "claim:k");
    EXPECT_EQ(p.tick(102.9), "gated");
    EXPECT_EQ(p.tick(103.0), "claim:k2");  // k is paced for 6 s
    EXPECT_EQ(p.tick(103.5, true), "accept:n");  // forced: no tick gate; both claims paced
    EXPECT_EQ(p.tick(104.0, true), "");
    EXPECT_EQ(p.tick(106.0), "gated");  // the forced tick postponed the next one
    EXPECT_EQ(p.tick(107.0), "claim:k");
    EXPECT_EQ(p.tick(111.4, true), "claim:k2");
    EXPECT_EQ(p.tick(111.45, true), "");  // n: 7.95 s after its accept
    EXPECT_EQ(p.tick(111.5, true), "accept:n");
}

TEST(QuestAutomation, AcceptRules) {
    struct Case {
        const char* def;
        const char* state;  // JSON or ""
        bool accept, repeatable;
        int level;
        bool sent;
    } cases[] = {
        {R"({"id":"q"})", "", true, true, 10, true},
        {R"({"id":"q"})", "", false, true, 10, false},  // only the repeat box
        {R"({"id":"q"})", R"({"questId":"q","state":"claimed"})", true, true, 10, false},
        {R"({"id":"q","repeat":true})", R"({"questId":"q","state":"claimed"})", true, true, 10, true},
        {R"({"id":"q","repeat":true})", R"({"questId":"q","state":"claimed"})", true, false, 10, false},
        {R"({"id":"q","repeat":true})", R"({"questId":"q","state":"claimed","cooldownUntil":1700000010})", true, true,
         10, false},
        {R"({"id":"q"})", "", true, true, 81, false},  // no maxLevel: 80
        {R"({"id":"q","maxLevel":-1})", "", true, true, 81, true},
        {R"({"id":"q","minLevel":"ten"})", "", true, true, 1, true},  // a word: the default 1
        {R"({"id":"q"})", R"({"questId":"q","state":"active"})", true, true, 10, false},
    };
    for (const Case& c : cases) {
        Pass p;
        p.opt = {true, c.accept, c.repeatable};
        p.level = c.level;
        ingest(p.b, js(std::string(R"({"_pkt":"quest.catalog","quests":[)") + c.def + "]}"));
        if (*c.state) ingest(p.b, js(std::string(R"({"_pkt":"quest.state","quests":[)") + c.state + "]}"));
        EXPECT_EQ(p.tick(50.0), c.sent ? "accept:q" : "") << c.def << " " << c.state << " lv " << c.level;
    }
}

// An id is sent back as the server gave it only when it is one of the
// catalogue's kind: a text of at most 64 characters, plain, or a whole
// number from 0. Any other value names no quest: the entry is skipped, and
// nothing of it goes out in "quest.accept".
TEST(QuestAutomation, OnlyAnIdOfTheCataloguesKindIsAcceptedAndSent) {
    const std::string longest(std::size_t(MAX_QUEST_ID_CHARS), 'q');
    struct Case {
        std::string id;   // the JSON value of "id"
        const char* sent;  // the id accepted ("" none)
    };
    const Case cases[] = {
        {R"(" q7 ")", "q7"},
        {"77", "77"},
        {"18446744073709551615", "18446744073709551615"},
        {"\"" + longest + "\"", nullptr},  // the longest text, filled in below
        {"\"" + longest + "x\"", ""},
        {R"({"a":1})", ""},
        {"[1]", ""},
        {"true", ""},
        {"1.5", ""},
        {"-3", ""},
        {R"("q\u202Ex")", ""},
        {R"("q\n2")", ""},
        {R"("q\u200F")", ""},
    };
    for (const Case& c : cases) {
        Pass p;
        p.opt = {true, true, true};
        ingest(p.b, js(R"({"_pkt":"quest.catalog","quests":[{"id":)" + c.id + "}]}"));
        const QString want = c.sent ? QString::fromUtf8(c.sent) : QString::fromStdString(longest);
        EXPECT_EQ(p.tick(50.0), want.isEmpty() ? QString() : "accept:" + want) << c.id;
        EXPECT_EQ(p.b.catalog.size(), want.isEmpty() ? 0 : 1) << c.id;
    }
    // The keys of a record of states follow the same rule.
    QuestBook b;
    ingest(b, js(R"({"_pkt":"quest.state","states":{")" + longest + R"(x":{"state":"active"},"ok":{"state":"active"}}})"));
    EXPECT_EQ(b.state_order, QStringList{"ok"});
}

// A catalogue the client passed on cut counts the quests it lost with the
// ones the book left out itself.
TEST(QuestIngest, ACataloguesCutCountsWhatTheClientLeftOut) {
    QuestBook b;
    ingest(b, js(R"({"_pkt":"quest.catalog","_rowsCut":{"quests":99500},"quests":[{"id":"a"},{"id":"b"}]})"));
    EXPECT_EQ(b.cut, 99500);
    ingest(b, js(R"({"_pkt":"quest.catalog","quests":[{"id":"a"}]})"));
    EXPECT_EQ(b.cut, 0);
}

TEST(QuestAutomation, GivesUpAfterThreeUntilTheStateChanges) {
    Pass p;
    ingest(p.b, js(R"({"_pkt":"quest.catalog","quests":[{"id":"k","targetUnits":2}]})"));
    ingest(p.b, js(R"({"_pkt":"quest.state","quests":[{"questId":"k","state":"completed","units":2}]})"));
    QStringList told;
    EXPECT_EQ(p.tick(10.0, false, &told), "claim:k");
    EXPECT_EQ(p.tick(16.0, false, &told), "claim:k");
    EXPECT_EQ(p.tick(22.0, false, &told), "claim:k");
    EXPECT_EQ(p.tick(28.0, false, &told), "");
    EXPECT_EQ(told, QStringList{"k"});
    EXPECT_EQ(p.tick(60.0, false, &told), "");
    EXPECT_EQ(told, QStringList{"k"});  // said once
    // A change of the state counts afresh.
    ingest(p.b, js(R"({"questId":"k","units":3})"));
    EXPECT_EQ(p.tick(70.0, false, &told), "claim:k");
    EXPECT_EQ(give_up_line("k").turkish(),
              "[📜 Görev] 'k' için otomatik istek 3 kez sonuçsuz kaldı; görev durumu değişene kadar bekleniyor.");
}

// A cooldown refusal is no try: one request when the cooldown ends. The
// end the server gave is waited for; one that cannot be true (past,
// negative, no number, over 30 days ahead) gives the quest's repeat
// interval (36 s here), never less than 1 s.
TEST(QuestAutomation, ACooldownRefusalAsksOnceMoreWhenTheCooldownEnds) {
    const double W = 1.7e9;  // the wall clock at the refusal
    struct Case {
        const char* until;  // the refusal's "cooldownUntil" as JSON, or ""
        const char* def;
        double want_wait;
    } cases[] = {
        {"1700000020", R"({"id":"d","repeat":{"type":"cooldown","hours":0.01}})", 20.0},
        {"1700000020000", R"({"id":"d","repeat":{"type":"cooldown","hours":0.01}})", 20.0},  // milliseconds
        {"1700000000.2", R"({"id":"d","repeat":{"type":"cooldown","hours":0.01}})", 1.0},     // at least 1 s
        {"1699999000", R"({"id":"d","repeat":{"type":"cooldown","hours":0.01}})", 36.0},      // in the past
        {"-5", R"({"id":"d","repeat":{"type":"cooldown","hours":0.01}})", 36.0},
        {"1800000000", R"({"id":"d","repeat":{"type":"cooldown","hours":0.01}})", 36.0},      // years ahead
        {R"("soon")", R"({"id":"d","repeat":{"type":"cooldown","hours":0.01}})", 36.0},
        {"", R"({"id":"d","repeat":{"type":"cooldown","hours":0.01}})", 36.0},
        {"", R"({"id":"d","repeat":{"type":"cooldown","hours":0.0001}})", 1.0},  // 0.36 s: at least 1 s
        {"", R"({"id":"d","repeat":true})", Automation::NO_INTERVAL_WAIT_S},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.until) + " " + c.def);
        Pass p;
        p.wall = W;
        ingest(p.b, js(std::string(R"({"_pkt":"quest.catalog","quests":[)") + c.def + "]}"));
        ingest(p.b, js(R"({"_pkt":"quest.state","quests":[{"questId":"d","state":"claimed"}]})"));
        ASSERT_EQ(p.tick(100.0), "accept:d");
        const bj::value until = *c.until ? js(c.until) : bj::value();
        const std::optional<SourceText> line =
            p.a.refused(p.b, "d", "err.quest.cooldown", *c.until ? &until : nullptr, 100.5, W);
        ASSERT_TRUE(line);
        EXPECT_EQ(Automation::cooldown_wait(p.b.def("d"), *c.until ? &until : nullptr, W), c.want_wait);
        // Held until the wait ends (past the 8 s pacing), then asked once.
        const double at = std::max(100.0 + Automation::ACCEPT_GAP_S, 100.5 + c.want_wait);
        if (at - 0.1 > 100.0 + Automation::ACCEPT_GAP_S) EXPECT_EQ(p.tick(at - 0.1, true), "");
        EXPECT_EQ(p.tick(at, true), "accept:d");
        EXPECT_EQ(p.tick(at + 0.5, true), "");
    }
    // Cooldown refusals never reach the give-up count; each says one line.
    Pass p;
    ingest(p.b, js(R"({"_pkt":"quest.catalog","quests":[{"id":"d","repeat":{"type":"cooldown","hours":0.01}}]})"));
    ingest(p.b, js(R"({"_pkt":"quest.state","quests":[{"questId":"d","state":"claimed"}]})"));
    QStringList told;
    double t = 10.0;
    int lines = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(p.tick(t, true, &told), "accept:d") << i;
        if (p.a.refused(p.b, "d", "err.quest.cooldown", nullptr, t + 0.2, p.wall)) ++lines;
        t += 40.0;
    }
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(lines, 5);
    // Other refusals, and a refusal without a quest, set nothing.
    EXPECT_FALSE(p.a.refused(p.b, "d", "err.quest.level", nullptr, t, p.wall));
    EXPECT_FALSE(p.a.refused(p.b, "", "err.quest.cooldown", nullptr, t, p.wall));
    EXPECT_EQ(cooldown_retry_line("d", 35.2).turkish(), "[📜 Görev] 'd' bekleme süresinde; 36 sn sonra yeniden istenecek.");
}

// A state cooldown too far ahead to be true does not hold the quest for
// good: it is asked for, and the refusal then sets a bounded wait.
TEST(QuestAutomation, AStateCooldownYearsAheadIsAskedAbout) {
    Pass p;
    ingest(p.b, js(R"({"_pkt":"quest.catalog","quests":[{"id":"d","repeat":{"type":"cooldown","hours":0.01}}]})"));
    ingest(p.b, js(R"({"_pkt":"quest.state","quests":[{"questId":"d","state":"claimed","cooldownUntil":1700001000}]})"));
    EXPECT_EQ(p.tick(10.0), "");  // 1000 s ahead: waited for
    p.wall = 1.7e9 - 40.0 * 86400.0;  // now 40 days ahead of this clock
    EXPECT_EQ(p.tick(20.0), "accept:d");
}

// After a world entry nothing is taken before the state list came, so a
// quest the character already holds is not asked for; an empty list counts,
// and without any list the wait ends after STATE_WAIT_S.
TEST(QuestAutomation, AWorldEntryTakesNothingBeforeTheStateList) {
    for (const char* states : {R"({"_pkt":"quest.state","quests":[{"questId":1001,"state":"claimed"}]})",
                               R"({"_pkt":"quest.state","quests":[]})", ""}) {
        SCOPED_TRACE(states);
        Pass p;
        p.a.await_states(p.b, 5.0);
        ingest(p.b, js(R"({"_pkt":"quest.catalog","quests":[{"id":1001,"name":"Letter"}]})"));
        EXPECT_EQ(p.tick(6.0, true), "");
        if (*states) {
            ingest(p.b, js(states));
            const bool held = std::string_view(states).find("claimed") != std::string_view::npos;
            EXPECT_EQ(p.tick(7.0, true), held ? "" : "accept:1001");
        } else {
            EXPECT_EQ(p.tick(19.9, true), "");
            EXPECT_EQ(p.tick(5.0 + Automation::STATE_WAIT_S, true), "accept:1001");
        }
    }
}

// ---- Spots and hints ---------------------------------------------------------------

TEST(QuestSpots, EachSourceInOrder) {
    SeenMobs seen;
    seen.record(u"  WATER ghost ", 9000, 2000);
    struct Case {
        const char* def;
        int my_level;
        double x, z;
        int radius;
        const char* label;
    } cases[] = {
        {R"({"title":"Q","objective":{"x":100,"z":200}})", 1, 100, 200, 65, "Q"},
        {R"({"objective":{"x":100,"z":200}})", 1, 100, 200, 65, "Görev Slotu"},
        {R"({"title":"Q","x":5,"z":6,"objective":{"x":100}})", 1, 5, 6, 65, "Q"},
        {R"({"title":"Q","objective":{"x":"far","z":1,"mobName":"tiger"}})", 1, 7596, 738, 65, "Tiger Mountain"},
        {R"({"mobName":"Water Ghost"})", 1, 9000, 2000, 65, "Canlı Slot (Water Ghost)"},
        {R"({"mobName":"Water Ghost Archer"})", 1, 9351, 2511, 55, "Jangan — Water Ghost Marshland"},
        {R"({"objective":{"mobName":"Young Tiger"}})", 1, 7596, 738, 65, "Tiger Mountain"},
        {R"({"mobName":"on"})", 1, 4653, 666, 65, "Donwhang — Oasis / Scorpion"},
        {R"({"mobName":"Black Robber Bandit"})", 1, 7416, -189, 65, "Bandit's Mountain Stronghold"},
        {R"({"mobName":"Zzz","mobLevel":24})", 1, 6800, 2400, 65, "Donwhang Doğu — Chakji / Scorpion (Lv.21-25)"},
        {R"({"objective":{"bandMin":10,"bandMax":15}})", 1, 9450, 750, 60, "Jangan — Grassland / Tiger (Lv.11-15)"},
        {R"({"minLevel":30})", 1, 7200, 1950, 65, "Donwhang — Earth Ghost / Ong (Lv.26-32)"},
        {R"({"mobLevel":95})", 1, -6723, 1269, 75, "Roc Mountain — Wing Tribe / Shaitan (Lv.77-80)"},
        {R"({"mobLevel":"high"})", 37, 3564, 675, 70, "Tarim Basin — Black Robber / Hyeongcheon (Lv.33-40)"},
        {R"({})", 1, 9651, 1445, 45, "Jangan Güney — Mangyang / Small-Weasel (Lv.1-5)"},
    };
    for (const Case& c : cases) {
        const auto s = resolve_quest_spot(js(c.def), seen, c.my_level);
        ASSERT_TRUE(s) << c.def;
        EXPECT_DOUBLE_EQ(s->x, c.x) << c.def;
        EXPECT_DOUBLE_EQ(s->z, c.z) << c.def;
        EXPECT_EQ(s->radius, c.radius) << c.def;
        EXPECT_EQ(s->label.turkish(), QString::fromUtf8(c.label)) << c.def;
    }
    // The spot's words follow the language; the monster's name stays as sent.
    EXPECT_EQ(render(resolve_quest_spot(js(R"({"mobName":"Water Ghost"})"), seen, 1)->label, QStringLiteral("en")),
              QStringLiteral("Live Spot (Water Ghost)"));
    EXPECT_FALSE(resolve_quest_spot(js("[1]"), seen, 1));
}

TEST(QuestSpots, SightingsIgnoreBadInputAndStayBounded) {
    SeenMobs seen;
    seen.record(u"", 1, 1);
    seen.record(u"   ", 1, 1);
    seen.record(u"wolf", std::numeric_limits<double>::quiet_NaN(), 1);
    seen.record(u"wolf", 1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(seen.size(), 0);
    for (int i = 0; i < SeenMobs::MAX_NAMES; ++i) seen.record(QString("m%1").arg(i), i, i);
    seen.record(u"m0", 5, 5);  // seen again: now the newest
    seen.record(u"fresh", 1, 2);
    EXPECT_EQ(seen.size(), SeenMobs::MAX_NAMES);
    EXPECT_TRUE(seen.find("m0"));
    EXPECT_FALSE(seen.find("m1"));  // the oldest sighting went
    EXPECT_TRUE(seen.find("fresh"));
}

// Spellings of one name share its sighting; a spelling seen before whose
// sighting was pushed out is stored again; clearing forgets both.
TEST(QuestSpots, SpellingsShareTheirNamesSighting) {
    SeenMobs seen;
    seen.record(u"Gray Wolf", 1, 1);
    seen.record(u" gray WOLF ", 2, 2);
    seen.record(u"Gray Wolf", 3, 3);
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.find("gray wolf"), std::make_optional(std::make_pair(3.0, 3.0)));
    for (int i = 0; i < SeenMobs::MAX_NAMES; ++i) seen.record(QString("m%1").arg(i), i, i);
    EXPECT_FALSE(seen.find("gray wolf"));  // the oldest sighting went
    seen.record(u"Gray Wolf", 4, 4);
    EXPECT_EQ(seen.find("gray wolf"), std::make_optional(std::make_pair(4.0, 4.0)));
    EXPECT_EQ(seen.size(), SeenMobs::MAX_NAMES);
    // The other spelling of the pushed-out sighting reaches the new one.
    seen.record(u" gray WOLF ", 6, 6);
    EXPECT_EQ(seen.find("gray wolf"), std::make_optional(std::make_pair(6.0, 6.0)));
    EXPECT_EQ(seen.size(), SeenMobs::MAX_NAMES);
    seen.clear();
    EXPECT_EQ(seen.size(), 0);
    seen.record(u" Gray Wolf", 5, 5);
    EXPECT_EQ(seen.find("gray wolf"), std::make_optional(std::make_pair(5.0, 5.0)));
}

// The state words the automation compares in place, any letter case, and
// what is no state.
TEST(QuestRules, StateWordsComparedInPlace) {
    const auto st = [](const char* json) { return js(json).as_object(); };
    const Rec active = st(R"({"state":"active"})"), upper = st(R"({"state":"ACTIVE"})"), none = st(R"({})"),
              empty = st(R"({"state":""})"), number = st(R"({"state":1})");
    EXPECT_TRUE(state_is(&active, "active"));
    EXPECT_TRUE(state_is(&upper, "active"));
    EXPECT_FALSE(state_is(&active, "activ"));
    EXPECT_FALSE(state_is(&active, "claimed"));
    EXPECT_TRUE(state_is(&none, ""));
    EXPECT_TRUE(state_is(&empty, ""));
    EXPECT_TRUE(state_is(nullptr, ""));
    EXPECT_FALSE(state_is(nullptr, "active"));
    EXPECT_TRUE(state_is(&number, "1"));  // as its text, like state_text
}

TEST(QuestGuidance, HintsAndTheSpotChoice) {
    QuestBook b;
    ingest(b, js(R"({"_pkt":"quest.catalog","quests":[
        {"id":"A","objective":{"mobName":"Mangyang","x":1,"z":1}},
        {"id":"B","objective":{"mobName":" mangyang ","mobId":" MOB_X ","bandMin":10,"bandMax":15,"x":2,"z":2}},
        {"id":"C","objective":{"bandMin":3,"x":3,"z":3},"minLevel":1,"maxLevel":9,"mobId":"mob_c"},
        {"id":"D","objective":{"bandMin":"a","bandMax":4}}]})"));
    ingest(b, js(R"({"_pkt":"quest.state","quests":[{"questId":"A","state":"completed"},{"questId":"B"},
                  {"questId":"C"},{"questId":"D"},{"questId":"E"}]})"));
    const MobHints h = active_mob_hints(b);
    EXPECT_EQ(h.names, (QSet<QString>{"mangyang"}));
    EXPECT_EQ(h.ids, (QSet<QString>{"mob_x", "mob_c"}));
    EXPECT_EQ(h.bands, (std::vector<std::pair<int, int>>{{10, 15}}));

    SeenMobs seen;
    struct Pick {
        const char* selected;
        const char* id;
        double x;
    } picks[] = {{"", "B", 2}, {"C", "C", 3}, {"A", "B", 2}, {"gone", "B", 2}};
    for (const Pick& p : picks) {
        const auto t = active_target_spot(b, p.selected, seen, 1);
        ASSERT_TRUE(t) << p.selected;
        EXPECT_EQ(t->id, QString::fromUtf8(p.id)) << p.selected;
        EXPECT_DOUBLE_EQ(t->spot.x, p.x) << p.selected;
    }
    // A state without a definition: the level table of the own level.
    const auto e = active_target_spot(b, "E", seen, 37);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, "E");
    EXPECT_DOUBLE_EQ(e->spot.x, 3564);
    EXPECT_FALSE(active_target_spot(QuestBook{}, "", seen, 1));
}
