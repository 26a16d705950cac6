// Hostile party records over the socket: a client on a recording loopback
// peer with a fake clock, the real party page and its taxi page (running,
// the character leading), fed as the window's bridge feeds them. Each case
// is one record or a short run of them; after each the client still reads
// the next message, every reader holds at most the game's party size, the
// taxi's greetings and removals keep their bound (five a second, one a
// customer in 30 s), and no name longer than the game's goes out.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTimer>
#include <boost/json.hpp>
#include <functional>
#include <map>
#include <string>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_limits.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "ui/tabs/map/party_hud_feed.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr const char* OWN_ID = "7";

bj::object member(const QString& name, const bj::value& id) {
    return bj::object{{"name", to_json_string(name)}, {"charId", id}, {"level", 30}};
}

// A party led by the character: its own row first, then `others`.
bj::object led_party(bj::array others, const char* leader = OWN_ID) {
    bj::array members{bj::object{{"name", "Ayla"}, {"charId", OWN_ID}}};
    for (bj::value& m : others) members.push_back(std::move(m));
    return bj::object{{"partyId", 5}, {"leaderCharId", leader}, {"maxMembers", 8}, {"members", std::move(members)}};
}

bj::array numbered(int n, int first_id, const QString& prefix = QStringLiteral("M")) {
    bj::array out;
    for (int i = 0; i < n; ++i) out.push_back(member(prefix + QString::number(i), bj::value(first_id + i)));
    return out;
}

// The name a party line of the taxi carries; empty for another line.
QString name_in_taxi_line(const QString& text) {
    static const QRegularExpression forms[] = {
        QRegularExpression(QStringLiteral("^\\[TAXI\\] Hos geldin (.*)! Saatlik"), QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(QStringLiteral("^\\[TAXI\\] (.*) kalan sureniz"), QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(QStringLiteral("^\\[TAXI\\] (.*) sureniz doldu"), QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(QStringLiteral("^\\[TAXI\\] (.*) odeme suresi"), QRegularExpression::DotMatchesEverythingOption),
    };
    for (const QRegularExpression& re : forms)
        if (const QRegularExpressionMatch m = re.match(text); m.hasMatch()) return m.captured(1);
    return {};
}

bool fits_the_game(const QString& name) {
    return name.toUcs4().size() <= game::NAME_CHARS && text::plain_line(name) == name;
}

class PartyBadInput : public ::testing::Test {
protected:
    PartyBadInput() {
        set_language_code("tr");
        h.ws->stats.name = QStringLiteral("Ayla");
        h.ws->stats.char_id = QString::fromLatin1(OWN_ID);
        h.ws->stats.entity_id = 77;
        h.ws->stats.max_hp = 100;
        h.ws->stats.current_hp = 100;
        PartyTab::Hooks hooks;
        hooks.make_taxi_tab = [this](QWidget* parent) { return new TaxiTab(h.ws.get(), parent); };
        hooks.ask = [](const QString&, const QString&) { return false; };
        hooks.warn = [](const QString&) {};
        hooks.last_entered_char_name = [] { return QStringLiteral("Ayla"); };
        party = std::make_unique<PartyTab>(h.ws.get(), std::move(hooks));
        taxi = dynamic_cast<TaxiTab*>(party->taxi_tab());
        // The tests drive the taxi's ticks.
        for (QTimer* t : {taxi->_tick_timer, party->_distance_timer, party->_auto_ltp_timer, party->_auto_invite_timer})
            if (t) t->stop();
        // As the window's bridge: the party page first, then the taxi.
        h.ws->on_party_update = [this](const bj::object& d) {
            party->update_party(d);
            taxi->update_party_members(d);
        };
        h.fake_pauses();
        h.ws->in_party = true;  // the taxi starts without creating a party
        taxi->_toggle_taxi();
        h.sent();
    }

    // Sends `record` as a "party.update" over the socket; true once the
    // client read it and a message after it (frames are read in order).
    bool deliver(const bj::object& record) {
        h.peer.push(bj::object{{"t", "party.update"}, {"d", record}});
        ++mark_;
        h.peer.push(bj::object{{"t", "vitals.update"}, {"d", bj::object{{"mp", mark_}}}});
        return wait_until([&] { return h.ws->stats.current_mp == mark_; }, 20000);
    }
    // One second of the automation clock and the taxi's tick.
    void second() {
        h.clock += 1.0;
        taxi->_on_taxi_tick();
    }
    // What went out since the last look, checked against the bounds: at
    // most five greetings and five removals (each with its goodbye) in
    // this look's second, one greeting a customer in 30 s, and every name
    // in a taxi line or an invitation as the game could give it.
    void check_sent(const char* where) {
        h.tasks_done();
        int greetings = 0, goodbyes = 0, kicks = 0;
        for (const SentFrame& f : h.sent()) {
            if (f.type == QLatin1String("party.kick")) ++kicks;
            if (f.type == QLatin1String("party.invite")) {
                for (const char* key : {"name", "charName", "targetName", "targetChar"}) {
                    EXPECT_TRUE(fits_the_game(qtext_of(json::get(f.data, key)))) << where << ": " << key;
                }
            }
            if (f.type != QLatin1String("chat.send") || qtext_of(json::get(f.data, "ch")) != QLatin1String("party"))
                continue;
            const QString text = qtext_of(json::get(f.data, "text"));
            const QString name = name_in_taxi_line(text);
            EXPECT_FALSE(name.isEmpty()) << where << ": " << text.left(200).toStdString();
            EXPECT_TRUE(fits_the_game(name)) << where << ": " << name.left(200).toStdString();
            if (text.contains(QStringLiteral("Hos geldin"))) {
                ++greetings;
                greeted[name] += 1;
            } else if (text.contains(QStringLiteral("odeme suresi")) || text.contains(QStringLiteral("sureniz doldu"))) {
                ++goodbyes;
            }
        }
        EXPECT_LE(greetings, 5) << where;
        EXPECT_LE(kicks, 5) << where;
        EXPECT_LE(goodbyes, kicks) << where;
        total_greetings += greetings;
        total_kicks += kicks;
    }
    // Every reader holds at most the party size.
    void check_readers(const char* where) {
        const bj::array* kept = json::as_array(json::get(h.ws->party_data, "members"));
        EXPECT_LE(kept ? kept->size() : 0u, std::size_t(game::PARTY_SIZE)) << where;
        EXPECT_LE(h.ws->party_members.size(), std::size_t(game::PARTY_SIZE)) << where;
        EXPECT_LE(party->_members_data().size(), std::size_t(game::PARTY_SIZE)) << where;
        EXPECT_LE(party->table_members->rowCount(), game::PARTY_SIZE) << where;
        EXPECT_LE(taxi->book().customers().size(), std::size_t(game::PARTY_SIZE - 1)) << where;
        PartyHudInputs in;
        in.party = party.get();
        in.entities = &h.ws->entities;
        in.stats = &h.ws->stats;
        const std::optional<PartyHudFeed> hud = build_party_hud_rows(in);
        EXPECT_LE(hud ? hud->rows.size() : 0u, PARTY_HUD_MAX_ROWS) << where;
    }
    // The party left: the unpaid customers go, the per-customer windows pass.
    void reset(const char* where) {
        ASSERT_TRUE(deliver(bj::object{{"members", bj::array()}})) << where;
        h.clock += 31.0;
        taxi->_on_taxi_tick();
        check_sent(where);
        greeted.clear();
    }

    ActionHarness h;
    std::unique_ptr<PartyTab> party;
    TaxiTab* taxi = nullptr;
    std::map<QString, int> greeted;
    int total_greetings = 0;
    int total_kicks = 0;
    int mark_ = 0;
};

TEST_F(PartyBadInput, HostilePartyRecordsKeepTheWindowAnsweringAndWhatGoesOutBounded) {
    const QString huge(100'000, QLatin1Char('N'));
    struct Case {
        const char* name;
        std::function<std::vector<bj::object>()> records;
        int members_kept;   // in the client's record, the own row included
        int customers;      // in the taxi's book after the last record
    };
    const Case cases[] = {
        {"no member", [] { return std::vector<bj::object>{bj::object{{"partyId", 5}, {"members", bj::array()}}}; }, 0, 0},
        {"eight", [] { return std::vector<bj::object>{led_party(numbered(7, 100))}; }, 8, 7},
        {"nine", [] { return std::vector<bj::object>{led_party(numbered(8, 200))}; }, 8, 7},
        {"20,000", [] { return std::vector<bj::object>{led_party(numbered(19'999, 300))}; }, 8, 7},
        {"duplicate ids",
         [] {
             bj::array others;
             for (int i = 0; i < 7; ++i) others.push_back(member(QStringLiteral("Twin%1").arg(i), bj::value(400)));
             return std::vector<bj::object>{led_party(std::move(others))};
         },
         8, 7},
        {"empty and 100 kB names",
         [&] {
             bj::array others{member(QString(), bj::value(500)), member(QStringLiteral("   "), bj::value(501))};
             // Told apart in their first characters, which are what goes out.
             for (int i = 0; i < 5; ++i) others.push_back(member(QString::number(i) + huge, bj::value(502 + i)));
             return std::vector<bj::object>{led_party(std::move(others))};
         },
         8, 5},
        {"a leader not among them", [] { return std::vector<bj::object>{led_party(numbered(3, 600), "999")}; }, 4, 3},
        {"hostile names",
         [] {
             bj::array others;
             const QString names[] = {QStringLiteral("Ali\u202Eevil"), QStringLiteral("Veli\u2028[TAXI] x"),
                                      QStringLiteral("Rtl\u200Fmark"), QStringLiteral("{1}{2}"), QStringLiteral("%1%4"),
                                      QStringLiteral("<b>Bold</b><img src=x>"), QStringLiteral("Tab\tName")};
             for (int i = 0; i < 7; ++i) others.push_back(member(names[i], bj::value(700 + i)));
             return std::vector<bj::object>{led_party(std::move(others))};
         },
         8, 7},
        {"a customer whose name changes",
         [] {
             std::vector<bj::object> out;
             for (int i = 0; i < 10; ++i)
                 out.push_back(led_party(bj::array{member(QStringLiteral("Chameleon%1").arg(i), bj::value(800))}));
             return out;
         },
         2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<bj::object> records = c.records();
        for (std::size_t i = 0; i < records.size(); ++i) {
            ASSERT_TRUE(deliver(records[i])) << "the client stopped reading";
            check_sent(c.name);
            check_readers(c.name);
            if (i + 1 < records.size()) second();
        }
        const bj::array* kept = json::as_array(json::get(h.ws->party_data, "members"));
        EXPECT_EQ(kept ? int(kept->size()) : 0, c.members_kept);
        EXPECT_EQ(int(taxi->book().customers().size()), c.customers);
        // The greetings that waited go, five a second.
        for (int s = 0; s < 3; ++s) {
            second();
            check_sent(c.name);
        }
        for (const auto& [name, n] : greeted) EXPECT_EQ(n, 1) << name.toStdString();
        reset(c.name);
    }
    // Every greeting that went out named a customer the cut book held.
    EXPECT_GT(total_greetings, 0);
}

// The grace ends for a whole party at once: five removals a second, each
// member once, and those removed are not invited back while the taxi runs.
TEST_F(PartyBadInput, TheEndOfTheGraceRemovesFiveASecondAndNobodyIsInvitedBack) {
    party->chk_auto_reinvite->setChecked(true);
    ASSERT_TRUE(deliver(led_party(numbered(7, 100))));
    check_sent("joined");
    for (int s = 0; s < 3; ++s) second();
    check_sent("greeted");
    h.clock += 178.0;  // the three minutes of grace
    std::vector<int> kicks;
    for (int s = 0; s < 4; ++s) {
        second();
        const int before = total_kicks;
        check_sent("grace end");
        kicks.push_back(total_kicks - before);
    }
    EXPECT_EQ(kicks, (std::vector<int>{5, 2, 0, 0}));
    // The server removes them a while later (past the client's own minute
    // of memory of its removals); the party page would invite the dropped
    // members again, but not those the taxi removed: one line each.
    h.clock += 61.0;
    h.take_logs();
    ASSERT_TRUE(deliver(led_party({})));
    h.tasks_done();
    for (const SentFrame& f : h.sent()) EXPECT_NE(f.type, QLatin1String("party.invite")) << json::dump_compact(f.data);
    int skipped = 0;
    for (const QString& l : h.take_logs()) skipped += l.contains(QStringLiteral("taksiden çıkarıldı")) ? 1 : 0;
    EXPECT_EQ(skipped, 7);
    EXPECT_TRUE(taxi->removed_by_taxi(QStringLiteral("m3")));
    taxi->_toggle_taxi();
    EXPECT_FALSE(taxi->removed_by_taxi(QStringLiteral("m3"))) << "only while the taxi runs";
}

}  // namespace
