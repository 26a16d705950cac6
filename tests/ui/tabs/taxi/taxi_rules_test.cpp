// The taxi's widget-free rules: the customer book (party sync, own row,
// payments, the grace at start, the stored book, the tick's warnings,
// expiry and bounded removal retries), the status table, the seat rule and
// the trade decisions of a pure payment.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>

#include "core/client/answer_rate_book.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "ui/tabs/taxi/taxi_book.h"
#include "ui/tabs/taxi/taxi_trade.h"

using namespace orvex;
using namespace orvex::taxi;
using orvex::test::js;
namespace bj = boost::json;

namespace {

// Feeds hand-written party and trade records to the taxi's book and trade rules, with the time
// passed in as a plain number of seconds, so no test has to wait. A party record goes through
// sync(), which lists customers and sets their grace; credit() turns gold into paid time; tick()
// then warns, expires and removes through the callbacks of TickRules, which TickLog records. A
// trade runs from start() through update() and the reports of what was sent to close(), which
// yields the fare. Each test builds its own book or trade.
constexpr double T0 = 1000.0;

// Unless told otherwise, the own character is ayla with id 7, nobody is free, and a new customer
// gets 180 s of grace from T0. The record must be a JSON object, as as_object() throws on any
// other kind. Names in the free set are given in lower case.
SyncResult sync(TaxiBook& b, const char* record, OwnCharacter me = {"ayla", "7"}, QSet<QString> free = {},
                double now = T0) {
    return b.sync(js(record).as_object(), me, free, 180.0, now);
}

TEST(TaxiBook, PartySyncKeepsCustomersByNameAndSkipsTheOwnRow) {
    TaxiBook b;
    const SyncResult r = sync(b, R"({"leaderCharId":7,"members":[
        {"name":"Ayla","charId":"7"}, {"name":"  Kaan ","charId":0,"id":"k1","level":"41"},
        {"name":"Veli","level":"x"}, {"level":3}, "junk", {"name":"Mert","memberId":9}]})",
                                {"ayla", "7"}, {"veli"});
    EXPECT_TRUE(r.is_party_leader);  // number 7 and text "7" match
    // Six rows give three customers: Ayla is the own character, and the row without a name and the
    // bare string are passed over. Kaan's name is trimmed, and his id comes from "id" because his
    // charId is 0.
    ASSERT_EQ(b.customers().size(), 3u);
    EXPECT_EQ(b.customers()[0].name, "Kaan");
    EXPECT_EQ(id_text(b.customers()[0].char_id), "k1");
    EXPECT_EQ(b.customers()[0].level, 41);
    EXPECT_EQ(b.customers()[0].grace_until, T0 + 180.0);
    EXPECT_TRUE(b.customers()[1].is_vip);
    EXPECT_EQ(b.customers()[1].level, 0);  // a level that does not read counts 0
    EXPECT_EQ(id_text(b.customers()[2].char_id), "9");
    // New payers are reported by their lower-case key in party order. Veli is on the free list, so
    // he is a customer but not a payer.
    EXPECT_EQ(r.new_paying, (std::vector<QString>{"kaan", "mert"}));

    // Later: the same member keeps its times, a level 0 keeps the stored one,
    // an absent unpaid customer goes, a paid one stays until the time is over.
    b.credit("Mert", 2'500'000, 5'000'000, T0);
    // Mert's 2,500,000 at 5,000,000 an hour bought him 1800 s, so at T0 + 50 he stays although the
    // record no longer lists him. Veli has no paid time and goes, free or not, which leaves two.
    const SyncResult again = sync(b, R"({"members":[{"name":"KAAN","level":0}]})", {"ayla", "7"}, {}, T0 + 50);
    EXPECT_FALSE(again.is_party_leader);
    EXPECT_TRUE(again.new_paying.empty());
    ASSERT_EQ(b.customers().size(), 2u);
    EXPECT_EQ(b.customers()[0].level, 41);
    // Being seen again must not renew the grace, or an unpaid member would never reach its end.
    EXPECT_EQ(b.customers()[0].grace_until, T0 + 180.0);
    // The id follows the latest record even when that has none, so the stored k1 is lost; the
    // level, in contrast, is kept.
    EXPECT_TRUE(b.customers()[0].char_id.is_null());
    sync(b, R"({"members":[]})", {}, {}, T0 + 1800.0);  // Mert's end exactly: removed
    EXPECT_TRUE(b.customers().empty());
}

// The leader may be named by an id at the top of the record or by a flag on the member's own row.
// A top-level id is compared with the own id, so it works even though Ayla's row carries no id
// here.
TEST(TaxiBook, TheLeaderIsReadInEverySpellingOfThePartyRecord) {
    // The rows that must not lead: the id belongs to someone else, a top-level true names nobody,
    // the text "yes" is not a boolean flag, and an empty member list does not contain the own
    // character even if the id matches.
    struct Case {
        const char* record;
        bool leads;
    } cases[] = {
        {R"({"leaderCharId":7,"members":[{"name":"Ayla"}]})", true},
        {R"({"leaderId":"7","members":[{"name":"Ayla"}]})", true},
        {R"({"leader_char_id":7,"members":[{"name":"Ayla"}]})", true},
        {R"({"leader":"7","members":[{"name":"Ayla"}]})", true},
        {R"({"leader":7,"members":[{"name":"Ayla"}]})", true},
        {R"({"members":[{"name":"Ayla","isLeader":true}]})", true},
        {R"({"members":[{"name":"Ayla","leader":true}]})", true},
        {R"({"leader":"c-kaan","members":[{"name":"Ayla"},{"name":"Kaan","charId":"c-kaan"}]})", false},
        {R"({"leader":true,"members":[{"name":"Ayla"}]})", false},
        {R"({"members":[{"name":"Ayla","leader":"yes"},{"name":"Kaan","leader":true}]})", false},
        {R"({"leaderCharId":7,"members":[]})", false},
    };
    // A fresh book per row keeps one record's result from leaking into the next.
    for (const Case& c : cases) {
        TaxiBook b;
        EXPECT_EQ(sync(b, c.record).is_party_leader, c.leads) << c.record;
    }
}

// With an empty own name the id alone has to match, number 7 against text "7". Otherwise Ayla
// would be listed as a customer of her own taxi.
TEST(TaxiBook, TheOwnCharacterIsRecognisedByIdBeforeItsNameIsKnown) {
    TaxiBook b;
    const SyncResult r = sync(b, R"({"members":[{"name":"Ayla","charId":7,"isLeader":true},{"name":"Kaan"}]})",
                              {"", "7"});
    EXPECT_TRUE(r.is_party_leader);
    ASSERT_EQ(b.customers().size(), 1u);
    EXPECT_EQ(b.customers()[0].name, "Kaan");
}

// Free status is looked at first, then paid time, then the grace, so a VIP with time left still
// reads as unlimited.
TEST(TaxiBook, StatusTableByTime) {
    struct Case {
        // An end of 0 means never paid, which is a different state from an end in the past.
        // Seconds are cut, not rounded: 3725.6 s is 1:02:05, and 0.4 s is still active though it
        // shows 00:00. Remaining time never shows below zero.
        double expires, grace;
        bool vip;
        const char* text;
        const char* colour;
        const char* remaining;
    } cases[] = {
        {T0 + 3725.6, 0, true, "👑 VIP (Ücretsiz)", "#FBBF24", "Sınırsız"},
        {T0 + 3725.6, 0, false, "✅ Aktif", "#10B981", "1:02:05"},
        {T0 + 7200, 0, false, "✅ Aktif", "#10B981", "2:00:00"},
        {T0 + 0.4, 0, false, "✅ Aktif", "#10B981", "00:00"},
        {T0 - 5, 0, false, "⌛ Süre Doldu", "#EF4444", "00:00"},
        {0, T0 + 150.9, false, "⏳ Ödeme Bekliyor", "#38BDF8", "Bekleme 02:30"},
        {0, T0 - 10, false, "⏳ Ödeme Bekliyor", "#38BDF8", "Bekleme 00:00"},
    };
    for (const Case& c : cases) {
        TaxiCustomer t;
        t.expires_at = c.expires;
        t.grace_until = c.grace;
        t.is_vip = c.vip;
        const CustomerStatus s = customer_status(t, T0);
        EXPECT_EQ(s.text.turkish(), c.text) << c.remaining;
        // The colour is a C string, so its characters are compared and not the pointers.
        EXPECT_STREQ(s.colour, c.colour);
        EXPECT_EQ(s.remaining.turkish(), c.remaining);
    }
}

TEST(TaxiBook, PaymentsExtendOrStartFromNow) {
    TaxiBook b;
    sync(b, R"({"members":[{"name":"Ayla"},{"name":"Kaan"}]})");
    b.find("kaan")->expires_at = T0 + 600;
    b.find("kaan")->warned = true;
    // The payment is added to what is left: 2,500,000 at 5,000,000 an hour is 30 minutes, on top
    // of the 10 still running makes 40. The name is matched without its spaces and regardless of
    // case.
    Payment p = b.credit(" kaan ", 2'500'000, 5'000'000, T0);
    EXPECT_DOUBLE_EQ(p.minutes_bought, 30.0);
    EXPECT_EQ(p.minutes_left, 40);
    // Paying clears the warning flag, so the new end of time can be warned about again.
    EXPECT_FALSE(b.find("Kaan")->warned);
    EXPECT_EQ(b.find("Kaan")->paid_gold, 2'500'000);
    // 999,999 at 2,000,000 an hour is just under 30 minutes, shown as 29.
    p = b.credit("Zed", 999'999, 2'000'000, T0);  // a new payer; minutes are cut, not raised
    EXPECT_EQ(p.minutes_left, 29);
    // A payer who is not in the party yet gets an entry without an id or a grace; a later party
    // record can fill in the id.
    EXPECT_TRUE(b.find("zed")->char_id.is_null());
    EXPECT_EQ(b.find("zed")->grace_until, 0.0);
}

TEST(TaxiBook, StartingGivesEveryUnpaidMemberAFullGrace) {
    TaxiBook b;
    // Seen long before the start: Kaan never paid, Veli is free, Mert paid.
    sync(b, R"({"members":[{"name":"Kaan","charId":5},{"name":"Veli","charId":6},{"name":"Mert","charId":9}]})",
         {"ayla", "7"}, {"veli"});
    b.credit("Mert", 1'000'000, 5'000'000, T0);
    // A flag left from an earlier removal has to be cleared by the start, or Kaan would count as
    // already handled when his new grace runs out.
    b.find("kaan")->kicked = true;
    const double start = T0 + 3600;
    // Just Kaan is counted. Mert's twelve minutes ended long before the start, but having paid
    // once is enough to keep his grace from being restarted.
    EXPECT_EQ(b.start_grace(start, 180.0), 1);
    EXPECT_EQ(b.find("kaan")->grace_until, start + 180.0);
    EXPECT_FALSE(b.find("kaan")->kicked);
    EXPECT_EQ(b.find("mert")->grace_until, T0 + 180.0);  // paid: his grace is not restarted
    // Nobody is flagged before the full grace ran from the start.
    struct Log {
        QStringList lines;
    } log;
    TickRules r;
    // The callback holds log by reference, so log has to live as long as the rules are in use.
    r.log = [&](const SourceText& l) { log.lines << l.turkish(); };
    r.free = {"veli"};
    r.grace_min = 3;
    // Mert's paid time is over by now and may produce lines of its own, so the check looks for
    // Kaan's name instead of an empty log.
    b.tick(start + 179, r);
    EXPECT_FALSE(std::any_of(log.lines.begin(), log.lines.end(), [](const QString& l) { return l.contains("Kaan"); }))
        << log.lines.join('\n').toStdString();
    // The grace ends exactly at 180 s, not a second later.
    b.tick(start + 180, r);
    EXPECT_EQ(log.lines.filter("ÖDEME YOK: 'Kaan'").size(), 1);
}

TEST(TaxiBook, TheStoredBookKeepsPaidTimeAndFreeFlagsAndDropsWhatExpired) {
    TaxiBook b;
    sync(b, R"({"members":[{"name":"Kaan","charId":5},{"name":"Veli","charId":"v6"},{"name":"Bora"}]})", {"ayla", "7"},
         {"veli"});
    b.credit("Kaan", 2'500'000, 5'000'000, T0);  // to T0 + 1800
    b.credit("Mert", 500'000, 5'000'000, T0);    // not in the party; to T0 + 360
    // Kept are customers with paid time or the free flag. The times are absolute: T0 + 1800 is
    // stored as 2800, and Mert's 500,000 buys six minutes, stored as 1360.
    const bj::array stored = b.stored();
    // Bora never paid and is not free: nothing to keep.
    EXPECT_EQ(bj::value(stored), js(R"([{"name":"Kaan","charId":5,"paidUntil":2800.0,"paidGold":2500000,"free":false},
        {"name":"Veli","charId":"v6","paidUntil":0.0,"paidGold":0,"free":true},
        {"name":"Mert","charId":null,"paidUntil":1360.0,"paidGold":500000,"free":false}])"));

    TaxiBook back;
    // A second, empty book plays the part of a restart 400 s later.
    const TaxiBook::Loaded l = back.load(bj::value(stored), T0 + 400);
    // Kaan is kept for his paid time, Veli for the free flag although his end is 0.
    EXPECT_EQ(l.kept, 2);
    EXPECT_EQ(l.expired, 1);  // Mert's time ended at T0 + 360
    EXPECT_TRUE(l.skipped.empty());
    ASSERT_NE(back.find("kaan"), nullptr);
    EXPECT_EQ(back.find("kaan")->expires_at, T0 + 1800);
    EXPECT_EQ(back.find("kaan")->paid_gold, 2'500'000);
    EXPECT_EQ(id_text(back.find("kaan")->char_id), "5");
    EXPECT_TRUE(back.find("veli")->is_vip);
    EXPECT_EQ(back.find("mert"), nullptr);
    // A paid customer back in the party keeps his time: no grace, no new payer.
    const SyncResult r = sync(back, R"({"members":[{"name":"Ayla","charId":"7"},{"name":"Kaan","charId":5}]})",
                              {"ayla", "7"}, {}, T0 + 401);
    EXPECT_TRUE(r.new_paying.empty());
    EXPECT_EQ(back.find("kaan")->expires_at, T0 + 1800);
}

// An entry that cannot be tied to a name is skipped by its index, while one with a name but
// without time left counts as expired. In the first case index 7 is skipped because its trimmed,
// lower-case name repeats index 6, so the first entry wins.
TEST(TaxiBook, StoredEntriesThatDoNotReadAreSkippedAndTheOthersLoad) {
    // In the second case "soon" reads as no time and "yes" as not free, so A and E expire; C stays
    // for its free flag despite a negative time, and D for its paid time. A stored value that is
    // not an array loads nothing and reports nothing.
    struct Case {
        const char* stored;
        int kept, expired;
        std::vector<int> skipped;
    } cases[] = {
        {R"([1, "Kaan", null, {"paidUntil":5000}, {"name":""}, {"name":7},
             {"name":"Kaan","paidUntil":5000}, {"name":" kaan ","paidUntil":6000}])",
         1, 0, {0, 1, 2, 3, 4, 5, 7}},
        {R"([{"name":"A","paidUntil":"soon"}, {"name":"C","paidUntil":-5,"free":true},
             {"name":"D","paidUntil":5000,"paidGold":-9,"charId":[1]}, {"name":"E","free":"yes"}])",
         2, 2, {}},
        {R"({"name":"Kaan"})", 0, 0, {}},
        {"7", 0, 0, {}},
    };
    for (const Case& c : cases) {
        TaxiBook b;
        // 1 gold at 1 an hour buys a full hour, so if Old is gone afterwards it was the load that
        // removed him and not his time running out.
        b.credit("Old", 1, 1, T0);
        const TaxiBook::Loaded l = b.load(js(c.stored), T0);
        EXPECT_EQ(l.kept, c.kept) << c.stored;
        EXPECT_EQ(l.expired, c.expired) << c.stored;
        EXPECT_EQ(l.skipped, c.skipped) << c.stored;
        EXPECT_EQ(int(b.customers().size()), c.kept) << c.stored;
        EXPECT_EQ(b.find("old"), nullptr) << "a load replaces the book";
    }
    TaxiBook b;
    // A bad field does not cost the entry: the negative gold becomes 0, the array given as an id
    // becomes null, and the paid time still counts.
    b.load(js(R"([{"name":"D","paidUntil":5000,"paidGold":-9,"charId":[1]}])"), T0);
    EXPECT_EQ(b.find("d")->paid_gold, 0);
    EXPECT_TRUE(b.find("d")->char_id.is_null());
}

// Records what a tick does: log lines for the user, lines for the party, and the ids to remove.
// The callbacks made by rules() hold a pointer to this object, so it must outlive the rules and
// stay where it is.
struct TickLog {
    QStringList log, party;
    std::vector<QString> kicks;
    // Returned by the kick callback as the sign that the removal went out. It is read at each
    // call, so a test can change it between two ticks.
    bool kick_goes_out = true;
    TickRules rules(bool can_kick = true) {
        TickRules r;
        r.warn_window = 300;
        // Matches the 180 s that sync() hands out; the non-payment line prints it as 3 dk.
        r.grace_min = 3;
        r.can_kick = can_kick;
        r.log = [this](const SourceText& l) { log << l.turkish(); };
        r.party = [this](const QString& l) { party << l; };
        r.kick = [this](const bj::value& id) {
            kicks.push_back(id_text(id));
            return kick_goes_out;
        };
        return r;
    }
};

TEST(TaxiTick, WarningsExpiryAndNonPayment) {
    // Minutes are cut but never shown below 1: 300 s is 5, 299 s is 4 and 30 s is 1. The first row
    // also shows that a remainder equal to the warning window already warns.
    struct Case {
        double left;
        const char* line;
    } warn[] = {{300, "UYARI: 'Kaan' kalan süresi 5 dk!"}, {299, "UYARI: 'Kaan' kalan süresi 4 dk!"},
                {30, "UYARI: 'Kaan' kalan süresi 1 dk!"}};
    for (const Case& c : warn) {
        TaxiBook b;
        sync(b, R"({"members":[{"name":"Kaan","charId":5}]})");
        b.find("kaan")->expires_at = T0 + c.left;
        TickLog t;
        b.tick(T0, t.rules());
        b.tick(T0 + 1, t.rules());  // warned once
        EXPECT_EQ(t.log, QStringList{c.line});
    }
    TaxiBook b;
    sync(b, R"({"members":[{"name":"Kaan","charId":5},{"name":"Veli","charId":6},{"name":"Bora"}]})");
    b.find("kaan")->expires_at = T0 + 200;
    TickLog t;
    b.tick(T0 + 200, t.rules());  // remaining exactly 0 expires; grace until T0+180 passed for Veli and Bora
    EXPECT_EQ(t.log, (QStringList{"SÜRE DOLDU: 'Kaan' süresi bitti.", "ÖDEME YOK: 'Veli' 3 dk içinde ödeme yapmadı.",
                                  "ÖDEME YOK: 'Bora' 3 dk içinde ödeme yapmadı."}));
    // Two wordings, one for time that ran out and one for never paying. Bora gets no party line,
    // since without an id he cannot be removed.
    EXPECT_EQ(t.party, (QStringList{"[TAXI] Kaan sureniz doldu, tesekkurler!",
                                    "[TAXI] Veli odeme suresi doldugu icin partiden cikariliyorsunuz."}));
    EXPECT_EQ(t.kicks, (std::vector<QString>{"5", "6"}));  // Bora has no id: logged, not kicked
    // A later tick adds nothing, because all three are already flagged.
    b.tick(T0 + 300, t.rules());
    EXPECT_EQ(t.log.size(), 3);
    // Not the leader: logged and flagged, nothing sent.
    TaxiBook off;
    sync(off, R"({"members":[{"name":"Kaan","charId":5}]})");
    TickLog t2;
    // One second past the grace, with can_kick false.
    off.tick(T0 + 181, t2.rules(false));
    EXPECT_EQ(t2.log.size(), 1);
    EXPECT_TRUE(t2.party.isEmpty());
    EXPECT_TRUE(t2.kicks.empty());
}

TEST(TaxiTick, ARemovalThatDidNotGoOutIsRetriedThreeTimesEveryTenSeconds) {
    TaxiBook b;
    sync(b, R"({"members":[{"name":"Kaan","charId":5}]})");
    TickLog t;
    t.kick_goes_out = false;
    // Ticks run each second from 181 to 240, which has room for six tries ten seconds apart. Four
    // therefore shows the limit on tries and not the end of the loop.
    for (double s = 181; s <= 240; s += 1) b.tick(T0 + s, t.rules());
    EXPECT_EQ(t.kicks.size(), 4u);  // the first and three more
    EXPECT_EQ(t.party.size(), 1);    // the goodbye once
    EXPECT_EQ(t.log.last(), "'Kaan' partiden atılamadı.");
    // One line for the missing payment and one for giving up; the tries in between are silent.
    EXPECT_EQ(t.log.size(), 2);

    // A retry that goes out ends the tries; a member who left is not tried again.
    TaxiBook ok;
    sync(ok, R"({"members":[{"name":"Kaan","charId":5},{"name":"Veli","charId":6}]})");
    TickLog t2;
    t2.kick_goes_out = false;
    ok.tick(T0 + 181, t2.rules());
    // Paid time keeps Veli in the book after he leaves the party. Without it the next sync would
    // drop him, and the check that a flagged but absent customer is not retried would prove
    // nothing.
    ok.find("veli")->expires_at = T0 + 9999;  // stays in the book after leaving
    ok.find("veli")->kicked = true;
    sync(ok, R"({"members":[{"name":"Kaan","charId":5}]})", {"ayla", "7"}, {}, T0 + 182);
    t2.kick_goes_out = true;
    for (double s = 183; s <= 240; s += 1) ok.tick(T0 + s, t2.rules());
    // Both first tries fail, then Kaan's single retry succeeds. Neither a second retry for him nor
    // one for Veli follows.
    EXPECT_EQ(t2.kicks, (std::vector<QString>{"5", "6", "5"}));
}

TEST(TaxiTick, FreeNamesAndVip) {
    // The list is split at line feeds and at the Unicode line separator. Names are trimmed and put
    // in lower case, blank lines are dropped, and both spellings of Ali become one.
    EXPECT_EQ(free_names("Ali\n\n  ALI  \r\nVeli\u2028"), (QSet<QString>{"ali", "veli"}));
    TaxiBook b;
    sync(b, R"({"members":[{"name":"Kaan","charId":5}]})");
    TickLog t;
    TickRules r = t.rules();
    r.free = {"kaan"};
    // The grace ended long ago, so the free list has to be applied before the check for payment,
    // or Kaan would be flagged in this very tick.
    b.tick(T0 + 500, r);
    EXPECT_TRUE(b.find("kaan")->is_vip);
    b.tick(T0 + 500, t.rules());  // stays VIP when taken off the list
    EXPECT_TRUE(t.log.isEmpty());
    // He has no paid time, so taking 15 minutes away ends at now and not at T0 - 900.
    EXPECT_TRUE(b.adjust("KAAN", -15, T0));
    EXPECT_EQ(b.find("kaan")->expires_at, T0);
}

// The taxi's own messages wait for the client's bound on automatic
// answers: at most five of a kind in any second and one a customer in 30 s;
// what waits goes at a later tick, each message once.
TEST(TaxiTick, GreetingsRemindersAndRemovalsWaitForTheBoundAndEachGoesOnce) {
    AnswerRateBook book;
    double now = T0;
    // Makes rules that ask the shared rate book before sending. The time is taken from the
    // captured now and not from the tick, so now must be moved before each call.
    const auto bounded = [&](TickLog& t) {
        TickRules r = t.rules();
        r.greeting = [](const QString& name) { return QStringLiteral("hi ") + name; };
        r.may_send = [&](Send kind, const QString& key) {
            using K = AnswerRateBook::Kind;
            // A first removal and its retry both count as removals, so they share one bound per
            // second.
            const K k = kind == Send::Greeting ? K::TaxiGreeting : kind == Send::Reminder ? K::TaxiReminder : K::TaxiRemoval;
            // The last argument sets a retry apart from the other sends: retries come ten seconds
            // apart, closer than the 30 s kept between messages to one customer.
            return book.take_kept(k, key, now, kind != Send::RemovalRetry);
        };
        return r;
    };
    TaxiBook b;
    // Twelve members, M0 to M11 with ids 100 to 111: more than two full seconds of five, so the
    // third second has a remainder of two.
    std::string members;
    for (int i = 0; i < 12; ++i)
        members += (i ? "," : "") + std::string(R"({"name":"M)") + std::to_string(i) + R"(","charId":)" +
                   std::to_string(100 + i) + "}";
    sync(b, (R"({"members":[)" + members + "]}").c_str());
    // greet() works from this flag. One whose message is held back keeps it, which is how the
    // greeting goes out in a later second.
    for (int i = 0; i < 12; ++i) b.find(QStringLiteral("m%1").arg(i))->greet_pending = true;
    TickLog t;
    std::vector<int> greeted;
    for (int second = 0; second < 4; ++second) {
        now = T0 + second;
        b.greet(bounded(t));
        b.greet(bounded(t));  // the same second: nothing more
        greeted.push_back(int(t.party.size()));
    }
    // Running totals: five, five more, the last two, and nothing in the fourth second.
    EXPECT_EQ(greeted, (std::vector<int>{5, 10, 12, 12}));
    EXPECT_EQ(QSet<QString>(t.party.begin(), t.party.end()).size(), 12) << "each greeted once";

    // The grace ends for all twelve at once: five removals a second.
    t.party.clear();
    std::vector<std::size_t> kicked;
    for (int second = 181; second < 185; ++second) {
        now = T0 + second;
        b.tick(now, bounded(t));
        kicked.push_back(t.kicks.size());
    }
    // The removals spread out the same way. A customer held back must not be flagged as handled,
    // or his removal would be lost.
    EXPECT_EQ(kicked, (std::vector<std::size_t>{5, 10, 12, 12}));
    EXPECT_EQ(t.party.size(), 12);
    EXPECT_EQ(t.log.filter(QStringLiteral("ÖDEME YOK")).size(), 12) << "told when handled, once each";

    // Twelve reminders due in one second: five, then the rest.
    TaxiBook paid;
    sync(paid, (R"({"members":[)" + members + "]}").c_str());
    // At T0 + 1800 all have 200 s left, inside the 300 s warning window, so twelve reminders fall
    // due together.
    for (int i = 0; i < 12; ++i) paid.find(QStringLiteral("m%1").arg(i))->expires_at = T0 + 2000;
    TickLog w;
    for (int second = 0; second < 3; ++second) {
        now = T0 + 1800 + second;
        paid.tick(now, bounded(w));
    }
    // Five, five and two fill the three seconds. A reminder held back is not yet marked as warned,
    // and its log line appears once like the party line.
    EXPECT_EQ(w.log.filter(QStringLiteral("UYARI")).size(), 12);
    EXPECT_EQ(w.party.size(), 12);

    // A customer whose name changes keeps his id: greeted once in 30 s.
    TaxiBook renamed;
    TickLog g;
    // Six syncs five seconds apart switch between Kaan0 and Kaan1 under id 55. Without paid time
    // the old name leaves the book with each change, so the flag is set on a new entry and the id
    // alone links the two.
    for (int i = 0; i < 6; ++i) {
        now = T0 + 5 * i;
        sync(renamed, (std::string(R"({"members":[{"name":"Kaan)") + std::to_string(i % 2) + R"(","charId":55}]})").c_str(),
             {"ayla", "7"}, {}, now);
        renamed.find(QStringLiteral("kaan%1").arg(i % 2))->greet_pending = true;
        renamed.greet(bounded(g));
    }
    EXPECT_EQ(g.party, QStringList{"hi Kaan0"});
    // 31 s after the one greeting that went out, and 6 s after the last refused one: refused tries
    // do not extend the wait.
    now = T0 + 31;
    sync(renamed, R"({"members":[{"name":"Kaan9","charId":55}]})", {"ayla", "7"}, {}, now);
    renamed.find("kaan9")->greet_pending = true;
    renamed.greet(bounded(g));
    EXPECT_EQ(g.party, (QStringList{"hi Kaan0", "hi Kaan9"}));
}

// A name goes into a party line as the game could have given it: one
// plain line of at most 16 characters; a "%1" or "{1}" in it stays text.
TEST(TaxiTick, NamesInThePartyLinesAreCutToTheGamesLengthAndMadePlain) {
    struct Case {
        QString name;
        QString sent;
    };
    // Control and separator characters turn into a space, while markup and placeholders stay as
    // typed. The emoji row has 17 characters of two UTF-16 units each and keeps 16, so the cut
    // counts whole characters and does not split a pair.
    const Case cases[] = {
        {QString(100'000, QLatin1Char('x')), QString(16, QLatin1Char('x'))},
        {QStringLiteral("Ali\u202Eevil"), QStringLiteral("Ali evil")},
        {QStringLiteral("Ali\u2028[TAXI] fake"), QStringLiteral("Ali [TAXI] fake")},
        {QStringLiteral("%1%2"), QStringLiteral("%1%2")},
        {QStringLiteral("{1}"), QStringLiteral("{1}")},
        {QStringLiteral("<b>Bold</b>"), QStringLiteral("<b>Bold</b>")},
        {QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"), QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        // Built as objects and not parsed from text, so the names need no JSON escaping.
        bj::object rec{{"members", bj::array{bj::object{{"name", bj::string_view(c.name.toStdString())}, {"charId", 5}}}}};
        TaxiBook b;
        b.sync(rec, {"ayla", "7"}, {}, 180.0, T0);
        ASSERT_EQ(b.customers().size(), 1u);
        // Customers are looked up by the name as the record gave it; the cleaned form is checked
        // in the lines sent.
        b.find(c.name)->greet_pending = true;
        TickLog t;
        TickRules r = t.rules();
        r.greeting = [](const QString& name) { return QStringLiteral("[TAXI] Hos geldin ") + name + QStringLiteral("!"); };
        b.greet(r);
        // At T0 + 1 there are 99 s left, which the reminder shows as 1 dk.
        b.find(c.name)->expires_at = T0 + 100;
        b.tick(T0 + 1, r);    // the reminder
        b.tick(T0 + 100, r);  // the end and the goodbye
        // A single arg() call does not scan the text it inserts, so the name %1%2 stays whole in
        // the expected lines as well.
        EXPECT_EQ(t.party, (QStringList{QStringLiteral("[TAXI] Hos geldin %1!").arg(c.sent),
                                        QStringLiteral("[TAXI] %1 kalan sureniz 1 dk! Devam etmek icin trade atabilirsiniz.")
                                            .arg(c.sent),
                                        QStringLiteral("[TAXI] %1 sureniz doldu, tesekkurler!").arg(c.sent)}));
    }
}

// The plain payment used as the base case: exactly 1,000,000 from an approving partner, nothing on
// the own side, revision 4.
constexpr const char* PAY = R"({"partnerName":"Kaan","rev":4,"other":{"gold":1000000,"approved":true},
    "self":{"items":[],"gold":0}})";

TEST(TaxiTradeRules, ThePaymentNeedsTheLeadAndASeat) {
    // Checked in this order: a party, the lead, then the seat. A payer who already sits in the
    // party needs no free seat, so 8 of 8 passes for him, but that does not help when another
    // leads. A known maximum above 8 is used as given: 9 of 12 has room.
    struct Case {
        SeatCheck c;
        SeatRefusal want;
    } cases[] = {
        {{false, false, 0, std::nullopt, false}, SeatRefusal::NoParty},
        {{true, false, 2, 8, false}, SeatRefusal::NotLeader},
        {{true, false, 2, 8, true}, SeatRefusal::NotLeader},  // a member paying another's party
        {{true, true, 2, std::nullopt, false}, SeatRefusal::None},
        {{true, true, 7, std::nullopt, false}, SeatRefusal::None},
        {{true, true, 8, std::nullopt, false}, SeatRefusal::Full},  // 8 when the maximum is unknown
        {{true, true, 8, std::nullopt, true}, SeatRefusal::None},   // already seated
        {{true, true, 4, 4, false}, SeatRefusal::Full},
        {{true, true, 3, 4, false}, SeatRefusal::None},
        {{true, true, 9, 0, false}, SeatRefusal::Full},  // a limit that is no limit counts 8
        {{true, true, 9, 12, false}, SeatRefusal::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seat_refusal(c.c), c.want) << c.c.members << " of " << c.c.max_members.value_or(-1) << " leader "
                                             << c.c.is_leader;
    EXPECT_EQ(seat_refusal_reason(SeatRefusal::Full, 8, 8).turkish(), "parti dolu (8/8)");
    EXPECT_EQ(seat_refusal_reason(SeatRefusal::NotLeader, 2, 8).turkish(), "partinin lideri bu karakter değil");
    // No refusal gives an empty reason, so the text can be tested for emptiness.
    EXPECT_TRUE(seat_refusal_reason(SeatRefusal::None, 2, 8).turkish().isEmpty());
}

TEST(TaxiTradeRules, ARefusedTradeAsksNothingMoreAndBooksNoFare) {
    TaxiTrade t;
    t.start("Kaan");
    const bj::object pay = js(PAY).as_object();
    EXPECT_EQ(t.update(pay, 1'000'000).act, TaxiTrade::Act::Approve);
    // After a refusal the trade is dead for the taxi: even a close with the reason completed must
    // not credit the payer.
    t.refused();
    EXPECT_EQ(t.update(pay, 1'000'000).act, TaxiTrade::Act::None);
    EXPECT_FALSE(t.close(js(R"({"reason":"completed"})").as_object(), 1'000'000));
    t.start("Kaan");  // the next trade is judged afresh
    EXPECT_EQ(t.update(pay, 1'000'000).act, TaxiTrade::Act::Approve);
}

TEST(TaxiTradeRules, ReadsUpdates) {
    // A top-level otherGold wins over the nested gold even when it is 0, but for the approval the
    // nested value wins. The flat approval counts when other is not an object. Gold or a revision
    // given as text reads as 0, gold 2.9 is cut to 2, and revision 2.5 is rejected to 0. Either an
    // item or gold makes the own side not empty.
    struct Case {
        const char* record;
        qint64 gold;
        bool other_approved, own_empty;
        qint64 rev;
    } cases[] = {
        {PAY, 1'000'000, true, true, 4},
        {R"({"otherGold":0,"other":{"gold":5000000,"approved":true}})", 0, true, true, 0},
        {R"({"otherApproved":true,"other":{"approved":false}})", 0, false, true, 0},
        {R"({"otherApproved":true,"other":"x","self":7,"rev":"4"})", 0, true, true, 0},
        {R"({"other":{"gold":"12.5"},"self":{"items":[{"id":1}],"gold":0}})", 0, false, false, 0},
        {R"({"other":{"gold":2.9},"self":{"gold":10},"rev":2.5})", 2, false, false, 0},
    };
    for (const Case& c : cases) {
        const TradeUpdate u = read_trade_update(js(c.record).as_object());
        EXPECT_EQ(u.other_gold, c.gold) << c.record;
        EXPECT_EQ(u.other_approved, c.other_approved) << c.record;
        EXPECT_EQ(u.own_empty, c.own_empty) << c.record;
        EXPECT_EQ(u.rev, c.rev) << c.record;
    }
}

TEST(TaxiTradeRules, ApproveConfirmOnceCancelOnceAndStayOutOfMixedTrades) {
    using Act = TaxiTrade::Act;
    TaxiTrade t;
    t.start(" Kaan ");
    const bj::object pay = js(PAY).as_object();
    TaxiTrade::Decision d = t.update(pay, 1'000'000);
    EXPECT_EQ(d.act, Act::Approve);
    // The decision carries the revision it was based on, so the answer can name the exact state of
    // the window that was judged.
    EXPECT_EQ(d.rev, 4);
    EXPECT_EQ(t.update(pay, 1'000'000).act, Act::Approve);  // not reported sent: asked again
    // The steps advance on these reports and not on the decision itself, so an approval that
    // failed to go out is asked for again.
    t.approval_sent();
    EXPECT_EQ(t.update(pay, 1'000'000).act, Act::Confirm);
    t.confirmation_sent();
    EXPECT_EQ(t.update(pay, 1'000'000).act, Act::None);
    // The reason is matched regardless of case. Closing hands back the trimmed payer and the gold
    // last seen, and clears the partner for the next trade.
    const auto fare = t.close(js(R"({"reason":"COMPLETED"})").as_object(), 1'000'000);
    ASSERT_TRUE(fare);
    EXPECT_EQ(fare->payer, "Kaan");
    EXPECT_EQ(fare->gold, 1'000'000);
    EXPECT_TRUE(t.partner().isEmpty());

    t.start("Kaan");
    // One gold below the minimum. The partner's approval does not change the answer.
    const bj::object low = js(R"({"other":{"gold":999999,"approved":true}})").as_object();
    EXPECT_EQ(t.update(low, 1'000'000).act, Act::Cancel);
    EXPECT_EQ(t.update(low, 1'000'000).act, Act::None);
    // A changed offer after the cancel does not bring a second one.
    EXPECT_EQ(t.update(js(R"({"other":{"gold":900000}})").as_object(), 1'000'000).act, Act::None);
    EXPECT_FALSE(t.close(js(R"({"reason":"completed"})").as_object(), 1'000'000));  // below the minimum

    // The own side offers an item: the taxi stays out once, and books no fare.
    t.start("Kaan");
    const bj::object mixed =
        js(R"({"other":{"gold":5000000,"approved":true},"self":{"items":[{"slot":3}],"gold":0}})").as_object();
    // The gold is more than enough here, so the own item is what decides; the trade is neither
    // approved nor cancelled.
    EXPECT_EQ(t.update(mixed, 1'000'000).act, Act::Mixed);
    EXPECT_EQ(t.update(mixed, 1'000'000).act, Act::None);
    EXPECT_FALSE(t.close(js(R"({"reason":"completed"})").as_object(), 1'000'000));
    // With the own side approved by the user, the taxi goes straight to confirming.
    t.start("Kaan");
    // The top-level approved is the own side's approval, unlike the one inside other. With it set,
    // asking for an approval again would be pointless.
    bj::object approved = pay;
    approved["approved"] = true;
    EXPECT_EQ(t.update(approved, 1'000'000).act, Act::Confirm);
}

}  // namespace
