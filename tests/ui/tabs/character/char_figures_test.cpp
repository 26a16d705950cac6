// The character page's widget-free pieces over tables of cases: the
// figures of a stats record, the automatic rule's stored forms, the
// session's gains across level-ups, the rates and texts, the Arena Coin
// count, the buff names, and the buff model with its countdown.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>
#include <limits>

#include "ui/tabs/character/active_buffs.h"
#include "ui/tabs/character/arena_coins.h"
#include "ui/tabs/character/auto_stat_choice.h"
#include "ui/tabs/character/buff_names.h"
#include "ui/tabs/character/session_stats.h"
#include "ui/tabs/character/stat_format.h"

using namespace orvex;
using namespace orvex::charpage;
namespace bj = boost::json;

namespace {

bj::value J(const char* text) { return bj::parse(text); }

// Reference data of a few skills and one skill-tree mastery.
class FakeReference : public BuffReference {
public:
    FakeReference() {
        skills_ = J(R"({"sword_iron_guard": {"name": "Iron Guard", "icon": "zuv_iron"},
                        "nameless": {"name": ""},
                        "fire_shield_long_key": {"name": "Long Shield", "icon": "zuv_fs"},
                        "plain_rec": {"name": "Plain"}})")
                      .as_object();
        masteries_ = J(R"({"m1": {"cells": [{"n": "No Group"}, {"g": "TREE_Buff", "n": "Tree Buff", "i": "zuv_tree"}]},
                           "m2": {}})")
                         .as_object();
    }
    const bj::object* skill(std::string_view id) const override {
        auto it = skills_.find(id);
        return it == skills_.end() ? nullptr : &it->value().as_object();
    }
    const bj::object& skills() const override { return skills_; }
    const bj::object& masteries() const override { return masteries_; }

private:
    bj::object skills_, masteries_;
};

}  // namespace

TEST(CharFigures, ReportedValuesRoundHalfToEvenAndFallBack) {
    struct Case {
        const char* value;
        std::int64_t fallback;
        std::int64_t want;
    };
    const Case cases[] = {{"12.5", 0, 12},     {"13.5", 0, 14},  {"\"12.5\"", 0, 12}, {"\"abc\"", 7, 7},
                          {"[1]", 3, 3},        {"1e300", 5, 5},  {"-2.5", 0, -2},     {"null", 9, 9},
                          {"\"nan\"", 4, 4},    {"2.4999", 0, 2}, {"true", 6, 6}};
    for (const Case& c : cases) {
        const bj::value v = J(c.value);
        EXPECT_EQ(whole(&v, c.fallback), c.want) << c.value;
    }
    EXPECT_EQ(whole(std::numeric_limits<double>::infinity(), 11), 11);
    EXPECT_EQ(whole(nullptr, 8), 8);
}

TEST(CharFigures, CombatPowerAndBarsFollowTheRecord) {
    EXPECT_EQ(combat_power({}), 1804);
    EXPECT_EQ(combat_power({50, 30, 100, 150, 80, 120, 200, 150, 3000, 2500}), 25250);
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(combat_power({big, big, 0, 0, 0, 0, 0, 0, 1, 1}), big);  // saturated, no overflow

    // The percent beside the bar in English ("12%"); Turkish writes the
    // sign first ("%12").
    struct Case {
        std::int64_t cur, max;
        int maximum, value;
        const char* format;
        const char* percent_en;
    };
    const auto check = [](const BarFigures& got, const Case& c) {
        EXPECT_EQ(got.maximum, c.maximum);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.format, QString::fromUtf8(c.format));
        const QString en = QString::fromUtf8(c.percent_en);
        EXPECT_EQ(render(got.percent, "en"), en);
        EXPECT_EQ(render(got.percent, "tr"), u'%' + en.chopped(1));
    };
    const Case vitals[] = {
        {1500, 1000, 1000, 1000, "1,000 / 1,000", "100%"},
        {-20, 1000, 1000, 0, "0 / 1,000", "0%"},
        {0, 0, 1, 0, "0 / 1", "0%"},
        {1, 8, 8, 1, "1 / 8", "12%"},  // 12.5 rounds to the even 12
        {5'000'000'000, 5'000'000'000, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
         "5,000,000,000 / 5,000,000,000", "100%"},
    };
    for (const Case& c : vitals) {
        SCOPED_TRACE(c.cur);
        check(vital_bar(c.cur, c.max), c);
    }
    const Case exps[] = {
        {150, 100, 10000, 10000, "150 / 100", "100.00%"},
        {123456, 1000000, 10000, 1234, "123,456 / 1,000,000", "12.35%"},
        {5, 0, 10000, 10000, "5 / 1", "100.00%"},
        {-5, 10, 10000, 0, "-5 / 10", "0.00%"},
    };
    for (const Case& c : exps) {
        SCOPED_TRACE(c.cur);
        check(exp_bar(c.cur, c.max), c);
    }
}

TEST(CharFigures, AStoredRuleTextNamesItsItem) {
    struct Case {
        const char* text;
        std::optional<int> want;
    };
    const Case cases[] = {{"Oto Stat: INT", 2},       {"Oto Stat: 2:1 STR", 4}, {"Oto: Full INT", 2},
                          {"2:1 Hibrit (STR)", 4},    {"1:2 Hibrit (INT)", 5},  {"Manuel", 0},
                          {"Oto Stat: Kapalı", 0},    {"1:1 Hibrit", 3},        {"Full STR", 1},
                          {"", std::nullopt},         {"Auto Stat: off", std::nullopt},
                          {"Auto Stat: 2:1 STR", 4},  {"str", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(auto_stat_index_of(QString::fromUtf8(c.text)), c.want) << c.text;
    EXPECT_STREQ(auto_stat_item(4).mode, "2:1 Hibrit (STR)");
    EXPECT_FALSE(auto_stat_item(-1).enabled);
    EXPECT_STREQ(auto_stat_item(9).mode, "Manuel");
}

TEST(CharSession, GoldAndSkillPointsAddEachRiseAndSpendingIsNoLoss) {
    struct Step {
        std::int64_t gold, sp;
        std::int64_t want_gold, want_sp;
        std::uint64_t zone_entry = 0;  // the zone entries the record counts
    };
    // Baseline 1000 gold, 50 SP. A town trip spends below the baseline and
    // what is earned afterwards counts at once; a fall above it keeps the
    // gain too. A zone entry's figures are the server's statement, a new
    // baseline and never a gain.
    const Step steps[] = {
        {1000, 50, 0, 0},    {900, 50, 0, 0},      {950, 40, 50, 0},     {1500, 80, 600, 40},
        {1400, 80, 600, 40}, {200, 10, 600, 40},   {1200, 30, 1600, 60}, {1200, 30, 1600, 60},
        {1200, 6930, 1600, 60, 1},  // a zone entry restores SP
        {1210, 6935, 1610, 65, 1},  // a kill after it counts from there
        {9000, 6935, 1610, 65, 2},  // a zone entry restores the bag's gold
        {1000, 40, 1610, 65, 3},    // and one that lowers both loses nothing
        {1100, 50, 1710, 75, 3},
    };
    SessionStats s;
    for (const Step& st : steps) {
        SessionRecord r{1000, 10000, st.sp, st.gold, 10};
        r.zone_entry = st.zone_entry;
        s.take_record(r);
        EXPECT_EQ(s.gained_gold, st.want_gold) << st.gold << " at entry " << st.zone_entry;
        EXPECT_EQ(s.gained_sp, st.want_sp) << st.sp << " at entry " << st.zone_entry;
    }
    // Gold from the inventory counts on the same last value as the records.
    s.take_gold(1300);
    EXPECT_EQ(s.gained_gold, 1910);
    SessionRecord r{1000, 10000, 50, 1300, 10};
    r.zone_entry = 3;
    s.take_record(r);
    EXPECT_EQ(s.gained_gold, 1910);
    // A reset counts from the record it is given, not from the last value.
    s.reset(SessionRecord{1000, 10000, 30, 500, 10});
    s.take_gold(700);
    EXPECT_EQ(s.gained_gold, 200);
}

TEST(CharSession, ExperienceFollowsTheBaselineAndNeverGoesNegative) {
    SessionStats s;
    s.take_record({1000, 10000, 50, 1000, 10});
    EXPECT_EQ(s.gained_exp, 0);
    s.take_record({900, 10000, 50, 1000, 10});  // a death's loss: the gain stays
    EXPECT_EQ(s.gained_exp, 0);
    s.take_record({1600, 10000, 80, 1400, 10});
    EXPECT_EQ(s.gained_exp, 600);
}

TEST(CharSession, ALevelUpKeepsTheExperienceGainedBeforeIt) {
    struct Step {
        SessionRecord rec;
        std::int64_t want_gain;
    };
    // Baseline 8000 of 10000; a level-up starts the level again at 200.
    const Step steps[] = {
        {{8000, 10000, 0, 0, 10}, 0},
        {{9500, 10000, 0, 0, 10}, 1500},
        {{200, 12000, 0, 0, 11}, 2200},    // 10000 - 8000 + 200
        {{1200, 12000, 0, 0, 11}, 3200},
        {{100, 14000, 0, 0, 14}, 2000 + 12000 + 2 * 14000 + 100},  // three levels at once
    };
    SessionStats s;
    for (const Step& st : steps) {
        s.take_record(st.rec);
        EXPECT_EQ(s.gained_exp, st.want_gain) << st.rec.exp << " at " << st.rec.level;
    }
    // A zone entry's experience and level are a new baseline: the gain
    // stays, and counting goes on from them.
    const std::int64_t kept = s.gained_exp;
    SessionRecord entry{50, 16000, 0, 0, 16};
    entry.zone_entry = 1;
    s.take_record(entry);
    EXPECT_EQ(s.gained_exp, kept);
    entry.exp = 450;
    s.take_record(entry);
    EXPECT_EQ(s.gained_exp, kept + 400);
    entry.exp = 100;
    entry.level = 17;  // a level-up after it counts the level's requirement
    s.take_record(entry);
    EXPECT_EQ(s.gained_exp, kept + 16000 - 50 + 100);
    // A reset starts from the current record, without the offset.
    s.reset(SessionRecord{100, 14000, 0, 0, 14});
    EXPECT_EQ(s.exp_offset, 0);
    SessionRecord after{600, 14000, 0, 0, 14};
    after.zone_entry = 1;
    s.take_record(after);
    EXPECT_EQ(s.gained_exp, 500);
}

TEST(CharSession, AResetWithoutARecordLeavesTheBaselinesToTheNextOne) {
    SessionStats s;
    s.record_kill();
    s.record_kill();
    s.record_death();
    s.tick(true);
    s.reset(std::nullopt);
    EXPECT_FALSE(s.initial_exp);
    EXPECT_EQ(s.kills + s.deaths + s.bot_running_seconds, 0);
    s.take_record({70, 100, 5, 9, 1});
    EXPECT_EQ(*s.initial_exp, 70);
    EXPECT_EQ(*s.initial_gold, 9);
}

TEST(CharSession, TimeTrafficAndRatesTexts) {
    const std::pair<std::int64_t, const char*> durations[] = {
        {59, "0:59"}, {60, "1:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {360000, "100:00:00"}};
    for (const auto& [s, want] : durations) EXPECT_EQ(duration_text(s), want) << s;
    EXPECT_EQ(traffic_text(0), "0.00 MB");
    EXPECT_EQ(traffic_text(5242), "0.00 MB");
    EXPECT_EQ(traffic_text(1048576), "1.00 MB");
    EXPECT_EQ(traffic_text(1509949), "1.44 MB");

    // The three texts in Turkish and in English: the percent sign and the
    // units follow the language.
    struct Case {
        std::optional<SessionRecord> rec;
        std::int64_t secs, gained;
        const char* tr;
        const char* en;
    };
    const Case cases[] = {
        // 10000 left at 500 a minute
        {SessionRecord{0, 10000, 0, 0, 1}, 60, 500, "%5.00 | %300.00 | 20 dk", "5.00% | 300.00% | 20 min"},
        // 8000 left at 5 a second
        {SessionRecord{2000, 10000, 0, 0, 1}, 100, 500, "%3.00 | %180.00 | 26 dk 40 sn", "3.00% | 180.00% | 26 min 40 s"},
        // exactly 0.1 per second
        {SessionRecord{0, 10000, 0, 0, 1}, 100, 10, "%0.06 | %3.60 | -", "0.06% | 3.60% | -"},
        // nothing left
        {SessionRecord{10000, 10000, 0, 0, 1}, 100, 500, "%3.00 | %180.00 | -", "3.00% | 180.00% | -"},
        {std::nullopt, 100, 500, "%0.00 | %0.00 | -", "0.00% | 0.00% | -"},
        {SessionRecord{0, 10000, 0, 0, 1}, 0, 500, "%0.00 | %0.00 | -", "0.00% | 0.00% | -"},
    };
    for (const Case& c : cases) {
        const Rates r = session_rates(c.rec, c.secs, c.gained);
        for (const auto& [lang, want] : {std::pair{"tr", c.tr}, std::pair{"en", c.en}}) {
            const QString l = QString::fromLatin1(lang);
            EXPECT_EQ(render(r.per_minute, l) + " | " + render(r.per_hour, l) + " | " + render(r.level_eta, l),
                      QString::fromUtf8(want))
                << c.secs << " " << c.gained << " " << lang;
        }
    }
}

TEST(CharArenaCoins, BagAndBankCountEveryShapeAndQuantity) {
    struct Case {
        const char* container;
        std::int64_t want;
    };
    const Case cases[] = {
        {R"({"0": {"itemId": "arena_coin", "count": 25}, "1": {"itemId": " ARENA_COIN ", "count": 0}})", 26},
        {R"({"slots": [{"stack": {"id": "arena_coin", "qty": 7.9}}, {"item_id": "x_arena_coin_y", "quantity": -2}]})", 7},
        {R"([{"itemId": "arena_coin", "count": "7"}, {"itemId": "arena_coin", "count": "7.5"}, 5, null])", 8},
        {R"([{"itemId": "arena_coin"}, {"itemId": "arena_coin", "count": false}, {"itemId": "hp_potion", "count": 9}])", 2},
        {R"([{"itemId": 0, "id": "arena_coin", "count": 3}, {"stack": 5, "itemId": "arena_coin", "count": 4}])", 7},
        {R"("not a container")", 0},
        {R"({})", 0},
    };
    for (const Case& c : cases) {
        const bj::value v = J(c.container);
        EXPECT_EQ(sum_arena_coins_in(&v), c.want) << c.container;
    }
    EXPECT_EQ(sum_arena_coins_in(nullptr), 0);

    const ItemRecordMap page_bag{{0, J(R"({"itemId": "arena_coin", "count": 25})").as_object()},
                                 {4, J(R"({"stack": {"itemId": "arena_coin", "count": 3}})").as_object()}};
    const ItemRecordMap page_bank;
    const bj::object inv = J(R"({"bag": {}, "inventory": [{"itemId": "arena_coin", "count": 2}],
                                 "storage": [{"itemId": "arena_coin", "count": 100}]})")
                               .as_object();
    const ArenaCoins from_client = count_arena_coins({nullptr, nullptr, &inv});
    EXPECT_EQ(from_client.bag, 2);  // the first non-empty of the bag keys
    EXPECT_EQ(from_client.bank, 100);
    const ArenaCoins from_page = count_arena_coins({&page_bag, nullptr, &inv});
    EXPECT_EQ(from_page.bag, 28);
    EXPECT_EQ(from_page.total, 128);  // the bank from the client: the page's storage is not given
    // A page that has the storage counts it, even empty.
    EXPECT_EQ(count_arena_coins({&page_bag, &page_bank, &inv}).total, 28);
    EXPECT_EQ(count_arena_coins({}).total, 0);
}

TEST(CharBuffNames, EachSourceInItsOrder) {
    const FakeReference ref;
    struct Case {
        const char* id;
        const char* raw_name;
        BuffName want;
    };
    const Case cases[] = {
        {"sword_iron_guard", "Fire Shield", {"Fire Shield", ""}},       // readable: as it is
        {"sword_iron_guard", "Guard", {"Guard", ""}},                    // no underscore
        {"sword_iron_guard", "fire_shield", {"Iron Guard", "zuv_iron"}},  // an identifier: the id resolves
        {"sword_iron_guard", "sk_a b", {"Iron Guard", "zuv_iron"}},
        {"", "", {"Bilinmeyen Buff", ""}},
        {"", "sk_x", {"sk_x", ""}},
        {"  SWORD_Iron_Guard ", "", {"Iron Guard", "zuv_iron"}},  // trimmed, lower-cased
        {"plain_rec", "", {"Plain", ""}},
        {"fire_shield_long", "", {"Long Shield", "zuv_fs"}},  // the start of a key
        {"nameless", "", {"", ""}},                            // the map scan answers with the empty name
        {"tree_buff", "", {"Tree Buff", "zuv_tree"}},          // a cell's "g" in capitals
        {"cleric_bless_spell_x", "", {"Bless Spell", "zuv_cleric_recoverya_healshield_a"}},
        {"my_fire_shield_devil", "", {"Fire Shield", "zuv_fire_shield"}},  // the earlier row wins
        {"sk_ch_blade2x_eu_sksmash", "", {"Blade2X Sksmash", ""}},  // every "sk_", "ch_", "eu_" goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_buff_name_and_icon(ref, QString::fromUtf8(c.id), QString::fromUtf8(c.raw_name)), c.want)
            << c.id << " / " << c.raw_name;
    EXPECT_EQ(BUFF_FALLBACK_MAP.size(), 37u);
    EXPECT_EQ(title_case("2nd wind élan"), "2Nd Wind Élan");
}

TEST(CharBuffModel, OwnersTimingsAndUnreadableTimes) {
    const double now = 1.7e9;
    const double arrived = now - 2.0;  // the client stored the list 2 s ago
    const PlayerIds me{true, 500011, "11"};
    const bj::array list = J(R"([
        {"groupId": "a", "targetId": 500011, "expiresAt": 1700000100000},
        {"groupId": "b", "targetId": "500011", "expiresAt": 1700000050},
        {"groupId": "c", "target": "self", "expiresAt": 5000},
        {"groupId": "d", "entityId": -1, "remainingMs": 0, "durationMs": 3000},
        {"groupId": "e", "targetId": 999},
        {"groupId": "f", "ownerId": 0},
        {"groupId": "g", "targetId": 0, "entityId": "11", "expiresAt": null, "endsAt": 100000000},
        {"groupId": "h", "expiresAt": "soon"},
        {"groupId": "i", "expiresAt": null, "remainingMs": 9000},
        "bare_id", 12, null,
        {"groupId": "j", "expiresAt": "1700000070"}
    ])").as_array();
    QStringList faults;
    const bj::array stored = store_buff_list(list, me, now, arrived, [&](const QString& g) { faults << g; });
    QStringList ids;
    std::vector<bj::value> ends;
    for (const bj::value& v : stored) {
        ids << buff_group_id(v.as_object());
        ends.push_back(v.as_object().at("_expires_at"));
    }
    EXPECT_EQ(ids, (QStringList{"a", "b", "c", "d", "g", "h", "i", "bare_id", "j"}));
    const auto end = [&](int i) { return ends[std::size_t(i)].is_null() ? -1.0 : ends[std::size_t(i)].to_number<double>(); };
    EXPECT_DOUBLE_EQ(end(0), 1700000100.0);
    EXPECT_DOUBLE_EQ(end(1), 1700000050.0);
    EXPECT_DOUBLE_EQ(end(2), arrived + 5.0);  // relative: from the list's arrival
    EXPECT_DOUBLE_EQ(end(3), arrived + 3.0);
    EXPECT_DOUBLE_EQ(end(4), arrived + 100000.0);  // exactly 10^8 counts as milliseconds from now
    EXPECT_EQ(end(5), -1.0);                       // a time that is no number: no timing, the rest stored
    EXPECT_EQ(end(6), -1.0);                       // "expiresAt" present: the remaining time is not read
    EXPECT_EQ(end(7), -1.0);
    EXPECT_DOUBLE_EQ(end(8), 1700000070.0);
    EXPECT_EQ(faults, QStringList{"h"});
    // The client's record is never changed.
    EXPECT_FALSE(list[0].as_object().contains("_expires_at"));
    // Before the first stats record every owner stays.
    EXPECT_EQ(store_buff_list(list, PlayerIds{}, now, arrived).size(), 11u);
}

TEST(CharBuffModel, RowsCountDownAndPruneInStoredOrder) {
    const FakeReference ref;
    const double now = 1.7e9;
    const auto at = [&](double secs) { return now + secs; };
    bj::array stored;
    const auto add = [&](bj::object e) { stored.emplace_back(std::move(e)); };
    add({{"groupId", "a"}, {"_expires_at", at(59.4)}, {"level", 0}});
    add({{"groupId", "b"}, {"_expires_at", at(59.5)}, {"level", 3.7}});
    add({{"groupId", "a"}, {"_expires_at", at(400)}});  // a second entry of a shown id
    add({{"groupId", ""}, {"id", "c"}, {"_expires_at", at(3725)}});
    add({{"skillId", 12}, {"_expires_at", at(125)}, {"name", "Iron Skin"}});
    add({{"groupId", "d"}, {"_expires_at", nullptr}});
    add({{"groupId", "e"}, {"_expires_at", at(0.5)}});
    add({{"groupId", "f"}, {"_expires_at", at(-3)}});
    add({{"groupId", "g"}, {"_expires_at", at(0.2)}});
    add({{"groupId", "g"}, {"_expires_at", at(1.5)}});  // the first of its id ran out: this one shows
    add({{"groupId", "sword_iron_guard"}, {"_expires_at", at(2.5)}});
    OrderedMap<QString, int> skills;
    skills.insert_or_assign("sword_iron_guard", 5);
    const std::vector<BuffRow> rows = buff_rows(stored, now, &skills, ref);
    // The time left in its two largest units, in Turkish and in English.
    const auto shown = [](const std::vector<BuffRow>& rs, const char* lang) {
        QStringList out;
        for (const BuffRow& r : rs)
            out << r.gid + u'|' + r.name + u'|' + r.icon + u'|' + r.level + u'|' +
                       render(r.remaining, QString::fromLatin1(lang));
        return out;
    };
    EXPECT_EQ(shown(rows, "tr"), QStringList({"a|A||1|59 sn", "b|B||3|1 dk", "c|C||1|1 sa 2 dk", "12|Iron Skin||1|2 dk 5 sn",
                                              "g|G||1|2 sn", "sword_iron_guard|Iron Guard|zuv_iron|5|2 sn"}));
    EXPECT_EQ(shown(rows, "en"), QStringList({"a|A||1|59 s", "b|B||3|1 min", "c|C||1|1 h 2 min", "12|Iron Skin||1|2 min 5 s",
                                              "g|G||1|2 s", "sword_iron_guard|Iron Guard|zuv_iron|5|2 s"}));
    ASSERT_EQ(stored.size(), rows.size());
    EXPECT_DOUBLE_EQ(stored[4].as_object().at("_expires_at").as_double(), at(1.5));
    // No stats yet: a level not given is 1.
    bj::array again = stored;
    EXPECT_EQ(buff_rows(again, now, nullptr, ref).back().level, "1");
}
