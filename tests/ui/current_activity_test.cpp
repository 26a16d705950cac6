/*
 * Feeds hand-built facts to compute_current_activity and checks the row it picks: its text, its
 * colour and the translatable source behind the text. The baseline facts alone give the idle row;
 * a case's lambda then changes a few fields of a fresh copy, and a shared or local loop compares
 * the result. Many cases set several facts at once, because the precedence between rules is what
 * they hold, first without a steering owner and then with one. Other checks render the source text
 * in further languages, so they rest on the dictionary as well as on the rules.
 */
#include "ui/current_activity.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/i18n/i18n.h"
#include "tests/test_support.h"

using namespace orvex;

namespace {

// A client that runs and has known vitals at 100 of 200 hp is neither offline nor dead, so with
// nothing else changed it reads "💤 Beklemede". Fields not set here keep the defaults of
// ActivityFacts, and the idle case holds that those defaults trigger no rule.
ActivityFacts online() {
    ActivityFacts f;
    f.client_running = true;
    f.vitals_known = true;
    f.current_hp = 100;
    f.max_hp = 200;
    return f;
}

struct Case {
    const char* what;
    // Applied on top of online(), so a case states just its differences. It must hold a callable
    // even when nothing changes, as the idle case does with an empty lambda: calling an empty
    // std::function throws.
    std::function<void(ActivityFacts&)> set;
    QString text;
    QString colour;
};

// Each case's row over the online facts; the row's source text reads as
// its text in Turkish.
template <std::size_t N>
void expect_rows(const Case (&cases)[N]) {
    // N is deduced from the array, so a case added to a table runs without a count to update. The
    // facts are rebuilt for each case, which keeps one case's flags out of the next.
    for (const Case& c : cases) {
        ActivityFacts f = online();
        c.set(f);
        const Activity a = compute_current_activity(f);
        EXPECT_EQ(a.text, c.text) << c.what;
        EXPECT_EQ(a.colour, c.colour) << c.what;
        // The row carries its text twice, as a finished string and as a source that can be
        // translated. Comparing both with the same expected text catches a rule that changes one
        // and forgets the other.
        EXPECT_EQ(a.source_text().turkish(), c.text) << c.what;
    }
}

}  // namespace

// Two rules are held in order where a case sets the facts of both: with stall_active and
// trade_active true, the stall must win. When a rule moves, the cases with competing flags are the
// ones to look at; a case with a single flag passes wherever its rule stands.
TEST(CurrentActivity, RulesInOrder) {
    const Case cases[] = {
        {"offline wins over everything",
         [](ActivityFacts& f) {
             // Zero hp, a running bot and a running caravan all compete here, so the offline check
             // has to come before the death check as well as before the activities.
             f.client_running = false;
             f.current_hp = 0;
             f.bot_running = true;
             f.auto_caravan_running = true;
         },
         "⚪ Çevrimdışı", "#94A3B8"},
        {"dead wins over caravan, event and alchemy",
         [](ActivityFacts& f) {
             // Dead means known vitals, a maximum above zero and current hp at zero. The baseline
             // supplies the first two (maximum 200), so this one line is enough to kill the
             // character.
             f.current_hp = 0;
             f.auto_caravan_running = true;
             f.event_active = [] { return true; };
             f.alchemy_mode = "enhance";
         },
         "💀 Ölü (Dirilme Bekliyor)", "#EF4444"},
        {"no death before the first vitals",
         [](ActivityFacts& f) {
             // With hp 0 of 1 the figures themselves say dead. Only vitals_known being false holds
             // the row back, so this case fails if that condition is dropped.
             f.vitals_known = false;
             f.current_hp = 0;
             f.max_hp = 1;
         },
         "💤 Beklemede", "#94A3B8"},
        {"max hp 0 is never dead",
         [](ActivityFacts& f) {
             // Here the vitals are known and it is the maximum that rules death out: 0 of 0 is no
             // reading to judge by, and the facts fall through to the idle row.
             f.current_hp = 0;
             f.max_hp = 0;
         },
         "💤 Beklemede", "#94A3B8"},
        {"caravan", [](ActivityFacts& f) { f.auto_caravan_running = true; }, "🐪 Kervan", "#F59E0B"},
        {"event", [](ActivityFacts& f) { f.event_active = [] { return true; }; }, "🏆 Etkinlik", "#FACC15"},
        {"a throwing event check is no event",
         [](ActivityFacts& f) {
             // The exception has to be caught inside compute_current_activity, since one that
             // reached the test body would fail the test. Alchemy is set as well to show that the
             // later rules still run after the failed check, instead of the row dropping to idle.
             f.event_active = []() -> bool { throw std::runtime_error("x"); };
             f.alchemy_mode = "stone";
         },
         "⚗️ Simya (Taş Basma)", "#C084FC"},
        {"alchemy enhance", [](ActivityFacts& f) { f.alchemy_mode = "enhance"; }, "⚗️ Simya (+Basma)", "#C084FC"},
        {"stall", [](ActivityFacts& f) { f.stall_active = f.trade_active = true; }, "⛺ Tezgâh (Stall)", "#38BDF8"},
        {"trade", [](ActivityFacts& f) { f.trade_active = true; }, "🤝 Takas", "#38BDF8"},
        {"town loop", [](ActivityFacts& f) { f.town_loop_running = f.pending_town_return = true; }, "🏰 Şehir Döngüsü",
         "#60A5FA"},
        {"town return", [](ActivityFacts& f) { f.pending_town_return = true; }, "🏠 Şehre Dönüyor", "#60A5FA"},
        {"follow without options", [](ActivityFacts& f) { f.following = true; }, "🧭 Takip", "#2DD4BF"},
        {"follow attack and ress",
         [](ActivityFacts& f) { f.following = f.follow_attack = f.follow_ress = true; }, "🧭 Takip (Atak+Ress)",
         "#2DD4BF"},
        {"follow all three",
         [](ActivityFacts& f) { f.following = f.follow_attack = f.follow_buffs = f.follow_ress = true; },
         "🧭 Takip (Atak+Buff+Ress)", "#2DD4BF"},
        {"taxi", [](ActivityFacts& f) { f.taxi_active = true; }, "🚕 Taksi", "#FACC15"},
        {"taxi wins over the running rules",
         [](ActivityFacts& f) {
             // A running bot does not replace the taxi row but adds "+ Farm" to it; the taxi alone
             // reads "🚕 Taksi". The buffer_only flag would give "🛡️ Parti Buff" if the running
             // rules were asked first.
             f.taxi_active = f.bot_running = true;
             f.buffer_only = true;
         },
         "🚕 Taksi + Farm", "#FACC15"},
        {"stopped in town with supplies short, over the idle rules",
         [](ActivityFacts& f) { f.town_trip_short = f.auto_ltp_join = f.has_waypoints = true; },
         "🛑 Şehirde Durdu (Tedarik Eksik)", "#F87171"},
        {"stopped at the training area inside the town, supplies short",
         [](ActivityFacts& f) { f.town_trip_short = f.town_trip_short_at_area = true; },
         "🛑 Kasma Alanında Durdu (Tedarik Eksik)", "#F87171"},
        {"a town trip under way wins over the last stop in town",
         [](ActivityFacts& f) { f.town_trip_short = f.town_loop_running = true; }, "🏰 Şehir Döngüsü", "#60A5FA"},
        {"running, buffer only even with a target",
         [](ActivityFacts& f) {
             // With buffer_only unset, the same target would read "⚔️ Farm (Wolf)". The buffer
             // check must therefore come before the target name is looked at.
             f.bot_running = f.buffer_only = true;
             f.target_name = "Wolf";
         },
         "🛡️ Parti Buff", "#38BDF8"},
        {"running, approaching a party member",
         [](ActivityFacts& f) {
             f.bot_running = true;
             // The approach counts while now is below the limit: 10.0 against 10.5 still shows the
             // party row although buffer_only is not set.
             f.now = 10.0;
             f.pb_approaching_until = 10.5;
         },
         "🛡️ Parti Buff", "#38BDF8"},
        {"running, approach time passed",
         [](ActivityFacts& f) {
             f.bot_running = true;
             // The boundary itself: at now == until the approach is over, so the comparison has to
             // be strict. With 10.5 against 10.5 a "less or equal" would keep the party row.
             f.now = 10.5;
             f.pb_approaching_until = 10.5;
         },
         "⚔️ Farm", "#4ADE80"},
        {"running after a walk back that gave up outside the town, over the target",
         [](ActivityFacts& f) {
             // The remaining distance is shown in whole metres, 84.4 as 84. The target is set to
             // show that the warning takes the place of "Farm (Wolf)" while the bot runs.
             f.bot_running = true;
             f.target_name = "Wolf";
             f.town_trip_walk_gave_up = 84.4;
         },
         "⚠️ Kasma alanına ulaşılamadı (84 m kaldı) — bulunduğu yerden kasılıyor.", "#FBBF24"},
        {"a walk back given up names nothing once the bot stopped",
         [](ActivityFacts& f) { f.town_trip_walk_gave_up = 84.0; }, "💤 Beklemede", "#94A3B8"},
        {"a town trip under way wins over the last walk back given up",
         [](ActivityFacts& f) {
             // bot_running is needed for a real contest: the give-up warning shows only while the
             // bot runs, so without it the town loop would have no rival here.
             f.bot_running = f.town_loop_running = true;
             f.town_trip_walk_gave_up = 84.0;
         },
         "🏰 Şehir Döngüsü", "#60A5FA"},
        {"running, long target name cut at 18 code points",
         [](ActivityFacts& f) {
             f.bot_running = true;
             // The name is trimmed before it is cut. "Çok Uzun İsimli Kı" is exactly 18 code
             // points (3+1+4+1+6+1+2); cutting first would spend two of them on the leading spaces
             // and lose "Kı".
             f.target_name = "  Çok Uzun İsimli Kızıl Kurt  ";
         },
         "⚔️ Farm (Çok Uzun İsimli Kı)", "#4ADE80"},
        {"running, blank target name",
         [](ActivityFacts& f) {
             f.bot_running = true;
             // Three spaces trim to nothing, and the parentheses go with the name, so the row is
             // the plain one and not "Farm ()".
             f.target_name = "   ";
         },
         "⚔️ Farm", "#4ADE80"},
        {"auto LTP outside a party", [](ActivityFacts& f) { f.auto_ltp_join = true; }, "🎯 Oto LTP", "#38BDF8"},
        {"auto LTP inside a party goes on to walking",
         [](ActivityFacts& f) { f.auto_ltp_join = f.in_party = f.has_waypoints = true; }, "🚶 Yürüyüş", "#A78BFA"},
        {"idle", [](ActivityFacts&) {}, "💤 Beklemede", "#94A3B8"},
    };
    expect_rows(cases);
}

// After "offline" and "dead" the owner of the steering claim names the
// row: the lure loop with its step or its centre fight, follow and an
// alchemy run on a worn piece over the rows that came before them; the
// lure row's figures are places of its source text, so it reads in every
// language.
TEST(CurrentActivity, TheSteeringOwnerNamesTheRow) {
    const Case cases[] = {
        {"lure at its step",
         [](ActivityFacts& f) {
             // The caravan, the town loop and the running bot each have a row of their own, yet
             // the claim's owner is asked before them. The figures come from lure_step and
             // lure_steps, here 3 and 20.
             f.steering_owner = SteeringOwner{SteeringKind::Lure};
             f.lure_step = 3;
             f.lure_steps = 20;
             f.bot_running = f.auto_caravan_running = f.town_loop_running = true;
         },
         "🪤 Lure (3/20)", "#FB923C"},
        {"lure fighting at its centre",
         [](ActivityFacts& f) {
             f.steering_owner = SteeringOwner{SteeringKind::Lure};
             f.lure_step = 3;
             f.lure_steps = 20;
             // Step 3 of 20 is still set, but the fight at the centre replaces the figures instead
             // of standing beside them.
             f.lure_fights_at_centre = true;
         },
         "🪤 Lure: merkezde savaşıyor", "#FB923C"},
        {"dead wins over the owner",
         [](ActivityFacts& f) {
             f.steering_owner = SteeringOwner{SteeringKind::Lure};
             f.current_hp = 0;
         },
         "💀 Ölü (Dirilme Bekliyor)", "#EF4444"},
        {"follow owns over a town loop and a stall",
         [](ActivityFacts& f) {
             f.steering_owner = SteeringOwner{SteeringKind::Follow};
             // The owner selects the follow row, while the options in parentheses still come from
             // the facts: follow_attack alone gives "(Atak)".
             f.following = f.follow_attack = true;
             f.town_loop_running = f.stall_active = true;
         },
         "🧭 Takip (Atak)", "#2DD4BF"},
        {"alchemy on a worn piece owns over the caravan's flag",
         [](ActivityFacts& f) {
             f.steering_owner = SteeringOwner{SteeringKind::Alchemy};
             f.alchemy_mode = "enhance";
             f.auto_caravan_running = true;
         },
         "⚗️ Simya (+Basma)", "#C084FC"},
        {"an owner without its own row leaves the rules",
         [](ActivityFacts& f) {
             // No alchemy mode is set, so the owner has nothing to name its row with. Evaluation
             // then goes on to the ordinary rules and finds the running bot, instead of ending in
             // an empty or idle row.
             f.steering_owner = SteeringOwner{SteeringKind::Alchemy};
             f.bot_running = true;
         },
         "⚔️ Farm", "#4ADE80"},
    };
    expect_rows(cases);
    ActivityFacts f = online();
    f.steering_owner = SteeringOwner{SteeringKind::Lure};
    f.lure_step = 3;
    f.lure_steps = 20;
    EXPECT_EQ(render(compute_current_activity(f).source_text(), QStringLiteral("en")), "🪤 Lure (3/20)");
    f.lure_fights_at_centre = true;
    EXPECT_EQ(render(compute_current_activity(f).source_text(), QStringLiteral("es")), "🪤 Lure: luchando en el centro");
    // The hunt's target is the server's name, a place of one row: any name
    // shows as given, in every language ("Yok" is a key of the table).
    ActivityFacts hunt = online();
    hunt.bot_running = true;
    for (const char* name : {"Yok", "Tigergirl"}) {
        hunt.target_name = QString::fromUtf8(name);
        // One source text is taken per name and rendered in several languages, so the language is
        // chosen at render time and not when the row is computed.
        const SourceText t = compute_current_activity(hunt).source_text();
        for (const char* lang : {"en", "es"}) {
            // The words of this row read the same in Turkish, English and Spanish, so an equal
            // render alone could not tell a translated row from an untranslated one. The row's
            // presence is therefore checked on its own.
            EXPECT_TRUE(has_row(t, QString::fromLatin1(lang))) << name << ' ' << lang;
            EXPECT_EQ(render(t, QString::fromLatin1(lang)), QStringLiteral("⚔️ Farm (") + QString::fromUtf8(name) + u')')
                << lang;
        }
        // Right to left the name is isolated in its own direction.
        EXPECT_TRUE(has_row(t, QStringLiteral("ar")));
        EXPECT_TRUE(render(t, QStringLiteral("ar")).contains(QString::fromUtf8(name))) << name;
    }
}

// After "offline" and "dead" the claim's owner names the activity, over
// every other fact; the owners with a row of their own keep its text.
TEST(CurrentActivity, TheClaimsOwnerDecidesAfterOfflineAndDead) {
    // Kind and label are what the cases vary; the last two values are the same for all of them. A
    // label left out gives the row without a name.
    const auto owner = [](SteeringKind kind, const char* label = "") {
        return SteeringOwner{kind, QString::fromUtf8(label), 0.0, 60.0};
    };
    struct OwnerCase {
        const char* what;
        SteeringOwner owner;
        std::function<void(ActivityFacts&)> set;
        QString text;
        QString colour;
    };
    // Facts that would otherwise win: a caravan flag, the bot running with a target.
    const auto busy = [](ActivityFacts& f) {
        // On their own these facts read "⚔️ Farm (Wolf)", so a case that uses them fails visibly
        // if the owner is not asked first.
        f.bot_running = true;
        f.target_name = "Wolf";
        f.has_waypoints = true;
    };
    const OwnerCase cases[] = {
        {"NPC walk with its NPC", owner(SteeringKind::NpcWalk, "Storage Keeper Ning"), busy,
         "🚶 NPC yürüyüşü: Storage Keeper Ning", "#A78BFA"},
        {"NPC walk without a name", owner(SteeringKind::NpcWalk), busy, "🚶 NPC yürüyüşü", "#A78BFA"},
        {"shop walk", owner(SteeringKind::ShopWalk, "Herbalist Yangyun"), busy, "🛒 Dükkan yürüyüşü: Herbalist Yangyun",
         "#A78BFA"},
        {"map walk over a running bot", owner(SteeringKind::MapWalk), busy, "🗺️ Harita yürüyüşü", "#A78BFA"},
        {"caravan without its flag yet", owner(SteeringKind::Caravan), busy, "🐪 Kervan", "#F59E0B"},
        {"event", owner(SteeringKind::Event), busy, "🏆 Etkinlik", "#FACC15"},
        {"alchemy keeps its mode",
         owner(SteeringKind::Alchemy, "Iron Sword"),
         [](ActivityFacts& f) {
             // The label "Iron Sword" does not appear in the expected row: for alchemy the mode
             // names the row, whereas the NPC and shop walks print their label after a colon.
             f.alchemy_mode = "enhance";
             f.auto_caravan_running = true;
         },
         "⚗️ Simya (+Basma)", "#C084FC"},
        {"town trip over a caravan flag", owner(SteeringKind::TownTrip),
         [](ActivityFacts& f) { f.auto_caravan_running = true; }, "🏰 Şehir Döngüsü", "#60A5FA"},
        {"follow with its options over an event", owner(SteeringKind::Follow, "Bora"),
         [](ActivityFacts& f) {
             f.event_active = [] { return true; };
             // The following flag stays unset, so the owner alone is enough for the follow row.
             // Its label "Bora" is not shown, and the options are joined with a plus sign.
             f.follow_attack = f.follow_buffs = true;
         },
         "🧭 Takip (Atak+Buff)", "#2DD4BF"},
        {"offline wins over an owner", owner(SteeringKind::ShopWalk, "Blacksmith"),
         [](ActivityFacts& f) { f.client_running = false; }, "⚪ Çevrimdışı", "#94A3B8"},
        {"dead wins over an owner", owner(SteeringKind::MapWalk), [](ActivityFacts& f) { f.current_hp = 0; },
         "💀 Ölü (Dirilme Bekliyor)", "#EF4444"},
    };
    for (const OwnerCase& c : cases) {
        ActivityFacts f = online();
        f.steering_owner = c.owner;
        c.set(f);
        const Activity a = compute_current_activity(f);
        EXPECT_EQ(a.text, c.text) << c.what;
        EXPECT_EQ(a.colour, c.colour) << c.what;
        EXPECT_EQ(a.source_text().turkish(), a.text) << c.what;
    }
    // A name is shown as given in every language; the words are translated.
    ActivityFacts f = online();
    f.steering_owner = owner(SteeringKind::ShopWalk, "Herbalist Yangyun");
    EXPECT_EQ(render(compute_current_activity(f).source_text(), QStringLiteral("en")),
              QStringLiteral("🛒 Shop walk: Herbalist Yangyun"));
    f.steering_owner = owner(SteeringKind::MapWalk);
    EXPECT_EQ(render(compute_current_activity(f).source_text(), QStringLiteral("en")), QStringLiteral("🗺️ Map walk"));
    // With nobody holding the claim the present rules decide.
    f.steering_owner.reset();
    // The same facts are reused after the owner is reset, so the walk's row must vanish with the
    // claim. With no target the running bot gives the row without parentheses.
    f.bot_running = true;
    EXPECT_EQ(compute_current_activity(f).text, QStringLiteral("⚔️ Farm"));
}

// The manager shows a bot's recorded row in its own language through the
// dictionary alone, so each row the window composes has its row there.
TEST(CurrentActivity, ComposedRowsReadInEnglish) {
    struct English {
        const char* what;
        std::function<void(ActivityFacts&)> set;
        const char* en;
    };
    const auto follow = [](bool attack, bool buffs, bool ress) {
        // The returned lambda captures by value because it outlives this call: the three flags are
        // parameters of follow, and references to them would dangle by the time the loop runs it.
        return [=](ActivityFacts& f) {
            f.following = true;
            f.follow_attack = attack;
            f.follow_buffs = buffs;
            f.follow_ress = ress;
        };
    };
    const English cases[] = {
        {"follow", follow(false, false, false), "🧭 Follow"},
        {"follow, attack", follow(true, false, false), "🧭 Follow (Attack)"},
        {"follow, buffs and ress", follow(false, true, true), "🧭 Follow (Buff+Ress)"},
        {"follow, all three", follow(true, true, true), "🧭 Follow (Attack+Buff+Ress)"},
        {"alchemy, plus", [](ActivityFacts& f) { f.alchemy_mode = "enhance"; }, "⚗️ Alchemy (Auto Plus)"},
        {"alchemy, stones", [](ActivityFacts& f) { f.alchemy_mode = "stone"; }, "⚗️ Alchemy (Stone Apply)"},
    };
    for (const English& c : cases) {
        ActivityFacts f = online();
        c.set(f);
        const Activity a = compute_current_activity(f);
        // Two routes must end in the same English: looking up the finished Turkish string, which
        // is all a recorded row has, and rendering the source text. A composed row that lacks its
        // own dictionary entry fails on the first route.
        EXPECT_EQ(orvex::tr(a.text, QStringLiteral("en")), QString::fromUtf8(c.en)) << c.what;
        EXPECT_EQ(render(a.source_text(), QStringLiteral("en")), QString::fromUtf8(c.en)) << c.what;
    }
}
