/*
 * Checks how a loosely typed JSON record becomes typed protection settings. The converters
 * to_whole, to_real, to_text and to_text_list return nothing for a value they cannot use; apply
 * then takes the key's default and reports the key through sink(), while a missing key takes its
 * default silently. apply_from first fetches the "protection" record from the registry and writes
 * the same fields into either a plain ProtectionSettings or the client. The tests go from single
 * conversions, through whole records and a table of keys, to the registry path and its failure.
 */
#include "core/settings/protection_transfer.h"

#include <cmath>
#include <functional>

#include "core/client/vavuvo_ws_client.h"
#include "core/world/qjson.h"

#include "tests/core/settings/settings_fixture.h"

namespace orvex::settings::test {
namespace {

using ProtectionTransferTest = SettingsTest;

// The text must itself be valid JSON, since parse throws otherwise; a string value therefore needs
// its own quotes inside the C++ literal.
bj::value v(const char* text) { return bj::parse(text); }

TEST_F(ProtectionTransferTest, ConversionTable) {

    // Fractions are cut toward zero, so 55.9 gives 55 and -55.9 gives -55. A string is trimmed and
    // must then be a whole number: " 42 " is accepted, "4.5" is not. 1e300 does not fit in 64 bits
    // and gives nothing.
    const struct {
        const char* in;
        std::optional<std::int64_t> want;
    } whole[] = {
        {"55", 55}, {"55.9", 55}, {"-55.9", -55}, {"true", 1}, {"false", 0}, {"\" 42 \"", 42},
        {"\"4.5\"", std::nullopt}, {"\"abc\"", std::nullopt}, {"1e300", std::nullopt},
        {"null", std::nullopt}, {"[1]", std::nullopt}, {"{}", std::nullopt},
    };
    for (const auto& c : whole) EXPECT_EQ(to_whole(v(c.in)), c.want) << c.in;
    // JSON text has no spelling for these two values, so they are built directly instead of going
    // through v().
    EXPECT_FALSE(to_whole(bj::value(std::nan(""))));
    EXPECT_FALSE(to_whole(bj::value(INFINITY)));

    // Stricter than the whole-number table about what counts as a number: booleans are refused
    // here, as are a decimal comma, hexadecimal and the words for non-finite values.
    const struct {
        const char* in;
        std::optional<double> want;
    } real[] = {
        {"1.5", 1.5}, {"2", 2.0}, {"\"1.5\"", 1.5}, {"\" 2.25 \"", 2.25}, {"\"1,5\"", std::nullopt},
        {"\"nan\"", std::nullopt}, {"\"inf\"", std::nullopt}, {"\"0x10\"", std::nullopt}, {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : real) EXPECT_EQ(to_real(v(c.in)), c.want) << c.in;
    {
        // Under a locale with a decimal comma, a locale-aware parser would stop at the point and
        // read 1. The inner block ends the locale change before the checks that follow.
        orvex::test::ScopedCommaNumericLocale comma;
        EXPECT_EQ(to_real(v("\"1.5\"")), 1.5);
    }
    EXPECT_EQ(to_text(v("\"scroll\"")), "scroll");
    EXPECT_EQ(to_text(v("true")), "true");
    EXPECT_EQ(to_text(v("3")), "3");
    EXPECT_FALSE(to_text(v("null")));
    // Elements are converted one by one, so numbers and booleans become text, but a lone string is
    // not taken as a list of one.
    EXPECT_EQ(to_text_list(v(R"(["a", 1, true])")), (QStringList{"a", "1", "true"}));
    EXPECT_FALSE(to_text_list(v("\"a\"")));
}

TEST_F(ProtectionTransferTest, EmptyRecordGivesEveryDefaultAndTenDisabledSupplyRows) {
    ProtectionSettings ps;
    // A leftover value, so the empty list expected below proves that apply overwrites the field
    // even when the record lacks the key.
    ps.auto_scroll_ids = {"old"};
    ProtectionTransfer t(sink());
    t.apply(bj::object{}, ps);
    EXPECT_TRUE(ps.hp_pot_enabled);
    // This is the fallback for a missing key, not the field's initial value: settings that no
    // record has reached hold 70. The two must not be confused when either is changed.
    EXPECT_EQ(ps.hp_pot_threshold, 50);
    EXPECT_EQ(ps.mp_pot_threshold, 30);
    EXPECT_FALSE(ps.vigor_pot_enabled);
    EXPECT_EQ(ps.vigor_pot_threshold, 60);
    EXPECT_EQ(ps.vigor_mp_threshold, 50);
    EXPECT_EQ(ps.vigor_grain_threshold, 40);
    EXPECT_EQ(ps.hp_grain_threshold, 50);
    EXPECT_EQ(ps.mp_grain_threshold, 30);
    EXPECT_TRUE(ps.cure_pill_enabled);
    EXPECT_TRUE(ps.purif_pill_enabled);
    EXPECT_EQ(ps.pot_cooldown, 1.0);
    EXPECT_TRUE(ps.auto_scroll_ids.isEmpty());
    EXPECT_TRUE(ps.auto_accept_revive);
    EXPECT_TRUE(ps.return_on_no_pot);
    EXPECT_EQ(ps.return_method, "auto");
    EXPECT_FALSE(ps.auto_repair_in_town);
    ASSERT_TRUE(ps.auto_buy_cfg);
    // Each row is whether to buy, the item and the quantity. All rows are present even when
    // disabled, so a reader can look one up without testing for it first.
    EXPECT_EQ(bj::value(*ps.auto_buy_cfg), bj::parse(R"({
        "hp": [false, "hp_potion_05", 200], "mp": [false, "mp_potion_05", 200],
        "vigor": [false, "vigor_potion_05", 100], "pill": [false, "pill_universal_03", 100],
        "purif_pill": [false, "pill_purification_04", 100], "pet_hp": [false, "cos_hp_potion_03", 200],
        "pet_cure": [false, "cos_cure_all_02", 100], "pet_hgp": [false, "pet_hgp_potion_01", 50],
        "pet_revive": [false, "pet_revival_grass", 10], "ammo": [false, "arrow_01", 1000]})"));
    // Comparing JSON objects ignores key order, so the first and last rows are checked separately.
    const std::vector<std::string> order = orvex::test::keys_of(*ps.auto_buy_cfg);
    EXPECT_EQ(order.front(), "hp");
    EXPECT_EQ(order.back(), "ammo");
    EXPECT_TRUE(lines.isEmpty());
    // Pins the size of the key list, so adding or removing a transferred key has to be matched
    // here.
    EXPECT_EQ(ProtectionTransfer::keys().size(), 26 + 30 + 27);
}

TEST_F(ProtectionTransferTest, ValuesConvertAndBadOnesTakeTheirDefaultWithOneLine) {
    ProtectionSettings ps;
    ProtectionTransfer t(sink());
    // Mixes usable and unusable values. 55.9 becomes 55 and "1.5" becomes 1.5, the switches accept
    // 1, 0 and "True" in any case shown, while 1e20 exceeds the 64-bit range and falls back to 60.
    const bj::object cfg = bj::parse(R"({
        "hp_threshold": 55.9, "pot_cd": "1.5", "mp_threshold": "oops", "vigor_enabled": 1,
        "buy_mp_enabled": true, "buy_hp_qty": "x", "buy_hp_item": "hp_big", "auto_scrolls": ["s1", 2],
        "ret_method": "teleport", "accept_revive": 0, "auto_repair": "yes", "vigor_threshold": 1e20,
        "speed_scroll": "True", "revive_wait": "FALSE"})").as_object();
    t.apply(cfg, ps);
    // The same record is applied a second time to show that a bad key is reported once per
    // transfer object, not once per apply.
    t.apply(cfg, ps);
    EXPECT_EQ(ps.hp_pot_threshold, 55);
    EXPECT_EQ(ps.pot_cooldown, 1.5);
    EXPECT_EQ(ps.mp_pot_threshold, 30);
    EXPECT_EQ(ps.vigor_pot_threshold, 60);
    EXPECT_TRUE(ps.vigor_pot_enabled);
    EXPECT_EQ(ps.auto_scroll_ids, (QStringList{"s1", "2"}));
    EXPECT_EQ(ps.return_method, "teleport");
    EXPECT_FALSE(ps.auto_accept_revive);
    EXPECT_FALSE(ps.auto_repair_in_town);  // "yes" is no switch value: the default
    EXPECT_TRUE(ps.speed_scroll_enabled);
    EXPECT_FALSE(ps.revive_wait_enabled);
    EXPECT_EQ(bj::value(ps.auto_buy_cfg->at("mp")), bj::parse(R"([true, "mp_potion_05", 200])"));
    // One bad part does not spoil its row: the item "hp_big" is kept and only the quantity "x" is
    // replaced by 200.
    EXPECT_EQ(bj::value(ps.auto_buy_cfg->at("hp")), bj::parse(R"([false, "hp_big", 200])"));
    // The lines follow the order in which the transfer handles its keys, not the record's:
    // vigor_threshold comes last in the record but second here.
    EXPECT_EQ(lines, (QStringList{"[!] Koruma ayarı okunamadı, varsayılan kullanılıyor: mp_threshold",
                                  "[!] Koruma ayarı okunamadı, varsayılan kullanılıyor: vigor_threshold",
                                  "[!] Koruma ayarı okunamadı, varsayılan kullanılıyor: buy_hp_qty",
                                  "[!] Koruma ayarı okunamadı, varsayılan kullanılıyor: auto_repair"}));
}

TEST_F(ProtectionTransferTest, EveryRowReachesItsFieldAndAbsentKeysTakeTheirFallback) {
    // One row per record key the client keeps: the stored value given, the
    // field it lands in, and the field's value without the key.
    struct Case {
        const char* key;
        const char* stored;
        std::function<bj::value(const ProtectionSettings&)> field;
        const char* want;
        const char* absent;
    };
    using P = const ProtectionSettings&;
    // In every row the stored value differs from the fallback. Keep it so in new rows, or a key
    // that never reaches its field would pass unnoticed.
    const Case cases[] = {
        {"hp_slot", "12", [](P p) { return bj::value(p.hp_pot_slot); }, "12", "-1"},
        {"mp_slot", "7", [](P p) { return bj::value(p.mp_pot_slot); }, "7", "-1"},
        {"vigor_slot", "3", [](P p) { return bj::value(p.vigor_pot_slot); }, "3", "-1"},
        {"pet_hp_enabled", "false", [](P p) { return bj::value(p.gpet_hp_enabled); }, "false", "true"},
        {"pet_hp_threshold", "40", [](P p) { return bj::value(p.gpet_hp_threshold); }, "40", "70"},
        {"pet_cure_enabled", "false", [](P p) { return bj::value(p.gpet_cure_enabled); }, "false", "true"},
        {"pet_cure_mode", "\"cos_cure_all_01\"", [](P p) { return bj::value(orvex::to_json_string(p.gpet_cure_mode)); },
         "\"cos_cure_all_01\"", "\"auto\""},
        {"pet_hgp_enabled", "false", [](P p) { return bj::value(p.gpet_hgp_enabled); }, "false", "true"},
        {"pet_hgp_threshold", "20", [](P p) { return bj::value(p.gpet_hgp_threshold); }, "20", "50"},
        {"speed_scroll", "true", [](P p) { return bj::value(p.speed_scroll_enabled); }, "true", "false"},
        {"ret_death", "false", [](P p) { return bj::value(p.return_on_death); }, "false", "true"},
        {"revive_return_spot", "false", [](P p) { return bj::value(p.revive_return_spot); }, "false", "true"},
        {"revive_use_scroll", "true", [](P p) { return bj::value(p.revive_use_scroll); }, "true", "false"},
        {"revive_limit_scroll", "true", [](P p) { return bj::value(p.revive_limit_scroll); }, "true", "false"},
        {"revive_scroll_limit", "4", [](P p) { return bj::value(p.revive_scroll_limit); }, "4", "1"},
        {"revive_wait", "false", [](P p) { return bj::value(p.revive_wait_enabled); }, "false", "true"},
        {"revive_wait_sec", "600", [](P p) { return bj::value(p.revive_wait_sec); }, "600", "60"},
        {"ret_hp_pot_min", "25", [](P p) { return bj::value(p.return_hp_pot_min); }, "25", "10"},
        {"ret_mp_pot_min", "30", [](P p) { return bj::value(p.return_mp_pot_min); }, "30", "10"},
        {"ret_pill", "true", [](P p) { return bj::value(p.return_on_pill); }, "true", "false"},
        {"ret_pill_min", "8", [](P p) { return bj::value(p.return_pill_min); }, "8", "5"},
        {"ret_bag", "false", [](P p) { return bj::value(p.return_on_bag_full); }, "false", "true"},
        {"ret_bag_free", "5", [](P p) { return bj::value(p.return_bag_free_min); }, "5", "2"},
        {"ret_dur", "true", [](P p) { return bj::value(p.return_on_durability); }, "true", "false"},
        {"ret_dur_pct", "20", [](P p) { return bj::value(p.return_durability_pct); }, "20", "0"},
        {"ret_arrow", "true", [](P p) { return bj::value(p.return_on_no_arrow); }, "true", "false"},
        {"ret_arrow_min", "75", [](P p) { return bj::value(p.return_arrow_min); }, "75", "50"},
        {"ret_pet_pot", "true", [](P p) { return bj::value(p.return_on_pet_pot); }, "true", "false"},
        {"auto_town_loop", "false", [](P p) { return bj::value(p.auto_town_loop_enabled); }, "false", "true"},
    };
    ProtectionTransfer t(sink());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // New settings for each row, and a record with a single key, keep one row's result from
        // hiding a fault in another.
        ProtectionSettings with, without;
        bj::object cfg;
        cfg[c.key] = bj::parse(c.stored);
        t.apply(cfg, with);
        t.apply(bj::object{}, without);
        EXPECT_EQ(c.field(with), bj::parse(c.want));
        EXPECT_EQ(c.field(without), bj::parse(c.absent));
        EXPECT_TRUE(ProtectionTransfer::keys().contains(QString::fromLatin1(c.key)));
    }
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ProtectionTransferTest, PotionTriggersFallBackToRetPotAndTheSkillRulesStayOff) {
    struct Case {
        const char* record;
        bool hp, mp;
    };
    // ret_pot is the fallback for both triggers, and a key of its own wins over it. With ret_pot
    // false and ret_hp_pot true, hp is on and mp is off; with only ret_mp_pot false, hp keeps its
    // default of true.
    const Case cases[] = {
        {"{}", true, true},
        {R"({"ret_pot": false})", false, false},
        {R"({"ret_pot": false, "ret_hp_pot": true})", true, false},
        {R"({"ret_mp_pot": false})", true, false},
    };
    ProtectionTransfer t(sink());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ProtectionSettings ps;
        t.apply(bj::parse(c.record).as_object(), ps);
        EXPECT_EQ(ps.return_on_hp_pot, c.hp);
        EXPECT_EQ(ps.return_on_mp_pot, c.mp);
    }
    // Kept unknown keys of these names never switch the skills' rules on.
    ProtectionSettings ps;
    // Switched on beforehand so that the checks prove apply turns these off. zerk_rule ends at 0,
    // neither the 3 set here nor the 2 in the record.
    ps.auto_zerk_enabled = ps.auto_devil_enabled = true;
    ps.zerk_rule = 3;
    t.apply(bj::parse(R"({"auto_zerk": true, "zerk_rule": 2, "auto_devil": true})").as_object(), ps);
    EXPECT_FALSE(ps.auto_zerk_enabled);
    EXPECT_EQ(ps.zerk_rule, 0);
    EXPECT_FALSE(ps.auto_devil_enabled);
    for (const char* k : {"auto_zerk", "town_return_to_spot", "buff_before_walk"})
        EXPECT_FALSE(ProtectionTransfer::keys().contains(QString::fromLatin1(k))) << k;
}

TEST_F(ProtectionTransferTest, RecordComesFromTheRegistrysProtectionEntry) {
    ProtectionSettings ps;
    ProtectionTransfer t(sink());
    t.apply_from(registry, ps);  // no entry: nothing changes
    // Still the initial value, which shows that without an entry apply is skipped altogether;
    // applying an empty record would have given 50 and a supply plan.
    EXPECT_EQ(ps.hp_pot_threshold, 70);
    EXPECT_FALSE(ps.auto_buy_cfg);

    registry.apply("protection", bj::parse(R"({"hp_threshold": 20})"));
    t.apply_from(registry, ps);
    EXPECT_EQ(ps.hp_pot_threshold, 20);
    // The fields the client's readers use.
    VavUvoWsClient ws;
    ws.auto_stat_mode = "Full STR";
    t.apply_from(registry, ws);
    EXPECT_EQ(ws.hp_pot_threshold, 20);
    EXPECT_EQ(ws.mp_pot_threshold, 30);
    ASSERT_TRUE(ws.auto_buy_cfg);
    // The plan must have as many rows as the client's role table, so a supply row added on one
    // side only fails here.
    EXPECT_EQ(ws.auto_buy_cfg->size(), VavUvoWsClient::TOWN_BUY_NPC_ROLE.size());
    EXPECT_EQ(ws.auto_stat_mode, "Full STR");  // not a transferred field
    const bj::object first = *ps.auto_buy_cfg;

    // A supply trip keeps the plan it copied; the next transfer replaces
    // the client's whole plan with an equal new one.
    const bj::object trip_copy = *ps.auto_buy_cfg;
    t.apply_from(registry, ps);
    EXPECT_EQ(*ps.auto_buy_cfg, first);
    EXPECT_EQ(trip_copy, first);

    FakeTab tab;
    tab.record = bj::parse(R"({"hp_threshold": 33})");
    // Once a tab is plugged in, its own record is used instead of the value applied earlier, so
    // the threshold becomes 33 and not 20.
    registry.plug("protection", tab.tab());
    t.apply_from(registry, ps);
    EXPECT_EQ(ps.hp_pot_threshold, 33);
    tab.fail_get = true;
    // A marker unlike the tab's 33, the stored 20 and the default 50. It survives because a record
    // that cannot be fetched leaves the settings as they were; the single line then names the
    // section instead of a key.
    ps.hp_pot_threshold = 99;
    EXPECT_NO_THROW(t.apply_from(registry, ps));
    EXPECT_EQ(ps.hp_pot_threshold, 99);
    EXPECT_EQ(count_lines("[!] Koruma ayarı okunamadı, varsayılan kullanılıyor: protection"), 1);
}

}  // namespace
}  // namespace orvex::settings::test
