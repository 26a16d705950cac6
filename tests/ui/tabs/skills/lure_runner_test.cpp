// The lure loop over the recording client on an injected clock: start and
// refusal, the pause rules (with the dead character and the client's party
// state), and the step: deadlines, targets, the normal attack, arrival, the
// centre and step waits, the walk rate and the planned route, the walk-through
// without a connection, and the give-up of a walk that makes no progress.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <boost/json.hpp>

#include "tests/action_harness.h"
#include "ui/tabs/skills/lure_runner.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using skills::LureRules;
using skills::LureRunner;

struct LureBench {
    explicit LureBench(bool connect = true) : h(connect) {
        h.ws->stats.position = {0, 0, 0};
        skills::LureHost host;
        host.set_state = [this](const SourceText& t, const QString& c) {
            state = t.turkish();
            colour = c;
            kept << t;
        };
        host.log = [this](const SourceText& l) {
            log << l.turkish();
            kept << l;
        };
        host.reference_center = [this] { return ref; };
        host.clock = [this] { return h.clock; };
        runner = std::make_unique<LureRunner>(h.ws.get(), std::move(host),
                                              [this](NavPoint, NavPoint, std::optional<double>) {
                                                  ++searches;
                                                  return fixed_route(route);
                                              });
    }
    bool start(const char* script) {
        return runner->start(skills::parse_lure_script(QString::fromUtf8(script), trees, QStringLiteral("Chinese")));
    }
    void monster(qint64 id, double x, double z, qint64 hp = 100, const char* type = "monster", const char* rarity = "") {
        Entity e;
        e.entity_id = id;
        e.entity_type = QLatin1String(type);
        e.position = {x, 0, z};
        e.hp = hp;
        e.rarity = QLatin1String(rarity);
        h.ws->entities.insert_or_assign(e);
    }
    void tick() { runner->tick(rules); }
    void tick_at(double t) {
        h.clock = t;
        tick();
    }
    std::vector<SentFrame> sent() {
        QCoreApplication::processEvents();
        return h.sent();
    }
    std::vector<QString> types() {
        std::vector<QString> out;
        for (const SentFrame& f : sent()) out.push_back(f.type);
        return out;
    }
    ActionHarness h;
    bj::object trees = bj::parse(R"({"force": {"cells": [{"g": "water_x", "n": "X"}]}})").as_object();
    QString state, colour;
    QStringList log;
    QList<SourceText> kept;  // every state and line, as kept
    skills::LurePoint ref{0, 0};
    NavRoute route;
    int searches = 0;
    LureRules rules;
    std::unique_ptr<LureRunner> runner;
};

double x_of(const SentFrame& f) { return f.data.at("x").to_number<double>(); }

TEST(LureRunner, StartRefusesAnyProblemAndStopsARunningLoop) {
    LureBench b;
    EXPECT_FALSE(b.start("WAIT 100"));
    EXPECT_EQ(b.log.last(), QStringLiteral("Geçerli MOVE veya SKILL komutu bulunamadı!"));
    EXPECT_EQ(b.state, QStringLiteral("Hata: Geçersiz Script"));
    ASSERT_TRUE(b.start("MOVE 0 0\nSKILL"));
    EXPECT_EQ(b.state, QStringLiteral("Çalışıyor (0/2)"));
    EXPECT_EQ(b.log.last(), QStringLiteral("Lure döngüsü başlatıldı (2 adım)."));
    EXPECT_EQ(*b.runner->center(), std::make_pair(0.0, 0.0));
    b.log.clear();
    b.sent();
    EXPECT_FALSE(b.start("MOVE 0 0\nSKILL\nMOVE 100 2OO"));
    EXPECT_FALSE(b.runner->running());
    EXPECT_EQ(b.state, QStringLiteral("Hata: Geçersiz Script (satır 3)"));
    EXPECT_EQ(b.colour, QStringLiteral("#EF4444"));
    EXPECT_EQ(b.log, (QStringList{"Lure döngüsü durduruldu.", "Satır 3: koordinat sayı değil"}));
    EXPECT_EQ(b.types(), std::vector<QString>{QStringLiteral("move.stop")});
    // A script without MOVE takes the reference centre.
    b.ref = {5, 6};
    ASSERT_TRUE(b.start("SKILL"));
    EXPECT_EQ(*b.runner->center(), std::make_pair(5.0, 6.0));
}

TEST(LureRunner, PauseRules) {
    LureBench b;
    ASSERT_TRUE(b.start("MOVE 100 100\nSKILL"));
    LureRules& r = b.rules;
    EXPECT_FALSE(b.runner->pause_reason(r));
    // Centre monsters within 20 m (20 included); hp -1, 0 and a position
    // that is no number never count; a unique and a party giant are giants.
    b.monster(1, 120, 100);
    b.monster(2, 100, 120.01);
    b.monster(3, 100, 100, -1);
    b.monster(4, 100, 100, 0);
    b.monster(5, std::nan(""), 100);
    EXPECT_FALSE(b.runner->pause_reason(r));
    b.monster(6, 110, 100, 50, "unique");
    EXPECT_EQ(b.runner->pause_reason(r)->turkish(), QStringLiteral("Bekliyor: Merkezde 2 eğitim mobu var (>= 2)"));
    r.stop_mob_enabled = false;
    EXPECT_FALSE(b.runner->pause_reason(r));
    b.monster(7, 101, 100, 50, "monster", "party_giant");
    EXPECT_EQ(b.runner->pause_reason(r)->turkish(), QStringLiteral("Bekliyor: Merkezde 2 Parti Devi/Unique var (>= 2)"));
    r.stop_giant_enabled = false;
    // The client's party: 6 of 8 there, so 2 missing.
    bj::object party;
    bj::array members;
    for (int i = 0; i < 6; ++i) members.push_back(bj::object{{"charId", i + 1}, {"name", "M" + std::to_string(i)}});
    party["members"] = members;
    b.h.ws->set_party(party);
    r.stop_missing_pt = QStringLiteral("3");
    EXPECT_FALSE(b.runner->pause_reason(r));
    r.stop_missing_pt = QStringLiteral("2");
    EXPECT_EQ(b.runner->pause_reason(r)->turkish(), QStringLiteral("Bekliyor: Eksik parti üyesi 2 (>= 2)"));
    r.stop_missing_pt = QStringLiteral("Off");
    r.required_members = QStringLiteral(" m1 , ,Aria");
    EXPECT_EQ(b.runner->pause_reason(r)->turkish(), QStringLiteral("Bekliyor: Zorunlu parti üyesi 'aria' alanda değil"));
    b.monster(8, 0, 0, 100, "player");
    b.h.ws->entities.find(8)->name = QStringLiteral("ARIA ");
    EXPECT_FALSE(b.runner->pause_reason(r));
    // Dead: the first rule.
    b.h.ws->stats.vitals_known = true;
    b.h.ws->stats.current_hp = 0;
    EXPECT_EQ(b.runner->pause_reason(r)->turkish(), QStringLiteral("Bekliyor: karakter ölü"));
}

TEST(LureRunner, APauseIsShownAndLoggedOnceAndHoldsTheIndex) {
    LureBench b;
    ASSERT_TRUE(b.start("MOVE 0 0\nSKILL"));
    b.h.ws->stats.vitals_known = true;
    b.h.ws->stats.current_hp = 0;
    b.log.clear();
    for (int i = 0; i < 5; ++i) b.tick_at(2e9 + i);
    EXPECT_EQ(b.log, QStringList{QStringLiteral("Bekliyor: karakter ölü")});
    EXPECT_EQ(b.colour, QStringLiteral("#FBBF24"));
    EXPECT_EQ(b.runner->index(), 0);
    EXPECT_TRUE(b.types().empty());
    b.h.ws->stats.current_hp = 10;
    b.tick();
    EXPECT_EQ(b.state, QStringLiteral("Çalışıyor (1/2)"));
    EXPECT_EQ(b.colour, QStringLiteral("#4ADE80"));
}

TEST(LureRunner, SkillTargetsAndDeadlines) {
    LureBench b;
    ASSERT_TRUE(b.start("SKILL water_x\nSKILL\nWAIT 0\nWAIT 250"));
    b.monster(1, 28.01, 0);
    b.monster(2, 0, 28.0);
    b.monster(3, 28.0, 0);  // as near as 2, met later
    b.monster(4, 1, 0, -1);
    b.monster(5, 1, 0, 0);
    const double t0 = 2e9;
    b.tick_at(t0);
    std::vector<SentFrame> f = b.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("skill.cast"));
    EXPECT_EQ(f[0].data.at("targetId").to_number<qint64>(), 2);
    EXPECT_TRUE(b.log.last().endsWith(QStringLiteral("' kullanıldı (Hedef #2)")));
    // Nothing before the deadline, not even the state.
    b.state.clear();
    b.tick_at(t0 + 0.79);
    EXPECT_TRUE(b.state.isEmpty());
    // The normal attack on the same target.
    b.tick_at(t0 + 0.8);
    f = b.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("combat.attack"));
    // WAIT 0 moves on at the next call; WAIT 250 holds 0.25 s.
    b.tick_at(t0 + 1.6);
    EXPECT_EQ(b.runner->index(), 3);
    b.tick_at(t0 + 1.6);
    EXPECT_NEAR(b.runner->wait_until(), t0 + 1.85, 1e-4);
    EXPECT_EQ(b.log.last(), QStringLiteral("[WAIT] 250 ms bekleniyor..."));
    // The wrap: command 1 again.
    b.tick_at(t0 + 2.0);
    EXPECT_EQ(b.state, QStringLiteral("Çalışıyor (1/4)"));
    // Without a monster in range the normal attack sends nothing and goes on.
    b.sent();
    b.h.ws->entities.clear();
    b.tick_at(t0 + 3.0);
    EXPECT_TRUE(b.sent().empty());
    EXPECT_TRUE(b.log.last().endsWith(QStringLiteral(" (Alan/Self)")));
    EXPECT_EQ(b.runner->index(), 2);
}

TEST(LureRunner, MoveArrivalWaitsRateAndPlan) {
    LureBench b;
    b.route = {{10, 0}, {20, 0}, {30, 0}};
    ASSERT_TRUE(b.start("MOVE 0 0\nMOVE 30 0\nMOVE 0 0"));
    const double t0 = 2e9;
    // At the centre already: arrival within 2.2 m, then the centre wait.
    b.h.ws->stats.position = {2.2, 0, 0};
    b.tick_at(t0);
    EXPECT_EQ(b.runner->index(), 1);
    EXPECT_NEAR(b.runner->wait_until(), t0 + 1.0, 1e-4);
    EXPECT_EQ(b.log.last(), QStringLiteral("[MERKEZ] Lure merkezinde 1000 ms bekleniyor..."));
    EXPECT_TRUE(b.types().empty());
    // The walk: one route search, the walk to the plan's first point, at most one per 0.8 s.
    b.tick_at(t0 + 1.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(b.searches, 1);
    b.tick_at(t0 + 1.5);  // within 0.8 s: nothing
    b.tick_at(t0 + 1.85);
    std::vector<SentFrame> f = b.sent();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(x_of(f[0]), 10.0);
    EXPECT_EQ(x_of(f[1]), 10.0);
    // Past the first waypoint: the next one; no new search.
    b.h.ws->stats.position = {9, 0, 0};
    b.tick_at(t0 + 2.7);
    f = b.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(x_of(f[0]), 20.0);
    // Strayed more than 5 m: a new search.
    b.h.ws->stats.position = {15, 0, 6};
    b.tick_at(t0 + 3.6);
    QCoreApplication::processEvents();
    EXPECT_EQ(b.searches, 2);
    // A point off the centre: no wait after arrival.
    b.h.ws->stats.position = {29, 0, 0};
    b.tick_at(t0 + 4.0);
    EXPECT_EQ(b.runner->index(), 2);
    EXPECT_NEAR(b.runner->wait_until(), t0 + 1.0, 1e-4);
    EXPECT_EQ(b.runner->route_searches(), 2u);
}

TEST(LureRunner, StepWaitsWalkThroughAndGiveUp) {
    LureBench b;
    b.rules.step_wait_enabled = true;
    ASSERT_TRUE(b.start("MOVE 100 0\nSKILL"));
    const double t0 = 2e9;
    b.tick_at(t0);  // anchor at 0, first walk request
    b.sent();
    b.h.ws->stats.position = {5, 0, 0};
    b.tick_at(t0 + 0.25);
    EXPECT_EQ(b.types(), std::vector<QString>{QStringLiteral("move.stop")});
    EXPECT_EQ(b.log.last(), QStringLiteral("[ADIM BEKLEME] 5.0m yüründü, moblar için 1000 ms bekleniyor..."));
    EXPECT_NEAR(b.runner->wait_until(), t0 + 1.25, 1e-4);
    b.rules.step_wait_enabled = false;
    // 20 s of walking without a metre of progress gives the point up; the
    // step wait's second and a pause do not count.
    double t = t0 + 1.25;
    for (; t < t0 + 1.25 + 19.9; t += 0.25) b.tick_at(t);
    EXPECT_EQ(b.runner->index(), 0);
    b.h.ws->stats.vitals_known = true;
    b.h.ws->stats.current_hp = 0;
    b.tick_at(t + 30);  // dead for 30 s
    b.h.ws->stats.current_hp = 10;
    b.tick_at(t + 30.1);
    EXPECT_EQ(b.runner->index(), 0);
    b.tick_at(t + 30.35);
    EXPECT_EQ(b.runner->index(), 1);
    EXPECT_EQ(b.log.last(), QStringLiteral("[MOVE] (100.0, 0.0) noktasına ulaşılamadı; sonraki adıma geçiliyor."));
    // Progress of a metre starts the 20 s again.
    ASSERT_TRUE(b.start("MOVE 100 0\nSKILL"));
    t = t0 + 100;
    for (int i = 0; i < 70; ++i, t += 0.25) b.tick_at(t);  // 17.5 s
    b.h.ws->stats.position = {6, 0, 0};
    for (int i = 0; i < 70; ++i, t += 0.25) b.tick_at(t);
    EXPECT_EQ(b.runner->index(), 0);
}

TEST(LureRunner, WithoutAConnectionTheScriptIsWalkedThrough) {
    LureBench b(false);
    ASSERT_TRUE(b.start("MOVE 10 0\nMOVE 11 0\nSKILL"));
    b.rules.wait_center_enabled = false;
    b.tick_at(100);
    EXPECT_EQ(b.log.last(), QStringLiteral("[MOVE] (10.0, 0.0) noktasına ilerleniyor..."));
    EXPECT_NEAR(b.runner->wait_until(), 100.6, 1e-4);
    b.rules.wait_center_enabled = true;
    b.tick_at(100.7);
    EXPECT_NEAR(b.runner->wait_until(), 101.7, 1e-4);
    b.tick_at(101.7);
    EXPECT_EQ(b.log.last(), QStringLiteral("[SKILL] 'Normal Saldırı' kullanıldı (Alan/Self)"));
    EXPECT_EQ(b.searches, 0);
}

// Waiting for its centre's counts the loop offers the engine its centre to
// fight at, and the state line says so once the engine fights; a count
// that falls starts the span again, one that rises or stays does not, and
// 120 s without a fall stop the loop with one line. The party rules offer
// no fight and never stop the loop.
TEST(LureRunner, TheCentreWaitFightsThereAndEndsWhenTheCountStalls) {
    LureBench b;
    ASSERT_TRUE(b.start("MOVE 100 100\nSKILL"));
    EXPECT_FALSE(b.runner->centre_fight());
    b.monster(1, 105, 100);
    b.monster(2, 100, 110);
    b.monster(3, 95, 100);
    const auto engine_tick_at = [&](double t) {
        b.tick_at(t);
        return b.runner->centre_fight();
    };
    ASSERT_TRUE(engine_tick_at(1000.0));
    EXPECT_EQ(*b.runner->centre_fight(), std::make_pair(100.0, 100.0));
    engine_tick_at(1000.25);
    EXPECT_EQ(b.state, QStringLiteral("Merkezde savaşılıyor: 3 eğitim mobu (>= 2)"));
    EXPECT_TRUE(b.runner->fights_at_centre());
    // The engine no longer asks: the line says she waits again.
    b.tick_at(1010.0);
    EXPECT_FALSE(b.runner->fights_at_centre());
    EXPECT_EQ(b.state, QStringLiteral("Bekliyor: Merkezde 3 eğitim mobu var (>= 2)"));
    // One killed at 1100: the span starts there; one more pulled at 1150
    // does not start it again.
    b.h.ws->entities.erase(1);
    engine_tick_at(1100.0);
    b.monster(4, 100, 95);
    engine_tick_at(1150.0);
    engine_tick_at(1219.75);
    ASSERT_TRUE(b.runner->running());
    b.log.clear();
    engine_tick_at(1220.0);
    EXPECT_FALSE(b.runner->running());
    ASSERT_EQ(b.log.size(), 1);
    EXPECT_TRUE(b.log[0].startsWith(QStringLiteral("Lure döngüsü durduruldu: merkezdeki canavar sayısı "))) << b.log[0].toStdString();
    EXPECT_FALSE(b.runner->centre_fight());
    // Once the count falls below the rule the loop goes on.
    ASSERT_TRUE(b.start("MOVE 100 100\nSKILL"));
    engine_tick_at(2000.0);
    for (qint64 id : {2, 3}) b.h.ws->entities.erase(id);
    EXPECT_FALSE(engine_tick_at(2001.0));
    EXPECT_FALSE(b.runner->fights_at_centre());
    EXPECT_NE(b.state, QStringLiteral("Bekliyor: Merkezde 2 eğitim mobu var (>= 2)"));
    // A party rule's wait: no fight, no stop however long.
    b.rules.stop_missing_pt = QStringLiteral("1");
    b.h.ws->set_party(bj::object{{"members", bj::array{bj::object{{"charId", 1}, {"name", "M"}}}}});
    for (double t = 2100.0; t < 2400.0; t += 50.0) EXPECT_FALSE(engine_tick_at(t));
    EXPECT_TRUE(b.runner->running());
}

// Every state and line the loop writes, with its figures and names as
// arguments, reads in each language: none falls back to Turkish.
TEST(LureRunner, StatesAndLinesHaveRowsInEveryLanguage) {
    LureBench b(false);
    b.start("WAIT 100");
    b.start("MOVE 0 0\nFOO");
    ASSERT_TRUE(b.start("BIND_SKILL water_x\nMOVE 10 0\nWAIT 5\nSKILL\nSKILL X"));
    for (double t = 100; t < 104; t += 0.5) b.tick_at(t);
    b.runner->stop();
    LureRules& r = b.rules;
    b.monster(1, 1, 1);
    b.monster(2, 2, 2, 50, "unique");
    const auto keep_reason = [&] {
        const std::optional<SourceText> reason = b.runner->pause_reason(r);
        ASSERT_TRUE(reason);
        b.kept << *reason;
    };
    r.stop_mob_enabled = r.stop_giant_enabled = true;
    r.stop_mob_count = r.stop_giant_count = 1;
    keep_reason();
    r.stop_mob_enabled = false;
    keep_reason();
    r.stop_giant_enabled = false;
    r.stop_missing_pt = QStringLiteral("1");
    b.h.ws->set_party(bj::object{{"members", bj::array{bj::object{{"charId", 1}, {"name", "M"}}}}});
    keep_reason();
    r.stop_missing_pt = QStringLiteral("Off");
    r.required_members = QStringLiteral("{1} Aria");
    keep_reason();
    const SourceText required = b.kept.last();
    // The centre fight's state and the stalled wait's stop.
    r.required_members.clear();
    r.stop_mob_enabled = true;
    ASSERT_TRUE(b.start("MOVE 1 1\nSKILL"));
    b.tick_at(200.0);
    b.runner->centre_fight();
    b.tick_at(200.5);
    b.tick_at(400.0);
    ASSERT_GE(b.kept.size(), 15);
    for (const char* lang : {"en", "ar", "vi", "es"})
        for (const SourceText& t : b.kept) EXPECT_TRUE(has_row(t, QLatin1String(lang))) << lang << ": " << t.source().toStdString();
    EXPECT_EQ(render(required, "en"), QStringLiteral("Waiting: required party member '{1} aria' is not in the area"));
    EXPECT_EQ(render(b.kept.last(), "en"),
              QStringLiteral("Lure loop stopped: the monster count at the centre did not fall within 2 min"));
}

}  // namespace
}  // namespace orvex::test
